#pragma once
// The pan-zoom editors as the stories reach them: the first clip's motion, the tool button that opens
// an editor, a preset picked in it, and the main preview compared at the clip's start and near its end.
#include "GuiDriver.h"

#include <QColor>
#include <QString>

namespace gui
{

// The first clip's motion as "apply index name"; empty without a clip.
QString FirstClipMotion(TGuiDriver &D);

// Selects the first clip on the timeline and opens Editor (the window's name) with the pan-zoom tool
// button; expects its views and its Preview control to show Colour and its controls wholly on the
// window.
void OpenPanZoomEditor(TGuiDriver &D, const QString &Editor, const QString &Preview, const QColor &Colour);

// Picks the preset below the custom entry in Editor's preset list, then OK; returns once it closed.
void PickFirstPresetAndOk(TGuiDriver &D, const QString &Editor);

// How far (in pixels, over its edges) the brightest part of the main preview moves between the first
// clip's start and three quarters of it, the play head set by clicks on the ruler; expects the start
// to show Colour.
int PreviewChangeOverClip(TGuiDriver &D, const QColor &Colour, const QString &Shot);

} // namespace gui
