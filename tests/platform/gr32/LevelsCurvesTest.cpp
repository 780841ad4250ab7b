#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Curves.h"
#include "platform/gr32/Levels.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GimpHistogram, CountsClipRectangleAndValueIsLuminance)
{
    TBitmap32 b(4, 2);
    b.Clear(Color32(10, 20, 30, 255));
    b.SetPixel(0, 0, Color32(200, 5, 5, 128));
    b.SetClipRect(TRect{0, 0, 2, 2});
    TGimpHistogram32 h;
    h.gimp_histogram_calculate(b);
    EXPECT_EQ(h.PixelCount(), 4);
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_VALUE, 63), 1); // (306 * 200 + 601 * 5 + 117 * 5 + 512) >> 10
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_VALUE, 18), 3); // not max(R, G, B) = 30
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_VALUE, 30), 0);
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_RED, 10), 3);
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_ALPHA, 128), 1);
    EXPECT_EQ(h.Count(GIMP_HISTOGRAM_GREEN, 0, 255), 4);
    EXPECT_DOUBLE_EQ(h.Mean(GIMP_HISTOGRAM_RED, 0, 255), (3 * 10 + 200) / 4.0);
    EXPECT_EQ(h.Maximum(GIMP_HISTOGRAM_BLUE), 3);
}

TEST(GimpLevels, TransferRules)
{
    TBitmap32 dummy(1, 1);
    const struct {
        const char *what;
        int32_t lowIn, highIn;
        double gamma;
        int32_t lowOut, highOut;
        int32_t in, out;
    } cases[] = {
        {"neutral", 0, 255, 1.0, 0, 255, 77, 77},
        {"input range stretches", 50, 150, 1.0, 0, 255, 100, 128},
        {"below the range is the low output", 50, 150, 1.0, 0, 255, 20, 0},
        {"above the range is the high output", 50, 150, 1.0, 0, 255, 200, 255},
        {"gamma 2 brightens", 0, 255, 2.0, 0, 255, 64, 128},
        {"gamma 0 stays straight", 0, 255, 0.0, 0, 255, 64, 64},
        {"output range", 0, 255, 1.0, 100, 200, 255, 200},
        {"inverted output", 0, 255, 1.0, 255, 0, 55, 200},
        {"all zero settings give black", 0, 0, 0.0, 0, 0, 180, 0},
    };
    for (const auto &c : cases) {
        TGimpLevelsTool32 t(&dummy);
        t.f_Levels.low_input[1] = c.lowIn;
        t.f_Levels.high_input[1] = c.highIn;
        t.f_Levels.gamma[1] = c.gamma;
        t.f_Levels.low_output[1] = c.lowOut;
        t.f_Levels.high_output[1] = c.highOut;
        EXPECT_EQ(t.levels_lut_func(1, c.in), c.out) << c.what;
    }
}

TEST(GimpLevels, MapAppliesChannelThenValueAndAlpha)
{
    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, Color32(100, 100, 100, 200));
    b.SetPixel(1, 0, Color32(255, 0, 30, 255));
    TGimpLevelsTool32 t(&b);
    t.f_Levels.high_output[GIMP_HISTOGRAM_RED] = 127;  // red halves
    t.f_Levels.low_output[GIMP_HISTOGRAM_VALUE] = 255; // then every colour inverts
    t.f_Levels.high_output[GIMP_HISTOGRAM_VALUE] = 0;
    t.f_Levels.high_output[GIMP_HISTOGRAM_ALPHA] = 100;
    t.Map();
    EXPECT_EQ(b.Pixel(0, 0), Color32(255 - 50, 155, 155, 78));
    EXPECT_EQ(b.Pixel(1, 0), Color32(128, 255, 225, 100));

    TBitmap32 src(1, 1), dst;
    src.Clear(Color32(1, 2, 3, 4));
    TGimpLevelsTool32 neutral(&src, &dst);
    neutral.Map();
    ASSERT_EQ(dst.Width(), 1);
    EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(0, 0));
}

TEST(GimpLevels, StretchUsesHistogram)
{
    // Half the pixels at 60, half at 160.
    TBitmap32 b(200, 1);
    for (int32_t x = 0; x < 200; ++x) {
        const uint8_t v = x < 100 ? 60 : 160;
        b.SetPixel(x, 0, Color32(v, v, v));
    }
    TGimpLevelsTool32 t(&b);
    t.gimp_levels_stretch();
    EXPECT_EQ(t.f_Levels.low_input[GIMP_HISTOGRAM_RED], 60);
    EXPECT_EQ(t.f_Levels.high_input[GIMP_HISTOGRAM_RED], 160);
    t.Map();
    EXPECT_EQ(RedComponent(b.Pixel(0, 0)), 0);
    EXPECT_EQ(RedComponent(b.Pixel(199, 0)), 255);

    TBitmap32 flat(3, 3);
    flat.Clear(Color32(90, 90, 90));
    TGimpLevelsTool32 f(&flat);
    f.gimp_levels_stretch();
    EXPECT_EQ(f.f_Levels.low_input[GIMP_HISTOGRAM_RED], 0);
    EXPECT_EQ(f.f_Levels.high_input[GIMP_HISTOGRAM_RED], 255);
}

TEST(GimpCurves, ResetStateAndMapping)
{
    TCurves c;
    std::memset(&c, 7, sizeof c);
    CurvesReset(c, false);
    EXPECT_EQ(c.curve_type[3], 0x07070707); // types kept
    EXPECT_EQ(c.points[2][0][0], 0);
    EXPECT_EQ(c.points[2][16][1], 255);
    EXPECT_EQ(c.points[2][5][0], -1);
    EXPECT_EQ(c.curve[4][200], 200);
    CurvesReset(c, true);
    EXPECT_EQ(c.curve_type[3], 0);

    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, Color32(10, 20, 30, 40));
    b.SetPixel(1, 0, Color32(250, 128, 0, 255));
    const TColor32 p0 = b.Pixel(0, 0);
    TBitmap32 same;
    gimp_curves_tool_map(c, b, same);
    EXPECT_EQ(same.Pixel(0, 0), p0);

    TCurves red = c;
    for (int32_t i = 0; i < 256; ++i)
        red.curve[GIMP_HISTOGRAM_RED][i] = uint8_t(255 - i);
    gimp_curves_tool_map(red, b, same);
    EXPECT_EQ(same.Pixel(0, 0), Color32(245, 20, 30, 40));

    TCurves value = c;
    for (int32_t i = 0; i < 256; ++i)
        value.curve[GIMP_HISTOGRAM_VALUE][i] = uint8_t(255 - i);
    gimp_curves_tool_map(value, b, b); // in place
    EXPECT_EQ(b.Pixel(0, 0), Color32(245, 235, 225, 40));
    EXPECT_EQ(b.Pixel(1, 0), Color32(5, 127, 255, 255));
}

TEST(GimpCurves, SmoothCurvePassesThroughPointsFreeCurveIsKept)
{
    TBitmap32 b(1, 1);
    TGimpCurvesTool32 t(&b);
    auto &pts = t.f_curves.points[GIMP_HISTOGRAM_RED];
    pts[8][0] = 128;
    pts[8][1] = 200;
    t.curves_update();
    const uint8_t *red = t.f_curves.curve[GIMP_HISTOGRAM_RED];
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(red[128], 200);
    EXPECT_EQ(red[255], 255);
    for (int32_t i = 1; i < 256; ++i)
        EXPECT_GE(red[i], red[i - 1]) << i;
    EXPECT_EQ(t.f_curves.curve[GIMP_HISTOGRAM_GREEN][77], 77);

    // Outer points inside the range flatten the ends.
    pts[0][0] = 40;
    pts[0][1] = 10;
    t.curves_calculate_curve(GIMP_HISTOGRAM_RED);
    EXPECT_EQ(red[0], 10);
    EXPECT_EQ(red[40], 10);

    t.set_prty_Channel(GIMP_HISTOGRAM_BLUE);
    t.set_prty_CurveType(GIMP_CURVE_FREE);
    t.f_curves.curve[GIMP_HISTOGRAM_BLUE][9] = 99;
    t.curves_update();
    EXPECT_EQ(t.f_curves.curve[GIMP_HISTOGRAM_BLUE][9], 99);
    t.Curves_Current_Channel_Reset();
    EXPECT_EQ(t.f_curves.curve[GIMP_HISTOGRAM_BLUE][9], 9);
    EXPECT_EQ(t.f_curves.curve_type[GIMP_HISTOGRAM_BLUE], GIMP_CURVE_FREE);
}
