#pragma once
// States the stories wait for before they look or go on: a clicked clip become the current one, a
// button enabled, the preview still, a menu gone after its command, pictures of given colours drawn.
#include "GuiDriver.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace gui
{

// Waits until clip Index is the timeline's current clip, as a click on its box makes it.
void WaitClipCurrent(TGuiDriver &D, int32_t Index);

// Waits until the main window's control Name takes clicks (enabled).
void WaitMainControlEnabled(TGuiDriver &D, const QString &Name);

// Clicks the edit Name, waits for it to take the keys, types Text over what it held and leaves it
// with Tab.
void TypeIntoField(TGuiDriver &D, const QString &Name, const QString &Text);

// Waits until the main preview has done what it was asked (no seek, position or picture update
// pending) and shows the same picture on two looks in a row; gives that picture.
QImage WaitPreviewStill(TGuiDriver &D);

// Waits until no menu is shown: the menu of the last command has closed.
void WaitMenusClosed(TGuiDriver &D);

// Waits until each of Colours (within Tolerance in every channel) covers more than MinShare of the
// screen box Box: the thumbnails or the picture of those colours are drawn there.
void WaitBoxShows(TGuiDriver &D, const QString &What, const QRect &Box, const std::vector<QColor> &Colours,
                  double MinShare, int TimeoutMs = 15000, int Tolerance = 40);

} // namespace gui
