#pragma once
// The pan-zoom editors as the stories reach them: the first clip's motion, the tool button that opens
// an editor, a preset picked in it, and the main preview compared at the clip's start and near its end.
#include "GuiDriver.h"
#include "GuiPhase.h"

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

// Picks the second preset of Editor's list (it starts zoomed in, so the motion shows at once) and,
// with CheckPreview, expects the editor's Preview control to change with it; then OK, returning
// once the editor closed.
void PickPresetAndOk(TGuiDriver &D, const QString &Editor, const QString &Preview, bool CheckPreview);

// How far (in pixels, over its edges) the brightest part of the main preview moves between the first
// clip's start and three quarters of it, the play head set by clicks on the ruler; expects the start
// to show Colour.
int PreviewChangeOverClip(TGuiDriver &D, const QColor &Colour, const QString &Shot);

// One medium's motion story: Medium is added, the pan-zoom tool opens Editor with it in Preview, a
// preset and OK give it a motion, the project is saved and the program ends; reopened, the project
// keeps the motion. Noun names the medium in the steps' texts ("photo", "clip").
struct TPanZoomStory {
    QString Medium;
    QString Project;
    QString State;
    QString Editor;
    QString Preview;
    QString Noun;
    QColor Colour;
    // The editor's preview shows a chosen preset at once.
    bool PresetInPreview = true;
};

void PanZoomStoryPhase(TGuiDriver &D, const TPhaseContext &C, const TPanZoomStory &S);
void PanZoomStoryReopenPhase(TGuiDriver &D, const TPhaseContext &C, const TPanZoomStory &S);

// The fixture's picture as an ffmpeg filter: a blue field with a white square in the middle and a
// yellow one in a corner, so that a zoom or a pan moves them on the preview.
QString PanZoomFixtureFilter();

} // namespace gui
