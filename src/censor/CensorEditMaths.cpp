/*
 * Pure arithmetic without state: strip milliseconds become player microseconds on the frame grid,
 * key points get spaced and a dragged rectangle is held inside the picture. Positions are cut to
 * the grid by integer division, so they round toward zero. NextKeyPointTimeUs also writes its
 * spacing back through Distance for the next call.
 */
#include "src/censor/CensorEditMaths.h"

#include <cmath>

int64_t SnapToFrameUs(int64_t Ms, int32_t FrameUs)
{
    if (FrameUs <= 0)
        return Ms * 1000;
    const int64_t f = FrameUs;
    int64_t p = Ms * 1000 / f * f;
    // With 33367 µs frames, 66 ms floors to 33367, but the next frame starts at 66734, in whole ms
    // 66, so 66734 is returned.
    if (Ms >= (p + f) / 1000)
        p += f;
    return p;
}

int64_t FrameFloorUs(int64_t T, int32_t FrameUs)
{
    return FrameUs > 0 ? T / FrameUs * FrameUs : T;
}

std::optional<int64_t> StepForwardTarget(int64_t T, int32_t FrameUs)
{
    if (FrameUs <= 0)
        return std::nullopt;
    const int64_t f = FrameUs;
    int64_t target = T / f * f + f;
    // From 50000 with 40000 µs frames the next boundary, 80000, is less than a frame away, so the
    // target is 120000; from 40000 it stays 80000.
    if (target < T + f - 1)
        target += f;
    return target;
}

int64_t StepBackwardTarget(int64_t T, int32_t FrameUs, int64_t StripPositionMs)
{
    if (FrameUs <= 0)
        return StripPositionMs * 1000 - 20000;
    const int64_t f = FrameUs;
    return T / f * f - f;
}

bool TimesWithHours(int64_t DurationUs)
{
    return DurationUs / 1000000 > 3600;
}

std::optional<int64_t> NextKeyPointTimeUs(int64_t CurrentMs, std::optional<int64_t> NextMs, int64_t EndMs,
                                          int32_t FrameUs, int32_t &Distance)
{
    // A source without a frame duration steps on a 1 ms grid.
    const int32_t frameMs = FrameUs > 0 ? FrameUs / 1000 : 1;
    if (NextMs) {
        const int64_t gap = *NextMs - CurrentMs;
        // At 1000 with the next point at 2000, a Distance of 0 becomes 100, and 40 ms frames then
        // give 1080000.
        if (!(Distance >= frameMs && Distance < gap))
            Distance = int32_t(gap / 10);
    } else {
        const int64_t room = EndMs - CurrentMs;
        if (!(Distance >= frameMs && Distance <= room))
            Distance = int32_t(room / 10);
    }
    const int64_t n = FrameFloorUs((CurrentMs + Distance) * 1000, FrameUs);
    if (Distance < frameMs || n > EndMs * 1000)
        return std::nullopt;
    return n;
}

TFloatRect HoldRubberBand(TFloatRect N, float OldWidth, bool Moving, bool Proportional, int32_t W, int32_t H)
{
    const float w = float(W), h = float(H);
    if (Moving || !Proportional) {
        if (N.Left >= 0 && N.Right - N.Left > w)
            N.Right = N.Left + w;
        if (N.Left <= 0) {
            N.Left = 0;
            if (Moving)
                N.Right = OldWidth;
        }
        if (N.Top <= 0) {
            const float hh = N.Bottom - N.Top;
            N.Top = 0;
            if (Moving)
                N.Bottom = hh;
        }
        if (N.Right >= w) {
            // The width is taken before Right is cut: at W 100, a move to 90..110 ends at 80..100.
            const float ww = N.Right - N.Left;
            N.Right = w;
            if (Moving)
                N.Left = w - ww;
        }
        if (N.Bottom > h) {
            const float hh = N.Bottom - N.Top;
            N.Bottom = h;
            if (Moving)
                N.Top = h - hh;
        }
    }
    N.Left = std::nearbyint(N.Left);
    N.Top = std::nearbyint(N.Top);
    N.Right = std::nearbyint(N.Right);
    N.Bottom = std::nearbyint(N.Bottom);
    return N;
}
