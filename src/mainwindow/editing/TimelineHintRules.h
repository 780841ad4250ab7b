#pragma once
// Where the timeline's first-use hints point, when their timers may show them, and the small
// pictures the layer rows draw on their tracks.
#include "platform/rtl/Types.h"

#include <cstdint>

class TBitmap32;
class TLayerTrack;
class TlayersList;

// The cutting hint's target in timeline client pixels: a 67-pixel square centred on the first
// visible slide's transition area, reaching 23 pixels above the slide.
TRect CuttingHintTarget(const TRect &SlideRect, const TRect &TransitionRect);

// What a balloon hint's timer does on a tick: keep polling, stop, or stop and show its balloon.
enum class THintTick { Wait, Stop, Show };
struct THintGates {
    bool AnchorEnabled = false;
    // The undo hint or another balloon is up.
    bool OtherHintVisible = false;
    bool MainWindowActive = false;
    // The hint is wanted (its flag, and for the overlay-video hint its project conditions).
    bool Wanted = false;
};
THintTick BalloonTick(const THintGates &Gates);

// The clip an ended add batch selects, and the cutting hint's state it moves on: the batch's first
// clip when it has one (the hint's state then 1); after a shown hint (2) the first clip (state
// back to 1); else the last clip.
int32_t BatchSelection(int32_t FirstAdded, int32_t ClipCount, int32_t &CuttingHintState);

// The thumbnail's size for a picture W x H: a video 34 high at its proportions; a picture fitted
// into 32 x 28 (portrait) or 28 x 28, or 1 x 34 when a 34-high one would be under a pixel wide.
// Fit is false only for that 1 x 34 stretch.
struct TThumbnailSize {
    int32_t W = 0;
    int32_t H = 0;
    bool Fit = true;
};
TThumbnailSize LayerThumbnailSize(int32_t W, int32_t H, bool Video);

// Each pixel's alpha is lowered to the blue byte of Mask stretched over Bitmap; colours stay.
void ApplyMaskAlpha(TBitmap32 &Bitmap, const TBitmap32 &Mask);

// Rotation by a video's stored angle in degrees (90, 180, 270 or -90; others none).
void RotateByMetaAngle(TBitmap32 &Bitmap, int32_t Angle);

// The track's thumbnail from its first layer, made in Work; false (the old one kept) when the
// track has no picture layer first or its picture is empty.
bool MakeLayerTrackThumbnail(TLayerTrack &Track, TBitmap32 &Work);
// Every track of the row, in list order.
void MakeLayerThumbnails(TlayersList &Row, TBitmap32 &Work);
