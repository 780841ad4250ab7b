#include "src/audiotools/RemovePausesOutput.h"

#include "src/cutting/ruler/WavePosbarBlock.h"

#include <QFileInfo>
#include <algorithm>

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
    return QFileInfo(SourceFile).completeBaseName() + Suffix;
}

float RemovePausesProportions(TPoint VideoSize, int32_t Angle)
{
    if (VideoSize.X <= 0 || VideoSize.Y <= 0)
        return 16.0f / 9.0f;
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
    hi = std::max(hi, lo);
    const int64_t b = std::clamp(Begin, lo, hi);
    return {b, std::clamp(End, b, hi)};
}
