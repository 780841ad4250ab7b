#pragma once
// Text categories of the add-text browser without a window: the category names file (one INI
// section per UI language, keys in display order, values the captions), the catalogue that puts
// the preset pictures into categories, and the new-item badge drawn over a preset.
#include "platform/gr32/GR32.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The key of the category that shows every text preset.
inline constexpr const char *kAllTextCategory = "all_text";

struct TTextCategoryNames {
    // Category keys in display order.
    QStringList Keys;
    // "key=caption" for every key whose caption is not blank (captions trimmed).
    QStringList Captions;
};

// The keys and captions of the Language section of FileName (lower-cased), the "english" section
// when the file has none of that name; nothing for a missing file.
TTextCategoryNames LoadTextCategoryNames(const QString &FileName, const QString &Language);

// Per category (CategoryCount of them), the lower-cased picture names the catalogue file lists for
// it, in file order. A line is "<category index> <picture file name>"; lines with a blank at the
// start or none, an index outside the categories, or a picture missing from PresetsFolder (names
// compared without case) are skipped. A missing file leaves every category empty.
std::vector<QStringList> LoadTextPresetsCatalogue(const QString &FileName, int32_t CategoryCount,
                                                  const QString &PresetsFolder);

// Whether Name + ".png" is listed under category Index; false for an index outside the catalogue.
bool IsTextPresetInCategory(const std::vector<QStringList> &Catalogue, int32_t Index, const QString &Name);

// Whether the chosen category key shows every preset: none chosen, or the all-texts key.
bool TextCategoryShowsAll(const QString &Key);

// The name a preset's new-item mark is kept under: its bottom text lower-cased, with the presets
// folder path (lower-cased) taken out wherever it appears.
QString NewTextStyleKey(const QString &BottomText, const QString &PresetsFolder);

// The picture of the "new" badge.
QImage NewItemBadgeImage();

// Where the badge goes on a drawn item: the item's right edge minus the badge width, 2 px down.
TPoint NewItemBadgePosition(const TRect &ItemRect, int32_t BadgeWidth);

// The timeline's vertical scroll position that brings the layer rows back into view while a text
// is dragged (the layers row scrolled up under the ruler, or too far up for a short timeline);
// none while they are in view. The rows are given in timeline client pixels; positions start at 0.
std::optional<int32_t> TextDragTimelineScroll(int32_t LayersTop, int32_t LayersBottom, int32_t RulerHeight,
                                              int32_t TimelineHeight);

// The stroke width a dropped text gets: what the contour slider gives at position 2, for a slider
// of maximum Max and scale Tag (taken as at least 1).
float DroppedTextStrokeWidth(int32_t Max, int32_t Tag);
