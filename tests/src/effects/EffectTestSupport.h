#pragma once
// Small frames and helpers shared by the effect tests.
#include "platform/gr32/Bitmap32.h"

#include <memory>

inline std::unique_ptr<TBitmap32> SolidFrame(int32_t w, int32_t h, TColor32 c)
{
    auto b = std::make_unique<TBitmap32>(w, h);
    b->Clear(c);
    return b;
}

// Distinct pixels so that moves, turns and mirrors show.
inline std::unique_ptr<TBitmap32> PatternFrame(int32_t w, int32_t h)
{
    auto b = std::make_unique<TBitmap32>(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b->SetPixel(x, y, Color32(uint8_t(x * 20 + 5), uint8_t(y * 30 + 7), uint8_t((x + y) * 9), 0xFF));
    return b;
}
