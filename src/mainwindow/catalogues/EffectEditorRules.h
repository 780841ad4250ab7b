#pragma once
// How the preset editor's control values become effect settings, without a window.
#include <QString>
#include <cstdint>

// Pixel blocks are even: an odd bar position p gives p + 1.
int32_t PixelBlockSize(int32_t Position);
// The automatic block size of a clip: the larger of width div 64 and height div 64.
int32_t AutoPixelBlockSize(int32_t Width, int32_t Height);
// The vignette's opacity from its second bar (0..255).
int32_t VignetteOpacity(int32_t Position);
// Speed bars whose right end is the slowest: maximum - position + 1.
int32_t ReversedSpeed(int32_t Maximum, int32_t Position);
// A spin edit's value held inside its range.
int32_t ClampToRange(int32_t Value, int32_t Minimum, int32_t Maximum);
// The scroll speed of the horizontal lines, its sign from the direction choice (1 = positive).
int32_t HorizLineSpeed(int32_t Speed, int32_t DirectionIndex);
// The noise settings page: 0 for noise kinds 0 and 1, else 1 (no choice, -1, counts as large).
int32_t PhotoNoisePage(int32_t NoiseIndex);
// The picture of the n-th old-photo button (1..6) or vignette button (1..3), relative to the
// program folder.
QString OldPhotoMaskFile(int32_t Button);
QString VignetteMaskFile(int32_t Button);
// The video overlay's speed from its bar (-100..100): 0..1 below 0, 1..2 up to 50, 2..4 above.
double OverlaySpeed(int32_t Position);
// Its label: the speed with two decimals, ".00" dropped, then "x" ("0x", "0.50x", "4x").
QString OverlaySpeedLabel(double Speed);
