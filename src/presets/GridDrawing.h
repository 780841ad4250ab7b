#pragma once
// Drawing helpers of the preset chooser's lists, also used by the export dialog's quality page and
// the files panel: an aligned text, an aligned 32-bit picture and a gradient rectangle.
#include "platform/rtl/Types.h"
#include "platform/vcl/Gradient.h"

#include <QString>

#include <cstdint>

class TCanvas;
class TBitmap32;

namespace wz
{

// Alignment: 0 left, 1 right, 2 centre. Layout: 0 top, 1 bottom, 2 centre. The text goes inside a
// 2-pixel margin on a clear background; one line ends in "..." when it does not fit, and wrapped
// text starts at the top.
void DrawTextAligned(TCanvas &Canvas, const QString &Text, const TRect &Rect, int32_t Alignment,
                     int32_t Layout, bool WordWrap);
// The picture at its own size, placed in Rect (2 pixels in from the side for left and right); a
// blending picture blends by its alpha, any other covers what it lands on. Nothing for null.
void DrawBitmapAligned(TCanvas &Canvas, const TRect &Rect, const TBitmap32 *Bitmap, int32_t Alignment,
                       int32_t Layout);
// Rect filled with the ramp from ColorBegin to ColorEnd, through the one gradient object shared by
// every call (main thread only).
void DrawGradientRect(TCanvas &Canvas, const TRect &Rect, TColor ColorBegin, TColor ColorEnd,
                      TGradientStyle Style = TGradientStyle::gsLinearV);

} // namespace wz
