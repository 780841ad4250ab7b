/*
 * Turns the process's Qt events into window messages and notifications for TApplicationEvents, and
 * turns messages back into Qt events. An event filter on qApp sorts each event by type. Key, mouse
 * and wheel events become a TMsg for OnMessage, which may swallow it, let it pass or redirect it.
 * A redirected message goes out through SendInputMessage, which raises GSendingDepth so that the
 * filter does not offer it to OnMessage again. Qt hands an untaken event to one parent after
 * another, so the filter remembers the last input in FSeen and reports it once. Exceptions take
 * another path, through a handler chained into Application->OnException.
 */
#include "platform/vcl/ApplicationEvents.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace
{

// Input delivered by SendInputMessage is no queued message: the hook lets it pass.
int GSendingDepth = 0;

// Raises the depth for the length of a block, so early returns and exceptions lower it too. It is
// a count and not a flag because a handler run by a delivered event may itself send a message, and
// the inner scope's end must not reopen the hook for the outer one.
class TSendingScope
{
public:
    TSendingScope() { ++GSendingDepth; }
    ~TSendingScope() { --GSendingDepth; }
    TSendingScope(const TSendingScope &) = delete;
    TSendingScope &operator=(const TSendingScope &) = delete;
};

// Climbs from W to the nearest widget whose control is a TWinControl. Widgets without a control,
// or with one of another kind, are passed over, so input on a part inside a compound control is
// reported for the control around it. Null when the climb runs out of parents.
TWinControl *WinControlOf(QWidget *W)
{
    for (; W; W = W->parentWidget())
        if (auto *c = dynamic_cast<TWinControl *>(TControl::FromWidget(W)))
            return c;
    return nullptr;
}

LPARAM PackPoint(QPoint P)
{
    // Each co-ordinate is cut to 16 bits before packing, so a negative x cannot spill into the
    // half that holds y. For example (-5, 10) gives 0x000AFFFB.
    return LPARAM((uint32_t(uint16_t(P.y())) << 16) | uint16_t(P.x()));
}

QPoint UnpackPoint(LPARAM L)
{
    // The step through int16_t brings the sign back: the low word 0xFFFB becomes -5 again. Screens
    // left of or above the primary one have such negative positions.
    return {int16_t(uint16_t(L & 0xFFFF)), int16_t(uint16_t((L >> 16) & 0xFFFF))};
}

// Packs the buttons and modifiers into MK_ flags; ButtonsOfKeyState and ModifiersOfKeyState undo
// it. Alt and the extra mouse buttons have no flag here and are dropped on the way.
WPARAM MouseKeyState(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers)
{
    WPARAM w = 0;
    if (Buttons & Qt::LeftButton)
        w |= MK_LBUTTON;
    if (Buttons & Qt::RightButton)
        w |= MK_RBUTTON;
    if (Buttons & Qt::MiddleButton)
        w |= MK_MBUTTON;
    if (Modifiers & Qt::ShiftModifier)
        w |= MK_SHIFT;
    if (Modifiers & Qt::ControlModifier)
        w |= MK_CONTROL;
    return w;
}

Qt::MouseButtons ButtonsOfKeyState(WPARAM W)
{
    Qt::MouseButtons b;
    if (W & MK_LBUTTON)
        b |= Qt::LeftButton;
    if (W & MK_RBUTTON)
        b |= Qt::RightButton;
    if (W & MK_MBUTTON)
        b |= Qt::MiddleButton;
    return b;
}

Qt::KeyboardModifiers ModifiersOfKeyState(WPARAM W)
{
    Qt::KeyboardModifiers m;
    if (W & MK_SHIFT)
        m |= Qt::ShiftModifier;
    if (W & MK_CONTROL)
        m |= Qt::ControlModifier;
    return m;
}

// The message of a mouse event; 0 for none.
UINT MouseMessage(QEvent::Type Type, Qt::MouseButton Button)
{
    const int column = Button == Qt::LeftButton     ? 0
                       : Button == Qt::RightButton  ? 1
                       : Button == Qt::MiddleButton ? 2
                                                    : -1;
    // Has to come before the column test, because a move event carries NoButton and its column is
    // -1.
    if (Type == QEvent::MouseMove)
        return WM_MOUSEMOVE;
    if (column < 0)
        return 0;
    // Rows are the buttons and columns are press, release and double click. A right-button release
    // reads table[1][1], WM_RBUTTONUP.
    static const UINT table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                     {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                     {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    switch (Type) {
    case QEvent::MouseButtonPress:
        return table[column][0];
    case QEvent::MouseButtonRelease:
        return table[column][1];
    case QEvent::MouseButtonDblClick:
        return table[column][2];
    default:
        return 0;
    }
}

uint16_t KeyCodeOf(const QKeyEvent &E)
{
    // Cancel and Ctrl+Pause are settled here, before the general mapping sees the key. Pause
    // without Ctrl goes through that mapping.
    if (E.key() == Qt::Key_Cancel || (E.key() == Qt::Key_Pause && (E.modifiers() & Qt::ControlModifier)))
        return VK_CANCEL;
    return VirtualKeyFromQtKey(E.key());
}

// Inverse of KeyCodeOf, giving 0 when no Qt key is known for the code. The table is built on first
// use by running VirtualKeyFromQtKey over two ranges of Qt keys and swapping each pair.
int QtKeyFromVirtualKey(uint16_t Vk)
{
    if (Vk == VK_CANCEL)
        return Qt::Key_Cancel;
    static const QHash<uint16_t, int> table = [] {
        QHash<uint16_t, int> t;
        const auto add = [&t](int QtKey) {
            const uint16_t vk = VirtualKeyFromQtKey(QtKey);
            // Several Qt keys may share one virtual key. The first one added stays, so the
            // printable range wins over the special keys that follow it.
            if (vk != 0 && !t.contains(vk))
                t.insert(vk, QtKey);
        };
        for (int k = Qt::Key_Space; k <= Qt::Key_AsciiTilde; ++k)
            add(k);
        for (int k = Qt::Key_Escape; k <= Qt::Key_Direction_R; ++k)
            add(k);
        return t;
    }();
    return table.value(Vk, 0);
}

// Text for a synthesized key event, since Qt's edit controls insert the event's text and not its
// key code. Letters follow Shift alone: 'A' gives "a", or "A" with Shift. Codes outside this list
// give an empty text, so they act as keys but type nothing.
QString KeyText(uint16_t Vk, Qt::KeyboardModifiers Modifiers)
{
    if (Vk == VK_RETURN)
        return QStringLiteral("\r");
    if (Vk == VK_ESCAPE)
        return QStringLiteral("\x1b");
    if (Vk == VK_SPACE)
        return QStringLiteral(" ");
    if (Vk == VK_BACK)
        return QStringLiteral("\b");
    if (Vk == VK_TAB)
        return QStringLiteral("\t");
    if ((Vk >= '0' && Vk <= '9') || (Vk >= 'A' && Vk <= 'Z'))
        return (Modifiers & Qt::ShiftModifier) ? QString(QChar(Vk)) : QString(QChar(Vk)).toLower();
    return QString();
}

bool IsAncestor(const QWidget *Ancestor, const QWidget *W)
{
    // A widget does not count as its own ancestor. Propagating relies on this to tell a second
    // event on the same widget from one that is travelling upwards.
    return Ancestor && W && Ancestor != W && Ancestor->isAncestorOf(W);
}

} // namespace

// Named, not anonymous: the filter below has external linkage and holds one.
namespace vcl_appevents
{
// Identity of one input event, so that its travel up the parents counts once.
struct TSeenInput {
    QEvent::Type Type = QEvent::None;
    // The Qt key of a key event, the vertical angle delta of a wheel event or the button of a
    // mouse event.
    int Key = 0;
    // Screen position of a mouse or wheel event; key events leave it at the origin.
    QPointF Global;
    // The widget that had the event last. A QPointer, because a handler may destroy the widget,
    // and then it reads as null instead of dangling.
    QPointer<QWidget> Receiver;
    // Set once OnMessage has let the event go on unchanged. Without it no later event is taken for
    // a continuation.
    bool Passed = false;
};
} // namespace vcl_appevents
using vcl_appevents::TSeenInput;

class TApplicationEvents::TFilter : public QObject
{
public:
    explicit TFilter(TApplicationEvents &Owner) : FOwner(Owner)
    {
        // Starts from the present state, so an application that is already active does not report
        // an activation until it has been inactive.
        FActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        qApp->installEventFilter(this);
    }
    ~TFilter() override
    {
        // qApp is null when the QApplication was destroyed first.
        if (qApp)
            qApp->removeEventFilter(this);
    }
    TFilter(const TFilter &) = delete;
    TFilter &operator=(const TFilter &) = delete;

protected:
    // No exception may leave an event filter: the handlers' go to the application.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        try {
            return Filter(Watched, Event);
        } catch (...) {
            // After a handler throws, the false below lets the event continue to its receiver as
            // if no handler had been there.
            ReportUnhandledException(&FOwner);
            return false;
        }
    }

private:
    bool Filter(QObject *Watched, QEvent *Event)
    {
        switch (Event->type()) {
        case QEvent::ApplicationActivate:
        case QEvent::ApplicationDeactivate:
            // Qt may announce one change of activation by both this event and
            // ApplicationStateChange. Both end in SetActive, which drops the repeat.
            if (Watched == qApp)
                SetActive(Event->type() == QEvent::ApplicationActivate);
            return false;
        case QEvent::ApplicationStateChange:
            if (Watched == qApp)
                SetActive(static_cast<QApplicationStateChangeEvent *>(Event)->applicationState() ==
                          Qt::ApplicationActive);
            return false;
        case QEvent::ApplicationFontChange:
            if (Watched == qApp && FOwner.OnSettingChange) {
                int32_t result = 0;
                FOwner.OnSettingChange(&FOwner, 0, QStringLiteral("WindowMetrics"), result);
            }
            return false;
        case QEvent::WindowStateChange:
            WindowStateChanged(Watched, static_cast<QWindowStateChangeEvent *>(Event));
            return false;
        case QEvent::ToolTip:
            return Watched->isWidgetType() &&
                   ShowHint(static_cast<QWidget *>(Watched), static_cast<QHelpEvent *>(Event));
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            // Events for objects that are not widgets, such as the native window that gets input
            // first, are let by; the same input is seen when it reaches a widget.
            if (!Watched->isWidgetType() || GSendingDepth > 0 || !FOwner.OnMessage)
                return false;
            return Input(static_cast<QWidget *>(Watched), Event);
        default:
            return false;
        }
    }

    void SetActive(bool Active)
    {
        if (Active == FActive)
            return;
        // Stored before the handler runs, so that a nested change during the handler is compared
        // with the new state.
        FActive = Active;
        const TNotifyEvent &e = Active ? FOwner.OnActivate : FOwner.OnDeactivate;
        if (e)
            e(&FOwner);
    }

    void WindowStateChanged(QObject *Watched, QWindowStateChangeEvent *Event)
    {
        if (!Watched->isWidgetType())
            return;
        auto *w = static_cast<QWidget *>(Watched);
        const TCustomForm *main = Application ? Application->MainForm() : nullptr;
        // With a main form set, only its window counts; without one, any top-level window does.
        if (!w->isWindow() || (main && main->Widget() != w))
            return;
        // Compares the minimized bit before and after, so a change between normal and maximized
        // reports nothing.
        const bool was = Event->oldState() & Qt::WindowMinimized;
        const bool now = w->windowState() & Qt::WindowMinimized;
        if (now && !was && FOwner.OnMinimize)
            FOwner.OnMinimize(&FOwner);
        else if (was && !now && FOwner.OnRestore)
            FOwner.OnRestore(&FOwner);
    }

    bool ShowHint(QWidget *W, QHelpEvent *Event)
    {
        if (!FOwner.OnShowHint)
            return false;
        QString text = W->toolTip();
        // A widget without a tip lets the event go on, and Qt then offers it to the parent, whose
        // own tip comes through here in turn.
        if (text.isEmpty())
            return false;
        THintInfo info;
        info.HintControl = TControl::FromWidget(W);
        info.CursorPos = {Event->pos().x(), Event->pos().y()};
        info.HintPos = {Event->globalPos().x(), Event->globalPos().y()};
        bool canShow = true;
        FOwner.OnShowHint(text, canShow, info);
        // A time-out of 0 or less becomes -1, which tells Qt to choose the duration itself.
        if (canShow)
            QToolTip::showText(QPoint(info.HintPos.X, info.HintPos.Y), text, W, QRect(),
                               info.HideTimeout > 0 ? info.HideTimeout : -1);
        else
            QToolTip::hideText();
        // Consumes the event in both cases; otherwise Qt would show the widget's unedited tip
        // after all.
        return true;
    }

    // Propagation of one event to the parents of its first receiver.
    bool Propagating(QWidget *W, QEvent::Type Type, int Key, QPointF Global)
    {
        // Qt hands an event nobody took to each parent in turn, copies included.
        const bool same = FSeen.Passed && FSeen.Type == Type && FSeen.Key == Key && FSeen.Global == Global &&
                          IsAncestor(W, FSeen.Receiver);
        if (same) {
            FSeen.Receiver = W;
            return true;
        }
        FSeen = TSeenInput{Type, Key, Global, W, false};
        return false;
    }

    // Builds the message, asks OnMessage and acts on the answer. True stops the event; false lets
    // Qt deliver it as it came.
    bool Input(QWidget *W, QEvent *Event)
    {
        TMsg msg;
        TWinControl *target = WinControlOf(W);
        msg.hwnd = target;
        switch (Event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(Event);
            if (Propagating(W, Event->type(), k->key(), {}))
                return false;
            // Ctrl+Alt is not a system key, because AltGr arrives as that pair on some layouts and
            // types ordinary characters.
            const bool alt = (k->modifiers() & Qt::AltModifier) && !(k->modifiers() & Qt::ControlModifier);
            const bool down = Event->type() == QEvent::KeyPress;
            msg.message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            msg.wParam = KeyCodeOf(*k);
            // The low word is the repeat count, 1. Bit 29 marks Alt, bit 30 that the key was down
            // before and bit 31 a release, so a plain release gives 0xC0000001.
            LPARAM l = 1;
            if (alt)
                l |= LPARAM(1) << 29;
            if (!down)
                l |= LPARAM(3) << 30;
            else if (k->isAutoRepeat())
                l |= LPARAM(1) << 30;
            msg.lParam = l;
            const QPoint c = QCursor::pos();
            msg.pt = {c.x(), c.y()};
            break;
        }
        case QEvent::Wheel: {
            auto *e = static_cast<QWheelEvent *>(Event);
            if (Propagating(W, Event->type(), e->angleDelta().y(), e->globalPosition()))
                return false;
            const QPoint g = e->globalPosition().toPoint();
            msg.message = WM_MOUSEWHEEL;
            // The delta goes through 16 bits to keep its sign within the high word: -120 is stored
            // as 0xFF88.
            msg.wParam = (WPARAM(uint16_t(int16_t(e->angleDelta().y()))) << 16) |
                         MouseKeyState(e->buttons(), e->modifiers());
            msg.lParam = PackPoint(g);
            msg.pt = {g.x(), g.y()};
            break;
        }
        default: {
            auto *e = static_cast<QMouseEvent *>(Event);
            if (Propagating(W, Event->type(), int(e->button()), e->globalPosition()))
                return false;
            msg.message = MouseMessage(Event->type(), e->button());
            // Buttons other than left, right and middle have no message and go on to the widget
            // unreported.
            if (msg.message == 0)
                return false;
            const QPoint g = e->globalPosition().toPoint();
            msg.wParam = MouseKeyState(e->buttons(), e->modifiers());
            // The receiver may be an inner widget of the target, so the position is worked out
            // afresh from the screen. A click at (3, 4) in a child placed at (10, 20) is reported
            // as (13, 24). Without a target the receiver's own co-ordinates are used.
            msg.lParam = PackPoint(target ? target->Widget()->mapFromGlobal(g) : e->position().toPoint());
            msg.pt = {g.x(), g.y()};
            break;
        }
        }

        const TMsg original = msg;
        bool handled = false;
        FOwner.OnMessage(msg, handled);
        if (handled) {
            Event->accept();
            return true;
        }
        // Only a changed hwnd or lParam redirects the message. A new message or wParam takes
        // effect together with one of those; alone it leaves the event as it was.
        if (msg.hwnd != original.hwnd || msg.lParam != original.lParam) {
            SendInputMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return true;
        }
        FSeen.Passed = true;
        return false;
    }

    TApplicationEvents &FOwner;
    bool FActive = false;
    TSeenInput FSeen;
};

// Chains into Application->OnException. With two instances the later one is asked first, and while
// its OnException is empty the call falls through to the earlier one's, and at the end of the
// chain to ShowException. Handlers are looked up when an exception arrives, so they may be set
// after construction.
TApplicationEvents::TApplicationEvents(TComponent *AOwner)
    : TComponent(AOwner), FFilter(std::make_unique<TFilter>(*this))
{
    if (Application) {
        FPreviousException = Application->OnException;
        Application->OnException = [this](TObject *Sender, const Exception &E) {
            if (OnException)
                OnException(Sender, E);
            else if (FPreviousException)
                FPreviousException(Sender, E);
            else
                Application->ShowException(E);
        };
    }
}

TApplicationEvents::~TApplicationEvents()
{
    // The installed handler holds `this`, so it must not outlive the object.
    if (Application)
        Application->OnException = FPreviousException;
}

bool SendInputMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // IsWindow has to come before the dynamic_cast, which is undefined on a pointer whose object
    // is gone.
    if (!Wnd || !IsWindow(Wnd))
        return false;
    auto *control = dynamic_cast<TControl *>(Wnd);
    if (!control || !control->Widget())
        return false;
    QWidget *widget = control->Widget();
    // Stays in force until the return, and sendEvent delivers synchronously, so it covers the
    // whole delivery.
    TSendingScope sending;
    switch (Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        const auto vk = uint16_t(WParam & 0xFFFF);
        const int key = QtKeyFromVirtualKey(vk);
        if (key == 0)
            return false;
        // Shift and Ctrl are taken from the keyboard as it is now, while Alt comes from the
        // message alone: its kind or bit 29 of LParam.
        Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers() & ~Qt::AltModifier;
        if (Msg == WM_SYSKEYDOWN || Msg == WM_SYSKEYUP || (LParam & (LPARAM(1) << 29)))
            mods |= Qt::AltModifier;
        const bool down = Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN;
        QWidget *focus = QApplication::focusWidget();
        // Keys go to the focused widget when it lies inside the target, such as the inner editor
        // of a compound control, and otherwise to the target itself.
        QWidget *receiver = focus && (focus == widget || widget->isAncestorOf(focus)) ? focus : widget;
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, KeyText(vk, mods));
        QApplication::sendEvent(receiver, &e);
        return true;
    }
    case WM_MOUSEWHEEL: {
        // A wheel message carries screen co-ordinates, unlike the button and move messages below.
        // The child under that point receives it, or the control itself when there is none.
        const QPoint global = UnpackPoint(LParam);
        const QPoint local = widget->mapFromGlobal(global);
        QWidget *receiver = widget->childAt(local);
        if (!receiver)
            receiver = widget;
        const auto delta = int16_t(uint16_t((WParam >> 16) & 0xFFFF));
        QWheelEvent e(receiver->mapFromGlobal(global), global, QPoint(), QPoint(0, delta),
                      ButtonsOfKeyState(WParam), ModifiersOfKeyState(WParam), Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &e);
        return true;
    }
    default: {
        QEvent::Type type = QEvent::None;
        Qt::MouseButton button = Qt::NoButton;
        for (const auto &[message, t, b] :
             {std::tuple{WM_MOUSEMOVE, QEvent::MouseMove, Qt::NoButton},
              std::tuple{WM_LBUTTONDOWN, QEvent::MouseButtonPress, Qt::LeftButton},
              std::tuple{WM_LBUTTONUP, QEvent::MouseButtonRelease, Qt::LeftButton},
              std::tuple{WM_LBUTTONDBLCLK, QEvent::MouseButtonDblClick, Qt::LeftButton},
              std::tuple{WM_RBUTTONDOWN, QEvent::MouseButtonPress, Qt::RightButton},
              std::tuple{WM_RBUTTONUP, QEvent::MouseButtonRelease, Qt::RightButton},
              std::tuple{WM_RBUTTONDBLCLK, QEvent::MouseButtonDblClick, Qt::RightButton},
              std::tuple{WM_MBUTTONDOWN, QEvent::MouseButtonPress, Qt::MiddleButton},
              std::tuple{WM_MBUTTONUP, QEvent::MouseButtonRelease, Qt::MiddleButton},
              std::tuple{WM_MBUTTONDBLCLK, QEvent::MouseButtonDblClick, Qt::MiddleButton}})
            if (message == Msg) {
                type = t;
                button = b;
            }
        // No row matched, so this is no input message.
        if (type == QEvent::None)
            return false;
        // Here LParam is relative to the control, and the event goes to the control's own widget
        // even where a child lies at that point.
        const QPoint local = UnpackPoint(LParam);
        const QPoint global = widget->mapToGlobal(local);
        QMouseEvent e(type, QPointF(local), QPointF(global), button, ButtonsOfKeyState(WParam),
                      ModifiersOfKeyState(WParam));
        QApplication::sendEvent(widget, &e);
        return true;
    }
    }
}
