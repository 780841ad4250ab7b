// The voice-over panel in a window of its own over the real main window: with the cursor put at 2 s
// by a click on the ruler, its start button counts down over the preview (pixels), records two
// seconds from a stand-in sound source while the project plays along from the cursor, and its stop
// button puts the record on the voice row where recording began (pixels); the saved project
// carries it.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "VoiceSteps.h"

#include "platform/vcl/Forms.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>

namespace
{

const QColor KVoiceOverPanelClipColour(0x3C, 0x78, 0x28);
const QString KVoiceOverPanelClip = QStringLiteral("clip.mp4");
const QString KVoiceOverPanelProject = QStringLiteral("voice-over.zerazo");
// With the cursor at 2 s and about two seconds recorded, the project still has clip left to play
// when recording stops.
constexpr int KClipSeconds = 8;

using gui::Main;

// Pixels of the countdown's orange ring in a picture of the preview.
int RingPixels(const QImage &Shot)
{
    // Counts by adding the colour test's result, 0 or 1, for each pixel.
    int n = 0;
    for (int y = 0; y < Shot.height(); ++y)
        for (int x = 0; x < Shot.width(); ++x) {
            const QRgb c = Shot.pixel(x, y);
            // An orange of (230, 130, 20) passes: red is above 150 and more than 60 above green,
            // and blue is under 60. The clip's own green (60, 120, 40) fails on red, so the
            // picture under the ring adds nothing to the count.
            n += qRed(c) > 150 && qRed(c) > qGreen(c) + 60 && qBlue(c) < 60;
        }
    return n;
}

// The window the files panel will later be; made and freed on the main thread.
TForm *PanelWindow = nullptr;

} // namespace

GUI_PHASE(VoiceOverPanel)
{
    D.Run(QStringLiteral("a clip is added"),
          [&] { gui::AddFileThroughButton(D, C.File(KVoiceOverPanelClip), 1); });

    D.Run(QStringLiteral("the voice row is given room"), [&] {
        gui::GiveVoiceRowRoom(D);
        D.Expect(!gui::FirstVoiceTrack(D).Row.isEmpty(), QStringLiteral("the voice row is not shown"));
    });

    // Shared by two steps: the ruler click sets it, and the record's start is compared with it.
    int64_t cursor = -1;
    D.Run(QStringLiteral("a click on the ruler puts the cursor at 2 s"), [&] {
        const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
        const int x = D.OnMain([] {
            // Time becomes a pixel, less the scroll offset, plus the width of the panel on the
            // left. Without a main form the -1 makes the check below fail.
            const TTimeLineBlock *b = Main() ? Main()->TimeLineControl()->TimeLineBlock() : nullptr;
            return b ? b->TimeToPx(2000) - b->HPos() + TimeLineLeftPanel : -1;
        });
        D.Expect(x > 0, QStringLiteral("the timeline has no ruler"));
        D.Display().Click(QPoint(line.left() + x, line.top() + 10));
        // Gives -1 while there is no main form, which is far from 2000 and keeps the wait going.
        const auto position = [&] {
            return D.OnMain(
                [] { return Main() ? Main()->TimeLineControl()->TimeLineBlock()->TimePosition() : -1; });
        };
        D.WaitFor(QStringLiteral("the cursor near 2 s"), [&] { return std::abs(position() - 2000) <= 50; });
        // The click may land up to 50 ms off, so the position really reached is kept, and the
        // record must start exactly there.
        cursor = position();
    });

    const QString records = C.File(QStringLiteral("panel-records"));
    D.Run(QStringLiteral("the voice-over panel opens beside the window"), [&] {
        // Qt widgets may be created only on the GUI thread, so the window and the panel are both
        // built inside OnMain.
        D.OnMain([records] {
            TMainForm *f = Main();
            if (!f)
                return false;
            gui::UseStandInMicrophone(*f, records);
            PanelWindow = new TForm(nullptr);
            PanelWindow->SetName(QStringLiteral("FormVoiceOverPanel"));
            PanelWindow->SetCaption(QStringLiteral("Voice-over"));
            PanelWindow->SetBounds(1180, 80, 360, 560);
            auto *panel = new TFrameAudioRecord(PanelWindow, f->Hosts().Voice.PanelHost());
            panel->SetParent(PanelWindow);
            panel->SetAlign(alClient);
            // The form reaches the panel through this pointer, and so does the later wait that
            // asks whether it is working. It must be cleared before the window is deleted.
            f->Hosts().Voice.Frame = panel;
            PanelWindow->Show();
            return true;
        });
        D.WaitShown(QStringLiteral("ButtonStartRecord"));
        gui::WaitMicrophoneListed(D);
        D.Settle(300);
        D.Shot(QStringLiteral("panel"));
    });

    D.Run(QStringLiteral("two seconds are recorded with the project playing along"), [&] {
        const QRect preview = D.ControlRect(QStringLiteral("VyqProjectView"));
        gui::TRecordSpan span;
        // The marks must stay in this order around the clicks. They bracket the start and the stop
        // of the recording, and ExpectRecordLength judges the record's duration by them.
        span.Mark(span.Asking);
        D.Click(QStringLiteral("ButtonStartRecord"));
        D.WaitShown(QStringLiteral("ButtonStopRecord"));
        // The ring is there just for the countdown, so this comes straight after the click, with a
        // short limit of its own. Over 500 orange pixels count as shown and under 50 as gone,
        // which leaves stray pixels room on both sides.
        D.WaitFor(
            QStringLiteral("the countdown over the preview"),
            [&] { return RingPixels(D.Grab(preview)) > 500; }, 2500);
        D.Shot(QStringLiteral("countdown"));
        D.WaitFor(QStringLiteral("the recording runs"), [&] {
            // Noted before each look at the panel, so the last note and the Running mark enclose
            // the moment recording began.
            span.Asked();
            return D.OnMain([] {
                TMainForm *f = Main();
                return f && f->Hosts().Voice.Frame && f->Hosts().Voice.Frame->Working();
            });
        });
        span.Mark(span.Running);
        // Two seconds of recording.
        D.Settle(2000);
        D.Shot(QStringLiteral("recording"));
        // The recording goes on during this wait. The stop is marked after it, so the extra time
        // counts towards the length expected.
        D.WaitFor(QStringLiteral("the countdown gone from the preview"),
                  [&] { return RingPixels(D.Grab(preview)) < 50; });
        span.Mark(span.StopClick);
        D.Click(QStringLiteral("ButtonStopRecord"));
        // The start button coming back is the sign that the panel has finished stopping, so the
        // last mark is set only then.
        D.WaitShown(QStringLiteral("ButtonStartRecord"));
        span.Mark(span.Stopped);
        D.WaitFor(QStringLiteral("the record on the voice row"),
                  [&] { return gui::FirstVoiceTrack(D).Duration > 0; });
        // The duration comes from the model, the box from the drawing, which may follow later; the
        // pixel check at the end needs a box of some width.
        D.WaitFor(QStringLiteral("the record's box on the voice row"),
                  [&] { return gui::FirstVoiceTrack(D).Box.width() > 14; });
        const gui::TVoiceTrack t = gui::FirstVoiceTrack(D);
        // Playback moves on while recording, so an exact match with the position read earlier
        // shows that the record is placed where recording began, not where it stopped.
        D.Expect(t.Start == cursor,
                 QStringLiteral("the record starts at %1 ms, not %2 ms").arg(t.Start).arg(cursor));
        gui::ExpectRecordLength(D, t.Duration, span);
        D.Shot(QStringLiteral("placed"));
        gui::ExpectRecordDrawn(D, t.Box);
    });

    D.Run(QStringLiteral("the panel goes"), [&] {
        D.OnMain([] {
            // The form's pointer is cleared before the window with the panel is deleted, so
            // nothing can reach a freed panel through it.
            if (TMainForm *f = Main())
                f->Hosts().Voice.Frame = nullptr;
            delete PanelWindow;
            // Leaves no dangling pointer in the file's shared variable.
            PanelWindow = nullptr;
            return true;
        });
    });

    gui::SaveAndExitStep(D, C.File(KVoiceOverPanelProject));
}

TEST(GuiStory, TheVoiceOverPanelRecordsWhereTheCursorStands)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::RunVoiceStory(QStringLiteral("voice-over-panel"), QStringLiteral("VoiceOverPanel"),
                       KVoiceOverPanelClip, KVoiceOverPanelClipColour, KClipSeconds, KVoiceOverPanelProject,
                       QStringLiteral("panel-records"));
}
