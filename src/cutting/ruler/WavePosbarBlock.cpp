/*
 * Lays out, paints and hit-tests the waveform ruler. The block replaces the base's time and marker
 * layers with its own, and its typed accessors cast on the strength of that. Geometry is cached in
 * two places, the track's TrackRect for the waveform and VisibleIntervals for mouse hits; both
 * depend on scroll, scale and band height, so Resize recomputes them after the base has run.
 * Painting draws the waveform from the first cache but shades the pauses straight from the
 * interval list. The list owns the intervals' bitmaps, so the code that drops entries deletes them
 * first.
 */
#include "src/cutting/ruler/WavePosbarBlock.h"

#include "platform/vcl/Forms.h"
#include "src/cutting/ruler/WavePeaks.h"
#include "src/cutting/ruler/WavePosbar.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t WaveMargin = TTimePosbarBlock::Margin;

// Starting positions handed to the base constructor; ResizeLayers later stacks the markers and the
// scroll bar from the bottom edge upwards.
TTimePosbarLayout WaveLayout()
{
    TTimePosbarLayout L;
    L.TimeTop = 10;
    L.ThumbTop = 0;
    L.MarkersOffset = 0;
    L.MarkersHeight = 26;
    L.MarkersVisible = false;
    L.TimeBandMouse = true;
    return L;
}

} // namespace

// ---- the time band with the waveform box

TAudioWavePosbarLayerTime::TAudioWavePosbarLayerTime(TAudioWavePosbarBlock *Parent, int32_t Top)
    : TTimePosbarLayerTime(Parent, Top), FWaveParent(Parent)
{
    FHeight = 38;
    ColorActive = 0x10585858;
    ColorUnActive = 0xFF585858;
}

TAudioWavePosbarLayerTime::~TAudioWavePosbarLayerTime()
{
    ClearIntervals();
}

// Draws back to front: ground, box and ticks, waveform, pause shading, cut area. The pause colours
// are translucent, so the waveform has to be down before them.
void TAudioWavePosbarLayerTime::Paint(TBitmap32 &Buffer)
{
    TClipScope clip(Buffer, PaintGround(Buffer, FTop + FHeight));
    // The text height is unknown until a bitmap can measure it, so a track rectangle computed
    // before the first paint sits too high and is redone here.
    const bool First = fTextHeight == 0;
    fTextHeight = Buffer.TextHeight(QStringLiteral("0123456789,"));
    if (First)
        UpdateTrackRect();
    const int32_t y0 = FTop + fTextHeight + 1, yb = FTop + FHeight, right = Host().Width() - WaveMargin;
    Buffer.FillRectTS(WaveMargin, y0 + 1, right, yb - 10, ColorLines);
    Buffer.FillRectTS(WaveMargin, y0 + 2, right, yb - 11, ColorBg);
    // The ticks cross the box's frame above and below it.
    TRulerTickRows Rows;
    Rows.Y0 = y0;
    Rows.StartBottom = yb - 1;
    Rows.MajorFrom = yb - 10;
    Rows.MajorTo = yb - 1;
    Rows.MiddleFrom = yb - 9;
    Rows.MiddleTo = yb - 5;
    Rows.MinorFrom = yb - 9;
    Rows.MinorTo = yb - 7;
    Rows.LabelBottom = y0 - 9;
    Rows.LabelHeight = fTextHeight;
    const float x = PaintTicks(Buffer, TickPlan(), Rows);
    const double ms = FParent->MsPerPx();
    // The box gets its right-hand frame line only once the scrolled position reaches the end of
    // the time span.
    if (ms > 0 && x + ScrollPos() >= (FParent->EndTime() - FParent->StartTime()) / ms)
        Buffer.LineS(right, y0 + 1, right, yb - 10, ColorLines);
    PaintWave(Buffer);
    PaintIntervals(Buffer);
    PaintCutArea(Buffer);
}

// Places the whole track in control pixels, including the parts scrolled out of view. At 100 ms
// per pixel a span of 60000 ms is 600 wide; with CutBegin at 5000 and a scroll of 20, the left
// edge is 50 - 20 plus the margin. Without a track or a scale the old rectangle stays.
void TAudioWavePosbarLayerTime::UpdateTrackRect()
{
    audiowave::TAudioTrack *T = FWaveParent->AudioTrack();
    const double ms = FParent->MsPerPx();
    if (!T || ms <= 0)
        return;
    const float x0 = float(T->CutBegin / ms);
    const float w = float((FParent->EndTime() - FParent->StartTime()) / ms);
    const int32_t L = RoundPx(x0 - float(ScrollPos()) + WaveMargin);
    T->TrackRect = TRect{L, FTop + fTextHeight + 1, RoundPx(float(L) + w), FTop + FHeight - 10};
}

void TAudioWavePosbarLayerTime::PaintWave(TBitmap32 &Buffer)
{
    const audiowave::TAudioTrack *T = FWaveParent->AudioTrack();
    const double ms = FParent->MsPerPx();
    if (!T || T->WavePaintData()->IsEmpty() || ms <= 0)
        return;
    const TRect &R = T->TrackRect;
    const TRect cur = Buffer.ClipRect();
    // Clipping keeps the waveform inside the margins, since TrackRect may extend far past both
    // sides of the control.
    TClipScope clip(Buffer,
                    TRect{std::max(R.Left, WaveMargin), std::max(cur.Top, R.Top),
                          std::min(R.Right, Host().Width() - WaveMargin), std::min(cur.Bottom, R.Bottom)});
    const audiowave::TWavePaintData &D = *T->WavePaintData();
    // The loudest peak fills the box.
    const double Gain = D.MaxWaveVolume() > 0 ? 250.0 / D.MaxWaveVolume() : 1.0;
    // The scale is passed as pixels per second: 20 ms per pixel gives 50. A maximum volume of 125
    // gives a gain of 2, and a maximum of 0 keeps the gain at 1 instead of dividing by zero.
    D.PaintWaveData(&Buffer, T, FWaveParent->ColorTrackWave(), R, 1, false, nullptr, 0, 1000.0 / ms, Gain);
}

// Walks the intervals from the first one reaching the view to one past its right edge.
void TAudioWavePosbarLayerTime::UpdateVisibleIntervals()
{
    // HitTestInterval looks only at this list, so whoever edits the intervals in place has to call
    // this afterwards.
    VisibleIntervals.clear();
    const double ms = FParent->MsPerPx();
    if (FIntervals.empty() || ms <= 0)
        return;
    const int32_t pos = ScrollPos(), right = Host().Width() - WaveMargin;
    for (int32_t i = 0; i < CountIntervals(); ++i) {
        const TIntervalData &I = FIntervals[size_t(i)];
        const int32_t x = RoundPx(I.TimeStart / ms), w = RoundPx((I.TimeEnd - I.TimeStart) / ms);
        // At 10 ms per pixel, an interval from 1000 to 3000 has x 100 and w 200. With a scroll of
        // 150 it still reaches the view, and its left edge is -50 plus the margin.
        if (x + w < pos)
            continue;
        const int32_t L = RoundPx(float(x - pos + WaveMargin));
        TIntervalDrawInfo Info;
        Info.Index = i;
        Info.Rect = TRect{L, FTop + fTextHeight + 1, L + w, FTop + FHeight - 11};
        Info.TimeStart = I.TimeStart;
        Info.TimeEnd = I.TimeEnd;
        // The interval that begins past the right edge is stored too, marked not visible.
        Info.Visible = L <= right;
        VisibleIntervals.push_back(Info);
        // Stopping here relies on the intervals being ordered by start time; an earlier one placed
        // later in the list would be left out.
        if (L > right)
            break;
    }
}

void TAudioWavePosbarLayerTime::PaintIntervals(TBitmap32 &Buffer)
{
    const double ms = FParent->MsPerPx();
    if (FIntervals.empty() || ms <= 0)
        return;
    const int32_t pos = ScrollPos(), right = Host().Width() - WaveMargin;
    TClipScope clip(Buffer, TRect{WaveMargin, FTop + fTextHeight + 2, right, FTop + FHeight - 11});
    for (int32_t i = 0; i < CountIntervals(); ++i) {
        const TIntervalData &I = FIntervals[size_t(i)];
        const int32_t x1 = RoundPx(I.TimeStart / ms), x2 = RoundPx(I.TimeEnd / ms);
        if (x2 < pos)
            continue;
        Buffer.FillRectTS(x1 - pos + WaveMargin, FTop + fTextHeight + 1, x2 - pos + WaveMargin,
                          FTop + FHeight - 11, i == FSelectInterval ? ColorSelectInterval : ColorIntervals);
        if (x1 - pos + WaveMargin > right)
            break;
    }
}

// Covers the full width of the control, margins included, unlike the painted box.
bool TAudioWavePosbarLayerTime::HitTest(int32_t X, int32_t Y)
{
    return X >= 0 && X < Host().Width() && Y >= FTop && Y < FTop + FHeight;
}

// A valid VisibleIndex restricts the test to that one entry, and a miss then returns the empty
// result. Any other index, -1 included, scans the list and takes the first hit.
THitTestInfoInterval TAudioWavePosbarLayerTime::HitTestInterval(int32_t X, int32_t Y, int32_t VisibleIndex)
{
    THitTestInfoInterval Result;
    const TPoint P = Host().ScreenToClient(TPoint{X, Y});
    const auto Hit = [&](int32_t V) {
        const TIntervalDrawInfo &I = VisibleIntervals[size_t(V)];
        // Right and bottom edges are excluded here although the checks before the call include
        // them. Where one interval ends at 150 and the next starts there, pixel 150 fails the
        // first, the scan goes on and the second takes it.
        if (P.X < I.Rect.Left || P.X >= I.Rect.Right || P.Y < I.Rect.Top || P.Y >= I.Rect.Bottom)
            return false;
        Result.DxDy = TPoint{P.X - I.Rect.Left, P.Y - I.Rect.Top};
        Result.IsInterval = true;
        Result.IntervalIndex = I.Index;
        Result.VisibleIndex = V;
        Result.Cursor = crHandPoint;
        return true;
    };
    const auto Count = int32_t(VisibleIntervals.size());
    if (VisibleIndex >= 0 && VisibleIndex < Count) {
        const TRect &R = VisibleIntervals[size_t(VisibleIndex)].Rect;
        if (R.Left <= P.X && P.X <= R.Right)
            Hit(VisibleIndex);
        return Result;
    }
    for (int32_t V = 0; V < Count; ++V) {
        const TRect &R = VisibleIntervals[size_t(V)].Rect;
        if (P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom && Hit(V))
            break;
    }
    return Result;
}

// Selects the interval under the press. A press outside the intervals keeps the current selection,
// and a press on the selected one raises no event.
void TAudioWavePosbarLayerTime::MouseDown(TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    const TPoint P = Host().ClientToScreen(TPoint{X, Y});
    FLastMouseDown = P;
    FMDown = true;
    FLastHScrollPosition = ScrollPos();
    FLastHitTestInfo = HitTestInterval(P.X, P.Y, -1);
    TAudioWavePosbar *H = FWaveParent->WaveHost();
    if (FLastHitTestInfo.IsInterval && H && FLastHitTestInfo.IntervalIndex != H->IntervalIndex()) {
        // The selection is stored before the event, so a handler that asks the control for
        // IntervalIndex gets the new one. The sender is this layer, not the control.
        SetSelectInterval(FLastHitTestInfo.IntervalIndex);
        if (H->OnSelectInterval)
            H->OnSelectInterval(this);
    }
}

void TAudioWavePosbarLayerTime::MouseMove(TShiftState, int32_t X, int32_t Y)
{
    const TPoint P = Host().ClientToScreen(TPoint{X, Y});
    const bool Pressed = FParent->MouseIsDown() && Host().MouseButton() == mbLeft;
    // The cursor is left alone while the left button is held and when the pointer has not moved
    // since the last call.
    if (!Pressed && P != FLastMouseMove && Screen)
        Screen->SetCursor(HitTestInterval(P.X, P.Y, -1).IsInterval ? crHandPoint : crDefault);
    FLastMouseMove = P;
}

void TAudioWavePosbarLayerTime::MouseUp(TMouseButton, TShiftState, int32_t, int32_t)
{
    FMDown = false;
    // The moving mode has to be read before SetIsMoving puts it back to mmNone below.
    if (FLastHitTestInfo.IsInterval && FParent->MovingMode != TTimePosbarMovingMode::mmNone)
        Host().Resize();
    FMovingIntervalIndex = -1;
    FParent->SetIsMoving(this, TTimePosbarMovingMode::mmNone);
    FLastHitTestInfo.IntervalIndex = -1;
}

void TAudioWavePosbarLayerTime::ClearIntervals()
{
    // The list holds plain pointers, so clearing it alone would leak the bitmaps.
    for (TIntervalData &I : FIntervals)
        delete I.Bitmap;
    FIntervals.clear();
    VisibleIntervals.clear();
}

void TAudioWavePosbarLayerTime::DeleteInterval(int32_t Index)
{
    if (Index < 0 || Index >= CountIntervals())
        return;
    delete FIntervals[size_t(Index)].Bitmap;
    FIntervals.erase(FIntervals.begin() + Index);
    // Without pauses there is nothing left to mark.
    if (FIntervals.empty())
        FParent->LayerMarkers->SetMarkerCount(0);
    // Entries after the removed one move down by one, so the indexes cached in VisibleIntervals
    // have to be rebuilt before the next hit test.
    UpdateVisibleIntervals();
    Host().Repaint();
}

void TAudioWavePosbarLayerTime::SetCountIntervals(int32_t Value)
{
    Value = std::max(Value, 0);
    if (Value == CountIntervals())
        return;
    // Shrinking frees the bitmaps of the dropped tail; growing appends intervals from 0 to 0
    // without a bitmap. A negative count is treated as 0.
    for (int32_t i = Value; i < CountIntervals(); ++i)
        delete FIntervals[size_t(i)].Bitmap;
    FIntervals.resize(size_t(Value));
    UpdateVisibleIntervals();
}

void TAudioWavePosbarLayerTime::SetSelectInterval(int32_t Value)
{
    if (Value == FSelectInterval)
        return;
    // The value is not checked against the list. One that matches no entry, such as -1, leaves
    // nothing highlighted.
    FSelectInterval = Value;
    UpdateVisibleIntervals();
    Host().Invalidate();
}

// ---- the markers

TAudioWavePosbarLayerMarkers::TAudioWavePosbarLayerMarkers(TTimePosbarBlock *Parent, int32_t Top)
    : TTimePosbarLayerMarkers(Parent, Top)
{
    FHeight = 26;
    for (TMarkerData &m : FMarkers)
        m.Visible = false;
}

// Narrows the drag range to the window: 0 to 10000 with a window of 2000 to 5000 becomes 2000 to
// 5000. Equal limits mean there is no window.
void TAudioWavePosbarLayerMarkers::LimitDrag(int64_t &Lo, int64_t &Hi) const
{
    if (TimeMin == TimeMax)
        return;
    Lo = std::max(Lo, TimeMin);
    Hi = std::min(Hi, TimeMax);
}

int32_t TAudioWavePosbarLayerMarkers::PaintClipTop() const
{
    return FTop + FTopMarkerOfset;
}

// ---- the block

TAudioWavePosbarBlock::TAudioWavePosbarBlock(TAudioWavePosbar *Parent)
    : TTimePosbarBlock(Parent, WaveLayout()), FWaveHost(Parent),
      FAudioTrack(std::make_unique<audiowave::TAudioTrack>())
{
    // The base constructor has already created plain layers. Their position, colours and marker
    // offset are copied across before each assignment destroys the old layer.
    auto Time = std::make_unique<TAudioWavePosbarLayerTime>(this, LayerTime->Top());
    Time->ColorBg = LayerTime->ColorBg;
    Time->ColorBorder = LayerTime->ColorBorder;
    LayerTime = std::move(Time);
    auto Markers = std::make_unique<TAudioWavePosbarLayerMarkers>(this, LayerTime->Bottom());
    Markers->ColorBg = LayerMarkers->ColorBg;
    Markers->ColorBorder = LayerMarkers->ColorBorder;
    Markers->ColorBgSel = LayerMarkers->ColorBgSel;
    Markers->SetTopMarkerOfset(LayerMarkers->TopMarkerOfset());
    LayerMarkers = std::move(Markers);
}

TAudioWavePosbarBlock::~TAudioWavePosbarBlock() = default;

TAudioWavePosbarLayerTime &TAudioWavePosbarBlock::WaveLayerTime() const
{
    // Valid once the constructor has swapped the layer in; replacing LayerTime with another type
    // would break this cast.
    return static_cast<TAudioWavePosbarLayerTime &>(*LayerTime);
}

TAudioWavePosbarLayerMarkers &TAudioWavePosbarBlock::WaveLayerMarkers() const
{
    return static_cast<TAudioWavePosbarLayerMarkers &>(*LayerMarkers);
}

QString TAudioWavePosbarBlock::FileName() const
{
    return FAudioTrack ? FAudioTrack->FileName : QString();
}

void TAudioWavePosbarBlock::SetFileName(const QString &Value)
{
    // An existing track is renamed rather than replaced, so the pointer given to the worker at
    // construction stays good.
    if (!Value.isEmpty() && !FAudioTrack)
        FAudioTrack = std::make_unique<audiowave::TAudioTrack>();
    if (FAudioTrack)
        FAudioTrack->FileName = Value;
}

void TAudioWavePosbarBlock::ResizeLayers()
{
    if (!FParent)
        return;
    const int32_t H = FParent->Height();
    // Works from the bottom up, since the time band takes what the markers leave. With a height of
    // 100 the scroll bar starts at 88 and the 26-pixel markers at 62, so a time band starting at
    // 10 becomes 52 high.
    LayerScroll->SetTop(H - 12);
    LayerMarkers->SetTop(H - LayerMarkers->Height() - 12);
    LayerTime->SetHeight(LayerMarkers->Top() - LayerTime->Top());
    FitThumbPictures(LayerMarkers->Top() - LayerThumb->Top());
}

void TAudioWavePosbarBlock::Resize()
{
    TTimePosbarBlock::Resize();
    WaveLayerTime().UpdateTrackRect();
    WaveLayerTime().UpdateVisibleIntervals();
}
