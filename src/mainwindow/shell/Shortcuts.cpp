// Key combinations of the menu items: the window has no native menu bar, so the keys go to the
// bar's drop-down menus here, in the bar's order, before the focused control sees them.
#include "platform/vcl/Menus.h"
#include "src/mainwindow/MainForm.h"

bool TMainForm::IsShortCut(uint16_t Key, TShiftState Shift)
{
    return FormShortCut(Key, Shift);
}

bool TMainForm::FormShortCut(uint16_t Key, TShiftState Shift)
{
    UpdatePasteCommand();
    if (Key == 0)
        return false;
    uint16_t mods = 0;
    if (Shift.Contains(ssShift))
        mods |= scShift;
    if (Shift.Contains(ssCtrl))
        mods |= scCtrl;
    if (Shift.Contains(ssAlt))
        mods |= scAlt;
    const TShortCut keys = ShortCut(Key, mods);
    for (const THorizMenuItem &h : HorizMenuItems)
        if (h.PopupMenu && h.PopupMenu->IsShortCut(keys))
            return true;
    return false;
}
