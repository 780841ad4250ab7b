#include "src/foundation/ImagePanel.h"

#include "src/foundation/PictureControlDraw.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

using picturedraw::DrawPicture;
using picturedraw::StretchPicture;

namespace
{
QColor ToQColor(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
} // namespace

// ---- TImagePanel ----

TImagePanel::TImagePanel(TComponent *AOwner) : TPaintBox(AOwner) {}

TImagePanel::~TImagePanel() = default;

void TImagePanel::Paint()
{
    TPaintBox::Paint();
    TCanvas &c = *Canvas();
    const int32_t w = Width(), h = Height();
    const TPicture &l = FBackgroundL, &m = FBackgroundC, &r = FBackgroundR;
    if (FNotStretchCenter) {
        const int32_t x = (w - m.Width()) / 2;
        StretchPicture(c, l, Rect(0, 0, x, l.Height()));
        StretchPicture(c, r, Rect(x + m.Width(), 0, w, r.Height()));
        DrawPicture(c, m, x, 0);
    } else if (FStretch) {
        StretchPicture(c, l, Rect(0, 0, l.Width(), h));
        StretchPicture(c, r, Rect(w - r.Width(), 0, w, h));
        StretchPicture(c, m, Rect(l.Width(), 0, w - r.Width(), h));
    } else {
        DrawPicture(c, l, 0, (h - l.Height()) / 2);
        DrawPicture(c, r, w - r.Width(), (h - r.Height()) / 2);
        const int32_t top = (h - m.Height()) / 2;
        StretchPicture(c, m, Rect(l.Width(), top, w - r.Width(), top + m.Height()));
    }
}

// ---- TImageExt ----

TImageExt::TImageExt(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), picturedraw::Scaled(105), picturedraw::Scaled(105));
}

TImageExt::~TImageExt()
{
    if (FImage)
        FImage->RemoveFreeNotification(this);
}

void TImageExt::SetPicture(const TPicture &Value)
{
    FPicture.Assign(Value);
    PictureChanged();
}

void TImageExt::SetStretch(bool Value)
{
    if (Value != FStretch) {
        FStretch = Value;
        PictureChanged();
    }
}

void TImageExt::SetCenter(bool Value)
{
    if (Value != FCenter) {
        FCenter = Value;
        PictureChanged();
    }
}

void TImageExt::SetProportional(bool Value)
{
    if (Value != FProportional) {
        FProportional = Value;
        PictureChanged();
    }
}

void TImageExt::SetTransparent(bool Value)
{
    if (Value != FTransparent) {
        FTransparent = Value;
        PictureChanged();
    }
}

void TImageExt::SetAutoSize(bool Value)
{
    if (Value != FAutoSize) {
        FAutoSize = Value;
        PictureChanged();
    }
}

void TImageExt::SetImage(TImage *Value)
{
    if (FImage == Value) {
        Invalidate();
        return;
    }
    if (FImage)
        FImage->RemoveFreeNotification(this);
    FImage = Value;
    if (FImage)
        FImage->FreeNotification(this);
    Invalidate();
}

void TImageExt::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImage) {
        FImage = nullptr;
        Invalidate();
    }
}

TRect TImageExt::DestRect() const
{
    int32_t pw = 0, ph = 0;
    if (FImage) {
        pw = FImage->Picture().width();
        ph = FImage->Picture().height();
    } else {
        pw = FPicture.Width();
        ph = FPicture.Height();
    }
    const int32_t cw = ClientWidth(), ch = ClientHeight();
    int32_t w = pw, h = ph;
    if (FStretch || (FProportional && (pw > cw || ph > ch))) {
        if (FProportional && pw > 0 && ph > 0) {
            const double ratio = double(pw) / ph;
            if (pw > ph) {
                w = cw;
                h = static_cast<int32_t>(cw / ratio);
                if (h > ch) {
                    h = ch;
                    w = static_cast<int32_t>(ch * ratio);
                }
            } else {
                h = ch;
                w = static_cast<int32_t>(ch * ratio);
                if (w > cw) {
                    w = cw;
                    h = static_cast<int32_t>(cw / ratio);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    TRect r = Rect(0, 0, w, h);
    if (FCenter) {
        const int32_t dx = (cw - w) / 2, dy = (ch - h) / 2;
        r = Rect(dx, dy, dx + w, dy + h);
    }
    return r;
}

void TImageExt::Paint()
{
    FDrawing = true;
    const TRect r = DestRect();
    if (FImage) {
        if (!FImage->Picture().isNull() && !r.IsEmpty())
            Canvas()->StretchDraw(r, FImage->Picture());
    } else {
        StretchPicture(*Canvas(), FPicture, r);
    }
    FDrawing = false;
    TGraphicControl::Paint();
}

void TImageExt::PictureChanged()
{
    if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0) {
        const TAlign a = Align();
        const int32_t w = a == alNone || a == alLeft || a == alRight ? FPicture.Width() : Width();
        const int32_t h = a == alNone || a == alTop || a == alBottom ? FPicture.Height() : Height();
        SetBounds(Left(), Top(), w, h);
    }
    if (TGraphic *g = FPicture.Graphic())
        g->SetTransparent(FTransparent);
    if (!FDrawing)
        Invalidate();
}

// ---- TImageView ----

TImageView::TImageView(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), picturedraw::Scaled(105), picturedraw::Scaled(105));
    FImageChangeLink.OnChange = [this](TObject *) { Repaint(); };
}

TImageView::~TImageView()
{
    if (FImages) {
        FImages->UnRegisterChanges(&FImageChangeLink);
        FImages->RemoveFreeNotification(this);
    }
}

void TImageView::SetImageIndex(int32_t Value)
{
    if (Value != FImageIndex) {
        FImageIndex = Value;
        Repaint();
    }
}

void TImageView::SetImages(TCustomImageList *Value)
{
    if (Value == FImages)
        return;
    if (FImages) {
        FImages->UnRegisterChanges(&FImageChangeLink);
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(&FImageChangeLink);
        FImages->FreeNotification(this);
        SetBounds(Left(), Top(), FImages->Width(), FImages->Height());
    }
    Repaint();
}

void TImageView::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        Invalidate();
    }
}

void TImageView::Paint()
{
    if (FImages && FImages->Count() > 0 && FImageIndex >= 0 && FImageIndex < FImages->Count())
        FImages->Draw(Canvas(), 0, 0, FImageIndex);
    TGraphicControl::Paint();
}

// ---- TWZShape ----

TWZShape::TWZShape(TComponent *AOwner) : TShape(AOwner) {}

TWZShape::~TWZShape() = default;

void TWZShape::SetRoundSize(int32_t Value)
{
    if (Value != FRoundSize) {
        FRoundSize = Value;
        Repaint();
    }
}

void TWZShape::SetSmoothAngle(bool Value)
{
    if (Value != FSmoothAngle) {
        FSmoothAngle = Value;
        Repaint();
    }
}

void TWZShape::PaintWindow(QPainter &Painter)
{
    const int32_t wAll = Width(), hAll = Height();
    const int32_t r = FRoundSize;
    const bool enabled = Enabled();
    const TPen &pen = Pen();
    const TBrush &brush = Brush();
    const int32_t p = pen.Width;
    auto usePen = [&](TColor Colour) {
        if (pen.Style == psClear || p <= 0)
            Painter.setPen(Qt::NoPen);
        else
            Painter.setPen(QPen(ToQColor(Colour), p, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    };
    auto useBrush = [&](TColor Colour) {
        if (brush.Style == bsClear)
            Painter.setBrush(Qt::NoBrush);
        else
            Painter.setBrush(ToQColor(Colour));
    };

    if (enabled && FSmoothAngle && r >= 5 && r <= 90 && Shape() == stRoundRect) {
        // Anti-aliased quarter circles of radius R at the corners, straight sides between.
        Painter.setRenderHint(QPainter::Antialiasing, true);
        usePen(pen.Color);
        useBrush(brush.Color);
        const double half = p > 0 && pen.Style != psClear ? p / 2.0 : 0.0;
        const QRectF box(half, half, wAll - 2 * half, hAll - 2 * half);
        Painter.drawRoundedRect(box, r, r);
        return;
    }

    Painter.setRenderHint(QPainter::Antialiasing, false);
    int32_t x = p / 2, y = p / 2;
    int32_t w = p == 0 ? wAll : wAll - p + 1;
    int32_t h = p == 0 ? hAll : hAll - p + 1;
    const int32_t s = std::min(w, h);
    const TShapeType kind = Shape();
    if (kind == stSquare || kind == stRoundSquare || kind == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    if (enabled) {
        usePen(pen.Color);
        useBrush(brush.Color);
    } else {
        // Disabled shapes take the system's inactive-border and button-face colours.
        usePen(clSystemColor | 11);
        useBrush(clBtnFace);
    }
    // The outline runs along the outer pixels of the box, as the window system draws it.
    const QRectF box(x + 0.5, y + 0.5, std::max(0, w - 1), std::max(0, h - 1));
    switch (kind) {
    case stRectangle:
    case stSquare:
        Painter.drawRect(box);
        break;
    case stRoundRect:
    case stRoundSquare: {
        // The corner size is the corner ellipse's width and height.
        const int32_t corner = enabled && r > 0 ? r : s / 4;
        Painter.drawRoundedRect(box, corner / 2.0, corner / 2.0);
        break;
    }
    case stEllipse:
    case stCircle:
        Painter.setRenderHint(QPainter::Antialiasing, true);
        Painter.drawEllipse(box);
        break;
    }
}
