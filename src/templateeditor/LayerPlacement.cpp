#include "src/templateeditor/LayerPlacement.h"

#include <algorithm>

TFloatRect FitLocationToPage(TFloatRect Box, const TFloatRect &Page)
{
    const float height = Box.Bottom - Box.Top;
    if (height == 0)
        return Box;
    const float ratio = (Box.Right - Box.Left) / height;
    if (Box.Left < Page.Left || Box.Right > Page.Right) {
        Box.Left = std::max(Box.Left, Page.Left);
        Box.Right = std::min(Box.Right, Page.Right);
        const float newHeight = (Box.Right - Box.Left) / ratio;
        const float shift = (height - newHeight) / 2;
        Box.Top += shift;
        Box.Bottom -= shift;
    }
    if (Box.Top < Page.Top || Box.Bottom > Page.Bottom) {
        const float width = Box.Right - Box.Left;
        Box.Top = std::max(Box.Top, Page.Top);
        Box.Bottom = std::min(Box.Bottom, Page.Bottom);
        const float newWidth = (Box.Bottom - Box.Top) * ratio;
        const float shift = (width - newWidth) / 2;
        Box.Left += shift;
        Box.Right -= shift;
    }
    return Box;
}
