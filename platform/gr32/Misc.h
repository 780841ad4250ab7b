#pragma once
// Curve point generators: turn control points into the points of a flattened curve, close
// enough for drawing (within a quarter pixel). Each result starts at the first control point
// and ends at the last.
#include "platform/gr32/GR32.h"

// Cubic Bézier segments: anchors at indices 0, 3, 6, … with two control points between
// neighbouring anchors. Points after the last full segment are joined by straight lines.
TArrayOfFixedPoint CubicBezierPoints(const TArrayOfFixedPoint &pts);
// Quadratic Bézier segments: anchors at even indices, one control point between them. A last
// odd point is joined by a straight line.
TArrayOfFixedPoint QuadraticBezierPoints(const TArrayOfFixedPoint &pts);
// A smooth cubic curve through every point (tangents from the neighbouring points).
TArrayOfFixedPoint CubicSplinePoints(const TArrayOfFixedPoint &pts);
// A smooth quadratic curve: from the first point towards each inner point in turn, passing the
// midpoints between inner points, to the last point.
TArrayOfFixedPoint QuadraticSplinePoints(const TArrayOfFixedPoint &pts);

// The closed contour of the ellipse inscribed in a rectangle.
TArrayOfFixedPoint EllipsePoints(const TFloatRect &r);
