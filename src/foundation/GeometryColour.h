#pragma once
// Fitting a picture's aspect into float rectangles, rectangle sizes, directions and colour bytes.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <cstdint>

// Three colour bytes in the order blue, green, red.
struct TRGBTriple {
    uint8_t rgbtBlue = 0;
    uint8_t rgbtGreen = 0;
    uint8_t rgbtRed = 0;
    constexpr bool operator==(const TRGBTriple &) const = default;
};

// The picture's aspect inside the box; alignments 0 left/top, 1 right/bottom, other values centre.
TFloatRect FitAspectInFloatRectAligned(const TFloatRect &Box, int32_t W, int32_t H, uint8_t HAlign,
                                       uint8_t VAlign);
// The picture's aspect covering the box, centred; the overflowing extent is rounded to whole pixels.
TFloatRect FitAspectInFloatRect(const TFloatRect &Box, int32_t W, int32_t H);
// The aligned fit worked out on a box of whole-pixel size, with the fitted extent rounded.
TFloatRect FitAspectInFloatRectRounded(const TFloatRect &Box, int32_t W, int32_t H, uint8_t HAlign,
                                       uint8_t VAlign);

TRect RoundFloatRect(const TFloatRect &R);

// Direction of the vector from P2 to P1 in degrees (-180..180; y grows downward).
float AngleBetweenPoints(const TPoint &P1, const TPoint &P2);

int32_t RectWidth(const TRect &R);
int32_t RectHeight(const TRect &R);
float FloatRectWidth(const TFloatRect &R);
float FloatRectHeight(const TFloatRect &R);

// System colours are resolved to their current RGB first.
TRGBTriple ColorToRGBTriple(TColor Color);
