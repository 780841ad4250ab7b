#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/RGBFilters.h"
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

// Grey with noise of up to 20 levels: every noise and sharpness filter changes it.
void Noisy(TBitmap32 &B)
{
    B.SetSize(24, 16);
    uint32_t seed = 5;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint8_t v = uint8_t(108 + (seed >> 16) % 41);
            B.SetPixel(x, y, Color32(v, v, v, 255));
        }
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

// On the filter thread where a graphics card draws OpenGL, else on the processor.
TEST(ImproveLayerFrame, GaussianBlursInBothPasses)
{
    std::unique_ptr<TThreadRGBFilters> filters;
    TBitmap32 in;
    Stripes(in);
    TLayerFilters settings;
    settings.FNoiseReductionFilter.FilterType = nftGaussian;
    settings.FNoiseReductionFilter.Radius = 2;
    TBitmap32 frame;
    frame.Assign(in);
    ImproveLayerFrame(filters, settings, frame, 5000);
    EXPECT_EQ(filters != nullptr, RGBFiltersOnGpu());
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

// Where no graphics card draws OpenGL, each filter of the GPU set runs on the processor: no filter
// thread is made, and the picture changes.
TEST(ImproveLayerFrame, WithoutAGraphicsCardEveryFilterRunsOnTheProcessor)
{
    if (RGBFiltersOnGpu())
        GTEST_SKIP() << "a graphics card runs the filters as shaders here";
    struct TCase {
        const char *Name;
        TSharpnessFilterType Sharpness;
        TNoiseReductionFilterType Noise;
    };
    const TCase cases[] = {
        {"median", sftNone, nftMedian},           {"bilateral", sftNone, nftBilateral},
        {"gaussian", sftNone, nftGaussian},       {"convolution", sftConvolution, nftNone},
        {"unsharp masking", sftMasking, nftNone},
    };
    TBitmap32 in;
    Noisy(in);
    for (const TCase &c : cases) {
        std::unique_ptr<TThreadRGBFilters> filters;
        TLayerFilters settings;
        settings.FSharpnessFilter.FilterType = c.Sharpness;
        settings.FSharpnessFilter.Radius = 2;
        settings.FNoiseReductionFilter.FilterType = c.Noise;
        settings.FNoiseReductionFilter.Radius = 2;
        TBitmap32 frame;
        frame.Assign(in);
        EXPECT_TRUE(ImproveLayerFrame(filters, settings, frame, 2000)) << c.Name;
        EXPECT_EQ(filters, nullptr) << c.Name;
        EXPECT_GT(Differences(frame, in), 24) << c.Name;
    }
}
