#pragma once
// Geometric transformations of a source rectangle and Transform, which warps a bitmap with one.
#include "platform/gr32/GR32.h"

class TBitmap32;
class TCustomResampler;
struct TPixelCombineInfo;

using TFloatMatrix = double[3][3];

class TTransformation
{
public:
    virtual ~TTransformation() = default;
    TFloatRect SrcRect() const { return FSrcRect; }
    void SetSrcRect(const TFloatRect &r) { FSrcRect = r; }
    virtual TFloatPoint Transform(const TFloatPoint &p) const = 0;
    // The inverse mapping; a transformation that cannot be inverted gives (0, 0).
    virtual TFloatPoint ReverseTransform(const TFloatPoint &p) const = 0;
    // The matrix ReverseTransform applies, for the transformations that are one (with its w
    // division); false for the others and for one that cannot be inverted.
    virtual bool ReverseMatrix(TFloatMatrix &m) const;
    TFixedPoint Transform(const TFixedPoint &p) const;
    TFixedPoint ReverseTransform(const TFixedPoint &p) const;
    // Bounding box of the transformed corners of r (of SrcRect without argument).
    TFloatRect GetTransformedBounds() const { return GetTransformedBounds(FSrcRect); }
    TFloatRect GetTransformedBounds(const TFloatRect &r) const;

protected:
    TFloatRect FSrcRect;
};

// Operations compose in call order: each new one applies after the ones before.
class TAffineTransformation : public TTransformation
{
public:
    TAffineTransformation() { Clear(); }
    void Clear(); // identity
    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    void Scale(double s) { Scale(s, s); }
    // Turns by alpha degrees about (cx, cy): a point (x, y) relative to the centre goes to
    // (x cos a + y sin a, -x sin a + y cos a), counter-clockwise on a y-down screen.
    void Rotate(double cx, double cy, double alpha);
    void Rotate(double alpha) { Rotate(0, 0, alpha); }
    // x' = x + fx * y, y' = y + fy * x.
    void Skew(double fx, double fy);
    TFloatPoint Transform(const TFloatPoint &p) const override;
    TFloatPoint ReverseTransform(const TFloatPoint &p) const override;
    bool ReverseMatrix(TFloatMatrix &m) const override;
    using TTransformation::ReverseTransform;
    using TTransformation::Transform;
    // Row-major: x' = M[0][0] x + M[0][1] y + M[0][2], y' = M[1][0] x + M[1][1] y + M[1][2].
    double Matrix[3][3];

private:
    void Multiply(const double m[3][3]);
};

// Maps the corners of SrcRect (top left, top right, bottom right, bottom left) onto
// (X0, Y0) .. (X3, Y3).
class TProjectiveTransformation : public TTransformation
{
public:
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
    TFloatPoint Transform(const TFloatPoint &p) const override;
    TFloatPoint ReverseTransform(const TFloatPoint &p) const override;
    bool ReverseMatrix(TFloatMatrix &m) const override;
    using TTransformation::ReverseTransform;
    using TTransformation::Transform;

private:
    // Updates the cached matrices when a corner or SrcRect changed; false when the
    // quadrilateral or the source rectangle is degenerate.
    bool Prepare() const;
    bool Matrices(double fwd[3][3], double inv[3][3]) const;
    mutable float FKey[12] = {};
    mutable bool FPrepared = false;
    mutable bool FValid = false;
    mutable double FFwd[3][3] = {};
    mutable double FInv[3][3] = {};
};

// Draws src through transformation onto dst (inside dst's clip rectangle), sampling with src's
// resampler and combining with src's draw mode, combine mode and master alpha. Only destination
// pixels whose centre maps inside the transformation's SrcRect (clipped to src) are drawn.
void Transform(TBitmap32 &dst, const TBitmap32 &src, const TTransformation &transformation);
// The same with the sampling and combining given, whatever src's own are.
void Transform(TBitmap32 &dst, const TBitmap32 &src, const TTransformation &transformation,
               const TCustomResampler &resampler, const TPixelCombineInfo &combine);
