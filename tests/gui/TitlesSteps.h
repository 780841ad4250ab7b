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

// The dialog that offers a new title's texts, when it comes, is applied as it is.
void ApplyTitleTexts(TGuiDriver &D);

// Row of the title categories column chosen by a click, once the column shows.
void ChooseTitleCategory(TGuiDriver &D, int Row);

} // namespace gui
