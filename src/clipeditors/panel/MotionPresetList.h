#pragma once
// What the panel's motion browser lists and selects, without windows: the no-motion and custom
// cells, then the preset pictures present in the orientation's folder with their captions, and the
// cell that shows a clip's motion.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TVideoItem;
struct TPanZoomInfo;

namespace MotionPresetList
{

constexpr int32_t PresetCount = 8;
// The cells before the presets.
constexpr int32_t NoMotionItem = 0;
constexpr int32_t CustomItem = 1;
constexpr int32_t FirstPresetItem = 2;

// 0 horizontal set, 1 vertical set.
constexpr int32_t OrientHorz = 0;
constexpr int32_t OrientVert = 1;

// "Resources/PanZoomPresets/Horz/" or ".../Vert/", relative to the program folder.
QString PresetSubFolder(int32_t Orient);

// True for the kinds that take a motion: video files and photos.
bool TakesMotion(const TVideoItem &Item);
// The clip's picture size as the browser measures it (a video's frame, a photo's picture), turned
// by the clip's rotation.
TPoint ShownPictureSize(const TVideoItem &Item);
// The vertical set for a picture narrower than high, else the horizontal one.
int32_t OrientationOf(const TVideoItem &Item);
// The size a preset is fitted to: a video's frame, a photo's original picture.
TPoint PresetPictureSize(const TVideoItem &Item);

// The cell height for Captions (line breaks as CR LF): 104 when none has a line break, else grown by the
// tallest caption. LineHeight is one line of the form's font. Captions empty: Current (the height stays).
int32_t CellHeightFor(const QStringList &Captions, int32_t LineHeight, int32_t Current);

struct TMotionItem {
    // Empty for the no-motion and custom cells; the preset picture's full path otherwise.
    QString FileName;
    QString Caption;
};
// The cells of the browser: no motion, custom, then "Preset<k>.png" of Folder for k = 1..Count when
// it exists. A caption the catalogue lacks stays empty.
std::vector<TMotionItem> ListItems(const QString &Folder, int32_t Count, const QStringList &Captions);

// The cell showing the clip's motion: 0 without motion; PresetIndex when it is custom or names a
// cell whose picture matches PresetName; else the first cell from 1 whose picture has PresetName's
// base name; else Restored.
int32_t ItemOfMotion(const TPanZoomInfo &Info, const std::vector<TMotionItem> &Items, int32_t Restored);

} // namespace MotionPresetList
