#pragma once
// The standard dialogs the stories answer, the colour dialog, and the volume box of the options windows.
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

} // namespace gui
