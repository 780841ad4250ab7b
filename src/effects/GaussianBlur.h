#pragma once
// Separable Gaussian blur of a 32-bit bitmap in place (rows, then columns) on blue, green and red;
// the alpha bytes are left undefined and callers set them afterwards.
#include "platform/gr32/GR32.h"

#include <array>
#include <cstdint>

class TBitmap32;

struct TGaussKernel {
    uint8_t Size = 0;                 // half-width in use, 1..99
    std::array<float, 201> Weights{}; // index j + 100 for j in -100..100
    float W(int32_t j) const { return Weights[size_t(j + 100)]; }
};

void MakeGaussianKernel(TGaussKernel &Kernel, double Radius, double MaxData, double Granularity);
// Row holds Count pixels; Scratch at least Count.
void BlurRow(TColor32 *Row, int32_t Count, const TGaussKernel &Kernel, TColor32 *Scratch);
// Radius is the standard deviation in pixels.
void GaussianBlurBitmap32(TBitmap32 &Bitmap, double Radius);
