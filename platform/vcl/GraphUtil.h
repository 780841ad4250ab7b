#pragma once
// Colour helpers of the window layer.
#include "platform/rtl/Types.h"

#include <cstdint>

// The colour with its lightness raised by Luminance steps of the 0..240 hue-lightness-saturation
// scale (kept at 240 at most); hue and saturation stay.
TColor GetHighLightColor(TColor Color, int32_t Luminance = 19);
