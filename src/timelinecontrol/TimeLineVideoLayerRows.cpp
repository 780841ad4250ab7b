// The video layer rows: items bound by their source cut, with a sound strip and a volume envelope.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t VideoLevelHeight = 74;
constexpr int32_t SoundStrip = 27;

float PxVideoRows(int64_t Ms, double Scale)
{
    return float(float(float(Ms) / 1000.0f) * float(TimeLinePixelsPerSecond) * float(Scale));
}

// A missing layer and a speed of zero or less both count as 1.0, so callers can divide by the
// result without a check.
double SpeedOf(const TVideoLayerTrack *L)
{
    return L && L->Speed() > 0 ? double(L->Speed()) : 1.0;
}

// Screen Y grows downwards, so dragging up raises the volume: from 40, a Dy of -9 adds 50 and
// gives 90. The result stays within 0 to 100.
int32_t VideoVolumeMovedBy(int64_t Volume, int32_t Dy)
{
    // 18 pixels are the whole range.
    return int32_t(std::clamp<int64_t>(Volume - Round(Dy / 18.0 * 100), 0, 100));
}
} // namespace

TTimeLineLayerVideoLayers::TTimeLineLayerVideoLayers(TTimeLineBlock *Parent, int32_t Top)
    : TTimeLineLayerLayers(Parent, Top, VideoLevelHeight)
{
}

// Places each volume point inside Rect. Point times are source milliseconds while the cut is kept
// in microseconds, hence the division by 1000. With a cut of 2000 to 6000 ms and a bar 400 pixels
// wide, a point at 3000 lands 100 pixels from the left. When the layer is not a video layer,
// Markers is left as it was.
void TTimeLineLayerVideoLayers::CalcSoundMarkers(int32_t Index, const TRect &Rect,
                                                 TArraySoundMarkerInfo &Markers) const
{
    const TVideoLayerTrack *L = FLayers ? FLayers->GetVideoLayer(Index) : nullptr;
    if (!L)
        return;
    Markers.clear();
    const TVolumeMapControl *v = L->VolumeMapControl();
    const int64_t f = L->VideoCutBgn / 1000, g = L->VideoCutEnd / 1000;
    // A source cut under a millisecond has nowhere to put its points.
    if (!v || g == f)
        return;
    const THitTestInfoLayer &P = FLastHitTestInfo;
    // While a trim has moved an edge inwards, the scale comes from the span and width recorded by
    // StartTrim. The points then keep their spacing during the drag instead of being squeezed into
    // the shrinking bar.
    const bool narrowed =
        P.LayerIndex == Index && ((P.IsLeftCut && L->VideoCutBgn / 1000 > FBeginCutLeftLayer) ||
                                  (P.IsRigthCut && FBeginCutRightLayer > L->VideoCutEnd / 1000));
    const int64_t span = int64_t(FBeginCutRightLayer) - FBeginCutLeftLayer;
    Markers.reserve(size_t(v->Count()));
    for (int32_t j = 0; j < v->Count(); ++j) {
        const TVolumePoint p = v->GetPoint(j);
        TSoundMarkerInfo m;
        m.IndexTrack = Index;
        m.IndexMarker = j;
        if (narrowed && span != 0)
            m.P.X = RoundPx(Rect.Left + double(p.Time - f) / double(span) * FBeginCutWidthLayer);
        else
            m.P.X = RoundPx(Rect.Left + double(p.Time - f) / double(g - f) * (Rect.Right - Rect.Left));
        // Volume 0 sits 3 pixels above the bottom, 50 sits 13 above and 100 sits 23 above, which
        // keeps the line inside the 27-pixel sound strip.
        m.P.Y = RoundPx(Rect.Bottom - 3 - p.Volume / 100.0 * 20);
        Markers.push_back(m);
    }
}

// Rebuilds the list that hit testing and painting read. Layers can be skipped here, so a position
// in VisibleLayers is not a layer index; TLayerDrawInfo::Index leads back to the layer.
void TTimeLineLayerVideoLayers::UpdateVisibleLayers()
{
    VisibleLayers.clear();
    if (!FLayers || !FParent)
        return;
    const double h = FParent->HPos();
    const double s = FParent->Scale();
    for (int32_t i = 0; i < FLayers->Count(); ++i) {
        TLayerTrack *l = FLayers->GetLayer(i);
        TVideoLayerTrack *vl = FLayers->GetVideoLayer(i);
        // A zero speed is written back to the layer as 1 before GetSpeedCutEnd is asked for the
        // end of the bar.
        if (vl && vl->Speed() == 0.0f)
            vl->SetSpeed(1.0f);
        if (l->CutEnd < l->CutBegin)
            continue;
        const int32_t top = ClampPx(int64_t(FTop) + int64_t(std::max(0, l->Level())) * VideoLevelHeight);
        const int32_t bottom = ClampPx(int64_t(top) + VideoLevelHeight);
        const float xs = PxVideoRows(l->CutBegin, s);
        const float ws = PxVideoRows(l->GetSpeedCutEnd() - l->CutBegin, s);
        // A layer is dropped only once the scroll position is more than two bar widths past its
        // start: one starting at 100 and 50 wide stays listed until the scroll passes 200. Layers
        // beyond the right side are kept.
        if (double(xs) < h - 2.0 * double(ws))
            continue;
        const int32_t left = RoundPx(double(xs) - h + TimeLineLeftPanel);
        TLayerDrawInfo d;
        d.Index = i;
        d.Rect = TRect{left, top, RoundPx(double(left) + double(ws)), bottom};
        d.TrackTimeBegin = l->CutBegin;
        CalcSoundMarkers(i, TRect{d.Rect.Left, bottom - SoundStrip, d.Rect.Right, bottom}, d.SoundMarkers);
        CutSoundMarkersAtEdges(d.SoundMarkers, d.Rect.Left, d.Rect.Right);
        VisibleLayers.push_back(std::move(d));
    }
}

// Gives the width of the grab zone at either end of a bar. An arrow bitmap 8 pixels wide is used
// from a bar width of 37 and gives 12. Narrower bars give a third of their width, held between 1
// and 4, so that a 9-pixel bar has 3 at each end and 3 left in the middle.
int32_t TTimeLineLayerVideoLayers::EdgeWidth(int32_t Width) const
{
    const TBitmap32 *cap = FArrowLayerDrawer.NormalDrawer.BitmapLeft;
    if (cap && 3 * cap->Width() < Width - 12)
        return cap->Width() + 4;
    return std::clamp(Width / 3, 1, 4);
}

// Index is a position in VisibleLayers, or -1 to search them all. The result is also the record
// the gesture methods work from once it is held in FLastHitTestInfo: they read its flags, its
// point indices and the level noted at the press.
THitTestInfoLayer TTimeLineLayerVideoLayers::HitTestLayerAtPos(int32_t X, int32_t Y, int32_t Index) const
{
    THitTestInfoLayer r;
    TTimeLineEx *c = Control();
    // Nothing can be hit while an effect is being moved, or while the slides are selected and this
    // row is not.
    if (!c || !FLayers || FParent->MovingMode == mmEffect ||
        (FParent->LayerSlides->Selected() && !Selected()))
        return r;
    if (TImageScrollBar *vb = c->VertScrollBar(); vb && vb->Visible() && X >= vb->Left())
        return r;
    if (Y < FParent->LayerTime->Top() + FParent->LayerTime->Height() + 1)
        return r;
    // The order of the checks is the priority: volume points, the lines between them, the trim
    // edges, the buttons, then the body. Each match returns at once, so moving a block changes
    // what a press on overlapping targets does.
    auto test = [&](const TLayerDrawInfo &e, THitTestInfoLayer &h) {
        const TVideoLayerTrack *L = FLayers->GetVideoLayer(e.Index);
        const TRect &R = e.Rect;
        if (!L)
            return;
        // These are the conditions under which PaintLayers draws the envelope, so a line that is
        // not drawn cannot be grabbed. The two must change together.
        if ((!c->FDrawVolumePointOnlySelectTrack || L->Select()) && !L->AudioUnplugged && R.Left <= X &&
            X <= R.Right) {
            // The reach around a point is half the marker bitmap, but at least 4 pixels: a bitmap
            // 14 wide gives 7.
            int32_t a = 4;
            if (FSoundMarkerBitmap && FSoundMarkerBitmap->Width() / 2 > 4)
                a = FSoundMarkerBitmap->Width() / 2;
            const auto &m = e.SoundMarkers;
            for (size_t k = 0; k < m.size(); ++k) {
                const TPoint &p = m[k].P;
                if (X >= p.X - a && X < p.X + a && Y >= p.Y - a && Y < p.Y + a) {
                    h.IsSoundMarker = true;
                    h.SoundMarkerIndex = int32_t(k);
                    h.Cursor = crHandPoint;
                    return;
                }
            }
            if (!m.empty()) {
                const TPoint pt{X, Y};
                auto on = [&](const TPoint &A, const TPoint &B, int32_t li, int32_t ri) {
                    if (!PointNearSegment(pt, A, B, 2))
                        return false;
                    h.IsSoundLine = true;
                    h.SMLeftIndex = li;
                    h.SMRightIndex = ri;
                    h.Cursor = crSizeNS;
                    return true;
                };
                const int32_t last = int32_t(m.size()) - 1;
                // The envelope runs flat from the bar's left edge to the first point and from the
                // last point to the right edge. On these pieces -1 stands for the side that has no
                // point, and PressEnvelope and MoveEnvelope rely on it.
                if (on(TPoint{R.Left, m.front().P.Y}, m.front().P, -1, 0) ||
                    on(m.back().P, TPoint{R.Right, m.back().P.Y}, last, -1))
                    return;
                for (int32_t j = 0; j < last; ++j)
                    if (on(m[size_t(j)].P, m[size_t(j) + 1].P, j, j + 1))
                        return;
            }
        }
        const int32_t w = EdgeWidth(R.Width());
        // The left edge is tested before the right one. On a bar one pixel wide both zones cover
        // the same pixel, and the left cut wins.
        if (X >= R.Left && X < R.Left + w && Y >= R.Top && Y < R.Bottom) {
            h.IsLeftCut = true;
            h.Cursor = crSizeWE;
            return;
        }
        if (X >= R.Right - w && X < R.Right && Y >= R.Top && Y < R.Bottom) {
            h.IsRigthCut = true;
            h.Cursor = crSizeWE;
            return;
        }
        if (X < R.Left || X >= R.Right || Y < R.Top || Y >= R.Bottom)
            return;
        const TIconsVisible &icons = L->IconsVisible();
        const TBitmap32 *pv = L->BitmapPreview();
        const int32_t dl = R.Left + w + 2;
        const int32_t dr = pv && !pv->Empty() ? std::min(R.Right - w - 2, dl + pv->Width()) : dl + 32;
        // Buttons run leftwards from the right end of the preview, 18 pixels apart, and wrap to a
        // row 17 lower. With dl at 100 and dr at 160, three buttons end at 160, 142 and 124, and
        // the fourth ends at 158 on the next row.
        int32_t cx = dr, row = 0;
        for (size_t j = 0; j < icons.size(); ++j) {
            // A hidden icon takes no slot, while a visible but disabled one still moves the next
            // icon along. Icon 8 has its own place in the sound strip and is tested after the
            // loop.
            if (j == 8 || !icons[j])
                continue;
            const bool enabled = j <= 9 && c->FBtnEffectsEnable.Contains(TBtnEffectEnable(j));
            if (enabled && X >= cx - 16 && X <= cx && Y >= R.Top + row && Y <= R.Top + row + 16 &&
                Y <= R.Bottom) {
                h.IsBtnEffect = uint8_t(j + 1);
                h.IsLayer = true;
                h.DxDy = TPoint{X - R.Left, Y - R.Top};
                h.Cursor = crHandPoint;
                return;
            }
            cx -= 18;
            if (cx - 18 < dl + 2) {
                cx = dr - 2;
                row += 17;
            }
        }
        if (icons[8]) {
            const TBitmap32 *mute = c->FIcons[8].get();
            const int32_t ih = mute && !mute->Empty() ? mute->Height() : 16;
            // Centres the button in the strip by its bitmap height: 16 pixels high gives a top 25
            // above the bar's bottom.
            const int32_t y0 = R.Bottom - 30 + (27 - ih) / 2;
            if (c->FBtnEffectsEnable.Contains(beMute) && X >= R.Left + 4 && X <= R.Left + 20 && Y >= y0 &&
                Y <= y0 + 16 && Y <= R.Bottom - 3) {
                h.IsBtnEffect = btnMute;
                h.IsLayer = true;
                h.DxDy = TPoint{X - R.Left, Y - R.Top};
                h.Cursor = crHandPoint;
                return;
            }
        }
        h.IsLayer = true;
        h.DxDy = TPoint{X - R.Left, Y - R.Top};
        h.Cursor = -1;
        h.IsSoundBlock = Y >= R.Bottom - SoundStrip;
    };
    if (Index == -1) {
        // The first layer in list order that reports a hit wins, and the search stops there.
        for (size_t k = 0; k < VisibleLayers.size(); ++k) {
            test(VisibleLayers[k], r);
            if (r.IsLayer || r.IsLeftCut || r.IsRigthCut || r.IsSoundMarker || r.IsSoundLine) {
                r.LayerIndex = VisibleLayers[k].Index;
                r.VisibleIndex = int32_t(k);
                if (const TLayerTrack *l = FLayers->GetLayer(r.LayerIndex)) {
                    // The level and the highest level at the time of the press are kept so that
                    // CalcLayerLevel can tell later how far a trim has moved things.
                    r.Level = l->Level();
                    r.MaxLevel = GetMaxLevel();
                }
                break;
            }
        }
        // Nothing under the press inside a bar: a narrow layer drawn out of its bar there takes it.
        for (size_t k = 0; r.LayerIndex == -1 && k < VisibleLayers.size(); ++k) {
            const TLayerDrawInfo &e = VisibleLayers[k];
            const TLayerTrack *l = FLayers->GetLayer(e.Index);
            if (!l || !InOverhang(e, X, Y))
                continue;
            r.IsLayer = true;
            r.DxDy = TPoint{X - e.Rect.Left, Y - e.Rect.Top};
            r.IsSoundBlock = Y >= e.Rect.Bottom - SoundStrip;
            r.LayerIndex = e.Index;
            r.VisibleIndex = int32_t(k);
            r.Level = l->Level();
            r.MaxLevel = GetMaxLevel();
        }
    } else if (Index >= 0 && Index < int32_t(VisibleLayers.size())) {
        test(VisibleLayers[size_t(Index)], r);
        // With a given Index, the layer and visible indices are filled in for a hit on the body
        // only. Edge and envelope hits come back with just their flags, and Level and MaxLevel are
        // not set in this branch.
        if (r.IsLayer) {
            r.LayerIndex = VisibleLayers[size_t(Index)].Index;
            r.VisibleIndex = Index;
        }
    }
    return r;
}

// Asks layer by layer with an explicit position, so a layer drawn out of its bar is not considered
// here, and the limits on which indices are filled in apply to the result.
THitTestInfoLayer TTimeLineLayerVideoLayers::HitTestInfoAtPos(int32_t X, int32_t Y) const
{
    for (size_t i = 0; i < VisibleLayers.size(); ++i) {
        const THitTestInfoLayer r = HitTestLayerAtPos(X, Y, int32_t(i));
        if (r.IsLayer || r.IsLeftCut || r.IsRigthCut || r.IsSoundMarker || r.IsSoundLine || r.IsSoundBlock)
            return r;
    }
    return THitTestInfoLayer();
}

// Looks for the layer whose right end the dragged item is close to. The item's position is the
// corner of the moving window when there is one, otherwise MovingPos. Its Y is taken 37 pixels
// down, half a row of 74, so the middle of the item decides the row.
TTrackMovingInfo TTimeLineLayerVideoLayers::GetHitTestInfo() const
{
    TTrackMovingInfo info;
    info.Rect = TRect{};
    TTimeLineEx *c = Control();
    if (!c)
        return info;
    TPoint p = FParent->MovingPos;
    if (TFormTimeLineMoving *o = c->MovingForm())
        p = c->ScreenToClient(TPoint{o->Left(), o->Top()});
    const TMovingMode mm = FParent->MovingMode;
    if ((mm != mmVideoLayer && mm != mmFrameVideoLayer) || p.Y < 0 || p.Y > c->Height())
        return info;
    for (size_t k = 0; k < VisibleLayers.size(); ++k) {
        // The layer being dragged must not match its own right end.
        if (int32_t(k) == FLastHitTestInfo.VisibleIndex)
            continue;
        const TRect &r = VisibleLayers[k].Rect;
        // Rect is set before the test, so a search without a match returns the rectangle of the
        // last layer looked at. Only a match sets Index and FromRigth here.
        info.Rect = r;
        if (r.Right - 5 <= p.X && p.X <= r.Right + 5 && r.Top <= p.Y + 37 && p.Y + 37 <= r.Bottom) {
            info.Index = int32_t(k);
            info.FromRigth = true;
            return info;
        }
    }
    return info;
}

// Turns a client position into a layer and a time in its source, in milliseconds. On a bar from
// 200 to 600 that shows 2000 to 6000 ms, X at 300 gives 3000. All four borders count as inside, so
// a shared border goes to the earlier entry. Outside every bar the result is -1 and 0.
void TTimeLineLayerVideoLayers::GetVideoLayerFromPos(const TPoint &ClientPos, int32_t &IndexLayer,
                                                     int64_t &Timelayer) const
{
    IndexLayer = -1;
    Timelayer = 0;
    for (const TLayerDrawInfo &e : VisibleLayers) {
        const TRect &r = e.Rect;
        const TVideoLayerTrack *L = FLayers ? FLayers->GetVideoLayer(e.Index) : nullptr;
        if (!L || ClientPos.X < r.Left || ClientPos.X > r.Right || ClientPos.Y < r.Top ||
            ClientPos.Y > r.Bottom)
            continue;
        IndexLayer = e.Index;
        const int64_t f = L->VideoCutBgn / 1000, g = L->VideoCutEnd / 1000;
        const double frac = r.Right > r.Left ? double(ClientPos.X - r.Left) / double(r.Right - r.Left) : 0.0;
        Timelayer = f + Round(double(g - f) * frac);
        return;
    }
}

// Settles the levels after a trim step. If the layer meets nothing, it tries to undo earlier
// shifts; if a right trim ran into another layer, that one moves up; in other cases the trimmed
// layer moves up itself.
void TTimeLineLayerVideoLayers::CalcLayerLevel(TVideoLayerTrack *Layer)
{
    if (!FLayers || !Layer || FLayers->IndexOf(Layer) < 0)
        return;
    const THitTestInfoLayer &P = FLastHitTestInfo;
    const int32_t M0 = GetMaxLevel();
    auto overlap = [&](const TLayerTrack *L) { return FLayers->GetOverlayLayerLevelFirstIndex(L, -1); };
    const int32_t o = overlap(Layer);
    if (o < 0) {
        // There is nothing to undo when the layer is not above its level at the press and no level
        // has been added since.
        if (P.Level < 0 || (Layer->Level() <= P.Level && M0 <= P.MaxLevel))
            return;
        const int32_t s = Layer->Level();
        if (s > P.Level) {
            // Tries one level down and goes back if that place is taken. From level 1 with a press
            // at level 0, the layer ends at 0 if it is free there, and level 1 is then handed to
            // LayersDelLevel.
            Layer->SetLevel(s - 1);
            if (overlap(Layer) >= 0)
                Layer->SetLevel(s);
        } else {
            // The layer goes up one level only to probe whether that place is free for it, and is
            // put back to s afterwards.
            Layer->SetLevel(s + 1);
            if (overlap(Layer) < 0)
                TTimeLineModel::LayersDelLevel(FLayers, s + 1, M0 <= P.MaxLevel);
            Layer->SetLevel(s);
        }
        if (Layer->Level() == s - 1)
            TTimeLineModel::LayersDelLevel(FLayers, s, M0 <= P.MaxLevel);
    } else if (TLayerTrack *other = FLayers->GetLayer(o); other && P.IsRigthCut) {
        if (FLayers->GetOverlayLayerLevelFirstIndex(other, other->Level() + 1) >= 0)
            TTimeLineModel::LayersIncLevel(FLayers, Layer->Level() + 1, false, -1);
        other->SetLevel(other->Level() + 1);
    } else {
        Layer->SetLevel(Layer->Level() + 1);
        if (overlap(Layer) >= 0) {
            const int32_t lv = Layer->Level();
            TTimeLineModel::LayersIncLevel(FLayers, lv, false, -1);
            // The level is set again after LayersIncLevel, so the layer ends on lv whatever that
            // call did to it.
            Layer->SetLevel(lv);
        }
        // Stops at the first level where it meets nothing: at most once per level in use.
        while (overlap(Layer) >= 0)
            Layer->SetLevel(Layer->Level() + 1);
    }
    if (GetMaxLevel() != M0)
        HeightCheck();
}

// --- gestures ---

void TTimeLineLayerVideoLayers::ShowVolumeHint(const QString &Text, int32_t Down) const
{
    TTimeLineEx *c = Control();
    if (!HintPointVolumeShow || !Mouse || !c || Text.isEmpty())
        return;
    const TPoint p = Mouse->CursorPos();
    c->NeedVolumeHint().ShowVolume(Text.chopped(1).toInt(), p.X, p.Y + Down);
}

// Equal volumes at the press mean a level line, so one number fits every X. Otherwise the value
// under X is interpolated, with volumes passed in place of Y: points at X 100 and 200 with 20 and
// 60 give 40 at X 150.
QString TTimeLineLayerVideoLayers::SegmentVolumeText(int32_t X, int64_t Vl, int64_t Vr) const
{
    if (FSoundMarkerLeftVolumeBegin == FSoundMarkerRightVolumeBegin)
        return QString::number(Vl) + QLatin1Char('%');
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    if (vi < 0 || vi >= int32_t(VisibleLayers.size()))
        return {};
    const auto &m = VisibleLayers[size_t(vi)].SoundMarkers;
    const int32_t l = FLastHitTestInfo.SMLeftIndex, r = FLastHitTestInfo.SMRightIndex;
    if (l < 0 || r < 0 || l >= int32_t(m.size()) || r >= int32_t(m.size()))
        return {};
    return QString::number(Round(
               SegmentYAt(X, TPoint{m[size_t(l)].P.X, int32_t(Vl)}, TPoint{m[size_t(r)].P.X, int32_t(Vr)}))) +
           QLatin1Char('%');
}

// Records the volumes and times at the press, from which MoveEnvelope computes each step. Returns
// true only if a point or a line of the envelope was taken.
bool TTimeLineLayerVideoLayers::PressEnvelope(int32_t X, int32_t)
{
    TTimeLineEx *c = Control();
    FLastSoundMarkerIndex = -1;
    FLastSoundMarkerLayer = -1;
    const THitTestInfoLayer &P = FLastHitTestInfo;
    TVideoLayerTrack *L = FLayers->GetVideoLayer(P.LayerIndex);
    TVolumeMapControl *v = L ? L->VolumeMapControl() : nullptr;
    if (!v)
        return false;
    if (P.IsSoundMarker && P.SoundMarkerIndex >= 0 && P.SoundMarkerIndex < v->Count()) {
        const int32_t k = P.SoundMarkerIndex;
        const TVolumePoint p = v->GetPoint(k);
        FSoundMarkerVolumeBegin = p.Volume;
        FSoundMarkerTimeBegin = p.Time;
        // A point may move only between its neighbours; the first and last are bounded by the
        // source cut instead. This keeps the points in time order.
        FSoundMarkerTimeLeft = k > 0 ? v->GetPoint(k - 1).Time : L->VideoCutBgn / 1000;
        FSoundMarkerTimeRight = k + 1 < v->Count() ? v->GetPoint(k + 1).Time : L->VideoCutEnd / 1000;
        FLastSoundMarkerIndex = k;
        FLastSoundMarkerLayer = P.LayerIndex;
        ShowVolumeHint(QString::number(p.Volume) + QLatin1Char('%'), c->Cursor() == crHandPoint ? 38 : 28);
        FIsMoving = true;
        return true;
    }
    if (P.IsSoundLine && (P.SMLeftIndex != -1 || P.SMRightIndex != -1)) {
        FSoundMarkerLeftVolumeBegin = P.SMLeftIndex >= 0 ? v->GetPoint(P.SMLeftIndex).Volume : 0;
        FSoundMarkerRightVolumeBegin = P.SMRightIndex >= 0 ? v->GetPoint(P.SMRightIndex).Volume : 0;
        // A flat end piece has one point, so the missing side copies its volume. Both sides are
        // then equal, and SegmentVolumeText never needs the index that is -1.
        if (P.SMLeftIndex < 0)
            FSoundMarkerLeftVolumeBegin = FSoundMarkerRightVolumeBegin;
        if (P.SMRightIndex < 0)
            FSoundMarkerRightVolumeBegin = FSoundMarkerLeftVolumeBegin;
        FLastSoundMarkerLayer = P.LayerIndex;
        ShowVolumeHint(SegmentVolumeText(X, FSoundMarkerLeftVolumeBegin, FSoundMarkerRightVolumeBegin), 18);
        return true;
    }
    return false;
}

// Dx and Dy are distances from the press, not from the last move, because they are added to the
// recorded start values each time.
bool TTimeLineLayerVideoLayers::MoveEnvelope(int32_t X, int32_t Dx, int32_t Dy)
{
    TTimeLineEx *c = Control();
    const THitTestInfoLayer &P = FLastHitTestInfo;
    TVideoLayerTrack *L = FLayers->GetVideoLayer(P.LayerIndex);
    TVolumeMapControl *v = L ? L->VolumeMapControl() : nullptr;
    if (!v || (Dx == 0 && Dy == 0))
        return false;
    // The owner is told once per gesture, before the first change. The cleared flag also tells
    // ReleaseEnvelope that something was changed.
    if (FFirstMouseMove) {
        FFirstMouseMove = false;
        if (c->OnBeforeChangeLayers)
            c->OnBeforeChangeLayers(c);
    }
    if (P.IsSoundMarker && P.SoundMarkerIndex >= 0 && P.SoundMarkerIndex < v->Count()) {
        TVolumePoint p;
        p.Volume = VideoVolumeMovedBy(FSoundMarkerVolumeBegin, Dy);
        // At scale 1 a second of timeline is 2 pixels, and speed converts it to source time: 10
        // pixels at speed 2 move the point by 10,000 ms.
        int64_t t = FSoundMarkerTimeBegin + Round(Dx / (2.0 * FParent->Scale()) * SpeedOf(L) * 1000);
        // std::clamp needs its upper bound to be no less than the lower one, hence the inner max.
        t = std::clamp(t, FSoundMarkerTimeLeft, std::max(FSoundMarkerTimeLeft, FSoundMarkerTimeRight));
        t = std::min(std::max(t, L->VideoCutBgn / 1000), FSoundMarkerTimeRight);
        p.Time = t;
        v->SetPoint(P.SoundMarkerIndex, p);
        FParent->Resize();
        ShowVolumeHint(QString::number(p.Volume) + QLatin1Char('%'), c->Cursor() == crHandPoint ? 38 : 28);
        return true;
    }
    const int32_t vl = VideoVolumeMovedBy(FSoundMarkerLeftVolumeBegin, Dy);
    const int32_t vr = VideoVolumeMovedBy(FSoundMarkerRightVolumeBegin, Dy);
    // Both ends get the same shift but are limited separately, so a slope can flatten: 90 and 40
    // dragged up 9 pixels become 100 and 90. An end of -1 is skipped.
    for (const auto &[k, vol] : {std::pair{P.SMLeftIndex, vl}, std::pair{P.SMRightIndex, vr}}) {
        if (k < 0 || k >= v->Count())
            continue;
        TVolumePoint p = v->GetPoint(k);
        p.Volume = vol;
        v->SetPoint(k, p);
    }
    FParent->Resize();
    ShowVolumeHint(SegmentVolumeText(X, P.SMLeftIndex >= 0 ? vl : vr, vr), 18);
    return true;
}

bool TTimeLineLayerVideoLayers::ReleaseEnvelope()
{
    TTimeLineEx *c = Control();
    c->Resize();
    // A press that never moved anything leaves the flag set and sends no change event.
    if (!FFirstMouseMove && c->OnChangeLayers)
        c->OnChangeLayers(this);
    if (TFormHintPointVolume *h = c->VolumeHint())
        h->Hide();
    return true;
}

// Adds a point to a layer that already has at least one. The stored hit info is then turned to the
// new point, so that it becomes the current one.
bool TTimeLineLayerVideoLayers::DoubleClickEnvelope(int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    THitTestInfoLayer &P = FLastHitTestInfo;
    TVideoLayerTrack *L = FLayers->GetVideoLayer(P.LayerIndex);
    if (!L || !L->VolumeMapControl() || L->VolumeMapControl()->Count() == 0)
        return false;
    FParent->FMouseDown = false;
    if (c->OnBeforeChangeLayers)
        c->OnBeforeChangeLayers(c);
    int32_t i = -1;
    int64_t t = 0;
    GetVideoLayerFromPos(TPoint{X, Y}, i, t);
    if (TVideoLayerTrack *at = FLayers->GetVideoLayer(i)) {
        const int32_t k = at->VolumeMapControl()->AddDefPoint(t);
        if (c->OnLayerAddVolumePoint)
            c->OnLayerAddVolumePoint(FLayers, i, k, t);
        P.LayerIndex = i;
        P.SoundMarkerIndex = k;
        P.IsSoundMarker = true;
        // The release reports the new point like a dragged one.
        FFirstMouseMove = false;
    }
    return true;
}

// Fixes the limits of the trim once, at its start. ApplyTrim and CalcSoundMarkers measure against
// the values stored here, and EndTrim restores the source cut from them.
void TTimeLineLayerVideoLayers::StartTrim(TLayerTrack *Base)
{
    TVideoLayerTrack *L = FLayers->GetVideoLayer(FLayers->IndexOf(Base));
    if (!L) {
        TTimeLineLayerLayers::StartTrim(Base);
        return;
    }
    if (L->Speed() == 0.0f)
        L->SetSpeed(1.0f);
    const double sp = SpeedOf(L);
    FBeginCutLeftLayer = ClampPx(L->VideoCutBgn / 1000);
    FBeginCutRightLayer = ClampPx(L->VideoCutEnd / 1000);
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    FBeginCutWidthLayer =
        vi >= 0 && vi < int32_t(VisibleLayers.size()) ? VisibleLayers[size_t(vi)].Rect.Width() : 0;
    FOldVideoLayerCutBgn = L->VideoCutBgn;
    FOldVideoLayerCutEnd = L->VideoCutEnd;
    L->FOldCutLeft = L->CutBegin;
    L->FOldCutRight = L->CutEnd;
    if (FLastHitTestInfo.IsLeftCut) {
        FCutBegin = L->CutBegin;
        // The left edge can go back only as far as there is source before the cut: a start at 5000
        // ms with 4,000,000 microseconds of unused source at speed 2 can reach 3000. At the other
        // limit 300 ms must remain, unless the layer is already shorter.
        FMinCut = std::max<int64_t>(0, L->CutBegin - Trunc(double(L->VideoCutBgn) / sp / 1000));
        FMaxCut = std::max(L->CutBegin,
                           L->CutBegin + Trunc(double(L->VideoCutEnd - L->VideoCutBgn) / sp / 1000) - 300);
    } else {
        FCutBegin = L->CutEnd;
        FMinCut = std::min(L->CutBegin + 300, L->CutEnd);
        // The right edge can go as far as the source lasts: 8,000,000 microseconds from the cut's
        // start at speed 2 allow 4000 ms of timeline.
        FMaxCut = L->CutBegin + Trunc(double(L->VideoMaxDuration - L->VideoCutBgn) / sp / 1000);
    }
}

// Each step starts from the values at the press, so rounding does not add up over a long drag.
// Moving an edge by 1000 ms at speed 2 moves the source cut by 2,000,000 microseconds.
void TTimeLineLayerVideoLayers::ApplyTrim(TLayerTrack *Base, bool Snapped, int32_t Dx)
{
    TVideoLayerTrack *L = FLayers->GetVideoLayer(FLayers->IndexOf(Base));
    if (!L) {
        TTimeLineLayerLayers::ApplyTrim(Base, Snapped, Dx);
        return;
    }
    const double sp = SpeedOf(L);
    const int64_t t = Snapped ? FParent->FMagneticTime : FCutBegin + PxTime(Dx);
    const int64_t v = std::clamp(t, FMinCut, std::max(FMinCut, FMaxCut));
    if (FLastHitTestInfo.IsLeftCut) {
        L->CutBegin = v;
        L->VideoCutBgn = FOldVideoLayerCutBgn + Trunc(double(v - FCutBegin) * sp * 1000);
    } else {
        L->CutEnd = v;
        L->VideoCutEnd = FOldVideoLayerCutEnd + Trunc(double(v - FCutBegin) * sp * 1000);
        // When the source end passes the end of the media it is pinned there, and the timeline end
        // is then derived from it so that the two agree.
        if (L->VideoCutEnd > L->VideoMaxDuration) {
            L->VideoCutEnd = L->VideoMaxDuration;
            L->CutEnd = L->GetSpeedCutEnd();
        }
    }
    CalcLayerLevel(L);
}

void TTimeLineLayerVideoLayers::EndTrim(TLayerTrack *Base)
{
    // The source cut is the owner's to set from the new span; only the span keeps the trim.
    if (TVideoLayerTrack *L = FLayers->GetVideoLayer(FLayers->IndexOf(Base))) {
        L->VideoCutBgn = FOldVideoLayerCutBgn;
        L->VideoCutEnd = FOldVideoLayerCutEnd;
    }
}

// --- painting ---

void TTimeLineLayerVideoLayers::PaintLayers(int32_t VisibleIndex, TBitmap32 &Buffer, TRect Rect, bool &Flag,
                                            bool Normal, int32_t DX, int32_t DY)
{
    TTimeLineLayerLayers::PaintLayers(VisibleIndex, Buffer, Rect, Flag, Normal, DX, DY);
    TTimeLineEx *c = Control();
    if (!c || VisibleIndex < 0 || VisibleIndex >= int32_t(VisibleLayers.size()))
        return;
    TLayerDrawInfo &e = VisibleLayers[size_t(VisibleIndex)];
    TVideoLayerTrack *L = FLayers->GetVideoLayer(e.Index);
    if (!L)
        return;
    const int32_t s = L->Select() ? 2 : 0;
    const TRect saved = Buffer.ClipRect();
    TRect strip{std::max(Rect.Left + 2, Normal ? 91 : Rect.Left), Rect.Bottom - SoundStrip, Rect.Right - 2,
                Rect.Bottom - 1};
    strip.Left = std::max(strip.Left, saved.Left);
    strip.Right = std::min(strip.Right, saved.Right);
    Buffer.SetClipRect(strip);
    if (const TWavePaintData *w = L->WavePaintData(); w && !w->IsEmpty() && !L->AudioUnplugged) {
        // Muting outranks selection in the choice of the wave colour.
        const TColor32 wave = L->MuteIconVisible() ? FColorTrackWaveMute
                              : s == 2             ? FColorTrackWaveDown
                                                   : FColorTrackWaveNormal;
        w->PaintWaveData(&Buffer, L, wave,
                         TRect{Rect.Left, Rect.Bottom - SoundStrip, Rect.Right, Rect.Bottom}, 2, false,
                         c->FrameList()->Count() > 0 ? FVolumeControlMain : nullptr, e.TrackTimeBegin,
                         2.0 * FParent->Scale() / SpeedOf(L), false, 1.0);
    }
    // Emptied on each paint, so a layer whose envelope is not drawn keeps no old line. The points
    // stored below are without the DX and DY shift.
    e.VolumeLinePoints.clear();
    const auto &m = e.SoundMarkers;
    if (!m.empty() && !L->AudioUnplugged && (!c->FDrawVolumePointOnlySelectTrack || L->Select())) {
        const TColor32 line = s == 2 ? FColorSoundLineDown : FColorSoundLineNormal;
        TPoint prev{e.Rect.Left, m.front().P.Y};
        e.VolumeLinePoints.push_back(prev);
        auto seg = [&](const TPoint &b) {
            Buffer.LineAS(prev.X + DX + (Normal ? 0 : Rect.Left), prev.Y + DY,
                          b.X + DX + (Normal ? 0 : Rect.Left), b.Y + DY, line, true);
            e.VolumeLinePoints.push_back(b);
            prev = b;
        };
        for (const TSoundMarkerInfo &k : m)
            seg(k.P);
        seg(TPoint{e.Rect.Right, m.back().P.Y});
        // Markers are drawn after all the lines so that they lie over them.
        if (FSoundMarkerBitmap && !FSoundMarkerBitmap->Empty())
            for (const TSoundMarkerInfo &k : m)
                Buffer.Draw(k.P.X - FSoundMarkerBitmap->Width() / 2 + DX + (Normal ? 0 : Rect.Left),
                            k.P.Y - FSoundMarkerBitmap->Height() / 2 + DY, *FSoundMarkerBitmap);
    }
    Buffer.SetClipRect(saved);
}
