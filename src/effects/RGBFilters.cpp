/*
 * Runs a frame's noise reduction and then its sharpening, either as shaders on a filter thread or
 * in processor code. RunRGBFilters turns the two choices into request flags, tries GpuRGBPasses if
 * the caller gave a thread, and otherwise or on failure hands the same flags to CpuRGBPasses. Both
 * paths work on other pictures and change Frame only once all their passes are done, so the
 * fallback starts from the original pixels. The sigmas and the threshold are shared by both.
 */
#include "src/effects/RGBFilters.h"

#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/CpuRGBFilters.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/AppLog.h"
#include "src/project/layers/LayerFilters.h"

#include <chrono>

namespace
{
// The parameters every caller of the filter thread has always set.
constexpr float RgbSpatialSigma = 3.0f;
constexpr float RgbColourSigma = 30.0f;
constexpr float RgbThreshold = 0.02f;

// The thread's requests for the choices.
struct TRGBRequests {
    bool Bilateral = false;
    bool Median = false;
    bool Gaussian = false;
    bool Convolution = false;
    bool Unsharp = false;
};

// A filter is requested when its type is chosen and its own parameter allows it: a median accepts
// a MaxWindowSize of 0, while a Gaussian with Radius 0 is not requested. Each choice holds one
// type, so at most one noise flag and one sharpening flag are set. Types without a flag, such as
// sftSharpen, request nothing.
TRGBRequests RGBRequestsFor(const TSharpnessFilter &S, const TNoiseReductionFilter &N)
{
    TRGBRequests r;
    r.Bilateral = N.FilterType == nftBilateral && N.Radius > 0;
    r.Median = N.FilterType == nftMedian && N.MaxWindowSize >= 0;
    r.Gaussian = N.FilterType == nftGaussian && N.Radius > 0;
    r.Convolution = S.FilterType == sftConvolution && S.TypeCoreConvolution >= 0;
    r.Unsharp = S.FilterType == sftMasking && S.Radius > 0;
    return r;
}

// Takes nftGaussian and sftMasking as the highest known values. A type added after them counts as
// unknown until this line and RGBRequestsFor are extended.
bool RGBTypesKnown(const TSharpnessFilter &S, const TNoiseReductionFilter &N)
{
    return N.FilterType <= nftGaussian && S.FilterType <= sftMasking;
}

void RGBLog(const QString &Line)
{
    if (AppLog)
        AppLog->LogI(Line);
}

// The thread's answer within TimeoutMs, with WhileWaiting run between short waits.
bool WaitForRGBThread(TThreadRGBFilters &F, uint32_t TimeoutMs, const std::function<void()> &WhileWaiting)
{
    if (!WhileWaiting)
        return F.WaitRequestsDone(TimeoutMs);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    // Waits in slices of 5 ms, so WhileWaiting runs between them. The deadline is looked at after
    // a slice, so even a TimeoutMs of 0 gives the thread one slice, and a slow callback can
    // stretch the wait past the limit.
    while (!F.WaitRequestsDone(5)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        WhileWaiting();
    }
    return true;
}

// The passes on the thread; false, Frame untouched, when it did not serve them all.
bool GpuRGBPasses(TBitmap32 &Frame, const TSharpnessFilter &S, const TNoiseReductionFilter &N,
                  const TRGBRequests &R, const TRGBFilterRun &Run)
{
    TThreadRGBFilters &f = *Run.Thread;
    // Cleared before the first request, so that the test after the last wait speaks for this
    // frame.
    f.fUnserved = false;
    f.mWidth = Frame.Width();
    f.mHeight = Frame.Height();
    // The thread gets a copy; Frame stays as it was until the final Assign, which is what lets the
    // processor start over.
    f.fBmp32->Assign(Frame);
    f.fSpatialSigma = RgbSpatialSigma;
    f.fColorSigma = RgbColourSigma;
    f.fNoiseRadius = N.Radius;
    f.fmaxWindowSize = N.MaxWindowSize;
    f.fTypeCoreConvolution = S.TypeCoreConvolution;
    f.fThreshold = RgbThreshold;
    f.fStrength = S.Strength;
    f.fSharpenRadius = S.Radius;
    f.fDirection = TPoint{1, 0};
    // All five request flags get a value here, so none is carried over from an earlier run.
    // Sharpening stays off until the noise pass before it is through.
    f.mAplyConvolution = false;
    f.mAplyUnsharpMasking = false;
    f.mAplyGaussian = false;
    f.mAplyBilateral = R.Bilateral;
    f.mAplyAdapdiveMedian = R.Median;
    bool done = true;
    // A Gaussian takes two waits, each with the full limit: with 5000 ms the call can last about
    // 10 seconds before it gives up.
    if (R.Gaussian) {
        // The row pass first, then the column pass together with the sharpening.
        f.mAplyGaussian = true;
        done = WaitForRGBThread(f, Run.TimeoutMs, Run.WhileWaiting);
        if (done) {
            f.fDirection = TPoint{0, 1};
            f.mAplyGaussian = true;
        }
    }
    if (done) {
        f.mAplyConvolution = R.Convolution;
        f.mAplyUnsharpMasking = R.Unsharp;
        done = WaitForRGBThread(f, Run.TimeoutMs, Run.WhileWaiting);
    }
    if (!done) {
        RGBLog(
            QStringLiteral("RunRGBFilters: the filter thread did not answer in time; the processor filters "
                           "the frame"));
        return false;
    }
    if (f.fUnserved || f.fBmp32->Width() != Frame.Width() || f.fBmp32->Height() != Frame.Height())
        return false;
    // An empty callback accepts the picture. A refusal counts as a failed run, and the processor
    // filters the frame.
    if (Run.AcceptGpuOutput && !Run.AcceptGpuOutput(Frame, *f.fBmp32))
        return false;
    Frame.Assign(*f.fBmp32);
    return true;
}

} // namespace

struct TRGBWorkPictures {
    // Two are enough for any number of passes, since they swap the roles of source and target.
    TBitmap32 One, Two;
};

void TRGBWorkDeleter::operator()(TRGBWorkPictures *P) const
{
    // Deleted here, where the type is complete; callers can hold a TRGBWork with the forward
    // declaration alone.
    delete P;
}

namespace
{
// The passes on the processor; Frame takes the result only when all of them ran. Every pass writes
// each byte of its picture, so a kept work picture's old pixels never show.
void CpuRGBPasses(TBitmap32 &Frame, const TSharpnessFilter &S, const TNoiseReductionFilter &N,
                  const TRGBRequests &R, TRGBWork *Work)
{
    // Holds the pictures for this call if the caller keeps none. With Work given they are made on
    // first use and stay with the caller.
    TRGBWork fresh;
    TRGBWork &work = Work ? *Work : fresh;
    if (!work)
        work.reset(new TRGBWorkPictures);
    // Each pass reads the last picture and writes the other one of two.
    TBitmap32 &one = work->One, &two = work->Two;
    const TBitmap32 *last = &Frame;
    TBitmap32 *next = &one;
    // Runs one filter and turns the pictures round. A Gaussian with unsharp masking goes Frame to
    // One, One to Two, Two to One, so the result is in One.
    const auto pass = [&](const auto &Filter) {
        Filter(*last, *next);
        last = next;
        next = next == &one ? &two : &one;
    };
    if (R.Bilateral)
        pass([&](const TBitmap32 &A, TBitmap32 &B) {
            cpurgb::Bilateral(A, B, N.Radius, RgbSpatialSigma, RgbColourSigma);
        });
    if (R.Median)
        pass([](const TBitmap32 &A, TBitmap32 &B) { cpurgb::Median3x3(A, B); });
    if (R.Gaussian) {
        pass([&](const TBitmap32 &A, TBitmap32 &B) { cpurgb::GaussianPass(A, B, N.Radius, false); });
        pass([&](const TBitmap32 &A, TBitmap32 &B) { cpurgb::GaussianPass(A, B, N.Radius, true); });
    }
    if (R.Convolution)
        pass([&](const TBitmap32 &A, TBitmap32 &B) { cpurgb::Convolution(A, B, S.TypeCoreConvolution); });
    if (R.Unsharp)
        pass([&](const TBitmap32 &A, TBitmap32 &B) {
            cpurgb::UnsharpMasking(A, B, S.Radius, RgbThreshold, S.Strength);
        });
    // Storage is exchanged, not copied; the work picture is left with the frame's old pixels. If
    // no pass ran, last still points to Frame and nothing is exchanged.
    if (last != &Frame)
        Frame.ExchangeStorage(last == &one ? one : two);
}
} // namespace

bool RGBFiltersWanted(const TSharpnessFilter &S, const TNoiseReductionFilter &N)
{
    // A first gate on the radius alone; RGBRequestsFor then decides by each filter's own
    // parameter.
    const bool sharpness = S.FilterType != sftNone && S.FilterType != sftSharpen;
    return (N.FilterType != nftNone && N.Radius > 0) || (sharpness && S.Radius > 0);
}

bool RGBFiltersOnGpu()
{
    // Asked in this order: learning that GL is software costs no driver load.
    return !GLSoftware() && GLAvailable();
}

// The caller's pointer owns the thread and the result is borrowed from it. A null result goes
// straight into TRGBFilterRun, where it selects the processor.
TThreadRGBFilters *RGBFilterThread(std::unique_ptr<TThreadRGBFilters> &Thread)
{
    if (!RGBFiltersOnGpu())
        return nullptr;
    if (!Thread)
        Thread = std::make_unique<TThreadRGBFilters>(nullptr);
    return Thread.get();
}

TRGBFiltersDone RunRGBFilters(TBitmap32 &Frame, const TSharpnessFilter &S, const TNoiseReductionFilter &N,
                              const TRGBFilterRun &Run)
{
    if (Frame.Empty() || !RGBFiltersWanted(S, N))
        return TRGBFiltersDone::Nothing;
    // A type this version does not know is left out; the other choice still runs.
    const bool known = RGBTypesKnown(S, N);
    if (!known)
        applog::LogW(QStringLiteral("RunRGBFilters: sharpness type %1 or noise type %2 is not known; the "
                                    "filter is left out")
                         .arg(int(S.FilterType))
                         .arg(int(N.FilterType)));
    const TRGBRequests requests = RGBRequestsFor(S, N);
    if (!(requests.Bilateral || requests.Median || requests.Gaussian || requests.Convolution ||
          requests.Unsharp))
        return known ? TRGBFiltersDone::Nothing : TRGBFiltersDone::LeftOut;
    TRGBFiltersDone done = TRGBFiltersDone::LeftOut;
    if (Run.Thread != nullptr && GpuRGBPasses(Frame, S, N, requests, Run)) {
        done = TRGBFiltersDone::Gpu;
    } else {
        // An exception, such as a failed allocation, costs the filter and not the caller's frame,
        // which still holds its original pixels.
        try {
            CpuRGBPasses(Frame, S, N, requests, Run.Work);
            done = TRGBFiltersDone::Cpu;
        } catch (...) {
            LogSwallowedException("RunRGBFilters");
        }
    }
    // With an unknown type the answer is LeftOut even if the other choice's filter ran and changed
    // Frame.
    return known ? done : TRGBFiltersDone::LeftOut;
}
