#pragma once
// The standard dialogs the stories answer, the colour dialog, the volume box of the options windows and
// the save-video wizard.
#include "GuiDriver.h"

#include <QColor>
#include <QString>

#include <functional>

namespace gui
{

// Clicks Swatch, which opens the colour dialog, types Colour into its HTML box and takes it with
// OK; returns once the dialog has gone.
void ChooseColour(TGuiDriver &D, const QString &Swatch, const QColor &Colour);

// Types Percent into the volume box of a clip's panel or a track's options and leaves it; returns once
// Reached holds (What says what is awaited), expecting the volume bar to look different.
void TypeVolume(TGuiDriver &D, int Percent, const QString &What, const std::function<bool()> &Reached);

// Waits for the save-video wizard, names the file Name in Folder, saves and closes the wizard from its
// final page; ShotOpen (unless empty) is taken when the wizard shows, ShotDone on the final page.
void SaveThroughVideoWizard(TGuiDriver &D, const QString &Name, const QString &Folder,
                            const QString &ShotOpen, const QString &ShotDone);

} // namespace gui
