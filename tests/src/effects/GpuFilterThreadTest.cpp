/*
 * Sends filter requests to a running TThreadRGBFilters and compares the frame it leaves in fBmp32
 * with reference pictures worked out separately. Load hands over a frame and common parameters,
 * the test then raises one or more mAply flags, and WaitRequestsDone blocks until they are served
 * or the wait fails. Input and output share one bitmap, so a second request without a new Load
 * works on the first one's result. Parameters are set before the flag that uses them, because the
 * worker runs at the same time as the test.
 */
#include "common/TestSupport.h"
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/src/effects/RGBFilterReference.h"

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
using namespace rgbref;

namespace
{
// Upper limit for the waits that should end by themselves; the test with no frame uses a much
// shorter one, since there the wait has to run out.
constexpr uint32_t kWait = 20000;

// Gives each test the skip check and the hand-over; the worker itself is made in the test body, so
// no thread outlives its test.
class GpuFilterThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no worker is started where it could
        // not get a context.
        if (!GLAvailable())
            GTEST_SKIP() << "no OpenGL context can be made on this machine";
    }

    // The caller's hand-over: frame in, parameters as the players set them.
    static void Load(TThreadRGBFilters &T, const TBitmap32 &Frame)
    {
        // The size fields have to agree with the frame assigned below.
        T.mWidth = Frame.Width();
        T.mHeight = Frame.Height();
        T.fBmp32->Assign(Frame);
        T.fSpatialSigma = 3;
        T.fColorSigma = 30;
        T.fThreshold = 0.02f;
        // Horizontal by default. Setting it on every Load also undoes the vertical direction that
        // an earlier case left in a reused worker.
        T.fDirection = TPoint{1, 0};
    }
};
} // namespace

TEST_F(GpuFilterThreadTest, FlatGreyComesBackUnchangedThroughKernel3)
{
    TThreadRGBFilters t(nullptr);
    TBitmap32 grey(40, 30);
    // 128 lies in the middle of the range, so a kernel that brightens or darkens shows up instead
    // of being hidden by clamping at 0 or 255.
    grey.Clear(Color32(128, 128, 128, 255));
    Load(t, grey);
    t.fTypeCoreConvolution = 3;
    t.mAplyConvolution = true;
    ASSERT_TRUE(t.WaitRequestsDone(kWait));
    // The worker clears the flag once it has served the request, so the same object can be asked
    // again.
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
    // All references are computed from this one untouched picture, and Load puts the frame back
    // before each case, so the cases do not build on each other.
    const rgbref::TPicture in = FromBitmap(*frame);
    struct TCase {
        const char *Name;
        std::function<void(TThreadRGBFilters &)> Request;
        rgbref::TPicture Want;
    };
    const std::vector<TCase> cases = {
        {"bilateral r2",
         [](TThreadRGBFilters &T) {
             // Radius 2 is set here; the sigmas 3 and 30 in the reference call are the ones Load
             // sets.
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
             // The reference's last argument, 0.02, is the threshold that Load sets.
             T.fSharpenRadius = 3;
             T.fStrength = 1.0f;
             T.mAplyUnsharpMasking = true;
         },
         Unsharp(in, 3, 1.0, 0.02)},
    };
    // One worker serves all the cases, so state that one filter leaves behind would show up in the
    // next.
    TThreadRGBFilters t(nullptr);
    for (const TCase &c : cases) {
        Load(t, *frame);
        c.Request(t);
        ASSERT_TRUE(t.WaitRequestsDone(kWait)) << c.Name;
        // One level of difference is allowed for rounding. The next check keeps this one honest:
        // where the reference is at least 9 away from the input, a frame returned unfiltered
        // cannot come within 1 of it.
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
    // No Load between the two waits: the vertical pass takes the horizontal result still in fBmp32
    // as its input.
    t.fDirection = TPoint{0, 1};
    t.mAplyGaussian = true;
    t.mAplyUnsharpMasking = true;
    ASSERT_TRUE(t.WaitRequestsDone(kWait));
    const rgbref::TPicture in = FromBitmap(*frame);
    // The nesting gives the expected order: horizontal blur, vertical blur, then sharpening of the
    // blurred picture, although blur and sharpening were requested together.
    const rgbref::TPicture want = Unsharp(GaussianPass(GaussianPass(in, 2, 1, 0), 2, 0, 1), 2, 0.5, 0.02);
    EXPECT_LE(MaxDifference(*t.fBmp32, want), 1);
    EXPECT_GT(MaxDifference(*frame, want), 8);
}

TEST_F(GpuFilterThreadTest, UnbuildableFilterIsSkippedAndOthersServed)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Shaders")));
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. The file is closed
    // when f goes out of scope, before a worker can read it.
    auto write = [&](const char *Name, const char *Text) {
        QFile f(dir.path() + QStringLiteral("/Shaders/") + QString::fromLatin1(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    };
    // The vertex shader is valid, so the Gaussian can fail only because of its fragment text.
    write("vForFilters.txt", "#version 130\nvoid main() { gl_Position = ftransform(); "
                             "gl_TexCoord[0] = gl_MultiTexCoord0; }\n");
    write("fGaussian.txt", "#version 130\nvoid main() { this does not compile }\n");
    // ProgramFolder is a global that other tests use too, so it is put back at the end. The inner
    // block destroys the worker before that happens.
    const QString savedFolder = ProgramFolder;
    ProgramFolder = dir.path() + QStringLiteral("/");
    {
        TThreadRGBFilters t(nullptr);
        TBitmap32 grey(16, 16);
        grey.Clear(Color32(90, 90, 90, 255));
        // The second round asks again for the filter that has already failed to build; the wait
        // must still succeed and not hang on it.
        for (int round = 0; round < 2; ++round) {
            Load(t, grey);
            t.fNoiseRadius = 2;
            t.fTypeCoreConvolution = 1;
            t.mAplyGaussian = true;
            t.mAplyConvolution = true;
            ASSERT_TRUE(t.WaitRequestsDone(kWait)) << round;
            // Grey 90 survives both requests: the skipped blur leaves the frame alone, and the
            // convolution does not change a flat picture.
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
    // Load was not called, so there is no frame to work on: the wait gives up and the request
    // stays pending instead of being dropped.
    EXPECT_FALSE(t->WaitRequestsDone(300));
    EXPECT_TRUE(t->mAplyConvolution);
    t->Stop();
    EXPECT_FALSE(t->WaitRequestsDone(kWait)); // the ended thread releases its waiter
    t.reset();
}
