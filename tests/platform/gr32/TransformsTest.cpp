#include "platform/gr32/Transforms.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

void ExpectPoint(const TFloatPoint &p, double x, double y)
{
    EXPECT_NEAR(p.X, x, 1e-4);
    EXPECT_NEAR(p.Y, y, 1e-4);
}

TEST(Transforms, AffineOperationsComposeInCallOrder)
{
    TAffineTransformation t;
    ExpectPoint(t.Transform(TFloatPoint{3, 4}), 3, 4);
    t.Rotate(10, 20, 90); // (x, y) about the centre goes to (y, -x)
    ExpectPoint(t.Transform(TFloatPoint{11, 20}), 10, 19);
    t.Translate(5, -2);
    ExpectPoint(t.Transform(TFloatPoint{11, 20}), 15, 17);
    t.Scale(2, 3);
    ExpectPoint(t.Transform(TFloatPoint{11, 20}), 30, 51);
    ExpectPoint(t.ReverseTransform(TFloatPoint{30, 51}), 11, 20);

    TAffineTransformation s;
    s.Skew(0.5, 0);
    ExpectPoint(s.Transform(TFloatPoint{2, 4}), 4, 4);
    const TFixedPoint f = s.ReverseTransform(FixedPoint(Fixed(4), Fixed(4)));
    EXPECT_EQ(f.X, Fixed(2));
    EXPECT_EQ(f.Y, Fixed(4));

    TAffineTransformation flat;
    flat.Scale(0, 1); // cannot be inverted
    ExpectPoint(flat.ReverseTransform(TFloatPoint{5, 5}), 0, 0);
}

TEST(Transforms, TransformedBounds)
{
    TAffineTransformation t;
    t.SetSrcRect(FloatRect(0, 0, 10, 20));
    t.Rotate(0, 0, 90);
    const TFloatRect r = t.GetTransformedBounds();
    EXPECT_NEAR(r.Left, 0, 1e-4);
    EXPECT_NEAR(r.Top, -10, 1e-4);
    EXPECT_NEAR(r.Right, 20, 1e-4);
    EXPECT_NEAR(r.Bottom, 0, 1e-4);
    t.Clear();
    t.Rotate(5, 10, 45);
    const TFloatRect b = t.GetTransformedBounds();
    EXPECT_NEAR(b.Width(), 30 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR((b.Left + b.Right) / 2, 5, 1e-4);
}

TEST(Transforms, ProjectiveMapsCornersAndInverts)
{
    TProjectiveTransformation p;
    p.SetSrcRect(FloatRect(0, 0, 100, 50));
    p.X0 = 10, p.Y0 = 10, p.X1 = 90, p.Y1 = 20, p.X2 = 120, p.Y2 = 80, p.X3 = 5, p.Y3 = 60;
    ExpectPoint(p.Transform(TFloatPoint{0, 0}), 10, 10);
    ExpectPoint(p.Transform(TFloatPoint{100, 0}), 90, 20);
    ExpectPoint(p.Transform(TFloatPoint{100, 50}), 120, 80);
    ExpectPoint(p.Transform(TFloatPoint{0, 50}), 5, 60);
    for (const TFloatPoint q : {TFloatPoint{37, 11}, TFloatPoint{80, 45}, TFloatPoint{1, 49}})
        ExpectPoint(p.ReverseTransform(p.Transform(q)), q.X, q.Y);
    EXPECT_EQ(p.GetTransformedBounds(), FloatRect(5, 10, 120, 80));

    TProjectiveTransformation degenerate; // all corners at one point
    degenerate.SetSrcRect(FloatRect(0, 0, 10, 10));
    ExpectPoint(degenerate.ReverseTransform(TFloatPoint{1, 1}), 0, 0);
}

std::vector<TColor32> Pixels(const TBitmap32 &b)
{
    return {b.Bits(), b.Bits() + b.Width() * b.Height()};
}

TEST(Transforms, WarpsBitmapsThroughTheResampler)
{
    TBitmap32 src(4, 4);
    for (int32_t i = 0; i < 16; ++i)
        src.Bits()[i] = 0xFF000000 | TColor32(i * 10);

    // A quarter turn about the centre (counter-clockwise on screen) is Rotate270.
    TAffineTransformation t;
    t.SetSrcRect(FloatRect(src.BoundsRect()));
    t.Rotate(2, 2, 90);
    TBitmap32 dst(4, 4);
    dst.Clear(0);
    Transform(dst, src, t);
    TBitmap32 rotated;
    src.Rotate270(&rotated);
    EXPECT_EQ(Pixels(dst), Pixels(rotated));

    // A translation moves pixels and leaves the uncovered part alone; the clip holds.
    t.Clear();
    t.Translate(1, 2);
    dst.Clear(0x12345678);
    dst.SetClipRect(Rect(0, 0, 3, 4));
    Transform(dst, src, t);
    EXPECT_EQ(dst.Pixel(0, 0), 0x12345678u);
    EXPECT_EQ(dst.Pixel(1, 2), src.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(2, 3), src.Pixel(1, 1));
    EXPECT_EQ(dst.Pixel(3, 3), 0x12345678u);

    // A projective map onto a rectangle twice the size is a nearest stretch.
    TProjectiveTransformation p;
    p.SetSrcRect(FloatRect(src.BoundsRect()));
    p.X0 = 0, p.Y0 = 0, p.X1 = 8, p.Y1 = 0, p.X2 = 8, p.Y2 = 8, p.X3 = 0, p.Y3 = 8;
    TBitmap32 warped(8, 8), stretched(8, 8);
    warped.Clear(0);
    stretched.Clear(0);
    Transform(warped, src, p);
    src.DrawTo(stretched, stretched.BoundsRect());
    EXPECT_EQ(Pixels(warped), Pixels(stretched));

    // Blending with the source's modes; linear sampling stays within the colour range.
    src.SetDrawMode(dmBlend);
    src.SetMasterAlpha(0);
    Transform(warped, src, p);
    EXPECT_EQ(Pixels(warped), Pixels(stretched));
}

} // namespace
