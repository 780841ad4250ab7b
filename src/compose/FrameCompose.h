#pragma once
// How one output frame is made from its decoded source picture: colour correction, crop, aspect,
// rotation, position mode, the effect stack and the background, with blurred margins beside a fitted
// video. Reads only a copy of the item's settings, so it may run on any thread.
#include "platform/rtl/Types.h"
#include "src/project/BlurredBackground.h"
#include "src/project/VideoItem.h"

#include <cstdint>

class TBitmap32;
class TQorvQtEffects;
class TVideoEffectsManager;

// The item settings the composition reads, copied when the item is opened.
struct TComposeItem {
    int32_t Kind = 0;
    TCropInfo CropInfo;
    TPositionInfo PositionInfo;
    bool PanZoom = false;
    TBlurInfo BlurInfo;
    TPoint OrigSize{0, 0};
    bool UseBackgroundColor = false;
    TColor BackgroundColor = 0;
    bool HasQtData = false;
    TPoint DARInfo{0, 0};
    TPoint DARUserInfo{0, 0};
};
TComposeItem ComposeItemOf(const TVideoItem &Item);

struct TComposeEnv {
    int32_t FrameWidth = 800, FrameHeight = 450;
    // The context's display aspect of the open video ((1, 1) for pictures) and whether it shows one.
    TPoint DARInfo{1, 1};
    bool IsImage = false;
    bool Paused = true;
    int64_t PTS = 0;
    TVideoEffectsManager *Effects = nullptr; // may be null
    TQorvQtEffects *Qt = nullptr;            // may be null
};

// The height difference the aspect correction removes (d), 0 when none applies.
int32_t AspectDelta(const TBitmap32 &O, const TComposeItem &Item, const TComposeEnv &Env);
// E := the display picture of O. Nothing when O is empty; true when it was composed.
bool ComposeFrame(const TBitmap32 &O, TBitmap32 &E, TComposeItem &Item, const TComposeEnv &Env);
// E := O with only its crop and aspect, fitted and centred on the background at the frame size:
// the quick refresh after a setting changed, without effects.
void ComposePlain(const TBitmap32 &O, TBitmap32 &E, const TComposeItem &Item, const TComposeEnv &Env);
