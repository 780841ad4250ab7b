// The text and picture layer rows: layout, hit test, levels, painting and mouse editing.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <exception>

namespace
{
// Pixels from the timeline's start for a time, without scroll offset or left panel. Every step is
// narrowed to single precision, so equal times at the same scale land on the same pixel in layout
// and hit test. At scale 1, 2500 ms gives 2.5 times TimeLinePixelsPerSecond.
float PxF(int64_t Ms, double Scale)
{
    return float(float(float(Ms) / 1000.0f) * float(TimeLinePixelsPerSecond) * float(Scale));
}

// Takes the handler out of an event for the length of a scope, so code that tests the event before
// raising it stays quiet. It keeps a reference, so the event must outlive it, and a handler
// assigned inside the scope is overwritten when the old one returns.
class TEventSilence
{
public:
    explicit TEventSilence(TNotifyEvent &Event) : FEvent(Event), FSaved(std::move(Event))
    {
        // Moving from the event does not promise to leave it empty, so it is emptied explicitly.
        FEvent = nullptr;
    }
    ~TEventSilence() { FEvent = std::move(FSaved); }
    TEventSilence(const TEventSilence &) = delete;
    TEventSilence &operator=(const TEventSilence &) = delete;

private:
    TNotifyEvent &FEvent;
    TNotifyEvent FSaved;
};

// Each break character becomes one space, so the length stays the same and "\r\n" turns into two
// spaces.
QString OneLine(QString Text)
{
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text;
}
} // namespace

TTimeLineLayerLayers::TTimeLineLayerLayers(TTimeLineBlock *Parent, int32_t Top, int32_t LevelHeight)
    : TTimeLineLayer(Parent, Top), FLevelHeight(LevelHeight)
{
    // The row starts one level high; HeightCheck grows it once the layers use more levels.
    FHeight = LevelHeight;
    FLineLinkWidth = 2;
    FLineLinkColor = 0xFFD6C59F;
    FLineLinkOffset = 4;
}

TTimeLineLayerLayers::~TTimeLineLayerLayers() = default;

int32_t TTimeLineLayerLayers::GetMaxLevel() const
{
    // Levels from a damaged project are shown up to a bound, so heights and scroll ranges stay sane.
    return FLayers ? std::clamp(FLayers->GetMaxLevel(), 0, MaxShownLayerLevel) : 0;
}

int32_t TTimeLineLayerLayers::GetLayerCountToLevel(int32_t Level) const
{
    int32_t n = 0;
    // Compares the stored level, without the bound that GetMaxLevel puts on it.
    for (int32_t i = 0; FLayers && i < FLayers->Count(); ++i)
        n += FLayers->GetLayer(i)->Level() == Level;
    return n;
}

int32_t TTimeLineLayerLayers::GetWidth()
{
    if (!FLayers || FLayers->Count() == 0)
        return 0;
    const double px =
        double(FLayers->GetAllTimeLength()) / 1000.0 * TimeLinePixelsPerSecond * FParent->Scale();
    // The 130 pixels leave room after the last layer. They are added in 64 bits before the clamp,
    // so a very long project at a high zoom cannot overflow.
    return ClampPx(int64_t(RoundPx(px)) + 130);
}

// The rectangle is in timeline pixels: neither the scroll position nor the left panel is counted,
// unlike the rectangles in VisibleLayers. It spans the whole row, not the layer's own level. An
// index past the end answers for the last layer; a negative one or an empty list gives all -1.
TRect TTimeLineLayerLayers::GetLayerRect(int32_t Index) const
{
    if (!FLayers || FLayers->Count() == 0 || Index < 0)
        return TRect{-1, -1, -1, -1};
    const TLayerTrack *l = FLayers->GetLayer(std::min(Index, FLayers->Count() - 1));
    const int32_t left = RoundPx(PxF(l->CutBegin, FParent->Scale()));
    const int32_t right = ClampPx(int64_t(left) + RoundPx(PxF(l->CutEnd - l->CutBegin, FParent->Scale())));
    return TRect{left, FTop, right, FTop + FHeight};
}

// Rebuilds the client-pixel rectangles that painting, hit tests and the magnet work on. A position
// in VisibleLayers is not a list index: when layer 0 is skipped, VisibleLayers[0].Index is 1. A
// rebuild can therefore make a remembered VisibleIndex point at another layer.
void TTimeLineLayerLayers::UpdateVisibleLayers()
{
    VisibleLayers.clear();
    if (!FLayers || !FParent)
        return;
    const double h = FParent->HPos();
    const double s = FParent->Scale();
    for (int32_t i = 0; i < FLayers->Count(); ++i) {
        const TLayerTrack *l = FLayers->GetLayer(i);
        const float x = PxF(l->CutBegin, s);
        const float e = PxF(l->CutEnd - l->CutBegin, s);
        // Skips layers well to the left of the view. With the scroll at 1000 and a layer 100 wide,
        // it goes once its start is below 800. Nothing is skipped on the right, so layers past the
        // right edge stay in the list.
        if (double(x) < h - 2.0 * double(e))
            continue;
        // Levels run downwards from the top of the row, and a negative level is shown as level 0.
        const int32_t top = ClampPx(int64_t(FTop) + int64_t(std::max(0, l->Level())) * FLevelHeight);
        TLayerDrawInfo d;
        d.Index = i;
        // The right edge is counted from the rounded left one, so the start's fraction does not
        // leak into the width: a start at 10.4 and a length of 20.4 give 10 to 30, not 10 to 31.
        const int32_t left = RoundPx(double(x) - h + TimeLineLeftPanel);
        d.Rect = TRect{left, top, RoundPx(double(left) + double(e)), ClampPx(int64_t(top) + FLevelHeight)};
        d.TrackTimeBegin = l->CutBegin;
        VisibleLayers.push_back(std::move(d));
    }
}

// Looks for the layer border nearest to a client x within 14 pixels and gives its x, with its time
// in BorderTime; both are -1 when there is none. Just the entries of VisibleLayers are searched.
// CurIndexLayer is a list index to leave out, so a dragged layer does not catch on itself; -1
// leaves out none.
int32_t TTimeLineLayerLayers::FindNearBorderPosition(int32_t CurPosition, int32_t CurIndexLayer,
                                                     int64_t &BorderTime) const
{
    BorderTime = -1;
    int32_t result = -1;
    int64_t best = 14;
    for (const TLayerDrawInfo &v : VisibleLayers) {
        const TLayerTrack *l = FLayers ? FLayers->GetLayer(v.Index) : nullptr;
        if (v.Index == CurIndexLayer || !l)
            continue;
        // The reach shrinks with every hit. For x 106 and borders at 100 and 110, the distance 6
        // is taken first and then beaten by 4, so 110 wins. On a tie the later border wins.
        if (std::abs(int64_t(v.Rect.Left) - CurPosition) <= best) {
            best = std::abs(int64_t(v.Rect.Left) - CurPosition);
            result = v.Rect.Left;
            BorderTime = l->CutBegin;
        }
        if (std::abs(int64_t(v.Rect.Right) - CurPosition) <= best) {
            best = std::abs(int64_t(v.Rect.Right) - CurPosition);
            result = v.Rect.Right;
            BorderTime = l->GetSpeedCutEnd();
        }
    }
    return result;
}

bool TTimeLineLayerLayers::HitTest(int32_t X, int32_t Y)
{
    return TTimeLineLayer::HitTest(X, Y);
}

// Width of the strip at each end of a bar that trims instead of moving. A bar of 24 has 9 at each
// end and 6 left for the body, one of 12 has 4, 4 and 4. A bar of 2 is all trim zone, with no body
// to grab.
int32_t TTimeLineLayerLayers::TrimZone(int32_t Width) const
{
    return Width >= 24 ? 9 : std::clamp(Width / 3, 1, 4);
}

// The skin's end pictures keep their own width, so on a narrow bar they are drawn past it: the
// left one to the right, the right one to the left. With pictures of 8, a bar from 100 to 104
// answers from 96 up to 108.
bool TTimeLineLayerLayers::InOverhang(const TLayerDrawInfo &E, int32_t X, int32_t Y) const
{
    const TStretchDrawer &skin = FTrackDrawer.NormalDrawer;
    const TRect &B = E.Rect;
    int32_t left = B.Left, right = B.Right;
    if (skin.BitmapLeft && !skin.BitmapLeft->Empty())
        right = std::max(right, B.Left + skin.BitmapLeft->Width());
    if (skin.BitmapRight && !skin.BitmapRight->Empty())
        left = std::min(left, B.Right - skin.BitmapRight->Width());
    return X >= left && X < right && Y >= B.Top && Y < B.Bottom;
}

// Tells what lies under a client point: a trim border, the body or an icon on it. With Index -1
// the layers are searched in list order and the first hit wins. With another Index just that entry
// of VisibleLayers is tested, and a trim border then sets its flag but not LayerIndex.
THitTestInfoLayer TTimeLineLayerLayers::HitTestLayerAtPos(int32_t X, int32_t Y, int32_t Index) const
{
    THitTestInfoLayer r;
    TTimeLineEx *c = Control();
    if (!c || !FLayers || FParent->MovingMode == mmEffect || FParent->LayerSlides->Selected())
        return r;
    // The vertical scroll bar lies over the right end of the rows, so points on it belong to no
    // layer.
    if (TImageScrollBar *vb = c->VertScrollBar(); vb && vb->Visible() && X >= vb->Left())
        return r;
    // Rows scrolled up run under the time row; points there or above must not reach the layers
    // hidden beneath.
    if (Y < FParent->LayerTime->Top() + FParent->LayerTime->Height() + 1)
        return r;
    auto test = [&](const TLayerDrawInfo &v, THitTestInfoLayer &h) {
        const TLayerTrack *l = FLayers->GetLayer(v.Index);
        const TRect &R = v.Rect;
        if (!l || X < R.Left || X >= R.Right || Y < R.Top || Y >= R.Bottom)
            return;
        const int32_t w = TrimZone(R.Width());
        // The left zone is tested first. On a bar one pixel wide both zones coincide and the left
        // one wins, which MouseMove can turn round by the direction of the drag.
        if (X < R.Left + w) {
            h.IsLeftCut = true;
            h.Cursor = crSizeWE;
            return;
        }
        if (X >= R.Right - w) {
            h.IsRigthCut = true;
            h.Cursor = crSizeWE;
            return;
        }
        h.IsLayer = true;
        h.DxDy = TPoint{X - R.Left, Y - R.Top};
        h.Cursor = -1;
        const TIconsVisible &icons = l->IconsVisible();
        bool any = false;
        // Entry 8, beMute, gets no place among the icons of a layer here.
        for (size_t j = 0; j < icons.size(); ++j)
            any = any || (j != 8 && icons[j]);
        if (!any)
            return;
        const TBitmap32 *pv = l->BitmapPreview();
        const int32_t first = pv && pv->Width() > 0 ? R.Left + w + 2 + pv->Width() : R.Left + w + 34;
        // Icon slots run from right to left, 18 apart, then 17 down. For a wide bar at 100 with a
        // preview of 64, first is 100 + 9 + 2 + 64 = 175: the first slot covers x 143 + 16 to 175,
        // the second 141 to 157, and the third starts the next row with its right edge at 173.
        int32_t edge = first, D = -2;
        for (size_t j = 0; j < icons.size(); ++j) {
            if (j == 8 || !icons[j])
                continue;
            // A disabled icon still uses up its slot, so the slots after it stay where they are.
            // The bound of 9 keeps the cast within the members of the enum.
            const bool enabled = j <= 9 && c->FBtnEffectsEnable.Contains(TBtnEffectEnable(j));
            if (enabled && R.Top + D + 2 <= Y && Y <= R.Top + D + 18 && Y <= R.Bottom && edge - 16 <= X &&
                X <= edge) {
                // One above the icon's index; PaintLayers compares it with j + 1 to find the icon
                // under the cursor.
                h.IsBtnEffect = uint8_t(j + 1);
                h.Cursor = crHandPoint;
                return;
            }
            edge -= 18;
            if (edge - 36 < R.Left + w + 4) {
                edge = first - 2;
                D += 17;
            }
        }
    };
    if (Index == -1) {
        for (size_t k = 0; k < VisibleLayers.size(); ++k) {
            test(VisibleLayers[k], r);
            if (r.IsLayer || r.IsLeftCut || r.IsRigthCut) {
                r.LayerIndex = VisibleLayers[k].Index;
                r.VisibleIndex = int32_t(k);
                r.Level = FLayers->GetLayer(r.LayerIndex)->Level();
                r.MaxLevel = GetMaxLevel();
                break;
            }
        }
        // Nothing under the press inside a bar: a narrow layer drawn out of its bar there takes it.
        for (size_t k = 0; r.LayerIndex == -1 && k < VisibleLayers.size(); ++k) {
            const TLayerDrawInfo &v = VisibleLayers[k];
            if (!FLayers->GetLayer(v.Index) || !InOverhang(v, X, Y))
                continue;
            // Counts as the body, so a layer too narrow to hit can still be selected and dragged.
            // No trim zone or icon is looked for out here.
            r.IsLayer = true;
            r.DxDy = TPoint{X - v.Rect.Left, Y - v.Rect.Top};
            r.LayerIndex = v.Index;
            r.VisibleIndex = int32_t(k);
            r.Level = FLayers->GetLayer(v.Index)->Level();
            r.MaxLevel = GetMaxLevel();
        }
    } else if (Index >= 0 && Index < int32_t(VisibleLayers.size())) {
        test(VisibleLayers[size_t(Index)], r);
        if (r.IsLayer) {
            r.LayerIndex = VisibleLayers[size_t(Index)].Index;
            r.VisibleIndex = Index;
        }
    }
    return r;
}

// Finds the layer behind which the dragged one would be placed: its right border must be within 5
// pixels of the moving picture's left edge, at a height 17 below the picture's top. Index is a
// position in VisibleLayers. Rect is overwritten by each layer tried, so it means something only
// when Index is set. Modes other than mmLayer find nothing.
TTrackMovingInfo TTimeLineLayerLayers::GetHitTestInfo() const
{
    TTrackMovingInfo info;
    info.Rect = TRect{};
    TTimeLineEx *c = Control();
    if (!c)
        return info;
    TPoint p = FParent->MovingPos;
    if (TFormTimeLineMoving *o = c->MovingForm())
        p = c->ScreenToClient(TPoint{o->Left(), o->Top()});
    if (FParent->MovingMode != mmLayer || p.Y < 0 || p.Y > c->Height())
        return info;
    for (size_t k = 0; k < VisibleLayers.size(); ++k) {
        // The dragged layer must not offer its own end as a target.
        if (int32_t(k) == FLastHitTestInfo.VisibleIndex)
            continue;
        const TRect &r = VisibleLayers[k].Rect;
        info.Rect = r;
        if (r.Right - 5 <= p.X && p.X <= r.Right + 5 && r.Top <= p.Y + 17 && p.Y + 17 < r.Bottom) {
            info.Index = int32_t(k);
            info.FromRigth = true;
            return info;
        }
    }
    return info;
}

// IndexLayer is a position in VisibleLayers, not in the layer list, and is -1 off the layers. Both
// borders belong to the layer here, while HitTestLayerAtPos leaves out the right and bottom ones.
void TTimeLineLayerLayers::GetLayerFromPos(const TPoint &ClientPos, int32_t &IndexLayer,
                                           int64_t &Timelayer) const
{
    IndexLayer = -1;
    Timelayer = 0;
    for (size_t k = 0; k < VisibleLayers.size(); ++k) {
        const TRect &r = VisibleLayers[k].Rect;
        const TLayerTrack *l = FLayers ? FLayers->GetLayer(VisibleLayers[k].Index) : nullptr;
        if (!l || ClientPos.X < r.Left || ClientPos.X > r.Right || ClientPos.Y < r.Top ||
            ClientPos.Y > r.Bottom)
            continue;
        IndexLayer = int32_t(k);
        // A zero-width item answers its start.
        const double f = r.Right > r.Left ? double(ClientPos.X - r.Left) / double(r.Right - r.Left) : 0.0;
        // The time is shared out evenly over the bar: a layer from 1000 to 5000 ms drawn from 200
        // to 400 gives 2000 ms at x 250.
        Timelayer = l->CutBegin + Round(double(l->CutEnd - l->CutBegin) * f);
        return;
    }
}

TLayerTrack *TTimeLineLayerLayers::FindLayerTrack(const TVyqLayer *Layer) const
{
    const int32_t i = FindLayerTrackIndex(Layer);
    return i >= 0 ? FLayers->GetLayer(i) : nullptr;
}

TLayerTrack *TTimeLineLayerLayers::FindLayerTrack(int64_t ID) const
{
    for (int32_t i = 0; FLayers && i < FLayers->Count(); ++i)
        if (FLayers->GetLayer(i)->ID() == ID)
            return FLayers->GetLayer(i);
    return nullptr;
}

// A track can hold several layers, so each track is asked whether it contains this one. The answer
// is the list index of the track, or -1, also for a null layer.
int32_t TTimeLineLayerLayers::FindLayerTrackIndex(const TVyqLayer *Layer) const
{
    for (int32_t i = 0; Layer && FLayers && i < FLayers->Count(); ++i)
        if (FLayers->GetLayer(i)->VyqLayerFind(Layer) >= 0)
            return i;
    return -1;
}

// --- levels ---

void TTimeLineLayerLayers::HeightCheck()
{
    // Level 0 needs a height too, hence the + 1: a highest level of 2 gives three level heights.
    // The sum is done in 64 bits before the clamp.
    const int32_t h = ClampPx((int64_t(GetMaxLevel()) + 1) * FLevelHeight);
    if (h != FHeight)
        SetHeight(h);
    // Runs even when the height stays the same, because layers may have changed level within it.
    UpdateVisibleLayers();
}

void TTimeLineLayerLayers::LayersIncLevel(int32_t StartLevel, bool OnlyStartLevel, int64_t TimeMore)
{
    if (!FLayers)
        return;
    // The model's function of the same name changes just the levels. Code here that calls it
    // directly, as RepairLevelAfterTrim does, has to see to HeightCheck itself.
    TTimeLineModel::LayersIncLevel(FLayers, StartLevel, OnlyStartLevel, TimeMore);
    HeightCheck();
}

void TTimeLineLayerLayers::LayersDelLevel(int32_t DelLevel, bool BreakExistLayersToLevel)
{
    if (!FLayers)
        return;
    TTimeLineModel::LayersDelLevel(FLayers, DelLevel, BreakExistLayersToLevel);
    HeightCheck();
}

// The way back from pixels to whole milliseconds for a distance. To get the time at a client x,
// the caller takes off TimeLineLeftPanel and adds the scroll position first.
int64_t TTimeLineLayerLayers::PxTime(double Px) const
{
    return Round(Px / (TimeLinePixelsPerSecond * FParent->Scale()) * 1000);
}

// The row's own borders come first, then the video layers, then the clips, and the first row with
// a border in reach ends the search. A border 12 pixels away in this row thus beats a clip border
// 2 pixels away. Skip is an index in this row's list, so the other rows are asked with -1.
int32_t TTimeLineLayerLayers::SearchBorder(int32_t X, int32_t Skip, int64_t &BorderTime) const
{
    int32_t c = FindNearBorderPosition(X, Skip, BorderTime);
    if (c < 0 && this != FParent->LayerVideoLayers.get())
        c = FParent->LayerVideoLayers->FindNearBorderPosition(X, -1, BorderTime);
    if (c < 0)
        c = FParent->LayerSlides->FindNearBorderPosition(X, -1, BorderTime);
    return c;
}

// Runs after every trim step and keeps layers of one level from overlapping. When the border has
// run into a neighbour, one of the two goes a level up; when the drag comes back, the levels it
// added are taken away again. The level and highest level remembered at the press tell what this
// gesture has changed.
void TTimeLineLayerLayers::RepairLevelAfterTrim(TLayerTrack *T)
{
    const int32_t L0 = FLastHitTestInfo.Level, M0 = FLastHitTestInfo.MaxLevel;
    const int32_t m = GetMaxLevel();
    const int32_t old = T->Level();
    const int32_t k = FLayers->GetOverlayLayerLevelFirstIndex(T, -1);
    if (k < 0) {
        // No overlap, and neither the layer nor the number of levels has risen since the press:
        // nothing to undo.
        if (!(L0 < old || M0 < m))
            return;
        if (L0 < old) {
            // Tries the level below and goes back up when that place is taken. Pressed on level 0
            // and pushed to 1 by a neighbour, the layer returns to 0 once trimmed clear of it, and
            // level 1 is given up.
            T->SetLevel(old - 1);
            if (FLayers->GetOverlayLayerLevelFirstIndex(T, -1) >= 0)
                T->SetLevel(old);
            else
                TTimeLineModel::LayersDelLevel(FLayers, old, m <= M0);
        } else {
            // The layer is put one level up just to ask whether anything there overlaps it, then
            // set back. If nothing does, the level added for a neighbour is no longer needed.
            T->SetLevel(old + 1);
            const bool free = FLayers->GetOverlayLayerLevelFirstIndex(T, -1) < 0;
            T->SetLevel(old);
            if (free)
                TTimeLineModel::LayersDelLevel(FLayers, old + 1, false);
        }
    } else if (FLastHitTestInfo.IsLeftCut) {
        // With the left border dragged, the trimmed layer itself gives way and rises.
        T->SetLevel(old + 1);
        if (FLayers->GetOverlayLayerLevelFirstIndex(T, -1) >= 0) {
            TTimeLineModel::LayersIncLevel(FLayers, old + 1, false, -1);
            // The shift starts at the level the layer already stands on by now, so its level is
            // set again afterwards.
            T->SetLevel(old + 1);
        }
    } else if (TLayerTrack *o = FLayers->GetLayer(k)) {
        // With the right border dragged, it is the neighbour that goes up, if its place there is
        // free; the trimmed layer keeps its level.
        if (FLayers->GetOverlayLayerLevelFirstIndex(o, o->Level() + 1) < 0)
            o->SetLevel(o->Level() + 1);
        else
            TTimeLineModel::LayersIncLevel(FLayers, old + 1, false, -1);
    }
    if (GetMaxLevel() != m)
        HeightCheck();
}

// --- painting ---

void TTimeLineLayerLayers::Paint(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    if (!c)
        return;
    // Everything below is clipped under the time row, so that rows scrolled upwards do not paint
    // over it.
    const int32_t rb = FParent->LayerTime->Top() + FParent->LayerTime->Height();
    Buffer.SetClipRect(TRect{0, rb + 1, Buffer.Width(), Buffer.Height() - 11});
    TTimeLineLayer::Paint(Buffer);
    Buffer.SetClipRect(TRect{91, rb + 1, Buffer.Width(), Buffer.Height() - 12});
    const TMovingMode mm = FParent->MovingMode;
    // Marks the row as a possible target while the drag is over it; without clips in the project
    // nothing is marked.
    if ((mm == mmFrameLayer || mm == mmNewLayer) && c->FrameList()->Count() > 0 &&
        FParent->MovingPos.Y >= FTop && FParent->MovingPos.Y <= FTop + FHeight)
        BlendFill(Buffer, 90, FTop, Buffer.Width() + 1, FTop + FHeight, ColorBgSel);
    // Links go first so that the bars cover them; the trim arrows come after the bars to stay on
    // top.
    PaintLinks(Buffer);
    const TFormTimeLineMoving *o = c->MovingForm();
    const bool overlay = o && o->Visible();
    bool flag = false;
    for (size_t i = 0; i < VisibleLayers.size(); ++i) {
        // The moving picture already shows the dragged layer, so its place in the row is left
        // empty meanwhile.
        if (overlay && VisibleLayers[i].Index == FLastHitTestInfo.LayerIndex)
            continue;
        PaintLayers(int32_t(i), Buffer, VisibleLayers[i].Rect, flag, true, 0, 0);
    }
    PaintCutArrows(Buffer);
    PaintEmptyHint(Buffer);
    Buffer.ResetClipRect();
}

// Draws one layer in two settings. With Normal the rectangle is in client pixels and the cursor
// may highlight it; without it the layer goes into the picture carried by a drag, in that
// picture's own coordinates and without highlight. The buffer's clip rectangle is put back at the
// end.
void TTimeLineLayerLayers::PaintLayers(int32_t VisibleIndex, TBitmap32 &Buffer, TRect Rect, bool &,
                                       bool Normal, int32_t, int32_t)
{
    TTimeLineEx *c = Control();
    if (!c || VisibleIndex < 0 || VisibleIndex >= int32_t(VisibleLayers.size()))
        return;
    TLayerTrack *L = FLayers ? FLayers->GetLayer(VisibleLayers[size_t(VisibleIndex)].Index) : nullptr;
    if (!L)
        return;
    const TRect R = Rect;
    THitTestInfoLayer hover;
    if (Mouse && Normal) {
        const TPoint m = c->ScreenToClient(Mouse->CursorPos());
        hover = HitTestLayerAtPos(m.X, m.Y, VisibleIndex);
    }
    // 2 is selected, 1 is under the cursor with no button held, 0 is neither. The same number
    // picks the skin, the text colour and its halo.
    const int32_t s = L->Select()                                                                        ? 2
                      : ((hover.IsLayer || hover.IsLeftCut || hover.IsRigthCut) && !FParent->FMouseDown) ? 1
                                                                                                         : 0;
    // A layer scrolled partly out has its skin shortened to begin beside the left panel. Its
    // content keeps the true left edge and is merely clipped, so picture and icons scroll with the
    // time.
    TRect skin = R;
    if (Normal)
        skin.Left = std::max(skin.Left, 91);
    FTrackDrawer.Draw(skin, Buffer, s);
    const int32_t aw = FArrowLeft && R.Width() > 0 ? FArrowLeft->Width() : 2;
    const int32_t rb = FParent->LayerTime->Top() + FParent->LayerTime->Height();
    const TRect saved = Buffer.ClipRect();
    TRect content = Normal ? TRect{R.Left + aw, rb + 1, R.Right - 4, Buffer.Height() - 12}
                           : TRect{R.Left + aw, R.Top, R.Right - 4, R.Bottom};
    content.Left = std::max(content.Left, saved.Left);
    content.Right = std::min(content.Right, saved.Right);
    Buffer.SetClipRect(content);
    const TBitmap32 *pv = L->BitmapPreview();
    const bool hasPreview = pv && !pv->Empty();
    const TBitmap32 *pic =
        hasPreview ? pv : (FBitmapText && FBitmapText->Width() > 0 ? FBitmapText : nullptr);
    if (pic)
        Buffer.Draw(R.Left + aw, R.Top + (32 - pic->Height()) / 2, *pic);
    const int32_t textPicW = FBitmapText ? FBitmapText->Width() : 0;
    if (R.Width() + textPicW > 23) {
        Buffer.Font().Size = 9;
        const TColor32 color = s == 2   ? Color32(0x4E, 0x53, 0x66)
                               : s == 1 ? Color32(0x56, 0x5D, 0x75)
                                        : Color32(0x4C, 0x53, 0x6B);
        const TColor32 halo = s == 2   ? FColorBorderTextDown
                              : s == 1 ? FColorBorderTextMove
                                       : FColorBorderTextNormal;
        // With a preview the title is taken as a path and just the file name is shown.
        QString text = OneLine(hasPreview ? QFileInfo(L->Title).fileName() : L->Title);
        TRect tc{R.Left + aw + 2, std::max(content.Top, R.Top + 7), R.Right - 4,
                 std::min(R.Bottom - 7, content.Bottom)};
        tc.Left = std::max(tc.Left, saved.Left);
        tc.Right = std::min(tc.Right, saved.Right);
        Buffer.SetClipRect(tc);
        // Counted from the clipped left edge, not from the bar's: for a bar starting at -200 and a
        // clip from 91, the title starts at 91 plus the picture's width plus 5. It so stays in
        // view while the bar scrolls out.
        const int32_t x = tc.Left + (hasPreview ? pv->Width() : textPicW) + 5;
        const int32_t y = R.Top + (32 - FTexts.Height(Buffer)) / 2;
        // Clipped to the item, so a long title needs no shortening.
        FTexts.Draw(Buffer, x, y, text, color, halo);
    }
    Buffer.SetClipRect(saved);
    // The pale veil comes after the picture and title but before the icons, which keep their full
    // colours.
    if (L->Inactive())
        BlendFill(Buffer, R, 0x60FFFFFF);
    if (hasPreview) {
        const TIconsVisible &icons = L->IconsVisible();
        const int32_t x0 = R.Left + aw + 2;
        const int32_t xr = x0 + pv->Width();
        const int32_t top = Normal ? std::max(R.Top, rb + 1) : R.Top;
        TRect ic{x0, top, std::min(xr, R.Right), R.Bottom};
        ic.Left = std::max(ic.Left, saved.Left);
        ic.Right = std::min(ic.Right, saved.Right);
        Buffer.SetClipRect(ic);
        // Icons that are set fill the preview from its right edge; unset ones take no slot. On a
        // preview of 64 they start 44, 26 and 8 pixels from its left, then the next, at -10, wraps
        // to 44 one row down.
        int32_t x = xr - 20, y = R.Top;
        for (size_t j = 0; j < icons.size(); ++j) {
            const TBitmap32 *ip = c->FIcons[j].get();
            if (j == 8 || !icons[j] || !ip || ip->Empty())
                continue;
            TBitmap32 cell;
            cell.SetSize(16, 16);
            const bool hot = hover.IsBtnEffect == j + 1;
            // Under the cursor the icon is drawn on pure red as a marker colour. Otherwise the
            // cell starts as a copy of what is already painted behind it.
            if (hot)
                cell.Clear(0xFFFF0000);
            else
                cell.Draw(TRect{0, 0, 16, 16}, TRect{x, y, x + 16, y + 16}, Buffer);
            TBitmap32 src;
            // The blend mode is set on a copy, so the shared icon keeps its own.
            src.Assign(*ip);
            src.SetDrawMode(dmBlend);
            cell.Draw(cell.BoundsRect(), src.BoundsRect(), src);
            if (hot) {
                TColor32 *p = cell.Bits();
                // Pixels still exactly red were not touched by the icon and become transparent.
                // This has to happen before the darkening, which would change the marker colour.
                // 256 is the 16 by 16 cell.
                for (int32_t k = 0; k < 256; ++k)
                    if ((p[k] & 0x00FFFFFF) == 0x00FF0000)
                        p[k] = 0;
                DarkenChannels(cell, 1 | 2, 20);
                cell.SetDrawMode(dmBlend);
            }
            Buffer.Draw(x, y, cell);
            x -= 18;
            if (x < x0 + 2) {
                x = xr - 20;
                y += 17;
            }
        }
        Buffer.SetClipRect(saved);
    }
}

void TTimeLineLayerLayers::PaintLinks(TBitmap32 &Buffer)
{
    if (!FLink)
        return;
    TTimeLineEx *c = Control();
    const TFormTimeLineMoving *o = c ? c->MovingForm() : nullptr;
    const bool overlay = o && o->Visible();
    for (size_t i = 0; i < VisibleLayers.size(); ++i) {
        if (overlay && VisibleLayers[i].Index == FLastHitTestInfo.LayerIndex)
            continue;
        PaintLinkLine(int32_t(i), Buffer, VisibleLayers[i].Rect, false);
    }
}

// Draws the line from below a bar down to the bottom of the video layers, or of the row itself
// when this is not the LayerLayers row. Thus the text and picture row's lines cross the video row.
void TTimeLineLayerLayers::PaintLinkLine(int32_t VisibleIndex, TBitmap32 &Buffer, TRect R, bool ClipLeft)
{
    if (!FLink || VisibleIndex < 0 || VisibleIndex >= int32_t(VisibleLayers.size()))
        return;
    const TLayerTrack *l = FLayers ? FLayers->GetLayer(VisibleLayers[size_t(VisibleIndex)].Index) : nullptr;
    if (!l)
        return;
    if (ClipLeft)
        R.Left = std::max(R.Left, 91);
    // Taken from the laid-out rectangle, since R may have been cut on the left and would give a
    // different offset.
    const int32_t w = VisibleLayers[size_t(VisibleIndex)].Rect.Width();
    const int32_t xo = std::min(std::max((w - FLineLinkWidth) / 2, 0), FLineLinkOffset);
    const int32_t x = R.Left + xo;
    const int32_t y0 = R.Top + 32;
    const int32_t end = this == FParent->LayerLayers.get() ? FParent->LayerVideoLayers->Bottom() : Bottom();
    if (w > FLineLinkWidth) {
        if (x + FLineLinkWidth > 90)
            BlendFrame(Buffer, x, y0, std::max(std::min(x + FLineLinkWidth, R.Right), x + 1), end,
                       FLineLinkColor);
    } else if (x + 1 > 90) {
        // A bar no wider than the line gets a single pixel, with its opacity cut by the mask from
        // 0xFF to 0x90.
        BlendFrame(Buffer, x, y0, x + 1, end, FLineLinkColor & 0x90FFFFFF);
    }
    if (l->Inactive())
        BlendFill(Buffer, x, R.Bottom, x + std::max(1, FLineLinkWidth), end, 0x60FFFFFF);
}

void TTimeLineLayerLayers::PaintEmptyHint(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    if (!c || !FLayers || c->FHintLayers.isEmpty() || FLayers->Count() > 0 || c->FrameList()->Count() == 0)
        return;
    Buffer.Font().Size = 9;
    QString text = OneLine(c->FHintLayers);
    const TRect box{TimeLineLeftPanel, FTop, Buffer.Width(), FTop + FHeight};
    int32_t tw = Buffer.TextWidth(text);
    if (tw > box.Width()) {
        text += QStringLiteral("...");
        // Takes out the character just before the dots until the text fits with 8 pixels to spare,
        // or one character and the dots are left.
        while (text.size() >= 5 && Buffer.TextWidth(text) > box.Width() - 8)
            text.remove(text.size() - 4, 1);
        // Drops a space left before the dots, so "Add a ..." becomes "Add a...".
        text = text.chopped(3).trimmed() + QStringLiteral("...");
        tw = Buffer.TextWidth(text);
    }
    Buffer.RenderText(box.Left + (box.Width() - tw) / 2, FTop + (FHeight - Buffer.TextHeight(text)) / 2, text,
                      1, 0xFF828282);
}

void TTimeLineLayerLayers::PaintCutArrows(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    if (!c || !FLayers)
        return;
    THitTestInfoLayer h;
    // During a press the remembered hit counts, so the arrows stay on the dragged border even when
    // the cursor leaves it. Otherwise the cursor is tested afresh.
    if (FParent->FMouseDown) {
        h = FLastHitTestInfo;
    } else if (Mouse) {
        const TPoint m = c->ScreenToClient(Mouse->CursorPos());
        h = HitTestLayerAtPos(m.X, m.Y, -1);
    }
    if (h.LayerIndex < 0 || h.VisibleIndex < 0 || h.VisibleIndex >= int32_t(VisibleLayers.size()) ||
        Selected() || FParent->LayerSlides->Selected() || FParent->LayerMusic->Selected() ||
        FParent->LayerRecords->Selected() || FParent->MovingMode == mmEffect ||
        !(h.IsLeftCut || h.IsRigthCut))
        return;
    const TLayerTrack *l = FLayers->GetLayer(h.LayerIndex);
    const TRect R = VisibleLayers[size_t(h.VisibleIndex)].Rect;
    auto draw = [&](const TBitmap32 *b, int32_t x) {
        if (b && !b->Empty())
            Buffer.Draw(x, R.Top + (R.Height() - b->Height()) / 2 + 1, *b);
    };
    if (h.IsLeftCut) {
        draw(FArrowLeft, R.Left + 4);
        // A layer that starts at time 0 cannot grow to the left, so the outward arrow is left out
        // there. The right border has no such end and shows both.
        if (l && l->CutBegin > 0 && FArrowRight)
            draw(FArrowRight, R.Left - FArrowRight->Width() - 2);
    } else {
        if (FArrowRight)
            draw(FArrowRight, R.Right - FArrowRight->Width() - 4);
        draw(FArrowLeft, R.Right + 2);
    }
}

void TTimeLineLayerLayers::PaintMoving(TBitmap32 &Buffer)
{
    // Draws the mark where a dragged item would land. Its x comes from the magnet if that has
    // caught a border, else from the layer end found by GetHitTestInfo, else from the left edge of
    // the moving picture, or from the pointer while no picture is shown.
    TTimeLineEx *c = Control();
    const TBitmap32 *center = FSeparatorMoveDrawer.NormalDrawer.BitmapCenter;
    if (!c || c->FrameList()->Count() == 0 || !center || center->Empty())
        return;
    const TMovingMode mm = FParent->MovingMode;
    if (mm != DragMode() && mm != mmFrameLayer && mm != mmNewLayer)
        return;
    const int32_t rb = FParent->LayerTime->Top() + FParent->LayerTime->Height();
    const TTrackMovingInfo info = GetHitTestInfo();
    const TFormTimeLineMoving *o = c->MovingForm();
    const bool shown = o && o->Visible();
    const TPoint oc = o ? c->ScreenToClient(TPoint{o->Left(), o->Top()}) : TPoint{};
    // Limits for the mark's top. When most of the row is scrolled under the time row, lo can
    // exceed hi; the min and max below then settle on hi, whereas std::clamp has no defined result
    // for such limits.
    const int32_t lo = std::max(FTop, rb + 1), hi = FTop + FHeight - FLevelHeight;
    int32_t x, y0, y1;
    if (FParent->UseMagneticTracks && FParent->FMagneticState == 1) {
        x = ClampPx(FParent->FMagneticPosOld);
        y0 = std::min(std::max(oc.Y, lo), hi);
        y1 = y0 + 32;
    } else if (info.Index < 0) {
        x = shown ? oc.X : FParent->MovingPos.X;
        if (!shown) {
            if (FParent->MovingPos.Y < rb)
                return;
            y0 = FTop - 1;
            y1 = y0 + FHeight + 3;
            y0 = std::max(y0, rb);
        } else {
            y0 = std::min(std::max(oc.Y, lo), hi);
            y1 = y0 + 32;
            // At the start of the timeline nothing lies left of time 0, so the mark stops at the
            // panel's edge.
            if (FParent->HPos() <= 0)
                x = std::max(x, TimeLineLeftPanel);
        }
    } else {
        y0 = info.Rect.Top;
        y1 = info.Rect.Bottom;
        x = info.FromRigth ? info.Rect.Right : info.Rect.Left;
    }
    if (x <= 89)
        return;
    const int32_t my = FParent->MovingPos.Y;
    // Over the clip row MouseUp can hand the layer to OnMoveLayerToLayerSlides, so no place in
    // this row is marked.
    if (mm == DragMode() && !(my >= FTop && my <= FTop + FHeight) && my >= FParent->LayerSlides->Top() &&
        my < FParent->LayerSlides->Bottom())
        return;
    const int32_t h = std::max(1, y1 - y0);
    const TRect saved = Buffer.ClipRect();
    Buffer.SetClipRect(TRect{0, rb + 1, Buffer.Width(), Buffer.Height()});
    if (!BitmapCenterTmp) {
        BitmapCenterTmp = std::make_unique<TBitmap32>();
        BitmapCenterTmp->Assign(*center);
    }
    // The stretched copy is kept between paints and made anew when the height changes, from the
    // original picture each time, so repeated stretching does not add up.
    if (BitmapCenterTmp->Height() != h)
        StretchBorderBitmap(center, BitmapCenterTmp.get(), h, 6, 6);
    BitmapCenterTmp->SetDrawMode(dmBlend);
    const int32_t k = FLink && shown ? 32 : h;
    Buffer.Draw(x - BitmapCenterTmp->Width() / 2, y0 + (k - BitmapCenterTmp->Height()) / 2, *BitmapCenterTmp);
    Buffer.SetClipRect(saved);
}

void TTimeLineLayerLayers::RenderMovingPicture()
{
    TTimeLineEx *c = Control();
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    if (!c || vi < 0 || vi >= int32_t(VisibleLayers.size()))
        return;
    const TRect R = VisibleLayers[size_t(vi)].Rect;
    const int32_t w = R.Width(), h = std::max(1, R.Height());
    // The picture is never wider than the control, however long the layer is.
    const int32_t W = std::max(1, std::min(c->Width(), w));
    const TPoint g = FLastHitTestInfo.DxDy;
    // Shift of the layer inside the picture, chosen to bring the grabbed point near the middle
    // without leaving a gap at either end. For a control of 800 and a layer of 2000 grabbed at
    // 1500, s is max(-1100, -1200) = -1100 and the point lies at 400. Grabbed at 100, s is 0 and
    // the point stays at 100.
    const int32_t s = std::max(std::min(0, W / 2 - g.X), W - w);
    // Where the pointer sits inside the picture; MouseMove takes it off the mouse position to
    // place the window.
    FParent->MovingPoint = TPoint{g.X + s, g.Y};
    TBitmap32 &pic = c->NeedMovingForm().Picture();
    pic.SetSize(W, h);
    pic.Clear(0);
    bool flag = false;
    PaintLayers(vi, pic, TRect{s, 0, w + s, h}, flag, false, -R.Left, -R.Top);
    const TBitmap32 *mask = FParent->LayerSlides->FMaskForMovingPreview;
    // Applies when an end of the layer falls outside the picture: the mask shapes the cut left
    // end, and turned by 180 degrees the cut right end.
    if (mask && !mask->Empty() && (s < 0 || W - s < w)) {
        TBitmap32 m;
        m.SetSize(W, h);
        m.Clear(0xFFFFFFFF);
        if (s < 0)
            m.Draw(0, 0, *mask);
        if (W - s < w) {
            TBitmap32 turned;
            turned.Assign(*mask);
            turned.Rotate180();
            m.Draw(m.Width() - turned.Width(), 0, turned);
        }
        TColor32 *p = pic.Bits();
        const TColor32 *q = m.Bits();
        const size_t n = size_t(W) * size_t(h);
        for (size_t i = 0; i < n; ++i) {
            // Brightness of the mask becomes the opacity. The weights 61, 174 and 21 add up to
            // 256, so white gives 255 and stays opaque while black vanishes.
            const uint32_t v =
                (61 * ((q[i] >> 16) & 0xFF) + 174 * ((q[i] >> 8) & 0xFF) + 21 * (q[i] & 0xFF)) / 256;
            p[i] = (p[i] & 0x00FFFFFF) | (v << 24);
        }
    }
}

// --- mouse ---

void TTimeLineLayerLayers::StartTrim(TLayerTrack *L)
{
    if (FLastHitTestInfo.IsLeftCut) {
        // FCutBegin holds the time of whichever border is dragged, as it was at the press, and the
        // limits are for that border.
        FCutBegin = L->CutBegin;
        FMinCut = 0;
        // Keeps 300 ms of the layer. One that is shorter already may not shrink further but does
        // not jump either: for 1000 to 1200 ms the limit is max(900, 1000) = 1000.
        FMaxCut = std::max(L->CutEnd - 300, FCutBegin);
    } else {
        FCutBegin = L->CutEnd;
        FMinCut = std::min(L->CutBegin + 300, FCutBegin);
        // -1 means no upper limit.
        FMaxCut = -1;
    }
}

void TTimeLineLayerLayers::ApplyTrim(TLayerTrack *L, bool Snapped, int32_t Dx)
{
    // The distance counts from the press, not from the last move, so rounding to whole
    // milliseconds does not add up over a long drag.
    const int64_t dt = PxTime(Dx);
    if (FLastHitTestInfo.IsLeftCut) {
        // A caught border takes the magnet's time as it stands, since MouseMove checks that time
        // against the limits before it sets the caught state. The max keeps the upper bound from
        // falling below the lower one, which std::clamp requires.
        L->CutBegin = Snapped ? FParent->FMagneticTime
                              : std::clamp(FCutBegin + dt, FMinCut, std::max(FMinCut, FMaxCut));
    } else {
        int64_t e = Snapped ? FParent->FMagneticTime : std::max(FCutBegin + dt, FMinCut);
        if (!Snapped && FMaxCut >= 0)
            e = std::min(e, FMaxCut);
        L->CutEnd = e;
    }
    // The new length may reach into a neighbour, or leave one, so the levels are settled at once.
    RepairLevelAfterTrim(L);
}

void TTimeLineLayerLayers::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    if (!c || !FLayers)
        return;
    TTimeLineModel *model = c->Model();
    TTimeLineBlock &v = *FParent;
    v.FMagneticState = 0;
    // Kept in screen pixels, like the positions MouseMove compares it with.
    FLastMouseDown = c->ClientToScreen(TPoint{X, Y});
    FVertScrollBarOldPosition = c->VertScrollBar() ? c->VertScrollBar()->Position() : 0;
    FFirstMouseMove = true;
    FCutIndex = -1;
    FCutRect = TRect{0, 0, 0, 0};
    // The hit found here steers the whole gesture: MouseMove and MouseUp act on this record and do
    // not test the press again.
    FLastHitTestInfo = HitTestLayerAtPos(X, Y, -1);
    if (this != v.LayerVideoLayers.get())
        v.LayerVideoLayers->FLastHitTestInfo.VisibleIndex = -1;
    THitTestInfoLayer &H = FLastHitTestInfo;
    TLayerTrack *L = FLayers->GetLayer(H.LayerIndex);
    const bool useMagnetic = v.UseMagneticLayers;
    // Layer becomes the only selection, without a deselect event of each list on the way.
    const auto selectOnly = [c, model](TLayerTrack &Layer) {
        {
            TEventSilence a(c->FrameList()->OnUnSelect), b(model->LayersList()->OnUnSelect),
                d(model->VideoLayersList()->OnUnSelect), e(model->TrackList()->OnUnSelect),
                f(model->RecordsTrackList()->OnUnSelect);
            model->DeselectAll(-1);
            model->DeselectTracks();
            model->DeselectLayers(-1);
        }
        // After the inner block on purpose: the events have their handlers back before the layer
        // is selected.
        Layer.SetSelect(true);
    };
    if (!Shift.Contains(ssDouble)) {
        if ((H.IsSoundMarker || H.IsSoundLine) && L) {
            // A press on the volume line is a press on the layer: it becomes the only selection.
            selectOnly(*L);
            PressEnvelope(X, Y);
        } else if ((H.IsLeftCut || H.IsRigthCut) && L) {
            StartTrim(L);
            model->DeselectAll(-1);
            model->DeselectTracks();
            model->DeselectLayers(-1);
            L->SetSelect(true);
            FIsMoving = true;
            // Both borders are kept, so MouseMove can undo the trim and change to the other border
            // on a very narrow layer.
            FTimeBegin = L->CutBegin;
            FTimeEnd = L->CutEnd;
            FCutIndex = H.LayerIndex;
            if (H.VisibleIndex >= 0 && H.VisibleIndex < int32_t(VisibleLayers.size()))
                FCutRect = VisibleLayers[size_t(H.VisibleIndex)].Rect;
            int64_t bt = -1;
            if (H.IsLeftCut) {
                if (useMagnetic && SearchBorder(X, H.LayerIndex, bt) >= 0) {
                    // State 2 means the border already stands at another one, which must not catch
                    // it straight away. State 0 is free, and state 1 is caught, where the time
                    // comes from FMagneticTime.
                    v.FMagneticState = 2;
                    v.FMagneticPosOld = FCutRect.Left;
                }
            } else if (useMagnetic && FindNearBorderPosition(X, H.LayerIndex, bt) >= 0) {
                v.FMagneticState = 2;
                v.FMagneticPosOld = FCutRect.Right;
            }
        } else if (H.IsLayer && L && H.IsBtnEffect == btnNone) {
            selectOnly(*L);
            // Merely allows a move; it begins in MouseMove after the pointer has gone more than 3
            // pixels. A press on an icon does not get here.
            FIsMoving = true;
        } else if (!L && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) &&
                   (model->IsLayersSelect() > 0 || model->IsVideoLayersSelect() > 0)) {
            // Empty row space: the layers of both rows let go, so no command takes one the user did
            // not click.
            model->DeselectLayers(-1);
            c->Invalidate();
        }
        if (FIsMoving) {
            if (useMagnetic && H.VisibleIndex >= 0 && H.VisibleIndex < int32_t(VisibleLayers.size())) {
                const int32_t x0 = VisibleLayers[size_t(H.VisibleIndex)].Rect.Left;
                if (SearchBorder(x0, H.LayerIndex, v.FMagneticTime) >= 0) {
                    v.FMagneticState = 2;
                    v.FMagneticPosOld = x0;
                }
            }
            // The scroll position at the press; MouseMove adds what has been scrolled since to the
            // drag distance.
            FLastHScrollPosition = v.HPos();
            // A y of -1 counts as outside the control until MouseMove writes the real one.
            v.MovingPos = TPoint{X, -1};
            c->TimerHelper()->SetTag(4);
            c->TimerHelper()->SetEnabled(true);
        }
    } else if (Button == mbLeft) {
        const bool video = DragMode() == mmVideoLayer;
        if (H.IsSoundLine && L && DoubleClickEnvelope(X, Y)) {
        } else if (H.IsLayer && L) {
            // Cleared before the event: a handler may open a window that swallows the release, and
            // MouseMove would go on treating the pointer as a drag.
            v.FMouseDown = false;
            const auto &event = video ? c->OnDblClickVideoLayer : c->OnDblClickLayer;
            if (event)
                event(c, H.LayerIndex);
        } else if (!L && !H.IsLayer) {
            v.FMouseDown = false;
            const auto &event = video ? c->OnAddVideoLayerClick : c->OnAddLayerClick;
            if (c->OnDblClickHintFrame && event)
                event(c, FLayers);
        }
    }
    // A handler called above may have changed the list, so the layer is looked up again by its
    // index.
    L = FLayers->GetLayer(H.LayerIndex);
    // Moves the play head to the press. An icon pressed on a layer that is already selected leaves
    // the play head where it is.
    if ((H.IsLayer || H.IsLeftCut || H.IsRigthCut) && L && !(H.IsBtnEffect != btnNone && L->Select())) {
        if (H.IsBtnEffect != btnNone) {
            // The layer becomes the only selection, as a press on its body makes it.
            model->DeselectAll(-1);
            model->DeselectTracks();
            model->DeselectLayers(-1);
            L->SetSelect(true);
        }
        const int32_t x = std::max(std::min(X, c->Width()), TimeLineLeftPanel);
        // Kept inside the layer: a press on a narrow layer's skin, beside its bar, would put the
        // play head where the preview shows no such layer, and the preview would let it go.
        const int64_t t = std::clamp(PxTime(double(x) - TimeLineLeftPanel + v.HPos()), L->CutBegin,
                                     std::max(L->CutBegin, L->GetSpeedCutEnd() - 1));
        if (t != v.TimePosition()) {
            v.FTimePosition = t;
            if (c->OnMoveChangeTime)
                c->OnMoveChangeTime(c);
        }
    }
}

void TTimeLineLayerLayers::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    if (!c || !FLayers)
        return;
    TTimeLineBlock &v = *FParent;
    const TPoint S = c->ClientToScreen(TPoint{X, Y});
    if (!Shift.Contains(ssLeft) || !v.FMouseDown) {
        // Repeated events at the same screen point are passed over without a new hit test.
        if (S != FLastMouseMove) {
            const THitTestInfoLayer h = HitTestLayerAtPos(X, Y, -1);
            if (Screen)
                Screen->SetCursor(h.Cursor == -1 ? crDefault : h.Cursor);
            // Tag 7 stands for the balloon text FHintCutLayer.
            c->CursorDragTag = h.IsLeftCut || h.IsRigthCut ? 7 : 0;
        }
        FLastMouseMove = S;
        return;
    }
    v.MovingPos = TPoint{X, Y};
    TImageScrollBar *sb = c->ScrollBar();
    const int32_t hp = v.HPos();
    // Past an edge where there is still something to scroll, the layer is not moved by this event.
    // MovingPos is stored before the return, so the pointer's place is known all the same.
    if ((X < TimeLineLeftPanel && hp > 0) || (X > c->Width() - 6 && sb && hp < sb->Max()))
        return;
    // Scrolling counts as dragging: a press at 500 with the scroll at 100, and the pointer still
    // at 500 with the scroll at 160, gives 560, a drag of 60.
    const int32_t xs = S.X + hp - FLastHScrollPosition;
    THitTestInfoLayer &H = FLastHitTestInfo;
    TLayerTrack *L = FLayers->GetLayer(H.LayerIndex);
    if ((H.IsSoundMarker || H.IsSoundLine) && L) {
        MoveEnvelope(X, xs - FLastMouseDown.X, S.Y - FLastMouseDown.Y);
    } else if ((H.IsLeftCut || H.IsRigthCut) && L) {
        int32_t dx = xs - FLastMouseDown.X;
        const int32_t vi = H.VisibleIndex;
        const int32_t curW =
            vi >= 0 && vi < int32_t(VisibleLayers.size()) ? VisibleLayers[size_t(vi)].Rect.Width() : 0;
        // A tiny item is too narrow to tell its borders apart: the drag's direction picks the border.
        const bool tiny = DragMode() == mmLayer && FCutRect.Width() < 5 && curW < 5;
        if (dx >= 5 && H.IsLeftCut && tiny) {
            // Starts over from the press with the other border: both times are put back and the
            // limits set as StartTrim sets them for that border. A layer 3 pixels wide, pressed on
            // its left zone and dragged 5 to the right, thus grows at its right end.
            L->CutBegin = FTimeBegin;
            L->CutEnd = FTimeEnd;
            H.IsLeftCut = false;
            H.IsRigthCut = true;
            FCutBegin = FTimeEnd;
            FMinCut = std::min(FTimeBegin + 300, FCutBegin);
            FMaxCut = -1;
        } else if (dx <= -5 && H.IsRigthCut && tiny) {
            L->CutBegin = FTimeBegin;
            L->CutEnd = FTimeEnd;
            H.IsRigthCut = false;
            H.IsLeftCut = true;
            FCutBegin = FTimeBegin;
            FMinCut = 0;
            FMaxCut = std::max(FTimeEnd - 300, FCutBegin);
        }
        if (v.UseMagneticLayers) {
            // Once more than 50 pixels away, the border it started from or was released from may
            // catch again.
            if (v.FMagneticState == 2 && std::abs(X - v.FMagneticPosOld) > 50.4)
                v.FMagneticState = 0;
            int64_t bt = -1;
            const int32_t cb = SearchBorder(X, H.LayerIndex, bt);
            // A border beyond the limits must not catch, as ApplyTrim takes a caught time without
            // checking it.
            const bool usable = H.IsLeftCut ? bt <= FMaxCut : bt >= FMinCut && (FMaxCut < 0 || bt <= FMaxCut);
            const int32_t snapDx = c->ClientToScreen(TPoint{cb, Y}).X - FLastMouseDown.X;
            if (cb < 0) {
                if (v.FMagneticState == 1)
                    v.FMagneticState = 2;
            } else if (cb != v.FMagneticPosOld) {
                if (usable) {
                    v.FMagneticState = 1;
                    v.FMagneticPosOld = cb;
                    v.FMagneticTime = bt;
                    dx = snapDx;
                }
            } else if (v.FMagneticState != 2) {
                if (std::abs(X - cb) < 15) {
                    if (usable) {
                        if (v.FMagneticState == 0)
                            v.FMagneticState = 1;
                        v.FMagneticTime = bt;
                        dx = snapDx;
                    }
                } else if (v.FMagneticState == 3) {
                    v.FMagneticState = 0;
                } else if (v.FMagneticState == 1) {
                    v.FMagneticState = 2;
                }
            }
        }
        // The before event comes once per gesture and ahead of the first change. The cleared flag
        // also tells MouseUp that a change event is due. While a border is caught, dx matters just
        // for this test.
        if (dx != 0 && FFirstMouseMove) {
            FFirstMouseMove = false;
            if (c->OnBeforeChangeLayers)
                c->OnBeforeChangeLayers(c);
        }
        ApplyTrim(L, v.UseMagneticLayers && v.FMagneticState == 1, dx);
        // The length and perhaps the levels have changed, so the parent is resized before the play
        // head is set to the dragged border.
        v.Resize();
        v.FTimePosition = H.IsRigthCut ? L->GetSpeedCutEnd() : L->CutBegin;
        if (c->OnMoveChangeTime)
            c->OnMoveChangeTime(c);
        EndTrim(L);
    } else if (H.IsLayer && L && H.IsBtnEffect == btnNone && c->MouseButton == mbLeft &&
               (std::abs(xs - FLastMouseDown.X) > 3 || std::abs(S.Y - FLastMouseDown.Y) > 3 ||
                v.MovingMode != mmNone)) {
        const int32_t vi = H.VisibleIndex;
        if (v.UseMagneticLayers && vi >= 0 && vi < int32_t(VisibleLayers.size())) {
            // The magnet is asked for the layer's left border where the drag has taken it, not for
            // the pointer.
            const int32_t x = VisibleLayers[size_t(vi)].Rect.Left + (xs - FLastMouseDown.X);
            const int32_t cb = SearchBorder(x, H.LayerIndex, v.FMagneticTime);
            v.UpdateMagnetic(x, cb);
        }
        v.MovingPos.Y = Y;
        v.SetIsMoving(this, DragMode());
        TFormTimeLineMoving &o = c->NeedMovingForm();
        const TPoint mouse = Mouse ? Mouse->CursorPos() : S;
        o.SetTop(mouse.Y - v.MovingPoint.Y - (o.Picture().Height() - FLevelHeight));
        if (v.UseMagneticLayers && v.FMagneticState == 1) {
            // The window is set on the caught border if that is in view; otherwise it follows the
            // pointer.
            const bool inside = v.FMagneticPosOld >= TimeLineLeftPanel && v.FMagneticPosOld <= c->Width();
            o.SetLeft(inside ? c->ClientToScreen(TPoint{ClampPx(v.FMagneticPosOld), 0}).X
                             : mouse.X - v.MovingPoint.X);
        } else {
            // DropMovingLayer turns this x into a time, so it is kept within the control.
            v.MovingPos.X = std::clamp(X, 0, std::max(0, c->Width()));
            o.SetLeft(mouse.X - v.MovingPoint.X);
        }
    }
    FLastMouseMove = S;
}

void TTimeLineLayerLayers::MouseUp(TMouseButton, TShiftState, int32_t X, int32_t)
{
    TTimeLineEx *c = Control();
    if (!c || !FLayers)
        return;
    TTimeLineBlock &v = *FParent;
    FCutIndex = -1;
    FCutRect = TRect{0, 0, 0, 0};
    FIsMoving = false;
    THitTestInfoLayer &H = FLastHitTestInfo;
    TLayerTrack *L = FLayers->GetLayer(H.LayerIndex);
    if ((H.IsSoundMarker || H.IsSoundLine) && L) {
        ReleaseEnvelope();
    } else if (H.IsLayer && L && v.MovingMode != mmNone) {
        TFormTimeLineMoving *o = c->MovingForm();
        const int32_t my = v.MovingPos.Y;
        // Let go above or below the control, the move is given up and the layer stays as it was.
        if (my < 0 || my > c->Height()) {
            if (o)
                o->Hide();
        } else if (my >= v.LayerSlides->Top() && my < v.LayerSlides->Bottom() &&
                   c->OnMoveLayerToLayerSlides) {
            // The time handed on is the one under the pointer, or the caught border's; the
            // distance from the pointer to the layer's start is not taken off.
            const int64_t up =
                v.FMagneticState == 1 ? v.FMagneticTime : PxTime(double(X) - TimeLineLeftPanel + v.HPos());
            c->OnMoveLayerToLayerSlides(this, up);
        } else {
            // The drop raises the before event itself, so the change event follows exactly when it
            // reports a change.
            const bool changed = DropMovingLayer();
            if (o)
                o->Hide();
            if (changed && c->OnChangeLayers)
                c->OnChangeLayers(this);
        }
        c->Resize();
    } else if ((H.IsLeftCut || H.IsRigthCut) && L && !FFirstMouseMove) {
        // FFirstMouseMove is cleared together with the before event, so a press on a border
        // without a drag raises neither event.
        if (c->OnChangeLayers)
            c->OnChangeLayers(this);
    }
    // The moving mode and the magnet are reset after the drop, because DropMovingLayer and
    // GetHitTestInfo still read them.
    v.SetIsMoving(this, mmNone);
    H.VisibleIndex = -1;
    H.LayerIndex = -1;
    c->InvalidateComponent(false);
    v.FMagneticState = 0;
    v.FMagneticPosOld = -1;
}

// Puts the dragged layer at its new time and level and tells whether anything changed. It is taken
// out of the list, the levels are arranged without it, and it is added again. If that throws, list
// order, times and levels are restored and the answer is false.
bool TTimeLineLayerLayers::DropMovingLayer()
{
    TTimeLineEx *c = Control();
    TTimeLineBlock &v = *FParent;
    const int32_t index = FLastHitTestInfo.LayerIndex;
    TLayerTrack *T = FLayers ? FLayers->GetLayer(index) : nullptr;
    if (!c || !T)
        return false;
    const int64_t d = T->CutEnd - T->CutBegin;
    const int64_t g = PxTime(FLastHitTestInfo.DxDy.X);
    // The time for the layer's start: the pointer's time less the distance at which the layer was
    // grabbed.
    const int64_t pointer = PxTime(double(v.MovingPos.X) - TimeLineLeftPanel + v.HPos()) - g;
    int64_t t;
    if (v.UseMagneticLayers) {
        t = v.FMagneticState == 1 ? v.FMagneticTime : pointer;
    } else {
        const TTrackMovingInfo info = GetHitTestInfo();
        const TLayerTrack *e =
            info.Index >= 0 ? FLayers->GetLayer(VisibleLayers[size_t(info.Index)].Index) : nullptr;
        // With the magnet off, a drop near the end of another layer goes exactly behind it; with
        // it on, just a caught border counts.
        t = e && v.FMagneticState != 1 ? e->CutEnd : pointer;
    }
    t = std::max<int64_t>(t, 0);
    const int32_t mouseY = Mouse ? Mouse->CursorPos().Y : FLastMouseDown.Y;
    const int32_t vsp = c->VertScrollBar() ? c->VertScrollBar()->Position() : 0;
    // Rows scrolled vertically during the drag add to the distance the pointer has moved.
    const int32_t dy = (mouseY - FLastMouseDown.Y) + (vsp - FVertScrollBarOldPosition);
    // A move to another level alone is an edit too.
    // Half a level, and a pixel, before the level changes.
    const double reach = FLevelHeight / 2.0 + 1;
    // Past half a level the rounding below gives at least one level. If a level were 34 high,
    // reach would be 18: a drag of 18 keeps the level, while 19 gives Round(0.56) = 1.
    const bool changes = t != T->CutBegin || std::abs(dy) > reach;
    if (!changes)
        return false;
    // Everything the drop may touch, to put back when it fails half-way.
    std::vector<int32_t> levels;
    levels.reserve(size_t(FLayers->Count()));
    // Stored by list position, so these levels fit again only when the layers stand in their old
    // order.
    for (int32_t i = 0; i < FLayers->Count(); ++i)
        levels.push_back(FLayers->GetLayer(i)->Level());
    const int64_t oldBegin = T->CutBegin, oldEnd = T->CutEnd;
    // While the levels are arranged the layer belongs to own, and T stays valid because own keeps
    // it alive.
    std::unique_ptr<TLayerTrack> own = FLayers->Extract(index);
    try {
        T->CutBegin = t;
        T->CutEnd = t + d;
        if (std::abs(dy) > reach) {
            int64_t n = Round(dy / double(FLevelHeight));
            if (int64_t(T->Level()) + n < 0) {
                // Dropped above level 0: the others are shifted from level 0 to free the top, and
                // the layer takes it. If it was the only layer there is nothing to shift, and its
                // level stays.
                if (FLayers->Count() > 0) {
                    LayersDelLevel(T->Level(), true);
                    LayersIncLevel(0, false, -1);
                    T->SetLevel(0);
                }
            } else {
                const int32_t mx = GetMaxLevel();
                // At most one level below the lowest the other layers use, so a far drop leaves no
                // empty levels between.
                n = std::min<int64_t>(n, int64_t(mx) + 1 - T->Level());
                LayersDelLevel(T->Level(), true);
                T->SetLevel(int32_t(int64_t(T->Level()) + n));
                if (FLayers->GetOverlayLayerLevelFirstIndex(T, -1) < 0) {
                    // Removing the old level may have brought the highest one down; the layer then
                    // follows, so it does not hang below it.
                    if (const int32_t now = GetMaxLevel(); now < mx && now < T->Level())
                        T->SetLevel(now);
                } else {
                    // The place is taken, so the layers from this level on make room.
                    LayersIncLevel(T->Level(), false, -1);
                }
            }
        }
        int32_t overlap = -1;
        // Ownership is given up before the call, so in the handler below own is set just when the
        // failure came earlier.
        TLayerTrack *back = own.release();
        FLayers->AddLayer(back, false, overlap);
    } catch (const std::exception &e) {
        if (AppLog)
            AppLog->LogW(
                QStringLiteral("TTimeLineLayerLayers.DropMovingLayer: %1").arg(QString::fromUtf8(e.what())));
        // Back where it was, with every level as before.
        T->CutBegin = oldBegin;
        T->CutEnd = oldEnd;
        if (own)
            FLayers->AppendDirect(std::move(own));
        // The list order is restored before the levels, which were stored by position.
        if (const int32_t at = FLayers->IndexOf(T); at >= 0)
            FLayers->MoveLayer(at, std::min(index, FLayers->Count() - 1));
        for (int32_t i = 0; i < FLayers->Count() && size_t(i) < levels.size(); ++i)
            FLayers->GetLayer(i)->SetLevel(levels[size_t(i)]);
        HeightCheck();
        return false;
    }
    // The handler must leave the layer in the list, as T is used again when it returns.
    if (c->OnBeforeChangeLayers) {
        // The before event sees the layers as they were: the old state for a moment, then the new.
        const int32_t newIndex = FLayers->IndexOf(T);
        const int64_t newBegin = T->CutBegin, newEnd = T->CutEnd;
        std::vector<int32_t> after;
        after.reserve(size_t(FLayers->Count()));
        for (int32_t i = 0; i < FLayers->Count(); ++i)
            after.push_back(FLayers->GetLayer(i)->Level());
        auto place = [&](int32_t From, int32_t To, int64_t Begin, int64_t End,
                         const std::vector<int32_t> &Levels) {
            // Moves the layer first, because Levels is indexed by the order that the move brings
            // about.
            FLayers->MoveLayer(From, std::min(To, FLayers->Count() - 1));
            T->CutBegin = Begin;
            T->CutEnd = End;
            for (int32_t i = 0; i < FLayers->Count() && size_t(i) < Levels.size(); ++i)
                FLayers->GetLayer(i)->SetLevel(Levels[size_t(i)]);
        };
        place(newIndex, index, oldBegin, oldEnd, levels);
        c->OnBeforeChangeLayers(c);
        // The position is asked for again rather than assumed, since the handler has run in
        // between.
        place(FLayers->IndexOf(T), newIndex, newBegin, newEnd, after);
    }
    // Levels and times are final at this point, so the height and the visible rectangles match
    // what was dropped.
    HeightCheck();
    return true;
}
