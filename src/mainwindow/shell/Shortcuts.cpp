// Key combinations of the menu items: the window has no native menu bar, so the keys go to the
// bar's drop-down menus here, in the bar's order, before the focused control sees them.
#include "platform/vcl/Menus.h"
#include "src/foundation/KeyShortCut.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/MenuBarPart.h"

void TMainForm::FormShortCut(TWMKey &Msg, bool &Handled)
{
    UpdatePasteCommand();
    if (Msg.CharCode == 0)
        return;
    const TShortCut keys = KeyShortCut(Msg);
    if (!Handled && FMenuBar->RunShortCut(keys))
        Handled = true;
}
