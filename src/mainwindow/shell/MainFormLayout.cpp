// The frameless window's layout: the frame margins by window state, the minimum sizes of the work
// panel, the player and the timeline, maximize and restore, and the player's full screen.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/start/HintBalloons.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace
{

using applog::LogI;

// Builds one log line from a prefix and a control's bounds, for example "before Resize
// [Left,Top,Width,Height]= [0,0,1920,1040]".
QString BoundsText(const QString &Prefix, const TControl &C)
{
    return Prefix + QStringLiteral("[Left,Top,Width,Height]= [%1,%2,%3,%4]")
                        .arg(C.Left())
                        .arg(C.Top())
                        .arg(C.Width())
                        .arg(C.Height());
}

} // namespace

void TMainForm::FormResize(TObject *)
{
    // While the program closes, the panels are left as they are.
    if (AppClosing)
        return;
    const bool maximized = WindowState() == wsMaximized;
    ButtonMaximize->SetDown(maximized);
    if (maximized) {
        const TMonitor mon = Screen->MonitorFromWindow(Handle());
        LogI(QStringLiteral("FormResize [wsMaximized]"));
        LogI(BoundsText(QStringLiteral("before Resize "), *this));
        LogI(QStringLiteral("NumMon=%1").arg(mon.MonitorNum));
        // The check waits 300 ms to give a window manager time to finish. The widget is the
        // timer's context, so the call is dropped if the widget is destroyed first.
        if (!FIsFullScreen && Widget()->geometry() != Widget()->screen()->availableGeometry())
            QTimer::singleShot(300, Widget(), [this] { FillWorkAreaWhenMaximized(); });
        // The window system's maximize fills the work area already; placing the window by hand
        // here would end its maximized state.
        const TRect r = mon.Primary ? mon.WorkareaRect : mon.BoundsRect;
        // The work panel gets 840 parts of 1920 of the screen's width, but not less than its
        // minimum: 1120 on a 2560 wide screen, 560 on a 1280 wide one. It is only widened to this,
        // so a wider panel set by the user stays.
        const int32_t wanted = std::max(int32_t(std::nearbyint(r.Width() / 1920.0 * 840.0)),
                                        PanelWork->Constraints().MinWidth());
        if (PanelWork->Width() < wanted)
            PanelWork->SetWidth(wanted);
        // Runs after the widening because the player's minimum wins over it. With a width of 1280,
        // a splitter of 5 and a player minimum of 720, a panel of 560 leaves 713, less than 725,
        // so it shrinks to 548.
        if (r.Width() - 2 - SplitterPlayer->Width() - PanelWork->Width() < Preview().PlayerMinWidth() + 5)
            PanelWork->SetWidth(r.Width() - 2 - SplitterPlayer->Width() - Preview().PlayerMinWidth() - 5);
        ButtonMaximize->SetHint(HINT_WINDOW_NORMAL_STATE);
        PanelMainTop->Margins().SetBounds(1, 1, 1, PanelMainTop->Margins().Bottom());
        PanelForm->Margins().SetBounds(1, PanelForm->Margins().Top(), 1, 1);
        // Maximized, the bevel reaches past the client area, so its right and bottom edges are out
        // of sight. In the normal state it ends exactly at the client's edge.
        BevelForm->SetBounds(1, 1, ClientWidth() + 1, ClientHeight() + 1);
    } else {
        ButtonMaximize->SetHint(HINT_WINDOW_MAXIMIZE_STATE);
        PanelMainTop->Margins().SetBounds(3, 3, 2, PanelMainTop->Margins().Bottom());
        PanelForm->Margins().SetBounds(3, PanelForm->Margins().Top(), 3, 3);
        BevelForm->SetBounds(2, 2, ClientWidth() - 2, ClientHeight() - 2);
    }
    // With the lock set, the panels keep their sizes; the frame margins above are still applied.
    if (!FLockResizeTimeLine) {
        // This test goes by where the splitter stands now and respects the work panel's minimum.
        // The next one goes by the panel widths and does not, so in a narrow window the player's
        // room comes first.
        if (PanelMain->Width() - SplitterPlayer->Left() - SplitterPlayer->Width() - 5 <
            Preview().PlayerMinWidth())
            PanelWork->SetWidth(
                std::max(PanelWork->Constraints().MinWidth(),
                         PanelMain->Width() - Preview().PlayerMinWidth() - SplitterPlayer->Width() - 5));
        if (PanelMain->Width() - SplitterPlayer->Width() - PanelWork->Width() <
            Preview().PlayerMinWidth() + 5)
            PanelWork->SetWidth(PanelMain->Width() - SplitterPlayer->Width() - Preview().PlayerMinWidth() -
                                5);
        const int32_t client = PanelForm->ClientHeight();
        // Keeps 410 pixels above the timeline. With a client height of 800 and a timeline of 450,
        // only 350 are left, so the timeline shrinks to 390. It does not go below its minimum
        // height, or 364 where no minimum is set.
        if (client - PanelTimeLine->Height() < 410) {
            const int32_t minimum = PanelTimeLine->Constraints().MinHeight();
            PanelTimeLine->SetHeight(std::max(client - 410, minimum > 0 ? minimum : 364));
        }
    }
    if (sPanelStart->Visible())
        sPanelStart->SetBounds((ClientWidth() - sPanelStart->ClientWidth()) / 2,
                               (ClientHeight() - sPanelStart->ClientHeight()) / 2, sPanelStart->Width(),
                               sPanelStart->Height());
    if (!FLockResizeTimeLine) {
        // The title bar, the clip tool strip and the five section buttons of the side pages stay whole.
        const int32_t sections = 5 * int32_t(std::lround(75 * double(ScreenScale)));
        // Each button's height is rounded before it is multiplied by five: at a scale of 1.25,
        // 93.75 becomes 94 and the five take 470.
        const int32_t a = PanelMainTop->Height() + PanelMainTop->Margins().Top() +
                          PanelMainTop->Margins().Bottom() + PanelToolsButton->Height() +
                          PanelToolsButton->Margins().Top() + PanelToolsButton->Margins().Bottom() + sections;
        if (Height() - PanelTimeLine->Height() < a)
            PanelTimeLine->SetHeight(std::min(Height() - a, 364));
    }
    // The hints come last, since they are placed against controls that the steps above may have
    // moved.
    PlaceUndoHint();
    MoveVisibleHintBalloons(BalloonHintHost(*this));
}

void TMainForm::ButtonMaximizeClick(TObject *)
{
    LogI(QStringLiteral("ButtonMaximizeClick bgn"));
    if (WindowState() == wsMaximized) {
        SetWindowState(wsNormal);
        // The saved size is raised to the current minimum, which may have grown since the window
        // was maximized.
        SetBounds(FLeftTopOld.X, FLeftTopOld.Y, std::max(FOldFormWidth, Constraints().MinWidth()),
                  std::max(FOldFormHeight, Constraints().MinHeight()));
    } else {
        // Saved before the state changes, because afterwards the bounds would be those of the
        // maximized window.
        FLeftTopOld = TPoint{Left(), Top()};
        FOldFormWidth = Width();
        FOldFormHeight = Height();
        LogI(BoundsText(QStringLiteral("before Maximized "), *this));
        SetWindowState(wsMaximized);
        LogI(BoundsText(QStringLiteral("after Maximized "), *this));
        // Without a window manager nobody answers the request: once a manager would have, the
        // window fills the work area of its screen itself.
        QTimer::singleShot(300, Widget(), [this] { FillWorkAreaWhenMaximized(); });
    }
    ButtonMaximize->Invalidate();
    LogI(BoundsText(QStringLiteral("after ButtonMaximizeClick "), *this));
    LogI(QStringLiteral("ButtonMaximizeClick end"));
}

void TMainForm::FillWorkAreaWhenMaximized()
{
    // Everything is tested again because this runs from a delayed call: in the meantime the window
    // may have been restored, sent to full screen or begun to close.
    if (AppClosing || FIsFullScreen || WindowState() != wsMaximized ||
        (Widget()->windowState() & Qt::WindowFullScreen))
        return;
    const QScreen *screen = Widget()->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Nothing to do when a window manager has already filled the area. This also stops the resize
    // caused below from leading to another round.
    if (Widget()->geometry() == area)
        return;
    LogI(QStringLiteral("No window manager maximized the window: it fills the work area itself"));
    Widget()->setGeometry(area);
    // Placing the window by hand ends the maximized state; the window is maximized all the same.
    Widget()->setWindowState(Widget()->windowState() | Qt::WindowMaximized);
    ButtonMaximize->Invalidate();
}

void TMainForm::ButtonMinimizeClick(TObject *)
{
    SetWindowState(wsMinimized);
}

void TMainForm::SetFullScreenPlayer(bool FullScreen)
{
    // Playback is stopped for the switch and remembered, so that it resumes only if it was
    // running.
    const bool resume = Preview().PlayDown();
    if (resume)
        Preview().TogglePlay();
    FFullScreenWorking = true;
    // The destructor does the clean-up on every way out, including the early return below and an
    // exception. The update lock is declared later and so is destroyed first: playback resumes
    // after the lock has gone.
    struct TFinally {
        TMainForm &F;
        bool Resume;
        ~TFinally()
        {
            F.FFullScreenWorking = false;
            if (Resume)
                F.Preview().TogglePlay();
        }
    } finally{*this, resume};
    if (FullScreen == FIsFullScreen)
        return;
    FIsFullScreen = FullScreen;
    Preview().FullScreenChanged(FullScreen);
    TUpdateLock lock(Handle());
    for (TControl *c : std::initializer_list<TControl *>{PanelMainTop, PanelTimeLine, PanelWork,
                                                         PanelToolsButton, SplitterPlayer})
        c->SetVisible(!FullScreen);
    // Has to follow the loop above, as it reads the timeline panel's new visibility. The
    // storyboard has no use for this splitter, so it stays hidden there.
    SplitterTimeLine->SetVisible(PanelTimeLine->Visible() && TimeLine->Mode() == tlmTimeLine);
    SplitterPlayer->SetLeft(PanelWork->Left() + PanelWork->Width());
    SplitterTimeLine->SetTop(PanelTimeLine->Top() - SplitterTimeLine->Height() -
                             SplitterTimeLine->Margins().Bottom());
    PanelPlayer->SetAlignWithMargins(!FullScreen);
    if (FullScreen) {
        SetMenu(nullptr);
        OldWindowState = WindowState();
        // State and bounds are taken before the window covers the screen; the way back depends on
        // them.
        FFullScreenOldBounds = BoundsRect();
        // Covers the window's own screen, wherever it is.
        Widget()->showFullScreen();
    } else {
        SetBorderStyle(bsNone);
        SetFormStyle(fsNormal);
        SetWindowState(OldWindowState);
        // Only a normal window gets its old bounds back; for a maximized one the restored state
        // decides the size.
        if (OldWindowState == wsNormal)
            SetBoundsRect(FFullScreenOldBounds);
    }
}

void TMainForm::ButtonModeStoryboardClick(TObject *Sender)
{
    TUpdateLock lock(Handle());
    const int32_t status = PanelStatusBar->Height();
    if (Sender == ButtonModeStoryboard) {
        // Remembered only when leaving the timeline view, so a second click on the storyboard
        // button does not overwrite it with the storyboard's height. The status bar is left out
        // here and added again on return.
        if (TimeLine->Mode() == tlmTimeLine)
            FTimeLineLastHeight = PanelTimeLine->Height() - status;
        TimeLine->SetMode(tlmStoryBoard);
        // At a scale of 1.5 the storyboard needs 324 pixels plus the status bar. The minimum is
        // set first, then the panel takes exactly that height.
        PanelTimeLine->Constraints().SetMinHeight(status + int32_t(std::lround(216 * double(ScreenScale))));
        PanelTimeLine->SetHeight(PanelTimeLine->Constraints().MinHeight());
    } else {
        TimeLine->SetMode(tlmTimeLine);
        // Zero or less means no timeline height has been remembered, and the panel keeps its
        // present one.
        if (FTimeLineLastHeight > 0)
            PanelTimeLine->SetHeight(FTimeLineLastHeight + status);
        const TTimeLineBlock *block = TimeLine->TimeLineBlock();
        // Room for everything down to the time row's end, the slide row, the status bar and 113
        // pixels more. It is computed after the mode switch and may raise the height just
        // restored.
        const int32_t minimum = block->LayerTime->Top() + block->LayerTime->Height() +
                                block->LayerSlides->Height() + status + 113;
        PanelTimeLine->Constraints().SetMinHeight(minimum);
        if (PanelTimeLine->Height() < minimum)
            PanelTimeLine->SetHeight(minimum);
    }
    TimeLine->Resize();
    ButtonsModeInvalidate();
}

void TMainForm::ButtonsModeInvalidate()
{
    const bool timeline = TimeLine->Mode() == tlmTimeLine;
    // The pressed look belongs to the button of the view that is not showing: in the timeline view
    // the storyboard button is down.
    ButtonModeTimeLine->SetDown(!timeline);
    ButtonModeStoryboard->SetDown(timeline);
    // The button that leads to the other view is the one in front.
    (timeline ? ButtonModeStoryboard : ButtonModeTimeLine)->BringToFront();
    // The row switches stand beside the timeline's rows; the storyboard's first cell lies there.
    bool shown = false;
    for (TImageButton *b : {ButtonLayersOn, ButtonLayersLink, ButtonVideoLayersOn, ButtonVideoLayersLink,
                            ButtonMusicOn, ButtonMusicLink, ButtonRecordsOn, ButtonRecordsLink})
        if (b && b->Visible() != timeline) {
            b->SetVisible(timeline);
            shown = timeline;
        }
    // Back beside the rows as they are now.
    if (shown)
        TimeLineVertScrollBarOnChange(TimeLine);
    SplitterTimeLine->SetVisible(PanelTimeLine->Visible() && timeline);
    PanelStatusBar->SetVisible(true);
    PanelStatusBar->Repaint();
    SplitterTimeLine->SetTop(PanelTimeLine->Top() - SplitterTimeLine->Height() -
                             SplitterTimeLine->Margins().Bottom());
}
