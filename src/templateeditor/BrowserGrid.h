#pragma once
// Thumbnails spread evenly across a browser: as many columns as fit, the spare width shared out
// as the gaps between them.
#include <cstdint>

struct TBrowserGrid {
    int32_t HorizBorder = 0;
    int32_t Columns = 1; // 0: as many as fit
};

// Width: the browser's client width less its scroll bar; Border: the room its soft shadow takes.
TBrowserGrid BrowserGridFor(int32_t Width, int32_t ThumbWidth, int32_t Border);
