/*
 * Checks the drawing and dragging behind the histogram, levels, colour bar and curves views on
 * small bitmaps. RedHistogram turns pairs of level and count into a histogram whose column heights
 * can be worked out by hand. For the levels marks, an area_expose call stores positions in
 * f_slider_pos, f_active_slider picks the mark, and levels_move_slider turns an x into a setting.
 * Marks 0 to 2 are black, gamma and white of the input, 3 and 4 the low and high output.
 */
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/ColorBar.h"
#include "platform/gr32/Curves.h"
#include "platform/gr32/Levels.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// A one-row bitmap with Count pixels of each red level given.
TGimpHistogram32 RedHistogram(const std::vector<std::pair<int32_t, int32_t>> &Levels)
{
    int32_t n = 0;
    for (const auto &l : Levels)
        n += l.second;
    TBitmap32 b(n, 1);
    int32_t x = 0;
    for (const auto &[level, count] : Levels)
        for (int32_t i = 0; i < count; ++i)
            b.SetPixel(x++, 0, Color32(uint8_t(level), 0, 0));
    TGimpHistogram32 h;
    h.gimp_histogram_calculate(b);
    return h;
}

} // namespace

TEST(GimpHistogramView, ColumnHeightsOnBothScales)
{
    const struct {
        const char *name;
        std::vector<std::pair<int32_t, int32_t>> levels;
        // A column covers 256 / width levels: at width 128, column 50 takes levels 100 and 101 and
        // shows the count of 4, while column 51 takes 102 and 103 and is empty.
        int32_t scale, width;
        // 101 rows give heights of 0 to 100, a percentage of the scale's top: with a top of 4, a
        // count of 2 gives 50. On the logarithmic scale ln 1000 / 7 gives 99, and a single pixel
        // looks the same as none.
        std::vector<std::pair<int32_t, int32_t>> heights; // (column, height) of a 101 high view
    } cases[] = {
        // 100 pixels: the largest count below 5 is 4, the top of the scale; more is cut at the top.
        {"5 % rule",
         {{0, 80}, {100, 4}, {150, 2}, {200, 14}},
         GIMP_HISTOGRAM_SCALE_LINEAR,
         256,
         {{0, 100}, {100, 100}, {150, 50}, {200, 100}, {50, 0}}},
        {"no level below 5 %: the largest count",
         {{10, 50}, {20, 25}, {30, 25}},
         GIMP_HISTOGRAM_SCALE_LINEAR,
         256,
         {{10, 100}, {20, 50}, {30, 50}}},
        {"a column shows the largest of its levels",
         {{0, 80}, {100, 4}, {101, 2}},
         GIMP_HISTOGRAM_SCALE_LINEAR,
         128,
         {{50, 100}, {51, 0}}},
        // Round(ln 1000) = 7: ln 20 / 7 of the height; a single pixel has ln 1 = 0.
        {"logarithmic",
         {{0, 1000}, {10, 1}, {20, 20}},
         GIMP_HISTOGRAM_SCALE_LOGARITHMIC,
         256,
         {{0, 99}, {10, 0}, {20, 43}, {30, 0}}},
    };
    for (const auto &c : cases) {
        const TGimpHistogram32 h = RedHistogram(c.levels);
        const std::vector<int32_t> heights = h.ViewHeights(GIMP_HISTOGRAM_RED, c.scale, c.width, 101);
        ASSERT_EQ(int32_t(heights.size()), c.width) << c.name;
        for (const auto &[column, height] : c.heights)
            EXPECT_EQ(heights[size_t(column)], height) << c.name << " column " << column;
    }
    EXPECT_EQ(TGimpHistogram32{}.ViewHeights(GIMP_HISTOGRAM_RED, GIMP_HISTOGRAM_SCALE_LOGARITHMIC, 4, 10),
              std::vector<int32_t>(4, 0)); // empty source
}

TEST(GimpHistogramView, ExposeDrawsColumnsUpFromTheBottom)
{
    // The largest count, 50, takes 10 of the 11 rows, so row 0 stays background; 25 takes 5, which
    // fills rows 6 to 10. Level 64 has no pixels and is blank down to the bottom row.
    const TGimpHistogram32 h = RedHistogram({{0, 50}, {128, 25}, {255, 25}});
    TBitmap32 view(256, 11);
    h.gimp_histogram_view_expose(GIMP_HISTOGRAM_RED, GIMP_HISTOGRAM_SCALE_LINEAR, clBlack32, clWhite32, view);
    EXPECT_EQ(view.Pixel(0, 0), clWhite32); // height 10 of 11 rows
    EXPECT_EQ(view.Pixel(0, 1), clBlack32);
    EXPECT_EQ(view.Pixel(128, 5), clWhite32);
    EXPECT_EQ(view.Pixel(128, 6), clBlack32);
    EXPECT_EQ(view.Pixel(64, 10), clWhite32);
}

TEST(GimpLevelsSliders, MarksFollowTheSettingsAndDragsKeepTheirOrder)
{
    TBitmap32 none;
    TGimpLevelsTool32 t(&none);
    TBitmap32 bar(262, 20); // 256 pixels of levels between borders of 3
    bar.Clear(clWhite32);
    t.levels_input_area_expose(bar, 3);
    // Level 255 lies 256 pixels right of level 0, at 259, and gamma 1.0 stands midway: (3 + 259) /
    // 2 = 131.
    EXPECT_EQ(t.f_slider_pos[0], 3);
    EXPECT_EQ(t.f_slider_pos[1], 131);
    EXPECT_EQ(t.f_slider_pos[2], 259);
    EXPECT_EQ(bar.Pixel(131, 19), clBlack32); // the gamma mark's outline
    EXPECT_EQ(bar.Pixel(131, 11), clWhite32); // marks stay below the strip

    const struct {
        const char *name;
        int32_t slider, x;
        int32_t low, high;
        // With black and white at the ends the gamma is 10 to the power (131 - x) / 128: x = 67
        // gives 10 to the 0.5, or 3.162, kept as 3.16.
        double gamma;
    } cases[] = {
        {"gamma at the middle", 1, 131, 0, 255, 1.0},
        {"gamma at the white mark", 1, 259, 0, 255, 0.1},
        {"gamma past the white mark stays there", 1, 400, 0, 255, 0.1},
        {"gamma at the black mark", 1, 3, 0, 255, 10.0},
        {"gamma a quarter in, two decimals", 1, 67, 0, 255, 3.16},
        {"black point", 0, 103, 100, 255, 1.0},
        {"white point", 2, 200, 0, 196, 1.0},
    };
    for (const auto &c : cases) {
        t.gimp_levels_channel_reset(GIMP_HISTOGRAM_VALUE);
        // The reset restores 0, 1.0 and 255, and this call then refreshes the mark positions, so a
        // case does not start from the drag before it.
        t.levels_input_area_expose(bar, 3);
        t.f_active_slider = c.slider;
        t.levels_move_slider(c.x, bar.Width(), 3);
        EXPECT_EQ(t.prty_Levels_Low_Input(), c.low) << c.name;
        EXPECT_EQ(t.prty_Levels_High_Input(), c.high) << c.name;
        EXPECT_DOUBLE_EQ(t.prty_Levels_Gamma(), c.gamma) << c.name;
    }

    // Black stops at white and white at black.
    t.gimp_levels_channel_reset(GIMP_HISTOGRAM_VALUE);
    t.set_prty_Levels_High_Input(120);
    t.f_active_slider = 0;
    // x = 250 would be level 246, past the white point, so the drag ends at 120.
    t.levels_move_slider(250, bar.Width(), 3);
    EXPECT_EQ(t.prty_Levels_Low_Input(), 120);
    t.set_prty_Levels_Low_Input(60);
    t.f_active_slider = 2;
    t.levels_move_slider(-20, bar.Width(), 3);
    EXPECT_EQ(t.prty_Levels_High_Input(), 60);

    // The gamma mark drawn again lands where it was dropped.
    t.gimp_levels_channel_reset(GIMP_HISTOGRAM_VALUE);
    t.levels_input_area_expose(bar, 3);
    t.f_active_slider = 1;
    t.levels_move_slider(259, bar.Width(), 3);
    t.levels_input_area_expose(bar, 3);
    // Gamma 0.1 maps back to 259, where the white mark also stands, so both are one pixel from the
    // 258 asked for next.
    EXPECT_EQ(t.f_slider_pos[1], 259);
    EXPECT_EQ(t.levels_nearest_input_slider(258), 1); // a tie goes to the lower mark
    EXPECT_EQ(t.levels_nearest_input_slider(0), 0);
}

TEST(GimpLevelsSliders, OutputMarksMayCross)
{
    TBitmap32 none;
    TGimpLevelsTool32 t(&none);
    t.set_prty_Channel(GIMP_HISTOGRAM_GREEN);
    TBitmap32 bar(262, 20);
    t.levels_output_area_expose(bar, 3);
    EXPECT_EQ(t.f_slider_pos[3], 3);
    EXPECT_EQ(t.f_slider_pos[4], 259);
    EXPECT_EQ(t.levels_nearest_output_slider(200), 4);
    t.f_active_slider = 3;
    t.levels_move_slider(259, bar.Width(), 3);
    t.f_active_slider = 4;
    t.levels_move_slider(3, bar.Width(), 3);
    // With low at 255 and high at 0 the output runs backwards, so level 0 comes out as 255 in the
    // green table. The value channel keeps its low output of 0, as only the selected channel
    // changes.
    EXPECT_EQ(t.prty_Levels_Low_Output(), 255);
    EXPECT_EQ(t.prty_Levels_High_Output(), 0);
    EXPECT_EQ(t.f_Levels.input[GIMP_HISTOGRAM_GREEN][0], 255); // tables follow at once
    EXPECT_EQ(t.f_Levels.low_output[GIMP_HISTOGRAM_VALUE], 0);
}

TEST(GimpColorBar, ChannelGradientsAndTables)
{
    TGimpColorBar32 bar;
    TBitmap32 b(128, 4);
    bar.set_channel(GIMP_HISTOGRAM_RED);
    bar.Paint(b, 0, 0, 128, 4);
    EXPECT_EQ(b.Pixel(0, 3), Color32(0, 0, 0));
    EXPECT_EQ(b.Pixel(64, 0), Color32(128, 0, 0));
    // The level is column * 256 / 128, so the last column shows 254 and not 255.
    EXPECT_EQ(b.Pixel(127, 0), Color32(254, 0, 0));

    TBitmap32 v(4, 256);
    bar.set_channel(GIMP_HISTOGRAM_VALUE);
    bar.Paint(v, 0, 0, 4, 256, true);
    EXPECT_EQ(v.Pixel(2, 0), Gray32(255));
    EXPECT_EQ(v.Pixel(2, 255), Gray32(0));

    uint8_t r[256], g[256], bl[256];
    // A falling, a constant and a rising table, so mixing up the three would change the colour at
    // 10.
    for (int32_t i = 0; i < 256; ++i) {
        r[i] = uint8_t(255 - i);
        g[i] = 7;
        bl[i] = uint8_t(i);
    }
    bar.set_buffers(r, g, bl);
    EXPECT_EQ(bar.Color(10), Color32(245, 7, 10));
}

TEST(GimpCurvesDrawing, FlagsChooseTheParts)
{
    TBitmap32 src(2, 2);
    src.Clear(Color32(200, 200, 200));
    TGimpCurvesTool32 t(&src);
    for (int32_t i = 0; i < 256; ++i)
        t.f_curves.curve[GIMP_HISTOGRAM_VALUE][i] = uint8_t(255 - i);
    TBitmap32 graph(256, 256), xr(256, 12), yr(12, 256);
    // Its channels differ, so a grey drawn over it cannot be mistaken for it.
    const TColor32 untouched = Color32(1, 2, 3);
    const auto clearAll = [&] {
        graph.Clear(untouched);
        xr.Clear(untouched);
        yr.Clear(untouched);
    };
    const struct {
        // The flags are bits: 4 draws the graph, 1 the horizontal bar and 2 the vertical one, so 5
        // is the graph with the horizontal bar.
        int32_t flags;
        bool graph, x, y;
    } cases[] = {
        {4, true, false, false}, {5, true, true, false}, {2, false, false, true}, {7, true, true, true}};
    // The checks after the loop read what the last case left, so the case with all three bits has
    // to stay last.
    for (const auto &c : cases) {
        clearAll();
        t.curves_update(c.flags, &graph, &xr, &yr);
        EXPECT_EQ(graph.Pixel(128, 128) != untouched, c.graph) << c.flags;
        EXPECT_EQ(xr.Pixel(0, 0) != untouched, c.x) << c.flags;
        EXPECT_EQ(yr.Pixel(0, 0) != untouched, c.y) << c.flags;
    }
    // The bar's top half runs through the table, the bottom half is the plain gradient.
    EXPECT_EQ(xr.Pixel(0, 0), Gray32(255));
    EXPECT_EQ(xr.Pixel(0, 11), Gray32(0));
    EXPECT_EQ(yr.Pixel(5, 0), Gray32(255));
    // Grid, histogram column of level 200 (all pixels: light grey to the top), table, points.
    EXPECT_EQ(graph.Pixel(3, 100), 0xFF7F7F7Fu);
    EXPECT_EQ(graph.Pixel(3 + 62, 30), 0xFF7F7F7Fu);
    EXPECT_EQ(graph.Pixel(200, 20), 0xFFBFBFBFu);
    // Column 20 is empty in the histogram and the inverted curve passes it at y = 20, so this
    // point stays background.
    EXPECT_EQ(graph.Pixel(20, 200), clWhite32);
}
