#pragma once
// Making the key-coloured background of a frame transparent.
#include "platform/gr32/GR32.h"

#include <cstdint>

class TBitmap32;

struct TChromaKeySettings {
    uint8_t KeyCb = 128; // chroma of the key colour, 128 = neutral
    uint8_t KeyCr = 128;
    // Mean normalised chroma distance up to which a pixel is fully transparent.
    double Tolerance = 0;
    // Width of the soft edge in the same units; above 1 counts as 1, 0.0001 or less is a hard edge.
    float Softness = 0;
    // Pixels with luma outside LumaLow..LumaHigh stay opaque.
    uint8_t LumaLow = 0;
    uint8_t LumaHigh = 255;
};

// Sets the alpha of every pixel from the chroma distance of its 3x3 neighbourhood to the key;
// the colour bytes stay. Working planes are kept between calls while the frame size stays.
void ApplyChromaKey(TBitmap32 &Bitmap, const TChromaKeySettings &Settings);

// Studio-range BT.601 in integers, each value rounded half to even and clamped to 0..255.
void RGBToYCbCr(TColor32 Pixel, uint8_t &Y, uint8_t &Cb, uint8_t &Cr);

// Alpha of a pixel from the nine chroma values of its neighbourhood.
uint8_t ChromaKeyNeighbourAlpha(const TChromaKeySettings &Settings, const uint8_t Cb[9], const uint8_t Cr[9]);
