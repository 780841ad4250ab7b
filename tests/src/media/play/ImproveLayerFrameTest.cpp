#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/media/VideoLayerConverter.h"
#include "src/project/layers/LayerFilters.h"

namespace
{
// Two-pixel columns of dark and light grey: any blur or sharpen shows.
void Stripes(TBitmap32 &B)
{
    B.SetSize(24, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 24; ++x)
            B.SetPixel(x, y, (x / 2) % 2 ? 0xFFC0C0C0u : 0xFF404040u);
}

int32_t Differences(const TBitmap32 &A, const TBitmap32 &B)
{
    int32_t n = 0;
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x)
            n += A.Pixel(x, y) != B.Pixel(x, y);
    return n;
}
} // namespace

TEST(ImproveLayerFrame, FiltersOffOrCpuSharpen)
{
    std::unique_ptr<TThreadRGBFilters> filters;
    TBitmap32 in;
    Stripes(in);
    TLayerFilters settings;
    TBitmap32 frame;
    frame.Assign(in);
    ImproveLayerFrame(filters, settings, frame, 2000);
    EXPECT_EQ(Differences(frame, in), 0);
    EXPECT_EQ(filters, nullptr);

    // The sharpen filter needs no GPU and no filter thread.
    settings.FSharpnessFilter.FilterType = sftSharpen;
    settings.FSharpnessFilter.alpha = 2.0f;
    ImproveLayerFrame(filters, settings, frame, 2000);
    EXPECT_GT(Differences(frame, in), 0);
    EXPECT_EQ(filters, nullptr);
}

TEST(ImproveLayerFrame, GaussianRunsOnTheFilterThread)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    std::unique_ptr<TThreadRGBFilters> filters;
    TBitmap32 in;
    Stripes(in);
    TLayerFilters settings;
    settings.FNoiseReductionFilter.FilterType = nftGaussian;
    settings.FNoiseReductionFilter.Radius = 2;
    TBitmap32 frame;
    frame.Assign(in);
    ImproveLayerFrame(filters, settings, frame, 5000);
    ASSERT_NE(filters, nullptr);
    ASSERT_EQ(frame.Width(), 24);
    // Blurred across the stripes: a middle grey where dark and light meet.
    const int32_t g = GreenComponent(frame.Pixel(12, 8));
    EXPECT_GT(g, 0x48);
    EXPECT_LT(g, 0xB8);

    // A flat frame stays flat through both passes.
    TBitmap32 flat(24, 16);
    flat.Clear(0xFF808080u);
    ImproveLayerFrame(filters, settings, flat, 5000);
    EXPECT_NEAR(GreenComponent(flat.Pixel(5, 5)), 0x80, 1);
}
