#pragma once
// Files dropped on the main window, from the file manager or any program offering a file list: the
// drag marks where the files would land, the drop sends them to the media bin, the layer rows, the
// audio rows or the pending-files queue. The window's WM_DROPFILES entry is here too.
#include "platform/vcl/DragDrop.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TAddFilesQueue;
enum TMovingMode : uint8_t;

// The timeline row under a point.
enum class TDropRow { None, Slides, Layers, VideoLayers, Music, Voice };

// What lies under a drag point (screen coordinates).
struct TDropHit {
    bool InTimeline = false;
    TDropRow Row = TDropRow::None;
    // Project time (ms) under the point; a snapped position when the timeline snaps.
    int64_t Time = 0;
    // The files panel's add-files zone or its project-files view.
    bool OverMediaBin = false;
};

// What a drop needs of the window.
class TDropHost
{
public:
    virtual ~TDropHost() = default;

    virtual bool WindowEnabled() const { return true; }
    virtual bool StartScreenUp() const { return false; }
    virtual void CloseStartScreen() {}
    // The window disabled with the busy cursor while a drop is taken in, and back.
    virtual void SetDropBusy(bool) {}
    virtual TDropHit HitTest(TPoint) const { return {}; }
    // The timeline's drag mark: shown in a mode at a point, or taken away; StopMoving answers the
    // storyboard index under the last mark (-1 for none).
    virtual void StartMoving(TMovingMode, TPoint) {}
    virtual int32_t StopMoving() { return -1; }
    // The audio row hit under the last mark, or under Pt on the given row.
    virtual TTrackMovingInfo TrackInfoAtMovingPos() const { return {}; }
    virtual TTrackMovingInfo TrackInfoAt(TDropRow, TPoint) const { return {}; }
    // The row that would take the drop is selected (audio: the music row, else the slides row),
    // and the selection removed again.
    virtual void SelectDropRow(bool /*AudioOnly*/) {}
    virtual void UnselectDropRows() {}
    // The files panel's drop zones lit under Pt, or back to normal.
    virtual void ShowDropZones(TPoint) {}
    virtual void ResetDropZones() {}
    // Playback, the files panel's video and a voice recording stopped.
    virtual void StopPlaying() {}
    // Pictures and videos as layers starting at Time (ms).
    virtual void AddFilesToLayers(const QStringList &, int64_t) {}
    virtual void AddFilesToVideoLayers(const QStringList &, int64_t) {}
    virtual void OpenProjectWithSavePrompt(const QString &) {}
};

// Existing media files as they are; each folder as its videos, then its pictures, from all its
// subfolders (links to folders are not followed); anything else left out.
QStringList ExpandDroppedNames(const QStringList &Names);

class TMainDropTarget : public IDropTarget
{
public:
    TMainDropTarget(TAddFilesQueue &Queue, TDropHost &Host);

    HRESULT DragEnter(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    HRESULT DragOver(uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    // The window's WM_DROPFILES: a project opens; files and folders go to the queue.
    void WMDropFiles(HDROP Drop);
    // Names given from outside as if dropped: the first existing project opens; media files and
    // folders go to the queue.
    void DropFileNames(const QStringList &Names);

    bool IsDragOnlyVideos = false;
    bool IsDragOnlyPhotos = false;
    TPoint LastDropCursorPos;

private:
    bool Usable() const;

    TAddFilesQueue &FQueue;
    TDropHost &FHost;
};
