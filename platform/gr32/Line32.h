#pragma once
// Thick polylines: the outline of a line of a given width with join and end styles, and its
// anti-aliased drawing.
#include "platform/gr32/GR32.h"

#include <cstdint>

class TBitmap32;
class TCustomPolygonFiller;

enum TJoinStyle { jsBevelled, jsRounded, jsMitered };
// esClosed joins the last point back to the first and has no ends.
enum TEndStyle { esButt, esSquared, esRounded, esClosed };

class TLine32
{
public:
    TJoinStyle JoinStyle() const { return FJoinStyle; }
    void SetJoinStyle(TJoinStyle s) { FJoinStyle = s; }
    TEndStyle EndStyle() const { return FEndStyle; }
    void SetEndStyle(TEndStyle s) { FEndStyle = s; }

    void SetPoints(const TArrayOfFixedPoint &pts);
    void SetPoints(const TArrayOfFloatPoint &pts) { FPoints = pts; }
    void AddPoints(const TArrayOfFloatPoint &pts);
    const TArrayOfFloatPoint &Points() const { return FPoints; }

    // An open line: the whole outline of the thick line, ends included. A closed line: the
    // contour offset by half the width away from the enclosed area. Empty for fewer than two
    // distinct points or a width that is not positive.
    TArrayOfFixedPoint GetOuterEdge(float width) const;
    // A closed line: the contour offset by half the width towards the enclosed area; empty for
    // an open line. Outer and inner edge filled with pfAlternate give the band of the line.
    TArrayOfFixedPoint GetInnerEdge(float width) const;

    // Fills the thick line (anti-aliased, with the bitmap's combine mode); an edge colour with
    // non-zero alpha also outlines it one pixel wide.
    void Draw(TBitmap32 &bitmap, float width, TColor32 color, TColor32 edgeColor = 0) const;
    void Draw(TBitmap32 &bitmap, float width, TCustomPolygonFiller &filler, TColor32 edgeColor = 0) const;

private:
    TArrayOfArrayOfFixedPoint StrokeContours(float width) const;

    TArrayOfFloatPoint FPoints;
    TJoinStyle FJoinStyle = jsBevelled;
    TEndStyle FEndStyle = esButt;
};
