/*
 * Checks the outlines TText32 makes from a font, and their bounds, mostly by how one relates to
 * another. Get returns contours, GetTextFixedRect their rectangle, and ToR turns that into doubles
 * that ExpectNear compares side by side. The bounds of an untransformed text are the base from
 * which those of scaled, mirrored, turned and skewed ones are worked out. y grows downwards, so
 * ascenders have smaller y than the baseline.
 */
#include "platform/gr32/Text32.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygon32.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The order left, top, right, bottom matters, as ToR and the tests fill it from braced lists.
struct R {
    double L, T, Rt, B;
    double W() const { return Rt - L; }
    double H() const { return B - T; }
};

R ToR(const TFixedRect &f)
{
    return {FixedToFloat(f.Left), FixedToFloat(f.Top), FixedToFloat(f.Right), FixedToFloat(f.Bottom)};
}

void ExpectNear(const R &a, const R &b, double tol)
{
    EXPECT_NEAR(a.L, b.L, tol);
    EXPECT_NEAR(a.T, b.T, tol);
    EXPECT_NEAR(a.Rt, b.Rt, tol);
    EXPECT_NEAR(a.B, b.B, tol);
}

const QString kText = QStringLiteral("Hello");

} // namespace

TEST(Text32, OutlinesLieInTheirRectAboveTheBaseline)
{
    const TTrueTypeFont font(QStringLiteral("Arial"), 40);
    const TText32 text;
    const TArrayOfArrayOfFixedPoint contours = text.Get(30, 100, kText, font);
    ASSERT_GE(contours.size(), 5u); // at least one contour per letter
    const TFixedRect fr = text.GetTextFixedRect(30, 100, kText, font);
    for (const auto &c : contours) {
        EXPECT_GE(c.size(), 3u);
        EXPECT_NE(c.front(), c.back()); // closing repeat dropped
        for (const TFixedPoint &p : c) {
            EXPECT_GE(p.X, fr.Left);
            EXPECT_LE(p.X, fr.Right);
            EXPECT_GE(p.Y, fr.Top);
            EXPECT_LE(p.Y, fr.Bottom);
        }
    }
    const R r = ToR(fr);
    // Capitals and ascenders stand on the baseline at y = 100 and rise most of the height.
    EXPECT_NEAR(r.B, 100, 1.5);
    EXPECT_GT(r.H(), 20);
    EXPECT_LT(r.H(), 40);
    EXPECT_GE(r.L, 29);
    EXPECT_GT(r.W(), 60);

    // Filled, the ink stays inside the rectangle.
    TBitmap32 b(200, 140);
    b.Clear(clBlack32);
    TPolygon32 poly;
    poly.SetAntialiased(true);
    poly.SetFillMode(pfWinding);
    poly.SetPoints(contours);
    poly.DrawFill(b, clWhite32);
    int inked = 0, outside = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != clBlack32) {
                ++inked;
                // Truncating the sides keeps partly covered border pixels inside: a right side at
                // 118.3 still allows column 118, which spans 118 to 119.
                if (x < int(r.L) || x > int(r.Rt) || y < int(r.T) || y > int(r.B))
                    ++outside;
            }
    // Without this the next check would pass on an empty picture.
    EXPECT_GT(inked, 300);
    EXPECT_EQ(outside, 0);
}

TEST(Text32, TransformsChangeTheBoundsAsExpected)
{
    const TTrueTypeFont font(QStringLiteral("Arial"), 40);
    const float X = 50, Y = 80;
    const R base = ToR(TText32().GetTextFixedRect(X, Y, kText, font));
    const R atOrigin = ToR(TText32().GetTextFixedRect(0, 0, kText, font));
    ExpectNear(base, {atOrigin.L + X, atOrigin.T + Y, atOrigin.Rt + X, atOrigin.B + Y}, 0.01);

    TText32 scaled;
    scaled.Scale(2, 0.5);
    const R s = ToR(scaled.GetTextFixedRect(X, Y, kText, font));
    EXPECT_NEAR(s.W(), base.W() * 2, 1.0);
    EXPECT_NEAR(s.H(), base.H() * 0.5, 0.5);

    TText32 mirrored;
    mirrored.SetMirrored(true);
    // Reflects about the vertical line x = X, which swaps the sides: with X = 50, bounds from 52
    // to 130 become -30 to 48.
    ExpectNear(ToR(mirrored.GetTextFixedRect(X, Y, kText, font)),
               {2 * X - base.Rt, base.T, 2 * X - base.L, base.B}, 0.05);

    TText32 inverted;
    inverted.SetInverted(true);
    // Reflects about the baseline y = Y: with Y = 80, a top at 50 becomes the bottom at 110.
    ExpectNear(ToR(inverted.GetTextFixedRect(X, Y, kText, font)),
               {base.L, 2 * Y - base.B, base.Rt, 2 * Y - base.T}, 0.05);

    // A quarter turn counter-clockwise: the text rises from the origin.
    TText32 turned;
    turned.SetAngle(90);
    const R o = atOrigin;
    // A point (x, y) from the origin goes to (y, -x), so top and bottom become left and right. One
    // 10 right and 30 above, (10, -30), lands 30 left and 10 above.
    ExpectNear(ToR(turned.GetTextFixedRect(X, Y, kText, font)), {X + o.T, Y - o.Rt, X + o.B, Y - o.L}, 0.6);

    // A horizontal skew leans the tops to the right; the baseline and the height stay. The
    // corners of an H are those of its box.
    const QString h = QStringLiteral("H");
    const R hb = ToR(TText32().GetTextFixedRect(X, Y, h, font));
    TText32 skewed;
    skewed.Skew(0.5, 0);
    const R k = ToR(skewed.GetTextFixedRect(X, Y, h, font));
    // Each point moves right by half its height above the baseline. The lower left corner stays
    // and holds the left side, while a top 28 above the baseline takes the upper right corner 14
    // further.
    ExpectNear(k, {hb.L, hb.T, hb.Rt + 0.5 * (Y - hb.T), hb.B}, 0.05);
}

TEST(Text32, FontHeightAndStyle)
{
    const R small = ToR(TText32().GetTextFixedRect(0, 0, kText, TTrueTypeFont(QStringLiteral("Arial"), 20)));
    const R large = ToR(TText32().GetTextFixedRect(0, 0, kText, TTrueTypeFont(QStringLiteral("Arial"), 80)));
    EXPECT_NEAR(large.H() / small.H(), 4.0, 0.3);
    EXPECT_NEAR(large.W() / small.W(), 4.0, 0.3);

    const R regular =
        ToR(TText32().GetTextFixedRect(0, 0, kText, TTrueTypeFont(QStringLiteral("Arial"), 40)));
    const R bold = ToR(TText32().GetTextFixedRect(
        0, 0, kText, TTrueTypeFont(QStringLiteral("Arial"), 40, TFontStyles{fsBold})));
    EXPECT_GT(bold.W(), regular.W());
}

TEST(Text32, NothingToOutline)
{
    const TText32 text;
    struct Case {
        QString s;
        int32_t height;
    };
    // Empty text, blanks only, and heights of zero and below give no contours; the bounds then
    // shrink to the origin (7, 9) rather than to (0, 0).
    const Case cases[] = {{QString(), 40}, {QStringLiteral("   "), 40}, {kText, 0}, {kText, -12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.s.toStdString() + " " + std::to_string(c.height));
        const TTrueTypeFont font(QStringLiteral("Arial"), c.height);
        EXPECT_TRUE(text.Get(7, 9, c.s, font).empty());
        EXPECT_EQ(text.GetTextFixedRect(7, 9, c.s, font),
                  (TFixedRect{Fixed(7), Fixed(9), Fixed(7), Fixed(9)}));
    }
}

// Bounds are kept between calls: every input that changes the outlines must give its own bounds,
// equal to those of the outlines themselves, on the first call and on the repeat.
TEST(Text32, RepeatedBoundsMatchTheOutlines)
{
    struct Case {
        const char *name;
        QString text;
        TTrueTypeFont font;
        std::function<void(TText32 &)> set;
        float x = 0, y = 0;
    };
    const TTrueTypeFont arial(QStringLiteral("Arial"), 40);
    // Each case departs from the plain one in one respect, so a lookup that ignored it could hand
    // back the plain bounds and fail. The p of "Hellp" goes below the baseline, which changes the
    // box at the same text length.
    const Case cases[] = {
        {"plain", kText, arial, [](TText32 &) {}},
        {"other text", QStringLiteral("Hellp"), arial, [](TText32 &) {}},
        {"origin", kText, arial, [](TText32 &) {}, 0.5f, 3},
        {"face", kText, TTrueTypeFont(QStringLiteral("DejaVu Serif"), 40), [](TText32 &) {}},
        {"height", kText, TTrueTypeFont(QStringLiteral("Arial"), 41), [](TText32 &) {}},
        {"italic", kText, TTrueTypeFont(QStringLiteral("Arial"), 40, TFontStyles{fsItalic}),
         [](TText32 &) {}},
        {"underline", kText, TTrueTypeFont(QStringLiteral("Arial"), 40, TFontStyles{fsUnderline}),
         [](TText32 &) {}},
        {"scale x", kText, arial, [](TText32 &t) { t.Scale(1.5f, 1); }},
        {"scale y", kText, arial, [](TText32 &t) { t.Scale(1, 1.5f); }},
        {"skew x", kText, arial, [](TText32 &t) { t.Skew(0.25f, 0); }},
        {"skew y", kText, arial, [](TText32 &t) { t.Skew(0, 0.25f); }},
        {"angle", kText, arial, [](TText32 &t) { t.SetAngle(30); }},
        {"mirrored", kText, arial, [](TText32 &t) { t.SetMirrored(true); }},
        {"inverted", kText, arial, [](TText32 &t) { t.SetInverted(true); }},
    };
    // The second pass starts after the whole table has run once, so kept bounds are asked for
    // again with the others in between.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pass == 0 ? " first" : " repeat"));
            // A new engine each time, so only bounds kept outside the object can reach the repeat.
            TText32 engine;
            c.set(engine);
            TPolygon32 outlines;
            outlines.SetPoints(engine.Get(c.x, c.y, c.text, c.font));
            // No tolerance: the bounds must equal those of the outlines to the last bit. The same
            // font object serves both, so it does not matter which face the system supplies for a
            // name.
            EXPECT_EQ(engine.GetTextFixedRect(c.x, c.y, c.text, c.font), outlines.GetBoundingRect());
        }
}
