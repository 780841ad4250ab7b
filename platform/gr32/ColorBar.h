#pragma once
// Gradient bars of the tone tools: a channel's plain gradient or three tables shown together.
#include "platform/gr32/GR32.h"

#include <array>
#include <cstdint>

class TBitmap32;

class TGimpColorBar32
{
public:
    TGimpColorBar32() { set_channel(0); }

    // Plain gradient: grey for value and alpha, black to the colour for red, green and blue.
    void set_channel(int32_t Channel);
    int32_t prty_Channel() const { return FChannel; }
    // Level i shows (Red[i], Green[i], Blue[i]).
    void set_buffers(const uint8_t *Red, const uint8_t *Green, const uint8_t *Blue);
    TColor32 Color(int32_t Level) const { return FColors[size_t(Level & 255)]; }
    // Fills the rectangle: horizontal bars run from level 0 at the left, vertical ones from level
    // 255 at the top.
    void Paint(TBitmap32 &Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height,
               bool Vertical = false) const;

private:
    std::array<TColor32, 256> FColors{};
    int32_t FChannel = 0;
};
