/*
 * Checks the strip's plain calculations against tables of inputs and expected results, from time
 * labels and ruler intervals to zoom, mark outline and frame grid. The functions are called
 * directly, with no host or pictures. The tables lean towards the edges: the exact hour, empty
 * ranges, widths of zero or less and missing frame durations.
 */
#include "src/censor/CensorStripMaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(CensorStripMaths, FormatStripTimeFields)
{
    // 3723000 ms is 1 h, 2 min and 3 s. Without padding a leading minute loses its zero ("1:05"),
    // while seconds on their own keep two digits ("05"). 3599999 stays under the hour, as
    // milliseconds are not rounded up.
    struct Case {
        int64_t Ms;
        bool ShowMs, ForceHours, ForceMinutes, PadFirst;
        const char *Text;
    };
    const Case cases[] = {
        {83500, true, false, false, true, "01:23.500"},
        {5000, false, false, false, false, "05"},
        {3723000, false, true, true, true, "01:02:03"},
        // One hour forces the hours field; one second less does not.
        {3600000, false, false, false, true, "01:00:00"},
        {3599000, false, false, false, true, "59:59"},
        {3601000, false, false, false, true, "01:00:01"},
        {3599999, true, false, true, true, "59:59.999"},
        {65000, false, false, false, false, "1:05"},
        {0, true, false, false, true, "00.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatStripTime(c.Ms, c.ShowMs, c.ForceHours, c.ForceMinutes, c.PadFirst),
                  QString::fromLatin1(c.Text))
            << c.Ms;
}

TEST(CensorStripMaths, RulerIntervalRoundsUpToWholeUnits)
{
    // The measured time is rounded up to n whole units: 463 is 4.63 hundreds, so n = 5 gives 500;
    // 61000 is just over a minute, so n = 2 gives 120000.
    struct Case {
        int32_t Measured, Range, MaxDiv, MinDiv;
    };
    const Case cases[] = {
        {463, 500, 4, 3},                        // n = 5 keeps the default divisions
        {1450, 2000, 1, 9},                      // n = 2 of whole seconds
        {75, 80, 1, 3},                          // n = 2 of 40 ms keeps 3 small divisions
        {35, 40, 4, 3},                          // below 40 becomes 40, n = 1
        {0, 40, 4, 3},         {900, 900, 8, 3}, // n = 9
        {300, 300, 2, 3},                        // n = 3
        {60000, 60000, 4, 3},                    // n = 60 whole seconds, no division rule
        {61000, 120000, 1, 9},                   // minutes, n = 2
    };
    for (const Case &c : cases) {
        const TStripRange r = RoundStripRange(c.Measured);
        EXPECT_EQ(r.RangeInMs, c.Range) << c.Measured;
        EXPECT_EQ(r.MaxDiv, c.MaxDiv) << c.Measured;
        EXPECT_EQ(r.MinDiv, c.MinDiv) << c.Measured;
    }
}

TEST(CensorStripMaths, ZoomTableRisesByOneRatioAndEndsWithItsSquare)
{
    const auto t = BuildZoomTable(100.0);
    // About 1.311 here: entry 15 is near 58.2, and the last step goes straight to 100.
    const double ratio = std::pow(100.0, 1.0 / 17);
    EXPECT_DOUBLE_EQ(t[0], 1.0);
    for (int i = 1; i <= 15; ++i)
        EXPECT_NEAR(t[i] / t[i - 1], ratio, 1e-12) << i;
    EXPECT_DOUBLE_EQ(t[16], 100.0);
    EXPECT_NEAR(t[16] / t[15], ratio * ratio, 1e-9);
}

TEST(CensorStripMaths, MsPerPixelNeverDividesByZero)
{
    EXPECT_DOUBLE_EQ(StripMsPerPixel(0, 10000, 1000, 2.0), 5.0);
    // An empty or reversed range counts as 1 ms; a strip 66 px or narrower as one pixel.
    EXPECT_DOUBLE_EQ(StripMsPerPixel(500, 500, 100, 1.0), 0.01);
    EXPECT_DOUBLE_EQ(StripMsPerPixel(800, 200, 100, 1.0), 0.01);
    // The margins are already taken off these widths, so 0 and -10 both count as one pixel, even
    // at zoom 0.
    EXPECT_DOUBLE_EQ(StripMsPerPixel(0, 1000, 0, 1.0), 1000.0);
    EXPECT_DOUBLE_EQ(StripMsPerPixel(0, 1000, -10, 0.0), 1000.0);
}

TEST(CensorStripMaths, MarkShapeNarrowsToItsTip)
{
    // The right and bottom edges count as inside, so (29, 61) is a hit while x = 30 and y = 62 are
    // not.
    const TRect mark{10, 35, 29, 61};
    struct Case {
        int32_t X, Y;
        bool Inside;
    };
    const Case cases[] = {
        {10, 60, true}, {29, 61, true},  {30, 50, false}, {20, 62, false},
        {17, 35, true}, {16, 35, false}, {22, 35, true},  {23, 35, false}, // 7 px in on the top row
        {10, 42, true}, {10, 41, false}, {11, 41, true},                   // full width from row 8
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointInFrameMark(mark, 8, {c.X, c.Y}), c.Inside) << c.X << "," << c.Y;
}

TEST(CensorStripMaths, KeyPointsSnapDownToTheFrameGrid)
{
    // The grid is counted in microseconds and cut to milliseconds afterwards: 1000 ms holds 29
    // whole frames of 33367 us, 967643 us in all, hence 967. The step is cut as well, to 33.
    struct Case {
        int64_t T;
        int32_t FrameUs, Snapped, Step;
    };
    const Case cases[] = {
        {1013, 40000, 1000, 40},
        {1039, 40000, 1000, 40},
        {1040, 40000, 1040, 40},
        {1000, 33367, 967, 33},
        {1002, 33367, 1001, 33},
        {33, 33367, 0, 33},
        // No frame duration: a 1 ms grid.
        {1013, 0, 1013, 1},
        {77, -5, 77, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SnapKeyPointTime(c.T, c.FrameUs), c.Snapped) << c.T << " / " << c.FrameUs;
        EXPECT_EQ(KeyPointStepMs(c.FrameUs), c.Step) << c.FrameUs;
    }
}

} // namespace
