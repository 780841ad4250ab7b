// The clip tools from the menus: a clip red for 2 s and blue after is divided at the cursor from its
// right-click menu, undone and redone from the Edit menu (two boxes on the timeline, red then blue);
// Edit > Select all takes both; the same file as a video layer gets speed 2 through Video > Change
// video speed (its box on the timeline half as long), undone and redone; the saved project opened
// again holds the two clips and the layer's speed.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/vcl/Forms.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/LayerSpeedPage.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/SpeedScale.h"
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
#include <QImage>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

using gui::Main;
using gui::ToScreen;

const QString KClipToolsClip = QStringLiteral("redblue.mp4");
const QString KClipToolsProject = QStringLiteral("divided.zerazo");
// Carries the state as text from the first phase to the second, which runs on the reopened project
// and has no access to the variables of the first.
const QString KClipToolsState = QStringLiteral("divided.txt");
// The two colours serve twice: their names go into the filter that makes the clip, and the
// thumbnails on the timeline are searched for them.
const QColor KRed(0xC8, 0x32, 0x32);
const QColor KBlue(0x32, 0x50, 0xC8);

// The first video layer's box on its row, on the screen; empty when none is shown.
QRect VideoLayerBox(gui::TGuiDriver &D)
{
    // An empty rectangle stands for a missing window or no visible layer. Its width is 0, so the
    // width check below fails on it without a special case.
    return D.OnMain([] {
        TMainForm *f = Main();
        if (!f || f->TimeLineControl()->TimeLineBlock()->LayerVideoLayers->VisibleLayers.empty())
            return QRect();
        return ToScreen(*f,
                        f->TimeLineControl()->TimeLineBlock()->LayerVideoLayers->VisibleLayers.front().Rect);
    });
}

// What the project holds: the clips' cuts (ms) and the first video layer's speed and length.
struct TClipToolsProjectState {
    // One entry for each clip, written as begin-end. A clip 4 s long divided at 2400 ms gives
    // "0-2400" and "2400-4000".
    QStringList Cuts;
    // Text leaves the selection out, so the comparison after reopening does not depend on what was
    // selected when the project was saved.
    int32_t Selected = 0;
    float LayerSpeed = 0;
    int64_t LayerLength = 0;
    // What the saved project has to give back.
    QString Text() const
    {
        // Two clips and a layer of 2000 ms at speed 2 give "0-2400,2400-4000|2|2000". Both phases
        // build their text here, so a change of the format stays in step.
        return QStringLiteral("%1|%2|%3")
            .arg(Cuts.join(QLatin1Char(',')))
            .arg(double(LayerSpeed))
            .arg(LayerLength);
    }
};

TClipToolsProjectState ClipToolsState(gui::TGuiDriver &D)
{
    // The whole state is gathered in one visit to the window's thread, so clips, selection and
    // layer belong to the same moment.
    return D.OnMain([] {
        TClipToolsProjectState s;
        TMainForm *f = Main();
        if (!f)
            return s;
        TTimeLineModel &m = *f->TimeLineControl()->Model();
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i) {
            const auto *clip =
                dynamic_cast<const TVideoItemFile *>(m.FrameList()->GetFrame(i)->DataPointer());
            // A clip of another type gets an empty entry instead of being skipped, so the number
            // of entries remains the number of clips.
            s.Cuts << (clip ? QStringLiteral("%1-%2").arg(clip->CutBegin).arg(clip->CutEnd) : QString());
        }
        s.Selected = m.IsSelect();
        // Without a layer, speed and length stay 0, which matches neither of the speeds 1 and 2
        // that the steps wait for.
        if (m.VideoLayersList()->Count() > 0) {
            const auto *layer = dynamic_cast<const TVideoLayerTrack *>(m.VideoLayersList()->GetLayer(0));
            if (layer) {
                s.LayerSpeed = layer->Speed();
                s.LayerLength = layer->CutEnd - layer->CutBegin;
            }
        }
        return s;
    });
}

double Share(gui::TGuiDriver &D, const QRect &Box, const QColor &Colour)
{
    // A box that is not there has no share of any colour, so a caller that polls goes on waiting
    // instead of grabbing an empty area.
    if (Box.isEmpty())
        return 0;
    const QImage shot = D.Grab(Box);
    return gui::ShareNear(shot, shot.rect(), Colour, 40);
}

// Waits until the slide row shows Count boxes, the first with red in it and, with two, the second
// with blue in it.
void ExpectSlides(gui::TGuiDriver &D, int Count, const QString &Shot)
{
    // Box 0 and box Count - 1 have to exist and box Count must not, which together means exactly
    // Count boxes: for 2, boxes 0 and 1 are there and 2 is empty. With one clip blue is not asked
    // for, as box 1 does not exist.
    const auto shows = [&] {
        if (gui::SlideRowBox(D, 0).isEmpty() || gui::SlideRowBox(D, Count - 1).isEmpty() ||
            !gui::SlideRowBox(D, Count).isEmpty())
            return false;
        if (Share(D, gui::SlideRowBox(D, 0), KRed) < 0.1)
            return false;
        return Count < 2 || Share(D, gui::SlideRowBox(D, 1), KBlue) > 0.1;
    };
    // The result is kept and judged only after the picture has been taken, so a failure leaves a
    // shot of the row too. The steady clock keeps the 10 s from being changed by a correction of
    // the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ok = shows();
    while (!ok && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ok = shows();
    }
    D.Shot(Shot);
    D.Expect(ok, QStringLiteral("the timeline does not show %1 clip box(es), red then blue").arg(Count));
}

// Waits until the video layer's box is Width pixels wide, give or take a few.
void ExpectLayerWidth(gui::TGuiDriver &D, int Width, const QString &Shot)
{
    int got = VideoLayerBox(D).width();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::abs(got - Width) > 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        got = VideoLayerBox(D).width();
    }
    D.Shot(Shot);
    // The 3 pixels absorb rounding, which arises already in the expected value: a full width of
    // 201 is halved to 100 by integer division.
    D.Expect(std::abs(got - Width) <= 3,
             QStringLiteral("the video layer's box is %1 pixels wide, not %2").arg(got).arg(Width));
}

void EditMenu(gui::TGuiDriver &D, const char *Item)
{
    // The menu closed by the last command has to be gone before the bar opens it again.
    gui::WaitMenusClosed(D);
    D.ClickMenu({QStringLiteral("MenuBarLabel1"), QString::fromLatin1(Item)});
}

int64_t CursorMs(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        // The -1 without a window lies outside the range the caller waits for.
        return f ? int64_t(f->Preview().Position()) : int64_t(-1);
    });
}

} // namespace

GUI_PHASE(ClipTools)
{
    // Declared outside the steps because the divide and Undo steps compare with the uncut clip
    // recorded here.
    TClipToolsProjectState whole;
    D.Run(QStringLiteral("a clip is added"), [&] {
        gui::AddFileThroughButton(D, C.File(KClipToolsClip), 1);
        ExpectSlides(D, 1, QStringLiteral("added"));
        whole = ClipToolsState(D);
    });

    D.Run(QStringLiteral("the clip divided at the cursor from its right-click menu"), [&] {
        // The cursor goes a little past the middle, into the blue part.
        const QRect box = gui::SlideRowBox(D, 0);
        // Six tenths of the box stand for six tenths of the clip: in a box 200 pixels wide the
        // click is 120 pixels in, about 2400 ms of 4000.
        const QPoint at(box.left() + box.width() * 6 / 10, box.center().y());
        D.Display().Click(at);
        // The colour changes at 2000 ms. A cut after 2100 leaves the second part wholly blue and
        // the first mostly red, and one before 3800 leaves the second part some length. Waiting
        // also makes sure that the cursor has arrived before the clip is divided at it.
        D.WaitFor(QStringLiteral("the cursor inside the clip's blue part"), [&] {
            const int64_t t = CursorMs(D);
            return t > 2100 && t < 3800;
        });
        D.ContextMenu(at, {QStringLiteral("PopupMenuTimeLineDivide")});
        D.WaitFor(QStringLiteral("the status to count two clips"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('2'));
        });
        gui::CloseUndoHint(D);
        ExpectSlides(D, 2, QStringLiteral("divided"));
        const QStringList cuts = ClipToolsState(D).Cuts;
        // The parts have to join without a gap or overlap. For "0-2400" and "2400-4000" the end of
        // the first and the start of the second are both 2400; the first has to start at 0 and the
        // second to end where the whole clip did. The size is tested first, so the indexing below
        // it is never reached with fewer entries.
        D.Expect(cuts.size() == 2 &&
                     cuts[0].section(QLatin1Char('-'), 1) == cuts[1].section(QLatin1Char('-'), 0, 0) &&
                     cuts[0].startsWith(QStringLiteral("0-")) &&
                     cuts[1].endsWith(whole.Cuts.value(0).section(QLatin1Char('-'), 1)),
                 QStringLiteral("the clips' cuts are ") + cuts.join(QStringLiteral(", ")));
    });

    TClipToolsProjectState divided;
    D.Run(QStringLiteral("Edit > Undo gives the whole clip back, Redo the two parts"), [&] {
        // Recorded before the Undo, since the Redo has to bring back the cut at the very same
        // millisecond and not just any two parts.
        divided = ClipToolsState(D);
        EditMenu(D, "MenuItemUndo");
        D.WaitFor(QStringLiteral("one clip again"), [&] { return ClipToolsState(D).Cuts == whole.Cuts; });
        ExpectSlides(D, 1, QStringLiteral("divide-undone"));
        // The tool bar's Redo takes clicks once the window has finished the undo and enabled it.
        D.WaitForMain(QStringLiteral("Redo enabled"), [] { return Main() && Main()->CanRedo(); });
        D.Settle(300);
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the two parts again"),
                  [&] { return ClipToolsState(D).Cuts == divided.Cuts; });
        ExpectSlides(D, 2, QStringLiteral("divide-redone"));
    });

    D.Run(QStringLiteral("Edit > Select all selects both clips"), [&] {
        EditMenu(D, "MenuItemEditSelectAll");
        // IsSelect is compared as a number here: both clips have to be in the selection, not just
        // one.
        D.WaitFor(QStringLiteral("both clips selected"), [&] { return ClipToolsState(D).Selected == 2; });
        D.Settle(300);
        D.Shot(QStringLiteral("all-selected"));
    });

    // The width at speed 1 is the measure for three later checks: half of it at speed 2, all of it
    // after Undo, half again after Redo.
    int fullWidth = 0;
    D.Run(QStringLiteral("the clip is laid over as a video layer and selected"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVideoAddVideoLayer")});
        gui::ChooseFile(D, C.File(KClipToolsClip));
        D.WaitFor(
            QStringLiteral("the video layer on the timeline"), [&] { return !VideoLayerBox(D).isEmpty(); },
            20000);
        // The layer uses the same 4 s file, so a length above 3000 ms shows that it was taken over
        // nearly whole, and speed 1 is the baseline for doubling.
        D.WaitFor(QStringLiteral("the layer at speed 1, longer than 3 s"), [&] {
            const TClipToolsProjectState s = ClipToolsState(D);
            return s.LayerSpeed == 1.0f && s.LayerLength > 3000;
        });
        // The step before left both clips selected, so the layer has to be selected by itself
        // before the speed command is given.
        D.Display().Click(VideoLayerBox(D).center());
        D.WaitForMain(QStringLiteral("the video layer selected"),
                      [] { return Main() && Main()->TimeLineModel()->IsVideoLayersSelect() > 0; });
        fullWidth = VideoLayerBox(D).width();
        // With 3 pixels allowed either way, full and half width must lie well apart; at more than
        // 20 pixels they differ by at least 10.
        D.Expect(fullWidth > 20, QStringLiteral("the video layer's box is too narrow to measure"));
        D.Shot(QStringLiteral("layer-added"));
    });

    TClipToolsProjectState faster;
    D.Run(QStringLiteral("Video > Change video speed; a press on the bar's 2x doubles the layer's speed"),
          [&] {
              // Taken before the command, as the layer's length itself changes with the speed.
              const int64_t length = ClipToolsState(D).LayerLength;
              D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemSpeed")});
              D.WaitShown(QStringLiteral("SpeedBar"));
              D.Settle(500);
              const QRect bar = D.ControlRect(QStringLiteral("SpeedBar"));
              // The point of the bar a press takes to 2x.
              const int32_t want = SpeedScale::PositionOfSpeed(2.0);
              int x = -1;
              // PositionOfPress turns a pixel into a position, and the way back is found by
              // trying: each x from the left is put in until one gives the wanted position, and
              // the test of x ends the loop at this first hit. If none fits, x stays -1 and the
              // check below stops the step before a wrong click.
              for (int i = 0; i < bar.width() && x < 0; ++i)
                  if (SpeedScale::PositionOfPress(SpeedScale::BarMin, SpeedScale::BarMax, bar.width(), i,
                                                  0) == want)
                      x = i;
              D.Expect(x >= 0, QStringLiteral("no point of the bar gives 2x"));
              D.Display().Click(QPoint(bar.left() + x, bar.center().y()));
              D.WaitFor(QStringLiteral("the layer at speed 2"),
                        [&] { return ClipToolsState(D).LayerSpeed == 2.0f; });
              faster = ClipToolsState(D);
              // Halving whole milliseconds can lose one: 3999 becomes 1999, and 1999 x 2 is 1
              // short. The limit of 2 lets this pass.
              D.Expect(std::abs(faster.LayerLength * 2 - length) <= 2,
                       QStringLiteral("the layer lasts %1 ms at speed 2, %2 ms before")
                           .arg(faster.LayerLength)
                           .arg(length));
              // The model has changed already; this checks that the timeline has redrawn the
              // layer's box to match.
              ExpectLayerWidth(D, fullWidth / 2, QStringLiteral("layer-faster"));
          });

    D.Run(QStringLiteral("Edit > Undo gives the layer its speed 1 back, Redo speed 2"), [&] {
        EditMenu(D, "MenuItemUndo");
        D.WaitFor(QStringLiteral("the layer at speed 1"),
                  [&] { return ClipToolsState(D).LayerSpeed == 1.0f; });
        ExpectLayerWidth(D, fullWidth, QStringLiteral("speed-undone"));
        // The divided clip is an older edit in the same history, so unchanged cuts show that the
        // Undo took back the speed alone.
        D.Expect(ClipToolsState(D).Cuts == divided.Cuts,
                 QStringLiteral("Undo of the speed changed the clips"));
        // Redo leaves the layer at speed 2, which is the state that is saved next and expected
        // after reopening.
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the layer at speed 2 again"),
                  [&] { return ClipToolsState(D).LayerSpeed == 2.0f; });
        ExpectLayerWidth(D, fullWidth / 2, QStringLiteral("speed-redone"));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KClipToolsProject));
        // Written before the exit, because the state is read from the running window.
        testsupport::WriteFileBytes(C.File(KClipToolsState), ClipToolsState(D).Text().toUtf8());
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(ClipToolsReopen)
{
    D.Run(QStringLiteral("the saved project holds the two parts and the layer at speed 2"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KClipToolsState)));
        // The main window can be up before the project is loaded, so the clips are awaited before
        // the state is compared. The longer limit of 30000 leaves time for the program to start.
        D.WaitFor(
            QStringLiteral("the two clips"), [&] { return ClipToolsState(D).Cuts.size() == 2; }, 30000);
        const QString now = ClipToolsState(D).Text();
        // Compared as whole text, so a cut or a length off by a single millisecond fails, and the
        // message shows both states.
        D.Expect(now == saved, QStringLiteral("reopened as %1, saved as %2").arg(now, saved));
        ExpectSlides(D, 2, QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, DivideSpeedAndSelectAllFromTheMenus)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("clip-tools"));
    // Two plain pictures of 2 s each are joined into one stream without sound, so the colour
    // changes at exactly 2000 ms. QColor's name() gives the form #rrggbb, which the filter takes
    // as a colour.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=%1:s=320x180:r=25:d=2[a];color=c=%2:s=320x180:r=25:d=2[b];"
                        "[a][b]concat=n=2:v=1:a=0[out0]")
             .arg(KRed.name(), KBlue.name()),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KClipToolsClip)));
    // The two strings have to match the names given to GUI_PHASE above, and the project's name is
    // the one the first phase saves under.
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("ClipTools"), QStringLiteral("ClipToolsReopen"),
                                  KClipToolsProject));
}
