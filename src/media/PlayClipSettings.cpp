/*
 * Maps a motion type to the project's easing routine for it; linear motion, or a value without a
 * case, returns t unchanged.
 */
#include "src/media/PlayClipSettings.h"

#include "src/project/layers/EditorUtils.h"

float EaseMotion(TMotionType M, float t)
{
    switch (M) {
    case mtSineInOut:
        return EaseSineInOut(t);
    case mtBounceOut:
        return EaseBounceOut(t, 1.3f);
    case mtBounceInOut:
        return EaseBounceInOut(t, 1.3f);
    case mtCubicIn:
        return EaseCubicIn(t);
    case mtCubicOut:
        return EaseCubicOut(t);
    case mtLinear:
        break;
    }
    return t;
}
