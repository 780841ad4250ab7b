#pragma once
// The main window's answer to the microphone recording command.
#include "src/audiotools/VoiceRecordHost.h"

#include <optional>

class TAddFilesQueue;
class TMainForm;

class TMainFormVoiceRecordHost : public TVoiceRecordHost
{
public:
    explicit TMainFormVoiceRecordHost(TMainForm &Form) : FForm(Form) {}

    void StopPlayback() override;
    const TTrackList &Voices() override;
    TBassPlayer *Player() override;
    TCaptureDeviceTable CaptureDevices() override;
    QString RecordsFolder() override;
    bool AddVoiceRecord(const QString &FileName) override;

    // Devices to record from in place of the system's (stand-ins for a computer without a microphone).
    std::optional<TCaptureDeviceTable> Devices;

private:
    TMainForm &FForm;
};

// A finished record as a voice track after the row's last one, as one undo step; false, with a
// message and no step, when the player cannot open it.
bool AddVoiceRecordFile(TAddFilesQueue &Queue, const QString &FileName);
