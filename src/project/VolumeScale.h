#pragma once
// The volume bar of the clips' and the tracks' sound rows: 0 .. 1000 with 100 % in the middle; below it
// the percent falls evenly to 0, above it the gain rises evenly to 600 % at the end.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VolumeScale
{

inline constexpr int32_t BarMax = 1000;
inline constexpr int32_t BarNormal = 500;
inline constexpr double PercentMax = 600;

// The gain (1.0 = 100 %) above the middle of a position there, clamped to the bar.
inline double GainAboveNormal(int64_t Position)
{
    return double(std::clamp<int64_t>(Position, BarNormal, BarMax) - BarNormal) / 100 + 1;
}

// The percent shown for a bar position (clamped to the bar).
inline double BarToPercent(int64_t Position)
{
    const int64_t p = std::clamp<int64_t>(Position, 0, BarMax);
    return p <= BarNormal ? double(p) / 5 : GainAboveNormal(p) * 100;
}

// The bar position of a typed percent, limited to 0 .. 600; NaN gives 100 %.
inline int64_t PercentToBar(double Percent)
{
    const double v = std::isnan(Percent) ? 100 : std::clamp(Percent, 0.0, PercentMax);
    if (v <= 100)
        return Round(v * 5);
    return Round((v / 100 - 1) * BarNormal / 5) + BarNormal;
}

} // namespace VolumeScale
