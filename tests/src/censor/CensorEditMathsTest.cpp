#include "src/censor/CensorEditMaths.h"

#include <gtest/gtest.h>

TEST(CensorEditMaths, FrameSnappingTakesTheFrameThatHoldsTheTime)
{
    struct {
        int64_t Ms;
        int32_t FrameUs;
        int64_t Us;
    } const cases[] = {
        {1000, 40000, 1000000},
        {1039, 40000, 1000000},
        {1040, 40000, 1040000},
        // 29 frames end at 967 643 + 33 367 = 1 001 010 us, which 1001 ms already reaches.
        {1001, 33367, 1001010},
        {1000, 33367, 967643},
        {1500, 0, 1500000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Ms);
        SCOPED_TRACE(c.FrameUs);
        EXPECT_EQ(SnapToFrameUs(c.Ms, c.FrameUs), c.Us);
    }
}

TEST(CensorEditMaths, StepTargets)
{
    EXPECT_EQ(StepForwardTarget(1000000, 40000), 1040000);
    EXPECT_EQ(StepForwardTarget(1010000, 40000), 1080000);
    EXPECT_EQ(StepForwardTarget(0, 33367), 33367);
    // Without a frame duration the player steps by itself.
    EXPECT_FALSE(StepForwardTarget(1000000, 0).has_value());
    EXPECT_EQ(StepBackwardTarget(1010000, 40000, 1010), 960000);
    EXPECT_EQ(StepBackwardTarget(1000000, 40000, 1000), 960000);
    EXPECT_EQ(StepBackwardTarget(123456, 0, 5000), 4980000);
}

TEST(CensorEditMaths, HoursOnlyPastAnHour)
{
    EXPECT_FALSE(TimesWithHours(int64_t(3600) * 1000000));
    EXPECT_FALSE(TimesWithHours(int64_t(3600) * 1000000 + 999999));
    EXPECT_TRUE(TimesWithHours(int64_t(3601) * 1000000));
}

TEST(CensorEditMaths, KeyPointAfterAnotherTakesATenthOfTheRoomThenKeepsThatStep)
{
    int32_t distance = 0;
    // Between 1000 and 3000 ms at 25 fps: 1200, then 1400 with the remembered 200 ms.
    EXPECT_EQ(NextKeyPointTimeUs(1000, 3000, 10000, 40000, distance), 1200000);
    EXPECT_EQ(distance, 200);
    EXPECT_EQ(NextKeyPointTimeUs(1200, 3000, 10000, 40000, distance), 1400000);
    // After the last key point at 9000 of a 10000 ms strip: 100 ms, on the 40 ms grid.
    distance = 0;
    EXPECT_EQ(NextKeyPointTimeUs(9000, std::nullopt, 10000, 40000, distance), 9080000);
    // 30 ms before the end: a 3 ms step is below one frame.
    distance = 0;
    EXPECT_FALSE(NextKeyPointTimeUs(9970, std::nullopt, 10000, 40000, distance).has_value());
    // A remembered step that no longer fits is replaced.
    distance = 500;
    EXPECT_EQ(NextKeyPointTimeUs(1000, 1400, 10000, 40000, distance), 1040000);
    EXPECT_EQ(distance, 40);
    // No frame duration: a 1 ms grid, never a division by zero.
    distance = 0;
    EXPECT_EQ(NextKeyPointTimeUs(0, std::nullopt, 1000, 0, distance), 100000);
}

TEST(CensorEditMaths, RubberBandStaysInsideThePicture)
{
    struct {
        const char *Name;
        TFloatRect New;
        bool Moving;
        TFloatRect Held;
    } const cases[] = {
        {"inside", {50, 25, 150, 75}, true, {50, 25, 150, 75}},
        {"moved past left keeps width", {-20, 10, 80, 60}, true, {0, 10, 100, 60}},
        {"moved past right", {130, 10, 230, 60}, true, {100, 10, 200, 60}},
        {"moved past top", {10, -5, 110, 45}, true, {10, 0, 110, 50}},
        {"moved past bottom", {10, 80, 110, 130}, true, {10, 50, 110, 100}},
        {"resized past left", {-20, 10, 80, 60}, false, {0, 10, 80, 60}},
        {"wider than the picture", {0, 10, 260, 60}, false, {0, 10, 200, 60}},
        {"ties round to even", {10.5f, 11.5f, 20.5f, 21.5f}, false, {10, 12, 20, 22}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TFloatRect r = HoldRubberBand(c.New, 100, c.Moving, false, 200, 100);
        EXPECT_FLOAT_EQ(r.Left, c.Held.Left);
        EXPECT_FLOAT_EQ(r.Top, c.Held.Top);
        EXPECT_FLOAT_EQ(r.Right, c.Held.Right);
        EXPECT_FLOAT_EQ(r.Bottom, c.Held.Bottom);
    }
}
