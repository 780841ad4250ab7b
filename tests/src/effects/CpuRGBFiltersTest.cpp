/*
 * Runs the noise and sharpness filters through RunRGBFilters and compares the pixels with
 * reference pictures, with the shader's output and with repeated runs. FilterCases pairs settings
 * with a function that works out the wanted picture, and FilterFixture makes the noisy input.
 * RunRGBFilters changes the frame in place, so the tests filter copies made with Assign. Its run
 * argument chooses the route: without a thread the processor filters, with one the GPU is tried
 * and the processor takes over if that fails. The returned value names the route, and the tests
 * check it along with the pixels.
 */
#include "common/TestSupport.h"
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/RGBFilters.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/layers/LayerFilters.h"
#include "tests/src/effects/RGBFilterReference.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace rgbref;

namespace
{
// The processor's result may differ from the shader's or the reference's by rounding alone: at most
// one level in any channel, and a twentieth of a level on average.
constexpr int kMaxLevels = 1;
// Catches what the limit above lets pass: a filter one level off everywhere has a mean of 1,
// twenty times this.
constexpr double kMeanLevels = 0.05;

// One setting of both filters, either of which may be off, with Want giving the expected picture
// for an input. Want is empty where a test does not call it.
struct TFilterCase {
    std::string Name;
    TSharpnessFilter S;
    TNoiseReductionFilter N;
    std::function<rgbref::TPicture(const rgbref::TPicture &)> Want;
};

// The fixed 0.02 and the default Strength of 0.5 are written again in the Unsharp references of
// FilterCases, so a change here needs the same change there.
TSharpnessFilter Sharpness(TSharpnessFilterType Type, int32_t Radius, int32_t Core = 0, float Strength = 0.5f)
{
    return TSharpnessFilter{Type, 2.0f, Core, Radius, 0.02f, Strength};
}

// The 3 and 30 after the radius are the values the Bilateral reference is given by hand; they must
// stay the same in both places.
TNoiseReductionFilter Noise(TNoiseReductionFilterType Type, int32_t Radius)
{
    return TNoiseReductionFilter{Type, Radius, 3, 30, 3};
}

// Every filter of the set at the clip panel's smallest and largest radius, every convolution core,
// and a noise filter chained with a sharpness one.
std::vector<TFilterCase> FilterCases()
{
    // These switch one side off, so that a case shows the other filter by itself.
    const TSharpnessFilter none = Sharpness(sftNone, 0);
    const TNoiseReductionFilter quiet = Noise(nftNone, 0);
    std::vector<TFilterCase> cases;
    for (const int r : {1, 5}) {
        const std::string at = " r" + std::to_string(r);
        // The lambda captures r by value, because Want is called after this loop has ended.
        cases.push_back({"bilateral" + at, none, Noise(nftBilateral, r),
                         [r](const rgbref::TPicture &In) { return Bilateral(In, r, 3, 30); }});
        // The reference takes no radius, so radius 1 and radius 5 must both give the same median.
        cases.push_back({"median" + at, none, Noise(nftMedian, r),
                         [](const rgbref::TPicture &In) { return Median(In); }});
        // The blur is two passes, across with step (1, 0) and then down with (0, 1) on the result
        // of the first.
        cases.push_back({"gaussian" + at, none, Noise(nftGaussian, r), [r](const rgbref::TPicture &In) {
                             return GaussianPass(GaussianPass(In, r, 1, 0), r, 0, 1);
                         }});
        cases.push_back({"unsharp" + at, Sharpness(sftMasking, r, 0, 1.0f), quiet,
                         [r](const rgbref::TPicture &In) { return Unsharp(In, r, 1.0, 0.02); }});
    }
    // The reference depends on the core alone. Core 4 runs at radius 5 and the others at 1, so a
    // radius that changed the result would show.
    for (const int core : {0, 1, 2, 3, 4})
        cases.push_back({"convolution " + std::to_string(core),
                         Sharpness(sftConvolution, core == 4 ? 5 : 1, core), quiet,
                         [core](const rgbref::TPicture &In) { return Convolution(In, core); }});
    // Noise reduction comes first and the sharpness filter works on its result, hence the nesting
    // of the reference calls.
    cases.push_back({"gaussian r2 then unsharp r2", Sharpness(sftMasking, 2), Noise(nftGaussian, 2),
                     [](const rgbref::TPicture &In) {
                         return Unsharp(GaussianPass(GaussianPass(In, 2, 1, 0), 2, 0, 1), 2, 0.5, 0.02);
                     }});
    cases.push_back({"median then convolution 3", Sharpness(sftConvolution, 2, 3), Noise(nftMedian, 2),
                     [](const rgbref::TPicture &In) { return Convolution(Median(In), 3); }});
    return cases;
}

// NoisyEdge with a noisy alpha too, so that each filter's alpha rule shows; more rows than one band.
std::unique_ptr<TBitmap32> FilterFixture()
{
    auto b = NoisyEdge(61, 50);
    // The fixed seed gives the same picture in each run. The remainder is 0 to 135, so alpha lies
    // between 120 and 255 and fits its byte.
    std::mt19937 rng(11);
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            b->ScanLine(y)[x] = SetAlpha(b->ScanLine(y)[x], uint8_t(120 + rng() % 136));
    return b;
}

// Channels in a TPicture are fractions of one, so the factor 255 turns a difference into levels.
// Want is read with Got's indices, so both must have the same size.
double MeanDifference(const TBitmap32 &Got, const rgbref::TPicture &Want)
{
    const rgbref::TPicture g = FromBitmap(Got);
    double sum = 0;
    for (size_t i = 0; i < g.P.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            sum += std::abs(g.P[i][c] - Want.P[i][c]) * 255;
    return sum / double(g.P.size() * 4);
}

// Filters Frame itself and returns the same object. The empty run has no thread, which leaves the
// processor as the route; a different answer is reported but does not end the test.
TBitmap32 &OnTheProcessor(TBitmap32 &Frame, const TFilterCase &C)
{
    EXPECT_EQ(RunRGBFilters(Frame, C.S, C.N, TRGBFilterRun{}), TRGBFiltersDone::Cpu) << C.Name;
    return Frame;
}
} // namespace

TEST(CpuRGBFilters, EachFilterMatchesItsReference)
{
    const auto frame = FilterFixture();
    const rgbref::TPicture in = FromBitmap(*frame);
    for (const TFilterCase &c : FilterCases()) {
        TBitmap32 cpu;
        cpu.Assign(*frame);
        OnTheProcessor(cpu, c);
        const rgbref::TPicture want = c.Want(in);
        EXPECT_LE(MaxDifference(cpu, want), kMaxLevels) << c.Name;
        EXPECT_LE(MeanDifference(cpu, want), kMeanLevels) << c.Name;
        // Without this, an input that a filter hardly changes would let a filter that does nothing
        // pass both limits above.
        EXPECT_GT(MaxDifference(*frame, want), 8) << c.Name << ": the fixture must show the filter";
    }
}

// Work pictures kept from frame to frame hold the last frame's pixels, at its size: no frame may show them.
TEST(CpuRGBFilters, KeptWorkPicturesGiveEachFrameItsOwnResult)
{
    const auto first = FilterFixture();
    const auto smaller = NoisyEdge(37, 29);
    // Same size as the first frame but with each colour bit flipped and alpha kept, so leftover
    // pixels of the first frame cannot pass for its own.
    TBitmap32 inverted;
    inverted.Assign(*first);
    for (int y = 0; y < inverted.Height(); ++y)
        for (int x = 0; x < inverted.Width(); ++x)
            inverted.ScanLine(y)[x] ^= 0x00FFFFFFu;
    TRGBWork work;
    TRGBFilterRun kept;
    kept.Work = &work;
    // The order of frames matters: other pixels at the same size, then a smaller picture, then the
    // larger one again. The one work set also passes from filter to filter.
    for (const TFilterCase &c : FilterCases())
        for (const TBitmap32 *frame : {first.get(), &inverted, smaller.get(), first.get()}) {
            TBitmap32 fresh, reused;
            fresh.Assign(*frame);
            reused.Assign(*frame);
            OnTheProcessor(fresh, c);
            ASSERT_EQ(RunRGBFilters(reused, c.S, c.N, kept), TRGBFiltersDone::Cpu) << c.Name;
            // The sizes are asserted first because the memcmp below reads the byte count of the
            // fresh picture from both.
            ASSERT_EQ(reused.Width(), fresh.Width()) << c.Name;
            ASSERT_EQ(reused.Height(), fresh.Height()) << c.Name;
            EXPECT_EQ(std::memcmp(reused.Bits(), fresh.Bits(), size_t(fresh.Width()) * fresh.Height() * 4), 0)
                << c.Name << " at " << frame->Width() << " x " << frame->Height();
        }
    EXPECT_TRUE(work) << "the work pictures are kept for the next frame";
}

TEST(CpuRGBFilters, EachFilterMatchesTheShaderOnTheGpuThread)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    const auto frame = FilterFixture();
    TThreadRGBFilters thread(nullptr);
    TRGBFilterRun gpu;
    gpu.Thread = &thread;
    // A wait that runs out would hand the frame to the processor, so the limit is a generous 20
    // seconds.
    gpu.TimeoutMs = 20000;
    for (const TFilterCase &c : FilterCases()) {
        TBitmap32 cpu, shader;
        cpu.Assign(*frame);
        shader.Assign(*frame);
        OnTheProcessor(cpu, c);
        // Must hold before comparing: had the processor taken over, its result would be measured
        // against itself and pass.
        ASSERT_EQ(RunRGBFilters(shader, c.S, c.N, gpu), TRGBFiltersDone::Gpu) << c.Name;
        const rgbref::TPicture want = FromBitmap(shader);
        EXPECT_LE(MaxDifference(cpu, want), kMaxLevels) << c.Name;
        EXPECT_LE(MeanDifference(cpu, want), kMeanLevels) << c.Name;
    }
}

// A thread that gives no answer, cannot build the program or makes a picture that is turned down
// hands the frame to the processor: the result is the processor's own.
TEST(CpuRGBFilters, AFrameTheThreadCannotServeIsFilteredOnTheProcessor)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Shaders")));
    // The vertex shader is valid and the Gaussian fragment shader is not, so the build fails at
    // the second.
    for (const auto &[name, text] :
         {std::pair{"vForFilters.txt", "#version 130\nvoid main() { gl_Position = ftransform(); "
                                       "gl_TexCoord[0] = gl_MultiTexCoord0; }\n"},
          std::pair{"fGaussian.txt", "#version 130\nvoid main() { this does not compile }\n"}}) {
        QFile f(dir.path() + QStringLiteral("/Shaders/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    struct TCase {
        const char *Name;
        // Marks the cases that need a context to reach their own failure; without one they would
        // end on the processor for another reason. The stopped thread needs none and runs
        // everywhere.
        bool NeedsGL;
        // Called once the thread and the run are set up and before the frame is filtered.
        std::function<void(TThreadRGBFilters &, TRGBFilterRun &)> Break;
    };
    const TCase cases[] = {
        {"a stopped thread", false, [](TThreadRGBFilters &T, TRGBFilterRun &) { T.Stop(); }},
        {"an unbuildable program", true,
         [&](TThreadRGBFilters &, TRGBFilterRun &) { ProgramFolder = dir.path() + QStringLiteral("/"); }},
        {"a picture turned down", true,
         [](TThreadRGBFilters &, TRGBFilterRun &R) {
             // The shader's picture is made and then refused, so the pixels that come back must be
             // the processor's.
             R.AcceptGpuOutput = [](const TBitmap32 &, const TBitmap32 &) { return false; };
         }},
    };
    const TFilterCase gaussian{"gaussian r3", Sharpness(sftNone, 0), Noise(nftGaussian, 3), {}};
    const auto frame = FilterFixture();
    TBitmap32 cpu;
    cpu.Assign(*frame);
    OnTheProcessor(cpu, gaussian);
    const QString savedFolder = ProgramFolder;
    for (const TCase &c : cases) {
        if (c.NeedsGL && !GLAvailable())
            continue;
        // Each case gets a new thread, so that one stopped or failed does not affect the next.
        TThreadRGBFilters thread(nullptr);
        TRGBFilterRun run;
        run.Thread = &thread;
        run.TimeoutMs = 20000;
        c.Break(thread, run);
        TBitmap32 picture;
        picture.Assign(*frame);
        EXPECT_EQ(RunRGBFilters(picture, gaussian.S, gaussian.N, run), TRGBFiltersDone::Cpu) << c.Name;
        EXPECT_EQ(std::memcmp(picture.Bits(), cpu.Bits(), size_t(cpu.Width() * cpu.Height()) * 4), 0)
            << c.Name;
        // ProgramFolder is shared by the whole program, so it is put back before the next case or
        // test looks for shaders. The checks above are EXPECT, so a failure does not skip this.
        ProgramFolder = savedFolder;
    }
}

// A type this version does not know is left out and said so; a known filter beside it still runs.
TEST(CpuRGBFilters, AnUnknownTypeIsLeftOutAndTheOtherChoiceRuns)
{
    struct TCase {
        const char *Name;
        TSharpnessFilter S;
        TNoiseReductionFilter N;
        // Whether the pixels must differ from the input afterwards.
        bool Changes;
    };
    // The casts make enum values with no filter behind them.
    const TCase cases[] = {
        {"unknown noise", Sharpness(sftNone, 0), Noise(TNoiseReductionFilterType(9), 2), false},
        {"unknown sharpness", Sharpness(TSharpnessFilterType(7), 2), Noise(nftNone, 0), false},
        {"unknown noise, known sharpness", Sharpness(sftConvolution, 2, 3),
         Noise(TNoiseReductionFilterType(9), 2), true},
    };
    const auto frame = FilterFixture();
    for (const TCase &c : cases) {
        TBitmap32 picture;
        picture.Assign(*frame);
        // LeftOut is the answer even in the third case, where the convolution did run.
        EXPECT_EQ(RunRGBFilters(picture, c.S, c.N, TRGBFilterRun{}), TRGBFiltersDone::LeftOut) << c.Name;
        // Compares two truth values: "some byte differs" must equal Changes, so the first two
        // cases must leave the picture untouched.
        EXPECT_EQ(std::memcmp(picture.Bits(), frame->Bits(), size_t(frame->Width() * frame->Height()) * 4) !=
                      0,
                  c.Changes)
            << c.Name;
    }
}
