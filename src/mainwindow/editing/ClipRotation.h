#pragma once
// Quarter turns of storyboard clips: a clip's turn is the state of its effect stack's system rotate
// effects, stored in the item's effect text.
#include <cstdint>
#include <vector>

class THistoryVEManager;
class TProjectVideoEditor;
class TVideoEffectsManager;

// Turns every selected clip by Degrees (90 clockwise, -90 counter-clockwise) as one undo step; an
// explicit picture rectangle turns with it. The clips turned, in index order (none without a
// current clip).
std::vector<int32_t> RotateSelectedClips(TProjectVideoEditor &Editor, THistoryVEManager *History,
                                         TVideoEffectsManager &Manager, int32_t Degrees);
// Takes the turn off clip Index as one undo step; false (and no step) when it had none.
bool ResetClipRotation(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoEffectsManager &Manager,
                       int32_t Index);
