/*
 * Converts times to pixels of a zoomable, scrolling strip and back, to paint and drag a ruler
 * thumb and the key-point marks of one area. A content pixel is time divided by MsPerPixel;
 * subtracting the scroll position and adding StripMargin gives its place on the host. Size, scroll
 * state, pointer position, cursor and events pass through FHost. A changed range or size rebuilds
 * the zoom table first, then the label interval, then FVisibleFrames, the cached rectangles that
 * mark painting and hit tests read. A mouse press fixes which band gets the moves and the release
 * that follow.
 */
#include "src/censor/CensorBrowserBlock.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/Censors.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr TColor32 ColorLines = 0xFFB0B0B0;
constexpr TColor32 ColorUnActive = 0xFF585858;
constexpr TColor32 ColorActive = 0xFF1AB0E1;
constexpr TColor32 ColorText = 0xFF3D3D3D;
constexpr TColor32 ColorMarkText = 0xFFFFFFFF;
constexpr TColor32 ColorBand = 0xFFF4F4F4;
constexpr TColor32 ColorScrollBorder = 0xFFEEEEEE;
constexpr TColor32 ColorLineCutArea = 0xFF312AB6;
constexpr int32_t MarkTip = 8;
// Horizontal pixels a pressed mark must travel before the press becomes a drag: 3 is still a
// click, 4 starts moving.
constexpr int32_t DragThreshold = 4;

int32_t ToInt32(double V)
{
    // Converting a double outside the int32_t range is undefined behaviour, so the value is
    // limited before the cast.
    return int32_t(std::clamp(V, -2147483647.0, 2147483647.0));
}

const TBitmap32 *Picture(const TStretchDrawerEx &D)
{
    // The left bitmap of the normal drawer stands for the whole set and supplies its size; null
    // and empty both come back as null, so callers need one test.
    const TBitmap32 *b = D.NormalDrawer.BitmapLeft;
    return b && !b->Empty() ? b : nullptr;
}

// Runs its action when it goes out of scope, also while an exception passes.
template <typename F> struct TAtExit {
    F Action;
    ~TAtExit() { Action(); }
};
// Lets the braces around a lambda deduce F; an aggregate gets no such deduction by itself before
// C++20.
template <typename F> TAtExit(F) -> TAtExit<F>;

} // namespace

TCensorBrowserBlock::TCensorBrowserBlock(TCensorBrowserHost &Host) : FHost(Host)
{
    // Two background entries followed by two coloured ones make the dots of the cut frame.
    FFrameStipplePattern = {BgColor, BgColor, ColorLineCutArea, ColorLineCutArea};
}

int32_t TCensorBrowserBlock::GetWidth() const
{
    // Goes negative when the host is narrower than both margins, so a caller that divides by it
    // must set a lower limit first.
    return FHost.HostWidth() - 2 * StripMargin;
}

double TCensorBrowserBlock::MsPerPixelAt(double Scale) const
{
    // Takes the factor as a parameter so that a zoom step can still work out positions at the old
    // factor after FScale has changed.
    return StripMsPerPixel(FStartTime, FEndTime, GetWidth(), Scale);
}

double TCensorBrowserBlock::MsPerPixel() const
{
    return MsPerPixelAt(FScale);
}

// --- zoom ---

void TCensorBrowserBlock::SetScale(double Value)
{
    if (Value == FScale)
        return;
    // Taking front and back as limits needs a table sorted from smallest to largest. FIndexScale
    // is not touched here, so whoever zooms by step sets it beforehand.
    FScale = std::min(std::max(Value, FScaleValues.front()), FScaleValues.back());
    AfterScaleChange();
}

void TCensorBrowserBlock::SetCurrentIndexScale(int32_t Value)
{
    // An index outside the table is pulled to its nearest end here, while SetScaleToIndex ignores
    // such an index.
    Value = std::clamp(Value, LowIndexScaleVlues(), HighIndexScaleVlues());
    if (Value == FIndexScale)
        return;
    FIndexScale = Value;
    // Written directly instead of through SetScale, so the controls are told of the new index even
    // if both steps hold the same factor.
    FScale = FScaleValues[size_t(Value)];
    AfterScaleChange();
}

void TCensorBrowserBlock::SetScaleToIndex(int32_t ScaleIndex)
{
    if (ScaleIndex < LowIndexScaleVlues() || ScaleIndex > HighIndexScaleVlues())
        return;
    // Set before SetScale, which hands FIndexScale on to the zoom controls through
    // AfterScaleChange.
    FIndexScale = ScaleIndex;
    SetScale(FScaleValues[size_t(ScaleIndex)]);
}

void TCensorBrowserBlock::AfterScaleChange()
{
    FHost.HostInvalidate();
    FHost.UpdateScaleControls(FIndexScale, FScale);
}

int32_t TCensorBrowserBlock::ThumbPixel(double Scale) const
{
    // Counted from time 0 in unscrolled content pixels, without the margin.
    return int32_t(Round(double(FTimePosition) / MsPerPixelAt(Scale)));
}

void TCensorBrowserBlock::ScaleUp()
{
    // The old factor is needed after the change to find where the thumb stood on screen.
    const double s0 = FScale;
    if (FIndexScale >= HighIndexScaleVlues()) {
        FIndexScale = HighIndexScaleVlues();
        return;
    }
    ++FIndexScale;
    SetScale(FScaleValues[size_t(FIndexScale)]);
    // Keeps the thumb at the same screen place while the strip grows around it. If its content
    // pixel goes from 300 to 600 with the scroll at 100, a is 200, b is 600 and the new scroll
    // position is 400, which shows the thumb at 200 again.
    const int32_t a = ThumbPixel(s0) - FHost.ScrollPosition();
    const int32_t b = ThumbPixel(FScale);
    if (FHost.ScrollMax() - FHost.ScrollPageSize() < b - a) {
        if (FHost.ScrollMax() < GetWidth())
            FHost.SetScrollMax(GetWidth());
        FHost.SetScrollPageSize(std::min(FHost.ScrollMax(), FHost.HostWidth()));
    }
    FHost.SetScrollPosition(b - a);
}

void TCensorBrowserBlock::ScaleDown()
{
    const double s0 = FScale;
    if (FIndexScale <= 0) {
        FIndexScale = 0;
        return;
    }
    --FIndexScale;
    SetScale(FScaleValues[size_t(FIndexScale)]);
    // Same anchoring as in ScaleUp: a is the thumb's screen offset before the step, and the new
    // scroll position restores it.
    const int32_t a = ThumbPixel(s0) - FHost.ScrollPosition();
    FHost.SetScrollPosition(ThumbPixel(FScale) - a);
}

void TCensorBrowserBlock::UpdateScaleValues()
{
    // Subtracting in 64 bits avoids overflow, and the minimum of 1 keeps an empty range from
    // producing a zero scale.
    const double d = double(std::max<int64_t>(int64_t(FEndTime) - FStartTime, 1));
    const double w = double(std::max(GetWidth(), 1));
    const QString text = FormatStripTime(FEndTime, true, FEndTime >= 3600000, FEndTime >= 60000, true);
    // Width of the longest label, the end time with milliseconds, plus a fifth as a gap.
    const double c = double(Round(FHost.HostTextWidth(text, 8) * 1.2));
    // d / w is the time per pixel with the whole range in view. For 60000 ms on 1000 pixels and a
    // 60 pixel label, c is 72 and the largest factor is 60 / 40 * 72 = 108.
    double maxScale = d / w / 40.0 * c;
    // A text width of zero would give a largest factor of zero; the negated comparison also
    // catches NaN.
    if (!(maxScale > 0.0))
        maxScale = 1.0;
    FScaleValues = BuildZoomTable(maxScale);
    // Keeps the zoom step, not the factor: after a new range or width the same index may stand for
    // another value.
    SetScale(FScaleValues[size_t(FIndexScale)]);
}

void TCensorBrowserBlock::UpdateTimeRange()
{
    // Has to come first, because MsPerPixel below depends on the factor it sets.
    UpdateScaleValues();
    const double m = MsPerPixel();
    // Milliseconds are shown when 50 pixels cover less than a second or the strip ends before one
    // minute. At 10 ms per pixel, 50 pixels are 500 ms, so they appear.
    const bool showMs = m * 50 < 1000 || FEndTime < 60000;
    auto measure = [&](bool withMs) {
        const QString text = FormatStripTime(FEndTime, withMs, FEndTime >= 3600000, FEndTime >= 60000, true);
        // The time a label covers with a fifth added for spacing: 60 pixels at 10 ms per pixel
        // give 720 ms. Labels closer than this would run into each other.
        return ToInt32(std::trunc(FHost.HostTextWidth(text, 8) * m * 1.2));
    };
    int32_t range = measure(showMs);
    // Labels less than a second apart need milliseconds to differ, and that longer text needs its
    // own, wider measure.
    if (range < 1000)
        range = measure(true);
    // The rounded interval and its division counts are what PaintRuler spaces labels and ticks by.
    FRange = RoundStripRange(range);
}

// --- times ---

void TCensorBrowserBlock::SetStartTime(int32_t Value)
{
    if (Value == FStartTime)
        return;
    FStartTime = Value;
    UpdateTimeRange();
}

void TCensorBrowserBlock::SetEndTime(int32_t Value)
{
    if (Value == FEndTime)
        return;
    FEndTime = Value;
    UpdateTimeRange();
}

void TCensorBrowserBlock::SetCutBegin(int32_t Value)
{
    if (Value == FCutBegin)
        return;
    FCutBegin = Value;
    FHost.HostInvalidate();
}

void TCensorBrowserBlock::SetCutEnd(int32_t Value)
{
    if (Value == FCutEnd)
        return;
    FCutEnd = Value;
    FHost.HostInvalidate();
}

void TCensorBrowserBlock::SetTimePosition(int64_t Value)
{
    if (Value == FTimePosition)
        return;
    FTimePosition = Value;
    // Taken after the new time is stored but before any scrolling, so it tells how far the thumb
    // would lie outside the view.
    const TRect r = ThumbRect();
    const int32_t w = FHost.HostWidth();
    const int32_t old = FHost.ScrollPosition();
    bool scrolled = false;
    if (r.Right > w - StripMargin && !FThumbMoving) {
        // Brings the thumb's right edge to half the content width. With a content width of 900 and
        // the edge at 1200, the scroll advances by 450 + 1200 - 900 = 750 and the edge lands at
        // 450.
        FHost.SetScrollPosition(old + (w - 2 * StripMargin) / 2 + r.Right - w + 2 * StripMargin);
        // Near the end of the strip the step is cut back so that the page does not run past the
        // scroll maximum.
        if (FHost.ScrollPosition() + FHost.ScrollPageSize() > FHost.ScrollMax())
            FHost.SetScrollPosition(FHost.ScrollMax() - FHost.ScrollPageSize());
        scrolled = true;
    } else if (r.Left < StripMargin && !FThumbMoving) {
        // Going back, the thumb's left edge lands at w / 2 - StripMargin, unless the start of the
        // strip is reached first.
        FHost.SetScrollPosition(std::max(old - w / 2 + r.Left + StripMargin, 0));
        scrolled = true;
    }
    if (scrolled && FMouseDown && FMDown) {
        // A key point being dragged stays under the pointer while the strip scrolls.
        const int32_t delta = old - FHost.ScrollPosition();
        // Scrolling on by 50 moves the marks 50 to the left, so delta is -50. Pointer and press
        // position shift together, which leaves their distance, and with it the dragged time,
        // unchanged.
        if (delta != 0) {
            FHost.ShiftPointer(delta);
            FLastMouseDown.X += delta;
        }
    }
    if (scrolled && r.Right > w - StripMargin)
        FHost.HostResize();
    FHost.HostInvalidate();
}

// --- thumb ---

int32_t TCensorBrowserBlock::ThumbHalf() const
{
    const TBitmap32 *pic = Picture(ThumbDrawer);
    return pic ? pic->Width() / 2 : 0;
}

TRect TCensorBrowserBlock::ThumbRect() const
{
    const TBitmap32 *pic = Picture(ThumbDrawer);
    if (!pic)
        return {-1, -1, -1, -1};
    // Centres the picture on its time: content pixel 300, scroll position 100 and a picture 17
    // wide give a left edge of 192 + StripMargin.
    const int32_t left = ThumbPixel(FScale) - FHost.ScrollPosition() - pic->Width() / 2 + StripMargin;
    return {left, TimeTop, left + pic->Width(), TimeTop + TimeHeight};
}

bool TCensorBrowserBlock::ThumbHitTest(int32_t X, int32_t Y) const
{
    // Accepts the ruler band as a whole, not just the thumb, so a press beside the thumb also
    // moves it. The left limit leaves room for the half that overhangs the margin at time 0.
    return X >= StripMargin - ThumbHalf() && X < FHost.HostWidth() && Y >= 0 && Y < TimeHeight - 1;
}

bool TCensorBrowserBlock::HitTestTumb(const TPoint &P) const
{
    const TBitmap32 *pic = Picture(ThumbDrawer);
    if (!pic)
        return false;
    const TRect r = ThumbRect();
    if (P.X < r.Left || P.X >= r.Right || P.Y < r.Top || P.Y >= r.Bottom)
        return false;
    const int32_t x = P.X - r.Left, y = P.Y - r.Top;
    // The rectangle takes its height from the ruler band and may be taller than the picture, hence
    // the bounds test before the pixel is read. The top byte is alpha; fully transparent pixels do
    // not count as a hit.
    return x < pic->Width() && y < pic->Height() && (pic->Pixel(x, y) >> 24) > 0;
}

void TCensorBrowserBlock::ThumbMouseDown(TShiftState Shift, int32_t X, int32_t Y)
{
    // The second press of a double click starts no drag and raises no BeginChangeTime.
    if (Shift.Contains(ssDouble))
        return;
    FThumbMoving = ThumbHitTest(X, Y);
    if (FThumbMoving) {
        MovingPos = {X, -1};
        // Runs until ThumbMouseUp switches it off.
        FHost.SetTimerHelper(4, true);
    }
    const TRect r = ThumbRect();
    // Remembers how far from its centre the thumb was gripped, so it does not jump: with the
    // centre at 200 and a press at 204, every move subtracts 4. A press elsewhere in the band
    // gives 0 and centres the thumb on the pointer.
    FMovingDx = HitTestTumb({X, Y}) ? X - (r.Left + r.Width() / 2) : 0;
    // Raised before the first move, so the host gets begin, move and end in that order.
    FHost.BeginChangeTime();
    ThumbMouseMove(Shift, X, Y);
}

void TCensorBrowserBlock::ThumbMouseMove(TShiftState, int32_t X, int32_t Y)
{
    if (!FThumbMoving) {
        FHost.SetScreenCursor(HitTestTumb({X, Y}) ? crHandPoint : crDefault);
        return;
    }
    MovingPos = {X, Y};
    const int32_t x = std::max(std::min(X, FHost.HostWidth()), StripMargin - ThumbHalf());
    // Reverses the ThumbRect mapping. At 10 ms per pixel, 200 pixels into the content area with
    // the scroll at 100 give 3000 ms.
    const int64_t t = Round((x - FMovingDx - StripMargin + FHost.ScrollPosition()) * MsPerPixel());
    // Stored directly instead of through SetTimePosition, so no repaint is requested here; the
    // host learns of the new time from MoveChangeTime.
    FTimePosition = std::min<int64_t>(std::max<int64_t>(t, 0), FEndTime);
    FHost.MoveChangeTime();
    FHost.SetScreenCursor(crHandPoint);
}

void TCensorBrowserBlock::ThumbMouseUp(TShiftState Shift, int32_t X, int32_t Y)
{
    if (FThumbMoving) {
        // Applies the release position before the end is reported. FThumbMoving must still be set,
        // or the call would just choose a cursor.
        ThumbMouseMove(Shift, X, Y);
        FHost.EndChangeTime();
    }
    FThumbMoving = false;
    FHost.SetTimerHelper(1, false);
    FMovingDx = 0;
}

// --- marks ---

TCensorArea *TCensorBrowserBlock::SelectedArea() const
{
    // Null covers a missing list, no selected area and an index left over from a longer list, so
    // callers test the result before use.
    if (!FCensors || FCensorAreaIndex < 0 || FCensorAreaIndex >= FCensors->Count())
        return nullptr;
    return FCensors->GetCensorArea(FCensorAreaIndex);
}

void TCensorBrowserBlock::SetCensors(TCensors *Value)
{
    // Only the pointer is compared: a list edited in place passes as unchanged here, and its marks
    // are rebuilt by Resize.
    if (Value == FCensors)
        return;
    FCensors = Value;
    UpdateVisibleFrames();
    FHost.HostInvalidate();
}

void TCensorBrowserBlock::SetCensorAreaIndex(int32_t Value)
{
    if (Value == FCensorAreaIndex)
        return;
    // The old selection indexes key points of the previous area. It is reset directly, without
    // raising SelectFrame.
    FSelectIndex = -1;
    FCensorAreaIndex = Value;
    UpdateVisibleFrames();
    FHost.HostInvalidate();
}

void TCensorBrowserBlock::SetSelectIndex(int32_t Value)
{
    if (Value == FSelectIndex)
        return;
    // Stored without a range check; the methods here that fetch a key point with it compare it
    // with Count first.
    FSelectIndex = Value;
    UpdateVisibleFrames();
    FHost.HostInvalidate();
    // Comes last, so a handler finds the new selection and rebuilt marks.
    FHost.SelectFrame();
}

void TCensorBrowserBlock::SetIsMoving(TCensorMovingMode Mode)
{
    if (Mode == FMovingMode)
        return;
    // Announces the start of a drag while the key point still has its old time. Returning from
    // FrameFromComponent raises nothing.
    if (FMovingMode != TCensorMovingMode::FrameFromComponent)
        FHost.BeforeMoveFrame();
    FMovingMode = Mode;
}

void TCensorBrowserBlock::UpdateVisibleFrames()
{
    FVisibleFrames.clear();
    TCensorArea *area = SelectedArea();
    if (!area)
        return;
    const TBitmap32 *pic = Picture(FrameDrawer);
    // Without a picture the marks get zero width but still have an entry with the height of the
    // band.
    const int32_t w = pic ? pic->Width() : 0;
    const int32_t half = w / 2;
    const int32_t top = FramesTop() + TopFrameOffset;
    const int32_t bottom = pic ? FramesTop() + pic->Height() + TopFrameOffset : FramesTop() + FramesHeight;
    const int32_t p = FHost.ScrollPosition();
    const int32_t viewEnd = FHost.HostWidth() - StripMargin;
    const double m = MsPerPixel();
    bool havePrev = false;
    int64_t prevX = 0;
    // Stopping early relies on key points being in ascending time order.
    for (int32_t i = 0; i < area->Count(); ++i) {
        const TCensorKeyPoint *key = area->GetCensorKeyPoint(i);
        // The walk ends one key point after the view.
        const bool last = havePrev && prevX - p > viewEnd;
        const int64_t x = Round(double(key->Time) / m);
        havePrev = true;
        prevX = x;
        // Keeps marks up to one picture width left of the view, since part of them may still reach
        // into it.
        if (x >= p - w) {
            const int32_t left = int32_t(x - p + StripMargin) - half;
            // Stores the key point's own index, because a position in this list counts from the
            // first mark near the view.
            FVisibleFrames.push_back(
                {i, TRect{left, top, left + w, bottom}, int32_t(key->Time), key->Visible});
        }
        if (last)
            break;
    }
}

THitTestInfoFrame TCensorBrowserBlock::GetHitTestInfo(const TPoint &P, int32_t VisibleIndex) const
{
    THitTestInfoFrame info;
    const int32_t n = int32_t(FVisibleFrames.size());
    int32_t selected = -1;
    if (FSelectIndex >= 0)
        for (int32_t i = 0; i < n; ++i)
            if (FVisibleFrames[size_t(i)].Index == FSelectIndex)
                selected = i;
    // Follows the paint order, so the mark seen on top gets the hit. When marks 2 and 3 both lie
    // under the pointer and neither is selected, 2 declines in favour of 3; a selected 2 would
    // win.
    auto testMark = [&](int32_t i) {
        const TFrameDrawInfo &f = FVisibleFrames[size_t(i)];
        // The selected mark is drawn on top, and each mark over the one before it.
        if (selected >= 0 && i != selected &&
            PointInFrameMark(FVisibleFrames[size_t(selected)].Rect, MarkTip, P))
            return false;
        if (!PointInFrameMark(f.Rect, MarkTip, P))
            return false;
        if (i + 1 < n && i != selected && PointInFrameMark(FVisibleFrames[size_t(i + 1)].Rect, MarkTip, P))
            return false;
        info.IsFrame = true;
        info.FrameIndex = f.Index;
        info.VisibleIndex = i;
        info.DxDy = {P.X - f.Rect.Left, P.Y - f.Rect.Top};
        info.Cursor = crHandPoint;
        return true;
    };
    // -1 searches all visible marks and stops at the first that accepts; any other value asks
    // about a single entry, as painting does for the hover state.
    if (VisibleIndex == -1) {
        for (int32_t i = 0; i < n; ++i) {
            const TRect &r = FVisibleFrames[size_t(i)].Rect;
            if (P.X >= r.Left && P.X <= r.Right && testMark(i))
                break;
        }
    } else if (VisibleIndex >= 0 && VisibleIndex < n) {
        const TRect &r = FVisibleFrames[size_t(VisibleIndex)].Rect;
        if (P.X >= r.Left && P.X <= r.Right && P.Y >= r.Top && P.Y <= r.Bottom)
            testMark(VisibleIndex);
    }
    return info;
}

bool TCensorBrowserBlock::FramesHitTest(int32_t, int32_t Y) const
{
    // The band starts no higher than just below the ruler, offset included.
    const int32_t top = std::max(FramesTop(), TimeTop + TimeHeight + TopFrameOffset);
    return Y >= top && Y < top + FramesHeight;
}

void TCensorBrowserBlock::FramesMouseDown(int32_t X, int32_t Y)
{
    FLastMouseDown = {X, Y};
    // Marks a press in this band, whereas FMouseDown is set for the thumb as well; SetTimePosition
    // needs the difference.
    FMDown = true;
    // Kept until release: the mark hit by the press decides whether later moves may drag, wherever
    // the pointer goes.
    FLastHitTestInfo = GetHitTestInfo({X, Y}, -1);
    if (FLastHitTestInfo.IsFrame && FLastHitTestInfo.FrameIndex != FSelectIndex)
        SetSelectIndex(FLastHitTestInfo.FrameIndex);
}

void TCensorBrowserBlock::FramesMouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    const TPoint P{X, Y};
    if (FMouseDown && Shift.Contains(ssLeft)) {
        if (FLastHitTestInfo.FrameIndex == -1 && FMovingMode != TCensorMovingMode::FrameFromComponent)
            return;
        // The threshold applies only before the drag starts, so afterwards a key point can be
        // brought back to within a few pixels of its origin.
        if (std::abs(P.X - FLastMouseDown.X) < DragThreshold && FMovingMode == TCensorMovingMode::None)
            return;
        if (FHost.LastMouseButton() != mbLeft)
            return;
        if (FSelectIndex < 0 && FMovingMode == TCensorMovingMode::FrameFromComponent &&
            FMovingFrameIndex >= 0)
            FSelectIndex = FMovingFrameIndex;
        TCensorArea *area = SelectedArea();
        TCensorKeyPoint *key = area && FSelectIndex >= 0 && FSelectIndex < area->Count()
                                   ? area->GetCensorKeyPoint(FSelectIndex)
                                   : nullptr;
        if (!key)
            return;
        // The original time is kept for the whole drag. Each move computes from it, so rounding
        // and snapping do not add up.
        if (FMovingMode == TCensorMovingMode::None) {
            FMovingFrameIndex = FSelectIndex;
            FOldMovingTime = key->Time;
            // Must precede the write to Time below, so BeforeMoveFrame sees the unchanged key
            // point.
            SetIsMoving(TCensorMovingMode::FrameFromComponent);
        }
        MovingPos = {std::clamp(X, 0, std::max(FHost.HostWidth(), 0)), Y};
        const int64_t dt = Round((P.X - FLastMouseDown.X) * MsPerPixel());
        const int32_t frameUs = FCensors->VideoFrameDuration;
        const int32_t step = KeyPointStepMs(frameUs);
        // A key point stays at least one step away from its neighbours, which keeps them in order.
        // With neighbours at 1000 and 2000 and a step of 40 it may lie from 1040 to 1960; the
        // first and last are bounded by the strip's range.
        const int32_t lo = FMovingFrameIndex > 0
                               ? int32_t(area->GetCensorKeyPoint(FMovingFrameIndex - 1)->Time) + step
                               : FStartTime;
        const int32_t hi = FMovingFrameIndex + 1 < area->Count()
                               ? int32_t(area->GetCensorKeyPoint(FMovingFrameIndex + 1)->Time) - step
                               : FEndTime;
        // Too late a time is cut to the upper bound, while too early a time is skipped. With
        // bounds 1040 and 1960, 2100 becomes 1960, but 1000 leaves the key point where the last
        // accepted move put it.
        int32_t t = std::min(SnapKeyPointTime(FOldMovingTime + dt, frameUs), hi);
        if (t >= lo && t <= hi) {
            t = std::max(std::min(t, FEndTime), FStartTime);
            area->GetCensorKeyPoint(FMovingFrameIndex)->Time = t;
            // The cached mark rectangles depend on the time just written, so the layout is renewed
            // before MoveFrame is raised.
            FHost.HostResize();
            FHost.MoveFrame(FMovingFrameIndex, t, FOldMovingTime);
        }
    } else if (!(P == FLastMouseMove)) {
        const THitTestInfoFrame info = GetHitTestInfo(P, -1);
        FHost.SetScreenCursor(info.Cursor == crNone ? crDefault : info.Cursor);
        if (info.IsFrame) {
            if (info.FrameIndex != FFrameIndexMouseMoved) {
                // Leave for the old mark goes out before enter for the new one, so each enter is
                // closed in order when marks touch.
                if (FFrameIndexMouseMoved != -1)
                    FHost.FrameMouseLeave(FFrameIndexMouseMoved);
                FFrameIndexMouseMoved = info.FrameIndex;
                FHost.FrameMouseEnter(FFrameIndexMouseMoved);
                FHost.SetCursorDragTag(8);
            }
        } else {
            FHost.SetCursorDragTag(0);
            if (FFrameIndexMouseMoved != -1) {
                const int32_t old = FFrameIndexMouseMoved;
                // Cleared before the event, so a move handled inside the handler does not report
                // the same leave again.
                FFrameIndexMouseMoved = -1;
                FHost.FrameMouseLeave(old);
            }
        }
    }
    FLastMouseMove = P;
}

void TCensorBrowserBlock::FramesMouseUp()
{
    FMDown = false;
    // A press that ended without a drag has no new time to report, so AfterMoveFrame is not
    // raised.
    if (FLastHitTestInfo.FrameIndex == -1 || FMovingMode == TCensorMovingMode::None) {
        FMovingFrameIndex = -1;
        SetIsMoving(TCensorMovingMode::None);
        return;
    }
    // Runs on the early return below and when a handler throws, so a drag cannot stay open. Until
    // then, handlers still find the moving mode set.
    TAtExit cleanUp{[this] {
        FMovingFrameIndex = -1;
        SetIsMoving(TCensorMovingMode::None);
        FLastHitTestInfo.FrameIndex = -1;
    }};
    if (FMovingFrameIndex >= 0) {
        TCensorArea *area = SelectedArea();
        if (!area || FSelectIndex < 0 || FSelectIndex >= area->Count())
            return;
        FHost.AfterMoveFrame(FMovingFrameIndex, area->GetCensorKeyPoint(FSelectIndex)->Time, FOldMovingTime);
    }
    FHost.HostResize();
}

// --- mouse routing ---

void TCensorBrowserBlock::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A press arriving while another is held first finishes the earlier one, so its end events are
    // still raised.
    if (FMouseDown)
        MouseUp(Button, Shift, X, Y);
    FMouseDown = false;
    // The marks band is asked first and wins where both tests accept a point.
    FActiveBand = FramesHitTest(X, Y) ? TBand::Frames : ThumbHitTest(X, Y) ? TBand::Thumb : TBand::None;
    if (FActiveBand == TBand::None)
        return;
    FMouseDown = true;
    if (FActiveBand == TBand::Frames)
        FramesMouseDown(X, Y);
    else
        ThumbMouseDown(Shift, X, Y);
}

void TCensorBrowserBlock::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // During a press the chosen band keeps receiving moves even when the pointer leaves it;
    // without one, the position decides.
    if (FActiveBand == TBand::Frames)
        FramesMouseMove(Shift, X, Y);
    else if (FActiveBand == TBand::Thumb || FThumbMoving || ThumbHitTest(X, Y))
        ThumbMouseMove(Shift, X, Y);
    else if (FramesHitTest(X, Y))
        FramesMouseMove(Shift, X, Y);
    else
        FHost.SetScreenCursor(crDefault);
}

void TCensorBrowserBlock::MouseUp(TMouseButton, TShiftState Shift, int32_t X, int32_t Y)
{
    if (FActiveBand == TBand::Frames)
        FramesMouseUp();
    else if (FActiveBand == TBand::Thumb)
        ThumbMouseUp(Shift, X, Y);
    // Reset after the band's handler, so events raised by it still run with the press in force.
    FActiveBand = TBand::None;
    FMouseDown = false;
}

void TCensorBrowserBlock::Resize()
{
    // The thumb gets the height left over by the marks and scroll bands and the ruler; a host that
    // is too low gives 0, not a negative size.
    const int32_t h = std::max(FHost.HostHeight() - FramesHeight - TimeHeight - ScrollHeight, 0);
    const TBitmap32 *thumb = Picture(ThumbDrawer);
    if (thumb && thumb->Height() != h)
        ThumbDrawer.ResizeBitmaps(h, 20, 20);
    UpdateTimeRange();
    // Called explicitly because SetScale reports nothing when the factor stays the same.
    FHost.UpdateScaleControls(FIndexScale, FScale);
    // Comes after UpdateTimeRange, since mark positions use the factor it may have changed.
    UpdateVisibleFrames();
}

// --- painting ---

void TCensorBrowserBlock::Paint(TBitmap32 &Buffer)
{
    Buffer.Clear(BgColor);
    // A strip without content width has no scale to draw.
    if (FHost.HostWidth() < MinStripPaintWidth)
        return;
    PaintRuler(Buffer);
    PaintScrollBand(Buffer);
    PaintFrames(Buffer);
    // Painted last so that the thumb lies over ruler and track.
    PaintThumb(Buffer);
}

void TCensorBrowserBlock::PaintRuler(TBitmap32 &Buffer)
{
    const int32_t w = FHost.HostWidth();
    const int32_t y0 = TimeTop + TimeHeight - 15;
    const int32_t p = FHost.ScrollPosition();
    const double m = MsPerPixel();
    Buffer.Font().Height = 0;
    Buffer.Font().Size = 8;
    Buffer.FillRectS(0, TimeTop, Buffer.Width() + 1, TimeTop + TimeHeight, ColorBand);
    const TRect oldClip = Buffer.ClipRect();
    Buffer.SetClipRect({std::max(oldClip.Left, StripMargin), oldClip.Top,
                        std::max(Buffer.Width() + 1, w - StripMargin), oldClip.Bottom});

    // At least two pixels between labels, so a degenerate range cannot spin the loop.
    const float P = float(std::max(FRange.RangeInMs / m, 2.0));
    int32_t maxCount = FRange.MaxDiv, minCount = FRange.MinDiv;
    // Label spacing is split into main ticks and those into small ones: 100 pixels with MaxDiv 4
    // and MinDiv 3 give 20 and 5.
    float Pm = P / float(maxCount + 1);
    float Ps = Pm / float(minCount + 1);
    if (Ps <= 3) {
        // Small ticks of 3 pixels or less are thinned out. With main ticks 20 apart, k is 5 and
        // the spacing becomes 20 / 6, about 3.3.
        const int32_t k = std::max(int32_t(std::trunc(Pm / 3)) - 1, 0);
        if (k > 1) {
            minCount = k;
            Ps = Pm / float(k + 1);
        } else {
            // When not even two small ticks fit, the main ones take their place: 40 pixels with
            // MaxDiv 4 leave four short ticks 8 apart between labels.
            minCount = maxCount;
            maxCount = 0;
            Pm = P;
            Ps = Pm / float(minCount + 1);
        }
    }
    double x = double(Round(p / double(P))) * P - p;
    Buffer.FillRectS(StripMargin, y0 + 1, w - StripMargin, y0 + 5, ColorLines);
    Buffer.FillRectS(StripMargin, y0 + 2, w - StripMargin, y0 + 4, ColorUnActive);
    PaintSpans(Buffer, y0);
    const int32_t right = w - StripMargin;
    while (x + StripMargin <= right) {
        const int32_t X = int32_t(Round(x + StripMargin));
        if (p == 0 && x == 0) {
            Buffer.LineS(X, y0 - 9, X, y0 + 13, ColorLines);
        } else {
            Buffer.LineS(X, y0, X, y0 - 9, ColorLines);
            Buffer.LineS(X, y0 + 5, X, y0 + 13, ColorLines);
        }
        // Number of the label counted from time 0: with P 100, scroll 230 and x -30 it is 2, shown
        // as twice the interval. Number 0 gets no text.
        const int64_t k = Round((x + p) / P);
        if (k > 0) {
            const QString text =
                FormatStripTime(k * FRange.RangeInMs, FRange.RangeInMs < 1000 || FEndTime < 60000,
                                FEndTime >= 3600000, FEndTime >= 60000, true);
            const int32_t tw = Buffer.TextWidth(text);
            const int32_t th = Buffer.TextHeight(text);
            Buffer.RenderText(int32_t(Round(x - tw / 2.0 + StripMargin)), y0 - th - 7, text, 0, ColorText);
        }
        for (int32_t i = 0; i <= maxCount; ++i) {
            const double xm = x + i * double(Pm);
            if (int32_t(std::trunc(xm + StripMargin)) > right)
                continue;
            // At i = 0 the label's long tick is already drawn, but the small ticks after it are
            // still needed.
            if (i > 0) {
                const int32_t Xm = int32_t(std::trunc(xm + StripMargin));
                Buffer.LineS(Xm, y0, Xm, y0 - 4, ColorLines);
                Buffer.LineS(Xm, y0 + 5, Xm, y0 + 9, ColorLines);
            }
            for (int32_t j = 1; j <= minCount; ++j) {
                const int32_t Xs = int32_t(std::trunc(xm + j * double(Ps) + StripMargin));
                if (Xs > right)
                    continue;
                Buffer.LineS(Xs, y0, Xs, y0 - 2, ColorLines);
                Buffer.LineS(Xs, y0 + 5, Xs, y0 + 7, ColorLines);
            }
        }
        x += P;
    }
    // Draws just the part of the cut frame within the ruler; PaintFrames adds the rest, since its
    // background fill would cover it.
    PaintCutRanges(Buffer, 0, TimeTop + TimeHeight);
    Buffer.SetClipRect(oldClip);
}

void TCensorBrowserBlock::PaintSpans(TBitmap32 &Buffer, int32_t Y0)
{
    TCensorArea *area = SelectedArea();
    if (!area || !area->Visible || area->Count() == 0)
        return;
    const int32_t w = FHost.HostWidth();
    const int32_t p = FHost.ScrollPosition();
    const double m = MsPerPixel();
    const TRect oldClip = Buffer.ClipRect();
    Buffer.SetClipRect({StripMargin, Y0 + 1, w - StripMargin, Y0 + 5});
    // A key point's Visible flag holds until the next one. Visible at 1 s, hidden at 3 s and
    // visible at 5 s colours 1 to 3 s and everything from 5 s to the right edge.
    int64_t prevX = Round(double(area->GetCensorKeyPoint(0)->Time) / m);
    bool prevVisible = area->GetCensorKeyPoint(0)->Visible;
    for (int32_t i = 1; i < area->Count(); ++i) {
        const bool last = prevX - p > w - StripMargin;
        const TCensorKeyPoint *key = area->GetCensorKeyPoint(i);
        const int64_t x = Round(double(key->Time) / m);
        if (x >= p && prevVisible)
            Buffer.FillRectS(int32_t(prevX - p + StripMargin), Y0, int32_t(x - p + StripMargin), Y0 + 5,
                             ColorActive);
        prevX = x;
        prevVisible = key->Visible;
        if (last)
            break;
    }
    if (prevVisible)
        Buffer.FillRectS(int32_t(std::max<int64_t>(prevX - p + StripMargin, StripMargin)), Y0,
                         w - StripMargin, Y0 + 5, ColorActive);
    Buffer.SetClipRect(oldClip);
}

void TCensorBrowserBlock::PaintCutRanges(TBitmap32 &Buffer, int32_t BandTop, int32_t BandBottom)
{
    // An empty cut, or one that covers the whole range, gets no frame.
    if (FCutBegin == FCutEnd || (FCutBegin <= FStartTime && FCutEnd >= FEndTime))
        return;
    const int32_t w = FHost.HostWidth();
    const int32_t p = FHost.ScrollPosition();
    const double m = MsPerPixel();
    // The shading colours of both bands are transparent here, so only the dotted frame shows.
    const TRect oldClip = Buffer.ClipRect();
    Buffer.SetClipRect({StripMargin, BandTop, w - StripMargin, BandBottom});
    Buffer.SetStipple(FFrameStipplePattern);
    // Restarting the counter makes the dots begin at the same phase on every repaint.
    Buffer.SetStippleCounter(0);
    // At 0.4 entries per pixel the four-entry pattern repeats every 10 pixels.
    Buffer.SetStippleStep(0.4f);
    Buffer.FrameRectTSP(int32_t(Round(FCutBegin / m)) - p + StripMargin, std::max(TimeTop - 2, 0),
                        int32_t(Round(FCutEnd / m)) - p + StripMargin, FramesTop() + FramesHeight - 3);
    Buffer.SetClipRect(oldClip);
}

void TCensorBrowserBlock::PaintFrames(TBitmap32 &Buffer)
{
    const int32_t w = FHost.HostWidth();
    const int32_t p = FHost.ScrollPosition();
    const TBitmap32 *pic = Picture(FrameDrawer);
    const int32_t h = pic ? (pic->Width() + 1) / 2 : 0;
    // Marks may overhang the left margin only near the start: for a picture 19 wide, h is 10, so
    // scroll 0 allows 10 pixels, scroll 4 allows 6 and scroll 10 or more none.
    const int32_t l = std::max(h - p, 0);
    // The right side mirrors this with the scroll distance left: with 4 remaining, r is 4 and the
    // overhang is 6.
    const int32_t r = std::min(h, FHost.ScrollMax() - FHost.ScrollPageSize() - p);
    const TRect oldClip = Buffer.ClipRect();
    Buffer.FillRectS(0, FramesTop(), Buffer.Width() + 1, FramesTop() + FramesHeight + 1, ColorBand);
    PaintCutRanges(Buffer, FramesTop(), FramesTop() + FramesHeight);
    Buffer.SetClipRect({StripMargin - l, FramesTop() + TopFrameOffset, w + h - r - StripMargin,
                        Buffer.Height() - ScrollHeight});
    TCensorArea *area = SelectedArea();
    Buffer.Font().Height = 0;
    Buffer.Font().Size = 9;
    if (pic && area) {
        // The count is the highest number to be shown, so one font size that fits it suits all
        // marks.
        const QString count = QString::number(area->Count());
        while (Buffer.TextWidth(count) > pic->Width() && Buffer.Font().Size > 3)
            --Buffer.Font().Size;
    }
    const TPoint pointer = FHost.PointerPos();
    auto drawFrame = [&](int32_t i) {
        const TFrameDrawInfo &f = FVisibleFrames[size_t(i)];
        // The cached list may be older than the area, so an index past its end is skipped.
        if (!area || f.Index >= area->Count())
            return;
        const TCensorKeyPoint *key = area->GetCensorKeyPoint(f.Index);
        // A key point's own Select flag outranks hovering, and hovering is ignored while a press
        // is held.
        const int32_t state = key->Select ? 2 : GetHitTestInfo(pointer, i).IsFrame && !FMouseDown ? 1 : 0;
        (f.Index == FSelectIndex ? FrameSelectDrawer : FrameDrawer).Draw(f.Rect, Buffer, state);
        const QString text = QString::number(f.Index + 1);
        const int32_t tw = Buffer.TextWidth(text), th = Buffer.TextHeight(text);
        const int32_t rw = f.Rect.Width(), rh = f.Rect.Height();
        Buffer.RenderText(f.Rect.Left + (rw - tw) / 2 + (rw - tw) % 2, f.Rect.Bottom - (rh - th - 6) / 2 - th,
                          text, 1, ColorMarkText);
    };
    int32_t selected = -1;
    for (int32_t i = 0; i < int32_t(FVisibleFrames.size()); ++i) {
        drawFrame(i);
        if (FVisibleFrames[size_t(i)].Index == FSelectIndex)
            selected = i;
    }
    // Drawn a second time to put it above its neighbours, as GetHitTestInfo assumes.
    if (selected >= 0)
        drawFrame(selected);
    Buffer.SetClipRect(oldClip);
}

void TCensorBrowserBlock::PaintThumb(TBitmap32 &Buffer)
{
    const TBitmap32 *pic = Picture(ThumbDrawer);
    if (!pic)
        return;
    const int32_t p = FHost.ScrollPosition();
    // The pressed picture stays for the whole drag, even when the pointer runs off the thumb.
    const int32_t state = FThumbMoving ? 2 : HitTestTumb(FHost.PointerPos()) ? 1 : 0;
    const int32_t h = pic->Width() / 2 + pic->Width() % 2;
    const int32_t c = std::max(h - p, 0);
    const int32_t d = std::min(h, FHost.ScrollMax() - FHost.ScrollPageSize() - p);
    const TRect oldClip = Buffer.ClipRect();
    // The thumb overhangs the margins only at the ends of the scroll range, never into the marks.
    Buffer.SetClipRect(
        {StripMargin - c, 0, FHost.HostWidth() + h - d - StripMargin, FramesTop() + TopFrameOffset});
    ThumbDrawer.Draw(ThumbRect(), Buffer, state);
    Buffer.SetClipRect(oldClip);
}

void TCensorBrowserBlock::PaintScrollBand(TBitmap32 &Buffer)
{
    // Measured from the bottom edge, so the band keeps its height when the host grows.
    const int32_t top = FHost.HostHeight() - ScrollHeight;
    const TRect oldClip = Buffer.ClipRect();
    Buffer.SetClipRect({0, top, Buffer.Width(), top + ScrollHeight});
    Buffer.FillRectS(1, top, Buffer.Width(), top + ScrollHeight, ColorBand);
    Buffer.HorzLineS(0, top, Buffer.Width(), ColorScrollBorder);
    Buffer.HorzLineS(0, top + ScrollHeight, Buffer.Width(), ColorScrollBorder);
    Buffer.SetClipRect(oldClip);
}
