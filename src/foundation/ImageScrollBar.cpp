#include "src/foundation/ImageScrollBar.h"

#include "src/foundation/PictureControlDraw.h"

#include "platform/vcl/Timer.h"

#include <algorithm>
#include <cmath>

using picturedraw::DrawPicture;
using picturedraw::StretchPicture;

namespace
{
int32_t RoundInt(double V)
{
    if (!std::isfinite(V))
        return 0;
    return static_cast<int32_t>(std::clamp(std::nearbyint(V), -2147483648.0, 2147483647.0));
}
} // namespace

TImageScrollBar::TImageScrollBar(TComponent *AOwner)
    : TPaintBox(AOwner), FTimerHelper(std::make_unique<TTimer>(nullptr))
{
    FTimerHelper->SetEnabled(false);
    FTimerHelper->SetInterval(55);
    FTimerHelper->SetOnTimer([this](TObject *) { TimerTick(); });
}

TImageScrollBar::~TImageScrollBar() = default;

void TImageScrollBar::SetKind(TScrollBarKind Value)
{
    if (Value == FKind)
        return;
    FKind = Value;
    SetBounds(Left(), Top(), Height(), Width());
}

void TImageScrollBar::SetMax(int32_t Value)
{
    if (Value != FMax) {
        FMax = Value;
        Invalidate();
    }
}

void TImageScrollBar::SetPosition(int32_t Value)
{
    Value = std::max(std::min(Value, FMax - FPageSize), 0);
    if (Value == FPosition)
        return;
    FPosition = Value;
    if (OnChange)
        OnChange(this);
    Invalidate();
}

void TImageScrollBar::SetPageSize(int32_t Value)
{
    if (Value != FPageSize) {
        FPageSize = Value;
        Invalidate();
    }
}

void TImageScrollBar::SetLargeChange(int32_t Value)
{
    if (Value != FLargeChange) {
        FLargeChange = Value;
        Invalidate();
    }
}

void TImageScrollBar::SetSmallChange(int32_t Value)
{
    if (Value != FSmallChange) {
        FSmallChange = Value;
        Invalidate();
    }
}

TImageScrollBar::TLook TImageScrollBar::CurrentLook(bool Horizontal) const
{
    bool over = false;
    if (FDragMode != sbdmThumb) {
        const TPoint p = ScreenToClient(Mouse->CursorPos());
        over = Horizontal ? p.X >= ThumbX && p.X <= ThumbX + ThumbW && p.Y >= 0 && p.Y <= Height()
                          : p.Y >= ThumbY && p.Y <= ThumbY + ThumbH && p.X >= 0 && p.X <= Width();
    }
    if (FDragMode == sbdmThumb)
        return Horizontal ? TLook{&FThumbDownL, &FThumbDownC, &FThumbDownR, &FThumbDownCenter}
                          : TLook{&FThumbDownT, &FThumbDownC, &FThumbDownB, &FThumbDownCenter};
    if (over)
        return Horizontal ? TLook{&FThumbMoveL, &FThumbMoveC, &FThumbMoveR, &FThumbMoveCenter}
                          : TLook{&FThumbMoveT, &FThumbMoveC, &FThumbMoveB, &FThumbMoveCenter};
    return Horizontal ? TLook{&FThumbL, &FThumbC, &FThumbR, &FThumbCenter}
                      : TLook{&FThumbT, &FThumbC, &FThumbB, &FThumbCenter};
}

void TImageScrollBar::Paint()
{
    TPaintBox::Paint();
    if (FKind == sbHorizontal)
        PaintHorizontal(*Canvas());
    else
        PaintVertical(*Canvas());
}

void TImageScrollBar::PaintHorizontal(TCanvas &C)
{
    const int32_t w = Width(), h = Height();
    DrawPicture(C, FBackgroundL, 0, (h - FBackgroundL.Height()) / 2);
    DrawPicture(C, FBackgroundR, w - FBackgroundR.Width(), (h - FBackgroundR.Height()) / 2);
    const int32_t bt = (h - FBackgroundC.Height()) / 2;
    StretchPicture(C, FBackgroundC,
                   Rect(FBackgroundL.Width(), bt, w - FBackgroundR.Width(), bt + FBackgroundC.Height()));

    // Nothing to scroll: the track alone, and no thumb to grab.
    if (!HasRange()) {
        ThumbX = 0;
        ThumbW = 0;
        return;
    }
    const int32_t e = FThumbL.Width() + FThumbR.Width() + picturedraw::Scaled(20);
    const int32_t m = std::max(FThumbC.Width(), FThumbCenter.Width());
    ThumbW = std::max(RoundInt(double(FPageSize) / FMax * w), picturedraw::Scaled(20));
    const double f = double(FPosition) / (FMax - FPageSize);
    const bool narrow = ThumbW < e + m;
    if (narrow) {
        ThumbX = RoundInt(f * (w - std::max(ThumbW, e)));
    } else {
        ThumbW = std::max({ThumbW, FThumbC.Width() + e, FThumbCenter.Width() + e});
        ThumbX = RoundInt(f * (w - ThumbW));
    }
    const TLook look = CurrentLook(true);
    const TPicture &l = *look.Start, &c = *look.Middle, &r = *look.End, &g = *look.Grip;
    const int32_t lw = l.Width(), rw = r.Width();
    auto top = [h](const TPicture &P) { return (h - P.Height()) / 2; };
    if (narrow) {
        const int32_t cw = std::max(0, ThumbW - lw - rw);
        StretchPicture(C, l, Rect(ThumbX, top(l), ThumbX + lw, top(l) + l.Height()));
        StretchPicture(C, r, Rect(ThumbX + lw + cw, top(r), ThumbX + lw + cw + rw, top(r) + r.Height()));
        StretchPicture(C, c, Rect(ThumbX + lw, top(c), ThumbX + lw + cw, top(c) + c.Height()));
        if (cw < g.Width())
            StretchPicture(C, g, Rect(ThumbX + lw, top(g), ThumbX + lw + cw, top(g) + g.Height()));
        else
            DrawPicture(C, g, lw + ThumbX + (ThumbW - g.Width()) / 2, top(g));
        ThumbW += lw + rw;
    } else {
        DrawPicture(C, l, ThumbX, top(l));
        DrawPicture(C, r, ThumbX + ThumbW - rw, top(r));
        StretchPicture(C, c, Rect(ThumbX + lw, top(c), ThumbX + ThumbW - rw, top(c) + c.Height()));
        DrawPicture(C, g, ThumbX + (ThumbW - g.Width()) / 2, top(g));
    }
}

void TImageScrollBar::PaintVertical(TCanvas &C)
{
    const int32_t w = Width(), h = Height();
    DrawPicture(C, FBackgroundT, (w - FBackgroundT.Width()) / 2, 0);
    DrawPicture(C, FBackgroundB, (w - FBackgroundB.Width()) / 2, h - FBackgroundB.Height());
    const int32_t bl = (w - FBackgroundC.Width()) / 2;
    StretchPicture(C, FBackgroundC,
                   Rect(bl, FBackgroundT.Height(), bl + FBackgroundC.Width(), h - FBackgroundB.Height()));

    if (!HasRange()) {
        ThumbY = 0;
        ThumbH = 0;
        return;
    }
    const int32_t e = FThumbT.Height() + FThumbB.Height();
    const int32_t m = std::max(FThumbC.Height(), FThumbCenter.Height());
    ThumbH = RoundInt(double(FPageSize) / FMax * h);
    const double f = double(FPosition) / (FMax - FPageSize);
    const bool narrow = ThumbH < e + m;
    if (narrow) {
        ThumbY = RoundInt(f * (h - std::max(ThumbH, e)));
    } else {
        ThumbH = std::max({ThumbH, FThumbC.Height() + e, FThumbCenter.Height() + e});
        ThumbY = RoundInt(f * (h - ThumbH));
    }
    const TLook look = CurrentLook(false);
    const TPicture &t = *look.Start, &c = *look.Middle, &b = *look.End, &g = *look.Grip;
    const int32_t th = t.Height(), bh = b.Height();
    auto left = [w](const TPicture &P) { return (w - P.Width()) / 2; };
    if (narrow) {
        const int32_t ch = std::max(0, ThumbH - th - bh);
        StretchPicture(C, t, Rect(left(t), ThumbY, left(t) + t.Width(), ThumbY + th));
        StretchPicture(C, b, Rect(left(b), ThumbY + th + ch, left(b) + b.Width(), ThumbY + th + ch + bh));
        StretchPicture(C, c, Rect(left(c), ThumbY + th, left(c) + c.Width(), ThumbY + th + ch));
        if (ch < g.Height())
            StretchPicture(C, g, Rect(left(g), ThumbY + th, left(g) + g.Width(), ThumbY + th + ch));
        else
            DrawPicture(C, g, left(g), th + ThumbY + (ThumbH - g.Height()) / 2);
        ThumbH += th + bh;
    } else {
        DrawPicture(C, t, left(t), ThumbY);
        DrawPicture(C, b, left(b), ThumbY + ThumbH - bh);
        StretchPicture(C, c, Rect(left(c), ThumbY + th, left(c) + c.Width(), ThumbY + ThumbH - bh));
        DrawPicture(C, g, left(g), ThumbY + (ThumbH - g.Height()) / 2);
    }
}

TScrollBarDragMode TImageScrollBar::HitTest(int32_t X, int32_t Y) const
{
    if (FKind == sbHorizontal) {
        if (X >= ThumbX && X <= ThumbX + ThumbW)
            return sbdmThumb;
        return X < ThumbX ? sbdmLeft : sbdmRight;
    }
    if (Y >= ThumbY && Y <= ThumbY + ThumbH)
        return sbdmThumb;
    return Y < ThumbY ? sbdmTop : sbdmBottom;
}

void TImageScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    FDragMode = HitTest(X, Y);
    FDragPoint = {X, Y};
    FPos = FKind == sbHorizontal ? X - ThumbX : Y - ThumbY;
    // A press beside the thumb steps from the first timer tick on.
    FTimerHelper->SetEnabled(false);
    FTimerHelper->SetEnabled(FDragMode != sbdmNone && FDragMode != sbdmThumb);
    TPaintBox::MouseDown(Button, Shift, X, Y);
    Invalidate();
}

void TImageScrollBar::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (FDragMode == sbdmThumb) {
        const double room = FKind == sbHorizontal ? double(Width()) - ThumbW : double(Height()) - ThumbH;
        // A thumb as long as the bar has nowhere to go.
        if (room > 0) {
            const double f = (FKind == sbHorizontal ? X - FPos : Y - FPos) / room;
            SetPosition(RoundInt(f * (double(FMax) - FPageSize)));
        }
    }
    TPaintBox::MouseMove(Shift, X, Y);
    Invalidate();
}

void TImageScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    FTimerHelper->SetEnabled(false);
    FDragMode = sbdmNone;
    TPaintBox::MouseUp(Button, Shift, X, Y);
    Invalidate();
}

void TImageScrollBar::TimerTick()
{
    FTimerHelper->SetEnabled(false);
    const TPoint p = ScreenToClient(Mouse->CursorPos());
    const int32_t step = FLargeChange / 4;
    switch (FDragMode) {
    case sbdmLeft:
        if (p.X <= ThumbX)
            SetPosition(FPosition - step);
        break;
    case sbdmRight:
        if (p.X > ThumbX + ThumbW)
            SetPosition(FPosition + step);
        break;
    case sbdmTop:
        if (p.Y <= ThumbY)
            SetPosition(FPosition - step);
        break;
    case sbdmBottom:
        if (p.Y > ThumbY + ThumbH)
            SetPosition(FPosition + step);
        break;
    default:
        break;
    }
    if (FDragMode != sbdmNone)
        FTimerHelper->SetEnabled(true);
}
