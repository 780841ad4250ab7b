/*
 * Tests the tone tools on small bitmaps with hand-computed results, then on one large picture
 * against a per-pixel reference. A histogram counts levels per channel, the levels tool turns its
 * settings into lookup tables, and the curves code builds its tables from control points or keeps
 * them as drawn. Both mappings send a colour through its own channel's table and then the value
 * table, while alpha goes through its own table only. Tables are derived from settings or points,
 * so a change to those shows in a table only after it has been recalculated.
 */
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
    // The clip rectangle covers 2 x 2 of the 4 x 2 pixels, so 4 of the 8 are counted: one is the
    // odd pixel at (0, 0) and three have the fill colour.
    EXPECT_EQ(h.PixelCount(), 4);
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_VALUE, 63), 1); // (306 * 200 + 601 * 5 + 117 * 5 + 512) >> 10
    // The fill colour gives (306 * 10 + 601 * 20 + 117 * 30 + 512) >> 10 = 19102 >> 10 = 18.
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_VALUE, 18), 3); // not max(R, G, B) = 30
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_VALUE, 30), 0);
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_RED, 10), 3);
    EXPECT_EQ(h.Value(GIMP_HISTOGRAM_ALPHA, 128), 1);
    EXPECT_EQ(h.Count(GIMP_HISTOGRAM_GREEN, 0, 255), 4);
    EXPECT_DOUBLE_EQ(h.Mean(GIMP_HISTOGRAM_RED, 0, 255), (3 * 10 + 200) / 4.0);
    // Maximum is the height of the tallest bin, not the highest level: three pixels share blue 30
    // and one has blue 5.
    EXPECT_EQ(h.Maximum(GIMP_HISTOGRAM_BLUE), 3);
}

// Feeds single inputs through channel 1's transfer function without mapping a picture. The input
// is scaled to its range, bent by gamma and then scaled to the output range. For 50..150, input
// 100 is halfway, and 0.5 * 255 = 127.5 rounds to 128. For gamma 2, input 64 gives sqrt(64 / 255)
// * 255 = 127.7, again 128.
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
        // A new tool for each row keeps the settings of one case out of the next.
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
    // Red 100 becomes 100 * 127 / 255 = 50 in its own channel and 205 after the value inversion.
    // Green and blue are only inverted, to 155. Alpha skips the value channel: 200 * 100 / 255 =
    // 78.
    EXPECT_EQ(b.Pixel(0, 0), Color32(255 - 50, 155, 155, 78));
    EXPECT_EQ(b.Pixel(1, 0), Color32(128, 255, 225, 100));

    TBitmap32 src(1, 1), dst;
    src.Clear(Color32(1, 2, 3, 4));
    // The destination starts empty, and Map gives it the source's size. With untouched settings
    // the pixels come through unchanged.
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
    // The stretched range 50 levels either side of 110 now spans everything: 60 maps to 0 and 160
    // to 255.
    t.Map();
    EXPECT_EQ(RedComponent(b.Pixel(0, 0)), 0);
    EXPECT_EQ(RedComponent(b.Pixel(199, 0)), 255);

    TBitmap32 flat(3, 3);
    flat.Clear(Color32(90, 90, 90));
    TGimpLevelsTool32 f(&flat);
    f.gimp_levels_stretch();
    // A single colour has no range to stretch, so the full 0..255 is kept rather than a range of
    // zero width.
    EXPECT_EQ(f.f_Levels.low_input[GIMP_HISTOGRAM_RED], 0);
    EXPECT_EQ(f.f_Levels.high_input[GIMP_HISTOGRAM_RED], 255);
}

TEST(GimpCurves, ResetStateAndMapping)
{
    TCurves c;
    // Filling every byte with 7 gives each field a recognisable wrong value, so the checks below
    // show what the reset writes and what it leaves alone.
    std::memset(&c, 7, sizeof c);
    CurvesReset(c, false);
    EXPECT_EQ(c.curve_type[3], 0x07070707); // types kept
    EXPECT_EQ(c.points[2][0][0], 0);
    EXPECT_EQ(c.points[2][16][1], 255);
    // Only the end points, slots 0 and 16, are set after a reset; -1 marks a slot in between as
    // unused.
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
    // The value curve runs on all three colours but not on alpha, which stays 40.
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
    // This points into the tool's own table, so the checks after the next recalculation see the
    // new values without fetching it again.
    const uint8_t *red = t.f_curves.curve[GIMP_HISTOGRAM_RED];
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(red[128], 200);
    EXPECT_EQ(red[255], 255);
    for (int32_t i = 1; i < 256; ++i)
        EXPECT_GE(red[i], red[i - 1]) << i;
    // Only red's points were changed, so green still maps each level to itself.
    EXPECT_EQ(t.f_curves.curve[GIMP_HISTOGRAM_GREEN][77], 77);

    // Outer points inside the range flatten the ends.
    pts[0][0] = 40;
    pts[0][1] = 10;
    t.curves_calculate_curve(GIMP_HISTOGRAM_RED);
    EXPECT_EQ(red[0], 10);
    EXPECT_EQ(red[40], 10);

    t.set_prty_Channel(GIMP_HISTOGRAM_BLUE);
    // The type is set for the current channel, so blue has to be selected first.
    t.set_prty_CurveType(GIMP_CURVE_FREE);
    t.f_curves.curve[GIMP_HISTOGRAM_BLUE][9] = 99;
    // A free curve is taken as drawn. For a smooth curve this call would rebuild the table from
    // the points and lose the 99.
    t.curves_update();
    EXPECT_EQ(t.f_curves.curve[GIMP_HISTOGRAM_BLUE][9], 99);
    // The reset brings back the straight table of the current channel but leaves its type free.
    t.Curves_Current_Channel_Reset();
    EXPECT_EQ(t.f_curves.curve[GIMP_HISTOGRAM_BLUE][9], 9);
    EXPECT_EQ(t.f_curves.curve_type[GIMP_HISTOGRAM_BLUE], GIMP_CURVE_FREE);
}

// A picture large enough to be mapped in bands gives, pixel for pixel, the plain per-pixel rules:
// levels (each colour through its channel then the value channel, alpha through its own) and curves
// (the same order over the curve tables), in place and into another picture, with alpha's table
// changing alpha or leaving it as it is.
TEST(GimpToneMapping, LargePictureMatchesPerPixelRules)
{
    TBitmap32 src(1024, 540);
    uint32_t seed = 12345;
    for (size_t i = 0, n = size_t(src.Width()) * size_t(src.Height()); i < n; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so this gives the same noise on every run, with
        // alpha varying as well.
        seed = seed * 1664525u + 1013904223u;
        src.Bits()[i] = seed;
    }
    TBitmap32 probe(1, 1);
    // This tool never maps the large picture. It only works out the transfer tables that the
    // reference reads.
    TGimpLevelsTool32 levels(&probe);
    levels.f_Levels.low_input = {12, 30, 0, 5, 10};
    levels.f_Levels.high_input = {240, 200, 255, 250, 245};
    levels.f_Levels.gamma = {1.3, 0.8, 1.0, 2.0, 1.0};
    levels.f_Levels.low_output = {0, 20, 0, 0, 40};
    levels.f_Levels.high_output = {255, 255, 200, 255, 230};
    levels.gimp_levels_calculate_transfers();
    TCurves curves;
    CurvesReset(curves, true);
    // Each channel gets its own slope and offset, so a swapped channel or a wrong order shows. Red
    // 100 gives 417 % 256 = 161 and then, through the value curve, 483 % 256 = 227; the other way
    // round it would give 44 and then 193.
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        for (int32_t i = 0; i < 256; ++i)
            curves.curve[c][i] = uint8_t((i * (c + 3) + 17 * c) % 256);
    // The tables are captured by reference, so the lambda sees the settings of whichever case is
    // running.
    const auto levelOf = [&](int32_t Channel, uint8_t V) {
        const auto &t = levels.f_Levels.input;
        return Channel == GIMP_HISTOGRAM_ALPHA ? t[4][V] : t[0][t[size_t(Channel)][V]];
    };
    const auto curveOf = [&](int32_t Channel, uint8_t V) {
        return Channel == GIMP_HISTOGRAM_ALPHA ? curves.curve[4][V]
                                               : curves.curve[0][curves.curve[Channel][V]];
    };
    const struct {
        const char *what;
        bool curves, inPlace, sameAlpha;
    } cases[] = {
        {"levels into another picture", false, false, false},
        {"levels in place", false, true, false},
        {"curves into another picture", true, false, false},
        {"curves in place", true, true, false},
        {"levels of colour only", false, false, true},
        {"curves of colour only, in place", true, true, true},
    };
    // Saved because the colour-only cases overwrite alpha's settings, and each case starts again
    // from these.
    const TLevels changingLevels = levels.f_Levels;
    const TCurves changingCurves = curves;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        levels.f_Levels = changingLevels;
        curves = changingCurves;
        if (c.sameAlpha) {
            // Full ranges with gamma 1 make alpha's levels table the identity, to match the
            // identity curve written below.
            levels.f_Levels.low_input[4] = levels.f_Levels.low_output[4] = 0;
            levels.f_Levels.high_input[4] = levels.f_Levels.high_output[4] = 255;
            levels.f_Levels.gamma[4] = 1.0;
            for (int32_t i = 0; i < 256; ++i)
                curves.curve[4][i] = uint8_t(i);
        }
        // The reference reads the tables directly, so they must be rebuilt after the settings
        // change.
        levels.gimp_levels_calculate_transfers();
        TBitmap32 in;
        // Working on a copy keeps src intact as the reference input when the mapping is in place.
        in.Assign(src);
        TBitmap32 other;
        TBitmap32 &out = c.inPlace ? in : other;
        if (c.curves) {
            gimp_curves_tool_map(curves, in, out);
        } else {
            TGimpLevelsTool32 tool(&in, &out);
            tool.f_Levels = levels.f_Levels;
            tool.Map();
        }
        // The sizes must match before the loop, which indexes the output by the source's pixel
        // count.
        ASSERT_EQ(out.Width(), src.Width());
        ASSERT_EQ(out.Height(), src.Height());
        size_t wrong = 0;
        for (size_t i = 0, n = size_t(src.Width()) * size_t(src.Height()); i < n; ++i) {
            const TColor32 p = src.Bits()[i];
            const auto of = [&](int32_t Channel, uint8_t V) {
                return c.curves ? curveOf(Channel, V) : levelOf(Channel, V);
            };
            const TColor32 want = Color32(
                of(GIMP_HISTOGRAM_RED, RedComponent(p)), of(GIMP_HISTOGRAM_GREEN, GreenComponent(p)),
                of(GIMP_HISTOGRAM_BLUE, BlueComponent(p)), of(GIMP_HISTOGRAM_ALPHA, AlphaComponent(p)));
            // Mismatches are counted, so a failure gives one message instead of one for each of up
            // to 552960 pixels.
            wrong += out.Bits()[i] != want;
        }
        EXPECT_EQ(wrong, 0u);
    }
}
