#pragma once
// Lists of files: folder listings by kind, dropped paths sorted by kind, dropped folders walked for
// media, and the media files a project uses (for the project folder export).
#include "platform/rtl/Types.h"
#include "src/foundation/ProgramConsts.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TProjectVideoEditor;
class TTimeLineModel;
class TControl;
class TImageEnMView;
class TPanel;
class TWinControl;
class TVyqProjectView;

// Kept parallel to a list of file names.
using TFilesProperty = std::vector<TFileProperty>;

// Tags of the export media list.
constexpr int32_t MediaTagVideo = 0;
constexpr int32_t MediaTagPhoto = 1;
constexpr int32_t MediaTagSound = 2;
constexpr int32_t MediaTagLayerPicture = 11;

struct TTaggedFile {
    QString FileName;
    int32_t Tag = 0;
};
using TTaggedFiles = std::vector<TTaggedFile>;

// Appends to List the bare names of the files in Folder whose extension belongs to Kind (0 video,
// 1 picture, 3 ".png", 4 ".jpg", 5 ".png" and ".gif", 6 ".mp3", 7 ".vpt", other kinds none) and
// one property record each; returns how many files the folder holds, listed or not (0 when it
// cannot be read).
int32_t GetFolderFilesByKind(const QString &Folder, QStringList &List, int32_t Kind,
                             TFilesProperty &Properties);

// Appends the media files under Folder, its subfolders included, in name order. A folder reached a
// second time (through a link) is not walked again.
void CollectDroppedFolderMedia(const QString &Folder, QStringList &MediaFiles, QStringList &AudioFiles);

// The media the project uses, each path once (compared without regard to case), tagged.
void CollectProjectMediaFiles(const TProjectVideoEditor &Editor, const TTimeLineModel &TimeLine,
                              TTaggedFiles &List);
// The picture files of the view's picture layers that are no stickers, tagged 11.
void CollectPictureLayerFiles(const TVyqProjectView *View, TTaggedFiles &List);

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

// The nearest panel above Control (its parents only) whose click handler is set; null for none.
TPanel *FindClickablePanel(const TControl *Control);
// Labels and panels inside Container take the click handler of their nearest clickable enclosing
// panel, so that a click anywhere on a panel's face acts as a click on the panel.
void ShareParentPanelClicks(TWinControl *Container);
// A point in the window's client co-ordinates, relative to its top-left corner with the frame.
TPoint ClientToWindowOffset(const TWinControl *Window, TPoint Point);
