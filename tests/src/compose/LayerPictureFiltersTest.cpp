// A layer track's passes on its picture: the filter working size, the black-output rule, the CPU
// sharpening that runs with or without a GPU and the GPU set on the processor.
#include "src/compose/LayerPictureFilters.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/RGBFilters.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/LayerTrack.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

void Fill(TBitmap32 &B, int32_t W, int32_t H, TColor32 Colour)
{
    B.SetSize(W, H);
    B.Clear(Colour);
}

} // namespace

TEST(LayerPictureFilters, BlackOutputWherePictureHadColourIsAFailure)
{
    TBitmap32 colour, black, partly;
    Fill(colour, 8, 8, 0xFF336699);
    Fill(black, 8, 8, 0xFF000000);
    Fill(partly, 8, 8, 0xFF000000);
    partly.SetPixel(7, 7, 0xFF112233);
    const struct {
        const char *Name;
        const TBitmap32 &Before;
        const TBitmap32 &After;
        bool Failed;
    } cases[] = {
        {"colour turned black", colour, black, true},
        {"colour kept", colour, colour, false},
        // Colour left somewhere: the filter ran, it just darkened the first pixel.
        {"some colour left", colour, partly, false},
        {"a black picture stays black", black, black, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compose::GpuFilterOutputFailed(c.Before, c.After), c.Failed) << c.Name;
}

TEST(LayerPictureFilters, TheMessageFollowsTheMajorOpenGLVersion)
{
    const struct {
        const char *Version;
        int32_t Major;
    } cases[] = {{"2.1", 2}, {"4.5", 4}, {" 3.3 (Core Profile) Mesa", 3}, {"", 1}, {"4", 1}, {"x.1", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(compose::GLMajorVersion(QString::fromLatin1(c.Version)), c.Major) << c.Version;
}

TEST(LayerPictureFilters, GpuWorkingSize)
{
    const struct {
        TPoint Size, Work;
    } cases[] = {
        {{1920, 1080}, {1920, 1080}}, {{4000, 1200}, {3600, 1080}}, {{4000, 2000}, {2160, 1080}},
        {{1000, 3000}, {640, 1920}},  {{1200, 1600}, {1080, 1440}}, {{100, 50}, {100, 50}},
    };
    for (const auto &c : cases) {
        const TPoint w = compose::LayerFilterSize(c.Size);
        EXPECT_EQ(w.X, c.Work.X) << c.Size.X << "x" << c.Size.Y;
        EXPECT_EQ(w.Y, c.Work.Y) << c.Size.X << "x" << c.Size.Y;
    }
}

// The plain sharpening has no GPU pass: it runs on every machine, with no filter thread made.
TEST(LayerPictureFilters, SharpeningRunsWithoutAFilterThread)
{
    TLayerTrack track(nullptr);
    track.LayerImproveData.Filters = std::make_shared<TLayerFilters>();
    TSharpnessFilter &sharp = track.LayerImproveData.Filters->FSharpnessFilter;
    sharp.FilterType = sftSharpen;
    sharp.alpha = 3.0f;
    sharp.Radius = 1;
    TBitmap32 picture;
    Fill(picture, 16, 16, 0xFF808080);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 8; x < 16; ++x)
            picture.SetPixel(x, y, 0xFFC0C0C0);
    TBitmap32 before;
    before.Assign(picture);
    std::unique_ptr<TThreadRGBFilters> thread;
    compose::TLayerPictureFilters filters;
    filters.Thread = &thread;
    compose::FilterLayerPicture(picture, track, filters);
    EXPECT_EQ(thread, nullptr);
    EXPECT_NE(picture.Pixel(7, 8), before.Pixel(7, 8));
    EXPECT_EQ(picture.Pixel(0, 8), before.Pixel(0, 8));
}

// The noise filter of a layer picture runs on the processor where no graphics card draws OpenGL; a
// type this version does not know is left out, and the caller is told.
TEST(LayerPictureFilters, NoiseFilterRunsWithoutAGraphicsCardOrIsToldLeftOut)
{
    if (RGBFiltersOnGpu())
        GTEST_SKIP() << "a graphics card runs the filters as shaders here";
    struct TCase {
        const char *Name;
        TNoiseReductionFilterType Type;
        bool Ran;
    };
    for (const TCase &c :
         {TCase{"gaussian", nftGaussian, true}, TCase{"unknown", TNoiseReductionFilterType(9), false}}) {
        TLayerTrack track(nullptr);
        track.LayerImproveData.Filters = std::make_shared<TLayerFilters>();
        TNoiseReductionFilter &noise = track.LayerImproveData.Filters->FNoiseReductionFilter;
        noise.FilterType = c.Type;
        noise.Radius = 2;
        TBitmap32 picture;
        Fill(picture, 16, 16, 0xFF404040);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 8; x < 16; ++x)
                picture.SetPixel(x, y, 0xFFC0C0C0);
        std::unique_ptr<TThreadRGBFilters> thread;
        compose::TLayerPictureFilters filters;
        filters.Thread = &thread;
        EXPECT_EQ(compose::FilterLayerPicture(picture, track, filters), c.Ran) << c.Name;
        EXPECT_EQ(thread, nullptr) << c.Name;
        // Blurred across the edge, or left as it was.
        EXPECT_EQ(picture.Pixel(7, 8) != 0xFF404040u, c.Ran) << c.Name;
    }
}
