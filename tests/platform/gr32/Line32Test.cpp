#include "platform/gr32/Line32.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygon32.h"
#include "tests/common/Gr32Points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

double Area(const TArrayOfFixedPoint &c)
{
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const TFloatPoint p = FloatPoint(c[i]), q = FloatPoint(c[(i + 1) % c.size()]);
        a += double(p.X) * q.Y - double(q.X) * p.Y;
    }
    return std::fabs(a / 2);
}

TFloatRect Bounds(const TArrayOfFixedPoint &c)
{
    TPolygon32 p;
    p.AddPoints(c);
    const TFixedRect r = p.GetBoundingRect();
    return FloatRect(FixedToFloat(r.Left), FixedToFloat(r.Top), FixedToFloat(r.Right),
                     FixedToFloat(r.Bottom));
}

void ExpectRectNear(const TFloatRect &a, const TFloatRect &b, double tol = 1e-3)
{
    EXPECT_NEAR(a.Left, b.Left, tol);
    EXPECT_NEAR(a.Top, b.Top, tol);
    EXPECT_NEAR(a.Right, b.Right, tol);
    EXPECT_NEAR(a.Bottom, b.Bottom, tol);
}

TLine32 MakeLine(const TArrayOfFloatPoint &pts, TJoinStyle js, TEndStyle es)
{
    TLine32 l;
    l.SetPoints(pts);
    l.SetJoinStyle(js);
    l.SetEndStyle(es);
    return l;
}

using testsupport::CoveredArea;

} // namespace

TEST(Line32, EndStylesOfAStraightLine)
{
    const double capArea = std::numbers::pi * 25; // two half discs of radius 5
    struct Case {
        TEndStyle es;
        TFloatRect bounds;
        double area;
        double tol;
    };
    const Case cases[] = {
        {esButt, FloatRect(10, 15, 50, 25), 400, 1e-3},
        {esSquared, FloatRect(5, 15, 55, 25), 500, 1e-3},
        {esRounded, FloatRect(5, 15, 55, 25), 400 + capArea, 1.0}, // arcs are chords within 1/32 px
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.es));
        const TLine32 line = MakeLine({FloatPoint(10, 20), FloatPoint(50, 20)}, jsMitered, c.es);
        const TArrayOfFixedPoint outer = line.GetOuterEdge(10);
        ExpectRectNear(Bounds(outer), c.bounds, 0.05); // a round end may miss its tip by a chord
        EXPECT_NEAR(Area(outer), c.area, c.tol);
        EXPECT_TRUE(line.GetInnerEdge(10).empty()); // an open line has no inner edge

        // Drawn, the painted area is the outline's.
        TBitmap32 b(64, 40);
        b.Clear(clBlack32);
        line.Draw(b, 10, clWhite32);
        EXPECT_NEAR(CoveredArea(b), Area(outer), 0.5);
    }
}

TEST(Line32, JoinStylesOfARightAngle)
{
    // Down the x axis and then down the y axis, 10 wide: the outer corner is a full square
    // (mitered), a square less its corner triangle (bevelled) or a quarter disc (rounded).
    const TArrayOfFloatPoint corner{FloatPoint(10, 10), FloatPoint(50, 10), FloatPoint(50, 50)};
    struct Case {
        TJoinStyle js;
        double area;
        double tol;
    };
    const Case cases[] = {
        {jsMitered, 800, 1e-3},
        {jsBevelled, 800 - 12.5, 1e-3},
        {jsRounded, 800 - 25 + std::numbers::pi * 25 / 4, 0.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.js));
        const TArrayOfFixedPoint outer = MakeLine(corner, c.js, esButt).GetOuterEdge(10);
        EXPECT_NEAR(Area(outer), c.area, c.tol);
        ExpectRectNear(Bounds(outer), FloatRect(10, 5, 55, 50), 0.01);
    }

    // A sharp spike: the mitre is cut off to a bevel instead of reaching far out.
    const TArrayOfFloatPoint spike{FloatPoint(0, 0), FloatPoint(100, 2), FloatPoint(0, 4)};
    const TFloatRect r = Bounds(MakeLine(spike, jsMitered, esButt).GetOuterEdge(10));
    EXPECT_LT(r.Right, 110);
}

TEST(Line32, ClosedLineHasOuterAndInnerEdges)
{
    const TArrayOfFloatPoint square{FloatPoint(10, 10), FloatPoint(50, 10), FloatPoint(50, 50),
                                    FloatPoint(10, 50)};
    TArrayOfFloatPoint reversed(square.rbegin(), square.rend());
    for (const auto &pts : {square, reversed}) {
        for (TJoinStyle js : {jsMitered, jsBevelled, jsRounded}) {
            SCOPED_TRACE(int(js));
            const TLine32 line = MakeLine(pts, js, esClosed);
            const TArrayOfFixedPoint outer = line.GetOuterEdge(4), inner = line.GetInnerEdge(4);
            // The outer edge lies outside the contour and the inner edge inside, whatever the
            // direction of the points.
            ExpectRectNear(Bounds(outer), FloatRect(8, 8, 52, 52), 0.01);
            ExpectRectNear(Bounds(inner), FloatRect(12, 12, 48, 48), 0.01);
            EXPECT_NEAR(Area(inner), 36 * 36, 1e-3);

            // Drawn, and as outer plus inner edge under even-odd: the same band.
            TBitmap32 drawn(64, 64), band(64, 64);
            drawn.Clear(clBlack32);
            band.Clear(clBlack32);
            line.Draw(drawn, 4, clWhite32);
            TPolygon32 p;
            p.SetAntialiased(true);
            p.SetFillMode(pfAlternate);
            p.AddPoints(outer);
            p.NewLine();
            p.AddPoints(inner);
            p.DrawFill(band, clWhite32);
            EXPECT_NEAR(CoveredArea(drawn), Area(outer) - 36 * 36, 0.5);
            EXPECT_NEAR(CoveredArea(band), Area(outer) - 36 * 36, 0.5);
            EXPECT_EQ(drawn.Pixel(30, 30), clBlack32);
            EXPECT_EQ(drawn.Pixel(30, 9), clWhite32);
        }
    }
}

TEST(Line32, DegenerateInput)
{
    const TLine32 one = MakeLine({FloatPoint(5, 5)}, jsRounded, esRounded);
    EXPECT_TRUE(one.GetOuterEdge(10).empty());
    const TLine32 same = MakeLine({FloatPoint(5, 5), FloatPoint(5, 5), FloatPoint(5, 5)}, jsRounded, esButt);
    EXPECT_TRUE(same.GetOuterEdge(10).empty());
    const TLine32 two = MakeLine({FloatPoint(5, 5), FloatPoint(20, 5)}, jsRounded, esClosed);
    EXPECT_TRUE(two.GetOuterEdge(4).empty()); // a closed line needs an area
    const TLine32 line = MakeLine(
        {FloatPoint(5, 5), FloatPoint(20, 5), FloatPoint(20, 5), FloatPoint(20, 30)}, jsMitered, esButt);
    EXPECT_TRUE(line.GetOuterEdge(0).empty());
    EXPECT_TRUE(line.GetOuterEdge(-3).empty());
    EXPECT_NEAR(Area(line.GetOuterEdge(2)), 2 * (15 + 25), 1e-3); // repeated point ignored

    // Nothing drawn for nothing to draw.
    TBitmap32 b(10, 10);
    b.Clear(clBlack32);
    one.Draw(b, 10, clWhite32);
    EXPECT_EQ(CoveredArea(b), 0);
}

TEST(Line32, DrawWithFillerAndEdgeColour)
{
    TBitmap32 pattern(1, 1);
    pattern.SetPixel(0, 0, clRed32);
    pattern.SetDrawMode(dmBlend);
    TBitmapPolygonFiller filler;
    filler.SetPattern(&pattern);
    TLine32 line = MakeLine({FloatPoint(4, 20), FloatPoint(36, 20)}, jsBevelled, esButt);

    TBitmap32 b(40, 40);
    b.Clear(clBlack32);
    line.Draw(b, 8, filler);
    EXPECT_EQ(b.Pixel(20, 20), clRed32);
    EXPECT_EQ(b.Pixel(20, 15), clBlack32);

    TBitmap32 e(40, 40);
    e.Clear(clBlack32);
    line.Draw(e, 8, filler, clWhite32);
    EXPECT_EQ(e.Pixel(20, 20), clRed32);
    EXPECT_NE(e.Pixel(20, 16), clRed32); // the edge runs along y = 16
    EXPECT_GT(GreenComponent(e.Pixel(20, 16)), 100);
}
