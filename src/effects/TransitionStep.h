#pragma once
// One step of a numbered transition, drawn through the transition pack's style table.
#include <cstdint>

class TBitmap;

// Puts the mask blend into the pack's 60 mask styles, once per process; later calls do nothing.
// Everything that draws from the style table calls it before its first step.
void InstallMaskTransitions();

// Draws the step at Progress (0..1; NaN and values outside are clamped) of style Effect into Target,
// which holds the outgoing frame, from Source, the incoming one, over the area common to
// Width x Height and both bitmaps. At the end of the transition Source is copied to Target. Style 177
// runs backwards and is drawn on Source before the copy, so Source changes too. Mask is the grey mask
// picture of the mask styles 181..240 (null takes TransitionMask); the others never see it. A style
// outside 1..240 cross-fades. Failures are logged, never raised.
void DrawTransitionStep(double Progress, TBitmap &Target, TBitmap &Source, int32_t Width, int32_t Height,
                        int32_t Effect, TBitmap *Mask);

// The weight of the incoming frame (0 the outgoing frame .. 256 the incoming one) that
// DrawTransitionStep gives every channel at Progress when style Effect is a plain cross-fade, so the
// blend can be done on other pictures; -1 for any other style.
int32_t CrossFadeWeight(double Progress, int32_t Effect);
