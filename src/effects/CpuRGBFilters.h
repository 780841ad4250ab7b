#pragma once
// The noise-reduction and sharpness programs of the GPU filter thread, computed on the processor with
// the programs' own rules: a sample outside the picture is skipped and the weights renormalised, or
// the centre stands in for it, as each program does; every pass ends in 8 bits, as a texture
// stores it. Src and Dst are distinct pictures of the same size; rows run in bands side by side.
#include <cstdint>

class TBitmap32;

namespace cpurgb
{
// Weights by distance (SigmaSpatial) and by colour distance in 8-bit levels (SigmaRange) over the
// (2 Radius + 1) square; alpha is averaged with the same weights.
void Bilateral(const TBitmap32 &Src, TBitmap32 &Dst, int32_t Radius, float SigmaSpatial, float SigmaRange);
// The 3 x 3 median of each colour channel; alpha is the centre's.
void Median3x3(const TBitmap32 &Src, TBitmap32 &Dst);
// One pass of the separable Gaussian, radius clamped to 1..5 and sigma half of it.
void GaussianPass(const TBitmap32 &Src, TBitmap32 &Dst, int32_t Radius, bool Vertical);
// One of the five 3 x 3 sharpening cores (clamped to 0..4) over all four channels.
void Convolution(const TBitmap32 &Src, TBitmap32 &Dst, int32_t Core);
// Unsharp masking against a Gaussian of sigma Radius (at least 1) over the (2 Radius + 1) square:
// where the difference is longer than Threshold (0..1 per channel) it is added Strength times.
void UnsharpMasking(const TBitmap32 &Src, TBitmap32 &Dst, int32_t Radius, float Threshold, float Strength);
} // namespace cpurgb
