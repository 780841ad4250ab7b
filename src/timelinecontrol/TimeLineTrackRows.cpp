// The music and voice rows: layout, hit test, position queries and levels.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pixel height of one level. A track at level 2 has its band 80 pixels below the row's top.
constexpr int32_t RowLevelHeight = 40;

// Pixel span of Ms at the view's zoom, in single precision as the layout measures it.
float PxRows(int64_t Ms, double Scale)
{
    // The inner casts keep each step in single precision. Working it out in double can round to a
    // neighbouring pixel and shift a bar by one.
    return float(float(float(Ms) / 1000.0f) * float(TimeLinePixelsPerSecond) * float(Scale));
}
} // namespace

TTimeLineLayerTracks::TTimeLineLayerTracks(TTimeLineBlock *Parent, int32_t Top) : TTimeLineLayer(Parent, Top)
{
    // One level high at first. HeightCheck resizes the row once the tracks' levels are known.
    FHeight = RowLevelHeight;
    FLineLinkWidth = 2;
    FLineLinkColor = 0xFFA0B9A6;
    FLineLinkOffset = 4;
}

TTimeLineLayerTracks::~TTimeLineLayerTracks() = default;

bool TTimeLineLayerTracks::IsMusicRow() const
{
    // A row is known only by which of the parent's two slots holds it, so a row without a parent
    // answers false.
    return FParent && FParent->LayerMusic.get() == this;
}

TTimeLineLayerTracks *TTimeLineLayerTracks::OtherRow() const
{
    if (!FParent)
        return nullptr;
    return IsMusicRow() ? FParent->LayerRecords.get() : FParent->LayerMusic.get();
}

int32_t TTimeLineLayerTracks::GetMaxLevel() const
{
    // Levels from a damaged project are shown up to a bound, so heights and scroll ranges stay sane.
    return FTracks ? std::clamp(FTracks->GetMaxLevel(), 0, MaxShownTrackLevel) : 0;
}

int32_t TTimeLineLayerTracks::GetWidth()
{
    // An empty row answers 0 without the 130 pixels of room that a filled row gets after its last
    // track.
    if (!FTracks || FTracks->Count() == 0)
        return 0;
    const double px =
        double(FTracks->GetAllTimeLength(true)) / 1000.0 * TimeLinePixelsPerSecond * FParent->Scale();
    // The sum is made in 64 bits and clamped last, so a long project at high zoom can't overflow
    // the 32-bit width.
    return ClampPx(int64_t(RoundPx(px)) + 130);
}

int64_t TTimeLineLayerTracks::GetDurationToTrack(int32_t Index) const
{
    if (!FTracks || FTracks->Count() == 0 || Index < 0)
        return 0;
    // An index past the end answers the start of the last track, not 0 and not that track's end.
    return FTracks->GetTrack(std::min(Index, FTracks->Count() - 1))->TimeStart();
}

TRect TTimeLineLayerTracks::GetTrackRect(int32_t Index) const
{
    const TMusicTrack *t = FTracks ? FTracks->GetTrack(Index) : nullptr;
    if (!t)
        return TRect{-1, -1, -1, -1};
    // Uses the track's level as stored, on either row, and no padding. The rectangles in
    // VisibleTracks differ: they are inset by the skin's padding and keep voice tracks on one
    // level.
    const int32_t top = ClampPx(int64_t(FTop) + int64_t(t->Level()) * RowLevelHeight);
    return TRect{FParent->TimeToPx(t->TimeStart()), top, FParent->TimeToPx(t->TimeEnd()),
                 ClampPx(int64_t(top) + RowLevelHeight)};
}

int32_t TTimeLineLayerTracks::GetTrackIndex(const TMusicTrack *Track) const
{
    return FTracks && Track ? FTracks->IndexOf(Track) : -1;
}

int32_t TTimeLineLayerTracks::GetTrackIndex(int64_t Time, int32_t Level) const
{
    // The first match in list order wins, and a row without a track list falls straight through to
    // -1.
    for (int32_t i = 0; FTracks && i < FTracks->Count(); ++i) {
        const TMusicTrack *t = FTracks->GetTrack(i);
        // The end is exclusive, so where one track ends at 5000 and the next starts at 5000, time
        // 5000 belongs to the second. A negative Level matches every level.
        if (t->TimeStart() <= Time && Time < t->TimeEnd() && (Level < 0 || t->Level() == Level))
            return i;
    }
    return -1;
}

void TTimeLineLayerTracks::CalcSoundMarkers(int32_t Index, const TRect &Rect,
                                            TArraySoundMarkerInfo &Markers) const
{
    const TMusicTrack *t = FTracks ? FTracks->GetTrack(Index) : nullptr;
    // A missing track leaves Markers as the caller passed it, while a track with no cut or no
    // volume map empties it.
    if (!t)
        return;
    Markers.clear();
    const int64_t cut = t->CutEnd - t->CutBegin;
    const TVolumeMapControl *v = t->VolumeMapControl();
    if (cut <= 0 || !v)
        return;
    Markers.reserve(size_t(v->Count()));
    // One marker is made per volume point, including points outside the cut, so a marker's place
    // in the array is also its point's index. Hit testing reports that place as SoundMarkerIndex.
    for (int32_t k = 0; k < v->Count(); ++k) {
        const TVolumePoint p = v->GetPoint(k);
        TSoundMarkerInfo m;
        m.IndexTrack = Index;
        m.IndexMarker = k;
        // Maps the cut linearly onto the bar. With a bar from 100 to 300 and a cut from 1000 to
        // 5000, a point at 2000 lands at 150. A point before CutBegin lands left of the bar.
        m.P.X = RoundPx(Rect.Left + double(p.Time - t->CutBegin) / double(cut) * (Rect.Right - Rect.Left));
        // Volume 0 lies 3 pixels above the bar's bottom and volume 100 lies 31 above it.
        m.P.Y = RoundPx((Rect.Bottom - 3) - p.Volume / 100.0 * 28);
        Markers.push_back(m);
    }
}

// Slides the outside marker nearest each edge onto that edge, at the height where its line
// crosses, so the curve keeps its shape inside the bar. Markers further out stay where they are
// and none is removed, which keeps array places equal to point indices. Expects the markers in
// order of X.
void CutSoundMarkersAtEdges(TArraySoundMarkerInfo &M, int32_t Left, int32_t Right)
{
    const TRect R{Left, 0, Right, 0};
    const size_t n = M.size();
    for (size_t j = 0; j < n; ++j) {
        TPoint &a = M[j].P;
        if (a.X >= R.Left)
            break;
        // All markers lie left of the bar. The last one moves to the edge at its own height, since
        // there is no following point to slope towards.
        if (j + 1 == n) {
            a.X = R.Left;
            break;
        }
        const TPoint &b = M[j + 1].P;
        // The next marker is also outside or exactly on the edge, so this one isn't the crossing.
        // Passing this test also guarantees b.X > a.X, so the division below can't be by zero.
        if (b.X <= R.Left)
            continue;
        // Y must be worked out before X is overwritten, as the slope needs the old X. A line from
        // (80, 50) to (120, 30) with the edge at 100 gives 50 - 10 = 40.
        a.Y = a.Y + RoundPx(double(b.Y - a.Y) / double(b.X - a.X) * (R.Left - a.X));
        a.X = R.Left;
        break;
    }
    // The same from the right end. The test decrements after comparing, so the unsigned index
    // stops at 0 without wrapping. When one line spans the whole bar, this pass starts from the
    // left marker already moved, which lies on the same line up to rounding.
    for (size_t j = n; j-- > 0;) {
        TPoint &a = M[j].P;
        if (a.X <= R.Right)
            break;
        if (j == 0) {
            a.X = R.Right;
            break;
        }
        const TPoint &b = M[j - 1].P;
        if (b.X >= R.Right)
            continue;
        a.Y = b.Y + RoundPx(double(a.Y - b.Y) / double(a.X - b.X) * (R.Right - b.X));
        a.X = R.Right;
        break;
    }
}

// Rebuilds the list that painting positions and hit tests rest on. It must run after any change of
// tracks, levels, zoom or scroll, and a VisibleIndex taken before a rebuild may name another entry
// after it.
void TTimeLineLayerTracks::UpdateVisibleTracks()
{
    VisibleTracks.clear();
    if (!FTracks || !FParent)
        return;
    int32_t pad = 1;
    // Centres the skin in the level: a picture 36 pixels high gives a pad of 2 above and below, so
    // the bar is 36 high. Without a picture the pad is 1.
    if (const TBitmap32 *b = FTrackDrawer.NormalDrawer.BitmapLeft)
        pad = (RowLevelHeight - b->Height()) / 2;
    const bool music = IsMusicRow();
    const double sp = FParent->HPos();
    const double scale = FParent->Scale();
    for (int32_t i = 0; i < FTracks->Count(); ++i) {
        TMusicTrack *t = FTracks->GetTrack(i);
        // This layout pass writes to the model. GetTrackFromPos multiplies by the speed, so with a
        // speed of 0 each position would answer the cut's start.
        if (t->Speed() == 0.0f)
            t->SetSpeed(1.0f);
        const int64_t cut = t->GetCutDuration();
        // Only a negative duration is left out. A cut of zero length can still get an entry, with
        // a bar of no width.
        if (cut < 0)
            continue;
        // Voice tracks are laid out on one level whatever level they store, and a negative music
        // level counts as 0.
        const int64_t level = music ? std::max(0, t->Level()) : 0;
        const int32_t top = ClampPx(int64_t(FTop) + level * RowLevelHeight + pad);
        const int32_t bottom = ClampPx(int64_t(top) - 2 * pad + RowLevelHeight);
        const float x = PxRows(t->TimeStart(), scale);
        const float w = PxRows(cut, scale);
        // Drops tracks well left of the view, with a margin: at scroll 500 a 100 pixel track is
        // out of sight once it starts before 400 but is dropped only when it starts before 300.
        // Tracks right of the view stay in the list.
        if (double(x) < sp - 2.0 * double(w))
            continue;
        const int32_t left = RoundPx(double(x) - sp + TimeLineLeftPanel);
        TTrackDrawInfo e;
        e.Index = i;
        e.TrackTimeBegin = t->TimeStart();
        // The right edge is measured from the already rounded left edge.
        e.Rect = TRect{left, top, RoundPx(double(left) + double(w)), bottom};
        // The markers must be placed before they are trimmed, and both steps need the final
        // rectangle.
        CalcSoundMarkers(i, e.Rect, e.SoundMarkers);
        CutSoundMarkersAtEdges(e.SoundMarkers, e.Rect.Left, e.Rect.Right);
        VisibleTracks.push_back(std::move(e));
    }
}

// Tests one bar from the finest target to the coarsest: volume points, volume line, cut grips,
// effect icons, then the body. Each hit returns at once, so a point lying over a grip wins. R is
// left unchanged when nothing is hit.
void TTimeLineLayerTracks::EntryTest(const TTrackDrawInfo &E, int32_t x, int32_t y,
                                     THitTestInfoTrack &R) const
{
    const TMusicTrack *t = FTracks ? FTracks->GetTrack(E.Index) : nullptr;
    TTimeLineEx *c = Control();
    if (!t || !c)
        return;
    const int32_t L = E.Rect.Left, T = E.Rect.Top, Rr = E.Rect.Right, B = E.Rect.Bottom;
    const int32_t w = Rr - L;
    // Width of the grip at each end. Bars of 24 pixels or more get 9; narrower ones get a third of
    // their width, held between 1 and 4, so a 10 pixel bar has grips of 3 and keeps 4 for its
    // body.
    const int32_t z = w - 8 > 15 ? 9 : std::clamp(w / 3, 1, 4);
    int32_t h = 4;
    // Half the side of the square around a point, taken from the picture's width and never under 4
    // pixels.
    if (FSoundMarkerBitmap)
        h = std::max(4, FSoundMarkerBitmap->Width() / 2);
    // When points are shown for selected tracks only, the points and lines of other tracks can't
    // be hit either.
    if (L <= x && x <= Rr && !(c->FDrawVolumePointOnlySelectTrack && !t->Select())) {
        const auto &m = E.SoundMarkers;
        for (size_t j = 0; j < m.size(); ++j) {
            const TPoint &p = m[j].P;
            if (x >= p.X - h && x < p.X + h && y >= p.Y - h && y < p.Y + h) {
                R.IsSoundMarker = true;
                R.SoundMarkerIndex = int32_t(j);
                R.Cursor = crHandPoint;
                R.DxDy = TPoint{x - (p.X - h), y - (p.Y - h)};
                return;
            }
        }
        if (!m.empty()) {
            const TPoint pt{x, y};
            auto on = [&](const TPoint &a, const TPoint &b, int32_t li, int32_t ri) {
                if (!PointNearSegment(pt, a, b, 2))
                    return false;
                R.IsSoundLine = true;
                R.SMLeftIndex = li;
                R.SMRightIndex = ri;
                R.Cursor = crSizeNS;
                return true;
            };
            const int32_t last = int32_t(m.size()) - 1;
            // The volume runs level from the bar's left edge to the first point and from the last
            // point to the right edge. On these stretches -1 stands for the side that has no
            // point.
            if (on(TPoint{L, m.front().P.Y}, m.front().P, -1, 0) ||
                on(m.back().P, TPoint{Rr, m.back().P.Y}, last, -1))
                return;
            for (int32_t j = 0; j < last; ++j)
                if (on(m[size_t(j)].P, m[size_t(j) + 1].P, j, j + 1))
                    return;
        }
    }
    // The left grip is tested first, so on a bar one pixel wide it takes the press. A grip hit
    // doesn't set IsTrack.
    if (x >= L && x < L + z && y >= T && y < B) {
        R.IsLeftCut = true;
        R.Cursor = crSizeWE;
        return;
    }
    if (x >= Rr - z && x < Rr && y >= T && y < B) {
        R.IsRigthCut = true;
        R.Cursor = crSizeWE;
        return;
    }
    // Icons: a 27-pixel band ending 3 pixels above the bar's bottom.
    const int32_t b = B - 3, a = b - 27;
    auto iconHit = [&](const TBitmap32 *pic, int32_t x0) {
        // A missing or empty picture counts as 16 by 16, so its icon can still be pressed.
        const int32_t iw = pic && !pic->Empty() ? pic->Width() : 16;
        const int32_t ih = pic && !pic->Empty() ? pic->Height() : 16;
        const int32_t y0 = a + (27 - ih) / 2;
        return x0 <= x && x <= x0 + iw && y0 <= y && y <= y0 + ih && y <= b;
    };
    const TBitmap32 *mutePic = c->FIcons[8].get();
    const TBitmap32 *speedPic = c->FIcons[5].get();
    if (t->Mute && c->FBtnEffectsEnable.Contains(beMute) && iconHit(mutePic, L + 4)) {
        R.IsBtnEffect = btnMute;
        R.IsTrack = true;
        R.Cursor = crHandPoint;
        R.DxDy = TPoint{x - (L + 4), y - a};
        return;
    }
    if (double(t->Speed()) != 1.0 && c->FBtnEffectsEnable.Contains(beSpeed)) {
        // The speed icon moves right to make room for the mute icon: with a 16 pixel mute picture
        // it starts at L + 22, otherwise at L + 4.
        const int32_t x0 =
            t->Mute ? L + 4 + (mutePic && !mutePic->Empty() ? mutePic->Width() : 16) + 2 : L + 4;
        if (iconHit(speedPic, x0)) {
            R.IsBtnEffect = btnSpeed;
            R.IsTrack = true;
            R.Cursor = crHandPoint;
            R.DxDy = TPoint{x - x0, y - a};
            return;
        }
    }
    if (x >= L && x < Rr && y >= T && y < B) {
        R.IsTrack = true;
        R.Cursor = -1;
        R.DxDy = TPoint{x - L, y - T};
    }
}

// Second chance for what is drawn beyond the bar's rectangle: point pictures sticking out and skin
// ends wider than the bar. It has no grips, lines or icons.
void TTimeLineLayerTracks::OverhangTest(const TTrackDrawInfo &E, int32_t x, int32_t y,
                                        THitTestInfoTrack &R) const
{
    const TMusicTrack *t = FTracks ? FTracks->GetTrack(E.Index) : nullptr;
    TTimeLineEx *c = Control();
    if (!t || !c)
        return;
    const TRect &B = E.Rect;
    // The volume points, each where the painter draws its picture.
    if (FSoundMarkerBitmap && !FSoundMarkerBitmap->Empty() &&
        !(c->FDrawVolumePointOnlySelectTrack && !t->Select())) {
        const int32_t w = FSoundMarkerBitmap->Width(), h = FSoundMarkerBitmap->Height(), q = w / 3;
        for (size_t j = 0; j < E.SoundMarkers.size(); ++j) {
            const TPoint &p = E.SoundMarkers[j].P;
            const int32_t l = p.X - w / 2, top = p.Y - h / 2;
            // The point counts only if the middle part of its picture reaches at least 2 pixels
            // inside the bar. For a picture 12 wide on a bar starting at 100, that means a centre
            // at 98 or more.
            if (B.Left + 2 <= p.X + q && p.X - q <= B.Right - 2 && x >= l && x < l + w && y >= top &&
                y < top + h) {
                R.IsSoundMarker = true;
                R.SoundMarkerIndex = int32_t(j);
                R.Cursor = crHandPoint;
                R.DxDy = TPoint{x - l, y - top};
                return;
            }
        }
    }
    // The skin's two ends keep their width on a bar narrower than they are.
    const TStretchDrawer &skin = FTrackDrawer.NormalDrawer;
    int32_t left = B.Left, right = B.Right;
    // A bar 3 pixels wide with a left end of 8 is pressed as if it were 8 wide. The right end
    // extends to the left in the same way.
    if (skin.BitmapLeft && !skin.BitmapLeft->Empty())
        right = std::max(right, B.Left + skin.BitmapLeft->Width());
    if (skin.BitmapRight && !skin.BitmapRight->Empty())
        left = std::min(left, B.Right - skin.BitmapRight->Width());
    if (x >= left && x < right && y >= B.Top && y < B.Bottom) {
        R.IsTrack = true;
        R.Cursor = -1;
        // The offset is still taken from the bar itself, so it is negative in X on an end that
        // reaches left of it.
        R.DxDy = TPoint{x - B.Left, y - B.Top};
    }
}

THitTestInfoTrack TTimeLineLayerTracks::HitTestInfoAtPos(int32_t X, int32_t Y, int32_t VisibleIndex) const
{
    THitTestInfoTrack r;
    TTimeLineEx *c = Control();
    if (!c || !FParent)
        return r;
    // The scroll bar covers the rows, so a press from its left edge onwards belongs to no track.
    if (TImageScrollBar *vb = c->VertScrollBar(); vb && vb->Visible() && X >= vb->Left())
        return r;
    // Presses on the time scale, or above it, are not for the rows.
    if (Y < FParent->LayerTime->Top() + FParent->LayerTime->Height() + 1)
        return r;
    if (VisibleIndex == -1) {
        for (size_t k = 0; k < VisibleTracks.size(); ++k) {
            const TRect &e = VisibleTracks[k].Rect;
            // This first check includes the right and bottom edges but the body test in EntryTest
            // doesn't. Where two bars touch at 200, a press at 200 passes here for the left bar,
            // finds no body there, and goes on to the right one.
            if (X < e.Left || X > e.Right || Y < e.Top || Y > e.Bottom)
                continue;
            EntryTest(VisibleTracks[k], X, Y, r);
            if (r.IsTrack || r.IsLeftCut || r.IsRigthCut || r.IsSoundMarker || r.IsSoundLine) {
                r.TrackIndex = VisibleTracks[k].Index;
                r.VisibleIndex = int32_t(k);
                break;
            }
        }
        // Nothing under the press inside a bar: a track drawn out of its bar there takes it.
        for (size_t k = 0; r.TrackIndex == -1 && k < VisibleTracks.size(); ++k) {
            OverhangTest(VisibleTracks[k], X, Y, r);
            if (r.IsTrack || r.IsSoundMarker) {
                r.TrackIndex = VisibleTracks[k].Index;
                r.VisibleIndex = int32_t(k);
            }
        }
    } else if (VisibleIndex >= 0 && VisibleIndex < int32_t(VisibleTracks.size())) {
        // The caller has named the entry, so its neighbours and the overhang pass are not
        // consulted. The indices are filled in only for a hit that sets IsTrack.
        EntryTest(VisibleTracks[size_t(VisibleIndex)], X, Y, r);
        if (r.IsTrack) {
            r.TrackIndex = VisibleTracks[size_t(VisibleIndex)].Index;
            r.VisibleIndex = VisibleIndex;
        }
    }
    // Keeps the level and the highest level as they were at this test. CalcTrackLevel later
    // compares against them to see what a drag has changed.
    if (const TMusicTrack *t = r.TrackIndex >= 0 && FTracks ? FTracks->GetTrack(r.TrackIndex) : nullptr) {
        r.Level = t->Level();
        r.MaxLevel = GetMaxLevel();
    }
    return r;
}

// Finds the bar a dragged track would be dropped at. Index and NearIndex are places in
// VisibleTracks, not track numbers: Index is a bar under the position, NearIndex the neighbour
// when it lies in a gap.
TTrackMovingInfo TTimeLineLayerTracks::GetIndexTrackForMovingPos(bool IgnoreVisibleIndex) const
{
    TTrackMovingInfo info;
    info.Rect = TRect{};
    TTimeLineEx *c = Control();
    if (!c || !FParent)
        return info;
    TPoint p = FParent->MovingPos;
    // While the drag window is up, its top left corner is the position; otherwise the pointer is.
    if (TFormTimeLineMoving *o = c->MovingForm())
        p = c->ScreenToClient(TPoint{o->Left(), o->Top()});
    if (FParent->MovingMode != mmTrack || p.Y < 0 || p.Y > c->Height())
        return info;
    const int32_t pressed = FLastHitTestInfo.VisibleIndex;
    if (IsMusicRow()) {
        for (size_t k = 0; k < VisibleTracks.size(); ++k) {
            const TRect &r = VisibleTracks[k].Rect;
            if (int32_t(k) == pressed)
                continue;
            // A music track attaches only to the right end of another bar, within 5 pixels either
            // way, so a bar ending at 300 accepts 295 to 305. A music row never fills NearIndex.
            if (r.Right - 5 <= p.X && p.X <= r.Right + 5 && r.Top <= p.Y + 17 && p.Y + 17 <= r.Bottom) {
                info.Index = int32_t(k);
                info.Rect = r;
                info.FromRigth = true;
                return info;
            }
        }
        return info;
    }
    // From here on the voice row goes by the pointer, while the height check above went by the
    // drag window.
    const int32_t x = FParent->MovingPos.X;
    if (x < TimeLineLeftPanel && !VisibleTracks.empty()) {
        info.NearIndex = 0;
        if (VisibleTracks.front().Rect.Left <= TimeLineLeftPanel)
            info.Index = 0;
        return info;
    }
    for (size_t k = 0; k < VisibleTracks.size(); ++k) {
        // Here IgnoreVisibleIndex set to true lets the pressed bar take part. In
        // GetIndexTrackForPointPos the same flag leaves it out.
        if (int32_t(k) == pressed && !IgnoreVisibleIndex)
            continue;
        const TRect &r = VisibleTracks[k].Rect;
        if (r.Left <= x && x <= r.Right) {
            info.Index = int32_t(k);
            info.Rect = r;
            // The half of the bar under the pointer decides the side: on a bar from 100 to 200,
            // 150 is still the left side and 151 the right.
            info.FromRigth = x > r.Left + (r.Right - r.Left) / 2;
            return info;
        }
        // The pointer is in the gap before this bar. Stopping at the first such bar relies on the
        // entries running from left to right.
        if (x < r.Left && info.NearIndex == -1) {
            info.NearIndex = int32_t(k);
            info.Rect = r;
            info.FromRigth = false;
            return info;
        }
    }
    const int32_t my = FParent->MovingPos.Y;
    // Past the last bar the answer is that bar, but only while the pointer is within the row's
    // height. An empty row gives -1.
    if (my >= FTop && my <= FTop + FHeight) {
        info.NearIndex = int32_t(VisibleTracks.size()) - 1;
        if (!VisibleTracks.empty()) {
            info.Rect = VisibleTracks.back().Rect;
            info.FromRigth = x > info.Rect.Left + info.Rect.Width() / 2;
        }
    }
    return info;
}

// Like the drag query, but for any point and without a drag in progress. Y only has to lie within
// the control, and a point past the last bar gets no neighbour.
TTrackMovingInfo TTimeLineLayerTracks::GetIndexTrackForPointPos(const TPoint &PointPos,
                                                                bool IgnoreVisibleIndex) const
{
    TTrackMovingInfo info;
    info.Rect = TRect{};
    TTimeLineEx *c = Control();
    if (!c || PointPos.Y < 0 || PointPos.Y > c->Height())
        return info;
    const int32_t x = PointPos.X;
    for (size_t k = 0; k < VisibleTracks.size(); ++k) {
        if (IgnoreVisibleIndex && int32_t(k) == FLastHitTestInfo.VisibleIndex)
            continue;
        const TRect &r = VisibleTracks[k].Rect;
        if (r.Left <= x && x <= r.Right) {
            info.Index = int32_t(k);
            info.Rect = r;
            info.FromRigth = x > r.Left + r.Width() / 2;
            return info;
        }
        if (x < r.Left) {
            info.NearIndex = int32_t(k);
            info.Rect = r;
            return info;
        }
    }
    return info;
}

void TTimeLineLayerTracks::GetTrackFromPos(const TPoint &ClientPos, int32_t &IndexTrack,
                                           int64_t &TimeTrack) const
{
    IndexTrack = -1;
    TimeTrack = 0;
    for (const TTrackDrawInfo &e : VisibleTracks) {
        const TRect &r = e.Rect;
        const TMusicTrack *t = FTracks ? FTracks->GetTrack(e.Index) : nullptr;
        if (!t || ClientPos.X < r.Left || ClientPos.X > r.Right || ClientPos.Y < r.Top ||
            ClientPos.Y > r.Bottom)
            continue;
        IndexTrack = e.Index;
        // A bar of no width answers its cut's start.
        const double frac = r.Right > r.Left ? double(ClientPos.X - r.Left) / double(r.Right - r.Left) : 0.0;
        // Turns a share of the bar into a time in the sound itself. Halfway along a bar with a cut
        // duration of 2000, speed 2 and CutBegin 1000, the answer is 2000 * 0.5 * 2 + 1000 = 3000.
        TimeTrack = Round(double(t->GetCutDuration()) * frac * double(t->Speed())) + t->CutBegin;
        return;
    }
}

// Finds the bar edge to snap to on both rows. Returns its pixel and puts its time in BorderTime;
// both are -1 when no edge is within 14 pixels.
int32_t TTimeLineLayerTracks::FindNearBorderPosition(int32_t CurPosition, int32_t CurIndexTrack,
                                                     int64_t &BorderTime) const
{
    BorderTime = -1;
    int32_t result = -1;
    int64_t best = 14;
    auto search = [&](const TTimeLineLayerTracks &row, bool skip) {
        for (const TTrackDrawInfo &e : row.VisibleTracks) {
            if (skip && e.Index == CurIndexTrack)
                continue;
            const TMusicTrack *t = row.FTracks ? row.FTracks->GetTrack(e.Index) : nullptr;
            if (!t)
                continue;
            // Each closer edge tightens the limit: from position 200, an edge at 210 sets it to 10
            // and one at 193 then wins with 7. Equal distances go to the later edge, so a right
            // edge beats a left one and the other row beats this one.
            if (std::abs(int64_t(e.Rect.Left) - CurPosition) <= best) {
                best = std::abs(int64_t(e.Rect.Left) - CurPosition);
                result = e.Rect.Left;
                BorderTime = row.GetDurationToTrack(e.Index);
            }
            if (std::abs(int64_t(e.Rect.Right) - CurPosition) <= best) {
                best = std::abs(int64_t(e.Rect.Right) - CurPosition);
                result = e.Rect.Right;
                const double sp = t->Speed() > 0 ? double(t->Speed()) : 1.0;
                // A cut of 4000 at speed 2 ends 2000 after the track's start.
                BorderTime = row.GetDurationToTrack(e.Index) + Round(double(t->CutEnd - t->CutBegin) / sp);
            }
        }
    };
    // CurIndexTrack numbers this row's tracks only, so the other row is searched without skipping
    // anything.
    search(*this, true);
    if (const TTimeLineLayerTracks *o = OtherRow())
        search(*o, false);
    return result;
}

// --- levels ---

void TTimeLineLayerTracks::HeightCheck()
{
    // Levels count from 0, so a highest level of 2 needs three bands, 120 pixels.
    const int32_t h = ClampPx((int64_t(GetMaxLevel()) + 1) * RowLevelHeight);
    if (h != FHeight)
        SetHeight(h);
    // Runs even when the height is unchanged, as tracks may have swapped levels beneath the same
    // maximum.
    UpdateVisibleTracks();
}

void TTimeLineLayerTracks::TracksIncLevel(int32_t StartLevel, bool OnlyStartLevel, int64_t TimeMore)
{
    if (!FTracks)
        return;
    TTimeLineModel::TracksIncLevel(FTracks, StartLevel, OnlyStartLevel, TimeMore);
    HeightCheck();
}

void TTimeLineLayerTracks::TracksDelLevel(int32_t DelLevel, bool BreakExistTracksToLevel)
{
    if (!FTracks)
        return;
    TTimeLineModel::TracksDelLevel(FTracks, DelLevel, BreakExistTracksToLevel);
    HeightCheck();
}

// Settles the levels after a track was moved or trimmed. With no overlap it tries to close up
// levels the drag opened; with one it pushes a track to a higher level. It depends on
// FLastHitTestInfo still describing the press that began the change.
void TTimeLineLayerTracks::CalcTrackLevel(TMusicTrack *Track)
{
    if (!FTracks || !Track || FTracks->IndexOf(Track) < 0)
        return;
    const int32_t L = FLastHitTestInfo.Level, ML = FLastHitTestInfo.MaxLevel;
    const int32_t m = GetMaxLevel();
    auto overlaps = [&](int32_t Level) { return FTracks->GetOverlayTrackLevelFirstIndex(Track, Level); };
    const int32_t o = overlaps(-1);
    if (o < 0) {
        // Nothing to close up when the press had no level, or when the track is no deeper than at
        // the press and no level was added since.
        if (L < 0 || (Track->Level() <= L && m <= ML))
            return;
        const int32_t s = Track->Level();
        bool movedDown = false;
        if (s > L) {
            // Tries one level nearer to the pressed one and goes back if something is in the way
            // there.
            Track->SetLevel(s - 1);
            if (overlaps(-1) >= 0)
                Track->SetLevel(s);
            else
                movedDown = true;
        } else {
            // The track stands on the next level only to probe it. If it meets nothing there, that
            // level is removed, and the track then returns to its own.
            Track->SetLevel(s + 1);
            if (overlaps(-1) < 0)
                TTimeLineModel::TracksDelLevel(FTracks, s + 1, m <= ML);
            Track->SetLevel(s);
        }
        if (movedDown)
            TTimeLineModel::TracksDelLevel(FTracks, Track->Level() + 1, m <= ML);
    } else if (TMusicTrack *other = FTracks->GetTrack(o); other && FLastHitTestInfo.IsRigthCut) {
        // When the right end was pulled over another track, the other track gives way. Levels are
        // shifted first if it would meet something on its new level.
        if (FTracks->GetOverlayTrackLevelFirstIndex(other, other->Level() + 1) >= 0)
            TTimeLineModel::TracksIncLevel(FTracks, Track->Level() + 1, false, -1);
        other->SetLevel(other->Level() + 1);
    } else {
        Track->SetLevel(Track->Level() + 1);
        if (overlaps(-1) >= 0) {
            TTimeLineModel::TracksIncLevel(FTracks, Track->Level(), false, -1);
            Track->SetLevel(Track->Level() - 1);
        }
        // Ends at the first level holding nothing it meets, so it runs at most once per level in use.
        while (Track->Level() <= GetMaxLevel() && overlaps(-1) >= 0)
            Track->SetLevel(Track->Level() + 1);
        if (overlaps(-1) >= 0)
            TTimeLineModel::TracksIncLevel(FTracks, Track->Level() + 1, false, -1);
    }
    // The row is laid out again only if the highest level changed. After other level changes
    // VisibleTracks still holds the old places until UpdateVisibleTracks runs.
    if (GetMaxLevel() != m)
        HeightCheck();
}

void TTimeLineLayerTracks::SetTracksMute(bool Value)
{
    // Setting the same value again costs no repaint. SetSelectInterval has the same guard.
    if (Value == FTracksMute)
        return;
    FTracksMute = Value;
    if (TTimeLineEx *c = Control())
        c->InvalidateComponent(false);
}

void TTimeLineLayerTracks::SetSelectInterval(const TSelectInterval &Value)
{
    if (Value == fSelectInterval)
        return;
    fSelectInterval = Value;
    if (TTimeLineEx *c = Control())
        c->ForceRepaint();
}
