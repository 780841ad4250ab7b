// The timeline as a user edits on it: three clips, a click on one shows it in the preview, the last
// clip trimmed by its edge and a caption dragged along its row (each undone and redone), a duplicate
// and a 3 s transition from the right-click menus; the saved project opened again holds them all.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "platform/vcl/Forms.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <algorithm>

namespace
{

using gui::Main;
using gui::ToScreen;

// Ties a clip's file to the one colour it is filled with, so a look at the preview tells which
// clip is showing.
struct TClip {
    const char *File;
    QColor Colour;
};
// The order matters: the steps use these indexes for the places on the timeline too, until
// Duplicate shifts them.
const TClip KClips[] = {{"red.mp4", QColor(0xC8, 0x32, 0x32)},
                        {"green.mp4", QColor(0x32, 0xB4, 0x46)},
                        {"blue.mp4", QColor(0x32, 0x50, 0xC8)}};
const QString KTimelineCommandsProject = QStringLiteral("edited.zerazo");
// Carries the project's state as text from the first phase to the second, which compares it with
// what it finds after opening the project.
const QString KState = QStringLiteral("edited.txt");
// How far the hand drags, in screen pixels.
constexpr int KTrimBy = 40;
constexpr int KLayerBy = 60;

// Gives a clip's box or, with TransitionBox set, the box of the transition at the same index, both
// on the screen and ready to be clicked.
QRect SlideBox(gui::TGuiDriver &D, int32_t Index, bool TransitionBox = false)
{
    return TransitionBox ? gui::ExpectedTransitionBox(D, Index) : gui::ExpectedSlideRowBox(D, Index);
}

// The first caption visible on the layer row, turned into screen coordinates. With none there the
// result is empty and the step fails here, before a drag could start from a meaningless point.
QRect CaptionBox(gui::TGuiDriver &D)
{
    const QRect r = D.OnMain([] {
        TMainForm *f = Main();
        if (!f || f->TimeLineControl()->TimeLineBlock()->LayerLayers->VisibleLayers.empty())
            return QRect();
        return ToScreen(*f, f->TimeLineControl()->TimeLineBlock()->LayerLayers->VisibleLayers.front().Rect);
    });
    D.Expect(!r.isEmpty(), QStringLiteral("no caption on the layer row"));
    return r;
}

// What the project holds: the clips' files, the first transition, the last clip's length, the
// caption's start (ms; -1 without one).
struct TProjectState {
    QStringList Files;
    int32_t FirstTransition = -1;
    int64_t LastLength = -1;
    int64_t CaptionStart = -1;
    // One line that can be stored and compared as a whole, for instance
    // red.mp4,green.mp4|3000|5000|-1 for two clips, a 3 s transition, a last clip of 5 s and no
    // caption.
    QString Text() const
    {
        return QStringLiteral("%1|%2|%3|%4")
            .arg(Files.join(QLatin1Char(',')))
            .arg(FirstTransition)
            .arg(LastLength)
            .arg(CaptionStart);
    }
};

// Reads all the fields in one call on the main thread. Without a main window the defaults come
// back, so a wait on them goes on.
TProjectState State(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TProjectState s;
        TMainForm *f = Main();
        if (!f)
            return s;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i) {
            const TVideoItem *item = m.FrameList()->GetFrame(i)->DataPointer();
            const auto *clip = dynamic_cast<const TVideoItemFile *>(item);
            // An item that is not a file adds an empty name, so the list has as many entries as
            // the timeline has frames.
            s.Files << (clip ? QFileInfo(clip->VideoFile).fileName() : QString());
            if (i == 0 && item)
                s.FirstTransition = item->Transition.Duration;
            // Overwritten on each pass, so the last item's length is what remains after the loop.
            if (item)
                s.LastLength = item->GetCutDuration();
        }
        if (m.LayersList()->Count() > 0)
            s.CaptionStart = m.LayersList()->GetLayer(0)->CutBegin;
        return s;
    });
}

// The share of the preview showing the clip's colour.
double PreviewShare(gui::TGuiDriver &D, const QColor &Colour)
{
    const QImage shot = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
    return gui::ShareNear(shot, shot.rect(), Colour, 40);
}

// Polls by itself so that the picture is taken whether or not the colour appears, and so that the
// failure can name the share that was reached: 0.12 is reported as 12 %.
void ExpectPreviewShows(gui::TGuiDriver &D, const TClip &Clip, const QString &Shot)
{
    double share = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((share = PreviewShare(D, Clip.Colour)) < 0.3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    D.Shot(Shot);
    D.Expect(share >= 0.3, QStringLiteral("the preview shows %1 for only %2 % of it")
                               .arg(QString::fromLatin1(Clip.File))
                               .arg(int(share * 100)));
}

// Where the clips end on the slide row (screen x): the last of six columns in a row that differ from
// the empty row's colour (a thin time cursor past the clips does not count).
int RowEnd(gui::TGuiDriver &D, const QRect &Row)
{
    const QImage shot = D.Grab(Row);
    // The pixel at the right end, at half height, stands for the empty row. The strip handed in
    // therefore has to reach past the last clip.
    const QColor empty = shot.pixelColor(shot.width() - 1, shot.height() / 2);
    // A column belongs to a clip when at least half of its rows differ from the empty colour by
    // more than 24, summed over the three channels. Two rows at the top and two at the bottom are
    // left out: of 40 rows 36 are looked at, and 18 have to differ.
    const auto differs = [&](int X) {
        int n = 0;
        for (int y = 2; y < shot.height() - 2; ++y) {
            const QColor c = shot.pixelColor(X, y);
            n += std::abs(c.red() - empty.red()) + std::abs(c.green() - empty.green()) +
                     std::abs(c.blue() - empty.blue()) >
                 24;
        }
        return n * 2 >= shot.height() - 4;
    };
    int run = 0;
    for (int x = 0; x < shot.width(); ++x) {
        run = differs(x) ? run + 1 : 0;
        // Six columns in a row make a clip; a narrower line sets the count back to 0 as soon as it
        // ends. From there the run is followed to its last column.
        if (run >= 6) {
            int end = x;
            while (end + 1 < shot.width() && differs(end + 1))
                ++end;
            // Clips follow each other: go on to the next run.
            int next = end + 1;
            while (next < shot.width() && !differs(next))
                ++next;
            // Decides whether the gap ends the clips. With the end at 200 and the next differing
            // column at 205 the scan goes on; with the next one at 220 the distance is over 12 and
            // 200 is the answer.
            if (next >= shot.width() || next - end > 12)
                return Row.left() + end;
            // One less than the next column, because the loop adds one before it looks again.
            x = next - 1;
            run = 0;
        }
    }
    return -1;
}

// The caption's box is painted in one of two light shades, depending on its state, and an undo or
// a click elsewhere may change which.
const QColor KCaptionBox(217, 204, 235);
const QColor KCaptionBoxIdle(230, 221, 242);

// The caption's box on the timeline's layer row (screen x of its left edge), from its colours.
int CaptionLeft(gui::TGuiDriver &D, const QRect &Row)
{
    const QImage shot = D.Grab(Row);
    // Looks for both shades and joins the two boxes. A shade that is not found adds nothing, so
    // the left edge is right in either state; with neither found the answer is -1.
    const QRect box = gui::ColourBox(shot, shot.rect(), KCaptionBox, 8, 100)
                          .united(gui::ColourBox(shot, shot.rect(), KCaptionBoxIdle, 8, 100));
    return box.isEmpty() ? -1 : Row.left() + box.left();
}

// Waits until Value() is within a few pixels of Want, then shoots.
void ExpectNear(gui::TGuiDriver &D, const std::function<int()> &Value, int Want, const QString &What,
                const QString &Shot)
{
    // Value is measured again on every round, and the last measurement is the one judged and
    // reported. Four pixels either way are allowed: for 560 wanted, 557 passes and 555 fails.
    int got = Value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::abs(got - Want) > 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        got = Value();
    }
    // The picture is taken before the check, so a failing step leaves one too.
    D.Shot(Shot);
    D.Expect(std::abs(got - Want) <= 4, QStringLiteral("%1 is at %2, not %3").arg(What).arg(got).arg(Want));
}

void AddClips(gui::TGuiDriver &D, const gui::TPhaseContext &C)
{
    QStringList names;
    for (const TClip &c : KClips)
        names << QString::fromLatin1(c.File);
    // The last argument is the number of clips to expect, here the same as the number of files.
    gui::AddFilesThroughButton(D, C.Work, names, int(names.size()));
}

// The timeline zoomed in until each clip is wide enough to take a hand.
void ZoomTimelineIn(gui::TGuiDriver &D)
{
    // At 120 pixels a clip stays wide enough for the later trim, which takes 40 off it. The width
    // is checked again afterwards, since zooming may stop before it gets there.
    gui::ZoomTimelineIn(D, [&] { return SlideBox(D, 0).width() >= 120; });
    D.Expect(SlideBox(D, 0).width() >= 120, QStringLiteral("the timeline does not zoom in"));
}

} // namespace

// The order of the steps is fixed. Trim and caption come while index 2 is still the blue clip;
// Duplicate moves it to 3. The state saved at the end is the sum of them all.
GUI_PHASE(TimelineCommands)
{
    D.Run(QStringLiteral("three clips are added and the timeline zoomed in"), [&] {
        AddClips(D, C);
        ZoomTimelineIn(D);
    });

    D.Run(QStringLiteral("a clip clicked on the timeline shows in the preview"), [&] {
        // The green clip and then the blue one: with two different clips in turn, a preview stuck
        // on one picture can't pass both checks.
        D.Display().Click(SlideBox(D, 1).center());
        ExpectPreviewShows(D, KClips[1], QStringLiteral("green-clicked"));
        D.Display().Click(SlideBox(D, 2).center());
        ExpectPreviewShows(D, KClips[2], QStringLiteral("blue-clicked"));
    });

    D.Run(QStringLiteral("the last clip trimmed by its right edge; Undo and Redo"), [&] {
        // The boxes and the end of the row are taken before the drag and kept, because the checks
        // after the trim, Undo and Redo all compare with these starting positions.
        const QRect clip = SlideBox(D, 2);
        const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
        // Begins 100 pixels left of the last clip, inside the one before it, and stops just short
        // of the timeline's right edge, so that RowEnd finds empty row at its right end.
        const QRect row(clip.left() - 100, clip.top() + 4, line.right() - clip.left() + 90,
                        clip.height() - 8);
        const int right = RowEnd(D, row);
        const int64_t before = State(D).LastLength;
        // One pixel inside the clip's right edge, where a drag trims the clip and does not move
        // it.
        const QPoint grip(clip.right() - 1, clip.top() + 30);
        D.Drag(grip, grip - QPoint(KTrimBy, 0));
        D.WaitFor(QStringLiteral("the last clip to get shorter"),
                  [&] { return State(D).LastLength < before; });
        const int64_t trimmed = State(D).LastLength;
        const auto edge = [&] { return RowEnd(D, row); };
        ExpectNear(D, edge, right - KTrimBy, QStringLiteral("the clips' end"), QStringLiteral("trimmed"));
        gui::CloseUndoHint(D);
        D.Click(QStringLiteral("SpeedButtonUndo"));
        // The picture is waited for first and the stored length read after it, so the exact
        // comparison is not made before Undo has done its work.
        ExpectNear(D, edge, right, QStringLiteral("the clips' end"), QStringLiteral("trim-undone"));
        D.Expect(State(D).LastLength == before, QStringLiteral("Undo left the last clip trimmed"));
        D.Click(QStringLiteral("SpeedButtonRedo"));
        ExpectNear(D, edge, right - KTrimBy, QStringLiteral("the clips' end"), QStringLiteral("trim-redone"));
        // Redo has to give exactly the length measured after the drag, not just one near it.
        D.Expect(State(D).LastLength == trimmed, QStringLiteral("Redo did not trim the last clip again"));
    });

    D.Run(QStringLiteral("a caption dragged along its row; Undo and Redo"), [&] {
        gui::AddTextThroughTitlesPage(D);
        D.WaitFor(QStringLiteral("the caption on the layer row"), [&] { return State(D).CaptionStart >= 0; });
        gui::CloseUndoHint(D);
        const QRect box = CaptionBox(D);
        const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
        // As wide as the whole timeline, so the caption is still inside it after the move, and as
        // high as the caption, so other rows don't get into the colour search.
        const QRect row(line.left(), box.top(), line.width(), box.height());
        int start = -1;
        // The model may know the caption before it is painted. The position found here is the base
        // that the pixel checks after the drag, Undo and Redo count from.
        D.WaitFor(QStringLiteral("the caption's box in the caption colour"), [&] {
            start = CaptionLeft(D, row);
            return start >= 0;
        });
        const int64_t before = State(D).CaptionStart;
        // Held by its middle, away from the edges, so the whole caption moves by 60 pixels and
        // keeps its length.
        D.Drag(box.center(), box.center() + QPoint(KLayerBy, 0));
        D.WaitFor(QStringLiteral("the caption to start later"),
                  [&] { return State(D).CaptionStart > before; });
        const int64_t moved = State(D).CaptionStart;
        const auto left = [&] { return CaptionLeft(D, row); };
        ExpectNear(D, left, start + KLayerBy, QStringLiteral("the caption's start"),
                   QStringLiteral("caption-dragged"));
        D.Click(QStringLiteral("SpeedButtonUndo"));
        ExpectNear(D, left, start, QStringLiteral("the caption's start"), QStringLiteral("caption-undone"));
        D.Expect(State(D).CaptionStart == before, QStringLiteral("Undo left the caption moved"));
        D.Click(QStringLiteral("SpeedButtonRedo"));
        ExpectNear(D, left, start + KLayerBy, QStringLiteral("the caption's start"),
                   QStringLiteral("caption-redone"));
        D.Expect(State(D).CaptionStart == moved, QStringLiteral("Redo did not move the caption again"));
    });

    D.Run(QStringLiteral("Duplicate from the first clip's right-click menu"), [&] {
        D.ContextMenu(SlideBox(D, 0).center(), {QStringLiteral("PopupMenuTimeLineDouble")});
        D.WaitFor(QStringLiteral("the status to count four clips"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('4'));
        });
        // The full order is compared, as a count of four would also fit a copy put at the end:
        // red, red, green, blue is right, and red, green, blue, red is not.
        const QStringList files = State(D).Files;
        D.Expect(files == QStringList({QStringLiteral("red.mp4"), QStringLiteral("red.mp4"),
                                       QStringLiteral("green.mp4"), QStringLiteral("blue.mp4")}),
                 QStringLiteral("the clips are ") + files.join(QStringLiteral(", ")));
        // The copy stands on the timeline right behind its source.
        D.WaitFor(QStringLiteral("the second clip on the timeline to show the red copy"), [&] {
            // Index 1 was the green clip before this step, so red in that box shows that the
            // timeline was redrawn with the copy.
            const QImage shot = D.Grab(SlideBox(D, 1));
            return gui::ShareNear(shot, shot.rect(), KClips[0].Colour, 40) > 0.2;
        });
        D.Shot(QStringLiteral("duplicated"));
    });

    D.Run(QStringLiteral("a 3 s transition from the transition's right-click menu"), [&] {
        // The true asks for the transition's box in place of the clip's. The two names are a path
        // through the menu: the entry with the durations first, then the one for 3 s inside it.
        D.ContextMenu(SlideBox(D, 0, true).center(),
                      {QStringLiteral("MI_EffectsDurations"), QStringLiteral("MI_EffectsDur3")});
        D.WaitFor(QStringLiteral("the first transition to last 3 s"),
                  [&] { return State(D).FirstTransition == 3000; });
        D.Settle(300);
        D.Shot(QStringLiteral("transition"));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KTimelineCommandsProject));
        // Written while the program still runs, as State reads from its main window, and after the
        // save with no edit between the two, so the text describes the saved project.
        testsupport::WriteFileBytes(C.File(KState), State(D).Text().toUtf8());
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(TimelineCommandsReopen)
{
    D.Run(QStringLiteral("the saved project holds the duplicate, the transition, the trim and the caption"),
          [&] {
              D.WaitShown(QStringLiteral("MainForm"), 30000);
              const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KState)));
              // Reading the state before the project has loaded would give a short list, so all
              // four clips are waited for before the one comparison.
              D.WaitFor(
                  QStringLiteral("the four clips"), [&] { return State(D).Files.size() == 4; }, 30000);
              const QString now = State(D).Text();
              // One comparison covers every edit: the copy's place, the 3 s transition, the
              // trimmed length and the moved start of the caption. Both texts are in the message,
              // so the part that differs can be seen.
              D.Expect(now == saved, QStringLiteral("reopened as %1, saved as %2").arg(now, saved));
              ExpectPreviewShows(D, KClips[0], QStringLiteral("reopened"));
          });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, TimelineEditsAreUndoneRedoneAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("timeline-commands"));
    // The clips have to lie in the run's folder before the first phase picks them by name, each
    // filled with the colour that the preview checks look for.
    for (const TClip &c : KClips)
        ASSERT_TRUE(gui::MakeColourClip(run.File(QString::fromLatin1(c.File)), c.Colour, 8));
    // The second phase opens the project that the first one saved, and one result answers for
    // both.
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("TimelineCommands"),
                                  QStringLiteral("TimelineCommandsReopen"), KTimelineCommandsProject));
}
