#pragma once
// The noise-reduction and sharpness filters of a clip or layer, all but the plain sharpening: shaders
// on the GPU filter thread where a graphics card draws OpenGL, else the processor's versions of
// them, which also take over a frame the thread cannot serve.
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TThreadRGBFilters;
struct TSharpnessFilter;
struct TNoiseReductionFilter;

// Whether the choices ask for a filter of the set: a noise filter with a radius, or convolution or
// unsharp masking with a radius. A type this version does not know, with a radius, asks too.
bool RGBFiltersWanted(const TSharpnessFilter &S, const TNoiseReductionFilter &N);
// Whether the set runs as shaders: OpenGL is not drawn by the processor and a context can be made.
bool RGBFiltersOnGpu();
// The thread for the set where it runs as shaders, made on first need; null where the processor runs it.
TThreadRGBFilters *RGBFilterThread(std::unique_ptr<TThreadRGBFilters> &Thread);

// The processor passes' work pictures, kept by a caller that filters frame after frame: a full-HD
// frame would otherwise cost two fresh pictures, and their page faults, every time. Serves one
// frame at a time.
struct TRGBWorkPictures;
struct TRGBWorkDeleter {
    void operator()(TRGBWorkPictures *P) const;
};
using TRGBWork = std::unique_ptr<TRGBWorkPictures, TRGBWorkDeleter>;

struct TRGBFilterRun {
    // The GPU filter thread; null runs the set on the processor.
    TThreadRGBFilters *Thread = nullptr;
    // Longest wait for each pass of the thread.
    uint32_t TimeoutMs = 5000;
    // Run between short waits for the thread (a waiting main thread serves its queue there).
    std::function<void()> WhileWaiting;
    // The frame before and after the GPU passes; false turns the GPU's picture down.
    std::function<bool(const TBitmap32 &Before, const TBitmap32 &After)> AcceptGpuOutput;
    // The caller's work pictures, made on first need; null uses fresh ones.
    TRGBWork *Work = nullptr;
};

enum class TRGBFiltersDone { Nothing, Gpu, Cpu, LeftOut };

// The set S and N choose, on Frame, in the thread's order: the noise filter (the Gaussian row pass,
// then its column pass), then convolution or unsharp masking. The processor runs it without a thread
// and when the thread cannot serve a filter (no context, an unbuildable program, no answer in time,
// its picture turned down). LeftOut, logged, when neither can: a type this version does not know,
// or the processor's filter failed; Frame then stays as it was.
TRGBFiltersDone RunRGBFilters(TBitmap32 &Frame, const TSharpnessFilter &S, const TNoiseReductionFilter &N,
                              const TRGBFilterRun &Run);
