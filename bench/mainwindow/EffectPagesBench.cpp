// One applied step of each effect page that runs on the processor, at 1920 x 1080 on one core: the
// page's controls built into the stack's effect (as the editor writes a moved control), the stack
// stored as text (as the clip keeps it), and the stack painted over the frame (as the preview does
// after DoPreview). The counter "ratio" is the mean step over one 60 Hz frame (16.7 ms); the goal is
// at most 1. The video overlay page decodes a file and is left out.
#include "platform/gr32/Bitmap32.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/mainwindow/catalogues/EffectObjectFromEditor.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <memory>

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

void BM_EffectPageStep(benchmark::State &State)
{
    // One core for this figure; the folder's other benchmarks get theirs back afterwards.
    cpu_set_t before, one;
    sched_getaffinity(0, sizeof(before), &before);
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof(one), &one);
    struct TRestore {
        cpu_set_t &Set;
        ~TRestore() { sched_setaffinity(0, sizeof(Set), &Set); }
    } restore{before};

    const auto kind = TEffTypes(State.range(0));
    const TPoint size{1920, 1080};
    TFormEditPreset form(nullptr);
    TVideoEffectsManager stack;
    TImageEffect *effect = stack.CreateEffByType(kind);
    if (!effect) {
        State.SkipWithError("no effect of this kind");
        return;
    }
    stack.AddImageEffect(effect);
    effect->Enabled = true;
    stack.Prepare(size);
    stack.SetEffectRect(TRect{0, 0, size.X, size.Y});
    State.SetLabel(stack.GetEffName(0).toStdString());

    TBitmap32 source(size.X, size.Y), frame(size.X, size.Y);
    FillFrame(source);
    QString stored;
    double seconds = 0;
    int64_t pts = 0;
    for (auto _ : State) {
        State.PauseTiming();
        frame.Assign(source);
        stack.SetCurrentPTS(pts);
        pts += 40000;
        State.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const std::unique_ptr<TImageEffect> made = EffectParamsFromForm(form, kind, true, &size);
        if (made)
            stack.UpdEffect(0, made.get());
        stored = stack.SaveToString();
        stack.OnOutputPaint(frame, false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(frame.Bits());
        benchmark::DoNotOptimize(stored.size());
    }
    const double mean = State.iterations() > 0 ? seconds / double(State.iterations()) : 0;
    State.counters["ms"] = mean * 1e3;
    State.counters["ratio"] = mean / FrameSeconds;
}
BENCHMARK(BM_EffectPageStep)
    ->DenseRange(eftGrayScaleEffect, eftVertLineEffect)
    ->Unit(benchmark::kMillisecond);

} // namespace
