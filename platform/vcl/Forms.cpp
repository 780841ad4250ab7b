#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrlsPrivate.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace
{

TScreen GScreen(nullptr);

// Exceptions must not unwind through Qt's event loop.
template <typename F> void Guarded(TObject *Sender, F &&Call)
{
    try {
        Call();
    } catch (...) {
        ReportUnhandledException(Sender);
    }
}

// The window of a form: paints through the form.
class TFormWidget : public QWidget
{
public:
    TFormWidget() { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace

TScreen *Screen = &GScreen;

// Window-system events only a form cares about: the close button, activation, and the end of a
// move or size. The window system does not say when the user lets go of a window he drags, so a
// window that has rested for a moment after its last move or size counts as let go: the form then
// gets WM_EXITSIZEMOVE, once per move or size.
class TFormBridge : public QObject
{
public:
    explicit TFormBridge(TCustomForm *AForm) : FForm(AForm)
    {
        FSizeMoveRest.setSingleShot(true);
        FSizeMoveRest.setInterval(SizeMoveRestMs);
        QObject::connect(&FSizeMoveRest, &QTimer::timeout, this, [this] {
            if (TCustomForm *f = FForm)
                Guarded(f, [f] { f->Perform(WM_EXITSIZEMOVE, 0, 0); });
        });
        AForm->Widget()->installEventFilter(this);
    }
    void Detach()
    {
        FForm = nullptr;
        FSizeMoveRest.stop();
    }
    static constexpr int SizeMoveRestMs = 250;
    static void Paint(TCustomForm *F, QPainter &P)
    {
        Guarded(F, [&] { F->PaintWindow(P); });
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (!FForm || Watched != FForm->Widget())
            return false;
        switch (Event->type()) {
        case QEvent::Close: {
            // The window stays; Close decides (and may hide or free the form).
            Event->ignore();
            TCustomForm *f = FForm;
            Guarded(f, [f] { f->WindowCloseRequested(); });
            return true;
        }
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            TCustomForm *f = FForm;
            const bool active = Event->type() == QEvent::WindowActivate;
            Guarded(f, [f, active] { f->WindowActivationChanged(active); });
            return false;
        }
        case QEvent::Move:
        case QEvent::Resize:
            if (Event->spontaneous() && FForm->Widget()->isWindow() && FForm->Widget()->isVisible())
                FSizeMoveRest.start();
            return false;
        default:
            return false;
        }
    }

private:
    TCustomForm *FForm;
    QTimer FSizeMoveRest;
};

namespace
{

// Keeps a running modal window over the windows it blocks. Without a window manager nothing else
// does: the owner raised or activated (by a click, or by code that brings it forward) would cover
// the modal window, and the user would face a window that takes no input.
class TModalOverOwner : public QObject
{
public:
    // Over is a system dialog the modal window stays over, if any.
    TModalOverOwner(TCustomForm *Modal, QWidget *Over) : FModal(Modal->Widget())
    {
        if (Over) {
            FWatched.emplace_back(Over);
            Over->installEventFilter(this);
            return;
        }
        for (TCustomForm *f = Modal->PopupParent(); f && f != Modal; f = f->PopupParent()) {
            if (std::find(FWatched.begin(), FWatched.end(), f->Widget()) != FWatched.end())
                break;
            FWatched.emplace_back(f->Widget());
            f->Widget()->installEventFilter(this);
        }
    }
    ~TModalOverOwner() override
    {
        for (const QPointer<QWidget> &w : FWatched)
            if (w)
                w->removeEventFilter(this);
    }
    TModalOverOwner(const TModalOverOwner &) = delete;
    TModalOverOwner &operator=(const TModalOverOwner &) = delete;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::ZOrderChange:
        case QEvent::WindowActivate:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            Schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // After the event: the owner's own raise is done by then, and a raise inside it would recurse.
    void Schedule()
    {
        if (FPending)
            return;
        FPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FPending = false;
                if (!FModal || !FModal->isVisible())
                    return;
                FModal->raise();
                FModal->activateWindow();
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> FModal;
    std::vector<QPointer<QWidget>> FWatched;
    bool FPending = false;
};

void TFormWidget::paintEvent(QPaintEvent *)
{
    auto *f = dynamic_cast<TCustomForm *>(TControl::FromWidget(this));
    if (!f || f->Widget() != this)
        return;
    QPainter p(this);
    TFormBridge::Paint(f, p);
}

// Whether the window of W is Window or stays over it (its transient parents lead there).
bool StaysOver(const QWidget *W, const QWidget *Window)
{
    for (const QWidget *p = W ? W->window() : nullptr; p;
         p = p->parentWidget() ? p->parentWidget()->window() : nullptr)
        if (p == Window)
            return true;
    return false;
}

std::unique_ptr<TCanvas> MakeIdleCanvas()
{
    auto image = std::make_shared<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
    return std::make_unique<TCanvas>([image]() -> QPaintDevice * { return image.get(); });
}

// Blends a form placed on a control into its parent. Qt's own opacity effect renders a shaped
// widget from its shape's corner rather than its own, so a form whose shape starts away from its
// corner (a bubble beside its pointer) would fade in shifted and spill out of its shape. And Qt
// leaves unpainted what lies under a blended widget's controls that paint all their pixels, so
// the blend would mix with whatever the screen held there before: while blended they paint over
// the parent's pixels like any control, and paint all their own again once the blend ends.
class TFormOpacityEffect : public QGraphicsOpacityEffect
{
public:
    explicit TFormOpacityEffect(QWidget *Widget) : QGraphicsOpacityEffect(Widget), FWidget(Widget) {}
    ~TFormOpacityEffect() override
    {
        for (const QPointer<QWidget> &child : FOpaque)
            if (child)
                child->setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    TFormOpacityEffect(const TFormOpacityEffect &) = delete;
    TFormOpacityEffect &operator=(const TFormOpacityEffect &) = delete;

    // Each step also sees to controls placed on the form since the last one.
    void SetBlend(double Opacity)
    {
        for (QWidget *child : FWidget->findChildren<QWidget *>())
            if (child->testAttribute(Qt::WA_OpaquePaintEvent)) {
                child->setAttribute(Qt::WA_OpaquePaintEvent, false);
                FOpaque.emplace_back(child);
            }
        setOpacity(Opacity);
    }

protected:
    void draw(QPainter *Painter) override
    {
        if (opacity() <= 0.0)
            return;
        // The painter stands at the widget's corner, in its coordinates.
        const qreal ratio = Painter->device() != nullptr ? Painter->device()->devicePixelRatio() : 1.0;
        QPixmap picture(FWidget->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        FWidget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
        Painter->save();
        const QRegion shape = FWidget->mask();
        if (!shape.isEmpty())
            Painter->setClipRegion(shape, Qt::IntersectClip);
        Painter->setOpacity(opacity());
        Painter->drawPixmap(0, 0, picture);
        Painter->restore();
    }

private:
    QWidget *FWidget;
    std::vector<QPointer<QWidget>> FOpaque;
};

// A window's opacity, or for a form placed on a control an effect that blends it and its children
// into the parent (a child has no window opacity). Fully opaque needs no effect, so the plain paint
// path stays.
void ApplyOpacity(QWidget *Widget, bool Child, double Opacity)
{
    if (!Child) {
        Widget->setGraphicsEffect(nullptr);
        Widget->setWindowOpacity(Opacity);
        return;
    }
    if (Opacity >= 1.0) {
        Widget->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = dynamic_cast<TFormOpacityEffect *>(Widget->graphicsEffect());
    if (!effect) {
        effect = new TFormOpacityEffect(Widget);
        Widget->setGraphicsEffect(effect);
    }
    effect->SetBlend(Opacity);
}

void CenterOn(TCustomForm *Form, const TRect &Area)
{
    Form->SetBounds(Area.Left + (Area.Width() - Form->Width()) / 2,
                    Area.Top + (Area.Height() - Form->Height()) / 2, Form->Width(), Form->Height());
}

} // namespace

// ---- TCustomForm

TCustomForm::TCustomForm(TComponent *AOwner)
    : TWinControl(AOwner, new TFormWidget), FIdleCanvas(MakeIdleCanvas())
{
    FWidget->setFocusPolicy(Qt::NoFocus);
    FParentFont = false;
    FVisible = false;
    FFormBridge = std::make_unique<TFormBridge>(this);
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm()
{
    // The bar belongs to the menu, not to the window that is about to go.
    SetMenu(nullptr);
    static_cast<TFormBridge *>(FFormBridge.get())->Detach();
    if (GScreen.FLastActive == this)
        GScreen.FLastActive = nullptr;
    if (Application && Application->MainForm() == this)
        Application->SetMainForm(nullptr);
}

void TCustomForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        if (!Destroying())
            Realign();
    }
    if (Operation == opRemove && (AComponent == FPopupParent || AComponent == FModalOwner)) {
        if (AComponent == FPopupParent)
            FPopupParent = nullptr;
        if (AComponent == FModalOwner)
            FModalOwner = nullptr;
        if (Destroying())
            return;
        // A running modal whose window went away stays over another one rather than over none.
        if (FModalLoop && !FModalOwner && !FModalOverWidget)
            BorrowModalOwner();
        if (!FModalOwner)
            ApplyWindowFlags();
    }
}

void TCustomForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::DoDestroy()
{
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TCustomForm::Hide()
{
    SetVisible(false);
}

void TCustomForm::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    if (Parent()) {
        // A form placed on another control behaves as a child.
        TWinControl::SetVisible(Value);
        Value ? DoShow() : DoHide();
        return;
    }
    FVisible = Value;
    if (Value) {
        PlaceOnFirstShow();
        switch (FWindowState) {
        case wsMinimized:
            FWidget->showMinimized();
            break;
        case wsMaximized:
            FWidget->showMaximized();
            break;
        default:
            FWidget->show();
            break;
        }
        FWidget->raise();
        if (!FShowWithoutActivation)
            FWidget->activateWindow();
        DoShow();
    } else {
        FWidget->hide();
        if (GScreen.FLastActive == this) {
            TCustomForm *main = Application ? Application->MainForm() : nullptr;
            GScreen.FLastActive = main && main != this && main->Visible() ? main : nullptr;
        }
        DoHide();
    }
}

void TCustomForm::SetParent(TWinControl *AParent)
{
    TWinControl::SetParent(AParent);
    if (!AParent)
        ApplyWindowFlags();
    SetAlphaBlend(FAlphaBlend);
}

void TCustomForm::PlaceOnFirstShow()
{
    if (FPlaced)
        return;
    FPlaced = true;
    auto centreOnForm = [this](TCustomForm *Other) {
        if (Other && Other != this && Other->Showing())
            CenterOn(this, Other->BoundsRect());
        else
            CenterOn(this, GScreen.WorkAreaRect());
    };
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        CenterOn(this, GScreen.WorkAreaRect());
        break;
    case poMainFormCenter:
        centreOnForm(Application ? Application->MainForm() : nullptr);
        break;
    case poOwnerFormCenter: {
        // A modal run centres on the window it stays over.
        TCustomForm *owner = FModalOwner ? FModalOwner : dynamic_cast<TCustomForm *>(Owner());
        if (!owner && Application)
            owner = Application->MainForm();
        centreOnForm(owner);
        break;
    }
    default:
        break;
    }
}

TModalResult TCustomForm::ShowModal()
{
    if (FVisible || FModalLoop)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    FModalResult = mrNone;
    // A form placed on a control blocks nothing: it takes what reaches it and leaves the rest.
    if (!Parent()) {
        BorrowModalOwner();
        FWidget->setWindowModality(Qt::WindowModal);
    }
    QPointer<QWidget> alive = FWidget;
    QEventLoop loop;
    FModalLoop = &loop;
    TCloseAction action = caHide;
    try {
        SetVisible(true);
        const TModalOverOwner keepOver(this, FModalOverWidget);
        for (;;) {
            // Checked after each batch of events: quitting does not reach a loop the main loop
            // does not run under, and ModalResult is set from an event.
            if ((Application && Application->Terminated()) || QCoreApplication::closingDown()) {
                FModalResult = mrCancel;
                break;
            }
            if (FModalResult == mrNone) {
                loop.processEvents(QEventLoop::WaitForMoreEvents);
                if (!alive)
                    return mrCancel; // the form was freed under the loop
                continue;
            }
            // The result stands only when the form agrees to close.
            action = CloseQuery() ? caHide : caNone;
            if (action != caNone)
                DoClose(action);
            if (action != caNone)
                break;
            FModalResult = mrNone;
        }
    } catch (...) {
        if (alive) {
            FModalLoop = nullptr;
            FWidget->setWindowModality(Qt::NonModal);
            ReturnModalOwner();
        }
        throw;
    }
    FModalLoop = nullptr;
    // No window manager hands the activation back: the window the run stood over would stay
    // inactive, and the first click on it would only activate it. What the caller shows next
    // asks for the activation later, and gets it.
    QWidget *heir = nullptr;
    if (FWidget->isActiveWindow()) {
        // The window the run stood over, else the owner, else the main form.
        if (FModalOverWidget && FModalOverWidget->isVisible())
            heir = FModalOverWidget;
        TCustomForm *const candidates[] = {FModalOwner, PopupParent(),
                                           Application ? Application->MainForm() : nullptr};
        for (TCustomForm *f : candidates)
            if (!heir && f && f != this && f->Showing() && !f->Destroying() && f->Widget()->isWindow())
                heir = f->Widget();
    }
    SetVisible(false);
    if (heir)
        heir->activateWindow();
    FWidget->setWindowModality(Qt::NonModal);
    ReturnModalOwner();
    const TModalResult result = FModalResult;
    if (action == caFree)
        QMetaObject::invokeMethod(
            FWidget, [this] { delete this; }, Qt::QueuedConnection);
    return result;
}

void TCustomForm::BorrowModalOwner()
{
    if (Parent())
        return;
    TCustomForm *own = FPopupParent ? FPopupParent : dynamic_cast<TCustomForm *>(Owner());
    // Every window under the innermost modal one is blocked: a box left over one of them would
    // have the focus the window manager hands to its owner relayed back to it, over and over. Only
    // the modal window, or a window that stays over it, can hold the box. (While this form runs, the
    // innermost one is its own or one over it: a new owner is then found as without a modal one.)
    QWidget *top = GScreen.ModalWindow();
    if (top && StaysOver(top, FWidget))
        top = nullptr;
    if (top) {
        if (own && own->Showing() && !own->Destroying() && StaysOver(own->Widget(), top))
            return;
        auto *topForm = dynamic_cast<TCustomForm *>(TControl::FromWidget(top));
        if (topForm && topForm->Widget() == top) {
            FModalOwner = topForm;
            topForm->FreeNotification(this);
        } else {
            FModalOverWidget = top;
        }
        ApplyWindowFlags();
        return;
    }
    if (own)
        return;
    // Without a window to stay over, a modal box blocks nothing and slips behind the editor.
    // A hint balloon or drag picture is no window to stay over: it goes away on its own, and the
    // window under it would take input while the box waits.
    const auto fit = [this](TCustomForm *F) {
        return F && F != this && F->Showing() && !F->Destroying() && !F->ShowWithoutActivation() &&
               (!F->Translucent() || F->Modal());
    };
    TCustomForm *over = GScreen.ActiveForm();
    if (!fit(over))
        over = Application ? Application->MainForm() : nullptr;
    if (!fit(over))
        return;
    FModalOwner = over;
    over->FreeNotification(this);
    ApplyWindowFlags();
}

void TCustomForm::ReturnModalOwner()
{
    if (!FModalOwner && !FModalOverWidget)
        return;
    if (FModalOwner)
        FModalOwner->RemoveFreeNotification(this);
    FModalOwner = nullptr;
    FModalOverWidget = nullptr;
    ApplyWindowFlags();
}

void TCustomForm::SetModalResult(TModalResult Value)
{
    FModalResult = Value;
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    if (FModalLoop) {
        SetModalResult(mrCancel);
        return;
    }
    if (FClosing)
        return;
    FClosing = true;
    TCloseAction action = caHide;
    try {
        if (CloseQuery())
            DoClose(action);
        else
            action = caNone;
    } catch (...) {
        FClosing = false;
        throw;
    }
    FClosing = false;
    if (action == caNone)
        return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Hide();
        // Freed once the current event is done with it.
        QMetaObject::invokeMethod(
            FWidget, [this] { delete this; }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void TCustomForm::WindowCloseRequested()
{
    Close();
}

void TCustomForm::WindowActivationChanged(bool NowActive)
{
    FActive = NowActive;
    if (NowActive) {
        GScreen.FLastActive = this;
        Activate();
    } else {
        Deactivate();
    }
}

void TCustomForm::DoClose(TCloseAction &Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TCustomForm::PaintWindow(QPainter &Painter)
{
    if (!FTranslucent) {
        TWinControl::PaintWindow(Painter);
    } else if (!Parent()) {
        // A child's backing store already holds its parent's pixels: clearing would punch a hole.
        Painter.setCompositionMode(QPainter::CompositionMode_Source);
        Painter.fillRect(0, 0, Width(), Height(), Qt::transparent);
        Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    TCanvas canvas(&Painter);
    canvas.Font() = Font();
    canvas.Font().Color = ColorToRGB(Font().Color);
    canvas.Pen() = FIdleCanvas->Pen();
    canvas.Brush().Color = ColorToRGB(Color());
    FPaintCanvas = &canvas;
    try {
        Paint();
    } catch (...) {
        FPaintCanvas = nullptr;
        throw;
    }
    FPaintCanvas = nullptr;
}

TCanvas *TCustomForm::Canvas() const
{
    if (!FPaintCanvas)
        FIdleCanvas->Font() = Font();
    return FPaintCanvas ? FPaintCanvas : FIdleCanvas.get();
}

void TCustomForm::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_CLOSE) {
        Close();
        Message.Result = 0;
        return;
    }
    TWinControl::WndProc(Message);
}

void TCustomForm::ApplyWindowFlags()
{
    if (Parent())
        return;
    Qt::WindowFlags flags = Qt::Window;
    switch (FBorderStyle) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool;
        break;
    default:
        break;
    }
    if (FFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    TCustomForm *over = PopupParent();
    QWidget *parentWidget = FModalOverWidget       ? FModalOverWidget
                            : over && over != this ? over->Widget()
                                                   : nullptr;
    // X window managers keep a window over its owner only for dialog types (the xcb plugin writes
    // WM_TRANSIENT_FOR for those alone): an owned plain window becomes a dialog with its buttons.
    // A borderless one stays borderless.
    if (parentWidget && (flags & Qt::WindowType_Mask) == Qt::Window) {
        if (FBorderStyle == bsNone)
            flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
        else
            flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::CustomizeWindowHint |
                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                    Qt::WindowCloseButtonHint;
    }
    const bool wasVisible = FWidget->isVisible();
    FWidget->setAttribute(Qt::WA_TranslucentBackground, FTranslucent);
    FWidget->setParent(parentWidget, flags);
    FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
    if (wasVisible)
        FWidget->show();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    FFormStyle = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetPosition(TPosition Value)
{
    FPosition = Value;
}

TWindowState TCustomForm::WindowState() const
{
    if (!FWidget->isVisible())
        return FWindowState;
    const Qt::WindowStates s = FWidget->windowState();
    if (s & Qt::WindowMinimized)
        return wsMinimized;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return wsMaximized;
    return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    FWindowState = Value;
    if (!FWidget->isVisible())
        return;
    switch (Value) {
    case wsMinimized:
        FWidget->showMinimized();
        break;
    case wsMaximized:
        FWidget->showMaximized();
        break;
    default:
        FWidget->showNormal();
        break;
    }
}

void TCustomForm::SetAlphaBlend(bool Value)
{
    FAlphaBlend = Value;
    ApplyOpacity(FWidget, Parent() != nullptr, Value ? FAlphaBlendValue / 255.0 : 1.0);
}

void TCustomForm::SetAlphaBlendValue(uint8_t Value)
{
    FAlphaBlendValue = Value;
    SetAlphaBlend(FAlphaBlend);
}

void TCustomForm::SetShowWithoutActivation(bool Value)
{
    FShowWithoutActivation = Value;
    FWidget->setAttribute(Qt::WA_ShowWithoutActivating, Value);
}

void TCustomForm::SetTranslucent(bool Value)
{
    if (Value == FTranslucent)
        return;
    FTranslucent = Value;
    ApplyWindowFlags();
    Invalidate();
}

TCustomForm *TCustomForm::PopupParent() const
{
    if (FModalOwner)
        return FModalOwner;
    if (FPopupParent)
        return FPopupParent;
    if (auto *owner = dynamic_cast<TCustomForm *>(Owner()))
        return owner;
    return nullptr;
}

void TCustomForm::SetPopupParent(TCustomForm *Value)
{
    if (Value == this)
        Value = nullptr;
    if (FPopupParent)
        FPopupParent->RemoveFreeNotification(this);
    FPopupParent = Value;
    if (Value)
        Value->FreeNotification(this);
    ApplyWindowFlags();
}

bool TCustomForm::Active() const
{
    return FWidget->isActiveWindow() || FActive;
}

TWinControl *TCustomForm::ActiveControl() const
{
    QWidget *focus = FWidget->focusWidget();
    TWinControl *c = dynamic_cast<TWinControl *>(TControl::FromWidget(focus));
    return c && c != this && ContainsControl(c) ? c : nullptr;
}

void TCustomForm::SetActiveControl(TWinControl *Value)
{
    if (!Value) {
        if (QWidget *focus = FWidget->focusWidget())
            focus->clearFocus();
        return;
    }
    if (!ContainsControl(Value))
        throw EInvalidOperation(QStringLiteral("The control is not on this form"));
    if (Value->CanFocus())
        Value->SetFocus();
}

void TCustomForm::BringToFront()
{
    if (Parent()) {
        TControl::BringToFront();
        return;
    }
    FWidget->raise();
    if (FWidget->isVisible())
        FWidget->activateWindow();
}

// ---- TFrame

vcl::TFrame::TFrame(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 320, 240);
}

// ---- TScreen

TScreen::TScreen(TComponent *AOwner) : TComponent(AOwner) {}

void TScreen::SetCursor(TCursor Value)
{
    if (Value == FCursor)
        return;
    const bool had = FCursor != crDefault;
    FCursor = Value;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (Value == crDefault) {
        if (had)
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor cursor(static_cast<Qt::CursorShape>(vcl_detail::QtCursorShape(Value)));
    if (had)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
}

TCustomForm *TScreen::ActiveForm() const
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        if (auto *f = dynamic_cast<TCustomForm *>(TControl::FromWidget(QApplication::activeWindow())))
            return f;
    }
    return FLastActive;
}

QWidget *TScreen::ModalWindow() const
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // Qt keeps its modal windows in the order they came, the latest first.
    QWindow *modal = QGuiApplication::modalWindow();
    if (!modal)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == modal)
            return w->isVisible() ? w : nullptr;
    return nullptr;
}

TWinControl *TScreen::ActiveControl() const
{
    TCustomForm *f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

int32_t TScreen::MonitorCount() const
{
    return static_cast<int32_t>(QGuiApplication::screens().size());
}

TMonitor TScreen::Monitors(int32_t Index) const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (Index < 0 || Index >= screens.size())
        throw EListError(QStringLiteral("Monitor index out of bounds (%1)").arg(Index));
    QScreen *s = screens[Index];
    TMonitor m;
    m.MonitorNum = Index;
    m.Primary = s == QGuiApplication::primaryScreen();
    m.BoundsRect = vcl_std::ToTRect(s->geometry());
    m.WorkareaRect = vcl_std::ToTRect(s->availableGeometry());
    return m;
}

TMonitor TScreen::MonitorFromPoint(const TPoint &P) const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *hit = QGuiApplication::screenAt(QPoint(P.X, P.Y));
    if (!hit)
        hit = QGuiApplication::primaryScreen();
    const int32_t index = static_cast<int32_t>(screens.indexOf(hit));
    return Monitors(index < 0 ? 0 : index);
}

TMonitor TScreen::MonitorFromWindow(HWND Handle) const
{
    TWinControl *c = FindControl(Handle);
    if (!c)
        return Monitors(0);
    const TRect r =
        Bounds(c->ClientToScreen(TPoint{}).X, c->ClientToScreen(TPoint{}).Y, c->Width(), c->Height());
    return MonitorFromPoint(TPoint{r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

TRect TScreen::WorkAreaRect() const
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? vcl_std::ToTRect(s->availableGeometry()) : TRect{};
}

int32_t TScreen::Width() const
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int32_t TScreen::Height() const
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

int32_t TScreen::PixelsPerInch() const
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? static_cast<int32_t>(std::lround(s->logicalDotsPerInch())) : 96;
}

// ---- main menu

void TCustomForm::SetMenu(TMainMenu *Value)
{
    if (Value == FMenu)
        return;
    if (FMenu) {
        FMenu->FOnItemsChanged = nullptr;
        FMenu->MenuBar()->hide();
        FMenu->MenuBar()->setParent(nullptr);
        FMenu->RemoveFreeNotification(this);
    }
    FMenu = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->MenuBar()->setParent(FWidget);
        Value->MenuBar()->show();
        Value->FOnItemsChanged = [this] { Realign(); };
    }
    if (!Destroying())
        Realign();
}

int32_t TCustomForm::MenuHeight() const
{
    if (!FMenu)
        return 0;
    bool any = false;
    for (int32_t i = 0; i < FMenu->Items()->Count(); ++i)
        any = any || FMenu->Items()->Items(i)->Visible();
    return any ? FMenu->MenuBar()->sizeHint().height() : 0;
}

void TCustomForm::AlignControls(TRect &Rect)
{
    const int32_t h = MenuHeight();
    if (FMenu) {
        FMenu->MenuBar()->setGeometry(0, 0, Width(), h);
        FMenu->MenuBar()->setVisible(h > 0);
        FMenu->MenuBar()->raise();
    }
    Rect.Top = std::min(Rect.Bottom, Rect.Top + h);
    TWinControl::AlignControls(Rect);
}

bool TCustomForm::IsShortCut(uint16_t Key, TShiftState Shift)
{
    if (!FMenu || Key == 0)
        return false;
    uint16_t mods = 0;
    if (Shift.Contains(ssShift))
        mods |= scShift;
    if (Shift.Contains(ssCtrl))
        mods |= scCtrl;
    if (Shift.Contains(ssAlt))
        mods |= scAlt;
    return FMenu->IsShortCut(ShortCut(Key, mods));
}

bool TForm::IsShortCut(uint16_t Key, TShiftState Shift)
{
    if (OnShortCut && Key != 0) {
        TWMKey msg{Key, Shift};
        bool handled = false;
        OnShortCut(msg, handled);
        if (handled)
            return true;
    }
    return TCustomForm::IsShortCut(Key, Shift);
}

// ---- TScrollBox

#include <QChildEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace
{
// Keeps a scroll box's scrolled area as large as its children reach: watches the children's moves
// and resizes.
class TScrollContentWatcher : public QObject
{
public:
    TScrollContentWatcher(TScrollBox *Box, QWidget *Content) : QObject(Content), FBox(Box)
    {
        Content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::ChildAdded:
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(Event)->child()))
                w->installEventFilter(this);
            Schedule();
            break;
        case QEvent::ChildRemoved:
            Schedule();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (Watched != parent())
                Schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Schedule()
    {
        if (FPending)
            return;
        FPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FPending = false;
                FBox->UpdateScrollRange();
            },
            Qt::QueuedConnection);
    }
    TScrollBox *FBox;
    bool FPending = false;
};
} // namespace

QScrollBar *TControlScrollBar::Bar() const
{
    return FVertical ? FArea->verticalScrollBar() : FArea->horizontalScrollBar();
}

int32_t TControlScrollBar::Position() const
{
    return Bar()->value();
}

void TControlScrollBar::SetPosition(int32_t Value)
{
    Bar()->setValue(Value);
}

int32_t TControlScrollBar::Range() const
{
    const QWidget *content = FArea->widget();
    return content ? (FVertical ? content->height() : content->width()) : 0;
}

void TControlScrollBar::SetVisible(bool Value)
{
    FVisible = Value;
    const Qt::ScrollBarPolicy policy = Value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (FVertical)
        FArea->setVerticalScrollBarPolicy(policy);
    else
        FArea->setHorizontalScrollBarPolicy(policy);
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    return FVisible && Bar()->maximum() > Bar()->minimum();
}

TScrollBox::TScrollBox(TComponent *AOwner)
    : TWinControl(AOwner, new QScrollArea), FArea(static_cast<QScrollArea *>(FWidget)), FContent(new QWidget),
      FHorzScrollBar(FArea, false), FVertScrollBar(FArea, true)
{
    FArea->setFrameShape(QFrame::NoFrame);
    FArea->setWidgetResizable(false);
    FContent->setAutoFillBackground(true);
    FContent->setMouseTracking(true);
    FArea->setWidget(FContent);
    FArea->viewport()->setAutoFillBackground(true);
    new TScrollContentWatcher(this, FContent);
    SetBounds(Left(), Top(), 185, 41);
    ColorChanged();
}

TScrollBox::~TScrollBox() = default;

void TScrollBox::ColorChanged()
{
    for (QWidget *w : {static_cast<QWidget *>(FContent), FArea->viewport()}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, vcl_std::ToQColor(Color()));
        w->setPalette(pal);
    }
}

void TScrollBox::AlignControls(TRect &Rect)
{
    // Aligned children fill the visible client area, not the scrolled one.
    const QSize view = FArea->maximumViewportSize();
    Rect = ::Rect(0, 0, view.width(), view.height());
    TWinControl::AlignControls(Rect);
    UpdateScrollRange();
}

void TScrollBox::UpdateScrollRange()
{
    int32_t right = 0, bottom = 0;
    for (int32_t i = 0; i < ControlCount(); ++i) {
        const TControl *c = Controls(i);
        if (!c->Visible() || c->Align() != alNone)
            continue;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    const QSize view = FArea->maximumViewportSize();
    const int32_t sb = FArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A bar along one side takes room from the other direction.
    int32_t w = view.width(), h = view.height();
    if (bottom > h && FVertScrollBar.Visible())
        w -= sb;
    if (right > w && FHorzScrollBar.Visible())
        h -= sb;
    if (bottom > h && FVertScrollBar.Visible())
        w = view.width() - sb;
    FContent->resize(std::max(right, w), std::max(bottom, h));
}

void TScrollBox::ScrollInView(TControl *AControl)
{
    if (!AControl || AControl->Parent() != this)
        return;
    UpdateScrollRange();
    FArea->ensureVisible(AControl->Left() + AControl->Width() / 2, AControl->Top() + AControl->Height() / 2,
                         AControl->Width() / 2, AControl->Height() / 2);
}
