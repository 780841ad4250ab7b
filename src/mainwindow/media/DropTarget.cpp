// Dropping files on the main window.
#include "src/mainwindow/media/DropTarget.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/WizardFileItems.h"
#include "src/sharedforms/DroppedFiles.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"

namespace
{

// Compares the extension without regard to case and does not look at the disk; the caller checks
// that the file exists.
bool IsProjectName(const QString &Name)
{
    const QString Ext = ExtractFileExt(Name).toLower();
    return Ext == QStringLiteral(".zuvor") || Ext == QStringLiteral(".zerazo");
}

bool IsVideoName(const QString &Name)
{
    return HasExtensionIn(Name, VideoFileExtensions);
}

// Judges by name alone; whether the file can really be read is tested later by ReadableNames.
bool IsMediaName(const QString &Name)
{
    return IsVideoName(Name) || IsImageFile(Name) || IsAudioFile(Name);
}

// A missing data object is treated like an empty file list.
QStringList DroppedPaths(IDataObject *DataObj)
{
    QStringList paths;
    FilterDroppedPaths(DataObj ? DataObj->Files() : QStringList(), paths);
    return paths;
}

// Used where an exception ends in this file; without a log it disappears silently.
void LogSwallowed(const char *Routine)
{
    if (AppLog)
        AppLog->LogE(QString::fromLatin1(Routine) + QStringLiteral(" exception"));
}

// Videos first, then pictures, from every subfolder.
void AppendFolder(const QString &Folder, QStringList &List)
{
    // Both searches add to the same list, which is what puts the videos ahead of the pictures.
    TStringList Found;
    FindFilesByExtensions(Folder, &Found, VideoFileExtensions, true);
    FindFilesByExtensions(Folder, &Found, PictureFileExtensions, true);
    List << Found.ToQStringList();
}

// The files of Names that decode; those that do not go to Refused, to be named together in one
// message as the wizards name them, rather than in a box each while they are added.
QStringList ReadableNames(const QStringList &Names, QStringList &Refused)
{
    // Each name goes to exactly one of the two lists, and both keep the order of the input.
    QStringList Readable;
    for (const QString &Name : Names)
        (WizardFileReadable(Name) ? Readable : Refused) << Name;
    return Readable;
}

void NameRefused(const QStringList &Refused, TAddMediaHost &Host)
{
    if (Refused.isEmpty())
        return;
    if (AppLog)
        AppLog->LogW(QStringLiteral("Files refused: ") + Refused.join(QStringLiteral(", ")));
    Host.ShowMessage(UnreadableFilesMessage(Refused), MB_ICONERROR);
}

} // namespace

// Keeps the order of the names and does not remove duplicates. A folder holding a picture and a
// video, followed by a song, gives the video, the picture, the song. Audio inside a folder is not
// collected, while an audio file named directly is.
QStringList ExpandDroppedNames(const QStringList &Names)
{
    QStringList List;
    for (const QString &Name : Names) {
        if (DirectoryExists(Name))
            AppendFolder(Name, List);
        else if (FileExists(Name) && IsMediaName(Name))
            List << Name;
    }
    return List;
}

TMainDropTarget::TMainDropTarget(TAddFilesQueue &Queue, TDropHost &Host) : FQueue(Queue), FHost(Host) {}

// Both flags are cleared for a drag that brings nothing to place, and also for one that brings
// only projects; the drag marks are then left alone.
bool TMainDropTarget::Usable() const
{
    return FQueue.IsDragPhotosOrVideos || FQueue.IsDragOnlyAudio;
}

// Sorts the dragged files once and keeps the result in flags, which DragOver and Drop use to
// choose the row.
HRESULT TMainDropTarget::DragEnter(IDataObject *DataObj, uint32_t, TPoint, uint32_t &Effect)
{
    // Cleared before the early returns, so a refused drag does not run on the flags of an earlier
    // one.
    FQueue.IsDragPhotosOrVideos = false;
    FQueue.IsDragOnlyAudio = false;
    IsDragOnlyPhotos = false;
    Effect = DROPEFFECT_COPY;
    if (!FHost.WindowEnabled() || FHost.StartScreenUp())
        return DRAGDROP_S_FALSE;
    try {
        const TDroppedFiles Sorted = SortDroppedFilesByKind(DroppedPaths(DataObj));
        if (Sorted.Projects.isEmpty() && Sorted.Media.isEmpty() && Sorted.Audio.isEmpty() &&
            Sorted.Folders.isEmpty())
            return DRAGDROP_S_FALSE;
        // A folder counts as pictures or videos without being opened. Audio is marked only when it
        // comes without media or folders, so a picture dragged with a song is not an audio drag.
        FQueue.IsDragPhotosOrVideos = !Sorted.Media.isEmpty() || !Sorted.Folders.isEmpty();
        FQueue.IsDragOnlyAudio = !FQueue.IsDragPhotosOrVideos && !Sorted.Audio.isEmpty();
        IsDragOnlyVideos = false;
        IsDragOnlyPhotos = false;
        // Media has at least one name here, since the empty case returned above. Both flags start
        // true and each name can disprove them: two videos leave only the video flag, a video and
        // a picture leave neither.
        if (Sorted.Projects.isEmpty() && Sorted.Audio.isEmpty() && Sorted.Folders.isEmpty()) {
            IsDragOnlyVideos = true;
            IsDragOnlyPhotos = true;
            for (const QString &Name : Sorted.Media) {
                if (!IsVideoName(Name))
                    IsDragOnlyVideos = false;
                if (!IsImageFile(Name))
                    IsDragOnlyPhotos = false;
                if (!IsDragOnlyVideos && !IsDragOnlyPhotos)
                    break;
            }
        }
    } catch (const std::exception &) {
        // The drag goes on with the flags set so far instead of passing the exception to the
        // caller.
        LogSwallowed("DragEnter");
    }
    FHost.SelectDropRow(FQueue.IsDragOnlyAudio);
    return DRAGDROP_S_OK;
}

// Shows either the timeline's mark or the panel's drop zones, and takes away the other as the
// point moves between them.
HRESULT TMainDropTarget::DragOver(uint32_t, TPoint Pt, uint32_t &Effect)
{
    Effect = DROPEFFECT_COPY;
    if (!Usable() || FHost.StartScreenUp())
        return DRAGDROP_S_OK;
    const TDropHit Hit = FHost.HitTest(Pt);
    if (!Hit.InTimeline) {
        FHost.StopMoving();
        FHost.ShowDropZones(Pt);
        return DRAGDROP_S_OK;
    }
    // The layer rows take files only when the storyboard has a clip; on an empty one the mark
    // falls back to adding a slide.
    const bool HasClips = FQueue.Editor().StoryBoard && FQueue.Editor().StoryBoard->FrameList()->Count() > 0;
    if (FQueue.IsDragOnlyAudio)
        FHost.StartMoving(mmTrack, Pt);
    else if (IsDragOnlyVideos && HasClips && Hit.Row == TDropRow::VideoLayers)
        FHost.StartMoving(mmFrameVideoLayer, Pt);
    else if (IsDragOnlyPhotos && HasClips && Hit.Row == TDropRow::Layers)
        FHost.StartMoving(mmNewLayer, Pt);
    else
        FHost.StartMoving(mmFrame, Pt);
    FHost.ResetDropZones();
    return DRAGDROP_S_OK;
}

HRESULT TMainDropTarget::DragLeave()
{
    // Must come before the flags are cleared, because Usable reads them.
    if (Usable() && !FHost.StartScreenUp())
        FHost.StopMoving();
    FQueue.IsDragPhotosOrVideos = false;
    FQueue.IsDragOnlyAudio = false;
    IsDragOnlyPhotos = false;
    FHost.UnselectDropRows();
    FHost.ResetDropZones();
    return DRAGDROP_S_OK;
}

// Expands and tests the names, then sends them to one destination chosen from the drag flags and
// the point. Destinations other than the queue are handled directly here, and the drag flags are
// cleared afterwards.
HRESULT TMainDropTarget::Drop(IDataObject *DataObj, uint32_t, TPoint Pt, uint32_t &Effect)
{
    // Done before the first return, so the highlights go away even when the window is disabled.
    FHost.UnselectDropRows();
    FHost.ResetDropZones();
    LastDropCursorPos = Pt;
    Effect = DROPEFFECT_COPY;
    if (!FHost.WindowEnabled())
        return DRAGDROP_S_FALSE;

    // Folders are taken in as their videos and pictures, as the dragging marked them usable.
    QStringList Refused;
    const QStringList Names = ReadableNames(ExpandDroppedNames(DroppedPaths(DataObj)), Refused);
    // The timeline mark is still up at this point and has to be removed before leaving, even
    // though there is nothing to add.
    if (Names.isEmpty()) {
        FHost.StopMoving();
        NameRefused(Refused, FQueue.Host());
        return DRAGDROP_S_OK;
    }
    bool Busy = false;
    bool Queued = false;
    try {
        FHost.StopPlaying();
        // Asked before the screen is closed; Busy remembers that the window was disabled so that
        // it is enabled again below.
        if (FHost.StartScreenUp()) {
            FHost.CloseStartScreen();
            FHost.SetDropBusy(true);
            Busy = true;
        }
        // Read while the mark is still up, because StopMoving on the next line takes it away.
        FQueue.DropTrackInfo = FHost.TrackInfoAtMovingPos();
        const int32_t Under = FHost.StopMoving();
        TProjectVideoEditor &Editor = FQueue.Editor();
        TTimeLineModel *TimeLine = Editor.StoryBoard;
        const int32_t Clips = TimeLine ? TimeLine->FrameList()->Count() : 0;
        // No clip under the mark means the end of the storyboard: with five clips, -1 becomes 5,
        // while 2 stays 2.
        FQueue.DropFrameIndex = Under < 0 ? Clips : Under;

        TAddMediaHost &Add = FQueue.Host();
        const TDropHit Hit = FHost.HitTest(Pt);
        // The media bin is tested first, so it takes any kind of file whatever the drag flags say.
        if (Hit.OverMediaBin) {
            Add.FilesPanelAddFiles(Names, true);
        } else if (IsDragOnlyVideos && Clips > 0 && Hit.InTimeline && Hit.Row == TDropRow::VideoLayers) {
            Add.SendEvent(QStringLiteral("AddVideoInVideo"), {QStringLiteral("Timeline")});
            FHost.AddFilesToVideoLayers(Names, Hit.Time);
        } else if (IsDragOnlyPhotos && Clips > 0 && Hit.InTimeline && Hit.Row == TDropRow::Layers) {
            // The count before the call shows afterwards whether a layer was really added, and
            // only then is the project marked as modified.
            const int32_t OldLayers = TimeLine ? TimeLine->LayersList()->Count() : 0;
            FHost.AddFilesToLayers(Names, Hit.Time);
            // Pictures that could not be read add no layer and leave the project as it was.
            if (TimeLine && TimeLine->LayersList()->Count() != OldLayers)
                Editor.FModified = true;
            Add.SetPlayerPosition(Hit.Time);
        } else if (FQueue.IsDragOnlyAudio && Hit.InTimeline &&
                   (Hit.Row == TDropRow::Music || Hit.Row == TDropRow::Voice) && TimeLine) {
            const bool IsMusic = Hit.Row == TDropRow::Music;
            // Replaces the information taken from the mark with that of the row and point of the
            // drop itself.
            FQueue.DropTrackInfo = FHost.TrackInfoAt(Hit.Row, Pt);
            const int32_t OldMusic = TimeLine->TrackList()->Count();
            const int32_t OldRecords = TimeLine->RecordsTrackList()->Count();
            // Opened before the tracks change and committed after them, so all files of one drop
            // form a single undo step.
            TEditTransaction Edit(Add.History(), hssrtOnlyTracks);
            Add.HistoryHideHint();
            Add.FilesPanelAddFiles(Names, false);
            try {
                AddMusic(FQueue, Names, nullptr, IsMusic, Hit.Time);
            } catch (const std::exception &) {
                // Caught here so that the code below still commits the tracks added before the
                // failure.
                LogSwallowed("Drop AddMusic");
            }
            // A drop that added nothing leaves no undo record.
            const bool Added = TimeLine->TrackList()->Count() != OldMusic ||
                               TimeLine->RecordsTrackList()->Count() != OldRecords;
            if (Added)
                Editor.FModified = true;
            Add.SetPlayerPosition(Hit.Time);
            Edit.Commit(Added);
        } else {
            // Everything else ends up here: mixed files, pictures or videos outside their layer
            // row or with no clip yet, and audio dropped off the audio rows.
            FQueue.fAddFileMode = QStringLiteral("DragAndDrop");
            FQueue.AddFiles(Names, false);
            // Set only after AddFiles has returned; if it throws, the flags are cleared below as
            // for a drop the queue did not take.
            Queued = true;
        }
    } catch (const std::exception &) {
        LogSwallowed("Drop");
    }
    // Only the queue reads the drop flags; a drop it does not take is over here.
    if (!Queued) {
        FQueue.IsDragPhotosOrVideos = false;
        FQueue.IsDragOnlyAudio = false;
    }
    // Stands after the try block, so the window is enabled again even when adding failed, and
    // before the message about refused files is shown.
    if (Busy)
        FHost.SetDropBusy(false);
    NameRefused(Refused, FQueue.Host());
    return DRAGDROP_S_OK;
}

void TMainDropTarget::WMDropFiles(HDROP Drop)
{
    try {
        QStringList Names;
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const uint32_t Count = DragQueryFile(Drop, 0xFFFFFFFF, nullptr);
        for (uint32_t I = 0; I < Count; ++I) {
            QString Name;
            DragQueryFile(Drop, I, &Name);
            Names << Name;
        }
        DropFileNames(Names);
    } catch (const std::exception &) {
        LogSwallowed("WMDropFiles");
    }
    // Outside the try block so that the drop handle is released after a caught exception too; the
    // names were copied out before.
    DragFinish(Drop);
}

void TMainDropTarget::DropFileNames(const QStringList &Names)
{
    try {
        QStringList List;
        for (const QString &Name : Names) {
            // A project wins over everything else: for a picture, a project and another picture,
            // the gathered picture is discarded, the project opens and the last name is not looked
            // at.
            if (FileExists(Name) && IsProjectName(Name)) {
                List.clear();
                FHost.OpenProjectWithSavePrompt(Name);
                break;
            }
            // Expanded one name at a time, so that the project test sees the names in their given
            // order.
            List << ExpandDroppedNames({Name});
        }
        QStringList Refused;
        List = ReadableNames(List, Refused);
        // Also false after a project was opened, since its list was emptied; nothing is queued or
        // refused then.
        if (!List.isEmpty()) {
            const bool Busy = FHost.StartScreenUp();
            if (Busy) {
                FHost.CloseStartScreen();
                FHost.SetDropBusy(true);
            }
            FQueue.fAddFileMode = QStringLiteral("DragAndDrop");
            // Has its own handler so that the busy state is lifted and the refused files are named
            // even if the queue throws.
            try {
                FQueue.AddFiles(List, false);
            } catch (const std::exception &) {
                LogSwallowed("DropFileNames AddFiles");
            }
            if (Busy)
                FHost.SetDropBusy(false);
        }
        // Named once the good ones are on their way in.
        NameRefused(Refused, FQueue.Host());
    } catch (const std::exception &) {
        LogSwallowed("DropFileNames");
    }
}
