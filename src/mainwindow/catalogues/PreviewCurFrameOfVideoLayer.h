#pragma once
// The picture the effect thumbnails start from when a video layer is the effects page's target:
// the frame its preview player shows, or its picture when nothing alters the layer.
#include <cstdint>
#include <functional>

class TBitmap32;
class TPlayerVideoLayers;
class TTimeLineModel;
struct TPreviewCurFrameRec;

struct TVideoLayerFrameSources {
    TTimeLineModel *TimeLine = nullptr;
    // The preview's video layer players; null when there are none.
    TPlayerVideoLayers *Players = nullptr;
    // Asked when the layer's player is not there yet: the caller tries again shortly.
    std::function<void()> RetryLater;
};

// Fills Rec with the picture of video layer track Index at Position (microseconds). A record that
// holds that layer and position already stays. Main thread only; elsewhere nothing happens.
void UpdatePreviewCurFrameOfVideoLayer(const TVideoLayerFrameSources &Sources, TPreviewCurFrameRec &Rec,
                                       int32_t Index, int64_t Position);
