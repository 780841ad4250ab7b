#pragma once
// The mask transitions: the incoming frame shows through a grey mask picture, brighter mask
// pixels first, each pixel fading from the old to the new frame over 64 grey levels.
#include <array>
#include <cstdint>
#include <memory>

class TBitmap;

// The mask picture of the chosen style, loaded by the main window: each pixel's grey value (its
// first byte) is the mask of the frame pixel in the same row and column.
extern std::unique_ptr<TBitmap> TransitionMask;

// Number of grey levels over which a pixel fades from the old to the new frame.
constexpr int32_t MaskRampWidth = 64;

// Draws one step: Display holds the outgoing frame and receives the result, Image is the incoming
// frame, both 32 bits per pixel of at least W x H; Progress runs 0..100. A null Mask takes
// TransitionMask; mask pixels outside the mask picture count as 0. Style, X and Y are not used:
// every mask style draws the same blend, the mask picture makes them differ.
void MaskTransitionBlend(int32_t Style, TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t X,
                         int32_t Y, int32_t Progress, TBitmap *Mask);

// Blends Count pixels (4 bytes each) of Old towards New into Out by the mask bytes, with the
// weight (mask - Threshold) limited to 0..64. Works eight pixels per step, so Count must be a
// multiple of 8 or the rows padded to it; the last partial step is done pixel by pixel.
void MaskBlendKernel(uint8_t *Out, const uint8_t *New, const uint8_t *Old, const uint8_t *Mask, int32_t Count,
                     uint8_t Threshold);

// The 60 mask styles of the transition table all draw through this one routine.
using TMaskStyleProc = void (*)(int32_t, TBitmap &, TBitmap &, int32_t, int32_t, int32_t, int32_t, int32_t,
                                TBitmap *);
constexpr int32_t MaskStyleCount = 60;
extern const std::array<TMaskStyleProc, MaskStyleCount> MaskStyleProcs;
