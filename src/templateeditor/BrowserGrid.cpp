/*
 * Finds how wide the gaps are when whole thumbnails fill a browser row.
 */
#include "src/templateeditor/BrowserGrid.h"

TBrowserGrid BrowserGridFor(int32_t Width, int32_t ThumbWidth, int32_t Border)
{
    TBrowserGrid grid;
    const int32_t room = Width - Border;
    if (ThumbWidth <= 0 || room < ThumbWidth)
        return grid;
    const int32_t columns = room / ThumbWidth;
    // Room 480 and thumbnails of 150: 3 columns, 30 spare over 4 gaps, 7 each.
    grid.HorizBorder = (room % ThumbWidth) / (columns + 1);
    grid.Columns = 0;
    return grid;
}
