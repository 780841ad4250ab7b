#include "platform/transitions/StyleKit.h"

#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cstring>
#include <thread>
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
    // Below about a full HD frame the thread start costs more than it saves.
    constexpr int64_t ThreadedArea = 1280 * 720;
    const int32_t cores = int32_t(std::max(1u, std::thread::hardware_concurrency()));
    const int32_t bands = int64_t(W) * H >= ThreadedArea ? std::min({cores, 4, H}) : 1;
    if (bands <= 1) {
        Body(0, H);
        return;
    }
    std::vector<std::jthread> workers;
    workers.reserve(bands - 1);
    const int32_t step = (H + bands - 1) / bands;
    for (int32_t b = 1; b < bands; ++b) {
        const int32_t first = b * step, end = std::min(H, first + step);
        if (first < end)
            workers.emplace_back([&Body, first, end] { Body(first, end); });
    }
    Body(0, std::min(H, step));
}

void BlendRow(uint32_t *Out, const uint32_t *Old, const uint32_t *New, int32_t Count, int32_t Weight)
{
    const uint32_t w = uint32_t(std::clamp(Weight, 0, 256));
    const uint32_t v = 256 - w;
    for (int32_t x = 0; x < Count; ++x) {
        const uint32_t o = Old[x], n = New[x];
        // Two channels per multiply: red and blue, then green and alpha.
        const uint32_t rb = (((o & 0x00FF00FFu) * v + (n & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
        const uint32_t ga = ((((o >> 8) & 0x00FF00FFu) * v + ((n >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
        Out[x] = rb | ga;
    }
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
