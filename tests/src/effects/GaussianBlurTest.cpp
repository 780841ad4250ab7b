#include "src/effects/GaussianBlur.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstring>

TEST(GaussianBlur, KernelHalfWidths)
{
    const struct {
        double radius;
        int32_t size;
    } cases[] = {{1, 2}, {3, 8}, {6, 18}, {255, 99}};
    for (const auto &c : cases) {
        TGaussKernel k;
        MakeGaussianKernel(k, c.radius, 255, 1);
        EXPECT_EQ(k.Size, c.size) << c.radius;
    }
}

TEST(GaussianBlur, UniformPictures)
{
    // One pass truncates the weighted sum: weights summing to a hair under 1 lose a level.
    const struct {
        double radius;
        uint8_t white;
    } cases[] = {{0.5, 255}, {1, 255}, {3, 255}, {6, 255}, {2, 254}, {4, 254}, {5, 254}};
    for (const auto &c : cases) {
        TGaussKernel k;
        MakeGaussianKernel(k, c.radius, 255, 1);
        std::vector<TColor32> line(30, 0xFFFFFFFFu), scratch(30);
        BlurRow(line.data(), 30, k, scratch.data());
        EXPECT_EQ(RedComponent(line[15]), c.white) << c.radius;

        // Rows then columns: a level lost in the first pass is lost again in the second.
        auto f = SolidFrame(12, 9, 0xFFFFFFFF);
        GaussianBlurBitmap32(*f, c.radius);
        EXPECT_EQ(RedComponent(f->Pixel(6, 4)), c.white == 255 ? 255 : 253) << c.radius;
        auto b = SolidFrame(12, 9, 0xFF000000);
        GaussianBlurBitmap32(*b, c.radius);
        EXPECT_EQ(b->Pixel(6, 4) & 0xFFFFFFu, 0u) << c.radius;
    }
}

TEST(GaussianBlur, ThinBitmaps)
{
    auto one = SolidFrame(1, 1, 0xFF336699);
    GaussianBlurBitmap32(*one, 3);
    EXPECT_EQ(one->Pixel(0, 0) & 0xFFFFFFu, 0x336699u);

    // One pixel wide: only the column blur changes anything.
    auto col = SolidFrame(1, 9, 0xFF000000);
    col->SetPixel(0, 4, 0xFFFFFFFF);
    GaussianBlurBitmap32(*col, 1);
    EXPECT_GT(RedComponent(col->Pixel(0, 3)), 0);
    EXPECT_LT(RedComponent(col->Pixel(0, 4)), 255);
    EXPECT_EQ(RedComponent(col->Pixel(0, 3)), RedComponent(col->Pixel(0, 5)));
}

TEST(GaussianBlur, ALargePictureInBandsMatchesOnePass)
{
    // Blurred on every core, then again held to one processor, where it runs in one pass.
    constexpr int32_t W = 700, H = 420;
    TBitmap32 source(W, H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            source.ScanLine(y)[x] = 0xFF000000u | ((uint32_t(x * 7 + y * 13) * 2654435761u) >> 8);
    TBitmap32 banded, whole;
    banded.Assign(source);
    whole.Assign(source);
    GaussianBlurBitmap32(banded, 4);
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    GaussianBlurBitmap32(whole, 4);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    int32_t differ = 0;
    for (int32_t y = 0; y < H; ++y)
        differ += std::memcmp(banded.ScanLine(y), whole.ScanLine(y), size_t(W) * 4) != 0;
    EXPECT_EQ(differ, 0);
    EXPECT_NE(std::memcmp(banded.ScanLine(H / 2), source.ScanLine(H / 2), size_t(W) * 4), 0);
}
