#pragma once
// Drop and inner shadows of a picture with straight alpha: the picture's alpha blurred, moved and
// tinted. The blur is a Gaussian whose radius is Radius pixels.
#include "platform/imageio/IEBitmap.h"

#include <cstdint>

// Enlarges Bmp so that a shadow Radius pixels soft and moved by (OffsetX, OffsetY) fits beside the
// picture, and puts that shadow under it. Intensity (0..100) is the shadow's opacity in percent.
// A picture without an alpha channel is taken as opaque; Bmp ends with an alpha channel.
void IEAddSoftShadow(TIEBitmap &Bmp, double Radius, int32_t OffsetX, int32_t OffsetY, TRGB Color,
                     int32_t Intensity);
// Darkens the inside of the picture's shape along its edges, as if its outline cast a shadow of
// Color into it from the side (OffsetX, OffsetY) points away from. The size stays.
void IEAddInnerShadow(TIEBitmap &Bmp, double Radius, int32_t OffsetX, int32_t OffsetY, TRGB Color);
