/*
 * Keeps a table of 256 colours, one for each level, and paints it as a bar stretched or shrunk to
 * the given length. set_channel and set_buffers both refill the whole table, so the later call
 * decides what Paint shows.
 */
#include "platform/gr32/ColorBar.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Levels.h"

#include <algorithm>

void TGimpColorBar32::set_channel(int32_t Channel)
{
    FChannel = Channel;
    for (int32_t i = 0; i < 256; ++i) {
        const auto v = uint8_t(i);
        switch (Channel) {
        case GIMP_HISTOGRAM_RED:
            FColors[size_t(i)] = Color32(v, 0, 0);
            break;
        case GIMP_HISTOGRAM_GREEN:
            FColors[size_t(i)] = Color32(0, v, 0);
            break;
        case GIMP_HISTOGRAM_BLUE:
            FColors[size_t(i)] = Color32(0, 0, v);
            break;
        default:
            FColors[size_t(i)] = Gray32(v);
            break;
        }
    }
}

void TGimpColorBar32::set_buffers(const uint8_t *Red, const uint8_t *Green, const uint8_t *Blue)
{
    // Each table must hold 256 entries. FChannel keeps its earlier value.
    for (size_t i = 0; i < 256; ++i)
        FColors[i] = Color32(Red[i], Green[i], Blue[i]);
}

void TGimpColorBar32::Paint(TBitmap32 &Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                            bool Vertical) const
{
    const int32_t length = Vertical ? Height : Width;
    if (length <= 0)
        return;
    for (int32_t k = 0; k < length; ++k) {
        // Widened to 64 bits so that k * 256 cannot overflow. A length of 512 shows each level
        // twice; one of 64 takes every fourth level and ends at 252.
        const auto level = int32_t(int64_t(k) * 256 / length);
        if (Vertical)
            Dest.HorzLineS(X, Y + k, X + Width - 1, FColors[size_t(255 - level)]);
        else
            Dest.VertLineS(X + k, Y, Y + Height - 1, FColors[size_t(level)]);
    }
}
