#pragma once
// The voice-over panel: records the microphone while the project may play along, and puts the
// record on the voice row where recording began. While it exists it keeps the microphone open for a
// level meter and shows the microphone's volume and mute.
#include "platform/vcl/Forms.h"
#include "src/audiotools/VoiceRecorder.h"

#include <QString>
#include <cstdint>
#include <memory>

class TBassPlayer;
class TBitmap32;
class TButton;
class TCheckBox;
class TDeviceListing;
class TEdit;
class TFFEncoder;
class TFrameAudioRecordHost;
class TGifReader;
class TGifRenderer;
class TLabel;
class TMicMixer;
class TMicMonitor;
class TPanel;
class TProgressBar;
class TScrollBox;
class TTimer;
class TTrackBar;
class TVyqProjectView;
struct TAudioHookInfo;
struct TProgressInfo;
struct TTerminateInfo;

class TFrameAudioRecord : public vcl::TFrame, public TVoiceRecorder
{
public:
    TFrameAudioRecord(TComponent *AOwner, TFrameAudioRecordHost &Host);
    ~TFrameAudioRecord() override;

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
    // Without a microphone the note at the top says so in place of the default-microphone text.
    void ShowNoMicrophoneHint();
    // The devices are listed on a thread of their own; until they come in Start is off.
    bool DevicesListed() const;
    void ButtonCloseHintSoundsClick(TObject *Sender);
    void SetRecordsFolder(const QString &Folder);

    // Layout.
    void FitRecordButtons();
    void PanelHintResize();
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

    TPanel *PanelFrameAudioRecord = nullptr;
    TPanel *PanelHintAudioRecordShort = nullptr;
    TLabel *LabelHint = nullptr;
    TButton *ButtonCloseHintSounds = nullptr;
    TPanel *PanelAudioRecord = nullptr;
    TPanel *PanelRecordMain = nullptr;
    TProgressBar *PBMicVolume = nullptr;
    TTrackBar *TrackBarMicVolume = nullptr;
    TButton *ButtonMute = nullptr;
    TLabel *ImageViewCheckParam = nullptr;
    TCheckBox *CheckBoxPlay = nullptr;
    TScrollBox *ScrollBoxParams = nullptr;
    TPanel *PanelBlockParams = nullptr;
    TPanel *PanelPath = nullptr;
    TEdit *EditPath = nullptr;
    TButton *ButtonSelectPath = nullptr;
    TPanel *PanelAddProject = nullptr;
    TButton *ButtonSave = nullptr;
    TButton *ButtonDelRec = nullptr;
    TLabel *LabelTest = nullptr;
    TTimer *TimerCounterEnd = nullptr;
    TTimer *TimerAnimation = nullptr;
    TTimer *TimerBreakRecord = nullptr;
    TTimer *TimerStopRecorder = nullptr;
    // The panel's own player (listening).
    TBassPlayer *BassPlayer = nullptr;

    int64_t fOldTimePosition = 0;
    bool fPrjPlayed = false;
    uint32_t fSTime = 0;
    bool fCheckBoxPlayChecked = true;
    int32_t fCounterTag = 0;
    // The countdown over the preview: the picture, its player, the frame on show and its mask.
    std::unique_ptr<TGifReader> Gif;
    std::unique_ptr<TGifRenderer> GifRenderer;
    std::unique_ptr<TBitmap32> BmpCounter;
    std::unique_ptr<TBitmap32> BmpMask;
    // At most this many seconds of the countdown play (its last ones); 0 records at once.
    int32_t FCountdownSeconds = 3;

    TFFEncoder &Encoder() { return *FFEncoder; }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FFEncoderProgress(const TProgressInfo &Info);
    void FFEncoderTerminate(const TTerminateInfo &Info);
    // Starts the countdown over the preview; false when there is none to show.
    bool StartCounter();
    void PaintCounter(TBitmap32 &Bitmap);
    void CountdownEnded();
    void DevicesCameIn(const TCaptureDeviceTable &Devices);

    struct TLevelRelay;
    TFrameAudioRecordHost &FHost;
    std::unique_ptr<TMicMonitor> FMonitor;
    std::unique_ptr<TMicMixer> FMixer;
    std::shared_ptr<TLevelRelay> FRelay;
    std::unique_ptr<TDeviceListing> FListing;
    // The encoder runs a recording of ours (it may end by itself).
    bool FRecording = false;
    // The preview the countdown paints on, while it does.
    TVyqProjectView *FCounterView = nullptr;
    bool fMicStop = false;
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
