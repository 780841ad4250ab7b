/*
 * Checks two ways to fit an aspect ratio to a rectangle: one stays inside the target and takes an
 * alignment, the other covers the target, is centred and may reach past its edges. Both give the
 * target back unchanged for a bad aspect or a target without height.
 */
#include "src/foundation/AspectFit.h"

#include <gtest/gtest.h>

namespace
{

// Alignment 0 means left or top, 1 right or bottom and 2 centred. The covering function takes no
// alignment, so its rows ignore these fields.
struct FitCase {
    TRect target;
    int32_t aw, ah, hAlign, vAlign;
    TRect fitted;
};

TEST(AspectFit, FitsInsideTarget)
{
    // For 16:9 in 200x100 the width is 100 * 16 / 9 = 177.8, so the centred edges 11.1 and 188.9
    // become 11 and 189.
    const FitCase cases[] = {
        {{0, 0, 200, 100}, 1, 1, 2, 2, {50, 0, 150, 100}},
        {{0, 0, 200, 100}, 1, 1, 0, 0, {0, 0, 100, 100}},
        {{0, 0, 200, 100}, 1, 1, 1, 1, {100, 0, 200, 100}},
        {{0, 0, 200, 100}, 16, 9, 2, 2, {11, 0, 189, 100}},
        // 72.5 rounds to the even 72.
        {{10, 10, 110, 210}, 4, 3, 2, 2, {10, 72, 110, 147}},
        {{10, 10, 110, 210}, 4, 3, 2, 0, {10, 10, 110, 85}},
        {{10, 10, 110, 210}, 4, 3, 2, 1, {10, 135, 110, 210}},
        {{0, 0, 1280, 720}, 16, 9, 2, 2, {0, 0, 1280, 720}},
        // Non-positive aspects and a target without height give the target.
        {{5, 5, 50, 60}, 0, 9, 2, 2, {5, 5, 50, 60}},
        {{5, 5, 50, 60}, 16, -1, 2, 2, {5, 5, 50, 60}},
        {{5, 5, 50, 5}, 16, 9, 2, 2, {5, 5, 50, 5}},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(FitAspectInRectAligned(c.target, c.aw, c.ah, c.hAlign, c.vAlign), c.fitted)
            << c.aw << ":" << c.ah << " align " << c.hAlign << "," << c.vAlign;
}

TEST(AspectFit, CoversTarget)
{
    // Covering 100x100 with 16:9 needs a width of 177.8, which reaches 38.9 past either side: -39
    // and 139.
    const FitCase cases[] = {
        {{0, 0, 200, 100}, 1, 1, 2, 2, {0, -50, 200, 150}},
        {{0, 0, 100, 100}, 16, 9, 2, 2, {-39, 0, 139, 100}},
        {{0, 0, 1280, 720}, 16, 9, 2, 2, {0, 0, 1280, 720}},
        {{5, 5, 50, 60}, 0, 0, 2, 2, {5, 5, 50, 60}},
        {{5, 5, 50, 5}, 4, 3, 2, 2, {5, 5, 50, 5}},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(FitAspectInRect(c.target, c.aw, c.ah), c.fitted) << c.aw << ":" << c.ah;
}

TEST(AspectFit, InsideAndCoverAgreeOnlyWhenShapesMatch)
{
    const TRect target{0, 0, 300, 100};
    const TRect inside = FitAspectInRectAligned(target, 4, 3, 2, 2);
    const TRect cover = FitAspectInRect(target, 4, 3);
    EXPECT_TRUE(inside.Left >= target.Left && inside.Right <= target.Right && inside.Top >= target.Top &&
                inside.Bottom <= target.Bottom);
    EXPECT_TRUE(cover.Left <= target.Left && cover.Right >= target.Right && cover.Top <= target.Top &&
                cover.Bottom >= target.Bottom);
    EXPECT_NE(inside, cover);
}

} // namespace
