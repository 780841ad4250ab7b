#pragma once
// What the microphone recording command needs of the main window: the voice row, the player to
// listen with, where records go, and a place for the finished record.
#include "platform/capture/CaptureDevices.h"

#include <QString>
#include <atomic>

class TBassPlayer;
class TComponent;
class TTrackList;

class TVoiceRecordHost
{
public:
    virtual ~TVoiceRecordHost() = default;
    // Ends the previews that would sound over the microphone.
    virtual void StopPlayback() = 0;
    virtual const TTrackList &Voices() = 0;
    virtual TBassPlayer *Player() = 0;
    virtual TCaptureDeviceTable CaptureDevices() = 0;
    // The recording dialog lists on a thread of its own, through this: a host that lists the system
    // passes Stop on, so that a dialog closed during a listing that hangs is not held up by it.
    virtual TCaptureDeviceTable ListCaptureDevices(const std::atomic<bool> &Stop)
    {
        (void)Stop;
        return CaptureDevices();
    }
    virtual QString RecordsFolder() = 0;
    // The finished record as a voice track, one undo step. False when it does not open: reported,
    // nothing added and no undo step.
    virtual bool AddVoiceRecord(const QString &FileName) = 0;
};

// Records from the microphone in the dialog and, after "add", puts the record on the voice row.
// True when a record was added.
bool AddRecordAudio(TComponent *Owner, TVoiceRecordHost &Host);
