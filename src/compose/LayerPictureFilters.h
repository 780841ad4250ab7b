#pragma once
// What a layer track does to its picture once it is read: sharpness and noise filters, censor
// areas and colour improvements. The preview's layer document and the export's run the same passes.
#include "platform/rtl/Types.h"
#include "src/effects/RGBFilters.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TLayerTrack;
class TThreadRGBFilters;

namespace compose
{

struct TLayerPictureFilters {
    // The GPU filter thread, made on first need where the filters run as shaders.
    std::unique_ptr<TThreadRGBFilters> *Thread = nullptr;
    // Longest wait for one GPU pass; on time-out the processor filters the picture.
    uint32_t TimeoutMs = 5000;
    // Frame duration (ms) the censor areas are drawn with.
    int32_t CensorFrameDuration = 0;
    // Run while waiting for the filter thread (the main thread serves its queue there).
    std::function<void()> WhileWaiting;
    // The picture before and after the GPU passes, at the size they ran at; false has the processor
    // filter the picture instead.
    std::function<bool(const TBitmap32 &Before, const TBitmap32 &After)> AcceptGpuOutput;
    // The processor's work pictures, kept for the next picture; null uses fresh ones.
    TRGBWork *Work = nullptr;
};

// Track's filters, censors and improvements on Picture, in place. False when a chosen sharpness or
// noise filter was left out (logged).
bool FilterLayerPicture(TBitmap32 &Picture, const TLayerTrack &Track, TLayerPictureFilters &Filters);

// The size a layer picture of Size is sharpness and noise filtered at: landscape and square pictures at most
// 1920 x 1080, portrait ones 1080 x 1920, reduced by their height when it is over, else by their width.
TPoint LayerFilterSize(TPoint Size);

// GPU filtering that gave black where the picture had colour: an opaque non-black pixel of Before
// is black in After, and After has no opaque non-black pixel at all.
bool GpuFilterOutputFailed(const TBitmap32 &Before, const TBitmap32 &After);
// The major OpenGL version of a version text ("4.5 Mesa" gives 4); 1 when it has no full stop.
int32_t GLMajorVersion(const QString &Version);

} // namespace compose
