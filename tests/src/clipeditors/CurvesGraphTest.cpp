/*
 * Checks the curves graph from pointer to table: a pixel becomes a level and a value, a press or
 * move changes a control point or a free stroke, and the 256-entry table of the channel is
 * recalculated from it. The graph keeps the drag state, while the points, tables and curve types
 * live in the tool passed to each call. A drag therefore runs Press, Move and Release on the same
 * tool. The last tests call the calculation directly, with points that no pointer could place.
 */
#include "src/clipeditors/curves/CurvesGraph.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Curves.h"

#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// A graph 261 pixels wide maps pixel X to level X - 3, so the tests speak in levels.
constexpr int32_t Side = 261;
constexpr int32_t V = GIMP_HISTOGRAM_VALUE;

// Drives one graph and one tool together. The bitmap is declared ahead of the tool because the
// tool receives its address on construction.
struct Fixture {
    TBitmap32 none;
    TGimpCurvesTool32 tool{&none};
    TCurvesGraph graph{Side, Side};

    // Pointer at input level x and curve value v.
    TCurvesGraphCursor Press(int32_t x, int32_t v) { return graph.Press(tool, x + 3, 255 - v + 3); }
    // Rows count downwards and values upwards, hence the 255 - v: value 255 is pixel row 3 and
    // value 0 is row 258. Without a press before it, this is a hover.
    TCurvesGraphCursor Move(int32_t x, int32_t v) { return graph.Move(tool, x + 3, 255 - v + 3); }
    // Returns the live array, so tests can plant points without going through the pointer.
    auto &Points(int32_t c = V) { return tool.f_curves.points[c]; }
    const uint8_t *Table(int32_t c = V) { return tool.f_curves.curve[c]; }
    // Lists the occupied slots in slot order. An x of -1 marks an empty slot, so the pairs show
    // which slot a point took as well as its level.
    std::vector<std::pair<int32_t, int32_t>> Defined(int32_t c = V)
    {
        std::vector<std::pair<int32_t, int32_t>> r;
        for (int32_t p = 0; p < CurvePointCount; ++p)
            if (Points(c)[p][0] != -1)
                r.emplace_back(p, Points(c)[p][0]);
        return r;
    }
};

using Slots = std::vector<std::pair<int32_t, int32_t>>; // (slot, x)

} // namespace

TEST(CurvesGraph, PointerToLevelsRoundsHalvesToEvenAndClamps)
{
    // At 256 pixels the usable span is 250, starting at pixel 3. Pixel 4 gives 1 / 250 * 255 =
    // 1.02, hence level 1, and pixels outside the span clamp to 0 or 255. Here y is still counted
    // from the top.
    const struct {
        int32_t X, Y, x, y;
    } cases[] = {{3, 3, 0, 0},
                 {253, 253, 255, 255},
                 {-40, 400, 0, 255},
                 {128, 4, 128, 1},
                 {0, 256, 0, 255}}; // (125 / 250) * 255 = 127.5 goes to 128
    for (const auto &c : cases) {
        const TCurvesGraphPos p = CurvesGraphPos(c.X, c.Y, 256, 256);
        EXPECT_EQ(p.x, c.x) << c.X;
        EXPECT_EQ(p.y, c.y) << c.Y;
    }
}

TEST(CurvesGraph, PressTakesTheNearPointOrTheSlotOfItsLevel)
{
    // Nearness is measured along the levels only: pressing at 248 with value 30 still takes the
    // white end at (255, 255), 7 levels away. Otherwise the slot is (x + 8) div 16, so 100 gives 6
    // and 9 gives 1. A press at 70 is 10 from both 60 and 80, and its slot 4 is occupied, so that
    // point moves.
    const struct {
        const char *name;
        Slots extra; // points beside 0 and 255
        int32_t press;
        Slots after;
    } cases[] = {
        {"far from every point adds (x + 8) div 16", {}, 100, {{0, 0}, {6, 100}, {16, 255}}},
        {"within 8 moves the point", {}, 7, {{0, 7}, {16, 255}}},
        {"9 away adds the next slot", {}, 9, {{0, 0}, {1, 9}, {16, 255}}},
        {"near the white end", {}, 248, {{0, 0}, {16, 248}}},
        {"far slot that holds a point moves it",
         {{4, 60}, {5, 80}},
         70,
         {{0, 0}, {4, 70}, {5, 80}, {16, 255}}},
        {"tie within 8 takes the lower slot", {{4, 60}, {5, 70}}, 65, {{0, 0}, {4, 65}, {5, 70}, {16, 255}}},
    };
    for (const auto &c : cases) {
        Fixture f;
        // Extra points are put on the diagonal, with value equal to level. They are written
        // straight into their slots, so each case decides which slots are taken.
        for (const auto &[slot, x] : c.extra) {
            f.Points()[slot][0] = x;
            f.Points()[slot][1] = x;
        }
        EXPECT_EQ(f.Press(c.press, 30), TCurvesGraphCursor::Move) << c.name;
        EXPECT_EQ(f.Defined(), c.after) << c.name;
        EXPECT_TRUE(f.graph.Drawing());
        EXPECT_EQ(f.Table()[c.press], 30) << c.name; // recalculated at once
    }
}

TEST(CurvesGraph, PointDraggedPastANeighbourVanishesAndReturns)
{
    Fixture f;
    f.Points()[4][0] = 64;
    f.Points()[4][1] = 64;
    // The press fixes the limits of the drag at the neighbouring points. The dragged point exists
    // only while its level lies strictly between them.
    f.Press(128, 128); // slot 8, between 64 and 255
    EXPECT_EQ(f.tool.f_grab_point, 8);
    EXPECT_EQ(f.tool.f_leftmost, 64);
    EXPECT_EQ(f.tool.f_rightmost, 255);

    // The slot follows the level: (140 + 8) div 16 = 9, so slot 8 is emptied as slot 9 is filled.
    f.Move(140, 200); // the point follows into the empty slot of its new level
    EXPECT_EQ(f.Defined(), (Slots{{0, 0}, {4, 64}, {9, 140}, {16, 255}}));
    EXPECT_EQ(f.Table()[140], 200);

    // Outside the limits the point is dropped, but the drag goes on, so it can come back later.
    f.Move(50, 200); // past the left neighbour
    EXPECT_EQ(f.Defined(), (Slots{{0, 0}, {4, 64}, {16, 255}}));
    f.Move(64, 200); // onto the neighbour's level is still outside
    EXPECT_EQ(f.Defined(), (Slots{{0, 0}, {4, 64}, {16, 255}}));
    EXPECT_EQ(f.Table()[64], 64);

    f.Move(100, 10); // back inside: the empty slot of that level
    EXPECT_EQ(f.Defined(), (Slots{{0, 0}, {4, 64}, {6, 100}, {16, 255}}));
    EXPECT_EQ(f.Table()[100], 10);
    // Level 300 clamps to 255, which equals the right limit and so counts as outside.
    f.Move(300, 10); // beyond the right edge: past the white end point
    EXPECT_EQ(f.Defined(), (Slots{{0, 0}, {4, 64}, {16, 255}}));

    // Release forgets the grabbed slot. The dropped point stays gone, and later moves are only
    // hovers.
    f.graph.Release(f.tool);
    EXPECT_FALSE(f.graph.Drawing());
    EXPECT_EQ(f.tool.f_grab_point, -1);
    f.Move(200, 10); // no button: nothing changes
    EXPECT_EQ(f.Defined(), (Slots{{0, 0}, {4, 64}, {16, 255}}));
}

TEST(CurvesGraph, EndPointsStayOnTheGraphWhenDraggedOffIt)
{
    Fixture f;
    // Takes the black point in slot 0, which has no neighbour on its left, so level 0 must count
    // as inside its limits.
    f.Press(0, 0);
    // Passes raw pixels, bypassing the helper's conversion. Both clamp to 0, which is level 0 and
    // value 255; with the white end also at 255 the whole table becomes flat.
    f.graph.Move(f.tool, -50, -50); // left of and above the graph
    EXPECT_EQ(f.Defined(), (Slots{{0, 0}, {16, 255}}));
    EXPECT_EQ(f.Points()[0][1], 255);
    for (int32_t i = 0; i < 256; ++i)
        EXPECT_EQ(f.Table()[i], 255) << i;
}

TEST(CurvesGraph, HoverCursorShowsAPointUnderThePointer)
{
    Fixture f;
    // Level 4 is within 8 of the black point, so a press there would move it. In free mode points
    // cannot be grabbed, and the same place shows the cross.
    EXPECT_EQ(f.Move(4, 0), TCurvesGraphCursor::Move);
    EXPECT_EQ(f.Move(100, 0), TCurvesGraphCursor::Cross);
    f.tool.set_prty_CurveType(GIMP_CURVE_FREE);
    EXPECT_EQ(f.Move(4, 0), TCurvesGraphCursor::Cross);
    EXPECT_FALSE(f.graph.Drawing());
}

TEST(CurvesGraph, FastFreeStrokeFillsEveryEntryBetween)
{
    Fixture f;
    f.tool.set_prty_CurveType(GIMP_CURVE_FREE);
    EXPECT_EQ(f.Press(10, 20), TCurvesGraphCursor::Cross);
    EXPECT_EQ(f.Table()[10], 20);
    // One move covers 190 levels, so the entries between are interpolated from the previous
    // position. At level 105, half way, y is 135 and the entry becomes 120.
    f.Move(200, 220);
    for (int32_t i = 10; i <= 200; ++i) {
        // y counted from the top: 235 at x 10, 35 at x 200.
        const double y = 235.0 + (35.0 - 235.0) * (i - 10) / 190.0;
        EXPECT_EQ(f.Table()[i], int32_t(std::nearbyint(255.0 - y))) << i;
    }
    // The stroke writes its two ends and what lies between; the neighbours at 9 and 201 keep their
    // diagonal values.
    EXPECT_EQ(f.Table()[9], 9);
    EXPECT_EQ(f.Table()[201], 201);

    // A stroke to the left starts from the last position, (200, 220). Level 150 is half way to
    // (100, 50) and gets (220 + 50) / 2 = 135.
    f.Move(100, 50); // backwards: from 200 down to 100
    EXPECT_EQ(f.Table()[100], 50);
    EXPECT_EQ(f.Table()[150], 135);
    EXPECT_EQ(f.Table()[200], 220);
    const uint8_t before99 = f.Table()[99], before101 = f.Table()[101];
    f.Move(100, 90); // the same x rewrites only that entry
    EXPECT_EQ(f.Table()[100], 90);
    EXPECT_EQ(f.Table()[99], before99);
    EXPECT_EQ(f.Table()[101], before101);
    EXPECT_EQ(f.Defined(), (Slots{{0, 0}, {16, 255}})); // points untouched
}

TEST(CurvesGraph, FreeToSmoothPutsNinePointsInTheEvenSlots)
{
    Fixture f;
    f.tool.set_prty_CurveType(GIMP_CURVE_FREE);
    // A falling line makes each sample easy to predict: level 96 must give 255 - 96 = 159.
    for (int32_t i = 0; i < 256; ++i)
        f.tool.f_curves.curve[V][i] = uint8_t(255 - i);
    f.Points()[1][0] = 20; // odd slots keep what they hold
    f.Points()[1][1] = 200;
    // The conversion samples the drawn table every 32 levels into slots 0, 2, 4 and so on. Level
    // 256 does not exist, so slot 16 takes 255. The point planted in slot 1 must be there before
    // this call, and the new curve runs through it.
    f.tool.set_prty_CurveType(GIMP_CURVE_SMOOTH);
    EXPECT_EQ(f.tool.f_curves.curve_type[V], GIMP_CURVE_SMOOTH);
    Slots expected;
    for (int32_t i = 0; i <= 8; ++i) {
        const int32_t x = i == 8 ? 255 : 32 * i;
        EXPECT_EQ(f.Points()[2 * i][1], 255 - x) << x;
        EXPECT_EQ(f.Table()[x], 255 - x) << x;
        expected.emplace_back(2 * i, x);
        if (i == 0)
            expected.emplace_back(1, 20);
    }
    EXPECT_EQ(f.Defined(), expected);
    EXPECT_EQ(f.Table()[20], 200);
}

TEST(CurvesGraph, ShownChannelTakesTheTypeSetting)
{
    Fixture f;
    f.tool.set_prty_CurveType(GIMP_CURVE_FREE);
    // The type is one setting for the tool, handed to a channel when it is shown. Red has not been
    // shown, so it stays smooth.
    f.tool.set_prty_Channel(GIMP_HISTOGRAM_GREEN);
    EXPECT_EQ(f.tool.f_curves.curve_type[GIMP_HISTOGRAM_GREEN], GIMP_CURVE_FREE);
    EXPECT_EQ(f.tool.prty_CurveType(), GIMP_CURVE_FREE);
    EXPECT_EQ(f.tool.f_curves.curve_type[GIMP_HISTOGRAM_RED], GIMP_CURVE_SMOOTH);

    // A drawn channel shown while the setting is smooth is converted, not thrown away.
    f.tool.f_curves.curve[GIMP_HISTOGRAM_GREEN][64] = 10;
    // Green is left while still free and stays so until it is shown again. It is then sampled, and
    // level 64 goes to slot 64 / 32 * 2 = 4 with the drawn value 10.
    f.tool.set_prty_Channel(V);
    f.tool.set_prty_CurveType(GIMP_CURVE_SMOOTH);
    f.tool.set_prty_Channel(GIMP_HISTOGRAM_GREEN);
    EXPECT_EQ(f.tool.f_curves.curve_type[GIMP_HISTOGRAM_GREEN], GIMP_CURVE_SMOOTH);
    EXPECT_EQ(f.Points(GIMP_HISTOGRAM_GREEN)[4][0], 64);
    EXPECT_EQ(f.Table(GIMP_HISTOGRAM_GREEN)[64], 10);
}

TEST(CurvesGraph, SmoothTableThroughThreePointsMatchesTheGoldenTable)
{
    // Catmull-Rom through (0, 0), (64, 96), (255, 255), 1000 steps a segment.
    static const uint8_t golden[256] = {
        0,   2,   4,   6,   8,   10,  12,  14,  16,  18,  20,  22,  24,  26,  28,  30,  31,  33,  35,  37,
        39,  41,  42,  44,  46,  47,  49,  51,  52,  54,  55,  57,  58,  60,  61,  62,  64,  65,  66,  68,
        69,  71,  72,  73,  74,  75,  77,  78,  79,  80,  81,  83,  84,  85,  86,  87,  88,  89,  90,  91,
        92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
        111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 120, 121, 122, 123, 124, 125, 126, 126, 127, 128,
        129, 130, 131, 132, 133, 133, 134, 135, 136, 137, 138, 138, 139, 140, 141, 142, 143, 144, 144, 145,
        146, 147, 148, 149, 149, 150, 151, 152, 153, 154, 154, 155, 156, 157, 158, 159, 159, 160, 161, 162,
        163, 163, 164, 165, 166, 167, 168, 168, 169, 170, 171, 172, 172, 173, 174, 175, 176, 177, 177, 178,
        179, 180, 181, 181, 182, 183, 184, 185, 185, 186, 187, 188, 189, 189, 190, 191, 192, 193, 194, 194,
        195, 196, 197, 197, 198, 199, 200, 201, 202, 202, 203, 204, 205, 205, 206, 207, 208, 209, 209, 210,
        211, 212, 213, 214, 214, 215, 216, 217, 217, 218, 219, 220, 221, 222, 222, 223, 224, 225, 226, 226,
        227, 228, 229, 229, 230, 231, 232, 233, 233, 234, 235, 236, 237, 237, 238, 239, 240, 241, 242, 242,
        243, 244, 245, 246, 246, 247, 248, 249, 250, 250, 251, 252, 253, 254, 255, 255};
    Fixture f;
    // The press adds the middle point in slot (64 + 8) div 16 = 4, between the two ends of a fresh
    // curve.
    f.Press(64, 96);
    for (int32_t i = 0; i < 256; ++i)
        EXPECT_EQ(f.Table()[i], golden[i]) << i;
}

TEST(CurvesGraph, SmoothTableIsFlatOutsideTheEndsAndExactAtEachPoint)
{
    TCurves c{};
    CurvesReset(c, true);
    // Slots 0 and 16 are overwritten, so no point remains at level 0 or 255 and the table has to
    // be filled outside 40 to 200. The steep swings 10, 250, 3, 240 test that each point's own
    // entry holds its exact value.
    const int32_t pts[][2] = {{40, 10}, {90, 250}, {100, 3}, {200, 240}};
    const int32_t slotOf[] = {0, 6, 7, 16};
    for (int32_t i = 0; i < 4; ++i) {
        c.points[V][slotOf[i]][0] = pts[i][0];
        c.points[V][slotOf[i]][1] = pts[i][1];
    }
    CurvesCalculateChannel(c, V);
    for (int32_t i = 0; i <= 40; ++i)
        EXPECT_EQ(c.curve[V][i], 10) << i;
    for (int32_t i = 200; i < 256; ++i)
        EXPECT_EQ(c.curve[V][i], 240) << i;
    for (const auto &p : pts)
        EXPECT_EQ(c.curve[V][p[0]], p[1]) << p[0];

    // Stored points beyond the levels are clamped, never used as indexes.
    c.points[V][3][0] = 900;
    c.points[V][3][1] = -40;
    c.points[V][16][0] = 300;
    // Levels 900 and 300 both clamp to 255, and the value -40 clamps to 0. Slot 16 comes after
    // slot 3, so entry 255 ends up with 240.
    CurvesCalculateChannel(c, V);
    EXPECT_EQ(c.curve[V][255], 240);
    CurvesCalculateChannel(c, 99); // an unknown channel is ignored
}
