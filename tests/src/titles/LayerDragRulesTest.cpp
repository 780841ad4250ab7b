// The geometry of mouse edits on the preview: which handle does what, how a title's other layers
// follow the dragged one, and how much of a released layer stays on the page.
#include "src/titles/LayerDragRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void ExpectRect(const TFloatRect &Got, const TFloatRect &Want)
{
    EXPECT_NEAR(Got.Left, Want.Left, 1e-3);
    EXPECT_NEAR(Got.Top, Want.Top, 1e-3);
    EXPECT_NEAR(Got.Right, Want.Right, 1e-3);
    EXPECT_NEAR(Got.Bottom, Want.Bottom, 1e-3);
}

bool Finite(const TFloatRect &R)
{
    return std::isfinite(R.Left) && std::isfinite(R.Top) && std::isfinite(R.Right) && std::isfinite(R.Bottom);
}

} // namespace

TEST(LayerDragRules, EachHandleIsAMoveATurnOrASize)
{
    const struct {
        int32_t Corner;
        TLayerDragKind Kind;
    } cases[] = {{0, TLayerDragKind::None},    {1, TLayerDragKind::Resize}, {4, TLayerDragKind::Resize},
                 {5, TLayerDragKind::Move},    {6, TLayerDragKind::Resize}, {9, TLayerDragKind::Resize},
                 {10, TLayerDragKind::Rotate}, {11, TLayerDragKind::None},  {-1, TLayerDragKind::None}};
    for (const auto &c : cases)
        EXPECT_EQ(LayerDragKind(c.Corner), c.Kind) << c.Corner;
}

TEST(LayerDragRules, TheLayersAboveTheDraggedOneFollowIt)
{
    // The dragged layer's reference and a follower above it, 100 to the right and 50 down.
    const TFloatRect r{100, 100, 200, 150};
    const TFloatRect q{200, 150, 260, 180};
    const struct {
        const char *Name;
        int32_t Corner;
        TFloatRect Now;
        float Angle;
        TFloatRect Want;
    } cases[] = {
        {"a move shifts it by the same amount", 5, {110, 80, 210, 130}, 0, {210, 130, 270, 160}},
        {"a tiny move shifts it by a fraction",
         5,
         {100.25f, 100, 200.25f, 150},
         0,
         {200.25f, 150, 260.25f, 180}},
        // Twice the width: the follower's width and its distance from the left edge double.
        {"twice the width", 8, {100, 100, 300, 150}, 0, {300, 150, 420, 180}},
        {"half the height, moved up", 2, {100, 50, 200, 75}, 0, {200, 75, 260, 90}},
        // Its centre (230, 165) turns 90° about the reference's centre (150, 125): offset (80, 40)
        // becomes (40, -80).
        {"a quarter turn", 10, r, 90, {160, 30, 220, 60}},
        {"a full turn", 10, r, 360, q},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TLayerDragStep step = LayerDragStep(c.Corner, r, 0, c.Now, c.Angle);
        ExpectRect(FollowLayerPosition(step, q), c.Want);
    }
}

TEST(LayerDragRules, AReferenceOfNoSizeDividesByNothing)
{
    const TFloatRect q{10, 10, 30, 20};
    const struct {
        const char *Name;
        TFloatRect Reference, Now;
        float Kx, Ky;
    } cases[] = {
        {"no width", {50, 50, 50, 80}, {50, 50, 70, 140}, 1, 3},
        {"no height", {50, 50, 90, 50}, {50, 50, 130, 60}, 2, 1},
        {"a point", {50, 50, 50, 50}, {50, 50, 60, 60}, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TLayerDragStep step = LayerDragStep(8, c.Reference, 0, c.Now, 0);
        EXPECT_FLOAT_EQ(step.Kx, c.Kx);
        EXPECT_FLOAT_EQ(step.Ky, c.Ky);
        EXPECT_TRUE(Finite(FollowLayerPosition(step, q)));
    }
    // A follower of no size turned or sized stays a point.
    const TFloatRect point{40, 40, 40, 40};
    for (int32_t corner : {8, 10}) {
        const TFloatRect got =
            FollowLayerPosition(LayerDragStep(corner, {0, 0, 10, 10}, 0, {0, 0, 20, 20}, 30), point);
        EXPECT_TRUE(Finite(got));
        EXPECT_FLOAT_EQ(got.Width(), 0);
        EXPECT_FLOAT_EQ(got.Height(), 0);
    }
}

TEST(LayerDragRules, AReleasedLayerKeepsFiveTimesTheViewScaleOnThePage)
{
    const TFloatPoint page{800, 450};
    const TFloatPoint scale{2, 1.5f};
    const struct {
        const char *Name;
        TFloatRect Location, Want;
    } cases[] = {
        {"inside stays", {100, 100, 200, 150}, {100, 100, 200, 150}},
        {"touching every edge stays", {0, 0, 800, 450}, {0, 0, 800, 450}},
        // 3 × the scale left on the page becomes 5 ×, on each side.
        {"off the left", {-94, 100, 6, 150}, {-90, 100, 10, 150}},
        {"off the right", {794, 100, 894, 150}, {790, 100, 890, 150}},
        {"off the top", {100, -45.5f, 200, 4.5f}, {100, -42.5f, 200, 7.5f}},
        {"off the bottom", {100, 445.5f, 200, 495.5f}, {100, 442.5f, 200, 492.5f}},
        {"off a corner", {-500, -500, -400, -450}, {-90, -42.5f, 10, 7.5f}},
        {"exactly 5 × stays", {-90, 100, 10, 150}, {-90, 100, 10, 150}},
        {"a layer of no size off the page", {-20, 500, -20, 500}, {10, 442.5f, 10, 442.5f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRect(KeepLayerOnPage(c.Location, page, scale), c.Want);
    }
}
