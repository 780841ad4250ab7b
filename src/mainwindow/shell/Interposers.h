#pragma once
// Helpers the main window applies to its own controls, and the program's private fonts.
#include "platform/vcl/Controls.h"

// Gives every panel placed in Container, and every panel nested in such a panel, the click
// handler Click unless it has one of its own. Other controls are neither changed nor searched.
void AssignPanelsClick(TWinControl *Container, const TNotifyEvent &Click);

// The fonts in the program's "Resources/Fonts/" folder, for this process only: added at start,
// taken out again at the end.
void MainFormFontsInitialization();
void MainFormFontsFinalization();
