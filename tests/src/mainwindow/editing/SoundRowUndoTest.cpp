// A music or voice track, or a clip with sound, deleted and brought back by Undo, in the shown
// window: it comes back with its waveform, drawn by the Undo's own repaint, not after its file is
// decoded again.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QCoreApplication>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::WaitFor;

namespace
{

// Puts a sound source on the timeline, deletes it and undoes the Delete, then compares the
// waveform with the one held before. Each test first waits for a complete waveform, since the
// bytes kept for the comparison must be the final ones. The checks after the Undo run without any
// wait, so a waveform that arrived only later would fail them. The set-up leaves two photos in a
// shown window, and each test adds its own sound to them.
class SoundRowUndoTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.Show();
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Jpeg, Media->Png}, 2));
        f.TimeLineControl()->SetMode(tlmTimeLine);
    }

    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(SoundRowUndoTest, AnUndoneDeleteBringsTheTrackBackWithItsWaveform)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    for (TTrackList *row : {m.TrackList(), m.RecordsTrackList()}) {
        SCOPED_TRACE(row == m.TrackList() ? "music" : "voice");
        auto *track = new TMusicTrack(row);
        track->FileName = Media->Mp3;
        track->Duration = track->CutEnd = 1000;
        track->LoadFull = true;
        row->AddTrack(track, true);
        // Drops whatever the set-up recorded, so the single Undo below can only take back the
        // Delete.
        f.ClearHistory();
        // All three must hold: there is data, its end flag is set, and it matches the very track
        // that carries it. The same check serves the wait before the Delete and the result after
        // the Undo.
        const auto whole = [](const TMusicTrack &T) {
            const TWavePaintData &w = *T.WavePaintData();
            return !w.IsEmpty() && w.EndTimeIsEndDecode && w.EqualsTrack(&T);
        };
        ASSERT_TRUE(WaitFor([&] { return whole(*track); })) << "the track's waveform was never made";
        // A copy by value, which stays valid whatever the Delete does to the track. For the same
        // reason the track is fetched from the row again after the Undo.
        const QByteArray shown = track->WavePaintData()->WaveData;

        DeselectEverything(f);
        track->SetSelect(true);
        f.TimeLineDeleteDown(f.TimeLineControl());
        ASSERT_EQ(row->Count(), 0) << "the Delete took nothing";
        f.SpeedButtonUndoClick();
        ASSERT_EQ(row->Count(), 1) << "the Undo brought nothing back";
        const TMusicTrack &back = *row->GetTrack(0);
        EXPECT_TRUE(whole(back)) << "the track came back without its waveform";
        EXPECT_EQ(back.WavePaintData()->WaveData, shown);
        // Takes the restored track out, so the voice row is tried without the music track on the
        // timeline.
        row->DelTrack(0, false);
    }
}

TEST_F(SoundRowUndoTest, AnUndoneDeleteBringsTheClipBackWithItsWaveform)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    // The 3 is the total to wait for, not the number added: two photos from the set-up plus this
    // clip, which therefore gets index 2.
    ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip}, 3));
    TFrame *clip = m.FrameList()->GetFrame(2);
    const auto whole = [](const TFrame &F) {
        const TWavePaintData &w = *F.WavePaintData();
        return !w.IsEmpty() && w.EndTimeIsEndDecode && w.EqualsTrack(&F);
    };
    ASSERT_TRUE(WaitFor([&] { return whole(*clip); })) << "the clip's waveform was never made";
    const QByteArray shown = clip->WavePaintData()->WaveData;
    f.ClearHistory();

    DeselectEverything(f);
    m.SelectFrame(2, false, true);
    f.TimeLineDeleteDown(f.TimeLineControl());
    ASSERT_EQ(m.FrameList()->Count(), 2) << "the Delete took nothing";
    f.SpeedButtonUndoClick();
    ASSERT_EQ(m.FrameList()->Count(), 3) << "the Undo brought nothing back";
    const TFrame &back = *m.FrameList()->GetFrame(2);
    EXPECT_TRUE(whole(back)) << "the clip came back without its waveform";
    EXPECT_EQ(back.WavePaintData()->WaveData, shown);
}
