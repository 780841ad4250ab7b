// Fills and strokes: painting modes, transparency and tint, polygon fills and bands, the cache
// bracket, stroke widths and dashes, and their XML.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygon32.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqStroke.h"

#include <gtest/gtest.h>

namespace
{
// Converts to fixed point with 16 fraction bits: 1.5 becomes 98304.
TFixedPoint P(double x, double y)
{
    return {TFixed(x * 65536), TFixed(y * 65536)};
}

// Corners run from the top left clockwise on screen.
TPolygon32 Square(double l, double t, double r, double b)
{
    TPolygon32 p;
    p.AddPoints(TArrayOfFixedPoint{P(l, t), P(r, t), P(r, b), P(l, b)});
    return p;
}

// The contour is marked open, so a stroke runs from the first point to the second without a side
// back.
TPolygon32 OpenLine(double x1, double y1, double x2, double y2)
{
    TPolygon32 p;
    p.SetClosed(false);
    p.AddPoints(TArrayOfFixedPoint{P(x1, y1), P(x2, y2)});
    return p;
}
} // namespace

TEST(VyqFill, TransparencyAndTint)
{
    auto fill = VyqMake<TVyqFill>();
    fill->SetSolid(0xFFFF0000);
    TBitmap32 b(8, 8);
    fill->Draw(&b);
    EXPECT_EQ(b.Pixel(3, 3), 0xFFFF0000u);
    // Transparency is not mixed into the pixels here. It is left on the target bitmap as its
    // master alpha: 0 gives 255 and 1 gives 0, so the value stays behind for whatever draws that
    // bitmap next.
    EXPECT_EQ(b.MasterAlpha(), 255u);
    fill->SetTransparent(1);
    fill->Draw(&b);
    EXPECT_EQ(b.MasterAlpha(), 0u);
    // Values above 1 are lowered to 1.
    fill->SetTransparent(7);
    EXPECT_EQ(fill->Transparent(), 1.0f);

    // With a back colour the fill is tinted instead: unchanged at 0, the back colour at 1.
    fill->BackColor = 0xFF0000FF;
    TBitmap32 t(8, 8);
    fill->SetTransparent(0);
    fill->Draw(&t);
    EXPECT_EQ(t.Pixel(1, 1), 0xFFFF0000u);
    fill->SetTransparent(1);
    fill->Draw(&t);
    EXPECT_EQ(t.Pixel(7, 7), 0xFF0000FFu);

    // A switched-off fill paints nothing.
    TBitmap32 off(4, 4);
    // The green ground would show any paint or clearing done by the disabled fill.
    off.Clear(0xFF00FF00);
    fill->SetEnable(false);
    fill->Draw(&off);
    EXPECT_EQ(off.Pixel(0, 0), 0xFF00FF00u);
}

TEST(VyqFill, GradientModeAndUnknownModes)
{
    auto fill = VyqMake<TVyqFill>();
    // Black to white over 256 columns rises by about one level per column, so column 250 must be
    // above 240. The colour changes from left to right, so the row does not matter.
    fill->Gradient()->SetColors({0xFF000000, 0xFFFFFFFF});
    fill->SetMode(fm_Gradient);
    TBitmap32 b(256, 2);
    fill->Draw(&b);
    EXPECT_EQ(b.Pixel(0, 1), 0xFF000000u);
    EXPECT_GT(RedComponent(b.Pixel(250, 1)), 240);

    // A mode value no fill knows paints nothing but still sets the master alpha.
    QString xml;
    ASSERT_TRUE(fill->SaveToString(xml));
    // Turns the saved gradient mode into an unknown one. Were the text not found, the copy would
    // stay a gradient and paint over the ground colour checked below.
    xml.replace(QStringLiteral("Mode=\"1\""), QStringLiteral("Mode=\"9\" Transparent=\"1\""));
    auto odd = VyqMake<TVyqFill>();
    ASSERT_TRUE(odd->LoadFromString(xml)) << qPrintable(xml);
    TBitmap32 c(4, 4);
    c.Clear(0xFF123456);
    odd->Draw(&c);
    EXPECT_EQ(c.Pixel(2, 2), 0xFF123456u);
    EXPECT_EQ(c.MasterAlpha(), 0u);
    // The gradient came back as the fill's child element.
    EXPECT_EQ(odd->Gradient()->Colors(), fill->Gradient()->Colors());
}

TEST(VyqFill, PolygonsAndBands)
{
    auto fill = VyqMake<TVyqFillPolygon>();
    fill->SetSolid(0xFFFF0000);
    // Polygons blend into the buffer keeping its alpha: an opaque ground shows them.
    TBitmap32 b(40, 40);
    b.Clear(0xFF000000);
    // DrawPolygon may rewrite its argument, as the grown case shows, so each call here gets a
    // polygon of its own.
    TPolygon32 square = Square(10, 10, 30, 30);
    fill->DrawPolygon(&b, square);
    EXPECT_EQ(b.Pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(5, 5), 0xFF000000u);

    // Grown: a band 4 wide along the contour, the middle left clear.
    fill->SetGrowEnable(true);
    // The band is centred on the contour: around the left side at 10 it covers 8 to 12. Column 8
    // is therefore painted, while column 5 and the middle at 20 are not.
    fill->SetGrowWidth(4);
    TBitmap32 g(40, 40);
    g.Clear(0xFF000000);
    TPolygon32 band = Square(10, 10, 30, 30);
    fill->DrawPolygon(&g, band);
    EXPECT_EQ(g.Pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(g.Pixel(20, 10), 0xFFFF0000u);
    EXPECT_EQ(g.Pixel(8, 20), 0xFFFF0000u);
    EXPECT_EQ(g.Pixel(5, 20), 0xFF000000u);
    EXPECT_GE(band.Points().size(), 2u); // the caller's polygon became the band
    // The width has a lower limit of 1, so 0 does not switch the band off.
    fill->SetGrowWidth(0);
    EXPECT_EQ(fill->GrowWidth(), 1.0f);
}

TEST(VyqFill, CacheBracketPaintsOnceAndPreparesTheSurface)
{
    auto fill = VyqMake<TVyqFill>();
    fill->SetSolid(0xFF336699);
    TBitmap32 surface(16, 8);
    // Brackets can be nested: each BeginCache needs its own EndCache, and the cache lives until
    // the outermost one ends.
    fill->BeginCache(&surface, {0, 0, 16, 8});
    ASSERT_NE(fill->Cache(), nullptr);
    TBitmap32 *cache = fill->Cache();
    // The inner call keeps the existing cache and ignores its smaller rectangle, hence the same
    // pointer and a width that is still 16.
    fill->BeginCache(&surface, {0, 0, 4, 4});
    EXPECT_EQ(fill->Cache(), cache);
    EXPECT_EQ(fill->Cache()->Width(), 16);
    fill->EndCache();
    EXPECT_EQ(fill->Cache(), cache);

    // Has to happen while the bracket is open. The surface receives the fill's colour with alpha
    // 0, so 0xFF336699 arrives as 0x00336699.
    fill->PrepareSurface(&surface, {});
    EXPECT_EQ(surface.Pixel(5, 5), 0x00336699u);
    fill->EndCache();
    EXPECT_EQ(fill->Cache(), nullptr);

    // Drawing into a rectangle stretches the painted fill there.
    TBitmap32 b(20, 20);
    b.Clear(0);
    // The corner is rounded to (2, 3), and the right and bottom edges do not belong to the area:
    // row 2 and pixel (10, 10) stay clear.
    fill->Draw(&b, TFloatRect{2.4f, 2.6f, 10, 10});
    EXPECT_EQ(b.Pixel(2, 3), 0xFF336699u);
    EXPECT_EQ(b.Pixel(2, 2), 0u);
    EXPECT_EQ(b.Pixel(10, 10), 0u);
}

TEST(VyqStroke, NewStrokesWaitUntilEnabled)
{
    auto stroke = VyqMake<TVyqStrokePolygon>();
    stroke->SetSolid(0xFF00FF00);
    // Must come before the width: in relative mode a width of 3 would be cut to 1.
    stroke->SetPersent(false);
    stroke->SetWidth(3);
    TBitmap32 b(40, 40);
    b.Clear(0xFF000000);
    TPolygon32 line = OpenLine(5, 20, 35, 20);
    stroke->DrawPolygon(&b, line);
    // A new stroke is switched off, so the line leaves the black ground alone until SetEnable.
    EXPECT_EQ(b.Pixel(20, 20), 0xFF000000u);
    stroke->SetEnable(true);
    stroke->DrawPolygon(&b, line);
    EXPECT_EQ(b.Pixel(20, 20), 0xFF00FF00u);
    // A width of 3 around row 20 reaches about 1.5 to either side, well short of row 24.
    EXPECT_EQ(b.Pixel(20, 24), 0xFF000000u);
}

TEST(VyqStroke, WidthsAndLimits)
{
    auto stroke = VyqMake<TVyqStrokePolygon>();
    float height = 5;
    // The stroke keeps the address and reads the height at each PenWidth call, so changing the
    // variable is enough. The width is a tenth of the height but at least 1: 5 gives 1 and 40
    // gives 4.
    stroke->SetTextHeightPointer(&height);
    EXPECT_EQ(stroke->PenWidth(), 1.0f);
    height = 40;
    EXPECT_FLOAT_EQ(stroke->PenWidth(), 4.0f);
    // Once the text height is gone the client's smaller dimension is the base: a tenth of 200 is
    // 20. The pointer is also cleared before the local variable ends.
    stroke->SetTextHeightPointer(nullptr);
    stroke->ClientMinDimention = [] { return 200.0f; };
    EXPECT_FLOAT_EQ(stroke->PenWidth(), 20.0f);

    // The upper limit of 1 belongs to relative mode. In absolute mode below, 1 is the lower limit,
    // which lifts 0.5.
    stroke->SetWidth(3);
    EXPECT_EQ(stroke->Width(), 1.0f);
    stroke->SetPersent(false);
    stroke->SetWidth(0.5f);
    EXPECT_EQ(stroke->Width(), 1.0f);
    EXPECT_EQ(stroke->PenWidth(), 1.0f);
    // The dash is cut to 5 and the gap raised to 0.1. A gap can thus never be set to 0, a length
    // for which DashPolyline returns no dashes.
    stroke->SetDashLength({10, 0});
    EXPECT_EQ(stroke->DashLength(), (TFloatPoint{5, 0.1f}));
}

TEST(VyqStroke, DashesSplitContours)
{
    // Width 2 with the default lengths: dashes 8 long, gaps 3 long.
    const TArrayOfArrayOfFixedPoint d = DashPolyline({P(0, 0), P(29, 0)}, 8, 3, false);
    // Dash and gap repeat every 11 units, so dashes start at 0, 11 and 22. The last one is cut
    // short by the end of the line, at 29 instead of 30.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0], (TArrayOfFixedPoint{P(0, 0), P(8, 0)}));
    EXPECT_EQ(d[1], (TArrayOfFixedPoint{P(11, 0), P(19, 0)}));
    EXPECT_EQ(d[2], (TArrayOfFixedPoint{P(22, 0), P(29, 0)}));
    // A dash runs round a corner; a closed contour includes its closing side.
    const TArrayOfArrayOfFixedPoint corner = DashPolyline({P(0, 0), P(5, 0), P(5, 10)}, 8, 3, false);
    ASSERT_GE(corner.size(), 1u);
    // 5 units before the corner and 3 after it make the 8, and the corner stays as a point of its
    // own.
    EXPECT_EQ(corner[0], (TArrayOfFixedPoint{P(0, 0), P(5, 0), P(5, 3)}));
    const auto closed = DashPolyline({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, 8, 3, true);
    // The contour is 40 long with its closing side. The fourth dash starts at 33, on that side,
    // and runs out at the starting point.
    EXPECT_EQ(closed.back().back(), P(0, 0));
    // Ending inside a gap leaves an empty last dash.
    EXPECT_TRUE(DashPolyline({P(0, 0), P(9, 0)}, 8, 3, false).back().empty());
    // A gap of 0 or a line without points gives no dashes at all.
    EXPECT_TRUE(DashPolyline({P(0, 0), P(9, 0)}, 8, 0, false).empty());
    EXPECT_TRUE(DashPolyline({}, 8, 3, false).empty());

    auto stroke = VyqMake<TVyqStrokePolygon>();
    stroke->SetEnable(true);
    stroke->SetSolid(0xFF0000FF);
    stroke->SetPersent(false);
    stroke->SetWidth(2);
    stroke->SetStyle(ss_Dash);
    // Butt ends do not reach into the gap, so column 9, between 8 and 11, stays black, while
    // columns 4 and 15 lie inside dashes.
    stroke->SetDashStyle(sds_Butt);
    TBitmap32 b(40, 10);
    b.Clear(0xFF000000);
    TPolygon32 line = OpenLine(0, 5, 40, 5);
    stroke->DrawPolygon(&b, line);
    EXPECT_EQ(b.Pixel(4, 5), 0xFF0000FFu);
    EXPECT_EQ(b.Pixel(9, 5), 0xFF000000u);
    EXPECT_EQ(b.Pixel(15, 5), 0xFF0000FFu);
}

TEST(VyqFillStroke, XmlDefaultsDifferFromNewObjects)
{
    auto fill = VyqMake<TVyqFillPolygon>();
    QString xml;
    ASSERT_TRUE(fill->SaveToString(xml));
    EXPECT_TRUE(xml.contains(QStringLiteral("JoinStyle=\"1\""))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("EndStyle=\"3\"")));
    // With both attributes cut out, loading falls back to the XML defaults, bevelled and squared,
    // which are not the styles of a new fill.
    xml.remove(QStringLiteral(" JoinStyle=\"1\"")).remove(QStringLiteral(" EndStyle=\"3\""));
    auto bare = VyqMake<TVyqFillPolygon>();
    ASSERT_TRUE(bare->LoadFromString(xml));
    EXPECT_EQ(bare->JoinStyle(), fjs_Bevelled);
    EXPECT_EQ(bare->EndStyle(), fes_Squared);

    auto stroke = VyqMake<TVyqStrokePolygon>();
    stroke->SetDashStyle(sds_Butt);
    QString s;
    ASSERT_TRUE(stroke->SaveToString(s));
    EXPECT_TRUE(s.contains(QStringLiteral("Persent=\"")));
    auto back = VyqMake<TVyqStrokePolygon>();
    ASSERT_TRUE(back->LoadFromString(s));
    EXPECT_EQ(back->DashStyle(), sds_Butt);
    EXPECT_TRUE(back->Persent());
    EXPECT_FLOAT_EQ(back->Width(), 0.1f);
    // Loading does not switch the stroke on: it was saved disabled and comes back so.
    EXPECT_FALSE(back->Enable());
}
