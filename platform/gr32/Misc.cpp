/*
 * Flattens Bezier curves, splines and ellipses into fixed-point polylines. The Bezier and spline
 * functions reduce their input to single cubic or quadratic segments, whose step count follows
 * from how strongly they bend. Each segment appends its points without its start, so the caller
 * puts the first point in and the segments then chain without repeats. The work is done in double
 * and rounded to fixed point when a point is stored.
 */
#include "platform/gr32/Misc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

struct P {
    double X, Y;
};
P ToP(const TFixedPoint &f)
{
    return {FixedToFloat(f.X), FixedToFloat(f.Y)};
}
TFixedPoint ToFixed(P p)
{
    return {Fixed(p.X), Fixed(p.Y)};
}

// Limits the points per segment; a cubic whose second difference exceeds about 333,000 pixels gets
// longer chords than the tolerance asks for.
constexpr int kMaxSteps = 1000;

// Uniform steps whose chords stay within a quarter pixel of the curve: a cubic deviates by at
// most 3/4 of its largest second difference over the square of the step count, a quadratic by
// a quarter of its second difference.
int CubicSteps(P p0, P p1, P p2, P p3)
{
    const double d = std::max(std::hypot(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y),
                              std::hypot(p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y));
    // Solving 3/4 * d / n² = 1/4 for n gives the square root of 3d: d = 48 takes 12 steps. A
    // segment with evenly spaced control points has d = 0 and becomes a single chord.
    return std::clamp(int(std::ceil(std::sqrt(3 * d))), 1, kMaxSteps);
}

int QuadraticSteps(P p0, P p1, P p2)
{
    const double d = std::hypot(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y);
    // Here d / 4 / n² = 1/4 gives n as the square root of d, so d = 100 takes 10 steps.
    return std::clamp(int(std::ceil(std::sqrt(d))), 1, kMaxSteps);
}

// Appends the points after p0 up to (and including) the exact end point.
void AddCubic(TArrayOfFixedPoint &out, P p0, P p1, P p2, P p3, const TFixedPoint &end)
{
    const int n = CubicSteps(p0, p1, p2, p3);
    for (int k = 1; k < n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(
            ToFixed({a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y}));
    }
    // The end point is stored as passed in, not evaluated, so that no rounding opens a gap to the
    // next segment.
    out.push_back(end);
}

void AddQuadratic(TArrayOfFixedPoint &out, P p0, P p1, P p2, const TFixedPoint &end)
{
    const int n = QuadraticSteps(p0, p1, p2);
    for (int k = 1; k < n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        const double a = u * u, b = 2 * u * t, c = t * t;
        out.push_back(ToFixed({a * p0.X + b * p1.X + c * p2.X, a * p0.Y + b * p1.Y + c * p2.Y}));
    }
    out.push_back(end);
}

} // namespace

TArrayOfFixedPoint CubicBezierPoints(const TArrayOfFixedPoint &pts)
{
    if (pts.size() < 2)
        return pts;
    TArrayOfFixedPoint out{pts[0]};
    size_t i = 0;
    // Neighbouring segments share a point, hence the step of 3: 7 points make two segments.
    for (; i + 3 < pts.size(); i += 3)
        AddCubic(out, ToP(pts[i]), ToP(pts[i + 1]), ToP(pts[i + 2]), ToP(pts[i + 3]), pts[i + 3]);
    // Points that do not complete a segment are appended as they are and so become straight lines:
    // with 6 points, the last two follow the one cubic.
    out.insert(out.end(), pts.begin() + i + 1, pts.end());
    return out;
}

TArrayOfFixedPoint QuadraticBezierPoints(const TArrayOfFixedPoint &pts)
{
    if (pts.size() < 2)
        return pts;
    TArrayOfFixedPoint out{pts[0]};
    size_t i = 0;
    // Segments share their end points: 5 points make two curves, while with 4 the last point is
    // joined by a straight line.
    for (; i + 2 < pts.size(); i += 2)
        AddQuadratic(out, ToP(pts[i]), ToP(pts[i + 1]), ToP(pts[i + 2]), pts[i + 2]);
    out.insert(out.end(), pts.begin() + i + 1, pts.end());
    return out;
}

// The curve passes through each given point. Its tangent at an inner point is parallel to the line
// between the two neighbours, which keeps the joins smooth; at the ends the missing neighbour is
// replaced by the end point itself.
TArrayOfFixedPoint CubicSplinePoints(const TArrayOfFixedPoint &pts)
{
    if (pts.size() < 3)
        return pts;
    const size_t n = pts.size();
    TArrayOfFixedPoint out{pts[0]};
    for (size_t i = 0; i + 1 < n; ++i) {
        const P prev = ToP(pts[i > 0 ? i - 1 : 0]), a = ToP(pts[i]), b = ToP(pts[i + 1]);
        const P next = ToP(pts[std::min(i + 2, n - 1)]);
        // A sixth of the distance between the neighbours puts evenly spaced points on an even
        // line: for 0, 6, 12, 18 the middle segment gets the control points 8 and 10.
        const P c1{a.X + (b.X - prev.X) / 6, a.Y + (b.Y - prev.Y) / 6};
        const P c2{b.X - (next.X - a.X) / 6, b.Y - (next.Y - a.Y) / 6};
        AddCubic(out, a, c1, c2, b, pts[i + 1]);
    }
    return out;
}

// Inner points act as control points and are generally not touched; the curve is tied to the first
// and last point only.
TArrayOfFixedPoint QuadraticSplinePoints(const TArrayOfFixedPoint &pts)
{
    if (pts.size() < 3)
        return pts;
    const size_t n = pts.size();
    TArrayOfFixedPoint out{pts[0]};
    P start = ToP(pts[0]);
    for (size_t i = 1; i + 1 < n; ++i) {
        const P ctrl = ToP(pts[i]);
        TFixedPoint end = pts[n - 1];
        // Segments meet halfway between two control points, where both have the same tangent
        // direction. The last segment ends on the final point: 4 points give one join, between the
        // second and third.
        if (i + 2 < n)
            end = ToFixed(
                {(ctrl.X + FixedToFloat(pts[i + 1].X)) / 2, (ctrl.Y + FixedToFloat(pts[i + 1].Y)) / 2});
        AddQuadratic(out, start, ctrl, ToP(end), end);
        // Continues from the rounded join that was stored, not from the exact midpoint, so both
        // segments use the same point.
        start = ToP(end);
    }
    return out;
}

TArrayOfFixedPoint EllipsePoints(const TFloatRect &r)
{
    const double rx = std::fabs(double(r.Right) - r.Left) / 2, ry = std::fabs(double(r.Bottom) - r.Top) / 2;
    // Written as a negation so that a NaN size is also rejected, along with a flat rectangle.
    // Swapped edges are accepted thanks to fabs.
    if (!(rx > 0) || !(ry > 0))
        return {};
    const double cx = (double(r.Left) + r.Right) / 2, cy = (double(r.Top) + r.Bottom) / 2;
    // Chords within 1/32 pixel of the curve, so the fill's edge pixels match the true shape.
    constexpr double tolerance = 1.0 / 32;
    const double rmax = std::max(rx, ry);
    double step = std::numbers::pi / 4;
    // A chord spanning an angle s departs from a circle by r * (1 - cos(s / 2)); solving for the
    // tolerance gives this step. A radius of 8 gives about 0.177 and thus 36 points. The larger
    // radius is used because it needs the finer step.
    if (rmax > tolerance)
        step = std::min(step, 2 * std::acos(1 - tolerance / rmax));
    const int n = std::clamp(int(std::ceil(2 * std::numbers::pi / step)), 8, 4096);
    TArrayOfFixedPoint out;
    out.reserve(size_t(n));
    // Stops before the full turn, so the first point is not repeated at the end and the caller has
    // to treat the result as closed.
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        out.push_back(ToFixed({cx + rx * std::cos(a), cy + ry * std::sin(a)}));
    }
    return out;
}
