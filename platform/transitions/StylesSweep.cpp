// Styles where the incoming frame sweeps over the outgoing one: fades, wipes, moving frames, doors,
// irises, clocks and the turning rectangles. Edges are measured in half pixels from pixel centres, so
// shapes centred on the frame are exactly symmetric.
#include "platform/transitions/StyleKit.h"
#include "platform/transitions/StyleSets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace pstrans
{
namespace
{

constexpr double Pi = std::numbers::pi;
// Sines and cosines in 16.16 fixed point.
constexpr double FixedOne = 65536.0;

// Width of a soft moving edge in pixels: a few, fewer on small frames.
int64_t SoftPixels(const TStepFrames &f)
{
    return std::clamp(std::min(f.W, f.H) / 64, 2, 8);
}

// How far an edge has travelled of Full at this progress.
int64_t Extent(int32_t Progress, int64_t Full)
{
    return ClampProgress(Progress) * Full / 100;
}

// Weight of the incoming frame at a pixel lying Margin inside its area; the edge blends over Soft.
inline uint16_t Ramp(int64_t Margin, int64_t Soft)
{
    if (Margin <= 0)
        return 0;
    if (Margin >= Soft)
        return 256;
    return uint16_t(Margin * 256 / Soft);
}

inline uint16_t Ramp(double Margin, double Soft)
{
    if (Margin <= 0)
        return 0;
    if (Margin >= Soft)
        return 256;
    return uint16_t(Margin * 256 / Soft);
}

// Distance of a pixel centre from the frame's middle line, in half pixels.
inline int64_t FromMiddle(int32_t I, int32_t Size)
{
    return std::abs(2 * int64_t(I) + 1 - Size);
}

// Draws a step from the incoming frame's weight at each pixel: Fill(Y, Weights) gives row Y's
// weights (0..256). Fill runs on several threads at once.
template <class TFill> void Cover(const TStepFrames &f, const TFill &Fill)
{
    ForRowBands(f.W, f.H, [&f, &Fill](int32_t First, int32_t End) {
        std::vector<uint16_t> weights(size_t(f.W));
        for (int32_t y = First; y < End; ++y) {
            Fill(y, weights.data());
            uint32_t *out = f.DisplayRow(y);
            const uint32_t *in = f.ImageRow(y);
            // Runs of whole pixels are copied at once and runs of untouched ones skipped.
            for (int32_t x = 0; x < f.W;) {
                const uint16_t w = weights[x];
                if (w > 0 && w < 256) {
                    out[x] = Mix(out[x], in[x], w);
                    ++x;
                    continue;
                }
                int32_t end = x + 1;
                while (end < f.W && weights[end] == w)
                    ++end;
                if (w == 256)
                    CopyRow(out + x, in + x, end - x);
                x = end;
            }
        }
    });
}

// Through a colour: the outgoing frame fades to it over the first half of 0..200, the incoming
// frame out of it over the second.
template <uint32_t Colour>
void DualFade(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
              TBitmap *)
{
    const TStepFrames f(Display, Image, W, H);
    if (!f.Valid())
        return;
    const int32_t p = ClampProgress(Progress, 200);
    ForRowBands(f.W, f.H, [&f, p](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            uint32_t *out = f.DisplayRow(y);
            // Out of the colour by w is the same blend as into it by 256 - w.
            if (p <= 100)
                FadeRow(out, out, Colour, f.W, p * 256 / 100);
            else
                FadeRow(out, f.ImageRow(y), Colour, f.W, 256 - (p - 100) * 256 / 100);
        }
    });
}

// Straight edges. The incoming frame covers the pixels whose distance
// A * (2x + 1) + B * (2y + 1) + C lies behind the edge.
enum TSweepEdge {
    FromLeft,
    FromTop,
    FromRight,
    FromBottom,
    FromTopLeft,
    FromTopRight,
    FromBottomRight,
    FromBottomLeft
};

struct TLine {
    int64_t A = 0, B = 0, C = 0;
    int64_t At(int64_t X, int64_t Y) const { return A * (2 * X + 1) + B * (2 * Y + 1) + C; }
};

TLine LineOf(TSweepEdge Edge, int64_t W, int64_t H)
{
    switch (Edge) {
    case FromLeft:
        return {1, 0, 0};
    case FromTop:
        return {0, 1, 0};
    case FromRight:
        return {-1, 0, 2 * W};
    case FromBottom:
        return {0, -1, 2 * H};
    // Corners: a diagonal parallel to the one between the two neighbouring corners.
    case FromTopLeft:
        return {H, W, 0};
    case FromTopRight:
        return {-H, W, 2 * W * H};
    case FromBottomRight:
        return {-H, -W, 4 * W * H};
    case FromBottomLeft:
        return {H, -W, 2 * W * H};
    }
    return {};
}

template <TSweepEdge Edge>
void Wipe(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
          TBitmap *)
{
    const TStepFrames f(Display, Image, W, H);
    if (!f.Valid())
        return;
    const TLine l = LineOf(Edge, f.W, f.H);
    const int64_t far = std::max({l.At(0, 0), l.At(f.W - 1, 0), l.At(0, f.H - 1), l.At(f.W - 1, f.H - 1)});
    // Scaled by the line's slope, so the soft band is as wide across a diagonal as across a side.
    const int64_t soft = 2 * SoftPixels(f) * int64_t(std::ceil(std::hypot(double(l.A), double(l.B))));
    const int64_t edge = Extent(Progress, far + soft);
    Cover(f, [&f, &l, edge, soft](int32_t y, uint16_t *w) {
        const int64_t rowEdge = edge - l.At(0, y) + l.A;
        for (int32_t x = 0; x < f.W; ++x)
            w[x] = Ramp(rowEdge - l.A * (2 * int64_t(x) + 1), soft);
    });
}

// Shapes centred on the frame, growing from the middle or closing in from the sides.
enum TShape {
    DoorsOpenSideways,
    DoorsOpenUpDown,
    DoorsCloseSideways,
    DoorsCloseUpDown,
    BoxOut,
    BoxIn,
    Diamond
};

template <TShape Shape>
void Centred(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
             TBitmap *)
{
    const TStepFrames f(Display, Image, W, H);
    if (!f.Valid())
        return;
    const int64_t w = f.W, h = f.H;
    int64_t soft = 2 * SoftPixels(f);
    // For the box the two half sizes grow in step; for the others one distance, edgeX.
    int64_t edgeX = 0, edgeY = 0;
    switch (Shape) {
    case DoorsOpenSideways:
        edgeX = Extent(Progress, w - 1 + soft);
        break;
    case DoorsOpenUpDown:
        edgeX = Extent(Progress, h - 1 + soft);
        break;
    case DoorsCloseSideways:
        edgeX = Extent(Progress, w + soft);
        break;
    case DoorsCloseUpDown:
        edgeX = Extent(Progress, h + soft);
        break;
    case BoxOut:
    case BoxIn:
        edgeX = Extent(Progress, w + soft);
        edgeY = Extent(Progress, h + soft);
        break;
    case Diamond: {
        // Distance dx * H + dy * W keeps the frame's proportions; the soft band is scaled to match.
        soft *= int64_t(std::ceil(std::hypot(double(w), double(h))));
        edgeX = Extent(Progress, (w - 1) * h + (h - 1) * w + soft);
        break;
    }
    }
    Cover(f, [&f, w, h, soft, edgeX, edgeY](int32_t y, uint16_t *out) {
        const int64_t dy = FromMiddle(y, f.H);
        for (int32_t x = 0; x < f.W; ++x) {
            const int64_t dx = FromMiddle(x, f.W);
            int64_t margin = 0;
            switch (Shape) {
            case DoorsOpenSideways:
                margin = edgeX - dx;
                break;
            case DoorsOpenUpDown:
                margin = edgeX - dy;
                break;
            case DoorsCloseSideways:
                margin = edgeX - (w - dx);
                break;
            case DoorsCloseUpDown:
                margin = edgeX - (h - dy);
                break;
            case BoxOut:
                margin = std::min(edgeX - dx, edgeY - dy);
                break;
            case BoxIn:
                margin = std::max(edgeX - (w - dx), edgeY - (h - dy));
                break;
            case Diamond:
                margin = edgeX - (dx * h + dy * w);
                break;
            }
            out[x] = Ramp(margin, soft);
        }
    });
}

// A circle growing from the middle (Out) or closing onto it.
template <bool Out>
void Circle(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
            TBitmap *)
{
    const TStepFrames f(Display, Image, W, H);
    if (!f.Valid())
        return;
    const int64_t soft = 2 * SoftPixels(f);
    const int64_t far = int64_t(std::ceil(std::hypot(double(f.W - 1), double(f.H - 1))));
    const int64_t edge = Extent(Progress, far + soft);
    // Growing: inside radius Inner the incoming frame is whole, beyond Outer absent. Closing: the
    // other way round. Square roots only for the pixels of the soft ring between.
    const int64_t inner = Out ? edge - soft : far - edge;
    const int64_t outer = inner + soft;
    const int64_t inner2 = inner > 0 ? inner * inner : -1;
    const int64_t outer2 = outer > 0 ? outer * outer : -1;
    Cover(f, [&f, soft, inner, inner2, outer2](int32_t y, uint16_t *w) {
        const int64_t dy = FromMiddle(y, f.H);
        for (int32_t x = 0; x < f.W; ++x) {
            const int64_t dx = FromMiddle(x, f.W);
            const int64_t d2 = dx * dx + dy * dy;
            uint16_t v;
            if (d2 <= inner2)
                v = Out ? 256 : 0;
            else if (d2 >= outer2)
                v = Out ? 0 : 256;
            else {
                const double margin = std::sqrt(double(d2)) - double(inner);
                v = Out ? Ramp(double(soft) - margin, double(soft)) : Ramp(margin, double(soft));
            }
            w[x] = v;
        }
    });
}

// A clock hand sweeping a full turn from twelve o'clock. Coordinates are in quarter pixels, offset
// by a quarter so no pixel centre lies on the hand's axis or at the middle.
template <bool Clockwise>
void Clock(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
           TBitmap *)
{
    const TStepFrames f(Display, Image, W, H);
    if (!f.Valid())
        return;
    const int64_t soft = 4 * SoftPixels(f);
    // Near the middle the edge blends over an angle, not a distance; past the full turn by Extra,
    // that edge has finished too (NearMiddle * sin(Extra) > soft).
    const int64_t nearMiddle = 4 * soft;
    constexpr double Extra = 0.26;
    const double hand = ClampProgress(Progress) * (2 * Pi + Extra) / 100;
    const int64_t s = std::llround(std::sin(hand) * FixedOne);
    const int64_t c = std::llround(std::cos(hand) * FixedOne);
    const bool pastHalf = hand > Pi, pastTurn = hand > 2 * Pi;
    const int64_t fixedSoft = soft * int64_t(FixedOne);
    Cover(f, [&f, s, c, pastHalf, pastTurn, nearMiddle, fixedSoft](int32_t y, uint16_t *w) {
        const int64_t py = 4 * int64_t(y) + 3 - 2 * int64_t(f.H);
        for (int32_t x = 0; x < f.W; ++x) {
            int64_t px = 4 * int64_t(x) + 3 - 2 * int64_t(f.W);
            if (!Clockwise)
                px = -px;
            // The right half is swept during the first half turn, the left during the second; each
            // half is decided by the side of the hand the pixel lies on.
            const bool right = px > 0;
            if (right == pastHalf) {
                w[x] = right ? 256 : 0;
                continue;
            }
            if (!right && pastTurn && py > 0) {
                w[x] = 256;
                continue;
            }
            // Margin: distance behind the hand; Ahead: along the hand from the middle.
            int64_t margin = -(px * c + py * s);
            const int64_t ahead = px * s - py * c;
            if (margin <= 0) {
                w[x] = 0;
                continue;
            }
            if (ahead < 0) {
                w[x] = 256;
                continue;
            }
            const int64_t r2 = px * px + py * py;
            if (r2 < nearMiddle * nearMiddle)
                margin = int64_t(double(margin) * double(nearMiddle) / std::sqrt(double(r2)));
            w[x] = Ramp(margin, fixedSoft);
        }
    });
}

// A rectangle of the frame's proportions growing from the middle while it turns half a turn, Turn
// giving the way: 1 clockwise, -1 the other.
template <int32_t Turn>
void TurningRectangle(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t,
                      int32_t Progress, TBitmap *)
{
    const TStepFrames f(Display, Image, W, H);
    if (!f.Valid())
        return;
    const int32_t p = ClampProgress(Progress);
    const int64_t soft = 2 * SoftPixels(f);
    const int64_t fixed = int64_t(FixedOne);
    const int64_t halfW = Extent(p, f.W + soft) * fixed, halfH = Extent(p, f.H + soft) * fixed;
    const double angle = -Turn * (100 - p) * Pi / 100;
    const int64_t s = std::llround(std::sin(angle) * FixedOne);
    const int64_t c = std::llround(std::cos(angle) * FixedOne);
    const int64_t fixedSoft = soft * fixed;
    Cover(f, [&f, s, c, halfW, halfH, fixedSoft](int32_t y, uint16_t *w) {
        const int64_t dy = 2 * int64_t(y) + 1 - f.H;
        for (int32_t x = 0; x < f.W; ++x) {
            const int64_t dx = 2 * int64_t(x) + 1 - f.W;
            const int64_t u = dx * c + dy * s, v = dy * c - dx * s;
            w[x] = Ramp(std::min(halfW - std::abs(u), halfH - std::abs(v)), fixedSoft);
        }
    });
}

// Moving frames: where the outgoing and incoming frames lie at this step, and which is on top.
struct TPlacement {
    int32_t OldX = 0, OldY = 0, NewX = 0, NewY = 0;
    bool NewOnTop = true;
};

void DrawPlacement(const TStepFrames &f, const TPlacement &m)
{
    // Outgoing rows that land on other rows are saved first: a band would read rows another band
    // is writing. Rows that only move sideways are moved in place.
    const int32_t firstSaved = std::max(0, -m.OldY), endSaved = std::min(f.H, f.H - m.OldY);
    std::unique_ptr<uint32_t[]> saved;
    if (m.OldY != 0 && firstSaved < endSaved) {
        saved = std::make_unique_for_overwrite<uint32_t[]>(size_t(f.W) * size_t(endSaved - firstSaved));
        ForRowBands(f.W, endSaved - firstSaved, [&f, &saved, firstSaved](int32_t First, int32_t End) {
            for (int32_t r = First; r < End; ++r)
                std::memcpy(&saved[size_t(r) * size_t(f.W)], f.DisplayRow(firstSaved + r),
                            size_t(f.W) * sizeof(uint32_t));
        });
    }
    const int32_t oldFirst = std::clamp(m.OldX, 0, f.W), oldEnd = std::clamp(m.OldX + f.W, 0, f.W);
    const int32_t newFirst = std::clamp(m.NewX, 0, f.W), newEnd = std::clamp(m.NewX + f.W, 0, f.W);
    const bool oldMoves = m.OldX != 0 || m.OldY != 0;
    ForRowBands(f.W, f.H, [&](int32_t First, int32_t End) {
        for (int32_t y = First; y < End; ++y) {
            uint32_t *out = f.DisplayRow(y);
            const int32_t oldY = y - m.OldY, newY = y - m.NewY;
            const bool hasOld = oldY >= 0 && oldY < f.H, hasNew = newY >= 0 && newY < f.H;
            if (hasOld && oldMoves && oldFirst < oldEnd) {
                const uint32_t *from = m.OldY != 0 ? &saved[size_t(oldY - firstSaved) * size_t(f.W)] : out;
                std::memmove(out + oldFirst, from + (oldFirst - m.OldX),
                             size_t(oldEnd - oldFirst) * sizeof(uint32_t));
            }
            if (!hasNew)
                continue;
            // Incoming column x is pixel x - NewX of its row.
            const uint32_t *in = f.ImageRow(newY);
            auto copyNew = [out, in, &m](int32_t First, int32_t End) {
                if (First < End)
                    CopyRow(out + First, in + (First - m.NewX), End - First);
            };
            if (m.NewOnTop || !hasOld || oldFirst >= oldEnd) {
                copyNew(newFirst, newEnd);
                continue;
            }
            // Only where the outgoing frame has left.
            copyNew(newFirst, std::min(newEnd, oldFirst));
            copyNew(std::max(newFirst, oldEnd), newEnd);
        }
    });
}

// Slide: the incoming frame moves in over the still outgoing one. Push: it pushes the outgoing frame
// out. Uncover: the outgoing frame moves off the still incoming one. From names the side the
// incoming frame shows first.
enum TMotion { Slide, Push, Uncover };

template <TMotion Motion, TSweepEdge From>
void Move(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t, int32_t, int32_t Progress,
          TBitmap *)
{
    const TStepFrames f(Display, Image, W, H);
    if (!f.Valid())
        return;
    const int32_t dx = From == FromLeft ? 1 : From == FromRight ? -1 : 0;
    const int32_t dy = From == FromTop ? 1 : From == FromBottom ? -1 : 0;
    const int32_t size = dx != 0 ? f.W : f.H;
    const int32_t travel = int32_t(Extent(Progress, size));
    TPlacement m;
    if (Motion != Uncover) {
        m.NewX = dx * (travel - size);
        m.NewY = dy * (travel - size);
    }
    if (Motion != Slide) {
        m.OldX = dx * travel;
        m.OldY = dy * travel;
    }
    m.NewOnTop = Motion != Uncover;
    DrawPlacement(f, m);
}

} // namespace

void AddSweepStyles(TPSEffectTable &Table)
{
    Table[177].Name = QStringLiteral("Rotational rectangle collapsible in center");
    Table[179].Name = QStringLiteral("Dual Fade Black");
    Table[180].Name = QStringLiteral("Dual Fade White");
    const struct {
        int32_t Style;
        TPSEffectProc Proc;
    } drawings[] = {
        {10, &Wipe<FromLeft>},
        {11, &Wipe<FromTop>},
        {12, &Wipe<FromRight>},
        {14, &Wipe<FromBottom>},
        {15, &Wipe<FromTopLeft>},
        {16, &Wipe<FromTopRight>},
        {17, &Wipe<FromBottomRight>},
        {27, &Wipe<FromBottomLeft>},
        {28, &Move<Slide, FromLeft>},
        {29, &Move<Slide, FromTop>},
        {31, &Move<Slide, FromRight>},
        {32, &Move<Slide, FromBottom>},
        {35, &Move<Push, FromLeft>},
        {36, &Move<Push, FromTop>},
        {37, &Move<Push, FromRight>},
        {38, &Move<Push, FromBottom>},
        {52, &Move<Uncover, FromLeft>},
        {53, &Move<Uncover, FromTop>},
        {54, &Move<Uncover, FromRight>},
        {56, &Move<Uncover, FromBottom>},
        {57, &Centred<DoorsOpenSideways>},
        {58, &Centred<DoorsOpenUpDown>},
        {65, &Centred<DoorsCloseSideways>},
        {66, &Centred<DoorsCloseUpDown>},
        {76, &Centred<BoxOut>},
        {77, &Centred<BoxIn>},
        {80, &Circle<true>},
        {84, &Circle<false>},
        {110, &Centred<Diamond>},
        {120, &Clock<true>},
        {124, &Clock<false>},
        {177, &TurningRectangle<-1>},
        {178, &TurningRectangle<1>},
        {179, &DualFade<0xFF000000u>},
        {180, &DualFade<0xFFFFFFFFu>},
    };
    for (const auto &d : drawings)
        Table[d.Style].Proc = d.Proc;
}
} // namespace pstrans
