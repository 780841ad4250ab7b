#include "platform/transitions/StyleKit.h"

#include "platform/rtl/Bands.h"
#include "platform/rtl/Cores.h"
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace pstrans
{

TStepFrames::TStepFrames(TBitmap &Display, TBitmap &Image, int32_t AW, int32_t AH)
{
    if (Display.PixelFormat() != pf32bit || Image.PixelFormat() != pf32bit)
        return;
    const int32_t w = std::min({AW, Display.Width(), Image.Width()});
    const int32_t h = std::min({AH, Display.Height(), Image.Height()});
    if (w <= 0 || h <= 0)
        return;
    W = w;
    H = h;
    FDisplay = Display.ScanLine(0);
    FDisplayStride = Display.BytesPerLine();
    FImage = std::as_const(Image).ScanLine(0);
    FImageStride = Image.BytesPerLine();
}

int32_t ClampProgress(int32_t Progress, int32_t Scale)
{
    return std::clamp(Progress, 0, Scale);
}

void ForRowBands(int32_t W, int32_t H, const std::function<void(int32_t, int32_t)> &Body)
{
    if (H <= 0)
        return;
    // Below about a full HD frame handing the rows out costs more than it saves.
    constexpr int64_t ThreadedArea = 1280 * 720;
    const int32_t bands = int64_t(W) * H >= ThreadedArea ? std::min({rtl::UsableCores(), 4, H}) : 1;
    if (bands <= 1) {
        Body(0, H);
        return;
    }
    const int32_t step = (H + bands - 1) / bands;
    rtl::RunBands(bands, [&](int32_t b) {
        const int32_t first = b * step, end = std::min(H, first + step);
        if (first < end)
            Body(first, end);
    });
}

namespace
{
// Rows are blended in chunks of a fixed number of pixels, byte by byte in 16 bits: a loop the
// compiler vectorises at -O2 (a fixed count, and local copies that alias nothing). The sum
// Old * (256 - w) + New * w is at most 255 * 256, so 16 bits hold it, and its upper byte is the
// same as the two-channels-per-multiply blend gives.
constexpr int32_t ChunkPixels = 16;
constexpr int32_t ChunkBytes = ChunkPixels * 4;

// ByteWeights holds each pixel's weight four times, one for each of its bytes.
void BlendChunk(uint32_t *Out, const uint32_t *Old, const uint32_t *New, const uint16_t *ByteWeights)
{
    uint8_t o[ChunkBytes], n[ChunkBytes];
    uint16_t w[ChunkBytes];
    std::memcpy(o, Old, sizeof(o));
    std::memcpy(n, New, sizeof(n));
    std::memcpy(w, ByteWeights, sizeof(w));
    for (int32_t i = 0; i < ChunkBytes; ++i)
        o[i] = uint8_t(uint16_t(uint16_t(o[i] * (256 - w[i])) + uint16_t(n[i] * w[i])) >> 8);
    std::memcpy(Out, o, sizeof(o));
}

// The same blend for one pixel.
uint32_t MixPixel(uint32_t Old, uint32_t New, uint32_t Weight)
{
    const uint32_t v = 256 - Weight;
    // Two channels per multiply: red and blue, then green and alpha.
    const uint32_t rb = (((Old & 0x00FF00FFu) * v + (New & 0x00FF00FFu) * Weight) >> 8) & 0x00FF00FFu;
    const uint32_t ga =
        ((((Old >> 8) & 0x00FF00FFu) * v + ((New >> 8) & 0x00FF00FFu) * Weight)) & 0xFF00FF00u;
    return rb | ga;
}
} // namespace

void BlendRow(uint32_t *Out, const uint32_t *Old, const uint32_t *New, int32_t Count, int32_t Weight)
{
    const auto w = uint16_t(std::clamp(Weight, 0, 256));
    uint16_t weights[ChunkBytes];
    std::fill(std::begin(weights), std::end(weights), w);
    int32_t x = 0;
    for (; x + ChunkPixels <= Count; x += ChunkPixels)
        BlendChunk(Out + x, Old + x, New + x, weights);
    for (; x < Count; ++x)
        Out[x] = MixPixel(Old[x], New[x], w);
}

void FadeRow(uint32_t *Out, const uint32_t *Old, uint32_t Colour, int32_t Count, int32_t Weight)
{
    const auto w = uint16_t(std::clamp(Weight, 0, 256));
    uint16_t weights[ChunkBytes];
    std::fill(std::begin(weights), std::end(weights), w);
    uint32_t colour[ChunkPixels];
    std::fill(std::begin(colour), std::end(colour), Colour);
    int32_t x = 0;
    for (; x + ChunkPixels <= Count; x += ChunkPixels)
        BlendChunk(Out + x, Old + x, colour, weights);
    for (; x < Count; ++x)
        Out[x] = MixPixel(Old[x], Colour, w);
}

void BlendRowWeights(uint32_t *Out, const uint32_t *Old, const uint32_t *New, const uint16_t *Weights,
                     int32_t Count)
{
    int32_t x = 0;
    for (; x + ChunkPixels <= Count; x += ChunkPixels) {
        // Chunks wholly of one frame are copied or left.
        const uint16_t *w = Weights + x;
        uint16_t any = 0, all = 256;
        for (int32_t k = 0; k < ChunkPixels; ++k) {
            any |= w[k];
            all &= w[k];
        }
        if (any == 0) {
            if (Out != Old)
                std::memcpy(Out + x, Old + x, ChunkBytes);
        } else if (all == 256) {
            std::memcpy(Out + x, New + x, ChunkBytes);
        } else {
            uint16_t bytes[ChunkBytes];
            for (int32_t k = 0; k < ChunkPixels; ++k)
                for (int32_t c = 0; c < 4; ++c)
                    bytes[k * 4 + c] = w[k];
            BlendChunk(Out + x, Old + x, New + x, bytes);
        }
    }
    for (; x < Count; ++x)
        Out[x] = MixPixel(Old[x], New[x], Weights[x]);
}

void CopyRow(uint32_t *Out, const uint32_t *New, int32_t Count)
{
    if (Count > 0)
        std::memcpy(Out, New, size_t(Count) * sizeof(uint32_t));
}

uint32_t CellHash(uint32_t X, uint32_t Y, uint32_t Seed)
{
    uint32_t h = X * 0x85EBCA6Bu ^ Y * 0xC2B2AE35u ^ Seed;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

void CrossFade(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
               TBitmap *)
{
    const TStepFrames f(Display, Image, W, H);
    if (!f.Valid())
        return;
    const int32_t weight = ClampProgress(Progress) * 256 / 100;
    ForRowBands(f.W, f.H, [&f, weight](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y)
            BlendRow(f.DisplayRow(y), f.DisplayRow(y), f.ImageRow(y), f.W, weight);
    });
}

} // namespace pstrans
