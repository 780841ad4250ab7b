// The editor's drawing of censor areas on a 200 x 100 picture whose pixels all differ: red follows
// x, green follows y, so a block's extent shows in its colours.
#include "src/censor/DrawCensorAreas.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "src/effects/Censors.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Both sizes keep Source free of wrap in red and green: x ends at 199 and y * 2 at 198, each
// within a byte. A wider or higher picture would repeat colours.
constexpr int32_t PicW = 200, PicH = 100;

// Paint fills the picture from this and the tests ask it again for the expected value of an
// untouched pixel, so no second copy of the picture is needed. Blue mixes x and y and wraps at
// 256.
TColor32 Source(int32_t x, int32_t y)
{
    return Color32(uint8_t(x), uint8_t(y * 2), uint8_t((x * 7 + y * 13) & 0xFF));
}

void Paint(TBitmap32 &B)
{
    B.SetSize(PicW, PicH);
    for (int32_t y = 0; y < PicH; ++y)
        for (int32_t x = 0; x < PicW; ++x)
            B.SetPixel(x, y, Source(x, y));
}

// Gives the new area exactly one key point, so its rectangle holds without any movement between
// points. Rect is in fractions of the picture: 0.25 across means x 50, 0.2 down means y 20. The
// reference lets the caller set what depends on the mode, such as Pixelization or Color.
TCensorArea &AddArea(TCensors &C, TCensorMode Mode, TFloatRect Rect, int64_t Time = 0,
                     TCensorShape Shape = tcsRect)
{
    TCensorArea &a = *C.GetCensorArea(C.AddCensorship());
    a.FCensorKeyPoints.assign(1, TCensorKeyPoint{});
    a.FCensorKeyPoints[0].Time = Time;
    a.FCensorKeyPoints[0].Rect = Rect;
    a.SetMode(Mode);
    a.SetShape(Shape);
    return a;
}

// Compares all four bytes, alpha included, so a see-through pixel of the right colour does not
// pass.
bool Near(TColor32 A, TColor32 B, int32_t Tol)
{
    for (int32_t s = 0; s < 32; s += 8)
        if (std::abs(int32_t((A >> s) & 0xFF) - int32_t((B >> s) & 0xFF)) > Tol)
            return false;
    return true;
}

// Pixels of Bmp outside Area equal the source.
void ExpectUntouchedOutside(const TBitmap32 &Bmp, const TRect &Area)
{
    for (int32_t y = 0; y < PicH; ++y)
        for (int32_t x = 0; x < PicW; ++x) {
            // Right and Bottom are exclusive: an area of x 50..150 is passed with Right 151.
            if (x < Area.Left || x >= Area.Right || y < Area.Top || y >= Area.Bottom) {
                // The assertion leaves this helper at the first wrong pixel, which keeps one stray
                // area from printing thousands of failures. The calling test goes on.
                ASSERT_EQ(Bmp.Pixel(x, y), Source(x, y)) << x << "," << y;
            }
        }
}

} // namespace

TEST(CensorMosaic, BlockWidthGrowsPastDivisorsOfWidthLessOne)
{
    // The expected block is the first size from Pixelization upwards that does not divide Width -
    // 1. For width 31 and size 5, 30 % 5 and 30 % 6 are 0 and 30 % 7 is 2, hence 7. For width 5
    // and size 0, 4 divides by 1 and 2 but not by 3. Width 1 gives 0, which every size divides, so
    // that case needs its own end.
    struct Case {
        int32_t Pixelization, Width, Block;
    } cases[] = {
        {10, 101, 11},             // 100 is a multiple of 10 and 11 is not a divisor
        {10, 50, 10},              // 49 is no multiple of 10
        {10, 21, 11},  {5, 31, 7}, // 30 has 5 and 6 as divisors
        {25, 1, 25},               // a one-pixel area ends the growth at once
        {0, 5, 3},                 // no block size: grows from one
        {3, 2, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CensorMosaicBlockWidth(c.Pixelization, c.Width), c.Block)
            << c.Pixelization << " " << c.Width;
}

TEST(CensorMosaic, A101PixelAreaUsesBlocks11WideAnd10High)
{
    TBitmap32 bmp;
    Paint(bmp);
    TCensors c;
    // 0.756 * 200 is 151.2, so the area ends before x 151 and is 101 wide, a width at which 10
    // grows to 11.
    AddArea(c, tcmMosaic, {0.25f, 0.2f, 0.756f, 0.8f}).Pixelization = 10; // x 50..150, y 20..79
    DrawCensorAreas(bmp, 0, c, 40000);
    ExpectUntouchedOutside(bmp, {50, 20, 151, 80});
    // Along row 20: blocks start at 50, 61, 72 …; the last column keeps its pixels.
    for (int32_t x = 50; x < 149; ++x) {
        // Nine blocks of 11 cover x 50..148. The loop stops there, as 149 and 150 are the
        // remainder and follow no full block.
        const bool blockStart = (x - 50) % 11 == 0;
        if (!blockStart) {
            EXPECT_EQ(bmp.Pixel(x, 20), bmp.Pixel(x - 1, 20)) << x;
        } else if (x > 50) {
            // Red averages of neighbouring blocks lie 11 apart, so equal colours here would mean
            // that the block is wider than expected.
            EXPECT_NE(bmp.Pixel(x, 20), bmp.Pixel(x - 1, 20)) << x;
        }
    }
    EXPECT_EQ(bmp.Pixel(150, 20), Source(150, 20));
    // Blocks are 10 rows high: 20..29 alike, 30 starts the next.
    EXPECT_EQ(bmp.Pixel(55, 29), bmp.Pixel(55, 20));
    // Green rises by 2 a row, so the averages of two blocks of 10 rows differ by 20.
    EXPECT_NE(bmp.Pixel(55, 30), bmp.Pixel(55, 29));
    // A block holds its pixels' average: red of x 50..60 averages 55.
    EXPECT_NEAR(int32_t((bmp.Pixel(50, 20) >> 16) & 0xFF), 55, 1);
}

TEST(CensorMosaic, BlockWidthFollowsTheAreaWidthNotItsHeight)
{
    // What a quarter-turned layer shows: 101 wide, 50 high. Testing the height (49) would keep
    // blocks 10 wide.
    TBitmap32 bmp;
    Paint(bmp);
    TCensors c;
    AddArea(c, tcmMosaic, {0.25f, 0.2f, 0.756f, 0.7f}).Pixelization = 10; // 101 x 50
    DrawCensorAreas(bmp, 0, c, 40000);
    // Column 60 is the eleventh of the area. With blocks 10 wide it would start the second block
    // and differ from column 50.
    EXPECT_EQ(bmp.Pixel(60, 25), bmp.Pixel(50, 25));
    EXPECT_NE(bmp.Pixel(61, 25), bmp.Pixel(60, 25));
}

TEST(CensorBlur, ShrinkSizeFollowsHalfTheRadiusAndAtLeast20)
{
    // Each side is divided by half the radius in whole numbers, by 2 at the least, and the result
    // is raised to 20. Radius 12 gives 400 / 6 = 66; radius 5 gives 5 / 2 = 2 and so 50 x 30;
    // radius 255 gives 400 / 127 = 3, raised to 20.
    struct Case {
        int32_t W, H, Radius;
        TSize Size;
    } cases[] = {
        {30, 30, 12, {20, 20}}, // 30 / 6 = 5, raised to 20
        {400, 200, 12, {66, 33}}, {100, 60, 1, {50, 30}},
        {100, 60, 2, {50, 30}},   {100, 60, 3, {50, 30}}, // radius up to 3: halved
        {100, 60, 5, {50, 30}},   {400, 100, 255, {20, 20}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CensorBlurShrinkSize(c.W, c.H, c.Radius), c.Size) << c.W << "x" << c.H << " r" << c.Radius;
}

TEST(CensorBlur, BlursOnlyItsAreaAndStaysOpaque)
{
    for (const uint8_t radius : {uint8_t(1), uint8_t(3), uint8_t(12)}) {
        TBitmap32 bmp;
        Paint(bmp);
        TCensors c;
        AddArea(c, tcmBlur, {0.1f, 0.1f, 0.6f, 0.9f}).BlurRadius = radius; // x 20..119, y 10..89
        DrawCensorAreas(bmp, 0, c, 40000);
        ExpectUntouchedOutside(bmp, {20, 10, 120, 90});
        int32_t changed = 0;
        for (int32_t y = 10; y < 90; ++y)
            for (int32_t x = 20; x < 120; ++x) {
                ASSERT_EQ(bmp.Pixel(x, y) >> 24, 0xFFu);
                changed += bmp.Pixel(x, y) != Source(x, y);
            }
        // A blurred pixel may happen to match its source, so more than half of the 8000 is enough.
        EXPECT_GT(changed, 100 * 80 / 2) << int(radius);
        // The red ramp keeps its course through the blur.
        EXPECT_NEAR(int32_t((bmp.Pixel(70, 50) >> 16) & 0xFF), 70, 12) << int(radius);
    }
}

TEST(CensorShapes, EllipseLeavesCornersAndColourFillsItsMiddle)
{
    TBitmap32 bmp;
    Paint(bmp);
    TCensors c;
    // Color holds red in its low byte, while a bitmap pixel holds it in bits 16 to 23; hence
    // 0x0000FF here and Color32(0xFF, 0, 0) below.
    AddArea(c, tcmColor, {0.1f, 0.1f, 0.9f, 0.9f}, 0, tcsEllipse).Color = 0x0000FF; // red
    DrawCensorAreas(bmp, 0, c, 40000);
    const TColor32 red = Color32(0xFF, 0, 0);
    // The ellipse has its centre at (100, 50) and half axes of 80 and 40. Point (30, 15) is inside
    // the bounding box but gives 0.77 + 0.77, above 1, so it must stay untouched.
    for (const TPoint p : {TPoint{20, 10}, TPoint{179, 10}, TPoint{20, 89}, TPoint{179, 89}, TPoint{30, 15}})
        EXPECT_EQ(bmp.Pixel(p.X, p.Y), Source(p.X, p.Y)) << p.X << "," << p.Y;
    for (const TPoint p : {TPoint{100, 50}, TPoint{25, 50}, TPoint{100, 12}, TPoint{175, 50}})
        EXPECT_TRUE(Near(bmp.Pixel(p.X, p.Y), red, 2)) << p.X << "," << p.Y;
    ExpectUntouchedOutside(bmp, {20, 10, 180, 90});
}

TEST(CensorShapes, LaterFillCoversEarlierMosaic)
{
    TBitmap32 bmp;
    Paint(bmp);
    TCensors c;
    AddArea(c, tcmMosaic, {0.0f, 0.0f, 0.5f, 1.0f}).Pixelization = 10;
    // Overlaps the mosaic in x 50..99, y 0..49. Pixel (60, 10) lies there and shows that areas are
    // drawn in the order they were added.
    AddArea(c, tcmColor, {0.25f, 0.0f, 0.75f, 0.5f}).Color = 0x00FF00; // green, x 50..149, y 0..49
    DrawCensorAreas(bmp, 0, c, 40000);
    const TColor32 green = Color32(0, 0xFF, 0);
    EXPECT_EQ(bmp.Pixel(60, 10), green);
    EXPECT_EQ(bmp.Pixel(140, 40), green);
    EXPECT_EQ(bmp.Pixel(1, 70), bmp.Pixel(0, 70)); // mosaic below the fill
    EXPECT_EQ(bmp.Pixel(65, 70), bmp.Pixel(60, 70));
    EXPECT_EQ(bmp.Pixel(160, 70), Source(160, 70));
}

TEST(CensorShapes, AreaPastThePictureIsCutAtItsEdge)
{
    TBitmap32 bmp;
    Paint(bmp);
    TCensors c;
    // The edges come to x 180..210 and y -20..50; the parts past the picture are dropped, which
    // leaves 180..199 and 0..49.
    AddArea(c, tcmColor, {0.9f, -0.2f, 1.05f, 0.5f}).Color = 0xFF0000; // blue
    DrawCensorAreas(bmp, 0, c, 40000);
    EXPECT_EQ(bmp.Pixel(199, 0), Color32(0, 0, 0xFF));
    EXPECT_EQ(bmp.Pixel(180, 49), Color32(0, 0, 0xFF));
    ExpectUntouchedOutside(bmp, {180, 0, 200, 50});
}

TEST(CensorShapes, NothingDrawnForHiddenOrNotYetShownAreas)
{
    // Each case has a single reason to draw nothing. In the last one 0.5 and 0.501 of 200 are 100
    // and 100.2, which fall on the same column and leave no width.
    struct Case {
        const char *What;
        bool AreaVisible, KeyVisible;
        int64_t KeyTime, DrawTime;
        TFloatRect Rect;
    } cases[] = {
        {"area hidden", false, true, 0, 500, {0.1f, 0.1f, 0.9f, 0.9f}},
        {"key point hidden", true, false, 0, 500, {0.1f, 0.1f, 0.9f, 0.9f}},
        {"before the first key point", true, true, 1000, 500, {0.1f, 0.1f, 0.9f, 0.9f}},
        {"empty rectangle", true, true, 0, 500, {0.5f, 0.1f, 0.5f, 0.9f}},
        {"rectangle under a pixel", true, true, 0, 500, {0.5f, 0.1f, 0.501f, 0.9f}},
    };
    for (const Case &k : cases) {
        TBitmap32 bmp;
        Paint(bmp);
        TCensors c;
        TCensorArea &a = AddArea(c, tcmColor, k.Rect, k.KeyTime);
        a.Visible = k.AreaVisible;
        a.FCensorKeyPoints[0].Visible = k.KeyVisible;
        // A second, always shown area proves the routine ran.
        AddArea(c, tcmColor, {0.0f, 0.0f, 0.05f, 0.05f}).Color = 0xFFFFFF;
        DrawCensorAreas(bmp, k.DrawTime, c, 40000);
        EXPECT_EQ(bmp.Pixel(0, 0), Color32(0xFF, 0xFF, 0xFF)) << k.What;
        // The areas under test begin at x 20 or further right, clear of the white 10 x 5 patch, so
        // a pixel drawn by one of them fails here.
        ExpectUntouchedOutside(bmp, {0, 0, 10, 5});
    }
}

TEST(CensorShapes, BadInputNeverRaisesAndLeavesOtherAreas)
{
    TBitmap32 bmp;
    Paint(bmp);
    TCensors c;
    AddArea(c, tcmMosaic, {0.1f, 0.1f, 0.105f, 0.9f}).Pixelization = 0; // one pixel wide, no block size
    AddArea(c, tcmBlur, {0.2f, 0.2f, 0.21f, 0.22f}).BlurRadius = 0;
    AddArea(c, tcmMosaic, {0.5f, 0.5f, 0.6f, 0.6f}).Pixelization = 255;
    TCensorArea &odd = AddArea(c, tcmColor, {0.0f, 0.0f, 0.05f, 0.05f});
    // Written to the field, past SetMode, to get a mode that is none of the drawn ones. Its area
    // at the top left must keep the source pixels.
    odd.FCensorMode = TCensorMode(7);
    AddArea(c, tcmColor, {0.95f, 0.95f, 1.0f, 1.0f}).Color = 0xFFFFFF;
    // The time lies before the key points at 0 and the last argument is 0 too, yet the final white
    // area is still expected to show.
    DrawCensorAreas(bmp, -40, c, 0);
    EXPECT_EQ(bmp.Pixel(0, 0), Source(0, 0));
    EXPECT_EQ(bmp.Pixel(199, 99), Color32(0xFF, 0xFF, 0xFF));
    TBitmap32 empty;
    DrawCensorAreas(empty, 0, c, 40000);
    EXPECT_TRUE(empty.Empty());
}
