/*
 * Tests the functions that turn control points into polylines, and the ellipse contour. Properties
 * shared by the four curve generators run over one table; anchors, point counts and closeness to
 * the true curve are tested for particular ones. Points are fixed-point, so anchors are compared
 * exactly, while distances are measured after conversion to floating point.
 */
#include "platform/gr32/Misc.h"
#include "tests/common/Gr32Points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace
{

using testsupport::FP;

using Generator = std::function<TArrayOfFixedPoint(const TArrayOfFixedPoint &)>;

// Pairs a generator with the label that a failure prints, so one loop can cover them all.
struct Named {
    const char *name;
    Generator gen;
};

const Named kGenerators[] = {
    {"cubic Bezier", CubicBezierPoints},
    {"quadratic Bezier", QuadraticBezierPoints},
    {"cubic spline", CubicSplinePoints},
    {"quadratic spline", QuadraticSplinePoints},
};

// Equality is exact, so a polyline that merely passes close to p does not count as containing it.
bool Contains(const TArrayOfFixedPoint &pts, const TFixedPoint &p)
{
    return std::find(pts.begin(), pts.end(), p) != pts.end();
}

// Distance from p to the nearest segment of a polyline.
double DistanceToPolyline(TFloatPoint p, const TArrayOfFixedPoint &line)
{
    double best = 1e30;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const TFloatPoint a = FloatPoint(line[i]), b = FloatPoint(line[i + 1]);
        const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
        // t is the projection of p on the segment, held to 0..1 so that a point beyond an end is
        // measured to that end. From (0, 0) to (10, 0), the point (13, 4) gives t = 1.3, held to
        // 1, and distance 5. A segment of zero length uses t = 0 and avoids the division.
        double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(a.X + t * dx - p.X, a.Y + t * dy - p.Y));
    }
    return best;
}

} // namespace

TEST(CurvePoints, StartAndEndAtTheOuterControlPoints)
{
    // Seven points make whole segments for both Bézier kinds: two cubic (3 * 2 + 1) and three
    // quadratic (2 * 3 + 1).
    const TArrayOfFixedPoint ctrl{FP(0, 0),    FP(30, 80),  FP(70, -40), FP(100, 20),
                                  FP(130, 90), FP(160, 10), FP(200, 0)};
    for (const Named &g : kGenerators) {
        SCOPED_TRACE(g.name);
        const TArrayOfFixedPoint out = g.gen(ctrl);
        ASSERT_GE(out.size(), ctrl.size() / 2);
        EXPECT_EQ(out.front(), ctrl.front());
        EXPECT_EQ(out.back(), ctrl.back());
        // Fewer than two points come back unchanged.
        EXPECT_EQ(g.gen({}), TArrayOfFixedPoint{});
        EXPECT_EQ(g.gen({FP(3, 4)}), TArrayOfFixedPoint{FP(3, 4)});
    }
}

TEST(CurvePoints, CurvesPassThroughTheirAnchors)
{
    const TArrayOfFixedPoint ctrl{FP(0, 0),    FP(10, 40),  FP(40, 40), FP(50, 0),
                                  FP(60, -40), FP(90, -40), FP(100, 0)};
    // Cubic Bézier: anchors every third point; the spline passes every point.
    const TArrayOfFixedPoint cubic = CubicBezierPoints(ctrl);
    EXPECT_TRUE(Contains(cubic, ctrl[3]));
    // An inner control point pulls the cubic towards itself without being on it.
    EXPECT_FALSE(Contains(cubic, ctrl[1]));
    const TArrayOfFixedPoint spline = CubicSplinePoints(ctrl);
    for (const TFixedPoint &p : ctrl)
        EXPECT_TRUE(Contains(spline, p));
    // Quadratic Bézier: anchors at even indices.
    const TArrayOfFixedPoint quad = QuadraticBezierPoints(ctrl);
    EXPECT_TRUE(Contains(quad, ctrl[2]));
    EXPECT_TRUE(Contains(quad, ctrl[4]));
    // Quadratic spline: through the midpoints between inner points.
    const TArrayOfFixedPoint qs = QuadraticSplinePoints(ctrl);
    // (25, 40) is halfway between ctrl[1] = (10, 40) and ctrl[2] = (40, 40).
    EXPECT_TRUE(Contains(qs, FP(25, 40)));
    EXPECT_FALSE(Contains(qs, ctrl[2]));

    // Points after the last whole segment are joined straight.
    const TArrayOfFixedPoint five(ctrl.begin(), ctrl.begin() + 5);
    const TArrayOfFixedPoint c5 = CubicBezierPoints(five);
    // Four points fill one cubic segment, so the fifth is left over and follows ctrl[3] directly.
    // The size is asserted first because size() - 2 would wrap on a shorter result.
    ASSERT_GE(c5.size(), 2u);
    EXPECT_EQ(c5[c5.size() - 2], ctrl[3]);
    EXPECT_EQ(c5.back(), ctrl[4]);
}

// A segment of n steps yields n + 1 points, and n grows with the square root of the bend, so ten
// times the size needs only about three times the steps.
TEST(CurvePoints, PointCountsFollowTheBend)
{
    // Control points on a straight line: one step per segment.
    EXPECT_EQ(CubicBezierPoints({FP(0, 0), FP(10, 0), FP(20, 0), FP(30, 0)}).size(), 2u);
    EXPECT_EQ(QuadraticBezierPoints({FP(0, 0), FP(10, 10), FP(20, 20)}).size(), 2u);
    // A bend of second difference 100 (quadratic): ceil(sqrt(100)) = 10 steps.
    EXPECT_EQ(QuadraticBezierPoints({FP(0, 0), FP(50, 50), FP(100, 0)}).size(), 11u);
    // Cubic with second differences of length 75: ceil(sqrt(3 * 75)) = 15 steps.
    EXPECT_EQ(CubicBezierPoints({FP(0, 0), FP(50, 75), FP(100, 75), FP(150, 0)}).size(), 16u);
    // The same shape ten times larger: ceil(sqrt(3 * 750)) = 48 steps.
    EXPECT_EQ(CubicBezierPoints({FP(0, 0), FP(500, 750), FP(1000, 750), FP(1500, 0)}).size(), 49u);
}

TEST(CurvePoints, FlattenedCurveStaysCloseToTheCurve)
{
    const TFloatPoint p0{0, 0}, p1{20, 150}, p2{180, -60}, p3{200, 40};
    const TArrayOfFixedPoint out =
        CubicBezierPoints({FixedPoint(p0), FixedPoint(p1), FixedPoint(p2), FixedPoint(p3)});
    double worst = 0;
    // Samples the exact cubic at 201 parameters from its Bernstein form and keeps the largest
    // distance to the flattened line.
    for (int k = 0; k <= 200; ++k) {
        const double t = k / 200.0, u = 1 - t;
        const TFloatPoint c{
            float(u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X),
            float(u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y)};
        worst = std::max(worst, DistanceToPolyline(c, out));
    }
    EXPECT_LT(worst, 0.3);
}

TEST(CurvePoints, EllipseContour)
{
    const TArrayOfFixedPoint e = EllipsePoints(FloatRect(10, 20, 110, 60));
    ASSERT_GE(e.size(), 16u);
    for (const TFixedPoint &f : e) {
        const TFloatPoint p = FloatPoint(f);
        // The rectangle gives centre (60, 40) and radii 50 and 20, so points on the ellipse make
        // this sum 1.
        const double v = std::pow((p.X - 60) / 50, 2) + std::pow((p.Y - 40) / 20, 2);
        EXPECT_NEAR(v, 1.0, 1e-4);
    }
    // A rectangle of zero width has no contour, so the result is empty.
    EXPECT_TRUE(EllipsePoints(FloatRect(10, 20, 10, 60)).empty());
}
