/*
 * Paints over the grid's focus outline, lets only double presses reach the base grid and moves the
 * top row by one for a wheel step. Both wheel handlers end in AfterWheel, which raises the
 * matching event and then a mouse move, since other rows now lie under a resting pointer.
 */
#include "src/presets/WZStringGrid.h"

namespace wz
{

TWZStringGrid::TWZStringGrid(TComponent *AOwner) : TStringGrid(AOwner) {}

void TWZStringGrid::Paint()
{
    TStringGrid::Paint();
    // Covers the focus outline of the selected cells with the background.
    const TGridRect sel = Selection();
    const TRect first = CellRect(sel.Left, sel.Top);
    const TRect last = CellRect(sel.Right, sel.Bottom);
    TCanvas &canvas = *Canvas();
    canvas.Pen().Style = psSolid;
    canvas.Pen().Width = 1;
    canvas.Pen().Color = ColorToRGB(Color());
    canvas.Brush().Style = bsClear;
    canvas.Rectangle(first.Left, first.Top, last.Right, last.Bottom);
}

void TWZStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Shift.Contains(ssDouble))
        TStringGrid::MouseDown(Button, Shift, X, Y);
}

bool TWZStringGrid::DoMouseWheelDown(TShiftState Shift, const TPoint &MousePos)
{
    // Scrolls while the last cell is out of view, which gives an empty rectangle, or while its
    // bottom reaches to within 10 pixels of the control's height.
    const TRect last = CellRect(ColCount() - 1, RowCount() - 1);
    if (last.IsEmpty() || last.Bottom >= Height() - 10)
        SetTopRow(TopRow() + 1);
    return AfterWheel(true, Shift, MousePos);
}

bool TWZStringGrid::DoMouseWheelUp(TShiftState Shift, const TPoint &MousePos)
{
    if (TopRow() - 1 >= 0)
        SetTopRow(TopRow() - 1);
    return AfterWheel(false, Shift, MousePos);
}

bool TWZStringGrid::AfterWheel(bool Down, TShiftState Shift, const TPoint &MousePos)
{
    // Handled starts as true, so a step counts as dealt with unless the event clears it.
    bool result = true;
    const TMouseWheelUpDownEvent &event = Down ? OnMouseWheelDown : OnMouseWheelUp;
    if (event)
        event(this, Shift, MousePos, result);
    if (OnMouseMove) {
        const TPoint p = ScreenToClient(MousePos);
        OnMouseMove(this, Shift, p.X, p.Y);
    }
    return result;
}

} // namespace wz
