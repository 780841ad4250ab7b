// The voice-over panel in the real window: a recording stopped by an editing command lands on the
// voice row where it began, as one undo step, and the user is told; the play button and the panel's
// countdown.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QTemporaryDir>

using testsupport::MainWindowTest;
using testsupport::WaitFor;

namespace
{

class VoiceOverPanelTest : public MainWindowTest
{
protected:
    // The window's panel over a stand-in microphone, recording into a folder of the test.
    std::unique_ptr<TFrameAudioRecord> MakePanel(TMainForm &F)
    {
        TCaptureDeviceTable Devices;
        Devices.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Test microphone"), 44100, 1));
        F.Hosts().Voice.Devices = Devices;
        auto P = std::make_unique<TFrameAudioRecord>(nullptr, F.Hosts().Voice.PanelHost());
        F.Hosts().Voice.Frame = P.get();
        // The microphones are listed on a thread of their own.
        EXPECT_TRUE(WaitFor([&] { return P->DevicesListed(); }));
        P->FCountdownSeconds = 0;
        P->SetFormat({0, 0, 1, 3, false});
        P->SetRecordsFolder(Dir.path());
        return P;
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(VoiceOverPanelTest, AnEditingCommandStopsTheRecordingWhichLandsWhereItBegan)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.ClearHistory();
    auto Panel = MakePanel(f);
    TTimeLineBlock &block = *f.TimeLineControl()->TimeLineBlock();
    block.SetTimePosition(3000);
    Panel->ButtonStartRecordClick(Panel->ButtonStartRecord);
    ASSERT_TRUE(WaitFor([&] { return Panel->Working(); })) << Panel->LastError().toStdString();
    EXPECT_TRUE(block.LayerRecords->SelectInterval().isRecWorking);
    ASSERT_TRUE(WaitFor([&] { return block.TimePosition() >= 4000; })); // the cursor runs along

    testsupport::TModalAnswers Answers;
    Answers.Box(1);
    f.EditingHost().StopPreviews(true);
    EXPECT_FALSE(Panel->Working());
    const TTrackList &row = *f.TimeLineModel()->RecordsTrackList();
    ASSERT_EQ(row.Count(), 1);
    EXPECT_EQ(row.GetTrack(0)->TimeStart(), 3000);
    EXPECT_GT(row.GetTrack(0)->CutEnd, 700);
    EXPECT_EQ(block.TimePosition(), 3000);
    EXPECT_EQ(f.History()->Count(), 1);
    // The break timer tells the user, runs the add once more (nothing left to add, no step) and
    // clears the row's mark.
    ASSERT_TRUE(WaitFor([&] { return !Answers.BoxTexts.isEmpty() && !Panel->TimerBreakRecord->Enabled(); }));
    EXPECT_EQ(Answers.BoxTexts.size(), 1);
    EXPECT_EQ(row.Count(), 1);
    EXPECT_EQ(f.History()->Count(), 1);
    EXPECT_FALSE(block.LayerRecords->SelectInterval().isSelect);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(f.TimeLineModel()->RecordsTrackList()->Count(), 0);
    f.Hosts().Voice.Frame = nullptr;
}

TEST_F(VoiceOverPanelTest, ThePlayButtonEndsACountdownAndAnIdlePanelIsLeftAlone)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    auto Panel = MakePanel(f);
    // Nothing runs: the editing stop does nothing.
    f.Hosts().Voice.FrameAudioRecordStop();
    EXPECT_FALSE(Panel->TimerBreakRecord->Enabled());
    Panel->FCountdownSeconds = 3;
    Panel->ButtonStartRecordClick(Panel->ButtonStartRecord);
    ASSERT_EQ(Panel->fCounterTag, 1);
    // The window's own play calls (a deferred start, the project's end) let it run.
    EXPECT_FALSE(f.Hosts().Voice.StopRecordingForPlay(&f));
    EXPECT_EQ(Panel->fCounterTag, 1);
    EXPECT_TRUE(f.Hosts().Voice.StopRecordingForPlay(nullptr));
    EXPECT_EQ(Panel->fCounterTag, 0);
    EXPECT_TRUE(Panel->FRecordFileName.isEmpty());
    EXPECT_FALSE(Panel->TimerBreakRecord->Enabled());
    // The panel's own play-along passes.
    EXPECT_FALSE(f.Hosts().Voice.StopRecordingForPlay(Panel.get()));
    // The editing stop ends a countdown too.
    Panel->ButtonStartRecordClick(Panel->ButtonStartRecord);
    f.Hosts().Voice.FrameAudioRecordStop();
    EXPECT_EQ(Panel->fCounterTag, 0);
    testsupport::WaitFor([] { return false; }, 300);
    EXPECT_FALSE(Panel->Working());
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
    f.Hosts().Voice.Frame = nullptr;
}
