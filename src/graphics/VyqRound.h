#pragma once
// Half-to-even rounding of document coordinates to whole pixels; a value that is no number, or out
// of range, gives 0 or the nearest representable pixel instead of undefined behaviour.
#include <algorithm>
#include <cmath>
#include <cstdint>

inline int32_t RoundEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int32_t(std::clamp(std::nearbyint(v), -2147483647.0, 2147483647.0));
}
