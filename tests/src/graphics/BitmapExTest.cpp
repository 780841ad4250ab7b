// Bitmap conversions and edge fills: picture-library round trips, edge repetition, reflections,
// contours and shadows.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqBitmapEx.h"

#include <gtest/gtest.h>

namespace
{
// Every pixel distinct: x in red, y in green, opaque.
void Gradient(TBitmap32 &b)
{
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), 7, 255));
}
} // namespace

TEST(VyqBitmapEx, ColourConversions)
{
    EXPECT_EQ(RGBToColor32(CreateRGB(0x12, 0x34, 0x56)), 0x00123456u);
    EXPECT_EQ(ColorToTRGB(RGB(1, 2, 3)), CreateRGB(1, 2, 3));

    TBitmap32 src(3, 2);
    Gradient(src);
    src.SetPixel(0, 0, 0x00AABBCC);
    src.SetPixel(1, 0, 0xFEAABBCC);
    TIEBitmap ie(1, 1);
    IEBitmapFromBitmap32(ie, &src); // a target of the wrong size takes the source's
    ASSERT_EQ(ie.Width(), 3);
    EXPECT_EQ(ie.Pixels(0, 0), CreateRGB(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(ie.Alpha(0, 0), 0);
    EXPECT_EQ(ie.Alpha(1, 0), 254);

    TBitmap32 back;
    Bitmap32FromIEBitmap(&back, ie);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    // Alpha comes back one higher: 0 gives 1, and 254 and 255 both give 255.
    EXPECT_EQ(back.Pixel(0, 0), 0x01AABBCCu);
    EXPECT_EQ(back.Pixel(1, 0), 0xFFAABBCCu);
    EXPECT_EQ(back.Pixel(2, 1), src.Pixel(2, 1));

    TIEBitmap empty;
    Bitmap32FromIEBitmap(&back, empty);
    EXPECT_TRUE(back.Empty());
}

TEST(VyqBitmapEx, BleedEdgesRepeatsTheNearestInnerPixel)
{
    TBitmap32 b(10, 10);
    Gradient(b);
    TBitmap32 orig;
    orig.Assign(b);
    BleedEdges(&b, b.BoundsRect(), {2, 2, 8, 8});
    const struct {
        int32_t x, y, sx, sy;
    } cases[] = {{0, 0, 2, 2}, {9, 0, 7, 2}, {0, 9, 2, 7}, {9, 9, 7, 7},
                 {5, 9, 5, 7}, {0, 4, 2, 4}, {9, 6, 7, 6}, {4, 5, 4, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(b.Pixel(c.x, c.y), orig.Pixel(c.sx, c.sy)) << c.x << "," << c.y;
    // An inner rectangle outside the bitmap changes nothing.
    TBitmap32 same;
    same.Assign(orig);
    BleedEdges(&same, same.BoundsRect(), {20, 20, 30, 30});
    EXPECT_EQ(same.Pixel(0, 0), orig.Pixel(0, 0));
}

TEST(VyqBitmapEx, ReflectionFadesRowByRow)
{
    TBitmap32 b(100, 120);
    b.Clear(0);
    for (int32_t y = 0; y < 50; ++y)
        b.FillRect(0, y, 100, y + 1, Color32(uint8_t(y), 0, 0, 255));
    DrawReflection(&b, {0, 0, 100, 50}, 0, 30, 1.5f, 0);
    // Rows 49 to 78 are written: row 49 + k holds source row 49 - k.
    EXPECT_EQ(b.Pixel(10, 49), Color32(49, 0, 0, 255));
    EXPECT_EQ(RedComponent(b.Pixel(10, 59)), 39);
    EXPECT_EQ(AlphaComponent(b.Pixel(10, 59)), 255 - 128); // k = 10: Round(10 / 30 x 1.5 x 255)
    EXPECT_EQ(AlphaComponent(b.Pixel(10, 69)), 0);         // k = 20 takes the full 255
    EXPECT_EQ(RedComponent(b.Pixel(10, 78)), 20);
    EXPECT_EQ(b.Pixel(10, 79), 0u);

    // A depth beyond the rectangle mirrors only its rows.
    TBitmap32 c(10, 40);
    c.Clear(0);
    c.FillRect(0, 0, 10, 5, 0xFF00FF00);
    DrawReflection(&c, {0, 0, 10, 5}, 1, 100, 0, 0.5f);
    EXPECT_EQ(c.Pixel(3, 5), 0x7F00FF00u); // alpha 255 - Round(127.5), halves to even
    EXPECT_EQ(c.Pixel(3, 9), 0x7F00FF00u);
    EXPECT_EQ(c.Pixel(3, 10), 0u);

    // Nothing for a depth under one row or a rectangle without width.
    TBitmap32 d(4, 4);
    d.Clear(0xFF0000FF);
    DrawReflection(&d, {0, 0, 4, 2}, 0, 0.4f, 1, 1);
    DrawReflection(&d, {2, 0, 2, 2}, 0, 3, 1, 1);
    EXPECT_EQ(d.Pixel(1, 1), 0xFF0000FFu);
}

TEST(VyqBitmapEx, RelativeReflectionIsSqueezedIntoTheBitmap)
{
    TBitmap32 b(100, 100);
    b.FillRect(0, 0, 100, 50, 0xFFFF0000);
    b.FillRect(0, 50, 100, 100, 0xFF0000FF);
    DrawReflectionRelative(&b, 0, 0.5f, 1.5f, 0);
    ASSERT_EQ(b.Width(), 100);
    ASSERT_EQ(b.Height(), 100);
    // 150 rows into 100: the picture takes the top two thirds, its fading mirror the rest.
    EXPECT_EQ(b.Pixel(50, 5), 0xFFFF0000u);
    EXPECT_EQ(BlueComponent(b.Pixel(50, 62)), 255);
    EXPECT_GT(AlphaComponent(b.Pixel(50, 62)), 200);
    EXPECT_LT(AlphaComponent(b.Pixel(50, 80)), 100);
    EXPECT_EQ(AlphaComponent(b.Pixel(50, 98)), 0);

    TBitmap32 empty;
    DrawReflectionRelative(&empty, 0, 0.5f, 1.5f, 0);
    EXPECT_TRUE(empty.Empty());
}

TEST(VyqBitmapEx, ContourOutsideBlendsFourBands)
{
    TBitmap32 b(20, 20);
    b.Clear(0xFF000000);
    DrawContourOutside(&b, {5, 5, 15, 15}, {2, 3, 4, 1}, 0x0000FF00, 0);
    EXPECT_EQ(b.Pixel(3, 2), 0xFF00FF00u);   // top band, corner included
    EXPECT_EQ(b.Pixel(18, 2), 0xFF00FF00u);  // top band reaches right + 4
    EXPECT_EQ(b.Pixel(3, 10), 0xFF00FF00u);  // left band
    EXPECT_EQ(b.Pixel(17, 10), 0xFF00FF00u); // right band
    EXPECT_EQ(b.Pixel(10, 15), 0xFF00FF00u); // bottom band
    EXPECT_EQ(b.Pixel(10, 16), 0xFF000000u); // one row only
    EXPECT_EQ(b.Pixel(10, 10), 0xFF000000u); // inside untouched
    EXPECT_EQ(b.Pixel(2, 10), 0xFF000000u);  // left of the band

    TBitmap32 clear(20, 20);
    clear.Clear(0xFF000000);
    DrawContourOutside(&clear, {5, 5, 15, 15}, {2, 2, 2, 2}, 0xFF00FF00, 255);
    EXPECT_EQ(clear.Pixel(4, 4), 0xFF000000u);
    // Bands past the bitmap's edges are clipped.
    DrawContourOutside(&clear, {0, 0, 20, 20}, {5, 5, 5, 5}, 0xFF00FF00, 0);
    EXPECT_EQ(clear.Pixel(0, 0), 0xFF000000u);
}

TEST(VyqBitmapEx, ContourInsetShrinksThePicture)
{
    TBitmap32 b(200, 100);
    b.Clear(0xFFFFFFFF);
    b.SetDrawMode(dmOpaque);
    DrawContourInset(&b, {0.1f, 0.1f, 0.1f, 0.1f}, 0x00FF0000, 0);
    EXPECT_EQ(b.Pixel(9, 50), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(10, 50), 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(189, 89), 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(190, 50), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(100, 90), 0xFFFF0000u);
    // Bands that leave no room give the contour colour alone.
    DrawContourInset(&b, {1.2f, 0, 1.2f, 0}, 0x000000FF, 0);
    EXPECT_EQ(b.Pixel(100, 50), 0xFF0000FFu);
    TBitmap32 empty;
    DrawContourInset(&empty, {0.1f, 0.1f, 0.1f, 0.1f}, 0, 0);
    EXPECT_TRUE(empty.Empty());
}

// Both contours follow the picture's alpha, not its rectangle: a lone opaque pixel in a clear
// picture gets a band of the given widths around itself, and the clear rest stays clear.
TEST(VyqBitmapEx, ContoursFollowThePicturesShape)
{
    TBitmap32 b(20, 20);
    b.SetCombineMode(cmMerge);
    b.Clear(0);
    b.SetPixel(10, 10, 0xFFFF0000);
    DrawContourOutside(&b, b.BoundsRect(), {1, 2, 3, 4}, 0x000000FF, 0);
    EXPECT_EQ(b.Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(9, 8), 0xFF0000FFu);   // left 1, top 2
    EXPECT_EQ(b.Pixel(13, 14), 0xFF0000FFu); // right 3, bottom 4
    EXPECT_EQ(b.Pixel(8, 10), 0u);
    EXPECT_EQ(b.Pixel(10, 7), 0u);
    EXPECT_EQ(b.Pixel(14, 10), 0u);
    EXPECT_EQ(b.Pixel(10, 15), 0u);
    EXPECT_EQ(b.Pixel(0, 0), 0u);

    // The inset picture: a clear square with an opaque middle keeps clear corners.
    TBitmap32 p(100, 100);
    p.Clear(0);
    p.FillRect(40, 40, 60, 60, 0xFFFFFFFF);
    DrawContourInset(&p, {0.1f, 0.1f, 0.1f, 0.1f}, 0x00FF0000, 0);
    EXPECT_EQ(p.Pixel(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(p.Pixel(50, 38), 0xFFFF0000u);
    EXPECT_EQ(p.Pixel(50, 20), 0u);
    EXPECT_EQ(p.Pixel(2, 2), 0u);
}

TEST(VyqBitmapEx, SoftShadowGrowsTheBitmapAndKeepsItsIntensity)
{
    TBitmap32 b(20, 20);
    b.Clear(0xFFFFFFFF);
    // No blur: the shadow is the picture's shape, 30 pixels to the right, 75 % strong.
    DrawSoftShadow(&b, 0xFF000000, 0, {30, 0}, 0.25f, false);
    ASSERT_EQ(b.Width(), 50);
    ASSERT_EQ(b.Height(), 20);
    EXPECT_EQ(b.Pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(40, 10), 0xC0000000u); // Round(0.75 x 255) = 191, plus 1
    EXPECT_EQ(b.Pixel(25, 10), 0x01000000u); // nothing there: the conversion's floor of 1

    // A blurred shadow, sized by the picture, reaches past the sharp one.
    TBitmap32 s(20, 20);
    s.Clear(0xFFFFFFFF);
    DrawSoftShadow(&s, 0xFF000000, 0.25f, {0.5f, 0.5f}, 0, true);
    EXPECT_EQ(s.Width(), 20 + 2 * 5 + 10);
    EXPECT_EQ(s.Pixel(15, 15), 0xFFFFFFFFu);
    EXPECT_GT(AlphaComponent(s.Pixel(35, 35)), 1);
    EXPECT_LT(AlphaComponent(s.Pixel(35, 35)), 255);

    TBitmap32 empty;
    DrawSoftShadow(&empty, 0, 3, {1, 1}, 0, false);
    DrawInnerShadow(&empty, 0, 3, {1, 1}, false);
    EXPECT_TRUE(empty.Empty());
}

TEST(VyqBitmapEx, InnerShadowDarkensInsideTheEdgeFacingAway)
{
    TBitmap32 b(40, 40);
    b.Clear(0);
    b.FillRect(10, 10, 30, 30, 0xFFFFFFFF);
    DrawInnerShadow(&b, 0xFF000000, 2, {3, 3}, false);
    EXPECT_EQ(b.Width(), 40);
    // The shadow falls inside the top-left edges, not the bottom-right ones, and not outside.
    EXPECT_LT(RedComponent(b.Pixel(11, 20)), 100);
    EXPECT_EQ(RedComponent(b.Pixel(28, 20)), 255);
    EXPECT_EQ(RedComponent(b.Pixel(20, 20)), 255);
    EXPECT_EQ(AlphaComponent(b.Pixel(20, 20)), 255);
    EXPECT_EQ(AlphaComponent(b.Pixel(5, 5)), 1);
}
