/*
 * Reduces a colour value to 24 bits, looking negative values up in a fixed table by their low
 * byte.
 */
#include "platform/rtl/Types.h"

#include <iterator>

TColor ColorToRGB(TColor Color)
{
    if (Color == clNone || Color == clDefault)
        return clBlack;
    // Bits above the low 24 are dropped.
    if (Color >= 0)
        return Color & 0xFFFFFF;
    // A light theme of fixed values.
    static const TColor KSystem[] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0,
    };
    // Low byte 5 gives 0xFFFFFF; an index past the table's end, 31 or more, gives black.
    const uint32_t index = static_cast<uint32_t>(Color) & 0xFF;
    if (index < std::size(KSystem))
        return KSystem[index];
    return clBlack;
}
