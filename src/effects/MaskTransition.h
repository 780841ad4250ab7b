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

// The 60 mask styles of the transition table all draw through this one routine.
using TMaskStyleProc = void (*)(int32_t, TBitmap &, TBitmap &, int32_t, int32_t, int32_t, int32_t, int32_t,
                                TBitmap *);
constexpr int32_t MaskStyleCount = 60;
extern const std::array<TMaskStyleProc, MaskStyleCount> MaskStyleProcs;
