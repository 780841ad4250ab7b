#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/gr32/Transforms.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

void Noise(TBitmap32 &b, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int32_t i = 0; i < b.Width() * b.Height(); ++i)
        b.Bits()[i] = rng();
}

void BM_BlendFullHdMasterAlpha128(benchmark::State &state)
{
    TBitmap32 src(1920, 1080), dst(1920, 1080);
    Noise(src, 1);
    Noise(dst, 2);
    src.SetDrawMode(dmBlend);
    src.SetMasterAlpha(128);
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        benchmark::DoNotOptimize(dst.Bits());
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_BlendFullHdMasterAlpha128)->Unit(benchmark::kMillisecond);

// The same frame copied with dmOpaque: the memory-bound floor for the blend above.
void BM_OpaqueFullHd(benchmark::State &state)
{
    TBitmap32 src(1920, 1080), dst(1920, 1080);
    Noise(src, 1);
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_OpaqueFullHd)->Unit(benchmark::kMillisecond);

void BM_MergeFullHdMasterAlpha128(benchmark::State &state)
{
    TBitmap32 src(1920, 1080), dst(1920, 1080);
    Noise(src, 1);
    Noise(dst, 2);
    src.SetDrawMode(dmBlend);
    src.SetCombineMode(cmMerge);
    if (state.range(0))
        dst.ResetAlpha(); // a video frame
    src.SetMasterAlpha(128);
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
// Argument: 1 for an opaque destination, 0 for random destination alpha.
BENCHMARK(BM_MergeFullHdMasterAlpha128)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LinearStretchFullHdTo720p(benchmark::State &state)
{
    TBitmap32 src(1920, 1080), dst(1280, 720);
    Noise(src, 3);
    src.SetResampler(std::make_unique<TLinearResampler>());
    for (auto _ : state) {
        dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_LinearStretchFullHdTo720p)->Unit(benchmark::kMillisecond);

// A photo's pan-zoom frame of 1620 x 1080 widened to the 1080p frame, as a film of another aspect
// frames it: a stretch across only.
void BM_LinearStretchAcrossTo1080p(benchmark::State &state)
{
    TBitmap32 src(1620, 1080), dst(1920, 1080);
    Noise(src, 4);
    src.SetResampler(std::make_unique<TLinearResampler>());
    for (auto _ : state) {
        dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_LinearStretchAcrossTo1080p)->Unit(benchmark::kMillisecond);

void BM_Rotate90FullHd(benchmark::State &state)
{
    TBitmap32 src(1920, 1080), dst;
    Noise(src, 4);
    for (auto _ : state) {
        src.Rotate90(&dst);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_Rotate90FullHd)->Unit(benchmark::kMillisecond);

} // namespace

// A pan-zoom frame as the film draws it: a window of a 2268 x 1512 photo onto a 1080p frame through
// the transform, sampled bilinearly (argument 1) or by the nearest pixel (0).
void BM_PanZoomTransformFullHd(benchmark::State &state)
{
    TBitmap32 src(2268, 1512), dst(1920, 1080);
    Noise(src, 1);
    if (state.range(0) == 1)
        src.SetResampler(std::make_unique<TLinearResampler>());
    const double l = 240.5, t = 160.25, w = 1600.0, h = 900.0;
    TAffineTransformation map;
    map.SetSrcRect(TFloatRect{TFloat(l), TFloat(t), TFloat(l + w), TFloat(t + h)});
    map.Translate(-l, -t);
    map.Scale(1920 / w, 1080 / h);
    for (auto _ : state) {
        Transform(dst, src, map);
        benchmark::DoNotOptimize(dst.Bits());
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_PanZoomTransformFullHd)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
