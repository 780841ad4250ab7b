/*
 * Extrapolates the time left linearly from the progress made since the first share seen;
 * ExportTimeLeft turns picture counts into that share.
 */
#include "src/export/RemainingTime.h"

#include <cmath>

std::optional<int64_t> TRemainingTime::Estimate(uint32_t NowMs, double Share)
{
    if (!(Share > 0))
        return std::nullopt;
    if (Share >= 1)
        return 0;
    // The pace counts from the first progress seen: the work before it took an unknown time.
    if (!FStarted) {
        FStarted = true;
        FStartMs = NowMs;
        FStartShare = Share;
        return std::nullopt;
    }
    // Unsigned subtraction stays right when the tick count wraps past zero.
    const uint32_t elapsed = NowMs - FStartMs;
    const double moved = Share - FStartShare;
    if (elapsed < MinElapsedMs || moved < MinShare)
        return std::nullopt;
    // Going from 0.2 to 0.4 in 10000 ms leaves 0.6, thus 30000 ms.
    return int64_t(std::llround((1.0 - Share) * double(elapsed) / moved));
}

std::optional<int64_t> ExportTimeLeft(TRemainingTime &Pace, uint32_t NowMs, int32_t VideoDone,
                                      int32_t VideoMax)
{
    if (VideoMax <= 0 || VideoDone <= 0) {
        Pace.Reset();
        return std::nullopt;
    }
    return Pace.Estimate(NowMs, double(VideoDone) / double(VideoMax));
}
