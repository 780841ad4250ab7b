#include "MainWindowSteps.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/sharedforms/FormHintHistory.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace gui
{

TMainForm *Main()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = dynamic_cast<TMainForm *>(TControl::FromWidget(w)))
            return form;
    return nullptr;
}

QString FirstClipEffects(TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        if (!f || f->TimeLineControl()->Model()->FrameList()->Count() == 0)
            return QString();
        return f->TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer()->EffectsData;
    });
}

QRect ToScreen(TMainForm &F, const TRect &R)
{
    const QPoint at = F.TimeLineControl()->Widget()->mapToGlobal(QPoint(R.Left, R.Top));
    return QRect(at, QSize(R.Right - R.Left, R.Bottom - R.Top));
}

namespace
{

// Polls Condition until it holds or Ms have passed; whether it held.
bool StepsHoldWithin(int Ms, const std::function<bool()> &Condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (!Condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

QRect SlideRowPart(TGuiDriver &D, int32_t Index, bool Transition)
{
    return D.OnMain([Index, Transition] {
        TMainForm *f = Main();
        if (!f)
            return QRect();
        for (const TSlideDrawInfo &s : f->TimeLineControl()->TimeLineBlock()->LayerSlides->VisibleSlides)
            if (s.Index == Index)
                return ToScreen(*f, Transition ? s.TransitionRect : s.Rect);
        return QRect();
    });
}

} // namespace

QRect SlideRowBox(TGuiDriver &D, int32_t Index)
{
    return SlideRowPart(D, Index, false);
}

QRect ExpectedTransitionBox(TGuiDriver &D, int32_t Index)
{
    const QRect r = SlideRowPart(D, Index, true);
    D.Expect(!r.isEmpty(), QStringLiteral("the transition after clip %1 is not on the timeline").arg(Index));
    return r;
}

void ZoomTimelineIn(TGuiDriver &D, const std::function<bool()> &WideEnough)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    D.Display().MoveTo(line.center());
    const auto scale = [&D] {
        return D.OnMain([] { return Main()->TimeLineControl()->TimeLineBlock()->Scale(); });
    };
    for (int i = 0; i < 8 && !WideEnough(); ++i) {
        const double before = scale();
        D.Display().KeyDown(0xffe3);
        D.Display().ButtonDown(4);
        D.Display().ButtonUp(4);
        D.Display().KeyUp(0xffe3);
        // A notch zooms one step, unless the timeline is as close as it goes; the clips' pictures
        // are drawn at the new scale a little later.
        if (!StepsHoldWithin(5000, [&] { return scale() != before; }))
            return;
        StepsHoldWithin(1000, WideEnough);
    }
}

QRect ExpectedSlideRowBox(TGuiDriver &D, int32_t Index)
{
    const QRect r = SlideRowBox(D, Index);
    D.Expect(!r.isEmpty(), QStringLiteral("clip %1 is not on the timeline").arg(Index));
    return r;
}

void CloseUndoHint(TGuiDriver &D)
{
    // The hint is offered as the edit's undo step closes, on the window's thread; it fades in.
    if (D.OnMain([] { return IsFormHintHistoryVisible(); })) {
        D.WaitShown(QStringLiteral("ButtonCloseHint"));
        D.Click(QStringLiteral("ButtonCloseHint"));
        D.WaitGone(QStringLiteral("ButtonCloseHint"));
    }
}

void PassStartScreen(TGuiDriver &D)
{
    D.Run(QStringLiteral("the start screen is passed with an empty project"), [&] {
        // The first show decides: the start screen, or the editor at once.
        D.WaitForMain(
            QStringLiteral("the window to show its start screen or its editor"),
            [] {
                TMainForm *f = Main();
                return f && f->Visible() && (f->StartPanel()->Visible() || f->MainPanel()->Visible());
            },
            60000);
        if (!D.OnMain([] { return Main()->StartPanel()->Visible(); }))
            return;
        // The start window lies inside the main window: its buttons are found as the main window's.
        D.WaitShown(QStringLiteral("MainForm.ButtonNewProject"), 30000);
        D.Click(QStringLiteral("MainForm.ButtonNewProject"));
        D.WaitShown(QStringLiteral("FormCreateProject.ButtonNewProject"));
        D.Click(QStringLiteral("FormCreateProject.ButtonNewProject"));
        D.WaitForMain(QStringLiteral("the editor to come back"), [] {
            TMainForm *f = Main();
            return f && !f->StartPanel()->Visible() && f->MainPanel()->Visible();
        });
        D.WaitGone(QStringLiteral("FormCreateProject.ButtonNewProject"));
        D.Settle(300);
        // A new project is fixed at 16:9; the stories start, as a fresh program does, with the shape
        // unset so that the first clip decides it (a menu choice would be their first undo step).
        D.OnMain([] {
            Main()->ProjectEditor()->SetRatio(0, 0);
            Main()->ProjectEditor()->SetAutoRatio(true);
            Main()->UpdateRatioMenus();
            return true;
        });
        const QString automatic = D.OnMain([] { return QString(CAPTION_RATIO_AUTO); });
        D.WaitFor(QStringLiteral("the ratio button to read %1").arg(automatic),
                  [&] { return D.ControlText(QStringLiteral("ButtonPrjRatio")) == automatic; });
    });
}

QPoint MusicRowPoint(TGuiDriver &D, int X)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    const int y = D.OnMain([h = line.height()] {
        TMainForm *f = Main();
        if (!f)
            return -1;
        const TTimeLineLayer &row = *f->TimeLineControl()->TimeLineBlock()->LayerMusic;
        const int top = std::max(row.Top(), 0);
        const int bottom = std::min(row.Top() + row.Height(), h);
        return bottom - top >= 4 ? (top + bottom) / 2 : -1;
    });
    D.Expect(y >= 0, QStringLiteral("the music row is not shown"));
    return line.topLeft() + QPoint(X, y);
}

} // namespace gui
