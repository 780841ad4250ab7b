#pragma once
// Geometry and drawing rules shared by the still preparation of a clip (its photo, title or GIF
// frame framed in the project's aspect) and the blurred margins of fitted clip frames. Sizes are
// pixels; rounding is half to even.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <cstdint>

class TBitmap32;
class TVideo;

namespace render
{

// The canvas a still is framed on: the frame in the project's aspect (Ratio), or, in a DVD export,
// the frame's width in the disc's aspect (DvdRatio). A ratio with a part below 1 gives the frame.
TPoint StillFramingCanvas(int32_t FrameW, int32_t FrameH, TPoint Ratio, bool Dvd, TPoint DvdRatio);
// A picture taller than 2160 brought into 3840 x 2160, its width following Ratio when Ratio is set.
void LimitStillSize(TBitmap32 &Picture, TPoint Ratio);
// A picture smaller than the frame on both sides enlarged, aspect kept, to touch the frame.
void UpscaleStillToFrame(TBitmap32 &Picture, int32_t FrameW, int32_t FrameH);

// The largest picture a pan-zoom over Bgn..End (parts of the picture, 0..1) needs for a FrameW x
// FrameH output, turned by Angle degrees as loaded: its smallest window then still covers the
// frame on one side, so no output pixel is enlarged. Never above 11520 on a side.
TPoint PanZoomLoadBound(TFloatRect Bgn, TFloatRect End, int32_t FrameW, int32_t FrameH, int32_t Angle);

// Picture shrunk, aspect kept, to fit Bound when it is larger on a side; an opaque one straight into
// its new size, with no copy of the large one. False when it was not shrunk.
bool ShrinkStillToFit(TBitmap32 &Picture, TPoint Bound);

// The compositor's blurred margins (compose::DrawBlurredMargins) with the clip's blur settings.
bool DrawClipBlurredMargins(const TVideo &Video, int32_t Tp, const TBitmap32 &Picture, TBitmap32 &Target);

} // namespace render
