#pragma once
// The groups of style drawings, each filling its own entries of the table.
#include "platform/transitions/PSEffects.h"

namespace pstrans
{
// Cross-fade, dual fades, wipes, slides, pushes, uncovers, barn doors, irises, clocks and the
// rotating rectangles 177 and 178.
void AddSweepStyles(TPSEffectTable &Table);
// Blinds, checkerboard, zooms, stretches, squeezes, dissolves, strips, corner slides, pixelate,
// spiral blocks and snake.
void AddPatternStyles(TPSEffectTable &Table);
// The cross-fade every style without a drawing of its own uses.
void CrossFade(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t Progress,
               TBitmap *Mask);
} // namespace pstrans
