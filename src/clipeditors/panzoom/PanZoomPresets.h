#pragma once
// The pan-zoom preset catalogue: preset files (start and end rectangles as fractions of the frame,
// an optional motion type) with their thumbnails and drop-down icons in a landscape and a portrait
// folder, and the names file shared by both. Reading goes through TVideoItem::LoadMotionPreset so
// the editors and the clips fit a preset to the project's proportions the same way. Window-free.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/project/layers/ItemMotion.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// "Resources/PanZoomPresets/" under ProgramFolder (which ends with '/').
QString PanZoomPresetsRoot(const QString &ProgramFolder);
// The names file "MotionNamePresets.dat" of the catalogue under ProgramFolder.
QString PanZoomPresetNamesFile(const QString &ProgramFolder);
// Folder + "Preset" N + Ext (".dat", ".png", ".spng"); Folder ends with '/'.
QString PanZoomPresetFileName(const QString &Folder, int32_t N, const QString &Ext);
// The stored name of a preset: its full path with every occurrence of ProgramFolder removed.
QString PanZoomPresetRelativeName(const QString &FullPath, const QString &ProgramFolder);
// Presets 3 and 4 of the landscape folder keep their own proportions when read.
bool PanZoomPresetKeepsProportions(const QString &FileName);

// Writes the two pixel rectangles of views of StartSize and EndSize as a preset file; false when the
// file could not be written or a size is empty.
bool SavePanZoomPreset(const QString &FileName, const TFloatRect &Start, TPoint StartSize,
                       const TFloatRect &End, TPoint EndSize);

// A preset read for a view of a given size: pixel rectangles of the view's bitmap and the motion.
struct TPanZoomPresetRects {
    TFloatRect Start;
    TFloatRect End;
    TMotionType TpMotion = mtLinear;
};
// Reads the preset for a view of ViewSize (after the clip's turn), fitted to the project's aspect
// unless KeepProportions. False, Rects untouched, when the file is missing, unreadable, truncated or
// holds rectangles that are not finite or leave 0..1.
bool LoadPanZoomPreset(const QString &FileName, TPoint ViewSize, bool KeepProportions,
                       TPanZoomPresetRects &Rects);

// The first free number n from 1 of "Preset" n ".dat" in Folder.
int32_t NextFreePanZoomPresetNumber(const QString &Folder);

// One entry of a folder's browser.
struct TPanZoomPresetEntry {
    int32_t Number = 0;
    QString Picture; // "Preset" n ".png"
    QString Preset;  // "Preset" n ".dat"
};
// The folder's presets in browser order: n from 1 until the first missing thumbnail; a thumbnail
// without its preset is skipped and the listing goes on.
std::vector<TPanZoomPresetEntry> ListPanZoomPresets(const QString &Folder);
// The existing drop-down icons "Preset" n ".spng" for n = 1..8, in order (missing ones left out).
QStringList PanZoomPresetIcons(const QString &Folder);
// The display names of Language's section of the names file ("english" when it has none), in file
// order, each trimmed with every "||" replaced by LineBreak; SkipFirst drops the no-motion name.
// Empty when the file is missing.
QStringList PanZoomPresetNames(const QString &NamesFile, const QString &Language, bool SkipFirst,
                               const QString &LineBreak);
