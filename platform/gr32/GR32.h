/*
 * Defines the colour, fixed-point and float types of the bitmap code, with small stateless
 * conversions between them. Colours are packed and unpacked by shifts, so those functions do not
 * depend on the machine's byte order. Coordinates pass between whole numbers, 16.16 fixed point
 * and float, and the rounding rule differs from function to function, which shows on halves and
 * negative values.
 */
#pragma once
// Base types of the 32-bit bitmap library: colours, fixed-point and float geometry.
#include "platform/rtl/Types.h"

#include <cmath>
#include <cstdint>
#include <vector>

// 0xAARRGGBB: blue in the low byte in memory, the same layout as QImage::Format_ARGB32.
using TColor32 = uint32_t;
using PColor32 = TColor32 *;

// Gives access to single bytes. On a little-endian machine 0xFF112233 reads as B = 0x33, G = 0x22,
// R = 0x11 and A = 0xFF, with Planes in the same order.
union TColor32Entry {
    TColor32 ARGB;
    struct {
        uint8_t B, G, R, A;
    };
    uint8_t Planes[4];
};

constexpr TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0xFF)
{
    // Each component is widened first: a uint8_t would promote to int, where an alpha of 0x80 or
    // more does not fit after the shift by 24.
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr uint8_t RedComponent(TColor32 c)
{
    return uint8_t(c >> 16);
}
constexpr uint8_t GreenComponent(TColor32 c)
{
    return uint8_t(c >> 8);
}
constexpr uint8_t BlueComponent(TColor32 c)
{
    return uint8_t(c);
}
constexpr uint8_t AlphaComponent(TColor32 c)
{
    return uint8_t(c >> 24);
}
constexpr TColor32 SetAlpha(TColor32 c, uint8_t a)
{
    return (c & 0x00FFFFFF) | (TColor32(a) << 24);
}
// Luminance on the library's weights (61 red, 174 green, 21 blue of 256).
constexpr uint8_t Intensity(TColor32 c)
{
    // The weights add up to 256, so white stays 255. The shift drops the fraction: pure green
    // gives 255 * 174 >> 8 = 173.
    return uint8_t((RedComponent(c) * 61 + GreenComponent(c) * 174 + BlueComponent(c) * 21) >> 8);
}
constexpr TColor32 Gray32(uint8_t i, uint8_t a = 0xFF)
{
    return Color32(i, i, i, a);
}
// Windows colour (0x00BBGGRR) to TColor32 and back; system colours are not resolved here.
constexpr TColor32 Color32(TColor c)
{
    // The top byte of c is dropped and the result is opaque: 0x000000FF, red in Windows order,
    // becomes 0xFFFF0000.
    return Color32(GetRValue(c), GetGValue(c), GetBValue(c), 0xFF);
}
constexpr TColor WinColor(TColor32 c)
{
    return RGB(RedComponent(c), GreenComponent(c), BlueComponent(c));
}

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;
constexpr TColor32 clGray32 = 0xFF7F7F7F;
constexpr TColor32 clRed32 = 0xFFFF0000;
constexpr TColor32 clGreen32 = 0xFF00FF00;
constexpr TColor32 clBlue32 = 0xFF0000FF;
constexpr TColor32 clYellow32 = 0xFFFFFF00;
constexpr TColor32 clTransparent32 = 0x00000000;

using TArrayOfColor32 = std::vector<TColor32>;

// 16.16 fixed point.
using TFixed = int32_t;
constexpr TFixed FixedOne = 0x10000;
constexpr TFixed FixedHalf = 0x8000;
// v must lie between -32768 and 32767 to fit the integer part.
constexpr TFixed Fixed(int32_t v)
{
    return v << 16;
}
inline TFixed Fixed(double v)
{
    return TFixed(std::lround(v * FixedOne));
}
// Halves go up: 2.5 gives 3 and -2.5 gives -2.
constexpr int32_t FixedRound(TFixed a)
{
    return (a + FixedHalf) >> 16;
}
// Rounds down below zero as well: -0.5 gives -1.
constexpr int32_t FixedFloor(TFixed a)
{
    return a >> 16;
}
constexpr int32_t FixedCeil(TFixed a)
{
    // The addend is one unit short of 1.0, so whole numbers stay as they are and any fraction
    // moves up to the next one.
    return (a + 0xFFFF) >> 16;
}
constexpr double FixedToFloat(TFixed a)
{
    return double(a) / FixedOne;
}

using TFloat = float;

struct TFixedPoint {
    TFixed X = 0;
    TFixed Y = 0;
    constexpr bool operator==(const TFixedPoint &) const = default;
};

struct TFloatPoint {
    TFloat X = 0;
    TFloat Y = 0;
    constexpr bool operator==(const TFloatPoint &) const = default;
};

struct TFloatRect {
    TFloat Left = 0;
    TFloat Top = 0;
    TFloat Right = 0;
    TFloat Bottom = 0;
    constexpr TFloat Width() const { return Right - Left; }
    constexpr TFloat Height() const { return Bottom - Top; }
    constexpr bool operator==(const TFloatRect &) const = default;
};

constexpr TFixedPoint FixedPoint(TFixed x, TFixed y)
{
    return {x, y};
}
constexpr TFixedPoint FixedPoint(const TPoint &p)
{
    return {Fixed(p.X), Fixed(p.Y)};
}
inline TFixedPoint FixedPoint(const TFloatPoint &p)
{
    return {Fixed(double(p.X)), Fixed(double(p.Y))};
}
constexpr TFloatPoint FloatPoint(TFloat x, TFloat y)
{
    return {x, y};
}
constexpr TFloatPoint FloatPoint(const TPoint &p)
{
    return {TFloat(p.X), TFloat(p.Y)};
}
// A float holds 24 significant bits, so coordinates beyond 256 can lose their lowest fraction
// bits.
constexpr TFloatPoint FloatPoint(const TFixedPoint &p)
{
    return {TFloat(FixedToFloat(p.X)), TFloat(FixedToFloat(p.Y))};
}
constexpr TFloatRect FloatRect(TFloat l, TFloat t, TFloat r, TFloat b)
{
    return {l, t, r, b};
}
constexpr TFloatRect FloatRect(const TRect &r)
{
    return {TFloat(r.Left), TFloat(r.Top), TFloat(r.Right), TFloat(r.Bottom)};
}

enum TRectRounding { rrClosest, rrOutside, rrInside };

// (0.2, 0.2, 3.1, 3.1) gives (0, 0, 4, 4) with rrOutside, (1, 1, 3, 3) with rrInside and (0, 0, 3,
// 3) with rrClosest.
inline TRect MakeRect(const TFloatRect &r, TRectRounding rounding = rrClosest)
{
    switch (rounding) {
    case rrOutside:
        return {int32_t(std::floor(r.Left)), int32_t(std::floor(r.Top)), int32_t(std::ceil(r.Right)),
                int32_t(std::ceil(r.Bottom))};
    case rrInside:
        // A span that holds no whole pixel comes out reversed: 0.2 to 0.8 gives Left 1 and Right
        // 0.
        return {int32_t(std::ceil(r.Left)), int32_t(std::ceil(r.Top)), int32_t(std::floor(r.Right)),
                int32_t(std::floor(r.Bottom))};
    default:
        // lround takes halves away from zero, so -2.5 becomes -3, where FixedRound gives -2.
        return {int32_t(std::lround(r.Left)), int32_t(std::lround(r.Top)), int32_t(std::lround(r.Right)),
                int32_t(std::lround(r.Bottom))};
    }
}

using TArrayOfFixedPoint = std::vector<TFixedPoint>;
using TArrayOfArrayOfFixedPoint = std::vector<TArrayOfFixedPoint>;
using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;
