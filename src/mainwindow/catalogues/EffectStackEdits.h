#pragma once
// The effects page's edits of a clip's effect stack, window-free. The stack lives in the clip item's
// EffectsData text; each edit is one undo step, dropped when the text did not change, and sets the
// clip's effect, improve and rotate marks on the timeline.
#include "src/mainwindow/editing/EditTransaction.h"

#include <QString>
#include <cstdint>

class THistoryVEManager;
class TProjectVideoEditor;
class TVideoEffectsManager;
class TVideoLayerTrack;

// Stores Stack into clip Clip. False when the clip is missing or its text stayed the same.
bool StoreClipEffects(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                      TVideoEffectsManager &Stack, TEditStep Step = TEditStep::New);
// Loads clip Clip's stack into Stack (system effects too); an empty text clears it.
void LoadClipEffects(const TProjectVideoEditor &Editor, int32_t Clip, TVideoEffectsManager &Stack);
// The preset file takes the place of the clip's image effects; its rotation and flips stay. The
// category row and preset position are kept in the stack for the page to show them again.
bool ApplyPresetToClip(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                       const QString &PresetFile, int32_t CategoryIndex, int32_t PresetIndex);
// The strength (0..100) of the clip's stack; a drag's later writes join its first step.
bool SetClipEffectsStrength(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                            int32_t Strength, TEditStep Step = TEditStep::New);
// The clip's image effects go; rotation and flips stay.
bool ClearClipEffects(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip);

// A video layer's stack lives in its track's EffectsData; each edit is one layer step.
// Loads the layer's stack into Stack (system effects too); an empty text clears it.
void LoadLayerEffects(const TVideoLayerTrack &Layer, TVideoEffectsManager &Stack);
// Stores Stack into the layer. False when its text stayed the same.
bool StoreLayerEffects(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer,
                       TVideoEffectsManager &Stack, TEditStep Step = TEditStep::New);
bool ApplyPresetToLayer(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer,
                        const QString &PresetFile, int32_t CategoryIndex, int32_t PresetIndex);
bool SetLayerEffectsStrength(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer,
                             int32_t Strength, TEditStep Step = TEditStep::New);
// The layer's image effects go; a stack left with nothing active is stored as the empty text.
bool ClearLayerEffects(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer);

// The clip marks a stack gives.
struct TEffectMarks {
    bool Effect = false;  // an enabled image effect other than rotation, flips and curves
    bool Improve = false; // an enabled curves effect
    bool Rotate = false;  // an enabled rotation among the system effects
};
TEffectMarks EffectMarksOf(const TVideoEffectsManager &Stack);
