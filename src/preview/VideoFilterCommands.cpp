/*
 * Turns a clip's colour settings into four text commands, three for the hue filter and one for eq;
 * the overload for stored values adds the automatic correction and hands over to the first.
 */
#include "src/preview/VideoFilterCommands.h"

#include "src/project/VideoItem.h"

#include <numbers>

std::vector<TLiveFilterCommand> VideoFilterCommands(int32_t Brightness, int32_t Contrast, int32_t Saturation,
                                                    int32_t Hue)
{
    // QString::number ignores the locale: the filters read a point whatever the user's settings.
    const auto Num = [](double V) { return QString::number(V, 'g', 15); };
    // Brightness 25, saturation -50, hue 100 and contrast 20 give 2.5, 0.5, 3.14159265358979 and
    // 1.2.
    return {{QStringLiteral("hue"), QStringLiteral("b"), Num(Brightness / 10.0)},
            {QStringLiteral("hue"), QStringLiteral("s"), Num(Saturation / 100.0 + 1)},
            {QStringLiteral("hue"), QStringLiteral("H"), Num(Hue / 100.0 * std::numbers::pi)},
            {QStringLiteral("eq"), QStringLiteral("contrast"), Num(Contrast / 100.0 + 1)}};
}

std::vector<TLiveFilterCommand> VideoFilterCommands(const TUpdateVideo &Values)
{
    const int32_t Add = Values.AutoContrastAndSatur ? 20 : 0;
    return VideoFilterCommands(Values.Brightness, Values.Contrast + Add, Values.Saturation + Add, Values.Hue);
}
