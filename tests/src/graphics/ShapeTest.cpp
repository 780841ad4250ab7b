// Shape layers: outlines built for a pixel rectangle, clamping setters with undo, persistence.
#include "platform/gr32/Polygon32.h"
#include "src/graphics/VyqHistory.h"
#include "src/graphics/VyqShape.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <tuple>

namespace
{
// Exposes the rendering step so a test can build an outline for a chosen rectangle.
template <class T> struct Probe : T {
    // Drives the layer's own rendering step with one rectangle for both arguments and reads the
    // polygon it leaves behind. The first contour is returned by value, so it outlives the probe;
    // with no contour the result is an empty array, and a size check fails cleanly.
    TArrayOfFixedPoint Outline(const TFloatRect &Rect)
    {
        this->RenderBitmap(Rect, Rect);
        const auto &lines = this->Polygon()->Points();
        return lines.empty() ? TArrayOfFixedPoint{} : lines.front();
    }
};
template <class T> TVyqPtr<Probe<T>> MakeProbe()
{
    return TVyqPtr<Probe<T>>(VyqCreate<Probe<T>>(nullptr));
}

double X(const TFixedPoint &p)
{
    // Fixed points carry 16 fraction bits, so a raw 98304 reads as 1.5.
    return p.X / 65536.0;
}
double Y(const TFixedPoint &p)
{
    return p.Y / 65536.0;
}
void ExpectPoint(const TFixedPoint &p, double x, double y)
{
    // The tolerance is far above one fixed-point step, about 0.000015, so rounding of computed arc
    // points does not matter.
    EXPECT_NEAR(X(p), x, 1e-3);
    EXPECT_NEAR(Y(p), y, 1e-3);
}
} // namespace

TEST(VyqShape, RectangleRoundedAndSquare)
{
    auto rect = MakeProbe<TVyqLayerShapeRect>();
    // The outline ends at the last pixel, one short of right and bottom, so 101 by 51 gives
    // corners at 100 and 50.
    const TFloatRect r{0, 0, 101, 51};
    auto pts = rect->Outline(r);
    // Four corner arcs of 26 points make 104; the first takes indexes 0 to 25. Radius 5 is the
    // default 0.1 of the height 50.
    ASSERT_EQ(pts.size(), 104u);
    // The first arc turns about (95, 45) with radius 5, from the bottom edge.
    ExpectPoint(pts[0], 95, 50);
    ExpectPoint(pts[25], 100, 45);
    rect->SetRadius(0);
    pts = rect->Outline(r);
    // Without a radius an arc shrinks to a single corner point, starting at the bottom right.
    ASSERT_EQ(pts.size(), 4u);
    ExpectPoint(pts[0], 100, 50);
    ExpectPoint(pts[1], 100, 0);
    ExpectPoint(pts[2], 0, 0);
    ExpectPoint(pts[3], 0, 50);
}

TEST(VyqShape, StarCircleTrapezeOutlines)
{
    auto star = MakeProbe<TVyqLayerShapeStar>();
    auto pts = star->Outline({0, 0, 100, 100});
    // Five beams give an inner point and a tip apiece. Point 0 is an inner one, 20 below the
    // centre, and point 5 is the top tip, 50 above it.
    ASSERT_EQ(pts.size(), 10u);
    ExpectPoint(pts[0], 50, 70);
    ExpectPoint(pts[5], 50, 0);

    auto circle = MakeProbe<TVyqLayerShapeCircle>();
    pts = circle->Outline({0, 0, 101, 101});
    ASSERT_EQ(pts.size(), 100u);
    for (const TFixedPoint &p : pts)
        EXPECT_NEAR(std::hypot(X(p) - 50, Y(p) - 50), 50, 1e-3);

    auto trapeze = MakeProbe<TVyqLayerShapeTrapeze>();
    // Both lower corners move in by 20.2, which is 0.2 of the full width 101, so the 0.7 leaves no
    // trace in the outline.
    trapeze->SetSlope({-0.2f, 0.7f});
    pts = trapeze->Outline({0, 0, 101, 51});
    ASSERT_EQ(pts.size(), 4u);
    ExpectPoint(pts[0], 100, 0);
    ExpectPoint(pts[1], 79.8, 50);
    ExpectPoint(pts[2], 20.2, 50);
    ExpectPoint(pts[3], 0, 0);

    struct Count {
        size_t points;
        // A copy, because the temporary probe that built it is gone before the loop below runs.
        TArrayOfFixedPoint outline;
    };
    const Count counts[] = {
        {7, MakeProbe<TVyqLayerShapeArrow>()->Outline({0, 0, 100, 50})},
        {51, MakeProbe<TVyqLayerShapeSemicircle>()->Outline({0, 0, 100, 50})},
        {4, MakeProbe<TVyqLayerShapeParallelogram>()->Outline({0, 0, 100, 50})},
        {4, MakeProbe<TVyqLayerShapeRhombus>()->Outline({0, 0, 100, 50})},
        {102, MakeProbe<TVyqLayerShapeArc>()->Outline({0, 0, 100, 50})},
    };
    for (const Count &c : counts)
        EXPECT_EQ(c.outline.size(), c.points);
}

TEST(VyqShape, SettersClampAndUndo)
{
    TVyqHistory history;
    history.SetEnable(true);
    auto star = VyqMake<TVyqLayerShapeStar>();
    star->History = &history;
    star->SetBeamCount(2);
    EXPECT_EQ(star->BeamCount(), 3);
    star->SetBeamCount(5000);
    EXPECT_EQ(star->BeamCount(), 1000);
    const int32_t notes = history.Count();
    // Setting the value already held must add no undo step, otherwise the next Undo would leave
    // 1000 in place of 3.
    star->SetBeamCount(1000);
    EXPECT_EQ(history.Count(), notes);
    history.Undo();
    EXPECT_EQ(star->BeamCount(), 3);

    auto arrow = VyqMake<TVyqLayerShapeArrow>();
    arrow->SetSlope(0.9f);
    EXPECT_EQ(arrow->Slope(), 0.5f);

    auto rect = VyqMake<TVyqLayerShapeRect>();
    rect->History = &history;
    rect->SetRadius(0.3f);
    // Star and rectangle share one history, and its latest step belongs to the rectangle, so this
    // restores the default radius.
    history.Undo();
    EXPECT_EQ(rect->Radius(), 0.1f);
    star->History = nullptr;
    rect->History = nullptr;
}

TEST(VyqShape, PersistenceDefaults)
{
    auto arrow = VyqMake<TVyqLayerShapeArrow>();
    QString text;
    ASSERT_TRUE(arrow->SaveToString(text));
    // A new arrow differs from the stored default and writes its size.
    EXPECT_TRUE(text.contains(QStringLiteral("Size.X="))) << text.toStdString();
    auto back = VyqMake<TVyqLayerShapeArrow>();
    ASSERT_TRUE(back->LoadFromString(text));
    EXPECT_EQ(back->Size(), (TFloatPoint{0.2f, 0.3f}));
    text.remove(QRegularExpression(QStringLiteral(" Size\\.[XY]=\"[^\"]*\"")));
    // The same object is loaded again while holding 0.2 and 0.3, which shows that a missing
    // attribute resets the property to the stored default and does not keep the current value.
    ASSERT_TRUE(back->LoadFromString(text));
    EXPECT_EQ(back->Size(), (TFloatPoint{0.1f, 0.1f}));

    // A stored star outside the setters' ranges comes back held to them.
    auto star = VyqMake<TVyqLayerShapeStar>();
    ASSERT_TRUE(star->SaveToString(text));
    for (const auto &[Stored, Count, Size] :
         {std::tuple{"BeamCount=\"2000000000\" BeamSize=\"7\"", 1000, 0.99f},
          std::tuple{"BeamCount=\"-4\" BeamSize=\"-1\"", 3, 0.01f}}) {
        auto back = VyqMake<TVyqLayerShapeStar>();
        // The replacement works on a copy of the text, so the second round starts from the
        // unchanged star again.
        ASSERT_TRUE(back->LoadFromString(QString(text).replace(
            QStringLiteral("<TVyqLayerShapeStar"), QStringLiteral("<TVyqLayerShapeStar ") + Stored)));
        EXPECT_EQ(back->BeamCount(), Count) << Stored;
        EXPECT_EQ(back->BeamSize(), Size) << Stored;
    }

    auto trapeze = VyqMake<TVyqLayerShapeTrapeze>();
    trapeze->SetIsosceles(false);
    // Different values of opposite sign make a swapped or dropped half visible.
    trapeze->SetSlope({0.3f, -0.4f});
    ASSERT_TRUE(trapeze->SaveToString(text));
    auto copy = VyqMake<TVyqLayerShapeTrapeze>();
    ASSERT_TRUE(copy->LoadFromString(text));
    EXPECT_FALSE(copy->Isosceles());
    EXPECT_EQ(copy->Slope(), (TFloatPoint{0.3f, -0.4f}));
    auto assigned = VyqMake<TVyqLayerShapeTrapeze>();
    assigned->Assign(trapeze.get(), nullptr);
    EXPECT_EQ(assigned->Slope(), (TFloatPoint{0.3f, -0.4f}));
}
