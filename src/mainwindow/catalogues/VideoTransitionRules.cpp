/*
 * Turns a clip's length, position and picture width into the numbers for a two-second preview;
 * each function is plain arithmetic on its arguments and shares no state.
 */
#include "src/mainwindow/catalogues/VideoTransitionRules.h"

#include <algorithm>
#include <cmath>

TVideoTransitionPlayback VideoTransitionPlayback(int64_t DurationUs)
{
    TVideoTransitionPlayback p;
    // A 3 s clip gives speed 1.5, SyncType 2 and FrameDrop 15.
    p.Speed = double(DurationUs) / 2000000.0;
    p.SyncType = p.Speed != 1.0 ? 2 : 0;
    // Half-way values go to the even neighbour.
    p.FrameDrop = p.Speed < 1.0 ? 10 : int32_t(std::nearbyint(p.Speed * 10));
    return p;
}

QString VideoTransitionScaleFilter(int32_t PictureWidth)
{
    // Negative widths count as 0; 321 becomes 328 and 320 stays.
    const int32_t w8 = (std::max(0, PictureWidth) + 7) / 8 * 8;
    return QStringLiteral("scale=w=%1:h=-1").arg(w8);
}

int64_t VideoTransitionSeekTarget(int64_t DurationUs, double FrameDelaySeconds, int32_t Percent)
{
    const double usable = double(DurationUs) - FrameDelaySeconds * 1000000.0;
    return int64_t(std::floor(usable / 100.0 * std::clamp(Percent, 0, 100)));
}

int32_t VideoTransitionPercent(int64_t PositionUs, int64_t DurationUs)
{
    if (DurationUs <= 0)
        return 0;
    return std::clamp(int32_t(std::nearbyint(double(PositionUs) / double(DurationUs) * 100.0)), 0, 100);
}
