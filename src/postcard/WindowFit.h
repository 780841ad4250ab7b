#pragma once
// Keeping the wizard window inside the monitor it stands on: a window higher or wider than the
// monitor's area takes that area's height and top, or width and left, each axis on its own.
#include "platform/rtl/Types.h"

namespace postcard
{

// Window (left, top, right, bottom) fitted into Area; a window that fits keeps its place and size.
TRect FitWindowToArea(const TRect &Window, const TRect &Area);

// The fit after a user move or size ends: nothing while the monitor's work area is the one fitted
// to last (LastArea), else the fitted window, LastArea becoming Area. False when nothing was done.
bool FitWindowToWorkArea(TRect &Window, const TRect &Area, TRect &LastArea);

} // namespace postcard
