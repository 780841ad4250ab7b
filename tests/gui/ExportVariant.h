#pragma once
// The export dialog a story's user has: the variant is stored in the home at the first start and
// chosen from it at each start after. A phase stores the one its story needs before a later start.
#include "GuiDriver.h"

namespace gui
{

// Stores the variant of the older create-video dialog (Older) or of the save-video wizard; it
// counts from the program's next start.
void StoreExportDialogVariant(TGuiDriver &D, bool Older);

} // namespace gui
