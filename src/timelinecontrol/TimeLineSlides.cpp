/*
 * Lays out, paints and hit-tests the timeline's row of clips, and turns mouse presses, drags and
 * releases on it into selection, trimming, volume edits and moves. UpdateVisibleSlides turns the
 * frame list, scroll position and scale into VisibleSlides, the client-coordinate entries that
 * painting, hit tests and position look-ups read, so it has to run again after a change to a clip,
 * the scroll or the scale. MouseDown stores its hit in FLastHitTestInfo together with the clip's
 * starting cuts and volumes; MouseMove works out each change from those starting values, and
 * MouseUp reports the result and clears the drag state. Frames and tied items are held by plain
 * pointer, and the volume points stay in each frame's own map.
 */
#include "src/timelinecontrol/TimeLineSlides.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/TimeLineTexts.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"

#include <algorithm>
#include <cmath>

namespace
{
// A speed of 0 counts as 1.
double SpeedOf(const TFrame *f)
{
    return f->Speed() == 0.0f ? 1.0 : double(f->Speed());
}
// Half of a clip's transition in ms, rounded down (1501 gives 750), or 0 for an index without a
// frame. Two neighbours overlap by the whole transition, and their drawn border lies in the middle
// of it, so half a transition turns up wherever times and borders are converted.
int32_t HalfE(const TFrameList *l, int32_t i)
{
    const TFrame *f = l->GetFrame(i);
    return f ? f->EffectDuration() / 2 : 0;
}
} // namespace

TTimeLineLayerSlides::TTimeLineLayerSlides(TTimeLineBlock *Parent, int32_t Top) : TTimeLineLayer(Parent, Top)
{
    // The 98 px are shared out by fixed offsets used all over this class: the bottom 27 px are the
    // volume band, and transition boxes lie between 20 px from the top and 32 px from the bottom.
    // A change here has to be carried through to those numbers.
    FHeight = 98;
    ColorTextTransitionNormal = Color32(140, 140, 140);
    ColorTextTransitionDown = Color32(40, 40, 40);
    ColorBorderFrame = Color32(22, 22, 22);
    FColorSoundLineNormal = Color32(75, 83, 113);
    FColorSoundLineMove = Color32(95, 103, 133);
    FColorSoundLineDown = Color32(55, 63, 93);
}

TTimeLineLayerSlides::~TTimeLineLayerSlides() = default;

// Null while the block has no control. The layout and width methods accept that and treat it as an
// empty row.
TFrameList *TTimeLineLayerSlides::Slides() const
{
    return Control() ? Control()->FrameList() : nullptr;
}

// Multiplying by this turns timeline milliseconds, already divided by the clip's speed, into
// pixels at the current scale.
double TTimeLineLayerSlides::PxPerMs() const
{
    return TimeLinePixelsPerSecond * FParent->Scale() / 1000.0;
}

// The pointer leads into VisibleSlides and dies with the next UpdateVisibleSlides, which clears
// the list. Take it anew after anything that may lay the row out again. Null means the clip has no
// entry in the current layout.
const TSlideDrawInfo *TTimeLineLayerSlides::EntryOf(int32_t Clip) const
{
    const int32_t v = VisibleIndexOf(Clip);
    return v >= 0 ? &VisibleSlides[size_t(v)] : nullptr;
}

// Takes either a reference into the layout or a copy of an entry. The address test avoids a search
// per painted clip; a copy falls through to the search by clip index.
int32_t TTimeLineLayerSlides::VisibleIndexOf(const TSlideDrawInfo &v) const
{
    // Entries of the layout know their place at once.
    if (!VisibleSlides.empty() && &v >= VisibleSlides.data() &&
        &v < VisibleSlides.data() + VisibleSlides.size())
        return int32_t(&v - VisibleSlides.data());
    return VisibleIndexOf(v.Index);
}

// Clip indexes and places in the layout differ as soon as the row is scrolled: with clips 4 to 9
// laid out, clip 6 is at place 2. Callers may ask for clip -1, the one before the first, and get
// -1.
int32_t TTimeLineLayerSlides::VisibleIndexOf(int32_t Clip) const
{
    for (size_t v = 0; v < VisibleSlides.size(); ++v)
        if (VisibleSlides[v].Index == Clip)
            return int32_t(v);
    return -1;
}

// --- layout ---

void TTimeLineLayerSlides::UpdateVisibleSlides()
{
    // Walks the clips from the start, since a clip's x is the sum of the widths before it, and
    // adds entries only for those in or near the view. A transition box needs both clips at its
    // border, so an entry's box is completed when the next entry is made.
    VisibleSlides.clear();
    TFrameList *list = Slides();
    if (!list)
        return;
    // SP is the scroll offset. Content x minus SP plus TimeLineLeftPanel gives client x, the
    // coordinates stored in the entries.
    const double SP = FParent->HPos();
    const double W = FParent->ControlWidth();
    const int32_t n = list->Count();
    float sum = 0;
    int64_t prevCentre = 0;
    bool past = false;
    const TBitmap32 *tr = FTransitionDrawer.NormalDrawer.BitmapLeft;
    for (int32_t i = 0; i < n; ++i) {
        // The first clip that begins right of the view is still laid out, because the transition
        // box of the clip before it is set only when a next entry arrives. The second such clip
        // ends the loop.
        if (sum - SP > W) {
            if (past)
                break;
            past = true;
        }
        TFrame *f = list->GetFrame(i);
        if (i == 0 && f->Speed() == 0.0f)
            f->SetSpeed(1.0f);
        const double S = SpeedOf(f);
        const double D = f->Duration();
        // The drawn length in ms is the played length less half of the transition at each shared
        // end. With 5000 ms at speed 2, 1000 ms of transition before and 500 after, it is 2500 -
        // 500 - 250 = 1750. A lone clip gives up nothing.
        float w;
        if (i == 0)
            w = float(D / S - (n > 1 ? f->EffectDuration() / 2.0 : 0.0));
        else if (i == n - 1)
            w = float(D / S - list->GetFrame(i - 1)->EffectDuration() / 2.0);
        else
            w = float(D / S - list->GetFrame(i - 1)->EffectDuration() / 2.0 - f->EffectDuration() / 2.0);
        const float g = float(w * PxPerMs());
        // Left is rounded from the running sum, Right from the rounded Left, so a clip's right
        // edge and the next one's left edge can differ by a pixel. The hit tests allow for that.
        const int32_t Left = RoundPx(sum - SP + TimeLineLeftPanel);
        const int32_t Right = RoundPx(double(Left) + g);
        // The clip's middle in content pixels, without the scroll; the transition box of the next
        // border is limited by it.
        const int64_t centre = Round(double(sum) + (int64_t(Right) - Left) / 2);
        // Keeps clips that begin up to two of their own widths left of the view. With g = 100 and
        // SP = 500, a clip at 300 still gets an entry although it ends at 400.
        if (sum >= SP - 2.0 * g) {
            TSlideDrawInfo e;
            e.Index = i;
            e.Rect = TRect{Left, FTop, Right, FTop + FHeight};
            // A provisional box over the whole clip; it is replaced below once the border's
            // neighbour is known.
            e.TransitionRect = TRect{Left, FTop + 20, Right, FTop + FHeight - 32};
            // The halves of the transitions hidden at both ends, in ms. The last of several clips
            // has no end half, while a lone clip keeps its own.
            e.EffDurBgn = i > 0 ? list->GetFrame(i - 1)->EffectDuration() / 2 : 0;
            e.EffDurEnd = (i == n - 1 && i > 0) ? 0 : f->EffectDuration() / 2;
            if (!VisibleSlides.empty()) {
                TSlideDrawInfo &p = VisibleSlides.back();
                // The middle of the clip before, in client pixels. For clip 0 its left edge stands
                // in, so that the first box may use the clip's full width.
                const int64_t pc = p.Index == 0 ? int64_t(TimeLineLeftPanel - SP)
                                                : prevCentre - int64_t(SP) + TimeLineLeftPanel;
                const int64_t tc = centre - int64_t(SP) + TimeLineLeftPanel;
                // Half the box's width: at most 23 px, and no further than the middle of either
                // clip. If this clip's middle is 10 px from the border and the other's is 40 px
                // away, K is 10 and the box is 20 px wide. Two boxes on one short clip therefore
                // don't run into each other.
                const int64_t K = std::min<int64_t>({tc - Left, p.Rect.Right - pc, 23});
                const TRect box{ClampPx(p.Rect.Right - K), FTop + 20, ClampPx(p.Rect.Right + K),
                                FTop + FHeight - 32};
                p.TransitionRect = tr ? FitRectToAspect(box, tr->Width(), tr->Height(), 2, 2) : box;
            }
            // The last clip gets a box centred on its right edge. HasTransitionBox refuses it in
            // normal use, but it can still be hit and drawn while an effect is being dragged.
            if (i == n - 1) {
                const int64_t K = std::min<int64_t>(Right - (centre - int64_t(SP) + TimeLineLeftPanel), 23);
                const TRect box{ClampPx(Right - K), FTop + 20, ClampPx(Right + K), FTop + FHeight - 32};
                if (tr)
                    e.TransitionRect = FitRectToAspect(box, tr->Width(), tr->Height(), 2, 2);
            }
            // The volume points are spread over the clip's whole cut, while Rect leaves out the
            // transition halves. The band is therefore widened by those halves before the points
            // are placed, and the line is cut back to Rect afterwards.
            TRect vr = e.Rect;
            vr.Top = vr.Bottom - 27;
            vr.Left = ClampPx(int64_t(vr.Left) - RoundPx(e.EffDurBgn * PxPerMs()));
            vr.Right = ClampPx(int64_t(vr.Right) + RoundPx(e.EffDurEnd * PxPerMs()));
            CalcSoundMarkers(i, vr, e.SoundMarkers);
            auto &m = e.SoundMarkers;
            if (!m.empty()) {
                // Cut the polyline at the drawn edges.
                size_t j = 0;
                // Finds the first point at or right of the clip's left edge. Points are only moved
                // here, not removed, because their place in the list serves as the volume point's
                // index in hit tests and drags.
                while (j < m.size() && m[j].P.X < e.Rect.Left)
                    ++j;
                if (j == m.size())
                    m.back().P = TPoint{e.Rect.Left, m.back().P.Y};
                else if (j > 0 && m[j].P.X > e.Rect.Left && m[j].P.X != m[j - 1].P.X) {
                    // Slides the last hidden point along its segment to the edge. With a = (90,
                    // 10), b = (110, 30) and the edge at 100, a becomes (100, 20), and the slope
                    // on screen stays as it was.
                    TPoint &a = m[j - 1].P;
                    const TPoint b = m[j].P;
                    a.Y = a.Y + int32_t(Round(double(b.Y - a.Y) / (b.X - a.X) * (e.Rect.Left - a.X)));
                    a.X = e.Rect.Left;
                }
                // The same for the right edge, searched from the end. If no point lies at or left
                // of the edge, the first one is put on it and keeps its height.
                int64_t k = int64_t(m.size()) - 1;
                while (k >= 0 && m[size_t(k)].P.X > e.Rect.Right)
                    --k;
                if (k < 0)
                    m.front().P = TPoint{e.Rect.Right, m.front().P.Y};
                else if (size_t(k) + 1 < m.size() && m[size_t(k)].P.X < e.Rect.Right &&
                         m[size_t(k) + 1].P.X != m[size_t(k)].P.X) {
                    const TPoint a = m[size_t(k)].P;
                    TPoint &b = m[size_t(k) + 1].P;
                    b.Y = a.Y + int32_t(Round(double(b.Y - a.Y) / (b.X - a.X) * (e.Rect.Right - a.X)));
                    b.X = e.Rect.Right;
                }
            }
            VisibleSlides.push_back(std::move(e));
        }
        // The unrounded width is added, so rounding errors of single clips don't pile up along the
        // row.
        sum += g;
        prevCentre = centre;
    }
    // Scaled thumbnails of clips out of sight, or gone, are dropped.
    if (!FScaledThumbs.empty()) {
        // Entries are moved over by node, so no picture is copied. The keys of clips that are gone
        // are only compared here and not followed.
        std::unordered_map<const TFrame *, TScaledThumb> kept;
        for (const TSlideDrawInfo &e : VisibleSlides)
            if (const auto it = FScaledThumbs.find(list->GetFrame(e.Index)); it != FScaledThumbs.end())
                kept.insert(FScaledThumbs.extract(it));
        // Their memory serves the clips scrolled into view next.
        for (auto &[frame, e] : FScaledThumbs)
            if (FSpareThumbs.size() < SpareThumbs)
                FSpareThumbs.push_back(std::move(e));
        FScaledThumbs.swap(kept);
    }
}

// Returns the part of a clip's scaled thumbnail that lies in Visible, and scales anew only if its
// size, its place or the thumbnail's pixels have changed. Source holds a copy of the pixels, so an
// edited thumbnail is noticed, and so is another frame that has come to use the same address.
// UpdateVisibleSlides does the clearing out.
const TBitmap32 &TTimeLineLayerSlides::ScaledThumb(const TFrame *F, const TBitmap32 &Thumb,
                                                   const TRect &Place, const TRect &Visible)
{
    // The place relative to the visible part's corner, which is the picture's origin.
    const TRect at{Place.Left - Visible.Left, Place.Top - Visible.Top, Place.Right - Visible.Left,
                   Place.Bottom - Visible.Top};
    // A new key gets an empty entry whose picture is made or taken from the spares below; a known
    // key gives back the earlier picture.
    auto [it, added] = FScaledThumbs.try_emplace(F);
    TScaledThumb &e = it->second;
    if (added && !FSpareThumbs.empty()) {
        e = std::move(FSpareThumbs.back());
        FSpareThumbs.pop_back();
        e.SourceWidth = 0; // never taken for the new clip's thumbnail
    }
    if (!e.Picture)
        e.Picture = std::make_unique<TBitmap32>();
    TBitmap32 &p = *e.Picture;
    const TColor32 *bits = Thumb.Bits();
    const size_t n = size_t(Thumb.Width()) * size_t(Thumb.Height());
    // The cheap tests come first, and the size test has to precede std::equal, which reads as many
    // pixels from the thumbnail as Source holds.
    if (p.Width() != Visible.Width() || p.Height() != Visible.Height() || e.Place != at ||
        e.SourceWidth != Thumb.Width() || e.Source.size() != n ||
        !std::equal(e.Source.begin(), e.Source.end(), bits)) {
        // With Place beginning at 60 and Visible at 91, at.Left is -31: the first 31 scaled
        // columns fall outside the picture, and only what will be seen is computed.
        p.SetSize(Visible.Width(), Visible.Height());
        // Scaled as the thumbnail would be drawn, but stored as is; drawing it one to one with the
        // thumbnail's own mode gives the same pixels.
        TPixelCombineInfo copy;
        copy.DrawMode = dmOpaque;
        Thumb.Resampler().Resample(p, at, p.BoundsRect(), Thumb, Thumb.BoundsRect(), copy);
        // These three fields are what the next call compares with, so they are stored only after
        // the picture has been made.
        e.Source.assign(bits, bits + n);
        e.SourceWidth = Thumb.Width();
        e.Place = at;
    }
    // The drawing settings are copied on each call, because the comparison above covers pixels and
    // place only.
    p.SetDrawMode(Thumb.DrawMode());
    p.SetCombineMode(Thumb.CombineMode());
    p.SetMasterAlpha(Thumb.MasterAlpha());
    p.SetOuterColor(Thumb.OuterColor());
    p.OnPixelCombine = Thumb.OnPixelCombine;
    return p;
}

// Turns the clip's volume points into client pixels inside R, one marker per point and in the same
// order. Time runs across R's width and volume up its height. The list stays empty without a clip,
// a volume map or a cut of some length.
void TTimeLineLayerSlides::CalcSoundMarkers(int32_t Index, const TRect &R,
                                            TArraySoundMarkerInfo &Markers) const
{
    Markers.clear();
    TFrameList *list = Slides();
    const TFrame *f = list ? list->GetFrame(Index) : nullptr;
    if (!f || !f->VolumeMapControl())
        return;
    const TVolumeMapControl &vm = *f->VolumeMapControl();
    // An empty cut has no place for points.
    if (f->CutRight() == f->CutLeft())
        return;
    // For the 27 px band this is Round(21.6) - 2 = 20 px between volume 0 and 100. With R.Bottom
    // at 98, volume 100 lies at y 75, 50 at 85 and 0 at 95.
    const int32_t h = int32_t(Round((R.Bottom - R.Top) / 100.0 * 80)) - 2;
    const THitTestInfoSlide &hit = FLastHitTestInfo;
    // True while the clip is being trimmed to less than it had at the press. MouseMove calls
    // SetDuration only for an outward trim and shows an inward one through LeftSpace and
    // RightSpace, so the points are measured against the cuts and width stored at the press. The
    // last condition keeps the division below from a zero range.
    const bool inwards = hit.SlideIndex == Index &&
                         ((hit.IsSeparatorLeft && FBeginCutLeftSlide < f->CutLeft()) ||
                          (hit.IsSeparatorRight && FBeginCutRightSlide > f->CutRight())) &&
                         FBeginCutRightSlide != FBeginCutLeftSlide;
    for (int32_t k = 0; k < vm.Count(); ++k) {
        const TVolumePoint p = vm.GetPoint(k);
        // With a stored cut of 1000 to 5000 and a stored width of 200 px, a point at 2000 lies
        // 1000 / 4000 * 200 = 50 px right of R.Left.
        const int32_t x =
            inwards ? RoundPx(R.Left + double(p.Time - FBeginCutLeftSlide) /
                                           (FBeginCutRightSlide - FBeginCutLeftSlide) * FBeginCutWidthSlide)
                    : RoundPx(R.Left + double(p.Time - f->CutLeft()) / (f->CutRight() - f->CutLeft()) *
                                           (R.Right - R.Left));
        const int32_t y = RoundPx((R.Bottom - 3) - p.Volume / 100.0 * h);
        Markers.push_back(TSoundMarkerInfo{Index, k, TPoint{x, y}});
    }
}

// Adds up the clip widths by the same rule as UpdateVisibleSlides, but for the whole list, so the
// two have to be changed together. It also writes speed 1 into clips that have speed 0.
int32_t TTimeLineLayerSlides::GetWidth()
{
    TFrameList *list = Slides();
    float sum = 0;
    const int32_t n = list ? list->Count() : 0;
    for (int32_t i = 0; i < n; ++i) {
        TFrame *f = list->GetFrame(i);
        if (f->Speed() == 0.0f)
            f->SetSpeed(1.0f);
        double w = f->Duration() / SpeedOf(f);
        if (i == 0)
            w -= n > 1 ? f->EffectDuration() / 2.0 : 0.0;
        else if (i == n - 1)
            w -= list->GetFrame(i - 1)->EffectDuration() / 2.0;
        else
            w -= list->GetFrame(i - 1)->EffectDuration() / 2.0 + f->EffectDuration() / 2.0;
        sum += float(w * PxPerMs());
    }
    // Free room after the last clip, plus half a transition picture if there is one.
    int64_t width = RoundPx(sum) + 230;
    if (const TBitmap32 *tr = FTransitionDrawer.NormalDrawer.BitmapLeft)
        width += tr->Width() / 2;
    return ClampPx(width);
}

// Gives a clip's rectangle in content pixels, without scroll or left panel, whether or not the
// clip is in view. An index past the end gives the last clip; an empty list or a negative index
// gives a default entry.
TSlideDrawInfo TTimeLineLayerSlides::GetSlideRect(int32_t Index) const
{
    TSlideDrawInfo r;
    TFrameList *list = Slides();
    const int32_t n = list ? list->Count() : 0;
    if (n == 0)
        return r;
    Index = std::min(Index, n - 1);
    float sum = 0;
    for (int32_t i = 0; i <= Index; ++i) {
        const TFrame *f = list->GetFrame(i);
        double w = f->Duration();
        if (i == 0)
            w -= n > 1 ? f->EffectDuration() / 2.0 : 0.0;
        else if (i == n - 1)
            w -= list->GetFrame(i - 1)->EffectDuration() / 2.0;
        else
            w -= list->GetFrame(i - 1)->EffectDuration() / 2.0 + f->EffectDuration() / 2.0;
        const float g = float(w * PxPerMs());
        if (i == Index) {
            const int32_t L = RoundPx(sum);
            r.Index = i;
            r.Rect = TRect{L, FTop, RoundPx(double(L) + g), FTop + FHeight};
            r.TransitionRect = r.Rect;
        }
        sum += g;
    }
    return r;
}

// The time at which a clip starts, in ms. Each clip before it counts its played length less its
// whole transition, since the next clip begins that much earlier. After two clips of 4000 ms with
// transitions of 1000 and 500 the result is 3000 + 3500 = 6500. The drawn border lies half a
// transition later, which callers add themselves.
int64_t TTimeLineLayerSlides::GetDurationToFrame(int32_t FrameIndex) const
{
    TFrameList *list = Slides();
    double sum = 0;
    for (int32_t j = 0; list && j < std::min(FrameIndex, list->Count()); ++j) {
        const TFrame *f = list->GetFrame(j);
        sum += f->Duration() / SpeedOf(f) - f->EffectDuration();
    }
    // The fraction is dropped once at the end and not per clip, unlike in ClipStartT0.
    return Trunc(sum);
}

const TSlideDrawInfo *TTimeLineLayerSlides::GetFirstVisibleSlides() const
{
    return VisibleSlides.empty() ? nullptr : &VisibleSlides.front();
}

int32_t TTimeLineLayerSlides::GetIndexSlideForVisibleIndex(int32_t VisibleIndex) const
{
    if (VisibleIndex < 0 || VisibleIndex >= int32_t(VisibleSlides.size()))
        return -1;
    return VisibleSlides[size_t(VisibleIndex)].Index;
}

// Finds the clip under a client x and the time inside the clip's own material, measured on the
// scale of CutLeft and CutRight and not slowed or sped up. IndexSlide is -1 and TimeSlide 0 when
// no clip is hit.
void TTimeLineLayerSlides::GetSlideFromPos(int32_t ClientPos, int32_t &IndexSlide, int64_t &TimeSlide) const
{
    IndexSlide = -1;
    TimeSlide = 0;
    TFrameList *list = Slides();
    for (size_t k = 0; k < VisibleSlides.size(); ++k) {
        const TSlideDrawInfo &v = VisibleSlides[k];
        if (ClientPos < v.Rect.Left || ClientPos > v.Rect.Right || !list->GetFrame(v.Index))
            continue;
        // Neighbours share their border's pixel (or, rounded, one more), and the later clip is
        // drawn over it: a press there takes that one.
        if (k + 1 < VisibleSlides.size() && ClientPos >= VisibleSlides[k + 1].Rect.Left &&
            list->GetFrame(VisibleSlides[k + 1].Index))
            continue;
        const TFrame *f = list->GetFrame(v.Index);
        // A clip squeezed to no width has only its start to offer.
        const double fr = v.Rect.Width() == 0 ? 0.0 : double(ClientPos - v.Rect.Left) / v.Rect.Width();
        const int64_t b = v.Index > 0 ? HalfE(list, v.Index - 1) : 0;
        // Follows EffDurEnd of the layout: the last of several clips has no end half, a lone clip
        // does.
        const int64_t e = (v.Index < list->Count() - 1 || v.Index == 0) ? f->EffectDuration() / 2 : 0;
        IndexSlide = v.Index;
        // Only the part between the transition halves is on screen. With a cut of 1000 to 5000, b
        // = 500 and e = 300, the clip's middle gives (4000 - 800) * 0.5 + 500 + 1000 = 3100.
        TimeSlide = Round(double(f->CutRight() - f->CutLeft() - (b + e)) * fr) + b + f->CutLeft();
        return;
    }
}

// Looks for the clip border nearest to a client x, to snap to, and gives its x and its timeline
// time. CurIndexLayer is left out of the search. Both results are -1 if no border is near enough.
int32_t TTimeLineLayerSlides::FindNearBorderPosition(int32_t CurPosition, int32_t CurIndexLayer,
                                                     int64_t &BorderTime) const
{
    BorderTime = -1;
    int32_t result = -1;
    // The reach is 14 px, with a border exactly 14 px away still counted. As the tests use <=, the
    // later of two equally near borders wins.
    int64_t best = 14;
    TFrameList *list = Slides();
    for (const TSlideDrawInfo &v : VisibleSlides) {
        if (v.Index == CurIndexLayer)
            continue;
        const TFrame *f = list->GetFrame(v.Index);
        if (std::abs(int64_t(v.Rect.Left) - CurPosition) <= best) {
            best = std::abs(int64_t(v.Rect.Left) - CurPosition);
            result = v.Rect.Left;
            // The left border lies half of the preceding transition after the clip's start.
            BorderTime = GetDurationToFrame(v.Index) + (v.Index > 0 ? HalfE(list, v.Index - 1) : 0);
        }
        if (std::abs(int64_t(v.Rect.Right) - CurPosition) <= best) {
            best = std::abs(int64_t(v.Rect.Right) - CurPosition);
            result = v.Rect.Right;
            // The right border is the clip's end less half of its own transition; the last clip
            // has none to give up.
            BorderTime = GetDurationToFrame(v.Index) + Trunc(f->Duration() / SpeedOf(f)) -
                         (v.Index < list->Count() - 1 ? f->EffectDuration() / 2 : 0);
        }
    }
    return result;
}

// The meaning of the result depends on the mode. When clips or layers are dragged it is an
// insertion place from 0 to the number of entries; when an effect or a bordered frame is dragged
// it is the entry under the pointer. Both count places in VisibleSlides and not clip indexes, and
// -1 means no target.
int32_t TTimeLineLayerSlides::GetIndexSlideForMovingPos() const
{
    const TPoint p = FParent->MovingPos;
    const TMovingMode mode = FParent->MovingMode;
    // An effect may also be held above the row, as long as the pointer is inside the control; the
    // other modes have to be within the row's height.
    if (p.Y > FTop + FHeight || (p.Y < FTop && !(mode == mmEffect && p.Y > 0)))
        return -1;
    const int32_t count = int32_t(VisibleSlides.size());
    for (int32_t k = 0; k < count; ++k) {
        const TSlideDrawInfo &v = VisibleSlides[size_t(k)];
        const TRect &r = v.Rect;
        switch (mode) {
        case mmFrameFromComponent:
        case mmFrame:
        case mmLayer:
        case mmVideoLayer:
        case mmFrameLayer:
        case mmFrameVideoLayer:
            // The half of the clip decides between before and after. For a clip at 100 with width
            // 50, x = 125 inserts before it and x = 126 after it.
            if (p.X >= r.Left && p.X <= r.Right)
                return k + (p.X > r.Left + r.Width() / 2 ? 1 : 0);
            if (k == count - 1 && p.X > r.Right)
                return k + 1;
            // Left of the very first clip still means inserting at the start. If the row is
            // scrolled and the first entry is a later clip, this does not apply.
            if (k == 0 && v.Index == 0 && p.X < r.Left)
                return 0;
            break;
        case mmEffect: {
            // A transition belongs to the border after a clip, so its zone runs from the clip's
            // middle to the middle of the next entry. Clip 0 takes its left half as well, since no
            // border before it claims it.
            int32_t right = r.Right;
            if (k + 1 < count)
                right += VisibleSlides[size_t(k) + 1].Rect.Width() / 2;
            const TRect zone{v.Index == 0 ? r.Left : r.Left + r.Width() / 2, 0, right, r.Bottom};
            if (zone.Contains(p) || v.TransitionRect.Contains(p))
                return k;
            break;
        }
        case mmFrameWithBorder:
            if (TRect{r.Left, 0, r.Right, r.Bottom}.Contains(p))
                return k;
            break;
        default:
            return -1;
        }
    }
    return -1;
}

// --- hit test ---

void TTimeLineLayerSlides::EntryTest(const TSlideDrawInfo &v, int32_t VisIndex, const TPoint &P,
                                     THitTestInfoSlide &R) const
{
    // Tests one entry against a client point and fills R. The order sets the priority: volume
    // points, volume line, transition box, effect zone, edges, buttons and last the clip's body.
    // The small targets lie on top of the large ones, so moving the body test up would make them
    // unreachable.
    TTimeLineEx *c = Control();
    TFrameList *list = Slides();
    const TFrame *f = list->GetFrame(v.Index);
    if (!f)
        return;
    const TMovingMode mode = FParent->MovingMode;
    const TRect &rc = v.Rect;
    // Volume points can be grabbed only where they may be shown: not on unselected clips if the
    // control limits them to the selection, not while an effect or bordered frame is dragged, and
    // not once the clip's sound has been unplugged.
    if ((!c->FDrawVolumePointOnlySelectTrack || f->Select()) && mode != mmEffect &&
        mode != mmFrameWithBorder && !f->AudioUnplugged) {
        // The grab square reaches at least 4 px each way, or half the marker picture if that is
        // more.
        int32_t r = 4;
        if (FSoundMarkerBitmap)
            r = std::max(r, FSoundMarkerBitmap->Width() / 2);
        for (size_t k = 0; k < v.SoundMarkers.size(); ++k) {
            const TPoint m = v.SoundMarkers[k].P;
            if (P.X >= m.X - r && P.X < m.X + r && P.Y >= m.Y - r && P.Y < m.Y + r) {
                R.IsSoundMarker = true;
                R.SoundMarkerIndex = int32_t(k);
                R.Cursor = crHandPoint;
                R.DxDy = TPoint{P.X - (m.X - r), P.Y - (m.Y - r)};
                return;
            }
        }
        const auto &m = v.SoundMarkers;
        if (!m.empty()) {
            // li and ri are the volume points at the segment's ends. -1 stands for a side without
            // a point, as on the flat pieces before the first and after the last one; MouseDown
            // and MouseMove rely on that.
            auto hitSeg = [&](const TPoint &a, const TPoint &b, int32_t li, int32_t ri) {
                if (PointNearSegment(P, a, b, 2)) {
                    R.IsSoundLine = true;
                    R.SMLeftIndex = li;
                    R.SMRightIndex = ri;
                    R.Cursor = crSizeNS;
                    return true;
                }
                return false;
            };
            // The flat piece from the clip's left edge to the first point is tested first, then
            // the flat tail, then the segments between points.
            if (hitSeg(TPoint{rc.Left, m.front().P.Y}, m.front().P, -1, 0))
                return;
            if (P.X >= rc.Left && P.X <= rc.Right &&
                hitSeg(m.back().P, TPoint{rc.Right, m.back().P.Y}, int32_t(m.size()) - 1, -1))
                return;
            for (size_t j = 0; j + 1 < m.size(); ++j)
                if (P.X >= rc.Left && P.X <= rc.Right &&
                    hitSeg(m[j].P, m[j + 1].P, int32_t(j), int32_t(j) + 1))
                    return;
        }
    }
    // The lower part of a wide box shows the duration, and only there does the cursor become a
    // hand; MouseDown takes that cursor as the sign to open the editor. For a box 46 px high it is
    // the bottom Round(14.03) = 14 px.
    if (HasTransitionBox(v.Index) && v.TransitionRect.Contains(P)) {
        R.IsTransition = true;
        R.TransitionSlideIndex = v.Index;
        if (v.TransitionRect.Width() > 32 &&
            P.Y >= v.TransitionRect.Bottom - Round(v.TransitionRect.Height() * 0.305))
            R.Cursor = crHandPoint;
        return;
    }
    // While an effect is dragged, half of the clip and half of the next one form one target, as in
    // GetIndexSlideForMovingPos. Nothing below is tested in this mode.
    if (mode == mmEffect) {
        int32_t right = rc.Right;
        if (v.Index < list->Count() - 1 && VisIndex + 1 < int32_t(VisibleSlides.size()))
            right += VisibleSlides[size_t(VisIndex) + 1].Rect.Width() / 2;
        if (TRect{v.Index == 0 ? rc.Left : rc.Left + rc.Width() / 2, 0, right, rc.Bottom}.Contains(P)) {
            R.IsTransition = true;
            R.TransitionSlideIndex = v.Index;
        }
        return;
    }
    if (mode == mmFrameWithBorder && TRect{rc.Left, 0, rc.Right, rc.Bottom}.Contains(P))
        R.IsSlide = true;
    // The box of the transition before this clip reaches into its left side. HitTestSlide may be
    // asked about this clip alone, so the clip has to give way here, or both would light up.
    if (v.Index > 0) {
        const TFrame *prev = list->GetFrame(v.Index - 1);
        const TSlideDrawInfo *pe = EntryOf(v.Index - 1);
        if (prev->EffectDuration() > 0 && pe && pe->TransitionRect.Contains(P))
            return;
    }
    // The left edge can be dragged only if the clip's cut mode allows it; it is 5 px wide.
    if (f->CutMode().Contains(ctLeft) && TRect{rc.Left, rc.Top, rc.Left + 5, rc.Bottom}.Contains(P)) {
        R.IsSeparatorLeft = true;
        R.Cursor = crSizeWE;
    }
    // Past the right edge of the last entry there is no other clip to take the press, so its grab
    // zone goes on for another 5 px.
    const bool lastVisible = VisIndex == int32_t(VisibleSlides.size()) - 1;
    if (TRect{rc.Right - 6, rc.Top, rc.Right + (lastVisible ? 5 : 0), rc.Bottom}.Contains(P)) {
        R.IsSeparatorRight = true;
        R.Cursor = crSizeWE;
    }
    if (R.IsSeparatorLeft || R.IsSeparatorRight || !rc.Contains(P))
        return;
    R.IsSoundBlock = TRect{rc.Left, rc.Bottom - 27, rc.Right, rc.Bottom}.Contains(P);
    // Buttons over the thumbnail.
    const TBitmap32 *thumb = f->Bitmap32();
    bool anyIcon = false;
    for (bool b : f->IconsVisible())
        anyIcon = anyIcon || b;
    if (thumb && !thumb->Empty() && anyIcon) {
        // From here to the mute button the geometry repeats that of PaintSlide: the same insets,
        // arrow width and fitting. A change in one has to be made in the other, or presses miss
        // the buttons drawn.
        const int32_t L = rc.Left + v.LeftSpace + (v.Index == 0 ? 5 : 4);
        const int32_t Rr = rc.Right - v.RightSpace - 4;
        const TBitmap32 *arrow = FArrowFrameDrawer.NormalDrawer.BitmapLeft;
        const int32_t a = arrow && Rr - L > 3 * arrow->Width() ? arrow->Width() : 2;
        const TRect box{L - 3 + a + 7, rc.Top + 7, Rr + 3 - a - 7, rc.Bottom - 34};
        // The 800 px of extra width let the height decide the thumbnail's scale; its right side is
        // cut back to the clip afterwards.
        TRect place = FitRectToAspect(TRect{box.Left, box.Top, box.Right + 800, box.Bottom}, thumb->Width(),
                                      thumb->Height(), 0, 2);
        place.Right = std::min(place.Right, box.Right);
        // xr is the right edge of the current button. Buttons are 16 px wide and 20 px apart from
        // right to left, and the next line starts 18 px lower.
        int32_t xr = place.Right - 8, o = 4;
        for (int32_t k = 0; k <= 10; ++k) {
            // Number 8 is the mute button, which sits in the volume band and is handled after the
            // loop. Hidden buttons and those without a picture take up no room, just as in
            // painting.
            if (k == 8 || !f->IconsVisible()[size_t(k)] || !c->FIcons[size_t(k)] ||
                c->FIcons[size_t(k)]->Width() <= 0)
                continue;
            const int32_t top = place.Top + o + 4, bottom = std::min(place.Top + o + 20, place.Bottom);
            if (k <= 9 && P.X >= xr - 16 && P.X <= xr && P.Y >= top && P.Y <= bottom &&
                c->FBtnEffectsEnable.Contains(TBtnEffectEnable(k))) {
                R.IsBtnEffect = TBtnEffect(k + 1);
                R.IsSlide = true;
                R.Cursor = crHandPoint;
                return;
            }
            // A button that is shown but not enabled still uses its slot, so the ones after it
            // stay where they are drawn.
            xr -= 20;
            if (xr - 16 < place.Left + 4) {
                xr = place.Right - 8;
                o += 18;
            }
        }
        if (f->IconsVisible()[8] && c->FIcons[8] && c->FBtnEffectsEnable.Contains(beMute)) {
            const int32_t m = (27 - c->FIcons[8]->Height()) / 2;
            if (P.X >= rc.Left + 4 && P.X <= rc.Left + 20 && P.Y >= rc.Bottom - 27 + m &&
                P.Y <= rc.Bottom - 27 + m + 16) {
                R.IsBtnEffect = btnMute;
                R.IsSlide = true;
                R.Cursor = crHandPoint;
                return;
            }
        }
    }
    R.IsSlide = true;
    // The grab point inside the clip; PrepareMovingPreview uses it to keep the dragged picture
    // under the pointer.
    R.DxDy = TPoint{P.X - rc.Left, P.Y - rc.Top};
}

// X and Y are screen pixels. With VisibleIndex -1 the whole row is searched; otherwise only that
// entry is tested, which is how painting asks for the hover look of one clip.
THitTestInfoSlide TTimeLineLayerSlides::HitTestSlide(int32_t X, int32_t Y, int32_t VisibleIndex) const
{
    THitTestInfoSlide R;
    TTimeLineEx *c = Control();
    if (!c)
        return R;
    const TPoint P = c->ScreenToClient(TPoint{X, Y});
    // The vertical scroll bar covers the right side of the row, so nothing counts as hit from its
    // left edge on.
    TImageScrollBar *vb = c->VertScrollBar();
    if (vb && vb->Visible() && P.X >= vb->Left())
        return R;
    auto within = [&](const TRect &r) { return P.X >= r.Left && P.X <= r.Right; };
    if (VisibleIndex == -1) {
        if (FParent->MovingMode != mmEffect) {
            // The current clip is asked first, so that its edges and volume points win over a
            // neighbour at a shared border. Only those small targets count here; anything else
            // goes through the ordinary search below.
            const int32_t cv = VisibleIndexOf(c->FrameIndex());
            if (cv > 0 && within(VisibleSlides[size_t(cv)].Rect)) {
                THitTestInfoSlide t;
                EntryTest(VisibleSlides[size_t(cv)], cv, P, t);
                if (t.IsSeparatorLeft || t.IsSeparatorRight || t.IsSoundMarker || t.IsSoundLine) {
                    t.SlideIndex = VisibleSlides[size_t(cv)].Index;
                    t.VisibleIndex = cv;
                    return t;
                }
            }
        }
        for (size_t k = 0; k < VisibleSlides.size(); ++k) {
            const TSlideDrawInfo &v = VisibleSlides[k];
            if (!within(v.TransitionRect) && !within(v.Rect))
                continue;
            // The pixels a clip shares with the next are drawn as the later one (as GetSlideFromPos
            // gives), but for the transition's icon.
            if (k + 1 < VisibleSlides.size() && P.X >= VisibleSlides[k + 1].Rect.Left &&
                !(HasTransitionBox(v.Index) && v.TransitionRect.Contains(P)))
                continue;
            // A fresh result for each entry, so flags from one that did not match cannot leak into
            // the answer.
            THitTestInfoSlide t;
            EntryTest(v, int32_t(k), P, t);
            if (t.IsSlide || t.IsTransition || t.IsSeparatorLeft || t.IsSeparatorRight || t.IsSoundMarker ||
                t.IsSoundLine) {
                t.SlideIndex = v.Index;
                t.VisibleIndex = int32_t(k);
                return t;
            }
        }
        return R;
    }
    if (VisibleIndex >= 0 && VisibleIndex < int32_t(VisibleSlides.size())) {
        const TSlideDrawInfo &v = VisibleSlides[size_t(VisibleIndex)];
        if (within(v.Rect) || within(v.TransitionRect) || FParent->MovingMode == mmEffect) {
            // The transition zones reach up to y 0, so the row's height is checked before a single
            // entry is tested.
            if (P.Y < v.Rect.Top || P.Y > v.Rect.Bottom)
                return R;
            EntryTest(v, VisibleIndex, P, R);
            // The indexes are filled in only for a hit on the body or the transition. For an edge
            // or a volume point the caller gets just the flags.
            if (R.IsSlide || R.IsTransition) {
                R.SlideIndex = v.Index;
                R.VisibleIndex = VisibleIndex;
            }
        }
    }
    return R;
}

// Asks the entries one by one from the left and returns the first that answers. Volume points and
// lines don't count as an answer here.
THitTestInfoSlide TTimeLineLayerSlides::HitTestInfoAtPos(int32_t X, int32_t Y) const
{
    for (size_t k = 0; k < VisibleSlides.size(); ++k) {
        const THitTestInfoSlide r = HitTestSlide(X, Y, int32_t(k));
        if (r.IsSlide || r.IsTransition || r.IsSeparatorLeft || r.IsSeparatorRight)
            return r;
    }
    return THitTestInfoSlide();
}

// Places the control's duration editor over the clip's transition box and gives it the focus. Does
// nothing for a clip without an entry in the layout.
void TTimeLineLayerSlides::ShowEditor(int32_t Index)
{
    const TSlideDrawInfo *v = EntryOf(Index);
    TTimeLineEx *c = Control();
    if (!v || !c)
        return;
    // Remembered before the test below, so the index is set even for the one effect that gets no
    // editor.
    EditorIndexSlide = Index;
    const TFrame *f = Slides()->GetFrame(Index);
    if (f->EffectGroup() == 1 && f->EffectIndex() == 48)
        return;
    TsDurationSpinEdit *ed = c->Editor();
    ed->SetMinValue(f->MinEffectDuration());
    ed->SetValue(f->EffectDuration());
    const TRect &tr = v->TransitionRect;
    // The editor may be wider than the box and is then centred over it: 60 px over a 46 px box
    // starts (46 - 60) / 2 = 7 px to its left.
    ed->SetWidth(std::max(ed->GetOptimalWidth(), tr.Width() - 2));
    ed->SetLeft(tr.Left + (tr.Width() - ed->Width()) / 2);
    ed->SetTop(tr.Bottom - ed->Height() - 2);
    ed->Show();
    try {
        ed->SetFocus();
    } catch (const std::exception &e) {
        // The editor still shows; it only lacks the focus.
        AppLog->LogW(QStringLiteral("TTimeLineLayerSlides.ShowEditor: %1").arg(QString::fromUtf8(e.what())));
    }
}

// --- painting ---

void TTimeLineLayerSlides::Paint(TBitmap32 &Buffer)
{
    // Paints in passes: the row's background, the drop tint, the clips, the insert marker and last
    // the transitions. Transition boxes straddle two clips, so drawn along with the clips they
    // would be half covered by the next one.
    TTimeLineEx *c = Control();
    if (!c)
        return;
    const int32_t W = Buffer.Width(), H = Buffer.Height();
    if (!FParent->FMouseDown && FParent->LayerMessages->Showing())
        FParent->LayerMessages->HideHint();
    Buffer.SetClipRect(TRect{0, 0, W, H - 11});
    TTimeLineLayer::Paint(Buffer);
    // From here on drawing starts at x 91, so clips scrolled to the left don't cover the panel
    // there.
    Buffer.SetClipRect(TRect{91, 0, W, H - 12});
    const TMovingMode mode = FParent->MovingMode;
    if ((mode == mmFrame || mode == mmFrameLayer || mode == mmFrameVideoLayer) &&
        FParent->MovingPos.Y >= FTop && FParent->MovingPos.Y <= FTop + FHeight)
        BlendFill(Buffer, TimeLineLeftPanel, FTop, W + 1, FTop + FHeight, ColorBgSel);
    // With several clips selected, PaintTransition shows the transitions of the selected clips as
    // selected too.
    const bool multi = c->Model()->IsSelect() > 1;
    // One read of the pointer serves every clip's hover look.
    FPaintMouse = Mouse ? Mouse->CursorPos() : TPoint{INT32_MIN / 2, INT32_MIN / 2};
    FPaintMouseClient = c->ScreenToClient(FPaintMouse);
    // Passed from clip to clip. A clip whose edge is hovered sets it, and the next one then draws
    // the separator picture at its own left edge, so the clips have to be painted from left to
    // right.
    bool sep = false;
    for (const TSlideDrawInfo &v : VisibleSlides) {
        // During an inward trim the layout rectangle stays, and only the painted one is narrowed
        // by the space that MouseMove stored.
        TRect r = v.Rect;
        if (FLastHitTestInfo.IsSeparatorLeft && FLastHitTestInfo.SlideIndex == v.Index)
            r.Left += v.LeftSpace;
        if (FLastHitTestInfo.IsSeparatorRight && FLastHitTestInfo.SlideIndex == v.Index)
            r.Right -= v.RightSpace;
        PaintSlide(v, Buffer, r, sep, true, 0, 0);
    }
    c->AddFrameRect = TRect{-1, -1, -1, -1};
    if (mode != mmNone && FParent->MovingPos.X >= 0 && FParent->MovingPos.X < c->Width())
        PaintInsertMarker(Buffer);
    for (const TSlideDrawInfo &v : VisibleSlides) {
        TRect r = v.TransitionRect;
        // The transition box moves along with the trimmed right edge.
        if (FLastHitTestInfo.IsSeparatorRight && FLastHitTestInfo.SlideIndex == v.Index) {
            r.Left -= v.RightSpace;
            r.Right -= v.RightSpace;
        }
        PaintTransition(v, Buffer, r, multi);
    }
}

// Paints one clip, either in the row or, with InRow false, into a picture for dragging. In the
// second case there is no hover look and no limit at the left panel, and OffsetX and OffsetY move
// the volume markers, which are stored in client pixels, to their place in the picture.
void TTimeLineLayerSlides::PaintSlide(const TSlideDrawInfo &v, TBitmap32 &Buffer, const TRect &Rect,
                                      bool &SeparatorFlag, bool InRow, int32_t OffsetX, int32_t OffsetY)
{
    TTimeLineEx *c = Control();
    TFrameList *list = Slides();
    TFrame *f = list->GetFrame(v.Index);
    if (!f)
        return;
    const int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
    THitTestInfoSlide hover;
    // A hit test per clip would be costly, so it is done only for clips whose columns the pointer
    // is in.
    if (c->Enabled() && InRow && Mouse && NearPaintMouse(v)) {
        const int32_t vi = VisibleIndexOf(v);
        if (vi >= 0)
            hover = HitTestSlide(FPaintMouse.X, FPaintMouse.Y, vi);
    }
    // 0 is normal, 1 hovered, 2 selected; the drawers and colours below are picked by it. A clip
    // is not shown hovered if the clip before it has its edge hovered, nor while a mouse button is
    // held.
    int32_t state = 0;
    if (f->Select() && !f->SelectEffect() && FParent->MovingMode != mmFrameWithBorder)
        state = 2;
    else if (!SeparatorFlag && (hover.IsSlide || hover.IsSeparatorLeft || hover.IsSeparatorRight) &&
             !FParent->FMouseDown)
        state = 1;
    const TRect oldClip = Buffer.ClipRect();
    // The frame covers only the part above the 27 px volume band, which has its own drawer.
    TRect body{L, T, R, B - 27};
    if (InRow)
        body.Left = std::max(body.Left, 91);
    FFrameDrawer.Draw(body, Buffer, FParent->MovingMode == mmEffect ? 0 : state);
    TRect inner{L + (v.Index == 0 ? 5 : 4), T + 6, R - 4, B - 27};
    // The arrows are drawn only if three of their widths fit in less than the clip's inner width;
    // otherwise 2 px are reserved in their place. EntryTest makes the same choice.
    int32_t a = 2;
    const TBitmap32 *arrow = FArrowFrameDrawer.NormalDrawer.BitmapLeft;
    if (arrow && 3 * arrow->Width() < inner.Width()) {
        FArrowFrameDrawer.Draw(inner, Buffer, state);
        a = arrow->Width();
    }
    inner = TRect{inner.Left - 3, T, R - 1, B - 31};
    // The flag from the clip before is used up here before it is overwritten with this clip's own
    // state for the next one.
    if (FParent->FMouseDown)
        SeparatorFlag = false;
    if (SeparatorFlag && FSeparatorBitmap)
        Buffer.Draw(inner.Left - 3, T + 1, *FSeparatorBitmap);
    SeparatorFlag = hover.IsSeparatorLeft || hover.IsSeparatorRight;
    // Thumbnail.
    int32_t thumbW = 0;
    const TRect box{inner.Left + a + 7, T + 7, inner.Right - a - 7, B - 34};
    const TBitmap32 *thumb = f->Bitmap32();
    if (thumb && !thumb->Empty() && box.Width() > 0 && box.Height() > 0) {
        TRect place = FitRectToAspect(TRect{box.Left, box.Top, box.Right + 800, box.Bottom}, thumb->Width(),
                                      thumb->Height(), 0, 2);
        // The thumbnail is raised by one pixel. The buttons use an unshifted rectangle of their
        // own further down.
        place.Top -= 1;
        place.Bottom -= 1;
        // How much of the thumbnail the clip has room for; the rest is cut off.
        const int32_t visible = std::min(place.Right, box.Right) - place.Left;
        // A cut thumbnail shows its middle. If it is 200 px wide with room for 120, it moves left
        // by (200 - 120) / 2 = 40, losing 40 px on each side.
        if (visible < place.Width()) {
            const int32_t d = (place.Width() - visible) / 2;
            place.Left -= d;
            place.Right -= d;
        }
        // Starts from the buffer's present clip area, so a thumbnail can only lose room by it and
        // not paint over the left panel.
        TRect clip = Buffer.ClipRect();
        clip.Left = std::max(clip.Left, box.Left);
        clip.Right = std::min(clip.Right, box.Right);
        Buffer.SetClipRect(clip);
        // A picture far wider than the row (a malformed thumbnail) is not worth keeping.
        if ((place.Width() == thumb->Width() && place.Height() == thumb->Height()) || place.Width() > 4096)
            Buffer.Draw(place, thumb->BoundsRect(), *thumb);
        else if (TRect vis; IntersectRect(vis, place, clip))
            Buffer.Draw(vis.Left, vis.Top, ScaledThumb(f, *thumb, place, vis));
        // The border follows the visible part, so a cut thumbnail still gets a frame on all sides.
        Buffer.FrameRectS(std::max(place.Left, box.Left), place.Top, std::min(place.Right, box.Right),
                          place.Bottom, ColorBorderFrame);
        Buffer.SetClipRect(oldClip);
        thumbW = std::max(0, visible);
        // Buttons, right to left over the thumbnail, wrapping to a new line when a line is full.
        const auto &icons = f->IconsVisible();
        bool any = false;
        for (int32_t k = 0; k <= 10; ++k)
            any = any ||
                  (k != 8 && icons[size_t(k)] && c->FIcons[size_t(k)] && c->FIcons[size_t(k)]->Width() > 0);
        if (any) {
            // Fitted again without the shift for centring, because EntryTest looks for the buttons
            // from this rectangle.
            TRect bp = FitRectToAspect(TRect{box.Left, box.Top, box.Right + 800, box.Bottom}, thumb->Width(),
                                       thumb->Height(), 0, 2);
            const int32_t rr = std::min(bp.Right, box.Right);
            // The button's left edge; 16 px further is rr - 8, the right edge EntryTest starts
            // from.
            int32_t x = rr - 24, y = bp.Top + 8;
            for (int32_t k = 0; k <= 10; ++k) {
                if (k == 8 || !icons[size_t(k)] || !c->FIcons[size_t(k)] ||
                    c->FIcons[size_t(k)]->Width() <= 0)
                    continue;
                PaintButton(Buffer, *c->FIcons[size_t(k)], x, y,
                            k < 10 && hover.IsBtnEffect == TBtnEffect(k + 1));
                // Steps of 20 px and 18 px, and the wrap 4 px from the thumbnail's left side,
                // match EntryTest.
                x -= 20;
                if (x < bp.Left + 4) {
                    x = rr - 24;
                    y += 18;
                }
            }
        }
    }
    // Name.
    const TRect nameBox = thumbW > 0 ? box : inner;
    // A name is drawn only if there are at least 24 px for it, counting the thumbnail's width. The
    // font size is set back to 8 afterwards for whatever is drawn next.
    if (nameBox.Width() + thumbW >= 24 && !f->Name().isEmpty()) {
        Buffer.Font().Size = 9;
        const TRect area{nameBox.Left + a + 2, nameBox.Top + 7, nameBox.Right + 5, nameBox.Bottom - 7};
        TRect clip = Buffer.ClipRect();
        clip.Left = std::max(clip.Left, area.Left);
        clip.Right = std::min(clip.Right, area.Right);
        clip.Top = std::max(clip.Top, area.Top);
        clip.Bottom = std::min(clip.Bottom, area.Bottom);
        // The name begins after the thumbnail and may use the room up to the clip's right side.
        int32_t tx = area.Left + thumbW, right = area.Right;
        if (InRow) {
            // The name keeps clear of the transition boxes at the clip's ends.
            if (HasTransitionBox(v.Index))
                right = std::min(right, v.TransitionRect.Left - 2);
            // For the first clip this asks for clip -1, which has no entry and leaves tx alone.
            if (const TSlideDrawInfo *p = EntryOf(v.Index - 1); p && HasTransitionBox(v.Index - 1))
                tx = std::max(tx, p->TransitionRect.Right + 2);
        }
        clip.Right = std::min(clip.Right, right);
        Buffer.SetClipRect(clip);
        // Measured after the font size was set, as the height depends on it.
        const int32_t th = FTexts.Height(Buffer);
        const int32_t ty = area.Top + (area.Height() - th) / 2;
        const TColor32 outline = state == 1   ? FColorBorderTextMove
                                 : state == 2 ? FColorBorderTextDown
                                              : FColorBorderTextNormal;
        // A name cut mid-letter reads as another name: it ends in "…" where the clip's room ends (the
        // view's edge only hides it).
        FTexts.Draw(Buffer, tx, ty, ElideTextToRoom(FTexts, Buffer, f->Name(), right - tx), 0xFF202020,
                    outline, 0);
        Buffer.SetClipRect(oldClip);
        Buffer.Font().Size = 8;
    }
    // Volume band, waveform, volume line.
    const TWavePaintData *wave = f->WavePaintData();
    // Clips without sound data, or whose sound was unplugged, get no band, no line and no mute
    // button.
    if (wave && !wave->IsEmpty() && !f->AudioUnplugged) {
        // In the row the band's left side comes from the layout and its right side from the
        // narrowed Rect, so it follows a trim of the right edge.
        TRect band = InRow ? TRect{std::max(v.Rect.Left, 91), v.Rect.Bottom - 27, Rect.Right, v.Rect.Bottom}
                           : TRect{L, B - 27, R, B};
        FTrackDrawer.Draw(band, Buffer, state);
        TRect w0 = InRow ? TRect{v.Rect.Left + v.LeftSpace, v.Rect.Bottom - 27, Rect.Right, v.Rect.Bottom}
                         : TRect{L, B - 27, R, B};
        // Kept for the mute button, which must not move with the waveform's shift below.
        const int32_t wLeft = w0.Left, wTop = w0.Top;
        // The waveform begins under the previous clip's half of the transition, so its start is
        // moved left by that much. The clip area set to the band hides the extra part.
        if (v.Index > 0)
            w0.Left -= RoundPx(HalfE(list, v.Index - 1) * PxPerMs() / SpeedOf(f));
        w0.Top += 2;
        TColor32 wc = state == 1   ? FColorTrackWaveMove
                      : state == 2 ? FColorTrackWaveDown
                                   : FColorTrackWaveNormal;
        // Muting overrides the hovered and selected colours.
        if (f->MuteIconVisible())
            wc = FColorTrackWaveMute;
        TRect clip = Buffer.ClipRect();
        clip.Left = std::max(clip.Left, band.Left);
        clip.Right = std::min(clip.Right, band.Right);
        Buffer.SetClipRect(clip);
        // Tells the waveform that a cut is being changed at this moment, so it can draw for a trim
        // in progress.
        const bool changeCutting = FParent->FMouseDown &&
                                   (FLastHitTestInfo.IsSeparatorLeft || FLastHitTestInfo.IsSeparatorRight) &&
                                   FLastHitTestInfo.SlideIndex >= 0;
        wave->PaintWaveData(&Buffer, f, wc, w0, 2, false, nullptr, 0, 2.0 * FParent->Scale() / SpeedOf(f),
                            changeCutting);
        // If the control limits volume lines to the selection, only the current clip, and only
        // while selected, shows its line.
        if ((!c->FDrawVolumePointOnlySelectTrack || (v.Index == c->FrameIndex() && f->Select())) &&
            !v.SoundMarkers.empty()) {
            const TColor32 lc = state == 1   ? FColorSoundLineMove
                                : state == 2 ? FColorSoundLineDown
                                             : FColorSoundLineNormal;
            // Built from the old clip area and not from the band's, and set 2 px inside the
            // waveform, so the line does not touch the band's border.
            TRect lineClip = oldClip;
            lineClip.Left = std::max(lineClip.Left, w0.Left + 2);
            lineClip.Top = std::max(lineClip.Top, w0.Top + 2);
            lineClip.Right = std::min(lineClip.Right, w0.Right - 2);
            lineClip.Bottom = std::min(lineClip.Bottom, w0.Bottom - 2);
            Buffer.SetClipRect(lineClip);
            const auto &m = v.SoundMarkers;
            // The line starts at the clip's left edge at the first point's height and ends flat at
            // the right edge. EntryTest tests these same pieces.
            TPoint prev{v.Rect.Left, m.front().P.Y};
            for (const TSoundMarkerInfo &p : m) {
                Buffer.LineAS(prev.X + OffsetX, prev.Y + OffsetY, p.P.X + OffsetX, p.P.Y + OffsetY, lc, true);
                prev = p.P;
            }
            Buffer.LineAS(prev.X + OffsetX, prev.Y + OffsetY, v.Rect.Right + OffsetX, prev.Y + OffsetY, lc,
                          true);
            // The markers come after the whole line, so that it doesn't run across them.
            if (FSoundMarkerBitmap)
                for (const TSoundMarkerInfo &p : m)
                    Buffer.Draw(p.P.X - FSoundMarkerBitmap->Width() / 2 + OffsetX,
                                p.P.Y - FSoundMarkerBitmap->Height() / 2 + OffsetY, *FSoundMarkerBitmap);
        }
        Buffer.SetClipRect(oldClip);
        // The mute button sits at the band's bottom left.
        const TBitmap32 *mute = c->FIcons[8].get();
        if (f->MuteIconVisible() && mute && !mute->Empty())
            PaintButton(Buffer, *mute, wLeft + 4, wTop + (27 - mute->Height()) / 2,
                        hover.IsBtnEffect == btnMute);
    }
}

// Builds the button in a 16 by 16 picture of its own, so the hover darkening touches only the
// button and not the clip below it. The icon is scaled to fit that square.
void TTimeLineLayerSlides::PaintButton(TBitmap32 &Buffer, const TBitmap32 &Icon, int32_t X, int32_t Y,
                                       bool Hovered) const
{
    TBitmap32 b(16, 16);
    if (Hovered) {
        b.Clear(0xFFFF0000);
    } else {
        // An icon at rest is laid over a copy of what is already painted there, so its see-through
        // parts show the clip. A hovered one gets a plain red ground.
        b.Draw(TRect{0, 0, 16, 16}, TRect{X, Y, X + 16, Y + 16}, Buffer);
    }
    b.Draw(b.BoundsRect(), Icon.BoundsRect(), Icon);
    if (Hovered)
        DarkenChannels(b, 3, 20);
    Buffer.Draw(X, Y, b);
}

// The one rule for whether a border shows a transition, shared by painting, hit tests and the room
// left for names. Indexes outside the list are allowed and give false.
bool TTimeLineLayerSlides::HasTransitionBox(int32_t Clip) const
{
    // The last clip has nothing to pass into.
    const TFrameList *list = Slides();
    if (!list || Clip < 0 || Clip >= list->Count() - 1)
        return false;
    const TFrame *f = list->GetFrame(Clip);
    return f && f->EffectDuration() > 0;
}

bool TTimeLineLayerSlides::NearPaintMouse(const TSlideDrawInfo &v) const
{
    // A hover test can only answer within the clip's or its transition's columns.
    const int32_t x = FPaintMouseClient.X;
    // While an effect is dragged, a clip's zone reaches into the next one, so its columns can't
    // rule it out and the full test has to run.
    return (x >= v.Rect.Left && x <= v.Rect.Right) ||
           (x >= v.TransitionRect.Left && x <= v.TransitionRect.Right) || FParent->MovingMode == mmEffect;
}

// Paints the box at a clip's right border: the state's background, the effect's picture and, with
// enough room, the duration. Boxes of 8 px or less are left out as too small to show anything.
void TTimeLineLayerSlides::PaintTransition(const TSlideDrawInfo &v, TBitmap32 &Buffer, const TRect &Rect,
                                           bool MultiSelect)
{
    if (Rect.Width() <= 8)
        return;
    TTimeLineEx *c = Control();
    const TFrame *f = Slides()->GetFrame(v.Index);
    if (!f)
        return;
    const TMovingMode mode = FParent->MovingMode;
    int32_t state = 0;
    THitTestInfoSlide hover;
    // A selected transition looks pressed, except while an effect is dragged, when the hover look
    // has to show the drop target. With several clips selected, the transitions of the selected
    // ones look pressed too.
    if ((f->SelectEffect() && mode != mmEffect) || (f->Select() && MultiSelect)) {
        state = 2;
    } else if (!FParent->FMouseDown && Mouse) {
        if (NearPaintMouse(v))
            hover = HitTestSlide(FPaintMouse.X, FPaintMouse.Y, VisibleIndexOf(v));
        state = hover.IsTransition || (hover.IsSlide && mode == mmEffect) ? 1 : 0;
    }
    // During an effect drag the box also appears at a border that has no transition yet, to show
    // where the effect would land.
    if (!(HasTransitionBox(v.Index) || (mode == mmEffect && hover.IsTransition)))
        return;
    const TBitmap32 *pic = FTransitionDrawer.Drawer(state).BitmapLeft;
    if (!pic || pic->Empty())
        return;
    TBitmap32 work;
    // A copy, because the background picture is shared by all boxes and must not keep this clip's
    // effect and text.
    work.Assign(*pic);
    if (TBitmap32 *eff = c->GetEffectBitmap(f->EffectGroup(), f->EffectIndex())) {
        // A box of up to 32 px has no room for text, so the effect's picture fills 38 by 38 px; a
        // wider one uses 38 by 25 and leaves the strip below for the duration.
        if (Rect.Width() <= 32)
            work.Draw(TRect{4, 4, 42, 42}, eff->BoundsRect(), *eff);
        else
            work.Draw(TRect{4, 4, 42, 29}, eff->BoundsRect(), *eff);
    }
    if (Rect.Width() > 32) {
        work.Font().Size = 7;
        const QString text = FormatDurationSec(f->EffectDuration(), false);
        RenderAlignedText(&work, TRect{4, 29, 42, 43}, text, 2,
                          state == 2 ? ColorTextTransitionDown : ColorTextTransitionNormal);
    }
    // All of it was drawn at the background picture's own size and is scaled to the box only here.
    Buffer.Draw(Rect, work.BoundsRect(), work);
    if (mode == mmEffect && state == 1) {
        // Four strips around the box form the frame of the drop target. They lie outside the box,
        // so the picture isn't covered.
        const int32_t w = FSelectLineWidth;
        BlendFill(Buffer, Rect.Left - w, Rect.Top - w, Rect.Right + w, Rect.Top, FSelectColor);
        BlendFill(Buffer, Rect.Left - w, Rect.Bottom, Rect.Right + w, Rect.Bottom + w, FSelectColor);
        BlendFill(Buffer, Rect.Left - w, Rect.Top - w, Rect.Left, Rect.Bottom + w, FSelectColor);
        BlendFill(Buffer, Rect.Right, Rect.Top - w, Rect.Right + w, Rect.Bottom + w, FSelectColor);
    }
}

// Shows where dragged items would be inserted: a separator at a clip border or, if the pointer
// isn't over this row, the marker in the video layer row.
void TTimeLineLayerSlides::PaintInsertMarker(TBitmap32 &Buffer)
{
    const TMovingMode mode = FParent->MovingMode;
    if (mode == mmLayer && Control()->FAbilityDragDropToLayerSlides) {
        // Dropping is allowed unless the handler says no.
        bool ok = true;
        Control()->FAbilityDragDropToLayerSlides(this, ok);
        if (!ok)
            return;
    }
    if (!FSeparatorMoveBitmap || !(mode == mmFrameFromComponent || mode == mmFrame || mode == mmLayer ||
                                   mode == mmVideoLayer || mode == mmFrameLayer || mode == mmFrameVideoLayer))
        return;
    // A place in VisibleSlides, possibly one past the last entry. A negative value means the
    // pointer has no target in this row.
    const int32_t p = GetIndexSlideForMovingPos();
    if (p < 0) {
        PaintVideoLayerDropMarker(Buffer);
        return;
    }
    if (VisibleSlides.empty())
        return;
    // For the place after the last entry the last clip's rectangle is taken, and its right edge is
    // used.
    const TRect &r =
        p < int32_t(VisibleSlides.size()) ? VisibleSlides[size_t(p)].Rect : VisibleSlides.back().Rect;
    const int32_t x = p < int32_t(VisibleSlides.size()) ? r.Left : r.Right;
    // Borders scrolled under the left panel get no marker.
    if (x > 89) {
        // The marker is wider than the border it stands on and may reach past the area clips are
        // drawn in.
        Buffer.ResetClipRect();
        Buffer.Draw(x - FSeparatorMoveBitmap->Width() / 2,
                    r.Top + (r.Height() - FSeparatorMoveBitmap->Height()) / 2, *FSeparatorMoveBitmap);
    }
}

// Draws the marker for a drop into the video layer row. That needs the pointer inside that row and
// a selection the control reports as video; without that callback nothing is drawn.
void TTimeLineLayerSlides::PaintVideoLayerDropMarker(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    const TTimeLineLayer &rows = *FParent->LayerVideoLayers;
    const TPoint mp = FParent->MovingPos;
    if (mp.Y < rows.Top() || mp.Y >= rows.Bottom() || !c->SelectedSlidesIsVideo ||
        !c->SelectedSlidesIsVideo())
        return;
    if (c->FAbilityDragDropToTrackVideoLayers) {
        bool ok = true;
        c->FAbilityDragDropToTrackVideoLayers(this, ok);
        if (!ok)
            return;
    }
    const TFormTimeLineMoving *o = c->MovingForm();
    const bool shown = o && o->Visible();
    const int32_t picH = FSeparatorMoveBitmap->Height();
    int32_t x, y0, y1;
    // The position comes from one of three sources, in this order: the snapped position, the
    // window that carries the dragged picture, or the pointer itself.
    if (FParent->UseMagneticTracks && FParent->FMagneticState == 1) {
        x = ClampPx(FParent->FMagneticPosOld);
        y0 = o ? c->ScreenToClient(TPoint{o->Left(), o->Top()}).Y : rows.Top() - 1;
        y1 = y0 + 74;
    } else if (shown) {
        const TPoint bl = c->ScreenToClient(TPoint{o->Left(), o->Top() + o->Height()});
        x = bl.X;
        y1 = bl.Y + (picH - FHeight) / 2;
        y0 = y1 - picH;
        // At the start of the timeline a window pushed further left would put x at 89 or less,
        // where the marker is dropped below. 90 keeps it visible at the left end.
        if (x < 91 && FParent->HPos() <= 0)
            x = 90;
    } else {
        x = Mouse ? c->ScreenToClient(Mouse->CursorPos()).X : mp.X;
        y0 = rows.Top() - 1;
        y1 = rows.Bottom() + 3;
    }
    if (x <= 89)
        return;
    // Next to the carried picture the separator is drawn in its own size and centred; only without
    // that window is it stretched over the row's height.
    if (shown) {
        Buffer.Draw(x - FSeparatorMoveBitmap->Width() / 2, y0 + (y1 - y0 - picH) / 2, *FSeparatorMoveBitmap);
        return;
    }
    const int32_t h = std::max(1, y1 - y0);
    // The stretched copy is kept between paints and made anew only when the height changes.
    if (!FMarkerTmp) {
        FMarkerTmp = std::make_unique<TBitmap32>();
        FMarkerTmp->Assign(*FSeparatorMoveBitmap);
        FMarkerTmp->SetResampler(std::make_unique<TDraftResampler>());
    }
    if (FMarkerTmp->Height() != h)
        StretchBorderBitmap(FSeparatorMoveBitmap, FMarkerTmp.get(), h, 9, 9);
    Buffer.Draw(x - FMarkerTmp->Width() / 2, y0 + (h - FMarkerTmp->Height()) / 2, *FMarkerTmp);
}

// Makes the picture that follows the pointer during a drag and stores in MovingPoint where in it
// the clip was grabbed. The picture stays empty if the press hit no entry of the present layout.
void TTimeLineLayerSlides::PrepareMovingPreview(TBitmap32 &Picture)
{
    Picture.SetSize(0, 0);
    FArrLinkLayers.clear();
    FArrLinkVideoLayers.clear();
    FArrLinkMusicTracks.clear();
    FArrLinkRecordTracks.clear();
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    if (vi < 0 || vi >= int32_t(VisibleSlides.size()))
        return;
    TTimeLineEx *c = Control();
    const TSlideDrawInfo &v = VisibleSlides[size_t(vi)];
    const int32_t selected = c->Model()->IsSelect();
    // Several selected clips use one ready-made picture, if there is one, instead of being painted
    // together.
    if (selected >= 2 && FMultiForMovingPreview) {
        Picture.Assign(*FMultiForMovingPreview);
        FParent->MovingPoint = TPoint{FLastHitTestInfo.DxDy.X, FLastHitTestInfo.DxDy.Y};
        return;
    }
    const TRect C = v.Rect;
    // A single clip with tied items gets a larger picture that shows them as well; false means
    // there are none and the plain picture follows.
    if (selected < 2 && PrepareTiedPreview(v, Picture))
        return;
    const int32_t visibleW = C.Right - std::max(C.Left, TimeLineLeftPanel);
    // At most 300 px wide; a clip that shows less is limited to what can be seen of it.
    int32_t W = 300;
    if (visibleW < 300)
        W = std::max(1, std::min({visibleW, c->Width() - C.Left, c->Width() - TimeLineLeftPanel}));
    // k is the clip's x in the picture, 0 or less, chosen so that the grab point is in the middle.
    // A 1000 px clip grabbed at 600 gives 150 - 600 = -450.
    int32_t k = W / 2 - FLastHitTestInfo.DxDy.X;
    if (k > 0)
        k = 0;
    // Near the clip's end the middle rule would leave empty room at the right. Grabbed at 950, k
    // would be -800 and the picture would reach to 1100, so k becomes 300 - 1000 = -700.
    const int32_t right = C.Width();
    if (right < W - k)
        k = W - right;
    FParent->MovingPoint = TPoint{FLastHitTestInfo.DxDy.X + k, FLastHitTestInfo.DxDy.Y};
    Picture.SetSize(W, C.Height());
    Picture.Clear(0xFFFFFFFF);
    bool sep = false;
    // The markers are in client pixels; taking off the clip's corner and adding k brings them into
    // the picture.
    PaintSlide(v, Picture, TRect{k, 0, k + C.Width(), C.Height()}, sep, false, -C.Left + k, -C.Top);
    if (Slides()->GetFrame(v.Index)->AudioUnplugged)
        Picture.FillRectS(0, C.Height() - 27, W, C.Height(), 0xFFFFFFFF);
    // Where the picture cuts the clip, its edge fades out.
    if (FMaskForMovingPreview && !FMaskForMovingPreview->Empty() && (k < 0 || W - k < C.Width()))
        FadeCutEdges(Picture, Picture.BoundsRect(), C.Left<TimeLineLeftPanel, C.Right> c->Width());
}

// Makes the ends of a strip transparent where the picture cuts an item off. Strip is limited to
// the picture, so items partly outside are allowed. Both callers check first that there is a mask.
void TTimeLineLayerSlides::FadeCutEdges(TBitmap32 &Picture, const TRect &Strip, bool Left, bool Right) const
{
    TRect r;
    if (!IntersectRect(r, Strip, Picture.BoundsRect()) || !(Left || Right))
        return;
    try {
        // A white mask with the mask picture at the cut ends; its intensity becomes the alpha.
        TBitmap32 mask(r.Width(), r.Height());
        mask.Clear(0xFFFFFFFF);
        if (Left)
            mask.Draw(TRect{0, 0, FMaskForMovingPreview->Width(), mask.Height()},
                      FMaskForMovingPreview->BoundsRect(), *FMaskForMovingPreview);
        // The mask picture is made for the left end, so the right one uses it turned by 180
        // degrees.
        if (Right) {
            TBitmap32 turned;
            FMaskForMovingPreview->Rotate180(&turned);
            mask.Draw(TRect{mask.Width() - turned.Width(), 0, mask.Width(), mask.Height()},
                      turned.BoundsRect(), turned);
        }
        for (int32_t y = 0; y < r.Height(); ++y) {
            TColor32 *p = Picture.PixelPtr(r.Left, r.Top + y);
            const TColor32 *m = mask.ScanLine(y);
            for (int32_t x = 0; x < r.Width(); ++x) {
                const uint32_t cr = (m[x] >> 16) & 0xFF, cg = (m[x] >> 8) & 0xFF, cb = m[x] & 0xFF;
                // Only the alpha byte changes. The weights add up to 256, so a white mask pixel
                // gives 255 * 256 / 256 = 255, fully opaque, and a black one 0.
                p[x] = (p[x] & 0x00FFFFFF) | (((61 * cr + 174 * cg + 21 * cb) / 256) << 24);
            }
        }
    } catch (const std::exception &e) {
        // A failure leaves the drag going; the picture merely lacks its fade.
        AppLog->LogW(
            QStringLiteral("TTimeLineLayerSlides.FadeCutEdges: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Paints the clip together with the tied items whose rows show them and returns false, with the
// picture untouched, if there are none. CollectTiedItems has to come first, because it also lays
// the other rows out again.
bool TTimeLineLayerSlides::PrepareTiedPreview(const TSlideDrawInfo &v, TBitmap32 &Picture)
{
    TTimeLineEx *c = Control();
    TTimeLineBlock &b = *FParent;
    CollectTiedItems(v.Index);
    struct TTiedLayer {
        TTimeLineLayerLayers *Row;
        int32_t Visible;
    };
    struct TTiedTrack {
        TTimeLineLayerTracks *Row;
        int32_t Visible;
    };
    std::vector<TTiedLayer> layers;
    std::vector<TTiedTrack> tracks;
    const TRect C = v.Rect;
    // Grows to hold the clip and its items: layer rows pull it left and up, track rows left and
    // down. It is not widened to the right, where items are simply cut off.
    TRect box = C;
    auto findLayers = [&](TTimeLineLayerLayers &row, const std::vector<TLayerTrack *> &tied) {
        for (size_t i = 0; i < row.VisibleLayers.size(); ++i) {
            const TLayerTrack *l = row.FLayers->GetLayer(row.VisibleLayers[i].Index);
            // Entries know an item only by its index, so the item itself is looked up and compared
            // by pointer.
            if (std::find(tied.begin(), tied.end(), l) == tied.end())
                continue;
            layers.push_back({&row, int32_t(i)});
            box.Left = std::min(box.Left, row.VisibleLayers[i].Rect.Left);
            box.Top = std::min(box.Top, row.VisibleLayers[i].Rect.Top);
        }
    };
    auto findTracks = [&](TTimeLineLayerTracks &row, const std::vector<TMusicTrack *> &tied) {
        for (size_t i = 0; i < row.VisibleTracks.size(); ++i) {
            const TMusicTrack *t = row.FTracks->GetTrack(row.VisibleTracks[i].Index);
            if (std::find(tied.begin(), tied.end(), t) == tied.end())
                continue;
            tracks.push_back({&row, int32_t(i)});
            box.Left = std::min(box.Left, row.VisibleTracks[i].Rect.Left);
            box.Bottom = std::max(box.Bottom, row.VisibleTracks[i].Rect.Bottom);
        }
    };
    findLayers(*b.LayerLayers, FArrLinkLayers);
    findLayers(*b.LayerVideoLayers, FArrLinkVideoLayers);
    findTracks(*b.LayerMusic, FArrLinkMusicTracks);
    findTracks(*b.LayerRecords, FArrLinkRecordTracks);
    if (layers.empty() && tracks.empty())
        return false;
    const int32_t visibleW = C.Right - std::max(C.Left, TimeLineLeftPanel);
    const int32_t W =
        std::max(1, std::min({visibleW, c->Width() - box.Left, c->Width() - TimeLineLeftPanel}));
    // Everything sits relative to the box; the picture is a window W wide around the grab point.
    int32_t k = std::min(0, W / 2 - (FLastHitTestInfo.DxDy.X + C.Left - box.Left));
    // As in the plain picture, the window must not reach past the clip's right edge.
    if (C.Right - box.Left < W - k)
        k = W - (C.Right - box.Left);
    // Added to a client position, these give the position in the picture.
    const int32_t ox = -box.Left + k, oy = -box.Top;
    b.MovingPoint = TPoint{FLastHitTestInfo.DxDy.X + C.Left + ox, FLastHitTestInfo.DxDy.Y + C.Top + oy};
    Picture.SetSize(W, std::max(1, box.Height()));
    Picture.ResetClipRect();
    Picture.Clear(0xFFFFFFFF);
    const TRect clip{C.Left + ox, C.Top + oy, C.Right + ox, C.Bottom + oy};
    // A tied item's link: a bar from the item to the clip, in the item row's colours.
    auto link = [&](const TTimeLineLayer &row, const TRect &item, int32_t y1, int32_t y2) {
        const int32_t w = item.Width();
        // The bar is centred on narrow items and otherwise starts at the row's fixed offset. With
        // an item of 100 px, a bar of 4 and an offset of 10, the middle would be 48, so 10 is
        // taken; the lower limit 0 serves items narrower than the bar.
        const int32_t o = std::clamp((w - row.FLineLinkWidth) / 2, 0, std::max(0, row.FLineLinkOffset));
        const int32_t x1 = item.Left + o;
        if (x1 >= Picture.Width())
            return;
        // The bar ends with its item but is at least one pixel wide.
        const int32_t x2 = std::max(std::min(x1 + row.FLineLinkWidth, item.Right), x1 + 1);
        BlendFrame(Picture, x1, std::min(y1, y2), x2, std::max(y1, y2),
                   w > row.FLineLinkWidth ? row.FLineLinkColor : (row.FLineLinkColor & 0x90FFFFFF));
    };
    // Where the picture cuts the clip, the tied items' strips fade out at the same ends.
    const bool fade =
        FMaskForMovingPreview && !FMaskForMovingPreview->Empty() && (k < 0 || W - k < C.Width());
    // An end fades only if the picture cuts something and the clip really goes on beyond the view
    // on that side.
    const bool fadeLeft = fade && C.Left < TimeLineLeftPanel, fadeRight = fade && C.Right > c->Width();
    bool flag = false;
    // Layers are painted before the clip and tracks after it, each followed by its link bar and
    // then the fade, so that the bar fades along with its item.
    for (const TTiedLayer &l : layers) {
        const TRect r = l.Row->VisibleLayers[size_t(l.Visible)].Rect;
        const TRect at{r.Left + ox, r.Top + oy, r.Right + ox, r.Bottom + oy};
        l.Row->PaintLayers(l.Visible, Picture, at, flag, false, -r.Left, oy);
        link(*l.Row, at, at.Top + 32, clip.Top);
        FadeCutEdges(Picture, at, fadeLeft, fadeRight);
    }
    bool sep = false;
    PaintSlide(v, Picture, clip, sep, false, -C.Left + clip.Left, -C.Top + clip.Top);
    for (const TTiedTrack &t : tracks) {
        const TRect r = t.Row->VisibleTracks[size_t(t.Visible)].Rect;
        const TRect at{r.Left + ox, r.Top + oy, r.Right + ox, r.Bottom + oy};
        t.Row->PaintTrack(t.Visible, Picture, at, false, ox, oy);
        link(*t.Row, at, clip.Bottom, at.Top + 37);
        FadeCutEdges(Picture, at, fadeLeft, fadeRight);
    }
    return true;
}

// --- mouse ---

QString TTimeLineLayerSlides::LengthText(int64_t Ms) const
{
    // Chooses the form by size: 850 is shown as whole milliseconds, 12345 as 12.345 seconds, and
    // from one minute on as a clock time. The last form takes 32 bits, hence the limit.
    TTimeLineEx *c = Control();
    if (Ms < 1000)
        return QString::number(Ms) + c->FMilliSecText;
    if (Ms < 60000)
        return QString::number(Ms / 1000.0, 'f', 3) + c->FSecText;
    return FormatTimeHMS(int32_t(std::min<int64_t>(Ms, INT32_MAX)), true);
}

// The clip's start time worked out from the cuts and not from Duration, so it follows a trim in
// progress. Each clip is cut to whole ms before its transition is taken off: 3001 ms at speed 2
// with a 500 ms transition adds 1500 - 500 = 1000. Speeds of 0 are set to 1 on the way.
int64_t TTimeLineLayerSlides::ClipStartT0(int32_t Index) const
{
    TFrameList *list = Slides();
    int64_t t0 = 0;
    for (int32_t j = 0; j < Index; ++j) {
        TFrame *f = list->GetFrame(j);
        if (f->Speed() == 0.0f)
            f->SetSpeed(1.0f);
        t0 += Trunc((f->CutRight() - f->CutLeft()) / SpeedOf(f)) - f->EffectDuration();
    }
    return t0;
}

// Writes the block's field itself and then raises the event, so listeners read the new time.
void TTimeLineLayerSlides::SetTimeAndNotify(int64_t T)
{
    FParent->FTimePosition = T;
    TTimeLineEx *c = Control();
    if (c->OnMoveChangeTime)
        c->OnMoveChangeTime(c);
}

// The length is shown at the clip's right edge for trims of either side. Offset moves it along
// with an inward trim, and for the right edge half the thumb picture is taken off as well.
void TTimeLineLayerSlides::ShowLength(const TSlideDrawInfo &v, int32_t Length, int32_t Offset, bool Right)
{
    int32_t o = Offset;
    if (Right)
        if (const TBitmap32 *b = FParent->LayerThumb->FThumbDrawer.MoveDrawer.BitmapLeft)
            o -= b->Width() / 2;
    FParent->LayerMessages->FText = LengthText(Length);
    FParent->LayerMessages->ShowHint(v.Rect.Right + o, v.Rect.Top);
}

void TTimeLineLayerSlides::ShowVolumeHint(int32_t Volume, int32_t Down)
{
    if (!HintPointVolumeShow || !Mouse)
        return;
    const TPoint p = Mouse->CursorPos();
    Control()->NeedVolumeHint().ShowVolume(Volume, p.X, p.Y + Down);
}

// Works out the volume under X on the pressed piece of the volume line, for the hint. Returns
// false if the value can't be read from two different points on screen.
bool TTimeLineLayerSlides::SegmentVolumeAt(int32_t X, int32_t &Volume) const
{
    const THitTestInfoSlide &hit = FLastHitTestInfo;
    // Equal starting volumes cover level segments as well as the flat ends, for which MouseDown
    // copied the one existing point's volume to the other side.
    if (FSoundMarkerLeftVolumeBegin == FSoundMarkerRightVolumeBegin) {
        Volume = int32_t(FSoundMarkerLeftVolumeBegin);
        return true;
    }
    const int32_t vi = std::min(hit.VisibleIndex, int32_t(VisibleSlides.size()) - 1);
    if (vi < 0 || hit.SMLeftIndex < 0 || hit.SMRightIndex < 0)
        return false;
    const auto &m = VisibleSlides[size_t(vi)].SoundMarkers;
    if (size_t(hit.SMRightIndex) >= m.size())
        return false;
    const TPoint a = m[size_t(hit.SMLeftIndex)].P, b = m[size_t(hit.SMRightIndex)].P;
    if (a.X == b.X)
        return false;
    const TFrame *f = Slides()->GetFrame(hit.SlideIndex);
    const double va = f->VolumeMapControl()->GetPoint(hit.SMLeftIndex).Volume;
    const double vb = f->VolumeMapControl()->GetPoint(hit.SMRightIndex).Volume;
    // Straight interpolation between the points' present volumes: from 20 to 80, a quarter of the
    // way along, it is 20 + 60 * 0.25 = 35.
    Volume = int32_t(Round(va + (vb - va) * (X - a.X) / double(b.X - a.X)));
    return true;
}

// Gathers the layers and tracks that start within the clip's drawn time span, from rows that have
// linking switched on. Only items in those rows' current layouts are found.
void TTimeLineLayerSlides::CollectTiedItems(int32_t Clip)
{
    FArrLinkLayers.clear();
    FArrLinkVideoLayers.clear();
    FArrLinkMusicTracks.clear();
    FArrLinkRecordTracks.clear();
    TFrameList *list = Slides();
    const TFrame *f = list->GetFrame(Clip);
    // s and e are the clip's visible borders on the timeline, half a transition inside its full
    // span at each shared end.
    const int64_t s = GetDurationToFrame(Clip) + (Clip > 0 ? HalfE(list, Clip - 1) : 0);
    const int64_t e = GetDurationToFrame(Clip) + Trunc(f->Duration() / SpeedOf(f)) -
                      (Clip < list->Count() - 1 ? f->EffectDuration() / 2 : 0);
    auto layers = [&](TTimeLineLayerLayers &row, std::vector<TLayerTrack *> &out) {
        if (!row.Link())
            return;
        // The row is laid out afresh first, since the search goes through its visible entries.
        row.UpdateVisibleLayers();
        // The span includes its start but not its end, so an item exactly on a border belongs to
        // the later clip and isn't tied twice.
        for (const TLayerDrawInfo &v : row.VisibleLayers)
            if (TLayerTrack *l = row.FLayers->GetLayer(v.Index); l && l->CutBegin >= s && l->CutBegin < e)
                out.push_back(l);
    };
    auto tracks = [&](TTimeLineLayerTracks &row, std::vector<TMusicTrack *> &out) {
        if (!row.Link())
            return;
        row.UpdateVisibleTracks();
        for (const TTrackDrawInfo &v : row.VisibleTracks)
            if (TMusicTrack *t = row.FTracks->GetTrack(v.Index);
                t && t->TimeStart() >= s && t->TimeStart() < e)
                out.push_back(t);
    };
    layers(*FParent->LayerLayers, FArrLinkLayers);
    layers(*FParent->LayerVideoLayers, FArrLinkVideoLayers);
    tracks(*FParent->LayerMusic, FArrLinkMusicTracks);
    tracks(*FParent->LayerRecords, FArrLinkRecordTracks);
}

// Marks as inactive the tied items whose start the trim has cut away. It compares with the block's
// time position, so MouseMove has to move that to the cut edge first.
void TTimeLineLayerSlides::UpdateTiedItems(int32_t Clip, bool Left)
{
    TFrameList *list = Slides();
    const TFrame *f = list->GetFrame(Clip);
    // Once the clip is back at its starting length, judge answers false for all items and they
    // become active again.
    const bool shorter = f->CutLeft() > FBeginCutLeftSlide || f->CutRight() < FBeginCutRightSlide;
    const int64_t limit =
        Left ? FParent->TimePosition() + (Clip > 0 ? HalfE(list, Clip - 1) : 0) : FParent->TimePosition();
    auto judge = [&](int64_t start) { return shorter && (Left ? start < limit : start > limit); };
    for (TLayerTrack *l : FArrLinkLayers)
        l->SetInactive(judge(l->CutBegin));
    for (TLayerTrack *l : FArrLinkVideoLayers)
        l->SetInactive(judge(l->CutBegin));
    for (TMusicTrack *t : FArrLinkMusicTracks)
        t->SetInactive(judge(t->TimeStart()));
    for (TMusicTrack *t : FArrLinkRecordTracks)
        t->SetInactive(judge(t->TimeStart()));
}

// Runs at the end of a press, so that the marks from UpdateTiedItems don't outlast the trim.
void TTimeLineLayerSlides::ReleaseTiedItems()
{
    // The items themselves are kept, so scrolling during the trim cannot lose any.
    for (TLayerTrack *l : FArrLinkLayers)
        l->SetInactive(false);
    for (TLayerTrack *l : FArrLinkVideoLayers)
        l->SetInactive(false);
    for (TMusicTrack *t : FArrLinkMusicTracks)
        t->SetInactive(false);
    for (TMusicTrack *t : FArrLinkRecordTracks)
        t->SetInactive(false);
    FArrLinkLayers.clear();
    FArrLinkVideoLayers.clear();
    FArrLinkMusicTracks.clear();
    FArrLinkRecordTracks.clear();
}

// Finds what was pressed, makes that clip current, adjusts the selection and stores the starting
// values that MouseMove measures from. A simple press prepares a volume drag, a trim or a clip
// drag; a double press adds a volume point or is passed on to the control's handlers.
void TTimeLineLayerSlides::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    TFrameList *list = Slides();
    const TPoint p = c->ClientToScreen(TPoint{X, Y});
    // Kept in screen pixels, as MouseMove compares it with screen positions.
    FLastMouseDown = p;
    FMDown = true;
    FFirstMouseMove = true;
    FMovingSlidesFound = false;
    // The row may scroll during a drag; MouseMove uses this to take the scrolled distance into
    // account.
    FLastHScrollPosition = FParent->HPos();
    FLastSoundMarkerIndex = -1;
    FLastSoundMarkerSlide = -1;
    // With Shift or Ctrl held, the selection must survive the change of the current clip below.
    // The destructor of restore puts the old setting back on each way out.
    const bool savedLock = Control()->Model()->FLockDeselectAll;
    Control()->Model()->FLockDeselectAll = Shift.Contains(ssShift) || Shift.Contains(ssCtrl);
    struct TRestore {
        TTimeLineModel *m;
        bool v;
        ~TRestore() { m->FLockDeselectAll = v; }
    } restore{c->Model(), savedLock};

    FLastHitTestInfo = HitTestSlide(p.X, p.Y, -1);
    // A press on a button leaves the current clip as it is.
    if (FLastHitTestInfo.IsBtnEffect == btnNone) {
        int32_t idx;
        int64_t t;
        GetSlideFromPos(X, idx, t);
        if (idx >= 0 && idx != c->FrameIndex()) {
            c->SetFrameIndex(idx);
            if (!Control()->Model()->FLockDeselectAll)
                FParent->SelectFrame(idx, true, true);
        }
        // Tested again because making another clip current can change the layout and the answer,
        // as the current clip is asked first.
        FLastHitTestInfo = HitTestSlide(p.X, p.Y, -1);
    }
    // A reference, so the changes made to hit below are what MouseMove and MouseUp will see.
    THitTestInfoSlide &hit = FLastHitTestInfo;
    // A transition hit may carry its clip only in TransitionSlideIndex.
    const int32_t i = hit.IsTransition && hit.SlideIndex < 0 ? hit.TransitionSlideIndex : hit.SlideIndex;
    TFrame *f = list->GetFrame(i);
    // A press on a clip's volume line is a press on the clip: it becomes the only selection.
    const auto selectOnly = [&] {
        if (c->Model()->FLockDeselectAll)
            return;
        c->Model()->DeselectAll(i);
        c->Model()->DeselectLayers(-1);
        c->Model()->DeselectTracks();
        if (!f->Select())
            f->SetSelect(true);
    };
    if (!Shift.Contains(ssDouble)) {
        if ((!hit.IsSlide && !hit.IsTransition) || !f) {
            if (hit.IsSoundMarker && f && hit.SoundMarkerIndex >= 0) {
                selectOnly();
                TVolumeMapControl *vm = f->VolumeMapControl();
                const TVolumePoint pt = vm->GetPoint(hit.SoundMarkerIndex);
                FSoundMarkerVolumeBegin = pt.Volume;
                FSoundMarkerTimeBegin = pt.Time;
                // A point may be dragged only between its neighbours; at the ends the clip's cuts
                // take their place. This keeps the points in order of time.
                FSoundMarkerTimeLeft =
                    hit.SoundMarkerIndex > 0 ? vm->GetPoint(hit.SoundMarkerIndex - 1).Time : f->CutLeft();
                FSoundMarkerTimeRight = hit.SoundMarkerIndex < vm->Count() - 1
                                            ? vm->GetPoint(hit.SoundMarkerIndex + 1).Time
                                            : f->CutRight();
                FLastSoundMarkerIndex = hit.SoundMarkerIndex;
                FLastSoundMarkerSlide = i;
                ShowVolumeHint(pt.Volume, c->Cursor() == crHandPoint ? 38 : 28);
                // Tells MouseMove that a volume point is held, and MouseUp that such a drag took
                // place.
                FIsMoving = true;
            } else if (hit.IsSoundLine && f && (hit.SMLeftIndex >= 0 || hit.SMRightIndex >= 0)) {
                selectOnly();
                TVolumeMapControl *vm = f->VolumeMapControl();
                // On the flat end pieces one side has no point. It takes over the other side's
                // volume, which makes the piece level and lets SegmentVolumeAt answer without a
                // second point.
                FSoundMarkerLeftVolumeBegin = hit.SMLeftIndex >= 0 ? vm->GetPoint(hit.SMLeftIndex).Volume : 0;
                FSoundMarkerRightVolumeBegin =
                    hit.SMRightIndex >= 0 ? vm->GetPoint(hit.SMRightIndex).Volume : 0;
                if (hit.SMLeftIndex < 0)
                    FSoundMarkerLeftVolumeBegin = FSoundMarkerRightVolumeBegin;
                if (hit.SMRightIndex < 0)
                    FSoundMarkerRightVolumeBegin = FSoundMarkerLeftVolumeBegin;
                FLastSoundMarkerSlide = i;
                if (int32_t vol = 0; SegmentVolumeAt(X, vol))
                    ShowVolumeHint(vol, 18);
            } else if ((hit.IsSeparatorLeft || hit.IsSeparatorRight) && f) {
                // A press on an edge begins a trim. The cuts, length and width are stored now, and
                // MouseMove computes from them each time, so moving back to the start restores the
                // clip.
                c->Model()->DeselectAll(i);
                f->SetSelect(true);
                c->SetFrameIndex(i);
                FBeginDurationSlide = f->Duration();
                FBeginCutLeftSlide = f->CutLeft();
                FBeginCutRightSlide = f->CutRight();
                const TSlideDrawInfo *v = EntryOf(i);
                FBeginCutWidthSlide = v ? v->Rect.Width() : 0;
                f->FOldCutLeft = f->CutLeft();
                f->FOldCutRight = f->CutRight();
                FParent->LayerThumb->FIsMoving = true;
                const TRect tr = FParent->LayerThumb->GetThumbRect();
                // Remembers where in the time thumb the press fell, so that it doesn't jump;
                // outside the thumb there is nothing to make up for.
                FParent->LayerThumb->FMovingDx = tr.Contains(TPoint{X, Y}) ? X - tr.Width() / 2 - tr.Left : 0;
                if (f->Speed() == 0.0f)
                    f->SetSpeed(1.0f);
                const int64_t t0 = ClipStartT0(i);
                const int64_t Li = Trunc((f->CutRight() - f->CutLeft()) / SpeedOf(f));
                // The time position goes to the edge being trimmed: the clip's start or its end.
                SetTimeAndNotify(hit.IsSeparatorLeft ? t0 : t0 + Li);
                // The clip has to remain long enough for the transitions at both ends.
                FMinDurationSlide =
                    f->EffectDuration() + (i > 0 ? list->GetFrame(i - 1)->EffectDuration() : 0);
                if (v)
                    ShowLength(*v,
                               hit.IsSeparatorLeft ? int32_t(Li) : int32_t(Trunc(f->Duration() / SpeedOf(f))),
                               0, hit.IsSeparatorRight);
                if (c->OnBeginChangeFrame)
                    c->OnBeginChangeFrame(c, i);
                CollectTiedItems(i);
            }
        } else {
            // Selects the range between the last plainly or Ctrl-pressed clip and this one: with 2
            // remembered and 5 pressed, clips 2 to 5. The remembered clip stays, so another Shift
            // press extends from the same place.
            if (Shift.Contains(ssShift)) {
                c->Model()->DeselectAll(-1);
                if (FLastShiftIndex == -1)
                    FLastShiftIndex = i;
                const int32_t a = std::min(FLastShiftIndex, i), b = std::max(FLastShiftIndex, i);
                // The handler is taken off while the range is selected, so it runs once at the end
                // and not for each clip.
                TNotifyEvent select = std::move(list->OnSelect);
                list->OnSelect = nullptr;
                for (int32_t k = a; k <= b; ++k)
                    if (TFrame *g = list->GetFrame(k))
                        g->SetSelect(true);
                list->OnSelect = std::move(select);
                if (list->OnSelect)
                    list->OnSelect(f);
            } else if (Shift.Contains(ssCtrl)) {
                f->SetSelect(!f->Select());
                FLastShiftIndex = i;
            } else if (hit.IsBtnEffect == btnNone) {
                // A clip that is already selected leaves the other selected clips alone, so that
                // the whole group can be dragged. If no drag follows, MouseUp reduces the
                // selection to this clip.
                if (f->Select()) {
                    if (hit.IsTransition) {
                        f->SetSelectEffect(true);
                    } else {
                        if (f->SelectEffect())
                            f->SetSelect(false);
                        f->SetSelect(true);
                    }
                } else {
                    c->Model()->DeselectAll(-1);
                    if (hit.IsTransition)
                        f->SetSelectEffect(true);
                    else
                        f->SetSelect(true);
                }
                FBeginDurationSlide = f->Duration();
                FBeginCutLeftSlide = f->CutLeft();
                FBeginCutRightSlide = f->CutRight();
                if (const TSlideDrawInfo *v = EntryOf(i)) {
                    FBeginCutWidthSlide = v->Rect.Width();
                    FCutRect = v->Rect;
                }
                f->FOldCutLeft = f->CutLeft();
                f->FOldCutRight = f->CutRight();
                // A press on the duration part of a transition opens the editor, and the press is
                // ended here at once so that no drag starts behind it.
                if (hit.Cursor == crHandPoint && hit.IsTransition) {
                    ShowEditor(i);
                    MouseUp(Button, Shift, X, Y);
                }
                FLastShiftIndex = i;
            }
            c->Model()->DeselectLayers(-1);
            c->Model()->DeselectTracks();
        }
    } else if (Button == mbLeft) {
        // A double press on the volume line adds a point at that time.
        if (hit.IsSoundLine && f && f->VolumeMapControl() && f->VolumeMapControl()->Count() > 0) {
            // The button counts as released, so moving on after the double press drags nothing.
            FParent->FMouseDown = false;
            if (c->OnBeforeChangeFrameTrack)
                c->OnBeforeChangeFrameTrack(c);
            int32_t idx;
            int64_t t;
            GetSlideFromPos(X, idx, t);
            if (TFrame *g = list->GetFrame(idx)) {
                const int32_t k = g->VolumeMapControl()->AddDefPoint(t);
                if (c->OnSlideAddVolumePoint)
                    c->OnSlideAddVolumePoint(idx, k, t);
                c->Resize();
                // The stored hit becomes the new point. MouseUp then treats the release as a
                // volume change and reports it.
                hit.SlideIndex = idx;
                hit.SoundMarkerIndex = k;
                hit.IsSoundMarker = true;
                hit.IsSoundLine = false;
            }
        } else if ((hit.IsSlide || hit.IsTransition) && f) {
            if (hit.IsTransition)
                f->SetSelectEffect(true);
            FParent->FMouseDown = false;
            if (c->OnDblClickFrame)
                c->OnDblClickFrame(FParent, i);
        } else if (!hit.IsSlide) {
            FParent->FMouseDown = false;
            if (c->OnDblClickHintFrame)
                c->OnDblClickHintFrame(FParent);
        }
    }
    // A press on the clip's body also moves the time position there. A button press does so only
    // on a clip that wasn't selected, which it selects first.
    if (hit.IsSlide && f && Button == mbLeft && (hit.IsBtnEffect == btnNone || !f->Select())) {
        if (hit.IsBtnEffect != btnNone) {
            c->Model()->DeselectAll(-1);
            f->SetSelect(true);
        }
        const int32_t x = std::max(TimeLineLeftPanel, std::min(X, c->Width()));
        const int64_t t = FParent->PxToTime(int64_t(x) + FParent->HPos() - TimeLineLeftPanel);
        // Listeners aren't told if the press fell on the present time.
        if (t != FParent->TimePosition())
            SetTimeAndNotify(t);
    }
}

// Without a held left button this only updates the cursor and the enter and leave events. With one
// it carries on the drag that MouseDown prepared: a volume point, a piece of the volume line, a
// clip edge or the whole clip.
void TTimeLineLayerSlides::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    TFrameList *list = Slides();
    TPoint p = c->ClientToScreen(TPoint{X, Y});
    if (!FParent->FMouseDown || !Shift.Contains(ssLeft)) {
        // No trim is going on, so any space left from one is removed from the entry.
        if (FLastHitTestInfo.VisibleIndex >= 0 &&
            FLastHitTestInfo.VisibleIndex < int32_t(VisibleSlides.size())) {
            VisibleSlides[size_t(FLastHitTestInfo.VisibleIndex)].LeftSpace = 0;
            VisibleSlides[size_t(FLastHitTestInfo.VisibleIndex)].RightSpace = 0;
        }
        if (FParent->LayerMessages->Showing())
            FParent->LayerMessages->HideHint();
        // A move message can come without a change of position; the hit test is skipped then.
        if (p != FLastMouseMove) {
            const THitTestInfoSlide h = HitTestSlide(p.X, p.Y, -1);
            if (Screen)
                Screen->SetCursor(h.Cursor == crNone ? crDefault : h.Cursor);
            if (h.IsTransition && h.Cursor == crHandPoint) {
                c->CursorDragTag = 2;
            } else if (!h.IsSlide && !h.IsSeparatorLeft && !h.IsSeparatorRight) {
                c->CursorDragTag = 0;
                // Leave is raised only for a clip that was entered, and the index is reset so that
                // it isn't raised twice.
                if (FSlideIndexMouseMoved != -1) {
                    if (c->OnSlideMouseLeave)
                        c->OnSlideMouseLeave(c, FSlideIndexMouseMoved);
                    FSlideIndexMouseMoved = -1;
                }
            } else if (h.SlideIndex != FSlideIndexMouseMoved) {
                // Going straight from one clip to the next leaves the old one before entering the
                // new one.
                if (FSlideIndexMouseMoved != -1 && c->OnSlideMouseLeave)
                    c->OnSlideMouseLeave(c, FSlideIndexMouseMoved);
                FSlideIndexMouseMoved = h.SlideIndex;
                if (c->OnSlideMouseEnter)
                    c->OnSlideMouseEnter(c, FSlideIndexMouseMoved);
                c->CursorDragTag = 8;
            }
        }
        FLastMouseMove = p;
        return;
    }
    THitTestInfoSlide &hit = FLastHitTestInfo;
    const bool pointDrag = hit.IsSoundMarker && hit.SlideIndex >= 0 && FIsMoving;
    const bool lineDrag = hit.IsSoundLine && hit.SlideIndex >= 0;
    const bool trim = (hit.IsSeparatorLeft || hit.IsSeparatorRight) && hit.SlideIndex >= 0;
    if (pointDrag || lineDrag || trim) {
        TImageScrollBar *sb = c->ScrollBar();
        // Held beyond either side with room left to scroll, the drag is handed to the control's
        // timer, and nothing is changed by this move itself.
        if ((X < TimeLineLeftPanel && sb->Position() > 0) ||
            (X > c->Width() - 6 && sb->Position() < sb->Max())) {
            FParent->MovingPos = TPoint{std::max(0, X), Y};
            FParent->LayerThumb->FIsMoving = true;
            c->TimerHelper()->SetTag(4);
            c->TimerHelper()->SetEnabled(true);
            return;
        }
        FParent->LayerThumb->FIsMoving = false;
        // Adds the distance scrolled since the press. With the row at 100 then and 160 now, the
        // pointer has moved 60 px further over the content than on the screen.
        p.X += FParent->HPos() - FLastHScrollPosition;
    }
    const int32_t dx = p.X - FLastMouseDown.X, dy = p.Y - FLastMouseDown.Y;
    const int32_t i = hit.SlideIndex;
    TFrame *f = list->GetFrame(i);
    if (pointDrag && f) {
        // b and e are the transition halves hidden at the clip's ends; a point can't be dragged
        // into them.
        const int64_t b = i > 0 ? HalfE(list, i - 1) : 0;
        const int64_t e = i < list->Count() - 1 ? f->EffectDuration() / 2 : 0;
        // Raised once per drag and before the first change, while the old volumes are still in
        // place.
        if (FFirstMouseMove && (dx || dy)) {
            FFirstMouseMove = false;
            if (c->OnBeforeChangeFrameTrack)
                c->OnBeforeChangeFrameTrack(c);
        }
        if (dx || dy) {
            TVolumePoint pt;
            // 18 px of vertical movement stand for the full range. Starting at 80, 9 px down takes
            // off Round(50) = 50 and gives 30; moving up raises it. The result stays within 0 to
            // 100.
            pt.Volume =
                int32_t(std::clamp<int64_t>(FSoundMarkerVolumeBegin - Round(dy / 18.0 * 100), 0, 100));
            // Pixels become clip time at 2 * scale pixels per second, times the speed. At scale 1
            // and speed 2, 20 px are 20 / 2 * 2 * 1000 = 20000 ms.
            int64_t t = FSoundMarkerTimeBegin + Round(dx / (2.0 * FParent->Scale()) * SpeedOf(f) * 1000);
            // The limits are applied in turn, first the neighbouring points and then the visible
            // part of the clip, so the later ones win.
            t = std::max(t, FSoundMarkerTimeLeft);
            t = std::min(t, FSoundMarkerTimeRight);
            t = std::max(t, int64_t(f->CutLeft()) + b);
            t = std::min(t, int64_t(f->CutRight()) - e);
            pt.Time = t;
            f->VolumeMapControl()->SetPoint(FLastSoundMarkerIndex, pt);
            // Lays the row out again, because the markers drawn and hit are computed only there.
            FParent->Resize();
            ShowVolumeHint(pt.Volume, c->Cursor() == crHandPoint ? 38 : 28);
        }
    } else if (lineDrag && f) {
        if (FFirstMouseMove && (dx || dy)) {
            FFirstMouseMove = false;
            if (c->OnBeforeChangeFrameTrack)
                c->OnBeforeChangeFrameTrack(c);
        }
        if (dx || dy) {
            TVolumeMapControl *vm = f->VolumeMapControl();
            const int64_t d = Round(dy / 18.0 * 100);
            // Moves one end of the pressed piece by the shared amount d; a side without a point is
            // skipped. Both ends are counted from their volumes at the press, so the slope returns
            // when the pointer comes back from a limit.
            auto setVol = [&](int32_t k, int64_t begin) {
                if (k < 0)
                    return;
                TVolumePoint pt = vm->GetPoint(k);
                pt.Volume = int32_t(std::clamp<int64_t>(begin - d, 0, 100));
                vm->SetPoint(k, pt);
            };
            setVol(hit.SMLeftIndex, FSoundMarkerLeftVolumeBegin);
            setVol(hit.SMRightIndex, FSoundMarkerRightVolumeBegin);
            FParent->Resize();
            if (FSoundMarkerLeftVolumeBegin == FSoundMarkerRightVolumeBegin)
                ShowVolumeHint(int32_t(std::clamp<int64_t>(FSoundMarkerLeftVolumeBegin - d, 0, 100)), 18);
            else if (int32_t vol = 0; SegmentVolumeAt(X, vol))
                ShowVolumeHint(vol, 18);
        }
    } else if (trim && f) {
        if (dx != 0) {
            const int64_t dt = Round(dx / (2.0 * FParent->Scale()) * SpeedOf(f) * 1000);
            const TSlideDrawInfo *v = EntryOf(i);
            // On a still clip squeezed below 5 px the two edges lie on top of each other. The
            // direction of the drag then decides which edge is held, so a tiny clip can be pulled
            // open to either side.
            if (!f->IsVideo() && v) {
                if (hit.IsSeparatorLeft && dx >= 5 && FCutRect.Width() < 5 && v->Rect.Width() < 5) {
                    hit.IsSeparatorLeft = false;
                    hit.IsSeparatorRight = true;
                } else if (hit.IsSeparatorRight && dx < -4 && FCutRect.Width() < 5 && v->Rect.Width() < 5) {
                    hit.IsSeparatorRight = false;
                    hit.IsSeparatorLeft = true;
                }
            }
            // At least 20 ms remain even without transitions.
            const int64_t m = std::max(FMinDurationSlide, 20);
            if (hit.IsSeparatorRight) {
                // The right cut stops m behind the left one: with CutLeft at 1000 and m at 20, it
                // doesn't go below 1020.
                const int64_t cr = std::max<int64_t>(FBeginCutRightSlide + dt, int64_t(f->CutLeft()) + m);
                f->SetCutRight(ClampPx(cr));
                // The length is rewritten only when the clip grows beyond its starting cut. A
                // shortened clip is shown through RightSpace or LeftSpace until the release.
                if (f->CutRight() > FBeginCutRightSlide)
                    f->SetDuration(f->CutRight() - f->CutLeft());
            } else {
                const int64_t cl = std::min<int64_t>(FBeginCutLeftSlide + dt, int64_t(f->CutRight()) - m);
                f->SetCutLeft(ClampPx(cl));
                if (f->CutLeft() < FBeginCutLeftSlide)
                    f->SetDuration(f->CutRight() - f->CutLeft());
            }
            // The layout may be rebuilt here, so v is not used after this and the entry is looked
            // up again below.
            FParent->Resize();
            const int64_t t0 = ClipStartT0(i);
            // The time position follows the edge held. For a left cut moved inwards it is the
            // clip's start plus the part cut off: from 1000 to 3000 at speed 2, that is t0 + 1000.
            // For one moved outwards it is the start itself.
            if (hit.IsSeparatorRight)
                FParent->FTimePosition = t0 + Trunc((f->CutRight() - f->CutLeft()) / SpeedOf(f));
            else if (f->CutLeft() < FBeginCutLeftSlide)
                FParent->FTimePosition = t0;
            else
                FParent->FTimePosition = t0 + Trunc((f->CutLeft() - FBeginCutLeftSlide) / SpeedOf(f));
            if (c->OnMoveChangeTime)
                c->OnMoveChangeTime(c);
            // Comes after the time position was set, since the tied items are judged by it.
            UpdateTiedItems(i, hit.IsSeparatorLeft);
            if (const int32_t vi = VisibleIndexOf(i); vi >= 0) {
                TSlideDrawInfo &e = VisibleSlides[size_t(vi)];
                int32_t o = 0;
                if (hit.IsSeparatorRight) {
                    e.LeftSpace = 0;
                    if (dx < 0) {
                        // Negative for an inward trim. Its size narrows the painted clip, and the
                        // signed value moves the length hint along with the edge.
                        const int32_t d =
                            RoundPx((f->CutRight() - FBeginCutRightSlide) / SpeedOf(f) * PxPerMs());
                        e.RightSpace = std::abs(d);
                        o = d;
                    } else {
                        e.RightSpace = 0;
                    }
                } else {
                    e.LeftSpace =
                        std::abs(RoundPx((f->CutLeft() - FBeginCutLeftSlide) / SpeedOf(f) * PxPerMs()));
                }
                ShowLength(e, int32_t(Trunc((f->CutRight() - f->CutLeft()) / SpeedOf(f))), o,
                           hit.IsSeparatorRight);
            }
        }
        if (c->OnChangeFrame)
            c->OnChangeFrame(c, i);
    } else if (hit.IsSlide && f && (std::abs(dx) > 3 || std::abs(dy) > 3 || FParent->MovingMode != mmNone) &&
               c->MouseButton == mbLeft) {
        // Reached once the pointer has moved more than 3 px, or when a drag is already on, so that
        // an unsteady click does not move the clip.
        FParent->MovingPos = TPoint{std::clamp(X, 0, c->Width()), Y};
        FParent->SetIsMoving(this, mmFrameFromComponent);
        if (TFormTimeLineMoving *o = c->MovingForm()) {
            const TPoint cur = Mouse ? Mouse->CursorPos() : p;
            // The window is placed so that the grabbed spot of the picture stays under the
            // pointer.
            o->SetLeft(cur.X - FParent->MovingPoint.X);
            o->SetTop(cur.Y - FParent->MovingPoint.Y);
        }
    }
    FLastMouseMove = p;
}

// Ends whatever the press began: reports a volume change or a trim, drops a dragged clip, or,
// after a plain click, reduces the selection to the clicked clip. Drag state and tied items are
// cleared on the way out in each case.
void TTimeLineLayerSlides::MouseUp(TMouseButton Button, TShiftState Shift, int32_t, int32_t Y)
{
    TTimeLineEx *c = Control();
    TFrameList *list = Slides();
    FParent->LayerMessages->HideHint();
    FParent->LayerCutLeftMessages->HideHint();
    FParent->LayerVertLine->HideHint();
    FMDown = false;
    const bool wasPointDrag = FIsMoving;
    FIsMoving = false;
    THitTestInfoSlide &hit = FLastHitTestInfo;
    const int32_t i = hit.SlideIndex;
    TFrame *f = list->GetFrame(i);
    if ((hit.IsSoundMarker && (wasPointDrag || hit.SoundMarkerIndex >= 0) && f) || (hit.IsSoundLine && f)) {
        c->Resize();
        if (c->OnChangeSlideTrack)
            c->OnChangeSlideTrack(c);
        if (TFormHintPointVolume *h = c->VolumeHint())
            h->Hide();
    } else if ((hit.IsSeparatorLeft || hit.IsSeparatorRight) && f) {
        // The stored spaces go before the row is laid out and painted at its final size.
        if (const int32_t vi = VisibleIndexOf(i); vi >= 0) {
            VisibleSlides[size_t(vi)].LeftSpace = 0;
            VisibleSlides[size_t(vi)].RightSpace = 0;
            // After an inward trim of the left edge, the time thumb is moved to the clip's left
            // border.
            if (hit.IsSeparatorLeft && f->CutLeft() > FBeginCutLeftSlide)
                FParent->LayerThumb->MouseMove(Shift, VisibleSlides[size_t(vi)].Rect.Left, Y);
        }
        FParent->LayerThumb->FIsMoving = false;
        if (c->OnEndChangeFrame)
            c->OnEndChangeFrame(c, i);
        // Cleared before the layout runs, because CalcSoundMarkers reads these flags and would
        // otherwise still place the points as if trimming.
        hit.IsSeparatorLeft = hit.IsSeparatorRight = false;
        UpdateVisibleSlides();
    } else if (hit.IsSlide && f && FParent->MovingMode != mmNone) {
        TFormTimeLineMoving *o = c->MovingForm();
        const TPoint mp = FParent->MovingPos;
        // Within the control's height the drop goes to the video layer row, to the layer row or to
        // a new place among the clips, tried in this order.
        if (mp.Y >= 0 && mp.Y <= c->Height()) {
            bool videoDrop = false, layerDrop = false;
            if (c->FAbilityDragDropToTrackVideoLayers) {
                // Here a handler has to agree, whereas the marker is drawn unless one refuses.
                bool ok = false;
                c->FAbilityDragDropToTrackVideoLayers(this, ok);
                videoDrop = ok && mp.Y >= FParent->LayerVideoLayers->Top() &&
                            mp.Y < FParent->LayerVideoLayers->Bottom();
            }
            if (!videoDrop && c->OnMoveSlideToLayers && c->FAbilityDragDropToTrackLayers) {
                bool ok = false;
                c->FAbilityDragDropToTrackLayers(this, ok);
                layerDrop =
                    ok && mp.Y >= FParent->LayerLayers->Top() && mp.Y < FParent->LayerLayers->Bottom();
            }
            int64_t timeUp;
            // A snapped time wins. Next comes the left edge of the carried picture, and last the
            // pointer.
            if (FParent->FMagneticState == 1) {
                timeUp = FParent->FMagneticTime;
            } else if (o && o->Visible()) {
                o->Hide();
                timeUp = c->GetTimeForPosition(c->ScreenToClient(TPoint{o->Left(), o->Top()}).X);
            } else {
                timeUp = c->GetTimeForPosition(mp.X);
            }
            if (videoDrop && c->OnMoveSlideToVideoLayers) {
                c->OnMoveSlideToVideoLayers(this, timeUp);
            } else if (layerDrop && c->OnMoveSlideToLayers) {
                c->OnMoveSlideToLayers(this, timeUp);
            } else {
                int32_t n = FParent->GetMovingFrameIndex();
                if (n >= 0) {
                    // Taking the clip out shifts the later ones down by one. Moving clip 1 to
                    // insertion place 4 makes it number 3; dropping clip 2 at place 3 gives 2
                    // again, which is no move.
                    if (i < n)
                        --n;
                    n = std::min(n, list->Count() - 1);
                    if (n != i) {
                        if (c->OnBeforeMoveFrames)
                            c->OnBeforeMoveFrames(FParent, std::max(0, n));
                        // The current clip and the start of the next Shift range go along with the
                        // moved clip.
                        c->SetFrameIndex(n);
                        FLastShiftIndex = n;
                        c->Model()->MoveSelection(i, n);
                        if (c->OnMoveFrames) {
                            c->OnMoveFrames(FParent, n, true);
                            if (o)
                                o->Hide();
                        }
                    }
                }
            }
        } else if (c->OnMoveFrames) {
            // Released above or below the control: the window is hidden and the handler is told
            // with false that nothing was moved here.
            if (o)
                o->Hide();
            c->OnMoveFrames(FParent, i, false);
        }
        c->Resize();
    } else if ((hit.IsSlide || hit.IsTransition) && Button == mbLeft && !Shift.Contains(ssCtrl) &&
               !Shift.Contains(ssShift) && !FMovingSlidesFound) {
        // A click without a drag and without Shift or Ctrl. The press left a selected group whole
        // in case it was to be dragged, so it is reduced to this clip only now.
        const int32_t k = hit.IsTransition && i < 0 ? hit.TransitionSlideIndex : i;
        if (k >= 0)
            c->Model()->DeselectAll(k);
    }
    // Reached for each kind of release. With no clip index or edge flags left, later moves and
    // paints don't treat the finished drag as still going on.
    FParent->SetIsMoving(this, mmNone);
    hit.SlideIndex = -1;
    hit.IsSeparatorLeft = hit.IsSeparatorRight = false;
    ReleaseTiedItems();
}
