/*
 * Turns closed contours into rows of per-pixel coverage and blends a colour or a filler's pixels
 * through them. All polygon drawing ends in Rasterize, which has TEdgeList cut the contours to the
 * clip's width, sorts the edges by their top and walks down the rows with a list of the edges that
 * touch the current one. A row is measured by area or at pixel centres into one coverage buffer,
 * and its covered runs go to the filler or to BlendColorRun. Outlines take the same path once
 * EdgeQuads has made filled shapes of their segments. Coverage columns count from the clip's left
 * side.
 */
#include "platform/gr32/Polygon32.h"

#include "platform/gr32/Blend.h"
#include "platform/gr32/Transforms.h"

#include <algorithm>
#include <cmath>

namespace
{

// Points down the page: Push swaps the ends of an upward edge and keeps the original direction in
// Dir. XAt divides by Y1 - Y0 without a check, so an edge must never be built with equal heights.
struct TEdge {
    double X0, Y0, X1, Y1; // Y0 < Y1
    double Dir;            // +1 for a downward contour edge, -1 for an upward one
    double XAt(double y) const { return X0 + (X1 - X0) * (y - Y0) / (Y1 - Y0); }
};

// Collects the non-horizontal edges of closed contours, squeezed horizontally into [cl, cr]:
// a part left or right of the clip becomes a vertical edge on the border, which keeps the
// winding of the pixels inside exact.
class TEdgeList
{
public:
    TEdgeList(double cl, double cr) : FLeft(cl), FRight(cr) {}

    // Cuts by parameter: t runs from 0 at the first point to 1 at the second, and ts collects the
    // cuts. With borders 0 and 10, a segment from x = -5 to x = 15 is cut at t = 0.25 and t =
    // 0.75: its first quarter goes onto the left border, the middle half stays as drawn and the
    // last quarter goes onto the right border. Heights are not clipped here; Rasterize limits the
    // rows.
    void AddSegment(double x0, double y0, double x1, double y1)
    {
        if (y0 == y1 || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            return;
        // Split at the clip borders so every piece is either inside or clamped onto a border.
        double ts[4] = {0, 1, 1, 1};
        int n = 1;
        if (x0 != x1) {
            for (double bx : {FLeft, FRight}) {
                const double t = (bx - x0) / (x1 - x0);
                if (t > 0 && t < 1)
                    ts[n++] = t;
            }
        }
        // A leftward segment meets the right border first, so its two cuts were stored in falling
        // order.
        if (n == 3 && ts[2] < ts[1])
            std::swap(ts[1], ts[2]);
        ts[n++] = 1;
        for (int i = 0; i + 1 < n; ++i) {
            const double ta = ts[i], tb = ts[i + 1];
            if (tb <= ta)
                continue;
            double xa = x0 + (x1 - x0) * ta, ya = y0 + (y1 - y0) * ta;
            double xb = x0 + (x1 - x0) * tb, yb = y0 + (y1 - y0) * tb;
            // The midpoint tells which side a piece is on, since its ends may lie on a border or
            // miss it by a rounding error. The clamps below take that error away from a piece
            // inside.
            const double mid = (xa + xb) / 2;
            if (mid <= FLeft)
                xa = xb = FLeft;
            else if (mid >= FRight)
                xa = xb = FRight;
            else {
                xa = std::clamp(xa, FLeft, FRight);
                xb = std::clamp(xb, FLeft, FRight);
            }
            Push(xa, ya, xb, yb);
        }
    }

    std::vector<TEdge> Edges;

private:
    void Push(double xa, double ya, double xb, double yb)
    {
        if (ya == yb)
            return;
        if (ya < yb)
            Edges.push_back({xa, ya, xb, yb, 1.0});
        else
            Edges.push_back({xb, yb, xa, ya, -1.0});
    }
    double FLeft, FRight;
};

// Adds the signed area that an edge piece inside one pixel row leaves to its right. Acc[i] is
// the change of coverage at pixel i, so a running sum over a row gives the winding coverage.
void AccumulatePiece(std::vector<float> &acc, double xa, double xb, double d)
{
    // xa and xb count from the clip's left side; d is the signed height of the piece within the
    // row. A vertical edge at x = 2.25 through a whole row adds 0.75 to acc[2] and 0.25 to acc[3],
    // so the running sum is 0.75 at pixel 2 and 1 from pixel 3 on.
    const double x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    // The buffer has two entries more than the row has pixels: an edge on the right border has x
    // equal to the width and writes to that entry and the one after it.
    const int last = int(acc.size()) - 2;
    int c = std::clamp(int(std::floor(x0)), 0, last);
    const int cEnd = std::clamp(int(std::ceil(x1)) - 1, c, last);
    if (cEnd == c) {
        const double avg = (x0 + x1) / 2 - c;
        acc[c] += float(d * (1 - avg));
        acc[c + 1] += float(d * avg);
        return;
    }
    // A slanted piece is shared out over the columns by its width in each. The shares add up to d,
    // so the sum beyond the piece is the same as for a vertical edge of that height.
    const double s = d / (x1 - x0); // height per unit of x
    for (; c <= cEnd; ++c) {
        const double lo = std::max(x0, double(c)), hi = std::min(x1, double(c + 1));
        if (hi <= lo)
            continue;
        const double h = s * (hi - lo);
        const double avg = (lo + hi) / 2 - c;
        acc[c] += float(h * (1 - avg));
        acc[c + 1] += float(h * avg);
    }
}

// The sign only tells the contour's direction, so it is dropped. Under pfAlternate the value folds
// back and forth between 0 and 1: 1.25 becomes 0.75 and gives 191, 2 gives 0 and 3 gives 255.
// Under pfWinding whatever exceeds 1 is held there, so 1.25 gives 255.
inline uint8_t CoverageOf(float winding, TPolyFillMode mode)
{
    float v = std::fabs(winding);
    if (v > 1) {
        if (mode == pfAlternate) {
            v = std::fmod(v, 2.0f);
            if (v > 1)
                v = 2 - v;
        } else {
            v = 1;
        }
    }
    return uint8_t(v * 255 + 0.5f);
}

void BlendColorRun(TColor32 *dst, int32_t n, const uint8_t *cov, TColor32 color, uint32_t master,
                   TCombineMode mode)
{
    int32_t i = 0;
    while (i < n) {
        if (cov[i] == 255) {
            // Fully covered stretches go through the whole-run primitives.
            int32_t j = i;
            while (j < n && cov[j] == 255)
                ++j;
            if (mode == cmMerge)
                MergeLineColor(color, dst + i, j - i, master);
            else
                BlendLineColor(color, dst + i, j - i, master);
            i = j;
            continue;
        }
        // Coverage and master alpha multiply into a single weight, so a half covered pixel under a
        // half master alpha gets about a quarter.
        const uint32_t m = Div255(uint32_t(cov[i]) * master);
        if (mode == cmMerge)
            MergeMemEx(color, dst[i], m);
        else
            BlendMemEx(color, dst[i], m);
        ++i;
    }
}

// Scanline fill of closed contours into the bitmap's clip rectangle.
void Rasterize(TBitmap32 &bitmap, const TArrayOfArrayOfFixedPoint &contours, TPolyFillMode mode,
               bool antialiased, TColor32 color, TCustomPolygonFiller *filler)
{
    const TRect clip = bitmap.ClipRect();
    if (bitmap.Empty() || clip.IsEmpty())
        return;
    const int32_t w = clip.Width();
    TEdgeList list(clip.Left, clip.Right);
    for (const auto &c : contours) {
        if (c.size() < 2)
            continue;
        // The modulo joins the last point back to the first. Closing the contour balances its
        // upward and downward edges, so the winding is back at zero to the right of its last edge
        // in a row.
        for (size_t i = 0; i < c.size(); ++i) {
            const TFixedPoint &a = c[i];
            const TFixedPoint &b = c[(i + 1) % c.size()];
            list.AddSegment(FixedToFloat(a.X), FixedToFloat(a.Y), FixedToFloat(b.X), FixedToFloat(b.Y));
        }
    }
    auto &edges = list.Edges;
    if (edges.empty())
        return;
    // Sorting by the top lets next move only forward as the rows go down. The active list keeps
    // pointers into this vector, so no edge may be added or moved after this step.
    std::sort(edges.begin(), edges.end(), [](const TEdge &a, const TEdge &b) { return a.Y0 < b.Y0; });
    double yMax = edges[0].Y1;
    for (const auto &e : edges)
        yMax = std::max(yMax, e.Y1);

    // The limits of 1e9 keep the conversions to int32_t in range; the clip then cuts the rows to
    // those that can be drawn.
    const int32_t yStart = std::max(clip.Top, int32_t(std::floor(std::max(edges[0].Y0, -1e9))));
    const int32_t yEnd = std::min(clip.Bottom, int32_t(std::ceil(std::min(yMax, 1e9))));
    std::vector<float> acc(size_t(w) + 2, 0.0f);
    std::vector<uint8_t> cov(size_t(w), 0);
    std::vector<const TEdge *> active;
    std::vector<std::pair<double, double>> crossings;
    size_t next = 0;
    const uint32_t master = bitmap.MasterAlpha();
    const TCombineMode combine = bitmap.CombineMode();

    for (int32_t y = yStart; y < yEnd; ++y) {
        const double top = y, bottom = y + 1.0;
        while (next < edges.size() && edges[next].Y0 < bottom)
            active.push_back(&edges[next++]);
        // Edges that ended at or above this row leave the list. On the first row this also drops
        // those that lie wholly above the clip.
        std::erase_if(active, [top](const TEdge *e) { return e->Y1 <= top; });
        if (active.empty())
            continue;

        // An inverted range stands for an empty row: if nothing narrows it, the run loop and the
        // clearing at the end do nothing.
        int32_t minX = w, maxX = -1;
        if (antialiased) {
            for (const TEdge *e : active) {
                const double ya = std::max(top, e->Y0), yb = std::min(bottom, e->Y1);
                if (yb <= ya)
                    continue;
                const double xa = e->XAt(ya) - clip.Left, xb = e->XAt(yb) - clip.Left;
                AccumulatePiece(acc, xa, xb, (yb - ya) * e->Dir);
                minX = std::min(minX, int32_t(std::floor(std::min(xa, xb))));
                maxX = std::max(maxX, int32_t(std::ceil(std::max(xa, xb))));
            }
            // Left of the first edge the sum is zero, and right of the last one it has returned to
            // zero, so only the columns between need coverage. An edge on the right border gives
            // w, which is no pixel.
            minX = std::max(minX, 0);
            maxX = std::min(maxX, w - 1);
            float run = 0;
            for (int32_t x = minX; x <= maxX; ++x) {
                run += acc[x];
                cov[x] = CoverageOf(run, mode);
            }
            // The whole buffer is cleared, as edges may also have written to the two entries past
            // the last pixel, which the running sum does not read.
            std::fill(acc.begin(), acc.end(), 0.0f);
        } else {
            // Pixel centres are inside or outside; no partial coverage.
            const double yc = y + 0.5;
            crossings.clear();
            // The half-open test counts a vertex lying exactly on the centre line once instead of
            // for both edges that meet there.
            for (const TEdge *e : active)
                if (e->Y0 <= yc && yc < e->Y1)
                    crossings.emplace_back(e->XAt(yc) - clip.Left, e->Dir);
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += int(crossings[i].second);
                const bool inside = mode == pfAlternate ? (winding & 1) != 0 : winding != 0;
                if (!inside)
                    continue;
                // A pixel is taken when its centre is at or right of the first crossing and left
                // of the second. Crossings at 2.3 and 5.5 give xa = 2 and xb = 5, so pixels 2 to 4
                // are set, and a neighbouring shape that starts at 5.5 takes pixel 5.
                const int32_t xa = std::max(0, int32_t(std::ceil(crossings[i].first - 0.5)));
                const int32_t xb = std::min(w, int32_t(std::ceil(crossings[i + 1].first - 0.5)));
                if (xb <= xa)
                    continue;
                std::fill(cov.begin() + xa, cov.begin() + xb, 255);
                minX = std::min(minX, xa);
                maxX = std::max(maxX, xb - 1);
            }
        }

        // Hand each run of covered pixels to the filler or blend the colour.
        TColor32 *row = bitmap.ScanLine(y) + clip.Left;
        int32_t x = minX;
        while (x <= maxX) {
            while (x <= maxX && cov[x] == 0)
                ++x;
            const int32_t start = x;
            while (x <= maxX && cov[x] != 0)
                ++x;
            if (x > start) {
                if (filler)
                    filler->FillLine(row + start, clip.Left + start, y, x - start, cov.data() + start,
                                     combine);
                else
                    BlendColorRun(row + start, x - start, cov.data() + start, color, master, combine);
            }
        }
        // Centre sampling writes only the covered pixels, so the coverage must be all zero again
        // when the next row starts.
        if (maxX >= minX)
            std::fill(cov.begin() + minX, cov.begin() + maxX + 1, 0);
    }
}

// A one-pixel outline as a quad per segment, each stretched half a pixel past its ends so that
// corners are covered; the quads share their orientation, so non-zero filling unites them.
TArrayOfArrayOfFixedPoint EdgeQuads(const TArrayOfArrayOfFixedPoint &contours, bool closed)
{
    TArrayOfArrayOfFixedPoint quads;
    for (const auto &c : contours) {
        const size_t n = c.size();
        if (n < 2)
            continue;
        // A closed contour of two points has only the one segment.
        const size_t segs = closed && n > 2 ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            const TFloatPoint a = FloatPoint(c[i]), b = FloatPoint(c[(i + 1) % n]);
            double dx = b.X - a.X, dy = b.Y - a.Y;
            const double len = std::hypot(dx, dy);
            if (len == 0)
                continue;
            // The scaled vector is half a pixel along the segment, and (-dy, dx) is the same
            // length across it. A segment from (0, 0) to (10, 0) gives the corners (-0.5, 0.5),
            // (10.5, 0.5), (10.5, -0.5) and (-0.5, -0.5).
            dx = dx / len * 0.5;
            dy = dy / len * 0.5;
            auto P = [](double x, double y) { return FixedPoint(Fixed(x), Fixed(y)); };
            quads.push_back({P(a.X - dx - dy, a.Y - dy + dx), P(b.X + dx - dy, b.Y + dy + dx),
                             P(b.X + dx + dy, b.Y + dy - dx), P(a.X - dx + dy, a.Y - dy - dx)});
        }
    }
    return quads;
}

} // namespace

void TBitmapPolygonFiller::FillLine(TColor32 *Dst, int32_t X, int32_t Y, int32_t Length,
                                    const uint8_t *Coverage, TCombineMode CombineMode)
{
    if (!FPattern || FPattern->Empty())
        return;
    const int32_t pw = FPattern->Width(), ph = FPattern->Height();
    // The remainder of a negative number is negative in C++, so it is lifted into 0..m - 1: with m
    // = 4, -1 becomes 3 and the tiling goes on unbroken left of and above the origin.
    auto wrap = [](int32_t v, int32_t m) {
        const int32_t r = v % m;
        return r < 0 ? r + m : r;
    };
    const bool opaque = FPattern->DrawMode() == dmOpaque;
    const uint32_t master = FPattern->MasterAlpha();
    const TColor32 *src = FPattern->ScanLine(wrap(Y - OffsetY, ph));
    int32_t px = wrap(X - OffsetX, pw);
    for (int32_t i = 0; i < Length; ++i) {
        TColor32 c = src[px];
        uint32_t m = Coverage[i];
        // Opaque drawing forces the alpha and leaves the pattern's master alpha out, but the
        // coverage still weighs the pixel, so the shape keeps its soft edges.
        if (opaque)
            c |= 0xFF000000;
        else
            m = Div255(m * master);
        if (CombineMode == cmMerge)
            MergeMemEx(c, Dst[i], m);
        else
            BlendMemEx(c, Dst[i], m);
        if (++px == pw)
            px = 0;
    }
}

void TPolygon32::Clear()
{
    FPoints.assign(1, TArrayOfFixedPoint());
}

void TPolygon32::NewLine()
{
    FPoints.emplace_back();
}

void TPolygon32::Add(const TFixedPoint &p)
{
    // Points() hands out the contours for change, so a caller may have emptied the list.
    if (FPoints.empty())
        FPoints.emplace_back();
    FPoints.back().push_back(p);
}

void TPolygon32::AddPoints(const TFixedPoint *first, int32_t count)
{
    if (FPoints.empty())
        FPoints.emplace_back();
    // A null pointer or a count of zero or less adds no point. The points must not come from the
    // contour being extended, because insert may move its storage while reading them.
    if (first && count > 0)
        FPoints.back().insert(FPoints.back().end(), first, first + count);
}

void TPolygon32::Offset(TFixed dx, TFixed dy)
{
    for (auto &c : FPoints)
        for (auto &p : c) {
            p.X += dx;
            p.Y += dy;
        }
}

void TPolygon32::Transform(const TTransformation &t)
{
    for (auto &c : FPoints)
        for (auto &p : c)
            p = t.Transform(p);
}

void TPolygon32::SetPoints(const TArrayOfArrayOfFixedPoint &pts)
{
    // At least one contour is kept, even for an empty input, to match the state of a new polygon.
    FPoints = pts;
    if (FPoints.empty())
        FPoints.emplace_back();
}

int32_t TPolygon32::PointCount() const
{
    size_t n = 0;
    for (const auto &c : FPoints)
        n += c.size();
    return int32_t(n);
}

TFixedRect TPolygon32::GetBoundingRect() const
{
    TFixedRect r;
    bool any = false;
    for (const auto &c : FPoints)
        for (const auto &p : c) {
            // The first point sets all four sides. Starting from the zero rectangle would pull the
            // origin into the bounds: a lone point at (5, 5) would give 0 to 5.
            if (!any) {
                r = {p.X, p.Y, p.X, p.Y};
                any = true;
                continue;
            }
            r.Left = std::min(r.Left, p.X);
            r.Top = std::min(r.Top, p.Y);
            r.Right = std::max(r.Right, p.X);
            r.Bottom = std::max(r.Bottom, p.Y);
        }
    return r;
}

void TPolygon32::DrawFill(TBitmap32 &bitmap, TColor32 color) const
{
    // A colour without alpha changes no pixel in either combine mode.
    if (AlphaComponent(color) == 0)
        return;
    Rasterize(bitmap, FPoints, FFillMode, FAntialiased && FAntialiasMode != amNone, color, nullptr);
}

void TPolygon32::DrawFill(TBitmap32 &bitmap, TCustomPolygonFiller &filler) const
{
    Rasterize(bitmap, FPoints, FFillMode, FAntialiased && FAntialiasMode != amNone, 0, &filler);
}

void TPolygon32::DrawEdge(TBitmap32 &bitmap, TColor32 color) const
{
    if (AlphaComponent(color) == 0)
        return;
    // The quads overlap at corners, where pfAlternate would cut holes, so the polygon's own fill
    // mode is not used here.
    Rasterize(bitmap, EdgeQuads(FPoints, FClosed), pfWinding, FAntialiased && FAntialiasMode != amNone, color,
              nullptr);
}

void TPolygon32::Draw(TBitmap32 &bitmap, TColor32 outlineColor, TColor32 fillColor) const
{
    // The fill comes first so that the outline lies on top of its border pixels.
    DrawFill(bitmap, fillColor);
    DrawEdge(bitmap, outlineColor);
}

void TPolygon32::Draw(TBitmap32 &bitmap, TColor32 outlineColor, TCustomPolygonFiller &filler) const
{
    DrawFill(bitmap, filler);
    DrawEdge(bitmap, outlineColor);
}
