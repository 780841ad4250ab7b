#include "common/TestSupport.h"
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/ProgramConsts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace testsupport;

namespace
{
// A picture as channels in 0..1 (B, G, R, A per pixel), the form the reference filters work on.
struct TPicture {
    int W = 0, H = 0;
    std::vector<std::array<double, 4>> P;
    std::array<double, 4> &At(int X, int Y) { return P[size_t(Y * W + X)]; }
    bool Inside(int X, int Y) const { return X >= 0 && Y >= 0 && X < W && Y < H; }
};

TPicture FromBitmap(const TBitmap32 &B)
{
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
TPicture Quantised(TPicture P)
{
    for (auto &px : P.P)
        for (double &c : px)
            c = std::round(std::clamp(c, 0.0, 1.0) * 255) / 255;
    return P;
}

TPicture Bilateral(TPicture In, int R, double SigmaS, double SigmaR)
{
    TPicture out = In;
    for (int y = 0; y < In.H; ++y)
        for (int x = 0; x < In.W; ++x) {
            const auto c = In.At(x, y);
            std::array<double, 4> sum{};
            double wsum = 0;
            for (int j = -R; j <= R; ++j)
                for (int i = -R; i <= R; ++i) {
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

TPicture Median(TPicture In)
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

TPicture GaussianPass(TPicture In, int R, int Dx, int Dy)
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

TPicture Convolution(TPicture In, int Core)
{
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

TPicture Unsharp(TPicture In, int R, double Strength, double Threshold)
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
            if (std::sqrt(len) > Threshold)
                for (int c = 0; c < 3; ++c)
                    out.At(x, y)[size_t(c)] += mask[size_t(c)] * Strength;
        }
    return Quantised(out);
}

// Noise over a hard vertical edge, so that edge-keeping and smoothing both show; opaque.
std::unique_ptr<TBitmap32> NoisyEdge(int W, int H)
{
    auto b = std::make_unique<TBitmap32>(W, H);
    std::mt19937 rng(7);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int base = x < W / 2 ? 40 : 200;
            auto ch = [&] { return uint8_t(std::clamp(base + int(rng() % 41) - 20, 0, 255)); };
            const uint8_t r = ch(), g = ch(), bl = ch();
            b->ScanLine(y)[x] = Color32(r, g, bl, 255);
        }
    return b;
}

int MaxDifference(const TBitmap32 &Got, const TPicture &Want)
{
    const TPicture g = FromBitmap(Got);
    int worst = 0;
    for (size_t i = 0; i < g.P.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            worst = std::max(worst, int(std::lround(std::abs(g.P[i][c] - Want.P[i][c]) * 255)));
    return worst;
}

constexpr uint32_t kWait = 20000;

class GpuFilterThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!GLAvailable())
            GTEST_SKIP() << "no OpenGL context can be made on this machine";
    }

    // The caller's hand-over: frame in, parameters as the players set them.
    static void Load(TThreadRGBFilters &T, const TBitmap32 &Frame)
    {
        T.mWidth = Frame.Width();
        T.mHeight = Frame.Height();
        T.fBmp32->Assign(Frame);
        T.fSpatialSigma = 3;
        T.fColorSigma = 30;
        T.fThreshold = 0.02f;
        T.fDirection = TPoint{1, 0};
    }
};
} // namespace

TEST_F(GpuFilterThreadTest, FlatGreyComesBackUnchangedThroughKernel3)
{
    TThreadRGBFilters t(nullptr);
    TBitmap32 grey(40, 30);
    grey.Clear(Color32(128, 128, 128, 255));
    Load(t, grey);
    t.fTypeCoreConvolution = 3;
    t.mAplyConvolution = true;
    ASSERT_TRUE(t.WaitRequestsDone(kWait));
    EXPECT_FALSE(t.mAplyConvolution);
    ASSERT_EQ(t.fBmp32->Width(), 40);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(t.fBmp32->ScanLine(y)[x], Color32(128, 128, 128, 255)) << x << "," << y;
    EXPECT_FALSE(t.GLVersion().isEmpty());
}

TEST_F(GpuFilterThreadTest, EachFilterMatchesItsReference)
{
    const auto frame = NoisyEdge(37, 23); // odd sizes: no row padding hides a fault
    const TPicture in = FromBitmap(*frame);
    struct TCase {
        const char *Name;
        std::function<void(TThreadRGBFilters &)> Request;
        TPicture Want;
    };
    const std::vector<TCase> cases = {
        {"bilateral r2",
         [](TThreadRGBFilters &T) {
             T.fNoiseRadius = 2;
             T.mAplyBilateral = true;
         },
         Bilateral(in, 2, 3, 30)},
        {"median",
         [](TThreadRGBFilters &T) {
             T.fmaxWindowSize = 7;
             T.mAplyAdapdiveMedian = true;
         },
         Median(in)},
        {"gaussian r3 horizontal",
         [](TThreadRGBFilters &T) {
             T.fNoiseRadius = 3;
             T.mAplyGaussian = true;
         },
         GaussianPass(in, 3, 1, 0)},
        {"gaussian r2 vertical",
         [](TThreadRGBFilters &T) {
             T.fNoiseRadius = 2;
             T.fDirection = TPoint{0, 1};
             T.mAplyGaussian = true;
         },
         GaussianPass(in, 2, 0, 1)},
        {"convolution 0",
         [](TThreadRGBFilters &T) {
             T.fTypeCoreConvolution = 0;
             T.mAplyConvolution = true;
         },
         Convolution(in, 0)},
        {"convolution 4",
         [](TThreadRGBFilters &T) {
             T.fTypeCoreConvolution = 4;
             T.mAplyConvolution = true;
         },
         Convolution(in, 4)},
        {"unsharp r3",
         [](TThreadRGBFilters &T) {
             T.fSharpenRadius = 3;
             T.fStrength = 1.0f;
             T.mAplyUnsharpMasking = true;
         },
         Unsharp(in, 3, 1.0, 0.02)},
    };
    TThreadRGBFilters t(nullptr);
    for (const TCase &c : cases) {
        Load(t, *frame);
        c.Request(t);
        ASSERT_TRUE(t.WaitRequestsDone(kWait)) << c.Name;
        EXPECT_LE(MaxDifference(*t.fBmp32, c.Want), 1) << c.Name;
        EXPECT_GT(MaxDifference(*frame, c.Want), 8) << c.Name << ": the fixture must show the filter";
    }
}

TEST_F(GpuFilterThreadTest, RequestsChainInTheFixedOrder)
{
    const auto frame = NoisyEdge(32, 20);
    TThreadRGBFilters t(nullptr);
    // Two-pass Gaussian as the players run it: the second pass brings the sharpening along.
    Load(t, *frame);
    t.fNoiseRadius = 2;
    t.fSharpenRadius = 2;
    t.fStrength = 0.5f;
    t.mAplyGaussian = true;
    ASSERT_TRUE(t.WaitRequestsDone(kWait));
    t.fDirection = TPoint{0, 1};
    t.mAplyGaussian = true;
    t.mAplyUnsharpMasking = true;
    ASSERT_TRUE(t.WaitRequestsDone(kWait));
    const TPicture in = FromBitmap(*frame);
    const TPicture want = Unsharp(GaussianPass(GaussianPass(in, 2, 1, 0), 2, 0, 1), 2, 0.5, 0.02);
    EXPECT_LE(MaxDifference(*t.fBmp32, want), 1);
    EXPECT_GT(MaxDifference(*frame, want), 8);
}

TEST_F(GpuFilterThreadTest, UnbuildableFilterIsSkippedAndOthersServed)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Shaders")));
    auto write = [&](const char *Name, const char *Text) {
        QFile f(dir.path() + QStringLiteral("/Shaders/") + QString::fromLatin1(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    };
    write("vForFilters.txt", "#version 130\nvoid main() { gl_Position = ftransform(); "
                             "gl_TexCoord[0] = gl_MultiTexCoord0; }\n");
    write("fGaussian.txt", "#version 130\nvoid main() { this does not compile }\n");
    const QString savedFolder = ProgramFolder;
    ProgramFolder = dir.path() + QStringLiteral("/");
    {
        TThreadRGBFilters t(nullptr);
        TBitmap32 grey(16, 16);
        grey.Clear(Color32(90, 90, 90, 255));
        for (int round = 0; round < 2; ++round) {
            Load(t, grey);
            t.fNoiseRadius = 2;
            t.fTypeCoreConvolution = 1;
            t.mAplyGaussian = true;
            t.mAplyConvolution = true;
            ASSERT_TRUE(t.WaitRequestsDone(kWait)) << round;
            EXPECT_EQ(t.fBmp32->ScanLine(8)[8], Color32(90, 90, 90, 255));
        }
        EXPECT_EQ(t.fGaussianShader, nullptr);
        EXPECT_NE(t.fConvolutionShader, nullptr); // no fragment file: the built-in one
    }
    ProgramFolder = savedFolder;
}

TEST_F(GpuFilterThreadTest, EmptyFrameIsNeverProcessedAndStopIsPrompt)
{
    auto t = std::make_unique<TThreadRGBFilters>(nullptr);
    t->mAplyConvolution = true;
    EXPECT_FALSE(t->WaitRequestsDone(300));
    EXPECT_TRUE(t->mAplyConvolution);
    t->Stop();
    EXPECT_FALSE(t->WaitRequestsDone(kWait)); // the ended thread releases its waiter
    t.reset();
}
