/*
 * Orders two preset files by trying the pinned presets on their base names first, then comparing
 * the display names looked up for them.
 */
#include "src/mainwindow/catalogues/PresetBrowserOrder.h"

#include "src/mainwindow/catalogues/EffectPresetNames.h"
#include "src/project/layers/EditorUtils.h"

namespace
{

bool IsPinned(const QString &BaseName)
{
    return BaseName == QLatin1String(kPinnedPresetFirst) || BaseName == QLatin1String(kPinnedPresetSecond);
}

} // namespace

int32_t ComparePresetFiles(const QString &FileA, const QString &FileB, bool Favourites,
                           const TPresetNameLists &Names)
{
    const QString a = PresetBaseName(FileA);
    const QString b = PresetBaseName(FileB);
    if (Favourites) {
        // Two different pinned presets skip this rule and are ordered by display name like the
        // rest; the rule only puts a pinned preset before others.
        const bool bothPinned = IsPinned(a) && IsPinned(b) && a != b;
        if (!bothPinned) {
            if (IsPinned(a))
                return -1;
            if (IsPinned(b))
                return 1;
        }
    }
    const QString nameA = Names.PresetName(a);
    const QString nameB = Names.PresetName(b);
    const QString up = QStringLiteral("<..>");
    if (nameA == up)
        return -1;
    if (nameB == up)
        return 1;
    return CompareNaturalText(nameA, nameB, false);
}
