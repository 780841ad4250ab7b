#include "src/effects/MaskTransition.h"

#include "platform/rtl/Exceptions.h"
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
int32_t BytesPerPixel(const TBitmap &B)
{
    return B.PixelFormat() == pf32bit ? 4 : 3;
}

// The plain kernel, one pixel at a time: old + floor((new - old) * 4w / 256).
void BlendRow(uint8_t *Out, const uint8_t *New, const uint8_t *Old, const uint8_t *Mask, int32_t Count,
              uint8_t Threshold)
{
    for (int32_t x = 0; x < Count; ++x) {
        const int32_t w = std::clamp(int32_t(Mask[x]) - int32_t(Threshold), 0, MaskRampWidth);
        for (int32_t c = 0; c < 4; ++c) {
            const int32_t o = Old[x * 4 + c], n = New[x * 4 + c];
            // An arithmetic shift floors the signed product.
            Out[x * 4 + c] = uint8_t(o + (((n - o) * 4 * w) >> 8));
        }
    }
}

uint8_t SubSaturate(uint8_t A, uint8_t B)
{
    return A > B ? uint8_t(A - B) : uint8_t(0);
}

uint8_t AddSaturate(uint8_t A, uint8_t B)
{
    return uint8_t(std::min(255, A + B));
}

// Mask bytes of row Y for columns 0..Count-1 (0 outside the mask picture).
void MaskRow(const TBitmap &Mask, int32_t Y, int32_t Count, std::vector<uint8_t> &Row)
{
    Row.assign(size_t(Count), 0);
    if (Y >= Mask.Height())
        return;
    const int32_t bpp = BytesPerPixel(Mask);
    const uint8_t *src = Mask.ScanLine(Y);
    const int32_t n = std::min(Count, Mask.Width());
    for (int32_t x = 0; x < n; ++x)
        Row[size_t(x)] = src[x * bpp];
}

// Runs Kernel over rows 0..H-1 of W pixels.
template <class TKernel>
void BlendRows(TKernel Kernel, TBitmap &Out, const TBitmap &New, const TBitmap &Old, const TBitmap &Mask,
               int32_t W, int32_t H, uint8_t Threshold)
{
    std::vector<uint8_t> mask;
    for (int32_t y = 0; y < H; ++y) {
        MaskRow(Mask, y, W, mask);
        Kernel(Out.ScanLine(y), New.ScanLine(y), Old.ScanLine(y), mask.data(), W, Threshold);
    }
}

// A 32-bit copy of W x H pixels of Source at the top-left of a Wa x H bitmap.
std::unique_ptr<TBitmap> WorkCopy(const TBitmap &Source, int32_t Wa, int32_t W, int32_t H)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(Wa, H);
    for (int32_t y = 0; y < H; ++y)
        std::memcpy(b->ScanLine(y), Source.ScanLine(y), size_t(W) * 4);
    return b;
}
} // namespace

void MaskBlendKernel(uint8_t *Out, const uint8_t *New, const uint8_t *Old, const uint8_t *Mask, int32_t Count,
                     uint8_t Threshold)
{
    constexpr uint8_t kLimit = 255 - MaskRampWidth; // 191: saturating there caps the weight at 64
    auto pixel = [&](int32_t x) {
        const uint8_t w = SubSaturate(AddSaturate(SubSaturate(Mask[x], Threshold), kLimit), kLimit);
        for (int32_t c = 0; c < 4; ++c) {
            const int16_t diff = int16_t(int16_t(New[x * 4 + c]) - int16_t(Old[x * 4 + c]));
            // The product's upper byte, added with wrap-around: exact even where the product
            // overflows 16 bits, since the result always lies between old and new.
            const auto product = uint16_t(uint16_t(diff) * uint16_t(w * 4));
            Out[x * 4 + c] = uint8_t(Old[x * 4 + c] + uint8_t(product >> 8));
        }
    };
    int32_t x = 0;
    for (; x + 8 <= Count; x += 8)
        for (int32_t k = 0; k < 8; ++k)
            pixel(x + k);
    for (; x < Count; ++x)
        pixel(x);
}

void MaskTransitionBlend(int32_t /*Style*/, TBitmap &Display, TBitmap &Image, int32_t W, int32_t H,
                         int32_t /*X*/, int32_t /*Y*/, int32_t Progress, TBitmap *Mask)
{
    try {
        const TBitmap *mask = Mask != nullptr ? Mask : TransitionMask.get();
        // Only whole 32-bit frames that hold the area are blended; anything else is left alone.
        if (mask == nullptr || Display.PixelFormat() != pf32bit || Image.PixelFormat() != pf32bit)
            return;
        W = std::min({W, Display.Width(), Image.Width()});
        H = std::min({H, Display.Height(), Image.Height()});
        if (W <= 0 || H <= 0)
            return;
        const auto level = int32_t(std::nearbyint(std::clamp(Progress, 0, 100) * 255.0 / 100.0));
        const auto threshold = uint8_t(std::max(0, 255 - level));
        const int32_t wa = (W + 3) / 4 * 4;
        if (wa == W) {
            TBitmap old(Display);
            BlendRows(BlendRow, Display, Image, old, *mask, W, H, threshold);
            return;
        }
        // Widths that are not a multiple of 4 go through padded work bitmaps.
        auto display = WorkCopy(Display, wa, W, H);
        auto image = WorkCopy(Image, wa, W, H);
        TBitmap old(*display);
        BlendRows(MaskBlendKernel, *display, *image, old, *mask, wa, H, threshold);
        for (int32_t y = 0; y < H; ++y)
            std::memcpy(Display.ScanLine(y), display->ScanLine(y), size_t(W) * 4);
    } catch (...) {
        // A failed step keeps what was drawn so far.
        LogSwallowedException("MaskTransitionBlend");
    }
}
