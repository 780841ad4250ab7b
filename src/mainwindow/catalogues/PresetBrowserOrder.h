#pragma once
// The order of the effect preset browser: in the favourites two fixed presets lead, then a name
// "<..>" comes first and the rest follow by natural order of their display names.
#include <QString>

class TPresetNameLists;

// The base names of the two presets the favourites always show first.
inline constexpr const char *kPinnedPresetFirst = "83002952530127531";
inline constexpr const char *kPinnedPresetSecond = "83002952721697171";

// Negative when preset file A goes before B, positive when after, 0 when alike. Favourites is true
// in the favourites category; a display name is the user's name, else the catalogue's, else empty.
int32_t ComparePresetFiles(const QString &FileA, const QString &FileB, bool Favourites,
                           const TPresetNameLists &Names);
