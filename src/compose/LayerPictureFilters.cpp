// A layer track's passes on its picture, for the preview and the export alike.
#include "src/compose/LayerPictureFilters.h"

#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageFilters.h"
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

void GpuPasses(TBitmap32 &Picture, const TLayerFilters &Gpu, compose::TLayerPictureFilters &F)
{
    const TPoint size{Picture.Width(), Picture.Height()};
    const TPoint work = compose::LayerFilterSize(size);
    TBitmap32 before;
    if (F.AcceptGpuOutput)
        before.Assign(Picture);
    if (work == size) {
        ImproveLayerFrame(*F.Thread, Gpu, Picture, F.TimeoutMs, F.WhileWaiting);
    } else {
        TBitmap32 reduced;
        ResizeBitmap32To(&Picture, &reduced, work.X, work.Y, false);
        ImproveLayerFrame(*F.Thread, Gpu, reduced, F.TimeoutMs, F.WhileWaiting);
        ResizeBitmap32To(&reduced, &Picture, size.X, size.Y, false);
    }
    if (F.AcceptGpuOutput && !F.AcceptGpuOutput(before, Picture))
        Picture.Assign(before);
}

} // namespace

namespace compose
{

void FilterLayerPicture(TBitmap32 &Picture, const TLayerTrack &Track, TLayerPictureFilters &F)
{
    if (Picture.Width() <= 0 || Picture.Height() <= 0)
        return;
    const TLayerImproveData &improve = Track.LayerImproveData;
    if (improve.Filters && F.Thread != nullptr) {
        const TSharpnessFilter &sharp = improve.Filters->FSharpnessFilter;
        // The GPU filters run on at most a full-HD copy that is scaled back; the plain sharpening
        // runs on the picture itself, with or without a GPU.
        TLayerFilters gpu = *improve.Filters;
        if (sharp.FilterType == sftSharpen)
            gpu.FSharpnessFilter.FilterType = sftNone;
        TLayerFilters cpu = *improve.Filters;
        cpu.FNoiseReductionFilter.FilterType = nftNone;
        if (sharp.FilterType != sftSharpen)
            cpu.FSharpnessFilter.FilterType = sftNone;
        const TNoiseReductionFilter &noise = gpu.FNoiseReductionFilter;
        const bool gpuWanted =
            (noise.FilterType != nftNone && noise.Radius > 0) ||
            (gpu.FSharpnessFilter.FilterType != sftNone && gpu.FSharpnessFilter.Radius > 0);
        // Without a GPU those filters are left out, and the picture keeps its size.
        if (gpuWanted && GLAvailable())
            GpuPasses(Picture, gpu, F);
        ImproveLayerFrame(*F.Thread, cpu, Picture, F.TimeoutMs, F.WhileWaiting);
    }

    if (Track.Censors && Track.Censors->Active())
        Track.Censors->DrawCensure(Picture, 0, F.CensorFrameDuration, 0, false, false);

    if (IsLayerImproveActive(improve, true)) {
        TVideoEffectsManager colour;
        colour.SetLayerImprovement(improve);
        colour.SetEffectRect(TRect{0, 0, Picture.Width(), Picture.Height()});
        colour.OnOutputPaint(Picture, false);
    }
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
