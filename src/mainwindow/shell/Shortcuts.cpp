// Key combinations of the menu items: the window has no native menu bar, so the keys go to the
// bar's drop-down menus here, in the bar's order, before the focused control sees them.
#include "platform/vcl/Menus.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/MenuBarPart.h"

void TMainForm::FormShortCut(TWMKey &Msg, bool &Handled)
{
    UpdatePasteCommand();
    if (Msg.CharCode == 0)
        return;
    uint16_t mods = 0;
    if (Msg.Shift.Contains(ssShift))
        mods |= scShift;
    if (Msg.Shift.Contains(ssCtrl))
        mods |= scCtrl;
    if (Msg.Shift.Contains(ssAlt))
        mods |= scAlt;
    const TShortCut keys = ShortCut(Msg.CharCode, mods);
    if (!Handled && FMenuBar->RunShortCut(keys))
        Handled = true;
}
