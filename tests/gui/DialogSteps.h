#pragma once
// The standard dialogs the stories answer: the colour dialog.
#include "GuiDriver.h"

#include <QColor>
#include <QString>

namespace gui
{

// Clicks Swatch, which opens the colour dialog, types Colour into its HTML box and takes it with
// OK; returns once the dialog has gone.
void ChooseColour(TGuiDriver &D, const QString &Swatch, const QColor &Colour);

} // namespace gui
