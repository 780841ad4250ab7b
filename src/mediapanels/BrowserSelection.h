#pragma once
// Selection and drag gestures the footage and sound browsers share: Ctrl toggles a thumbnail in
// the selection, a Shift release selects a range from the anchor, a drag takes the selected
// thumbnails, and the drag window follows the cursor.
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <vector>

class TFormDrag;
class TImageEnMView;

namespace mediapages
{

// Rebuilds the selection without Index, adding it when it was not among them.
void ToggleSelected(TImageEnMView &View, int32_t Index);
// A release without a drag: unless Shift is held the thumbnail under (X, Y) becomes the anchor;
// with Shift and a selection, every thumbnail from the anchor (the first selected one when there is
// none) to the one under the point is selected.
void ReleaseSelection(TImageEnMView &View, TShiftState Shift, int32_t X, int32_t Y, int32_t &Anchor);
// The thumbnails a drag takes: the selected ones, or the current one.
std::vector<int32_t> DraggedIndexes(const TImageEnMView &View);
// The drag window at the cursor (Client, in View's coordinates) less the press offsets.
void PlaceDragWindow(TFormDrag &Form, const TImageEnMView &View, const TPoint &Client, int32_t OffsetX,
                     int32_t OffsetY, int32_t Width, int32_t Height);

} // namespace mediapages
