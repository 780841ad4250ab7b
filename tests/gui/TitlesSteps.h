#pragma once
// Steps on the titles page that several stories take.
#include "GuiDriver.h"

#include <QPoint>
#include <QString>

namespace gui
{

// The screen point at the middle of a browser's thumbnail Index, once the browser shows it.
QPoint BrowserCellCentre(TGuiDriver &D, const QString &Browser, int Index);

// Project > Add text opens the titles page; a double click on the first text style adds the text, and
// the dialog that follows a new text (when it comes) is answered with its Apply button.
void AddTextThroughTitlesPage(TGuiDriver &D);

// A click on row Row of the title categories, waiting until the row is chosen.
void ChooseTitleCategory(TGuiDriver &D, int Row);

} // namespace gui
