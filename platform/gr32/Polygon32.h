#pragma once
// Polygons of 16.16 fixed-point contours, filled by a scanline rasteriser with exact area
// coverage for anti-aliasing, and the fillers that colour them.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/GR32.h"

#include <cstdint>

class TTransformation;

struct TFixedRect {
    TFixed Left = 0;
    TFixed Top = 0;
    TFixed Right = 0;
    TFixed Bottom = 0;
    constexpr bool operator==(const TFixedRect &) const = default;
};

enum TPolyFillMode { pfAlternate, pfWinding };

// Every mode gives exact area coverage; the sample counts of the names are not used as such.
enum TAntialiasMode { am32times, am16times, am8times, am4times, am2times, amNone };

// Supplies the colours of a polygon fill and blends them into a run of pixels.
class TCustomPolygonFiller
{
public:
    virtual ~TCustomPolygonFiller() = default;
    // Dst points at pixel (X, Y) of the target; Coverage holds Length values 0..255, the part
    // of each pixel the polygon covers. CombineMode is the target bitmap's.
    virtual void FillLine(TColor32 *Dst, int32_t X, int32_t Y, int32_t Length, const uint8_t *Coverage,
                          TCombineMode CombineMode) = 0;
};

// Fills with a pattern bitmap tiled from the target's origin (OffsetX, OffsetY move it). A pattern
// in dmOpaque draw mode paints its pixels as opaque; otherwise their alpha and the pattern's
// master alpha weigh the blend.
class TBitmapPolygonFiller : public TCustomPolygonFiller
{
public:
    TBitmap32 *Pattern() const { return FPattern; }
    void SetPattern(TBitmap32 *p) { FPattern = p; }
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;

    void FillLine(TColor32 *Dst, int32_t X, int32_t Y, int32_t Length, const uint8_t *Coverage,
                  TCombineMode CombineMode) override;

private:
    TBitmap32 *FPattern = nullptr;
};

// One or more contours. A new polygon holds one empty contour; NewLine starts another.
class TPolygon32
{
public:
    TPolygon32() = default;
    TPolygon32(const TPolygon32 &) = default;
    TPolygon32 &operator=(const TPolygon32 &) = default;

    // Copies contours and properties.
    void Assign(const TPolygon32 &src) { *this = src; }
    // Back to one empty contour; properties stay.
    void Clear();
    void NewLine();
    void Add(const TFixedPoint &p);
    void AddPoints(const TFixedPoint *first, int32_t count);
    void AddPoints(const TArrayOfFixedPoint &pts) { AddPoints(pts.data(), int32_t(pts.size())); }
    void Offset(TFixed dx, TFixed dy);
    // Maps every point through the transformation.
    void Transform(const TTransformation &t);

    const TArrayOfArrayOfFixedPoint &Points() const { return FPoints; }
    TArrayOfArrayOfFixedPoint &Points() { return FPoints; }
    void SetPoints(const TArrayOfArrayOfFixedPoint &pts);
    // Number of points over all contours.
    int32_t PointCount() const;

    bool Antialiased() const { return FAntialiased; }
    void SetAntialiased(bool v) { FAntialiased = v; }
    TAntialiasMode AntialiasMode() const { return FAntialiasMode; }
    void SetAntialiasMode(TAntialiasMode m) { FAntialiasMode = m; }
    TPolyFillMode FillMode() const { return FFillMode; }
    void SetFillMode(TPolyFillMode m) { FFillMode = m; }
    // Whether contours close back to their first point when their edges are drawn; fills always
    // treat contours as closed.
    bool Closed() const { return FClosed; }
    void SetClosed(bool v) { FClosed = v; }

    // Bounds of all points; all zero when there are none.
    TFixedRect GetBoundingRect() const;

    // Fills with the bitmap's combine mode, clipped to its ClipRect. A colour is weighed by its
    // alpha and the bitmap's master alpha.
    void DrawFill(TBitmap32 &bitmap, TColor32 color) const;
    void DrawFill(TBitmap32 &bitmap, TCustomPolygonFiller &filler) const;
    // One-pixel outline of the contours (closed when Closed).
    void DrawEdge(TBitmap32 &bitmap, TColor32 color) const;
    void Draw(TBitmap32 &bitmap, TColor32 outlineColor, TColor32 fillColor) const;
    void Draw(TBitmap32 &bitmap, TColor32 outlineColor, TCustomPolygonFiller &filler) const;

private:
    TArrayOfArrayOfFixedPoint FPoints = TArrayOfArrayOfFixedPoint(1);
    bool FAntialiased = false;
    TAntialiasMode FAntialiasMode = am32times;
    TPolyFillMode FFillMode = pfAlternate;
    bool FClosed = true;
};
