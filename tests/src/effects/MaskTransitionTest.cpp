/*
 * Checks the mask transition, in which the brightness of a mask decides when each pixel changes
 * from the old frame to the new one. MaskTransitionBlend writes its result into the display
 * bitmap, so the tests copy the old frame first and compare with a plain per-byte rule. Widths
 * that are and are not multiples of four are both used, as they take different paths. The mask is
 * passed in or, when null, taken from the global TransitionMask, which a test has to release
 * again.
 */
#include "src/effects/MaskTransition.h"
#include "common/TestSupport.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <memory>

using namespace testsupport;

namespace
{
std::unique_ptr<TBitmap> Frame32(int32_t W, int32_t H, uint32_t Seed)
{
    // The seed shifts the whole pattern, so frames 1 and 2 differ in every byte, the fourth one
    // included.
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(W, H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W * 4; ++x)
            b->ScanLine(y)[x] = uint8_t((x * 37 + y * 11 + Seed * 101) % 256);
    return b;
}

// A mask whose columns run through every grey level (column x has mask x % 256).
std::unique_ptr<TBitmap> RampMask(int32_t W, int32_t H)
{
    auto m = std::make_unique<TBitmap>();
    m->SetSize(W, H);
    // Each row starts one level higher than the row above, since the value is x + y modulo 256. A
    // width of at least 256 is needed to meet every level in one row.
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            std::memset(m->ScanLine(y) + x * 3, (x + y) % 256, 3);
    return m;
}

// The blend rule, written out per pixel and byte.
uint8_t Expected(uint8_t Old, uint8_t New, uint8_t Mask, int32_t Progress)
{
    // At 50 % this is 127.5, which rounds to the even 128 and gives the threshold 127.
    const int level = int(std::nearbyint(Progress * 255.0 / 100.0));
    // At 0 % the threshold is 255, so no mask value lies above it and the old frame stays. At 100
    // % it is 0, yet a mask value of 0 still shows the old frame.
    const int threshold = std::max(0, 255 - level);
    // A pixel fades over 64 mask levels above the threshold; at 64 the formula below gives exactly
    // the new value.
    const int w = std::clamp(int(Mask) - threshold, 0, 64);
    // Rounds down for negative differences too: from 10 to 9 at w = 32 the step is -0.5, which
    // becomes -1 and gives 9, where cutting off the fraction would give 10.
    return uint8_t(Old + int(std::floor((New - Old) * 4.0 * w / 256.0)));
}

void CheckBlend(int32_t W, int32_t H, int32_t Progress)
{
    auto display = Frame32(W, H, 1);
    // A copy is needed because the blend overwrites display, which is also its source for the old
    // frame.
    const auto old = std::make_unique<TBitmap>(*display);
    auto image = Frame32(W, H, 2);
    auto mask = RampMask(W, H);
    MaskTransitionBlend(1, *display, *image, W, H, 0, 0, Progress, mask.get());
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W * 4; ++x)
            ASSERT_EQ(display->ScanLine(y)[x], Expected(old->ScanLine(y)[x], image->ScanLine(y)[x],
                                                        mask->ScanLine(y)[(x / 4) * 3], Progress))
                << "width " << W << " progress " << Progress << " at " << x / 4 << "," << y << " byte "
                << x % 4;
}
} // namespace

TEST(MaskTransition, FollowsThePixelRule)
{
    // 300 is a multiple of 4; 302 goes through the padded work bitmaps and their kernel.
    for (int32_t w : {300, 302})
        for (int32_t progress : {0, 25, 50, 100})
            CheckBlend(w, 7, progress);
}

TEST(MaskTransition, HalfWayPoints)
{
    // At 50 % the threshold is 127: mask 191 and above shows the new frame, 159 half of each.
    const std::pair<uint8_t, uint8_t> cases[] = {{255, 200}, {191, 200}, {159, 100}, {127, 0}, {0, 0}};
    // The threshold is subtracted first: 159 - 127 = 32, and 200 * 4 * 32 / 256 = 100. For 191 the
    // distance is 64, the full weight, and brighter masks add nothing.
    for (auto [maskValue, want] : cases) {
        for (int32_t w : {4, 6}) {
            auto display = std::make_unique<TBitmap>();
            display->SetPixelFormat(pf32bit);
            display->SetSize(w, 1);
            std::memset(display->ScanLine(0), 0, size_t(w) * 4);
            auto image = std::make_unique<TBitmap>(*display);
            std::memset(image->ScanLine(0), 200, size_t(w) * 4);
            auto mask = std::make_unique<TBitmap>();
            mask->SetSize(w, 1);
            std::memset(mask->ScanLine(0), maskValue, size_t(w) * 3);
            MaskTransitionBlend(1, *display, *image, w, 1, 0, 0, 50, mask.get());
            // Looks at the last pixel of the row, the one most likely to go wrong when the width
            // of 6 is not a multiple of four.
            EXPECT_EQ(display->ScanLine(0)[(w - 1) * 4 + 2], want) << int(maskValue) << " width " << w;
        }
    }
}

TEST(MaskTransition, EndsAndEdgeCases)
{
    auto display = Frame32(10, 3, 1);
    const auto old = std::make_unique<TBitmap>(*display);
    auto image = Frame32(10, 3, 2);
    auto white = std::make_unique<TBitmap>();
    white->SetSize(10, 3);
    for (int32_t y = 0; y < 3; ++y)
        std::memset(white->ScanLine(y), 255, 30);
    // A null mask takes the loaded transition mask.
    TransitionMask = std::move(white);
    MaskTransitionBlend(60, *display, *image, 10, 3, 0, 0, 100, nullptr);
    // Released here so that the later call with a null mask really finds no mask.
    TransitionMask.reset();
    for (int32_t y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(display->ScanLine(y), image->ScanLine(y), 40), 0) << y;

    // No mask at all, or frames smaller than the area asked for: nothing happens out of bounds.
    auto untouched = Frame32(10, 3, 1);
    MaskTransitionBlend(1, *untouched, *image, 10, 3, 0, 0, 100, nullptr);
    EXPECT_EQ(std::memcmp(untouched->ScanLine(0), old->ScanLine(0), 40), 0);
    auto black = std::make_unique<TBitmap>();
    black->SetSize(4, 2); // smaller than the frame: the rest counts as mask 0
    std::memset(black->ScanLine(0), 0, black->BytesPerLine());
    std::memset(black->ScanLine(1), 0, black->BytesPerLine());
    // The area asked for is far larger than the 10 x 3 frames and the 4 x 2 mask. At 100 % the
    // threshold is 0, and mask 0 is not above it, so the old pixels must remain.
    MaskTransitionBlend(1, *untouched, *image, 500, 500, 0, 0, 100, black.get());
    for (int32_t y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(untouched->ScanLine(y), old->ScanLine(y), 40), 0) << y;

    // Every entry of the style table leads to the same function.
    for (const TMaskStyleProc p : MaskStyleProcs)
        EXPECT_EQ(p, &MaskTransitionBlend);
}

TEST(MaskTransition, ShippedMasks)
{
    // The masks are files numbered from 0, so raising MaskStyleCount requires a further file of
    // the same size in grey.
    for (int n = 0; n < MaskStyleCount; ++n) {
        const QString path = BinDir() + QStringLiteral("/Transitions/Mask/%1.jpg").arg(n);
        const QImage img(path);
        ASSERT_FALSE(img.isNull()) << path.toStdString();
        EXPECT_EQ(img.size(), QSize(720, 576)) << n;
        EXPECT_TRUE(img.isGrayscale()) << n;
    }
}
