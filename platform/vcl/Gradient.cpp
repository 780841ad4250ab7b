/*
 * Keeps a one-pixel-wide ramp picture in step with its two colours. Each setter stores its value
 * and calls Changed, which rebuilds at once or, inside an update block, leaves the rebuild to the
 * outermost EndUpdate.
 */
#include "platform/vcl/Gradient.h"

TGradient::TGradient()
{
    BuildPattern();
}

void TGradient::SetStyle(TGradientStyle Value)
{
    FStyle = Value;
    Changed();
}

void TGradient::SetColorBegin(TColor Value)
{
    FColorBegin = Value;
    Changed();
}

void TGradient::SetColorEnd(TColor Value)
{
    FColorEnd = Value;
    Changed();
}

void TGradient::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FPending)
        BuildPattern();
}

void TGradient::Changed()
{
    if (FUpdateCount > 0)
        FPending = true;
    else
        BuildPattern();
}

void TGradient::BuildPattern()
{
    FPending = false;
    const TColor a = ColorToRGB(FColorBegin), b = ColorToRGB(FColorEnd);
    FPattern = QImage(1, PatternSize, QImage::Format_ARGB32);
    for (int32_t y = 0; y < PatternSize; ++y) {
        // The weights add up to 255 and the extra 127 rounds to nearest: from 255 to 0, row 1
        // gives (255 * 254 + 127) / 255 = 254.
        const auto mix = [y](uint8_t from, uint8_t to) {
            return (from * (PatternSize - 1 - y) + to * y + (PatternSize - 1) / 2) / (PatternSize - 1);
        };
        FPattern.setPixel(0, y,
                          qRgb(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                               mix(GetBValue(a), GetBValue(b))));
    }
}
