/*
 * Turns the small alignment codes of callers into draw-text flags or pixel offsets, and paints
 * gradients through one object that lives as long as the program. The three helpers work
 * separately and only draw on the canvas they are given.
 */
#include "src/presets/GridDrawing.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/vcl/DrawText.h"

namespace wz
{

namespace
{

// Built on first use; it keeps the style and colours of the last call, so a drawing must set all
// three.
TGradient &SharedGradient()
{
    static TGradient gradient;
    return gradient;
}

} // namespace

void DrawTextAligned(TCanvas &Canvas, const QString &Text, const TRect &Rect, int32_t Alignment,
                     int32_t Layout, bool WordWrap)
{
    uint32_t flags = Alignment == 1 ? DT_RIGHT : Alignment == 2 ? DT_CENTER : DT_LEFT;
    flags |= Layout == 1 ? DT_BOTTOM : Layout == 2 ? DT_VCENTER : DT_TOP;
    flags |= WordWrap ? DT_WORDBREAK | DT_NOCLIP : DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS;
    // The style is not put back, so the caller's brush stays clear afterwards.
    Canvas.Brush().Style = bsClear;
    const TRect inner{Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2};
    DrawTextEx(Canvas, Text, inner, flags);
}

void DrawBitmapAligned(TCanvas &Canvas, const TRect &Rect, const TBitmap32 *Bitmap, int32_t Alignment,
                       int32_t Layout)
{
    if (!Bitmap || Bitmap->Empty())
        return;
    const int32_t w = Rect.Width(), h = Rect.Height();
    const int32_t bw = Bitmap->Width(), bh = Bitmap->Height();
    // In a cell 100 wide, a picture 32 wide starts at 2, 66 or 34. Vertically there is no margin.
    const int32_t x = Alignment == 0 ? 2 : Alignment == 1 ? w - bw - 2 : (w - bw) / 2;
    const int32_t y = Layout == 0 ? 0 : Layout == 1 ? h - bh : (h - bh) / 2;
    if (Bitmap->DrawMode() == dmBlend)
        Canvas.Draw(Rect.Left + x, Rect.Top + y, *Bitmap);
    else
        Canvas.Draw(Rect.Left + x, Rect.Top + y, Bitmap->Image().convertToFormat(QImage::Format_RGB32));
}

void DrawGradientRect(TCanvas &Canvas, const TRect &Rect, TColor ColorBegin, TColor ColorEnd,
                      TGradientStyle Style)
{
    TGradient &gradient = SharedGradient();
    gradient.BeginUpdate();
    gradient.SetStyle(Style);
    gradient.SetColorBegin(ColorBegin);
    gradient.SetColorEnd(ColorEnd);
    gradient.EndUpdate();
    Canvas.StretchDraw(Rect, gradient.Pattern());
}

} // namespace wz
