#pragma once
// The first-use overlays of the transitions and effects pages: a moment after the page opens, once
// per run, the overlay explains dragging a thumbnail onto a clip.
class TMainForm;
class TTimer;

// Arms the page's hint timer unless it was tried in this run.
void ArmTransitionHint(TMainForm &Form);
void ArmEffectsHint(TMainForm &Form);
// The timers (made on first arming), none before.
TTimer *TransitionHintTimer(const TMainForm &Form);
TTimer *EffectsHintTimer(const TMainForm &Form);
