#pragma once
// What the voice-over panel needs of the main window: the timeline's cursor and voice row, the
// preview it plays along with, and a place for the finished record.
#include "platform/capture/CaptureDevices.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QString>
#include <atomic>
#include <cstdint>

class TBassPlayer;
class TTrackList;
class TVyqProjectView;

class TFrameAudioRecordHost
{
public:
    virtual ~TFrameAudioRecordHost() = default;

    virtual TCaptureDeviceTable CaptureDevices() = 0;
    // The panel lists on a thread of its own, through this: a host that lists the system passes Stop
    // on, so that a panel closed during a listing that hangs is not held up by it.
    virtual TCaptureDeviceTable ListCaptureDevices(const std::atomic<bool> &Stop)
    {
        (void)Stop;
        return CaptureDevices();
    }
    // Where new records go (the program options' records folder).
    virtual QString RecordsFolder() = 0;
    virtual void SetRecordsFolder(const QString &Folder) = 0;
    virtual const TTrackList *Voices() = 0;
    // The main window's player, which measures a record before it is placed.
    virtual TBassPlayer *Player() = 0;

    virtual int32_t SlideCount() = 0;
    virtual int64_t ProjectDuration() = 0;
    // The timeline's cursor (ms); with PositionBar the preview's position bar and time label too.
    virtual int64_t TimePosition() = 0;
    virtual void SetTimePosition(int64_t Ms, bool PositionBar) = 0;
    virtual bool PreviewPlaying() = 0;
    // The play command, from the panel: starts or pauses the preview.
    virtual void PlayClick() = 0;
    // The preview engine forgets the play-along after a stop.
    virtual void ResetPreviewTag() = 0;
    virtual void SeekPreview(int64_t Ms) = 0;
    // A play button left disabled is given back to the user.
    virtual void EnablePlayButton() = 0;

    // The voice row's marked interval.
    virtual TSelectInterval SelectInterval() = 0;
    virtual void SetSelectInterval(const TSelectInterval &Value) = 0;
    // Scrolls the timeline so that the voice row shows.
    virtual void ScrollToVoiceRow() = 0;
    // Ends a mouse press on the timeline that a stop from outside interrupted.
    virtual void EndTimelineDrag() = 0;
    // The preview the countdown paints over (through its view's paint event); none without one.
    virtual TVyqProjectView *ProjectView() = 0;

    // Puts a record of Len ms made from Old ms on the voice row (splitting or cutting what lies under
    // it), selects it and moves the cursor back to Old, as one undo step. The new track's index, or -1.
    virtual int32_t PlaceRecord(const QString &FileName, int64_t Old, int64_t Len) = 0;
};
