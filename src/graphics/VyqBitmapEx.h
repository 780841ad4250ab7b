#pragma once
// Pixel routines of the layer effects on 32-bit bitmaps: conversion to and from the picture
// library's bitmap, edge repetition, reflections, contours and soft and inner shadows. Each works
// in place on the bitmap it is given.
#include "platform/gr32/GR32.h"
#include "platform/imageio/IEBitmap.h"
#include "platform/rtl/Types.h"

#include <cstdint>

class TBitmap32;

// Blue lowest, then green and red; alpha 0.
TColor32 RGBToColor32(TRGB RGB);
// System colours resolved.
TRGB ColorToTRGB(TColor Color);
// Bmp becomes a copy of Src; every alpha is Src's plus 1, at most 255.
void Bitmap32FromIEBitmap(TBitmap32 *Bmp, const TIEBitmap &Src);
// Dst's colours and alpha become Src's.
void IEBitmapFromBitmap32(TIEBitmap &Dst, const TBitmap32 *Src);
// Every pixel of Outer outside Inner takes the value of the nearest pixel of Inner.
void BleedEdges(TBitmap32 *Bmp, const TRect &Outer, const TRect &Inner);
// Mirrors the bottom rows of Rect below it, Offset rows down, with alpha fading over Depth rows.
void DrawReflection(TBitmap32 *Bmp, const TRect &Rect, float Offset, float Depth, float Fade,
                    float Transparent);
// The same with Offset and Depth as fractions of Bmp's height; picture and reflection are
// squeezed back into Bmp.
void DrawReflectionRelative(TBitmap32 *Bmp, float Offset, float Depth, float Fade, float Transparent);
// The outline of the picture inside Rect: Color in bands of the given widths around the picture's
// shape (its alpha), behind the picture inside Rect and blended over Bmp outside it.
void DrawContourOutside(TBitmap32 *Bmp, const TRect &Rect, const TRect &Widths, TColor32 Color,
                        int32_t Transparent);
// Shrinks the picture into an inset rectangle (band widths as fractions of the smaller side) and
// puts Color in the band around its shape, behind it; the rest of Bmp is left clear.
void DrawContourInset(TBitmap32 *Bmp, const TFloatRect &Sizes, TColor32 Color, int32_t Transparent);
// Drop shadow; Bmp grows to hold it. With AdaptSize, Radius and Offset are fractions of the
// smaller side.
void DrawSoftShadow(TBitmap32 *Bmp, TColor32 Color, float Radius, const TFloatPoint &Offset,
                    float Transparent, bool AdaptSize);
void DrawInnerShadow(TBitmap32 *Bmp, TColor32 Color, float Radius, const TFloatPoint &Offset, bool AdaptSize);
