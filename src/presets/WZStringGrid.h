#pragma once
// The device grid of the preset chooser: a string grid that scrolls one row per wheel step and
// ignores single presses, so a click marks nothing (the chooser's hover mark is the selection).
#include "platform/vcl/Grids.h"

#include <functional>

namespace wz
{

using TMouseWheelUpDownEvent =
    std::function<void(TObject *Sender, TShiftState Shift, TPoint MousePos, bool &Handled)>;

class TWZStringGrid : public TStringGrid
{
public:
    explicit TWZStringGrid(TComponent *AOwner);

    // Raised by the wheel steps before OnMouseMove; MousePos in screen coordinates.
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

    // Public for the chooser's tests, which drive the wheel without a mouse.
    bool DoMouseWheelDown(TShiftState Shift, const TPoint &MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const TPoint &MousePos) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
    bool AfterWheel(bool Down, TShiftState Shift, const TPoint &MousePos);
};

} // namespace wz
