/*
 * Lightens a colour by a round trip through Qt's floating-point HSL.
 */
#include "platform/vcl/GraphUtil.h"

#include <QColor>

#include <algorithm>

TColor GetHighLightColor(TColor Color, int32_t Luminance)
{
    const TColor rgb = ColorToRGB(Color);
    const QColor c(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    float h = 0, s = 0, l = 0;
    c.getHslF(&h, &s, &l);
    l = std::clamp(l + float(Luminance) / 240.0f, 0.0f, 1.0f);
    // Qt reports hue -1 for greys; 0 serves as well, their saturation being zero.
    const QColor out = QColor::fromHslF(h < 0 ? 0 : h, s, l);
    return RGB(uint8_t(out.red()), uint8_t(out.green()), uint8_t(out.blue()));
}
