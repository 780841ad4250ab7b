#include "src/effects/MaskTransition.h"

#include "platform/rtl/Exceptions.h"
#include "platform/transitions/StyleKit.h"
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::unique_ptr<TBitmap> TransitionMask;

const std::array<TMaskStyleProc, MaskStyleCount> MaskStyleProcs = [] {
    std::array<TMaskStyleProc, MaskStyleCount> procs{};
    procs.fill(&MaskTransitionBlend);
    return procs;
}();

namespace
{
// Weight 0..256 of a pixel from its mask byte: 4 * (mask - Threshold) limited to 0..MaskRampWidth,
// so a weight of 256 gives the new pixel exactly.
inline uint16_t MaskWeight(uint8_t Mask, uint8_t Threshold)
{
    return uint16_t(4 * std::clamp(int32_t(Mask) - int32_t(Threshold), 0, MaskRampWidth));
}

constexpr int32_t ChunkPixels = 16;

// Mask values of a chunk of pixels from 32-bit mask pixels: the low byte of each.
void ChunkLevels(const uint8_t *Mask, uint8_t *Levels)
{
    uint32_t m[ChunkPixels];
    std::memcpy(m, Mask, sizeof(m));
    for (int32_t k = 0; k < ChunkPixels; ++k)
        Levels[k] = uint8_t(m[k] & 0xFFu);
}

// Blends a row in place by its mask, a chunk of pixels at a time: a chunk whose mask values all give
// weight 0 keeps the outgoing pixels, one whose values all give the full weight takes the incoming
// ones, and neither frame is read for them. Fixed-size loops over local copies, so the compiler
// vectorises them. Step is the mask's bytes per pixel, 3 or 4.
template <int32_t Step>
void BlendMaskRow(uint32_t *Out, const uint32_t *In, const uint8_t *Mask, int32_t Count, uint8_t Threshold)
{
    const int32_t full = int32_t(Threshold) + MaskRampWidth;
    uint16_t weights[ChunkPixels];
    int32_t x = 0;
    for (; x + ChunkPixels <= Count; x += ChunkPixels) {
        // 24-bit masks: the bounds take in every byte of the pixels, which only widens them, so the
        // shortcuts still hold whatever the bytes after the first are.
        uint8_t levels[ChunkPixels * 3];
        if constexpr (Step == 4)
            ChunkLevels(Mask + x * 4, levels);
        else
            std::memcpy(levels, Mask + x * 3, sizeof(levels));
        constexpr int32_t Bytes = Step == 4 ? ChunkPixels : ChunkPixels * 3;
        uint8_t lo = 255, hi = 0;
        for (int32_t i = 0; i < Bytes; ++i) {
            lo = std::min(lo, levels[i]);
            hi = std::max(hi, levels[i]);
        }
        if (hi <= Threshold)
            continue;
        if (lo >= full) {
            pstrans::CopyRow(Out + x, In + x, ChunkPixels);
            continue;
        }
        for (int32_t k = 0; k < ChunkPixels; ++k)
            weights[k] = MaskWeight(levels[k * (Bytes / ChunkPixels)], Threshold);
        pstrans::BlendRowWeights(Out + x, Out + x, In + x, weights, ChunkPixels);
    }
    const int32_t rest = Count - x;
    for (int32_t k = 0; k < rest; ++k)
        weights[k] = MaskWeight(Mask[(x + k) * Step], Threshold);
    pstrans::BlendRowWeights(Out + x, Out + x, In + x, weights, rest);
}
} // namespace

void MaskTransitionBlend(int32_t /*Style*/, TBitmap &Display, TBitmap &Image, int32_t W, int32_t H,
                         int32_t /*X*/, int32_t /*Y*/, int32_t Progress, TBitmap *Mask)
{
    try {
        const TBitmap *mask = Mask != nullptr ? Mask : TransitionMask.get();
        if (mask == nullptr)
            return;
        // Only whole 32-bit frames that hold the area are blended; anything else is left alone.
        const pstrans::TStepFrames f(Display, Image, W, H);
        if (!f.Valid())
            return;
        // Pixels outside the mask picture count as mask 0: they keep the outgoing frame.
        const int32_t width = std::min(f.W, mask->Width()), height = std::min(f.H, mask->Height());
        if (width <= 0 || height <= 0)
            return;
        const auto level = int32_t(std::nearbyint(std::clamp(Progress, 0, 100) * 255.0 / 100.0));
        const auto threshold = uint8_t(std::max(0, 255 - level));
        // Each pixel's grey value is its first byte.
        const bool mask32 = mask->PixelFormat() == pf32bit;
        const uint8_t *maskBits = mask->ScanLine(0);
        const intptr_t maskStride = mask->BytesPerLine();
        pstrans::ForRowBands(width, height, [&](int32_t First, int32_t End) {
            for (int32_t y = First; y < End; ++y) {
                const uint8_t *maskRow = maskBits + y * maskStride;
                if (mask32)
                    BlendMaskRow<4>(f.DisplayRow(y), f.ImageRow(y), maskRow, width, threshold);
                else
                    BlendMaskRow<3>(f.DisplayRow(y), f.ImageRow(y), maskRow, width, threshold);
            }
        });
    } catch (...) {
        // A failed step keeps what was drawn so far.
        LogSwallowedException("MaskTransitionBlend");
    }
}
