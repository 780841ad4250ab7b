/*
 * Implements a slider that maps 64-bit values to pixels along a track, paints itself and lets the
 * user drag its position or two cut markers. ValueToPixel and PixelToPosition convert both ways,
 * sharing BarWidth for the track's length, while TrackOffset says where the track starts. PaintBar
 * records the corners of the markers it draws, and the hit tests read them, so marker hits refer
 * to the last painting. A press chooses FMoving, moves pass through DragTo and MagnetStep, and the
 * release applies the last point and returns FMoving to msNone. TPosbarEx changes only the
 * painting, through the Ex flag of PaintBar.
 */
#include "src/foundation/Posbar.h"

#include "src/foundation/PictureControlDraw.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using picturedraw::DrawPicture;
using picturedraw::HasGraphic;

namespace
{
// Round half to even, limited to the 64-bit range.
int64_t RoundToInt64(double V)
{
    // NaN and values beyond the 64-bit range are caught before the cast, whose result would be
    // undefined for them. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (std::isnan(V))
        return 0;
    V = std::nearbyint(V);
    if (V >= 9.2e18)
        return INT64_MAX;
    if (V <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(V);
}
} // namespace

TPosbar::TPosbar(TComponent *AOwner) : TPaintBox(AOwner)
{
    SetBounds(Left(), Top(), picturedraw::Scaled(150), picturedraw::Scaled(24));
}

TPosbar::~TPosbar() = default;

// Only the position is pulled along with the new limit; the cut bounds stay until their own
// setters run.
void TPosbar::SetMin(int64_t Value)
{
    if (Value == FMin)
        return;
    FMin = Value;
    if (FPosition < FMin)
        FPosition = FMin;
    Invalidate();
}

void TPosbar::SetMax(int64_t Value)
{
    if (Value == FMax)
        return;
    FMax = Value;
    if (FPosition > FMax)
        FPosition = FMax;
    Invalidate();
}

// The upper limit is applied first, so FMin wins should the range be inverted for a moment, as
// when SetMin runs ahead of SetMax.
void TPosbar::SetPosition(int64_t Value)
{
    if (Value == FPosition)
        return;
    FPosition = Value;
    if (FPosition > FMax)
        FPosition = FMax;
    if (FPosition < FMin)
        FPosition = FMin;
    Invalidate();
}

void TPosbar::SetCutMode(bool Value)
{
    if (Value != FCutMode) {
        FCutMode = Value;
        Invalidate();
    }
}

// With the end at 60 and a minimum size of 10, a request for 55 becomes 50. The begin gives way,
// never the end, so moving the whole range to the right needs SetCutEnd first.
void TPosbar::SetCutBegin(int64_t Value)
{
    if (Value == FCutBegin)
        return;
    Value = std::max(Value, FMin);
    Value = std::min(Value, FMax);
    Value = std::min(Value, FCutEnd);
    FCutBegin = std::min(Value, FCutEnd - FMinCutSize);
    // During a drag the move handler repaints.
    if (FMoving == msNone)
        Invalidate();
}

// Mirror of SetCutBegin: with the begin at 40 and a minimum size of 10, a request for 45 becomes
// 50. To move the range left, set the begin first.
void TPosbar::SetCutEnd(int64_t Value)
{
    if (Value == FCutEnd)
        return;
    Value = std::min(Value, FMax);
    Value = std::max(Value, FMin);
    Value = std::max(Value, FCutBegin);
    FCutEnd = std::max(Value, FCutBegin + FMinCutSize);
    if (FMoving == msNone)
        Invalidate();
}

void TPosbar::SetMinCutSize(int64_t Value)
{
    if (Value == FMinCutSize)
        return;
    Value = std::min(Value, FMax - FMin);
    // Stored before SetCutEnd, which reads it. A cut of 20 to 25 with a new minimum of 10 becomes
    // 20 to 30; the begin stays.
    FMinCutSize = Value;
    SetCutEnd(std::max(FCutEnd, FCutBegin + Value));
    if (FMoving == msNone)
        Invalidate();
}

void TPosbar::SetBackColor(TColor Value)
{
    if (Value != FBackColor) {
        FBackColor = Value;
        Invalidate();
    }
}

void TPosbar::SetForeColor(TColor Value)
{
    if (Value != FForeColor) {
        FForeColor = Value;
        Invalidate();
    }
}

void TPosbar::SetBorderColor(TColor Value)
{
    if (Value != FBorderColor) {
        FBorderColor = Value;
        Invalidate();
    }
}

void TPosbar::SetSize(int32_t Value)
{
    if (Value == FSize)
        return;
    // The bar is at least 2 pixels thick. The control grows to hold it but is not shrunk for a
    // thinner one.
    FSize = std::max(Value, 2);
    if (Height() < FSize)
        SetHeight(FSize);
    Invalidate();
}

void TPosbar::SetPicture(TPicture &Target, const TPicture &Value)
{
    picturedraw::CopyPicture(Target, Value, true);
    Invalidate();
}

void TPosbar::SetThumbImage(const TPicture &Value)
{
    picturedraw::CopyPicture(FThumbImage, Value, true);
    if (HasGraphic(FThumbImage))
        SetHeight(FThumbImage.Height());
    Invalidate();
}

void TPosbar::SetBgImage(const TPicture &Value)
{
    picturedraw::CopyPicture(FBgImage, Value, true);
    if (Height() < FBgImage.Height())
        SetHeight(FBgImage.Height());
    // The track's thickness follows the picture, so that PaintBar centres it by the same height.
    SetSize(FBgImage.Height());
    Invalidate();
}

// Half the thumb is left free so that its centre can stand on the track's first pixel; in cut mode
// the left marker needs its room too. A thumb 20 wide and a marker 8 wide give 18. With the bar
// hidden the track starts at the edge.
int32_t TPosbar::TrackOffset() const
{
    int32_t o = 0;
    if (FBarVisible) {
        if (FVertical)
            o = FThumbImage.Height() / 2 + FThumbImage.Height() % 2;
        else
            o = FThumbImage.Width() / 2;
        if (FCutMode)
            o += FVertical ? FCutLeftImage.Height() : FCutLeftImage.Width();
    }
    return o;
}

// The counterpart of TrackOffset: a control 300 wide with a thumb of 20 and two markers of 8
// leaves 264. The result can be zero or negative in a small control, so callers test it before
// dividing or drawing.
int32_t TPosbar::BarWidth() const
{
    int32_t l = FVertical ? Height() : Width();
    if (FBarVisible) {
        l -= FVertical ? FThumbImage.Height() : FThumbImage.Width();
        if (FCutMode)
            l -= FVertical ? FCutLeftImage.Height() + FCutRightImage.Height()
                           : FCutLeftImage.Width() + FCutRightImage.Width();
    }
    return l;
}

int64_t TPosbar::ValueToPixel(int64_t Value) const
{
    const int32_t l = BarWidth();
    // An empty range or a track with no room puts everything at its start.
    if (FMax == FMin || l <= 0)
        return 0;
    // On a 264 pixel track for 0 to 100, the value 25 lands on pixel 66. The result is not
    // limited: a value outside the range gives a pixel outside the track.
    return RoundToInt64(static_cast<double>(Value - FMin) / static_cast<double>(FMax - FMin) * l);
}

int64_t TPosbar::PixelToPosition(int64_t Pixel) const
{
    const int32_t l = BarWidth();
    if (l <= 0)
        return FMin;
    double v = static_cast<double>(Pixel) / l * static_cast<double>(FMax - FMin) + static_cast<double>(FMin);
    // Limited twice: as a double so that a pointer far outside cannot overflow, then as an integer
    // because large 64-bit limits are not exact as doubles and could be overshot by the rounding.
    v = std::clamp(v, static_cast<double>(FMin), static_cast<double>(FMax));
    return std::clamp(RoundToInt64(v), FMin, FMax);
}

void TPosbar::Paint()
{
    TPaintBox::Paint();
    // Without Ex the colour and border arguments are not used.
    PaintBar(false, 0, true);
}

void TPosbar::PaintBar(bool Ex, TColor TopColor, bool SingleBorder)
{
    TCanvas &c = *Canvas();
    const int32_t w = Width(), h = Height();
    const int32_t o = TrackOffset();
    const int32_t l = BarWidth();
    const int32_t s = FBarVisible ? FSize : 0;
    // The margin that centres the bar across the control: height 24 and size 10 give 7. With the
    // bar hidden both margin and thickness are 0, which puts the cut markers at the edge.
    const int32_t a = FBarVisible ? ((FVertical ? w : h) - FSize) / 2 : 0;

    FCurrentPos = ValueToPixel(FPosition);
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    if (HasGraphic(FThumbImage))
        FCurrentPos = std::clamp<int64_t>(FCurrentPos, 0, std::max(l, 0));
    const int32_t cur = static_cast<int32_t>(FCurrentPos);

    // Sets fill and outline together; each rectangle below uses the colours of the latest call.
    auto colours = [&c](TColor Brush, TColor Pen) {
        c.Brush().Color = ColorToRGB(Brush);
        c.Brush().Style = bsSolid;
        c.Pen().Color = ColorToRGB(Pen);
        c.Pen().Style = psSolid;
        c.Pen().Width = 1;
    };
    if (Ex) {
        colours(TopColor, TopColor);
        if (FStyle == pbsGauge && !FVertical && a > 0)
            c.Rectangle(0, 0, w, a);
        // Without a border the outline is drawn in the background colour and so disappears into
        // the bar.
        colours(FBackColor, SingleBorder ? FBorderColor : FBackColor);
    } else {
        colours(FBackColor, FBorderColor);
    }

    if (FBarVisible) {
        if (FStyle == pbsGauge) {
            if (!FVertical) {
                if (Ex)
                    c.Rectangle(0, a, w, a + s);
                else if (l > 0)
                    c.Rectangle(o, a, o + l, a + s);
            } else if (l > 0) {
                c.Rectangle(a, o, w - a, h - o);
            }
            colours(FForeColor, FForeColor);
            if (!FCutMode) {
                if (!FVertical) {
                    // With Ex the fill starts at the control's edge and runs to the far side of
                    // the thumb. For a thumb 20 wide in a control of 300, o is 10 and the track
                    // 280, so the fill ends at 20 for the minimum and at 300 for the maximum.
                    const int32_t right = Ex ? 2 * o + cur : o + cur;
                    const int32_t left = Ex ? 0 : o;
                    if (right > left)
                        c.Rectangle(left, a, right, a + s);
                } else if (cur > 0) {
                    // Vertical bars fill upwards, as the minimum is at the bottom.
                    c.Rectangle(a, h - o - cur, a + s, h - o);
                }
            }
        } else {
            DrawPicture(c, FBgImage, o, a);
        }
    }

    if (FCutMode) {
        colours(FForeColor, FForeColor);
        const int32_t lw = FCutLeftImage.Width(), lh = FCutLeftImage.Height();
        const int32_t rw = FCutRightImage.Width(), rh = FCutRightImage.Height();
        if (!FVertical) {
            // With an offset of 18, a track of 264 and a cut of 25 to 75 in 0 to 100, b is 84 and
            // e is 216. With the bar shown, a left marker 8 wide starts at 76 and the right one at
            // 216.
            const int64_t b = o + ValueToPixel(FCutBegin), e = o + ValueToPixel(FCutEnd);
            // With the bar shown the markers stand outside the range, else inside it.
            if (FBarVisible) {
                FLastCutLeft = {b - lw, a + s};
                FLastCutRight = {e, a + s};
            } else {
                FLastCutLeft = {b, a + s};
                FLastCutRight = {e - rw, a + s};
            }
            if (FBarVisible && FStyle == pbsGauge && e > b)
                c.Rectangle(int32_t(b), a, int32_t(e), a + s);
            const bool leftOver = !Ex && FMovingElement == meCutLeft && HasGraphic(FCutLeftMoveImage);
            const bool rightOver = !Ex && FMovingElement == meCutRight && HasGraphic(FCutRightMoveImage);
            DrawPicture(c, leftOver ? FCutLeftMoveImage : FCutLeftImage, int32_t(FLastCutLeft.X),
                        int32_t(FLastCutLeft.Y));
            DrawPicture(c, rightOver ? FCutRightMoveImage : FCutRightImage, int32_t(FLastCutRight.X),
                        int32_t(FLastCutRight.Y));
        } else {
            // Pixels count from the bottom here, so the begin normally has the larger Y; the
            // rectangle below therefore sorts the two.
            const int64_t b = h - o - ValueToPixel(FCutBegin), e = h - o - ValueToPixel(FCutEnd);
            if (FBarVisible) {
                FLastCutLeft = {a + s, b};
                FLastCutRight = {a + s, e - rh};
            } else {
                FLastCutLeft = {a + s, b - lh};
                FLastCutRight = {a + s, e};
            }
            if (FBarVisible && FStyle == pbsGauge && b != e)
                c.Rectangle(a, int32_t(std::min(b, e)), a + s, int32_t(std::max(b, e)));
            DrawPicture(c, FCutLeftImage, int32_t(FLastCutLeft.X), int32_t(FLastCutLeft.Y));
            DrawPicture(c, FCutRightImage, int32_t(FLastCutRight.X), int32_t(FLastCutRight.Y));
        }
    }

    if (FBarVisible) {
        const bool over = !Ex && FMovingElement == meThumb && HasGraphic(FThumbMoveImage);
        const TPicture &thumb = over ? FThumbMoveImage : FThumbImage;
        // Placement always uses the normal thumb's size, so a hover picture of another size shares
        // its corner, not its centre.
        const int32_t tw = FThumbImage.Width(), th = FThumbImage.Height();
        if (!FVertical)
            DrawPicture(c, thumb, o + cur - tw / 2, (h - th) / 2);
        else
            DrawPicture(c, thumb, (w - tw) / 2, h - o - cur - th / 2);
    }
}

// Besides answering, this stores the pointer's distance from the marker's corner in FCutDxDy for
// DragTo, and a miss stores 0. Calling it therefore has an effect even when the result is ignored.
// Edges count as hits on all sides.
bool TPosbar::HitMarker(const TPoint64 &Corner, const TPicture &Marker, int32_t X, int32_t Y)
{
    const bool hit =
        X >= Corner.X && X <= Corner.X + Marker.Width() && Y >= Corner.Y && Y <= Corner.Y + Marker.Height();
    int32_t d = 0;
    if (hit)
        d = int32_t(FVertical ? Corner.Y - Y : Corner.X - X);
    if (!FBarVisible)
        d = std::abs(d);
    if (FVertical)
        FCutDxDy.Y = d;
    else
        FCutDxDy.X = d;
    return hit;
}

bool TPosbar::HitCutLeft(int32_t X, int32_t Y)
{
    return HitMarker(FLastCutLeft, FCutLeftImage, X, Y);
}

bool TPosbar::HitCutRight(int32_t X, int32_t Y)
{
    return HitMarker(FLastCutRight, FCutRightImage, X, Y);
}

bool TPosbar::HitThumb(int32_t X, int32_t Y) const
{
    if (!FBarVisible)
        return false;
    const int64_t c = FMovingPosition + TrackOffset();
    const int32_t h = Height();
    if (HasGraphic(FThumbImage)) {
        const int32_t tw = FThumbImage.Width(), th = FThumbImage.Height();
        const int32_t top = (h - th) / 2;
        return X >= c - tw / 2 && X <= c + tw / 2 && Y >= top && Y <= top + th;
    }
    return X == c && Y >= 0 && Y <= h;
}

// Turns a control coordinate into a track pixel: X 84 with an offset of 18 gives 66. Vertically it
// counts from the bottom. The result may lie outside the track; PixelToPosition limits the value
// later.
int64_t TPosbar::TrackPoint(int32_t X, int32_t Y) const
{
    return FVertical ? int64_t(Height()) - Y - TrackOffset() : int64_t(X) - TrackOffset();
}

void TPosbar::DragTo(int64_t P)
{
    const int64_t d = FVertical ? FCutDxDy.Y : FCutDxDy.X;
    switch (FMoving) {
    case msProgress:
        FMovingPosition = P;
        SetPosition(PixelToPosition(P));
        break;
    case msLeftCut:
        FMovingPosition = P - d;
        SetCutBegin(PixelToPosition(P - d));
        break;
    case msRightCut:
        FMovingPosition = P + d;
        SetCutEnd(PixelToPosition(P + d));
        break;
    // A release can arrive with no drag running, for instance after a press of another button;
    // nothing must move then.
    case msNone:
        break;
    }
}

// FMagneticState is 0 until the magnet has caught, 1 while it holds and 2 once it is finished for
// this drag. DragTo must run first: it sets FPosition from the pointer, so the distance is the
// pointer's and the user can pull free.
void TPosbar::MagnetStep()
{
    if (!FUseMagnetization || FMagneticState == 2)
        return;
    const int32_t l = BarWidth();
    if (l <= 0)
        return;
    // Value units per pixel: 0 to 1000 on 200 pixels gives 5. With the magnet at 500, a pointer at
    // 460 is 8 pixels away and snaps; at 560 it is 12 away and lets go until the next press.
    const double k = static_cast<double>(FMax - FMin) / l;
    if (k == 0)
        return;
    // Within ten pixels of the magnet the thumb sticks once; pulled away it stays free.
    if (std::fabs(static_cast<double>(FPosition - FMagneticValue)) / std::fabs(k) <= 10) {
        if (FMagneticState == 0)
            FMagneticState = 1;
        SetPosition(FMagneticValue);
    } else if (FMagneticState == 1) {
        FMagneticState = 2;
    }
}

void TPosbar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TPaintBox::MouseDown(Button, Shift, X, Y);
    FMagneticState = 0;
    // The second press of a double click starts no drag and reports no begin, though its release
    // still reports an end.
    if (Shift.Contains(ssDouble))
        return;
    OldMousePos = {X, Y};
    const int64_t p = TrackPoint(X, Y);
    FMovingPosition = p;
    // The left marker is tried first and wins where the two overlap. The right one is tested only
    // after a miss, so FCutDxDy belongs to the marker that was chosen.
    if (FCutMode && Button == mbLeft && HitCutLeft(X, Y)) {
        FMoving = msLeftCut;
    } else if (FCutMode && Button == mbLeft && HitCutRight(X, Y)) {
        FMoving = msRightCut;
    } else if (Button == mbLeft) {
        FMoving = msProgress;
        // A drag that starts on the magnet never snaps.
        if (FPosition == FMagneticValue)
            FMagneticState = 2;
        SetPosition(PixelToPosition(p));
    } else {
        // Other buttons drag nothing, yet the begin event below is still sent, with msNone.
        FMoving = msNone;
    }
    if (OnChangePosBegin)
        OnChangePosBegin(this, FMoving, FPosition);
}

void TPosbar::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TPaintBox::MouseMove(Shift, X, Y);
    if (FMoving == msNone) {
        // Hover is tracked only in cut mode and only between drags, so the element under the
        // pointer keeps its hover picture while it is dragged.
        if (FCutMode) {
            TMovingElement e = meNone;
            if (HitCutLeft(X, Y))
                e = meCutLeft;
            else if (HitCutRight(X, Y))
                e = meCutRight;
            else if (HitThumb(X, Y))
                e = meThumb;
            if (e != FMovingElement) {
                FMovingElement = e;
                Invalidate();
            }
        }
        return;
    }
    // A move event without movement changes and reports nothing.
    if (X == OldMousePos.X && Y == OldMousePos.Y)
        return;
    DragTo(TrackPoint(X, Y));
    if (FMoving == msProgress)
        MagnetStep();
    OldMousePos = {X, Y};
    if (OnChangePosMoving)
        OnChangePosMoving(this, FMoving, FPosition);
    Invalidate();
}

void TPosbar::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TPaintBox::MouseUp(Button, Shift, X, Y);
    DragTo(TrackPoint(X, Y));
    // DragTo has just put the position back under the pointer, so a magnet that still holds must
    // be applied again. A click near it without a move leaves state 0 and is not snapped.
    if (FMoving == msProgress && FUseMagnetization && FMagneticState == 1)
        SetPosition(FMagneticValue);
    // Kept for the event, while FMoving is cleared before it: a handler sees no drag running, and
    // cut setters it calls repaint by themselves.
    const TMovingState state = FMoving;
    FMoving = msNone;
    if (OnChangePosEnd)
        OnChangePosEnd(this, state, FPosition);
    Invalidate();
}

// ---- TPosbarEx ----

TPosbarEx::TPosbarEx(TComponent *AOwner) : TPosbar(AOwner)
{
    FTopColor = BorderColor();
}

TPosbarEx::~TPosbarEx() = default;

void TPosbarEx::SetTopColor(TColor Value)
{
    if (Value != FTopColor) {
        FTopColor = Value;
        Invalidate();
    }
}

void TPosbarEx::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value != FBorderStyle) {
        FBorderStyle = Value;
        Invalidate();
    }
}

void TPosbarEx::Paint()
{
    // No paint-box base painting here: the band and bar cover the control.
    PaintBar(true, FTopColor, FBorderStyle == bsSingle);
}

void SetRoundThumb(TPosbar &Bar, int32_t Size)
{
    // Smaller requests are raised to 6 pixels. The control's height becomes this size too, through
    // SetThumbImage.
    Size = std::max(Size, 6);
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x8C, 0x8C, 0x8C), 1.0));
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        // The half-pixel inset keeps the one-pixel outline whole: for size 16 the ellipse runs
        // from 0.5 to 15.5 and its line reaches exactly 0 and 16.
        p.drawEllipse(QRectF(0.5, 0.5, Size - 1, Size - 1));
    }
    TBitmap bitmap;
    bitmap.AssignImage(image.convertToFormat(QImage::Format_ARGB32));
    TPicture thumb;
    thumb.SetGraphic(&bitmap);
    Bar.SetThumbImage(thumb);
}
