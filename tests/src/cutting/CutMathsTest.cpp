/*
 * Pins down the arithmetic behind cut markers, with times in whole microseconds and frame lengths
 * as fractional ones. Tables of cases cover the path from a stream rate to a frame length, from
 * there to steps between frames, and from typed text to a new cut. The functions are called with
 * plain values and keep no state between cases, so rows can be added or reordered freely.
 */
#include "src/cutting/CutMaths.h"

#include <gtest/gtest.h>

TEST(CutMaths, FrameDurationFromTheStreamRate)
{
    struct TCase {
        int32_t Num, Den;
        double D;
        // Two frame lengths cut to whole microseconds: 2 * 33366.666 gives 66733.
        int64_t MinCut;
    };
    const TCase cases[] = {
        {25, 1, 40000, 80000},
        {30000, 1001, 33366.666, 66733},
        {0, 0, 40000, 80000}, // unknown rate
        {25, 0, 40000, 80000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Num << "/" << c.Den);
        // The table's 33366.666 is itself shortened from 1001 * 1000000 / 30000, so an exact
        // comparison would fail.
        EXPECT_NEAR(FrameDurationFromRate(c.Num, c.Den), c.D, 0.001);
        EXPECT_EQ(MinCutSizeFor(FrameDurationFromRate(c.Num, c.Den)), c.MinCut);
    }
}

TEST(CutMaths, UpAndDownStepsSnapToAFrameThenMoveOne)
{
    struct TCase {
        int64_t T;
        double D;
        // Up counts from the nearest frame, Down from the frame at or below: 1025000 / 40000 is
        // 25.6, so Up goes to 26 + 1 and Down to 25 - 1.
        int64_t Up, Down;
    };
    const TCase cases[] = {
        {1000000, 40000, 1040000, 960000}, // on a boundary
        {1015000, 40000, 1040000, 960000}, // nearer the boundary below
        {1025000, 40000, 1080000, 960000}, // nearer the boundary above; down still from below
        {0, 40000, 40000, -40000},         // the bar keeps it inside its range
        {100000, 33366.666, 133467, 33366},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.T);
        EXPECT_EQ(CutStepUp(c.T, c.D), c.Up);
        EXPECT_EQ(CutStepDown(c.T, c.D), c.Down);
    }
    // A time already on a boundary moves on to the following one.
    EXPECT_EQ(NextFrameBoundary(1000000, 40000), 1040000);
    EXPECT_EQ(NextFrameBoundary(1019000, 40000), 1040000);
    EXPECT_EQ(RoundToFrame(1021000, 40000), 1040000);
}

TEST(CutMaths, OnlyChangesOfFortyMicrosecondsOrMoreAreHandedBack)
{
    EXPECT_FALSE(CutMarkerChanged(1000000, 1000000));
    EXPECT_FALSE(CutMarkerChanged(1000000, 1000039));
    EXPECT_FALSE(CutMarkerChanged(1000000, 999961));
    EXPECT_TRUE(CutMarkerChanged(1000000, 1000040));
    EXPECT_TRUE(CutMarkerChanged(1000000, 999960));
}

TEST(CutMaths, CutEditChangeReadsTheTypedCut)
{
    struct TCase {
        const char *Name;
        QString Text;
        int32_t Caret;
        int64_t Begin, End;
        // With only one side differing from the bar, that side is set; with neither, the caret
        // picks it, 12 being just behind the begin's last digit.
        bool SetBegin, SetEnd;
        // Follows the side that is set, and the end when both are.
        int64_t Seek;
        bool Changed;
    };
    // The bar holds 2 s .. 8 s of 10 s.
    const TCase cases[] = {
        {"new begin", "00:00:03.500 - 00:00:08.000", 5, 3500000, 8000000, true, false, 3500000, true},
        {"new end", "00:00:02.000 - 00:00:09.250", 20, 2000000, 9250000, false, true, 9250000, true},
        {"unchanged, caret in the begin", "00:00:02.000 - 00:00:08.000", 12, 2000000, 8000000, true, false,
         2000000, false},
        {"unchanged, caret in the end", "00:00:02.000 - 00:00:08.000", 14, 2000000, 8000000, false, true,
         8000000, false},
        {"begin after the end", "00:00:09.000 - 00:00:08.000", 5, 7900000, 8000000, true, false, 7900000,
         true},
        {"begin after the end near 0", "00:00:00.050 - 00:00:00.010", 5, 0, 10000, true, true, 10000, true},
        {"both zero", "00:00:00.000 - 00:00:00.000", 5, 0, 100000, true, true, 100000, true},
        {"blanks read as 0", "00:0 :0 .    - 00:00:08.000", 5, 0, 8000000, true, false, 0, true},
        {"garbage", "xx - yy", 5, 0, 100000, true, true, 100000, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A begin past the end is pulled to 100000 before it, but not below 0: 8000000 gives
        // 7900000, while 10000 gives 0.
        const TCutEdit r = ParseCutEdit(c.Text, c.Caret, 2000000, 8000000, 10000000);
        EXPECT_EQ(r.Begin, c.Begin);
        EXPECT_EQ(r.End, c.End);
        EXPECT_EQ(r.SetBegin, c.SetBegin);
        EXPECT_EQ(r.SetEnd, c.SetEnd);
        EXPECT_EQ(r.SeekTarget, c.Seek);
        EXPECT_EQ(r.Changed, c.Changed);
    }
    // Milliseconds are rounded, not cut off: 3.456789 s shows as 03.457.
    EXPECT_EQ(CutText(2000000, 3723456789), "00:00:02.000 - 01:02:03.457");
}
