#pragma once
// The main window's answer to the microphone recording command and to the voice-over panel.
#include "src/audiotools/FrameAudioRecordHost.h"
#include "src/audiotools/VoiceRecordHost.h"

#include <memory>
#include <optional>

class TAddFilesQueue;
class TFrameAudioRecord;
class TObject;
class TMainForm;
class TMainFormVoiceRecordHost;

// What the voice-over panel uses of the window.
class TMainFormFrameAudioRecordHost : public TFrameAudioRecordHost
{
public:
    TMainFormFrameAudioRecordHost(TMainForm &Form, TMainFormVoiceRecordHost &Voice)
        : FForm(Form), FVoice(Voice)
    {
    }

    TCaptureDeviceTable CaptureDevices() override;
    TCaptureDeviceTable ListCaptureDevices(const std::atomic<bool> &Stop) override;
    QString RecordsFolder() override;
    void SetRecordsFolder(const QString &Folder) override;
    const TTrackList *Voices() override;
    TBassPlayer *Player() override;
    int32_t SlideCount() override;
    int64_t ProjectDuration() override;
    int64_t TimePosition() override;
    void SetTimePosition(int64_t Ms, bool PositionBar) override;
    bool PreviewPlaying() override;
    void PlayClick() override;
    void ResetPreviewTag() override;
    void SeekPreview(int64_t Ms) override;
    void EnablePlayButton() override;
    TSelectInterval SelectInterval() override;
    void SetSelectInterval(const TSelectInterval &Value) override;
    void ScrollToVoiceRow() override;
    void EndTimelineDrag() override;
    TVyqProjectView *ProjectView() override;
    int32_t PlaceRecord(const QString &FileName, int64_t Old, int64_t Len) override;

private:
    TMainForm &FForm;
    TMainFormVoiceRecordHost &FVoice;
};

class TMainFormVoiceRecordHost : public TVoiceRecordHost
{
public:
    explicit TMainFormVoiceRecordHost(TMainForm &Form);
    ~TMainFormVoiceRecordHost() override;

    void StopPlayback() override;
    const TTrackList &Voices() override;
    TBassPlayer *Player() override;
    TCaptureDeviceTable CaptureDevices() override;
    TCaptureDeviceTable ListCaptureDevices(const std::atomic<bool> &Stop) override;
    QString RecordsFolder() override;
    bool AddVoiceRecord(const QString &FileName) override;

    // Devices to record from in place of the system's (stand-ins for a computer without a microphone).
    std::optional<TCaptureDeviceTable> Devices;

    // The voice-over panel, made with PanelHost() by the files panel, which sets this and clears it
    // before the panel goes.
    TFrameAudioRecord *Frame = nullptr;
    TFrameAudioRecordHost &PanelHost() { return *FPanelHost; }
    // Stops a running voice-over recording, or its countdown, before another operation.
    void FrameAudioRecordStop();
    // The play command from anyone but the panel and the window itself ends a running recording (or
    // countdown) instead of playing; true when it did.
    bool StopRecordingForPlay(TObject *Sender);

private:
    TMainForm &FForm;
    std::unique_ptr<TMainFormFrameAudioRecordHost> FPanelHost;
};

// A finished record as a voice track after the row's last one, as one undo step; false, with a
// message and no step, when the player cannot open it.
bool AddVoiceRecordFile(TAddFilesQueue &Queue, const QString &FileName);
