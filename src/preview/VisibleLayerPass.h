#pragma once
// The state of the project's overlay layers at one project time: shown or faded, animation phase
// and progress, GIF frame; and the interval around that time in which none of it changes. Window-free:
// the main window's preview and the postcard wizard's run the same pass.
#include <cstdint>
#include <functional>
#include <mutex>

class TLayerTrack;
class TVyqLayer;
class TlayersList;

struct TVisibleLayerPassInput {
    TlayersList *TextLayers = nullptr;  // the text-and-picture row
    TlayersList *VideoLayers = nullptr; // the video-layer row
    bool TextLayersOn = true;           // the rows' show switches
    bool VideoLayersOn = true;
    TVyqLayer *Active = nullptr;                // the layer selected in the view
    const TLayerTrack *SelectedTitle = nullptr; // the track selected on the text row
    int64_t ProjectDuration = 0;
    // Each layer is written under this lock (the view paints under it); may be null.
    std::mutex *LayerLock = nullptr;
    // Sets a GIF picture layer's time (ms from its start); called without the lock held.
    std::function<void(TVyqLayer *Layer, int32_t Time)> SetGifTime;
};

// One pass for Pos (ms). On return Prev <= Pos < Next and nothing changes strictly between them,
// or Prev = 0 and Next = the project duration when nothing changes after Pos.
void VisibleLayerPass(const TVisibleLayerPassInput &In, int64_t Pos, int64_t &Prev, int64_t &Next);
