#pragma once
// What the style drawings share: the area a step may touch, row access and row bands on threads.
#include <cstdint>
#include <functional>

class TBitmap;

namespace pstrans
{

// The rows of the two frames a step draws on. Valid is false when there is nothing to draw (not
// 32-bit, empty, or W or H not positive); W and H are then 0.
struct TStepFrames {
    TStepFrames(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H);
    bool Valid() const { return W > 0 && H > 0; }
    uint32_t *DisplayRow(int32_t Y) const
    {
        return reinterpret_cast<uint32_t *>(FDisplay + Y * FDisplayStride);
    }
    const uint32_t *ImageRow(int32_t Y) const
    {
        return reinterpret_cast<const uint32_t *>(FImage + Y * FImageStride);
    }

    int32_t W = 0;
    int32_t H = 0;

private:
    // Taken once on the caller's thread: a display that shares its pixels with another bitmap is
    // made its own before bands on other threads write to it.
    uint8_t *FDisplay = nullptr;
    const uint8_t *FImage = nullptr;
    intptr_t FDisplayStride = 0;
    intptr_t FImageStride = 0;
};

// Progress limited to 0..Scale.
int32_t ClampProgress(int32_t Progress, int32_t Scale = 100);

// Runs Body(FirstRow, EndRow) over bands of rows 0..H, on a few threads when the area is large
// (full HD and up), else on the caller's thread. Returns when every band is done.
void ForRowBands(int32_t W, int32_t H, const std::function<void(int32_t, int32_t)> &Body);

// Out = Old + (New - Old) * Weight / 256 per channel, Weight 0..256; Weight 256 gives New exactly.
// One pixel of BlendRow: Weight 0 gives Old and 256 New exactly.
inline uint32_t Mix(uint32_t Old, uint32_t New, uint32_t Weight)
{
    const uint32_t v = 256 - Weight;
    const uint32_t rb = (((Old & 0x00FF00FFu) * v + (New & 0x00FF00FFu) * Weight) >> 8) & 0x00FF00FFu;
    const uint32_t ga = (((Old >> 8) & 0x00FF00FFu) * v + ((New >> 8) & 0x00FF00FFu) * Weight) & 0xFF00FF00u;
    return rb | ga;
}

void BlendRow(uint32_t *Out, const uint32_t *Old, const uint32_t *New, int32_t Count, int32_t Weight);

// The same blend towards one colour: Out = Old + (Colour - Old) * Weight / 256.
void FadeRow(uint32_t *Out, const uint32_t *Old, uint32_t Colour, int32_t Count, int32_t Weight);

// The same blend with a weight per pixel, each 0..256. Out may be Old.
void BlendRowWeights(uint32_t *Out, const uint32_t *Old, const uint32_t *New, const uint16_t *Weights,
                     int32_t Count);

// Copies Count pixels of the incoming frame row into the display row.
void CopyRow(uint32_t *Out, const uint32_t *New, int32_t Count);

// Fixed-seed hash of a cell or pixel, for patterns that look random and never change between steps.
uint32_t CellHash(uint32_t X, uint32_t Y, uint32_t Seed = 0x9E3779B9u);

} // namespace pstrans
