/*
 * Maps times to pixels for the ruler and owns its layers: time band, markers, scroll band and
 * thumb. A zoom step is an index into a table of scale factors built from the time range and
 * width; the scale and the scroll position together decide where a time appears. Moving the
 * playhead or zooming also moves the parent's scroll bar to keep the playhead in view. A press
 * picks one layer, which then gets the moves and the release until the button is up. Most methods
 * tolerate a missing parent or scroll bar.
 */
#include "src/cutting/ruler/TimePosbarBlock.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/cutting/ruler/TimePosbar.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/Posbar.h"

#include <algorithm>
#include <cmath>

TTimePosbarBlock::TTimePosbarBlock(TTimePosbar *Parent) : TTimePosbarBlock(Parent, TTimePosbarLayout{}) {}

// The layers are stacked from the top, with the markers starting where the time band ends. Parent
// may be null, and when a ruler creates its block the ruler's scroll bar does not exist yet.
TTimePosbarBlock::TTimePosbarBlock(TTimePosbar *Parent, const TTimePosbarLayout &Layout)
    : TTimePosbarCustomBlock(Parent), FBmpAreaThumb(std::make_unique<TBitmap32>()),
      FTimeBandMouse(Layout.TimeBandMouse)
{
    FBmpAreaThumb->SetDrawMode(dmOpaque);
    FBmpAreaThumb->SetCombineMode(cmMerge);
    LayerTime = std::make_unique<TTimePosbarLayerTime>(this, Layout.TimeTop);
    LayerTime->ColorBg = 0xFFF4F4F4;
    LayerTime->ColorBorder = 0x00FFFFFF;
    LayerMarkers = std::make_unique<TTimePosbarLayerMarkers>(this, LayerTime->Bottom());
    LayerMarkers->ColorBg = 0xFFF4F4F4;
    LayerMarkers->ColorBorder = 0x00FFFFFF;
    LayerMarkers->ColorBgSel = 0xFFE8E8E8;
    LayerMarkers->SetHeight(Layout.MarkersHeight);
    for (TMarkerData &m : LayerMarkers->Markers())
        m.Visible = Layout.MarkersVisible;
    LayerScroll = std::make_unique<TTimePosbarLayerScroll>(this, Parent ? Parent->Height() - 12 : 0);
    LayerScroll->ColorBg = 0xFFF4F4F4;
    LayerScroll->ColorBorder = 0xFFEEEEEE;
    LayerThumb = std::make_unique<TTimePosbarLayerThumb>(this, Layout.ThumbTop);
    LayerMarkers->SetTopMarkerOfset(Layout.MarkersOffset);
    LayerMarkers->SetTop(LayerTime->Bottom());
    // Goes through the setter so that the stipple pattern is built along with the colour.
    SetColorLineCutArea(0xFF312AB6);
}

TTimePosbarBlock::~TTimePosbarBlock()
{
    // The layers hold a pointer to this block, so they are released while its other members still
    // exist.
    LayerTime.reset();
    LayerMarkers.reset();
    LayerScroll.reset();
    LayerThumb.reset();
    FBmpAreaThumb.reset();
}

// Covers the time and marker bands only, without the thumb area and the scroll band.
int32_t TTimePosbarBlock::GetHeigth()
{
    return LayerTime->Height() + LayerMarkers->Height();
}

// Negative when the control is narrower than its two margins, so code that divides by the width
// raises it to at least 1.
int32_t TTimePosbarBlock::GetWidth()
{
    return FParent ? FParent->Width() - 2 * Margin : 0;
}

// A range of 100000 ms over 1000 pixels at scale 2 gives 50 ms per pixel. Dividing a time by this
// gives content pixels, from which the scroll position is still to be subtracted.
double TTimePosbarBlock::MsPerPx() const
{
    // A control narrower than its margins still maps times somewhere.
    const int32_t w = std::max(FParent ? FParent->Width() - 2 * Margin : 1, 1);
    return double(FEndTime - FStartTime) / w / FScale;
}

// Answers 0 without a parent or scroll bar, which is the case while the ruler is being
// constructed.
int32_t TTimePosbarBlock::ScrollPosition() const
{
    return FParent && FParent->ScrollBar() ? FParent->ScrollBar()->Position() : 0;
}

int32_t TTimePosbarBlock::ScrollMax() const
{
    return FParent && FParent->ScrollBar() ? FParent->ScrollBar()->Max() : 0;
}

int32_t TTimePosbarBlock::ScrollPageSize() const
{
    return FParent && FParent->ScrollBar() ? FParent->ScrollBar()->PageSize() : 0;
}

// Measures on a bitmap of its own, so it does not depend on the paint buffer or change its font.
int32_t TTimePosbarBlock::LabelTextWidth(const QString &Text)
{
    TBitmap32 scratch;
    if (FParent)
        scratch.SetFont(FParent->Font());
    scratch.Font().Size = 8;
    scratch.Font().Height = 0;
    return scratch.TextWidth(Text);
}

void TTimePosbarBlock::UpdateScaleValues()
{
    const double range = FEndTime - FStartTime;
    const int32_t w = std::max(GetWidth(), 1);
    const QString label = MsToRulerText(FEndTime, true, FEndTime >= 3600000, FEndTime >= 60000, true);
    // Spacing of the labels: the widest time text plus a gap of 30 pixels.
    const int32_t c = LabelTextWidth(label) + 30;
    // At the last step one label spacing covers 40 ms.
    const double max = range / w / 40 * c;
    // The table starts at 1, where the whole range fits the width. For 3600000 ms over 1000 pixels
    // and a spacing of 100, max is 3600 / 40 * 100 = 9000. That is 0.4 ms per pixel, or 40 ms per
    // spacing.
    FScaleValues[0] = 1;
    FScaleValues[ScaleSteps - 1] = max;
    // Equal ratios make the zoom steps feel even. The base is kept from going below 0, because a
    // fractional power of a negative number is not a number, as a reversed time range would give.
    const double r = std::pow(std::max(max, 0.0), 1.0 / ScaleSteps);
    for (int32_t i = 1; i < ScaleSteps - 1; ++i)
        FScaleValues[size_t(i)] = FScaleValues[size_t(i) - 1] * r;
    // The index stays while the table changes, so the same zoom step may now mean another scale.
    SetScale(FScaleValues[size_t(FIndexScale)]);
}

void TTimePosbarBlock::UpdateScaleControls()
{
    if (!FParent)
        return;
    // At an end of the table the button that could go no further is disabled.
    if (TImageButton *b = FParent->ButtonScaleDown())
        b->SetEnabled(FIndexScale > 0);
    if (TImageButton *b = FParent->ButtonScaleUp())
        b->SetEnabled(FIndexScale < HighIndexScaleVlues());
    if (TPosbar *p = FParent->ScalePosbar())
        p->SetPosition(FIndexScale);
    // Shown as a percentage, so a scale of 2.5 reads 250%.
    if (TLabel *l = FParent->LabelScaleValue())
        l->SetCaption(QString::number(RoundPx(FScale * 100)) + QLatin1Char('%'));
}

// Leaves FIndexScale alone. Callers set the index first, because UpdateScaleControls at the end
// shows it on the buttons and the slider.
void TTimePosbarBlock::SetScale(double Value)
{
    if (Value == FScale)
        return;
    // Like a range check that ends on the upper bound when the table shrinks.
    double v = Value;
    // The upper bound is tested last and wins. For a very short range max may be 0.5, below the
    // first entry of 1, and the scale then ends at 0.5.
    if (v < FScaleValues[0])
        v = FScaleValues[0];
    if (v > FScaleValues[ScaleSteps - 1])
        v = FScaleValues[ScaleSteps - 1];
    FScale = v;
    if (FParent)
        FParent->Invalidate();
    UpdateScaleControls();
}

// Pulls an index outside the table to the nearest end, where SetScaleToIndex ignores it. The
// scroll position is not adjusted.
void TTimePosbarBlock::SetCurrentIndexScale(int32_t Value)
{
    Value = std::clamp(Value, LowIndexScaleVlues(), HighIndexScaleVlues());
    if (Value == FIndexScale)
        return;
    FIndexScale = Value;
    FScale = FScaleValues[size_t(Value)];
    if (FParent)
        FParent->Invalidate();
    UpdateScaleControls();
}

void TTimePosbarBlock::SetScaleToIndex(int32_t ScaleIndex)
{
    if (ScaleIndex < LowIndexScaleVlues() || ScaleIndex > HighIndexScaleVlues())
        return;
    FIndexScale = ScaleIndex;
    SetScale(FScaleValues[size_t(ScaleIndex)]);
}

void TTimePosbarBlock::ScaleUp()
{
    // The old scale is needed after SetScale has replaced it, to work out where the playhead was.
    const float old = float(FScale);
    if (FIndexScale >= HighIndexScaleVlues()) {
        FIndexScale = HighIndexScaleVlues();
        return;
    }
    ++FIndexScale;
    SetScale(FScaleValues[size_t(FIndexScale)]);
    if (!FParent || !FParent->ScrollBar())
        return;
    TImageScrollBar &sb = *FParent->ScrollBar();
    const double range = FEndTime - FStartTime;
    const int32_t w = std::max(GetWidth(), 1);
    // Anchor is the playhead's offset in the view before the zoom, nx its content pixel after it.
    // For 50000 ms of 100000 over 1000 pixels, going from scale 1 to 2 with the bar at 0, anchor
    // is 500 and nx 1000, so the bar goes to 500 and the playhead stays put.
    const int32_t anchor = RoundPx(FTimePosition / (range / w / old)) - sb.Position();
    const int32_t nx = RoundPx(FTimePosition / MsPerPx());
    // The bar still has the range of the old zoom here. The ruler's Resize, run after a button,
    // wheel or slider zoom, sets it from the new scale.
    if (sb.Max() - sb.PageSize() < nx - anchor) {
        if (w > sb.Max())
            sb.SetMax(w);
        sb.SetPageSize(std::min(sb.Max(), FParent->Width()));
    }
    sb.SetPosition(nx - anchor);
}

void TTimePosbarBlock::ScaleDown()
{
    const float old = float(FScale);
    if (FIndexScale <= LowIndexScaleVlues()) {
        FIndexScale = LowIndexScaleVlues();
        return;
    }
    const double range = FEndTime - FStartTime;
    const int32_t w = std::max(GetWidth(), 1);
    // Position and playhead pixel are taken before the scale changes. Going from scale 2 to 1 with
    // the playhead at pixel 1000 and the bar at 500 gives 500 + 500 - 1000 = 0, the reverse of the
    // ScaleUp case.
    const int32_t oldPos = ScrollPosition();
    const int32_t ox = RoundPx(FTimePosition / (range / w / old));
    --FIndexScale;
    SetScale(FScaleValues[size_t(FIndexScale)]);
    if (FParent && FParent->ScrollBar())
        FParent->ScrollBar()->SetPosition(RoundPx(FTimePosition / MsPerPx()) + oldPos - ox);
}

void TTimePosbarBlock::SetStartTime(int32_t Value)
{
    if (Value == FStartTime)
        return;
    FStartTime = Value;
    LayerTime->UpdateRange();
}

void TTimePosbarBlock::SetEndTime(int32_t Value)
{
    if (Value == FEndTime)
        return;
    FEndTime = Value;
    LayerTime->UpdateRange();
}

void TTimePosbarBlock::SetCutBegin(int32_t Value)
{
    if (Value == FCutBegin)
        return;
    FCutBegin = Value;
    if (FParent)
        FParent->Invalidate();
}

void TTimePosbarBlock::SetCutEnd(int32_t Value)
{
    if (Value == FCutEnd)
        return;
    FCutEnd = Value;
    if (FParent)
        FParent->Invalidate();
}

void TTimePosbarBlock::SetColorLineCutArea(TColor32 Value)
{
    if (Value == FColorLineCutArea)
        return;
    FColorLineCutArea = Value;
    // Two pixels of background followed by two of the colour, which makes a dashed line.
    SetMarkerStipplePattern({BgColor, BgColor, Value, Value});
}

void TTimePosbarBlock::SetMarkerStipplePattern(std::initializer_list<TColor32> Colors)
{
    FMarkerStipplePattern.assign(Colors.begin(), Colors.end());
}

void TTimePosbarBlock::SetMarkerNumberVisible(bool Value)
{
    if (Value == FMarkerNumberVisible)
        return;
    FMarkerNumberVisible = Value;
    // Repaint draws at once, where the cut setters only mark the control for a later paint.
    if (FParent)
        FParent->Repaint();
}

void TTimePosbarBlock::SetTimePosition(int64_t Value)
{
    // Compared before the clamping, so a time beyond the range passes this test even when the
    // playhead already stands at that end.
    if (Value == FTimePosition)
        return;
    // Ends on EndTime when the range is upside down, as a range check would.
    if (Value < FStartTime)
        Value = FStartTime;
    if (Value > FEndTime)
        Value = FEndTime;
    FTimePosition = Value;
    if (!FParent || !FParent->ScrollBar())
        return;
    TImageScrollBar &sb = *FParent->ScrollBar();
    const int32_t W = FParent->Width();
    // Taken after the new time is stored, and compared with the margins to see whether the thumb
    // has left the view.
    const TRect r = LayerThumb->Rect();
    const bool dragged = LayerThumb->IsMoving();
    // Keeps a marker being dragged under the pointer while the view jumps.
    const auto correct = [&](int32_t Old) {
        // A scroll from 200 to 500 gives -300: the cursor moves 300 pixels left with the content,
        // and the remembered press point shifts by the same amount, so the drag sees no jump.
        const int32_t dx = Old - sb.Position();
        if (dx == 0 || !FMouseDown || !LayerMarkers->MDown())
            return;
        if (Mouse) {
            const TPoint c = Mouse->CursorPos();
            Mouse->SetCursorPos(TPoint{c.X + dx, c.Y});
        }
        LayerMarkers->ShiftLastMouseDown(dx);
    };
    // A thumb past either margin is brought to the middle: with 800 pixels between the margins its
    // edge lands at 400, unless the scroll range ends sooner. While the thumb itself is dragged
    // the view is left alone, since the ruler's timer scrolls then.
    if (r.Right > W - Margin && !dragged) {
        const int32_t old = sb.Position();
        sb.SetPosition(sb.Position() + (W - 2 * Margin) / 2 + r.Right - W + 2 * Margin);
        if (sb.Position() + sb.PageSize() > sb.Max())
            sb.SetPosition(sb.Max() - sb.PageSize());
        correct(old);
        FParent->Resize();
    } else if (r.Left < Margin && !dragged) {
        const int32_t old = sb.Position();
        sb.SetPosition(std::max(sb.Position() - W / 2 + r.Left + Margin, 0));
        correct(old);
    }
    FParent->Invalidate();
}

void TTimePosbarBlock::ResizeLayers()
{
    if (!FParent)
        return;
    LayerScroll->SetTop(FParent->Height() - LayerScroll->Height());
    LayerMarkers->SetTop(LayerTime->Top() + LayerTime->Height());
    // The thumb gets what the bands and the 12 pixel scroll bar leave: a height of 100 with bands
    // of 20 and 18 leaves 50. A control too low for its bands gives 0, not a negative height.
    FitThumbPictures(std::max(FParent->Height() - LayerMarkers->Height() - LayerTime->Height() - 12, 0));
}

void TTimePosbarBlock::FitThumbPictures(int32_t Height)
{
    TStretchDrawerEx &d = LayerThumb->ThumbDrawer();
    // The left piece of the normal picture stands for the whole set; without it, or when its
    // height already fits, nothing is resized.
    if (d.NormalDrawer.BitmapLeft && d.NormalDrawer.BitmapLeft->Height() != Height)
        d.ResizeBitmaps(Height, 20, 20);
}

void TTimePosbarBlock::Resize()
{
    // The bands are placed first and the time range follows; the markers are updated last, when
    // both are settled.
    ResizeLayers();
    LayerTime->UpdateRange();
    if (FParent) {
        if (TLabel *l = FParent->LabelScaleValue())
            l->SetCaption(QString::number(RoundPx(FScale * 100)) + QLatin1Char('%'));
        if (TPosbar *p = FParent->ScalePosbar(); p && FIndexScale >= 0)
            p->SetPosition(FIndexScale);
    }
    LayerMarkers->UpdateVisibleMarkers();
}

void TTimePosbarBlock::Paint(TBitmap32 &Buffer)
{
    // The order of painting is the stacking order, with the thumb on top.
    Buffer.Clear(BgColor);
    LayerTime->Paint(Buffer);
    LayerScroll->Paint(Buffer);
    LayerMarkers->Paint(Buffer);
    TRect r = LayerThumb->Rect();
    // Keeps a copy of what lies under the thumb, one pixel wider on the left, so it must be taken
    // before the thumb is painted. An empty rectangle is skipped.
    r.Left = std::max(r.Left - 1, 0);
    if (r.Width() > 0 && r.Height() > 0) {
        FBmpAreaThumb->SetSize(r.Width(), r.Height());
        FBmpAreaThumb->Draw(0, 0, r, Buffer);
    }
    LayerThumb->Paint(Buffer);
}

void TTimePosbarBlock::DrawCutAreas(TBitmap32 &Buffer)
{
    // Equal ends mean that there is no cut, and nothing is shaded.
    if (FCutBegin == FCutEnd || !FParent)
        return;
    const double ms = MsPerPx();
    const int32_t pos = ScrollPosition(), W = FParent->Width();
    const int32_t top = LayerMarkers->Top(), bottom = LayerMarkers->Bottom();
    // Shades what lies outside the cut. At 100 ms per pixel with the bar at 30, a cut from 10000
    // to 50000 ms gives x1 = 70 and x2 = 470, both counted from the left margin. A begin scrolled
    // off to the left gives 0 and no left shade.
    const int32_t x1 = std::max(RoundPx(FCutBegin / ms) - pos, 0);
    if (x1 > 0)
        Buffer.FillRectT(Margin, top, x1 + Margin, bottom, 0x15000000);
    const int32_t x2 = std::clamp(RoundPx(FCutEnd / ms) - pos, 0, std::max(GetWidth(), 0));
    if (x2 < W - Margin)
        Buffer.FillRectT(x2 + Margin, top, W - Margin, bottom, 0x15000000);
}

void TTimePosbarBlock::SetIsMoving(TTimePosbarLayer *, TTimePosbarMovingMode Mode)
{
    if (Mode == MovingMode)
        return;
    // Depends on the mode being left, not the new one, and the handler runs while MovingMode still
    // has its old value.
    if (MovingMode != TTimePosbarMovingMode::mmMarkerFromComponent && FParent && FParent->OnBeforeMoveMarker)
        FParent->OnBeforeMoveMarker(FParent);
    MovingMode = Mode;
}

void TTimePosbarBlock::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A second press during a drag first ends the earlier one, so the active layer gets its
    // release before another is chosen.
    if (FMouseDown)
        MouseUp(Button, Shift, X, Y);
    FMouseDown = false;
    // Where areas overlap, markers win over the thumb and the thumb over the time band, which
    // takes presses only if the layout asked for it.
    if (LayerMarkers->HitTest(X, Y))
        FActiveLayer = LayerMarkers.get();
    else if (LayerThumb->HitTest(X, Y))
        FActiveLayer = LayerThumb.get();
    else if (FTimeBandMouse && LayerTime->HitTest(X, Y))
        FActiveLayer = LayerTime.get();
    if (FActiveLayer) {
        FMouseDown = true;
        FActiveLayer->MouseDown(Button, Shift, X, Y);
    }
    // On a double click the release callback runs at the end of the press itself, also when no
    // layer was hit.
    if (Shift.Contains(ssDouble) && ParentMouseUp)
        ParentMouseUp(FParent, Button, Shift, X, Y);
}

void TTimePosbarBlock::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // The pressed layer gets the moves even outside its own area, so a drag may leave the band.
    // Without a press the layers are tried in the order MouseDown uses, and the cursor goes back
    // to default over none of them.
    if (FActiveLayer)
        FActiveLayer->MouseMove(Shift, X, Y);
    else if (LayerMarkers->HitTest(X, Y))
        LayerMarkers->MouseMove(Shift, X, Y);
    else if (LayerThumb->IsMoving() || LayerThumb->HitTest(X, Y))
        LayerThumb->MouseMove(Shift, X, Y);
    else if (FTimeBandMouse && LayerTime->HitTest(X, Y))
        LayerTime->MouseMove(Shift, X, Y);
    else if (Screen)
        Screen->SetCursor(crDefault);
}

void TTimePosbarBlock::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // No band stays active, also when the band's release throws.
    struct TEnd {
        TTimePosbarBlock &B;
        ~TEnd()
        {
            B.FActiveLayer = nullptr;
            B.FMouseDown = false;
        }
    } end{*this};
    // The layer's release runs with FMouseDown and FActiveLayer still set; both are cleared when
    // the method is left.
    if (FActiveLayer)
        FActiveLayer->MouseUp(Button, Shift, X, Y);
}
