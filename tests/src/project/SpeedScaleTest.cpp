/*
 * Checks the conversions between bar positions, speeds, list entries and label texts, and the
 * pixel arithmetic that places the value label and the marks. The conversions run over tables of
 * pairs, both ways where a pair can be inverted. Speeds that no bar position stands for are
 * checked separately, because they have to be clamped and must not match a list entry.
 */
#include "src/project/SpeedScale.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace SpeedScale;

TEST(SpeedScaleTest, BarPositionsAndSpeedsMapBothWays)
{
    struct Case {
        int32_t Position;
        float Speed;
    };
    // Each pair must hold in both directions. Position 75 lies 25 steps past 2.0, so its speed is
    // 2 + 25 * 0.04 = 3; position 10 gives 1 + 10 * 0.02 = 1.2.
    const Case cases[] = {{-75, 0.25f}, {-50, 0.5f}, {-25, 0.75f}, {0, 1.0f},   {10, 1.2f},
                          {25, 1.5f},   {50, 2.0f},  {75, 3.0f},   {100, 4.0f}, {250, 10.0f}};
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(SpeedOfPosition(c.Position), c.Speed) << c.Position;
        EXPECT_EQ(PositionOfSpeed(c.Speed), c.Position) << c.Speed;
    }
    // Steps: 0.01 below 1, 0.02 up to 2, 0.04 above.
    EXPECT_FLOAT_EQ(SpeedOfPosition(-1), 0.99f);
    EXPECT_FLOAT_EQ(SpeedOfPosition(1), 1.02f);
    EXPECT_FLOAT_EQ(SpeedOfPosition(51), 2.04f);
}

TEST(SpeedScaleTest, SpeedsFromFilesStayOnTheBar)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double Speed;
        int32_t Position;
    };
    // Speeds beyond either end clamp to that end. NaN compares false with everything, so it needs
    // its own result: position 0, which is normal speed.
    const Case cases[] = {{0, BarMin},   {-3, BarMin},      {-inf, BarMin}, {1e30, BarMax},
                          {inf, BarMax}, {std::nan(""), 0}, {0.1, BarMin},  {40, BarMax}};
    for (const Case &c : cases) {
        EXPECT_EQ(PositionOfSpeed(c.Speed), c.Position) << c.Speed;
        // Clamping applies to the bar only: 0.1 lands on BarMin, yet it is not taken for the 0.25
        // entry of the list.
        EXPECT_EQ(ListIndexOfSpeed(c.Speed), OtherIndex) << c.Speed;
    }
    EXPECT_FLOAT_EQ(SpeedOfPosition(-500), 0.25f);
    EXPECT_FLOAT_EQ(SpeedOfPosition(900), 10.0f);
}

TEST(SpeedScaleTest, ListEntriesAndLabels)
{
    const float fixed[] = {0.25f, 0.5f, 0.75f, 1, 1.5f, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int32_t i = 0; i < MarkCount; ++i) {
        EXPECT_EQ(ListIndexOfSpeed(fixed[i]), i);
        // The fallback 7.7 is not in the table, so returning it for a listed index would fail
        // here.
        EXPECT_FLOAT_EQ(SpeedOfListIndex(i, 7.7f), fixed[i]);
    }
    EXPECT_EQ(ListIndexOfSpeed(1.2f), OtherIndex);
    // An index without a fixed speed, OtherIndex or a negative one, gives back the speed passed
    // in.
    EXPECT_FLOAT_EQ(SpeedOfListIndex(OtherIndex, 1.2f), 1.2f);
    EXPECT_FLOAT_EQ(SpeedOfListIndex(-1, 1.2f), 1.2f);

    EXPECT_EQ(SpeedLabelText(1.0f), "1x");
    EXPECT_EQ(SpeedLabelText(1.5f), "1.50x");
    EXPECT_EQ(SpeedLabelText(0.25f), "0.25x");
    EXPECT_EQ(SpeedLabelText(1.2f), "1.20x");
}

TEST(SpeedScaleTest, ValueLabelSitsOverTheThumb)
{
    // A 349-pixel bar with a 24-pixel thumb: 325 free pixels, one per step; 1.0 is 76 pixels in.
    const TLabelPlace atOne = PlaceValueLabel(0, 10, 349, 24, 30, 40, 1.0);
    // Bar left 10, half the thumb 12, 76 pixels to 1.0, less half of the 30-pixel label.
    EXPECT_EQ(atOne.LabelLeft, 10 + 12 + 76 - 15);
    EXPECT_EQ(atOne.PictureLeft, atOne.LabelLeft - 5);
    // Right of 1.0 the label is pulled back by two pixels per scale unit.
    EXPECT_EQ(PlaceValueLabel(100, 10, 349, 24, 30, 40, 1.0).LabelLeft, 10 + 12 + 76 + 100 - 2 - 15);
    EXPECT_EQ(PlaceValueLabel(100, 10, 349, 24, 30, 40, 2.0).LabelLeft, 10 + 12 + 76 + 100 - 4 - 15);
    EXPECT_EQ(PlaceValueLabel(-75, 10, 349, 24, 30, 40, 1.0).LabelLeft, 10 + 12 + 1 - 15);
}

TEST(SpeedScaleTest, MarksSpreadEvenlyAndLabelsCentre)
{
    std::array<int32_t, MarkCount> marks{};
    std::array<int32_t, MarkCount> labels{};
    marks.fill(2);
    labels.fill(20);
    // The last label is wider: half of 26 less half of the 2-pixel mark is 12, against 10 - 1 = 9
    // for the others.
    labels[13] = 26;
    // First mark at 12 in a 286-pixel panel: the last mirrors it at 272, 20 pixels apart.
    const auto places = SpreadMarks(286, 12, marks, labels);
    ASSERT_EQ(places.size(), size_t(MarkCount));
    for (int32_t i = 0; i < MarkCount; ++i) {
        EXPECT_EQ(places[size_t(i)].MarkLeft, 12 + 20 * i) << i;
        EXPECT_EQ(places[size_t(i)].LabelLeft, places[size_t(i)].MarkLeft - (i == 13 ? 12 : 9)) << i;
    }
    EXPECT_TRUE(SpreadMarks(100, 5, {}, {}).empty());
}
