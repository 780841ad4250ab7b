/*
 * Turns a clip's stored motion times into the microsecond range the editors drag, type and step,
 * and back again. RangeFromInfo shifts the times so that the cut begin is 0, and RangeToInfo
 * undoes the shift. In between, typed texts, frame steps and photo lengths each take the current
 * range and return either a new one that has passed Clamped or the old one unchanged. No state is
 * kept here, so the caller holds the range and the magnetic state and hands them in again on the
 * next call.
 */
#include "src/clipeditors/panzoom/PanZoomEditorPreview.h"

#include "src/foundation/TimeTexts.h"
#include "src/project/VideoItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace panzoomedit
{

namespace
{

// The shortest range a typed begin after its end leaves.
constexpr int64_t TypedRangeMinimum = 100000;

int64_t RoundToInt(double V)
{
    return int64_t(std::nearbyint(V));
}

// Max is settled first, then Begin, then End, because each bounds the next and std::clamp needs a
// low bound that is not above the high one. Max 5, Begin 8, End 3 becomes 5, 5, 5.
TEffectRange Clamped(TEffectRange R)
{
    R.Max = std::max<int64_t>(R.Max, 0);
    R.Begin = std::clamp<int64_t>(R.Begin, 0, R.Max);
    R.End = std::clamp<int64_t>(R.End, R.Begin, R.Max);
    return R;
}

// A typed time in microseconds; an empty or unreadable half reads as 0.
int64_t TypedTime(const QString &Half)
{
    const int64_t ms = TimeStrToMs(Half.trimmed());
    return ms < 0 ? 0 : ms * 1000;
}

} // namespace

TEffectRange RangeFromInfo(const TPanZoomInfo &Info, int64_t CutBeginMs, int64_t CutDurationMs)
{
    TEffectRange r;
    r.Max = std::max<int64_t>(CutDurationMs, 0) * 1000;
    if (Info.TimeBgn < 0 || Info.Duration < 0) {
        r.End = r.Max;
        r.Begin = 0;
        return r;
    }
    // With a cut begin of 2000 ms, TimeBgn 3000 and Duration 1500 give Begin 1000000 and End
    // 2500000.
    r.End = (Info.TimeBgn + Info.Duration - CutBeginMs) * 1000;
    r.Begin = (Info.TimeBgn - CutBeginMs) * 1000;
    return Clamped(r);
}

void RangeToInfo(const TEffectRange &Range, int64_t CutBeginMs, TPanZoomInfo &Info)
{
    // The divisions drop what is below a millisecond: a Begin of 1500999 is stored as 1500 ms past
    // the cut begin.
    Info.TimeBgn = CutBeginMs + Range.Begin / 1000;
    Info.Duration = (Range.End - Range.Begin) / 1000;
}

QString CutText(const TEffectRange &Range)
{
    return UsToTimeStr(Range.Begin, true, true) + QStringLiteral(" - ") + UsToTimeStr(Range.End, true, true);
}

TCutEditResult ParseCutText(const QString &Text, const TEffectRange &Current, int32_t Caret)
{
    // The first dash splits the text, as CutText writes one between the times. Without a dash the
    // whole text is the begin and the end reads as 0.
    const qsizetype dash = Text.indexOf(QLatin1Char('-'));
    const QString left = dash < 0 ? Text : Text.left(dash);
    const QString right = dash < 0 ? QString() : Text.mid(dash + 1);
    int64_t begin = std::min(TypedTime(left), Current.Max);
    int64_t end = std::min(TypedTime(right), Current.Max);
    TCutEditResult res;
    // A begin of 3 s with an end of 2 s becomes 1.9 s to 2 s. With an end of 0 the begin drops to
    // 0 too, and the second test then moves the end to 0.1 s, or to Max if that is less.
    if (begin >= end) {
        if (begin > 0)
            begin = std::max<int64_t>(0, end - TypedRangeMinimum);
        if (begin >= end)
            end = std::min(Current.Max, begin + TypedRangeMinimum);
        res.Rewrite = true;
    }
    res.Range = Current;
    // A caret inside the begin text reports the begin as changed even when its value is the same;
    // a caret past the dash does so for the end.
    res.BeginChanged = !(begin == Current.Begin && Caret > 12);
    if (res.BeginChanged)
        res.Range.Begin = begin;
    res.EndChanged = end != Current.End || Caret >= 14;
    if (res.EndChanged)
        res.Range.End = end;
    res.Range = Clamped(res.Range);
    return res;
}

TMagneticState MagneticStart(bool BeginMarker, int64_t Position, const TEffectRange &Range)
{
    const int64_t other = BeginMarker ? Range.End : Range.Begin;
    const int64_t own = BeginMarker ? Range.Begin : Range.End;
    // Tested before the own marker, so an empty range lying on the play position starts released
    // and does not snap.
    if (Position == other)
        return mgReleased;
    if (Position == own)
        return mgStartedOn;
    return mgFree;
}

TMagneticMove MagneticMove(TMagneticState State, int64_t Value, int64_t Position, double UnitsPerPixel)
{
    TMagneticMove m{State, Value};
    if (State == mgReleased)
        return m;
    // At 50000 units per pixel, a Value 400000 away is 8 pixels off and snaps, while 600000 is 12
    // pixels and leaves the zone. A scale of 0 or less counts as outside.
    const double pixels =
        UnitsPerPixel > 0 ? double(std::llabs(Value - Position)) / UnitsPerPixel : double(MagneticPixels) + 1;
    if (pixels <= MagneticPixels) {
        if (State == mgFree)
            m.State = mgSnapped;
        if (State != mgStartedOn)
            m.Value = Position;
    } else if (State == mgStartedOn) {
        m.State = mgFree;
    } else if (State == mgSnapped) {
        m.State = mgReleased;
    }
    return m;
}

TEffectRange StepRangeEnd(const TEffectRange &Range, int32_t Tag, double FrameDuration)
{
    // Written as a negated comparison so that NaN is turned away as well.
    if (!(FrameDuration > 0) || !std::isfinite(FrameDuration))
        return Range;
    const int64_t frame = RoundToInt(FrameDuration);
    // At a frame of 40000, a time of 130000 lies nearest to grid point 120000 and moves on to
    // 160000; the step earlier truncates to 120000 and goes back to 80000.
    auto later = [&](int64_t T) {
        return RoundToInt(std::nearbyint(double(T) / FrameDuration) * FrameDuration) + frame;
    };
    auto earlier = [&](int64_t T) {
        return RoundToInt(std::trunc(double(T) / FrameDuration) * FrameDuration) - frame;
    };
    TEffectRange r = Range;
    switch (Tag) {
    case 1:
        // The limit is needed before Clamped, which would otherwise push End along with a Begin
        // that passed it.
        r.Begin = std::min(later(r.Begin), r.End);
        break;
    case 2:
        r.Begin = earlier(r.Begin);
        break;
    case 3:
        r.End = later(r.End);
        break;
    case 4:
        r.End = std::max(earlier(r.End), r.Begin);
        break;
    default:
        break;
    }
    return Clamped(r);
}

TEffectRange CommitPhotoLength(const TEffectRange &Range, double Seconds, int64_t MinCutSize)
{
    // std::clamp would let NaN through to the integer conversion, so a value that is not finite
    // becomes the minimum length first.
    double v = std::isfinite(Seconds) ? Seconds : PhotoLengthMinSeconds;
    v = std::clamp(v, PhotoLengthMinSeconds, PhotoLengthMaxSeconds);
    const int64_t t = int64_t(std::trunc(v * 1000000.0));
    TEffectRange r = Range;
    if (t == r.Max)
        return r;
    if (r.End > t) {
        if (r.Begin > t)
            r.Begin = std::max<int64_t>(0, t - MinCutSize);
        r.End = t;
    }
    r.Max = t;
    return Clamped(r);
}

TFloatRect ShownFromStored(const TFloatRect &R, int32_t Angle)
{
    switch (Angle) {
    case -90:
    case 270:
        return {R.Top, 1 - R.Right, R.Bottom, 1 - R.Left};
    case 90:
        // Each new edge comes from the old edge that lands there, which keeps Left below Right and
        // Top below Bottom: 0.1, 0.2, 0.5, 0.6 becomes 0.4, 0.1, 0.8, 0.5.
        return {1 - R.Bottom, R.Left, 1 - R.Top, R.Right};
    case 180:
        return {1 - R.Right, 1 - R.Bottom, 1 - R.Left, 1 - R.Top};
    default:
        return R;
    }
}

// The exact inverse of ShownFromStored: the formulas for 90 and -90 change places, while the half
// turn undoes itself.
TFloatRect StoredFromShown(const TFloatRect &R, int32_t Angle)
{
    switch (Angle) {
    case -90:
    case 270:
        return {1 - R.Bottom, R.Left, 1 - R.Top, R.Right};
    case 90:
        return {R.Top, 1 - R.Right, R.Bottom, 1 - R.Left};
    case 180:
        return {1 - R.Right, 1 - R.Bottom, 1 - R.Left, 1 - R.Top};
    default:
        return R;
    }
}

int32_t PresetEntryFromIndex(int32_t PresetIndex, int32_t Count)
{
    // Listed presets start at index 2: with a Count of 5, index 2 gives entry 1, index 6 gives
    // entry 5 and index 7 gives 0.
    if (PresetIndex < 2 || PresetIndex - 2 >= Count)
        return 0;
    return PresetIndex - 1;
}

TPoint EditorWindowSize(TPoint Screen, TPoint WorkArea, TPoint Stored, TPoint MinSize)
{
    TPoint s{std::min(Screen.X, WorkArea.X) / 10 * 8, std::min(Screen.Y, WorkArea.Y) / 10 * 8};
    if (Stored.X > 0 && Stored.Y > 0)
        s = Stored;
    s.X = std::max(s.X, MinSize.X);
    s.Y = std::max(s.Y, MinSize.Y);
    // The work area is applied after MinSize and so wins when the two conflict; a side of 0 sets
    // no limit.
    if (WorkArea.X > 0)
        s.X = std::min(s.X, WorkArea.X);
    if (WorkArea.Y > 0)
        s.Y = std::min(s.Y, WorkArea.Y);
    return s;
}

} // namespace panzoomedit
