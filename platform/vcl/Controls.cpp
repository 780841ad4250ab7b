/*
 * Ties control objects to Qt widgets. A control keeps bounds, visibility, font and colour in its
 * own fields and pushes them to its widget; TControlBridge filters the widget's events and calls
 * the control's virtual dispatchers, which fire the On... events. A widget property leads from a
 * widget back to its control. Parents keep child and tab lists, and Realign lays the children out
 * by side and anchor whenever a size, an alignment or a child changes. Destruction first detaches
 * the bridge, then leaves the parent, then deletes the widget.
 */
#include "platform/vcl/Controls.h"
#include "platform/vcl/DoublePressClicks.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PropertyTable.h"
#include "platform/vcl/StdCtrlsPrivate.h"
#include "platform/win/Regions.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace
{

// Holds the TControl pointer on the widget. FromWidget reads it, Detach clears it, and the
// TControl destructor uses it to tell the program's own windows from Qt's popups.
const char *const KControlProperty = "qvControl";

QColor ToQColor(TColor c)
{
    // Red sits in the low byte, the reverse of Qt's order: 0xFF8000 gives red 0, green 128, blue
    // 255.
    const TColor rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    // Extra mouse buttons also come out as mbLeft here. The click logic in Mouse tests the Qt
    // button instead, so those buttons report presses but make no Click.
    default:
        return mbLeft;
    }
}

// A scratch device so that a canvas can measure text outside a paint event.
std::unique_ptr<TCanvas> MakeIdleCanvas()
{
    auto image = std::make_shared<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The lambda's copy of the shared pointer keeps the image alive for as long as the canvas
    // holds the function.
    return std::make_unique<TCanvas>([image]() -> QPaintDevice * { return image.get(); });
}

// Runs an event dispatcher; exceptions must not unwind through Qt's event loop.
template <typename F> void Guarded(TObject *Sender, F &&Call)
{
    try {
        Call();
    } catch (...) {
        ReportUnhandledException(Sender);
    }
}

} // namespace

void MarkClicksOnDoublePress(QWidget *Widget)
{
    if (Widget)
        Widget->setProperty("qvClicksOnDoublePress", true);
}

bool ClicksOnDoublePress(const QWidget *Widget)
{
    return Widget && Widget->property("qvClicksOnDoublePress").toBool();
}

namespace vcl_detail
{

// Several cursors share one Qt shape, and a value without a case of its own, crDefault included,
// gives the arrow. SetCursor handles crDefault before it gets here.
int QtCursorShape(TCursor Cursor)
{
    switch (Cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The plain widget of painted controls: its paint event draws through the control.
class TControlWidget : public QWidget
{
public:
    TControlWidget() { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent *) override;
};

// Watches the control's widget and turns its events into the control's dispatchers.
class TControlBridge : public QObject
{
public:
    explicit TControlBridge(TControl *AControl) : FControl(AControl), FWidget(AControl->FWidget)
    {
        FWidget->installEventFilter(this);
    }
    // Cuts the link from widget to control: events are no longer filtered and FromWidget no longer
    // finds the control. Destroying a TWinControl calls this twice, once in each destructor, and
    // the second call changes nothing more.
    void Detach()
    {
        FControl = nullptr;
        if (FWidget) {
            FWidget->removeEventFilter(this);
            FWidget->setProperty(KControlProperty, QVariant());
        }
    }
    QWidget *AliveWidget() const { return FWidget.data(); }

    static void Paint(TControl *C, QPainter &P)
    {
        Guarded(C, [&] { C->PaintWindow(P); });
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool Mouse(QEvent *Event);
    bool Key(QEvent *Event);
    void Geometry();
    bool ContextMenu(QContextMenuEvent *Event);

    TControl *FControl;
    // Turns null by itself when Qt deletes the widget first, for instance together with a parent
    // widget. The TControl destructor relies on this to avoid deleting it a second time.
    QPointer<QWidget> FWidget;
    // Set while Key sends a replaced character to the widget, so that the filter lets that event
    // pass instead of handling it again.
    bool FResending = false;
};

void TControlWidget::paintEvent(QPaintEvent *)
{
    TControl *c = TControl::FromWidget(this);
    // FromWidget climbs to parent widgets. Once this widget's own control is detached, the lookup
    // can return the parent's control, which must not paint here.
    if (!c || c->Widget() != this)
        return;
    QPainter p(this);
    TControlBridge::Paint(c, p);
}

bool TControlBridge::eventFilter(QObject *Watched, QEvent *Event)
{
    // Returning true would keep the event from the widget. False lets the widget do its usual work
    // as well, which is how native widgets go on reacting to presses the control has already
    // reported.
    if (!FControl || Watched != FWidget)
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
        return Mouse(Event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Key(Event);
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Graphic controls are no TWinControl, so the cast gives null and they get no enter or
        // exit.
        auto *wc = dynamic_cast<TWinControl *>(FControl);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(Event)->reason();
        // Focus that comes and goes with the window's activation is no move between controls.
        if (wc && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            Guarded(wc, [&] {
                if (Event->type() == QEvent::FocusIn)
                    wc->DoEnter();
                else
                    wc->DoExit();
            });
        }
        return false;
    }
    case QEvent::ContextMenu:
        return ContextMenu(static_cast<QContextMenuEvent *>(Event));
    case QEvent::Resize:
    case QEvent::Move:
        // Our own geometry changes are in the fields already; this catches the window system's.
        if (FWidget->isWindow())
            Geometry();
        return false;
    default:
        return false;
    }
}

bool TControlBridge::ContextMenu(QContextMenuEvent *Event)
{
    // The nearest control up the parents that has a popup menu shows it.
    for (TControl *c = FControl; c; c = c->FParent) {
        if (TPopupMenu *menu = c->GetPopupMenu()) {
            const QPoint at = Event->globalPos();
            Event->accept();
            Guarded(c, [&] {
                menu->PopupComponent = c;
                menu->Popup(at.x(), at.y());
            });
            return true;
        }
    }
    return false;
}

void TControlBridge::Geometry()
{
    TControl *c = FControl;
    const QRect g = FWidget->geometry();
    // The fields are written before the widget is moved, so the echo of our own SetBounds stops
    // here. What remains are moves by the user or the window manager. These go straight into the
    // fields, since the widget already has the geometry.
    if (g.x() == c->FLeft && g.y() == c->FTop && g.width() == c->FWidth && g.height() == c->FHeight)
        return;
    const int32_t oldW = c->FWidth, oldH = c->FHeight;
    c->FLeft = g.x();
    c->FTop = g.y();
    c->FWidth = g.width();
    c->FHeight = g.height();
    if (oldW != c->FWidth || oldH != c->FHeight) {
        Guarded(c, [&] {
            if (auto *wc = dynamic_cast<TWinControl *>(c))
                wc->ClientResized(oldW, oldH);
            c->Resize();
        });
    }
}

bool TControlBridge::Mouse(QEvent *Event)
{
    TControl *c = FControl;
    // Only a handled wheel turn sets this. Presses, moves and releases still go on to the widget
    // after the control's handlers have run.
    bool swallow = false;
    Guarded(c, [&] {
        switch (Event->type()) {
        case QEvent::Enter:
            c->MouseEnter();
            return;
        case QEvent::Leave:
            c->MouseLeave();
            return;
        case QEvent::Wheel: {
            auto *we = static_cast<QWheelEvent *>(Event);
            // The wheel reports screen coordinates, while the button and move events below use
            // positions within the widget.
            const QPoint g = we->globalPosition().toPoint();
            swallow = c->DoMouseWheel(ShiftStateFromQt(we->modifiers(), we->buttons()), we->angleDelta().y(),
                                      TPoint{g.x(), g.y()});
            return;
        }
        default:
            break;
        }
        auto *me = static_cast<QMouseEvent *>(Event);
        const QPoint p = me->position().toPoint();
        TShiftState shift = ShiftStateFromQt(me->modifiers(), me->buttons());
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton)
                c->FLeftPressed = true;
            c->MouseDown(ButtonOf(me->button()), shift, p.x(), p.y());
            break;
        case QEvent::MouseButtonDblClick:
            // The second press of a double click gives DblClick, and its release no Click unless the
            // control clicks on each press and has no double click of its own.
            shift.Include(ssDouble);
            // Qt sends press, release, double-click, release. On a widget marked with
            // MarkClicksOnDoublePress the flag is set again here, so two quick presses give two
            // Clicks; elsewhere, or with an OnDblClick handler, the second release gives none.
            c->FLeftPressed =
                me->button() == Qt::LeftButton && ClicksOnDoublePress(c->FWidget) && !c->OnDblClick;
            c->MouseDown(ButtonOf(me->button()), shift, p.x(), p.y());
            if (me->button() == Qt::LeftButton)
                c->DblClick();
            break;
        case QEvent::MouseButtonRelease: {
            // The released button is no longer in buttons(); Up reports it as VCL does.
            const bool click = me->button() == Qt::LeftButton && c->FLeftPressed;
            if (me->button() == Qt::LeftButton)
                c->FLeftPressed = false;
            // A handler may free the control, and this bridge with it.
            QPointer<TControlBridge> self = this;
            c->MouseUp(ButtonOf(me->button()), shift, p.x(), p.y());
            // self is null if the MouseUp handler freed the bridge, and FControl is null if it was
            // only detached, so both are tested before c is touched. A release outside the client
            // area cancels the click.
            if (click && self && FControl && c->FClicksFromMouse &&
                c->ClientRect().Contains(TPoint{p.x(), p.y()}))
                c->Click();
            break;
        }
        case QEvent::MouseMove:
            c->MouseMove(shift, p.x(), p.y());
            break;
        default:
            break;
        }
    });
    return swallow;
}

bool TControlBridge::Key(QEvent *Event)
{
    auto *wc = dynamic_cast<TWinControl *>(FControl);
    if (!wc || FResending)
        return false;
    // A key a child left unhandled travels up the Qt parents; only the focused control gets it.
    // A window without a focused control takes the keys itself.
    const QWidget *focus = QApplication::focusWidget();
    // The focus widget can be an inner part of a control; FromWidget climbs from it to the control
    // that owns it. When that is not wc, the key is only passing through on its way up and must
    // not be reported twice.
    if (focus ? TControl::FromWidget(focus) != wc : !FWidget->isWindow())
        return false;
    auto *ke = static_cast<QKeyEvent *>(Event);
    TCustomForm *form = wc->ParentForm();
    // Null when the form itself has the focus, since it would otherwise get the key once as
    // preview and once as target.
    TWinControl *preview = form && form->KeyPreview() && form != wc ? form : nullptr;
    const TShiftState shift = ShiftStateFromQt(ke->modifiers(), 0);
    bool swallow = false;
    Guarded(wc, [&] {
        // Handlers take the key by reference and set it to 0 to use it up. The order is form
        // shortcut, form preview, the control itself, then the form's cancel button; the first to
        // take the key ends the chain, and no KeyPress follows.
        uint16_t key = VirtualKeyFromQtKey(ke->key());
        if (Event->type() == QEvent::KeyPress) {
            if (key != 0) {
                if (form && form->IsShortCut(key, shift)) {
                    swallow = true;
                    return;
                }
                if (preview && preview->KeyDown(key, shift)) {
                    swallow = true;
                    return;
                }
                if (wc->KeyDown(key, shift)) {
                    swallow = true;
                    return;
                }
                if (form && vcl_std::PressCancelButton(*form, key, shift)) {
                    swallow = true;
                    return;
                }
            }
            // Reached also when the key has no virtual code: an accented letter skips KeyDown but
            // still arrives as a character. Control characters other than the four listed, such as
            // U+0003, go to the widget without a KeyPress.
            const QString text = ke->text();
            if (text.size() == 1 && (text[0].isPrint() || text[0] == u'\r' || text[0] == u'\x1b' ||
                                     text[0] == u'\b' || text[0] == u'\t')) {
                QChar ch = text[0];
                // Preview and control share ch, so a character the form replaced is what the
                // control sees. The comparison with text[0] below then notices a change made by
                // either.
                if (preview && preview->KeyPress(ch)) {
                    swallow = true;
                    return;
                }
                if (wc->KeyPress(ch)) {
                    swallow = true;
                } else if (ch != text[0]) {
                    // A handler replaced the character: the widget gets the new one instead.
                    QKeyEvent replaced(QEvent::KeyPress, ke->key(), ke->modifiers(), QString(ch),
                                       ke->isAutoRepeat());
                    // With the flag set, the new event passes the filter and reaches the widget.
                    // If a handler turned 'a' into 'A', the widget types 'A', and the original
                    // event is swallowed so that 'a' is not typed too.
                    FResending = true;
                    QPointer<TControlBridge> self = this;
                    QApplication::sendEvent(FWidget, &replaced);
                    // Handling the event may free the control and its bridge. The flag is a
                    // member, so it may be written only if the bridge is still there.
                    if (self)
                        FResending = false;
                    swallow = true;
                }
            }
        } else if (key != 0 && !ke->isAutoRepeat()) {
            // Qt sends a release for each auto-repeat of a held key. These are skipped, so holding
            // a key gives many KeyDowns and one KeyUp.
            if (preview && preview->KeyUp(key, shift)) {
                swallow = true;
                return;
            }
            swallow = wc->KeyUp(key, shift);
        }
    });
    return swallow;
}

} // namespace vcl_detail

using vcl_detail::TControlBridge;
using vcl_detail::TControlWidget;

namespace
{
TMouse GMouse;

// The plain widget of a drawn control. Qt keeps every widget in lists that only the main thread may
// touch, so one made on another thread can corrupt them: such a call is refused before anything is
// made. Work off the main thread draws into documents and bitmaps, never into controls.
TControlWidget *NewControlWidget()
{
    // Runs while the base constructor's arguments are evaluated, so a refused control has not yet
    // entered its owner's list. Without an application object there is no thread to compare with,
    // and the test is skipped.
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        throw EInvalidOperation(QStringLiteral("A control can only be made on the main thread"));
    return new TControlWidget;
}
} // namespace
TMouse *Mouse = &GMouse;

// ---- colours and keys

uint16_t VirtualKeyFromQtKey(int QtKey)
{
    // For letters and digits the Qt code equals the virtual key code: Key_C is 0x43 in both.
    // Function keys are shifted as a block, so F5 becomes VK_F1 + 4.
    if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
        return static_cast<uint16_t>(QtKey);
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
    switch (QtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Minus:
        return VK_OEM_MINUS;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Period:
        return VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        // 0 means that no virtual key matches; TControlBridge::Key then skips KeyDown and KeyUp.
        return 0;
    }
}

TShiftState ShiftStateFromQt(int Modifiers, int Buttons)
{
    TShiftState s;
    if (Modifiers & Qt::ShiftModifier)
        s.Include(ssShift);
    if (Modifiers & Qt::ControlModifier)
        s.Include(ssCtrl);
    if (Modifiers & Qt::AltModifier)
        s.Include(ssAlt);
    if (Buttons & Qt::LeftButton)
        s.Include(ssLeft);
    if (Buttons & Qt::RightButton)
        s.Include(ssRight);
    if (Buttons & Qt::MiddleButton)
        s.Include(ssMiddle);
    return s;
}

// ---- margins and constraints

void TMargins::SetBounds(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom)
{
    if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom)
        return;
    FLeft = ALeft;
    FTop = ATop;
    FRight = ARight;
    FBottom = ABottom;
    // Margins count in the layout only with AlignWithMargins on, so otherwise the new values are
    // just stored.
    if (FControl->FAlignWithMargins)
        FControl->RequestParentAlign();
}

void TSizeConstraints::SetMinWidth(int32_t Value)
{
    // Negative limits become 0. For the two maximums 0 means no limit, and for the minimums it has
    // no effect.
    FMinWidth = std::max(0, Value);
    Changed();
}
void TSizeConstraints::SetMinHeight(int32_t Value)
{
    FMinHeight = std::max(0, Value);
    Changed();
}
void TSizeConstraints::SetMaxWidth(int32_t Value)
{
    FMaxWidth = std::max(0, Value);
    Changed();
}
void TSizeConstraints::SetMaxHeight(int32_t Value)
{
    FMaxHeight = std::max(0, Value);
    Changed();
}

void TSizeConstraints::Apply(int32_t &AWidth, int32_t &AHeight) const
{
    // The minimum is applied after the maximum and so wins a conflict: with maximum 50 and minimum
    // 80, a width of 60 becomes 50 and then 80.
    if (FMaxWidth > 0)
        AWidth = std::min(AWidth, FMaxWidth);
    if (FMaxHeight > 0)
        AHeight = std::min(AHeight, FMaxHeight);
    AWidth = std::max(AWidth, FMinWidth);
    AHeight = std::max(AHeight, FMinHeight);
}

void TSizeConstraints::Changed()
{
    // Sends the current bounds through SetBounds, which applies the new limits: a control 100 wide
    // grows to 120 when its minimum becomes 120. Lifting a limit later does not bring the former
    // size back.
    FControl->SetBounds(FControl->FLeft, FControl->FTop, FControl->FWidth, FControl->FHeight);
}

// ---- TControl

TControl::TControl(TComponent *AOwner, QWidget *AWidget)
    : TComponent(AOwner), FWidget(AWidget), FMargins(this), FConstraints(this)
{
    // FromWidget casts this void pointer back to TControl, so it must be stored from a TControl
    // pointer and not from one to another base.
    FWidget->setProperty(KControlProperty, QVariant::fromValue(static_cast<void *>(this)));
    // Without tracking, Qt sends moves only while a button is held, and OnMouseMove would miss
    // plain hovering.
    FWidget->setMouseTracking(true);
    FWidget->setFont(FFont.ToQFont());
    // The bridge's constructor installs the filter on FWidget, so the widget must be set by now.
    FBridge = std::make_unique<TControlBridge>(this);
}

TControl::~TControl()
{
    // First, so that nothing the widget does while it is taken apart calls into a half-destroyed
    // control. The bridge object itself stays, because it is asked for the living widget below.
    FBridge->Detach();
    if (FParent)
        FParent->RemoveControl(this);
    if (QWidget *w = FBridge->AliveWidget()) {
        // Top-level windows that stay over this one keep living; they only lose their anchor.
        for (QObject *child : w->children()) {
            auto *cw = qobject_cast<QWidget *>(child);
            // Only our forms; Qt's own popups (a combo box's list) belong to their widget.
            if (cw && cw->isWindow() && cw->property(KControlProperty).isValid()) {
                // Reparenting hides a window; a modal box that vanished would leave its loop waiting.
                const bool shown = cw->isVisible();
                cw->setParent(nullptr, cw->windowFlags());
                if (shown)
                    cw->show();
            }
        }
        delete w;
    }
    FWidget = nullptr;
}

TControl *TControl::FromWidget(const QWidget *W)
{
    for (; W; W = W->parentWidget()) {
        const QVariant v = W->property(KControlProperty);
        if (v.isValid())
            return static_cast<TControl *>(v.value<void *>());
        // A window ends the search. A dialog can have a parent widget in Qt, and climbing on would
        // return a control from a different window.
        if (W->isWindow())
            break;
    }
    return nullptr;
}

void TControl::SetParent(TWinControl *AParent)
{
    if (AParent == FParent)
        return;
    // Checked before any change, so a refused parent leaves the control where it was. A cycle
    // would make loops up the FParent chain, such as ParentForm, run forever.
    for (TControl *p = AParent; p; p = p->FParent) {
        if (p == this)
            throw EInvalidOperation(QStringLiteral("A control cannot be its own parent"));
    }
    if (FParent)
        FParent->RemoveControl(this);
    FParent = AParent;
    if (AParent) {
        // With the flags given: a form owned by the new parent is already its window's child in Qt
        // (a transient top-level), and the one-argument setParent would keep it a window.
        FWidget->setParent(AParent->ClientWidget(), FWidget->windowFlags() & ~Qt::WindowType_Mask);
        if (FParentFont)
            ParentFontChanged();
        if (FParentColor)
            ParentColorChanged();
        // Qt moves a reparented widget to 0, 0, so the bounds in the fields are put back.
        ApplyGeometry();
        AParent->InsertControl(this);
        RecordAnchorOrigin();
    } else {
        FWidget->setParent(nullptr);
    }
    // Qt also hides a widget when its parent changes; this shows it again if FVisible says so.
    UpdateWidgetVisible();
    RequestParentAlign();
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    FConstraints.Apply(AWidth, AHeight);
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    // True when the parent's layout is doing the placing. Such moves must not become the new
    // anchor origin, or each resize would measure from the previous result and no longer from
    // where the control was put.
    const bool byParent = FParent && FParent->FAligning;
    if (ALeft != FLeft || ATop != FTop || AWidth != FWidth || AHeight != FHeight) {
        const int32_t oldW = FWidth, oldH = FHeight;
        // The fields are set before the widget so that the move and resize events it sends back
        // match them and are ignored by Geometry.
        FLeft = ALeft;
        FTop = ATop;
        FWidth = AWidth;
        FHeight = AHeight;
        ApplyGeometry();
        // A plain move fires no OnResize and does not lay the children out again.
        if (oldW != FWidth || oldH != FHeight) {
            if (auto *wc = dynamic_cast<TWinControl *>(this))
                wc->ClientResized(oldW, oldH);
            Resize();
        }
    }
    if (!byParent) {
        RecordAnchorOrigin();
        if (FAlign != alNone)
            RequestParentAlign();
    }
}

void TControl::ApplyGeometry()
{
    FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TControl::RequestParentAlign()
{
    // Skipped while the parent is aligning, because its running pass places this child anyway, and
    // while it is deleting its children.
    if (FParent && !FParent->FAligning && !FParent->FDestroyingChildren)
        FParent->Realign();
}

void TControl::RecordAnchorOrigin()
{
    FAnchorBounds = BoundsRect();
    // The parent's full size is kept, the same measure AlignControls later compares with. Without
    // a parent it is empty.
    FAnchorParentSize = FParent ? TSize{FParent->FWidth, FParent->FHeight} : TSize{};
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign)
        return;
    FAlign = Value;
    RequestParentAlign();
}

void TControl::SetAlignWithMargins(bool Value)
{
    if (Value == FAlignWithMargins)
        return;
    FAlignWithMargins = Value;
    if (FAlign != alNone)
        RequestParentAlign();
}

void TControl::SetAnchors(TAnchors Value)
{
    FAnchors = Value;
    // Anchors are measured from now on, so changing them does not itself move the control.
    RecordAnchorOrigin();
}

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    UpdateWidgetVisible();
    // A hidden aligned control gives up its space, because AlignControls takes only visible ones,
    // so its siblings must be laid out again.
    if (FAlign != alNone)
        RequestParentAlign();
}

void TControl::UpdateWidgetVisible()
{
    // A control without parent has no window to show (forms handle their own).
    if (FParent)
        FWidget->setVisible(FVisible);
}

bool TControl::Showing() const
{
    // Asks Qt for the real state, which also needs visible parents. The control's own Visible can
    // be true while this is false.
    return FWidget->isVisible();
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    FWidget->setEnabled(Value);
    Invalidate();
}

namespace
{

// The system shows the program's name after each window's title: a caption that begins with that
// name drops the beginning, so the name is not shown twice.
QString ControlsWindowTitle(const QString &Caption)
{
    const QString Program = QGuiApplication::applicationDisplayName();
    const QString Lead = Program + QStringLiteral(" - ");
    // With the program name "Demo", "Demo - Report" becomes "Report". "Demo - " alone stays as it
    // is, because cutting it would leave an empty title.
    if (Program.isEmpty() || !Caption.startsWith(Lead) || Caption.size() == Lead.size())
        return Caption;
    return Caption.mid(Lead.size());
}

} // namespace

void TControl::SetText(const QString &Value)
{
    if (Value == FText)
        return;
    FText = Value;
    if (FWidget->isWindow())
        FWidget->setWindowTitle(ControlsWindowTitle(Value));
    TextChanged();
    Invalidate();
}

void TControl::SetHint(const QString &Value)
{
    FHint = Value;
    // The hint text is kept while hints are off, so that turning them on again brings it back.
    FWidget->setToolTip(FShowHint ? FHint : QString());
}

void TControl::SetShowHint(bool Value)
{
    FShowHint = Value;
    FWidget->setToolTip(FShowHint ? FHint : QString());
}

void TControl::SetFont(const TFont &Value)
{
    FFont = Value;
    FontChanged();
}

void TControl::FontChanged()
{
    // Setting a font directly ends following the parent. With the flag off, ParentFontChanged
    // keeps FFont and just applies it.
    FParentFont = false;
    ParentFontChanged();
}

// Applies FFont to the widget and hands it on to the children that follow their parent.
void TControl::ParentFontChanged()
{
    if (FParentFont && FParent)
        FFont = FParent->FFont;
    FWidget->setFont(FFont.ToQFont());
    QPalette pal = FWidget->palette();
    const QColor text = ToQColor(FFont.Color);
    // A disabled control keeps the style's grey text, so that it looks as it acts.
    const QPalette system = QApplication::palette(FWidget);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        pal.setColor(QPalette::Active, role, text);
        pal.setColor(QPalette::Inactive, role, text);
        pal.setColor(QPalette::Disabled, role, system.color(QPalette::Disabled, role));
    }
    FWidget->setPalette(pal);
    TextChanged();
    Invalidate();
    if (auto *wc = dynamic_cast<TWinControl *>(this)) {
        // The walk stops at a child with a font of its own, so controls below that child are not
        // touched either.
        for (TControl *c : wc->FControls) {
            if (c->FParentFont)
                c->ParentFontChanged();
        }
    }
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    // Turning the flag on copies the parent's font at once. Turning it off keeps the font last
    // copied.
    if (Value && FParent)
        ParentFontChanged();
}

void TControl::SetColor(TColor Value)
{
    FColor = Value;
    FParentColor = false;
    ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    // Works like the font: copies while following, then passes the colour down through the
    // children that follow, and stops at one that has its own.
    if (FParentColor && FParent)
        FColor = FParent->FColor;
    ColorChanged();
    Invalidate();
    if (auto *wc = dynamic_cast<TWinControl *>(this)) {
        for (TControl *c : wc->FControls) {
            if (c->FParentColor)
                c->ParentColorChanged();
        }
    }
}

void TControl::SetParentColor(bool Value)
{
    FParentColor = Value;
    if (Value && FParent)
        ParentColorChanged();
}

void TControl::SetCursor(TCursor Value)
{
    FCursor = Value;
    // Unsetting lets the widget show its parent's cursor, which setting an arrow would not do.
    if (Value == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(QCursor(static_cast<Qt::CursorShape>(vcl_detail::QtCursorShape(Value))));
}

void TControl::Invalidate()
{
    FWidget->update();
    // A scroll area draws its items on its viewport, which update() of the frame leaves alone.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(FWidget))
        area->viewport()->update();
}

void TControl::Repaint()
{
    // Draws at once, where update() in Invalidate queues a paint for the event loop and merges
    // repeated requests.
    FWidget->repaint();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(FWidget))
        area->viewport()->repaint();
}

void TControl::Update()
{
    FWidget->repaint();
}

void TControl::BringToFront()
{
    if (FParent) {
        // The end of the child list is the top of the stacking order, matching InsertControl. List
        // order also breaks ties between children aligned to the same side, which is why an
        // aligned control asks for a new layout.
        auto &list = FParent->FControls;
        list.erase(std::find(list.begin(), list.end(), this));
        list.push_back(this);
        if (FAlign != alNone)
            RequestParentAlign();
    }
    FWidget->raise();
}

void TControl::SendToBack()
{
    if (FParent) {
        auto &list = FParent->FControls;
        list.erase(std::find(list.begin(), list.end(), this));
        list.insert(list.begin(), this);
        if (FAlign != alNone)
            RequestParentAlign();
    }
    FWidget->lower();
}

TPoint TControl::ClientToScreen(const TPoint &P) const
{
    const QPoint g = FWidget->mapToGlobal(QPoint(P.X, P.Y));
    return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(const TPoint &P) const
{
    const QPoint l = FWidget->mapFromGlobal(QPoint(P.X, P.Y));
    return {l.x(), l.y()};
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // The message is handled before Perform returns. Result starts at 0, which the caller gets if
    // no handler changes it.
    TMessage m{Msg, WParam, LParam, 0};
    WndProc(m);
    return m.Result;
}

namespace
{

// Names the window a fading picture was taken of.
constexpr char KFadeOf[] = "qvFadeOf";

void MarkFadeOf(QWidget *Ghost, const QWidget *Window)
{
    // The window's address is stored as a number and only compared. The window can be gone before
    // its picture without this being followed as a pointer.
    Ghost->setProperty(KFadeOf, QVariant::fromValue(quintptr(Window)));
}

// Ends the fading pictures of Window still showing: the window system's animation would be over by
// the time the window is animated again.
void EndFadeOutPictures(const QWidget *Window)
{
    const QVariant of = QVariant::fromValue(quintptr(Window));
    // Pictures of a child control are its siblings, while pictures of a window are top-level
    // widgets, so the search looks where the matching fade function put them.
    const QWidgetList candidates =
        Window->parentWidget() != nullptr && !Window->isWindow()
            ? Window->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)
            : QApplication::topLevelWidgets();
    for (QWidget *w : candidates)
        if (w != Window && w->property(KFadeOf) == of) {
            w->hide();
            w->deleteLater();
        }
}

// A picture of a child control that fades out inside its parent, then frees itself: drawn by the
// parent, it blends with or without a compositor.
void FadeOutChildPicture(QWidget *Child, uint32_t Time)
{
    QWidget *parent = Child->parentWidget();
    if (!parent)
        return;
    const QRegion shape = Child->mask();
    // With a mask only the masked part is taken. For a mask covering 50 by 20 at 10, 5, that piece
    // is grabbed and placed at the child's position plus 10, 5. The mask is then shifted by -10,
    // -5 to fit the smaller picture.
    const QRect area = shape.isEmpty() ? Child->rect() : shape.boundingRect() & Child->rect();
    if (area.isEmpty())
        return;
    auto *ghost = new QLabel(parent);
    MarkFadeOf(ghost, Child);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(Child->grab(area));
    ghost->setGeometry(area.translated(Child->pos()));
    if (!shape.isEmpty())
        ghost->setMask(shape.translated(-area.topLeft()));
    auto *effect = new QGraphicsOpacityEffect(ghost);
    const auto *own = qobject_cast<const QGraphicsOpacityEffect *>(Child->graphicsEffect());
    // A control that is already half transparent starts its fade there, without a jump back to
    // full opacity.
    const double from = own ? own->opacity() : 1.0;
    effect->setOpacity(from);
    ghost->setGraphicsEffect(effect);
    ghost->show();
    ghost->raise();
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    auto *tick = new QTimer(ghost);
    tick->setInterval(15);
    QObject::connect(tick, &QTimer::timeout, ghost, [ghost, effect, start, from, Time] {
        // Measured from the clock and not by counting ticks, so late timer ticks do not lengthen
        // the fade. With Time 200, the picture has three quarters of its starting opacity after 50
        // ms.
        const qint64 passed = QDateTime::currentMSecsSinceEpoch() - start;
        if (passed >= qint64(Time)) {
            ghost->hide();
            ghost->deleteLater();
            return;
        }
        effect->setOpacity(from * (1.0 - double(passed) / double(Time)));
    });
    tick->start();
}

// A picture of a window that fades out where the window was, then frees itself.
void FadeOutPicture(QWidget *Window, uint32_t Time)
{
    if (!Window->isWindow()) {
        FadeOutChildPicture(Window, Time);
        return;
    }
    // Transparent for input at the window system too: Qt alone would still let the picture's own
    // window take the presses meant for the window below it while it fades. Left out of the window
    // manager's hands, which would frame it in a window of its own that takes the presses.
    auto *ghost = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                                          Qt::X11BypassWindowManagerHint);
    MarkFadeOf(ghost, Window);
    ghost->setAttribute(Qt::WA_DeleteOnClose);
    ghost->setAttribute(Qt::WA_ShowWithoutActivating);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture has to be taken while the window still shows its content; WndProc hides the
    // window only after this function returns.
    ghost->setPixmap(Window->grab());
    ghost->setGeometry(Window->geometry());
    if (!Window->mask().isEmpty())
        ghost->setMask(Window->mask());
    // Platforms without window opacity (no compositor) keep the picture opaque for the same time.
    const QString platform = QGuiApplication::platformName();
    const bool fades = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    if (fades)
        ghost->setWindowOpacity(Window->windowOpacity());
    ghost->show();
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    const double from = Window->windowOpacity();
    auto *tick = new QTimer(ghost);
    tick->setInterval(15);
    QObject::connect(tick, &QTimer::timeout, ghost, [ghost, start, from, Time, fades] {
        const qint64 passed = QDateTime::currentMSecsSinceEpoch() - start;
        if (passed >= qint64(Time)) {
            // Closing is enough: WA_DeleteOnClose frees the picture, and the timer goes with it as
            // its child.
            ghost->close();
            return;
        }
        if (fades)
            ghost->setWindowOpacity(from * (1.0 - double(passed) / double(Time)));
    });
    if (qApp)
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, ghost, &QWidget::close);
    tick->start();
}

} // namespace

void TControl::WndProc(TMessage &Message)
{
    switch (Message.Msg) {
    case QV_WM_SETWINDOWRGN: {
        // LParam carries a pointer to the region and WParam asks for a redraw. A null region
        // removes the mask and gives the control its full rectangle back. Qt keeps its own copy of
        // the region.
        const auto *region = reinterpret_cast<const TRegionObject *>(Message.LParam);
        if (region)
            FWidget->setMask(region->Region);
        else
            FWidget->clearMask();
        if (Message.WParam)
            FWidget->update();
        Message.Result = 1;
        return;
    }
    case QV_WM_ANIMATEWINDOW: {
        const auto flags = uint32_t(Message.LParam);
        const bool hide = (flags & AW_HIDE) != 0;
        Message.Result = 0;
        EndFadeOutPictures(FWidget);
        // Nothing to do if the control is already in the wanted state; Result stays 0 to say so.
        // Hiding compares true with !Visible(), so it returns early just when the control is
        // already hidden.
        if (hide == !Visible())
            return;
        // The picture must be made before SetVisible hides the widget. The control itself
        // disappears at once and the picture does the fading, so the caller does not wait. Showing
        // has no fade.
        if (hide && (flags & AW_BLEND) && Message.WParam > 0 && FWidget->isVisible())
            FadeOutPicture(FWidget, uint32_t(Message.WParam));
        SetVisible(!hide);
        Message.Result = 1;
        return;
    }
    default:
        TMessageReceiver::WndProc(Message);
    }
}

namespace
{
// Getter and setter by name for the text properties. SetPropertyText and GetPropertyText both read
// this table, so a new row serves the two.
const TTextProperty<TControl> KControlProperties[] = {
    {"Caption", [](const TControl &c) { return c.Caption(); },
     [](TControl &c, const QString &v) { c.SetCaption(v); }},
    {"Text", [](const TControl &c) { return c.Text(); }, [](TControl &c, const QString &v) { c.SetText(v); }},
    {"Hint", [](const TControl &c) { return c.Hint(); }, [](TControl &c, const QString &v) { c.SetHint(v); }},
};
} // namespace

bool TControl::SetPropertyText(const QString &Name, const QString &Value)
{
    return SetTextProperty(KControlProperties, *this, Name, Value);
}

bool TControl::GetPropertyText(const QString &Name, QString &Value) const
{
    return GetTextProperty(KControlProperties, *this, Name, Value);
}

void TControl::SetPopupMenu(TPopupMenu *Value)
{
    if (Value == FPopupMenu)
        return;
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    // Registers for the menu's destruction. Without this, freeing the menu would leave FPopupMenu
    // dangling, since Notification is what clears it.
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

TCustomForm *TControl::ParentForm() const
{
    const TControl *c = this;
    while (c->FParent)
        c = c->FParent;
    // Null when the topmost parent is no form, as with a control not yet placed on one. A form
    // without a parent returns itself.
    return dynamic_cast<TCustomForm *>(const_cast<TControl *>(c));
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

bool TControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::PaintWindow(QPainter &) {}

// ---- TWinControl

TWinControl::TWinControl(TComponent *AOwner) : TWinControl(AOwner, NewControlWidget())
{
    // A painted control takes no focus until SetTabStop or a derived class changes the policy.
    FWidget->setFocusPolicy(Qt::NoFocus);
}

TWinControl::TWinControl(TComponent *AOwner, QWidget *AWidget) : TControl(AOwner, AWidget) {}

TWinControl::~TWinControl()
{
    // Needed here as well as in ~TControl: by then the TWinControl part is gone, and events caused
    // by deleting the children would still have been delivered to it.
    FBridge->Detach();
    // Children go with their parent; each leaves its owner's list as it goes.
    FDestroyingChildren = true;
    // Each deleted child calls RemoveControl, which takes it off this list, so the loop ends.
    // FDestroyingChildren, set above, keeps those removals from starting a layout.
    while (!FControls.empty())
        delete FControls.back();
}

TControl *TWinControl::Controls(int32_t Index) const
{
    if (Index < 0 || Index >= ControlCount())
        throw EListError(QStringLiteral("Control index out of bounds (%1)").arg(Index));
    return FControls[static_cast<size_t>(Index)];
}

int32_t TWinControl::ControlCountWin() const
{
    return static_cast<int32_t>(FTabList.size());
}

bool TWinControl::ContainsControl(const TControl *AControl) const
{
    // Starts with AControl itself, so a control contains itself; null gives false.
    for (const TControl *c = AControl; c; c = c->FParent) {
        if (c == this)
            return true;
    }
    return false;
}

void TWinControl::InsertControl(TControl *AControl)
{
    // Added last and raised, so the list runs from the bottom of the stacking order to the top.
    // Graphic controls join this list but not the tab list.
    FControls.push_back(AControl);
    AControl->FWidget->raise();
    if (auto *wc = dynamic_cast<TWinControl *>(AControl)) {
        FTabList.push_back(wc);
        SyncChildZOrder();
    }
}

void TWinControl::RemoveControl(TControl *AControl)
{
    std::erase(FControls, AControl);
    // Compared as TControl: a control that is being destroyed no longer casts down.
    std::erase_if(FTabList, [AControl](TWinControl *w) { return static_cast<TControl *>(w) == AControl; });
    if (AControl->FAlign != alNone && !FDestroyingChildren)
        Realign();
}

// Keyboard tab order follows TabOrder.
void TWinControl::SyncChildZOrder()
{
    for (size_t i = 1; i < FTabList.size(); ++i)
        QWidget::setTabOrder(FTabList[i - 1]->FWidget, FTabList[i]->FWidget);
}

int32_t TWinControl::TabOrder() const
{
    if (!FParent)
        return -1;
    const auto &list = FParent->FTabList;
    return static_cast<int32_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int32_t Value)
{
    if (!FParent)
        return;
    auto &list = FParent->FTabList;
    // Taken out before the index is clamped, so Value is the final place: moving a to 1 in a, b, c
    // gives b, a, c.
    list.erase(std::find(list.begin(), list.end(), this));
    const auto pos = std::clamp<int32_t>(Value, 0, static_cast<int32_t>(list.size()));
    list.insert(list.begin() + pos, this);
    FParent->SyncChildZOrder();
}

void TWinControl::SetTabStop(bool Value)
{
    FTabStop = Value;
    // StrongFocus takes focus by Tab and by click. Without a tab stop the control can still be
    // clicked into.
    FWidget->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::CanFocus() const
{
    return FWidget->isVisible() && FWidget->isEnabled();
}

void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    FWidget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    return FWidget->hasFocus();
}

void TWinControl::DisableAlign()
{
    ++FAlignLevel;
}

void TWinControl::EnableAlign()
{
    // Calls nest, and the last EnableAlign runs one Realign for any number of requests made
    // meanwhile. A call too many is ignored, since the level stays at 0.
    if (FAlignLevel > 0 && --FAlignLevel == 0 && FAlignPending) {
        FAlignPending = false;
        Realign();
    }
}

void TWinControl::Realign()
{
    if (FAlignLevel > 0) {
        FAlignPending = true;
        return;
    }
    if (FAligning || FDestroyingChildren)
        return;
    // Placing the children calls their SetBounds, which would ask this parent to align again; the
    // flag stops that recursion. It is reset on an exception too, or this control would never be
    // laid out again.
    FAligning = true;
    try {
        TRect r = ClientRect();
        AlignControls(r);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::ClientResized(int32_t, int32_t)
{
    Realign();
}

void TWinControl::AlignControls(TRect &R)
{
    // R is the area still free, and each side takes its strip from it. In a client area of 200 by
    // 100, an alTop child 20 high leaves Top at 20, an alLeft child 50 wide then moves Left to 50,
    // and an alClient child gets 150 by 80 at 50, 20.
    auto marginOf = [](const TControl *c) {
        return c->FAlignWithMargins
                   ? TRect{c->FMargins.Left(), c->FMargins.Top(), c->FMargins.Right(), c->FMargins.Bottom()}
                   : TRect{};
    };
    // Order within one side: nearest the edge first; ties keep the child list's order.
    static const TAlign KOrder[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign side : KOrder) {
        std::vector<TControl *> list;
        for (TControl *c : FControls) {
            if (c->FAlign == side && c->FVisible)
                list.push_back(c);
        }
        // Current position decides the order: for alTop the smaller Top comes first, and for
        // alBottom the lower bottom edge. Moving a control past its neighbour and realigning
        // therefore swaps them. The sort must be stable for equal positions to keep list order.
        std::stable_sort(list.begin(), list.end(), [side](const TControl *a, const TControl *b) {
            switch (side) {
            case alTop:
                return a->FTop < b->FTop;
            case alBottom:
                return a->FTop + a->FHeight > b->FTop + b->FHeight;
            case alLeft:
                return a->FLeft < b->FLeft;
            case alRight:
                return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
            default:
                return false;
            }
        });
        for (TControl *c : list) {
            const TRect m = marginOf(c);
            const int32_t w = std::max(0, R.Width() - m.Left - m.Right);
            const int32_t h = std::max(0, R.Height() - m.Top - m.Bottom);
            switch (side) {
            case alTop:
                c->SetBounds(R.Left + m.Left, R.Top + m.Top, w, c->FHeight);
                // The height is read again after SetBounds, since size constraints may have
                // changed it. The limit at R.Bottom keeps the free area from turning negative when
                // the children need more than there is.
                R.Top = std::min(R.Bottom, R.Top + c->FHeight + m.Top + m.Bottom);
                break;
            case alBottom:
                c->SetBounds(R.Left + m.Left, R.Bottom - m.Bottom - c->FHeight, w, c->FHeight);
                R.Bottom = std::max(R.Top, R.Bottom - c->FHeight - m.Top - m.Bottom);
                break;
            case alLeft:
                c->SetBounds(R.Left + m.Left, R.Top + m.Top, c->FWidth, h);
                R.Left = std::min(R.Right, R.Left + c->FWidth + m.Left + m.Right);
                break;
            case alRight:
                c->SetBounds(R.Right - m.Right - c->FWidth, R.Top + m.Top, c->FWidth, h);
                R.Right = std::max(R.Left, R.Right - c->FWidth - m.Left - m.Right);
                break;
            default:
                // R is not reduced here, so several alClient children get the same area and lie on
                // top of each other. The pages of TPageControl depend on that.
                c->SetBounds(R.Left + m.Left, R.Top + m.Top, w, h);
                break;
            }
        }
    }
    // Anchored children keep their distances (or their relative centre) from the edges they are
    // anchored to, measured from where they were last placed by hand.
    for (TControl *c : FControls) {
        if (c->FAlign != alNone)
            continue;
        const TAnchors a = c->FAnchors;
        // Left and top alone mean a fixed place, which needs no work when the parent's size
        // changes.
        if (a == TAnchors{akLeft, akTop})
            continue;
        const TRect o = c->FAnchorBounds;
        const TSize ps = c->FAnchorParentSize;
        auto axis = [](bool lo, bool hi, int32_t pos, int32_t size, int32_t oldParent, int32_t newParent,
                       int32_t &outPos, int32_t &outSize) {
            outPos = pos;
            outSize = size;
            // Take position 20 and size 100 in a parent growing from 200 to 260. Both edges
            // anchored gives size 160, and the far edge alone gives position 80. With neither, the
            // centre moves in proportion from 70 to 91, so the position is 41. The sum is 64-bit
            // so that large sizes do not overflow, and a recorded parent size of 0 skips the
            // division.
            const int32_t d = newParent - oldParent;
            if (lo && hi)
                outSize = size + d;
            else if (hi)
                outPos = pos + d;
            else if (!lo && oldParent > 0)
                outPos =
                    static_cast<int32_t>((static_cast<int64_t>(pos) * 2 + size) * newParent / oldParent / 2) -
                    size / 2;
        };
        int32_t l, w, t, h;
        axis(a.Contains(akLeft), a.Contains(akRight), o.Left, o.Width(), ps.cx, FWidth, l, w);
        axis(a.Contains(akTop), a.Contains(akBottom), o.Top, o.Height(), ps.cy, FHeight, t, h);
        // Placed from the recorded origin and not from the last result, so rounding does not add
        // up over many resizes. FAligning is set during a Realign, so SetBounds leaves that origin
        // as it is.
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

bool TWinControl::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    // A handler uses up a key by setting it to 0. The true result then makes TControlBridge::Key
    // swallow the event before the widget sees it. KeyPress does the same with a null character.
    return Key == 0;
}

bool TWinControl::KeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
    return Key.isNull();
}

bool TWinControl::KeyUp(uint16_t &Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
    return Key == 0;
}

void TWinControl::PaintWindow(QPainter &Painter)
{
    // clNone skips the fill, so whatever lies behind the control stays visible.
    if (FColor != clNone)
        Painter.fillRect(0, 0, FWidth, FHeight, ToQColor(FColor));
}

// ---- TCustomControl, TGraphicControl

namespace
{

// Paints through a canvas on the event's painter, starting from the control's font and colour.
template <typename Body>
void PaintOnCanvas(QPainter &Painter, TCanvas *Idle, TCanvas *&Current, const TFont &Font, TColor Color,
                   Body &&Paint)
{
    TCanvas canvas(&Painter);
    canvas.Font() = Font;
    canvas.Font().Color = ColorToRGB(Font.Color);
    // The pen comes from the idle canvas, so a pen set through Canvas() between paints is used in
    // the next one. Font and brush start from the control's own font and colour each time.
    canvas.Pen() = Idle->Pen();
    canvas.Brush().Color = ColorToRGB(Color);
    canvas.Brush().Style = Color == clNone ? bsClear : bsSolid;
    // Points at a local canvas, so it must be cleared on both ways out; after an exception,
    // Canvas() would otherwise return a dead object.
    Current = &canvas;
    try {
        Paint();
    } catch (...) {
        Current = nullptr;
        throw;
    }
    Current = nullptr;
}

} // namespace

TCustomControl::TCustomControl(TComponent *AOwner) : TWinControl(AOwner), FIdleCanvas(MakeIdleCanvas())
{
    FWidget->setFocusPolicy(Qt::ClickFocus);
}

TCustomControl::~TCustomControl() = default;

TCanvas *TCustomControl::Canvas() const
{
    // Outside a paint this is the one-pixel scratch canvas, brought up to the control's current
    // font so that text measures right. Drawing on it does not reach the screen.
    if (!FPaintCanvas)
        FIdleCanvas->Font() = Font();
    return FPaintCanvas ? FPaintCanvas : FIdleCanvas.get();
}

void TCustomControl::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TCustomControl::PaintWindow(QPainter &Painter)
{
    // The background is filled before the canvas exists, so Paint draws over it. TGraphicControl
    // has no such step and lets its parent show through.
    TWinControl::PaintWindow(Painter);
    PaintOnCanvas(Painter, FIdleCanvas.get(), FPaintCanvas, Font(), Color(), [this] { Paint(); });
}

TGraphicControl::TGraphicControl(TComponent *AOwner)
    : TControl(AOwner, NewControlWidget()), FIdleCanvas(MakeIdleCanvas())
{
    FWidget->setFocusPolicy(Qt::NoFocus);
    // Follows the parent's colour from the start; SetColor ends that.
    SetParentColor(true);
}

TGraphicControl::~TGraphicControl() = default;

TCanvas *TGraphicControl::Canvas() const
{
    if (!FPaintCanvas)
        FIdleCanvas->Font() = Font();
    return FPaintCanvas ? FPaintCanvas : FIdleCanvas.get();
}

void TGraphicControl::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TGraphicControl::PaintWindow(QPainter &Painter)
{
    PaintOnCanvas(Painter, FIdleCanvas.get(), FPaintCanvas, Font(), Color(), [this] { Paint(); });
}

// ---- mouse and handles

TPoint TMouse::CursorPos() const
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void TMouse::SetCursorPos(const TPoint &Value)
{
    QCursor::setPos(Value.X, Value.Y);
}

TWinControl *FindControl(HWND Handle)
{
    // Tested before the cast, because dynamic_cast reads the object behind the handle. A handle to
    // something other than a TWinControl gives nullptr.
    if (!Handle || !IsWindow(Handle))
        return nullptr;
    return dynamic_cast<TWinControl *>(Handle);
}
