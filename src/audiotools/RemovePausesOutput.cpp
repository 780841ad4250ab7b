/*
 * Pure calculations on a list of pauses, with times in milliseconds and nothing kept between
 * calls. The lookups and the insertion take the list as sorted by start and without overlaps;
 * clamping an edited pause and inserting only into gaps preserve that. Insertion first asks
 * whether the place is free, which in turn uses the two lookups. Playback positions and frame
 * lengths are in microseconds, so the skip calculation converts between the units.
 */
#include "src/audiotools/RemovePausesOutput.h"

#include "src/cutting/ruler/WavePosbarBlock.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

std::vector<TCutRec> PausesOfIntervals(const std::vector<TIntervalData> &Intervals)
{
    std::vector<TCutRec> pauses;
    pauses.reserve(Intervals.size());
    for (const TIntervalData &i : Intervals)
        pauses.push_back({i.TimeStart, i.TimeEnd});
    return pauses;
}

int64_t TotalFragmentsDuration(const std::vector<TIntervalData> &Intervals)
{
    int64_t total = 0;
    for (const TIntervalData &i : Intervals)
        total += i.TimeEnd - i.TimeStart;
    return std::max<int64_t>(0, total);
}

bool AnythingLeftToSave(const std::vector<TIntervalData> &Intervals, int64_t DurationMs)
{
    return TotalFragmentsDuration(Intervals) < DurationMs;
}

QString RemovePausesFileName(const QString &SourceFile, const QString &Suffix)
{
    // Only the last extension and the folder go: "a/clip.part1.mp4" gives "clip.part1" plus
    // Suffix.
    return QFileInfo(SourceFile).completeBaseName() + Suffix;
}

float RemovePausesProportions(TPoint VideoSize, int32_t Angle)
{
    if (VideoSize.X <= 0 || VideoSize.Y <= 0)
        return 16.0f / 9.0f;
    // In C++ the remainder of a negative angle is negative, so a full turn is added: -90 becomes
    // 270.
    const int32_t a = ((Angle % 360) + 360) % 360;
    if (a == 90 || a == 270)
        return float(VideoSize.Y) / float(VideoSize.X);
    return float(VideoSize.X) / float(VideoSize.Y);
}

TCutRec ClampPauseToNeighbours(const std::vector<TIntervalData> &Intervals, int32_t Index, int64_t Begin,
                               int64_t End, int64_t DurationMs)
{
    int64_t lo = 0, hi = std::max<int64_t>(0, DurationMs);
    if (Index > 0 && size_t(Index) <= Intervals.size())
        lo = std::max(lo, Intervals[size_t(Index) - 1].TimeEnd);
    if (Index >= 0 && size_t(Index) + 1 < Intervals.size())
        hi = std::min(hi, Intervals[size_t(Index) + 1].TimeStart);
    // Keeps the range valid, since std::clamp is undefined when its low bound exceeds the high
    // one.
    hi = std::max(hi, lo);
    const int64_t b = std::clamp(Begin, lo, hi);
    // End is limited from the clamped begin: in a gap of 1000..3000, 3500..2000 becomes the empty
    // pause 3000..3000.
    return {b, std::clamp(End, b, hi)};
}

int32_t FragmentIndexAt(const std::vector<TIntervalData> &Intervals, int64_t TimeMs, int32_t Preferred)
{
    const auto holds = [&Intervals, TimeMs](size_t I) {
        return Intervals[I].TimeStart <= TimeMs && TimeMs <= Intervals[I].TimeEnd;
    };
    // Touching pauses share a boundary time, so without this the earlier one would always win
    // there.
    if (Preferred >= 0 && size_t(Preferred) < Intervals.size() && holds(size_t(Preferred)))
        return Preferred;
    for (size_t i = 0; i < Intervals.size(); ++i)
        if (holds(i))
            return int32_t(i);
    return -1;
}

int32_t NextFragmentIndex(const std::vector<TIntervalData> &Intervals, int64_t TimeMs)
{
    for (size_t i = 0; i < Intervals.size(); ++i)
        if (Intervals[i].TimeStart > TimeMs)
            return int32_t(i);
    return -1;
}

bool CanAddFragmentAt(const std::vector<TIntervalData> &Intervals, int64_t TimeMs)
{
    if (FragmentIndexAt(Intervals, TimeMs) >= 0)
        return false;
    const int32_t next = NextFragmentIndex(Intervals, TimeMs);
    return next < 0 || Intervals[size_t(next)].TimeStart - TimeMs > 100;
}

int32_t InsertFragmentAt(std::vector<TIntervalData> &Intervals, int64_t TimeMs, int64_t DurationMs)
{
    if (TimeMs < 0 || TimeMs >= DurationMs || !CanAddFragmentAt(Intervals, TimeMs))
        return -1;
    const int32_t next = NextFragmentIndex(Intervals, TimeMs);
    // At 1000 with the next pause at 1300, the new one is 1000..1300.
    int64_t end = std::min(TimeMs + 500, DurationMs);
    if (next >= 0)
        end = std::min(end, Intervals[size_t(next)].TimeStart);
    const size_t at = next < 0 ? Intervals.size() : size_t(next);
    Intervals.insert(Intervals.begin() + std::ptrdiff_t(at), TIntervalData{TimeMs, end, 0, nullptr});
    return int32_t(at);
}

TPauseSkip SkipPauses(const std::vector<TIntervalData> &Intervals, int32_t Next, int64_t PositionUs,
                      int64_t FrameUs)
{
    if (Next < 0 || size_t(Next) >= Intervals.size())
        return {-1, -1};
    // Counts as reached one frame early: with 40000 us frames, a pause at 2000 ms triggers from
    // 1960000 us.
    if (PositionUs < Intervals[size_t(Next)].TimeStart * 1000 - FrameUs)
        return {-1, Next};
    size_t last = size_t(Next);
    while (last + 1 < Intervals.size() && Intervals[last].TimeEnd == Intervals[last + 1].TimeStart)
        ++last;
    const int32_t after = last + 1 < Intervals.size() ? int32_t(last + 1) : -1;
    // Lands two frames past the end of the run: an end at 3000 ms gives 3080000 us.
    return {Intervals[last].TimeEnd * 1000 + 2 * FrameUs, after};
}

double SearchSettingValue(const QString &Text, double Lo, double Hi, double Fallback)
{
    static const QRegularExpression number(QStringLiteral("-?[0-9]+([.,][0-9]*)?|-?[.,][0-9]+"));
    const QRegularExpressionMatch m = number.match(Text);
    bool ok = false;
    double v = m.hasMatch() ? m.captured(0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0;
    if (!ok || !std::isfinite(v))
        v = Fallback;
    // Rounding precedes the clamp so that it cannot push the value outside Lo..Hi; Fallback passes
    // through both too.
    return std::clamp(std::round(v * 10) / 10, Lo, Hi);
}

QString SearchSettingText(double Value, const QString &Suffix)
{
    return QString::number(Value, 'f', 1).replace(QLatin1Char('.'), QLocale().decimalPoint()) + Suffix;
}
