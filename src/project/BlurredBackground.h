#pragma once
// Drawing a picture that does not fill its frame over blurred copies of its own edges, turning and
// mirroring frame-relative rectangles, and small helpers of the clip settings.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <cstdint>

class TBitmap32;
struct TLayerImproveData;

struct TBlurInfo {
    bool UseBackgroundBlur = false;
    double BlurRadius = 6.0;
    double BlurScale = 1.0;
    bool BlurFlip = false;
    uint8_t BlurTransparent = 127;
    // The output frame size the margins are built for.
    TPoint OutRatio{-1, -1};
};

// Draws Picture centred on Target; the left and right margins (or, when the picture is as wide as
// the target, the top and bottom ones) are filled from its blurred, stretched edges. The picture is
// drawn even when filling the margins fails.
void DrawOnBlurredBackground(const TBlurInfo &BlurInfo, const TBitmap32 &Picture, TBitmap32 &Target);

// Turns a rectangle in frame fractions 0..1 by a multiple of 90 degrees (clockwise for positive
// angles); any other angle leaves it unchanged. 270 turns as -90, -270 as 90.
void TurnNormalizedRect(TFloatRect &Rect, int32_t Angle);
// The turn of TurnNormalizedRect after a mirror: on a quarter turn FlipVert mirrors left-right and
// FlipHorz top-bottom. Angle 0 (or a full turn) returns the rectangle unchanged.
void RotateNormalizedRect(TFloatRect &Rect, int32_t Angle, bool FlipHorz, bool FlipVert);

// Whether the colour settings (or, unless IgnoreFilters, the filters) change the picture.
bool IsLayerImproveActive(const TLayerImproveData &Data, bool IgnoreFilters);

// Binary method; 0 for (0, 0), B for (0, B). Callers pass non-negative values.
int32_t GreatestCommonDivisor(int32_t A, int32_t B);
