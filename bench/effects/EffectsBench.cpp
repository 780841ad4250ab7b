/*
 * Times the picture effects on 32-bit frames in memory, from a whole stack of them down to single
 * filters. Each benchmark builds its effects before the loop and then paints in place on one
 * reused frame. As painting overwrites the input, four of the six refill the frame with a fixed
 * pattern before each pass while the clock is paused; the Gaussian blur times its fill too, and
 * the censor modes fill once. Arguments given at registration come back through state.range and
 * pick the stage, radius, mode or filter. The benchmarks share no state, so any of them can be run
 * alone.
 */
#include "platform/gr32/Bitmap32.h"
#include "src/effects/Censors.h"
#include "src/effects/GaussianBlur.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/RGBFilters.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/layers/LayerFilters.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{

// The casts to uint8_t wrap, which gives a repeatable picture with detail in every channel: at x =
// 40, y = 10 the first is 290 - 256 = 34, the second 30 and the third 40 ^ 10 = 34. Alpha is
// always 0xFF.
void FillFrame(TBitmap32 &b)
{
    for (int32_t y = 0; y < b.Height(); ++y) {
        TColor32 *row = b.ScanLine(y);
        for (int32_t x = 0; x < b.Width(); ++x)
            row[x] = Color32(uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t(x ^ y), 0xFF);
    }
}

// A typical clip: one censor area, then auto levels, BCSH, old film and a vignette.
void BM_StackFullHD(benchmark::State &state)
{
    TBitmap32 frame(1920, 1080);
    TVideoEffectsManager m;
    m.FAutoLevels->Enabled = true;
    m.FSysBCSHEffect->SetValues(TBCSHValues{10, 15, 20, 0});
    auto *sepia = m.CreateEffByType(eftSepiaEffect);
    sepia->Enabled = true;
    m.AddImageEffect(sepia);
    auto *vignette = static_cast<TVignetteEffect *>(m.CreateEffByType(eftVignetteEffect));
    // The shipped vignette beside the executable.
    const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    vignette->SetMaskFile(QString::fromStdString((bin / "Resources/Vignette/0.jpg").string()));
    vignette->SetMasterAlpha(255);
    vignette->Enabled = true;
    m.AddImageEffect(vignette);
    m.Prepare(TPoint{1920, 1080});
    TCensors censors;
    censors.GetCensorArea(censors.AddCensorship())->GetCensorKeyPoint(0)->Rect = {0.3f, 0.3f, 0.6f, 0.6f};
    // Checked after Prepare, which is given the frame size: a mask that is not 1920 wide would
    // make the figures meaningless. No return is needed, as the loop below runs no pass once
    // SkipWithError was called.
    if (vignette->Mask->Width() != 1920)
        state.SkipWithError("the shipped vignette picture is missing");
    for (auto _ : state) {
        state.PauseTiming();
        FillFrame(frame);
        state.ResumeTiming();
        // The censor goes first, so the effects work on the already covered picture, and both
        // calls fall in one measured time.
        censors.DrawCensure(frame, 0, 40, 0, false, false);
        m.OnOutputPaint(frame, true);
        benchmark::DoNotOptimize(frame.Bits());
    }
}
BENCHMARK(BM_StackFullHD)->Unit(benchmark::kMillisecond);

// The stages of BM_StackFullHD one by one, to see where the stack spends its time.
enum TStage { stCensor, stAutoLevels, stBCSH, stSepia, stVignette };

// Every stage gets a freshly filled frame, while in the stack each one works on the output of the
// one before. The stage times therefore need not add up exactly to the stack's.
void BM_StackStageFullHD(benchmark::State &state)
{
    TBitmap32 frame(1920, 1080);
    TVideoEffectsManager m;
    m.FSysBCSHEffect->SetValues(TBCSHValues{10, 15, 20, 0});
    TSepiaEffect sepia;
    TVignetteEffect vignette;
    // The link gives the real path of the running program, so the picture is found from any
    // working directory. It exists on Linux; elsewhere read_symlink throws.
    const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    vignette.SetMaskFile(QString::fromStdString((bin / "Resources/Vignette/0.jpg").string()));
    // This vignette stands outside the manager, so it is given the frame size directly, before the
    // clock starts.
    vignette.Init(TPoint{1920, 1080});
    TCensors censors;
    censors.GetCensorArea(censors.AddCensorship())->GetCensorKeyPoint(0)->Rect = {0.3f, 0.3f, 0.6f, 0.6f};
    for (auto _ : state) {
        state.PauseTiming();
        FillFrame(frame);
        state.ResumeTiming();
        switch (TStage(state.range(0))) {
        case stCensor:
            censors.DrawCensure(frame, 0, 40, 0, false, false);
            break;
        case stAutoLevels:
            m.FAutoLevels->OnPaint32(frame);
            break;
        case stBCSH:
            m.FSysBCSHEffect->OnPaint32(frame);
            break;
        case stSepia:
            sepia.OnPaint32(frame);
            break;
        case stVignette:
            vignette.OnPaint32(frame);
            break;
        }
        benchmark::DoNotOptimize(frame.Bits());
    }
}
// The argument is the enumerator's number and shows in the run's name, so stage:2 is stBCSH.
// Reordering TStage changes what the names mean.
BENCHMARK(BM_StackStageFullHD)
    ->ArgName("stage")
    ->Arg(stCensor)
    ->Arg(stAutoLevels)
    ->Arg(stBCSH)
    ->Arg(stSepia)
    ->Arg(stVignette)
    ->Unit(benchmark::kMillisecond);

void BM_ColourCorrectionFullHD(benchmark::State &state)
{
    TBitmap32 frame(1920, 1080);
    TQorvQtEffects q;
    q.Saturation = 20;
    q.Contrast = 10;
    q.Temperature = 15;
    for (auto _ : state) {
        state.PauseTiming();
        FillFrame(frame);
        // Done before each Prepare and outside the timing; Prepare itself is measured together
        // with the painting.
        q.AvrBrightClear();
        state.ResumeTiming();
        q.Prepare(frame);
        q.OnPaint(frame);
    }
}
BENCHMARK(BM_ColourCorrectionFullHD)->Unit(benchmark::kMillisecond);

void BM_GaussianBlur640(benchmark::State &state)
{
    TBitmap32 frame(640, 360);
    for (auto _ : state) {
        // Not paused here, so the time includes writing 640 x 360 = 230400 pixels.
        FillFrame(frame);
        GaussianBlurBitmap32(frame, double(state.range(0)));
    }
}
BENCHMARK(BM_GaussianBlur640)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

void BM_CensorMosaicFullHD(benchmark::State &state)
{
    TBitmap32 frame(1920, 1080);
    // Filled once, so from the second pass on the censor covers its own earlier output.
    FillFrame(frame);
    TCensors censors;
    TCensorArea &area = *censors.GetCensorArea(censors.AddCensorship());
    area.GetCensorKeyPoint(0)->Rect = {0.3f, 0.3f, 0.6f, 0.6f};
    area.SetMode(TCensorMode(state.range(0)));
    for (auto _ : state)
        censors.DrawCensure(frame, 0, 40, 0, false, false);
}
BENCHMARK(BM_CensorMosaicFullHD)->Arg(tcmMosaic)->Arg(tcmBlur)->Unit(benchmark::kMillisecond);

// The noise and sharpness filters of the GPU set on a full-HD frame, at the clip panel's largest
// radius: on the processor, and (second argument 1) as shaders on the filter thread, which without a
// graphics card run in the software rasteriser.
enum TRGBBenchFilter { rbBilateral, rbMedian, rbGaussian, rbConvolution, rbUnsharp };

void BM_RGBFiltersFullHD(benchmark::State &state)
{
    // Both filters start as none and the switch turns on just one, so each run measures a single
    // filter.
    TSharpnessFilter s{sftNone, 2.0f, 3, 5, 0.02f, 0.5f};
    TNoiseReductionFilter n{nftNone, 5, 3, 30, 3};
    switch (TRGBBenchFilter(state.range(0))) {
    case rbBilateral:
        n.FilterType = nftBilateral;
        break;
    case rbMedian:
        n.FilterType = nftMedian;
        break;
    case rbGaussian:
        n.FilterType = nftGaussian;
        break;
    case rbConvolution:
        s.FilterType = sftConvolution;
        break;
    case rbUnsharp:
        s.FilterType = sftMasking;
        break;
    }
    // Declared before run, so it is destroyed after it and the plain pointer in run.Thread never
    // outlives the thread.
    std::unique_ptr<TThreadRGBFilters> thread;
    TRGBWork work;
    TRGBFilterRun run;
    run.TimeoutMs = 60000;
    // Work pictures kept from frame to frame, as the export and the preview keep them.
    run.Work = &work;
    if (state.range(1) != 0) {
        thread = std::make_unique<TThreadRGBFilters>(nullptr);
        run.Thread = thread.get();
    }
    // Without this comparison, a shader run that ended up on the processor would be reported as a
    // shader time.
    const TRGBFiltersDone expected = run.Thread ? TRGBFiltersDone::Gpu : TRGBFiltersDone::Cpu;
    TBitmap32 frame(1920, 1080);
    for (auto _ : state) {
        state.PauseTiming();
        FillFrame(frame);
        state.ResumeTiming();
        if (RunRGBFilters(frame, s, n, run) != expected) {
            state.SkipWithError("the filter did not run where it was asked to");
            break;
        }
        benchmark::DoNotOptimize(frame.Bits());
    }
}
// Five filters by two routes make ten runs. Real time is used because shader work happens on
// another thread, which the main thread's processor time would miss.
BENCHMARK(BM_RGBFiltersFullHD)
    ->ArgNames({"filter", "shader"})
    ->ArgsProduct({{rbBilateral, rbMedian, rbGaussian, rbConvolution, rbUnsharp}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
BENCHMARK_MAIN();
