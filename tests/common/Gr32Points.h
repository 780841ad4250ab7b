#pragma once
// Small helpers of the 32-bit graphics tests.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Misc.h"

namespace testsupport
{

inline TFixedPoint FP(double x, double y)
{
    return {Fixed(x), Fixed(y)};
}

// The area a shape drawn in red covers, in pixels; anti-aliased edge pixels count in part.
inline double CoveredArea(const TBitmap32 &b)
{
    double sum = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            sum += RedComponent(b.Pixel(x, y)) / 255.0;
    return sum;
}

} // namespace testsupport
