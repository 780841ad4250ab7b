/*
 * Fits a window into a monitor's area, each axis by itself, and skips the work while the area
 * equals the last one fitted to, which the caller stores.
 */
#include "src/postcard/WindowFit.h"

namespace postcard
{

TRect FitWindowToArea(const TRect &Window, const TRect &Area)
{
    TRect out = Window;
    if (Window.Height() > Area.Height()) {
        out.Top = Area.Top;
        out.Bottom = Area.Bottom;
    }
    if (Window.Width() > Area.Width()) {
        out.Left = Area.Left;
        out.Right = Area.Right;
    }
    return out;
}

bool FitWindowToWorkArea(TRect &Window, const TRect &Area, TRect &LastArea)
{
    if (Area == LastArea)
        return false;
    Window = FitWindowToArea(Window, Area);
    LastArea = Area;
    return true;
}

} // namespace postcard
