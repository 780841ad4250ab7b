/*
 * Changes the pixels of 32-bit bitmaps in place: tone and colour shifts, relief, blocks, noise,
 * mirroring, quarter turns and masked tinting. Writes stay inside the target's clip rectangle,
 * except in the quarter turn, which resizes the bitmap. Filters whose result depends on one pixel
 * alone mainly run through ForClip, often with a 256-entry table built by MapRGB, while those that
 * read other pixels first take a copy or read a separate source. Brightness, contrast and
 * saturation need two calls in order: BuildBCSHTable fills a table, then ApplyBCSHTable uses it.
 * The jitter and noise filters share one random generator per thread through RandomInRange.
 */
#include "src/effects/BitmapFilters.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

inline uint8_t Clamp255(int32_t v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}
inline int32_t Lum(TColor32 c)
{
    return Intensity(c);
}

// Runs Fn(pixel&) over the clip rectangle.
template <class Fn> void ForClip(TBitmap32 &B, Fn fn)
{
    const TRect r = B.ClipRect();
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        TColor32 *p = B.PixelPtr(r.Left, y);
        for (int32_t x = r.Left; x < r.Right; ++x, ++p)
            fn(*p);
    }
}

// Evaluates fn once for each of the 256 channel values, so its cost does not grow with the
// picture. Results are clamped to 0..255, the same curve serves red, green and blue, and alpha is
// kept.
template <class Fn> void MapRGB(TBitmap32 &B, Fn fn)
{
    std::array<uint8_t, 256> lut{};
    for (int32_t i = 0; i < 256; ++i)
        lut[i] = Clamp255(fn(i));
    ForClip(B, [&](TColor32 &c) {
        c = (c & 0xFF000000u) | (TColor32(lut[RedComponent(c)]) << 16) |
            (TColor32(lut[GreenComponent(c)]) << 8) | lut[BlueComponent(c)];
    });
}

// Being thread_local, the generator needs no lock. Its seed is fixed, so every thread starts with
// the same sequence, and later results depend on how many numbers that thread has already drawn.
std::mt19937 &Generator()
{
    thread_local std::mt19937 gen(0x51C0FFEEu);
    return gen;
}

} // namespace

// Both ends are included. Reversed bounds are swapped because uniform_int_distribution requires
// the lower one first.
int32_t RandomInRange(int32_t Low, int32_t High)
{
    if (High < Low)
        std::swap(Low, High);
    return std::uniform_int_distribution<int32_t>(Low, High)(Generator());
}

TColor32 ColorToColor32Opaque(TColor Color)
{
    return Color32(Color);
}

void FilterGrayScale(TBitmap32 &Bitmap)
{
    ForClip(Bitmap, [](TColor32 &c) { c = Gray32(uint8_t(Lum(c)), AlphaComponent(c)); });
}

// Only an amount of 0 gives the brown tint. A positive amount moves each channel towards white and
// a negative one towards black, with the size capped at 255. For example, channel 100 with amount
// 128 becomes 100 + (155 * 128 >> 8) = 177.
void FilterSepia(TBitmap32 &Bitmap, int32_t Amount)
{
    if (Amount > 0) {
        const int32_t a = std::min(Amount, 255);
        MapRGB(Bitmap, [a](int32_t c) { return c + ((255 - c) * a >> 8); });
    } else if (Amount < 0) {
        const int32_t a = std::min(-Amount, 255);
        MapRGB(Bitmap, [a](int32_t c) { return c - (c * a >> 8); });
    } else {
        // Maps luminance to a tinted colour: 100 becomes red 149, green 86, blue 44. The guards
        // stop the byte values from wrapping at either end, and the entries have alpha 0 so that
        // the pixel's own alpha can be ORed in.
        std::array<TColor32, 256> tone{};
        for (int32_t y = 0; y < 256; ++y)
            tone[y] = Color32(uint8_t(y > 206 ? 255 : y + 49), uint8_t(y > 13 ? y - 14 : 0),
                              uint8_t(y > 55 ? y - 56 : 0), 0);
        ForClip(Bitmap, [&tone](TColor32 &c) { c = (c & 0xFF000000u) | tone[Lum(c)]; });
    }
}

void FilterNegative(TBitmap32 &Bitmap)
{
    ForClip(Bitmap, [](TColor32 &c) { c ^= 0x00FFFFFFu; });
}

// A luminance equal to Threshold counts as dark. With ColourOnly the pixel keeps its alpha;
// otherwise the alpha of Bright or Dark replaces it too.
void FilterMonochrome(TBitmap32 &Bitmap, uint8_t Threshold, TColor32 Bright, TColor32 Dark, bool ColourOnly)
{
    ForClip(Bitmap, [&](TColor32 &c) {
        const TColor32 v = Lum(c) > Threshold ? Bright : Dark;
        c = ColourOnly ? (c & 0xFF000000u) | (v & 0x00FFFFFFu) : v;
    });
}

void FilterLighten(TBitmap32 &Bitmap, int32_t Amount)
{
    const int32_t a = std::clamp(Amount, 0, 255);
    MapRGB(Bitmap, [a](int32_t c) { return c + ((255 - c) * a >> 8); });
}

// Scales each channel down by the shift formula, so even at 255 a full channel does not reach
// black: 255 - (255 * 255 >> 8) = 1. FilterLighten likewise takes 0 only up to 254.
void FilterDarken(TBitmap32 &Bitmap, int32_t Amount)
{
    const int32_t a = std::clamp(Amount, 0, 255);
    MapRGB(Bitmap, [a](int32_t c) { return c - (c * a >> 8); });
}

// Treats luminance as a height map and lights it from the given direction, with angles in degrees.
// A zero Depth leaves the picture alone, which also avoids dividing by it.
void FilterEmboss(TBitmap32 &Bitmap, double Azimuth, double Elevation, int32_t Depth, int32_t Mode)
{
    const TRect r = Bitmap.ClipRect();
    if (r.Width() < 3 || r.Height() < 3 || Depth == 0)
        return;
    const double az = Azimuth * M_PI / 180, el = Elevation * M_PI / 180;
    const double lx = std::cos(az) * std::cos(el) * 255.9, ly = std::sin(az) * std::cos(el) * 255.9,
                 lz = std::sin(el) * 255.9;
    // A larger Depth makes this fixed upward part of the surface normal smaller, so the same
    // luminance step tilts the surface more and the relief looks stronger.
    const double nz = 1530.0 / Depth;
    const int32_t w = r.Width(), h = r.Height();
    // Luminance and colour are saved before any pixel is written; otherwise the neighbour sums
    // would read results already embossed above and to the left.
    std::vector<int32_t> lum(size_t(w) * h);
    std::vector<TColor32> copy(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            copy[size_t(y) * w + x] = Bitmap.Pixel(r.Left + x, r.Top + y);
            lum[size_t(y) * w + x] = Lum(copy[size_t(y) * w + x]);
        }
    // Coordinates past the border are clamped, so edge pixels use their nearest row or column as
    // the absent neighbour.
    auto L = [&](int32_t x, int32_t y) {
        return lum[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double nx = L(x - 1, y - 1) + L(x - 1, y) + L(x - 1, y + 1) - L(x + 1, y - 1) -
                              L(x + 1, y) - L(x + 1, y + 1);
            const double ny = L(x - 1, y + 1) + L(x, y + 1) + L(x + 1, y + 1) - L(x - 1, y - 1) -
                              L(x, y - 1) - L(x + 1, y - 1);
            double shade;
            // A flat spot gets the light's vertical part directly, without the square root. At an
            // elevation of 30 degrees lz is about 127.95, so flat areas shade to 127.
            if (nx == 0 && ny == 0)
                shade = lz;
            else {
                const double dot = nx * lx + ny * ly + nz * lz;
                shade = dot < 0 ? 0 : dot / std::sqrt(nx * nx + ny * ny + nz * nz);
            }
            const int32_t s = std::clamp(int32_t(shade), 0, 255);
            const TColor32 c = copy[size_t(y) * w + x];
            TColor32 out;
            // Mode 0 yields a grey relief; other values darken the original colour by the shade,
            // so a channel of 200 at shade 127 becomes 200 * 127 >> 8 = 99.
            if (Mode == 0)
                out = Gray32(uint8_t(s), AlphaComponent(c));
            else
                out = Color32(uint8_t(RedComponent(c) * s >> 8), uint8_t(GreenComponent(c) * s >> 8),
                              uint8_t(BlueComponent(c) * s >> 8), AlphaComponent(c));
            Bitmap.SetPixel(r.Left + x, r.Top + y, out);
        }
}

// Replaces each block with the average of its four components, alpha included. Zero or negative
// block sizes are refused because the loops could not advance with them.
void FilterPixelize(TBitmap32 &Bitmap, int32_t BlockWidth, int32_t BlockHeight)
{
    if (BlockWidth <= 0 || BlockHeight <= 0)
        throw EInvalidOperation(QStringLiteral("Division by zero"));
    const TRect r = Bitmap.ClipRect();
    // The last column and row of the clip rectangle stay as they are.
    const int32_t right = r.Right - 1, bottom = r.Bottom - 1;
    for (int32_t by = r.Top; by < bottom; by += BlockHeight) {
        // Blocks at the far edges are cut short and averaged over their real pixel count. With
        // columns 0 to 9 and a width of 4, the blocks cover 0-3, 4-7 and 8, and column 9 is
        // untouched. The loop conditions keep n at 1 or more.
        const int32_t ey = std::min(by + BlockHeight, bottom);
        for (int32_t bx = r.Left; bx < right; bx += BlockWidth) {
            const int32_t ex = std::min(bx + BlockWidth, right);
            uint64_t s[4] = {0, 0, 0, 0};
            for (int32_t y = by; y < ey; ++y)
                for (int32_t x = bx; x < ex; ++x) {
                    const TColor32 c = Bitmap.Pixel(x, y);
                    s[0] += AlphaComponent(c), s[1] += RedComponent(c), s[2] += GreenComponent(c),
                        s[3] += BlueComponent(c);
                }
            const uint64_t n = uint64_t(ex - bx) * uint64_t(ey - by);
            const TColor32 avg =
                Color32(uint8_t(s[1] / n), uint8_t(s[2] / n), uint8_t(s[3] / n), uint8_t(s[0] / n));
            for (int32_t y = by; y < ey; ++y)
                std::fill(Bitmap.PixelPtr(bx, y), Bitmap.PixelPtr(ex, y), avg);
        }
    }
}

// Each target pixel takes a source pixel up to Amount away in both directions. Source should be a
// separate bitmap, since otherwise pixels already moved could be picked up again.
void FilterJitter(TBitmap32 &Target, const TBitmap32 &Source, int32_t Amount)
{
    TRect r;
    if (Amount <= 0 || !IntersectRect(r, Target.ClipRect(), Source.ClipRect()))
        return;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) {
            const int32_t sx = x + RandomInRange(-Amount, Amount), sy = y + RandomInRange(-Amount, Amount);
            // A sample outside the shared rectangle is dropped and the target pixel keeps its
            // earlier value, so Target should already hold a usable picture.
            if (sx >= r.Left && sx < r.Right && sy >= r.Top && sy < r.Bottom)
                Target.SetPixel(x, y, Source.Pixel(sx, sy));
        }
}

// Each channel gets its own random offset, so the noise is coloured rather than grey.
void FilterAddNoise(TBitmap32 &Bitmap, int32_t Low, int32_t High)
{
    ForClip(Bitmap, [&](TColor32 &c) {
        const int32_t r = RedComponent(c) + RandomInRange(Low, High);
        const int32_t g = GreenComponent(c) + RandomInRange(Low, High);
        const int32_t b = BlueComponent(c) + RandomInRange(Low, High);
        c = Color32(Clamp255(r), Clamp255(g), Clamp255(b), AlphaComponent(c));
    });
}

// With Direction set, red moves to green, green to blue and blue to red; without it the move is
// the exact inverse. Three calls the same way restore the picture.
void FilterRotateChannels(TBitmap32 &Bitmap, bool Direction)
{
    ForClip(Bitmap, [&](TColor32 &c) {
        const uint8_t r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
        c = Direction ? Color32(b, r, g, AlphaComponent(c)) : Color32(g, b, r, AlphaComponent(c));
    });
}

namespace
{

// HSL on 0..255 scales with hue in degrees.
void RGBToHSL(int32_t r, int32_t g, int32_t b, double &h, double &s, double &l)
{
    const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
    const double mx = std::max({R, G, B}), mn = std::min({R, G, B});
    l = (mx + mn) / 2;
    // Greys have no hue, and leaving here avoids dividing by a zero d below. Saturation and
    // lightness are fractions from 0 to 1.
    if (mx == mn) {
        h = s = 0;
        return;
    }
    const double d = mx - mn;
    s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    // Adding 6 when green is below blue keeps the hue from going negative: (255, 0, 128) gives
    // about 5.5, or 330 degrees.
    if (mx == R)
        h = (G - B) / d + (G < B ? 6 : 0);
    else if (mx == G)
        h = (B - R) / d + 2;
    else
        h = (R - G) / d + 4;
    h *= 60;
}

// Gives one channel from its position t on the colour circle: it climbs from p to q, holds q,
// falls back, then holds p. The caller shifts t by a third either way, so it is first wrapped into
// 0..1.
double HueToRGB(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

void HSLToRGB(double h, double s, double l, int32_t &r, int32_t &g, int32_t &b)
{
    if (s <= 0) {
        r = g = b = int32_t(std::lround(l * 255));
        return;
    }
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q, hh = h / 360;
    r = int32_t(std::lround(HueToRGB(p, q, hh + 1.0 / 3) * 255));
    g = int32_t(std::lround(HueToRGB(p, q, hh) * 255));
    b = int32_t(std::lround(HueToRGB(p, q, hh - 1.0 / 3) * 255));
}

} // namespace

void FilterHSL(TBitmap32 &Bitmap, int32_t Hue, int32_t Saturation, int32_t Lightness)
{
    const int32_t hue = std::clamp(Hue, -180, 180);
    int32_t sat = std::clamp(Saturation, -255, 255);
    // Positive saturation follows an exponential curve, from 15 at setting 1 to 2923 at 255, while
    // negative values stay linear.
    if (sat > 0)
        sat = int32_t(Round(14.5 * std::pow(1.7, sat / 25.5)));
    const int32_t li = std::clamp(Lightness, -255, 255);
    std::array<uint8_t, 256> lt{};
    for (int32_t i = 0; i < 256; ++i)
        lt[i] = Clamp255(li < 0 ? i - ((-li) * i >> 8) : i + li * (255 - i) / 256);
    // With hue and saturation at 0, the HSL round trip is skipped and only the lightness table
    // acts.
    const bool convert = hue != 0 || sat != 0;
    ForClip(Bitmap, [&](TColor32 &c) {
        int32_t r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
        if (convert) {
            double h, s, l;
            RGBToHSL(r, g, b, h, s, l);
            // fmod keeps the sign of its first argument, so 360 is added first: hue 30 shifted by
            // -90 becomes 300.
            h = std::fmod(h + hue + 360.0, 360.0);
            int32_t s8 = int32_t(std::lround(s * 255));
            s8 = std::clamp(s8 + s8 * sat / 256, 0, 255);
            HSLToRGB(h, s8 / 255.0, l, r, g, b);
        }
        c = Color32(lt[Clamp255(r)], lt[Clamp255(g)], lt[Clamp255(b)], AlphaComponent(c));
    });
}

// Fills six blocks of 256 entries: the tone curve, the channel and grey weights for saturation,
// and the red, green and blue shares of grey. ApplyBCSHTable relies on these offsets.
void BuildBCSHTable(TBCSCorrectLut &Table, int32_t Brightness, int32_t Contrast, int32_t Saturation)
{
    const int32_t c = std::clamp(Contrast, -100, 100);
    // Contrast pivots on 128: -50 halves the distance from it, 50 doubles it, and 100 multiplies
    // it by 100, with max preventing a division by zero.
    const double slope = c <= 0 ? (100.0 + c) / 100.0 : 100.0 / std::max(1, 100 - c);
    const double shift = std::clamp(Brightness, -100, 100) * 128.0 / 100.0;
    // Saturation in 256ths: -100 gives 0 (pure grey), 0 gives 256 (unchanged) and 100 gives 512,
    // where the grey weight 256 - f turns negative.
    const int32_t f = std::max(0, 256 * (100 + Saturation) / 100);
    for (int32_t v = 0; v < 256; ++v) {
        Table[v] =
            (c == 0 && Brightness == 0) ? v : Clamp255(int32_t(Round((v - 128) * slope + 128 + shift)));
        Table[256 + v] = v * f;
        Table[512 + v] = v * (256 - f);
        Table[768 + v] = v * 77;
        Table[1024 + v] = v * 150;
        Table[1280 + v] = v * 29;
    }
}

void ApplyBCSHTable(TBitmap32 &Bitmap, const TBCSCorrectLut &Table)
{
    const int32_t *T = Table.data();
    std::array<uint8_t, 256> tone{};
    for (int32_t i = 0; i < 256; ++i)
        tone[i] = Clamp255(T[i]);
    // Without a saturation change the grey terms cancel: the tone curve alone remains.
    const bool toneOnly = T[256 + 1] == 256;
    const TRect r = Bitmap.ClipRect();
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        TColor32 *p = Bitmap.PixelPtr(r.Left, y);
        for (int32_t x = r.Left; x < r.Right; ++x, ++p) {
            const TColor32 px = *p;
            int32_t cr = RedComponent(px), cg = GreenComponent(px), cb = BlueComponent(px);
            // Saturation is applied before the tone curve. At f = 512, a red of 200 over grey 100
            // becomes (102400 - 25600) >> 8 = 300, which must be clamped to 255 before it can
            // index tone.
            if (!toneOnly) {
                const int32_t grey = (T[768 + cr] + T[1024 + cg] + T[1280 + cb]) >> 8;
                const int32_t gt = T[512 + grey];
                // Arithmetic shift floors negative intermediate values consistently.
                cr = Clamp255((T[256 + cr] + gt) >> 8);
                cg = Clamp255((T[256 + cg] + gt) >> 8);
                cb = Clamp255((T[256 + cb] + gt) >> 8);
            }
            *p = (px & 0xFF000000u) | (TColor32(tone[cr]) << 16) | (TColor32(tone[cg]) << 8) | tone[cb];
        }
    }
}

void FilterAutoLevels(TBitmap32 &Bitmap, float Percent)
{
    const float pc = std::clamp(Percent, 0.1f, 99.99f);
    const TRect r = Bitmap.ClipRect();
    if (r.IsEmpty())
        return;
    std::array<std::array<int64_t, 256>, 3> hist{};
    ForClip(Bitmap, [&](TColor32 &c) {
        ++hist[0][RedComponent(c)], ++hist[1][GreenComponent(c)], ++hist[2][BlueComponent(c)];
    });
    const int64_t count = int64_t(r.Width()) * r.Height();
    // Half of the percentage is cut at each end of the histogram: 8,100 pixels at 1 percent give a
    // limit of 41.
    const int64_t limit = Round(double(count) * pc / 200.0 + 0.5);
    std::array<std::array<uint8_t, 256>, 3> lut{};
    for (int32_t ch = 0; ch < 3; ++ch) {
        int32_t lo = 0, hi = 255;
        // Moves inwards while the running total is within the limit, stopping at the first level
        // that exceeds it. Each channel finds its own ends, so the colour balance can shift.
        for (int64_t acc = 0; lo < 255 && (acc += hist[ch][lo]) <= limit;)
            ++lo;
        for (int64_t acc = 0; hi > 0 && (acc += hist[ch][hi]) <= limit;)
            --hi;
        // Stretches lo..hi over the full range: with 20 and 220, level 120 becomes 127. If the
        // ends meet or cross, the channel is left unchanged, which also avoids a zero divisor.
        for (int32_t v = 0; v < 256; ++v)
            lut[ch][v] = hi > lo ? Clamp255((v - lo) * 255 / (hi - lo)) : uint8_t(v);
    }
    ForClip(Bitmap, [&](TColor32 &c) {
        c = Color32(lut[0][RedComponent(c)], lut[1][GreenComponent(c)], lut[2][BlueComponent(c)],
                    AlphaComponent(c));
    });
}

void FilterFlip(TBitmap32 &Bitmap, bool Horizontal, bool Vertical)
{
    const TRect r = Bitmap.ClipRect();
    if (r.IsEmpty() || (!Horizontal && !Vertical))
        return;
    std::vector<TColor32> copy;
    // A vertical flip needs a snapshot, as upper rows are overwritten before lower ones read them.
    // It holds the whole bitmap because the mirrored row is counted from the full height and may
    // lie outside the clip rectangle.
    if (Vertical)
        copy.assign(Bitmap.Bits(), Bitmap.Bits() + size_t(Bitmap.Width()) * Bitmap.Height());
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        TColor32 *row = Bitmap.PixelPtr(r.Left, y);
        if (Vertical) {
            const TColor32 *src = copy.data() + size_t(Bitmap.Height() - 1 - y) * Bitmap.Width() + r.Left;
            std::copy(src, src + r.Width(), row);
        }
        if (Horizontal)
            std::reverse(row, row + r.Width());
    }
}

void FilterRotate90(TBitmap32 &Bitmap, bool Left, bool Right, const TRect &Area)
{
    // Both flags or neither means no turn.
    if (Left == Right)
        return;
    // An Area whose Right or Bottom is 0 stands for the whole bitmap. Otherwise only the part of
    // Area inside the bitmap survives, since the bitmap takes the turned area's size.
    TRect a = (Area.Right != 0 && Area.Bottom != 0) ? Area : Bitmap.BoundsRect();
    if (!IntersectRect(a, a, Bitmap.BoundsRect()))
        return;
    const int32_t w = a.Width(), h = a.Height();
    // The turned pixels are collected here before SetSize swaps the dimensions. In a 3 by 2
    // picture, the top-left pixel goes to the bottom left on a left turn and to the top right on a
    // right turn.
    std::vector<TColor32> out(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const TColor32 c = Bitmap.Pixel(a.Left + x, a.Top + y);
            if (Left)
                out[size_t(w - 1 - x) * h + y] = c; // lands at (y, w-1-x) in an h-wide picture
            else
                out[size_t(x) * h + (h - 1 - y)] = c;
        }
    Bitmap.SetSize(h, w);
    std::copy(out.begin(), out.end(), Bitmap.Bits());
}

// Tints Bitmap with Color, matching the top-left corners of both clip rectangles and stopping at
// the smaller size. With UseLuminance dark mask areas take the most colour, without it bright ones
// do.
void BlendColorByMask(TBitmap32 &Bitmap, const TBitmap32 &Mask, TColor32 Color, bool UseLuminance)
{
    if (Mask.Empty())
        return;
    const TRect r = Bitmap.ClipRect(), m = Mask.ClipRect();
    const int32_t w = std::min(r.Width(), m.Width()), h = std::min(r.Height(), m.Height());
    const int32_t ca = AlphaComponent(Color);
    for (int32_t y = 0; y < h; ++y) {
        const TColor32 *mrow = Mask.PixelPtr(m.Left, m.Top + y);
        TColor32 *row = Bitmap.PixelPtr(r.Left, r.Top + y);
        for (int32_t x = 0; x < w; ++x) {
            int32_t l = Lum(mrow[x]);
            if (!UseLuminance)
                l = 255 - l;
            // The mask value is subtracted from the colour's alpha. With alpha 200 and mask
            // luminance 50, the strength is 150 with UseLuminance; without it, 200 - 205 is
            // clamped to 0 and the pixel is skipped.
            const int32_t c = std::clamp(ca - l, 0, 255);
            if (c == 0)
                continue;
            TColor32 &p = row[x];
            // Full strength needs an opaque Color, and the pixel is replaced along with its alpha.
            // Partial strengths keep the pixel's own alpha.
            if (c == 255) {
                p = Color;
                continue;
            }
            auto mix = [c](int32_t col, int32_t pix) {
                return uint8_t(((c * col) >> 8) + (((255 - c) * pix) >> 8));
            };
            p = Color32(mix(RedComponent(Color), RedComponent(p)),
                        mix(GreenComponent(Color), GreenComponent(p)),
                        mix(BlueComponent(Color), BlueComponent(p)), AlphaComponent(p));
        }
    }
}
