#include "src/effects/MaskTransition.h"

#include "platform/rtl/Exceptions.h"
#include "platform/transitions/StyleKit.h"
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// The weights of a row's pixels from their mask bytes, one every Step bytes. Chunks of a fixed size
// through local copies, so the compiler vectorises them.
template <int32_t Step>
void MaskWeights(uint16_t *Weights, const uint8_t *Mask, int32_t Count, uint8_t Threshold)
{
    constexpr int32_t Chunk = 16;
    int32_t x = 0;
    for (; x + Chunk <= Count; x += Chunk) {
        uint8_t m[Chunk * Step];
        uint16_t w[Chunk];
        std::memcpy(m, Mask + x * Step, sizeof(m));
        for (int32_t k = 0; k < Chunk; ++k)
            w[k] = MaskWeight(m[k * Step], Threshold);
        std::memcpy(Weights + x, w, sizeof(w));
    }
    for (; x < Count; ++x)
        Weights[x] = MaskWeight(Mask[x * Step], Threshold);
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
            std::vector<uint16_t> weights(size_t(width), 0);
            for (int32_t y = First; y < End; ++y) {
                const uint8_t *maskRow = maskBits + y * maskStride;
                if (mask32)
                    MaskWeights<4>(weights.data(), maskRow, width, threshold);
                else
                    MaskWeights<3>(weights.data(), maskRow, width, threshold);
                uint32_t *out = f.DisplayRow(y);
                pstrans::BlendRowWeights(out, out, f.ImageRow(y), weights.data(), width);
            }
        });
    } catch (...) {
        // A failed step keeps what was drawn so far.
        LogSwallowedException("MaskTransitionBlend");
    }
}
