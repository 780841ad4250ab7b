#pragma once
// The program's A/B variant text: chosen once at start, handed to the usage tracking, and read by
// the export commands. "expdialog=1" selects the older create-video dialog, any other text the
// save-video wizard.
#include <QString>

extern QString ExportDialogVariant;

// The variant stored for this user: the minute of the date kept under the user's key, written with
// the current time when missing; an even minute gives "expdialog=1", an odd one "expdialog=2".
QString ChooseExportDialogVariant();
// Whether the export commands use the older create-video dialog.
bool OlderExportDialogChosen();
