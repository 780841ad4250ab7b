/*
 * Draws the bands of the time ruler and turns mouse events on them into marker drags and playhead
 * moves. The bands read zoom and scroll position from the block and reach the window and its event
 * handlers through the host. UpdateRange picks the tick spacing that TickPlan converts to pixels
 * for PaintTicks. UpdateVisibleMarkers has to run after marker times, zoom, scrolling or size
 * change, since markers are drawn and hit-tested by the rectangles it stored. A drag runs from
 * MouseDown through MouseMove to MouseUp, and the later steps rely on what the press recorded.
 */
#include "src/cutting/ruler/TimePosbarLayers.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/cutting/ruler/TimePosbar.h"
#include "src/cutting/ruler/TimePosbarBlock.h"
#include "src/foundation/ImageScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Content pixel 0 lies at client x M when nothing is scrolled. A time is drawn at RoundPx(time /
// ms) - pos + M, so 2000 ms at 10 ms per pixel, scrolled by 50, lands at 200 - 50 + 33 = 183.
constexpr int32_t M = TTimePosbarBlock::Margin;

void SetFontSize(TBitmap32 &B, const TFont &F, int32_t Size)
{
    B.SetFont(F);
    // The size has to follow SetFont, which would otherwise overwrite it with the host's.
    B.Font().Size = Size;
    B.Font().Height = 0;
}

// Without a Mouse object the point lies far outside the window, so the hover tests made while
// painting miss.
TPoint CursorPos()
{
    return Mouse ? Mouse->CursorPos() : TPoint{-100000, -100000};
}

void SetScreenCursor(TCursor C)
{
    if (Screen)
        Screen->SetCursor(C);
}

// The shading outside the cut range up to ShadeBottom and the dashed frame around the range, shown
// through FrameClip. Both rulers' time and markers bands draw their part of it this way.
void PaintCutRange(TTimePosbarBlock &B, TBitmap32 &Buffer, TColor32 Shade, int32_t ShadeBottom,
                   const TRect &FrameClip)
{
    // Equal ends mean that no cut range is set.
    if (B.CutBegin() == B.CutEnd())
        return;
    const double ms = B.MsPerPx();
    const int32_t pos = B.ScrollPosition(), w = B.GetWidth(), hostW = B.Parent()->Width();
    // x1 and x2 are the range's ends in the view, without the margin. Clamping keeps the shading
    // between the margins when an end is scrolled out: an end at -40 becomes 0, and nothing is
    // shaded on the left.
    const int32_t x1 = std::clamp(RoundPx(B.CutBegin() / ms) - pos, 0, std::max(w, 0));
    const int32_t x2 = std::clamp(RoundPx(B.CutEnd() / ms) - pos, 0, std::max(w, 0));
    if (x1 > 0)
        Buffer.FillRectT(M, 0, x1 + M, ShadeBottom, Shade);
    if (x2 < hostW - M)
        Buffer.FillRectT(x2 + M, 0, hostW - M, ShadeBottom, Shade);
    // A cut range that covers the whole ruler gets no frame.
    if (B.CutBegin() <= B.StartTime() && B.CutEnd() >= B.EndTime())
        return;
    TClipScope clip(Buffer, FrameClip);
    Buffer.SetStipple(B.MarkerStipplePattern());
    // Restarting the pattern gives the dashes the same phase at each repaint.
    Buffer.SetStippleCounter(0);
    Buffer.SetStippleStep(0.4f);
    const TTimePosbarLayerMarkers &mk = *B.LayerMarkers;
    // The frame uses unclamped positions, so an edge scrolled out of view is removed by the clip
    // instead of being drawn at the margin.
    Buffer.FrameRectTSP(RoundPx(B.CutBegin() / ms) - pos + M, std::max(B.LayerTime->Top() - 2, 0),
                        RoundPx(B.CutEnd() / ms) - pos + M, mk.Top() + mk.Height() - 3);
}
} // namespace

// Tests a rectangle whose upper corners are cut at a slant; all four edges count as inside. With
// Taper 8 the top row is inset by 7 pixels on both sides, row 3 by 4, and from row 7 down the full
// width counts.
bool PtInMarkerShape(const TRect &Rect, const TPoint &P, int32_t Taper)
{
    int32_t d = 0;
    if (Rect.Top <= P.Y && P.Y <= Rect.Top + Taper)
        d = std::max(Taper - (P.Y - Rect.Top) - 1, 0);
    return Rect.Left + d <= P.X && P.X <= Rect.Right - d && Rect.Top <= P.Y && P.Y <= Rect.Bottom;
}

// The hour and minute flags force fields that would otherwise appear only when nonzero. 3725040 ms
// with ShowMs and LeadingZero gives "01:02:05.040"; 65000 ms without flags gives "1:05", and 5000
// ms gives "05".
QString MsToRulerText(int64_t Ms, bool ShowMs, bool ShowHours, bool ShowMinutes, bool LeadingZero)
{
    const auto pad = [](int64_t V, int Width, bool On) {
        return On ? QStringLiteral("%1").arg(V, Width, 10, QLatin1Char('0')) : QString::number(V);
    };
    const int64_t s = Ms / 1000, h = s / 3600, m = (s / 60) % 60;
    QString text;
    if (ShowHours || ShowMinutes || h > 0 || m > 0) {
        text = pad(m, 2, LeadingZero) + QLatin1Char(':') + pad(s % 60, 2, true);
        if (ShowHours || h > 0)
            text = pad(h, 2, LeadingZero) + QLatin1Char(':') + text;
    } else {
        text = pad(s % 60, 2, true);
    }
    if (ShowMs)
        text += QLatin1Char('.') + pad(Ms % 1000, 3, true);
    return text;
}

// --- the common band ---

TTimePosbarLayer::TTimePosbarLayer(TTimePosbarBlock *Parent, int32_t Top) : FParent(Parent), FTop(Top) {}

TTimePosbar &TTimePosbarLayer::Host() const
{
    return *FParent->Parent();
}

int32_t TTimePosbarLayer::ScrollPos() const
{
    return FParent->ScrollPosition();
}

// Restacks the neighbours after a height change: the markers go under the time band and the bottom
// band back to the host's lower edge. FHeight is stored first because these positions depend on
// it. The null tests allow calls before the block has created its bands.
void TTimePosbarLayer::SetHeight(int32_t Value)
{
    if (Value == FHeight)
        return;
    FHeight = Value;
    TTimePosbarBlock &b = *FParent;
    if (b.LayerMarkers && b.LayerTime)
        b.LayerMarkers->SetTop(b.LayerTime->Bottom());
    if (b.LayerScroll && b.Parent())
        b.LayerScroll->SetTop(Host().Height() - b.LayerScroll->Height());
}

void TTimePosbarLayer::SetLink(bool Value)
{
    if (Value == FLink)
        return;
    FLink = Value;
    FParent->Resize();
    Host().Repaint();
}

// Where the time band reaches below this band's top, the time band keeps those rows and the hit
// area starts at its bottom. The right and lower limits are exclusive.
bool TTimePosbarLayer::HitTest(int32_t X, int32_t Y)
{
    const int32_t top = std::max(FTop, FParent->LayerTime->Bottom());
    return X >= 0 && X < Host().Width() && Y >= top && Y < top + FHeight;
}

void TTimePosbarLayer::Paint(TBitmap32 &Buffer)
{
    // The extra column pushes the frame's right side out of the buffer, so no vertical line shows
    // there.
    const int32_t w = Buffer.Width() + 1;
    Buffer.FillRectTS(0, FTop, w, FTop + FHeight + 1, ColorBg);
    Buffer.FrameRectTS(0, FTop, w, FTop + FHeight + (LineButtom ? 0 : 1), ColorBorder);
}

// The base band ignores the mouse; bands that react to it supply their own handlers.
void TTimePosbarLayer::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
void TTimePosbarLayer::MouseMove(TShiftState, int32_t, int32_t) {}
void TTimePosbarLayer::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}

// --- the bottom band ---

TTimePosbarLayerScroll::TTimePosbarLayerScroll(TTimePosbarBlock *Parent, int32_t Top)
    : TTimePosbarLayer(Parent, Top)
{
    // The markers band's Paint leaves the same 12 rows free at the bottom of the buffer with a
    // literal of its own, so the two numbers have to change together.
    FHeight = 12;
    ColorBg = 0xFFDFDFDF;
    ColorBorder = 0xFFEEEEEE;
}

void TTimePosbarLayerScroll::Paint(TBitmap32 &Buffer)
{
    const int32_t w = Buffer.Width();
    Buffer.SetClipRect(TRect{0, FTop, w, FTop + FHeight});
    Buffer.FillRectTS(1, FTop, w, FTop + FHeight, ColorBg);
    Buffer.LineTS(0, FTop, w, FTop, ColorBorder);
    Buffer.LineTS(0, FTop + FHeight, w, FTop + FHeight, ColorBorder);
    // This clears the clip instead of restoring an earlier one, so a clip set by the caller does
    // not outlast this call.
    Buffer.ResetClipRect();
}

// --- the time scale ---

TTimePosbarLayerTime::TTimePosbarLayerTime(TTimePosbarBlock *Parent, int32_t Top)
    : TTimePosbarLayer(Parent, Top)
{
    FHeight = 38;
    ColorUnActive = 0xFF585858;
    ColorActive = 0xFF00FF00;
}

void TTimePosbarLayerTime::SetLabelFont(TBitmap32 &Bitmap) const
{
    SetFontSize(Bitmap, Host().Font(), 8);
}

// The fields shown depend on the end of the range and the tick spacing, not on Ms, so the labels
// of one ruler share a format: with an end of 4000000 the tick at 5000 reads "00:00:05".
QString TTimePosbarLayerTime::TickText(int64_t Ms) const
{
    const int32_t end = FParent->EndTime();
    return MsToRulerText(Ms, RangeInMs < 1000 || end < 60000, end >= 3600000, end >= 60000, true);
}

// Chooses the time between two labelled ticks: the widest label plus 30 pixels, converted to
// milliseconds and rounded up to a whole number of units. The zoom table is rebuilt before the
// scale is read.
void TTimePosbarLayerTime::UpdateRange()
{
    TTimePosbarBlock &b = *FParent;
    b.UpdateScaleValues();
    const double ms = b.MsPerPx();
    const int32_t end = b.EndTime();
    // Milliseconds are shown when 50 pixels cover less than a second, that is below 20 ms per
    // pixel, or when the ruler ends before one minute.
    const bool showMs = ms * 50 < 1000 || end < 60000;
    const auto spacing = [&](bool ShowMs) {
        const QString label = MsToRulerText(end, ShowMs, end >= 3600000, end >= 60000, true);
        return int32_t(std::trunc((b.LabelTextWidth(label) + 30) * ms));
    };
    RangeInMs = spacing(showMs);
    // A spacing under a second needs labels with milliseconds, which are wider, so it is measured
    // again with them. A label of 50 pixels at 10 ms per pixel gives 800; with milliseconds it may
    // take 70 pixels, which gives 1000.
    if (RangeInMs < 1000)
        RangeInMs = spacing(true);
    RangeCountMaxDiv = 4;
    RangeCountMinDiv = 3;
    int32_t unit = 0;
    if (RangeInMs > 3600000)
        unit = 3600000;
    else if (RangeInMs > 60000)
        unit = 60000;
    else if (RangeInMs > 1000)
        unit = 1000;
    else if (RangeInMs >= 100)
        unit = 100;
    else if (RangeInMs < 40)
        RangeInMs = 40;
    else
        unit = 40;
    int32_t count = 1;
    if (unit > 0) {
        // Rounds up, so labels cannot end up closer than measured: 2400 ms with a unit of 1000
        // gives count 3 and a range of 3000.
        count = (RangeInMs + unit - 1) / unit;
        RangeInMs = count * unit;
    }
    // From 2 to 9 units the middle ticks fall on whole units: count 3 gets two of them. Counts of
    // 1, 5 and 10 or more keep the four middle ticks set above, which split the range into fifths.
    if (count > 0 && count < 10 && count != 5 && count != 1) {
        RangeCountMaxDiv = count - 1;
        // With two units a single middle tick is left, so nine minor ticks split each unit into
        // tenths: a 2000 ms range gets a tick per 100 ms.
        if (count == 2 && RangeInMs >= 1000)
            RangeCountMinDiv = 9;
    }
}

// Converts the spacing to pixels at the current zoom. A range of 3000 ms at 20 ms per pixel is 150
// pixels; two middle ticks make steps of 50, and three minor ticks divide these into 12.5.
TRulerTickPlan TTimePosbarLayerTime::TickPlan() const
{
    TRulerTickPlan p;
    const double ms = FParent->MsPerPx();
    p.RangePx = float(ms != 0 ? RangeInMs / ms : RangeInMs);
    p.MajorPx = p.RangePx / float(RangeCountMaxDiv + 1);
    p.MinorPx = p.MajorPx / float(RangeCountMinDiv + 1);
    p.MaxDiv = RangeCountMaxDiv;
    p.MinDiv = RangeCountMinDiv;
    // Minor ticks 3 pixels apart or less are thinned. A middle step of 10 pixels with three minor
    // ticks gives 2.5; k becomes 3 - 1 = 2, so two ticks 3.33 pixels apart replace them. A step of
    // 8 gives k = 1, and the plan falls back to middle ticks alone.
    if (p.MinorPx <= 3) {
        const int32_t k = std::max(int32_t(std::trunc(p.MajorPx / 3)) - 1, 0);
        if (k > 1) {
            p.MinDiv = k;
            p.MinorPx = p.MajorPx / float(k + 1);
        } else {
            // The middle ticks are drawn as minor ticks.
            p.MinDiv = RangeCountMaxDiv;
            p.MaxDiv = 0;
            p.MajorPx = p.RangePx;
            p.MinorPx = p.RangePx / float(p.MinDiv + 1);
        }
    }
    const int32_t pos = ScrollPos();
    if (p.RangePx > 0)
        p.FirstX = float(RoundPx(pos / p.RangePx)) * p.RangePx - float(pos);
    return p;
}

// Paints the ground across the full width and returns the clip for the ticks without setting it.
// It also selects the label font, by which PaintTicks measures its texts, so it has to run first.
TRect TTimePosbarLayerTime::PaintGround(TBitmap32 &Buffer, int32_t Bottom)
{
    SetLabelFont(Buffer);
    const int32_t bw = Buffer.Width() + 1, right = Host().Width() - M;
    if (FGradientPhone && !FGradientPhone->Empty())
        Buffer.Draw(TRect{0, FTop, bw, FTop + FHeight}, FGradientPhone->BoundsRect(), *FGradientPhone);
    else
        Buffer.FillRectTS(0, FTop, bw, FTop + FHeight, ColorBg);
    return TRect{std::max(Buffer.ClipRect().Left, M), Buffer.ClipRect().Top, std::max(bw, right), Bottom};
}

// Walks from one labelled tick to the next up to the right margin and returns the position where
// it stopped. The rows come from the caller, which lets bands with another layout share the walk.
float TTimePosbarLayerTime::PaintTicks(TBitmap32 &Buffer, const TRulerTickPlan &p, const TRulerTickRows &r)
{
    const int32_t y0 = r.Y0, right = Host().Width() - M, pos = ScrollPos();
    float x = p.FirstX;
    // A range under a pixel would never end the walk.
    for (; p.RangePx >= 1 && x + M <= right; x += p.RangePx) {
        const int32_t X = RoundPx(x + M);
        // The unscrolled start of the ruler gets one unbroken line through the bar instead of two
        // separate strokes.
        if (pos == 0 && x == 0) {
            Buffer.LineS(M, y0 - 9, M, r.StartBottom, ColorLines);
        } else {
            Buffer.LineS(X, y0, X, y0 - 9, ColorLines);
            Buffer.LineS(X, r.MajorFrom, X, r.MajorTo, ColorLines);
        }
        // The tick's number is recovered from its position, and rounding absorbs the float error
        // of the repeated additions. With 150 pixels per range, a scroll of 370 and x = -70, n is
        // 300 / 150 = 2, so a 3000 ms range is labelled with 6000 ms. The tick at zero has no
        // label.
        if (const int64_t n = RoundPx((x + pos) / p.RangePx); n > 0) {
            const QString text = TickText(n * RangeInMs);
            const int32_t h = r.LabelHeight > 0 ? r.LabelHeight : Buffer.TextHeight(text);
            Buffer.RenderText(RoundPx(x - Buffer.TextWidth(text) / 2.0 + M), r.LabelBottom - h, text, -1,
                              ColorText);
        }
        // Step 0 is the labelled tick itself, already drawn, so it adds just the minor ticks that
        // follow it. With MaxDiv 0 this is the only step.
        for (int32_t i = 0; i <= p.MaxDiv; ++i) {
            const float xi = x + float(i) * p.MajorPx;
            if (int32_t(std::trunc(xi + M)) > right)
                continue;
            if (i > 0) {
                const int32_t Xi = int32_t(std::trunc(xi + M));
                Buffer.LineS(Xi, y0, Xi, y0 - 4, ColorMiniLines);
                Buffer.LineS(Xi, r.MiddleFrom, Xi, r.MiddleTo, ColorMiniLines);
            }
            for (int32_t j = 1; j <= p.MinDiv; ++j) {
                const int32_t Xj = int32_t(std::trunc(xi + float(j) * p.MinorPx + M));
                if (Xj > right)
                    continue;
                Buffer.LineS(Xj, y0, Xj, y0 - 2, ColorMiniLines);
                Buffer.LineS(Xj, r.MinorFrom, Xj, r.MinorTo, ColorMiniLines);
            }
        }
    }
    return x;
}

void TTimePosbarLayerTime::Paint(TBitmap32 &Buffer)
{
    // PaintGround runs before the clip takes effect, so the ground also fills the margins while
    // the rest of the band is kept out of the left one.
    TClipScope clip(Buffer, PaintGround(Buffer, Buffer.ClipRect().Bottom));
    const int32_t y0 = FTop + FHeight - 15, right = Host().Width() - M;
    Buffer.FillRectTS(M, y0 + 1, right, y0 + 5, ColorLines);
    Buffer.FillRectTS(M, y0 + 2, right, y0 + 4, ColorUnActive);
    // Active stretches go over the grey bar and below the ticks; the cut shading comes last and
    // covers them.
    PaintActiveSegments(Buffer);
    TRulerTickRows Rows;
    Rows.Y0 = y0;
    Rows.StartBottom = y0 + 13;
    Rows.MajorFrom = y0 + 5;
    Rows.MajorTo = y0 + 13;
    Rows.MiddleFrom = y0 + 5;
    Rows.MiddleTo = y0 + 9;
    Rows.MinorFrom = y0 + 5;
    Rows.MinorTo = y0 + 7;
    Rows.LabelBottom = y0 - 7;
    PaintTicks(Buffer, TickPlan(), Rows);
    PaintCutArea(Buffer);
}

// A marker's Visible flag colours the stretch from it to the next marker. Markers at 0 (visible),
// 4000 (hidden) and 10000 (visible) at 20 ms per pixel colour pixels 0 to 200 and from 500 on. The
// markers have to be in ascending time order.
void TTimePosbarLayerTime::PaintActiveSegments(TBitmap32 &Buffer)
{
    const int32_t y0 = FTop + FHeight - 15, right = Host().Width() - M, pos = ScrollPos();
    // The fills below start at y0, one row above the bar; this clip removes that row.
    TClipScope clip(Buffer, TRect{M, y0 + 1, right, y0 + 5});
    const TMarkers &m = FParent->LayerMarkers->Markers();
    if (m.empty())
        return;
    const double ms = FParent->MsPerPx();
    int32_t prevX = RoundPx(m[0].Time / ms);
    size_t last = 0;
    bool beyond = prevX - pos > right;
    for (size_t i = 1; i < m.size(); ++i) {
        const int32_t xi = RoundPx(m[i].Time / ms);
        if (xi >= pos && m[i - 1].Visible)
            Buffer.FillRectTS(prevX - pos + M, y0, xi - pos + M, y0 + 5, ColorActive);
        prevX = xi;
        last = i;
        if (beyond)
            break;
        // The walk stops one marker after the first beyond the right edge, so a stretch crossing
        // that edge is still drawn.
        beyond = xi - pos > right;
    }
    // The last stretch has no closing marker and runs to the right margin. If the walk stopped
    // early, it starts past the margin and has nothing to fill.
    if (m[last].Visible)
        Buffer.FillRectTS(prevX - pos + M, y0, right, y0 + 5, ColorActive);
}

void TTimePosbarLayerTime::PaintCutArea(TBitmap32 &Buffer)
{
    PaintCutRange(*FParent, Buffer, ColorCutArea, FTop + FHeight,
                  TRect{M, 0, Host().Width() - M, FTop + FHeight});
}

// --- the markers ---

TTimePosbarLayerMarkers::TTimePosbarLayerMarkers(TTimePosbarBlock *Parent, int32_t Top)
    : TTimePosbarLayer(Parent, Top)
{
    FHeight = 25;
    // The times match the block's initial range of 0 to 1000 ms.
    FMarkers = {TMarkerData{0, true, false}, TMarkerData{1000, true, false}};
}

// Negative counts become 0. Added markers copy the last marker's time, which keeps the order
// ascending: 0 and 1000 grown to four become 0, 1000, 1000, 1000. VisibleMarkers is not rebuilt
// here.
void TTimePosbarLayerMarkers::SetMarkerCount(int32_t Value)
{
    Value = std::max(Value, 0);
    if (Value == MarkerCount())
        return;
    const int64_t t = FMarkers.empty() ? 0 : FMarkers.back().Time;
    FMarkers.resize(size_t(Value), TMarkerData{t, true, false});
}

// A negative index means no selection, and the value is not checked against the count. The event
// comes last, so its handler finds the new index and an updated VisibleMarkers, and it is not
// raised when the index stays the same.
void TTimePosbarLayerMarkers::SetSelectIndex(int32_t Value)
{
    if (Value == FSelectIndex)
        return;
    FSelectIndex = Value;
    UpdateVisibleMarkers();
    Host().Invalidate();
    if (Host().OnSelectMarker)
        Host().OnSelectMarker(this);
}

// Translates the selected marker into a position in VisibleMarkers; -1 means that none is selected
// or that it is out of view.
int32_t TTimePosbarLayerMarkers::GetSelectVisibleIndex() const
{
    for (size_t i = 0; i < VisibleMarkers.size(); ++i)
        if (VisibleMarkers[i].Index == FSelectIndex)
            return int32_t(i);
    return -1;
}

bool TTimePosbarLayerMarkers::HitTest(int32_t X, int32_t Y)
{
    // A negative offset lifts the hit area into the time band: with the time band ending at 43, an
    // offset of -8 and a height of 25, rows 35 to 59 belong to the markers.
    const int32_t t = std::max(FTop, FParent->LayerTime->Bottom()) + FTopMarkerOfset;
    return X >= 0 && X < Host().Width() && Y >= t && Y < t + FHeight;
}

// Stores client rectangles for a contiguous run of markers, and MouseMove relies on that run when
// it checks the first and last index. A marker at 2000 ms with 10 ms per pixel, scroll 50 and a
// picture 15 wide gets x = 200 and spans 176 to 191.
void TTimePosbarLayerMarkers::UpdateVisibleMarkers()
{
    VisibleMarkers.clear();
    if (FMarkers.empty())
        return;
    const TBitmap32 *pic = FMarkerDrawer.NormalDrawer.BitmapLeft;
    const int32_t W = pic ? pic->Width() : 0, half = W / 2;
    const int32_t bottom = pic ? FTop + pic->Height() + FTopMarkerOfset : FTop + FHeight;
    const int32_t pos = ScrollPos(), right = Host().Width() - M;
    const double ms = FParent->MsPerPx();
    bool beyond = false;
    for (size_t i = 0; i < FMarkers.size(); ++i) {
        const int32_t x = RoundPx(FMarkers[i].Time / ms);
        // A picture's width of slack keeps markers whose picture still reaches into the view from
        // the left.
        if (x < pos - W)
            continue;
        VisibleMarkers.push_back(TMarkerDrawInfo{
            int32_t(i), TRect{x - pos + M - half, FTop + FTopMarkerOfset, x - pos + M + W - half, bottom},
            int32_t(FMarkers[i].Time), FMarkers[i].Visible});
        if (beyond)
            break;
        beyond = x - pos > right;
    }
}

// Takes screen coordinates, as CursorPos and the mouse handlers supply them. VisibleIndex -1
// searches the list; another value tests just that entry, and one out of range yields a miss.
THitTestInfoMarker TTimePosbarLayerMarkers::HitTestMarker(int32_t X, int32_t Y, int32_t VisibleIndex)
{
    THitTestInfoMarker r;
    const TPoint P = Host().ScreenToClient(TPoint{X, Y});
    const int32_t sel = GetSelectVisibleIndex(), n = int32_t(VisibleMarkers.size());
    const auto test = [&](int32_t i) {
        const TRect &rc = VisibleMarkers[size_t(i)].Rect;
        // The selected marker is drawn on top and shields the others; a later marker covers an earlier one.
        if (sel >= 0 && i != sel && PtInMarkerShape(VisibleMarkers[size_t(sel)].Rect, P))
            return false;
        if (!PtInMarkerShape(rc, P))
            return false;
        if (i < n - 1 && i != sel && PtInMarkerShape(VisibleMarkers[size_t(i) + 1].Rect, P))
            return false;
        r.DxDy = TPoint{P.X - rc.Left, P.Y - rc.Top};
        r.IsMarker = true;
        r.MarkerIndex = VisibleMarkers[size_t(i)].Index;
        r.VisibleIndex = i;
        r.Cursor = crHandPoint;
        return true;
    };
    if (VisibleIndex == -1) {
        for (int32_t i = 0; i < n; ++i) {
            // The column check spares the shape tests for markers away from the pointer.
            const TRect &rc = VisibleMarkers[size_t(i)].Rect;
            if (rc.Left <= P.X && P.X <= rc.Right && test(i))
                break;
        }
    } else if (VisibleIndex >= 0 && VisibleIndex < n) {
        const TRect &rc = VisibleMarkers[size_t(VisibleIndex)].Rect;
        if (rc.Left <= P.X && P.X <= rc.Right && rc.Top <= P.Y && P.Y <= rc.Bottom)
            test(VisibleIndex);
    }
    return r;
}

void TTimePosbarLayerMarkers::DrawMarker(int32_t VisibleIndex, TBitmap32 &Buffer, const TRect &Rect)
{
    if (VisibleIndex < 0 || VisibleIndex >= int32_t(VisibleMarkers.size()))
        return;
    const int32_t index = VisibleMarkers[size_t(VisibleIndex)].Index;
    // VisibleMarkers can be older than the marker list, for example after SetMarkerCount has
    // shrunk it.
    if (index < 0 || index >= MarkerCount())
        return;
    int32_t mode = 0;
    // The Select flag sets the picture's state, while FSelectIndex picks the set of pictures; the
    // two are independent. Hover is not shown while a button is down.
    if (FMarkers[size_t(index)].Select)
        mode = 2;
    else if (!FParent->MouseIsDown()) {
        const TPoint c = CursorPos();
        if (HitTestMarker(c.X, c.Y, VisibleIndex).IsMarker)
            mode = 1;
    }
    (index == FSelectIndex ? FMarkerSelectDrawer : FMarkerDrawer).Draw(Rect, Buffer, mode);
    if (FParent->MarkerNumberVisible()) {
        const QString text = QString::number(index + 1);
        const int32_t RW = Rect.Width(), RH = Rect.Height();
        const int32_t w = Buffer.TextWidth(text), h = Buffer.TextHeight(text);
        // An odd spare pixel goes to the left of the number: a 15 wide marker and a 6 wide text
        // leave 9, so the text starts at 4 + 1 = 5.
        Buffer.RenderText(Rect.Left + (RW - w) / 2 + (RW - w) % 2, Rect.Bottom - (RH - h - 6) / 2 - h, text,
                          1, ColorText);
    }
}

int32_t TTimePosbarLayerMarkers::PaintClipTop() const
{
    return FParent->LayerTime->Bottom() + FTopMarkerOfset;
}

// Leaves the bounds that MouseMove passes by reference as they are, so here the neighbours and the
// range limit a drag.
void TTimePosbarLayerMarkers::LimitDrag(int64_t &, int64_t &) const {}

void TTimePosbarLayerMarkers::Paint(TBitmap32 &Buffer)
{
    const TBitmap32 *pic = FMarkerDrawer.NormalDrawer.BitmapLeft;
    const int32_t W = pic ? pic->Width() : 0, h = W / 2 + W % 2, pos = ScrollPos();
    // With a picture 15 wide, h is 8: at scroll 0 the clip starts 8 pixels inside the margin, at 3
    // it starts 5 inside, and from 8 on at the margin. The right side mirrors this at the end of
    // the scroll range.
    const int32_t left = std::max(h - pos, 0);
    const int32_t right = std::min(h, FParent->ScrollMax() - FParent->ScrollPageSize() - pos);
    // Markers overhang a margin by half a picture only at the ends of the scroll range.
    TClipScope clip(Buffer,
                    TRect{M - left, PaintClipTop(), Host().Width() + h - right - M, Buffer.Height() - 12});
    TTimePosbarLayer::Paint(Buffer);
    PaintCutArea(Buffer);
    SetFontSize(Buffer, Host().Font(), 9);
    // Shrinks the font until the highest marker number fits the picture, stopping once the size
    // drops below 4.
    if (pic)
        while (Buffer.Font().Size >= 4 && Buffer.TextWidth(QString::number(MarkerCount())) > pic->Width())
            Buffer.Font().Size -= 1;
    for (size_t i = 0; i < VisibleMarkers.size(); ++i)
        DrawMarker(int32_t(i), Buffer, VisibleMarkers[i].Rect);
    // The selected marker is drawn a second time so that it covers its neighbours, as
    // HitTestMarker assumes.
    if (const int32_t sel = GetSelectVisibleIndex(); sel >= 0)
        DrawMarker(sel, Buffer, VisibleMarkers[size_t(sel)].Rect);
}

void TTimePosbarLayerMarkers::PaintCutArea(TBitmap32 &Buffer)
{
    PaintCutRange(*FParent, Buffer, ColorCutArea, FTop + FHeight,
                  TRect{M, FTop, Host().Width() - M, FTop + FHeight});
}

// Records the press in screen coordinates as the origin of a possible drag. The marker hit is
// selected at once because MouseMove drags the selected marker.
void TTimePosbarLayerMarkers::MouseDown(TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    const TPoint P = Host().ClientToScreen(TPoint{X, Y});
    FLastMouseDown = P;
    FMDown = true;
    FLastHScrollPosition = ScrollPos();
    FLastHitTestInfo = HitTestMarker(P.X, P.Y, -1);
    if (FLastHitTestInfo.IsMarker && FLastHitTestInfo.MarkerIndex >= 0 &&
        FLastHitTestInfo.MarkerIndex != Host().MarkerIndex())
        SetSelectIndex(FLastHitTestInfo.MarkerIndex);
}

void TTimePosbarLayerMarkers::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    using enum TTimePosbarMovingMode;
    TTimePosbarBlock &b = *FParent;
    TTimePosbar &host = Host();
    const TPoint P = host.ClientToScreen(TPoint{X, Y});
    if (b.MouseIsDown() && Shift.Contains(ssLeft)) {
        const bool hit = FLastHitTestInfo.IsMarker && FLastHitTestInfo.MarkerIndex >= 0;
        const bool moving = b.MovingMode != mmNone;
        // A drag begins after 4 pixels of horizontal travel, so a slightly shaky click moves
        // nothing. Once it runs the threshold is dropped, and the marker can return close to its
        // start.
        if ((hit || b.MovingMode == mmMarkerFromComponent) &&
            (std::abs(P.X - FLastMouseDown.X) >= 4 || moving) && host.MouseButton() == mbLeft) {
            // Covers a selection that was cleared during the drag.
            if (FSelectIndex < 0 && moving)
                FSelectIndex = FMovingMarkerIndex;
            // A marker scrolled out of view is not dragged.
            if (VisibleMarkers.empty() || FSelectIndex < VisibleMarkers.front().Index ||
                FSelectIndex > VisibleMarkers.back().Index || FSelectIndex >= MarkerCount())
                return;
            if (b.MovingMode == mmNone) {
                FMovingMarkerIndex = FSelectIndex;
                // Later moves are computed from this time and the press point, not from the
                // previous move, so rounding does not add up.
                FOldMovingTime = FMarkers[size_t(FSelectIndex)].Time;
                b.SetIsMoving(this, mmMarkerFromComponent);
            }
            b.MovingPos = TPoint{std::clamp(X, 0, std::max(host.Width(), 0)), Y};
            const int64_t dT = RoundPx((P.X - FLastMouseDown.X) * b.MsPerPx());
            const int64_t step = std::max<int64_t>(b.VideoFrameDuration / 1000, 1);
            const size_t s = size_t(FSelectIndex);
            // Neighbours stay at least one step apart: a frame in whole milliseconds, or 1 ms
            // without a grid. The first and last markers are bounded by the range instead.
            int64_t lo = s > 0 ? FMarkers[s - 1].Time + step : b.StartTime();
            int64_t hi = s + 1 < FMarkers.size() ? FMarkers[s + 1].Time - step : b.EndTime();
            LimitDrag(lo, hi);
            int64_t t = FOldMovingTime + dT;
            // Snaps down to the frame grid through integer division, so the order of the
            // operations matters: 1234 ms with 40000 µs frames gives 1234000 / 40000 = 30, then 30
            // * 40000 / 1000 = 1200.
            if (b.VideoFrameDuration > 0)
                t = t * 1000 / b.VideoFrameDuration * b.VideoFrameDuration / 1000;
            t = std::min(std::max<int64_t>(t, b.StartTime()), hi);
            // Below lo the marker stays where it was.
            if (lo <= t && t <= hi) {
                FMarkers[s].Time = t;
                host.Resize();
                if (host.OnMoveMarker)
                    host.OnMoveMarker(&b, FMovingMarkerIndex, true, t, FOldMovingTime);
            }
        }
    } else if (P != FLastMouseMove) {
        const THitTestInfoMarker info = HitTestMarker(P.X, P.Y, -1);
        SetScreenCursor(info.Cursor != -1 ? info.Cursor : crDefault);
        if (info.IsMarker && info.MarkerIndex != FMarkerIndexMouseMoved) {
            // The old marker's leave event comes before the new one's enter event, so handlers see
            // them in pairs.
            if (FMarkerIndexMouseMoved >= 0 && host.OnMarkerMouseLeave)
                host.OnMarkerMouseLeave(&host, FMarkerIndexMouseMoved);
            FMarkerIndexMouseMoved = info.MarkerIndex;
            if (host.OnMarkerMouseEnter)
                host.OnMarkerMouseEnter(&host, info.MarkerIndex);
            host.CursorDragTag = 8;
        } else if (!info.IsMarker) {
            host.CursorDragTag = 0;
            if (FMarkerIndexMouseMoved >= 0) {
                const int32_t left = FMarkerIndexMouseMoved;
                // Cleared before the handler runs, so a mouse move triggered from there does not
                // report the same leave twice.
                FMarkerIndexMouseMoved = -1;
                if (host.OnMarkerMouseLeave)
                    host.OnMarkerMouseLeave(&host, left);
            }
        }
    }
    FLastMouseMove = P;
}

void TTimePosbarLayerMarkers::MouseUp(TMouseButton, TShiftState, int32_t, int32_t)
{
    TTimePosbarBlock &b = *FParent;
    FMDown = false;
    // The drag ends also when a handler throws.
    struct TEnd {
        TTimePosbarLayerMarkers &L;
        ~TEnd()
        {
            L.FMovingMarkerIndex = -1;
            L.FParent->SetIsMoving(&L, TTimePosbarMovingMode::mmNone);
            L.FLastHitTestInfo.MarkerIndex = -1;
        }
    } end{*this};
    // A plain click has no moving mode, so it ends without the event and the resize.
    if (FLastHitTestInfo.IsMarker && b.MovingMode != TTimePosbarMovingMode::mmNone &&
        FMovingMarkerIndex >= 0) {
        const int32_t i =
            FSelectIndex >= 0 && FSelectIndex < MarkerCount() ? FSelectIndex : FMovingMarkerIndex;
        // If the marker has been removed meanwhile, the time from before the drag is reported.
        const int64_t t = i < MarkerCount() ? FMarkers[size_t(i)].Time : FOldMovingTime;
        if (Host().OnAfterMoveMarker)
            Host().OnAfterMoveMarker(&b, FMovingMarkerIndex, true, t, FOldMovingTime);
        Host().Resize();
    }
}

// --- the playhead ---

TTimePosbarLayerThumb::TTimePosbarLayerThumb(TTimePosbarBlock *Parent, int32_t Top)
    : TTimePosbarLayer(Parent, Top)
{
}

int32_t TTimePosbarLayerThumb::PictureWidth() const
{
    const TBitmap32 *pic = FThumbDrawer.NormalDrawer.BitmapLeft;
    return pic ? pic->Width() : 0;
}

// Centres the picture on the current time: 5000 ms at 20 ms per pixel, scroll 50 and a width of 21
// give 250 - 50 - 10 + 33 = 223. Without a picture the empty rectangle at -1 catches no hits.
TRect TTimePosbarLayerThumb::Rect() const
{
    if (!FThumbDrawer.NormalDrawer.BitmapLeft)
        return TRect{-1, -1, -1, -1};
    const int32_t W = PictureWidth();
    const int32_t left = RoundPx(FParent->TimePosition() / FParent->MsPerPx()) - ScrollPos() - W / 2 + M;
    return TRect{left, FTop, left + W, FTop + 38};
}

// Covers the whole strip of the upper 37 rows, not just the picture, so a press beside the
// playhead moves it there.
bool TTimePosbarLayerThumb::HitTest(int32_t X, int32_t Y)
{
    return M - PictureWidth() / 2 <= X + FdX && X + FdX < Host().Width() && Y >= 0 && Y < 37;
}

bool TTimePosbarLayerThumb::HitTestTumb(const TPoint &APoint) const
{
    const TBitmap32 *pic = FThumbDrawer.NormalDrawer.BitmapLeft;
    if (!pic)
        return false;
    const TRect r = Rect();
    if (APoint.X < r.Left || APoint.X >= r.Right || APoint.Y < r.Top || APoint.Y >= r.Bottom)
        return false;
    const int32_t x = APoint.X - r.Left, y = APoint.Y - r.Top;
    // Transparent pixels of the picture do not count as a hit. The size is checked first because
    // Rect has a fixed height that the picture need not share.
    return x < pic->Width() && y < pic->Height() && (pic->Pixel(x, y) >> 24) != 0;
}

void TTimePosbarLayerThumb::MouseDown(TMouseButton, TShiftState Shift, int32_t X, int32_t Y)
{
    FdX = 0;
    // The second press of a double click starts no drag.
    if (Shift.Contains(ssDouble))
        return;
    FIsMoving = HitTest(X, Y);
    if (!FIsMoving)
        return;
    TTimePosbar &host = Host();
    FParent->MovingPos = TPoint{X, -1};
    host.TimerHelper()->SetTag(4);
    host.TimerHelper()->SetEnabled(true);
    const TRect r = Rect();
    // A press on the picture keeps its grab offset; elsewhere the playhead centres on the pointer.
    FMovingDx = HitTestTumb(TPoint{X, Y}) ? X - r.Width() / 2 - r.Left : 0;
    if (host.OnBeginChangeTime)
        host.OnBeginChangeTime(&host);
    // Applies the press position at once, after the begin event, so a click without movement also
    // sets the time.
    MouseMove(Shift, X, Y);
}

void TTimePosbarLayerThumb::MouseMove(TShiftState, int32_t X, int32_t Y)
{
    if (!FIsMoving) {
        SetScreenCursor(HitTestTumb(TPoint{X, Y}) ? crHandPoint : crDefault);
        return;
    }
    TTimePosbar &host = Host();
    TTimePosbarBlock &b = *FParent;
    b.MovingPos = TPoint{X, Y};
    // Keeps the picture's centre from going further left than half its width before the margin;
    // the resulting time is then held between 0 and EndTime.
    const int32_t x = std::max(std::min(X + FdX, host.Width()), M - PictureWidth() / 2);
    int64_t t = std::max<int64_t>(RoundPx(b.MsPerPx() * (x + ScrollPos() - FMovingDx - M)), 0);
    // Written before the event, so a handler reads the new time from the block.
    b.SetTimePositionNoScroll(std::min<int64_t>(t, b.EndTime()));
    if (host.OnMoveChangeTime)
        host.OnMoveChangeTime(&host);
    SetScreenCursor(crHandPoint);
}

void TTimePosbarLayerThumb::MouseUp(TMouseButton, TShiftState Shift, int32_t X, int32_t Y)
{
    TTimePosbar &host = Host();
    struct TEnd {
        TTimePosbarLayerThumb &L;
        TTimer *T;
        ~TEnd()
        {
            // Runs on leaving MouseUp, even when a handler throws, and also after a press that
            // started no drag.
            L.FIsMoving = false;
            T->SetTag(1);
            T->SetEnabled(false);
            L.FMovingDx = 0;
            L.FdX = 0;
        }
    } end{*this, host.TimerHelper()};
    if (FIsMoving) {
        // Takes over the release position while FIsMoving is still set; otherwise this call would
        // just update the cursor.
        MouseMove(Shift, X, Y);
        if (host.OnEndChangeTime)
            host.OnEndChangeTime(&host);
    }
}

void TTimePosbarLayerThumb::Paint(TBitmap32 &Buffer)
{
    TTimePosbar &host = Host();
    int32_t mode = 0;
    if (FIsMoving)
        mode = 2;
    else if (HitTestTumb(host.ScreenToClient(CursorPos())))
        mode = 1;
    const int32_t W = PictureWidth(), h = W / 2 + W % 2, pos = ScrollPos();
    const int32_t c = std::max(h - pos, 0);
    const int32_t d = std::min(FParent->ScrollMax() - FParent->ScrollPageSize() - pos, h);
    const TTimePosbarLayerMarkers &mk = *FParent->LayerMarkers;
    // The clip ends where the marker pictures begin, so the playhead does not cover them. At the
    // ends of the scroll range it may overhang the margins by half its width, as the markers do.
    TClipScope clip(Buffer, TRect{M - c, 0, h + host.Width() - d - M, mk.Top() + mk.TopMarkerOfset()});
    FThumbDrawer.Draw(Rect(), Buffer, mode);
}
