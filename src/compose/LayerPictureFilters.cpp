// A layer track's passes on its picture, for the preview and the export alike.
#include "src/compose/LayerPictureFilters.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/RGBFilters.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/media/VideoLayerConverter.h"
#include "src/project/BlurredBackground.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/LayerTrack.h"

#include <algorithm>

namespace
{

int32_t RoundPx(double Value)
{
    return int32_t(Round(Value));
}

} // namespace

TPoint compose::LayerFilterSize(TPoint Size)
{
    const int32_t w = Size.X, h = Size.Y;
    if (w <= 0 || h <= 0)
        return Size;
    const TPoint limit = w >= h ? TPoint{1920, 1080} : TPoint{1080, 1920};
    if (w <= limit.X && h <= limit.Y)
        return Size;
    if (h > limit.Y)
        return TPoint{std::max(1, RoundPx(double(w) * limit.Y / h)), limit.Y};
    return TPoint{limit.X, std::max(1, RoundPx(double(h) * limit.X / w))};
}

namespace
{

// The GPU set on at most a full-HD copy that is scaled back, on the thread where it runs as shaders,
// else on the processor.
bool RGBPasses(TBitmap32 &Picture, const TLayerFilters &Set, compose::TLayerPictureFilters &F)
{
    TRGBFilterRun run;
    run.Thread = RGBFilterThread(*F.Thread);
    run.TimeoutMs = F.TimeoutMs;
    run.WhileWaiting = F.WhileWaiting;
    run.AcceptGpuOutput = F.AcceptGpuOutput;
    run.Work = F.Work;
    const TSharpnessFilter &s = Set.FSharpnessFilter;
    const TNoiseReductionFilter &n = Set.FNoiseReductionFilter;
    if (!RGBFiltersWanted(s, n))
        return true;
    const TPoint size{Picture.Width(), Picture.Height()};
    const TPoint work = compose::LayerFilterSize(size);
    if (work == size)
        return RunRGBFilters(Picture, s, n, run) != TRGBFiltersDone::LeftOut;
    TBitmap32 reduced;
    ResizeBitmap32To(&Picture, &reduced, work.X, work.Y, false);
    // The GPU's picture is judged at the size it was made.
    const TRGBFiltersDone done = RunRGBFilters(reduced, s, n, run);
    if (done == TRGBFiltersDone::Gpu || done == TRGBFiltersDone::Cpu)
        ResizeBitmap32To(&reduced, &Picture, size.X, size.Y, false);
    return done != TRGBFiltersDone::LeftOut;
}

} // namespace

namespace compose
{

bool FilterLayerPicture(TBitmap32 &Picture, const TLayerTrack &Track, TLayerPictureFilters &F)
{
    if (Picture.Width() <= 0 || Picture.Height() <= 0)
        return true;
    bool ran = true;
    const TLayerImproveData &improve = Track.LayerImproveData;
    if (improve.Filters && F.Thread != nullptr) {
        const TSharpnessFilter &sharp = improve.Filters->FSharpnessFilter;
        // The GPU set runs on at most a full-HD copy that is scaled back, on the GPU or the
        // processor alike, so that a film looks the same on both; the plain sharpening runs on the
        // picture itself.
        TLayerFilters gpu = *improve.Filters;
        if (sharp.FilterType == sftSharpen)
            gpu.FSharpnessFilter.FilterType = sftNone;
        TLayerFilters cpu = *improve.Filters;
        cpu.FNoiseReductionFilter.FilterType = nftNone;
        if (sharp.FilterType != sftSharpen)
            cpu.FSharpnessFilter.FilterType = sftNone;
        if (!RGBPasses(Picture, gpu, F))
            ran = false;
        if (!ImproveLayerFrame(*F.Thread, cpu, Picture, F.TimeoutMs, F.WhileWaiting, F.Work))
            ran = false;
    }

    if (Track.Censors && Track.Censors->Active())
        Track.Censors->DrawCensure(Picture, 0, F.CensorFrameDuration, 0, false, false);

    if (IsLayerImproveActive(improve, true)) {
        TVideoEffectsManager colour;
        colour.SetLayerImprovement(improve);
        colour.SetEffectRect(TRect{0, 0, Picture.Width(), Picture.Height()});
        colour.OnOutputPaint(Picture, false);
    }
    return ran;
}

bool GpuFilterOutputFailed(const TBitmap32 &Before, const TBitmap32 &After)
{
    TPoint at{-1, -1};
    // The finder answers false when it found one.
    if (FindNonBlackPixel32(at, Before) || at.X < 0 || at.Y < 0)
        return false;
    if (at.X >= After.Width() || at.Y >= After.Height())
        return false;
    if ((After.Pixel(at.X, at.Y) & 0x00FFFFFF) != 0)
        return false;
    TPoint any{-1, -1};
    return FindNonBlackPixel32(any, After);
}

int32_t GLMajorVersion(const QString &Version)
{
    const qsizetype dot = Version.indexOf(QLatin1Char('.'));
    if (Version.isEmpty() || dot < 0)
        return 1;
    bool ok = false;
    const int32_t major = Version.left(dot).trimmed().toInt(&ok);
    return ok ? major : 1;
}

} // namespace compose
