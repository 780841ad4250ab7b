/*
 * Pins down the small helpers that turn rectangles, find a common divisor and tell whether a layer
 * is altered, then the drawing of a picture over blurred margins. The helpers are called with
 * literal values. The drawing tests share a fixture whose target starts opaque black, paint
 * coloured bands into a picture, draw it and sample single pixels, so each margin can be traced
 * back to the band it came from. The last suite instead hashes whole frames and compares them with
 * stored values, which catches changes that sampling would miss.
 */
#include "src/project/BlurredBackground.h"

#include "platform/gr32/Bitmap32.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/LayerTrack.h"

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace
{

// Compares with a tolerance because the turned edges come from float subtractions such as 1 -
// 0.6f, which need not equal the literal 0.4f exactly.
void ExpectRectNear(const TFloatRect &Got, const TFloatRect &Want)
{
    EXPECT_NEAR(Got.Left, Want.Left, 1e-6);
    EXPECT_NEAR(Got.Top, Want.Top, 1e-6);
    EXPECT_NEAR(Got.Right, Want.Right, 1e-6);
    EXPECT_NEAR(Got.Bottom, Want.Bottom, 1e-6);
}

// Alpha is left out on purpose: margin pixels carry 127 while the reference colours are opaque, so
// tests that care about alpha check it separately. The casts to int let a difference go negative
// before abs takes it.
bool Near(TColor32 Got, TColor32 Want, int Tolerance)
{
    return std::abs(int(RedComponent(Got)) - int(RedComponent(Want))) <= Tolerance &&
           std::abs(int(GreenComponent(Got)) - int(GreenComponent(Want))) <= Tolerance &&
           std::abs(int(BlueComponent(Got)) - int(BlueComponent(Want))) <= Tolerance;
}

// Columns [x0, x1) of the picture in one colour.
void FillColumns(TBitmap32 &B, int32_t x0, int32_t x1, TColor32 C)
{
    B.FillRect(x0, 0, x1, B.Height(), C);
}

constexpr TColor32 KRed = 0xFFFF0000, KGreen = 0xFF00FF00, KBlue = 0xFF0000FF, KGrey = 0xFF808080;

} // namespace

struct TTurnCase {
    int32_t Angle;
    TFloatRect Want;
};

class TTurnTest : public ::testing::TestWithParam<TTurnCase>
{
};

// For 90 the new left and right are the old top and bottom, and the new top and bottom are 1 -
// right and 1 - left: {0.1, 0.2, 0.5, 0.6} becomes {0.2, 0.5, 0.6, 0.9}. The edges stay ordered,
// left below right and top below bottom.
TEST_P(TTurnTest, TurnsQuarterTurnsAndLeavesOtherAngles)
{
    TFloatRect r{0.1f, 0.2f, 0.5f, 0.6f};
    TurnNormalizedRect(r, GetParam().Angle);
    ExpectRectNear(r, GetParam().Want);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, TTurnTest,
    ::testing::Values(TTurnCase{0, {0.1f, 0.2f, 0.5f, 0.6f}}, TTurnCase{90, {0.2f, 0.5f, 0.6f, 0.9f}},
                      TTurnCase{-90, {0.4f, 0.1f, 0.8f, 0.5f}}, TTurnCase{180, {0.5f, 0.4f, 0.9f, 0.8f}},
                      // A turn of 270 is the quarter turn the other way, not no turn at all.
                      TTurnCase{270, {0.4f, 0.1f, 0.8f, 0.5f}}, TTurnCase{-270, {0.2f, 0.5f, 0.6f, 0.9f}},
                      TTurnCase{450, {0.2f, 0.5f, 0.6f, 0.9f}}, TTurnCase{45, {0.1f, 0.2f, 0.5f, 0.6f}}));

TEST(RotateNormalizedRect, MirrorsOnQuarterTurnsThenTurns)
{
    TFloatRect r{0.1f, 0.2f, 0.5f, 0.6f};
    // Mirrored left to right the rectangle is {0.5, 0.2, 0.9, 0.6}; the quarter turn then gives
    // top 1 - 0.9 = 0.1 and bottom 1 - 0.5 = 0.5.
    RotateNormalizedRect(r, 90, false, true);
    ExpectRectNear(r, {0.2f, 0.1f, 0.6f, 0.5f});

    // 270 mirrors as 90 does and then turns the other way.
    r = {0.1f, 0.2f, 0.5f, 0.6f};
    // Here the other flag mirrors top to bottom, giving {0.1, 0.4, 0.5, 0.8}, and the opposite
    // turn makes left 1 - 0.8 = 0.2 and right 1 - 0.4 = 0.6.
    RotateNormalizedRect(r, 270, true, false);
    ExpectRectNear(r, {0.2f, 0.1f, 0.6f, 0.5f});

    // No turn: flips do not move the rectangle; a half turn never mirrors.
    r = {0.1f, 0.2f, 0.5f, 0.6f};
    RotateNormalizedRect(r, 0, true, true);
    ExpectRectNear(r, {0.1f, 0.2f, 0.5f, 0.6f});
    // The rectangle is not reset first, since the call with angle 0 has to leave it as it was.
    RotateNormalizedRect(r, 180, true, true);
    ExpectRectNear(r, {0.5f, 0.4f, 0.9f, 0.8f});
}

TEST(GreatestCommonDivisor, Values)
{
    EXPECT_EQ(GreatestCommonDivisor(1920, 1080), 120);
    EXPECT_EQ(GreatestCommonDivisor(1280, 720), 80);
    // A zero argument yields the other one, and two zeros yield 0, so a caller that divides by the
    // result has to rule that case out.
    EXPECT_EQ(GreatestCommonDivisor(0, 12), 12);
    EXPECT_EQ(GreatestCommonDivisor(12, 0), 12);
    EXPECT_EQ(GreatestCommonDivisor(0, 0), 0);
    EXPECT_EQ(GreatestCommonDivisor(17, 5), 1);
    EXPECT_EQ(GreatestCommonDivisor(720, 576), 144);
}

TEST(IsLayerImproveActive, ColourValuesAndFilters)
{
    TLayerImproveData d;
    // Asked before Filters is assigned, so the function has to cope with data that has no filter
    // object; an empty one counts as inactive too.
    EXPECT_FALSE(IsLayerImproveActive(d, false));
    d.Filters = std::make_shared<TLayerFilters>();
    EXPECT_FALSE(IsLayerImproveActive(d, false));

    d.Filters->FSharpnessFilter.FilterType = sftSharpen;
    d.Filters->FSharpnessFilter.Radius = 2;
    EXPECT_TRUE(IsLayerImproveActive(d, false));
    // With the second argument true the filters are ignored, while the colour values further down
    // still count.
    EXPECT_FALSE(IsLayerImproveActive(d, true));
    // Sharpening needs both a type and a non-zero radius; noise reduction below is active by its
    // type alone.
    d.Filters->FSharpnessFilter.Radius = 0;
    EXPECT_FALSE(IsLayerImproveActive(d, false));

    d.Filters->FNoiseReductionFilter.FilterType = nftMedian;
    EXPECT_TRUE(IsLayerImproveActive(d, false));
    d.Filters->Clear();
    EXPECT_FALSE(IsLayerImproveActive(d, false));

    d.Hue = -3;
    EXPECT_TRUE(IsLayerImproveActive(d, true));
    // Back to zero, so that the automatic contrast flag alone has to make the layer active.
    d.Hue = 0;
    d.AutoContrastAndSatur = true;
    EXPECT_TRUE(IsLayerImproveActive(d, true));
}

class TBlurredBackgroundTest : public ::testing::Test
{
protected:
    TBlurredBackgroundTest() : Target(1280, 720) { Target.Clear(0xFF000000); }

    // Only the radius is set. The tests rely on the defaults for the rest: margin alpha 127, no
    // flip and no scaling.
    TBlurInfo Info() const
    {
        TBlurInfo bi;
        bi.BlurRadius = 10;
        return bi;
    }

    TBitmap32 Target;
};

TEST_F(TBlurredBackgroundTest, SideMarginsComeFromThePictureEdges)
{
    // The spare width is 1280 - 960 = 320, so each margin is 160 wide and the picture covers
    // columns 160 to 1119. The bands are as wide as the margins, and the sampled columns lie far
    // enough from the grey for a radius of 10 not to mix it in.
    TBitmap32 pic(960, 720);
    FillColumns(pic, 0, 160, KRed);
    FillColumns(pic, 160, 800, KGrey);
    FillColumns(pic, 800, 960, KBlue);
    DrawOnBlurredBackground(Info(), pic, Target);

    // The picture sits in the middle untouched.
    EXPECT_EQ(Target.Pixel(160, 0), KRed);
    EXPECT_EQ(Target.Pixel(640, 360), KGrey);
    EXPECT_EQ(Target.Pixel(1119, 719), KBlue);
    // Left margin from the red edge, right margin from the blue one, both at the set alpha.
    for (int32_t y : {0, 360, 719}) {
        const TColor32 l = Target.Pixel(60, y), r = Target.Pixel(1220, y);
        EXPECT_TRUE(Near(l, KRed, 8)) << std::hex << l;
        EXPECT_TRUE(Near(r, KBlue, 8)) << std::hex << r;
        EXPECT_EQ(AlphaComponent(l), 127u);
        EXPECT_EQ(AlphaComponent(r), 127u);
    }
}

TEST_F(TBlurredBackgroundTest, FlipMirrorsTheMargin)
{
    TBitmap32 pic(960, 720);
    pic.Clear(KGrey);
    FillColumns(pic, 0, 80, KRed);
    FillColumns(pic, 80, 160, KGreen);
    TBlurInfo bi = Info();
    // A small radius keeps the two 80 pixel bands apart. Unflipped, margin column 20 shows picture
    // column 20, which is red; flipped, it shows column 159 - 20 = 139, which is green.
    bi.BlurRadius = 1;

    DrawOnBlurredBackground(bi, pic, Target);
    EXPECT_TRUE(Near(Target.Pixel(20, 360), KRed, 16));
    EXPECT_TRUE(Near(Target.Pixel(140, 360), KGreen, 16));

    bi.BlurFlip = true;
    Target.Clear(0xFF000000);
    DrawOnBlurredBackground(bi, pic, Target);
    EXPECT_TRUE(Near(Target.Pixel(20, 360), KGreen, 16));
    EXPECT_TRUE(Near(Target.Pixel(140, 360), KRed, 16));
}

TEST_F(TBlurredBackgroundTest, FullWidthPictureGetsTopAndBottomMargins)
{
    // The spare height is 720 - 540 = 180, so each margin is 90 high, the same as the coloured
    // bands.
    TBitmap32 pic(1280, 540);
    pic.Clear(KGrey);
    pic.FillRect(0, 0, 1280, 90, KRed);
    pic.FillRect(0, 450, 1280, 540, KBlue);
    DrawOnBlurredBackground(Info(), pic, Target);
    EXPECT_TRUE(Near(Target.Pixel(640, 40), KRed, 8));
    EXPECT_TRUE(Near(Target.Pixel(640, 680), KBlue, 8));
    EXPECT_EQ(AlphaComponent(Target.Pixel(640, 40)), 127u);
    EXPECT_EQ(Target.Pixel(640, 360), KGrey);
}

TEST_F(TBlurredBackgroundTest, ScaledMarginsFillTheWholeMargin)
{
    TBitmap32 pic(960, 720);
    FillColumns(pic, 0, 480, KRed);
    FillColumns(pic, 480, 960, KBlue);
    TBlurInfo bi = Info();
    for (double s : {1.5, 4.0}) {
        bi.BlurScale = s;
        Target.Clear(0xFF000000);
        DrawOnBlurredBackground(bi, pic, Target);
        for (int32_t y : {0, 360, 719}) {
            // The target was cleared to alpha 255, so 127 in the outermost columns shows that the
            // scaled margin reaches the very edge.
            EXPECT_EQ(AlphaComponent(Target.Pixel(0, y)), 127u) << s;
            EXPECT_EQ(AlphaComponent(Target.Pixel(1279, y)), 127u) << s;
            EXPECT_TRUE(Near(Target.Pixel(10, y), KRed, 8)) << s;
            EXPECT_TRUE(Near(Target.Pixel(1270, y), KBlue, 8)) << s;
        }
    }
}

TEST_F(TBlurredBackgroundTest, NoMarginsWhenThePictureFillsOrOverflows)
{
    TBitmap32 same(1280, 720);
    same.Clear(KGrey);
    DrawOnBlurredBackground(Info(), same, Target);
    EXPECT_EQ(Target.Pixel(0, 0), KGrey);
    EXPECT_EQ(Target.Pixel(1279, 719), KGrey);

    // Larger: drawn at negative offsets, clipped.
    TBitmap32 big(1300, 740);
    big.Clear(KGrey);
    // The offsets are (1280 - 1300) / 2 = -10 and (720 - 740) / 2 = -10, so picture pixel (10, 10)
    // lands on target pixel (0, 0).
    big.SetPixel(10, 10, KRed);
    DrawOnBlurredBackground(Info(), big, Target);
    EXPECT_EQ(Target.Pixel(0, 0), KRed);
    EXPECT_EQ(Target.Pixel(1, 1), KGrey);
}

TEST_F(TBlurredBackgroundTest, BadScaleStillDrawsThePicture)
{
    TBitmap32 pic(960, 720);
    pic.Clear(KGrey);
    TBlurInfo bi = Info();
    for (double s : {0.0, -1.0}) {
        bi.BlurScale = s;
        Target.Clear(0xFF000000);
        DrawOnBlurredBackground(bi, pic, Target);
        // A scale of zero or less skips the margins, which keep the colour of the clear, but not
        // the picture itself.
        EXPECT_EQ(Target.Pixel(0, 0), 0xFF000000u);
        EXPECT_EQ(Target.Pixel(640, 360), KGrey);
    }
}

namespace
{

// The whole target of a case, pinned byte for byte: a faster drawing must give the same frames.
struct TPinnedCase {
    int32_t PicW, PicH, TargetW, TargetH;
    double Radius, Scale;
    bool Flip;
    uint8_t Transparent;
    uint64_t Hash;
};

class TBlurredBackgroundPinned : public ::testing::TestWithParam<TPinnedCase>
{
};

// Takes in whole pixels, alpha included. The multiplication after each XOR makes the result depend
// on order, so moved pixels change it as well; unsigned overflow simply wraps. Changing either
// constant would invalidate every stored hash.
uint64_t HashPixels(const TBitmap32 &B)
{
    uint64_t h = 1469598103934665603ull;
    const TColor32 *p = B.Bits();
    for (size_t i = 0; i < size_t(B.Width()) * size_t(B.Height()); ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

TEST_P(TBlurredBackgroundPinned, FrameIsUnchanged)
{
    const TPinnedCase &c = GetParam();
    TBitmap32 pic(c.PicW, c.PicH), target(c.TargetW, c.TargetH);
    // The channels wrap at 256 and vary along both axes, so a shifted, mirrored or differently
    // blurred margin alters the hash where flat colours could hide it.
    for (int32_t y = 0; y < pic.Height(); ++y)
        for (int32_t x = 0; x < pic.Width(); ++x)
            pic.SetPixel(x, y, Color32(uint8_t(x * 5 + y), uint8_t(y * 3 + x), uint8_t(x ^ y), 0xFF));
    target.Clear(0xFF102030);
    TBlurInfo bi;
    bi.UseBackgroundBlur = true;
    bi.BlurRadius = c.Radius;
    bi.BlurScale = c.Scale;
    bi.BlurFlip = c.Flip;
    bi.BlurTransparent = c.Transparent;
    DrawOnBlurredBackground(bi, pic, target);
    // On a mismatch the computed hash is printed in hex, the form used in the table.
    EXPECT_EQ(HashPixels(target), c.Hash) << std::hex << "0x" << HashPixels(target);
}

// Side margins narrower than half the picture, wider (plain and scaled), and top and bottom ones;
// the smallest and largest radius and scale of the bars.
INSTANTIATE_TEST_SUITE_P(
    Cases, TBlurredBackgroundPinned,
    ::testing::Values(TPinnedCase{320, 240, 400, 240, 1, 1.0, false, 127, 0x14f40502c82a3bfbull},
                      TPinnedCase{216, 270, 480, 270, 6, 1.0, false, 100, 0x195edf03a322dbdcull},
                      TPinnedCase{216, 270, 480, 270, 12, 1.5, true, 255, 0xbbf0b6907e22db3cull},
                      TPinnedCase{216, 270, 480, 270, 3, 1.99, false, 50, 0xbb34313c77e385b2ull},
                      TPinnedCase{160, 270, 480, 270, 7.5, 1.2, true, 180, 0xbd1cf444e4803eceull},
                      TPinnedCase{480, 200, 480, 270, 6, 1.0, true, 127, 0xe0c61b6c0419eb7dull},
                      TPinnedCase{480, 100, 480, 270, 12, 2.0, false, 200, 0x78a4c8b99edfe788ull},
                      TPinnedCase{480, 150, 480, 270, 4, 1.3, false, 90, 0x984dff065e0616bbull},
                      TPinnedCase{480, 100, 480, 270, 9, 1.3, true, 60, 0x515a87ee11e9c350ull},
                      TPinnedCase{301, 240, 400, 240, 2, 1.0, false, 127, 0x98c04a6640ad1d60ull},
                      TPinnedCase{864, 1080, 1920, 1080, 6, 1.5, false, 180, 0xa771b552530a073ull}));
