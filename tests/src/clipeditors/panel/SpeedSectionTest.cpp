#include "src/project/SpeedScale.h"

#include <gtest/gtest.h>

TEST(SpeedSectionTest, APressOnTheBarJumpsTheThumbUnderThePointer)
{
    struct Case {
        int32_t X;
        int32_t Position;
    };
    // A bar 391 pixels wide; the two ends lie beyond the range and are clamped.
    const Case cases[] = {{12, -75}, {13, -74}, {196, 88}, {379, 250}, {0, -75}, {391, 250}};
    for (const Case &c : cases)
        EXPECT_EQ(SpeedScale::PositionOfPress(SpeedScale::BarMin, SpeedScale::BarMax, 391, c.X, 7),
                  c.Position)
            << c.X;
    // Too narrow to aim on: the thumb stays.
    EXPECT_EQ(SpeedScale::PositionOfPress(SpeedScale::BarMin, SpeedScale::BarMax, 20, 10, 7), 7);
}
