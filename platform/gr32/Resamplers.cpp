/*
 * Stretches a source rectangle onto a destination rectangle and combines the result row by row
 * through TPixelCombineInfo. Each Resample limits the work to the visible part with ClipSpan and
 * the reading with SourceLimits, then maps destination pixels back to source positions; the scales
 * come from the full rectangles, so clipping does not shift the picture. The linear and kernel
 * resamplers share SeparableResample, which first builds the filter weights of both axes and then
 * filters in two passes, in bands when the work is large. The nearest and draft ones use integer
 * index tables, and the base version asks GetSampleFloat for every pixel.
 */
#include "platform/gr32/Resamplers.h"

#include "platform/gr32/Blend.h"
#include "platform/rtl/Bands.h"
#include "platform/rtl/Cores.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- combining sampled rows onto the destination

TPixelCombineInfo TPixelCombineInfo::From(const TBitmap32 &src)
{
    TPixelCombineInfo info;
    info.DrawMode = src.DrawMode();
    info.CombineMode = src.CombineMode();
    info.MasterAlpha = src.MasterAlpha();
    // This is the address of the source's handler, not a copy of it, so the info must not be used
    // after src is gone.
    info.OnPixelCombine = &src.OnPixelCombine;
    info.TransparentColor = src.OuterColor();
    return info;
}

// The two rows must not overlap, because the opaque case is a memcpy. A count of zero or less does
// nothing.
void TPixelCombineInfo::CombineLine(const TColor32 *src, TColor32 *dst, int32_t count) const
{
    if (count <= 0)
        return;
    switch (DrawMode) {
    case dmOpaque:
        std::memcpy(dst, src, size_t(count) * sizeof(TColor32));
        break;
    case dmBlend:
        if (CombineMode == cmMerge)
            MergeLineEx(src, dst, count, MasterAlpha);
        else
            BlendLineEx(src, dst, count, MasterAlpha);
        break;
    case dmTransparent:
        // The whole 32-bit value is compared, alpha included, and it is the sampled value: a
        // key-coloured pixel that a filter has mixed with other colours no longer matches as a
        // rule and is copied.
        for (int32_t i = 0; i < count; ++i)
            if (src[i] != TransparentColor)
                dst[i] = src[i];
        break;
    case dmCustom:
        // The first test is for the pointer, the second for a handler being set. Without one the
        // destination keeps its pixels.
        if (OnPixelCombine && *OnPixelCombine)
            for (int32_t i = 0; i < count; ++i)
                (*OnPixelCombine)(src[i], dst[i], MasterAlpha);
        break;
    }
}

namespace
{

struct TSpan {
    int32_t First = 0; // first destination index inside the clip, relative to the destination rectangle
    int32_t Count = 0;
};

// The destination columns (or rows) of [dstStart, dstStart + dstLen) inside [clipStart, clipEnd).
TSpan ClipSpan(int32_t dstStart, int32_t dstLen, int32_t clipStart, int32_t clipEnd)
{
    // For a destination of 20 pixels from 10 and a clip of [15, 25) the span is First = 5, Count =
    // 10. First stays relative to the rectangle so that the scaling sees the same index whether or
    // not the picture is clipped.
    const int32_t a = std::max(dstStart, clipStart), b = std::min(dstStart + dstLen, clipEnd);
    return b > a ? TSpan{a - dstStart, b - a} : TSpan{};
}

// Source range [lo, hi) usable for the stretch: srcRect inside the source bitmap.
void SourceLimits(int32_t start, int32_t len, int32_t size, int32_t &lo, int32_t &hi)
{
    lo = std::clamp(start, 0, size);
    hi = std::clamp(start + len, 0, size);
    // A rectangle wholly outside the source still yields one pixel, the nearest border one: start
    // 12 and length 5 in a size of 10 give [9, 10). The callers clamp to hi - 1 and need a range
    // that is not empty, and size must be at least 1.
    if (hi <= lo) {
        lo = std::clamp(start, 0, size - 1);
        hi = lo + 1;
    }
}

// Centre of destination pixel i (relative) in source index space.
inline double SourceCentre(int32_t i, int32_t srcStart, double scale)
{
    // Measures from centre to centre, hence the two halves. Shrinking 4 pixels to 2 has a scale of
    // 2 and puts the centres at 0.5 and 2.5, each midway between two source pixels. At equal size
    // each index maps to itself.
    return srcStart + (i + 0.5) * scale - 0.5;
}

struct TContrib {
    int32_t Index;
    float Weight;
};

// The taps of every destination index in one store: index k's run is [Start[k], Start[k + 1]).
struct TWeights {
    std::vector<TContrib> Taps;
    // Has one entry more than there are indices, so that End also works for the last one. Indices
    // count from the start of the span, not from the destination rectangle.
    std::vector<int32_t> Start;
    const TContrib *Begin(size_t k) const { return Taps.data() + Start[k]; }
    const TContrib *End(size_t k) const { return Taps.data() + Start[k + 1]; }
};

// Normalised filter taps for each destination index of the span; the kernel widens by the
// shrink factor so that every source pixel contributes when shrinking.
template <class Kernel>
TWeights BuildWeights(const TSpan &span, int32_t srcStart, int32_t srcLen, int32_t dstLen, int32_t lo,
                      int32_t hi, double width, Kernel kernel)
{
    // Shrinking 4 pixels to 2 with the triangle of width 1 gives f = 2 and a radius of 2. Index 0
    // is centred at 0.5 and reaches from -1 to 2 with weights 0.25, 0.75, 0.75 and 0.25. Pixel -1
    // falls onto pixel 0, and after division by the sum of 2 the taps are 0.5, 0.375 and 0.125.
    const double scale = double(srcLen) / dstLen;
    const double f = std::max(1.0, scale);
    const double radius = width * f;
    TWeights result;
    result.Start.reserve(size_t(span.Count) + 1);
    result.Start.push_back(0);
    std::vector<TContrib> taps;
    for (int32_t k = 0; k < span.Count; ++k) {
        const double c = SourceCentre(span.First + k, srcStart, scale);
        const int32_t j0 = int32_t(std::ceil(c - radius)), j1 = int32_t(std::floor(c + radius));
        taps.clear();
        double sum = 0;
        for (int32_t j = j0; j <= j1; ++j) {
            const double w = kernel((j - c) / f);
            if (w == 0)
                continue;
            // Taps beyond the usable range repeat the border pixel and are merged with the tap it
            // already has, so that no source index appears twice in a run.
            const int32_t idx = std::clamp(j, lo, hi - 1);
            sum += w;
            auto it =
                std::find_if(taps.begin(), taps.end(), [idx](const TContrib &t) { return t.Index == idx; });
            if (it != taps.end())
                it->Weight += float(w);
            else
                taps.push_back({idx, float(w)});
        }
        // With no tap, or with weights that cancel out, there is nothing to normalise, so the
        // nearest pixel is taken whole. Every index therefore has at least one tap, and the filter
        // loops read the first one without a check.
        if (taps.empty() || std::fabs(sum) < 1e-9) {
            taps.assign(1, {std::clamp(int32_t(std::lround(c)), lo, hi - 1), 1.0f});
        } else {
            for (TContrib &t : taps)
                t.Weight = float(t.Weight / sum);
        }
        result.Taps.insert(result.Taps.end(), taps.begin(), taps.end());
        result.Start.push_back(int32_t(result.Taps.size()));
    }
    return result;
}

// A stretch of this many pixels or more (destination columns by the larger of the destination and
// source rows) is drawn in bands on several cores, each band at least ResamplersBandRows rows high.
constexpr int64_t ResamplersBandPixels = 256 * 1024;
constexpr int32_t ResamplersBandRows = 32;
constexpr int32_t ResamplersMaxBands = 8;

// A pixel's four channels (blue, green, red, alpha) as floats, worked on together.
using TChannels = float __attribute__((vector_size(16)));

inline TChannels ChannelsOf(TColor32 c)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Interleaving with zeros widens the bytes to 16 and then to 32 bits before the conversion,
    // with blue in the first lane as in the plain version.
    return TChannels(
        _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(c)), zero), zero)));
#else
    return TChannels{float(c & 0xFF), float((c >> 8) & 0xFF), float((c >> 16) & 0xFF), float(c >> 24)};
#endif
}

// Kernels with negative parts can push a sum below 0 or above 255, so the value is held to the
// byte range before the conversion.
inline uint8_t ClampByte(float v)
{
    return uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : int32_t(v + 0.5f));
}

// Each channel rounded to the nearest byte and held to 0..255. The vector unit's saturating packs
// give what ClampByte gives for every value the filters reach, far inside the 32-bit range.
inline TColor32 PixelOf(TChannels v)
{
#if defined(__SSE2__)
    // Adding 0.5 and cutting off the fraction rounds to nearest. The packs then narrow to 16 and
    // to 8 bits with saturation, which turns 300 into 255 and -20 into 0.
    __m128i i = _mm_cvttps_epi32(__m128(v + 0.5f));
    i = _mm_packs_epi32(i, i);
    return TColor32(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
#else
    return TColor32(ClampByte(v[0])) | (TColor32(ClampByte(v[1])) << 8) | (TColor32(ClampByte(v[2])) << 16) |
           (TColor32(ClampByte(v[3])) << 24);
#endif
}

// Two passes: each needed source row is filtered horizontally into floats, then each
// destination row is filtered vertically and combined. Every sum adds its terms in the order of
// the taps, the four channels of a pixel at once.
template <class Kernel>
void SeparableResample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip, const TBitmap32 &src,
                       const TRect &srcRect, const TPixelCombineInfo &combine, double width, Kernel kernel)
{
    const TSpan sx = ClipSpan(dstRect.Left, dstRect.Width(), dstClip.Left, dstClip.Right);
    const TSpan sy = ClipSpan(dstRect.Top, dstRect.Height(), dstClip.Top, dstClip.Bottom);
    if (sx.Count == 0 || sy.Count == 0)
        return;
    int32_t xlo, xhi, ylo, yhi;
    SourceLimits(srcRect.Left, srcRect.Width(), src.Width(), xlo, xhi);
    SourceLimits(srcRect.Top, srcRect.Height(), src.Height(), ylo, yhi);
    // Both weight tables are finished before any band starts and are only read afterwards, so the
    // kernel itself is called on the caller's thread alone.
    const TWeights wx =
        BuildWeights(sx, srcRect.Left, srcRect.Width(), dstRect.Width(), xlo, xhi, width, kernel);
    const TWeights wy =
        BuildWeights(sy, srcRect.Top, srcRect.Height(), dstRect.Height(), ylo, yhi, width, kernel);
    // The rows of each destination row's taps move down with it: a window as deep as the widest
    // reach holds them, each source row filtered once, instead of all source rows at once.
    size_t depth = 1, most = 1;
    for (size_t k = 0; k < size_t(sy.Count); ++k) {
        int32_t lo = yhi, hi = ylo;
        for (const TContrib *t = wy.Begin(k); t != wy.End(k); ++t) {
            lo = std::min(lo, t->Index);
            hi = std::max(hi, t->Index);
        }
        if (hi >= lo)
            depth = std::max(depth, size_t(hi - lo + 1));
        // The largest number of taps of any row sizes the per-row arrays once for the whole band.
        most = std::max(most, size_t(wy.End(k) - wy.Begin(k)));
    }
    const size_t cols = size_t(sx.Count);
    // Opaque drawing is a copy: the rows go straight into the destination.
    const bool direct = combine.DrawMode == dmOpaque;
    // Destination rows [first, last): each band has its own window of filtered source rows, so the
    // rows at a band's edge are filtered by both bands, the same way.
    const auto band = [&](int32_t first, int32_t last) {
        std::vector<TChannels> mid(depth * cols);
        // No source row has the number -1, so every slot starts out as not yet filled.
        std::vector<int32_t> held(depth, -1);
        const auto filtered = [&](int32_t y) -> const TChannels * {
            // The rows needed by one destination row lie within depth consecutive numbers, so they
            // get different slots and cannot overwrite each other while pointers to them are in
            // use. With depth 3, rows 4, 5 and 6 use slots 1, 2 and 0, and row 7 then replaces row
            // 4.
            const size_t slot = size_t(y) % depth;
            TChannels *out = mid.data() + slot * cols;
            if (held[slot] == y)
                return out;
            held[slot] = y;
            const TColor32 *row = src.ScanLine(y);
            for (size_t k = 0; k < cols; ++k) {
                const TContrib *t = wx.Begin(k), *end = wx.End(k);
                // The first tap starts the sum, which relies on BuildWeights giving each index at
                // least one.
                TChannels sum = ChannelsOf(row[t->Index]) * t->Weight;
                for (++t; t != end; ++t)
                    sum += ChannelsOf(row[t->Index]) * t->Weight;
                out[k] = sum;
            }
            return out;
        };
        std::vector<TColor32> line(direct ? 0 : cols);
        std::vector<const TChannels *> in(most);
        std::vector<float> w(most);
        for (int32_t k = first; k < last; ++k) {
            TColor32 *target = dst.PixelPtr(dstRect.Left + sx.First, dstRect.Top + sy.First + k);
            TColor32 *out = direct ? target : line.data();
            const TContrib *only = wy.Begin(size_t(k));
            // Equal heights with the linear filter end here: each centre falls on a source row and
            // its neighbours weigh 0, leaving one tap of weight 1.
            if (wy.End(size_t(k)) - only == 1 && only->Weight == 1.0f) {
                // A row taken whole (no stretch down) is filtered across straight into the target,
                // with no trip through the window.
                const TColor32 *row = src.ScanLine(only->Index);
                for (size_t i = 0; i < cols; ++i) {
                    const TContrib *t = wx.Begin(i), *end = wx.End(i);
                    TChannels sum = ChannelsOf(row[t->Index]) * t->Weight;
                    for (++t; t != end; ++t)
                        sum += ChannelsOf(row[t->Index]) * t->Weight;
                    out[i] = PixelOf(sum);
                }
                if (!direct)
                    combine.CombineLine(line.data(), target, sx.Count);
                continue;
            }
            size_t n = 0;
            for (const TContrib *t = wy.Begin(size_t(k)); t != wy.End(size_t(k)); ++t, ++n) {
                in[n] = filtered(t->Index);
                w[n] = t->Weight;
            }
            // Two taps are common when enlarging with the linear filter. The terms are added in
            // the same order as in the general loop, just without an inner loop for each pixel.
            if (n == 2) {
                const TChannels *a = in[0], *b = in[1];
                const float wa = w[0], wb = w[1];
                for (size_t i = 0; i < cols; ++i)
                    out[i] = PixelOf(a[i] * wa + b[i] * wb);
            } else {
                for (size_t i = 0; i < cols; ++i) {
                    TChannels sum = in[0][i] * w[0];
                    for (size_t j = 1; j < n; ++j)
                        sum += in[j][i] * w[j];
                    out[i] = PixelOf(sum);
                }
            }
            if (!direct)
                combine.CombineLine(line.data(), target, sx.Count);
        }
    };
    // A large stretch is drawn in bands of rows side by side, each writing its own rows: the
    // preview's frame shrinks to the window this way on the thread that composes it, with help.
    // A custom combine handler is the caller's code and stays on the caller's thread, and a picture
    // drawn onto itself stays in one band.
    int32_t bands = 1;
    // Counting the larger of both heights takes in the first pass, which runs over source rows.
    // Shrinking 1080 rows to 360 at 640 columns counts as 640 * 1080 = 691200 pixels and is split,
    // although only 230400 are written.
    const int64_t work = int64_t(cols) * std::max<int64_t>(sy.Count, int64_t(yhi - ylo));
    if (combine.DrawMode != dmCustom && &dst != &src && work >= ResamplersBandPixels)
        bands =
            std::clamp(std::min(rtl::UsableCores(), sy.Count / ResamplersBandRows), 1, ResamplersMaxBands);
    // Neighbouring bands share their bound, so no row is missed or drawn twice: 100 rows in 3
    // bands give 0 to 33, 33 to 66 and 66 to 100. The lambdas hold locals by reference, so this
    // call must not return before all bands are done.
    rtl::RunBands(bands, [&](int32_t i) {
        band(int32_t(int64_t(sy.Count) * i / bands), int32_t(int64_t(sy.Count) * (i + 1) / bands));
    });
}

// Source index of each destination index for nearest sampling.
std::vector<int32_t> NearestIndices(const TSpan &span, int32_t srcStart, int32_t srcLen, int32_t dstLen,
                                    int32_t lo, int32_t hi)
{
    std::vector<int32_t> idx(size_t(span.Count));
    for (int32_t k = 0; k < span.Count; ++k) {
        const int64_t i = span.First + k;
        // This is the source pixel under the destination pixel's centre, in whole numbers: 4
        // pixels shrunk to 2 give the indices 1 and 3. The 64-bit index keeps the product from
        // overflowing at large sizes.
        idx[size_t(k)] =
            std::clamp(srcStart + int32_t((2 * i + 1) * srcLen / (2 * int64_t(dstLen))), lo, hi - 1);
    }
    return idx;
}

TColor32 Bilinear(const TBitmap32 &src, float x, float y)
{
    // Rounding down, also below zero, keeps the fractions within 0..1, and they become weights of
    // 0..255. For x = 2.25 the left pixel is 2 and wx is 64; for x = -0.25 the left pixel is -1
    // and wx is 191.
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const uint32_t wx = uint32_t(std::lround((x - fx) * 255.0f)),
                   wy = uint32_t(std::lround((y - fy) * 255.0f));
    const TColor32 top = CombineReg(src.PixelAccess(ix + 1, iy), src.PixelAccess(ix, iy), wx);
    const TColor32 bottom = CombineReg(src.PixelAccess(ix + 1, iy + 1), src.PixelAccess(ix, iy + 1), wx);
    return CombineReg(bottom, top, wy);
}

double Sinc(double x)
{
    // The quotient is 0 / 0 at the centre, where its limit is 1.
    if (std::fabs(x) < 1e-9)
        return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

} // namespace

// ---- base

TCustomResampler::~TCustomResampler() = default;

void TCustomResampler::Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip,
                                const TBitmap32 &src, const TRect &srcRect,
                                const TPixelCombineInfo &combine) const
{
    const TSpan sx = ClipSpan(dstRect.Left, dstRect.Width(), dstClip.Left, dstClip.Right);
    const TSpan sy = ClipSpan(dstRect.Top, dstRect.Height(), dstClip.Top, dstClip.Bottom);
    if (sx.Count == 0 || sy.Count == 0)
        return;
    int32_t xlo, xhi, ylo, yhi;
    SourceLimits(srcRect.Left, srcRect.Width(), src.Width(), xlo, xhi);
    SourceLimits(srcRect.Top, srcRect.Height(), src.Height(), ylo, yhi);
    const double scaleX = double(srcRect.Width()) / dstRect.Width();
    const double scaleY = double(srcRect.Height()) / dstRect.Height();
    std::vector<TColor32> line(size_t(sx.Count));
    for (int32_t k = 0; k < sy.Count; ++k) {
        // Near the border a centre can lie outside the source: enlarging 2 pixels to 4 puts the
        // first at -0.25. Clamping moves it to the edge pixel's centre, so the border colour is
        // repeated.
        const double y =
            std::clamp(SourceCentre(sy.First + k, srcRect.Top, scaleY), double(ylo), double(yhi - 1));
        for (int32_t i = 0; i < sx.Count; ++i) {
            const double x =
                std::clamp(SourceCentre(sx.First + i, srcRect.Left, scaleX), double(xlo), double(xhi - 1));
            line[size_t(i)] = GetSampleFloat(src, float(x), float(y));
        }
        combine.CombineLine(line.data(), dst.PixelPtr(dstRect.Left + sx.First, dstRect.Top + sy.First + k),
                            sx.Count);
    }
}

// ---- nearest

std::unique_ptr<TCustomResampler> TNearestResampler::Clone() const
{
    return std::make_unique<TNearestResampler>(*this);
}

TColor32 TNearestResampler::GetSampleFloat(const TBitmap32 &src, float x, float y) const
{
    // Rounds to the nearest pixel. floor keeps this even below zero, where a plain cast would cut
    // towards zero: -1.2 gives -1 by way of -0.7.
    return src.PixelAccess(int32_t(std::floor(x + 0.5f)), int32_t(std::floor(y + 0.5f)));
}

void TNearestResampler::Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip,
                                 const TBitmap32 &src, const TRect &srcRect,
                                 const TPixelCombineInfo &combine) const
{
    const TSpan sx = ClipSpan(dstRect.Left, dstRect.Width(), dstClip.Left, dstClip.Right);
    const TSpan sy = ClipSpan(dstRect.Top, dstRect.Height(), dstClip.Top, dstClip.Bottom);
    if (sx.Count == 0 || sy.Count == 0)
        return;
    int32_t xlo, xhi, ylo, yhi;
    SourceLimits(srcRect.Left, srcRect.Width(), src.Width(), xlo, xhi);
    SourceLimits(srcRect.Top, srcRect.Height(), src.Height(), ylo, yhi);
    const auto xs = NearestIndices(sx, srcRect.Left, srcRect.Width(), dstRect.Width(), xlo, xhi);
    const auto ys = NearestIndices(sy, srcRect.Top, srcRect.Height(), dstRect.Height(), ylo, yhi);
    std::vector<TColor32> line(size_t(sx.Count));
    for (int32_t k = 0; k < sy.Count; ++k) {
        // NearestIndices has clamped the indices to the source, so the rows are read directly,
        // without a checked access for each pixel.
        const TColor32 *row = src.ScanLine(ys[size_t(k)]);
        for (int32_t i = 0; i < sx.Count; ++i)
            line[size_t(i)] = row[xs[size_t(i)]];
        combine.CombineLine(line.data(), dst.PixelPtr(dstRect.Left + sx.First, dstRect.Top + sy.First + k),
                            sx.Count);
    }
}

// ---- linear

std::unique_ptr<TCustomResampler> TLinearResampler::Clone() const
{
    return std::make_unique<TLinearResampler>(*this);
}

TColor32 TLinearResampler::GetSampleFloat(const TBitmap32 &src, float x, float y) const
{
    return Bilinear(src, x, y);
}

void TLinearResampler::Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip,
                                const TBitmap32 &src, const TRect &srcRect,
                                const TPixelCombineInfo &combine) const
{
    // The triangle reaches one pixel to each side, so at most two pixels per axis mix when
    // enlarging. When shrinking, BuildWeights widens it, unlike GetSampleFloat, which takes the
    // four neighbours at any scale.
    SeparableResample(dst, dstRect, dstClip, src, srcRect, combine, 1.0,
                      [](double x) { return std::max(0.0, 1.0 - std::fabs(x)); });
}

// ---- draft

std::unique_ptr<TCustomResampler> TDraftResampler::Clone() const
{
    return std::make_unique<TDraftResampler>(*this);
}

TColor32 TDraftResampler::GetSampleFloat(const TBitmap32 &src, float x, float y) const
{
    return src.PixelAccess(int32_t(std::floor(x + 0.5f)), int32_t(std::floor(y + 0.5f)));
}

void TDraftResampler::Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip,
                               const TBitmap32 &src, const TRect &srcRect,
                               const TPixelCombineInfo &combine) const
{
    const TSpan sx = ClipSpan(dstRect.Left, dstRect.Width(), dstClip.Left, dstClip.Right);
    const TSpan sy = ClipSpan(dstRect.Top, dstRect.Height(), dstClip.Top, dstClip.Bottom);
    if (sx.Count == 0 || sy.Count == 0)
        return;
    int32_t xlo, xhi, ylo, yhi;
    SourceLimits(srcRect.Left, srcRect.Width(), src.Width(), xlo, xhi);
    SourceLimits(srcRect.Top, srcRect.Height(), src.Height(), ylo, yhi);
    // Per axis: the source block [first, last] of each destination index; one pixel when enlarging.
    auto blocks = [](const TSpan &span, int32_t start, int32_t len, int32_t dlen, int32_t lo, int32_t hi) {
        std::vector<std::pair<int32_t, int32_t>> b(size_t(span.Count));
        for (int32_t k = 0; k < span.Count; ++k) {
            const int64_t i = span.First + k;
            int32_t first, last;
            if (len > dlen) {
                // The block covers every source pixel that the destination pixel touches, its
                // start rounded down and its end rounded up. For 5 pixels shrunk to 2 the blocks
                // are 0 to 2 and 2 to 4, so pixel 2 counts in both.
                first = start + int32_t(i * len / dlen);
                last = start + int32_t(((i + 1) * len + dlen - 1) / dlen) - 1;
            } else {
                first = last = start + int32_t((2 * i + 1) * len / (2 * int64_t(dlen)));
            }
            // Both ends are held inside the usable source and last is never below first, so a
            // block has at least one pixel and the average below never divides by zero.
            first = std::clamp(first, lo, hi - 1);
            last = std::clamp(std::max(last, first), lo, hi - 1);
            b[size_t(k)] = {first, last};
        }
        return b;
    };
    const auto bx = blocks(sx, srcRect.Left, srcRect.Width(), dstRect.Width(), xlo, xhi);
    const auto by = blocks(sy, srcRect.Top, srcRect.Height(), dstRect.Height(), ylo, yhi);
    std::vector<TColor32> line(size_t(sx.Count));
    for (int32_t k = 0; k < sy.Count; ++k) {
        const auto [y0, y1] = by[size_t(k)];
        for (int32_t i = 0; i < sx.Count; ++i) {
            const auto [x0, x1] = bx[size_t(i)];
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int32_t y = y0; y <= y1; ++y) {
                // The bytes are summed and written back in memory order, so the loop need not know
                // which channel is which. A 32-bit sum has room for blocks of about 16.8 million
                // pixels.
                const uint8_t *p = reinterpret_cast<const uint8_t *>(src.PixelPtr(x0, y));
                for (int32_t x = x0; x <= x1; ++x, p += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
            }
            const uint32_t n = uint32_t((x1 - x0 + 1) * (y1 - y0 + 1));
            uint8_t *out = reinterpret_cast<uint8_t *>(&line[size_t(i)]);
            // Adding half the count rounds the average to nearest: a sum of 10 over 4 pixels gives
            // 12 / 4 = 3.
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t((sum[c] + n / 2) / n);
        }
        combine.CombineLine(line.data(), dst.PixelPtr(dstRect.Left + sx.First, dstRect.Top + sy.First + k),
                            sx.Count);
    }
}

// ---- kernels

TCustomKernel::~TCustomKernel() = default;

double TBoxKernel::Filter(double x) const
{
    // Only the lower bound is included. For a centre midway between two pixels the distances are
    // -0.5 and 0.5, and just the lower pixel counts.
    return (x >= -0.5 && x < 0.5) ? 1.0 : 0.0;
}

double TLinearKernel::Filter(double x) const
{
    return std::max(0.0, 1.0 - std::fabs(x));
}

double TCosineKernel::Filter(double x) const
{
    // A raised cosine: 1 at the centre, 0.5 at half a pixel and 0 at one pixel. The weights of the
    // two pixels around a point add up to 1.
    return std::fabs(x) < 1.0 ? (std::cos(std::numbers::pi * x) + 1.0) / 2.0 : 0.0;
}

double TSplineKernel::Filter(double x) const
{
    x = std::fabs(x);
    // The cubic B-spline weighs 2/3 at the centre and 1/6 at a distance of 1. Neighbours therefore
    // count even when a centre falls exactly on a pixel, and the picture is softened at equal size
    // too.
    if (x < 1.0)
        return 2.0 / 3.0 - x * x + x * x * x / 2.0;
    if (x < 2.0)
        return (2.0 - x) * (2.0 - x) * (2.0 - x) / 6.0;
    return 0.0;
}

double TMitchellKernel::Filter(double x) const
{
    // These two parameters shape the piecewise cubic. With both at 1/3 it weighs 8/9 at the centre
    // and 1/18 at a distance of 1, where the two pieces meet, and it dips below zero further out.
    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
    if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6.0;
    return 0.0;
}

double THermiteKernel::Filter(double x) const
{
    x = std::fabs(x);
    // Falls from 1 to 0 along 1 - 3x² + 2x³ and is flat at both ends. The weights at 0.25 and 0.75
    // are 0.84375 and 0.15625, which add up to 1.
    return x < 1.0 ? (2 * x - 3) * x * x + 1 : 0.0;
}

double TCubicKernel::Filter(double x) const
{
    // Whatever Coeff is, the weight is 1 at the centre and 0 at distances 1 and 2, so a centre
    // that falls on a pixel keeps its value. A negative Coeff makes the outer piece negative and
    // sharpens: with -0.5 the weight at 1.5 is -0.0625.
    const double a = Coeff;
    x = std::fabs(x);
    if (x <= 1.0)
        return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2.0)
        return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0.0;
}

double TLanczosKernel::Filter(double x) const
{
    // Avoids dividing by a zero radius. Only an exact hit counts then, and where there is none the
    // callers fall back to the nearest pixel.
    if (Radius <= 0)
        return x == 0 ? 1.0 : 0.0;
    return std::fabs(x) < Radius ? Sinc(x) * Sinc(x / Radius) : 0.0;
}

// ---- kernel resampler

TKernelResampler::TKernelResampler() : FKernel(std::make_unique<TBoxKernel>()) {}

TKernelResampler::TKernelResampler(std::unique_ptr<TCustomKernel> kernel)
{
    SetKernel(std::move(kernel));
}

// Each copy gets a kernel of its own, so changing it in one resampler leaves the other alone.
// Clone relies on this constructor.
TKernelResampler::TKernelResampler(const TKernelResampler &other)
    : TCustomResampler(other), FKernel(other.FKernel->Clone())
{
}

std::unique_ptr<TCustomResampler> TKernelResampler::Clone() const
{
    return std::make_unique<TKernelResampler>(*this);
}

void TKernelResampler::SetKernel(std::unique_ptr<TCustomKernel> kernel)
{
    // A null kernel is replaced by the box, so FKernel is never null and the other methods use it
    // without a check.
    FKernel = kernel ? std::move(kernel) : std::make_unique<TBoxKernel>();
}

TColor32 TKernelResampler::GetSampleFloat(const TBitmap32 &src, float x, float y) const
{
    // A reach of at least half a pixel to each side always takes in one pixel or more, even for a
    // kernel of width 0.
    const double r = std::max(0.5, FKernel->Width());
    const int32_t x0 = int32_t(std::ceil(x - r)), x1 = int32_t(std::floor(x + r));
    const int32_t y0 = int32_t(std::ceil(y - r)), y1 = int32_t(std::floor(y + r));
    double acc[4] = {0, 0, 0, 0}, sum = 0;
    for (int32_t j = y0; j <= y1; ++j) {
        const double wy = FKernel->Filter(j - y);
        if (wy == 0)
            continue;
        for (int32_t i = x0; i <= x1; ++i) {
            const double w = wy * FKernel->Filter(i - x);
            if (w == 0)
                continue;
            const TColor32 c = src.PixelAccess(i, j);
            acc[0] += w * BlueComponent(c);
            acc[1] += w * GreenComponent(c);
            acc[2] += w * RedComponent(c);
            acc[3] += w * AlphaComponent(c);
            sum += w;
        }
    }
    // Weights that are missing or cancel out cannot be divided by, so the nearest pixel is
    // returned, much as BuildWeights does for whole stretches.
    if (std::fabs(sum) < 1e-9)
        return src.PixelAccess(int32_t(std::floor(x + 0.5f)), int32_t(std::floor(y + 0.5f)));
    TColor32 result = 0;
    for (int c = 0; c < 4; ++c)
        result |= TColor32(ClampByte(float(acc[c] / sum))) << (8 * c);
    return result;
}

void TKernelResampler::Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip,
                                const TBitmap32 &src, const TRect &srcRect,
                                const TPixelCombineInfo &combine) const
{
    const TCustomKernel &k = *FKernel;
    // The lambda refers to the kernel owned by this resampler, which must stay in place until the
    // call returns. The virtual Filter runs only while the weight tables are built, not for each
    // pixel.
    SeparableResample(dst, dstRect, dstClip, src, srcRect, combine, k.Width(),
                      [&k](double x) { return k.Filter(x); });
}
