// A voice-over through the real window: a clip is added, a double click on the empty voice row opens
// the files tab on its voice-over page, two seconds are recorded from a stand-in sound source and
// added; the record shows on the voice row (pixels) and the saved project carries it. Then a stop
// right after the three-second countdown, recording from a sound server of the test's own.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "VoiceSteps.h"

#include "platform/ffmedia/FFEncoder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/VoiceRecordAdapter.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{

const QColor KClipColour(0x28, 0x3C, 0x78);
const QString KClip = QStringLiteral("clip.mp4");
const QString KProject = QStringLiteral("voice.zerazo");
const QString KServerProject = QStringLiteral("voice-server.zerazo");
constexpr int KClipSeconds = 6;

using gui::Main;

} // namespace

// The phase plays the user's part inside the program that the run starts. RunVoiceStory asks for
// it by the name VoiceRecord, so the two must stay the same, and the project saved by its last
// step is what the test reads back.
GUI_PHASE(VoiceRecord)
{
    D.Run(QStringLiteral("a clip is added"), [&] { gui::AddFileThroughButton(D, C.File(KClip), 1); });

    const QString records = C.File(QStringLiteral("records"));
    // The sound source and the records folder are put in place before the next step opens the
    // voice-over page. The work goes through OnMain because it touches the form.
    D.OnMain([records] {
        if (TMainForm *f = Main())
            gui::UseStandInMicrophone(*f, records);
        return true;
    });

    D.Run(QStringLiteral("a double click on the empty voice row opens the voice-over page"), [&] {
        gui::GiveVoiceRowRoom(D);
        const gui::TVoiceTrack row = gui::FirstVoiceTrack(D);
        D.Expect(!row.Row.isEmpty(), QStringLiteral("the voice row is not shown"));
        // With no box at the start, the box seen after the recording can only come from that
        // recording.
        D.Expect(row.Box.isEmpty(), QStringLiteral("the voice row holds a track already"));
        D.Shot(QStringLiteral("before"));
        // Row holds just the part of the row that can be seen, so its middle can be hit even when
        // the timeline's edge cuts the row off.
        D.Display().DoubleClick(QPoint(row.Row.left() + 300, row.Row.center().y()));
        D.WaitShown(QStringLiteral("ButtonStartRecord"));
        gui::WaitMicrophoneListed(D);
        const bool hosted = D.OnMain([] {
            TMainForm *f = Main();
            if (!f || !f->Hosts().Voice.Frame)
                return false;
            // A short countdown keeps the story quick; the panel's own default is longer.
            f->Hosts().Voice.Frame->FCountdownSeconds = 1;
            return true;
        });
        D.Expect(hosted, QStringLiteral("the files tab holds no voice-over panel"));
        D.Settle(300);
        D.Shot(QStringLiteral("page"));
    });

    D.Run(QStringLiteral("two seconds are recorded and added"), [&] {
        // Where the record must start: the time cursor as the recording is asked for.
        const int64_t start = D.OnMain([] {
            TMainForm *f = Main();
            return f ? f->TimeLineControl()->TimeLineBlock()->TimePosition() : int64_t(-1);
        });
        // A missing window gives -1, while a cursor at 0 ms is valid, hence the test for not
        // negative.
        D.Expect(start >= 0, QStringLiteral("the timeline has no cursor"));
        gui::TRecordSpan span;
        // Marked before the click, so that the first Asked() moves a moment surely ahead of the
        // recording into NotRunning. With looks at 1200, 1260 and 1320 ms, the last of which sees
        // it running, NotRunning ends as 1260.
        span.Mark(span.Asking);
        D.Click(QStringLiteral("ButtonStartRecord"));
        D.WaitShown(QStringLiteral("ButtonStopRecord"));
        D.WaitFor(QStringLiteral("the recording runs"), [&] {
            span.Asked();
            return D.OnMain([] {
                TMainForm *f = Main();
                return f && f->Hosts().Voice.Frame && f->Hosts().Voice.Frame->Working();
            });
        });
        // Taken after the look that saw the recording run, so it cannot lie before the real start;
        // the shortest length allowed is counted from here.
        span.Mark(span.Running);
        // The counter and the meter follow the sound as it is recorded.
        const auto counter = [&] {
            return D.OnMain([] {
                TMainForm *f = Main();
                return f && f->Hosts().Voice.Frame ? f->Hosts().Voice.Frame->LabelTime->Caption() : QString();
            });
        };
        // A text ending in ":00" still counts as no time recorded, and an empty one means the
        // panel is gone; both keep the wait going.
        D.WaitFor(QStringLiteral("the counter shows the time recorded"), [&] {
            const QString shown = counter();
            return !shown.isEmpty() && !shown.endsWith(QStringLiteral(":00"));
        });
        D.WaitFor(QStringLiteral("the meter shows the sound"), [&] {
            return D.OnMain([] {
                TMainForm *f = Main();
                return f && f->Hosts().Voice.Frame && f->Hosts().Voice.Frame->PBMicVolume->Position() > 0;
            });
        });
        D.Shot(QStringLiteral("recording"));
        // Makes the record longer. The pause is not the measure of its length, which is checked
        // against the marks in span.
        D.Settle(1000);
        // Marked before the click: sound may still be recorded until the click takes effect, and
        // the shortest length must not count on it.
        span.Mark(span.StopClick);
        D.Click(QStringLiteral("ButtonStopRecord"));
        D.WaitShown(QStringLiteral("ButtonStartRecord"));
        // Marked once Start is back, when the recording has ended, so it closes the longest length
        // allowed.
        span.Mark(span.Stopped);
        D.WaitFor(QStringLiteral("the record on the voice row"),
                  [&] { return gui::FirstVoiceTrack(D).Duration > 0; });
        // The length comes from the model and the box from what the timeline shows, so they are
        // waited for separately. ExpectRecordDrawn takes 2 pixels off each side and wants more
        // than 10 left: 15 wide leaves 11, 14 would leave 10 and fail.
        D.WaitFor(QStringLiteral("the record's box on the voice row"),
                  [&] { return gui::FirstVoiceTrack(D).Box.width() > 14; });
        const gui::TVoiceTrack row = gui::FirstVoiceTrack(D);
        gui::ExpectRecordLength(D, row.Duration, span);
        // The place is compared exactly, without slack: the cursor was read before the click, and
        // the record must begin at that same millisecond.
        D.Expect(row.Start == start, QStringLiteral("the record starts at %1 ms, not at the cursor's %2 ms")
                                         .arg(row.Start)
                                         .arg(start));
        D.Shot(QStringLiteral("added"));
        gui::ExpectRecordDrawn(D, row.Box);
    });

    gui::SaveAndExitStep(D, C.File(KProject));
}

TEST(GuiStory, AVoiceOverIsRecordedOnTheVoiceRowAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    // The folder name "records" must be the one the phase hands to UseStandInMicrophone, as the
    // saved file's path is checked to begin with it.
    gui::RunVoiceStory(QStringLiteral("voice-record"), QStringLiteral("VoiceRecord"), KClip, KClipColour,
                       KClipSeconds, KProject, QStringLiteral("records"));
}

GUI_PHASE(VoiceStopAfterCountdown)
{
    D.Run(QStringLiteral("a clip is added"), [&] { gui::AddFileThroughButton(D, C.File(KClip), 1); });
    const QString records = C.File(QStringLiteral("records"));
    D.OnMain([records] {
        ProgramOptions.FAudioRecordsPath = records;
        return true;
    });

    D.Run(QStringLiteral("the voice-over page lists the sound server's microphone"), [&] {
        gui::GiveVoiceRowRoom(D);
        const gui::TVoiceTrack row = gui::FirstVoiceTrack(D);
        D.Expect(!row.Row.isEmpty(), QStringLiteral("the voice row is not shown"));
        D.Display().DoubleClick(QPoint(row.Row.left() + 300, row.Row.center().y()));
        D.WaitShown(QStringLiteral("ButtonStartRecord"));
        gui::WaitMicrophoneListed(D);
        D.Shot(QStringLiteral("page"));
    });

    D.Run(QStringLiteral("a stop right after the countdown places what was recorded"), [&] {
        // The first sound the recording reads is the moment the countdown has just ended.
        auto heard = std::make_shared<std::atomic<bool>>(false);
        const bool hooked = D.OnMain([heard] {
            TMainForm *f = Main();
            TFrameAudioRecord *frame = f ? f->Hosts().Voice.Frame : nullptr;
            // The story depends on the 3-second countdown, so another value ends the step here
            // instead of quietly testing a different case.
            if (!frame || frame->FCountdownSeconds != 3)
                return false;
            auto own = frame->Encoder().OnAudioInputHook;
            // The hook already in place is kept and called first, so whatever it does with the
            // sound still happens; the flag is added behind it.
            frame->Encoder().OnAudioInputHook = [own, heard](TFFEncoder *E, const TAudioHookInfo &Info) {
                if (own)
                    own(E, Info);
                *heard = true;
            };
            return true;
        });
        D.Expect(hooked,
                 QStringLiteral("the files tab holds no voice-over panel with the 3-second countdown"));
        D.Click(QStringLiteral("ButtonStartRecord"));
        D.WaitShown(QStringLiteral("ButtonStopRecord"));
        // No pause follows this wait: the stop must come as close as it can to the first sound,
        // when hardly anything has been recorded.
        D.WaitFor(QStringLiteral("the first sound recorded"), [&] { return heard->load(); });
        D.Click(QStringLiteral("ButtonStopRecord"));
        D.WaitShown(QStringLiteral("ButtonStartRecord"));
        D.WaitFor(QStringLiteral("the record on the voice row"),
                  [&] { return gui::FirstVoiceTrack(D).Duration > 0; });
        D.WaitFor(QStringLiteral("the record's box on the voice row"),
                  [&] { return gui::FirstVoiceTrack(D).Box.width() > 14; });
        D.Shot(QStringLiteral("added"));
        gui::ExpectRecordDrawn(D, gui::FirstVoiceTrack(D).Box);
        // An open modal box is looked for first, since a failure may be told there; otherwise the
        // panel's last error is taken. An empty text means that neither was found.
        const QString error = D.OnMain([] {
            TMainForm *f = Main();
            if (QApplication::activeModalWidget())
                return QStringLiteral("a box shows");
            return f && f->Hosts().Voice.Frame ? f->Hosts().Voice.Frame->LastError() : QString();
        });
        D.Expect(error.isEmpty(), QStringLiteral("the stop was told as an error: ") + error);
    });

    gui::SaveAndExitStep(D, C.File(KServerProject));
}

TEST(GuiStory, AVoiceOverStoppedRightAfterTheCountdownIsPlaced)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("voice-server"));
    // The server comes after the run, whose folders it uses, and before RunPhase, because the
    // started program inherits the changed environment. Being declared later, it is also destroyed
    // first, while the run still exists.
    gui::TOwnSoundServer server(run);
    if (!server.Why().isEmpty())
        GTEST_SKIP() << server.Why().toStdString();
    ASSERT_TRUE(gui::MakeColourClip(run.File(KClip), KClipColour, KClipSeconds));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("VoiceStopAfterCountdown")));
    const QStringList voices = gui::SavedVoices(run.File(KServerProject));
    // This must stop the test when the count is wrong, as the lines below index the first entry.
    ASSERT_EQ(voices.size(), 1);
    EXPECT_TRUE(voices[0].startsWith(run.File(QStringLiteral("records")))) << voices[0].toStdString();
    // The recording is too short for a useful check of its length, so it is enough that the file
    // holds something.
    EXPECT_GT(QFileInfo(voices[0]).size(), 0);
}
