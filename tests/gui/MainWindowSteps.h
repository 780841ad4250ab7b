#pragma once
// The main window as the stories look at it: the form itself and the timeline's boxes on the screen.
#include "GuiDriver.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>

class TMainForm;
struct TRect;

namespace gui
{

// The program's main window; null before it is made. Main thread only.
TMainForm *Main();

// The first clip's stored effects text, read on the window's thread; empty without a clip.
QString FirstClipEffects(TGuiDriver &D);

// A rectangle of the timeline control, on the screen. Main thread only.
QRect ToScreen(TMainForm &F, const TRect &R);

// The clip's box on the slide row, on the screen; empty when it is not shown.
QRect SlideRowBox(TGuiDriver &D, int32_t Index);
// The same, with a failed expectation when the clip is not shown.
QRect ExpectedSlideRowBox(TGuiDriver &D, int32_t Index);

// The transition box after the clip on the slide row, on the screen, with a failed expectation when it
// is not shown.
QRect ExpectedTransitionBox(TGuiDriver &D, int32_t Index);

// Ctrl and the wheel over the timeline, a step at a time (eight at most), until WideEnough holds.
void ZoomTimelineIn(TGuiDriver &D, const std::function<bool()> &WideEnough);

// The first edit offers the undo hint; it is closed so that it covers nothing.
void CloseUndoHint(TGuiDriver &D);

// A start without a project opens on the start screen: an empty project is started from it, as a
// user does (New project, then Project from scratch). Nothing happens when the window opened on the
// editor (a project on the command line). Every story starts with it but the start screen's own.
void PassStartScreen(TGuiDriver &D);

// A point on the music row right of its header, on the screen, in the row's shown part (the
// timeline may show only its top).
QPoint MusicRowPoint(TGuiDriver &D, int X);

} // namespace gui
