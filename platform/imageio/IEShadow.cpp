/*
 * Makes a drop shadow and an inner shadow out of a picture's alpha. Both entry points fill a plane
 * of floats with shifted coverage, blur it with the same separable Gaussian and then mix the tint
 * in pixel by pixel. The drop shadow is composed in a larger second bitmap that replaces the
 * picture at the end, while the inner shadow rewrites the colours in place and leaves alpha as it
 * was. They also differ in what the blur reads beyond the edge: 0 for the drop shadow, 1 for the
 * inner one.
 */
#include "platform/imageio/IEShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Alpha as 0..1 floats, row by row.
using TPlane = std::vector<float>;

// Returns 2r+1 weights with r = ceil(Radius): 2.5 gives r = 3 and seven weights. Radius 0 gives
// the single weight 1, which Blur takes as nothing to do.
std::vector<float> GaussKernel(double Radius)
{
    const int32_t r = int32_t(std::ceil(Radius));
    if (r <= 0)
        return {1.0f};
    // The kernel fades to about 1 % at its radius.
    const double sigma = std::max(Radius / 3.0, 0.3);
    std::vector<float> k(size_t(2 * r + 1));
    double sum = 0;
    for (int32_t i = -r; i <= r; ++i) {
        const double v = std::exp(-(double(i) * i) / (2 * sigma * sigma));
        k[size_t(i + r)] = float(v);
        sum += v;
    }
    // The centre weight alone is 1, so without this division a blur would brighten the plane; with
    // it a uniform area keeps its value.
    for (float &v : k)
        v = float(v / sum);
    return k;
}

// Separable blur; outside the plane reads as Outside.
void Blur(TPlane &p, int32_t w, int32_t h, double Radius, float Outside)
{
    const std::vector<float> k = GaussKernel(Radius);
    const int32_t r = int32_t(k.size() / 2);
    if (r == 0 || w <= 0 || h <= 0)
        return;
    // The first pass reads p and writes tmp, the second goes back, so no pixel is computed from
    // neighbours already blurred in the same direction.
    TPlane tmp(p.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            float s = 0;
            for (int32_t i = -r; i <= r; ++i) {
                const int32_t xx = x + i;
                s += k[size_t(i + r)] * (xx < 0 || xx >= w ? Outside : p[size_t(y) * size_t(w) + size_t(xx)]);
            }
            tmp[size_t(y) * size_t(w) + size_t(x)] = s;
        }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            float s = 0;
            for (int32_t i = -r; i <= r; ++i) {
                const int32_t yy = y + i;
                s += k[size_t(i + r)] *
                     (yy < 0 || yy >= h ? Outside : tmp[size_t(yy) * size_t(w) + size_t(x)]);
            }
            p[size_t(y) * size_t(w) + size_t(x)] = s;
        }
}

uint8_t ToByte(double v)
{
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}
} // namespace

void IEAddSoftShadow(TIEBitmap &Bmp, double Radius, int32_t OffsetX, int32_t OffsetY, TRGB Color,
                     int32_t Intensity)
{
    if (Bmp.IsEmpty())
        return;
    // The upper bound keeps the cast of ceil(Radius) in range and the kernel at 2001 weights or
    // fewer; NaN and infinity turn the blur off.
    Radius = std::isfinite(Radius) ? std::clamp(Radius, 0.0, 1000.0) : 0.0;
    const int32_t r = int32_t(std::ceil(Radius));
    const int32_t w = Bmp.Width(), h = Bmp.Height();
    // The picture moves right and down by the room the shadow needs on the left and top.
    const int32_t left = r + std::max(0, -OffsetX), top = r + std::max(0, -OffsetY);
    // With w = 100, Radius = 5 and OffsetX = -8, left is 13 and nw is 118. The shadow then starts
    // at column 13 - 8 = 5, so its blur just reaches column 0.
    const int32_t nw = w + 2 * r + std::abs(OffsetX), nh = h + 2 * r + std::abs(OffsetY);

    TPlane shadow(size_t(nw) * size_t(nh), 0.0f);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            shadow[size_t(y + top + OffsetY) * size_t(nw) + size_t(x + left + OffsetX)] =
                Bmp.Alpha(x, y) / 255.0f;
    Blur(shadow, nw, nh, Radius, 0.0f);
    const float strength = std::clamp(Intensity, 0, 100) / 100.0f;

    TIEBitmap out(nw, nh);
    out.EnsureAlphaChannel();
    for (int32_t y = 0; y < nh; ++y)
        for (int32_t x = 0; x < nw; ++x) {
            const float as = shadow[size_t(y) * size_t(nw) + size_t(x)] * strength;
            const int32_t px = x - left, py = y - top;
            const bool inside = px >= 0 && py >= 0 && px < w && py < h;
            const float ap = inside ? Bmp.Alpha(px, py) / 255.0f : 0.0f;
            const TRGB cp = inside ? Bmp.Pixels(px, py) : TRGB{};
            // The picture over its shadow, straight alpha.
            const float ao = ap + as * (1 - ap);
            TRGB c = Color;
            // Straight alpha needs the division by ao, which is skipped at 0. With ap and as both
            // 0.5, ao is 0.75 and ws 0.25, so a picture value of 200 over black gives 100 / 0.75 =
            // 133.
            if (ao > 0) {
                const float ws = as * (1 - ap);
                c.r = ToByte((cp.r * ap + Color.r * ws) / ao);
                c.g = ToByte((cp.g * ap + Color.g * ws) / ao);
                c.b = ToByte((cp.b * ap + Color.b * ws) / ao);
            }
            out.Pixels(x, y) = c;
            out.SetAlpha(x, y, ToByte(ao * 255));
        }
    Bmp.Assign(out);
}

void IEAddInnerShadow(TIEBitmap &Bmp, double Radius, int32_t OffsetX, int32_t OffsetY, TRGB Color)
{
    if (Bmp.IsEmpty())
        return;
    Radius = std::isfinite(Radius) ? std::clamp(Radius, 0.0, 1000.0) : 0.0;
    const int32_t w = Bmp.Width(), h = Bmp.Height();
    // The outside of the shape, moved by the offset and blurred, is the shadow inside it; beyond
    // the picture counts as outside.
    TPlane outside(size_t(w) * size_t(h), 1.0f);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Sampling against the offset moves the outside inwards: with OffsetX = 3, columns 0
            // to 2 read beyond the left edge and count as full shadow.
            const int32_t sx = x - OffsetX, sy = y - OffsetY;
            const bool in = sx >= 0 && sy >= 0 && sx < w && sy < h;
            outside[size_t(y) * size_t(w) + size_t(x)] = in ? 1.0f - Bmp.Alpha(sx, sy) / 255.0f : 1.0f;
        }
    Blur(outside, w, h, Radius, 1.0f);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float s = std::clamp(outside[size_t(y) * size_t(w) + size_t(x)], 0.0f, 1.0f);
            TRGB &c = Bmp.Pixels(x, y);
            c.r = ToByte(c.r + (Color.r - c.r) * s);
            c.g = ToByte(c.g + (Color.g - c.g) * s);
            c.b = ToByte(c.b + (Color.b - c.b) * s);
        }
}
