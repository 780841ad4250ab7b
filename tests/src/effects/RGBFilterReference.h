/*
 * Recomputes the filters slowly and plainly in doubles, as the values that fast versions are
 * measured against. FromBitmap turns a bitmap into a TPicture, each filter takes one by value and
 * returns a new one rounded to 8 bits, and MaxDifference compares the result with a real output.
 * Filters read from the input and write to a separate copy, so no pixel sees an already filtered
 * neighbour. At the borders Bilateral, GaussianPass and Unsharp leave outside neighbours out and
 * divide by the weight that remains, while Median and Convolution put the centre pixel in their
 * place.
 */
#pragma once
// Double-precision reference versions of the GPU filter thread's programs, and the noisy picture they
// are checked on, shared by the tests of the shaders and of the processor's filters.
#include "platform/gr32/Bitmap32.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace rgbref
{
// A picture as channels in 0..1 (B, G, R, A per pixel), the form the reference filters work on.
struct TPicture {
    int W = 0, H = 0;
    std::vector<std::array<double, 4>> P;
    // Rows lie one after another: with W = 4, pixel (1, 2) is entry 9. There is no range check, so
    // callers ask Inside first for neighbours.
    std::array<double, 4> &At(int X, int Y) { return P[size_t(Y * W + X)]; }
    bool Inside(int X, int Y) const { return X >= 0 && Y >= 0 && X < W && Y < H; }
};

inline TPicture FromBitmap(const TBitmap32 &B)
{
    // P starts empty and is filled row by row, the order At relies on. Blue sits in the lowest
    // byte of the colour, hence channel 0.
    TPicture p{B.Width(), B.Height(), {}};
    for (int y = 0; y < p.H; ++y)
        for (int x = 0; x < p.W; ++x) {
            const TColor32 c = B.ScanLine(y)[x];
            p.P.push_back({(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0,
                           (c >> 24) / 255.0});
        }
    return p;
}

// Back to 8 bits, as a texture stores each pass.
inline TPicture Quantised(TPicture P)
{
    // Clamping comes first because sharpening can leave 0..1. A value of 0.5 becomes 127.5, rounds
    // to 128 and is kept as 128/255.
    for (auto &px : P.P)
        for (double &c : px)
            c = std::round(std::clamp(c, 0.0, 1.0) * 255) / 255;
    return P;
}

// Weights each neighbour by its distance and by how far its colour is from the centre's. Both
// sigmas must be above 0. SigmaR is in steps of 0..255, which is why the differences are scaled by
// 255. Alpha is averaged with the same weights but has no say in them.
inline TPicture Bilateral(TPicture In, int R, double SigmaS, double SigmaR)
{
    TPicture out = In;
    for (int y = 0; y < In.H; ++y)
        for (int x = 0; x < In.W; ++x) {
            const auto c = In.At(x, y);
            std::array<double, 4> sum{};
            double wsum = 0;
            for (int j = -R; j <= R; ++j)
                for (int i = -R; i <= R; ++i) {
                    // The centre always counts with weight 1, so wsum cannot be 0 even in a
                    // corner.
                    if (!In.Inside(x + i, y + j))
                        continue;
                    const auto s = In.At(x + i, y + j);
                    const double d =
                        std::sqrt(std::pow((s[0] - c[0]) * 255, 2) + std::pow((s[1] - c[1]) * 255, 2) +
                                  std::pow((s[2] - c[2]) * 255, 2));
                    const double w = std::exp(-(i * i + j * j) / (2 * SigmaS * SigmaS)) *
                                     std::exp(-(d * d) / (2 * SigmaR * SigmaR));
                    for (int k = 0; k < 4; ++k)
                        sum[size_t(k)] += s[size_t(k)] * w;
                    wsum += w;
                }
            for (int k = 0; k < 4; ++k)
                out.At(x, y)[size_t(k)] = sum[size_t(k)] / wsum;
        }
    return Quantised(out);
}

// Sorts each colour channel by itself, so the result may mix values from different pixels. Alpha
// is kept from the input.
inline TPicture Median(TPicture In)
{
    TPicture out = In;
    for (int y = 0; y < In.H; ++y)
        for (int x = 0; x < In.W; ++x)
            for (int k = 0; k < 3; ++k) {
                std::vector<double> v;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        v.push_back((In.Inside(x + i, y + j) ? In.At(x + i, y + j) : In.At(x, y))[size_t(k)]);
                std::sort(v.begin(), v.end());
                out.At(x, y)[size_t(k)] = v[4];
            }
    return Quantised(out);
}

// One direction of a separable blur: (1, 0) runs along rows and (0, 1) along columns, with
// rounding to 8 bits after each pass. R must be at least 1, as the sigma is R / 2. For R = 2 the
// weights are 1, 0.607 and 0.135 at distances 0, 1 and 2.
inline TPicture GaussianPass(TPicture In, int R, int Dx, int Dy)
{
    TPicture out = In;
    const double s = R / 2.0;
    for (int y = 0; y < In.H; ++y)
        for (int x = 0; x < In.W; ++x) {
            std::array<double, 4> sum{};
            double wsum = 0;
            for (int k = -R; k <= R; ++k) {
                if (!In.Inside(x + k * Dx, y + k * Dy))
                    continue;
                const double w = std::exp(-k * k / (2 * s * s));
                for (int c = 0; c < 4; ++c)
                    sum[size_t(c)] += In.At(x + k * Dx, y + k * Dy)[size_t(c)] * w;
                wsum += w;
            }
            for (int c = 0; c < 4; ++c)
                out.At(x, y)[size_t(c)] = sum[size_t(c)] / wsum;
        }
    return Quantised(out);
}

inline TPicture Convolution(TPicture In, int Core)
{
    // The weights of each kernel add up to 1, so flat areas and an opaque alpha keep their value.
    // Core must be 0 to 4.
    static const double kCores[5][9] = {{1, -2, 1, -2, 5, -2, 1, -2, 1},
                                        {0, -1, 0, -1, 5, -1, 0, -1, 0},
                                        {-1, 0, -1, 0, 5, 0, -1, 0, -1},
                                        {-1, -1, -1, -1, 9, -1, -1, -1, -1},
                                        {-1, -2, -1, -2, 13, -2, -1, -2, -1}};
    TPicture out = In;
    for (int y = 0; y < In.H; ++y)
        for (int x = 0; x < In.W; ++x) {
            std::array<double, 4> sum{};
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    const auto &s = In.Inside(x + i, y + j) ? In.At(x + i, y + j) : In.At(x, y);
                    for (int c = 0; c < 4; ++c)
                        sum[size_t(c)] += s[size_t(c)] * kCores[Core][(j + 1) * 3 + i + 1];
                }
            out.At(x, y) = sum;
        }
    return Quantised(out);
}

// Adds back the difference between a pixel and its blurred surroundings. The sigma here is R
// itself, not R / 2 as in GaussianPass, and the blur is not rounded before it is subtracted. With
// a blur of 0.5 and Strength 2, a pixel of 0.6 becomes 0.8.
inline TPicture Unsharp(TPicture In, int R, double Strength, double Threshold)
{
    TPicture out = In;
    for (int y = 0; y < In.H; ++y)
        for (int x = 0; x < In.W; ++x) {
            std::array<double, 3> sum{};
            double wsum = 0;
            for (int j = -R; j <= R; ++j)
                for (int i = -R; i <= R; ++i) {
                    if (!In.Inside(x + i, y + j))
                        continue;
                    const double w = std::exp(-(i * i + j * j) / (2.0 * R * R));
                    for (int c = 0; c < 3; ++c)
                        sum[size_t(c)] += In.At(x + i, y + j)[size_t(c)] * w;
                    wsum += w;
                }
            std::array<double, 3> mask{};
            double len = 0;
            for (int c = 0; c < 3; ++c) {
                mask[size_t(c)] = In.At(x, y)[size_t(c)] - sum[size_t(c)] / wsum;
                len += mask[size_t(c)] * mask[size_t(c)];
            }
            // The threshold is held against the length of the difference over three channels, in
            // 0..1 units: 0.1 in each channel gives about 0.173. All three channels are sharpened
            // or none.
            if (std::sqrt(len) > Threshold)
                for (int c = 0; c < 3; ++c)
                    out.At(x, y)[size_t(c)] += mask[size_t(c)] * Strength;
        }
    return Quantised(out);
}

// Noise over a hard vertical edge, so that edge-keeping and smoothing both show; opaque.
inline std::unique_ptr<TBitmap32> NoisyEdge(int W, int H)
{
    auto b = std::make_unique<TBitmap32>(W, H);
    // The fixed seed and the plain remainder give the same noise with every standard library,
    // which the library's distributions do not promise. Values run from 20 to 60 on the left and
    // from 180 to 220 on the right.
    std::mt19937 rng(7);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int base = x < W / 2 ? 40 : 200;
            auto ch = [&] { return uint8_t(std::clamp(base + int(rng() % 41) - 20, 0, 255)); };
            // Separate declarations fix the order of the three draws; as arguments of one call
            // their order would be open.
            const uint8_t r = ch(), g = ch(), bl = ch();
            b->ScanLine(y)[x] = Color32(r, g, bl, 255);
        }
    return b;
}

// Answers the largest difference of any channel, alpha included, in 8-bit steps. Want must have
// the same size as Got, since it is read by Got's pixel index.
inline int MaxDifference(const TBitmap32 &Got, const TPicture &Want)
{
    const TPicture g = FromBitmap(Got);
    int worst = 0;
    for (size_t i = 0; i < g.P.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            worst = std::max(worst, int(std::lround(std::abs(g.P[i][c] - Want.P[i][c]) * 255)));
    return worst;
}

} // namespace rgbref
