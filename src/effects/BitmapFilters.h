#pragma once
// Flat pixel filters on 32-bit bitmaps. Each works on the bitmap's clip rectangle unless said
// otherwise; "luminance" is (61 R + 174 G + 21 B) >> 8.
#include "platform/gr32/GR32.h"

#include <array>
#include <cstdint>

class TBitmap32;

using TBCSCorrectLut = std::array<int32_t, 1536>;

TColor32 ColorToColor32Opaque(TColor Color);
void FilterGrayScale(TBitmap32 &Bitmap);
// Amount 0: sepia toning from the luminance; above 0 lightens, below 0 darkens by |Amount|.
void FilterSepia(TBitmap32 &Bitmap, int32_t Amount);
void FilterNegative(TBitmap32 &Bitmap);
void FilterMonochrome(TBitmap32 &Bitmap, uint8_t Threshold, TColor32 Bright, TColor32 Dark, bool ColourOnly);
void FilterLighten(TBitmap32 &Bitmap, int32_t Amount);
void FilterDarken(TBitmap32 &Bitmap, int32_t Amount);
// Mode 0 writes the grey shade, mode 1 multiplies the colour by it; clip under 3 x 3 is left.
void FilterEmboss(TBitmap32 &Bitmap, double Azimuth, double Elevation, int32_t Depth, int32_t Mode);
// Raises EInvalidOperation for a block size of 0 or less.
void FilterPixelize(TBitmap32 &Bitmap, int32_t BlockWidth, int32_t BlockHeight);
void FilterJitter(TBitmap32 &Target, const TBitmap32 &Source, int32_t Amount);
void FilterAddNoise(TBitmap32 &Bitmap, int32_t Low, int32_t High);
void FilterRotateChannels(TBitmap32 &Bitmap, bool Direction);
void FilterHSL(TBitmap32 &Bitmap, int32_t Hue, int32_t Saturation, int32_t Lightness);
// Table layout: [0..255] tone curve, [256..511] c·f and [512..767] g·(256 − f) for the
// saturation factor f in 256ths, [768..1535] the grey weights of R, G and B.
void BuildBCSHTable(TBCSCorrectLut &Table, int32_t Brightness, int32_t Contrast, int32_t Saturation);
void ApplyBCSHTable(TBitmap32 &Bitmap, const TBCSCorrectLut &Table);
void FilterAutoLevels(TBitmap32 &Bitmap, float Percent);
void FilterFlip(TBitmap32 &Bitmap, bool Horizontal, bool Vertical);
// Turns Area (the whole bitmap when its right or bottom is 0) and replaces the bitmap by it.
void FilterRotate90(TBitmap32 &Bitmap, bool Left, bool Right, const TRect &Area);
void BlendColorByMask(TBitmap32 &Bitmap, const TBitmap32 &Mask, TColor32 Color, bool UseLuminance);
int32_t RandomInRange(int32_t Low, int32_t High);
