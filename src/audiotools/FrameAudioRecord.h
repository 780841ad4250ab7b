#pragma once
// The voice-over panel: records the microphone while the project may play along, and puts the
// record on the voice row where recording began. While it exists it keeps the microphone open for a
// level meter and shows the microphone's volume and mute.
#include "platform/capture/CaptureDevices.h"
#include "platform/vcl/Forms.h"
#include "src/audio/VoiceRecording.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class TBassPlayer;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TFFEncoder;
class TFrameAudioRecordHost;
class TLabel;
class TMicMixer;
class TMicMonitor;
class TPanel;
class TProgressBar;
class TScrollBox;
class TTimer;
class TTrackBar;
struct TAudioHookInfo;
struct TProgressInfo;
struct TVoiceFormatFields;
struct TTerminateInfo;

class TFrameAudioRecord : public vcl::TFrame
{
public:
    TFrameAudioRecord(TComponent *AOwner, TFrameAudioRecordHost &Host);
    ~TFrameAudioRecord() override;
    TFrameAudioRecord(const TFrameAudioRecord &) = delete;
    TFrameAudioRecord &operator=(const TFrameAudioRecord &) = delete;

    // The record state machine.
    void ButtonStartRecordClick(TObject *Sender);
    // The stop button, or another object stopping the recording (then the break timer runs).
    void ButtonStopRecordClick(TObject *Sender);
    void ButtonPauseRecordClick(TObject *Sender);
    void TimerCounterEndTimer(TObject *Sender);
    void TimerAnimationTimer(TObject *Sender);
    void TimerBreakRecordTimer(TObject *Sender);
    // Discards the current record: the recording stops and its file is deleted.
    void StopRecorder();
    void StopCounter();
    void DisableSelectInterval();
    void BassPlayerPause();
    void UpdateRecordButtons(TObject *Sender);
    // Puts the current record on the voice row.
    void ButtonSaveClick(TObject *Sender);

    // Formats and their storage.
    TVoiceRecordFormat Format() const;
    void SetFormat(const TVoiceRecordFormat &Value);
    void LoadParams();
    void SaveParams();
    void UpdateCodecInfo();
    void ComboBoxCodecChange(TObject *Sender);
    void LabelCodecInfoClick(TObject *Sender);
    void InitLangResource();
    void ButtonCloseHintSoundsClick(TObject *Sender);
    void SetRecordsFolder(const QString &Folder);

    // Layout.
    void FitRecordButtons();
    void PanelAudioRecordResize();
    void PanelRecordResize();
    void PanelInfoResize();
    void PanelCodecInfoResize();

    // The microphone monitor and mixer.
    bool OpenMicMonitor();
    void CloseMicMonitor();
    void ReopenMicMonitor();
    bool MonitorRunning() const;
    bool GetMicMute(bool &Muted);
    bool GetMicVolume(uint16_t &Volume);
    bool SetMicMute(bool Muted);
    bool SetMicVolume(uint16_t Volume);
    void ButtonMuteClick(TObject *Sender);
    void ButtonMuteRefresh();
    void TrackBarMicVolumeChange(TObject *Sender);
    // A press or release on the slider jumps it to the pointer.
    void TrackBarMicVolumeMouseUp(int32_t Y);
    // Takes what the mixer reports changed elsewhere, without writing it back.
    void MixerChanged();
    // The peaks of a block of sound (from the monitor or the encoder), shown by the meter.
    void ShowPeaks(const TPeakLevels &Peaks);

    bool Working() const;
    bool Paused() const { return FWavePauseFlag.load() != 0; }
    // The message of the last failure reported; empty after a good recording.
    const QString &LastError() const { return FLastError; }

    TPanel *PanelFrameAudioRecord = nullptr;
    TPanel *PanelHintAudioRecordShort = nullptr;
    TLabel *LabelHint = nullptr;
    TButton *ButtonCloseHintSounds = nullptr;
    TPanel *PanelAudioRecord = nullptr;
    TPanel *PanelRecordMain = nullptr;
    TPanel *PanelRecord = nullptr;
    TLabel *LabelTime = nullptr;
    TButton *ButtonStartRecord = nullptr;
    TButton *ButtonRestartRecord = nullptr;
    TButton *ButtonStopRecord = nullptr;
    TButton *ButtonPauseRecord = nullptr;
    TButton *ButtonPlayRecord = nullptr;
    TProgressBar *PBMicVolume = nullptr;
    TTrackBar *TrackBarMicVolume = nullptr;
    TButton *ButtonMute = nullptr;
    TPanel *PanelInfo = nullptr;
    TLabel *LabelCodecInfo = nullptr;
    TLabel *ImageViewCheckParam = nullptr;
    TCheckBox *CheckBoxPlay = nullptr;
    TScrollBox *ScrollBoxParams = nullptr;
    TPanel *PanelCodecInfo = nullptr;
    TPanel *PanelBlockParams = nullptr;
    TLabel *LabelCodec = nullptr;
    TLabel *LabelMode = nullptr;
    TLabel *LabelSample = nullptr;
    TLabel *LabelBitrate = nullptr;
    TComboBox *ComboBoxCodec = nullptr;
    TComboBox *ComboBoxMode = nullptr;
    TComboBox *ComboBoxSample = nullptr;
    TComboBox *ComboBoxBitrate = nullptr;
    TButton *ButtonCloseCodec = nullptr;
    TPanel *PanelPath = nullptr;
    TEdit *EditPath = nullptr;
    TButton *ButtonSelectPath = nullptr;
    TPanel *PanelAddProject = nullptr;
    TButton *ButtonSave = nullptr;
    TButton *ButtonDelRec = nullptr;
    TComboBox *ComboBoxADevice = nullptr;
    TLabel *LabelTest = nullptr;
    TTimer *TimerForBassPlayer = nullptr;
    TTimer *TimerCounterEnd = nullptr;
    TTimer *TimerAnimation = nullptr;
    TTimer *TimerBreakRecord = nullptr;
    TTimer *TimerStopRecorder = nullptr;
    // Steps the countdown once a second.
    TTimer *TimerCountdown = nullptr;
    // The panel's own player (listening).
    TBassPlayer *BassPlayer = nullptr;

    int64_t fOldTimePosition = 0;
    QString FDefaultFileName;
    bool fPrjPlayed = false;
    uint32_t fSTime = 0;
    bool fCheckBoxPlayChecked = true;
    int32_t fCounterTag = 0;
    QString FRecordFileName;
    // Seconds of countdown before the recording starts.
    int32_t FCountdownSeconds = 3;

    TFFEncoder &Encoder() { return *FFEncoder; }

private:
    TVoiceFormatFields FormatFields() const;
    void ReportError(const QString &Message);
    void FFEncoderProgress(const TProgressInfo &Info);
    void FFEncoderTerminate(const TTerminateInfo &Info);
    void TimerCountdownTimer();
    QString NewRecordFileName() const;
    bool SelectedDevice(TCaptureDevice &Device) const;
    void CountdownEnded();

    struct TLevelRelay;
    TFrameAudioRecordHost &FHost;
    std::unique_ptr<TFFEncoder> FFEncoder;
    std::unique_ptr<TMicMonitor> FMonitor;
    std::unique_ptr<TMicMixer> FMixer;
    std::shared_ptr<TLevelRelay> FRelay;
    TCaptureDeviceTable FDevices;
    std::atomic<int32_t> FWavePauseFlag{0};
    // The encoder runs a recording of ours (it may end by itself).
    bool FRecording = false;
    int32_t FCountdownLeft = 0;
    bool fMicStop = false;
    QString FLastError;
    int32_t fLabelTimeFontSize = 0;
    int32_t fButtonStartRecordWidth = 0;
    int32_t fButtonPauseRecordWidth = 0;
    int32_t fButtonStopRecordWidth = 0;
    int32_t fButtonPlayRecordWidth = 0;
    int32_t fButtonRestartRecordWidth = 0;
    int32_t fPanelCodecInfoHeight = 0;
    int32_t fPanelInfoHeight = 0;
    int32_t fButtonSelectPathWidth = 0;
    // The browse button's caption, which a narrow panel takes away.
    QString FSelectPathCaption;
    bool FLayingOut = false;
};
