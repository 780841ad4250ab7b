#pragma once
// Keeping a stored crop rectangle inside its picture; shared by the crop dialog and the wizards.
#include "platform/rtl/Types.h"

struct TCropInfo;

// Keeps the rectangle inside a Bound.X x Bound.Y picture: a width below 1 or too wide becomes the
// whole width, the left edge at most Bound.X - W, then at least 0; the same for the height. A
// rectangle touching the far edge stays there, so it keeps its last column and row.
void BoundCropRect(TCropInfo &Crop, const TPoint &Bound);
// BoundCropRect within the record's SrcSize when both its parts are at least 1, else within S.
void BoundStoredCrop(TCropInfo &Crop, const TPoint &S);
