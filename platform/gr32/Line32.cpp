#include "platform/gr32/Line32.h"

#include "platform/gr32/Polygon32.h"

#include <cmath>
#include <numbers>

namespace
{

struct V {
    double X = 0, Y = 0;
    V operator+(V o) const { return {X + o.X, Y + o.Y}; }
    V operator-(V o) const { return {X - o.X, Y - o.Y}; }
    V operator*(double k) const { return {X * k, Y * k}; }
};
double Dot(V a, V b)
{
    return a.X * b.X + a.Y * b.Y;
}
double Cross(V a, V b)
{
    return a.X * b.Y - a.Y * b.X;
}
V Normal(V d)
{
    return {-d.Y, d.X};
}
V Rotate(V v, double a)
{
    return {v.X * std::cos(a) - v.Y * std::sin(a), v.X * std::sin(a) + v.Y * std::cos(a)};
}

using Path = std::vector<V>;

// A mitre longer than this many half widths turns into a bevel.
constexpr double kMiterLimit = 4.0;
// Largest distance between a round join or end and its polygon, in pixels.
constexpr double kArcTolerance = 1.0 / 32;

// Points without consecutive repeats (and, for a closed path, without a last point that
// repeats the first).
Path Clean(const TArrayOfFloatPoint &pts, bool closed)
{
    Path p;
    for (const auto &q : pts) {
        const V v{q.X, q.Y};
        if (!std::isfinite(v.X) || !std::isfinite(v.Y))
            continue;
        if (p.empty() || v.X != p.back().X || v.Y != p.back().Y)
            p.push_back(v);
    }
    if (closed)
        while (p.size() > 1 && p.back().X == p.front().X && p.back().Y == p.front().Y)
            p.pop_back();
    return p;
}

// Points of the arc around c from direction u0 turning by sweep, radius r; the end points
// themselves only when ends is true.
void Arc(Path &out, V c, V u0, double sweep, double r, bool ends)
{
    double step = std::numbers::pi / 2;
    if (r > kArcTolerance)
        step = std::min(step, 2 * std::acos(1 - kArcTolerance / r));
    const int n = std::clamp(int(std::ceil(std::fabs(sweep) / step)), 1, 1024);
    for (int k = ends ? 0 : 1; k <= (ends ? n : n - 1); ++k)
        out.push_back(c + Rotate(u0, sweep * k / n) * r);
}

// Signed turn from unit vector a to unit vector b; a half turn goes the way of hint.
double Sweep(V a, V b, V hint)
{
    double s = std::atan2(Cross(a, b), Dot(a, b));
    if (std::fabs(std::fabs(s) - std::numbers::pi) < 1e-9) {
        s = std::numbers::pi;
        if (Dot(Rotate(a, s / 2), hint) < 0)
            s = -s;
    }
    return s;
}

void Join(Path &out, V v, V d0, V d1, double len0, double len1, double r, TJoinStyle js)
{
    const V n0 = Normal(d0), n1 = Normal(d1);
    const V a = v + n0 * r, b = v + n1 * r;
    const double cr = Cross(d0, d1);
    if (std::fabs(cr) < 1e-12 && Dot(d0, d1) > 0) {
        out.push_back(a);
        return;
    }
    if (Dot(b - a, d0) < 0) {
        // The inside of the turn: where the two offset segments cross, or through the vertex
        // when they do not (short segments).
        const double t = Cross(b - a, d1) / cr;
        const double u = Cross(b - a, d0) / cr;
        if (t <= 0 && t >= -len0 && u >= 0 && u <= len1)
            out.push_back(a + d0 * t);
        else {
            out.push_back(a);
            out.push_back(v);
            out.push_back(b);
        }
        return;
    }
    switch (js) {
    case jsMitered: {
        const double denom = 1 + Dot(n0, n1);
        if (denom > 1e-9 && std::sqrt(2 / denom) <= kMiterLimit) {
            out.push_back(v + (n0 + n1) * (r / denom));
            return;
        }
        out.push_back(a);
        out.push_back(b);
        return;
    }
    case jsRounded:
        Arc(out, v, n0, Sweep(n0, n1, d0), r, true);
        return;
    default:
        out.push_back(a);
        out.push_back(b);
    }
}

// The side of the path at distance r to the left of its direction.
Path Side(const Path &p, double r, bool closed, TJoinStyle js)
{
    const size_t n = p.size();
    const size_t segs = closed ? n : n - 1;
    std::vector<V> d(segs);
    std::vector<double> len(segs);
    for (size_t i = 0; i < segs; ++i) {
        const V e = p[(i + 1) % n] - p[i];
        len[i] = std::hypot(e.X, e.Y);
        d[i] = e * (1 / len[i]);
    }
    Path out;
    if (closed) {
        for (size_t i = 0; i < n; ++i) {
            const size_t in = (i + segs - 1) % segs;
            Join(out, p[i], d[in], d[i], len[in], len[i], r, js);
        }
        return out;
    }
    out.push_back(p[0] + Normal(d[0]) * r);
    for (size_t i = 1; i + 1 < n; ++i)
        Join(out, p[i], d[i - 1], d[i], len[i - 1], len[i], r, js);
    out.push_back(p[n - 1] + Normal(d[segs - 1]) * r);
    return out;
}

void Cap(Path &out, V c, V d, double r, TEndStyle es)
{
    const V n = Normal(d);
    if (es == esSquared) {
        out.push_back(c + n * r + d * r);
        out.push_back(c - n * r + d * r);
    } else if (es == esRounded) {
        Arc(out, c, n, Sweep(n, n * -1, d), r, false);
    }
}

double Area(const Path &p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += Cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

TArrayOfFixedPoint ToFixed(const Path &p)
{
    TArrayOfFixedPoint out;
    out.reserve(p.size());
    for (const V &v : p)
        out.push_back({Fixed(v.X), Fixed(v.Y)});
    return out;
}

V Direction(V from, V to)
{
    const V e = to - from;
    return e * (1 / std::hypot(e.X, e.Y));
}

} // namespace

void TLine32::SetPoints(const TArrayOfFixedPoint &pts)
{
    FPoints.clear();
    FPoints.reserve(pts.size());
    for (const auto &p : pts)
        FPoints.push_back(FloatPoint(p));
}

void TLine32::AddPoints(const TArrayOfFloatPoint &pts)
{
    FPoints.insert(FPoints.end(), pts.begin(), pts.end());
}

TArrayOfFixedPoint TLine32::GetOuterEdge(float width) const
{
    const double r = double(width) / 2;
    const bool closed = FEndStyle == esClosed;
    const Path p = Clean(FPoints, closed);
    if (!(r > 0) || p.size() < (closed ? 3u : 2u))
        return {};
    const Path left = Side(p, r, closed, FJoinStyle);
    Path reversed(p.rbegin(), p.rend());
    Path right = Side(reversed, r, closed, FJoinStyle);
    if (closed)
        return ToFixed(std::fabs(Area(left)) >= std::fabs(Area(right)) ? left : right);
    // Up the left side, round the end, back along the right side, round the start.
    Path out = left;
    Cap(out, p.back(), Direction(p[p.size() - 2], p.back()), r, FEndStyle);
    out.insert(out.end(), right.begin(), right.end());
    Cap(out, p.front(), Direction(p[1], p.front()), r, FEndStyle);
    return ToFixed(out);
}

TArrayOfFixedPoint TLine32::GetInnerEdge(float width) const
{
    const double r = double(width) / 2;
    const Path p = Clean(FPoints, true);
    if (FEndStyle != esClosed || !(r > 0) || p.size() < 3)
        return {};
    const Path left = Side(p, r, true, FJoinStyle);
    Path reversed(p.rbegin(), p.rend());
    const Path right = Side(reversed, r, true, FJoinStyle);
    return ToFixed(std::fabs(Area(left)) >= std::fabs(Area(right)) ? right : left);
}

TArrayOfArrayOfFixedPoint TLine32::StrokeContours(float width) const
{
    TArrayOfArrayOfFixedPoint c;
    TArrayOfFixedPoint outer = GetOuterEdge(width);
    if (outer.empty())
        return c;
    c.push_back(std::move(outer));
    // The inner edge runs against the outer one, so non-zero filling leaves the band.
    if (FEndStyle == esClosed)
        c.push_back(GetInnerEdge(width));
    return c;
}

namespace
{
TPolygon32 StrokePolygon(TArrayOfArrayOfFixedPoint contours)
{
    TPolygon32 poly;
    poly.SetAntialiased(true);
    poly.SetFillMode(pfWinding);
    poly.SetPoints(contours);
    return poly;
}
} // namespace

void TLine32::Draw(TBitmap32 &bitmap, float width, TColor32 color, TColor32 edgeColor) const
{
    const TPolygon32 poly = StrokePolygon(StrokeContours(width));
    poly.DrawFill(bitmap, color);
    if (AlphaComponent(edgeColor) != 0)
        poly.DrawEdge(bitmap, edgeColor);
}

void TLine32::Draw(TBitmap32 &bitmap, float width, TCustomPolygonFiller &filler, TColor32 edgeColor) const
{
    const TPolygon32 poly = StrokePolygon(StrokeContours(width));
    poly.DrawFill(bitmap, filler);
    if (AlphaComponent(edgeColor) != 0)
        poly.DrawEdge(bitmap, edgeColor);
}
