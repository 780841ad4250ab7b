/*
 * Maps one bitmap onto another through an affine or projective transformation, and supplies the
 * matrix arithmetic those transformations rest on. A drawing call clips the source rectangle,
 * takes its transformed bounds as the target area, then walks target rows and maps each pixel
 * centre back into the source, so the target gets no holes however much the picture grows. When
 * the transformation can hand over its inverse as a matrix, rows go through fast scalar, SSE2 or
 * AVX2 code, possibly in parallel bands; otherwise each pixel is asked of the transformation one
 * at a time. The vector rows repeat the scalar formulas step by step, so a change to rounding or
 * weights has to be made in every variant together.
 */
#include "platform/gr32/Transforms.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Bands.h"
#include "platform/rtl/Cores.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The AVX2 functions carry their own target attribute, so the rest of the code is built without
// AVX2. Callers must ask TransformsWide before entering one of them, as a processor without AVX2
// would stop on an illegal instruction.
#define QV_TRANSFORMS_AVX2 1
#endif

namespace
{

using TMatrix = double[3][3];

// Gives a · b, which for column vectors means b is applied first and a second.
void Mul(const TMatrix a, const TMatrix b, TMatrix out)
{
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    // Written out through r because out may be the same array as a or b:
    // TAffineTransformation::Multiply passes its Matrix as both.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = r[i][j];
}

// Inverse by cofactors over the determinant. On false out is left untouched. Unlike Mul it writes
// out while still reading m, so the two must be different arrays.
bool Invert(const TMatrix m, TMatrix out)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The limit is absolute, not relative to the size of the entries: a scale of 1e-7 on both axes
    // has a determinant of 1e-14 and counts as singular.
    if (std::fabs(det) < 1e-12)
        return false;
    const double d = 1.0 / det;
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * d;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * d;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * d;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * d;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * d;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * d;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * d;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * d;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * d;
    return true;
}

// Homogeneous mapping: the third row gives the divisor w, which is 1 for a plain affine matrix. A
// w within 1e-12 of zero is replaced by +1e-12 whatever its sign, so a point on the horizon of a
// projective map lands very far away instead of dividing by zero. TransformsRowPositions has to
// keep the same rule.
TFloatPoint Apply(const TMatrix m, const TFloatPoint &p)
{
    const double x = p.X, y = p.Y;
    double w = m[2][0] * x + m[2][1] * y + m[2][2];
    if (std::fabs(w) < 1e-12)
        w = 1e-12;
    return {TFloat((m[0][0] * x + m[0][1] * y + m[0][2]) / w),
            TFloat((m[1][0] * x + m[1][1] * y + m[1][2]) / w)};
}

} // namespace

// ---- base

TFixedPoint TTransformation::Transform(const TFixedPoint &p) const
{
    // Goes through the float overload of the concrete class. A float has 24 significant bits, so
    // 16.16 coordinates of 256 and more lose some of their lowest fraction bits on the way.
    return FixedPoint(Transform(FloatPoint(p)));
}

TFixedPoint TTransformation::ReverseTransform(const TFixedPoint &p) const
{
    return FixedPoint(ReverseTransform(FloatPoint(p)));
}

// Takes the box around the four mapped corners. That is enough because these maps keep straight
// edges straight; for a projective map it holds while w keeps one sign over the rectangle.
TFloatRect TTransformation::GetTransformedBounds(const TFloatRect &r) const
{
    const TFloatPoint c[4] = {Transform(TFloatPoint{r.Left, r.Top}), Transform(TFloatPoint{r.Right, r.Top}),
                              Transform(TFloatPoint{r.Right, r.Bottom}),
                              Transform(TFloatPoint{r.Left, r.Bottom})};
    // Starts from the first corner rather than from zeros, which would stretch the box to include
    // the origin.
    TFloatRect b{c[0].X, c[0].Y, c[0].X, c[0].Y};
    for (const TFloatPoint &p : c) {
        b.Left = std::min(b.Left, p.X);
        b.Top = std::min(b.Top, p.Y);
        b.Right = std::max(b.Right, p.X);
        b.Bottom = std::max(b.Bottom, p.Y);
    }
    return b;
}

// ---- affine

void TAffineTransformation::Clear()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Matrix[i][j] = i == j ? 1.0 : 0.0;
}

// Puts m on the left, so each new step acts after those already there. Translate(10, 0) then
// Scale(2, 1) sends x = 1 to (1 + 10) · 2 = 22; the other order gives 1 · 2 + 10 = 12.
void TAffineTransformation::Multiply(const double m[3][3])
{
    Mul(m, Matrix, Matrix);
}

void TAffineTransformation::Translate(double dx, double dy)
{
    const double m[3][3] = {{1, 0, dx}, {0, 1, dy}, {0, 0, 1}};
    Multiply(m);
}

void TAffineTransformation::Scale(double sx, double sy)
{
    const double m[3][3] = {{sx, 0, 0}, {0, sy, 0}, {0, 0, 1}};
    Multiply(m);
}

// Turns by alpha degrees about (cx, cy), counter-clockwise on a screen whose y grows downwards:
// with 90 degrees about the origin, (1, 0) goes to (0, -1), which is up.
void TAffineTransformation::Rotate(double cx, double cy, double alpha)
{
    const double a = alpha * std::numbers::pi / 180.0;
    const double s = std::sin(a), c = std::cos(a);
    // The centre is moved to the origin, the turn is made there, and the centre is moved back. As
    // Multiply appends, the three calls have to stay in this order.
    Translate(-cx, -cy);
    const double m[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    Multiply(m);
    Translate(cx, cy);
}

// Both shears read the unsheared point: x' = x + fx·y and y' = y + fy·x. When fx · fy is 1 the
// plane collapses onto a line and the matrix can no longer be inverted.
void TAffineTransformation::Skew(double fx, double fy)
{
    const double m[3][3] = {{1, fx, 0}, {fy, 1, 0}, {0, 0, 1}};
    Multiply(m);
}

TFloatPoint TAffineTransformation::Transform(const TFloatPoint &p) const
{
    return Apply(Matrix, p);
}

// Inverts the matrix anew at each call, so for many points it is cheaper to fetch the inverse once
// with ReverseMatrix. A singular matrix gives a default point, which a caller can't tell from a
// real result; ReverseMatrix reports that case.
TFloatPoint TAffineTransformation::ReverseTransform(const TFloatPoint &p) const
{
    double inv[3][3];
    if (!Invert(Matrix, inv))
        return {};
    return Apply(inv, p);
}

// ---- projective

bool TProjectiveTransformation::Prepare() const
{
    // The corners and the source rectangle are compared with those of the last computation, so a
    // changed value is noticed without any setter having to clear the cache. This updates members
    // from a const method: threads sharing one object must not be in here together, which is why
    // the bands in Transform work from a copy of the inverse.
    const float key[12] = {
        X0, Y0, X1, Y1, X2, Y2, X3, Y3, FSrcRect.Left, FSrcRect.Top, FSrcRect.Right, FSrcRect.Bottom};
    if (FPrepared && std::equal(key, key + 12, FKey))
        return FValid;
    // The key is stored before the outcome is known, so a failure is remembered as well: a
    // degenerate quadrilateral is worked out once and then answered from FValid.
    std::copy(key, key + 12, FKey);
    FPrepared = true;
    FValid = Matrices(FFwd, FInv);
    return FValid;
}

// Builds the forward matrix in two steps, source rectangle to unit square and unit square to
// quadrilateral, then inverts it. The corners run round the shape: 0 is the image of the left top,
// 1 of the right top, 2 of the right bottom and 3 of the left bottom. On false fwd and inv may be
// unset or half done, so they must not be used.
bool TProjectiveTransformation::Matrices(double fwd[3][3], double inv[3][3]) const
{
    const double w = FSrcRect.Width(), h = FSrcRect.Height();
    // Both sizes are divisors below, so an empty source rectangle is refused here.
    if (std::fabs(w) < 1e-12 || std::fabs(h) < 1e-12)
        return false;
    // Unit square onto the quadrilateral.
    const double px = double(X0) - X1 + X2 - X3, py = double(Y0) - Y1 + Y2 - Y3;
    double q[3][3];
    // Both sums vanish when corner 0 + corner 2 equals corner 1 + corner 3, that is for a
    // parallelogram. The map is then affine, and its last row is set to exactly 0, 0, 1 instead of
    // being computed with rounding.
    if (std::fabs(px) < 1e-9 && std::fabs(py) < 1e-9) {
        const double m[3][3] = {
            {double(X1) - X0, double(X2) - X1, X0}, {double(Y1) - Y0, double(Y2) - Y1, Y0}, {0, 0, 1}};
        std::copy(&m[0][0], &m[0][0] + 9, &q[0][0]);
    } else {
        // Solves two linear equations for the perspective terms g and hh. For corners (0, 0), (4,
        // 0), (3, 2), (1, 2): px = -2, py = 0, del = -4, so g = 0 and hh = 1. The square's corner
        // (1, 1) then gives (6, 4) over w = 2, which is (3, 2), as it should be.
        const double dx1 = double(X1) - X2, dx2 = double(X3) - X2, dy1 = double(Y1) - Y2,
                     dy2 = double(Y3) - Y2;
        const double del = dx1 * dy2 - dx2 * dy1;
        // Zero when the two edges meeting at corner 2 lie on one line or one of them has no
        // length; g and hh then have no solution.
        if (std::fabs(del) < 1e-12)
            return false;
        const double g = (px * dy2 - dx2 * py) / del, hh = (dx1 * py - px * dy1) / del;
        const double m[3][3] = {
            {X1 - X0 + g * X1, X3 - X0 + hh * X3, X0}, {Y1 - Y0 + g * Y1, Y3 - Y0 + hh * Y3, Y0}, {g, hh, 1}};
        std::copy(&m[0][0], &m[0][0] + 9, &q[0][0]);
    }
    // Source rectangle to unit square: with Left = 10 and a width of 20, x = 20 becomes 20/20 -
    // 10/20 = 0.5. It stands on the right in the product below because it is applied first.
    const double s[3][3] = {{1 / w, 0, -FSrcRect.Left / w}, {0, 1 / h, -FSrcRect.Top / h}, {0, 0, 1}};
    Mul(q, s, fwd);
    return Invert(fwd, inv);
}

TFloatPoint TProjectiveTransformation::Transform(const TFloatPoint &p) const
{
    // A source rectangle or quadrilateral that has no usable matrices gives a default point here
    // and in ReverseTransform.
    return Prepare() ? Apply(FFwd, p) : TFloatPoint{};
}

TFloatPoint TProjectiveTransformation::ReverseTransform(const TFloatPoint &p) const
{
    return Prepare() ? Apply(FInv, p) : TFloatPoint{};
}

// ---- Transform

namespace
{

// floor for the sampling positions, without the library call; far outside the int range it is
// the library's.
inline float TransformsFloor(float v)
{
    // Written as a negated range so that NaN takes this branch too; converting NaN or an
    // out-of-range float to int32_t would be undefined.
    if (!(v > -2.0e9f && v < 2.0e9f))
        return std::floor(v);
    // The conversion cuts towards zero, which is one too high for negative fractions: -1.25 gives
    // -1, and as that is above -1.25 the result becomes -2. 2.75 gives 2 and -2.0 stays -2.
    const float t = float(int32_t(v));
    return t > v ? t - 1.0f : t;
}

// lround of a weight in [0, 255]: the float is exact in a double, and so is its sum with one half.
inline uint32_t TransformsWeight(float v)
{
    // The sum is made in double because a float sum can round up by itself: 0.49999997f + 0.5f is
    // 1.0f, which would give weight 1 instead of 0.
    return uint32_t(int32_t(double(v) + 0.5));
}

// A warp of this many pixels or more is drawn in bands on several cores, each band at least
// TransformsBandRows rows high.
constexpr int64_t TransformsBandPixels = 256 * 1024;
// Together with TransformsBandPixels this limits the split: a 512 x 512 area just reaches the
// pixel limit and allows 512 / 64 = 8 bands, while 2048 x 128 has as many pixels but allows 2.
constexpr int32_t TransformsBandRows = 64;
constexpr int32_t TransformsMaxBands = 8;

// The samplers the warp knows; the others are asked pixel by pixel.
enum TTransformsSampling { tsgOther, tsgNearest, tsgNearestAvx2, tsgLinear, tsgLinearAvx2 };

// A light view of the source for one warp. Bits is taken once and read with rows of exactly W
// pixels, so the bitmap must neither be resized nor go away while the view is in use.
struct TTransformsSource {
    const TBitmap32 &Bitmap;
    const TColor32 *Bits;
    int32_t W, H;

    // Takes a position in pixel index space, where whole numbers are pixel centres, and rounds
    // halves upwards: 2.5 reads pixel 3 and -0.4 reads pixel 0.
    TColor32 Nearest(float x, float y) const
    {
        const int32_t ix = int32_t(TransformsFloor(x + 0.5f)), iy = int32_t(TransformsFloor(y + 0.5f));
        if (ix >= 0 && iy >= 0 && ix < W && iy < H)
            return Bits[size_t(iy) * size_t(W) + size_t(ix)];
        // Outside the bitmap the answer is left to PixelAccess, so the access mode decides and
        // Bits is not read out of range.
        return Bitmap.PixelAccess(ix, iy);
    }

    // Bilinear with 8-bit weights, as the linear resampler samples.
    TColor32 Linear(float x, float y) const
    {
        // The fraction becomes the weight of the right or lower neighbour: x = 3.25 gives ix = 3
        // and wx = round(63.75) = 64, leaving 191 for pixel 3.
        const float fx = TransformsFloor(x), fy = TransformsFloor(y);
        const int32_t ix = int32_t(fx), iy = int32_t(fy);
        const uint32_t wx = TransformsWeight((x - fx) * 255.0f), wy = TransformsWeight((y - fy) * 255.0f);
        TColor32 c00, c10, c01, c11;
        // The limits are W - 1 and H - 1 because the block also reads the next pixel and the next
        // row. Samples in the outer half pixel fail this: a centre at 0.2 is position -0.3, so ix
        // = -1 and the block goes through PixelAccess.
        if (ix >= 0 && iy >= 0 && ix < W - 1 && iy < H - 1) {
            const TColor32 *p = Bits + size_t(iy) * size_t(W) + size_t(ix);
            c00 = p[0];
            c10 = p[1];
            c01 = p[W];
            c11 = p[W + 1];
        } else {
            c00 = Bitmap.PixelAccess(ix, iy);
            c10 = Bitmap.PixelAccess(ix + 1, iy);
            c01 = Bitmap.PixelAccess(ix, iy + 1);
            c11 = Bitmap.PixelAccess(ix + 1, iy + 1);
        }
        return Mix(c00, c10, c01, c11, wx, wy);
    }

    // CombineReg across, then down. Its ends (weight 0 and 255) give what its sum gives there,
    // so the vector form needs no branch.
    static TColor32 Mix(TColor32 c00, TColor32 c10, TColor32 c01, TColor32 c11, uint32_t wx, uint32_t wy)
    {
#if defined(__SSE2__)
        // Each channel sits in a 16-bit lane. The two weights add up to 255, so a sum is at most
        // 255 · 255 = 65025, and the rounding terms of div255 bring it to 65407 at most, which
        // still fits unsigned. As an example, 255 · 64 = 16320 becomes 16448, then 16448 + 64 =
        // 16512, and the shift gives 64.
        const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
        const auto div255 = [&](__m128i v) {
            const __m128i t = _mm_add_epi16(v, round);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        // Lanes 0-3 the top row's channels, 4-7 the bottom row's.
        const __m128i left = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(c00)), _mm_cvtsi32_si128(int32_t(c01))), zero);
        const __m128i right = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(c10)), _mm_cvtsi32_si128(int32_t(c11))), zero);
        const __m128i rows = div255(_mm_add_epi16(_mm_mullo_epi16(right, _mm_set1_epi16(int16_t(wx))),
                                                  _mm_mullo_epi16(left, _mm_set1_epi16(int16_t(255 - wx)))));
        // Brings the lower row's four channels down to lanes 0-3, where they meet the upper row's
        // for the mix downwards.
        const __m128i bottom = _mm_unpackhi_epi64(rows, rows);
        const __m128i mixed = div255(_mm_add_epi16(_mm_mullo_epi16(bottom, _mm_set1_epi16(int16_t(wy))),
                                                   _mm_mullo_epi16(rows, _mm_set1_epi16(int16_t(255 - wy)))));
        return TColor32(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
#else
        const TColor32 top = CombineReg(c10, c00, wx);
        const TColor32 bottom = CombineReg(c11, c01, wx);
        return CombineReg(bottom, top, wy);
#endif
    }
};

// The source positions of the pixel centres (x0 + i + 0.5, y + 0.5) of a row, mapped back exactly
// as Apply maps them: the same products and sums in the same order, two pixels at a time where the
// vector unit is there. Only the terms of y are worked out once per row.
void TransformsRowPositions(const TMatrix m, int32_t x0, int32_t count, int32_t y, float *xs, float *ys)
{
    // The centre is formed in float and then widened, because that is how the pixel-by-pixel path
    // passes it to ReverseTransform. Forming it in double could give other positions for very
    // large coordinates.
    const double yd = double(float(y) + 0.5f);
    const double ux = m[0][1] * yd, uy = m[1][1] * yd, uw = m[2][1] * yd;
    // An affine inverse often divides by one, which changes nothing.
    const bool unit = m[2][0] == 0.0 && m[2][1] == 0.0 && m[2][2] == 1.0;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128d m00 = _mm_set1_pd(m[0][0]), m02 = _mm_set1_pd(m[0][2]), m10 = _mm_set1_pd(m[1][0]),
                  m12 = _mm_set1_pd(m[1][2]), m20 = _mm_set1_pd(m[2][0]), m22 = _mm_set1_pd(m[2][2]);
    const __m128d vux = _mm_set1_pd(ux), vuy = _mm_set1_pd(uy), vuw = _mm_set1_pd(uw);
    // Clearing the bit set in -0.0 gives the absolute value, so the masks below carry out Apply's
    // fabs(w) < 1e-12 test without a branch.
    const __m128d sign = _mm_set1_pd(-0.0), least = _mm_set1_pd(1e-12);
    for (; i + 2 <= count; i += 2) {
        const __m128 xf =
            _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(x0 + i, x0 + i + 1, 0, 0)), _mm_set1_ps(0.5f));
        const __m128d xd = _mm_cvtps_pd(xf);
        __m128d px = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m00, xd), vux), m02);
        __m128d py = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m10, xd), vuy), m12);
        if (!unit) {
            __m128d w = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m20, xd), vuw), m22);
            const __m128d small = _mm_cmplt_pd(_mm_andnot_pd(sign, w), least);
            // Picks 1e-12 in the lanes where w is too small and leaves w alone in the others.
            w = _mm_or_pd(_mm_and_pd(small, least), _mm_andnot_pd(small, w));
            px = _mm_div_pd(px, w);
            py = _mm_div_pd(py, w);
        }
        // Stores exactly two floats, so xs and ys need no room beyond count.
        _mm_storel_pi(reinterpret_cast<__m64 *>(xs + i), _mm_cvtpd_ps(px));
        _mm_storel_pi(reinterpret_cast<__m64 *>(ys + i), _mm_cvtpd_ps(py));
    }
#endif
    // Does the odd last pixel, or the whole row where SSE2 is missing. Both parts must agree to
    // the bit, or a pixel's sample would depend on where the row starts.
    for (; i < count; ++i) {
        const double xd = double(float(x0 + i) + 0.5f);
        double px = m[0][0] * xd + ux + m[0][2];
        double py = m[1][0] * xd + uy + m[1][2];
        if (!unit) {
            double w = m[2][0] * xd + uw + m[2][2];
            if (std::fabs(w) < 1e-12)
                w = 1e-12;
            px /= w;
            py /= w;
        }
        xs[i] = float(px);
        ys[i] = float(py);
    }
}

#if defined(QV_TRANSFORMS_AVX2)
// TransformsRowPositions four pixels a step: the same products and sums in the same order.
__attribute__((target("avx2"))) void TransformsRowPositionsAvx2(const TMatrix m, int32_t x0, int32_t count,
                                                                int32_t y, float *xs, float *ys)
{
    const double yd = double(float(y) + 0.5f);
    const double ux = m[0][1] * yd, uy = m[1][1] * yd, uw = m[2][1] * yd;
    // With a last row of 0, 0, 1 the divisor is exactly 1 for each pixel and both divisions can be
    // left out.
    const bool unit = m[2][0] == 0.0 && m[2][1] == 0.0 && m[2][2] == 1.0;
    const __m256d m00 = _mm256_set1_pd(m[0][0]), m02 = _mm256_set1_pd(m[0][2]), m10 = _mm256_set1_pd(m[1][0]),
                  m12 = _mm256_set1_pd(m[1][2]), m20 = _mm256_set1_pd(m[2][0]), m22 = _mm256_set1_pd(m[2][2]);
    const __m256d vux = _mm256_set1_pd(ux), vuy = _mm256_set1_pd(uy), vuw = _mm256_set1_pd(uw);
    const __m256d sign = _mm256_set1_pd(-0.0), least = _mm256_set1_pd(1e-12);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 xf =
            _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x0 + i), _mm_setr_epi32(0, 1, 2, 3))),
                       _mm_set1_ps(0.5f));
        const __m256d xd = _mm256_cvtps_pd(xf);
        __m256d px = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m00, xd), vux), m02);
        __m256d py = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m10, xd), vuy), m12);
        if (!unit) {
            __m256d w = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m20, xd), vuw), m22);
            const __m256d small = _mm256_cmp_pd(_mm256_andnot_pd(sign, w), least, _CMP_LT_OQ);
            w = _mm256_blendv_pd(w, least, small);
            px = _mm256_div_pd(px, w);
            py = _mm256_div_pd(py, w);
        }
        _mm_storeu_ps(xs + i, _mm256_cvtpd_ps(px));
        _mm_storeu_ps(ys + i, _mm256_cvtpd_ps(py));
    }
    // The remaining one to three pixels go to the two-pixel version, with the start column and
    // both arrays moved along.
    if (i < count)
        TransformsRowPositions(m, x0 + i, count - i, y, xs + i, ys + i);
}
#endif

// Combines the sampled run of a row into the target, if there is one, and starts a new run.
inline void TransformsFlushRun(TBitmap32 &dst, const TPixelCombineInfo &combine, const TColor32 *run,
                               int32_t y, int32_t &runStart, int32_t &n)
{
    // CombineLine takes neighbouring pixels, so a run has to be drawn before a skipped pixel opens
    // a gap. With n at 0 nothing is drawn, and runStart at -1 tells the caller that the next
    // sample begins a new run.
    if (n > 0)
        combine.CombineLine(run, dst.PixelPtr(runStart, y), n);
    n = 0;
    runStart = -1;
}

#if defined(QV_TRANSFORMS_AVX2)
// Four bilinear samples at once where their two-by-two blocks lie inside the source: the same
// floors, weights and sums as TTransformsSource::Linear, each 16-bit lane one channel.
__attribute__((target("avx2"))) inline __m256i TransformsDiv255x16(__m256i v)
{
    const __m256i t = _mm256_add_epi16(v, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The weights of four pixels, each spread over its pixel's four channels.
__attribute__((target("avx2"))) inline __m256i TransformsSpreadWeights(__m128i W)
{
    const __m256i wide = _mm256_cvtepu32_epi64(W);
    // The byte shuffle works inside each 128-bit half, so the indices repeat: bytes 0-1 hold the
    // weight of the half's first pixel and bytes 8-9 that of its second. A weight of 64 ends up as
    // four 16-bit lanes of 64.
    const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1,
                                            0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
    return _mm256_shuffle_epi8(wide, spread);
}

// TransformsWeight for four values: widened to double, one half added, then cut. Rounding in float
// here would make some weights differ by one from the scalar path.
__attribute__((target("avx2"))) inline __m128i TransformsRoundWeights(__m128 V)
{
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_cvtps_pd(V), _mm256_set1_pd(0.5)));
}

// Samples pixels I to I + 3 of the row into Out; false, with nothing written, when one of them
// lies outside the source rectangle or has its block on the source's edge.
__attribute__((target("avx2"))) inline bool TransformsLinear4(const TTransformsSource &src,
                                                              const TFloatRect &sr, const float *xs,
                                                              const float *ys, TColor32 *Out)
{
    // xs and ys hold mapped pixel centres, not sample positions; the half pixel is taken off
    // below, after the test against the source rectangle. A NaN fails the ordered comparisons and
    // so refuses the whole group.
    const __m128 px = _mm_loadu_ps(xs), py = _mm_loadu_ps(ys);
    const __m128 inside = _mm_and_ps(
        _mm_and_ps(_mm_cmpge_ps(px, _mm_set1_ps(sr.Left)), _mm_cmplt_ps(px, _mm_set1_ps(sr.Right))),
        _mm_and_ps(_mm_cmpge_ps(py, _mm_set1_ps(sr.Top)), _mm_cmplt_ps(py, _mm_set1_ps(sr.Bottom))));
    const __m128 x = _mm_sub_ps(px, _mm_set1_ps(0.5f)), y = _mm_sub_ps(py, _mm_set1_ps(0.5f));
    const __m128 fx = _mm_floor_ps(x), fy = _mm_floor_ps(y);
    // Far outside the int range the conversion gives INT_MIN, which the bounds below refuse.
    const __m128i ix = _mm_cvttps_epi32(fx), iy = _mm_cvttps_epi32(fy);
    const __m128i blocks = _mm_and_si128(
        _mm_and_si128(_mm_cmpgt_epi32(ix, _mm_set1_epi32(-1)), _mm_cmpgt_epi32(iy, _mm_set1_epi32(-1))),
        _mm_and_si128(_mm_cmplt_epi32(ix, _mm_set1_epi32(src.W - 1)),
                      _mm_cmplt_epi32(iy, _mm_set1_epi32(src.H - 1))));
    // All four pixels have to pass, as Out is written in one piece. On false the caller takes one
    // pixel by itself and tries again from the next.
    if (_mm_movemask_ps(_mm_and_ps(inside, _mm_castsi128_ps(blocks))) != 0xF)
        return false;
    const __m128i wx = TransformsRoundWeights(_mm_mul_ps(_mm_sub_ps(x, fx), _mm_set1_ps(255.0f)));
    const __m128i wy = TransformsRoundWeights(_mm_mul_ps(_mm_sub_ps(y, fy), _mm_set1_ps(255.0f)));
    // Each block's top and bottom pixel pairs, two blocks a vector, straight from the source rows.
    const size_t w = size_t(src.W);
    // The indices are known to be non-negative by now, and the row offset is multiplied in size_t
    // so that it can't overflow 32 bits in a large bitmap.
    const TColor32 *p0 =
        src.Bits + size_t(uint32_t(_mm_cvtsi128_si32(iy))) * w + uint32_t(_mm_cvtsi128_si32(ix));
    const TColor32 *p1 =
        src.Bits + size_t(uint32_t(_mm_extract_epi32(iy, 1))) * w + uint32_t(_mm_extract_epi32(ix, 1));
    const TColor32 *p2 =
        src.Bits + size_t(uint32_t(_mm_extract_epi32(iy, 2))) * w + uint32_t(_mm_extract_epi32(ix, 2));
    const TColor32 *p3 =
        src.Bits + size_t(uint32_t(_mm_extract_epi32(iy, 3))) * w + uint32_t(_mm_extract_epi32(ix, 3));
    // Loads 8 bytes, a pixel and its right neighbour. The test ix < W - 1 above keeps the second
    // one inside the row.
    const auto pair = [](const TColor32 *P) { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(P)); };
    const __m128 top01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(p0), pair(p1)));
    const __m128 top23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(p2), pair(p3)));
    const __m128 bottom01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(p0 + w), pair(p1 + w)));
    const __m128 bottom23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(p2 + w), pair(p3 + w)));
    // Each block's left and right pixels, four pixels a vector.
    const __m128i c00 = _mm_castps_si128(_mm_shuffle_ps(top01, top23, _MM_SHUFFLE(2, 0, 2, 0)));
    // top01 holds left, right, left, right, so the even elements give the left pixels and the odd
    // ones the right pixels, in the order of the four samples.
    const __m128i c10 = _mm_castps_si128(_mm_shuffle_ps(top01, top23, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i c01 = _mm_castps_si128(_mm_shuffle_ps(bottom01, bottom23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i c11 = _mm_castps_si128(_mm_shuffle_ps(bottom01, bottom23, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i wx16 = TransformsSpreadWeights(wx), wy16 = TransformsSpreadWeights(wy);
    const __m256i vx16 = _mm256_sub_epi16(full, wx16), vy16 = _mm256_sub_epi16(full, wy16);
    const __m256i upper =
        TransformsDiv255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(c10), wx16),
                                             _mm256_mullo_epi16(_mm256_cvtepu8_epi16(c00), vx16)));
    const __m256i lower =
        TransformsDiv255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(c11), wx16),
                                             _mm256_mullo_epi16(_mm256_cvtepu8_epi16(c01), vx16)));
    const __m256i mixed = TransformsDiv255x16(
        _mm256_add_epi16(_mm256_mullo_epi16(lower, wy16), _mm256_mullo_epi16(upper, vy16)));
    // Packing works within each 128-bit half, which leaves the wanted pixels in the 64-bit
    // quarters 0 and 2. The constant 0x08 moves those two side by side into the low half.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(mixed, mixed), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Out), _mm256_castsi256_si128(packed));
    return true;
}

// Eight nearest samples at once where all eight lie inside the source rectangle and the source:
// the same floors as TTransformsSource::Nearest. False, with nothing written, otherwise.
__attribute__((target("avx2"))) inline bool TransformsNearest8(const TTransformsSource &src,
                                                               const TFloatRect &sr, const float *xs,
                                                               const float *ys, TColor32 *Out)
{
    const __m256 px = _mm256_loadu_ps(xs), py = _mm256_loadu_ps(ys);
    const __m256 inside =
        _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(px, _mm256_set1_ps(sr.Left), _CMP_GE_OQ),
                                    _mm256_cmp_ps(px, _mm256_set1_ps(sr.Right), _CMP_LT_OQ)),
                      _mm256_and_ps(_mm256_cmp_ps(py, _mm256_set1_ps(sr.Top), _CMP_GE_OQ),
                                    _mm256_cmp_ps(py, _mm256_set1_ps(sr.Bottom), _CMP_LT_OQ)));
    // Taking one half off and adding it back is not folded away: the two steps round just as the
    // scalar path does when it passes fx - 0.5f to Nearest.
    const __m256 half = _mm256_set1_ps(0.5f);
    // The sample's position is the centre's less one half, then rounded by adding it back.
    const __m256i ix = _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_add_ps(_mm256_sub_ps(px, half), half)));
    const __m256i iy = _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_add_ps(_mm256_sub_ps(py, half), half)));
    const __m256i none = _mm256_set1_epi32(-1);
    const __m256i within =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(ix, none), _mm256_cmpgt_epi32(iy, none)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(src.W), ix),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(src.H), iy)));
    if (_mm256_movemask_ps(_mm256_and_ps(inside, _mm256_castsi256_ps(within))) != 0xFF)
        return false;
    // The pixel number is worked out in 32-bit lanes, so it relies on the source having fewer than
    // 2^31 pixels. The gather's factor of 4 is the size of a TColor32 in bytes.
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(iy, _mm256_set1_epi32(src.W)), ix);
    const __m256i c = _mm256_i32gather_epi32(reinterpret_cast<const int *>(src.Bits), index, 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(Out), c);
    return true;
}

// TransformsMatrixRow's row with the processor's AVX2: Step pixels a step by Wide where it can take
// them, one by One where it cannot. Wide is a template argument so that it is inlined.
template <int32_t Step, auto Wide, typename TOne>
__attribute__((target("avx2"))) inline void
TransformsWideRow(TBitmap32 &dst, const TTransformsSource &src, const TMatrix m, const TFloatRect &sr,
                  const TPixelCombineInfo &combine, const TRect &area, int32_t y, TColor32 *run, float *xs,
                  float *ys, TOne One)
{
    // Relies on Wide writing Step pixels when it returns true and none when it returns false.
    // After a refusal one pixel is handled by itself and Wide is tried again at the next, so an
    // edge is passed pixel by pixel and the wide steps resume behind it.
    const int32_t count = area.Width();
    TransformsRowPositionsAvx2(m, area.Left, count, y, xs, ys);
    if (combine.DrawMode == dmOpaque) {
        // An opaque run is a copy: the samples go straight to the target row.
        TColor32 *out = dst.PixelPtr(area.Left, y);
        // Pixels that map outside the source rectangle are passed over and keep what the target
        // already holds.
        for (int32_t i = 0; i < count;) {
            if (i + Step <= count && Wide(src, sr, xs + i, ys + i, out + i)) {
                i += Step;
                continue;
            }
            const float fx = xs[i], fy = ys[i];
            if (fx >= sr.Left && fx < sr.Right && fy >= sr.Top && fy < sr.Bottom)
                out[i] = One(src, fx - 0.5f, fy - 0.5f);
            ++i;
        }
        return;
    }
    int32_t runStart = -1, n = 0;
    for (int32_t i = 0; i < count;) {
        // Wide stores at run + n, and n is never above i, so a step that fits in the row also fits
        // in run, which has room for the area's width.
        if (i + Step <= count && Wide(src, sr, xs + i, ys + i, run + n)) {
            if (runStart < 0)
                runStart = area.Left + i;
            n += Step;
            i += Step;
            continue;
        }
        const float fx = xs[i], fy = ys[i];
        if (fx < sr.Left || fx >= sr.Right || fy < sr.Top || fy >= sr.Bottom) {
            TransformsFlushRun(dst, combine, run, y, runStart, n);
        } else {
            if (runStart < 0)
                runStart = area.Left + i;
            run[n++] = One(src, fx - 0.5f, fy - 0.5f);
        }
        ++i;
    }
    // A run that reaches the end of the row has met no outside pixel to flush it, so it is drawn
    // here.
    if (n > 0)
        combine.CombineLine(run, dst.PixelPtr(runStart, y), n);
}

// The pixels Ix and Ix + 1 of Line mixed across by the weights Wx, Count of them, into Out.
__attribute__((target("avx2"))) void TransformsMixAcross(const TColor32 *Line, const int32_t *Ix,
                                                         const int32_t *Wx, int32_t Count, TColor32 *Out)
{
    // Each entry of Ix must lie from 0 to the row's width less 2, as the pixel after it is read
    // too; TransformsAxisLinearBand passes columns it has checked.
    const __m256i full = _mm256_set1_epi16(255);
    int32_t i = 0;
    for (; i + 4 <= Count; i += 4) {
        const int32_t *c = Ix + i;
        const __m128i q0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(Line + uint32_t(c[0])));
        const __m128i q1 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(Line + uint32_t(c[1])));
        const __m128i q2 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(Line + uint32_t(c[2])));
        const __m128i q3 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(Line + uint32_t(c[3])));
        const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(q0, q1));
        const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(q2, q3));
        const __m128i c0 = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i c1 = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256i w16 =
            TransformsSpreadWeights(_mm_loadu_si128(reinterpret_cast<const __m128i *>(Wx + i)));
        const __m256i mixed = TransformsDiv255x16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(c1), w16),
                             _mm256_mullo_epi16(_mm256_cvtepu8_epi16(c0), _mm256_sub_epi16(full, w16))));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(mixed, mixed), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(Out + i), _mm256_castsi256_si128(packed));
    }
    for (; i < Count; ++i) {
        const TColor32 *q = Line + Ix[i];
        // Giving Mix the same row as top and bottom with a downward weight of 0 leaves just the
        // mix across: 255 · v divided by 255 is v again.
        Out[i] = TTransformsSource::Mix(q[0], q[1], q[0], q[1], uint32_t(Wx[i]), 0);
    }
}

// An opaque linear warp that only scales and moves, as a pan-zoom window does: an output row mixes
// the same two source rows all along, and a column the same two pixels of each row. The mixes
// across are made once for each source row and kept while the next output row needs the row too;
// each pixel has the floors, weights and sums of TTransformsSource::Linear, across then down.
__attribute__((target("avx2"))) void TransformsAxisLinearBand(TBitmap32 &dst, const TTransformsSource &src,
                                                              const TMatrix m, const TFloatRect &sr,
                                                              const TRect &area, int32_t top, int32_t bottom)
{
    // Needs an inverse whose x does not depend on y nor y on x, and whose last row is 0, 0, 1.
    // Transform checks this before choosing this path.
    const int32_t count = area.Width();
    if (count <= 0 || top >= bottom)
        return;
    std::vector<float> xs(size_t(count) + 1), ys(size_t(count) + 1);
    // One row is enough for the columns: with inverse[0][1] at zero, xs is the same for each row
    // of the band. The ys filled here are not used; each row asks for its own y below.
    TransformsRowPositions(m, area.Left, count, top, xs.data(), ys.data());
    // The columns inside the source rectangle, and among them those whose two pixels lie inside the
    // source: one run, as a column's position grows or falls steadily along the row.
    std::vector<int32_t> ix(size_t(count) + 4), wx(size_t(count) + 4);
    std::vector<uint8_t> inside(static_cast<size_t>(count));
    int32_t first = count, last = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float fx = xs[size_t(i)];
        if (fx < sr.Left || fx >= sr.Right)
            continue;
        inside[size_t(i)] = 1;
        const float x = fx - 0.5f, f = TransformsFloor(x);
        ix[size_t(i)] = int32_t(f);
        wx[size_t(i)] = int32_t(TransformsWeight((x - f) * 255.0f));
        // The columns from first to last - 1 can use the quick mix. A column inside the source
        // rectangle but in the outer half pixel, with ix at -1 or W - 1, stays out and is sampled
        // by Linear.
        if (ix[size_t(i)] >= 0 && ix[size_t(i)] < src.W - 1) {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    for (int32_t i = first; i < last; ++i)
        if (!inside[size_t(i)] || ix[size_t(i)] < 0 || ix[size_t(i)] >= src.W - 1) {
            // Not one run after all: the row sampled pixel by pixel.
            first = count;
            // With first at count and last at 0 the span is empty, so the row loop sends each
            // inside column to Linear.
            last = 0;
            break;
        }
    const int32_t span = std::max(0, last - first);
    // Two source rows mixed across, each known by its number.
    struct TAcross {
        // No real row has the number -1, so an unfilled buffer doesn't match a lookup.
        int32_t Row = -1;
        std::vector<TColor32> Pixels;
    };
    TAcross across[2];
    for (TAcross &a : across)
        a.Pixels.resize(size_t(span) + 4);
    // Returns source row Row mixed across, reusing a buffer that already holds it and otherwise
    // overwriting the one that does not hold Keep. The buffers are not resized after this point,
    // so an earlier pointer stays good as long as its row is the one kept.
    const auto mixAcross = [&](int32_t Row, int32_t Keep) -> const TColor32 * {
        for (TAcross &a : across)
            if (a.Row == Row)
                return a.Pixels.data();
        TAcross &a = across[0].Row == Keep ? across[1] : across[0];
        a.Row = Row;
        TransformsMixAcross(src.Bits + size_t(Row) * size_t(src.W), ix.data() + first, wx.data() + first,
                            span, a.Pixels.data());
        return a.Pixels.data();
    };
    for (int32_t y = top; y < bottom; ++y) {
        float px, py;
        // Asking for one pixel is enough, as y is the same along the whole row when inverse[1][0]
        // is zero.
        TransformsRowPositions(m, area.Left, 1, y, &px, &py);
        if (py < sr.Top || py >= sr.Bottom)
            continue;
        const float yv = py - 0.5f, fy = TransformsFloor(yv);
        const int32_t iy = int32_t(fy);
        const uint32_t wy = TransformsWeight((yv - fy) * 255.0f);
        TColor32 *out = dst.PixelPtr(area.Left, y);
        // False when one of the two source rows would lie outside the bitmap, as in the outer half
        // row. Each inside column then goes through Linear and its PixelAccess.
        const bool rows = iy >= 0 && iy < src.H - 1 && span > 0;
        for (int32_t i = 0; i < count; ++i)
            if (inside[size_t(i)] && (!rows || i < first || i >= last))
                out[i] = src.Linear(xs[size_t(i)] - 0.5f, yv);
        if (!rows)
            continue;
        // Naming the other row as Keep is what makes the reuse work. Going down from iy = 5 to 6,
        // row 6 is found and row 7 replaces row 5; in a picture flipped top to bottom, going from
        // 5 to 4, row 4 replaces row 6 and row 5 is found. The second call also keeps upper from
        // being overwritten.
        const TColor32 *upper = mixAcross(iy, iy + 1);
        const TColor32 *lower = mixAcross(iy + 1, iy);
        const __m256i w16 = _mm256_set1_epi16(int16_t(wy)), v16 = _mm256_set1_epi16(int16_t(255 - wy));
        TColor32 *o = out + first;
        int32_t i = 0;
        for (; i + 4 <= span; i += 4) {
            const __m256i u =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(upper + i)));
            const __m256i l =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(lower + i)));
            const __m256i mixed =
                TransformsDiv255x16(_mm256_add_epi16(_mm256_mullo_epi16(l, w16), _mm256_mullo_epi16(u, v16)));
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(mixed, mixed), 0x08);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i), _mm256_castsi256_si128(packed));
        }
        // The pixels are already mixed across, so Mix gets each one as both left and right with a
        // weight of 0 and mixes downwards by wy.
        for (; i < span; ++i)
            o[i] = TTransformsSource::Mix(upper[i], upper[i], lower[i], lower[i], 0, wy);
    }
}

// The nearest row eight pixels a step, the linear one four.
__attribute__((target("avx2"))) void TransformsNearestRowAvx2(TBitmap32 &dst, const TTransformsSource &src,
                                                              const TMatrix m, const TFloatRect &sr,
                                                              const TPixelCombineInfo &combine,
                                                              const TRect &area, int32_t y, TColor32 *run,
                                                              float *xs, float *ys)
{
    TransformsWideRow<8, TransformsNearest8>(
        dst, src, m, sr, combine, area, y, run, xs, ys,
        [](const TTransformsSource &S, float X, float Y) { return S.Nearest(X, Y); });
}

// Groups of four that touch the source's edge are refused by TransformsLinear4 and come out of
// Linear one by one, which sends the edge blocks through PixelAccess.
__attribute__((target("avx2"))) void TransformsLinearRowAvx2(TBitmap32 &dst, const TTransformsSource &src,
                                                             const TMatrix m, const TFloatRect &sr,
                                                             const TPixelCombineInfo &combine,
                                                             const TRect &area, int32_t y, TColor32 *run,
                                                             float *xs, float *ys)
{
    TransformsWideRow<4, TransformsLinear4>(
        dst, src, m, sr, combine, area, y, run, xs, ys,
        [](const TTransformsSource &S, float X, float Y) { return S.Linear(X, Y); });
}
#endif

// Whether the rows of several pixels a step can run here.
bool TransformsWide()
{
#if defined(QV_TRANSFORMS_AVX2)
    // The processor is asked once and the answer kept; the initialisation of a function's static
    // is guarded, so bands may call this at the same time.
    static const bool Has = __builtin_cpu_supports("avx2");
    return Has;
#else
    return false;
#endif
}

// One destination row through a matrix: the pixels whose centres map inside the source rectangle
// sampled, and their runs combined.
template <TTransformsSampling Sampling>
void TransformsMatrixRow(TBitmap32 &dst, const TTransformsSource &src, const TCustomResampler &resampler,
                         const TMatrix m, const TFloatRect &sr, const TPixelCombineInfo &combine,
                         const TRect &area, int32_t y, TColor32 *run, float *xs, float *ys)
{
#if defined(QV_TRANSFORMS_AVX2)
    // Settled at compile time for each sampling. In a build without the AVX2 code the two Avx2
    // tags fall through to the scalar branches below.
    if constexpr (Sampling == tsgLinearAvx2) {
        TransformsLinearRowAvx2(dst, src, m, sr, combine, area, y, run, xs, ys);
        return;
    }
    if constexpr (Sampling == tsgNearestAvx2) {
        TransformsNearestRowAvx2(dst, src, m, sr, combine, area, y, run, xs, ys);
        return;
    }
#endif
    const int32_t count = area.Width();
    TransformsRowPositions(m, area.Left, count, y, xs, ys);
    int32_t runStart = -1, n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float fx = xs[i], fy = ys[i];
        // The rectangle is half open, so a centre exactly on Right or Bottom is left out. Two
        // warps sharing that edge then don't both draw the pixel.
        if (fx < sr.Left || fx >= sr.Right || fy < sr.Top || fy >= sr.Bottom) {
            TransformsFlushRun(dst, combine, run, y, runStart, n);
            continue;
        }
        if (runStart < 0)
            runStart = area.Left + i;
        if constexpr (Sampling == tsgLinear || Sampling == tsgLinearAvx2)
            run[n++] = src.Linear(fx - 0.5f, fy - 0.5f);
        else if constexpr (Sampling == tsgNearest || Sampling == tsgNearestAvx2)
            run[n++] = src.Nearest(fx - 0.5f, fy - 0.5f);
        else
            run[n++] = resampler.GetSampleFloat(src.Bitmap, fx - 0.5f, fy - 0.5f);
    }
    if (n > 0)
        combine.CombineLine(run, dst.PixelPtr(runStart, y), n);
}

} // namespace

// False tells Transform that there is no matrix to use, so it calls ReverseTransform for each
// pixel. A new kind of transformation works without overriding this, but more slowly.
bool TTransformation::ReverseMatrix(TFloatMatrix &) const
{
    return false;
}

// A singular matrix gives false and leaves m as it was.
bool TAffineTransformation::ReverseMatrix(TFloatMatrix &m) const
{
    return Invert(Matrix, m);
}

bool TProjectiveTransformation::ReverseMatrix(TFloatMatrix &m) const
{
    if (!Prepare())
        return false;
    // The caller gets its own copy, so later changes to the corners, or another Prepare, don't
    // touch a warp in progress.
    std::copy(&FInv[0][0], &FInv[0][0] + 9, &m[0][0]);
    return true;
}

// Draws with the source's own resampler and its own draw mode, combine mode and alpha.
void Transform(TBitmap32 &dst, const TBitmap32 &src, const TTransformation &transformation)
{
    Transform(dst, src, transformation, src.Resampler(), TPixelCombineInfo::From(src));
}

void Transform(TBitmap32 &dst, const TBitmap32 &src, const TTransformation &transformation,
               const TCustomResampler &resampler, const TPixelCombineInfo &combine)
{
    if (dst.Empty() || src.Empty())
        return;
    // Drawing a bitmap onto itself would sample pixels that are already overwritten, so the source
    // is copied first. The copy is a different object, so the call below doesn't come back here.
    if (&dst == &src) {
        TBitmap32 copy;
        copy.Assign(src);
        Transform(dst, copy, transformation, resampler, combine);
        return;
    }
    // The source rectangle is cut to the bitmap, and the same rectangle then decides which mapped
    // centres count as inside.
    TFloatRect sr = transformation.SrcRect();
    sr.Left = std::max(sr.Left, 0.0f);
    sr.Top = std::max(sr.Top, 0.0f);
    sr.Right = std::min(sr.Right, TFloat(src.Width()));
    sr.Bottom = std::min(sr.Bottom, TFloat(src.Height()));
    if (sr.Right <= sr.Left || sr.Bottom <= sr.Top)
        return;
    // The bounds are rounded outwards and cut to the clip rectangle. This only limits the pixels
    // that are visited; the test on each mapped centre decides what is drawn. Rows are written
    // through PixelPtr without another check, so area must stay inside dst.
    TRect area;
    if (!IntersectRect(area, MakeRect(transformation.GetTransformedBounds(sr), rrOutside), dst.ClipRect()))
        return;
    std::vector<TColor32> run(size_t(area.Width()));
    double inverse[3][3];
    if (transformation.ReverseMatrix(inverse)) {
        // The draft resampler samples single pixels the way the nearest one does.
        const std::type_info &kind = typeid(resampler);
        // typeid compares the exact class. A class derived from TLinearResampler counts as
        // tsgOther, so its own GetSampleFloat is called instead of being replaced by the built-in
        // formula.
        const TTransformsSampling sampling =
            kind == typeid(TLinearResampler)                                       ? tsgLinear
            : kind == typeid(TNearestResampler) || kind == typeid(TDraftResampler) ? tsgNearest
                                                                                   : tsgOther;
        const TTransformsSource source{src, src.Bits(), src.Width(), src.Height()};
        // Large warps are cut into bands of rows drawn side by side: each band writes its own rows
        // and reads the source only. A custom combine handler is the caller's code and is left
        // on the caller's thread, as are the other resamplers.
        const int32_t height = area.Height();
        int32_t bands = 1;
        // A 1024 x 1000 area on 6 cores gives min(6, 1000 / 64 = 15) = 6 bands. An 8000 x 40 area
        // is large enough too, but 40 / 64 is 0, which the clamp raises to a single band.
        if (sampling != tsgOther && combine.DrawMode != dmCustom &&
            int64_t(area.Width()) * height >= TransformsBandPixels)
            bands =
                std::clamp(std::min(rtl::UsableCores(), height / TransformsBandRows), 1, TransformsMaxBands);
        // Each band has its own scratch row and positions, so bands running together share no
        // memory they write to except separate rows of dst.
        struct TBand {
            std::vector<TColor32> Run;
            std::vector<float> Xs, Ys;
        };
        std::vector<TBand> buffers(static_cast<size_t>(bands));
        for (TBand &b : buffers) {
            b.Run.resize(run.size());
            b.Xs.resize(run.size());
            b.Ys.resize(run.size());
        }
        // A warp that only scales and moves, drawn opaque, mixes whole rows.
        bool axisLinear = false;
#if defined(QV_TRANSFORMS_AVX2)
        // The opaque mode is required because TransformsAxisLinearBand writes straight to the
        // target without a combine step. The comparisons are exact on purpose: an inverse that
        // misses by a rounding error takes the general linear rows instead.
        axisLinear = sampling == tsgLinear && TransformsWide() && combine.DrawMode == dmOpaque &&
                     inverse[0][1] == 0.0 && inverse[1][0] == 0.0 && inverse[2][0] == 0.0 &&
                     inverse[2][1] == 0.0 && inverse[2][2] == 1.0;
#endif
        const auto band = [&](int32_t Index) {
            TBand &b = buffers[size_t(Index)];
            // Neighbouring bands use the same formula for their common edge, so no row is missed
            // or drawn twice: 100 rows in 3 bands split into 0-33, 33-66 and 66-100, ends
            // excluded. The product is 64-bit so that it can't overflow.
            const int32_t top = area.Top + int32_t(int64_t(height) * Index / bands);
            const int32_t bottom = area.Top + int32_t(int64_t(height) * (Index + 1) / bands);
            // The sampling travels as a type, so each kind gets its own compiled row function and
            // the choice is made once per band, not at each pixel.
            const auto rows = [&](auto Sampling) {
                for (int32_t y = top; y < bottom; ++y)
                    TransformsMatrixRow<decltype(Sampling)::value>(dst, source, resampler, inverse, sr,
                                                                   combine, area, y, b.Run.data(),
                                                                   b.Xs.data(), b.Ys.data());
            };
            if (axisLinear)
                TransformsAxisLinearBand(dst, source, inverse, sr, area, top, bottom);
            else if (sampling == tsgLinear && TransformsWide())
                rows(std::integral_constant<TTransformsSampling, tsgLinearAvx2>{});
            else if (sampling == tsgLinear)
                rows(std::integral_constant<TTransformsSampling, tsgLinear>{});
            else if (sampling == tsgNearest && TransformsWide())
                rows(std::integral_constant<TTransformsSampling, tsgNearestAvx2>{});
            else if (sampling == tsgNearest)
                rows(std::integral_constant<TTransformsSampling, tsgNearest>{});
            else
                rows(std::integral_constant<TTransformsSampling, tsgOther>{});
        };
        // The band function works on buffers, inverse and area by reference, so this relies on
        // RunBands returning after the last band has finished. Changed then reports the whole warp
        // once, from the caller's thread.
        rtl::RunBands(bands, band);
        dst.Changed();
        return;
    }
    // The path for transformations that give no matrix. It uses the same centres, the same
    // half-open test and the same runs as TransformsMatrixRow, but maps and samples through
    // virtual calls on the caller's thread.
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        int32_t runStart = -1;
        int32_t n = 0;
        auto flush = [&]() {
            if (n > 0)
                combine.CombineLine(run.data(), dst.PixelPtr(runStart, y), n);
            n = 0;
            runStart = -1;
        };
        for (int32_t x = area.Left; x < area.Right; ++x) {
            // The pixel's centre is mapped, not its corner, so the half added here is taken off
            // again before sampling: a centre mapped to 3.5 is source pixel 3 exactly.
            const TFloatPoint p = transformation.ReverseTransform(TFloatPoint{x + 0.5f, y + 0.5f});
            if (p.X < sr.Left || p.X >= sr.Right || p.Y < sr.Top || p.Y >= sr.Bottom) {
                flush();
                continue;
            }
            if (runStart < 0)
                runStart = x;
            run[size_t(n++)] = resampler.GetSampleFloat(src, p.X - 0.5f, p.Y - 0.5f);
        }
        // A run belongs to one row, so it has to be drawn before y moves on.
        flush();
    }
    dst.Changed();
}
