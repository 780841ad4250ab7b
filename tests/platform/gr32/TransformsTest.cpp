/*
 * Checks the affine and projective transformations first as plain point maps, then as the maps
 * behind warps that draw one bitmap into another. A transformation is given its source rectangle
 * and its operations or corner points; Transform then samples the source, applies its draw
 * settings and writes within the target's clip rectangle. Small cases are compared with positions
 * worked out by hand or with other drawing calls, larger ones with stored hashes or with a second
 * draw of the same picture. The larger pictures come from seeded generators, so each run works on
 * the same pixels.
 */
#include "platform/gr32/Transforms.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/Resamplers.h"
#include "tests/common/PixelHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Compares each coordinate within 1e-4, because sines, cosines and divisions leave rounding errors
// that an exact comparison would reject.
void ExpectPoint(const TFloatPoint &p, double x, double y)
{
    EXPECT_NEAR(p.X, x, 1e-4);
    EXPECT_NEAR(p.Y, y, 1e-4);
}

TEST(Transforms, AffineOperationsComposeInCallOrder)
{
    TAffineTransformation t;
    // Before any operation the transformation is the identity.
    ExpectPoint(t.Transform(TFloatPoint{3, 4}), 3, 4);
    t.Rotate(10, 20, 90); // (x, y) about the centre goes to (y, -x)
    // (11, 20) lies at (1, 0) from the centre, which turns to (0, -1) and so lands on (10, 19).
    ExpectPoint(t.Transform(TFloatPoint{11, 20}), 10, 19);
    t.Translate(5, -2);
    ExpectPoint(t.Transform(TFloatPoint{11, 20}), 15, 17);
    t.Scale(2, 3);
    // Scaling also multiplies the shift made before it: (15 * 2, 17 * 3) = (30, 51). Scaling
    // before the translation would give (10 * 2 + 5, 19 * 3 - 2) = (25, 55) instead.
    ExpectPoint(t.Transform(TFloatPoint{11, 20}), 30, 51);
    ExpectPoint(t.ReverseTransform(TFloatPoint{30, 51}), 11, 20);

    TAffineTransformation s;
    s.Skew(0.5, 0);
    ExpectPoint(s.Transform(TFloatPoint{2, 4}), 4, 4);
    // The skew adds half of y to x, so going back from (4, 4) gives x = 4 - 0.5 * 4 = 2. Fixed
    // point holds these values exactly, hence the comparison without a tolerance.
    const TFixedPoint f = s.ReverseTransform(FixedPoint(Fixed(4), Fixed(4)));
    EXPECT_EQ(f.X, Fixed(2));
    EXPECT_EQ(f.Y, Fixed(4));

    TAffineTransformation flat;
    flat.Scale(0, 1); // cannot be inverted
    // A zero x scale folds the plane onto a line, so no single source point exists; the reverse
    // map then answers (0, 0).
    ExpectPoint(flat.ReverseTransform(TFloatPoint{5, 5}), 0, 0);
}

TEST(Transforms, TransformedBounds)
{
    TAffineTransformation t;
    t.SetSrcRect(FloatRect(0, 0, 10, 20));
    t.Rotate(0, 0, 90);
    // About the origin (x, y) goes to (y, -x): the corners (10, 0) and (10, 20) land on (0, -10)
    // and (20, -10), so the 10 x 20 rectangle becomes 20 wide and lies above the x axis.
    const TFloatRect r = t.GetTransformedBounds();
    EXPECT_NEAR(r.Left, 0, 1e-4);
    EXPECT_NEAR(r.Top, -10, 1e-4);
    EXPECT_NEAR(r.Right, 20, 1e-4);
    EXPECT_NEAR(r.Bottom, 0, 1e-4);
    // Clear drops the operations but keeps the source rectangle, which the second set of bounds
    // depends on.
    t.Clear();
    t.Rotate(5, 10, 45);
    const TFloatRect b = t.GetTransformedBounds();
    // At 45 degrees both sides add to the width: (10 + 20) / sqrt(2), about 21.21. The turn is
    // about the rectangle's own centre, so the middle stays at x = 5.
    EXPECT_NEAR(b.Width(), 30 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR((b.Left + b.Right) / 2, 5, 1e-4);
}

TEST(Transforms, ProjectiveMapsCornersAndInverts)
{
    TProjectiveTransformation p;
    p.SetSrcRect(FloatRect(0, 0, 100, 50));
    // The corners run clockwise on screen from the top left: 0 top left, 1 top right, 2 bottom
    // right, 3 bottom left. Swapping two of them would fold or mirror the picture.
    p.X0 = 10, p.Y0 = 10, p.X1 = 90, p.Y1 = 20, p.X2 = 120, p.Y2 = 80, p.X3 = 5, p.Y3 = 60;
    ExpectPoint(p.Transform(TFloatPoint{0, 0}), 10, 10);
    ExpectPoint(p.Transform(TFloatPoint{100, 0}), 90, 20);
    ExpectPoint(p.Transform(TFloatPoint{100, 50}), 120, 80);
    ExpectPoint(p.Transform(TFloatPoint{0, 50}), 5, 60);
    // Points inside the rectangle go there and back, since matching corners alone would not show
    // that the inverse undoes the perspective division.
    for (const TFloatPoint q : {TFloatPoint{37, 11}, TFloatPoint{80, 45}, TFloatPoint{1, 49}})
        ExpectPoint(p.ReverseTransform(p.Transform(q)), q.X, q.Y);
    // The bounds take the extremes over the four corners: x from 5 (corner 3) to 120 (corner 2), y
    // from 10 to 80.
    EXPECT_EQ(p.GetTransformedBounds(), FloatRect(5, 10, 120, 80));

    TProjectiveTransformation degenerate; // all corners at one point
    degenerate.SetSrcRect(FloatRect(0, 0, 10, 10));
    ExpectPoint(degenerate.ReverseTransform(TFloatPoint{1, 1}), 0, 0);
}

std::vector<TColor32> Pixels(const TBitmap32 &b)
{
    // Pointers cannot become colours, so these braces pick the vector's range constructor and copy
    // Width * Height pixels. This relies on the rows lying one after another without padding.
    return {b.Bits(), b.Bits() + b.Width() * b.Height()};
}

TEST(Transforms, WarpsBitmapsThroughTheResampler)
{
    TBitmap32 src(4, 4);
    // The blue values 0, 10, ... 150 differ for each pixel, so a pixel that lands in the wrong
    // place shows.
    for (int32_t i = 0; i < 16; ++i)
        src.Bits()[i] = 0xFF000000 | TColor32(i * 10);

    // A quarter turn about the centre (counter-clockwise on screen) is Rotate270.
    TAffineTransformation t;
    t.SetSrcRect(FloatRect(src.BoundsRect()));
    // The centre (2, 2) of the 4 x 4 picture makes the turned grid fall onto itself, with the top
    // left corner going to the bottom left, so an exact comparison is possible.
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
    // The clip's right edge is exclusive: columns 0 to 2 may be drawn. Without it, (3, 3) would
    // receive source pixel (2, 1).
    dst.SetClipRect(Rect(0, 0, 3, 4));
    Transform(dst, src, t);
    EXPECT_EQ(dst.Pixel(0, 0), 0x12345678u);
    EXPECT_EQ(dst.Pixel(1, 2), src.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(2, 3), src.Pixel(1, 1));
    EXPECT_EQ(dst.Pixel(3, 3), 0x12345678u);

    // A projective map onto a rectangle twice the size is a nearest stretch.
    TProjectiveTransformation p;
    p.SetSrcRect(FloatRect(src.BoundsRect()));
    // These corners scale both axes by 8 / 4 = 2 without any perspective, which lets DrawTo serve
    // as the reference.
    p.X0 = 0, p.Y0 = 0, p.X1 = 8, p.Y1 = 0, p.X2 = 8, p.Y2 = 8, p.X3 = 0, p.Y3 = 8;
    TBitmap32 warped(8, 8), stretched(8, 8);
    warped.Clear(0);
    stretched.Clear(0);
    Transform(warped, src, p);
    src.DrawTo(stretched, stretched.BoundsRect());
    EXPECT_EQ(Pixels(warped), Pixels(stretched));

    // Blending with the source's modes; linear sampling stays within the colour range.
    src.SetDrawMode(dmBlend);
    // Blending with a master alpha of 0 adds nothing, so the target must keep the pixels from the
    // previous draw.
    src.SetMasterAlpha(0);
    Transform(warped, src, p);
    EXPECT_EQ(Pixels(warped), Pixels(stretched));
}

} // namespace

// The warped pictures of every sampling path, pinned by a hash of their pixels: a faster warp must
// draw the very same pixels. The source has every alpha and colour mixed, so that each channel of
// the bilinear weights shows.
namespace
{

// Fills 23 x 17 pixels from a linear congruential generator that wraps at 32 bits. The stored
// hashes depend on the seed, the factors, the size and the fill order; changing one of them
// changes the expected pictures.
void TransformsFixture(TBitmap32 &src)
{
    src.SetSize(23, 17);
    uint32_t state = 12345;
    for (int32_t i = 0; i < 23 * 17; ++i) {
        state = state * 1664525u + 1013904223u;
        src.Bits()[i] = state;
    }
}

enum TTransformsSampler { tsNearest, tsLinear, tsDraft, tsCubic };
enum TTransformsMap { tmPanZoom, tmTurn, tmCorners };

// One warp with its expected hash. The table fills the fields by position, so a new field belongs
// at the end with a default, as Size has.
struct TTransformsCase {
    const char *Name;
    TTransformsSampler Sampler;
    TPixelAccessMode Access;
    TDrawMode Draw;
    uint32_t MasterAlpha;
    TTransformsMap Map;
    uint64_t Hash;
    TPoint Size = {41, 29};
};

} // namespace

TEST(Transforms, WarpedPixelsStayAsTheyWere)
{
    const TTransformsCase cases[] = {
        {"pan-zoom window enlarged, linear", tsLinear, pamSafe, dmOpaque, 255, tmPanZoom,
         0x6465ddd44a53e386ull},
        {"turned and shrunk, linear, wrapping, blended", tsLinear, pamWrap, dmBlend, 180, tmTurn,
         0x454fc02d46aaffbbull},
        {"turned, nearest, transparent edge", tsNearest, pamTransparentEdge, dmBlend, 255, tmTurn,
         0x394b803d4c25cc41ull},
        {"turned, linear, edge pixels repeated, merged", tsLinear, pamUnsafe, dmBlend, 200, tmTurn,
         0x9f32d3764cf8870full},
        {"turned, draft", tsDraft, pamSafe, dmOpaque, 255, tmTurn, 0x2107e4fb415f58f3ull},
        {"turned, cubic kernel", tsCubic, pamSafe, dmOpaque, 255, tmTurn, 0x9453e92e40b65f38ull},
        {"four corners, linear", tsLinear, pamSafe, dmBlend, 255, tmCorners, 0x524fe95c217f4ae5ull},
        {"four corners, nearest", tsNearest, pamWrap, dmOpaque, 255, tmCorners, 0xe06466d935534450ull},
        // Frames large enough to be drawn in bands of rows.
        {"large pan-zoom window, linear",
         tsLinear,
         pamSafe,
         dmOpaque,
         255,
         tmPanZoom,
         0x07088824f9c49698ull,
         {720, 400}},
        {"large pan-zoom window, nearest, blended",
         tsNearest,
         pamSafe,
         dmBlend,
         160,
         tmPanZoom,
         0x66b31d60b0f22a3bull,
         {720, 400}},
    };
    for (const TTransformsCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new source for each case keeps the modes and sampler of one row from leaking into the
        // next.
        TBitmap32 src;
        TransformsFixture(src);
        switch (c.Sampler) {
        case tsNearest:
            src.SetResampler(std::make_unique<TNearestResampler>());
            break;
        case tsLinear:
            src.SetResampler(std::make_unique<TLinearResampler>());
            break;
        case tsDraft:
            src.SetResampler(std::make_unique<TDraftResampler>());
            break;
        case tsCubic:
            src.SetResampler(std::make_unique<TKernelResampler>(std::make_unique<TCubicKernel>()));
            break;
        }
        src.SetPixelAccessMode(c.Access);
        src.SetDrawMode(c.Draw);
        src.SetMasterAlpha(c.MasterAlpha);
        src.SetOuterColor(0x80402010);
        // The table has no field for the combine mode, so the access mode selects it: only the row
        // with pamUnsafe merges.
        if (c.Access == pamUnsafe)
            src.SetCombineMode(cmMerge);
        TBitmap32 dst(c.Size.X, c.Size.Y);
        // The unsigned product wraps and gives an uneven but opaque background, so that blended
        // and untouched pixels both count in the hash.
        for (int32_t i = 0; i < c.Size.X * c.Size.Y; ++i)
            dst.Bits()[i] = 0xFF000000u | TColor32(i * 2654435761u);
        // Leaves one column at each side, two rows at the top and one at the bottom undrawn. The
        // hash covers the whole target, so a write outside the clip changes it.
        dst.SetClipRect(Rect(1, 2, c.Size.X - 1, c.Size.Y - 1));
        if (c.Map == tmCorners) {
            TProjectiveTransformation p;
            p.SetSrcRect(FloatRect(1.5f, 0.25f, 21.75f, 16.5f));
            p.X0 = 3.2f, p.Y0 = 1.1f, p.X1 = 38.7f, p.Y1 = 4.9f, p.X2 = 35.3f, p.Y2 = 27.6f, p.X3 = 0.4f,
            p.Y3 = 22.8f;
            Transform(dst, src, p);
        } else if (c.Map == tmPanZoom) {
            // As a pan-zoom frame is drawn: a window of the picture onto the whole frame.
            TAffineTransformation t;
            const double l = 2.3, top = 1.7, w = 15.5, h = 11.2;
            t.SetSrcRect(TFloatRect{TFloat(l), TFloat(top), TFloat(l + w), TFloat(top + h)});
            // The shift must come before the scale: (2.3, 1.7) moves to the origin, and the
            // window's far corner (17.8, 12.9) then lands on the target's far corner, (41, 29) at
            // the default size.
            t.Translate(-l, -top);
            t.Scale(c.Size.X / w, c.Size.Y / h);
            Transform(dst, src, t);
        } else {
            TAffineTransformation t;
            t.SetSrcRect(FloatRect(src.BoundsRect()));
            // (11.5, 8.5) is the centre of the 23 x 17 source. The order of these four operations
            // is part of the pinned picture.
            t.Rotate(11.5, 8.5, 33.3);
            t.Scale(1.37, 0.83);
            t.Skew(0.11, 0.0);
            t.Translate(6.25, 3.5);
            Transform(dst, src, t);
        }
        EXPECT_EQ(pixelhash::Of(dst), c.Hash);
    }
}

// The wide rows of the linear and nearest warps draw what the same samplers draw pixel by pixel: a
// resampler of a class of its own takes the per-pixel path, with the same positions and rules.
namespace
{

// Left empty on purpose: the sampling is inherited, and only the type differs from its base.
class TPixelByPixelLinear : public TLinearResampler
{
};

class TPixelByPixelNearest : public TNearestResampler
{
};

enum TWarpContent { twNoise, twExtremes, twRamp };
enum TWarpMap { twEnlarge, twShrink, twTurn, twWhole, twMirror };

struct TWarpCase {
    TPoint Source, Target;
    TWarpContent Content;
    TWarpMap Map;
    TDrawMode Draw;
};

// Sizes and fills the source in row order. The seed comes from the size, so 3 x 2 starts at 3 *
// 977 + 2 = 2933, and both samplers of a case see the same picture.
void WarpSource(TBitmap32 &B, TPoint Size, TWarpContent Content)
{
    B.SetSize(Size.X, Size.Y);
    uint32_t state = uint32_t(Size.X * 977 + Size.Y);
    for (int32_t y = 0; y < Size.Y; ++y)
        for (int32_t x = 0; x < Size.X; ++x) {
            state = state * 1664525u + 1013904223u;
            TColor32 v = state;
            // Extremes turn one bit per byte into 0 or 255; a byte of at most 1 times 255 cannot
            // carry into the next. The ramp copies one value into all four channels, for example x
            // = 10, y = 5 gives 110 or 0x6E6E6E6E, then flips low bits at random.
            if (Content == twExtremes)
                v = ((state >> 7) & 0x01010101u) * 255;
            else if (Content == twRamp)
                v = TColor32((x * 9 + y * 4) & 255) * 0x01010101u ^ (state & 0x03030303u);
            B.ScanLine(y)[x] = v;
        }
}

} // namespace

TEST(Transforms, WideRowsDrawWhatThePixelByPixelPathDraws)
{
    const TWarpCase cases[] = {
        {{3, 2}, {5, 7}, twNoise, twEnlarge, dmOpaque},
        {{17, 13}, {31, 9}, twExtremes, twEnlarge, dmBlend},
        {{64, 1}, {13, 3}, twRamp, twShrink, dmOpaque},
        {{301, 77}, {203, 61}, twNoise, twShrink, dmBlend},
        {{23, 37}, {45, 43}, twRamp, twTurn, dmOpaque},
        {{250, 141}, {333, 199}, twExtremes, twTurn, dmBlend},
        {{227, 151}, {192, 108}, twNoise, twEnlarge, dmOpaque},
        // Windows that reach the picture's edges, and one turned over.
        {{40, 30}, {97, 53}, twNoise, twWhole, dmOpaque},
        {{300, 200}, {162, 108}, twExtremes, twWhole, dmOpaque},
        {{61, 45}, {50, 70}, twRamp, twMirror, dmOpaque},
    };
    for (const TWarpCase &c : cases)
        for (const bool linear : {true, false}) {
            SCOPED_TRACE(std::to_string(c.Source.X) + " x " + std::to_string(c.Source.Y) + " onto " +
                         std::to_string(c.Target.X) + " x " + std::to_string(c.Target.Y) + ", map " +
                         std::to_string(int(c.Map)) + (linear ? ", linear" : ", nearest"));
            TBitmap32 src;
            WarpSource(src, c.Source, c.Content);
            src.SetDrawMode(c.Draw);
            // Opaque cases keep full master alpha; blended ones use 170, so the background shows
            // through even opaque source pixels.
            src.SetMasterAlpha(c.Draw == dmBlend ? 170 : 255);
            TAffineTransformation t;
            const double w = c.Source.X, h = c.Source.Y;
            if (c.Map == twTurn) {
                t.SetSrcRect(FloatRect(src.BoundsRect()));
                t.Rotate(w / 2, h / 2, 21.7);
                t.Scale(1.13, 0.91);
                t.Translate(2.5, 1.25);
            } else if (c.Map == twWhole) {
                t.SetSrcRect(FloatRect(src.BoundsRect()));
                t.Scale(c.Target.X / w, c.Target.Y / h);
            } else if (c.Map == twMirror) {
                t.SetSrcRect(FloatRect(src.BoundsRect()));
                // The negative scale puts the picture at x from -50 to 0 for the 50 wide target;
                // the shift by the target width that follows brings it back into view, mirrored.
                t.Scale(-c.Target.X / w, c.Target.Y / h);
                t.Translate(c.Target.X, 0);
            } else {
                // A window of the picture onto the whole target, as a pan-zoom frame.
                const double l = w * 0.13, top = h * 0.21, ww = w * (c.Map == twEnlarge ? 0.61 : 0.93),
                             hh = h * (c.Map == twEnlarge ? 0.57 : 0.9);
                // The enlarging window ends inside the picture (0.13 + 0.61 = 0.74 of its width).
                // The shrinking one runs past the right and bottom edges (0.13 + 0.93 = 1.06, 0.21
                // + 0.9 = 1.11), so it also meets positions without source pixels.
                t.SetSrcRect(TFloatRect{TFloat(l), TFloat(top), TFloat(l + ww), TFloat(top + hh)});
                t.Translate(-l, -top);
                t.Scale(c.Target.X / ww, c.Target.Y / hh);
            }
            // Both targets start with the same background, so a pixel that only one path draws or
            // skips makes them differ.
            TBitmap32 wide(c.Target.X, c.Target.Y), plain(c.Target.X, c.Target.Y);
            for (TBitmap32 *d : {&wide, &plain})
                for (int32_t i = 0; i < c.Target.X * c.Target.Y; ++i)
                    d->Bits()[i] = 0xFF000000u | TColor32(i * 2654435761u);
            // Taken after the draw mode and master alpha are set, and handed to both draws, which
            // leaves the sampler's type as their only difference.
            const TPixelCombineInfo combine = TPixelCombineInfo::From(src);
            if (linear) {
                Transform(wide, src, t, TLinearResampler(), combine);
                Transform(plain, src, t, TPixelByPixelLinear(), combine);
            } else {
                Transform(wide, src, t, TNearestResampler(), combine);
                Transform(plain, src, t, TPixelByPixelNearest(), combine);
            }
            // Compared bit for bit: a rounding difference of one in one channel is already a
            // failure.
            EXPECT_EQ(Pixels(wide), Pixels(plain));
        }
}
