#include "src/effects/EffectStackPixels.h"

#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqFilters.h"
#include "src/graphics/VyqUtils.h"

#include <algorithm>
#include <cmath>

namespace
{

// The widest sum range spread out; the editor's settings need a few thousand entries.
constexpr int64_t kMaxSpread = 1 << 16;

template <class Op> void ForClipRows(TBitmap32 &Bitmap, Op op)
{
    if (Bitmap.Empty())
        return;
    const TRect clip = Bitmap.ClipRect();
    if (clip.Right <= clip.Left)
        return;
    for (int32_t y = clip.Top; y < clip.Bottom; ++y)
        op(Bitmap.ScanLine(y) + clip.Left, clip.Right - clip.Left);
}

} // namespace

// --- brightness, contrast, saturation ---

void TBCSHPixelTable::Build(const TBCSCorrectLut &Lut)
{
    FLut = Lut;
    for (size_t s = 0; s < FGrey.size(); ++s)
        FGrey[s] = Lut[512 + s];
    for (size_t c = 0; c < FChroma.size(); ++c)
        FChroma[c] = Lut[1280 + c];
    const auto [gMin, gMax] = std::minmax_element(FGrey.begin(), FGrey.end());
    const auto [cMin, cMax] = std::minmax_element(FChroma.begin(), FChroma.end());
    const int64_t lo = int64_t(*gMin) + *cMin, hi = int64_t(*gMax) + *cMax;
    FOutRed.clear();
    FOutGreen.clear();
    FOutBlue.clear();
    if (hi - lo >= kMaxSpread)
        return;
    // Lowered so that every grey + chroma lies in [0, hi - lo].
    const int32_t gLow = *gMin, cLow = *cMin;
    for (int32_t &g : FGrey)
        g -= gLow;
    for (int32_t &c : FChroma)
        c -= cLow;
    const size_t n = size_t(hi - lo + 1);
    FOutRed.resize(n);
    FOutGreen.resize(n);
    FOutBlue.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = uint32_t(Lut[size_t(256 + std::clamp<int64_t>(lo + int64_t(i), 0, 255))]);
        FOutRed[i] = v << 16;
        FOutGreen[i] = v << 8;
        FOutBlue[i] = v;
    }
}

void BCSHPass(TBitmap32 &Bitmap, const TBCSHPixelTable &Table)
{
    if (!Table.Spread()) {
        ApplyBCSHTable(&Bitmap, Table.Lut());
        return;
    }
    ForClipRows(Bitmap, [&Table](TColor32 *row, int32_t n) {
        for (int32_t x = 0; x < n; ++x)
            row[x] = Table.Pixel(row[x]);
    });
}

// --- automatic levels ---

TColor32 TAutoLevelsPixelTable::Mix(TColor32 P, TColor32 C, uint32_t W)
{
    const auto mix = [W](uint32_t c, uint32_t p) {
        return std::min(((W * c) >> 8) + (((255 - W) * p) >> 8), 255u);
    };
    return (P & 0xFF000000u) | mix(C >> 16 & 0xFF, P >> 16 & 0xFF) << 16 |
           mix(C >> 8 & 0xFF, P >> 8 & 0xFF) << 8 | mix(C & 0xFF, P & 0xFF);
}

void TAutoLevelsPixelTable::Build(const TBitmap32 &Bitmap, float Percent)
{
    const TRect clip = Bitmap.ClipRect();
    const double p = ClampFloat(0.1f, Percent, 99.99f);
    const int64_t cut = int64_t(std::nearbyint(double(clip.Height()) * clip.Width() * p / 200.0 + 0.5));
    // Four counts per value break the chain of increments on runs of equal pixels; 32-bit counts
    // are summed into the totals before a row could overflow them.
    int64_t hist[3][256] = {};
    uint32_t part[4][3][256] = {};
    int64_t inPart = 0;
    const auto flush = [&] {
        for (auto &h : part)
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < 256; ++i) {
                    hist[ch][i] += h[ch][i];
                    h[ch][i] = 0;
                }
        inPart = 0;
    };
    const int32_t w = std::max(clip.Right - clip.Left, 0);
    for (int32_t y = clip.Top; y < clip.Bottom && w > 0; ++y) {
        if (inPart + w > int64_t(UINT32_MAX))
            flush();
        const TColor32 *row = Bitmap.ScanLine(y) + clip.Left;
        int32_t x = 0;
        for (; x + 4 <= w; x += 4)
            for (int k = 0; k < 4; ++k) {
                const TColor32 c = row[x + k];
                ++part[k][0][c >> 16 & 0xFF];
                ++part[k][1][c >> 8 & 0xFF];
                ++part[k][2][c & 0xFF];
            }
        for (; x < w; ++x) {
            const TColor32 c = row[x];
            ++part[0][0][c >> 16 & 0xFF];
            ++part[0][1][c >> 8 & 0xFF];
            ++part[0][2][c & 0xFF];
        }
        inPart += w;
    }
    flush();
    std::array<uint32_t, 256> *out[3] = {&FRed, &FGreen, &FBlue};
    int32_t lut[3][256];
    AutoLevelsTable(hist, cut, lut);
    for (int ch = 0; ch < 3; ++ch) {
        const int shift = 16 - 8 * ch;
        for (int32_t v = 0; v < 256; ++v) {
            const uint32_t level = uint32_t(lut[ch][v]);
            FLevel[size_t(ch)][size_t(v)] = level;
            (*out[ch])[size_t(v)] = level << shift;
        }
    }
}

void AutoLevelsPass(TBitmap32 &Bitmap, float Percent, const TBCSHPixelTable *BCSH)
{
    if (Bitmap.Empty())
        return;
    TAutoLevelsPixelTable levels;
    levels.Build(Bitmap, Percent);
    const auto levelsRow = [&levels](TColor32 *row, int32_t n) {
        for (int32_t x = 0; x < n; ++x)
            row[x] = levels.Pixel(row[x]);
    };
    if (!BCSH || !BCSH->Spread()) {
        ForClipRows(Bitmap, levelsRow);
        if (BCSH)
            BCSHPass(Bitmap, *BCSH);
        return;
    }
    // An opaque pixel's stretched channels go to the table without being packed into a pixel
    // and taken apart again: one word per channel value holds the stretched value (high half) and
    // its chroma term (low half, below 2^16 on a spread table). Other pixels are blended by the
    // levels first.
    std::array<std::array<uint32_t, 256>, 3> pair;
    for (int32_t ch = 0; ch < 3; ++ch)
        for (size_t v = 0; v < 256; ++v) {
            const uint32_t level = levels.Level(ch)[v];
            pair[size_t(ch)][v] = level << 16 | BCSH->Chroma(level);
        }
    const uint32_t *red = pair[0].data(), *green = pair[1].data(), *blue = pair[2].data();
    ForClipRows(Bitmap, [&](TColor32 *row, int32_t n) {
        for (int32_t x = 0; x < n; ++x) {
            const TColor32 p = row[x];
            if (p < 0xFF000000u) {
                row[x] = BCSH->Pixel(levels.Pixel(p));
                continue;
            }
            const uint32_t r = red[p >> 16 & 0xFF], g = green[p >> 8 & 0xFF], b = blue[p & 0xFF];
            row[x] = BCSH->Mixed(0xFF000000u, (r >> 16) + (g >> 16) + (b >> 16), r & 0xFFFF, g & 0xFFFF,
                                 b & 0xFFFF);
        }
    });
}

// --- old film ---

void SepiaPass(TBitmap32 &Bitmap)
{
    // One colour per luminance, as FilterSepia draws it with no amount.
    static const std::array<TColor32, 256> tone = [] {
        std::array<TColor32, 256> t{};
        for (uint32_t l = 0; l < 256; ++l)
            t[l] = (l > 206 ? 255 : l + 49) << 16 | (l < 14 ? 0 : l - 14) << 8 | (l < 56 ? 0 : l - 56);
        return t;
    }();
    const auto lum = [](TColor32 p) {
        return (61 * (p >> 16 & 0xFF) + 174 * (p >> 8 & 0xFF) + 21 * (p & 0xFF)) >> 8;
    };
    ForClipRows(Bitmap, [&lum](TColor32 *row, int32_t n) {
        // Luminances a block at a time: a loop of fixed length the compiler turns into vector code.
        constexpr int32_t kBlock = 16;
        int32_t x = 0;
        for (; x + kBlock <= n; x += kBlock) {
            uint32_t l[kBlock];
            for (int32_t k = 0; k < kBlock; ++k)
                l[k] = lum(row[x + k]);
            for (int32_t k = 0; k < kBlock; ++k)
                row[x + k] = (row[x + k] & 0xFF000000u) | tone[l[k]];
        }
        for (; x < n; ++x)
            row[x] = (row[x] & 0xFF000000u) | tone[lum(row[x])];
    });
}
