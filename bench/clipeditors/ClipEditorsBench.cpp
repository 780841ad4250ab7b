// The curves and levels tools at 1920 x 1080 on one core: the curves window's painter tick (frame
// through the stack with the edited curves onto the preview page) and the levels frame's apply. The
// counter "ratio" is the mean time over one 60 Hz frame (16.7 ms); the goal is at most 1.
#include "platform/gr32/Bitmap32.h"
#include "src/clipeditors/curves/CurvesPreview.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>

namespace
{

constexpr double FrameSeconds = 1.0 / 60;

void FillFrame(TBitmap32 &B)
{
    for (int32_t y = 0; y < B.Height(); ++y) {
        TColor32 *row = B.ScanLine(y);
        for (int32_t x = 0; x < B.Width(); ++x)
            row[x] = Color32(uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t(x ^ y), 0xFF);
    }
}

void Ratio(benchmark::State &State, double Seconds)
{
    const double mean = State.iterations() > 0 ? Seconds / double(State.iterations()) : 0;
    State.counters["ratio"] = mean / FrameSeconds;
}

// A curve on the value and the red channel, as a user leaves it while dragging.
void BM_CurvesPainterTick(benchmark::State &State)
{
    TBitmap32 frame(1920, 1080);
    FillFrame(frame);
    TVideoEffectsManager effects;
    auto *curves = static_cast<TCurvesEffect *>(effects.CreateEffByType(eftCurvesEffect));
    effects.AddImageEffect(curves);
    curves->Enabled = true;
    for (int32_t i = 0; i < 256; ++i) {
        curves->FCurves.curve[0][i] = uint8_t(std::min(255, i * 5 / 4));
        curves->FCurves.curve[1][i] = uint8_t(255 - i);
    }
    effects.ForcedPaintCurve = true;
    effects.Prepare(TPoint{1920, 1080});
    curvespreview::TPaintClip clip;
    TBitmap32 work, page;
    double seconds = 0;
    for (auto _ : State) {
        const auto t0 = std::chrono::steady_clock::now();
        curvespreview::PaintPreviewPage(frame, clip, effects, true, TPoint{1920, 1080}, work, page);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(page.Bits());
    }
    Ratio(State, seconds);
}
BENCHMARK(BM_CurvesPainterTick)->Unit(benchmark::kMillisecond);

// Black and white points moved in and a gamma on the value channel, one colour channel cut.
void BM_LevelsApply(benchmark::State &State)
{
    TBitmap32 source(1920, 1080), frame(1920, 1080);
    FillFrame(source);
    TGimpLevels levels;
    levels.InputMinValues[0] = 20;
    levels.InputMaxValues[0] = 230;
    levels.InputGammaValues[0] = 1.4;
    levels.OutputMaxValues[2] = 200;
    double seconds = 0;
    for (auto _ : State) {
        State.PauseTiming();
        frame.Assign(source);
        State.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        levels.ApplyToBitmap(&frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(frame.Bits());
    }
    Ratio(State, seconds);
}
BENCHMARK(BM_LevelsApply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // One core, as the goal is stated.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof(one), &one);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
