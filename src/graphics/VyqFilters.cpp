/*
 * Changes the colours, alpha or layout of 32-bit bitmaps, for the most part in place and within
 * the clip rectangle. Simple filters hand a per-pixel operation to ForClip or ForMasked, which
 * walk the rows, while FilterFlip and FilterEmboss read from a copy because they need pixels
 * already overwritten. FilterHSL sends rows through vector lanes, finishes them with HslPixel and
 * spreads large pictures over bands, so both pixel paths must agree to the byte. Colour correction
 * takes two calls: BuildBCSHTable must fill the table before ApplyBCSHTable reads it.
 */
#include "src/graphics/VyqFilters.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Bands.h"
#include "platform/rtl/Cores.h"
#include "src/graphics/VyqUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace
{
inline int32_t R(TColor32 c)
{
    return int32_t((c >> 16) & 0xFF);
}
inline int32_t G(TColor32 c)
{
    return int32_t((c >> 8) & 0xFF);
}
inline int32_t B(TColor32 c)
{
    return int32_t(c & 0xFF);
}
// The weights add up to 256, so white gives exactly 255 and no clamp is needed; pure green gives
// 174 * 255 >> 8 = 173.
inline int32_t Lum(TColor32 c)
{
    return (61 * R(c) + 174 * G(c) + 21 * B(c)) >> 8;
}
inline int32_t Clamp255(int32_t v)
{
    return std::clamp(v, 0, 255);
}
// Keeps the pixel's alpha.
inline TColor32 WithRGB(TColor32 pixel, int32_t r, int32_t g, int32_t b)
{
    return (pixel & 0xFF000000u) | (TColor32(Clamp255(r)) << 16) | (TColor32(Clamp255(g)) << 8) |
           TColor32(Clamp255(b));
}

// Calls op on every pixel of the clip rectangle.
template <class Op> void ForClip(TBitmap32 *bitmap, Op op)
{
    // A null or empty bitmap is passed over, so filters that consist of one ForClip call need no
    // test of their own. op gets the pixel by reference and changes it in place.
    if (!bitmap || bitmap->Empty())
        return;
    const TRect clip = bitmap->ClipRect();
    for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
        TColor32 *row = bitmap->ScanLine(y);
        for (int32_t x = clip.Left; x < clip.Right; ++x)
            op(row[x]);
    }
}

// Pairs the bitmap's clip area with the mask's clip rectangle laid at the clip corner.
template <class Op> void ForMasked(TBitmap32 *bitmap, const TBitmap32 *mask, Op op)
{
    if (!bitmap || !mask || bitmap->Empty() || mask->Empty())
        return;
    const TRect clip = bitmap->ClipRect();
    TRect m = mask->ClipRect();
    // With a clip of {10, 10, 50, 50} and a mask clip of {0, 0, 20, 20} the common area is {10,
    // 10, 30, 30}, and mask pixel (0, 0) meets bitmap pixel (10, 10). Pixels beyond the mask stay
    // unchanged.
    m = {m.Left + clip.Left, m.Top + clip.Top, m.Right + clip.Left, m.Bottom + clip.Top};
    TRect area;
    if (!IntersectRect(area, m, clip))
        return;
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        TColor32 *row = bitmap->ScanLine(y);
        const TColor32 *mrow = mask->ScanLine(y - area.Top);
        for (int32_t x = area.Left; x < area.Right; ++x)
            op(row[x], mrow[x - area.Left]);
    }
}

void CopyBitmap(TBitmap32 &dst, const TBitmap32 &src)
{
    dst.SetSize(src.Width(), src.Height());
    if (!src.Empty())
        std::copy(src.Bits(), src.Bits() + size_t(src.Width()) * size_t(src.Height()), dst.Bits());
}

int32_t RoundHalfEven(double v)
{
    // Adding 1.5 x 2^52 leaves no fraction bits, so the sum is rounded to the nearest integer,
    // halves to even, as nearbyint does, without its call.
    constexpr double Shift = 6755399441055744.0;
    // Below 2^51 the sum lies between 2^52 and 2^53, where doubles are one apart: 2.5 becomes 2
    // and 3.5 becomes 4. This needs the default rounding mode and a build that does not simplify
    // the sum away. The result must fit int32_t.
    if (std::fabs(v) < 2251799813685248.0)
        return int32_t((v + Shift) - Shift);
    return int32_t(std::nearbyint(v));
}
} // namespace

TColor32 ColorToColor32Opaque(TColor Color)
{
    const uint32_t c = uint32_t(Color);
    // Red and blue change places and the top byte becomes full alpha: 0x00FF8040 turns into
    // 0xFF4080FF.
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void BlendColorPixel(TColor32 &Pixel, TColor32 Color, int32_t Reduce)
{
    const int32_t w = Clamp255(int32_t(Color >> 24) - Reduce);
    // Full weight replaces the pixel together with its alpha, whereas a partial blend keeps the
    // pixel's alpha. Both ends need their own exit because the terms are divided by 256 and
    // truncated: at weight 0 a channel of 200 would drop to 255 * 200 >> 8 = 199.
    if (w == 255) {
        Pixel = Color;
        return;
    }
    if (w == 0)
        return;
    const auto mix = [w](int32_t c, int32_t p) { return ((w * c) >> 8) + (((255 - w) * p) >> 8); };
    Pixel = WithRGB(Pixel, mix(R(Color), R(Pixel)), mix(G(Color), G(Pixel)), mix(B(Color), B(Pixel)));
}

void BlendColor(TBitmap32 *Bitmap, TColor32 Color, int32_t Reduce)
{
    ForClip(Bitmap, [&](TColor32 &p) { BlendColorPixel(p, Color, Reduce); });
}

void BlendColorByMask(TBitmap32 *Bitmap, const TBitmap32 *Mask, TColor32 Color, bool DarkSelects)
{
    ForMasked(Bitmap, Mask, [&](TColor32 &p, TColor32 m) {
        const int32_t l = Lum(m);
        // With DarkSelects a black mask pixel reduces nothing and lets Color in at its own alpha,
        // while a white one reduces by 255 and leaves the pixel alone; without it the roles are
        // swapped.
        BlendColorPixel(p, Color, DarkSelects ? l : 255 - l);
    });
}

void MaskAlphaByLuminance(TBitmap32 *Bitmap, const TBitmap32 *Mask, bool OnlyLower, bool Invert)
{
    ForMasked(Bitmap, Mask, [&](TColor32 &p, TColor32 m) {
        const int32_t v = Invert ? 255 - Lum(m) : Lum(m);
        // With OnlyLower the mask can make a pixel more transparent but never less: alpha 100
        // stays 100 under a value of 180 and becomes 75 under 75.
        const int32_t a = OnlyLower ? std::min(int32_t(p >> 24), v) : v;
        p = (p & 0x00FFFFFFu) | (TColor32(a) << 24);
    });
}

void FilterGrayScale(TBitmap32 *Bitmap)
{
    ForClip(Bitmap, [](TColor32 &p) {
        const int32_t l = Lum(p);
        p = WithRGB(p, l, l, l);
    });
}

void FilterNegative(TBitmap32 *Bitmap)
{
    ForClip(Bitmap, [](TColor32 &p) { p = WithRGB(p, 255 - R(p), 255 - G(p), 255 - B(p)); });
}

void FilterSepia(TBitmap32 *Bitmap, int32_t Amount)
{
    // The tone depends on luminance alone: one colour per luminance, looked up per pixel.
    std::array<TColor32, 256> tone;
    for (int32_t l = 0; l < 256; ++l) {
        // Luminance 100 gives red 149, green 86 and blue 44; the tests hold the channels within 0
        // to 255. A positive Amount then moves them towards 255, a negative one towards 0: red 149
        // becomes 202 at 128 and 75 at -128.
        int32_t c[3] = {l > 206 ? 255 : l + 49, l < 14 ? 0 : l - 14, l < 56 ? 0 : l - 56};
        if (Amount > 0) {
            const int32_t a = std::min(Amount, 255);
            for (int32_t &v : c)
                v += ((255 - v) * a) >> 8;
        } else if (Amount < 0) {
            const int32_t a = std::min(-Amount, 255);
            for (int32_t &v : c)
                v -= (v * a) >> 8;
        }
        tone[size_t(l)] = WithRGB(0, c[0], c[1], c[2]);
    }
    ForClip(Bitmap, [&tone](TColor32 &p) { p = (p & 0xFF000000u) | tone[size_t(Lum(p))]; });
}

void FilterMonochrome(TBitmap32 *Bitmap, uint8_t Threshold, TColor32 Bright, TColor32 Dark, bool KeepAlpha)
{
    ForClip(Bitmap, [&](TColor32 &p) {
        // A luminance equal to Threshold counts as dark, so 255 makes the whole clip dark. Without
        // KeepAlpha the pixel also takes the alpha of Bright or Dark.
        const TColor32 c = Lum(p) > Threshold ? Bright : Dark;
        p = KeepAlpha ? (p & 0xFF000000u) | (c & 0x00FFFFFFu) : c;
    });
}

void FilterLighten(TBitmap32 *Bitmap, int32_t Amount)
{
    const int32_t a = Clamp255(Amount);
    // The largest step is 255/256 of the distance, so at 255 a channel of 0 reaches 254;
    // FilterDarken likewise takes 255 down to 1. Negative amounts are clamped to 0 and change
    // nothing.
    const auto f = [a](int32_t c) { return c + (((255 - c) * a) >> 8); };
    ForClip(Bitmap, [&](TColor32 &p) { p = WithRGB(p, f(R(p)), f(G(p)), f(B(p))); });
}

void FilterDarken(TBitmap32 *Bitmap, int32_t Amount)
{
    const int32_t a = Clamp255(Amount);
    const auto f = [a](int32_t c) { return c - ((c * a) >> 8); };
    ForClip(Bitmap, [&](TColor32 &p) { p = WithRGB(p, f(R(p)), f(G(p)), f(B(p))); });
}

void FilterRotateChannels(TBitmap32 *Bitmap, bool Direction)
{
    ForClip(Bitmap, [Direction](TColor32 &p) {
        // True moves red to green, green to blue and blue to red; false moves them the other way,
        // so one undoes the other.
        p = Direction ? WithRGB(p, B(p), R(p), G(p)) : WithRGB(p, G(p), B(p), R(p));
    });
}

void FilterFlip(TBitmap32 *Bitmap, bool Horizontal, bool Vertical)
{
    if (!Bitmap || Bitmap->Empty() || (!Horizontal && !Vertical))
        return;
    // Rows are read from a copy because the loop overwrites the bitmap's own. The horizontal
    // mirror stays within the clip: for columns 10 to 19, column 10 takes 19.
    TBitmap32 copy;
    CopyBitmap(copy, *Bitmap);
    const TRect clip = Bitmap->ClipRect();
    const int32_t h = Bitmap->Height();
    for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
        const TColor32 *src = copy.ScanLine(Vertical ? h - 1 - y : y);
        TColor32 *dst = Bitmap->ScanLine(y);
        for (int32_t x = clip.Left; x < clip.Right; ++x)
            dst[x] = src[Horizontal ? clip.Right - 1 - (x - clip.Left) : x];
    }
}

void FilterRotate90(TBitmap32 *Bitmap, bool Left, bool Right, const TRect &Area)
{
    if (!Bitmap || Bitmap->Empty() || Left == Right)
        return;
    // An Area whose right or bottom edge is 0 stands for the whole bitmap.
    TRect area = (Area.Right == 0 || Area.Bottom == 0) ? Bitmap->BoundsRect() : Area;
    if (!IntersectRect(area, area, Bitmap->BoundsRect()))
        return;
    const int32_t w = area.Width(), h = area.Height();
    // Width and height change places. A left turn brings the area's top right pixel to the top
    // left corner, a right turn its bottom left one.
    TBitmap32 turned(h, w);
    for (int32_t i = 0; i < h; ++i) {
        for (int32_t j = 0; j < w; ++j) {
            if (Left)
                *turned.PixelPtr(i, w - 1 - j) = *Bitmap->PixelPtr(area.Left + j, area.Top + i);
            else
                *turned.PixelPtr(i, j) = *Bitmap->PixelPtr(area.Left + j, area.Top + h - 1 - i);
        }
    }
    // The bitmap takes the size of the turned area and loses what lay outside it: a 30 x 20 area
    // of a larger bitmap leaves a bitmap of 20 x 30.
    CopyBitmap(*Bitmap, turned);
}

namespace
{

// FilterHSL limits the values first, and the pixel code relies on that: Hue from -180 to 180
// degrees, Lightness from -255 to 255, Saturation from -255 to the 2923 its curve reaches.
struct THslSettings {
    int32_t Hue;
    int32_t Saturation; // 256ths of the saturation added to it
    int32_t Lightness;
};

// n / k for 0 <= n < 2^16 and 1 <= k < 512 as (n x ceil(2^32 / k)) >> 32: the excess stays
// below 2^-16, too little to reach the next whole number, so the quotient is exact.
struct TInverses {
    uint64_t Of[512];
    TInverses()
    {
        Of[0] = 0;
        for (uint64_t k = 1; k < 512; ++k)
            Of[k] = ((uint64_t(1) << 32) + k - 1) / k;
    }
};

// One pixel; the vector path below gives the same bytes.
TColor32 HslPixel(TColor32 p, const THslSettings &K, const TInverses &Inverse)
{
    // With neutral settings (200, 100, 50) gives l = 125, s = 150 * 255 / 250 = 153 and hue 20,
    // then m2 = 51000 and m1 = 12875. Red is m2 / 255 = 200, green the ramp 1535000 / 15300 = 100
    // and blue m1 / 255 = 50, the same pixel again.
    const int32_t r = R(p), g = G(p), b = B(p);
    const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Ties settle the mixed colours: yellow sets neither flag and lands at 120 - 60 = 60, magenta
    // counts as red and lands at -60, later 300.
    const bool blue = (b > r) & (b > g);
    const bool red = r > g;
    const int32_t base = blue ? 240 : red ? 0 : 120;
    const int32_t diff = blue ? r - g : red ? g - b : b - r;
    const int32_t l = (mx + mn) >> 1;
    const int32_t d = mx - mn;
    const bool dark = l < 128;
    // A grey (d = 0) gives s = 0 through Of[0] = 0 or a quotient of 0.
    const uint32_t s0 =
        uint32_t((uint64_t(uint32_t(d * 255)) * Inverse.Of[dark ? mx + mn : 512 - mx - mn]) >> 32);
    // The shift rounds down, so Saturation -255 cancels s0 entirely: 153 + (-39015 >> 8) = 153 -
    // 153 = 0.
    const int32_t s = Clamp255(int32_t(s0) + ((int32_t(s0) * K.Saturation) >> 8));
    // The hue's offset truncated toward zero, as the quotient of signed numbers.
    const int32_t magnitude = std::abs(diff);
    const int32_t offset = int32_t((uint64_t(uint32_t(magnitude * 60)) * Inverse.Of[d]) >> 32);
    int32_t h = K.Hue + base + (diff < 0 ? -offset : offset);
    // The hue lies between -180 - 60 and 180 + 300 here, so one step of 360 either way is enough.
    h -= h > 359 ? 360 : 0;
    h += h < 0 ? 360 : 0;
    const int32_t m2 = dark ? l * (s + 255) : (l + s) * 255 - l * s;
    const int32_t m1 = 511 * l - m2;
    // In each sextant of the hue one channel follows m2, one m1 and one the ramp at X, the
    // distance to the nearest multiple of 120; m2 / 255 and m1 / 255 in the first, the shifted
    // values elsewhere. Both m are never negative, nor is the ramp's numerator.
    const int32_t x = std::abs(h - (h < 60 ? 0 : h < 180 ? 120 : h < 300 ? 240 : 360));
    const int32_t ramp = (m1 * 60 + (m2 - m1) * x) / 15300;
    int32_t c[3];
    // Grey needs its own case: m2 would be 255 * l, and m2 >> 8 would make 99 out of 100.
    if (s == 0)
        c[0] = c[1] = c[2] = l;
    else if (h < 60)
        c[0] = m2 / 255, c[1] = ramp, c[2] = m1 / 255;
    else if (h < 120)
        c[0] = ramp, c[1] = m2 >> 8, c[2] = m1 >> 8;
    else if (h < 180)
        c[0] = m1 >> 8, c[1] = m2 >> 8, c[2] = ramp;
    else if (h < 240)
        c[0] = m1 >> 8, c[1] = ramp, c[2] = m2 >> 8;
    else if (h < 300)
        c[0] = ramp, c[1] = m1 >> 8, c[2] = m2 >> 8;
    else
        c[0] = m2 >> 8, c[1] = m1 >> 8, c[2] = ramp;
    for (int32_t &v : c) {
        v = Clamp255(v);
        // Moves the channel by Lightness 256ths of its distance to 0 or 255: 200 becomes 100 at
        // -128 and 227 at 128.
        v = K.Lightness < 0 ? v - ((-K.Lightness * v) >> 8) : v + ((K.Lightness * (255 - v)) >> 8);
    }
    return (p & 0xFF000000u) | (TColor32(c[0]) << 16) | (TColor32(c[1]) << 8) | TColor32(c[2]);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QV_HSL_VECTORS 1
// Lanes of pixels at a time: four in the vector unit every x86-64 processor has, eight where the
// wider one is there. Every value is a whole number below 2^24, held exactly in single precision,
// where the unit multiplies and takes maxima directly; each division truncated is exact: for
// 0 <= n < 2^24 and k >= 1 the rounded quotient n / k never reaches the next whole number.
template <class F, class I>
__attribute__((always_inline)) inline void HslLanes(TColor32 *Pixels, const THslSettings &K)
{
    // Helpers would pass the wide vectors by value, which the narrow build cannot: all inline.
    I p;
    // Copied with memcpy because a row may start at an address that is not aligned for the vector
    // type.
    std::memcpy(&p, Pixels, sizeof p);
    const F zero = {};
    const F r = __builtin_convertvector((p >> 16) & 0xFF, F), g = __builtin_convertvector((p >> 8) & 0xFF, F),
            b = __builtin_convertvector(p & 0xFF, F);
    // A comparison gives a mask and the choice is made lane by lane, so both sides are worked out
    // for each pixel. That is why the divisors below are held at 1 or more, even for greys.
    const F rg = r > g ? r : g, mx = rg > b ? rg : b;
    const F rgMin = r < g ? r : g, mn = rgMin < b ? rgMin : b;
    const I blue = (b > r) & (b > g);
    const I red = r > g;
    const F base = blue ? zero + 240 : red ? zero : zero + 120;
    const F diff = blue ? r - g : red ? g - b : b - r;
    const F sum = mx + mn;
    const F l = __builtin_convertvector(__builtin_convertvector(sum * 0.5f, I), F);
    const F d = mx - mn;
    const I dark = l < 128;
    // A grey (d = 0) has saturation 0 and hue offset 0 whatever the divisor.
    const F k = dark ? sum : 512 - sum;
    const I s0 = __builtin_convertvector(d * 255 / (k > 1 ? k : zero + 1), I);
    // The product is shifted as an integer, not divided as a float, because a negative change must
    // round down as it does in HslPixel.
    const I change = __builtin_convertvector(__builtin_convertvector(s0, F) * float(K.Saturation), I) >> 8;
    const F sRaw = __builtin_convertvector(s0 + change, F);
    const F s = sRaw < 0 ? zero : sRaw > 255 ? zero + 255 : sRaw;
    // The hue's offset truncated toward zero, its sign put back.
    const F offset = __builtin_convertvector(
        __builtin_convertvector((diff < 0 ? -diff : diff) * 60 / (d > 1 ? d : zero + 1), I), F);
    F h = float(K.Hue) + base + (diff < 0 ? -offset : offset);
    h -= h > 359 ? zero + 360 : zero;
    h += h < 0 ? zero + 360 : zero;
    const F ls = l * s;
    const F m2 = dark ? ls + l * 255 : (l + s) * 255 - ls;
    const F m1 = l * 511 - m2;
    // In each sextant of the hue one channel follows m2, one m1 and one the ramp at X, the
    // distance to the nearest multiple of 120.
    const I ge60 = h >= 60, ge120 = h >= 120, ge180 = h >= 180, ge240 = h >= 240, ge300 = h >= 300;
    const F x = h - (ge300 ? zero + 360 : ge180 ? zero + 240 : ge60 ? zero + 120 : zero);
    const F ramp = __builtin_convertvector(
        __builtin_convertvector((m1 * 60 + (m2 - m1) * (x < 0 ? -x : x)) / 15300, I), F);
    // n / 255 for n < 2^17 as (n + 1/2) x (1 / 255): the product's error, below 2^-14, never
    // bridges the half that keeps it off the next whole number.
    const F m2Div = __builtin_convertvector(__builtin_convertvector((m2 + 0.5f) * (1.0f / 255), I), F);
    const F m1Div = __builtin_convertvector(__builtin_convertvector((m1 + 0.5f) * (1.0f / 255), I), F);
    const F m1Shift = __builtin_convertvector(__builtin_convertvector(m1 * (1.0f / 256), I), F);
    // Without saturation every channel is the lightness: all choices but m2 >> 8 give it already.
    const F m2Shift = s == 0 ? l : __builtin_convertvector(__builtin_convertvector(m2 * (1.0f / 256), I), F);
    // The tests run from the highest sextant down, since a hue of 250 also satisfies ge60 and
    // ge120. Neighbouring sextants with the same source share one test, such as red from 120 to
    // 239.
    const F c[3] = {ge300   ? m2Shift
                    : ge240 ? ramp
                    : ge120 ? m1Shift
                    : ge60  ? ramp
                            : m2Div,
                    ge240   ? m1Shift
                    : ge180 ? ramp
                    : ge60  ? m2Shift
                            : ramp,
                    ge300   ? ramp
                    : ge180 ? m2Shift
                    : ge120 ? ramp
                    : ge60  ? m1Shift
                            : m1Div};
    I out = p & int32_t(0xFF000000u);
    for (int32_t i = 0; i < 3; ++i) {
        const F v = c[i] < 0 ? zero : c[i] > 255 ? zero + 255 : c[i];
        const F change =
            K.Lightness < 0
                ? -__builtin_convertvector(__builtin_convertvector(v * (float(-K.Lightness) / 256), I), F)
                : __builtin_convertvector(__builtin_convertvector((255 - v) * (float(K.Lightness) / 256), I),
                                          F);
        out |= __builtin_convertvector(v + change, I) << (16 - 8 * i);
    }
    std::memcpy(Pixels, &out, sizeof out);
}

using TFloat4 = float __attribute__((vector_size(16)));
using TInt4 = int32_t __attribute__((vector_size(16)));

// Returns the number of pixels done, a multiple of four, and leaves the rest to the caller: of 10
// pixels it does 8.
int32_t HslRowNarrow(TColor32 *Row, int32_t Count, const THslSettings &K)
{
    int32_t x = 0;
    for (; x + 4 <= Count; x += 4)
        HslLanes<TFloat4, TInt4>(Row + x, K);
    return x;
}

using TFloat8 = float __attribute__((vector_size(32)));
using TInt8 = int32_t __attribute__((vector_size(32)));

// Compiled for AVX2 with HslLanes inlined into it, so it must not be called until the processor is
// known to have that unit.
__attribute__((target("avx2"))) int32_t HslRowWide(TColor32 *Row, int32_t Count, const THslSettings &K)
{
    int32_t x = 0;
    for (; x + 8 <= Count; x += 8)
        HslLanes<TFloat8, TInt8>(Row + x, K);
    return x;
}
#endif

} // namespace

namespace
{
// A picture of this many pixels or more is done in bands, each at least this large.
constexpr int64_t HslBandPixels = 128 * 1024;
constexpr int32_t HslMaxBands = 8;
} // namespace

void FilterHSL(TBitmap32 *Bitmap, int32_t Hue, int32_t Saturation, int32_t Lightness)
{
    if (!Bitmap || Bitmap->Empty())
        return;
    THslSettings k{std::clamp(Hue, -180, 180), std::clamp(Saturation, -255, 255),
                   std::clamp(Lightness, -255, 255)};
    // Positive values follow a curve while negative ones stay linear: 51 becomes 1.7^2 * 14.5 = 42
    // and 255 becomes 2923, more than eleven times the saturation added. 0 stays neutral, though 1
    // already becomes 15.
    if (k.Saturation > 0)
        k.Saturation = RoundHalfEven(std::pow(1.7, k.Saturation / 25.5) * 14.5);
    const TInverses inverse;
#if defined(QV_HSL_VECTORS)
    const bool wide = __builtin_cpu_supports("avx2");
#endif
    const TRect clip = Bitmap->ClipRect();
    const int32_t n = clip.Right - clip.Left, rows = clip.Bottom - clip.Top;
    if (n <= 0 || rows <= 0)
        return;
    const auto band = [&](int32_t First, int32_t Last) {
        for (int32_t y = First; y < Last; ++y) {
            TColor32 *row = Bitmap->ScanLine(y) + clip.Left;
            int32_t x = 0;
#if defined(QV_HSL_VECTORS)
            x = wide ? HslRowWide(row, n, k) : HslRowNarrow(row, n, k);
#endif
            for (; x < n; ++x)
                row[x] = HslPixel(row[x], k, inverse);
        }
    };
    // Each pixel is its own: a large picture is done in bands of rows side by side.
    const int32_t bands = std::clamp(
        std::min<int32_t>(rtl::UsableCores(), int32_t(int64_t(n) * rows / HslBandPixels)), 1, HslMaxBands);
    // By size, 1000 x 1000 pixels allow 7 bands, and 300 x 300 allow 0, which the clamp raises to
    // 1. Each band ends where the next begins: 10 rows in 3 bands are 0 to 3, 3 to 6 and 6 to 10.
    // The bands write separate rows and share the settings and inverses for reading.
    rtl::RunBands(bands, [&](int32_t i) {
        band(clip.Top + int32_t(int64_t(rows) * i / bands),
             clip.Top + int32_t(int64_t(rows) * (i + 1) / bands));
    });
}

// Three parts serve ApplyBCSHTable: from 256 brightness and contrast by channel value, from 512
// the grey share by the sum of the channels, and from 1280 the colour share by channel value.
void BuildBCSHTable(TBCSCorrectLut &Table, int32_t Brightness, int32_t Contrast, int32_t Saturation)
{
    const double b = Brightness / 100.0;
    const int32_t C = std::clamp(Contrast, -100, 100);
    int32_t sat;
    // Positive contrast lowers the saturation factor: Contrast 100 with Saturation 0 makes t 45
    // and sat 256 * 100 / 145 = 176 instead of 256.
    if (C > 0) {
        const double t = 45.0 * C / 100.0;
        sat = int32_t(std::trunc(((Saturation - t) / (t + 100) + 1) * 256));
    } else {
        sat = int32_t(std::trunc((Saturation / 100.0 + 1) * 256));
    }
    const double k = C / 100.0 + 1;
    for (int32_t i = 0; i < 256; ++i) {
        const double m = k * (i / 255.0 - 0.5) + b + 0.5;
        const int32_t v = m <= 0 ? 0 : (m >= 1 ? 255 : int32_t(std::trunc(m * 256)));
        Table[size_t(i)] = v;
        Table[size_t(256 + i)] = v;
    }
    // At sat 256 this part holds j + 1 and the grey share below is -1; the two cancel, so neutral
    // settings leave a pixel as it is.
    for (int32_t j = 0; j < 256; ++j)
        Table[size_t(1280 + j)] = ((j + 1) * sat) >> 8;
    for (int32_t l = 0; l < 256; ++l) {
        const int32_t g = l - Table[size_t(1280 + l)];
        // Three entries for each grey let r + g + b serve as the index without a division: a sum
        // of 300 finds the entry for 100.
        for (int32_t k3 = 0; k3 < 3; ++k3)
            Table[size_t(512 + 3 * l + k3)] = g;
    }
}

void ApplyBCSHTable(TBitmap32 *Bitmap, const TBCSCorrectLut &Table)
{
    // The contrast part of the table (from 256) holds 0..255 only, so its results need no clamp.
    const int32_t *t = Table.data();
    ForClip(Bitmap, [t](TColor32 &p) {
        const int32_t r = R(p), gr = G(p), b = B(p);
        const int32_t grey = t[512 + r + gr + b];
        // The index needs its clamp because strong saturation leaves the range: at sat 512 pure
        // red has the grey share 85 - 172 = -87, which makes its red 425 and its green -85.
        const auto f = [t, grey](int32_t c) { return TColor32(t[256 + Clamp255(grey + t[1280 + c])]); };
        p = (p & 0xFF000000u) | (f(r) << 16) | (f(gr) << 8) | f(b);
    });
}

void FilterPixelize(TBitmap32 *Bitmap, int32_t BlockWidth, int32_t BlockHeight)
{
    if (!Bitmap || Bitmap->Empty() || BlockWidth < 1 || BlockHeight < 1)
        return;
    const TRect clip = Bitmap->ClipRect();
    // The clip's last column and last row belong to no block and stay as they are. With 26 columns
    // and blocks of 10 there are two full blocks and one of 5.
    const int32_t w1 = clip.Width() - 1;
    if (w1 < 1 || clip.Height() < 2)
        return;
    const int32_t full = w1 / BlockWidth;
    const int32_t rest = w1 % BlockWidth;
    const int32_t lastRow = clip.Bottom - 2;
    for (int32_t y0 = clip.Top; y0 <= lastRow; y0 += BlockHeight) {
        const int32_t rows = std::min(BlockHeight, lastRow - y0 + 1);
        const auto block = [&](int32_t x0, int32_t cols) {
            // Alpha is averaged like the colours. The sums are 64 bits wide so that large blocks
            // do not overflow them.
            int64_t s[4] = {0, 0, 0, 0};
            for (int32_t y = y0; y < y0 + rows; ++y)
                for (int32_t x = x0; x < x0 + cols; ++x) {
                    const TColor32 c = *Bitmap->PixelPtr(x, y);
                    s[0] += c >> 24;
                    s[1] += R(c);
                    s[2] += G(c);
                    s[3] += B(c);
                }
            const int64_t n = int64_t(rows) * cols;
            const TColor32 avg = (TColor32(Clamp255(int32_t(s[0] / n))) << 24) |
                                 (TColor32(Clamp255(int32_t(s[1] / n))) << 16) |
                                 (TColor32(Clamp255(int32_t(s[2] / n))) << 8) |
                                 TColor32(Clamp255(int32_t(s[3] / n)));
            for (int32_t y = y0; y < y0 + rows; ++y)
                for (int32_t x = x0; x < x0 + cols; ++x)
                    *Bitmap->PixelPtr(x, y) = avg;
        };
        for (int32_t i = 0; i < full; ++i)
            block(clip.Left + i * BlockWidth, BlockWidth);
        if (rest > 0)
            block(clip.Left + full * BlockWidth, rest);
    }
}

void FilterJitter(TBitmap32 *Target, const TBitmap32 *Source, int32_t Amount)
{
    if (!Target || !Source || Target->Empty() || Source->Empty() || Amount < 0)
        return;
    TRect area;
    if (!IntersectRect(area, Target->ClipRect(), Source->ClipRect()))
        return;
    // Two draws a pixel, x then y, in row order; the source may be the target, whose moved pixels
    // are then read again.
    std::vector<uint32_t> draws(size_t(area.Width()) * 2);
    const TColor32 *src = Source->Bits();
    const ptrdiff_t stride = Source->Width();
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        RandomIntBlock(draws.data(), draws.size(), uint32_t(2 * Amount));
        TColor32 *dst = Target->ScanLine(y);
        const uint32_t *d = draws.data();
        for (int32_t x = area.Left; x < area.Right; ++x, d += 2) {
            // A draw equal to Amount means no shift. A source outside the common area leaves the
            // target's pixel as it was, yet uses up its two draws, so draws and pixels stay in
            // step.
            const int32_t sx = x + int32_t(d[0]) - Amount, sy = y + int32_t(d[1]) - Amount;
            if (sx >= area.Left && sx < area.Right && sy >= area.Top && sy < area.Bottom)
                dst[x] = src[sy * stride + sx];
        }
    }
}

void FilterAddNoise(TBitmap32 *Bitmap, int32_t Min, int32_t Max)
{
    if (!Bitmap || Bitmap->Empty())
        return;
    const TRect clip = Bitmap->ClipRect();
    if (clip.IsEmpty())
        return;
    // Red, green and blue draws of each pixel in row order, one row's worth at a time.
    std::vector<int32_t> draws(size_t(clip.Width()) * 3);
    for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
        RandomRangeBlock(draws.data(), draws.size(), Min, Max);
        TColor32 *row = Bitmap->ScanLine(y);
        const int32_t *d = draws.data();
        for (int32_t x = clip.Left; x < clip.Right; ++x, d += 3) {
            const TColor32 p = row[x];
            row[x] = WithRGB(p, R(p) + d[0], G(p) + d[1], B(p) + d[2]);
        }
    }
}

void FilterEmboss(TBitmap32 *Bitmap, double Azimuth, double Elevation, int32_t Depth, bool Colour)
{
    if (!Bitmap || Bitmap->Empty() || Depth == 0)
        return;
    const TRect clip = Bitmap->ClipRect();
    const int32_t w = clip.Width(), h = clip.Height();
    if (w <= 2 || h <= 2)
        return;
    TBitmap32 c;
    CopyBitmap(c, *Bitmap);
    const double az = Azimuth * std::numbers::pi / 180.0, el = Elevation * std::numbers::pi / 180.0;
    const double lx = std::cos(az) * std::cos(el) * 255.9;
    const double ly = std::sin(az) * std::cos(el) * 255.9;
    const double lz = std::sin(el) * 255.9;
    // A greater Depth shrinks the normal's upright part, so slopes count for more. Depth 0 has
    // returned above, before this division.
    const double nz = 1530.0 / Depth;
    const double nz2 = nz * nz;
    const double nzlz = nz * lz;
    const auto v = [](TColor32 p) { return (R(p) + G(p) + B(p)) >> 2; };
    // Per column of the three rows: the sum of their heights, and bottom less top.
    std::vector<int32_t> colSum(size_t(w), 0), colDiff(size_t(w), 0);

    // Output row y of the bitmap from rows (top, mid, bottom) of the copy.
    const auto makeRow = [&](int32_t y, int32_t ty, int32_t my, int32_t by) {
        TColor32 *d = Bitmap->ScanLine(y) + clip.Left;
        const TColor32 *tp = c.ScanLine(ty) + clip.Left;
        const TColor32 *md = c.ScanLine(my) + clip.Left;
        const TColor32 *bt = c.ScanLine(by) + clip.Left;
        // The outermost columns lack a neighbour on one side and get no shade, so they are merely
        // turned grey.
        if (!Colour) {
            for (int32_t i : {0, w - 1}) {
                const int32_t l = Lum(d[i]);
                d[i] = WithRGB(d[i], l, l, l);
            }
        }
        for (int32_t i = 0; i < w; ++i) {
            const int32_t t = v(tp[i]), b = v(bt[i]);
            colSum[size_t(i)] = t + v(md[i]) + b;
            colDiff[size_t(i)] = b - t;
        }
        for (int32_t i = 1; i <= w - 2; ++i) {
            // The slopes over 3 x 3 pixels, left less right and bottom less top, built from the
            // column values so that a height is worked out once per output row.
            const int32_t nx = colSum[size_t(i - 1)] - colSum[size_t(i + 1)];
            const int32_t ny = colDiff[size_t(i - 1)] + colDiff[size_t(i)] + colDiff[size_t(i + 1)];
            const int32_t nl = RoundHalfEven(nx * lx + ny * ly + nzlz);
            int32_t shade;
            // A flat spot takes the light's height alone: an elevation of 30 degrees gives 127.95,
            // rounded to 128. A negative nl means a slope turned away from the light and gives
            // black.
            if (nx == 0 && ny == 0)
                shade = RoundHalfEven(lz);
            else if (nl < 0)
                shade = 0;
            else
                shade = RoundHalfEven(nl / std::sqrt(double(nx) * nx + double(ny) * ny + nz2));
            shade = Clamp255(shade);
            if (Colour) {
                const TColor32 s = tp[i - 1];
                d[i] = WithRGB(d[i], (R(s) * shade) >> 8, (G(s) * shade) >> 8, (B(s) * shade) >> 8);
            } else {
                d[i] = WithRGB(d[i], shade, shade, shade);
            }
        }
    };
    const auto copyRow = [&](int32_t from, int32_t to) {
        std::copy(c.ScanLine(from) + clip.Left, c.ScanLine(from) + clip.Right, c.ScanLine(to) + clip.Left);
    };
    const int32_t top = clip.Top, bottom = clip.Bottom;
    // The copy's edge rows are first overwritten by their inner neighbours, which stand in for the
    // rows beyond the border. With four or more rows, the first two output rows therefore get
    // their slopes from the same three rows of the copy, and so do the last two.
    copyRow(top + 1, top);
    makeRow(top, top, top + 1, top + 2);
    copyRow(bottom - 2, bottom - 1);
    makeRow(bottom - 1, bottom - 3, bottom - 2, bottom - 1);
    for (int32_t y = top; y <= bottom - 3; ++y)
        makeRow(y + 1, y, y + 1, y + 2);
}

void CropBitmapNormalized(TBitmap32 *Target, const TBitmap32 *Source, const TFloatRect &Region)
{
    if (!Target || !Source)
        return;
    // Region is in fractions of the source: 0.25 to 0.75 of a width of 200 becomes 50 to 150.
    // Edges are rounded, not sizes, so regions that share an edge meet without a gap.
    const TFloatRect scaled = ScaleFloatRect(Region, float(Source->Width()), float(Source->Height()));
    TRect r{RoundHalfEven(scaled.Left), RoundHalfEven(scaled.Top), RoundHalfEven(scaled.Right),
            RoundHalfEven(scaled.Bottom)};
    if (!IntersectRect(r, r, Source->BoundsRect())) {
        Target->SetSize(0, 0);
        return;
    }
    // Target is resized before the pixels are read, so it must not be the same bitmap as Source.
    Target->SetSize(r.Width(), r.Height());
    for (int32_t y = 0; y < r.Height(); ++y)
        std::copy(Source->ScanLine(r.Top + y) + r.Left, Source->ScanLine(r.Top + y) + r.Right,
                  Target->ScanLine(y));
}

void AutoLevelsTable(const int64_t Hist[3][256], int64_t Cut, int32_t Lut[3][256])
{
    for (int ch = 0; ch < 3; ++ch) {
        int32_t low = 0, high = 255;
        int64_t lowSum = 0, highSum = 0;
        for (int32_t i = 0; i < 256; ++i) {
            // low ends one past the level where the running sum first exceeds Cut, and high
            // mirrors it from the top: with 4 pixels at each level and Cut 10, low is 3 and high
            // 252. The value 127 then maps to 124 * 255 / 249 = 126.
            if (lowSum <= Cut) {
                lowSum += Hist[ch][i];
                ++low;
            }
            if (highSum <= Cut) {
                highSum += Hist[ch][255 - i];
                --high;
            }
        }
        // The limits cross when a channel has a single level, for instance. The full range then
        // turns the table into the identity and keeps the divisor below above 0.
        if (high <= low) {
            low = 0;
            high = 255;
        }
        for (int32_t v = 0; v < 256; ++v)
            Lut[ch][v] = Clamp255((v - low) * 255 / (high - low));
    }
}

void FilterAutoLevels(TBitmap32 *Bitmap, float Percent)
{
    if (!Bitmap || Bitmap->Empty())
        return;
    const TRect clip = Bitmap->ClipRect();
    const double p = ClampFloat(0.1f, Percent, 99.99f);
    // Half of Percent is cut at each end: 100 x 100 pixels at 2 percent give 100.5, rounded to
    // 100. The added 0.5 makes the cut at least 1 for a clip that has pixels.
    const int64_t cut = int64_t(std::nearbyint(double(clip.Height()) * clip.Width() * p / 200.0 + 0.5));
    int64_t hist[3][256] = {};
    ForClip(Bitmap, [&](TColor32 &px) {
        ++hist[0][R(px)];
        ++hist[1][G(px)];
        ++hist[2][B(px)];
    });
    int32_t lut[3][256];
    AutoLevelsTable(hist, cut, lut);
    ForClip(Bitmap, [&](TColor32 &px) {
        // The new colour carries the pixel's alpha, which BlendColorPixel takes as the weight:
        // opaque pixels change fully, half transparent ones about halfway and those with alpha 0
        // not at all.
        const TColor32 c = (px & 0xFF000000u) | (TColor32(lut[0][R(px)]) << 16) |
                           (TColor32(lut[1][G(px)]) << 8) | TColor32(lut[2][B(px)]);
        BlendColorPixel(px, c, 0);
    });
}
