#pragma once
// Folder listings by kind, thumbnail browser columns and the per-user footage folder, shared by the
// main window and the media panels.
#include "src/foundation/ProgramConsts.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TImageEnMView;

// Kept parallel to a list of file names.
using TFilesProperty = std::vector<TFileProperty>;

// Appends to List the bare names of the files in Folder whose extension belongs to Kind (0 video,
// 1 picture, 3 ".png", 4 ".jpg", 5 ".png" and ".gif", 6 ".mp3", 7 ".vpt", other kinds none) and
// one property record each; returns how many files the folder holds, listed or not (0 when it
// cannot be read).
int32_t GetFolderFilesByKind(const QString &Folder, QStringList &List, int32_t Kind,
                             TFilesProperty &Properties);

// The columns of a thumbnail browser with the spare width shared equally between the gaps.
struct TThumbnailGrid {
    int32_t HorizBorder = 0;
    // -1: as many columns as fit; 1 when not even one fits.
    int32_t GridWidth = -1;
    bool operator==(const TThumbnailGrid &) const = default;
};
struct TThumbnailViewMetrics {
    int32_t ViewWidth = 0;
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    bool HasVertScrollBar = false;
    int32_t ScrollBarWidth = 0;
    bool SoftShadow = false;
    int32_t ThumbWidth = 0;
    int32_t ThumbHeight = 0;
    int32_t VertBorder = 0;
    int32_t SelectionWidth = 0;
    int32_t ImageCount = 0;
};
TThumbnailGrid ThumbnailGridWithBorder(const TThumbnailViewMetrics &M);
// Applies it to a browser (nothing for none) and repaints it.
void AlignImageEnThumbnailsWithBorder(TImageEnMView *View);

// Base + "/QORV Software/Quorvel/Templates/FOOTAGE/BASE/": the thumbnails and downloaded clips of
// the built-in footage categories.
QString GetUserFootageBaseFolder(const QString &Base);
