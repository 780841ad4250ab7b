#pragma once
// A hash of a picture's pixels, every byte of every channel: a faster drawing routine pinned by it
// must draw the very same pixels.
#include "platform/gr32/Bitmap32.h"

#include <cstdint>

namespace pixelhash
{

inline uint64_t Of(const TBitmap32 &B)
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t i = 0; i < B.Width() * B.Height(); ++i)
        for (int s = 0; s < 32; s += 8) {
            h ^= (B.Bits()[i] >> s) & 0xFF;
            h *= 1099511628211ull;
        }
    return h;
}

} // namespace pixelhash
