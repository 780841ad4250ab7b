#include "src/effects/CpuRGBFilters.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Bands.h"
#include "platform/rtl/Cores.h"
#include "platform/rtl/WideVectors.h"
#include "src/effects/CpuRGBRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace cpurgb
{
namespace
{
// Rows are shared out in bands of at least this many, a few per core so that a slow band does not
// hold the others up.
constexpr int32_t RgbBandRows = 16;
constexpr int32_t RgbBandsPerCore = 2;

template <typename F> void InBands(int32_t Rows, const F &Band)
{
    const int32_t bands =
        std::clamp(std::min(rtl::UsableCores() * RgbBandsPerCore, Rows / RgbBandRows), 1, 64);
    rtl::RunBands(bands, [&](int32_t i) {
        Band(int32_t(int64_t(Rows) * i / bands), int32_t(int64_t(Rows) * (i + 1) / bands));
    });
}

// A row as bytes: blue, green, red, alpha for each pixel.
const uint8_t *Bytes(const TBitmap32 &B, int32_t Y)
{
    return reinterpret_cast<const uint8_t *>(B.ScanLine(Y));
}

uint8_t *Bytes(TBitmap32 &B, int32_t Y)
{
    return reinterpret_cast<uint8_t *>(B.ScanLine(Y));
}

// A level in 0..255 as a texture stores it: clamped and rounded to the nearest.
inline uint8_t ToByte(float Level)
{
    // Rounded first and clamped as an integer: float selects keep a row of these from vectorising.
    const int32_t v = int32_t(Level + 0.5f);
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Adds Weight times the pixels From .. From + Count - 1 of In into To, one float per channel.
inline void AddWeighted(float *__restrict To, const uint8_t *__restrict In, size_t Count, float Weight)
{
    for (size_t e = 0; e < Count * 4; ++e)
        To[e] += Weight * float(In[e]);
}

inline void ToFloats(float *__restrict To, const uint8_t *__restrict In, size_t Count)
{
    for (size_t e = 0; e < Count; ++e)
        To[e] = float(In[e]);
}

// A pixel's four channels as floats; two pixels' eight.
using TPixelF = float __attribute__((vector_size(16)));
using TPixelI = int32_t __attribute__((vector_size(16)));
using TTwoPixelsF = float __attribute__((vector_size(32)));

// By reference: a wide vector passed by value would change the calling convention between builds.
template <typename V> inline void Load(V &To, const void *P)
{
    std::memcpy(&To, P, sizeof(To));
}

template <typename V> inline void Store(void *P, const V &From)
{
    std::memcpy(P, &From, sizeof(From));
}

// Out's float e is the sum of Weights[k] times float e of Lines[k], k < Count, added in the order of
// k: 32 at a time, so that each sum's additions do not wait for the one before.
QV_WIDE_VECTORS void WeightedFloats(const float *const *Lines, const float *Weights, size_t Count, size_t N,
                                    float *Out)
{
    size_t e = 0;
    for (; e + 32 <= N; e += 32) {
        TTwoPixelsF a{}, b{}, c{}, d{};
        for (size_t k = 0; k < Count; ++k) {
            const float *l = Lines[k] + e;
            const float wk = Weights[k];
            TTwoPixelsF p, q, r, t;
            Load(p, l);
            Load(q, l + 8);
            Load(r, l + 16);
            Load(t, l + 24);
            a += p * wk;
            b += q * wk;
            c += r * wk;
            d += t * wk;
        }
        Store(Out + e, a);
        Store(Out + e + 8, b);
        Store(Out + e + 16, c);
        Store(Out + e + 24, d);
    }
    for (; e < N; ++e) {
        float a = 0;
        for (size_t k = 0; k < Count; ++k)
            a += Lines[k][e] * Weights[k];
        Out[e] = a;
    }
}

// W values of a row of floats, Step apart (a pixel's channels between them when Step is 4), blurred
// along the row with the weights Weight[0 .. 2 R] (offsets -R .. R) into To at the same places: the
// samples outside skipped and each value's sum divided by its own weights. Values whose samples are
// all inside share one weight sum: their weights are divided by it once.
void BlurFloatsAlongRow(const float *F, int32_t W, int32_t Step, const float *Weight, int32_t R, float *To)
{
    const int32_t side = 2 * R + 1;
    float whole = 0;
    for (int32_t k = 0; k < side; ++k)
        whole += Weight[k];
    // The interior: x from R to W - R - 1.
    const int32_t lo = std::min(R, W), hi = std::max(lo, W - R);
    if (hi > lo) {
        std::vector<float> normal(static_cast<size_t>(side));
        std::vector<const float *> shifted(static_cast<size_t>(side));
        for (int32_t k = 0; k < side; ++k) {
            normal[size_t(k)] = Weight[k] / whole;
            shifted[size_t(k)] = F + size_t(k) * size_t(Step);
        }
        WeightedFloats(shifted.data(), normal.data(), size_t(side), size_t(hi - lo) * size_t(Step),
                       To + size_t(lo) * size_t(Step));
    }
    // The edges, each value with the weights of its samples inside.
    const auto edge = [&](int32_t X) {
        for (int32_t c = 0; c < Step; ++c) {
            float sum = 0, weights = 0;
            for (int32_t k = std::max(-R, -X); k <= std::min(R, W - 1 - X); ++k) {
                sum += F[size_t(X + k) * size_t(Step) + size_t(c)] * Weight[k + R];
                weights += Weight[k + R];
            }
            To[size_t(X) * size_t(Step) + size_t(c)] = sum / weights;
        }
    };
    for (int32_t x = 0; x < lo; ++x)
        edge(x);
    for (int32_t x = hi; x < W; ++x)
        edge(x);
}

// Row Y of Src blurred along the row (BlurFloatsAlongRow), the four channels of each pixel side by
// side in To. Row is scratch of a row's floats.
void BlurAlongRow(const TBitmap32 &Src, int32_t Y, const float *Weight, int32_t R, float *To,
                  std::vector<float> &Row)
{
    const int32_t w = Src.Width();
    ToFloats(Row.data(), Bytes(Src, Y), size_t(w) * 4);
    BlurFloatsAlongRow(Row.data(), w, 4, Weight, R, To);
}

// The same for the first three channels of row Y, each into a plane of its own: the levels are
// split into the planes of Row (three rows of floats) first.
void BlurPlanesAlongRow(const TBitmap32 &Src, int32_t Y, const float *Weight, int32_t R, float *const To[3],
                        std::vector<float> &Row)
{
    const int32_t w = Src.Width();
    float *const f[3] = {Row.data(), Row.data() + w, Row.data() + 2 * size_t(w)};
    const uint8_t *in = Bytes(Src, Y);
    int32_t x = rows::Wide() ? rows::ChannelLevelsAvx2(in, f, w) : 0;
    for (; x < w; ++x)
        for (int32_t c = 0; c < 3; ++c)
            f[c][x] = float(in[size_t(x) * 4 + size_t(c)]);
    for (int32_t c = 0; c < 3; ++c)
        BlurFloatsAlongRow(f[c], w, 1, Weight, R, To[c]);
}

inline uint8_t ClampToByte(int32_t V)
{
    return uint8_t(V < 0 ? 0 : (V > 255 ? 255 : V));
}

// A pixel of row In blurred along the row as BlurAlongRow blurs it: Normal the weights divided by
// their sum, used where all the samples are inside; elsewhere the samples inside and their weights.
inline TPixelF BlurPixelAlongRow(const uint8_t *In, int32_t Width, int32_t X, const float *Weight,
                                 const float *Normal, int32_t R)
{
    const auto level = [In](int32_t At) {
        const uint8_t *p = In + size_t(At) * 4;
        return TPixelF{float(p[0]), float(p[1]), float(p[2]), float(p[3])};
    };
    TPixelF sum{};
    if (X >= R && X + R < Width) {
        for (int32_t k = -R; k <= R; ++k)
            sum += level(X + k) * Normal[k + R];
        return sum;
    }
    float weights = 0;
    for (int32_t k = std::max(-R, -X); k <= std::min(R, Width - 1 - X); ++k) {
        sum += level(X + k) * Weight[k + R];
        weights += Weight[k + R];
    }
    return sum / weights;
}

inline void StorePixelBytes(uint8_t *Out, TPixelF V)
{
    for (int32_t c = 0; c < 4; ++c)
        Out[c] = ToByte(V[c]);
}

// The levels of N bytes, in AVX2 where it can.
void Levels(const uint8_t *In, float *Out, size_t N)
{
    for (size_t e = rows::LevelsAvx2(In, Out, N); e < N; ++e)
        Out[e] = float(In[e]);
}

// Row In of Width pixels blurred along the row into bytes, with BlurAlongRow's sums: the columns
// whose samples are all inside in AVX2 from the row's levels in Row.
void BlurRowToBytes(const uint8_t *In, int32_t Width, const float *Weight, int32_t R, uint8_t *Out,
                    std::vector<float> &Row)
{
    const int32_t side = 2 * R + 1;
    float whole = 0;
    for (int32_t k = 0; k < side; ++k)
        whole += Weight[k];
    std::array<float, 11> normal{};
    for (int32_t k = 0; k < side; ++k)
        normal[size_t(k)] = Weight[k] / whole;
    const int32_t lo = std::min(R, Width), hi = std::max(lo, Width - R);
    int32_t x = 0;
    for (; x < lo; ++x)
        StorePixelBytes(Out + size_t(x) * 4, BlurPixelAlongRow(In, Width, x, Weight, normal.data(), R));
    if (hi > lo) {
        Levels(In, Row.data(), size_t(Width) * 4);
        x = int32_t(rows::GaussianRowAvx2(Row.data(), normal.data(), R, Out, size_t(lo) * 4, size_t(hi) * 4) /
                    4);
    }
    for (; x < Width; ++x)
        StorePixelBytes(Out + size_t(x) * 4, BlurPixelAlongRow(In, Width, x, Weight, normal.data(), R));
}

// Rows First .. Last - 1 of Src blurred down the columns into Dst, in AVX2 from the levels of the
// rows inside: from zero, each weight times its level added in order, the sum divided by the
// weights' sum.
void BlurColumnsToBytes(const TBitmap32 &Src, TBitmap32 &Dst, int32_t First, int32_t Last,
                        const float *Weight, int32_t R)
{
    const int32_t height = Src.Height();
    const size_t n = size_t(Src.Width()) * 4, side = size_t(2 * R + 1);
    // The levels of the last 2R + 1 rows, by row number modulo 2R + 1.
    std::vector<float> ring(side * n);
    int32_t next = std::max(0, First - R);
    for (int32_t y = First; y < Last; ++y) {
        for (; next <= std::min(height - 1, y + R); ++next)
            Levels(Bytes(Src, next), ring.data() + size_t(next) % side * n, n);
        std::array<const float *, 11> lines{};
        std::array<float, 11> weights{};
        size_t count = 0;
        float total = 0;
        for (int32_t k = -R; k <= R; ++k) {
            if (y + k < 0 || y + k >= height)
                continue;
            lines[count] = ring.data() + size_t(y + k) % side * n;
            weights[count++] = Weight[k + R];
            total += Weight[k + R];
        }
        uint8_t *out = Bytes(Dst, y);
        for (size_t e = rows::GaussianColumnAvx2(lines.data(), weights.data(), count, total, out, n); e < n;
             ++e) {
            float sum = 0;
            for (size_t k = 0; k < count; ++k)
                sum += weights[k] * lines[k][e];
            out[e] = ToByte(sum / total);
        }
    }
}

// The nine samples of every byte of row Y, (i, j) from (-1, -1) to (1, 1) row by row, with the
// centre's value for a sample outside the picture.
using TNinePointers = std::array<const uint8_t *, 9>;

inline void Order(uint8_t &A, uint8_t &B)
{
    const uint8_t lo = std::min(A, B), hi = std::max(A, B);
    A = lo;
    B = hi;
}

// Out's byte e is the median of the nine rows' bytes e.
void MedianRow(const TNinePointers &Q, uint8_t *__restrict Out, size_t N)
{
    size_t e = 0;
    if (rows::Wide())
        e = rows::MedianAvx2(Q.data(), Out, N);
    const uint8_t *__restrict q0 = Q[0], *__restrict q1 = Q[1], *__restrict q2 = Q[2], *__restrict q3 = Q[3],
                              *__restrict q4 = Q[4], *__restrict q5 = Q[5], *__restrict q6 = Q[6],
                              *__restrict q7 = Q[7], *__restrict q8 = Q[8];
    for (; e < N; ++e) {
        uint8_t p[9] = {q0[e], q1[e], q2[e], q3[e], q4[e], q5[e], q6[e], q7[e], q8[e]};
#pragma GCC unroll 19
        for (const auto &pair : rows::MedianPairs)
            Order(p[pair[0]], p[pair[1]]);
        Out[e] = p[4];
    }
}

// One pixel of unsharp masking: C its levels, Blur its blurred colour. Where the colour differs from
// the blur by more than the square root of Limit2 (or always) the difference is added Strength
// times; alpha stays.
inline void UnsharpPixel(const uint8_t *c, const float Blur[3], uint8_t *o, float Strength, float Limit2,
                         bool Always)
{
    float mask[3];
    for (int32_t k = 0; k < 3; ++k)
        mask[k] = float(c[k]) - Blur[k];
    // Without a branch: the test falls either way on a noisy picture. Adding nothing gives the level
    // back exactly.
    const float gain =
        Always || (mask[0] * mask[0] + mask[1] * mask[1]) + mask[2] * mask[2] > Limit2 ? Strength : 0.0f;
    for (int32_t k = 0; k < 3; ++k)
        o[k] = ClampToByte(int32_t((float(c[k]) + mask[k] * gain) + 0.5f));
    o[3] = c[3];
}

// A row of unsharp masking, the blurred colour in three planes.
void UnsharpRow(const uint8_t *In, const float *const Blur[3], uint8_t *Out, int32_t Width, float Strength,
                float Limit2, bool Always)
{
    int32_t x = 0;
    if (rows::Wide())
        x = rows::UnsharpPlanesAvx2(In, Blur, Out, Width, Strength, Limit2, Always);
    for (; x < Width; ++x) {
        const float blur[3] = {Blur[0][x], Blur[1][x], Blur[2][x]};
        UnsharpPixel(In + size_t(x) * 4, blur, Out + size_t(x) * 4, Strength, Limit2, Always);
    }
}
} // namespace

void Bilateral(const TBitmap32 &Src, TBitmap32 &Dst, int32_t Radius, float SigmaSpatial, float SigmaRange)
{
    const int32_t w = Src.Width(), h = Src.Height();
    Dst.SetSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    const int32_t r = std::max(Radius, 0), side = 2 * r + 1;
    const float ss = std::max(SigmaSpatial, 1e-3f), sr = std::max(SigmaRange, 1e-3f);
    std::vector<float> spatial(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int32_t j = -r; j <= r; ++j)
        for (int32_t i = -r; i <= r; ++i)
            spatial[size_t((j + r) * side + i + r)] = std::exp(-float(i * i + j * j) / (2.0f * ss * ss));
    // The colour weight is a product over the channels, exp(-(dr² + dg² + db²) / 2s²): one table.
    std::array<float, 256> colour{};
    for (int32_t d = 0; d < 256; ++d)
        colour[size_t(d)] = std::exp(-float(d * d) / (2.0f * sr * sr));
    const float *ws = spatial.data();
    const float *cw = colour.data();
    InBands(h, [&](int32_t First, int32_t Last) {
        const int32_t width = w, height = h;
        for (int32_t y = First; y < Last; ++y) {
            const uint8_t *centre = Bytes(Src, y);
            uint8_t *out = Bytes(Dst, y);
            const int32_t jlo = std::max(-r, -y), jhi = std::min(r, height - 1 - y);
            for (int32_t x = 0; x < width; ++x) {
                // The samples inside, row by row as the program takes them; the sums stay in registers.
                const int32_t ilo = std::max(-r, -x), ihi = std::min(r, width - 1 - x);
                const uint8_t *c = centre + size_t(x) * 4;
                const int32_t c0 = c[0], c1 = c[1], c2 = c[2];
                float a0 = 0, a1 = 0, a2 = 0, a3 = 0, sum = 0;
                for (int32_t j = jlo; j <= jhi; ++j) {
                    const uint8_t *s = Bytes(Src, y + j) + size_t(x + ilo) * 4;
                    const float *sw = ws + size_t((j + r) * side + ilo + r);
                    for (int32_t i = 0; i <= ihi - ilo; ++i, s += 4) {
                        const float wt = sw[i] * cw[std::abs(s[0] - c0)] * cw[std::abs(s[1] - c1)] *
                                         cw[std::abs(s[2] - c2)];
                        a0 += wt * float(s[0]);
                        a1 += wt * float(s[1]);
                        a2 += wt * float(s[2]);
                        a3 += wt * float(s[3]);
                        sum += wt;
                    }
                }
                uint8_t *o = out + size_t(x) * 4;
                o[0] = ToByte(a0 / sum);
                o[1] = ToByte(a1 / sum);
                o[2] = ToByte(a2 / sum);
                o[3] = ToByte(a3 / sum);
            }
        }
    });
}

void Median3x3(const TBitmap32 &Src, TBitmap32 &Dst)
{
    const int32_t w = Src.Width(), h = Src.Height();
    Dst.SetSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    InBands(h, [&](int32_t First, int32_t Last) {
        // Sizes as locals: the rows' byte stores could otherwise change sizes read through the capture.
        const int32_t width = w, height = h;
        const size_t n = size_t(width) * 4;
        for (int32_t y = First; y < Last; ++y) {
            const uint8_t *centre = Bytes(Src, y);
            uint8_t *out = Bytes(Dst, y);
            // A neighbour outside the picture has the centre's value. Between the end pixels the
            // neighbours are the rows themselves a pixel aside (a row outside is the centre row,
            // not shifted): read in place.
            if (width > 2) {
                TNinePointers q{};
                for (int32_t j = -1; j <= 1; ++j) {
                    const bool inside = y + j >= 0 && y + j < height;
                    const uint8_t *row = inside ? Bytes(Src, y + j) : centre;
                    for (int32_t i = -1; i <= 1; ++i)
                        q[size_t((j + 1) * 3 + i + 1)] = row + 4 + (inside ? 4 * i : 0);
                }
                MedianRow(q, out + 4, n - 8);
            }
            const auto endPixel = [&](int32_t X) {
                std::array<std::array<uint8_t, 4>, 9> nine;
                TNinePointers q{};
                for (int32_t j = -1; j <= 1; ++j)
                    for (int32_t i = -1; i <= 1; ++i) {
                        const bool inside = y + j >= 0 && y + j < height && X + i >= 0 && X + i < width;
                        const size_t k = size_t((j + 1) * 3 + i + 1);
                        std::memcpy(nine[k].data(),
                                    inside ? Bytes(Src, y + j) + size_t(X + i) * 4 : centre + size_t(X) * 4,
                                    4);
                        q[k] = nine[k].data();
                    }
                MedianRow(q, out + size_t(X) * 4, 4);
            };
            endPixel(0);
            if (width > 1)
                endPixel(width - 1);
            for (int32_t x = 0; x < width; ++x)
                out[size_t(x) * 4 + 3] = centre[size_t(x) * 4 + 3];
        }
    });
}

void GaussianPass(const TBitmap32 &Src, TBitmap32 &Dst, int32_t Radius, bool Vertical)
{
    const int32_t w = Src.Width(), h = Src.Height();
    Dst.SetSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    const int32_t r = std::clamp(Radius, 1, 5);
    const float s = float(r) / 2.0f;
    std::array<float, 11> weight{};
    for (int32_t k = -r; k <= r; ++k)
        weight[size_t(k + r)] = std::exp(-float(k * k) / (2.0f * s * s));
    const bool wide = rows::Wide();
    InBands(h, [&](int32_t First, int32_t Last) {
        if (Vertical && wide) {
            BlurColumnsToBytes(Src, Dst, First, Last, weight.data(), r);
            return;
        }
        // Sizes as locals: the rows' byte stores could otherwise change sizes read through the capture.
        const int32_t width = w, height = h;
        const size_t n = size_t(width) * 4;
        std::vector<float> acc(n), row(n);
        for (int32_t y = First; y < Last; ++y) {
            uint8_t *out = Bytes(Dst, y);
            if (!Vertical && wide) {
                BlurRowToBytes(Bytes(Src, y), width, weight.data(), r, out, row);
                continue;
            }
            if (!Vertical) {
                BlurAlongRow(Src, y, weight.data(), r, acc.data(), row);
                for (size_t e = 0; e < n; ++e)
                    out[e] = ToByte(acc[e]);
                continue;
            }
            std::fill(acc.begin(), acc.end(), 0.0f);
            float total = 0;
            for (int32_t k = -r; k <= r; ++k) {
                if (y + k < 0 || y + k >= height)
                    continue;
                AddWeighted(acc.data(), Bytes(Src, y + k), size_t(width), weight[size_t(k + r)]);
                total += weight[size_t(k + r)];
            }
            for (size_t e = 0; e < n; ++e)
                out[e] = ToByte(acc[e] / total);
        }
    });
}

void Convolution(const TBitmap32 &Src, TBitmap32 &Dst, int32_t Core)
{
    static constexpr int16_t kCpuCores[5][9] = {{1, -2, 1, -2, 5, -2, 1, -2, 1},
                                                {0, -1, 0, -1, 5, -1, 0, -1, 0},
                                                {-1, 0, -1, 0, 5, 0, -1, 0, -1},
                                                {-1, -1, -1, -1, 9, -1, -1, -1, -1},
                                                {-1, -2, -1, -2, 13, -2, -1, -2, -1}};
    const int32_t w = Src.Width(), h = Src.Height();
    Dst.SetSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    const int16_t *core = kCpuCores[std::clamp(Core, 0, 4)];
    const bool wide = rows::Wide();
    InBands(h, [&](int32_t First, int32_t Last) {
        // Sizes as locals: the rows' byte stores could otherwise change sizes read through the capture.
        const int32_t width = w, height = h;
        const size_t n = size_t(width) * 4;
        for (int32_t y = First; y < Last; ++y) {
            std::array<int16_t, 9> k{};
            std::copy(core, core + 9, k.begin());
            const uint8_t *centre = Bytes(Src, y);
            // A row outside has the centre's value for each of its samples: its weights join the
            // centre's. Whole numbers: the sum stays the same.
            std::array<const uint8_t *, 3> lines{centre, centre, centre};
            for (const int32_t j : {-1, 1}) {
                const size_t first = size_t(j + 1) * 3;
                if (y + j >= 0 && y + j < height) {
                    lines[size_t(j + 1)] = Bytes(Src, y + j);
                    continue;
                }
                k[4] = int16_t(k[4] + k[first] + k[first + 1] + k[first + 2]);
                k[first] = k[first + 1] = k[first + 2] = 0;
            }
            uint8_t *out = Bytes(Dst, y);
            size_t e = 4;
            if (wide && n >= 8)
                e = rows::ConvolutionAvx2(lines.data(), k.data(), out, 4, n - 4);
            // Weights as locals: the byte stores could otherwise change the array's.
            const int32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3], k4 = k[4], k5 = k[5], k6 = k[6],
                          k7 = k[7], k8 = k[8];
            // Each row from its pixel to the left, so that the three samples of a row are at 0, 4 and 8.
            const uint8_t *__restrict u = lines[0] + e - 4, *__restrict c = lines[1] + e - 4,
                                      *__restrict d = lines[2] + e - 4;
            uint8_t *__restrict o = out + e;
            const size_t rest = n - 4 - std::min(e, n - 4);
            for (size_t i = 0; i < rest; ++i) {
                const int32_t sum = k0 * u[i] + k1 * u[i + 4] + k2 * u[i + 8] + k3 * c[i] + k4 * c[i + 4] +
                                    k5 * c[i + 8] + k6 * d[i] + k7 * d[i + 4] + k8 * d[i + 8];
                o[i] = ClampToByte(sum);
            }
            // The first and last columns: a sample outside the row has the centre's value.
            for (const int32_t x : {0, width - 1}) {
                for (size_t ch = 0; ch < 4; ++ch) {
                    const size_t at = size_t(x) * 4 + ch;
                    int32_t sum = 0;
                    for (size_t j = 0; j < 3; ++j)
                        for (int32_t i = -1; i <= 1; ++i) {
                            const bool inside = x + i >= 0 && x + i < width;
                            sum += k[j * 3 + size_t(i + 1)] *
                                   (inside ? lines[j][size_t(x + i) * 4 + ch] : centre[at]);
                        }
                    out[at] = ClampToByte(sum);
                }
            }
        }
    });
}

void UnsharpMasking(const TBitmap32 &Src, TBitmap32 &Dst, int32_t Radius, float Threshold, float Strength)
{
    const int32_t w = Src.Width(), h = Src.Height();
    Dst.SetSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    const int32_t r = std::max(Radius, 1), rows = 2 * r + 1;
    // exp(-(x² + y²) / 2r²) is the product of a row and a column weight, and the samples inside
    // form a rectangle: the square's blur is the column blur of the row blurs.
    std::vector<float> weight(static_cast<size_t>(rows));
    for (int32_t k = -r; k <= r; ++k)
        weight[size_t(k + r)] = std::exp(-float(k * k) / (2.0f * float(r * r)));
    const float limit = Threshold * 255.0f;
    const bool always = limit < 0;
    const float limit2 = limit * limit;
    InBands(h, [&](int32_t First, int32_t Last) {
        // Sizes as locals: the rows' byte stores could otherwise change sizes read through the capture.
        const int32_t width = w, height = h;
        const size_t n = size_t(width);
        // The row blurs of the last 2r + 1 rows, by row number modulo 2r + 1, a plane for each colour
        // channel: alpha is never blurred, its level stays.
        std::vector<float> ring(static_cast<size_t>(rows) * 3 * n), scratch(3 * n), blur(3 * n);
        const auto plane = [&](int32_t Row, int32_t C) {
            return ring.data() + (size_t(Row % rows) * 3 + size_t(C)) * n;
        };
        float *const blurred[3] = {blur.data(), blur.data() + n, blur.data() + 2 * n};
        std::vector<const float *> lines(static_cast<size_t>(rows));
        std::vector<float> normal(static_cast<size_t>(rows));
        int32_t next = std::max(0, First - r);
        for (int32_t y = First; y < Last; ++y) {
            const int32_t top = std::max(0, y - r), bottom = std::min(height - 1, y + r);
            for (; next <= bottom; ++next) {
                float *const to[3] = {plane(next, 0), plane(next, 1), plane(next, 2)};
                BlurPlanesAlongRow(Src, next, weight.data(), r, to, scratch);
            }
            // The column's weights divided by their sum once, so that no pixel divides.
            float total = 0;
            for (int32_t yy = top; yy <= bottom; ++yy)
                total += weight[size_t(yy - y + r)];
            for (int32_t yy = top; yy <= bottom; ++yy)
                normal[size_t(yy - top)] = weight[size_t(yy - y + r)] / total;
            for (int32_t c = 0; c < 3; ++c) {
                for (int32_t yy = top; yy <= bottom; ++yy)
                    lines[size_t(yy - top)] = plane(yy, c);
                WeightedFloats(lines.data(), normal.data(), size_t(bottom - top + 1), n, blurred[c]);
            }
            UnsharpRow(Bytes(Src, y), blurred, Bytes(Dst, y), width, Strength, limit2, always);
        }
    });
}

} // namespace cpurgb
