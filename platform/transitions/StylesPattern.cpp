#include "platform/transitions/StyleKit.h"
#include "platform/transitions/StyleSets.h"

#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pstrans
{
namespace
{

// Row pointers of the common area. They are taken on the caller's thread: the first write access
// to a shared picture makes it a copy of its own, which must not happen from several threads.
struct TRows {
    std::vector<uint32_t *> Out;
    std::vector<const uint32_t *> In;
    int32_t W = 0;
    int32_t H = 0;
    int32_t P = 0;

    TRows(TBitmap &Display, TBitmap &Image, int32_t AW, int32_t AH, int32_t Progress)
    {
        const TStepFrames f(Display, Image, AW, AH);
        if (!f.Valid())
            return;
        W = f.W;
        H = f.H;
        P = ClampProgress(Progress);
        Out.resize(size_t(H));
        In.resize(size_t(H));
        for (int32_t y = 0; y < H; ++y) {
            Out[size_t(y)] = f.DisplayRow(y);
            In[size_t(y)] = f.ImageRow(y);
        }
    }
    bool Valid() const { return W > 0 && H > 0; }
};

// The table entry of a style drawn along one axis or the other.
template <void (*Draw)(const TRows &, bool), bool Horizontal>
void OnAxis(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
            TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (r.Valid())
        Draw(r, Horizontal);
}

// Copy of the outgoing frame, for styles that move or scale it while drawing over it.
struct TSnapshot {
    std::vector<uint32_t> Pixels;
    std::vector<const uint32_t *> Rows;

    explicit TSnapshot(const TRows &R) : Pixels(size_t(R.W) * size_t(R.H)), Rows(size_t(R.H))
    {
        for (int32_t y = 0; y < R.H; ++y)
            Rows[size_t(y)] = Pixels.data() + size_t(y) * size_t(R.W);
        ForRowBands(R.W, R.H, [&R, this](int32_t First, int32_t End) {
            for (int32_t y = First; y < End; ++y)
                std::memcpy(Pixels.data() + size_t(y) * size_t(R.W), R.Out[size_t(y)], size_t(R.W) * 4);
        });
    }
};

// Copies the incoming pixels First..End of row Y, clipped to the row.
inline void CopySpan(const TRows &R, int32_t Y, int32_t First, int32_t End)
{
    First = std::max(First, 0);
    End = std::min(End, R.W);
    if (First < End)
        CopyRow(R.Out[size_t(Y)] + First, R.In[size_t(Y)] + First, End - First);
}

inline void BlendSpan(const TRows &R, int32_t Y, int32_t First, int32_t End, int32_t Weight)
{
    First = std::max(First, 0);
    End = std::min(End, R.W);
    if (First < End && Weight > 0)
        BlendRow(R.Out[size_t(Y)] + First, R.Out[size_t(Y)] + First, R.In[size_t(Y)] + First, End - First,
                 Weight);
}

// A moving edge in 1/256 pixel steps: Whole pixels are covered, the next one by Part/256.
struct TEdge {
    int32_t Whole = 0;
    int32_t Part = 0;
};

// How far a line of Length pixels is covered when Done of Total is done.
TEdge EdgeAt(int32_t Length, int64_t Done, int64_t Total)
{
    const int64_t c =
        int64_t(Length) * 256 * std::clamp<int64_t>(Done, 0, Total) / std::max<int64_t>(Total, 1);
    return {int32_t(c >> 8), int32_t(c & 255)};
}

// Covers the first Whole pixels of a line of Length pixels at Start, counted from its start
// (Forward) or its end, and the next pixel by Part/256; Span(First, End, Weight) draws them.
template <typename TSpan>
void CoverLine(TEdge Edge, int32_t Start, int32_t Length, bool Forward, TSpan &&Span)
{
    if (Forward) {
        Span(Start, Start + Edge.Whole, 256);
        if (Edge.Part && Edge.Whole < Length)
            Span(Start + Edge.Whole, Start + Edge.Whole + 1, Edge.Part);
    } else {
        const int32_t end = Start + Length;
        Span(end - Edge.Whole, end, 256);
        if (Edge.Part && Edge.Whole < Length)
            Span(end - Edge.Whole - 1, end - Edge.Whole, Edge.Part);
    }
}

inline void DrawSpan(const TRows &R, int32_t Y, int32_t First, int32_t End, int32_t Weight)
{
    if (Weight >= 256)
        CopySpan(R, Y, First, End);
    else
        BlendSpan(R, Y, First, End, Weight);
}

int32_t CeilDiv(int32_t A, int32_t B)
{
    return (A + B - 1) / B;
}

// --- Blinds, checkerboard, strips --------------------------------------------------------------

// Slats about a tenth of the frame, each covered from its top (or left) edge.
void BlindsHorizontal(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t,
                      int32_t Progress, TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid())
        return;
    const int32_t slat = CeilDiv(r.H, 10);
    const TEdge edge = EdgeAt(slat, r.P, 100);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            const int32_t row = y % slat;
            if (row < edge.Whole)
                CopySpan(r, y, 0, r.W);
            else if (row == edge.Whole)
                BlendSpan(r, y, 0, r.W, edge.Part);
        }
    });
}

void BlindsVertical(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t,
                    int32_t Progress, TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid())
        return;
    const int32_t slat = CeilDiv(r.W, 10);
    const TEdge edge = EdgeAt(slat, r.P, 100);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y)
            for (int32_t x = 0; x < r.W; x += slat)
                CoverLine(edge, x, slat, true,
                          [&](int32_t A, int32_t B, int32_t Weight) { DrawSpan(r, y, A, B, Weight); });
    });
}

// Squares of one colour are wiped in from their left during the first half, the others during
// the second.
void Checkerboard(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
                  TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid())
        return;
    const int32_t cell = CeilDiv(std::min(r.W, r.H), 6);
    const TEdge edges[2] = {EdgeAt(cell, r.P, 50), EdgeAt(cell, r.P - 50, 50)};
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            const int32_t cy = y / cell;
            for (int32_t cx = 0; cx * cell < r.W; ++cx) {
                const int32_t x = cx * cell;
                CoverLine(edges[(cx + cy) & 1], x, cell, true,
                          [&](int32_t A, int32_t B, int32_t Weight) { DrawSpan(r, y, A, B, Weight); });
            }
        }
    });
}

// Narrow strips, alternately wiped from opposite sides; each starts a little after the one before.
void Strips(const TRows &r, bool Horizontal)
{
    const int32_t across = Horizontal ? r.H : r.W;
    const int32_t along = Horizontal ? r.W : r.H;
    const int32_t size = CeilDiv(across, 12);
    const int32_t count = CeilDiv(across, size);
    // Starts spread over the first Spread percent; every strip takes the rest of the run.
    constexpr int32_t Spread = 40;
    const int32_t steps = std::max(1, count - 1);
    std::vector<TEdge> edges(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        edges[size_t(i)] =
            EdgeAt(along, int64_t(r.P) * steps - int64_t(i) * Spread, int64_t(100 - Spread) * steps);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            if (Horizontal) {
                const int32_t i = y / size;
                CoverLine(edges[size_t(i)], 0, along, (i & 1) == 0,
                          [&](int32_t A, int32_t B, int32_t Weight) { DrawSpan(r, y, A, B, Weight); });
                continue;
            }
            // Vertical strips: each strip's edge decides whether this row lies under it.
            for (int32_t i = 0; i < count; ++i) {
                const TEdge e = edges[size_t(i)];
                const int32_t fromEdge = (i & 1) == 0 ? y : along - 1 - y;
                const int32_t x = i * size;
                if (fromEdge < e.Whole)
                    CopySpan(r, y, x, x + size);
                else if (fromEdge == e.Whole)
                    BlendSpan(r, y, x, x + size, e.Part);
            }
        }
    });
}

// --- Scaled pictures ---------------------------------------------------------------------------

// Where each target pixel of one axis reads its source: a rectangle of Size pixels at Origin
// (either may reach past the frame) shows all SourceSize pixels. Positions are in 1/256 pixel and
// sample pixel centres, so Size == SourceSize reads every pixel exactly.
struct TAxis {
    int32_t First = 0;
    int32_t End = 0;
    std::vector<int32_t> Index;
    std::vector<uint16_t> Frac;

    TAxis(int32_t Origin, int32_t Size, int32_t SourceSize, int32_t Limit)
    {
        if (Size <= 0 || SourceSize <= 0)
            return;
        First = std::max(Origin, 0);
        End = int32_t(std::min<int64_t>(int64_t(Origin) + Size, Limit));
        if (First >= End)
            return;
        Index.resize(size_t(End - First));
        Frac.resize(size_t(End - First));
        const int64_t last = int64_t(SourceSize - 1) * 256;
        for (int32_t t = First; t < End; ++t) {
            const int64_t d = t - Origin;
            const int64_t s =
                std::clamp<int64_t>((2 * d + 1) * SourceSize * 256 / (2 * int64_t(Size)) - 128, 0, last);
            Index[size_t(t - First)] = int32_t(s >> 8);
            Frac[size_t(t - First)] = uint16_t(s & 255);
        }
    }
    bool Empty() const { return First >= End; }
};

// Draws row Y of the source rows scaled through the two axes, bilinear; reads stay inside the
// source rows (the next pixel is clamped to the last).
void ScaledRow(uint32_t *Out, int32_t Y, const std::vector<const uint32_t *> &Source, int32_t SourceW,
               const TAxis &Xs, const TAxis &Ys)
{
    if (Y < Ys.First || Y >= Ys.End || Xs.Empty())
        return;
    const int32_t sy = Ys.Index[size_t(Y - Ys.First)];
    const uint32_t fy = Ys.Frac[size_t(Y - Ys.First)];
    const uint32_t *a = Source[size_t(sy)];
    const uint32_t *b = Source[size_t(std::min<int32_t>(sy + 1, int32_t(Source.size()) - 1))];
    for (int32_t x = Xs.First; x < Xs.End; ++x) {
        const int32_t sx = Xs.Index[size_t(x - Xs.First)];
        const uint32_t fx = Xs.Frac[size_t(x - Xs.First)];
        const int32_t nx = std::min(sx + 1, SourceW - 1);
        const uint32_t top = fx ? Mix(a[sx], a[nx], fx) : a[sx];
        Out[x] = fy ? Mix(top, fx ? Mix(b[sx], b[nx], fx) : b[sx], fy) : top;
    }
}

// A rectangle of the frame's proportions, Percent of its size, centred.
struct TCentred {
    int32_t X, Y, W, H;
};

TCentred Centred(const TRows &r, int32_t Percent)
{
    const int32_t w = int32_t(int64_t(r.W) * Percent / 100), h = int32_t(int64_t(r.H) * Percent / 100);
    return {(r.W - w) / 2, (r.H - h) / 2, w, h};
}

// The incoming frame grows from the centre.
void ZoomIn(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
            TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid())
        return;
    const TCentred c = Centred(r, r.P);
    const TAxis xs(c.X, c.W, r.W, r.W), ys(c.Y, c.H, r.H, r.H);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y)
            ScaledRow(r.Out[size_t(y)], y, r.In, r.W, xs, ys);
    });
}

// The outgoing frame shrinks into the centre over the incoming one.
void ZoomOut(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
             TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid() || r.P == 0)
        return;
    const TSnapshot old(r);
    const TCentred c = Centred(r, 100 - r.P);
    const TAxis xs(c.X, c.W, r.W, r.W), ys(c.Y, c.H, r.H, r.H);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            if (y < ys.First || y >= ys.End || xs.Empty()) {
                CopySpan(r, y, 0, r.W);
                continue;
            }
            CopySpan(r, y, 0, xs.First);
            CopySpan(r, y, xs.End, r.W);
            ScaledRow(r.Out[size_t(y)], y, old.Rows, r.W, xs, ys);
        }
    });
}

// The outgoing frame grows past the edges while the incoming one grows from the centre over it.
void ZoomBoth(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
              TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid() || r.P == 0)
        return;
    const TSnapshot old(r);
    const TCentred grown = Centred(r, 100 + r.P), in = Centred(r, r.P);
    const TAxis oxs(grown.X, grown.W, r.W, r.W), oys(grown.Y, grown.H, r.H, r.H);
    const TAxis ixs(in.X, in.W, r.W, r.W), iys(in.Y, in.H, r.H, r.H);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            ScaledRow(r.Out[size_t(y)], y, old.Rows, r.W, oxs, oys);
            ScaledRow(r.Out[size_t(y)], y, r.In, r.W, ixs, iys);
        }
    });
}

// The whole incoming frame stretched from the left (or top) edge across the outgoing one.
void Stretch(const TRows &r, bool Horizontal)
{
    const int32_t w = Horizontal ? int32_t(int64_t(r.W) * r.P / 100) : r.W;
    const int32_t h = Horizontal ? r.H : int32_t(int64_t(r.H) * r.P / 100);
    const TAxis xs(0, w, r.W, r.W), ys(0, h, r.H, r.H);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y)
            ScaledRow(r.Out[size_t(y)], y, r.In, r.W, xs, ys);
    });
}

// The whole outgoing frame squeezed towards the centre line, uncovering the incoming one.
void Squeeze(const TRows &r, bool Horizontal)
{
    if (r.P == 0)
        return;
    const TSnapshot old(r);
    const int32_t w = Horizontal ? int32_t(int64_t(r.W) * (100 - r.P) / 100) : r.W;
    const int32_t h = Horizontal ? r.H : int32_t(int64_t(r.H) * (100 - r.P) / 100);
    const TAxis xs((r.W - w) / 2, w, r.W, r.W), ys((r.H - h) / 2, h, r.H, r.H);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            if (y < ys.First || y >= ys.End || xs.Empty()) {
                CopySpan(r, y, 0, r.W);
                continue;
            }
            CopySpan(r, y, 0, xs.First);
            CopySpan(r, y, xs.End, r.W);
            ScaledRow(r.Out[size_t(y)], y, old.Rows, r.W, xs, ys);
        }
    });
}

// --- Dissolves ---------------------------------------------------------------------------------

// Each cell turns at its own fixed point of the run: a cell shows the incoming frame once the
// progress, in 1/100 percent, passes its hash.
constexpr uint32_t DissolveSteps = 10000;

inline bool CellIn(uint32_t X, uint32_t Y, uint32_t Seed, uint32_t Threshold)
{
    return CellHash(X, Y, Seed) % DissolveSteps < Threshold;
}

void DissolvePixels(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t,
                    int32_t Progress, TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid() || r.P == 0)
        return;
    const uint32_t threshold = uint32_t(r.P) * (DissolveSteps / 100);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            uint32_t *out = r.Out[size_t(y)];
            const uint32_t *in = r.In[size_t(y)];
            for (int32_t x = 0; x < r.W; ++x)
                if (CellIn(uint32_t(x), uint32_t(y), 0x2545F491u, threshold))
                    out[x] = in[x];
        }
    });
}

void DissolveBlocks(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t,
                    int32_t Progress, TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid() || r.P == 0)
        return;
    const uint32_t threshold = uint32_t(r.P) * (DissolveSteps / 100);
    const int32_t block = std::max(2, std::min(r.W, r.H) / 30);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y)
            for (int32_t x = 0; x < r.W; x += block)
                if (CellIn(uint32_t(x / block), uint32_t(y / block), 0x6C8E9CF5u, threshold))
                    CopySpan(r, y, x, x + block);
    });
}

void DissolveLines(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
                   TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid() || r.P == 0)
        return;
    const uint32_t threshold = uint32_t(r.P) * (DissolveSteps / 100);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y)
            if (CellIn(0, uint32_t(y), 0x3C6EF372u, threshold))
                CopySpan(r, y, 0, r.W);
    });
}

void DissolveBars(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
                  TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid() || r.P == 0)
        return;
    const uint32_t threshold = uint32_t(r.P) * (DissolveSteps / 100);
    const int32_t bar = std::max(2, r.W / 60);
    std::vector<int32_t> shown;
    for (int32_t x = 0; x < r.W; x += bar)
        if (CellIn(uint32_t(x / bar), 0, 0xA54FF53Au, threshold))
            shown.push_back(x);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y)
            for (const int32_t x : shown)
                CopySpan(r, y, x, x + bar);
    });
}

// --- Corner slides -----------------------------------------------------------------------------

// The incoming frame slides in from a corner over the outgoing one.
void CornerSlide(const TRows &r, bool FromRight, bool FromBottom)
{
    const int32_t w = int32_t(int64_t(r.W) * r.P / 100), h = int32_t(int64_t(r.H) * r.P / 100);
    if (w == 0 || h == 0)
        return;
    // Target area and the matching corner of the incoming frame.
    const int32_t tx = FromRight ? r.W - w : 0, ty = FromBottom ? r.H - h : 0;
    const int32_t sx = FromRight ? 0 : r.W - w, sy = FromBottom ? 0 : r.H - h;
    ForRowBands(r.W, h, [&](int32_t First, int32_t End) {
        for (int32_t i = First; i < End; ++i)
            CopyRow(r.Out[size_t(ty + i)] + tx, r.In[size_t(sy + i)] + sx, w);
    });
}

template <bool FromRight, bool FromBottom>
void CornerSlideProc(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t,
                     int32_t Progress, TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (r.Valid())
        CornerSlide(r, FromRight, FromBottom);
}

// --- Pixelate ----------------------------------------------------------------------------------

// The outgoing frame turns into ever coarser blocks up to the middle of the run; then the incoming
// one shows in the coarsest blocks and sharpens. Block edges meet at the frame's centre.
void Pixelate(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
              TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid())
        return;
    const int32_t largest = std::max(1, std::min(r.W, r.H) / 10);
    const int32_t block = 1 + (largest - 1) * std::min(r.P, 100 - r.P) / 50;
    const bool incoming = r.P >= 50;
    if (block == 1) {
        if (incoming)
            ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
                for (int32_t y = First; y < End; ++y)
                    CopySpan(r, y, 0, r.W);
            });
        return;
    }
    // Shift so that a block edge falls on the centre; the first block row and column may be short.
    const int32_t shiftX = (block - (r.W / 2) % block) % block, shiftY = (block - (r.H / 2) % block) % block;
    const int32_t blockRows = CeilDiv(r.H + shiftY, block), blockCols = CeilDiv(r.W + shiftX, block);
    const auto source = [&r, incoming](int32_t Y) -> const uint32_t * {
        return incoming ? r.In[size_t(Y)] : r.Out[size_t(Y)];
    };
    // Bands of whole block rows, so the outgoing rows of a block are read before they are written.
    ForRowBands(r.W * block, blockRows, [&](int32_t First, int32_t End) {
        std::vector<uint32_t> sums(static_cast<size_t>(blockCols) * 4);
        std::vector<uint32_t> colour(static_cast<size_t>(blockCols));
        for (int32_t by = First; by < End; ++by) {
            const int32_t y0 = std::max(0, by * block - shiftY),
                          y1 = std::min(r.H, (by + 1) * block - shiftY);
            std::fill(sums.begin(), sums.end(), 0u);
            for (int32_t y = y0; y < y1; ++y) {
                const uint32_t *row = source(y);
                for (int32_t x = 0; x < r.W; ++x) {
                    uint32_t *s = &sums[size_t((x + shiftX) / block) * 4];
                    const uint32_t p = row[x];
                    s[0] += p & 0xFF;
                    s[1] += (p >> 8) & 0xFF;
                    s[2] += (p >> 16) & 0xFF;
                    s[3] += p >> 24;
                }
            }
            for (int32_t bx = 0; bx < blockCols; ++bx) {
                const int32_t x0 = std::max(0, bx * block - shiftX),
                              x1 = std::min(r.W, (bx + 1) * block - shiftX);
                const uint32_t n = uint32_t((x1 - x0) * (y1 - y0)), h = n / 2;
                const uint32_t *s = &sums[size_t(bx) * 4];
                colour[size_t(bx)] = ((s[0] + h) / n) | ((s[1] + h) / n) << 8 | ((s[2] + h) / n) << 16 |
                                     ((s[3] + h) / n) << 24;
            }
            for (int32_t y = y0; y < y1; ++y) {
                uint32_t *out = r.Out[size_t(y)];
                for (int32_t x = 0; x < r.W; ++x)
                    out[x] = colour[size_t((x + shiftX) / block)];
            }
        }
    });
}

// --- Block paths -------------------------------------------------------------------------------

// Blocks about an eighth of the frame's height, turning one after another in the order Rank
// gives (rank of block row by, column bx at by * Cols + bx); the block that is turning fades in.
struct TBlockGrid {
    int32_t Size = 1;
    int32_t Cols = 0;
    int32_t Rows = 0;
};

TBlockGrid GridOf(const TRows &r)
{
    TBlockGrid g;
    g.Size = CeilDiv(std::min(r.W, r.H), 8);
    g.Cols = CeilDiv(r.W, g.Size);
    g.Rows = CeilDiv(r.H, g.Size);
    return g;
}

void FillInOrder(const TRows &r, const TBlockGrid &g, const std::vector<int32_t> &Rank)
{
    const TEdge edge = EdgeAt(g.Cols * g.Rows, r.P, 100);
    ForRowBands(r.W, r.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            const int32_t *rank = &Rank[size_t(y / g.Size) * size_t(g.Cols)];
            for (int32_t bx = 0; bx < g.Cols; ++bx) {
                const int32_t x = bx * g.Size;
                if (rank[bx] < edge.Whole)
                    CopySpan(r, y, x, x + g.Size);
                else if (rank[bx] == edge.Whole)
                    BlendSpan(r, y, x, x + g.Size, edge.Part);
            }
        }
    });
}

// Round the edge clockwise from the top left corner, then inwards.
void SpiralBlocks(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
                  TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid())
        return;
    const TBlockGrid g = GridOf(r);
    std::vector<int32_t> rank(size_t(g.Cols) * size_t(g.Rows));
    int32_t left = 0, top = 0, right = g.Cols - 1, bottom = g.Rows - 1, next = 0;
    const auto put = [&](int32_t bx, int32_t by) { rank[size_t(by) * size_t(g.Cols) + size_t(bx)] = next++; };
    while (left <= right && top <= bottom) {
        for (int32_t x = left; x <= right; ++x)
            put(x, top);
        for (int32_t y = top + 1; y <= bottom; ++y)
            put(right, y);
        if (top < bottom)
            for (int32_t x = right - 1; x >= left; --x)
                put(x, bottom);
        if (left < right)
            for (int32_t y = bottom - 1; y > top; --y)
                put(left, y);
        ++left, ++top, --right, --bottom;
    }
    FillInOrder(r, g, rank);
}

// Rows of blocks, left to right, then back right to left on the next row.
void Snake(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
           TBitmap *)
{
    const TRows r(Display, Image, W, H, Progress);
    if (!r.Valid())
        return;
    const TBlockGrid g = GridOf(r);
    std::vector<int32_t> rank(size_t(g.Cols) * size_t(g.Rows));
    for (int32_t by = 0; by < g.Rows; ++by)
        for (int32_t bx = 0; bx < g.Cols; ++bx)
            rank[size_t(by) * size_t(g.Cols) + size_t(bx)] = by * g.Cols + ((by & 1) ? g.Cols - 1 - bx : bx);
    FillInOrder(r, g, rank);
}

} // namespace

void AddPatternStyles(TPSEffectTable &Table)
{
    const struct {
        int32_t Style;
        TPSEffectProc Proc;
    } procs[] = {
        {114, &BlindsHorizontal},
        {115, &BlindsVertical},
        {116, &Checkerboard},
        {125, &ZoomIn},
        {126, &ZoomOut},
        {127, &ZoomBoth},
        {128, &OnAxis<&Stretch, true>},
        {129, &OnAxis<&Stretch, false>},
        {130, &OnAxis<&Squeeze, true>},
        {131, &OnAxis<&Squeeze, false>},
        {132, &DissolvePixels},
        {133, &DissolveBlocks},
        {134, &DissolveLines},
        {135, &DissolveBars},
        {136, &OnAxis<&Strips, true>},
        {137, &OnAxis<&Strips, false>},
        {138, &CornerSlideProc<false, false>},
        {143, &CornerSlideProc<true, false>},
        {144, &CornerSlideProc<false, true>},
        {153, &CornerSlideProc<true, true>},
        {167, &Pixelate},
        {168, &SpiralBlocks},
        {169, &Snake},
    };
    for (const auto &p : procs)
        Table[p.Style].Proc = p.Proc;
}

} // namespace pstrans
