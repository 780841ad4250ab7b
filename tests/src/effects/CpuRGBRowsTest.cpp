#include "platform/gr32/Bitmap32.h"
#include "src/effects/CpuRGBFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

// The wide rows of the convolution and the Gaussian pass give the bytes of the plain per-pixel rule,
// the same sums in the same order, on pictures whose rows leave tails after the wide steps.
namespace
{
namespace rowcheck
{
enum TContent { tcNoise, tcExtremes, tcRamp };

struct TPictureCase {
    int W, H;
    TContent Content;
};

// Widths around the 8-pixel steps and the edge columns, heights around the bands of rows.
constexpr TPictureCase kPictures[] = {
    {1, 1, tcNoise},  {1, 9, tcExtremes},   {2, 2, tcNoise},    {3, 5, tcRamp},       {7, 3, tcExtremes},
    {9, 8, tcNoise},  {10, 11, tcRamp},     {11, 10, tcNoise},  {13, 33, tcExtremes}, {31, 17, tcNoise},
    {61, 50, tcRamp}, {100, 3, tcExtremes}, {333, 37, tcNoise}, {250, 40, tcRamp},
};

std::string Describe(const TPictureCase &P)
{
    static const char *const names[] = {"noise", "extremes", "ramp"};
    return std::to_string(P.W) + " x " + std::to_string(P.H) + " " + names[P.Content];
}

std::unique_ptr<TBitmap32> Picture(const TPictureCase &P)
{
    auto b = std::make_unique<TBitmap32>(P.W, P.H);
    std::mt19937 rng(uint32_t(P.W * 131 + P.H));
    for (int y = 0; y < P.H; ++y)
        for (int x = 0; x < P.W; ++x) {
            uint32_t v = rng();
            if (P.Content == tcExtremes)
                v = (v & 0x01010101u) * 255;
            else if (P.Content == tcRamp)
                v = uint32_t((x * 5 + y * 3) & 255) * 0x01010101u ^ (v & 0x07070707u);
            b->ScanLine(y)[x] = v;
        }
    return b;
}

uint8_t Level(const TBitmap32 &B, int X, int Y, int C)
{
    return reinterpret_cast<const uint8_t *>(B.ScanLine(Y))[X * 4 + C];
}

uint8_t Stored(float Level)
{
    const int32_t v = int32_t(Level + 0.5f);
    return uint8_t(std::clamp(v, 0, 255));
}

// A sample outside the picture has the centre's value.
std::unique_ptr<TBitmap32> PlainConvolution(const TBitmap32 &Src, int Core)
{
    static constexpr int kCores[5][9] = {{1, -2, 1, -2, 5, -2, 1, -2, 1},
                                         {0, -1, 0, -1, 5, -1, 0, -1, 0},
                                         {-1, 0, -1, 0, 5, 0, -1, 0, -1},
                                         {-1, -1, -1, -1, 9, -1, -1, -1, -1},
                                         {-1, -2, -1, -2, 13, -2, -1, -2, -1}};
    const int w = Src.Width(), h = Src.Height();
    auto out = std::make_unique<TBitmap32>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) {
                        const bool inside = x + i >= 0 && x + i < w && y + j >= 0 && y + j < h;
                        sum += kCores[Core][(j + 1) * 3 + i + 1] *
                               Level(Src, inside ? x + i : x, inside ? y + j : y, c);
                    }
                reinterpret_cast<uint8_t *>(out->ScanLine(y))[x * 4 + c] = uint8_t(std::clamp(sum, 0, 255));
            }
    return out;
}

// Along the row, a pixel with all its samples inside takes the weights divided once by their sum;
// the others divide their sum by the weights of their samples inside. Down the column every pixel
// divides by its own. Each sum starts from zero and adds its terms from the lowest offset up.
std::unique_ptr<TBitmap32> PlainGaussianPass(const TBitmap32 &Src, int R, bool Vertical)
{
    const float s = float(R) / 2.0f;
    std::vector<float> weight(size_t(2 * R + 1)), normal(weight.size());
    float whole = 0;
    for (int k = -R; k <= R; ++k) {
        weight[size_t(k + R)] = std::exp(-float(k * k) / (2.0f * s * s));
        whole += weight[size_t(k + R)];
    }
    for (size_t k = 0; k < weight.size(); ++k)
        normal[k] = weight[k] / whole;
    const int w = Src.Width(), h = Src.Height();
    auto out = std::make_unique<TBitmap32>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0, weights = 0;
                const int at = Vertical ? y : x, size = Vertical ? h : w;
                const bool interior = !Vertical && at >= R && at + R < size;
                for (int k = -R; k <= R; ++k) {
                    if (at + k < 0 || at + k >= size)
                        continue;
                    const float v = float(Vertical ? Level(Src, x, y + k, c) : Level(Src, x + k, y, c));
                    sum += v * (interior ? normal[size_t(k + R)] : weight[size_t(k + R)]);
                    weights += weight[size_t(k + R)];
                }
                reinterpret_cast<uint8_t *>(out->ScanLine(y))[x * 4 + c] =
                    Stored(interior ? sum : sum / weights);
            }
    return out;
}

// Each pixel's colour blurred along its row as the Gaussian pass blurs it, then down the column with
// the weights of the rows inside divided by their sum; where the colour differs from the blur by more
// than the threshold, the difference is added Strength times. Alpha stays.
std::unique_ptr<TBitmap32> PlainUnsharp(const TBitmap32 &Src, int R, float Threshold, float Strength)
{
    std::vector<float> weight(size_t(2 * R + 1)), normal(weight.size());
    float whole = 0;
    for (int k = -R; k <= R; ++k) {
        weight[size_t(k + R)] = std::exp(-float(k * k) / (2.0f * float(R * R)));
        whole += weight[size_t(k + R)];
    }
    for (size_t k = 0; k < weight.size(); ++k)
        normal[k] = weight[k] / whole;
    const int w = Src.Width(), h = Src.Height();
    // The row blurs, three channels a pixel.
    std::vector<float> across(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0, weights = 0;
                const bool interior = x >= R && x + R < w;
                for (int k = -R; k <= R; ++k) {
                    if (x + k < 0 || x + k >= w)
                        continue;
                    sum += float(Level(Src, x + k, y, c)) *
                           (interior ? normal[size_t(k + R)] : weight[size_t(k + R)]);
                    weights += weight[size_t(k + R)];
                }
                across[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = interior ? sum : sum / weights;
            }
    const float limit = Threshold * 255.0f, limit2 = limit * limit;
    auto out = std::make_unique<TBitmap32>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float total = 0;
            for (int k = -R; k <= R; ++k)
                if (y + k >= 0 && y + k < h)
                    total += weight[size_t(k + R)];
            float mask[3], square[3];
            for (int c = 0; c < 3; ++c) {
                float blur = 0;
                for (int k = -R; k <= R; ++k)
                    if (y + k >= 0 && y + k < h)
                        blur += (weight[size_t(k + R)] / total) *
                                across[(size_t(y + k) * size_t(w) + size_t(x)) * 3 + size_t(c)];
                mask[c] = float(Level(Src, x, y, c)) - blur;
                square[c] = mask[c] * mask[c];
            }
            const float gain = limit < 0 || square[0] + square[1] + square[2] > limit2 ? Strength : 0.0f;
            uint8_t *o = reinterpret_cast<uint8_t *>(out->ScanLine(y)) + x * 4;
            for (int c = 0; c < 3; ++c)
                o[c] =
                    uint8_t(std::clamp(int32_t(float(Level(Src, x, y, c)) + mask[c] * gain + 0.5f), 0, 255));
            o[3] = Level(Src, x, y, 3);
        }
    return out;
}

// Each colour level the median of its nine neighbours' (a neighbour outside the picture has the
// centre's value); alpha kept.
std::unique_ptr<TBitmap32> PlainMedian(const TBitmap32 &Src)
{
    const int w = Src.Width(), h = Src.Height();
    auto out = std::make_unique<TBitmap32>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                std::array<uint8_t, 9> nine{};
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) {
                        const bool inside = x + i >= 0 && x + i < w && y + j >= 0 && y + j < h;
                        nine[size_t((j + 1) * 3 + i + 1)] =
                            inside ? Level(Src, x + i, y + j, c) : Level(Src, x, y, c);
                    }
                std::nth_element(nine.begin(), nine.begin() + 4, nine.end());
                reinterpret_cast<uint8_t *>(out->ScanLine(y))[x * 4 + c] =
                    c == 3 ? Level(Src, x, y, 3) : nine[4];
            }
    return out;
}

// The first pixel that differs, or an empty text.
std::string FirstDifference(const TBitmap32 &Got, const TBitmap32 &Want)
{
    if (Got.Width() != Want.Width() || Got.Height() != Want.Height())
        return "the size differs";
    for (int y = 0; y < Want.Height(); ++y)
        for (int x = 0; x < Want.Width(); ++x)
            if (Got.ScanLine(y)[x] != Want.ScanLine(y)[x])
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}
} // namespace rowcheck
} // namespace

using namespace rowcheck;

TEST(CpuRGBRows, ConvolutionGivesThePlainRulesBytes)
{
    for (const TPictureCase &p : kPictures) {
        const auto src = Picture(p);
        for (int core = 0; core < 5; ++core) {
            TBitmap32 got;
            cpurgb::Convolution(*src, got, core);
            EXPECT_EQ(FirstDifference(got, *PlainConvolution(*src, core)), "")
                << Describe(p) << ", core " << core;
        }
    }
}

TEST(CpuRGBRows, GaussianPassGivesThePlainRulesBytes)
{
    for (const TPictureCase &p : kPictures) {
        const auto src = Picture(p);
        for (int r = 1; r <= 5; ++r)
            for (const bool vertical : {false, true}) {
                TBitmap32 got;
                cpurgb::GaussianPass(*src, got, r, vertical);
                EXPECT_EQ(FirstDifference(got, *PlainGaussianPass(*src, r, vertical)), "")
                    << Describe(p) << ", radius " << r << (vertical ? " down" : " across");
            }
    }
}

TEST(CpuRGBRows, UnsharpMaskingGivesThePlainRulesBytes)
{
    for (const TPictureCase &p : kPictures) {
        const auto src = Picture(p);
        for (int r = 1; r <= 5; ++r)
            for (const auto &[threshold, strength] : {std::pair{0.02f, 1.0f}, std::pair{-1.0f, 0.5f}}) {
                TBitmap32 got;
                cpurgb::UnsharpMasking(*src, got, r, threshold, strength);
                EXPECT_EQ(FirstDifference(got, *PlainUnsharp(*src, r, threshold, strength)), "")
                    << Describe(p) << ", radius " << r << ", threshold " << threshold;
            }
    }
}

TEST(CpuRGBRows, MedianGivesThePlainRulesBytes)
{
    for (const TPictureCase &p : kPictures) {
        const auto src = Picture(p);
        TBitmap32 got;
        cpurgb::Median3x3(*src, got);
        EXPECT_EQ(FirstDifference(got, *PlainMedian(*src)), "") << Describe(p);
    }
}
