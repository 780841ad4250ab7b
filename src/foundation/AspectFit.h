#pragma once
// Placing a picture of a given aspect into a target rectangle, in whole pixels.
#include "platform/rtl/Types.h"

#include <cstdint>

// Largest rectangle of the aspect aw:ah inside the target. hAlign: 0 left, 1 right, other centre;
// vAlign: 0 top, 1 bottom, other centre. A non-positive aspect or an empty target gives the target.
TRect FitAspectInRectAligned(const TRect &target, int32_t aw, int32_t ah, int32_t hAlign, int32_t vAlign);

// Smallest rectangle of the aspect aw:ah that covers the whole target, centred on it.
TRect FitAspectInRect(const TRect &target, int32_t aw, int32_t ah);
