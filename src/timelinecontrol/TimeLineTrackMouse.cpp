// Mouse editing of the music and voice rows: selecting, moving across times, levels and rows,
// trimming, and shaping the volume envelope.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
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
#include <utility>

namespace
{
// Height in pixels of one level of the music row. MoveStep, ChangeRow and DropTrack all convert
// between levels and vertical positions with it, and it must match the height the row is laid out
// with.
constexpr int32_t LevelHeight = 40;

// Puts a saved event back when the scope ends, also on an exception.
class TEventSilence
{
public:
    // The handler is moved out and the event then cleared explicitly, because a moved-from handler
    // is not guaranteed to be empty.
    explicit TEventSilence(TNotifyEvent &Event) : FEvent(Event), FSaved(std::move(Event))
    {
        FEvent = nullptr;
    }
    ~TEventSilence() { FEvent = std::move(FSaved); }
    TEventSilence(const TEventSilence &) = delete;
    TEventSilence &operator=(const TEventSilence &) = delete;

private:
    // Held by reference, so the event's owner must outlive the scope. A handler assigned while the
    // scope runs is overwritten when the saved one returns.
    TNotifyEvent &FEvent;
    TNotifyEvent FSaved;
};

// Turns a vertical drag into a volume from 0 to 100: 28 pixels are the full range and down is
// quieter. From 80, Dy = 7 gives 55 and Dy = -14 gives 130, held at 100. Callers pass the volume
// at the press, so hitting a limit loses nothing when the mouse comes back.
int32_t VolumeMovedBy(int64_t Volume, int32_t Dy)
{
    return int32_t(std::clamp<int64_t>(Volume - Round(Dy / 28.0 * 100), 0, 100));
}

void Fire(const TNotifyEvent &Event, TObject *Sender)
{
    if (Event)
        Event(Sender);
}
} // namespace

// Announces a drop at most once. MouseUp clears FDropChanged before the drop and reads it
// afterwards to decide whether OnChangeTracks is due, so a drop path that edits anything has to
// call this before its first change.
void TTimeLineLayerTracks::FireBeforeDrop()
{
    if (FDropChanged)
        return;
    FDropChanged = true;
    Fire(Control()->OnBeforeChangeTracks, Control());
}

// Time in milliseconds under client X, with the scroll position added and the left panel taken
// off. Left of the panel in an unscrolled view the result is negative; callers clamp X or the time
// they derive. The sum is made in 64 bits so a far scroll position cannot overflow.
int64_t TTimeLineLayerTracks::TimeAt(int32_t X) const
{
    const int64_t sp = FParent->HPos();
    return Round(double(int64_t(X) + sp - TimeLineLeftPanel) / (FParent->Scale() * TimeLinePixelsPerSecond) *
                 1000);
}

// Text is a number with a percent sign, which is cut off again here: "55%" shows 55. Empty text
// means that the volume could not be worked out, and no hint appears.
void TTimeLineLayerTracks::ShowVolumeHint(const QString &Text, int32_t Down) const
{
    TTimeLineEx *c = Control();
    if (!HintPointVolumeShow || !Mouse || !c || Text.isEmpty())
        return;
    const TPoint p = Mouse->CursorPos();
    c->NeedVolumeHint().ShowVolume(Text.chopped(1).toInt(), p.X, p.Y + Down);
}

// Vl and Vr are the current volumes of the segment's ends, but the volumes at the press decide
// whether it is flat. A flat segment needs no marker positions, which is what lets a segment with
// only one end point get a text too.
QString TTimeLineLayerTracks::SegmentVolumeText(int32_t X, int64_t Vl, int64_t Vr) const
{
    if (FSoundMarkerLeftVolumeBegin == FSoundMarkerRightVolumeBegin)
        return QString::number(Vl) + QLatin1Char('%');
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    if (vi < 0 || vi >= int32_t(VisibleTracks.size()))
        return {};
    const auto &m = VisibleTracks[size_t(vi)].SoundMarkers;
    const int32_t l = FLastHitTestInfo.SMLeftIndex, r = FLastHitTestInfo.SMRightIndex;
    if (l < 0 || r < 0 || l >= int32_t(m.size()) || r >= int32_t(m.size()))
        return {};
    // The volumes travel as the Y of the two points, so the interpolation for the drawn line
    // yields the volume under X.
    const double v =
        SegmentYAt(X, TPoint{m[size_t(l)].P.X, int32_t(Vl)}, TPoint{m[size_t(r)].P.X, int32_t(Vr)});
    return QString::number(Round(v)) + QLatin1Char('%');
}

// Looks for a border that the pressed piece already sits on: first in its own row, then on the
// video layers, then on the clips. State 2 marks that border as let go, so that it does not catch
// the piece again at the first movement.
void TTimeLineLayerTracks::StartSnapSearch()
{
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    if (!FParent->UseMagneticTracks || vi < 0 || vi >= int32_t(VisibleTracks.size()))
        return;
    const int32_t x0 = VisibleTracks[size_t(vi)].Rect.Left;
    int32_t c = FindNearBorderPosition(x0, FLastHitTestInfo.TrackIndex, FParent->FMagneticTime);
    if (c < 0)
        c = FParent->LayerVideoLayers->FindNearBorderPosition(x0, -1, FParent->FMagneticTime);
    if (c < 0)
        c = FParent->LayerSlides->FindNearBorderPosition(x0, -1, FParent->FMagneticTime);
    if (c >= 0) {
        FParent->FMagneticState = 2;
        FParent->FMagneticPosOld = x0;
    }
}

// Stores what was hit in FLastHitTestInfo, which MouseMove and MouseUp go by until the button is
// released, and records the values at the press. Each drag step is computed from those values and
// not from the step before, so rounding does not add up.
void TTimeLineLayerTracks::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    if (!c || !FTracks)
        return;
    TTimeLineModel *model = c->Model();
    FParent->FMagneticState = 0;
    // Kept in screen coordinates; MouseMove takes its distances from here and adds the scrolling
    // since the press.
    FLastMouseDown = c->ClientToScreen(TPoint{X, Y});
    FFirstMouseMove = true;
    FCutIndex = -1;
    FCutRect = TRect{0, 0, 0, 0};
    FLastHitTestInfo = HitTestInfoAtPos(X, Y);
    if (TTimeLineLayerTracks *o = OtherRow())
        o->FLastHitTestInfo.VisibleIndex = -1;
    ClearLastSoundMarkerInfo();
    THitTestInfoTrack &H = FLastHitTestInfo;
    TMusicTrack *t = FTracks->GetTrack(H.TrackIndex);
    // Time borders of the piece at the press. TrimMove measures snapping from them, and MouseUp
    // compares with them to see whether the trim changed anything.
    auto beginValues = [&] {
        FBeginCutLeftTrack = ClampPx(t->TimeStart());
        FBeginCutRightTrack = ClampPx(t->TimeEnd());
        FBeginCutWidthTrack = H.VisibleIndex >= 0 && H.VisibleIndex < int32_t(VisibleTracks.size())
                                  ? VisibleTracks[size_t(H.VisibleIndex)].Rect.Width()
                                  : 0;
        t->FOldCutLeft = FBeginCutLeftTrack;
        t->FOldCutRight = FBeginCutRightTrack;
    };
    // Needs a valid t. Everything else is let go first, since DeselectTracks would also clear t if
    // it were selected earlier.
    auto selectOnly = [&] {
        model->DeselectAll(-1);
        model->DeselectLayers(-1);
        model->DeselectTracks();
        t->SetSelect(true);
    };
    // A press on the piece's body or on its volume line makes it the only selection, quietly for
    // the items let go.
    auto selectOnlySilently = [&] {
        // Five lists can lose a selection here, so each gets its own guard; all the handlers are
        // back in place when the lambda returns.
        TEventSilence a(c->FrameList()->OnUnSelect), b(model->LayersList()->OnUnSelect),
            d(model->VideoLayersList()->OnUnSelect), e(model->TrackList()->OnUnSelect),
            f(model->RecordsTrackList()->OnUnSelect);
        selectOnly();
    };

    if (Shift.Contains(ssDouble)) {
        if (t && t->VolumeMapControl() && t->VolumeMapControl()->Count() > 0 && Button == mbLeft &&
            H.IsSoundLine) {
            // With the flag down, MouseMove does not treat the rest of the double click as a drag.
            FParent->FMouseDown = false;
            // Raised before the point is added, so a handler still sees the envelope as it was.
            Fire(c->OnBeforeChangeTracks, c);
            int32_t i = -1;
            int64_t tt = 0;
            GetTrackFromPos(TPoint{X, Y}, i, tt);
            if (TMusicTrack *ti = FTracks->GetTrack(i)) {
                const int32_t k = ti->VolumeMapControl()->AddDefPoint(tt);
                if (c->OnAddVolumePoint)
                    c->OnAddVolumePoint(FTracks, i, k, tt);
                // The hit info is switched to the new point, so MouseUp handles this press as one
                // on a volume point.
                H.TrackIndex = i;
                H.SoundMarkerIndex = k;
                H.IsSoundMarker = true;
            }
        } else if (H.TrackIndex != -1 && H.IsTrack && Button == mbLeft) {
            FParent->FMouseDown = false;
            if (c->OnDblClickTrack)
                c->OnDblClickTrack(this, H.TrackIndex);
        } else if (H.TrackIndex == -1 && !H.IsTrack && Button == mbLeft) {
            FParent->FMouseDown = false;
            if (c->OnDblClickHintFrame && c->OnAddTrackClick)
                c->OnAddTrackClick(c, FTracks);
        }
    } else if (H.IsTrack && H.TrackIndex != -1 && H.IsBtnEffect == btnNone) {
        if (t) {
            selectOnlySilently();
            beginValues();
        }
        FIsMoving = true;
    } else if (H.IsSoundMarker && t && H.SoundMarkerIndex != -1 && t->VolumeMapControl()) {
        selectOnlySilently();
        const TVolumeMapControl &v = *t->VolumeMapControl();
        const int32_t k = H.SoundMarkerIndex;
        const TVolumePoint p = v.GetPoint(k);
        FSoundMarkerVolumeBegin = p.Volume;
        FSoundMarkerTimeBegin = p.Time;
        // The point may move only between its neighbours. The first and last points have the cut's
        // ends as the missing neighbour, so with k = 0 the left bound is CutBegin.
        FSoundMarkerTimeLeft = k > 0 ? v.GetPoint(k - 1).Time : t->CutBegin;
        FSoundMarkerTimeRight = k + 1 < v.Count() ? v.GetPoint(k + 1).Time : t->CutEnd;
        FLastSoundMarkerIndex = k;
        FLastSoundMarkerTrack = H.TrackIndex;
        ShowVolumeHint(QString::number(FSoundMarkerVolumeBegin) + QLatin1Char('%'),
                       c->Cursor() == crHandPoint ? 38 : 28);
        FIsMoving = true;
    } else if (H.IsSoundLine && t && (H.SMLeftIndex != -1 || H.SMRightIndex != -1) && t->VolumeMapControl()) {
        // Unlike the other drags, this one does not set FIsMoving, so it starts neither the snap
        // search nor the timer below.
        selectOnlySilently();
        const TVolumeMapControl &v = *t->VolumeMapControl();
        FSoundMarkerLeftVolumeBegin = H.SMLeftIndex >= 0 ? v.GetPoint(H.SMLeftIndex).Volume : 0;
        FSoundMarkerRightVolumeBegin = H.SMRightIndex >= 0 ? v.GetPoint(H.SMRightIndex).Volume : 0;
        // Before the first point or after the last the line has one end only. The missing end
        // takes the other's volume, for example 60 and 60, which makes the segment count as flat
        // in SegmentVolumeText.
        if (H.SMLeftIndex < 0)
            FSoundMarkerLeftVolumeBegin = FSoundMarkerRightVolumeBegin;
        if (H.SMRightIndex < 0)
            FSoundMarkerRightVolumeBegin = FSoundMarkerLeftVolumeBegin;
        FLastSoundMarkerTrack = H.TrackIndex;
        ShowVolumeHint(SegmentVolumeText(X, FSoundMarkerLeftVolumeBegin, FSoundMarkerRightVolumeBegin), 18);
    } else if ((H.IsLeftCut || H.IsRigthCut) && t) {
        // A trim fixes its limits at the press: FCutBegin is the starting value of the dragged
        // edge, whichever it is, and FMinCut and FMaxCut bound it in file time.
        beginValues();
        selectOnly();
        if (t->Speed() == 0.0f)
            t->SetSpeed(1.0f);
        FIsMoving = true;
        const bool voice = !IsMusicRow();
        FSilenceBegin = 0;
        if (H.IsLeftCut) {
            FCutBegin = t->CutBegin;
            FMinCut = 0;
            if (voice) {
                // In the voice row the left edge may grow only into the silence before the piece:
                // CutBegin 2000 with 500 of silence gives a lower limit of 1500. Music pieces can
                // go to another level instead, so their limit is the start of the file.
                FSilenceBegin = t->GetSilenceDuration(false);
                FMinCut = std::max<int64_t>(0, FCutBegin - FSilenceBegin);
            }
            // At least 300 ms must remain. A piece already shorter cannot shrink further: with
            // CutBegin 1000 and CutEnd 1200 the limit would be 900, so it becomes 1000 and the
            // edge can only move outwards. The right edge follows the same rule.
            FMaxCut = std::max(FCutBegin, t->CutEnd - 300);
        } else {
            FCutBegin = t->CutEnd;
            FMinCut = std::min(t->CutBegin + 300, FCutBegin);
            FMaxCut = t->Duration;
            if (voice && H.TrackIndex + 1 < FTracks->Count()) {
                // The room on the right is the silence that belongs to the next voice piece. The
                // last piece is limited by its file's duration alone.
                FSilenceBegin = FTracks->GetTrack(H.TrackIndex + 1)->GetSilenceDuration(false);
                FMaxCut = std::min(FMaxCut, FCutBegin + FSilenceBegin);
            }
        }
        FCutIndex = H.TrackIndex;
        if (H.VisibleIndex >= 0 && H.VisibleIndex < int32_t(VisibleTracks.size()))
            FCutRect = VisibleTracks[size_t(H.VisibleIndex)].Rect;
    } else if (H.TrackIndex == -1 && (model->IsTracksSelect() > 0 || model->IsRecordsSelect() > 0)) {
        // Empty row space: the rows' pieces let go, so no command takes one the user did not click.
        model->DeselectTracks();
        c->Invalidate();
    }
    if (!Shift.Contains(ssDouble) && FIsMoving) {
        StartSnapSearch();
        // MouseMove adds the difference to this position to its distance, so a drag goes on
        // correctly while the view scrolls.
        FLastHScrollPosition = FParent->HPos();
        FParent->MovingPos = TPoint{X, -1};
        c->TimerHelper()->SetTag(4);
        c->TimerHelper()->SetEnabled(true);
    }
    // The time cursor follows a press on a track, its borders or an unselected track's icon.
    t = FTracks->GetTrack(H.TrackIndex);
    if ((H.IsTrack || H.IsLeftCut || H.IsRigthCut) && t && (H.IsBtnEffect == btnNone || !t->Select())) {
        if (H.IsBtnEffect != btnNone)
            selectOnly();
        // The upper bound is raised to the panel's width because std::clamp needs ordered bounds,
        // which a very narrow control would not give.
        const int32_t x = std::clamp(X, TimeLineLeftPanel, std::max(TimeLineLeftPanel, c->Width()));
        const int64_t tm = TimeAt(x);
        if (tm != FParent->TimePosition()) {
            FParent->FTimePosition = tm;
            Fire(c->OnMoveChangeTime, c);
        }
    }
}

// Moves one edge of the pressed piece. Dx comes in as the distance from the press, scrolling
// included, and is replaced by the distance to the border when the edge snaps.
void TTimeLineLayerTracks::TrimMove(int32_t X, int32_t Y, int32_t &Dx)
{
    TTimeLineEx *c = Control();
    TTimeLineBlock &v = *FParent;
    TMusicTrack *t = FTracks->GetTrack(FLastHitTestInfo.TrackIndex);
    if (!t)
        return;
    // Distances on the time axis are file time scaled by the speed, snapped ones as well.
    const double speed = t->Speed() > 0 ? double(t->Speed()) : 1.0;
    // State 1 holds the edge at FMagneticPosOld; state 2 has let it go. With a border at 300, the
    // edge is released once X is more than 14 pixels away, say at 315, and going back to 305 does
    // not catch it again. Only beyond 50.4 pixels, or at another border that fits, can it snap
    // anew.
    if (v.UseMagneticTracks) {
        if (v.FMagneticState == 2 && std::abs(X - v.FMagneticPosOld) > 50.4)
            v.FMagneticState = 0;
        // The found time stays in a local until it passes fits, so a border that the trim cannot
        // reach leaves FMagneticTime as it was.
        int64_t bt = -1;
        int32_t cb = v.LayerLayers->FindNearBorderPosition(X, -1, bt);
        if (cb <= 0)
            cb = v.LayerVideoLayers->FindNearBorderPosition(X, -1, bt);
        if (cb <= 0)
            cb = v.LayerSlides->FindNearBorderPosition(X, -1, bt);
        const int32_t snapDx = c->ClientToScreen(TPoint{cb, Y}).X - FLastMouseDown.X;
        // Whether the edge can reach time m within its cut limits. At speed 2, a left edge at 5000
        // and a border at 5400 need 800 ms of file time; with FCutBegin 1000 and FMaxCut 1500 only
        // 500 are left, so the border is passed over.
        auto fits = [&](int64_t m) {
            const int64_t d = Round(
                double(m - (FLastHitTestInfo.IsLeftCut ? FBeginCutLeftTrack : FBeginCutRightTrack)) * speed);
            return FLastHitTestInfo.IsLeftCut
                       ? (FMinCut - FCutBegin <= d && d <= FMaxCut - FCutBegin)
                       : (d >= FMinCut - FCutBegin && (FMaxCut < 0 || d <= FMaxCut - FCutBegin));
        };
        if (cb > 0 && cb == v.FMagneticPosOld) {
            if (v.FMagneticState != 2) {
                if (std::abs(X - cb) > 14) {
                    if (v.FMagneticState == 3)
                        v.FMagneticState = 0;
                    else if (v.FMagneticState == 1)
                        v.FMagneticState = 2;
                } else if (fits(bt)) {
                    v.FMagneticTime = bt;
                    if (v.FMagneticState == 0)
                        v.FMagneticState = 1;
                    Dx = snapDx;
                }
            }
        } else if (cb > 0) {
            if (fits(bt)) {
                v.FMagneticTime = bt;
                v.FMagneticState = 1;
                v.FMagneticPosOld = cb;
                Dx = snapDx;
            }
        } else if (v.FMagneticState == 1) {
            v.FMagneticState = 2;
        }
    }
    // Raised once per press and before the cut is touched, so a handler sees the state before the
    // trim.
    if (Dx != 0 && FFirstMouseMove) {
        FFirstMouseMove = false;
        Fire(c->OnBeforeChangeTracks, c);
    }
    const bool snapped = v.FMagneticState == 1;
    // Pixels become seconds on the axis and then file time. If a second takes 50 pixels on screen,
    // 100 pixels at speed 2 are 2 s on the axis and 4000 ms of the file. While snapped the cut is
    // taken from FMagneticTime and this value is unused.
    const int64_t d = Round(Dx / (TimeLinePixelsPerSecond * v.Scale()) * speed * 1000);
    if (FLastHitTestInfo.IsLeftCut) {
        const int64_t cut =
            snapped ? FCutBegin + Round(double(v.FMagneticTime - FBeginCutLeftTrack) * speed) : FCutBegin + d;
        t->CutBegin = std::clamp(cut, FMinCut, std::max(FMinCut, FMaxCut));
        // The start follows the clamped cut, not the mouse, so the sound keeps its place on the
        // axis. At speed 2, a cut going from 1000 to 1800 moves a start of 5000 to 5400.
        t->SetTimeStart(
            std::max<int64_t>(0, Round(double(t->CutBegin - FCutBegin) / speed) + FBeginCutLeftTrack));
    } else {
        const int64_t cut = snapped ? FCutBegin + Round(double(v.FMagneticTime - FBeginCutRightTrack) * speed)
                                    : FCutBegin + d;
        t->CutEnd = std::clamp(cut, FMinCut, std::max(FMinCut, FMaxCut));
    }
    // A changed length can make a music piece overlap others, so its level and the row's height
    // are worked out again. Voice pieces stay on one level and only need their rectangles
    // refreshed.
    if (IsMusicRow()) {
        CalcTrackLevel(t);
        HeightCheck();
    } else {
        UpdateVisibleTracks();
    }
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    if (vi >= 0 && vi < int32_t(VisibleTracks.size())) {
        // The piece may have changed its level, so the rectangle follows it vertically, while its
        // left and right stay as they were at the press.
        FCutRect.Top = VisibleTracks[size_t(vi)].Rect.Top;
        FCutRect.Bottom = VisibleTracks[size_t(vi)].Rect.Bottom;
    }
    c->Resize();
    v.FTimePosition = FLastHitTestInfo.IsRigthCut ? t->TimeEnd() : t->TimeStart();
    Fire(c->OnMoveChangeTime, c);
}

// Moves only the drag overlay and the snap state; the piece itself keeps its time and level until
// MouseUp drops it. Snapping goes by the piece's left edge, not by the pointer.
void TTimeLineLayerTracks::MoveStep(int32_t X, int32_t Y, int32_t Dx, int32_t Dy)
{
    TTimeLineEx *c = Control();
    TTimeLineBlock &v = *FParent;
    TMusicTrack *t = FTracks->GetTrack(FLastHitTestInfo.TrackIndex);
    if (!t)
        return;
    TTimeLineLayerTracks &voice = *v.LayerRecords;
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    if (v.UseMagneticTracks && vi >= 0 && vi < int32_t(VisibleTracks.size())) {
        int32_t x = VisibleTracks[size_t(vi)].Rect.Left + Dx;
        if (v.FMagneticState == 2 && std::abs(x - v.FMagneticPosOld) > 50.4)
            v.FMagneticState = 0;
        int32_t cb = -1;
        bool docked = false;
        // Over the voice row the piece docks to the one under the pointer, before or behind it
        // depending on the half. With a piece from 200 to 300, X = 260 is past the middle at 250,
        // so it docks at 300 with that piece's end time.
        if (Y >= voice.Top() && c->MovingForm()) {
            const TTrackMovingInfo q = voice.GetIndexTrackForMovingPos(IsMusicRow());
            // q.Index counts visible entries, so it goes through the entry's Index to reach the
            // track in the list.
            const TMusicTrack *e = q.Index >= 0 && q.Index < int32_t(voice.VisibleTracks.size())
                                       ? voice.FTracks->GetTrack(voice.VisibleTracks[size_t(q.Index)].Index)
                                       : nullptr;
            if (e) {
                if (X > q.Rect.Left + (q.Rect.Right - q.Rect.Left) / 2) {
                    cb = q.Rect.Right;
                    v.FMagneticTime = e->TimeEnd();
                } else {
                    cb = q.Rect.Left;
                    v.FMagneticTime = e->TimeStart();
                }
                x = cb;
                v.FMagneticState = 0;
                docked = true;
            }
        }
        // The searches run from the own row outwards, and the first that finds a border wins; a
        // negative result means none.
        if (!docked) {
            cb = FindNearBorderPosition(x, FLastHitTestInfo.TrackIndex, v.FMagneticTime);
            if (cb < 0)
                cb = v.LayerLayers->FindNearBorderPosition(x, -1, v.FMagneticTime);
            if (cb < 0)
                cb = v.LayerVideoLayers->FindNearBorderPosition(x, -1, v.FMagneticTime);
            if (cb < 0)
                cb = v.LayerSlides->FindNearBorderPosition(x, -1, v.FMagneticTime);
        }
        v.UpdateMagnetic(x, cb);
    }
    // The overlay starts at the height of the piece's present level and follows the vertical drag.
    // The sum is made in 64 bits and limited before it becomes a coordinate.
    const int32_t yo =
        c->ClientToScreen(TPoint{X, ClampPx(int64_t(FTop) + int64_t(t->Level()) * LevelHeight + Dy)}).Y;
    const bool inVoice = Y >= voice.Top();
    voice.DisablePaintSeparator = !inVoice;
    v.LayerMusic->DisablePaintSeparator = inVoice;
    v.MovingPos.Y = Y;
    v.SetIsMoving(this, mmTrack);
    const TPoint mouse = Mouse ? Mouse->CursorPos() : c->ClientToScreen(TPoint{X, Y});
    int32_t left;
    if (v.UseMagneticTracks && v.FMagneticState == 1) {
        // A snapped overlay stands at the border. If that border is scrolled out of view, the
        // overlay stays with the mouse.
        left = v.FMagneticPosOld < TimeLineLeftPanel || v.FMagneticPosOld > c->Width()
                   ? mouse.X - v.MovingPoint.X
                   : c->ClientToScreen(TPoint{ClampPx(v.FMagneticPosOld), Y}).X;
    } else {
        // The drop computes its time from MovingPos.X, so the clamp keeps an unsnapped piece from
        // landing at a time outside the visible width.
        v.MovingPos.X = std::clamp(X, 0, std::max(0, c->Width()));
        left = mouse.X - v.MovingPoint.X;
    }
    if (TFormTimeLineMoving *o = c->MovingForm()) {
        o->SetLeft(left);
        o->SetTop(yo);
    }
}

// With the left button held this continues the drag that MouseDown prepared; otherwise it only
// updates the cursor and the enter and leave events of the pieces.
void TTimeLineLayerTracks::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    if (!c || !FTracks)
        return;
    TTimeLineBlock &v = *FParent;
    TPoint S = c->ClientToScreen(TPoint{X, Y});
    if (v.FMouseDown && Shift.Contains(ssLeft)) {
        v.MovingPos = TPoint{X, Y};
        TImageScrollBar *sb = c->ScrollBar();
        const int32_t sp = v.HPos();
        // At an edge towards which the view can still scroll, only the position is stored and the
        // piece is left alone for this step.
        if ((X < TimeLineLeftPanel && sp > 0) || (X > c->Width() - 6 && sb && sp < sb->Max())) {
            v.MovingPos = TPoint{std::max(X, 0), Y};
            return;
        }
        // Scrolling counts as mouse travel: 20 pixels of movement while the view scrolled by 60
        // make dx = 80.
        S.X += sp - FLastHScrollPosition;
        int32_t dx = S.X - FLastMouseDown.X;
        const int32_t dy = S.Y - FLastMouseDown.Y;
        THitTestInfoTrack &H = FLastHitTestInfo;
        TMusicTrack *t = FTracks->GetTrack(H.TrackIndex);
        auto firstChange = [&](bool Changed) {
            if (Changed && FFirstMouseMove) {
                FFirstMouseMove = false;
                Fire(c->OnBeforeChangeTracks, c);
            }
        };
        if (H.IsSoundMarker && t && H.SoundMarkerIndex != -1 && t->VolumeMapControl()) {
            firstChange(dx != 0 || dy != 0);
            if (dx != 0 || dy != 0) {
                TVolumePoint p;
                p.Volume = VolumeMovedBy(FSoundMarkerVolumeBegin, dy);
                // Horizontal travel in file time: at scale 10 and speed 1.5, dx = 40 is 2 s on the
                // axis and moves the point by 3000 ms.
                int64_t tm = FSoundMarkerTimeBegin + Round(dx / (2.0 * v.Scale()) *
                                                           double(t->Speed() > 0 ? t->Speed() : 1.0f) * 1000);
                tm = std::max(tm, FSoundMarkerTimeLeft);
                tm = std::min(tm, FSoundMarkerTimeRight);
                tm = std::max(tm, t->CutBegin);
                // The right bound is applied again at the end, so it wins if CutBegin lies beyond
                // it.
                tm = std::min(tm, FSoundMarkerTimeRight);
                p.Time = tm;
                t->VolumeMapControl()->SetPoint(H.SoundMarkerIndex, p);
                v.Resize();
                ShowVolumeHint(QString::number(p.Volume) + QLatin1Char('%'),
                               c->Cursor() == crHandPoint ? 38 : 28);
            }
        } else if (H.IsSoundLine && t && (H.SMLeftIndex != -1 || H.SMRightIndex != -1) &&
                   t->VolumeMapControl()) {
            firstChange(dx != 0 || dy != 0);
            if (dx != 0 || dy != 0) {
                TVolumeMapControl &m = *t->VolumeMapControl();
                // Both ends move by the same amount, so the slope stays until one reaches a limit.
                // Ends at 90 and 50 dragged up by 14 pixels both stand at 100; back at the start
                // they are 90 and 50 again.
                const int32_t vl = VolumeMovedBy(FSoundMarkerLeftVolumeBegin, dy);
                const int32_t vr = VolumeMovedBy(FSoundMarkerRightVolumeBegin, dy);
                for (const auto &[k, vol] : {std::pair{H.SMLeftIndex, vl}, std::pair{H.SMRightIndex, vr}}) {
                    // A side without a point has index -1 and is skipped.
                    if (k < 0 || k >= m.Count())
                        continue;
                    TVolumePoint p = m.GetPoint(k);
                    p.Volume = vol;
                    m.SetPoint(k, p);
                }
                v.Resize();
                ShowVolumeHint(SegmentVolumeText(X, H.SMLeftIndex >= 0 ? vl : vr, vr), 18);
            }
        } else if ((H.IsLeftCut || H.IsRigthCut) && t) {
            TrimMove(X, Y, dx);
        } else if (H.IsTrack && t && H.IsBtnEffect == btnNone && c->MouseButton == mbLeft &&
                   (std::abs(dx) > 3 || std::abs(dy) > 3 || v.MovingMode != mmNone)) {
            MoveStep(X, Y, dx, dy);
        }
    } else if (S != FLastMouseMove) {
        const THitTestInfoTrack h = HitTestInfoAtPos(X, Y);
        if (Screen)
            Screen->SetCursor(h.Cursor == -1 ? crDefault : h.Cursor);
        if (h.IsLeftCut || h.IsRigthCut)
            c->CursorDragTag = 6;
        if (h.IsTrack) {
            // The enter event is also raised again for the same piece when the cursor tag was
            // changed in the meantime. The leave event of the former piece comes first.
            if (FTrackIndexMouseMoved != h.TrackIndex || c->CursorDragTag != 8) {
                if (FTrackIndexMouseMoved != -1 && c->OnTrackMouseLeave)
                    c->OnTrackMouseLeave(c, this, FTrackIndexMouseMoved);
                FTrackIndexMouseMoved = h.TrackIndex;
                if (c->OnTrackMouseEnter)
                    c->OnTrackMouseEnter(c, this, h.TrackIndex);
                c->CursorDragTag = 8;
            }
        } else if (FTrackIndexMouseMoved != -1) {
            if (c->OnTrackMouseLeave)
                c->OnTrackMouseLeave(c, this, FTrackIndexMouseMoved);
            FTrackIndexMouseMoved = -1;
            c->CursorDragTag = 0;
        }
    }
    FLastMouseMove = S;
}

// Finishes whatever MouseDown started, chosen by the same hit info. That info and the snap state
// are reset only at the end, since the drop still reads them.
void TTimeLineLayerTracks::MouseUp(TMouseButton, TShiftState, int32_t, int32_t Y)
{
    TTimeLineEx *c = Control();
    if (!c || !FTracks)
        return;
    TTimeLineBlock &v = *FParent;
    FCutIndex = -1;
    FCutRect = TRect{0, 0, 0, 0};
    FIsMoving = false;
    THitTestInfoTrack &H = FLastHitTestInfo;
    TMusicTrack *t = FTracks->GetTrack(H.TrackIndex);
    if ((H.IsSoundMarker && t && H.SoundMarkerIndex != -1) ||
        (H.IsSoundLine && t && (H.SMLeftIndex != -1 || H.SMRightIndex != -1))) {
        c->Resize();
        Fire(c->OnChangeTracks, c);
        if (TFormHintPointVolume *h = c->VolumeHint())
            h->Hide();
    } else if ((H.IsLeftCut || H.IsRigthCut) && t) {
        if ((H.IsLeftCut && t->TimeStart() != FBeginCutLeftTrack) ||
            (H.IsRigthCut && t->TimeEnd() != FBeginCutRightTrack)) {
            c->Resize();
            Fire(c->OnChangeTracks, c);
        }
    } else if (H.IsTrack && t && v.MovingMode != mmNone) {
        FDropChanged = false;
        const int32_t voiceTop = v.LayerRecords->Top();
        const bool music = IsMusicRow();
        // The voice row lies below the music row, so its top decides which row the piece was
        // released over.
        if ((music && Y >= voiceTop) || (!music && Y < voiceTop))
            ChangeRow(*OtherRow());
        else
            DropTrack();
        // Both rows are refreshed because a change of row alters both lists.
        v.LayerMusic->UpdateVisibleTracks();
        v.LayerRecords->UpdateVisibleTracks();
        if (TFormTimeLineMoving *o = c->MovingForm())
            o->Hide();
        // A drop that changed nothing reports nothing.
        if (FDropChanged && c->OnChangeTracks)
            c->OnChangeTracks(&v);
        c->Resize();
    }
    v.SetIsMoving(this, mmNone);
    H.VisibleIndex = -1;
    H.TrackIndex = -1;
    c->InvalidateComponent(false);
    v.FMagneticState = 0;
    v.FMagneticPosOld = -1;
    v.LayerMusic->DisablePaintSeparator = false;
    v.LayerRecords->DisablePaintSeparator = false;
}

// Moves the pressed piece to the other row by inserting a copy there and deleting the original
// afterwards. The original must stay in its list until the copy is placed, as its data is read up
// to then.
void TTimeLineLayerTracks::ChangeRow(TTimeLineLayerTracks &Dst)
{
    TTimeLineEx *c = Control();
    TTimeLineBlock &v = *FParent;
    THitTestInfoTrack &H = FLastHitTestInfo;
    TMusicTrack *o = FTracks->GetTrack(H.TrackIndex);
    if (!o || !Dst.FTracks)
        return;
    FireBeforeDrop();
    FTracks->SetLastSelectIndex(-1);
    auto owned = std::make_unique<TMusicTrack>(Dst.FTracks);
    TMusicTrack *n = owned.get();
    {
        // Copying may carry over the selection, which should not be reported as the user selecting
        // something in the target row.
        TEventSilence s(Dst.FTracks->OnSelect);
        n->Assign(o);
    }
    n->SetLevel(0);
    // Time between the piece's left edge and the grab point. It is taken off the pointer's time so
    // that the edge, not the pointer, sets the start.
    const int64_t grab = Round(H.DxDy.X / (v.Scale() * TimeLinePixelsPerSecond) * 1000);
    int32_t p = -1;
    int64_t start;
    const bool toVoice = &Dst == v.LayerRecords.get();
    if (v.UseMagneticTracks && v.FMagneticState == 1) {
        start = std::max<int64_t>(0, v.FMagneticTime);
        if (toVoice) {
            // The start must be set before the query, which looks for pieces overlapping n at its
            // present time.
            n->SetTimeStart(start);
            p = Dst.FTracks->GetOverlayTrackLevelFirstIndex(n, -1);
        }
    } else {
        start = std::max<int64_t>(0, TimeAt(v.MovingPos.X) - grab);
    }
    n->SetTimeStart(start);
    {
        // FireBeforeDrop above has announced the change. The target row has its own FDropChanged,
        // so its DropTrack could otherwise announce it a second time.
        TEventSilence s(c->OnBeforeChangeTracks);
        if (toVoice) {
            int32_t pos;
            if (p < 0) {
                // The list takes ownership on release; n still points to the piece and is used
                // below.
                pos = Dst.FTracks->AddTrack(owned.release(), true);
            } else {
                int32_t overlay = -1;
                Dst.FTracks->InsertTrack(p, owned.release(), true, overlay);
                pos = p;
                if (const TMusicTrack *next = Dst.FTracks->GetTrack(p + 1)) {
                    // How far the new piece reaches into the next: start 4000 and length 3000
                    // against a next start of 5000 give 2000, which is taken from the silences
                    // behind it.
                    const int64_t ov = start + n->GetCutDuration() - next->TimeStart();
                    if (ov > 0)
                        Dst.FTracks->ShortenSilenceInterval(p + 1, Dst.FTracks->Count() - 1, ov);
                }
            }
            n->SetLevel(0);
            // The target row gets the press data as if the piece had been pressed there, since its
            // DropTrack works from its own hit info.
            Dst.FLastMouseDown = FLastMouseDown;
            Dst.FLastHitTestInfo = H;
            Dst.FLastHitTestInfo.TrackIndex = pos;
            Dst.FTracks->SetLastSelectIndex(pos);
            Dst.UpdateVisibleTracks();
            Dst.FLastHitTestInfo.VisibleIndex = int32_t(Dst.VisibleTracks.size()) - 1;
            // An inserted piece is already in place; one that was only appended still needs
            // DropTrack to find its position in time.
            if (p < 0)
                Dst.DropTrack();
        } else {
            const TPoint top = c->ClientToScreen(TPoint{0, Dst.Top()});
            const int32_t mouseY = Mouse ? Mouse->CursorPos().Y : top.Y;
            const int64_t d = std::max(0, mouseY - top.Y);
            const int32_t m = Dst.GetMaxLevel();
            // The level under the mouse, with at most one new level below the last. With m = 2, d
            // = 100 gives level 2, d = 101 is past the middle of the last level and gives 3, and d
            // = 300 gives 7, limited to 3.
            int64_t lv = d / LevelHeight;
            if (d % LevelHeight > 20 && lv == m)
                lv = int64_t(m) + 1;
            lv = std::min<int64_t>(lv, int64_t(m) + 1);
            Dst.TracksDelLevel(0, true);
            n->SetLevel(int32_t(lv));
            // If the level is taken at that time, the levels from there on make room. Otherwise,
            // when removing a level has lowered the maximum, the piece comes down with it so that
            // no gap is left.
            if (Dst.FTracks->GetOverlayTrackLevelFirstIndex(n, -1) >= 0)
                Dst.TracksIncLevel(n->Level(), false, -1);
            else if (const int32_t now = Dst.GetMaxLevel(); now < m && now < n->Level())
                n->SetLevel(now);
            int32_t overlay = -1;
            const int32_t pos = Dst.FTracks->AddTrack(owned.release(), false, overlay);
            Dst.HeightCheck();
            Dst.FTracks->SetLastSelectIndex(pos);
        }
        Dst.FLastMouseDown = FLastMouseDown;
        // For the voice row the indices set during the drop must survive the copy of H, whose own
        // indices belong to the source row.
        const int32_t keepIndex = Dst.FLastHitTestInfo.TrackIndex,
                      keepVisible = Dst.FLastHitTestInfo.VisibleIndex;
        Dst.FLastHitTestInfo = H;
        if (toVoice) {
            Dst.FLastHitTestInfo.TrackIndex = keepIndex;
            Dst.FLastHitTestInfo.VisibleIndex = keepVisible;
        }
        Dst.UpdateVisibleTracks();
    }
    // Read before DelTrack, after which o must not be used.
    const int32_t formerLevel = o->Level();
    H.IsTrack = false;
    FTracks->DelTrack(H.TrackIndex, false);
    if (toVoice)
        TracksDelLevel(formerLevel, true);
}

// Places the piece within its own row; ChangeRow also calls it for the voice row after appending a
// copy there. The music row sets time and level and returns early, while the voice row keeps its
// pieces on one level, in time order and without overlap.
void TTimeLineLayerTracks::DropTrack()
{
    TTimeLineEx *c = Control();
    TTimeLineBlock &v = *FParent;
    THitTestInfoTrack &H = FLastHitTestInfo;
    TMusicTrack *t = FTracks ? FTracks->GetTrack(H.TrackIndex) : nullptr;
    if (!c || !t)
        return;
    const TTrackMovingInfo q = GetIndexTrackForMovingPos(false);
    const int64_t grab = Round(H.DxDy.X / (v.Scale() * TimeLinePixelsPerSecond) * 1000);
    const int64_t mt = TimeAt(v.MovingPos.X) - grab;
    const bool snapped = v.FMagneticState == 1;
    auto entryTrack = [&](int32_t k) {
        return k >= 0 && k < int32_t(VisibleTracks.size()) ? FTracks->GetTrack(VisibleTracks[size_t(k)].Index)
                                                           : nullptr;
    };
    if (IsMusicRow()) {
        // With snapping off, a piece dropped onto another goes behind that one's end; on free
        // space it takes the time under the mouse.
        int64_t start;
        if (v.UseMagneticTracks)
            start = snapped ? v.FMagneticTime : mt;
        else if (q.Index == -1 || snapped)
            start = mt;
        else
            start = entryTrack(q.Index) ? entryTrack(q.Index)->TimeEnd() : mt;
        const int64_t s = std::max<int64_t>(0, start);
        const int32_t mouseY = Mouse ? Mouse->CursorPos().Y : FLastMouseDown.Y;
        const int32_t dy = mouseY - FLastMouseDown.Y;
        // A change of level alone is an edit too.
        if (s != t->TimeStart() || std::abs(dy) > 21)
            FireBeforeDrop();
        // The piece leaves the list before the levels are rearranged, so it is not counted or
        // shifted itself. The pointer t stays valid because own holds the piece until it is added
        // again.
        std::unique_ptr<TMusicTrack> own = FTracks->Extract(H.TrackIndex);
        t->SetTimeStart(s);
        // Vertical movement up to 21 pixels, about half a level, keeps the level; 22 pixels round
        // to one level.
        if (std::abs(dy) > 21) {
            int64_t lv = Round(dy / double(LevelHeight));
            // Dragged above the top level: the former level is closed up, the others move down by
            // one and the piece takes level 0.
            if (int64_t(t->Level()) + lv < 0) {
                if (FTracks->Count() > 0) {
                    TTimeLineModel::TracksDelLevel(FTracks, t->Level(), true);
                    TTimeLineModel::TracksIncLevel(FTracks, 0, false, -1);
                }
                t->SetLevel(0);
            } else {
                const int32_t m = GetMaxLevel();
                // Only one new level may be opened below the last. From level 1 with m = 2, dy =
                // 130 asks for 3 levels down but is limited to 2, which gives level 3.
                lv = std::min<int64_t>(lv, int64_t(m) + 1 - t->Level());
                TTimeLineModel::TracksDelLevel(FTracks, t->Level(), true);
                t->SetLevel(int32_t(int64_t(t->Level()) + lv));
                if (FTracks->GetOverlayTrackLevelFirstIndex(t, -1) >= 0)
                    TTimeLineModel::TracksIncLevel(FTracks, t->Level(), false, -1);
                else if (const int32_t now = GetMaxLevel(); now < m && now < t->Level())
                    t->SetLevel(now);
            }
        }
        int32_t overlay = -1;
        // The list decides the position on adding, so the index is taken from its answer.
        H.TrackIndex = FTracks->AddTrack(own.release(), false, overlay);
        HeightCheck();
        return;
    }
    int64_t s;
    if (q.Index == -1) {
        s = v.UseMagneticTracks && snapped ? v.FMagneticTime : std::max<int64_t>(0, mt);
    } else {
        const TMusicTrack *e = entryTrack(q.Index);
        if (!e)
            return;
        if (q.FromRigth) {
            s = e->TimeEnd();
        } else {
            s = e->TimeStart();
            // Dropped in front of a piece that starts where this one does: nothing changes, and
            // returning before FireBeforeDrop keeps the drop unreported.
            if (t->TimeStart() == s)
                return;
        }
    }
    const int64_t old = t->TimeStart();
    const int32_t i0 = H.TrackIndex;
    if (old != s)
        FireBeforeDrop();
    std::unique_ptr<TMusicTrack> own = FTracks->Extract(i0);
    t->SetTimeStart(std::max<int64_t>(s, 0));
    int32_t i = -1;
    // Finds the first piece starting at or after s, which becomes the one behind. This relies on
    // the voice list being in order of time.
    for (int32_t k = 0; k < FTracks->Count(); ++k)
        if (s <= FTracks->GetTrack(k)->TimeStart()) {
            i = k;
            break;
        }
    auto putAt = [&](int32_t Index) {
        int32_t overlay = -1;
        FTracks->InsertTrack(Index, own.release(), false, overlay);
        t->SetLevel(0);
    };
    if (i >= 0) {
        // A start inside the piece before is pushed to that piece's end.
        if (i > 0 && s < FTracks->GetTrack(i - 1)->TimeEnd()) {
            s = FTracks->GetTrack(i - 1)->TimeEnd();
            t->SetTimeStart(s);
        }
        putAt(i);
        const TMusicTrack *next = FTracks->GetTrack(i + 1);
        const int64_t ov = next ? s + t->GetCutDuration() - next->TimeStart() : 0;
        // A piece moved later takes its room from the silences of everything behind it. One moved
        // earlier takes it only from i + 1 to i0, the pieces it has jumped ahead of.
        if (old < s && ov > 0)
            FTracks->ShortenSilenceInterval(i + 1, FTracks->Count() - 1, ov);
        else if (s <= old && i != i0 && ov > 0)
            FTracks->ShortenSilenceInterval(i + 1, i0, ov);
        FTracks->SetLastSelectIndex(i);
        H.TrackIndex = i;
        return;
    }
    const int64_t all = FTracks->GetAllTimeLength(true);
    if (s < all) {
        // The time falls inside the last remaining piece. A piece that came from further ahead
        // returns to its old place and time; one that was the last, where i0 equals the reduced
        // count, is put directly at the end.
        if (i0 < FTracks->Count()) {
            t->SetTimeStart(old);
            putAt(i0);
            H.TrackIndex = i0;
        } else {
            t->SetTimeStart(all);
            putAt(FTracks->Count());
            H.TrackIndex = FTracks->Count() - 1;
        }
        return;
    }
    // Behind everything else the piece keeps the chosen time, so a gap before it remains as
    // silence.
    t->SetTimeStart(s);
    putAt(FTracks->Count());
    H.TrackIndex = FTracks->Count() - 1;
}
