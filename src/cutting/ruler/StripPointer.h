#pragma once
// The pointer routing the cutting ruler and the censor strip share: the panel hands a press, move
// and release to its block around its own handling and repaints as a drag needs; the wheel zooms
// with Ctrl and scrolls six small steps without keys.
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <optional>

class TStripPointer
{
public:
    // Block takes MouseDown, MouseMove, MouseUp; Inherited runs the panel's own handling.
    template <class TBlock, class TInherited>
    void Down(TBlock &Block, TInherited &&Inherited, TMouseButton Button, TShiftState Shift, int32_t X,
              int32_t Y)
    {
        FButton = Button;
        Inherited();
        Block.MouseDown(Button, Shift, X, Y);
        FDown = !Shift.Contains(ssDouble);
    }
    // Answers, when the pointer really moved, whether the whole panel is to repaint (no drag) or only
    // what the block marked.
    template <class TBlock, class TInherited>
    std::optional<bool> Move(TBlock &Block, TInherited &&Inherited, TShiftState Shift, int32_t X, int32_t Y)
    {
        Block.MouseMove(Shift, X, Y);
        Inherited();
        const TPoint at{X, Y};
        const bool moved = !(at == FLast);
        FLast = at;
        return moved ? std::optional<bool>(!FDown) : std::nullopt;
    }
    template <class TBlock, class TInherited>
    void Up(TBlock &Block, TInherited &&Inherited, TMouseButton Button, TShiftState Shift, int32_t X,
            int32_t Y)
    {
        Block.MouseUp(Button, Shift, X, Y);
        FDown = false;
        Inherited();
    }
    // Block takes ScaleUp, ScaleDown; Bar is the strip's scroll bar; Rescaled lays the panel out
    // after a zoom.
    template <class TBlock, class TBar, class TRescaled>
    static void Wheel(TBlock &Block, TBar &Bar, TShiftState Shift, int32_t WheelDelta, TRescaled &&Rescaled)
    {
        const bool down = WheelDelta < 0;
        if (Shift.Contains(ssCtrl)) {
            if (down)
                Block.ScaleDown();
            else
                Block.ScaleUp();
            Rescaled();
        } else if (Shift.Empty() && Bar.Visible()) {
            Bar.SetPosition(Bar.Position() + (down ? 6 : -6) * Bar.SmallChange());
        }
    }

    bool Pressed() const { return FDown; }
    TMouseButton Button() const { return FButton; }

private:
    TMouseButton FButton = mbLeft;
    bool FDown = false;
    TPoint FLast{0, 0};
};
