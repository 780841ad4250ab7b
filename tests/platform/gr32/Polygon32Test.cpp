#include "platform/gr32/Polygon32.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/Misc.h"
#include "platform/gr32/Transforms.h"
#include "tests/common/Gr32Points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using testsupport::FP;

TPolygon32 MakePolygon(const TArrayOfArrayOfFixedPoint &contours, bool aa = true,
                       TPolyFillMode mode = pfWinding)
{
    TPolygon32 p;
    p.SetAntialiased(aa);
    p.SetFillMode(mode);
    p.SetPoints(contours);
    return p;
}

// Signed area of a contour (shoelace).
double ContourArea(const TArrayOfFixedPoint &c)
{
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const TFloatPoint p = FloatPoint(c[i]), q = FloatPoint(c[(i + 1) % c.size()]);
        a += double(p.X) * q.Y - double(q.X) * p.Y;
    }
    return a / 2;
}

// Opaque black canvas: painting white leaves the coverage in each colour channel.
struct Black : TBitmap32 {
    Black(int w, int h) : TBitmap32(w, h) { Clear(clBlack32); }
};

using testsupport::CoveredArea;

TArrayOfFixedPoint Star(double cx, double cy, double r)
{
    // Pentagram drawn in one stroke: every second vertex of a regular pentagon.
    TArrayOfFixedPoint pts;
    for (int k = 0; k < 5; ++k) {
        const double a = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        pts.push_back(FP(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return pts;
}

} // namespace

TEST(Polygon32, AntialiasedCoverageMatchesArea)
{
    struct Case {
        const char *name;
        TArrayOfFixedPoint contour;
        double exactArea;
    };
    const Case cases[] = {
        {"square", {FP(10.25, 10.5), FP(30.75, 10.5), FP(30.75, 40.25), FP(10.25, 40.25)}, 20.5 * 29.75},
        {"triangle", {FP(5.3, 60.1), FP(55.7, 48.2), FP(31.9, 7.6)}, 0},
        {"circle", EllipsePoints(FloatRect(12.3, 8.7, 52.3, 48.7)), std::numbers::pi * 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (TPolyFillMode mode : {pfWinding, pfAlternate}) {
            Black b(64, 64);
            MakePolygon({c.contour}, true, mode).DrawFill(b, clWhite32);
            const double polyArea = std::fabs(ContourArea(c.contour));
            EXPECT_NEAR(CoveredArea(b), polyArea, 0.5);
            if (c.exactArea > 0) {
                EXPECT_NEAR(polyArea, c.exactArea, c.exactArea * 0.005);
            }
        }
    }
}

TEST(Polygon32, AntialiasedSquareHasExactEdgePixels)
{
    Black b(8, 8);
    MakePolygon({{FP(1.25, 2), FP(4.5, 2), FP(4.5, 5), FP(1.25, 5)}}).DrawFill(b, clWhite32);
    EXPECT_EQ(RedComponent(b.Pixel(1, 3)), 191); // three quarters covered
    EXPECT_EQ(RedComponent(b.Pixel(2, 3)), 255);
    EXPECT_EQ(RedComponent(b.Pixel(4, 3)), 128); // half covered
    EXPECT_EQ(RedComponent(b.Pixel(5, 3)), 0);
    EXPECT_EQ(RedComponent(b.Pixel(2, 1)), 0);
    EXPECT_EQ(RedComponent(b.Pixel(2, 5)), 0);
}

TEST(Polygon32, WindingAndAlternateOnSelfCrossingStar)
{
    const TArrayOfFixedPoint star = Star(50, 50, 40);
    Black winding(100, 100), alternate(100, 100);
    MakePolygon({star}, true, pfWinding).DrawFill(winding, clWhite32);
    MakePolygon({star}, true, pfAlternate).DrawFill(alternate, clWhite32);

    // The central pentagon has winding number 2: filled under non-zero, a hole under even-odd.
    EXPECT_EQ(RedComponent(winding.Pixel(50, 52)), 255);
    EXPECT_EQ(RedComponent(alternate.Pixel(50, 52)), 0);
    // A tip has winding number 1: filled under both.
    EXPECT_EQ(RedComponent(winding.Pixel(50, 15)), 255);
    EXPECT_EQ(RedComponent(alternate.Pixel(50, 15)), 255);

    // Areas: the star with its pentagon, and without it. For r = 40 the inner pentagon has
    // circumradius r·cos(72°)/cos(36°).
    const double ri = 40 * std::cos(2 * std::numbers::pi / 5) / std::cos(std::numbers::pi / 5);
    const double pentagon = 2.5 * ri * ri * std::sin(2 * std::numbers::pi / 5);
    // The shoelace area counts each region by its winding number, the pentagon twice.
    const double tips = std::fabs(ContourArea(star)) - 2 * pentagon;
    EXPECT_NEAR(CoveredArea(winding), tips + pentagon, 2.0);
    EXPECT_NEAR(CoveredArea(alternate), tips, 2.0);

    // Without anti-aliasing the same rule holds at pixel centres.
    Black hard(100, 100);
    MakePolygon({star}, false, pfAlternate).DrawFill(hard, clWhite32);
    EXPECT_EQ(RedComponent(hard.Pixel(50, 52)), 0);
    EXPECT_EQ(RedComponent(hard.Pixel(50, 15)), 255);
}

TEST(Polygon32, HoleByOppositeContourUnderBothRules)
{
    const TArrayOfFixedPoint outer{FP(10, 10), FP(50, 10), FP(50, 50), FP(10, 50)};
    const TArrayOfFixedPoint inner{FP(20, 20), FP(20, 40), FP(40, 40), FP(40, 20)}; // reversed
    for (TPolyFillMode mode : {pfWinding, pfAlternate}) {
        Black b(64, 64);
        MakePolygon({outer, inner}, true, mode).DrawFill(b, clWhite32);
        EXPECT_EQ(RedComponent(b.Pixel(30, 30)), 0);
        EXPECT_EQ(RedComponent(b.Pixel(15, 30)), 255);
        EXPECT_NEAR(CoveredArea(b), 1600 - 400, 0.5);
    }
}

TEST(Polygon32, NonAntialiasedFillsPixelsWhoseCentresAreInside)
{
    Black b(10, 10);
    // Centres at (x + 0.5, y + 0.5): columns 2..4 and rows 1..2 lie inside; 5.5 and 3.5 are
    // right and bottom borders, which stay outside.
    MakePolygon({{FP(1.6, 0.6), FP(5.5, 0.6), FP(5.5, 3.5), FP(1.6, 3.5)}}, false).DrawFill(b, clWhite32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 1 && y <= 2;
            EXPECT_EQ(RedComponent(b.Pixel(x, y)), inside ? 255 : 0) << x << "," << y;
        }
}

TEST(Polygon32, ClipRectLimitsDrawingWithoutChangingCoverage)
{
    const TArrayOfFixedPoint circle = EllipsePoints(FloatRect(-20.5, 5.25, 70.5, 60.75));
    Black full(60, 60), clipped(60, 60);
    clipped.SetClipRect(Rect(7, 11, 33, 47));
    MakePolygon({circle}).DrawFill(full, clWhite32);
    MakePolygon({circle}).DrawFill(clipped, clWhite32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool in = x >= 7 && x < 33 && y >= 11 && y < 47;
            ASSERT_EQ(clipped.Pixel(x, y), in ? full.Pixel(x, y) : clBlack32) << x << "," << y;
        }

    // Far outside the bitmap: nothing drawn, nothing hangs.
    Black b(16, 16);
    MakePolygon({{FP(-1e5, -1e5), FP(-9e4, -1e5), FP(-9e4, -9e4)}}).DrawFill(b, clWhite32);
    MakePolygon({{FP(-3e4, -3e4), FP(3e4, -3e4), FP(3e4, 3e4), FP(-3e4, 3e4)}}).DrawFill(b, clWhite32);
    EXPECT_NEAR(CoveredArea(b), 256, 1e-9);
}

TEST(Polygon32, ColourAlphaMasterAlphaAndCombineMode)
{
    const TArrayOfArrayOfFixedPoint square{{FP(0, 0), FP(4, 0), FP(4, 4), FP(0, 4)}};
    // Blend keeps the target's alpha; the colour's alpha and the master alpha weigh the colour.
    Black b(4, 4);
    b.SetMasterAlpha(128);
    MakePolygon(square).DrawFill(b, 0xFFFFFFFF);
    EXPECT_EQ(b.Pixel(1, 1), BlendRegEx(0xFFFFFFFF, clBlack32, 128));

    // Merge onto transparent pixels leaves the coverage in the alpha.
    TBitmap32 m(4, 4);
    m.Clear(0);
    m.SetCombineMode(cmMerge);
    MakePolygon({{FP(0, 0), FP(2.5, 0), FP(2.5, 4), FP(0, 4)}}).DrawFill(m, clRed32);
    EXPECT_EQ(m.Pixel(1, 1), clRed32);
    EXPECT_EQ(AlphaComponent(m.Pixel(2, 1)), 128);
    EXPECT_EQ(m.Pixel(3, 1), 0u);
}

TEST(Polygon32, BitmapFillerTilesPatternFromTargetOrigin)
{
    TBitmap32 pattern(2, 2);
    pattern.SetPixel(0, 0, clRed32);
    pattern.SetPixel(1, 0, clGreen32);
    pattern.SetPixel(0, 1, clBlue32);
    pattern.SetPixel(1, 1, 0x00FFFFFF); // transparent
    pattern.SetDrawMode(dmBlend);
    TBitmapPolygonFiller filler;
    filler.SetPattern(&pattern);

    const TPolygon32 poly = MakePolygon({{FP(3, 3), FP(9, 3), FP(9, 9), FP(3, 9)}});
    Black b(12, 12);
    poly.DrawFill(b, filler);
    EXPECT_EQ(b.Pixel(4, 4), clRed32);
    EXPECT_EQ(b.Pixel(5, 4), clGreen32);
    EXPECT_EQ(b.Pixel(4, 5), clBlue32);
    EXPECT_EQ(b.Pixel(5, 5), clBlack32); // transparent pattern pixel leaves the target
    EXPECT_EQ(b.Pixel(2, 4), clBlack32); // outside the polygon

    filler.OffsetX = 1;
    Black shifted(12, 12);
    poly.DrawFill(shifted, filler);
    EXPECT_EQ(shifted.Pixel(4, 4), clGreen32);

    filler.OffsetX = 0;
    // The pattern's master alpha fades the fill; in opaque draw mode the pixels paint fully.
    pattern.SetMasterAlpha(0);
    Black faded(12, 12);
    poly.DrawFill(faded, filler);
    EXPECT_EQ(faded.Pixel(4, 4), clBlack32);
    pattern.SetDrawMode(dmOpaque);
    Black opaque(12, 12);
    poly.DrawFill(opaque, filler);
    EXPECT_EQ(opaque.Pixel(5, 5), clWhite32);

    // No pattern: nothing drawn.
    TBitmapPolygonFiller empty;
    Black none(12, 12);
    poly.DrawFill(none, empty);
    EXPECT_EQ(none.Pixel(4, 4), clBlack32);
}

TEST(Polygon32, ContoursBoundsOffsetAndTransform)
{
    TPolygon32 p;
    EXPECT_EQ(p.Points().size(), 1u);
    EXPECT_EQ(p.GetBoundingRect(), TFixedRect{});
    p.Add(FP(1, 2));
    const TArrayOfFixedPoint more{FP(5, -3), FP(-2, 7)};
    p.AddPoints(more);
    p.NewLine();
    p.Add(FP(10, 4));
    ASSERT_EQ(p.Points().size(), 2u);
    EXPECT_EQ(p.Points()[0].size(), 3u);
    EXPECT_EQ(p.PointCount(), 4);
    EXPECT_EQ(p.GetBoundingRect(), (TFixedRect{Fixed(-2), Fixed(-3), Fixed(10), Fixed(7)}));

    p.Offset(Fixed(1), Fixed(-1));
    EXPECT_EQ(p.GetBoundingRect(), (TFixedRect{Fixed(-1), Fixed(-4), Fixed(11), Fixed(6)}));

    TAffineTransformation t;
    t.Scale(2, 3);
    p.Transform(t);
    EXPECT_EQ(p.GetBoundingRect(), (TFixedRect{Fixed(-2), Fixed(-12), Fixed(22), Fixed(18)}));

    TPolygon32 copy;
    copy.SetAntialiased(true);
    copy.SetFillMode(pfWinding);
    copy.SetClosed(false);
    p.Assign(copy);
    EXPECT_TRUE(p.Antialiased());
    EXPECT_FALSE(p.Closed());
    EXPECT_EQ(p.PointCount(), 0);
    copy.Add(FP(1, 1));
    copy.Clear();
    EXPECT_EQ(copy.Points().size(), 1u);
    EXPECT_EQ(copy.PointCount(), 0);
}

TEST(Polygon32, DegenerateContoursDrawNothing)
{
    Black b(20, 20);
    MakePolygon({{}}).DrawFill(b, clWhite32);
    MakePolygon({{FP(5, 5)}}).DrawFill(b, clWhite32);
    MakePolygon({{FP(1, 1), FP(10, 10), FP(15, 15)}}).DrawFill(b, clWhite32); // collinear
    MakePolygon({{FP(1, 3), FP(18, 3)}}).DrawFill(b, clWhite32);
    EXPECT_EQ(CoveredArea(b), 0);
    TBitmap32 empty;
    MakePolygon({{FP(0, 0), FP(5, 0), FP(5, 5)}}).DrawFill(empty, clWhite32);
}

TEST(Polygon32, DrawEdgeOutlinesOnlyTheContour)
{
    Black closed(40, 40), open(40, 40);
    TPolygon32 p = MakePolygon({{FP(10.5, 10.5), FP(30.5, 10.5), FP(30.5, 30.5), FP(10.5, 30.5)}});
    p.Draw(closed, clWhite32, 0xFF000080);
    EXPECT_EQ(closed.Pixel(20, 10), clWhite32);
    EXPECT_EQ(closed.Pixel(10, 20), clWhite32);
    EXPECT_EQ(closed.Pixel(20, 20), 0xFF000080);
    EXPECT_EQ(closed.Pixel(5, 5), clBlack32);
    // A one-pixel frame of side 20 and the fill of the inside.
    p.SetClosed(false);
    p.DrawEdge(open, clWhite32);
    EXPECT_EQ(open.Pixel(10, 20), clBlack32); // the closing segment is left out
    EXPECT_NEAR(CoveredArea(open), 3 * 20 + 1, 1.5);
}
