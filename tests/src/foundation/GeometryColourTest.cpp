/*
 * Checks the rectangle fitting, measuring and colour helpers with plain values, without any window
 * or bitmap. The fits come in two kinds, one that stays inside the box and one that covers it, and
 * both hand back the box itself when no aspect can be formed.
 */
#include "src/foundation/GeometryColour.h"

#include <gtest/gtest.h>

namespace
{

// The expected edges are written to two decimals, which the tolerance of 0.01 allows for.
void ExpectRectNear(const TFloatRect &actual, const TFloatRect &expected, const char *what)
{
    EXPECT_NEAR(actual.Left, expected.Left, 0.01) << what;
    EXPECT_NEAR(actual.Top, expected.Top, 0.01) << what;
    EXPECT_NEAR(actual.Right, expected.Right, 0.01) << what;
    EXPECT_NEAR(actual.Bottom, expected.Bottom, 0.01) << what;
}

TEST(GeometryColour, FloatFits)
{
    const TFloatRect box{0, 0, 100, 100};
    // The last two arguments align across and down: 2 centres, 1 moves to the right or bottom, and
    // 0 to the top. Here the height is 100 * 1080 / 1920 = 56.25, and half of the spare 43.75 is
    // 21.875.
    ExpectRectNear(FitAspectInFloatRectAligned(box, 1920, 1080, 2, 2), {0, 21.875f, 100, 78.125f}, "centred");
    ExpectRectNear(FitAspectInFloatRectAligned(box, 1920, 1080, 2, 0), {0, 0, 100, 56.25f}, "top");
    ExpectRectNear(FitAspectInFloatRectAligned(box, 1920, 1080, 2, 1), {0, 43.75f, 100, 100}, "bottom");
    ExpectRectNear(FitAspectInFloatRectAligned(box, 1080, 1920, 1, 2), {43.75f, 0, 100, 100}, "right");
    // Covering: the overflowing width is rounded to whole pixels.
    ExpectRectNear(FitAspectInFloatRect(box, 1920, 1080), {-38.89f, 0, 139.11f, 100}, "cover");
    ExpectRectNear(FitAspectInFloatRect(box, 1080, 1920), {0, -38.89f, 100, 139.11f}, "cover tall");
    // Half of the spare width is 25.1, but the shift is a whole 25, so the left edge lands on
    // 25.4.
    ExpectRectNear(FitAspectInFloatRectRounded({0.4f, 0, 100.6f, 50}, 1, 1, 2, 2), {25.4f, 0, 75.4f, 50},
                   "rounded");

    // Equal aspects: the aligned fit gives the box, the covering fit the box with a rounded width.
    const TFloatRect wide{0, 0, 1280, 720};
    EXPECT_EQ(FitAspectInFloatRectAligned(wide, 16, 9, 2, 2), wide);
    ExpectRectNear(FitAspectInFloatRect({0, 0, 100.4f, 50.2f}, 2, 1), {0, 0, 100, 50.2f}, "equal");
}

TEST(GeometryColour, DegenerateInputsGiveTheBox)
{
    const TFloatRect box{1, 2, 30, 40};
    // A box without height has no aspect to compare with, so it too must come back exactly as
    // given.
    const TFloatRect flat{1, 2, 30, 2};
    for (const auto &[w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, 10}}) {
        EXPECT_EQ(FitAspectInFloatRectAligned(box, w, h, 2, 2), box);
        EXPECT_EQ(FitAspectInFloatRect(box, w, h), box);
        EXPECT_EQ(FitAspectInFloatRectRounded(box, w, h, 2, 2), box);
    }
    EXPECT_EQ(FitAspectInFloatRectAligned(flat, 16, 9, 2, 2), flat);
    EXPECT_EQ(FitAspectInFloatRect(flat, 16, 9), flat);
    EXPECT_EQ(FitAspectInFloatRectRounded(flat, 16, 9, 2, 2), flat);
}

TEST(GeometryColour, MeasuresAndRounding)
{
    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    EXPECT_EQ(RoundFloatRect({0.5f, 1.5f, 2.5f, 3.49f}), (TRect{0, 2, 2, 3}));
    EXPECT_EQ(RectWidth({10, 20, 50, 25}), 40);
    EXPECT_EQ(RectHeight({10, 20, 50, 25}), 5);
    EXPECT_FLOAT_EQ(FloatRectWidth({0.5f, 0, 2.75f, 1}), 2.25f);
    EXPECT_FLOAT_EQ(FloatRectHeight({0, 0.5f, 1, 3}), 2.5f);

    // The angle is that of p1 as seen from p2, with y counted as positive: p1 ten below p2 on that
    // axis gives -90, and the opposite of the x direction gives 180, not -180.
    const struct {
        TPoint p1, p2;
        float degrees;
    } angles[] = {{{10, 0}, {0, 0}, 0},
                  {{0, 10}, {0, 0}, 90},
                  {{0, 0}, {0, 10}, -90},
                  {{0, 0}, {10, 0}, 180},
                  {{5, 5}, {0, 0}, 45}};
    for (const auto &a : angles)
        EXPECT_FLOAT_EQ(AngleBetweenPoints(a.p1, a.p2), a.degrees);
}

TEST(GeometryColour, ColourBytes)
{
    // RGB keeps red in the lowest byte, while the triple starts with blue, so the bytes appear in
    // reverse.
    EXPECT_EQ(ColorToRGBTriple(RGB(0x11, 0x22, 0x33)), (TRGBTriple{0x33, 0x22, 0x11}));
    EXPECT_EQ(ColorToRGBTriple(clWhite), (TRGBTriple{0xFF, 0xFF, 0xFF}));
    // A system colour resolves to some plain colour rather than its raw bits.
    const TColor btnFace = TColor(0xFF00000F);
    const TRGBTriple t = ColorToRGBTriple(btnFace);
    EXPECT_FALSE(t.rgbtBlue == 0x0F && t.rgbtGreen == 0 && t.rgbtRed == 0);
}

} // namespace
