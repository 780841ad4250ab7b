// The shell's own menu commands, the title bar's buttons and the dragging of the frameless window
// by its title bar; the wiring of the menu bar, title bar and layout events.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/mainwindow/shell/UpdateFreeForm.h"
#include "src/mainwindow/shell/WindowFrame.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace
{

// Opens the address with the desktop's opener; when none starts, the user is told which address
// to open by hand.
void OpenAddress(const QString &Address)
{
    // ShellOpen follows the ShellExecute convention, where a result above 32 means the opener
    // started. Any lower value is an error code, so the address goes to the log and then to the
    // user.
    if (ShellOpen(Address) > 32)
        return;
    if (AppLog)
        AppLog->LogW(QStringLiteral("Could not open the address ") + Address);
    const QString text = ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MSG_OPEN_ADDRESS_FAILED"),
                                        QStringLiteral("Could not open the address in a web browser:\n%S"));
    // The text is const and replace() changes its string in place, hence the copy. The %S mark
    // must survive in a translated text, or the message appears without the address.
    ShowMessageBoxStyled(QString(text).replace(QLatin1String("%S"), Address), MB_OK | MB_ICONWARNING,
                         QString(), nullptr);
}

// Whether the window point (X, Y) of a title panel is on the title itself, not on one of the menu
// labels or caption buttons inside it (their presses reach the panel too).
bool OnTitleItself(TObject *Sender, int32_t X, int32_t Y, std::initializer_list<const TControl *> Titles)
{
    // The static cast is unchecked, so Sender has to be a TComponent. The dynamic cast then gives
    // null for one that is not a control, and such a sender never counts as the title.
    const auto *panel = dynamic_cast<const TControl *>(static_cast<TComponent *>(Sender));
    QWidget *w = panel ? panel->Widget() : nullptr;
    if (!w)
        return false;
    // childAt() gives the deepest visible child under the point, in the panel's own coordinates,
    // and null where only the panel itself lies there. A hit on a child counts only when it is one
    // of the listed titles, such as one title panel nested in the other.
    const QWidget *hit = w->childAt(QPoint(X, Y));
    if (!hit)
        return true;
    for (const TControl *t : Titles)
        if (t && t->Widget() == hit)
            return true;
    return false;
}

// Watches the whole program while the window is dragged by its title: the release may go to a popup
// or a dialog, or the grab may be lost, and then the title never hears it.
class TTitleDragWatch : public QObject
{
public:
    explicit TTitleDragWatch(TMainForm &Form) : FForm(Form) {}

protected:
    // Runs for events of the whole application while a drag is on. It only watches: the false at
    // the end lets each event go on to its receiver. EndTitleDrag takes the filter off from inside
    // this call, which Qt allows, and keeps the object alive, so the running method does not lose
    // its own instance.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::UngrabMouse:
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationDeactivate:
            FForm.EndTitleDrag();
            break;
        case QEvent::Show:
            // A popup menu or a dialog opens: the drag ends with it (a hint window does not end it).
            if (auto *w = qobject_cast<QWidget *>(Watched);
                w && w->isWindow() && w != FForm.Widget() &&
                (w->windowType() == Qt::Popup || w->windowType() == Qt::Dialog || w->isModal()))
                FForm.EndTitleDrag();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A plain reference: the form owns this object through FTitleDragWatch and has to outlive it.
    TMainForm &FForm;
};

} // namespace

// Connects the form's controls to its handlers. The controls, FMenuBar and the preview must exist
// before this runs, because they are used here without a null test.
void TMainForm::WireShellEvents()
{
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    ButtonMaximize->OnClick = [this](TObject *Sender) { ButtonMaximizeClick(Sender); };
    ButtonMinimize->OnClick = [this](TObject *Sender) { ButtonMinimizeClick(Sender); };
    FMenuBar->WireToolButtons();
    // Both title panels share the same handlers, so a drag can start on either. Sender tells the
    // handlers which panel the coordinates belong to.
    for (TPanel *p : {PanelMainTop, PanelMainMenu}) {
        p->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                int32_t Y) { TitleMouseDown(Sender, Button, Shift, X, Y); };
        p->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
            TitleMouseMove(Sender, Shift, X, Y);
        };
        p->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
            TitleMouseUp(Sender, Button, Shift, X, Y);
        };
        // The double-click event carries no position, so the handler takes the cursor's place on
        // the screen and maps it into this panel. The panel pointer is captured by value because
        // the loop variable is gone by the time the handler runs.
        p->OnDblClick = [this, p](TObject *Sender) {
            // A double click on a menu label or a caption button is theirs.
            const QPoint at = p->Widget()->mapFromGlobal(QCursor::pos());
            if (OnTitleItself(Sender, at.x(), at.y(), {PanelMainTop, PanelMainMenu}))
                ButtonMaximizeClick(Sender);
        };
    }
    for (TSpeedButton *b : {ButtonModeStoryboard, ButtonModeTimeLine})
        b->OnClick = [this](TObject *Sender) { ButtonModeStoryboardClick(Sender); };
    OnResize = [this](TObject *Sender) { FormResize(Sender); };
    OnShortCut = [this](TWMKey &Msg, bool &Handled) { FormShortCut(Msg, Handled); };
    // The frame line draws over the edges; the window itself takes their mouse.
    BevelForm->Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        FrameMouseDown(Sender, Button, Shift, X, Y);
    };
    OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        FrameMouseMove(Sender, Shift, X, Y);
    };
    OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        FrameMouseUp(Sender, Button, Shift, X, Y);
    };
    Preview().FullScreenChanged(false);
    // The panel's minimum width has to be read and handed to the preview before the next line
    // clears it. In the other order the preview would receive 0.
    Preview().SetPlayerMinWidth(PanelPlayer->Constraints().MinWidth());
    PanelPlayer->Constraints().SetMinWidth(0);
    FMenuBar->WireLanguageMenu();
    CreateApplicationEvents();
    // The language is applied before the bar is built. A standard exception from either call is
    // logged and goes no further, so the window still comes up, though a failure in the first call
    // also skips the second.
    try {
        ApplyLanguage();
        BuildMenuBar();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("[BuildMenuBar] ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::MenuItemFileExitClick(TObject *)
{
    Close();
}

void TMainForm::ButtonCloseClick(TObject *)
{
    Close();
}

// The menu items share this handler and are told apart by their Tag: 0 opens the local help file,
// 1 to 3 open web addresses, and other values do nothing. A new help item therefore needs a Tag of
// its own and a case here.
void TMainForm::MenuItemHelpClick(TObject *Sender)
{
    switch (static_cast<TComponent *>(Sender)->Tag()) {
    case 0: {
        const QString help = ProgramFolder + QStringLiteral("Help.chm");
        // The file is looked for first, so that a missing help file gets its own message instead
        // of the one about an address that could not be opened.
        if (QFileInfo::exists(help))
            OpenAddress(help);
        else
            ShowMessageBoxStyled(MSG_FILE_NOT_FOUND, MB_OK | MB_ICONINFORMATION, QString(), nullptr);
        break;
    }
    case 1:
        OpenAddress(SiteRootUrl);
        break;
    case 2:
        OpenAddress(TutorialUrl);
        break;
    case 3:
        OpenAddress(SupportUrl);
        break;
    default:
        break;
    }
}

void TMainForm::MenuItemHelpUpdateClick(TObject *)
{
    // The update check asked for: its window reads the list and says what it found.
    delete std::exchange(FormUpdateFree, nullptr);
    TFormUpdateFree form(this, UpdatesListUrl, SiteRootUrl);
    form.ShowModal();
}

void TMainForm::MenuItemEditMoveBeginClick(TObject *)
{
    // Without a history manager or an editing host the command does nothing. Both are dereferenced
    // below, so the test has to stay first. The last argument of MoveSelectedFrames picks the
    // direction: false for the beginning, true for the end.
    if (!HistoryManager || !FEditingHost)
        return;
    MoveSelectedFrames(*Editor, *HistoryManager, *FEditingHost, false);
    UpdateStatusBar();
}

void TMainForm::MenuItemEditMoveEndClick(TObject *)
{
    if (!HistoryManager || !FEditingHost)
        return;
    MoveSelectedFrames(*Editor, *HistoryManager, *FEditingHost, true);
    UpdateStatusBar();
}

void TMainForm::MI_YouTubeClick(TObject *)
{
    OpenAddress(VideoChannelUrl);
}

// Starts a drag for a left press on the title of a window in its normal state. A drag still open
// from an earlier press is ended first, whatever the button, so at most one is ever active.
void TMainForm::TitleMouseDown(TObject *Sender, TMouseButton Button, TShiftState, int32_t X, int32_t Y)
{
    EndTitleDrag();
    if (Button != mbLeft || WindowState() != wsNormal ||
        !OnTitleItself(Sender, X, Y, {PanelMainTop, PanelMainMenu}))
        return;
    // With a window manager the system's frame moves the window; without one it follows the cursor.
    if (Widget()->windowHandle() && Widget()->windowHandle()->startSystemMove())
        return;
    // From here the program moves the window itself. The start point is kept in screen
    // coordinates, since coordinates relative to the window would shift as the window moves. The
    // filter is installed last and stays on the application until EndTitleDrag.
    const QPoint p = QCursor::pos();
    TitleLastPoint = TPoint{p.x(), p.y()};
    IsTitleMoving = true;
    if (!FTitleDragWatch)
        FTitleDragWatch = std::make_unique<TTitleDragWatch>(*this);
    qApp->installEventFilter(FTitleDragWatch.get());
}

void TMainForm::TitleMouseMove(TObject *, TShiftState Shift, int32_t, int32_t)
{
    if (!IsTitleMoving)
        return;
    // A move without the button held means the release went elsewhere.
    if (!Shift.Contains(ssLeft)) {
        EndTitleDrag();
        return;
    }
    const QPoint q = QCursor::pos();
    const TPoint p{q.x(), q.y()};
    if (p.X == TitleLastPoint.X && p.Y == TitleLastPoint.Y)
        return;
    // The window moves by the cursor's step since the last move: from (500, 300) to (510, 296) it
    // goes 10 right and 4 up. The top edge is held at minus half the menu panel's height, so with
    // a panel 30 high it stops at -15 and part of the title stays within reach.
    const int32_t left = Left() + (p.X - TitleLastPoint.X);
    const int32_t top = std::max(Top() + (p.Y - TitleLastPoint.Y), -(PanelMainMenu->Height() / 2));
    SetBounds(left, top, Width(), Height());
    TitleLastPoint = p;
}

void TMainForm::TitleMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    EndTitleDrag();
}

// The one way out of a drag, called by a new press, a release, a move without the button and the
// watcher. It may run when no drag is on: removing a filter that is not installed has no effect.
// The qApp test covers a call when the application object is gone.
void TMainForm::EndTitleDrag()
{
    IsTitleMoving = false;
    if (FTitleDragWatch && qApp)
        qApp->removeEventFilter(FTitleDragWatch.get());
}

// Maps a point in the window to a Windows hit code. In a 1000 x 700 window (12, 15) is the top
// left corner, (975, 680) the bottom right one, (3, 300) the left edge, and (10, 300) plain client
// area. FrameMouseDown and FrameMouseMove both use it, so the cursor shown matches what a press
// does.
int32_t MainWindowHitTest(int32_t X, int32_t Y, int32_t Width, int32_t Height, bool Maximized)
{
    if (Maximized)
        return HTNOWHERE;
    // Distances are absolute, so a point a few pixels outside an edge counts like one just inside
    // it.
    const int32_t dx = std::abs(X), dy = std::abs(Y), rx = std::abs(X - Width), by = std::abs(Y - Height);
    const bool right = rx < 5, left = dx < 5, top = dy < 5, bottom = by < 5;
    // Corners are tested before edges. Otherwise the 5 pixel edge strips would take over the ends
    // of the larger corner squares, which measure 20 pixels at the top and 30 at the bottom. Where
    // squares overlap in a tiny window, the first test wins.
    if (dx < 20 && dy < 20)
        return HTTOPLEFT;
    if (rx < 20 && dy < 20)
        return HTTOPRIGHT;
    if (rx < 30 && by < 30)
        return HTBOTTOMRIGHT;
    if (dx < 30 && by < 30)
        return HTBOTTOMLEFT;
    if (right)
        return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (left)
        return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (top)
        return HTTOP;
    if (bottom)
        return HTBOTTOM;
    return HTCLIENT;
}

namespace
{

// The empty result for client area and for a maximized window is what tells FrameMouseDown that
// there is nothing to resize. A code added here needs its cursor in CursorOf as well.
Qt::Edges EdgesOf(int32_t Hit)
{
    switch (Hit) {
    case HTLEFT:
        return Qt::LeftEdge;
    case HTRIGHT:
        return Qt::RightEdge;
    case HTTOP:
        return Qt::TopEdge;
    case HTBOTTOM:
        return Qt::BottomEdge;
    case HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

TCursor CursorOf(int32_t Hit)
{
    switch (Hit) {
    case HTLEFT:
    case HTRIGHT:
        return crSizeWE;
    case HTTOP:
    case HTBOTTOM:
        return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return crSizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return crSizeNESW;
    default:
        return crDefault;
    }
}

} // namespace

void TMainForm::FrameMouseDown(TObject *, TMouseButton Button, TShiftState, int32_t X, int32_t Y)
{
    const int32_t hit = MainWindowHitTest(X, Y, Width(), Height(), WindowState() == wsMaximized);
    const Qt::Edges edges = EdgesOf(hit);
    if (Button != mbLeft || !edges)
        return;
    // The window system resizes where it can; elsewhere the window follows the cursor itself.
    if (Widget()->windowHandle() && Widget()->windowHandle()->startSystemResize(edges))
        return;
    // The hit code doubles as the flag that a resize is on. Only edge and corner codes get this
    // far, and none of them is 0, the value that means no resize.
    FFrameSizing = hit;
    const QPoint p = QCursor::pos();
    FFrameSizingStart = TPoint{p.x(), p.y()};
    // The bounds at the press are kept so that each move is worked out from the same start, not
    // from the previous step. After the minimum size has stopped an edge, it meets the cursor
    // again as soon as the cursor comes back.
    FFrameSizingBounds = BoundsRect();
}

void TMainForm::FrameMouseMove(TObject *, TShiftState, int32_t X, int32_t Y)
{
    if (!FFrameSizing) {
        SetCursor(CursorOf(MainWindowHitTest(X, Y, Width(), Height(), WindowState() == wsMaximized)));
        return;
    }
    const QPoint p = QCursor::pos();
    const int32_t dx = p.x() - FFrameSizingStart.X, dy = p.y() - FFrameSizingStart.Y;
    const Qt::Edges edges = EdgesOf(FFrameSizing);
    TRect r = FFrameSizingBounds;
    // Only the dragged edge moves, and it stops where the minimum size is reached. With Left 100,
    // Right 1100 and a minimum width of 800, dragging the left edge by 250 gives min(350, 300) =
    // 300, so the right edge stays in place.
    if (edges & Qt::LeftEdge)
        r.Left = std::min(r.Left + dx, r.Right - Constraints().MinWidth());
    if (edges & Qt::RightEdge)
        r.Right = std::max(r.Right + dx, r.Left + Constraints().MinWidth());
    if (edges & Qt::TopEdge)
        r.Top = std::min(r.Top + dy, r.Bottom - Constraints().MinHeight());
    if (edges & Qt::BottomEdge)
        r.Bottom = std::max(r.Bottom + dy, r.Top + Constraints().MinHeight());
    SetBoundsRect(r);
}

void TMainForm::FrameMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    FFrameSizing = 0;
}
