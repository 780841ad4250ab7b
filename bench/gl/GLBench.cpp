/*
 * Times the OpenGL path of a 1920 x 1080 frame, first as separate stages and then as a whole, and
 * the bilateral filter on its own thread. The renderer benchmarks get their context from
 * MakeRenderer and share one synthetic frame pattern and one source rectangle, so their figures
 * can be set side by side. What a benchmark does before its loop is left out of its time. On a
 * machine without OpenGL they are skipped with a message.
 */
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/RenderOpenGL.h"
#include "src/effects/ThreadRGBFilters.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <QGuiApplication>

namespace
{
constexpr int32_t kW = 1920, kH = 1080;

// The casts keep the low 8 bits, so the ramps wrap: at x 50, y 10 the first three arguments are
// 360 - 256 = 104, 30 and 56. Alpha is full everywhere.
void FillFrame(TBitmap32 &b)
{
    for (int32_t y = 0; y < b.Height(); ++y) {
        TColor32 *row = b.ScanLine(y);
        for (int32_t x = 0; x < b.Width(); ++x)
            row[x] = Color32(uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t(x ^ y), 0xFF);
    }
}

// A renderer with a context on the benchmark's thread, or a skip when the machine has none.
bool MakeRenderer(benchmark::State &state, TRenderOpenGL &R)
{
    if (!GLAvailable()) {
        state.SkipWithError("no OpenGL context can be made on this machine");
        return false;
    }
    R.CreateRenderContext(nullptr, false);
    R.mWidth = kW;
    R.mHeight = kH;
    return R.HasContext();
}

void BM_UploadFullHD(benchmark::State &state)
{
    TRenderOpenGL r;
    if (!MakeRenderer(state, r))
        return;
    TBitmap32 frame(kW, kH);
    FillFrame(frame);
    for (auto _ : state) {
        r.SetSrcFrameTexture(frame, tmmOffMipmap);
        // OpenGL may return before the work is done; glFinish waits for it, otherwise mostly the
        // queuing of commands would be timed.
        glFinish();
    }
}
BENCHMARK(BM_UploadFullHD)->Unit(benchmark::kMillisecond);

void BM_PanZoomDrawFullHD(benchmark::State &state)
{
    TRenderOpenGL r;
    if (!MakeRenderer(state, r))
        return;
    TBitmap32 frame(kW, kH);
    FillFrame(frame);
    // The texture and the viewport size are set once here, so the loop measures the draw alone.
    r.SetSrcFrameTexture(frame, tmmOffMipmap);
    r.ResizeGL(Rect(0, 0, kW, kH));
    for (auto _ : state) {
        r.DrawFrame(TFloatRect{0.25f, 0.25f, 0.75f, 0.75f});
        glFinish();
    }
}
BENCHMARK(BM_PanZoomDrawFullHD)->Unit(benchmark::kMillisecond);

void BM_ReadBackFullHD(benchmark::State &state)
{
    TRenderOpenGL r;
    if (!MakeRenderer(state, r))
        return;
    TBitmap32 frame(kW, kH), out;
    FillFrame(frame);
    r.SetSrcFrameTexture(frame, tmmOffMipmap);
    r.ResizeGL(Rect(0, 0, kW, kH));
    // One draw before the loop supplies the picture that every pass reads back.
    r.DrawFrame(TFloatRect{0.25f, 0.25f, 0.75f, 0.75f});
    for (auto _ : state)
        r.DrawCurrentBitmap(out);
}
BENCHMARK(BM_ReadBackFullHD)->Unit(benchmark::kMillisecond);

// One whole frame the way the players run it: upload, pan-zoom draw, read-back.
void BM_PanZoomFrameFullHD(benchmark::State &state)
{
    TRenderOpenGL r;
    if (!MakeRenderer(state, r))
        return;
    TBitmap32 frame(kW, kH), out;
    FillFrame(frame);
    for (auto _ : state) {
        r.SetSrcFrameTexture(frame, tmmOffMipmap);
        r.ResizeGL(Rect(0, 0, kW, kH));
        r.DrawFrame(TFloatRect{0.25f, 0.25f, 0.75f, 0.75f});
        r.DrawCurrentBitmap(out);
    }
}
BENCHMARK(BM_PanZoomFrameFullHD)->Unit(benchmark::kMillisecond);

// The filter thread's bilateral pass on a full-HD frame, hand-over and wait included.
void BM_BilateralFullHD(benchmark::State &state)
{
    if (!GLAvailable()) {
        state.SkipWithError("no OpenGL context can be made on this machine");
        return;
    }
    TBitmap32 frame(kW, kH);
    FillFrame(frame);
    TThreadRGBFilters t(nullptr);
    // The first request also waits for the context and the programs.
    t.fBmp32->Assign(frame);
    // This request runs before the loop so that the one-time start-up stays out of the measured
    // passes.
    t.mAplyConvolution = true;
    t.WaitRequestsDone(60000);
    for (auto _ : state) {
        t.mWidth = kW;
        t.mHeight = kH;
        // The frame is handed in again on every pass, so the input is the same whatever the last
        // pass left in the bitmap. The copy is part of the measured time.
        t.fBmp32->Assign(frame);
        t.fSpatialSigma = 3;
        t.fColorSigma = 30;
        t.fNoiseRadius = int32_t(state.range(0));
        // Raise the flag last: the thread then finds the size, the picture and the parameters in
        // place whenever it takes the request up. The radius is the benchmark's argument, so 2 and
        // 4 are reported as separate runs.
        t.mAplyBilateral = true;
        if (!t.WaitRequestsDone(60000)) {
            state.SkipWithError("the filter thread did not answer");
            break;
        }
    }
}
BENCHMARK(BM_BilateralFullHD)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // This must come before the application object, which chooses the platform plugin when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
