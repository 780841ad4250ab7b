/*
 * Holds integer geometry and packed colours as plain values, with constexpr helpers around them.
 * The rectangle helpers all rest on TRect's half-open edges: its emptiness test decides what
 * IntersectRect and UnionRect return, and PtInRect forwards to Contains. Coordinates are neither
 * normalised nor range-checked, so sums and differences must fit in int32_t.
 */
#pragma once
// Small value types of the run-time layer: points, rectangles, sizes and Windows colours.
#include <cstdint>

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    constexpr bool operator==(const TPoint &) const = default;
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    constexpr bool operator==(const TSize &) const = default;
};

// Right and Bottom are exclusive, as on Windows.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    // Negative when the edges are swapped; IsEmpty also counts such a rectangle as empty.
    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    constexpr bool Contains(const TPoint &p) const
    {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    constexpr bool operator==(const TRect &) const = default;
};

constexpr TPoint Point(int32_t x, int32_t y)
{
    return {x, y};
}
constexpr TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return {l, t, r, b};
}
// Takes a size where Rect takes edges: Bounds(10, 20, 30, 40) gives Right 40 and Bottom 60.
constexpr TRect Bounds(int32_t l, int32_t t, int32_t w, int32_t h)
{
    return {l, t, l + w, t + h};
}
constexpr bool PtInRect(const TRect &r, const TPoint &p)
{
    return r.Contains(p);
}
constexpr bool IsRectEmpty(const TRect &r)
{
    return r.IsEmpty();
}
constexpr void OffsetRect(TRect &r, int32_t dx, int32_t dy)
{
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}
// Intersection of two rectangles; false (and an empty result) when they do not overlap.
constexpr bool IntersectRect(TRect &dst, const TRect &a, const TRect &b)
{
    // Each edge is read only by the assignment that writes it, so dst may be a or b itself.
    dst.Left = a.Left > b.Left ? a.Left : b.Left;
    dst.Top = a.Top > b.Top ? a.Top : b.Top;
    dst.Right = a.Right < b.Right ? a.Right : b.Right;
    dst.Bottom = a.Bottom < b.Bottom ? a.Bottom : b.Bottom;
    // Rectangles that merely touch end here: 0..10 and 10..20 across give Left = Right = 10.
    if (dst.IsEmpty()) {
        dst = TRect{};
        return false;
    }
    return true;
}
// Smallest rectangle around both. An empty input is left out, so its position cannot stretch the
// result; when both are empty, dst receives b unchanged and the result is false.
constexpr bool UnionRect(TRect &dst, const TRect &a, const TRect &b)
{
    if (a.IsEmpty()) {
        dst = b;
    } else if (b.IsEmpty()) {
        dst = a;
    } else {
        dst.Left = a.Left < b.Left ? a.Left : b.Left;
        dst.Top = a.Top < b.Top ? a.Top : b.Top;
        dst.Right = a.Right > b.Right ? a.Right : b.Right;
        dst.Bottom = a.Bottom > b.Bottom ? a.Bottom : b.Bottom;
    }
    return !dst.IsEmpty();
}

// Windows colour: 0x00BBGGRR; negative values are system colours.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
// This and clDefault are positive, so a test for negative values does not catch them. Resolve them
// with ColorToRGB first: GetRValue, GetGValue and GetBValue each read 255 from clNone.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr uint8_t GetRValue(TColor c)
{
    return uint8_t(c & 0xFF);
}
constexpr uint8_t GetGValue(TColor c)
{
    return uint8_t((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(TColor c)
{
    return uint8_t((c >> 16) & 0xFF);
}
// Red lands in the low byte: RGB(255, 128, 0) is 0x0080FF.
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return TColor(r | (g << 8) | (b << 16));
}
// The RGB value of a colour: system colours (negative values) resolve to one light theme of fixed
// values; clNone and clDefault give black.
TColor ColorToRGB(TColor Color);
