/*
 * Gathers file paths into lists and links panels to the controls on them. A dropped folder is
 * walked recursively and its files sorted by extension into media and sound. The two project
 * collectors walk the timeline's items and tracks, or the layers of a view's pages, and feed one
 * helper that drops empty and repeated paths, so the first tag given to a path stays. Both clear
 * the list they are given, so their results need separate lists. The last functions search upwards
 * for a clickable panel, hand its handler down, and shift a point by the window frame.
 */
#include "src/mainwindow/shell/FileLists.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStyle>
#include <QWidget>

namespace
{

bool IsMediaFile(const QString &Path)
{
    return HasExtensionIn(Path, VideoFileExtensions) || HasExtensionIn(Path, PictureFileExtensions);
}

bool IsSoundFile(const QString &Path)
{
    return HasExtensionIn(Path, AudioFileExtensions);
}

// Adds Path with Tag unless List holds it already, compared without regard to case.
void AddOnce(TTaggedFiles &List, const QString &Path, int32_t Tag)
{
    if (Path.isEmpty())
        return;
    for (const TTaggedFile &f : List)
        if (f.FileName.compare(Path, Qt::CaseInsensitive) == 0)
            return;
    List.push_back({Path, Tag});
}

// Calls itself for each subfolder. Visited is shared by the whole walk and holds canonical paths,
// so one folder reached under two names counts once.
void WalkFolder(const QString &Folder, QStringList &MediaFiles, QStringList &AudioFiles,
                QSet<QString> &Visited)
{
    // Qt returns an empty canonical path for a folder that does not exist, so a broken link ends
    // here.
    const QString canonical = QFileInfo(Folder).canonicalFilePath();
    if (canonical.isEmpty() || Visited.contains(canonical))
        return;
    // Marked before its entries are read: a link inside that points back to this folder or one
    // above it then stops the recursion.
    Visited.insert(canonical);
    const QDir dir(Folder);
    // Files come before subfolders, so a folder's own files are appended ahead of those deeper
    // down. Hidden entries are included.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDir::Name | QDir::IgnoreCase | QDir::DirsLast);
    for (const QFileInfo &e : entries) {
        if (e.isDir()) {
            WalkFolder(e.filePath(), MediaFiles, AudioFiles, Visited);
            continue;
        }
        if (IsMediaFile(e.fileName()))
            MediaFiles << e.filePath();
        else if (IsSoundFile(e.fileName()))
            AudioFiles << e.filePath();
    }
}

} // namespace

void CollectDroppedFolderMedia(const QString &Folder, QStringList &MediaFiles, QStringList &AudioFiles)
{
    // The set lasts for one call only; a second call with the same folder appends its files again.
    QSet<QString> visited;
    WalkFolder(Folder, MediaFiles, AudioFiles, visited);
}

void CollectProjectMediaFiles(const TProjectVideoEditor &Editor, const TTimeLineModel &TimeLine,
                              TTaggedFiles &List)
{
    List.clear();
    const TFrameList *frames = TimeLine.FrameList();
    // Gives the video file of the first item with this ID, or an empty string when there is none
    // or the item is not of type 1.
    const auto videoFileOfItemID = [frames](int32_t ID) -> QString {
        for (int32_t i = 0; frames && i < frames->Count(); ++i) {
            const TVideoItem *item = frames->GetFrame(i)->DataPointer();
            if (item && item->ID() == ID && item->TypeItem == 1)
                return static_cast<const TVideoItemFile *>(item)->VideoFile;
        }
        return QString();
    };
    for (int32_t i = 0; frames && i < frames->Count(); ++i) {
        const TVideoItem *item = frames->GetFrame(i)->DataPointer();
        if (!item)
            continue;
        // TypeItem decides the static_cast, which checks nothing at run time, so the type must
        // match the object's class. Other types add no file of their own, but their sounds below
        // still count.
        if (item->TypeItem == 1)
            AddOnce(List, static_cast<const TVideoItemFile *>(item)->VideoFile, MediaTagVideo);
        else if (item->TypeItem == 2)
            AddOnce(List, static_cast<const TVideoItemPhoto *>(item)->PhotoFile, MediaTagPhoto);
        if (item->AudioList)
            for (const TAudioFile &a : item->AudioList->AudioFiles)
                AddOnce(List, a.FileName, MediaTagSound);
    }
    if (Editor.AudioList)
        for (const TAudioFile &a : Editor.AudioList->AudioFiles)
            AddOnce(List, a.FileName, MediaTagSound);

    const TlayersList *videoLayers = TimeLine.VideoLayersList();
    const auto videoFileOfLayerID = [videoLayers](int64_t ID) -> QString {
        for (int32_t i = 0; videoLayers && i < videoLayers->Count(); ++i)
            if (const TVideoLayerTrack *t = videoLayers->GetVideoLayer(i); t && t->ID() == ID)
                return t->VideoFileName;
        return QString();
    };
    for (const TTrackList *tracks : {TimeLine.TrackList(), TimeLine.RecordsTrackList()}) {
        for (int32_t i = 0; tracks && i < tracks->Count(); ++i) {
            const TMusicTrack *track = tracks->GetTrack(i);
            if (!track)
                continue;
            if (track->IsUnplugged) {
                // A sound taken off a clip or a video layer: that file is listed anyway.
                QString source;
                // The layer is looked up only when FrameID is negative. With both negative the
                // source stays empty and the track is listed like any other.
                if (track->FrameID >= 0)
                    source = videoFileOfItemID(track->FrameID);
                else if (track->LayerID >= 0)
                    source = videoFileOfLayerID(track->LayerID);
                // A clip using a.mp4 and its unplugged track naming a.mp4 give one entry, tagged
                // as video. A track naming another file, such as a.wav, is still added as sound.
                if (!source.isEmpty() && track->FileName == source)
                    continue;
            }
            AddOnce(List, track->FileName, MediaTagSound);
        }
    }
}

void CollectPictureLayerFiles(const TVyqProjectView *View, TTaggedFiles &List)
{
    // Cleared before the null checks, so a missing view gives an empty list and not the previous
    // contents.
    List.clear();
    if (!View || !View->View() || !View->View()->Pages())
        return;
    TVyqPageCollection *pages = View->View()->Pages();
    for (int32_t p = 0; p < pages->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(pages->Items(p));
        if (!page || !page->Layers())
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
            auto *picture = dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(l));
            if (picture && !picture->Sticker() && picture->Image())
                AddOnce(List, picture->Image()->FileName(), MediaTagLayerPicture);
        }
    }
}

TPanel *FindClickablePanel(const TControl *Control)
{
    // Starts at the parent, so a control's own handler never counts.
    for (TWinControl *p = Control ? Control->Parent() : nullptr; p; p = p->Parent())
        if (auto *panel = dynamic_cast<TPanel *>(p); panel && panel->OnClick)
            return panel;
    return nullptr;
}

void ShareParentPanelClicks(TWinControl *Container)
{
    if (!Container)
        return;
    for (int32_t i = 0; i < Container->ControlCount(); ++i) {
        TControl *c = Container->Controls(i);
        if (dynamic_cast<TsLabel *>(c) || dynamic_cast<TsPanel *>(c)) {
            // The search may go above Container itself. When a clickable panel is found, its
            // handler replaces the one the control had.
            if (TPanel *panel = FindClickablePanel(c))
                c->OnClick = panel->OnClick;
        }
        if (dynamic_cast<TsLabel *>(c))
            continue;
        if (auto *w = dynamic_cast<TWinControl *>(c))
            ShareParentPanelClicks(w);
    }
}

TPoint ClientToWindowOffset(const TWinControl *Window, TPoint Point)
{
    if (!Window || !Window->Widget() || !Window->Widget()->isWindow())
        return Point;
    // With the client area at (108, 131) and the frame at (100, 100), the offset is (8, 31), so
    // point (10, 20) becomes (18, 51).
    const QWidget *w = Window->Widget();
    const QPoint frame = w->geometry().topLeft() - w->frameGeometry().topLeft();
    return {Point.X + frame.x(), Point.Y + frame.y()};
}
