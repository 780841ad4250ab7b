#include "platform/gr32/Transforms.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

using TMatrix = double[3][3];

void Mul(const TMatrix a, const TMatrix b, TMatrix out)
{
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = r[i][j];
}

bool Invert(const TMatrix m, TMatrix out)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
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
    return FixedPoint(Transform(FloatPoint(p)));
}

TFixedPoint TTransformation::ReverseTransform(const TFixedPoint &p) const
{
    return FixedPoint(ReverseTransform(FloatPoint(p)));
}

TFloatRect TTransformation::GetTransformedBounds(const TFloatRect &r) const
{
    const TFloatPoint c[4] = {Transform(TFloatPoint{r.Left, r.Top}), Transform(TFloatPoint{r.Right, r.Top}),
                              Transform(TFloatPoint{r.Right, r.Bottom}),
                              Transform(TFloatPoint{r.Left, r.Bottom})};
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

void TAffineTransformation::Rotate(double cx, double cy, double alpha)
{
    const double a = alpha * std::numbers::pi / 180.0;
    const double s = std::sin(a), c = std::cos(a);
    Translate(-cx, -cy);
    const double m[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    Multiply(m);
    Translate(cx, cy);
}

void TAffineTransformation::Skew(double fx, double fy)
{
    const double m[3][3] = {{1, fx, 0}, {fy, 1, 0}, {0, 0, 1}};
    Multiply(m);
}

TFloatPoint TAffineTransformation::Transform(const TFloatPoint &p) const
{
    return Apply(Matrix, p);
}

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
    const float key[12] = {
        X0, Y0, X1, Y1, X2, Y2, X3, Y3, FSrcRect.Left, FSrcRect.Top, FSrcRect.Right, FSrcRect.Bottom};
    if (FPrepared && std::equal(key, key + 12, FKey))
        return FValid;
    std::copy(key, key + 12, FKey);
    FPrepared = true;
    FValid = Matrices(FFwd, FInv);
    return FValid;
}

bool TProjectiveTransformation::Matrices(double fwd[3][3], double inv[3][3]) const
{
    const double w = FSrcRect.Width(), h = FSrcRect.Height();
    if (std::fabs(w) < 1e-12 || std::fabs(h) < 1e-12)
        return false;
    // Unit square onto the quadrilateral.
    const double px = double(X0) - X1 + X2 - X3, py = double(Y0) - Y1 + Y2 - Y3;
    double q[3][3];
    if (std::fabs(px) < 1e-9 && std::fabs(py) < 1e-9) {
        const double m[3][3] = {
            {double(X1) - X0, double(X2) - X1, X0}, {double(Y1) - Y0, double(Y2) - Y1, Y0}, {0, 0, 1}};
        std::copy(&m[0][0], &m[0][0] + 9, &q[0][0]);
    } else {
        const double dx1 = double(X1) - X2, dx2 = double(X3) - X2, dy1 = double(Y1) - Y2,
                     dy2 = double(Y3) - Y2;
        const double del = dx1 * dy2 - dx2 * dy1;
        if (std::fabs(del) < 1e-12)
            return false;
        const double g = (px * dy2 - dx2 * py) / del, hh = (dx1 * py - px * dy1) / del;
        const double m[3][3] = {
            {X1 - X0 + g * X1, X3 - X0 + hh * X3, X0}, {Y1 - Y0 + g * Y1, Y3 - Y0 + hh * Y3, Y0}, {g, hh, 1}};
        std::copy(&m[0][0], &m[0][0] + 9, &q[0][0]);
    }
    const double s[3][3] = {{1 / w, 0, -FSrcRect.Left / w}, {0, 1 / h, -FSrcRect.Top / h}, {0, 0, 1}};
    Mul(q, s, fwd);
    return Invert(fwd, inv);
}

TFloatPoint TProjectiveTransformation::Transform(const TFloatPoint &p) const
{
    return Prepare() ? Apply(FFwd, p) : TFloatPoint{};
}

TFloatPoint TProjectiveTransformation::ReverseTransform(const TFloatPoint &p) const
{
    return Prepare() ? Apply(FInv, p) : TFloatPoint{};
}

// ---- Transform

void Transform(TBitmap32 &dst, const TBitmap32 &src, const TTransformation &transformation)
{
    if (dst.Empty() || src.Empty())
        return;
    if (&dst == &src) {
        TBitmap32 copy;
        copy.Assign(src);
        Transform(dst, copy, transformation);
        return;
    }
    TFloatRect sr = transformation.SrcRect();
    sr.Left = std::max(sr.Left, 0.0f);
    sr.Top = std::max(sr.Top, 0.0f);
    sr.Right = std::min(sr.Right, TFloat(src.Width()));
    sr.Bottom = std::min(sr.Bottom, TFloat(src.Height()));
    if (sr.Right <= sr.Left || sr.Bottom <= sr.Top)
        return;
    TRect area;
    if (!IntersectRect(area, MakeRect(transformation.GetTransformedBounds(sr), rrOutside), dst.ClipRect()))
        return;
    const TCustomResampler &resampler = src.Resampler();
    const TPixelCombineInfo combine = TPixelCombineInfo::From(src);
    std::vector<TColor32> run(size_t(area.Width()));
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
            const TFloatPoint p = transformation.ReverseTransform(TFloatPoint{x + 0.5f, y + 0.5f});
            if (p.X < sr.Left || p.X >= sr.Right || p.Y < sr.Top || p.Y >= sr.Bottom) {
                flush();
                continue;
            }
            if (runStart < 0)
                runStart = x;
            run[size_t(n++)] = resampler.GetSampleFloat(src, p.X - 0.5f, p.Y - 0.5f);
        }
        flush();
    }
    dst.Changed();
}
