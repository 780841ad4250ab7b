#include "src/sharedforms/HintBalloon.h"

#include "platform/vcl/Application.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPolygon>
#include <QWidget>
#include <algorithm>

namespace
{

// While the hint shows: a press anywhere but on the bubble, or the host window losing the
// activation, is the user moving on. Nothing is taken from the events; the hint closes once they
// are done (closing frees this watch).
class THintBalloonWatch : public QObject
{
public:
    explicit THintBalloonWatch(THintBalloon &Hint) : FHint(Hint)
    {
        if (qApp)
            qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const QEvent::Type type = Event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::WindowDeactivate)
            return false;
        auto *widget = qobject_cast<QWidget *>(Watched);
        QWidget *hint = FHint.Widget();
        if (widget == nullptr || !FHint.Visible())
            return false;
        if (type == QEvent::MouseButtonPress && (widget == hint || hint->isAncestorOf(widget)))
            return false;
        if (type == QEvent::WindowDeactivate && widget != hint->window())
            return false;
        THintBalloon *target = &FHint;
        const QPointer<QWidget> alive = hint;
        QMetaObject::invokeMethod(
            hint,
            [target, alive] {
                if (alive && target->Visible())
                    target->FormDeactivate(target);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    THintBalloon &FHint;
};

constexpr int32_t CloseButtonSize = 10;
const QColor BubbleColor(0x33, 0x3D, 0x61);

int32_t ScaledBy(int32_t V, double Scale)
{
    return int32_t(Round(V * Scale));
}

// The bubble: a rounded body with the pointer under it, the rest transparent.
void PaintBubble(QImage &Picture, const THintBalloonShape &Shape)
{
    Picture.fill(Qt::transparent);
    QPainter p(&Picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(BubbleColor);
    const TRect &b = Shape.Body;
    p.drawRoundedRect(QRectF(b.Left, b.Top, b.Width(), b.Height()), 4, 4);
    QPolygon tip;
    for (const TPoint &pt : Shape.Pointer)
        tip << QPoint(pt.X, pt.Y);
    p.drawPolygon(tip, Qt::WindingFill);
}

// The close button's cross in Shade.
void PaintCross(TPicture &Picture, QColor Shade)
{
    QImage cross(CloseButtonSize, CloseButtonSize, QImage::Format_ARGB32);
    cross.fill(Qt::transparent);
    QPainter p(&cross);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Shade, 1.5));
    p.drawLine(QPointF(1.5, 1.5), QPointF(8.5, 8.5));
    p.drawLine(QPointF(8.5, 1.5), QPointF(1.5, 8.5));
    p.end();
    Picture.Bitmap().AssignImage(cross);
}

} // namespace

HRGN HintBalloonRegion(const THintBalloonShape &Shape, double Scale)
{
    const TRect &b = Shape.Body;
    HRGN body = CreateRectRgn(ScaledBy(b.Left, Scale), ScaledBy(b.Top, Scale), ScaledBy(b.Right, Scale),
                              ScaledBy(b.Bottom, Scale));
    std::array<TPoint, 4> tip;
    for (size_t i = 0; i < tip.size(); ++i)
        tip[i] = {ScaledBy(Shape.Pointer[i].X, Scale), ScaledBy(Shape.Pointer[i].Y, Scale)};
    HRGN pointer = CreatePolygonRgn(tip.data(), int32_t(tip.size()), WINDING);
    CombineRgn(body, body, pointer, RGN_OR);
    DeleteObject(pointer);
    return body;
}

THintBalloon::THintBalloon(TCustomForm *Host, const QString &Name, int32_t PictureWidth,
                           int32_t PictureHeight, const THintBalloonShape &Shape, uint32_t CloseAfter)
    : TForm(Host), FHost(Host), FShape(Shape)
{
    SetName(Name);
    SetBorderStyle(bsNone);
    SetTranslucent(true);
    // Drawn by the host: a window of its own is opaque black where no compositor blends it.
    SetParent(Host);
    if (Host != nullptr)
        SetBounds(0, 0, Host->ClientWidth(), Host->ClientHeight());
    SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    // A press on the bubble stays the bubble's: passed on to the host it would read as moving on.
    Widget()->setAttribute(Qt::WA_NoMousePropagation);
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);

    Image = new TImage32(this);
    Image->SetName(QStringLiteral("Image"));
    Image->SetParent(this);
    Image->Widget()->setFocusPolicy(Qt::NoFocus);
    Image->SetBounds(0, 0, PictureWidth, PictureHeight);
    Image->Bitmap().SetSize(PictureWidth, PictureHeight);
    QImage picture = Image->Bitmap().Image();
    PaintBubble(picture, Shape);

    ButtonCloseHint = new TImageButton(this);
    ButtonCloseHint->SetName(QStringLiteral("ButtonCloseHint"));
    ButtonCloseHint->SetParent(Image);
    ButtonCloseHint->SetBounds(PictureWidth - 17, 6, CloseButtonSize, CloseButtonSize);
    ButtonCloseHint->SetCursor(crHandPoint);
    ButtonCloseHint->SetHint(QString::fromUtf16(u"Закрыть подсказку"));
    ButtonCloseHint->SetShowHint(true);
    PaintCross(ButtonCloseHint->NormalImage(), QColor(0xC8, 0xCE, 0xDC));
    PaintCross(ButtonCloseHint->MoveImage(), Qt::white);
    PaintCross(ButtonCloseHint->DownImage(), QColor(0x9A, 0xA3, 0xB8));
    ButtonCloseHint->OnClick = [this](TObject *Sender) { ButtonCloseHintClick(Sender); };

    LabelHint = new TsLabel(this);
    LabelHint->SetName(QStringLiteral("LabelHint"));
    LabelHint->SetParent(Image);
    LabelHint->Font().Name = QStringLiteral("Noto Sans");
    LabelHint->Font().Height = 13;
    LabelHint->Font().Color = clWhite;
    LabelHint->FontChanged();
    LabelHint->SetTransparent(true);

    TimerShow = new TTimer(this);
    TimerShow->SetName(QStringLiteral("TimerShow"));
    TimerShow->SetEnabled(false);
    TimerShow->SetInterval(5);
    TimerShow->SetOnTimer([this](TObject *Sender) { TimerShowTimer(Sender); });
    TimerClose = new TTimer(this);
    TimerClose->SetName(QStringLiteral("TimerClose"));
    TimerClose->SetEnabled(false);
    TimerClose->SetInterval(CloseAfter);
    TimerClose->SetOnTimer([this](TObject *Sender) { TimerCloseTimer(Sender); });

    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnDeactivate = [this](TObject *Sender) { FormDeactivate(Sender); };
    // The hint takes the focus once it has faded in, but the keys are still the editor's: its
    // shortcuts (Ctrl+S, Ctrl+Z …) go on to the main window.
    OnShortCut = [this](TWMKey &Msg, bool &Handled) {
        TForm *main = Application ? Application->MainForm() : nullptr;
        if (!Handled && main && main != this && Msg.CharCode != 0)
            Handled = main->IsShortCut(Msg.CharCode, Msg.Shift);
    };
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };

    FScale = ScreenScale;
    if (FScale != 1.0) {
        ScaleImageButton(ButtonCloseHint, FScale, true);
        ButtonCloseHint->SetBounds(ScaledBy(ButtonCloseHint->Left(), FScale), ScaledBy(6, FScale),
                                   ButtonCloseHint->Width(), ButtonCloseHint->Height());
        Image->SetBounds(0, 0, ScaledBy(PictureWidth, FScale), ScaledBy(PictureHeight, FScale));
        ScaleImage32(Image, FScale, false);
    }
    ApplyHintRegion();
}

THintBalloon::~THintBalloon() = default;

int32_t THintBalloon::Scaled(int32_t Value) const
{
    return ScaledBy(Value, FScale);
}

HRGN THintBalloon::PictureRegion() const
{
    return HintBalloonRegion(FShape, FScale);
}

void THintBalloon::ApplyHintRegion()
{
    HRGN region = PictureRegion();
    region->Region.translate(Image->Left(), Image->Top());
    if (SetWindowRgn(Handle(), region, true) == 0)
        DeleteObject(region);
}

void THintBalloon::PlaceBubble(int32_t X, int32_t Y)
{
    // The form is just the bubble: while it fades in, its opacity effect draws the form from its own
    // corner, so a bubble inside a form over the whole window would show at the window's corner.
    const TPoint p = FHost != nullptr ? FHost->ScreenToClient(TPoint{X, Y}) : TPoint{X, Y};
    // A button near the window's right edge: the bubble moves left so that its text stays inside.
    const int32_t left =
        FHost != nullptr ? std::max(0, std::min(p.X, FHost->ClientWidth() - Image->Width())) : p.X;
    SetAnchors(TAnchors{akLeft, akTop});
    SetBounds(left, p.Y - Image->Height(), Image->Width(), Image->Height());
    Image->SetBounds(0, 0, Image->Width(), Image->Height());
    ApplyHintRegion();
}

void THintBalloon::Offer()
{
    FAnimClose = false;
    TimerClose->SetEnabled(false);
    TimerClose->SetEnabled(true);
    if (!Visible()) {
        SetAlphaBlendValue(0);
        SetAlphaBlend(true);
        Show();
        TimerShow->SetEnabled(true);
    }
}

void THintBalloon::Dismiss()
{
    FAnimClose = false;
    if (Visible())
        Close();
    AnimateWindow(Handle(), 0, AW_HIDE);
}

void THintBalloon::FormShow(TObject *)
{
    ApplyHintRegion();
    FWatch = std::make_unique<THintBalloonWatch>(*this);
}

void THintBalloon::TimerShowTimer(TObject *)
{
    const int32_t next = AlphaBlendValue() + 5;
    if (next < 254) {
        SetAlphaBlendValue(uint8_t(next));
        return;
    }
    SetAlphaBlendValue(255);
    TimerShow->SetEnabled(false);
}

void THintBalloon::TimerCloseTimer(TObject *)
{
    TimerClose->SetEnabled(false);
    FAnimClose = true;
    Close();
}

void THintBalloon::ButtonCloseHintClick(TObject *)
{
    ButtonCloseHint->SetTag(1);
    TimerClose->SetEnabled(false);
    FAnimClose = false;
    Close();
}

void THintBalloon::FormDeactivate(TObject *)
{
    // Moving on during the fade-in does not count: the hint has hardly been seen.
    if (TimerShow->Enabled())
        return;
    if (ButtonCloseHint->Tag() == 0)
        FAnimClose = true;
    Close();
}

void THintBalloon::FormClose(TObject *, TCloseAction &)
{
    FWatch.reset();
    TimerShow->SetEnabled(false);
    TimerClose->SetEnabled(false);
    BeforeHide();
    if (FAnimClose) {
        SetAlphaBlend(false);
        AnimateWindow(Handle(), 1000, AW_BLEND | AW_HIDE);
    }
    AfterHide();
}
