/*
 * Stacks the rows of the time-scale view, converts between time and pixels, and routes painting
 * and mouse input to the rows. Times become content pixels through FScale, and the parent's scroll
 * bar position is the offset from content to screen, so zooming and scrolling both work by
 * changing these two and laying out again. Resize settles heights, tops, label and visible items,
 * in that order. Paint draws everything and keeps a picture without the thumb, from which
 * PaintThumbMove can later move the thumb alone. A mouse press picks one row in FActiveLayer,
 * which then gets the moves until the release.
 */
#include "src/timelinecontrol/TimeLineBlock.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/Posbar.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Must stay in ascending order: ScaleUp takes the first step above the current scale and ScaleDown
// searches from the back for the first one below it. SetScaleToIndex accepts 0 to 26, so its limit
// has to follow the length of this table.
const std::array<double, 27> ScaleSteps = {0.0166667,
                                           0.0333333333333,
                                           0.05,
                                           0.066667,
                                           0.1,
                                           0.125,
                                           0.2,
                                           0.25,
                                           0.333333333333,
                                           0.5,
                                           0.6667,
                                           1,
                                           2,
                                           3,
                                           4,
                                           6,
                                           7.5,
                                           12,
                                           15,
                                           20,
                                           30,
                                           60,
                                           80,
                                           120,
                                           240,
                                           600,
                                           1500};

// Each row is given its top from the Bottom() of the one made before it, so the rows have to be
// created in this order. These tops are provisional, as the closing Restack sets them again from
// the video layers down.
TTimeLineBlock::TTimeLineBlock(TTimeLineEx *Parent) : TCustomBlock(Parent)
{
    FBmpAreaThumb = std::make_unique<TBitmap32>();
    LayerTime = std::make_unique<TTimeLineLayerTime>(this, 0);
    LayerTime->ColorBg = 0xFFE6E6E6;
    LayerTime->ColorBorder = 0x00FFFFFF;
    LayerLayers = std::make_unique<TTimeLineLayerLayers>(this, LayerTime->Bottom() + 1, 35);
    LayerVideoLayers = std::make_unique<TTimeLineLayerVideoLayers>(this, LayerLayers->Bottom() + 1);
    LayerSlides = std::make_unique<TTimeLineLayerSlides>(this, LayerVideoLayers->Bottom() + 1);
    LayerMusic = std::make_unique<TTimeLineLayerTracks>(this, LayerSlides->Bottom() + 1);
    LayerRecords = std::make_unique<TTimeLineLayerTracks>(this, LayerMusic->Bottom() - 1);
    for (TTimeLineLayer *r : {static_cast<TTimeLineLayer *>(LayerLayers.get()),
                              static_cast<TTimeLineLayer *>(LayerVideoLayers.get())}) {
        r->ColorBg = 0xFFF8F8F8;
        r->ColorBgSel = 0xFFF2F2F2;
        r->ColorBorder = 0x00FFFFFF;
    }
    LayerSlides->ColorBg = 0xFFEEEEEE;
    LayerSlides->ColorBgSel = 0xFFE8E8E8;
    LayerSlides->ColorBorder = 0x00FFFFFF;
    LayerMusic->ColorBg = 0xFFF8F8F8;
    LayerMusic->ColorBorder = 0x00FFFFFF;
    LayerRecords->ColorBg = 0xFFEEEEEE;
    LayerRecords->ColorBorder = 0x00FFFFFF;
    LayerScroll = std::make_unique<TTimeLineLayerScroll>(this, ControlHeight() - 12 + 1);
    LayerScroll->ColorBg = 0xFFEEEEEE;
    LayerScroll->ColorBorder = 0xFFEEEEEE;
    LayerThumb = std::make_unique<TTimeLineLayerThumb>(this, 5);
    LayerMessages = std::make_unique<TTimeLineLayerMessages>(this, 0);
    LayerCutLeftMessages = std::make_unique<TTimeLineLayerMessages>(this, 0);
    LayerVertLine = std::make_unique<TTimeLineLayerVertLine>(this, 0);
    FLastHeight = LayerTime->Bottom() + LayerSlides->Height() + 208;
    // The rows only point at the model's lists. Without a parent or a model the pointers keep the
    // values the rows were made with.
    if (TTimeLineModel *m = Parent ? Parent->Model() : nullptr) {
        LayerLayers->FLayers = m->LayersList();
        LayerVideoLayers->FLayers = m->VideoLayersList();
        LayerMusic->FTracks = m->TrackList();
        LayerRecords->FTracks = m->RecordsTrackList();
    }
    Restack();
}

TTimeLineBlock::~TTimeLineBlock()
{
    // The rows go in the order they were made.
    LayerTime.reset();
    LayerLayers.reset();
    LayerVideoLayers.reset();
    LayerSlides.reset();
    LayerMusic.reset();
    LayerRecords.reset();
    LayerScroll.reset();
    LayerThumb.reset();
    LayerMessages.reset();
    LayerCutLeftMessages.reset();
    LayerVertLine.reset();
}

int32_t TTimeLineBlock::ControlWidth() const
{
    return FParent ? FParent->Width() : 0;
}

int32_t TTimeLineBlock::ControlHeight() const
{
    return FParent ? FParent->Height() : 0;
}

int32_t TTimeLineBlock::HPos() const
{
    return FParent && FParent->ScrollBar() ? FParent->ScrollBar()->Position() : 0;
}

// Takes 64 bits so that callers can pass raw differences: a negative target, such as a left edge
// of 10 less a margin of 40, becomes 0.
void TTimeLineBlock::SetHPos(int64_t Value)
{
    if (FParent && FParent->ScrollBar())
        FParent->ScrollBar()->SetPosition(ClampPx(std::max<int64_t>(0, Value)));
}

// The result is measured from the start of the content; neither the left panel nor the scroll
// position is in it. At scale 1, 2500 ms gives 2.5 times TimeLinePixelsPerSecond.
int32_t TTimeLineBlock::TimeToPx(int64_t Ms) const
{
    return RoundPx(double(Ms) / 1000.0 * TimeLinePixelsPerSecond * FScale);
}

// Inverse of TimeToPx up to rounding: both round to whole units, so a time sent there and back can
// change slightly, more so at small scales. FScale is the divisor and must not be zero.
int64_t TTimeLineBlock::PxToTime(int64_t Px) const
{
    return Round(double(Px) / (FScale * TimeLinePixelsPerSecond) * 1000.0);
}

// Turns a screen X into a time by adding the scroll position and taking off the left panel. With
// the view scrolled to 300, a pointer 50 pixels right of the panel gives PxToTime(350).
int64_t TTimeLineBlock::GetTimeFromMousePos(int32_t X, int32_t) const
{
    if (!FParent)
        return FTimePosition;
    // A pointer over the panel counts as the left edge of the visible time and one past the
    // control as its right edge. The panel's limit is applied last, so it wins when the control is
    // narrower than the panel.
    const int32_t x = std::max(TimeLineLeftPanel, std::min(X, ControlWidth()));
    return PxToTime(int64_t(HPos()) + x - TimeLineLeftPanel);
}

// Must run after a height changes. Each top is read from the row above once that row has been
// placed, so the calls go from top to bottom, while the scroll row hangs from the control's lower
// edge.
void TTimeLineBlock::Restack()
{
    LayerVideoLayers->SetTop(LayerLayers->Bottom() + 1);
    LayerSlides->SetTop(LayerVideoLayers->Bottom() + 1);
    LayerMusic->SetTop(LayerSlides->Bottom() + 1);
    LayerRecords->SetTop(LayerMusic->Bottom() + 1);
    if (LayerScroll)
        LayerScroll->SetTop(ControlHeight() - LayerScroll->Height());
}

// --- scale ---

void TTimeLineBlock::SetScale(double Value)
{
    if (Value == FScale)
        return;
    // Only the scale and the two zoom buttons change here. Row heights and visible items are left
    // to Resize, which SetScaleToDuration calls itself.
    FScale = std::clamp(Value, ScaleMin, ScaleMax);
    if (!FParent)
        return;
    FParent->ForceRepaint();
    // The limits lie just inside the end steps, 0.0166667 and 1500, so each button goes off when
    // its end of the table is reached, without an exact comparison of doubles.
    if (FParent->ButtonScaleDown())
        FParent->ButtonScaleDown()->SetEnabled(FScale > 0.0176667);
    if (FParent->ButtonScaleUp())
        FParent->ButtonScaleUp()->SetEnabled(FScale < 1499.999);
}

// Unlike ScaleUp and ScaleDown, this holds the time at the left edge of the view, not the thumb.
// An index outside the table is ignored.
void TTimeLineBlock::SetScaleToIndex(int32_t ScaleIndex)
{
    if (ScaleIndex < 0 || ScaleIndex > 26)
        return;
    // Has to be read before SetScale overwrites it. The position grows by new over old: going from
    // scale 1 to 2, a position of 300 becomes 300 / (1 / 2) = 600.
    const float old = float(FScale);
    SetScale(ScaleSteps[size_t(ScaleIndex)]);
    SetHPos(Round(HPos() / (old / FScale)));
}

// Zooms in one step and keeps the thumb where it is on the screen. With the thumb at content pixel
// 1000 and the view scrolled to 800 it sits 200 from the edge; if the step doubles the scale it
// moves to 2000, and the view goes to 1800.
void TTimeLineBlock::ScaleUp()
{
    const int64_t po = TimeToPx(FTimePosition);
    const int32_t h = HPos();
    for (const double s : ScaleSteps)
        if (s > FScale) {
            // SetScale changes the FScale that the loop compares with, so without the break the
            // loop would climb on through the larger steps.
            SetScale(s);
            break;
        }
    const int64_t pn = TimeToPx(FTimePosition);
    const int64_t want = pn - (po - h);
    // The bar's range still belongs to the narrower content, so the wanted position can lie past
    // its end. The range is widened before SetHPos, and the page size is kept within the new
    // maximum.
    if (FParent && FParent->ScrollBar()) {
        TImageScrollBar *sb = FParent->ScrollBar();
        if (want > sb->Max() - sb->PageSize() && FParent->Mode() == tlmTimeLine) {
            const int32_t w = GetWidth();
            if (w > sb->Max())
                sb->SetMax(w);
            sb->SetPageSize(std::min(sb->Max(), ControlWidth()));
        }
    }
    SetHPos(want);
}

// Mirror of ScaleUp with the same anchor, but with no range to widen. Near the start the anchor
// can give way: a thumb at 1000 with the view at 100, halved in scale, asks for 500 - 900 = -400,
// which SetHPos turns into 0.
void TTimeLineBlock::ScaleDown()
{
    const int64_t po = TimeToPx(FTimePosition);
    const int32_t h = HPos();
    for (auto it = ScaleSteps.rbegin(); it != ScaleSteps.rend(); ++it)
        if (*it < FScale) {
            SetScale(*it);
            break;
        }
    SetHPos(TimeToPx(FTimePosition) - (po - h));
}

void TTimeLineBlock::SetScaleToDuration(int64_t Value)
{
    double scale;
    if (Value > 50000) {
        // Long material is fitted so that the whole duration takes 70 percent of the width beside
        // the panel. SetScale clamps the outcome.
        scale = (ControlWidth() - TimeLineLeftPanel) * 0.7 / (double(Value) / 1000 * TimeLinePixelsPerSecond);
    } else {
        const int64_t a = Round(double(Value) / 2.5);
        // Shorter material gets a fixed scale, larger the shorter it is. 30000 ms gives a = 12000
        // and scale 6; 50000 ms gives 20000 and scale 3; below 17500 ms it is 12.
        scale = a >= 20000 ? 3 : a >= 15000 ? 4 : a >= 10000 ? 6 : a >= 7000 ? 7.5 : 12;
    }
    SetScale(scale);
    Resize();
}

void TTimeLineBlock::SetTimePosition(int64_t Value)
{
    if (Value == FTimePosition)
        return;
    // Stored before the thumb's rectangle is asked for, so that the scrolling below is decided by
    // the new position. In modes other than tlmTimeLine nothing is scrolled or repainted here.
    FTimePosition = Value;
    if (!FParent || FParent->Mode() != tlmTimeLine)
        return;
    const TRect r = LayerThumb->GetThumbRect();
    const int32_t width = ControlWidth();
    const int64_t h = HPos();
    // While the user drags the thumb the view must not jump under the pointer, so both scrolling
    // branches are skipped.
    if (r.Right > width && !LayerThumb->IsMoving()) {
        // Scrolls on by half a view plus the overshoot. With a width of 1000, a position of 200
        // and a right edge at 1010, the target is 200 + 500 + 10 = 710, which brings that edge to
        // the middle.
        SetHPos(h + width / 2 + (int64_t(r.Right) - width));
        FParent->Resize();
    } else if (r.Left < TimeLineLeftPanel && !LayerThumb->IsMoving()) {
        const int64_t p = r.Left < 0 ? h + r.Left : h + r.Left + TimeLineLeftPanel - width / 2;
        SetHPos(std::max<int64_t>(0, p));
    } else {
        // The view has not scrolled, so repainting the thumb is enough, and returning here avoids
        // the full repaint below.
        FParent->RepaintThumb();
        return;
    }
    FParent->ForceRepaint();
}

// --- layout ---

int32_t TTimeLineBlock::GetHeigth()
{
    // The scroll row is not part of the sum, since it stays at the control's lower edge.
    return LayerTime->Height() + LayerLayers->Height() + LayerVideoLayers->Height() + LayerSlides->Height() +
           LayerMusic->Height() + LayerRecords->Height() + 5;
}

int32_t TTimeLineBlock::GetWidth()
{
    return std::max({LayerSlides->GetWidth(), LayerLayers->GetWidth(), LayerVideoLayers->GetWidth(),
                     LayerMusic->GetWidth(), LayerRecords->GetWidth()});
}

// Lays everything out again after a change of size, scale or content. Heights come first, then
// tops, then the pictures stretched to them, and last the visible items.
void TTimeLineBlock::Resize()
{
    if (!FParent)
        return;
    const int32_t H = ControlHeight();
    LayerScroll->SetTop(H - LayerScroll->Height());
    const int32_t m = LayerMusic->GetMaxLevel(), l = LayerLayers->GetMaxLevel(),
                  v = LayerVideoLayers->GetMaxLevel();
    LayerMusic->SetHeight((m + 1) * 40);
    LayerRecords->SetHeight(40);
    // Height left over once each level has its lane: 40 pixels for music, 35 for layers and 74 for
    // video layers. When the content is taller than the control this is 0, not negative.
    const int32_t free = std::max(0, H - (m + 1) * 40 - (l + 1) * 35 - (v + 1) * 74 - LayerSlides->Height() -
                                         LayerTime->Height() - 59);
    // The two layer rows share the spare height equally. With H = 800, one level in each row, a
    // slide row of 100 and a time row of 30, free is 462, so the heights become 35 + 231 + 1 = 267
    // and 74 + 231 + 1 = 306.
    const int32_t hl = (l + 1) * 35 + free / 2 + 1;
    const int32_t hv = (v + 1) * 74 + free / 2 + 1;
    // Stretching the pictures is only done when one of these two heights has changed, so a plain
    // scroll or scale change skips it.
    if (hl != LayerLayers->Height() || hv != LayerVideoLayers->Height()) {
        LayerLayers->SetHeight(hl);
        LayerVideoLayers->SetHeight(hv);
        Restack();
        LayerLayers->FTrackDrawer.ResizeBitmaps(32, 4, 4);
        LayerMusic->FTrackDrawer.ResizeBitmaps(36, 4, 4);
        LayerRecords->FTrackDrawer.ResizeBitmaps(36, 4, 4);
        LayerLayers->FSeparatorDrawer.ResizeBitmaps(48, 12, 12);
        LayerVideoLayers->FSeparatorDrawer.ResizeBitmaps(87, 12, 12);
        LayerMusic->FSeparatorDrawer.ResizeBitmaps(40, 12, 12);
        LayerRecords->FSeparatorDrawer.ResizeBitmaps(40, 12, 12);
    }
    // The thumb has to reach 12 pixels below the recordings row. The left picture's height stands
    // for the whole set, which avoids resizing when it already fits.
    const TBitmap32 *thumb = LayerThumb->FThumbDrawer.NormalDrawer.BitmapLeft;
    if (thumb && thumb->Height() != LayerRecords->Bottom() + 12)
        LayerThumb->FThumbDrawer.ResizeBitmaps(LayerRecords->Bottom() + 12, 20, 20);
    if (FParent->FVertScrollBarOnChangeEvent)
        FParent->FVertScrollBarOnChangeEvent(this);
    // Must come before the label and the scale slider, which read the time row's range and step
    // index.
    LayerTime->UpdateRange();
    if (TLabel *label = FParent->LabelScaleValue()) {
        // A range of 5000 ms counts as 100 percent, so 10000 ms shows 50%. Below 3 percent one
        // decimal is kept: 250000 ms shows 2.0%, where whole numbers would be too coarse.
        const double a = 5000.0 / LayerTime->RangeInMs;
        label->SetCaption(a < 0.03 ? QString::number(a * 100, 'f', 1) + QLatin1Char('%')
                                   : QString::number(Round(a * 100)) + QLatin1Char('%'));
    }
    if (FParent->PosbarScale() && LayerTime->CurrentIndexScale() >= 0)
        FParent->PosbarScale()->SetPosition(LayerTime->CurrentIndexScale());
    FParent->UpdateVertScrollBar();
    // What is visible depends on the scale, tops and heights settled above, so these calls come
    // last.
    LayerSlides->UpdateVisibleSlides();
    LayerLayers->UpdateVisibleLayers();
    LayerVideoLayers->UpdateVisibleLayers();
    LayerMusic->UpdateVisibleTracks();
    LayerRecords->UpdateVisibleTracks();
}

// --- bringing items into view ---

TLayerTrack *TTimeLineBlock::FindLayerTrack(const TVyqLayer *Layer) const
{
    TLayerTrack *t = LayerLayers->FindLayerTrack(Layer);
    return t ? t : LayerVideoLayers->FindLayerTrack(Layer);
}

// The index counts within the row that holds the layer, and the result does not tell which of the
// two rows that was. The layer row is asked first.
int32_t TTimeLineBlock::FindLayerTrackIndex(const TVyqLayer *Layer) const
{
    const int32_t i = LayerLayers->FindLayerTrackIndex(Layer);
    return i >= 0 ? i : LayerVideoLayers->FindLayerTrackIndex(Layer);
}

void TTimeLineBlock::MoveToFrame(int32_t Index)
{
    const TSlideDrawInfo info = LayerSlides->GetSlideRect(Index);
    if (info.Index < 0)
        return;
    const int64_t L = info.Rect.Left, R = info.Rect.Right;
    const int64_t V = ControlWidth() - TimeLineLeftPanel;
    const int64_t H = HPos();
    // Limited to the visible width, so that a slide wider than the view is shown from its start.
    const int64_t w = std::min(R - L, V);
    // An answer with a smaller index than asked for means there is no such slide, and the view
    // goes to the end of the row. Otherwise, with V = 900 and H = 0, a slide from 1000 to 1200
    // scrolls to 1000 - 900 + 200 = 300, which puts its end at the right edge. A slide whose start
    // is already in view is left alone.
    if (info.Index < Index)
        SetHPos(int64_t(LayerSlides->GetWidth()) - ControlWidth());
    else if (H + V < L)
        SetHPos(L - V + w);
    else if (H > L)
        SetHPos(L);
}

namespace
{
// Scrolls so that [L, R) shows: 40 pixels of margin on the left, its end at the right edge.
void MoveToRect(TTimeLineBlock &b, const TRect &r)
{
    // A rectangle with both sides negative stands for an item that was not found.
    if (r.Left < 0 && r.Right < 0)
        return;
    const int64_t V = b.ControlWidth() - TimeLineLeftPanel;
    const int64_t H = b.HPos();
    // An item to the right also gets the margin: with V = 900, one from 1000 to 1200 scrolls to
    // 1000 - 900 + 200 + 40 = 340, so its end lies 40 pixels inside the right edge.
    if (H > r.Left)
        b.SetHPos(int64_t(r.Left) - 40);
    else if (H + V < r.Left)
        b.SetHPos(int64_t(r.Left) - V + std::min<int64_t>(r.Width(), V) + 40);
}
} // namespace

void TTimeLineBlock::MoveToLayer(int32_t Index)
{
    MoveToRect(*this, LayerLayers->GetLayerRect(Index));
}

void TTimeLineBlock::MoveToVideoLayer(int32_t Index)
{
    MoveToRect(*this, LayerVideoLayers->GetLayerRect(Index));
}

void TTimeLineBlock::MoveToTrack(int32_t Index, bool IsRecord)
{
    // Both arms are unique_ptr lvalues of one type, so the choice yields a reference and ownership
    // stays with the members.
    MoveToRect(*this, (IsRecord ? LayerRecords : LayerMusic)->GetTrackRect(Index));
}

// --- selection ---

void TTimeLineBlock::SelectFrame(int32_t Index, bool CallEvent, bool MoveToFrameToo)
{
    TFrameList *list = FParent ? FParent->FrameList() : nullptr;
    if (!list || list->Count() == 0)
        return;
    FParent->Model()->ViewSelectFrame(Index, CallEvent, MoveToFrameToo);
}

void TTimeLineBlock::MultySelectFrame(int32_t Index, bool CallEvent)
{
    TFrameList *list = FParent ? FParent->FrameList() : nullptr;
    if (!list || list->Count() == 0)
        return;
    // Relies on the check for an empty list above: with a count of 0 the upper bound would be -1,
    // below the lower one, which std::clamp does not allow.
    Index = std::clamp(Index, 0, list->Count() - 1);
    TFrame *f = list->GetFrame(Index);
    if (CallEvent) {
        // Deselecting first makes the second call a real change even for a frame that is already
        // selected.
        f->SetSelect(false);
        f->SetSelect(true);
    } else {
        // The list's handler is taken out while the frame is selected, so the list does not report
        // it, and put back afterwards. It is also set to nullptr because a move alone does not
        // promise an empty source.
        TNotifyEvent select = std::move(list->OnSelect);
        list->OnSelect = nullptr;
        f->SetSelect(true);
        list->OnSelect = std::move(select);
    }
    LayerSlides->FLastShiftIndex = Index;
}

// --- drag state ---

void TTimeLineBlock::SetIsMoving(TTimeLineLayer *Sender, TMovingMode Mode)
{
    // Repeating the current mode marks a step within a running drag. It only updates the snapping
    // of a frame held over the video layer row and starts nothing anew.
    if (Mode == MovingMode) {
        if (Mode == mmFrameVideoLayer && MovingPos.Y >= LayerVideoLayers->Top() &&
            MovingPos.Y <= LayerVideoLayers->Bottom()) {
            // Corrects the pointer for any scrolling since the drag began: if the view has moved
            // from 200 to 260, x is 60 more than MovingPos.X.
            const int32_t x = MovingPos.X + HPos() - LayerVideoLayers->FLastHScrollPosition;
            int64_t t = -1;
            // Borders in the video layer row take precedence; the slide row is searched only when
            // that gives no positive position.
            int32_t c = LayerVideoLayers->FindNearBorderPosition(x, -1, t);
            if (c <= 0)
                c = LayerSlides->FindNearBorderPosition(x, -1, t);
            FMagneticTime = t;
            UpdateMagnetic(x, c);
        }
        return;
    }
    if (Screen)
        Screen->SetCursor(Mode == mmTrack || Mode == mmLayer || Mode == mmVideoLayer ? crHandPoint
                          : Mode == mmNone                                           ? crDefault
                                                                                     : crDrag);
    // The starting scroll position that later steps subtract, so it is stored only when the mode
    // changes.
    if (Mode == mmFrameVideoLayer)
        LayerVideoLayers->FLastHScrollPosition = HPos();
    MovingMode = Mode;
    if (!FParent)
        return;
    FParent->TimerHelper()->SetTag(1);
    FParent->TimerHelper()->SetEnabled(Mode != mmNone);
    TFormTimeLineMoving &overlay = FParent->NeedMovingForm();
    overlay.Picture().Clear(0xFFFFFFFF);
    // Read before the overlay is hidden further down. Setting mmNone when no overlay is visible
    // reaches the last branch and returns without raising an event.
    const bool hiding = Mode == mmNone && overlay.Visible();
    TNotifyEvent event;
    if (hiding || Mode == mmFrameFromComponent) {
        if (hiding)
            overlay.Picture().SetSize(0, 0);
        else
            LayerSlides->PrepareMovingPreview(overlay.Picture());
        event = FParent->OnStartMoveFrames;
    } else if (Mode == mmLayer || Mode == mmVideoLayer) {
        // The downcast is valid only for these two rows, so Sender is compared with them before
        // it. Another sender leaves the picture cleared.
        if (Sender == LayerLayers.get() || Sender == LayerVideoLayers.get())
            static_cast<TTimeLineLayerLayers *>(Sender)->RenderMovingPicture();
        event = FParent->OnStartMoveLayers;
    } else if (Mode == mmTrack) {
        if (Sender == LayerMusic.get() || Sender == LayerRecords.get())
            static_cast<TTimeLineLayerTracks *>(Sender)->RenderMovingPicture();
        event = FParent->OnStartMoveTracks;
    } else {
        return;
    }
    overlay.FitToPicture();
    if (Mode != mmNone)
        overlay.ShowInactive();
    else
        overlay.Hide();
    // Raised after the overlay has been shown or hidden, so the handler finds it in its new state.
    if (event)
        event(FParent);
}

// Steps FMagneticState for a pointer at X and the nearest border, where a Border of 0 or less
// means none. A new border sets state 1, leaving it by more than 14 pixels sets 2, and only
// getting well away brings back 0, from which the same border can take hold again.
void TTimeLineBlock::UpdateMagnetic(int32_t X, int32_t Border)
{
    // With a border at 500, the first call gives state 1 and X = 520 gives 2. Coming back to 510
    // keeps 2, so the item does not snap again at once. X = 551 gives 0, and then 510 gives 1.
    if (FMagneticState == 2 && std::abs(X - FMagneticPosOld) > 50.4)
        FMagneticState = 0;
    if (Border > 0) {
        if (Border != FMagneticPosOld) {
            FMagneticState = 1;
            FMagneticPosOld = Border;
        } else if (FMagneticState == 2) {
        } else if (std::abs(X - Border) <= 14) {
            if (FMagneticState == 0)
                FMagneticState = 1;
        } else if (FMagneticState == 3) {
            FMagneticState = 0;
        } else if (FMagneticState == 1) {
            FMagneticState = 2;
        }
    } else if (FMagneticState == 1) {
        FMagneticState = 2;
    }
}

// Drops a drag by clearing the flags directly instead of going through SetIsMoving, so none of the
// drag events are raised.
void TTimeLineBlock::BreakMoving()
{
    MovingMode = mmNone;
    FMouseDown = false;
    LayerSlides->FIsMoving = false;
    LayerSlides->FMDown = false;
    LayerThumb->FIsMoving = false;
    if (FParent) {
        if (TFormTimeLineMoving *o = FParent->MovingForm(); o && o->Visible())
            o->Hide();
        FParent->Resize();
    }
}

// Turns a drop place among the visible slides into an index in the whole list. With slides 4, 5
// and 6 visible, place 1 gives 5 and place 3, past the last, gives 7. The result is -1 without a
// place or visible slides.
int32_t TTimeLineBlock::GetMovingFrameIndex() const
{
    const int32_t p = LayerSlides->GetIndexSlideForMovingPos();
    const auto &vis = LayerSlides->VisibleSlides;
    if (p < 0 || vis.empty())
        return -1;
    if (p < int32_t(vis.size()))
        return vis[size_t(p)].Index;
    return vis.back().Index + 1;
}

int32_t TTimeLineBlock::GetMovingTrackIndex() const
{
    const TTrackMovingInfo info = LayerMusic->GetIndexTrackForMovingPos();
    // A track directly hit is preferred; otherwise the nearest one decides the drop place.
    const int32_t p = info.Index >= 0 ? info.Index : info.NearIndex;
    const auto &vis = LayerMusic->VisibleTracks;
    if (p < 0 || vis.empty())
        return -1;
    if (p < int32_t(vis.size()))
        return vis[size_t(p)].Index;
    return vis.back().Index + 1;
}

// --- painting ---

void TTimeLineBlock::PaintSelection(TBitmap32 &Buffer, bool SecondPass)
{
    TTimeLineLayer *rows[] = {LayerLayers.get(), LayerVideoLayers.get(), LayerSlides.get(), LayerMusic.get(),
                              LayerRecords.get()};
    bool any = false, otherThanSlides = false;
    for (TTimeLineLayer *r : rows)
        if (r->Selected()) {
            any = true;
            otherThanSlides = otherThanSlides || r != LayerSlides.get();
        }
    if (!any)
        return;
    TImageScrollBar *vb = FParent ? FParent->VertScrollBar() : nullptr;
    // The frame's right side stays clear of the vertical scroll bar while that is visible.
    const int32_t R = std::min(ControlWidth() - (vb && vb->Visible() ? vb->Width() : 0), Buffer.Width());
    TRect f{};
    int32_t lw = 2;
    TColor32 color = 0;
    bool have = false;
    for (TTimeLineLayer *r : rows) {
        if (!r->Selected())
            continue;
        const int32_t o = r->FSelectOffset;
        TRect n{TimeLineLeftPanel - o, r->Top() - o, R, r->Bottom() + o};
        // Joins neighbouring selected rows into one frame by keeping the upper row's top: video
        // layers from 200 and slides down to 400 give a frame from 200 to 400. This works because
        // the rows are visited from top to bottom and f holds the previous selected one.
        if (have && ((r == LayerSlides.get() && LayerVideoLayers->Selected()) ||
                     (r == LayerRecords.get() && LayerMusic->Selected())))
            n.Top = f.Top;
        if (r == LayerRecords.get() && FParent && FParent->ScrollBar() && FParent->ScrollBar()->Visible())
            n.Bottom = std::min(n.Bottom, ControlHeight() - 14);
        f = n;
        lw = r->FSelectLineWidth;
        color = r->FSelectColor;
        have = true;
    }
    // Keeps the frame below the time row and above the scroll row when the selected rows reach
    // beyond them.
    const int32_t T = std::max(f.Top, LayerTime->Bottom() + 1);
    const int32_t B = std::min(f.Bottom, LayerScroll->Top() - lw);
    const int32_t L = f.Left;
    // Paint calls this before and after the slides are drawn. When only the slide row is selected
    // the second call adds just the sides, leaving the horizontal lines as the slides have covered
    // them.
    if (!SecondPass || otherThanSlides) {
        BlendFrame(Buffer, L, T, R, T + lw, color);
        BlendFrame(Buffer, L, B, R, B + lw, color);
    }
    BlendFrame(Buffer, L, T, L + lw, B, color);
    BlendFrame(Buffer, R - lw, T, R, B, color);
}

namespace
{
// The columns the thumb's pictures can reach, over the buffer's whole height.
TRect ThumbStripOf(const TRect &Thumb, const TBitmap32 &Buffer)
{
    // A thumb wholly outside the buffer clamps to zero width, which CopyStrip skips.
    return TRect{std::clamp(Thumb.Left, 0, Buffer.Width()), 0, std::clamp(Thumb.Right, 0, Buffer.Width()),
                 Buffer.Height()};
}

// Uses the same coordinates in both pictures, so they must be equal in size; PaintThumbMove checks
// this first.
void CopyStrip(const TBitmap32 &From, TBitmap32 &To, const TRect &Strip)
{
    if (Strip.Width() <= 0)
        return;
    for (int32_t y = Strip.Top; y < Strip.Bottom; ++y)
        std::memcpy(To.PixelPtr(Strip.Left, y), From.PixelPtr(Strip.Left, y),
                    size_t(Strip.Width()) * sizeof(TColor32));
}
} // namespace

// Returns false when a full Paint is needed: there is no stored picture of the right size, or
// something drawn over the thumb is showing. Messages and the vertical line are painted after the
// picture is stored, so copying strips from it would wipe them out.
bool TTimeLineBlock::PaintThumbMove(TBitmap32 &Buffer)
{
    // Only the thumb depends on the time position, except a recording's growing block.
    if (!FUnderThumb || FUnderThumb->Width() != Buffer.Width() || FUnderThumb->Height() != Buffer.Height() ||
        LayerVertLine->Showing() || LayerMessages->Showing() || LayerMusic->SelectInterval().isRecWorking ||
        LayerRecords->SelectInterval().isRecWorking)
        return false;
    const TRect strip = ThumbStripOf(LayerThumb->GetThumbRect(), Buffer);
    // Restoring the old strip erases the thumb from its last place; restoring the new one gives it
    // a fresh background to be drawn on.
    CopyStrip(*FUnderThumb, Buffer, FThumbStrip);
    CopyStrip(*FUnderThumb, Buffer, strip);
    FThumbStrip = strip;
    Buffer.ResetClipRect();
    LayerThumb->Paint(Buffer);
    return true;
}

// Paints from back to front, so the order of the calls decides what covers what. Dragged items
// come after all rows, and the time row after them, so they pass beneath it.
void TTimeLineBlock::Paint(TBitmap32 &Buffer)
{
    Buffer.Clear(BgColor);
    Buffer.Font().Size = 8;
    LayerLayers->Paint(Buffer);
    LayerVideoLayers->Paint(Buffer);
    LayerMusic->PaintLinks(Buffer);
    LayerRecords->PaintLinks(Buffer);
    LayerMusic->Paint(Buffer);
    LayerRecords->Paint(Buffer);
    LayerScroll->Paint(Buffer);
    PaintSelection(Buffer, false);
    LayerSlides->Paint(Buffer);
    // The frame and the dragged items reach beyond a single row, so a clip set while a row was
    // painted must not cut them.
    Buffer.ResetClipRect();
    PaintSelection(Buffer, true);
    LayerLayers->PaintMoving(Buffer);
    LayerVideoLayers->PaintMoving(Buffer);
    LayerMusic->PaintMoving(Buffer);
    LayerRecords->PaintMoving(Buffer);
    Buffer.ResetClipRect();
    LayerTime->Paint(Buffer);
    TRect r = LayerThumb->GetThumbRect();
    r.Left = std::max(0, r.Left - 1);
    if (r.Width() > 0 && r.Height() > 0) {
        FBmpAreaThumb->SetSize(r.Width(), r.Height());
        FBmpAreaThumb->Draw(TRect{0, 0, r.Width(), r.Height()}, r, Buffer);
    }
    if (!FUnderThumb)
        FUnderThumb = std::make_unique<TBitmap32>();
    // Taken when everything beneath the thumb is finished and the thumb is not yet drawn. Moving
    // this line past the thumb's Paint would leave old thumbs behind in PaintThumbMove.
    FUnderThumb->Assign(Buffer);
    FThumbStrip = ThumbStripOf(LayerThumb->GetThumbRect(), Buffer);
    LayerThumb->Paint(Buffer);
    LayerMessages->Paint(Buffer);
    LayerCutLeftMessages->Paint(Buffer);
    LayerVertLine->Paint(Buffer);
}

// --- mouse ---

void TTimeLineBlock::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A press that never got its release is ended first, so the row that held it can finish its
    // drag before another one is chosen.
    if (FMouseDown)
        MouseUp(Button, Shift, X, Y);
    FMouseDown = false;
    FActiveLayer = nullptr;
    TTimeLineLayer *order[] = {LayerLayers.get(), LayerVideoLayers.get(), LayerSlides.get(),
                               LayerMusic.get(),  LayerRecords.get(),     LayerThumb.get()};
    // The first row hit wins. The thumb is asked last, so a row that claims the point gets the
    // press even where the thumb crosses it.
    for (TTimeLineLayer *r : order)
        if (r->HitTest(X, Y)) {
            FActiveLayer = r;
            break;
        }
    if (FActiveLayer) {
        FMouseDown = true;
        FActiveLayer->MouseDown(Button, Shift, X, Y);
    }
    if (Shift.Contains(ssDouble) && ParentMouseUp)
        ParentMouseUp(Button, Shift, X, Y);
}

// Reports the leave once for a hovered track, as the index goes back to -1 right after.
void TTimeLineBlock::TrackMouseLeave()
{
    for (TTimeLineLayerTracks *r : {LayerMusic.get(), LayerRecords.get()})
        if (r->FTrackIndexMouseMoved != -1) {
            if (FParent && FParent->OnTrackMouseLeave)
                FParent->OnTrackMouseLeave(FParent, r, r->FTrackIndexMouseMoved);
            r->FTrackIndexMouseMoved = -1;
        }
}

void TTimeLineBlock::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // During a press the moves go to the pressed row even when the pointer is outside it, which
    // lets a drag continue over other rows.
    if (FActiveLayer) {
        FActiveLayer->MouseMove(Shift, X, Y);
    } else if (LayerSlides->HitTest(X, Y)) {
        TrackMouseLeave();
        LayerSlides->MouseMove(Shift, X, Y);
    } else {
        // The pointer is off the slide row here, so a slide still marked as hovered is told so
        // once.
        if (LayerSlides->FSlideIndexMouseMoved != -1) {
            if (FParent && FParent->OnSlideMouseLeave)
                FParent->OnSlideMouseLeave(FParent, LayerSlides->FSlideIndexMouseMoved);
            LayerSlides->FSlideIndexMouseMoved = -1;
        }
        if (LayerLayers->HitTest(X, Y)) {
            TrackMouseLeave();
            LayerLayers->MouseMove(Shift, X, Y);
        } else if (LayerVideoLayers->HitTest(X, Y)) {
            TrackMouseLeave();
            LayerVideoLayers->MouseMove(Shift, X, Y);
        } else if (LayerMusic->HitTest(X, Y)) {
            // TrackMouseLeave is not called for the two track rows, because the hovered track may
            // still be the one under the pointer.
            LayerMusic->MouseMove(Shift, X, Y);
        } else if (LayerRecords->HitTest(X, Y)) {
            LayerRecords->MouseMove(Shift, X, Y);
        } else if (LayerThumb->IsMoving() || LayerThumb->HitTest(X, Y)) {
            TrackMouseLeave();
            LayerThumb->MouseMove(Shift, X, Y);
            if (FParent)
                FParent->CursorDragTag = 0;
        } else {
            TrackMouseLeave();
            if (Screen)
                Screen->SetCursor(crDefault);
            if (FParent)
                FParent->CursorDragTag = 0;
        }
    }
    if (!FParent)
        return;
    const TRect &a = FParent->AddFrameRect;
    // Checked after the rows so that 5 replaces whatever tag they have set. The right and bottom
    // edges are outside the area.
    if (X >= a.Left && X < a.Right && Y >= a.Top && Y < a.Bottom)
        FParent->CursorDragTag = 5;
    FParent->UpdateHint();
}

void TTimeLineBlock::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (FActiveLayer)
        FActiveLayer->MouseUp(Button, Shift, X, Y);
    // Cleared only after the row has handled the release; from then on MouseMove finds its row by
    // hit testing again.
    FActiveLayer = nullptr;
    FMouseDown = false;
}
