#pragma once
// Lists of files: folder listings by kind, dropped paths sorted by kind, dropped folders walked for
// media, and the media files a project uses (for the project folder export).
#include "platform/rtl/Types.h"
#include "src/foundation/ProgramConsts.h"
#include "src/sharedforms/FolderFiles.h"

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

// Appends the media files under Folder, its subfolders included, in name order. A folder reached a
// second time (through a link) is not walked again.
void CollectDroppedFolderMedia(const QString &Folder, QStringList &MediaFiles, QStringList &AudioFiles);

// The media the project uses, each path once (compared without regard to case), tagged.
void CollectProjectMediaFiles(const TProjectVideoEditor &Editor, const TTimeLineModel &TimeLine,
                              TTaggedFiles &List);
// The picture files of the view's picture layers that are no stickers, tagged 11.
void CollectPictureLayerFiles(const TVyqProjectView *View, TTaggedFiles &List);

// The nearest panel above Control (its parents only) whose click handler is set; null for none.
TPanel *FindClickablePanel(const TControl *Control);
// Labels and panels inside Container take the click handler of their nearest clickable enclosing
// panel, so that a click anywhere on a panel's face acts as a click on the panel.
void ShareParentPanelClicks(TWinControl *Container);
// A point in the window's client co-ordinates, relative to its top-left corner with the frame.
TPoint ClientToWindowOffset(const TWinControl *Window, TPoint Point);
