#include "platform/gr32/Bitmap32.h"

#include "platform/gr32/Blend.h"
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// N pixels of colour C from P: a pixel at a time is what the compiler leaves of a fill.
void FillPixels(TColor32 *P, size_t N, TColor32 C)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int32_t(C));
    for (; i + 8 <= N; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(P + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(P + i + 4), v);
    }
#endif
    for (; i < N; ++i)
        P[i] = C;
}

} // namespace

TBitmap32::TBitmap32() : FResampler(std::make_unique<TNearestResampler>()) {}

TBitmap32::TBitmap32(int32_t w, int32_t h) : TBitmap32()
{
    SetSize(w, h);
}

TBitmap32::~TBitmap32() = default;

void TBitmap32::SetSize(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        w = h = 0;
    if (w == FWidth && h == FHeight)
        return;
    if (FCanvas && FCanvas->LockCount() > 0)
        throw EInvalidOperation(QStringLiteral("Cannot resize a bitmap while its canvas is locked"));
    // A picture that shrinks a little keeps its block: sizes that go back and forth from frame to
    // frame would otherwise cost a fresh block, and its page faults, every time. One that shrinks
    // to under half gives the rest back.
    const size_t n = size_t(w) * size_t(h);
    // One that grows past its block gives the old block back first: the pixels are cleared
    // anyway, and for a moment the two blocks would be held side by side.
    if (n > FBits.capacity())
        std::vector<TColor32>().swap(FBits);
    FBits.assign(n, 0);
    if (n < FBits.capacity() / 2)
        FBits.shrink_to_fit();
    FWidth = w;
    FHeight = h;
    ResetClipRect();
    Changed();
}

QImage TBitmap32::Image()
{
    if (Empty())
        return QImage();
    return QImage(reinterpret_cast<uchar *>(FBits.data()), FWidth, FHeight, FWidth * 4,
                  QImage::Format_ARGB32);
}

QImage TBitmap32::Image() const
{
    if (Empty())
        return QImage();
    return QImage(reinterpret_cast<const uchar *>(FBits.data()), FWidth, FHeight, FWidth * 4,
                  QImage::Format_ARGB32);
}

void TBitmap32::ExchangeStorage(TBitmap32 &Other)
{
    if (&Other == this)
        return;
    if ((FCanvas && FCanvas->LockCount() > 0) || (Other.FCanvas && Other.FCanvas->LockCount() > 0))
        throw EInvalidOperation(
            QStringLiteral("Cannot exchange a bitmap's pixels while its canvas is locked"));
    FBits.swap(Other.FBits);
    std::swap(FWidth, Other.FWidth);
    std::swap(FHeight, Other.FHeight);
    ResetClipRect();
    Other.ResetClipRect();
    Changed();
    Other.Changed();
}

void TBitmap32::Assign(const TBitmap32 &src)
{
    if (&src == this)
        return;
    BeginUpdate();
    // The pixels are copied straight in: sizing first would clear memory about to be overwritten.
    if (src.FWidth != FWidth || src.FHeight != FHeight) {
        if (FCanvas && FCanvas->LockCount() > 0)
            throw EInvalidOperation(QStringLiteral("Cannot resize a bitmap while its canvas is locked"));
        FBits.clear();
        FBits.shrink_to_fit();
        FWidth = src.FWidth;
        FHeight = src.FHeight;
    }
    FBits = src.FBits;
    FClipRect = src.FClipRect;
    FOuterColor = src.FOuterColor;
    FMasterAlpha = src.FMasterAlpha;
    FDrawMode = src.FDrawMode;
    FCombineMode = src.FCombineMode;
    OnPixelCombine = src.OnPixelCombine;
    FResampler = src.FResampler->Clone();
    FStipple = src.FStipple;
    FStippleStep = src.FStippleStep;
    FStippleCounter = src.FStippleCounter;
    if (src.FFont)
        Font().Assign(*src.FFont);
    Changed();
    EndUpdate();
}

void TBitmap32::Clear(TColor32 fillColor)
{
    FillPixels(FBits.data(), FBits.size(), fillColor);
    Changed();
}

void TBitmap32::ResetAlpha(uint8_t alpha)
{
    const TColor32 a = TColor32(alpha) << 24;
    for (TColor32 &p : FBits)
        p = (p & 0x00FFFFFF) | a;
    Changed();
}

void TBitmap32::SetClipRect(const TRect &r)
{
    IntersectRect(FClipRect, r, BoundsRect());
}

void TBitmap32::SetResampler(std::unique_ptr<TCustomResampler> r)
{
    FResampler = r ? std::move(r) : std::make_unique<TNearestResampler>();
}

// ---- pixels

TColor32 TBitmap32::PixelS(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return FOuterColor;
    return Pixel(x, y);
}

void TBitmap32::SetPixelS(int32_t x, int32_t y, TColor32 c)
{
    if (FClipRect.Contains({x, y}))
        SetPixel(x, y, c);
}

void TBitmap32::BlendPixel(TColor32 c, TColor32 &dst) const
{
    if (FCombineMode == cmMerge)
        MergeMem(c, dst);
    else
        BlendMem(c, dst);
}

void TBitmap32::SetPixelT(int32_t x, int32_t y, TColor32 c)
{
    BlendPixel(c, *PixelPtr(x, y));
}

void TBitmap32::SetPixelTS(int32_t x, int32_t y, TColor32 c)
{
    if (FClipRect.Contains({x, y}))
        BlendPixel(c, *PixelPtr(x, y));
}

TPixelAccessMode TBitmap32::PixelAccessMode() const
{
    return FResampler->PixelAccessMode();
}

void TBitmap32::SetPixelAccessMode(TPixelAccessMode m)
{
    FResampler->SetPixelAccessMode(m);
}

TColor32 TBitmap32::PixelAccess(int32_t x, int32_t y) const
{
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight)
        return Pixel(x, y);
    if (Empty())
        return FOuterColor;
    switch (FResampler->PixelAccessMode()) {
    case pamSafe:
        return FOuterColor;
    case pamWrap: {
        x %= FWidth;
        y %= FHeight;
        return Pixel(x < 0 ? x + FWidth : x, y < 0 ? y + FHeight : y);
    }
    case pamTransparentEdge:
        return Pixel(std::clamp(x, 0, FWidth - 1), std::clamp(y, 0, FHeight - 1)) & 0x00FFFFFF;
    case pamUnsafe:
    default:
        // Never read outside the buffer: the nearest edge pixel.
        return Pixel(std::clamp(x, 0, FWidth - 1), std::clamp(y, 0, FHeight - 1));
    }
}

// ---- rectangles

void TBitmap32::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    for (int32_t y = y1; y < y2; ++y)
        FillPixels(PixelPtr(x1, y), size_t(x2 - x1), c);
    Changed();
}

void TBitmap32::FillRectS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c)
{
    TRect r;
    if (IntersectRect(r, Rect(x1, y1, x2, y2), FClipRect))
        FillRect(r.Left, r.Top, r.Right, r.Bottom, c);
}

void TBitmap32::FillRectT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    for (int32_t y = y1; y < y2; ++y) {
        if (FCombineMode == cmMerge)
            MergeLineColor(c, PixelPtr(x1, y), x2 - x1);
        else
            BlendLineColor(c, PixelPtr(x1, y), x2 - x1);
    }
    Changed();
}

void TBitmap32::FillRectTS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c)
{
    TRect r;
    if (IntersectRect(r, Rect(x1, y1, x2, y2), FClipRect))
        FillRectT(r.Left, r.Top, r.Right, r.Bottom, c);
}

void TBitmap32::FrameRectS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    BeginUpdate();
    HorzLineS(x1, y1, x2 - 1, c);
    if (y2 - 1 > y1)
        HorzLineS(x1, y2 - 1, x2 - 1, c);
    if (y2 - 2 > y1) {
        VertLineS(x1, y1 + 1, y2 - 2, c);
        if (x2 - 1 > x1)
            VertLineS(x2 - 1, y1 + 1, y2 - 2, c);
    }
    EndUpdate();
}

void TBitmap32::FrameRectTS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    BeginUpdate();
    HorzLineTS(x1, y1, x2 - 1, c);
    if (y2 - 1 > y1)
        HorzLineTS(x1, y2 - 1, x2 - 1, c);
    if (y2 - 2 > y1) {
        VertLineTS(x1, y1 + 1, y2 - 2, c);
        if (x2 - 1 > x1)
            VertLineTS(x2 - 1, y1 + 1, y2 - 2, c);
    }
    EndUpdate();
}

void TBitmap32::FrameRectTSP(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    // Clockwise from the top-left corner, so the pattern runs on round the frame.
    BeginUpdate();
    x2 -= 1;
    y2 -= 1;
    if (x2 == x1 || y2 == y1) {
        if (y2 == y1)
            HorzLineTSP(x1, y1, x2);
        else
            VertLineTSP(x1, y1, y2);
    } else {
        HorzLineTSP(x1, y1, x2 - 1);
        VertLineTSP(x2, y1, y2 - 1);
        HorzLineTSP(x2, y2, x1 + 1);
        VertLineTSP(x1, y2, y1 + 1);
    }
    EndUpdate();
}

// ---- horizontal and vertical lines (both ends included)

void TBitmap32::HorzLine(int32_t x1, int32_t y, int32_t x2, TColor32 c)
{
    if (x2 < x1)
        std::swap(x1, x2);
    std::fill(PixelPtr(x1, y), PixelPtr(x2, y) + 1, c);
    Changed();
}

namespace
{
// Orders a span a..b lying at position `at` across it and clips it to [lo, hi) along it and
// [atLo, atHi) across it; false when nothing is left.
bool ClipSpan(int32_t &a, int32_t &b, int32_t at, int32_t lo, int32_t hi, int32_t atLo, int32_t atHi)
{
    if (b < a)
        std::swap(a, b);
    if (at < atLo || at >= atHi)
        return false;
    a = std::max(a, lo);
    b = std::min(b, hi - 1);
    return a <= b;
}
} // namespace

void TBitmap32::HorzLineS(int32_t x1, int32_t y, int32_t x2, TColor32 c)
{
    if (ClipSpan(x1, x2, y, FClipRect.Left, FClipRect.Right, FClipRect.Top, FClipRect.Bottom))
        HorzLine(x1, y, x2, c);
}

void TBitmap32::HorzLineT(int32_t x1, int32_t y, int32_t x2, TColor32 c)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (FCombineMode == cmMerge)
        MergeLineColor(c, PixelPtr(x1, y), x2 - x1 + 1);
    else
        BlendLineColor(c, PixelPtr(x1, y), x2 - x1 + 1);
    Changed();
}

void TBitmap32::HorzLineTS(int32_t x1, int32_t y, int32_t x2, TColor32 c)
{
    if (ClipSpan(x1, x2, y, FClipRect.Left, FClipRect.Right, FClipRect.Top, FClipRect.Bottom))
        HorzLineT(x1, y, x2, c);
}

void TBitmap32::HorzLineTSP(int32_t x1, int32_t y, int32_t x2)
{
    const int32_t step = x2 >= x1 ? 1 : -1;
    for (int32_t x = x1;; x += step) {
        const TColor32 c = GetStippleColor();
        if (FClipRect.Contains({x, y}))
            BlendPixel(c, *PixelPtr(x, y));
        if (x == x2)
            break;
    }
    Changed();
}

void TBitmap32::VertLine(int32_t x, int32_t y1, int32_t y2, TColor32 c)
{
    if (y2 < y1)
        std::swap(y1, y2);
    for (int32_t y = y1; y <= y2; ++y)
        *PixelPtr(x, y) = c;
    Changed();
}

void TBitmap32::VertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 c)
{
    if (ClipSpan(y1, y2, x, FClipRect.Top, FClipRect.Bottom, FClipRect.Left, FClipRect.Right))
        VertLine(x, y1, y2, c);
}

void TBitmap32::VertLineT(int32_t x, int32_t y1, int32_t y2, TColor32 c)
{
    if (y2 < y1)
        std::swap(y1, y2);
    for (int32_t y = y1; y <= y2; ++y)
        BlendPixel(c, *PixelPtr(x, y));
    Changed();
}

void TBitmap32::VertLineTS(int32_t x, int32_t y1, int32_t y2, TColor32 c)
{
    if (ClipSpan(y1, y2, x, FClipRect.Top, FClipRect.Bottom, FClipRect.Left, FClipRect.Right))
        VertLineT(x, y1, y2, c);
}

void TBitmap32::VertLineTSP(int32_t x, int32_t y1, int32_t y2)
{
    const int32_t step = y2 >= y1 ? 1 : -1;
    for (int32_t y = y1;; y += step) {
        const TColor32 c = GetStippleColor();
        if (FClipRect.Contains({x, y}))
            BlendPixel(c, *PixelPtr(x, y));
        if (y == y2)
            break;
    }
    Changed();
}

// ---- Bresenham lines

template <class Op>
void TBitmap32::LineImpl(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool L, bool clip, Op op)
{
    const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int32_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int32_t n = std::max(dx, dy) + (L ? 1 : 0);
    int32_t err = dx - dy;
    int32_t x = x1, y = y1;
    for (; n > 0; --n) {
        if (!clip || FClipRect.Contains({x, y}))
            op(*PixelPtr(x, y));
        const int32_t e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    Changed();
}

void TBitmap32::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L)
{
    LineImpl(x1, y1, x2, y2, L, false, [c](TColor32 &p) { p = c; });
}

void TBitmap32::LineS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L)
{
    LineImpl(x1, y1, x2, y2, L, true, [c](TColor32 &p) { p = c; });
}

void TBitmap32::LineT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L)
{
    LineImpl(x1, y1, x2, y2, L, false, [this, c](TColor32 &p) { BlendPixel(c, p); });
}

void TBitmap32::LineTS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L)
{
    LineImpl(x1, y1, x2, y2, L, true, [this, c](TColor32 &p) { BlendPixel(c, p); });
}

// ---- anti-aliased lines: pixel centres at integer coordinates; each step along the major axis
// splits the colour between the two pixels nearest the line.

void TBitmap32::LineFImpl(float x1, float y1, float x2, float y2, TColor32 c, bool L, bool clip, bool stipple)
{
    const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    const int32_t a = int32_t(std::lround(x1)), b = int32_t(std::lround(x2));
    const int32_t step = b >= a ? 1 : -1;
    const float slope = (x2 != x1) ? (y2 - y1) / (x2 - x1) : 0.0f;
    int32_t n = std::abs(b - a) + (L ? 1 : 0);
    auto plot = [&](int32_t u, int32_t v, uint32_t w, TColor32 color) {
        const int32_t px = steep ? v : u, py = steep ? u : v;
        if (w == 0)
            return;
        if (clip ? !FClipRect.Contains({px, py}) : (px < 0 || py < 0 || px >= FWidth || py >= FHeight))
            return;
        const TColor32 cc = SetAlpha(color, uint8_t(Div255(AlphaComponent(color) * w)));
        BlendPixel(cc, *PixelPtr(px, py));
    };
    for (int32_t i = 0, u = a; i < n; ++i, u += step) {
        const TColor32 color = stipple ? GetStippleColor() : c;
        const float v = y1 + (float(u) - x1) * slope;
        const float fv = std::floor(v);
        const uint32_t w2 = uint32_t(std::lround((v - fv) * 255.0f));
        plot(u, int32_t(fv), 255 - w2, color);
        plot(u, int32_t(fv) + 1, w2, color);
    }
    Changed();
}

void TBitmap32::LineA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L)
{
    LineFImpl(float(x1), float(y1), float(x2), float(y2), c, L, false, false);
}

void TBitmap32::LineAS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L)
{
    LineFImpl(float(x1), float(y1), float(x2), float(y2), c, L, true, false);
}

void TBitmap32::LineF(float x1, float y1, float x2, float y2, TColor32 c, bool L)
{
    LineFImpl(x1, y1, x2, y2, c, L, false, false);
}

void TBitmap32::LineFS(float x1, float y1, float x2, float y2, TColor32 c, bool L)
{
    LineFImpl(x1, y1, x2, y2, c, L, true, false);
}

void TBitmap32::LineFSP(float x1, float y1, float x2, float y2, bool L)
{
    LineFImpl(x1, y1, x2, y2, 0, L, true, true);
}

// ---- stipple

void TBitmap32::SetStipple(const TArrayOfColor32 &pattern)
{
    FStipple = pattern;
    FStippleCounter = 0;
}

void TBitmap32::AdvanceStippleCounter(float lengthPixels)
{
    const float n = float(FStipple.size());
    FStippleCounter += lengthPixels * FStippleStep;
    if (n > 0) {
        FStippleCounter = std::fmod(FStippleCounter, n);
        if (FStippleCounter < 0)
            FStippleCounter += n;
    }
}

TColor32 TBitmap32::GetStippleColor()
{
    const int32_t n = int32_t(FStipple.size());
    if (n == 0)
        return 0;
    float c = std::fmod(FStippleCounter, float(n));
    if (c < 0)
        c += float(n);
    int32_t i = int32_t(c);
    if (i >= n)
        i = 0;
    const float f = c - float(i);
    const TColor32 result = CombineReg(FStipple[(i + 1) % n], FStipple[i], uint32_t(std::lround(f * 255.0f)));
    AdvanceStippleCounter(1);
    return result;
}

// ---- drawing bitmaps

void TBitmap32::Draw(int32_t dstX, int32_t dstY, const TBitmap32 &src)
{
    Draw(dstX, dstY, src.BoundsRect(), src);
}

void TBitmap32::Draw(int32_t dstX, int32_t dstY, const TRect &srcRect, const TBitmap32 &src)
{
    if (&src == this) {
        TBitmap32 copy;
        copy.Assign(src);
        Draw(dstX, dstY, srcRect, copy);
        return;
    }
    TRect sr;
    if (!IntersectRect(sr, srcRect, src.BoundsRect()))
        return;
    dstX += sr.Left - srcRect.Left;
    dstY += sr.Top - srcRect.Top;
    TRect dr;
    if (!IntersectRect(dr, Bounds(dstX, dstY, sr.Width(), sr.Height()), FClipRect))
        return;
    const TPixelCombineInfo info = TPixelCombineInfo::From(src);
    const int32_t sx = sr.Left + (dr.Left - dstX), sy = sr.Top + (dr.Top - dstY);
    for (int32_t y = dr.Top; y < dr.Bottom; ++y)
        info.CombineLine(src.PixelPtr(sx, sy + (y - dr.Top)), PixelPtr(dr.Left, y), dr.Width());
    Changed();
}

void TBitmap32::Draw(const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src)
{
    if (dstRect.IsEmpty() || srcRect.IsEmpty() || src.Empty() || Empty())
        return;
    if (dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height()) {
        Draw(dstRect.Left, dstRect.Top, srcRect, src);
        return;
    }
    if (&src == this) {
        TBitmap32 copy;
        copy.Assign(src);
        Draw(dstRect, srcRect, copy);
        return;
    }
    src.Resampler().Resample(*this, dstRect, FClipRect, src, srcRect, TPixelCombineInfo::From(src));
    Changed();
}

// ---- flips and rotations

namespace
{

// Moves every pixel of src (w x h) to dst at map(x, y), walking in tiles to stay in the cache.
template <class Map>
void Remap(const TColor32 *src, int32_t w, int32_t h, TColor32 *dst, int32_t dstWidth, Map map)
{
    constexpr int32_t tile = 32;
    for (int32_t ty = 0; ty < h; ty += tile)
        for (int32_t tx = 0; tx < w; tx += tile) {
            const int32_t ey = std::min(h, ty + tile), ex = std::min(w, tx + tile);
            for (int32_t y = ty; y < ey; ++y) {
                const TColor32 *row = src + size_t(y) * size_t(w);
                for (int32_t x = tx; x < ex; ++x) {
                    const TPoint p = map(x, y);
                    dst[size_t(p.Y) * size_t(dstWidth) + size_t(p.X)] = row[x];
                }
            }
        }
}

} // namespace

void TBitmap32::FlipHorz(TBitmap32 *dst)
{
    TBitmap32 &d = dst ? *dst : *this;
    if (&d != this) {
        d.SetSize(FWidth, FHeight);
        for (int32_t y = 0; y < FHeight; ++y)
            std::reverse_copy(ScanLine(y), ScanLine(y) + FWidth, d.ScanLine(y));
    } else {
        for (int32_t y = 0; y < FHeight; ++y)
            std::reverse(ScanLine(y), ScanLine(y) + FWidth);
    }
    d.Changed();
}

void TBitmap32::FlipVert(TBitmap32 *dst)
{
    TBitmap32 &d = dst ? *dst : *this;
    if (&d != this) {
        d.SetSize(FWidth, FHeight);
        for (int32_t y = 0; y < FHeight; ++y)
            std::copy(ScanLine(y), ScanLine(y) + FWidth, d.ScanLine(FHeight - 1 - y));
    } else {
        for (int32_t y = 0; y < FHeight / 2; ++y)
            std::swap_ranges(ScanLine(y), ScanLine(y) + FWidth, ScanLine(FHeight - 1 - y));
    }
    d.Changed();
}

void TBitmap32::Rotate180(TBitmap32 *dst)
{
    TBitmap32 &d = dst ? *dst : *this;
    if (&d != this) {
        d.SetSize(FWidth, FHeight);
        std::reverse_copy(FBits.begin(), FBits.end(), d.FBits.begin());
    } else {
        std::reverse(FBits.begin(), FBits.end());
    }
    d.Changed();
}

void TBitmap32::Rotate90(TBitmap32 *dst)
{
    const int32_t w = FWidth, h = FHeight;
    std::vector<TColor32> out(FBits.size());
    Remap(FBits.data(), w, h, out.data(), h, [h](int32_t x, int32_t y) { return TPoint{h - 1 - y, x}; });
    TBitmap32 &d = dst ? *dst : *this;
    d.SetSize(h, w);
    d.AdoptPixels(std::move(out));
    d.Changed();
}

void TBitmap32::Rotate270(TBitmap32 *dst)
{
    const int32_t w = FWidth, h = FHeight;
    std::vector<TColor32> out(FBits.size());
    Remap(FBits.data(), w, h, out.data(), h, [w](int32_t x, int32_t y) { return TPoint{y, w - 1 - x}; });
    TBitmap32 &d = dst ? *dst : *this;
    d.SetSize(h, w);
    d.AdoptPixels(std::move(out));
    d.Changed();
}

void TBitmap32::AdoptPixels(std::vector<TColor32> &&pixels)
{
    // A locked canvas paints on the current buffer: keep its address then.
    if (FCanvas && FCanvas->LockCount() > 0)
        std::copy(pixels.begin(), pixels.end(), FBits.begin());
    else
        FBits.swap(pixels);
}

// ---- change notification

void TBitmap32::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        if (OnChange)
            OnChange(this);
    }
}

void TBitmap32::Changed()
{
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

// ---- text

TFont &TBitmap32::Font()
{
    if (!FFont)
        FFont = std::make_unique<TFont>();
    return *FFont;
}

void TBitmap32::SetFont(const TFont &f)
{
    Font().Assign(f);
}

int32_t TBitmap32::TextWidth(const QString &text)
{
    return TextExtent(text).cx;
}

int32_t TBitmap32::TextHeight(const QString &text)
{
    return TextExtent(text).cy;
}

TSize TBitmap32::TextExtent(const QString &text)
{
    const QFontMetrics fm(Font().ToQFont());
    return {fm.horizontalAdvance(text), fm.height()};
}

void TBitmap32::RenderText(int32_t x, int32_t y, const QString &text, int32_t AALevel, TColor32 color)
{
    if (Empty() || text.isEmpty() || AlphaComponent(color) == 0)
        return;
    // The text is drawn white on black without font smoothing, 2^level times larger, and each
    // block of 2^level x 2^level pixels averages into one alpha value.
    const int32_t level = std::clamp(AALevel, 0, 4);
    const int32_t scale = 1 << level;
    const TSize box = TextExtent(text + QLatin1Char(' '));
    if (box.cx <= 0 || box.cy <= 0)
        return;
    QImage big(box.cx * scale, box.cy * scale, QImage::Format_RGB32);
    big.fill(Qt::black);
    {
        QFont f = Font().ToQFont();
        f.setPixelSize(Font().PixelSize() * scale);
        f.setStyleStrategy(QFont::NoAntialias);
        QPainter p(&big);
        p.setFont(f);
        p.setPen(Qt::white);
        const QFontMetrics fm(f);
        p.drawText(0, fm.ascent(), text);
    }
    TBitmap32 glyphs(box.cx, box.cy);
    const TColor32 rgb = color & 0x00FFFFFF;
    const uint32_t area = uint32_t(scale * scale);
    for (int32_t gy = 0; gy < box.cy; ++gy) {
        TColor32 *out = glyphs.ScanLine(gy);
        for (int32_t gx = 0; gx < box.cx; ++gx) {
            uint32_t sum = 0;
            for (int32_t sy = 0; sy < scale; ++sy) {
                const auto *line = reinterpret_cast<const TColor32 *>(big.constScanLine(gy * scale + sy));
                for (int32_t sx = 0; sx < scale; ++sx)
                    sum += BlueComponent(line[gx * scale + sx]);
            }
            out[gx] = rgb | (TColor32((sum + area / 2) / area) << 24);
        }
    }
    glyphs.SetDrawMode(dmBlend);
    glyphs.SetCombineMode(FCombineMode);
    glyphs.SetMasterAlpha(AlphaComponent(color));
    Draw(x, y, glyphs);
}

// ---- canvas

TCanvas &TBitmap32::Canvas()
{
    if (!FCanvas) {
        auto image = std::make_shared<QImage>();
        FCanvas = std::make_unique<TCanvas>([this, image]() -> QPaintDevice * {
            if (Empty())
                return nullptr;
            *image = Image();
            return image.get();
        });
    }
    return *FCanvas;
}

// ---- BMP streams

namespace
{

void Put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
uint16_t Get16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr int32_t BmpHeaderSize = 54;
// Refuse pictures whose pixel data could not sensibly be held in memory.
constexpr int64_t MaxBmpPixels = int64_t(1) << 28;

} // namespace

void TBitmap32::SaveToStream(TStream *stream, bool SaveTopDown) const
{
    if (!stream)
        throw EStreamError(QStringLiteral("No stream to write the bitmap to"));
    const uint32_t dataSize = uint32_t(FWidth) * uint32_t(FHeight) * 4;
    uint8_t h[BmpHeaderSize] = {};
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, BmpHeaderSize + dataSize);
    Put32(h + 10, BmpHeaderSize);
    Put32(h + 14, 40);
    Put32(h + 18, uint32_t(FWidth));
    Put32(h + 22, uint32_t(SaveTopDown ? -FHeight : FHeight));
    Put16(h + 26, 1);
    Put16(h + 28, 32);
    Put32(h + 34, dataSize);
    stream->WriteBuffer(h, BmpHeaderSize);
    for (int32_t i = 0; i < FHeight; ++i) {
        const int32_t y = SaveTopDown ? i : FHeight - 1 - i;
        stream->WriteBuffer(ScanLine(y), int64_t(FWidth) * 4);
    }
}

void TBitmap32::LoadFromStream(TStream *stream)
{
    if (!stream)
        throw EStreamError(QStringLiteral("No stream to read the bitmap from"));
    uint8_t h[BmpHeaderSize];
    stream->ReadBuffer(h, BmpHeaderSize);
    const int64_t start = stream->Position() - BmpHeaderSize;
    if (h[0] != 'B' || h[1] != 'M')
        throw EReadError(QStringLiteral("Bitmap image is not valid"));
    const uint32_t offset = Get32(h + 10);
    const uint32_t infoSize = Get32(h + 14);
    const int32_t w = int32_t(Get32(h + 18));
    const int32_t rawH = int32_t(Get32(h + 22));
    const uint16_t bpp = Get16(h + 28);
    const uint32_t compression = Get32(h + 30);
    const bool topDown = rawH < 0;
    const int64_t hh = topDown ? -int64_t(rawH) : int64_t(rawH);
    // BI_RGB, or BI_BITFIELDS with the usual masks for 32 bits.
    if (infoSize < 40 || (bpp != 32 && bpp != 24) || (compression != 0 && !(compression == 3 && bpp == 32)) ||
        w < 0 || hh > INT32_MAX || int64_t(w) * hh > MaxBmpPixels || offset < BmpHeaderSize)
        throw EReadError(QStringLiteral("Bitmap image is not valid"));
    const int32_t height = int32_t(hh);
    const int64_t rowBytes = bpp == 32 ? int64_t(w) * 4 : (int64_t(w) * 3 + 3) & ~int64_t(3);
    // Rows the stream does not hold are refused before the pixels are allocated: a few damaged
    // header bytes must not cost a gigabyte.
    const int64_t available = stream->Size() - (start + int64_t(offset));
    if (available < rowBytes * height)
        throw EReadError(QStringLiteral("Bitmap image is not valid"));
    stream->SetPosition(start + offset);
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    TBitmap32 tmp;
    tmp.SetSize(w, height);
    for (int32_t i = 0; i < tmp.FHeight; ++i) {
        stream->ReadBuffer(row.data(), rowBytes);
        TColor32 *out = tmp.ScanLine(topDown ? i : tmp.FHeight - 1 - i);
        if (bpp == 32)
            std::memcpy(out, row.data(), size_t(rowBytes));
        else
            for (int32_t x = 0; x < w; ++x)
                out[x] = Color32(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    BeginUpdate();
    SetSize(tmp.FWidth, tmp.FHeight);
    AdoptPixels(std::move(tmp.FBits));
    Changed();
    EndUpdate();
}
