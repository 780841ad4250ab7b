// A clip's curves window as a user meets it: a grey clip is selected, its panel's Improvements
// curves button opens the window, a drag lifts the curve on the graph and brightens the window's
// own preview, OK gives the clip a curves effect that brightens the main preview, and Undo takes
// the effect and the picture back. A photo's curves window shows the photo, paused and playing. A
// clip given the shipped S-curve opens the effect editor's curves window on the S, a drag moves only
// the point it takes, and Undo gives the S back.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

using gui::Main;

// Level 96 of 255 leaves room above it: the lifted curve must raise the lightness by more than 30,
// which a clip near white could not show.
const QColor KGrey(0x60, 0x60, 0x60);
const QString KProject = QStringLiteral("curveseditor.zerazo");
// The window's name is part of the control's name because the photo's window and the effect
// editor's window have an img32Graph of their own.
const QString KGraph = QStringLiteral("FormCurvesEx.img32Graph");
const QColor KPhotoColour(0xC0, 0x80, 0x30);
const QString KPhotoFile = QStringLiteral("orange.png");

// Share of the pixels of the curves graph's 6 x 6 box at bitmap point (X, Y) that are black: a
// point of the curve is drawn there as a filled black circle.
double GraphMarkAt(gui::TGuiDriver &D, const QString &Graph, int X, int Y)
{
    // The rectangle is asked for at each call and the graph grabbed afresh, so a caller that polls
    // sees the latest drawing.
    const QRect R = D.ControlRect(Graph);
    const QImage Shot = D.Grab(R);
    // Points are given in a bitmap 256 wide and scaled to the width on screen: at 512 pixels S is
    // 2, so X 62 becomes 124 and the box 12 x 12. The same scale is used downwards, so the graph
    // is taken to be square. The lower bound of 1 keeps the box from becoming empty, which would
    // make the division below one by zero.
    const double S = R.width() / 256.0;
    const QRect Box(int(X * S), int(Y * S), std::max(1, int(6 * S)), std::max(1, int(6 * S)));
    int Dark = 0;
    // QRect's bottom and right are the last row and column inside it, so the loops need <= to
    // cover the whole box.
    for (int y = Box.top(); y <= Box.bottom(); ++y)
        for (int x = Box.left(); x <= Box.right(); ++x)
            if (QColor(Shot.pixel(x, y)).lightness() < 40)
                ++Dark;
    // A circle fills about 0.79 of its square, which is why callers ask for more than 0.5 and not
    // for a share near 1.
    return double(Dark) / double(Box.width() * Box.height());
}

// The graph's box of the point at level x with value v (its circle's top-left corner).
QPoint MarkBox(int x, int v)
{
    // Levels are scaled to 250, not 256, to leave room for the 6-pixel circle: level 255 lands at
    // 249. Values grow upwards while rows grow downwards, hence 255 - v. For level 64 with value
    // 48, x is 62.5, which nearbyint takes to the even 62 in the default rounding mode, and y is
    // 207 * 250 / 256, so 202.
    return QPoint(int(std::nearbyint(x * 250.0 / 256)), int(std::nearbyint((255 - v) * 250.0 / 256)));
}

// The largest difference over the three channels, so one channel that is far off is enough to
// fail: (200, 120, 60) differs from the photo's (192, 128, 48) by 8, 8 and 12 and gives 12. Unlike
// a comparison of lightness, this also notices a wrong hue.
int PhotoColourDistance(const QColor &C)
{
    return std::max({std::abs(C.red() - KPhotoColour.red()), std::abs(C.green() - KPhotoColour.green()),
                     std::abs(C.blue() - KPhotoColour.blue())});
}

} // namespace

GUI_PHASE(CurvesEditor)
{
    // Declared outside the steps because later ones need it: it is the main preview's colour
    // before any curve, against which both the applied and the undone picture are measured.
    QColor plain;
    D.Run(QStringLiteral("a grey clip is added and its panel opened"), [&] {
        gui::AddFilesThroughButton(D, C.Work, {QStringLiteral("grey.mp4")}, 1);
        plain = gui::WaitMiddleColour(
            D, QStringLiteral("VyqProjectView"), QStringLiteral("grey"),
            [](const QColor &c) { return std::abs(c.lightness() - KGrey.lightness()) <= 20; },
            QStringLiteral("added"));
        D.OnMain([] {
            Main()->TimeLineModel()->SelectFrame(0, false, false);
            return 0;
        });
        // The options button is clicked only once it is enabled, since the selection made just
        // before has to reach the window first.
        gui::WaitMainControlEnabled(D, QStringLiteral("SpeedButtonOptions"));
        D.Click(QStringLiteral("SpeedButtonOptions"));
        D.WaitShown(QStringLiteral("FormOptions"));
        D.Click(QStringLiteral("ButtonCtgImprovement"));
        D.WaitShown(QStringLiteral("ButtonCurves"));
        D.Shot(QStringLiteral("panel"));
    });

    QString before;
    D.Run(QStringLiteral("the curves button opens the window; a drag lifts the curve and its preview"), [&] {
        // Taken before the window opens, so that Undo can later be checked against the clip's
        // complete effects and not just for the absence of a curve.
        before = gui::FirstClipEffects(D);
        D.Click(QStringLiteral("ButtonCurves"));
        D.WaitWindow(QStringLiteral("FormCurvesEx"));
        D.WaitShown(QStringLiteral("FormCurvesEx.img32Graph"));
        // The window's preview gets its own starting colour, because the lift is judged within the
        // same preview and not against the main one.
        const QColor opened = gui::WaitMiddleColour(
            D, QStringLiteral("FormCurvesEx.VyqProjectView"), QStringLiteral("the clip's grey"),
            [](const QColor &c) { return std::abs(c.lightness() - KGrey.lightness()) <= 20; },
            QStringLiteral("window-open"));
        // Clear of the grid lines at the quarters; the straight curve crosses it at 70 % down.
        double straight = -1;
        // A column 0.3 from the left meets the straight diagonal 1 - 0.3 = 0.7 down, and rows from
        // 0.65 to 0.75 are accepted. The starting -1 cannot pass, and the row found is kept as the
        // reference for the lifted curve.
        D.WaitFor(QStringLiteral("the straight curve across the column at 70 %"), [&] {
            straight = gui::DarkRowAt(D, KGraph, 0.3);
            return std::abs(straight - 0.7) < 0.05;
        });
        const QRect graph = D.ControlRect(QStringLiteral("FormCurvesEx.img32Graph"));
        // Pulls the middle of the curve from half way down to a fifth from the top, which raises
        // the output for middle levels and so must lighten the grey.
        D.Drag(graph.center(), QPoint(graph.center().x(), graph.top() + graph.height() / 5));
        D.WaitFor(QStringLiteral("the drawn curve across the column above %1").arg(straight - 0.2), [&] {
            const double lifted = gui::DarkRowAt(D, KGraph, 0.3);
            // With the straight curve at 0.7, the new row must be above 0.5. The test for >= 0
            // keeps a negative answer from counting as a very high curve.
            return lifted >= 0 && lifted < straight - 0.2;
        });
        gui::WaitMiddleColour(
            D, QStringLiteral("FormCurvesEx.VyqProjectView"), QStringLiteral("a lighter grey"),
            [&](const QColor &c) { return c.lightness() > opened.lightness() + 30; },
            QStringLiteral("window-lifted"));
    });

    D.Run(QStringLiteral("OK gives the clip the curve and brightens the main preview"), [&] {
        D.Click(QStringLiteral("FormCurvesEx.ButtonApply"));
        // The window has to be gone before the clip is examined, so that what is read is the
        // result of applying and not the window's own preview.
        D.WaitGone(QStringLiteral("FormCurvesEx.img32Graph"));
        D.WaitFor(QStringLiteral("the clip to hold a curves effect"),
                  [&] { return gui::FirstClipEffects(D).contains(QLatin1String("TCurvesEffect")); });
        // The effect in the list is not enough by itself: the main preview must also be more than
        // 30 lighter than at the start, for example above 126 from 96.
        gui::WaitMiddleColour(
            D, QStringLiteral("VyqProjectView"), QStringLiteral("a lighter grey"),
            [&](const QColor &c) { return c.lightness() > plain.lightness() + 30; },
            QStringLiteral("applied"));
    });

    D.Run(QStringLiteral("Undo takes the curve and the picture back"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        // Compares the whole description of the effects, so anything left behind or lost by the
        // undo is noticed.
        D.WaitFor(QStringLiteral("the clip's effects to come back"),
                  [&] { return gui::FirstClipEffects(D) == before; });
        // The margin of 12 is well below the 30 demanded after applying: from 96, an undone
        // picture lies within 84 to 108 and a brightened one above 126, so the two cannot be
        // confused.
        gui::WaitMiddleColour(
            D, QStringLiteral("VyqProjectView"), QStringLiteral("the grey before"),
            [&](const QColor &c) { return std::abs(c.lightness() - plain.lightness()) <= 12; },
            QStringLiteral("undone"));
    });

    gui::SaveAndExitStep(D, C.File(KProject));
}

// The clip must exist before the phase starts, under the very name the phase adds. Its single
// colour makes the middle of the preview the same at any moment of the clip.
TEST(GuiStory, ACurveDrawnInAClipsCurvesWindowBrightensThePreviewAndUndoTakesItBack)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("curveseditor"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(QStringLiteral("grey.mp4")), KGrey, 6));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("CurvesEditor")));
}

// Follows the route of the clip's curves up to the button, but expects the photo's own window,
// FormCurvesPhotoEx. The curve is left alone and the window cancelled, so the photo's colour is
// the right answer throughout.
GUI_PHASE(PhotoCurves)
{
    D.Run(QStringLiteral("a photo is added and its panel opened on Improvements"), [&] {
        gui::AddFileThroughButton(D, C.File(KPhotoFile), 1);
        D.OnMain([] {
            Main()->TimeLineModel()->SelectFrame(0, false, false);
            return 0;
        });
        D.Settle(300);
        D.Click(QStringLiteral("SpeedButtonOptions"));
        D.WaitShown(QStringLiteral("FormOptions"));
        D.Click(QStringLiteral("ButtonCtgImprovement"));
        D.WaitShown(QStringLiteral("ButtonCurves"));
    });

    D.Run(QStringLiteral("the curves button opens the window on the photo"), [&] {
        D.Click(QStringLiteral("ButtonCurves"));
        D.WaitWindow(QStringLiteral("FormCurvesPhotoEx"));
        D.WaitShown(QStringLiteral("FormCurvesPhotoEx.img32Graph"));
        gui::WaitMiddleColour(
            D, QStringLiteral("FormCurvesPhotoEx.VyqProjectView"), QStringLiteral("the photo's orange"),
            [](const QColor &c) { return PhotoColourDistance(c) <= 40; },
            QStringLiteral("photo-window-open"));
    });

    D.Run(QStringLiteral("playing, the window still shows the photo"), [&] {
        D.Click(QStringLiteral("FormCurvesPhotoEx.ButtonPlay"));
        // Without this pause the colour could be read from the paused picture still on screen, and
        // the check would say nothing about playing.
        D.Settle(600);
        gui::WaitMiddleColour(
            D, QStringLiteral("FormCurvesPhotoEx.VyqProjectView"), QStringLiteral("the photo's orange"),
            [](const QColor &c) { return PhotoColourDistance(c) <= 40; },
            QStringLiteral("photo-window-playing"));
        // Playing is stopped before the next step closes the window.
        D.Click(QStringLiteral("FormCurvesPhotoEx.ButtonStop"));
    });

    D.Run(QStringLiteral("Cancel closes the window"), [&] {
        D.Click(QStringLiteral("FormCurvesPhotoEx.ButtonClose"));
        D.WaitGone(QStringLiteral("FormCurvesPhotoEx.img32Graph"));
    });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("photocurves.zerazo")));
}

TEST(GuiStory, APhotosCurvesWindowShowsThePhoto)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("photocurves"));
    // One flat colour makes the place where the preview is sampled unimportant, and PNG is
    // lossless, so the file holds exactly the colour that PhotoColourDistance compares with.
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(KPhotoColour);
    ASSERT_TRUE(photo.save(run.File(KPhotoFile)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("PhotoCurves")));
}

GUI_PHASE(SCurvePreset)
{
    const QString graph = QStringLiteral("FormCurves.img32Graph");
    // The clip's effects as the preset left them: opening the page must keep them equal, Apply
    // must make them differ, and Undo must make them equal again.
    QString withPreset;
    D.Run(QStringLiteral("a grey clip is given the shipped S-curve and the effect editor docked"), [&] {
        gui::AddFilesThroughButton(D, C.Work, {QStringLiteral("grey.mp4")}, 1);
        D.OnMain([] {
            // The preset is applied in code, on the program's main thread and with the program's
            // history, to clip 0. The story is about opening and editing the curve, not about
            // choosing a preset.
            ApplyPresetToClip(*Main()->ProjectEditor(), Main()->History(), 0,
                              ProgramFolder + QStringLiteral("Data/Presets/05_Correction/s_curve.eff"), -1,
                              -1);
            Main()->UndoRedoTestEnable();
            return 0;
        });
        withPreset = gui::FirstClipEffects(D);
        // Checked at once, because a preset that gave no curves would otherwise show up only
        // later, as a missing button.
        D.Expect(withPreset.contains(QLatin1String("TCurvesEffect")),
                 QStringLiteral("the preset gave no curves"));
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVideoEffect")});
        D.WaitShown(QStringLiteral("BrowserImages"));
        D.Click(QStringLiteral("SpeedButtonEffectsMode"));
        D.WaitShown(QStringLiteral("ListBoxApplyedEffects"));
        // The page shows once its effect is read: a reset of the curves would have been stored.
        D.WaitShown(QStringLiteral("ButtonCurves"));
        D.Expect(gui::FirstClipEffects(D) == withPreset,
                 QStringLiteral("showing the curves page changed the clip"));
    });

    D.Run(QStringLiteral("the curves window draws the S with its two inner points"), [&] {
        D.Click(QStringLiteral("ButtonCurves"));
        D.WaitWindow(QStringLiteral("FormCurves"));
        D.WaitShown(graph);
        D.WaitFor(QStringLiteral("the S's points at 64 and 192 drawn"), [&] {
            // The lower point lies under the diagonal (48 at level 64) and the upper one over it
            // (208 at level 192), which makes the S. Their boxes start at (62, 202) and (188, 46),
            // and both must be dark, so a straight curve fails.
            const QPoint low = MarkBox(64, 48), high = MarkBox(192, 208);
            return GraphMarkAt(D, graph, low.x(), low.y()) > 0.5 &&
                   GraphMarkAt(D, graph, high.x(), high.y()) > 0.5;
        });
        D.Shot(QStringLiteral("s-curve-opened"));
    });

    D.Run(QStringLiteral("a drag moves the lower point only, and Apply keeps it"), [&] {
        const QRect g = D.ControlRect(graph);
        const double S = g.width() / 256.0;
        // MarkBox gives a corner of the circle, and adding 3, half of its 6 pixels, gives the
        // centre, so the press lands on the point itself. On a graph 256 wide the drag goes from
        // (65, 205) to (65, 236): the level stays at 64 while the value falls from 48 to 16.
        const QPoint low = MarkBox(64, 48) + QPoint(3, 3), lower = MarkBox(64, 16) + QPoint(3, 3);
        D.Drag(g.topLeft() + QPoint(int(low.x() * S), int(low.y() * S)),
               g.topLeft() + QPoint(int(lower.x() * S), int(lower.y() * S)));
        // The upper point is looked at together with the moved one, because a drag that shifted
        // the whole curve or reset it would otherwise go unnoticed.
        D.WaitFor(QStringLiteral("the lower point at 16 and the upper one kept"), [&] {
            const QPoint moved = MarkBox(64, 16), high = MarkBox(192, 208);
            return GraphMarkAt(D, graph, moved.x(), moved.y()) > 0.5 &&
                   GraphMarkAt(D, graph, high.x(), high.y()) > 0.5;
        });
        D.Shot(QStringLiteral("s-curve-dragged"));
        D.Click(QStringLiteral("FormCurves.ButtonApply"));
        D.WaitGone(graph);
        // The clip held a curves effect already, so finding that effect's name would prove
        // nothing; the description must differ from the preset's.
        D.WaitFor(QStringLiteral("the clip to hold the dragged curve"),
                  [&] { return gui::FirstClipEffects(D) != withPreset; });
    });

    D.Run(QStringLiteral("Undo gives the clip its S-curve back"), [&] {
        // One Undo must take back the drag alone: the clip returns to the preset's curve, not to
        // having no effect.
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the clip's S-curve to come back"),
                  [&] { return gui::FirstClipEffects(D) == withPreset; });
    });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("scurve.zerazo")));
}

// Only the grey clip is prepared here; the S-curve comes from the program's own data folder during
// the phase.
TEST(GuiStory, AClipsShippedSCurveOpensAsTheClipHasItAndUndoGivesItBack)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("scurve"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(QStringLiteral("grey.mp4")), KGrey, 4));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("SCurvePreset")));
}
