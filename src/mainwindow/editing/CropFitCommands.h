#pragma once
// How a clip's or a layer's picture fills the frame: the crop of a layer kept inside its source
// before the crop window opens, the layer's new place after a crop, and the fit and stretch of the
// selected clips.
#include "platform/gr32/GR32.h"

#include <cstdint>
#include <vector>

class THistoryVEManager;
class TProjectVideoEditor;
struct TComposeItem;
struct TVLCropInfo;

namespace CropFit
{

// The stored crop kept inside SrcSize: a width or height out of 1..size becomes the whole size, and
// the corner moves back inside (the left one short of the edge, as the crop window expects).
void NormalizeLayerCrop(TVLCropInfo &Crop);

// Where a layer at Location goes after its crop changed from Old to New: the crop's shape kept
// against the layer's size, or the source's shape when the crop went off.
TFloatRect LayerLocationAfterCrop(const TFloatRect &Location, const TVLCropInfo &Old, const TVLCropInfo &New);

// Frame placement modes of a clip.
constexpr int32_t PlacementStretch = 0;
constexpr int32_t PlacementFit = 1;

struct TPlacementResult {
    // Slides whose video or photo took the mode, in slide order.
    std::vector<int32_t> Changed;
    // Slides whose pan-zoom or blurred background went off with it.
    std::vector<int32_t> Reshaped;
};

// Every selected video or photo clip takes Tp (fit or stretch) as one undo step; its pan-zoom goes
// off, and a stretch also drops the blurred background that only a fitted picture shows. Clips
// already in that mode, titles and slides change nothing, and a run that changes nothing leaves no
// record.
TPlacementResult SetSelectedClipsPlacement(TProjectVideoEditor &Editor, THistoryVEManager *History,
                                           int32_t Tp);

// True when a player that opened a clip with Opened shows it otherwise than Now asks: its crop,
// placement, pan-zoom, blurred background or background colour changed since.
bool PreviewPictureDiffers(const TComposeItem &Opened, const TComposeItem &Now);

} // namespace CropFit
