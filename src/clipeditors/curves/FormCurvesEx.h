#pragma once
// The curves editors of a clip: what opening reads of the clip's effect stack and what saving writes
// back. The windows edit a private copy of the stack; only saving changes the clip, as one undo step.
#include <cstdint>

class TClipEditorsHost;
class TCurvesEffect;
class TVideoEffectsManager;
class TVideoItem;

// The stack's curves effect; a stack without one gets a disabled one at identity, appended.
TCurvesEffect &EnsureCurvesEffect(TVideoEffectsManager &Manager);
// The clip's turn in quarter turns (0..3) from its enabled rotate effects.
int32_t RotateQuarterTurns(const TVideoEffectsManager &Manager);
// Loads the clip's stack with its system effects, with a curves effect (EnsureCurvesEffect).
TCurvesEffect &LoadClipCurvesStack(const TVideoItem &Item, TVideoEffectsManager &Manager);
// Saving: Window (the window's curves effect) is marked preloaded and enabled only when its curves
// differ from identity, then copied into the working stack of the main window and stored into the
// clip, one undo step. Without a host (or without a working stack) the clip's stored stack is
// rewritten directly.
void StoreClipCurves(TVideoItem &Item, TCurvesEffect &Window, TClipEditorsHost *Host);
