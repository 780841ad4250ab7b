#pragma once
// The preview's layer pictures after they are read: the layer track's filters, censors and colour
// improvements on each picture the layer document loads, the first frames of video layers after a
// project load, and the small thumbnails the timeline shows on layer tracks.
#include "platform/rtl/Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class QString;
class TLayerTrack;
class TMainForm;
class TThreadRGBFilters;
class TVyqImage;
class TVyqLayer;
class TVyqLayerPicture;
class TlayersList;

// The thumbnail size of a picture layer whose picture, brought to the layer's proportions, is
// Size: portrait ones fit 32 x 28 (1 x 34 when a 34 high one would be under a pixel wide),
// landscape and square ones fit 28 x 28.
TPoint PictureLayerThumbnailSize(TPoint Size);

class TLayerPreviews
{
public:
    // Installs the hook on the window's layer document.
    explicit TLayerPreviews(TMainForm &Form);
    // Stops and joins the filter thread.
    ~TLayerPreviews();
    TLayerPreviews(const TLayerPreviews &) = delete;
    TLayerPreviews &operator=(const TLayerPreviews &) = delete;

    // The document's image-load hook.
    void OnLoadVyqImageFile(TVyqImage *VyqImage);
    // Each video layer of Layers takes its track's video data and shows its frame at ACurrentTime.
    void UpdateVideoLayers(TlayersList *Layers, int64_t ACurrentTime, bool AUpdareMimiPreview);
    void UppadePreviewLayer(TVyqLayerPicture *VyqLayer, TLayerTrack *LayerTrack);
    // May run on the visible-layer thread.
    void UppadePreviewVideoLayer(TVyqLayer *VyqLayer, TLayerTrack *LayerTrack);

    // A sharpness or noise filter was chosen: the next GPU-filtered picture on the main thread is
    // checked for black output.
    void SetGpuFilterCheckPending(bool Value) { FGpuFilterCheckPending = Value; }
    bool GpuFilterCheckPending() const { return FGpuFilterCheckPending; }
    // Tells the user that the GPU filters gave black output: an old OpenGL (major version below 3 by
    // GLVersion) or a card that does not support them.
    void TellGpuFilterFailure(const QString &GLVersion);

private:
    TMainForm &FForm;
    std::unique_ptr<TThreadRGBFilters> FThreadRGBFilters;
    // One picture at a time on the filter thread.
    std::mutex FFilterLock;
    std::atomic<bool> FGpuFilterCheckPending{false};
};
