#include "src/mediapanels/BrowserSelection.h"

#include "platform/views/ImageEnMView.h"
#include "src/sharedforms/FormDrag.h"

#include <algorithm>

namespace mediapages
{

void ToggleSelected(TImageEnMView &View, int32_t Index)
{
    std::vector<int32_t> Selected = View.MultiSelectedImages();
    const auto It = std::find(Selected.begin(), Selected.end(), Index);
    if (It != Selected.end())
        Selected.erase(It);
    else
        Selected.push_back(Index);
    View.Deselect();
    View.SelectImages(Selected);
}

void ReleaseSelection(TImageEnMView &View, TShiftState Shift, int32_t X, int32_t Y, int32_t &Anchor)
{
    const int32_t End = View.ImageAtPos(X, Y);
    if (!Shift.Contains(ssShift)) {
        Anchor = End;
        return;
    }
    if (View.MultiSelectedImagesCount() == 0 || End < 0)
        return;
    const int32_t Start = Anchor >= 0 ? Anchor : View.MultiSelectedImages().front();
    std::vector<int32_t> Range;
    for (int32_t I = std::min(Start, End); I <= std::max(Start, End); ++I)
        Range.push_back(I);
    View.Deselect();
    View.SelectImages(Range);
}

std::vector<int32_t> DraggedIndexes(const TImageEnMView &View)
{
    std::vector<int32_t> Taken = View.MultiSelectedImages();
    if (Taken.empty() && View.SelectedImage() >= 0)
        Taken.push_back(View.SelectedImage());
    return Taken;
}

void PlaceDragWindow(TFormDrag &Form, const TImageEnMView &View, const TPoint &Client, int32_t OffsetX,
                     int32_t OffsetY, int32_t Width, int32_t Height)
{
    const TPoint Cursor = View.ClientToScreen(Client);
    Form.SetBounds(Cursor.X - OffsetX, Cursor.Y - OffsetY, Width, Height);
}

} // namespace mediapages
