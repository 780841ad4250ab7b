/*
 * Shows a scaled bitmap behind two Qt scroll bars that are children of the control's widget. A
 * placement change runs UpdateScrollBars, which picks the bars to show from the bitmap and
 * viewport sizes and then sets their ranges and positions. The bar values feed BitmapOrigin, which
 * shifts the bitmap, and a scroll reports back through Changed. FShowHorz and FShowVert are shared
 * state: GetViewportRect subtracts the bars they mark as shown.
 */
#include "platform/views/ImgView32.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

void TImgViewScrollBars::SetVisibility(TScrollBarVisibility Value)
{
    if (FVisibility == Value)
        return;
    FVisibility = Value;
    FView->PlacementChanged();
    FView->Changed();
}

void TImgViewScrollBars::SetSize(int32_t Value)
{
    Value = std::max(Value, 1);
    if (FSize == Value)
        return;
    FSize = Value;
    FView->PlacementChanged();
    FView->Changed();
}

TImgView32::TImgView32(TComponent *AOwner) : TCustomImage32(AOwner), FScrollBars(this)
{
    FHorz = new QScrollBar(Qt::Horizontal, FWidget);
    FVert = new QScrollBar(Qt::Vertical, FWidget);
    for (QScrollBar *bar : {FHorz, FVert}) {
        bar->hide();
        bar->setRange(0, 0);
        // setRange can clamp the value and so emit valueChanged; the flag keeps UpdateScrollBars
        // from reporting a change halfway through its work.
        QObject::connect(bar, &QScrollBar::valueChanged, FWidget, [this](int) {
            if (!FUpdatingBars)
                Changed();
        });
    }
    SetScaleMode(smScale);
}

TImgView32::~TImgView32() = default;

void TImgView32::SetCentered(bool Value)
{
    if (FCentered == Value)
        return;
    FCentered = Value;
    Changed();
}

int32_t TImgView32::ScrollPosX() const
{
    // A hidden bar that has a range still gives its value, so Scroll works under svHidden too.
    return FShowHorz || FHorz->maximum() > 0 ? FHorz->value() : 0;
}

int32_t TImgView32::ScrollPosY() const
{
    return FShowVert || FVert->maximum() > 0 ? FVert->value() : 0;
}

void TImgView32::Scroll(int32_t DX, int32_t DY)
{
    // QScrollBar clamps the value to its range, so scrolling past an edge stops there.
    FHorz->setValue(FHorz->value() + DX);
    FVert->setValue(FVert->value() + DY);
}

void TImgView32::ScrollToCenter(int32_t X, int32_t Y)
{
    const TRect view = GetViewportRect();
    const TFloatPoint p = BitmapToControl(TFloatPoint{float(X), float(Y)});
    // Scrolls by the point's distance from the viewport's centre: a point shown at 500 in a
    // viewport of 0..400 scrolls by 300.
    Scroll(int32_t(p.X) - (view.Left + view.Width() / 2), int32_t(p.Y) - (view.Top + view.Height() / 2));
}

bool TImgView32::HorzScrollBarShown() const
{
    return FShowHorz;
}

bool TImgView32::VertScrollBarShown() const
{
    return FShowVert;
}

TRect TImgView32::GetViewportRect() const
{
    TRect r = ClientRect();
    if (FShowVert)
        r.Right = std::max(r.Left, r.Right - FScrollBars.Size());
    if (FShowHorz)
        r.Bottom = std::max(r.Top, r.Bottom - FScrollBars.Size());
    return r;
}

TPoint TImgView32::BitmapOrigin(int32_t W, int32_t H, const TRect &Viewport) const
{
    TPoint p = TCustomImage32::BitmapOrigin(W, H, Viewport);
    // Each axis is placed on its own: an overflowing one follows its bar, a smaller one is centred
    // (100 wide in 300 starts at 100) or keeps the inherited place.
    if (W > Viewport.Width())
        p.X = Viewport.Left - ScrollPosX();
    else if (FCentered)
        p.X = Viewport.Left + (Viewport.Width() - W) / 2;
    if (H > Viewport.Height())
        p.Y = Viewport.Top - ScrollPosY();
    else if (FCentered)
        p.Y = Viewport.Top + (Viewport.Height() - H) / 2;
    return p;
}

void TImgView32::PlacementChanged()
{
    UpdateScrollBars();
}

void TImgView32::UpdateScrollBars()
{
    if (FUpdatingBars || !FHorz)
        return;
    FUpdatingBars = true;
    switch (FScrollBars.Visibility()) {
    case svAlways:
        FShowHorz = FShowVert = true;
        break;
    case svHidden:
        FShowHorz = FShowVert = false;
        break;
    default: {
        // A bar that appears narrows the viewport, which may call for the other bar: settle it.
        FShowHorz = FShowVert = false;
        // With 16-pixel bars, a 90×110 bitmap in a 100×100 client first needs only the vertical
        // bar; that leaves 84 of width, so the second pass adds the horizontal one.
        for (int pass = 0; pass < 3; ++pass) {
            const TSize s = GetBitmapSize();
            const TRect v = GetViewportRect();
            FShowHorz = s.cx > v.Width();
            FShowVert = s.cy > v.Height();
        }
        break;
    }
    }
    const TSize s = GetBitmapSize();
    const TRect v = GetViewportRect();
    const int32_t size = FScrollBars.Size();
    // The range is the part that does not fit: 500 wide in a viewport of 384 gives 0..116.
    FHorz->setRange(0, std::max(0, s.cx - v.Width()));
    FHorz->setPageStep(std::max(1, v.Width()));
    FVert->setRange(0, std::max(0, s.cy - v.Height()));
    FVert->setPageStep(std::max(1, v.Height()));
    // When both bars show, each stops short of the corner where they would overlap.
    FHorz->setGeometry(0, ClientHeight() - size, std::max(0, ClientWidth() - (FShowVert ? size : 0)), size);
    FVert->setGeometry(ClientWidth() - size, 0, size, std::max(0, ClientHeight() - (FShowHorz ? size : 0)));
    FHorz->setVisible(FShowHorz);
    FVert->setVisible(FShowVert);
    FHorz->raise();
    FVert->raise();
    FUpdatingBars = false;
}
