// A clip's curves window as a user meets it: a grey clip is selected, its panel's Improvements
// curves button opens the window, a drag lifts the curve on the graph and brightens the window's
// own preview, OK gives the clip a curves effect that brightens the main preview, and Undo takes
// the effect and the picture back.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "src/mainwindow/MainForm.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

using gui::Main;

const QColor KGrey(0x60, 0x60, 0x60);
const QString KProject = QStringLiteral("curveseditor.zerazo");

QString StoredText(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        if (!f || f->TimeLineControl()->Model()->FrameList()->Count() == 0)
            return QString();
        return f->TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer()->EffectsData;
    });
}

QColor MiddleOf(gui::TGuiDriver &D, const QString &View)
{
    const QImage shot = D.Grab(D.ControlRect(View));
    return gui::MeanColour(
        shot, QRect(shot.width() * 3 / 8, shot.height() * 3 / 8, shot.width() / 4, shot.height() / 4));
}

// Waits up to 10 s for the middle of View to satisfy Fits.
template <class F>
QColor WaitMiddle(gui::TGuiDriver &D, const QString &View, const QString &What, F Fits, const QString &Shot)
{
    QColor c = MiddleOf(D, View);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Fits(c) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        c = MiddleOf(D, View);
    }
    D.Shot(Shot);
    D.Expect(Fits(c), QStringLiteral("the middle of %1 is %2, not %3").arg(View, c.name(), What));
    return c;
}

// The mean row, as a share of the graph's height, of the curve's dark pixels in the column at share
// X of the window's graph; -1 when the column shows none. The histogram and grid are lighter.
double CurveRowAt(gui::TGuiDriver &D, double X)
{
    const QImage graph = D.Grab(D.ControlRect(QStringLiteral("FormCurvesEx.img32Graph")));
    const int x = int(graph.width() * X);
    int sum = 0, count = 0;
    for (int y = 0; y < graph.height(); ++y) {
        const QColor c = graph.pixelColor(x, y);
        if (std::max({c.red(), c.green(), c.blue()}) < 80) {
            sum += y;
            ++count;
        }
    }
    return count ? double(sum) / count / graph.height() : -1;
}

} // namespace

GUI_PHASE(CurvesEditor)
{
    QColor plain;
    D.Run(QStringLiteral("a grey clip is added and its panel opened"), [&] {
        gui::AddFilesThroughButton(D, C.Work, {QStringLiteral("grey.mp4")}, 1);
        plain = WaitMiddle(
            D, QStringLiteral("VyqProjectView"), QStringLiteral("grey"),
            [](const QColor &c) { return std::abs(c.lightness() - KGrey.lightness()) <= 20; },
            QStringLiteral("added"));
        D.OnMain([] {
            Main()->TimeLineModel()->SelectFrame(0, false, false);
            return 0;
        });
        D.Settle(300);
        D.Click(QStringLiteral("SpeedButtonOptions"));
        D.WaitShown(QStringLiteral("FormOptions"));
        D.Click(QStringLiteral("ButtonCtgImprovement"));
        D.WaitShown(QStringLiteral("ButtonCurves"));
        D.Shot(QStringLiteral("panel"));
    });

    QString before;
    D.Run(QStringLiteral("the curves button opens the window; a drag lifts the curve and its preview"), [&] {
        before = StoredText(D);
        D.Click(QStringLiteral("ButtonCurves"));
        D.WaitWindow(QStringLiteral("FormCurvesEx"));
        D.WaitShown(QStringLiteral("FormCurvesEx.img32Graph"));
        D.Settle();
        const QColor opened = WaitMiddle(
            D, QStringLiteral("FormCurvesEx.VyqProjectView"), QStringLiteral("the clip's grey"),
            [](const QColor &c) { return std::abs(c.lightness() - KGrey.lightness()) <= 20; },
            QStringLiteral("window-open"));
        // Clear of the grid lines at the quarters; the straight curve crosses it at 70 % down.
        const double straight = CurveRowAt(D, 0.3);
        D.Expect(std::abs(straight - 0.7) < 0.05,
                 QStringLiteral("the straight curve crosses the column at %1").arg(straight));
        const QRect graph = D.ControlRect(QStringLiteral("FormCurvesEx.img32Graph"));
        D.Drag(graph.center(), QPoint(graph.center().x(), graph.top() + graph.height() / 5));
        D.Settle();
        const double lifted = CurveRowAt(D, 0.3);
        D.Expect(lifted >= 0 && lifted < straight - 0.2,
                 QStringLiteral("the drawn curve crosses the column at %1, not above %2")
                     .arg(lifted)
                     .arg(straight));
        WaitMiddle(
            D, QStringLiteral("FormCurvesEx.VyqProjectView"), QStringLiteral("a lighter grey"),
            [&](const QColor &c) { return c.lightness() > opened.lightness() + 30; },
            QStringLiteral("window-lifted"));
    });

    D.Run(QStringLiteral("OK gives the clip the curve and brightens the main preview"), [&] {
        D.Click(QStringLiteral("FormCurvesEx.ButtonApply"));
        D.WaitGone(QStringLiteral("FormCurvesEx.img32Graph"));
        D.WaitFor(QStringLiteral("the clip to hold a curves effect"),
                  [&] { return StoredText(D).contains(QLatin1String("TCurvesEffect")); });
        WaitMiddle(
            D, QStringLiteral("VyqProjectView"), QStringLiteral("a lighter grey"),
            [&](const QColor &c) { return c.lightness() > plain.lightness() + 30; },
            QStringLiteral("applied"));
    });

    D.Run(QStringLiteral("Undo takes the curve and the picture back"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the clip's effects to come back"), [&] { return StoredText(D) == before; });
        WaitMiddle(
            D, QStringLiteral("VyqProjectView"), QStringLiteral("the grey before"),
            [&](const QColor &c) { return std::abs(c.lightness() - plain.lightness()) <= 12; },
            QStringLiteral("undone"));
    });

    gui::SaveAndExitStep(D, C.File(KProject));
}

TEST(GuiStory, ACurveDrawnInAClipsCurvesWindowBrightensThePreviewAndUndoTakesItBack)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("curveseditor"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(QStringLiteral("grey.mp4")), KGrey, 6));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("CurvesEditor")));
}
