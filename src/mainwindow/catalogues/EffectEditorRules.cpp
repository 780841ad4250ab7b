/*
 * Turns positions and choices of the preset editor's controls into effect settings by plain
 * arithmetic, with no state and no access to the controls.
 */
#include "src/mainwindow/catalogues/EffectEditorRules.h"

#include "src/foundation/TimeTexts.h"

#include <algorithm>
#include <cstdlib>

int32_t PixelBlockSize(int32_t Position)
{
    return Position % 2 != 0 ? Position + 1 : Position;
}

int32_t AutoPixelBlockSize(int32_t Width, int32_t Height)
{
    return std::max(Width / 64, Height / 64);
}

int32_t VignetteOpacity(int32_t Position)
{
    return 255 - Position;
}

int32_t ReversedSpeed(int32_t Maximum, int32_t Position)
{
    return Maximum - Position + 1;
}

int32_t ClampToRange(int32_t Value, int32_t Minimum, int32_t Maximum)
{
    return std::max(Minimum, std::min(Maximum, Value));
}

int32_t HorizLineSpeed(int32_t Speed, int32_t DirectionIndex)
{
    return DirectionIndex == 1 ? std::abs(Speed) : -std::abs(Speed);
}

int32_t PhotoNoisePage(int32_t NoiseIndex)
{
    // The unsigned cast turns -1 into a huge number, so one comparison covers both ends.
    return static_cast<uint32_t>(NoiseIndex) <= 1 ? 0 : 1;
}

QString OldPhotoMaskFile(int32_t Button)
{
    // Buttons count from 1 and the pictures from 0, so button 1 gives 0.jpg.
    return QStringLiteral("Resources/OldPhoto/%1.jpg").arg(Button - 1);
}

QString VignetteMaskFile(int32_t Button)
{
    return QStringLiteral("Resources/Vignette/%1.jpg").arg(Button - 1);
}

// The three slopes meet at 0 (1.0) and 50 (2.0), so the speed never jumps: -50 gives 0.5, 25 gives
// 1.5, 75 gives 3.0.
double OverlaySpeed(int32_t Position)
{
    if (Position <= 0)
        return 1.0 + Position / 100.0;
    if (Position <= 50)
        return 1.0 + Position / 50.0;
    return 2.0 + (Position - 50) / 25.0;
}

QString OverlaySpeedLabel(double Speed)
{
    return FloatToDecimalStr(static_cast<float>(Speed), 2, u'.') + u'x';
}
