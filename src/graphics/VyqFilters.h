#pragma once
// In-place pixel filters on TBitmap32, in integer arithmetic. Unless said otherwise a filter works
// on the bitmap's clip rectangle and leaves alpha unchanged. Luminance is (61 R + 174 G + 21 B) >> 8.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstdint>

class TBitmap32;

// The lookup table of brightness, contrast and saturation (see BuildBCSHTable).
using TBCSCorrectLut = std::array<int32_t, 1536>;

// A Windows colour (0x00BBGGRR) as an opaque ARGB word.
TColor32 ColorToColor32Opaque(TColor Color);
// Weight w = clamp(colour alpha - Reduce, 0, 255): 255 replaces the pixel, 0 keeps it, between
// mixes R, G and B and keeps the pixel's alpha.
void BlendColorPixel(TColor32 &Pixel, TColor32 Color, int32_t Reduce);
void BlendColor(TBitmap32 *Bitmap, TColor32 Color, int32_t Reduce);
// The mask's clip rectangle is laid at the bitmap's clip corner; the mask luminance (or its
// inverse unless DarkSelects) lowers the colour's weight.
void BlendColorByMask(TBitmap32 *Bitmap, const TBitmap32 *Mask, TColor32 Color, bool DarkSelects);
// Alpha from the mask's luminance (inverted with Invert); OnlyLower never raises alpha.
void MaskAlphaByLuminance(TBitmap32 *Bitmap, const TBitmap32 *Mask, bool OnlyLower, bool Invert);

void FilterGrayScale(TBitmap32 *Bitmap);
void FilterNegative(TBitmap32 *Bitmap);
void FilterSepia(TBitmap32 *Bitmap, int32_t Amount);
void FilterMonochrome(TBitmap32 *Bitmap, uint8_t Threshold, TColor32 Bright, TColor32 Dark, bool KeepAlpha);
void FilterLighten(TBitmap32 *Bitmap, int32_t Amount);
void FilterDarken(TBitmap32 *Bitmap, int32_t Amount);
// True: (R, G, B) becomes the old (B, R, G); false: the old (G, B, R).
void FilterRotateChannels(TBitmap32 *Bitmap, bool Direction);
void FilterFlip(TBitmap32 *Bitmap, bool Horizontal, bool Vertical);
// Turns Area (the whole bitmap when its right or bottom is 0) a quarter turn and replaces the
// bitmap by it; nothing unless exactly one direction is set.
void FilterRotate90(TBitmap32 *Bitmap, bool Left, bool Right, const TRect &Area);
void FilterHSL(TBitmap32 *Bitmap, int32_t Hue, int32_t Saturation, int32_t Lightness);
void BuildBCSHTable(TBCSCorrectLut &Table, int32_t Brightness, int32_t Contrast, int32_t Saturation);
void ApplyBCSHTable(TBitmap32 *Bitmap, const TBCSCorrectLut &Table);
// Block averages; the last column and row of the clip rectangle keep their pixels. Blocks below
// one pixel change nothing.
void FilterPixelize(TBitmap32 *Bitmap, int32_t BlockWidth, int32_t BlockHeight);
void FilterJitter(TBitmap32 *Target, const TBitmap32 *Source, int32_t Amount);
void FilterAddNoise(TBitmap32 *Bitmap, int32_t Min, int32_t Max);
// Relief shading; a depth of 0 changes nothing.
void FilterEmboss(TBitmap32 *Bitmap, double Azimuth, double Elevation, int32_t Depth, bool Colour);
// Target becomes a copy of the normalised Region (0..1 of width and height) of Source.
void CropBitmapNormalized(TBitmap32 *Target, const TBitmap32 *Source, const TFloatRect &Region);
void FilterAutoLevels(TBitmap32 *Bitmap, float Percent);
// The per-channel level table of automatic levels: each channel stretched between the values
// that leave Cut pixels out at either end of its histogram.
void AutoLevelsTable(const int64_t Hist[3][256], int64_t Cut, int32_t Lut[3][256]);
