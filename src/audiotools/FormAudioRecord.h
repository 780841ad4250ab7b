#pragma once
// The microphone recording dialog: records a sound device to a file in the chosen format, lets the
// user listen to it and hands the file to its opener (modal result 1), or keeps it out (2).
#include "platform/capture/CaptureDevices.h"
#include "platform/vcl/Forms.h"
#include "src/audio/VoiceRecording.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class TBassPlayer;
class TButton;
class TComboBox;
class TFFEncoder;
class TLabel;
class TPanel;
class TTimer;
struct TProgressInfo;
struct TVoiceFormatFields;
struct TTerminateInfo;

class TFormAudioRecord : public TForm
{
public:
    // Devices: where the sound comes from (the first sound device is recorded).
    TFormAudioRecord(TComponent *AOwner, TCaptureDeviceTable Devices);
    ~TFormAudioRecord() override;
    TFormAudioRecord(const TFormAudioRecord &) = delete;
    TFormAudioRecord &operator=(const TFormAudioRecord &) = delete;

    void ButtonStartRecordClick(TObject *Sender);
    void ButtonStopRecordClick(TObject *Sender);
    void ButtonPauseRecordClick(TObject *Sender);
    void ButtonPlayRecordClick(TObject *Sender);
    void LabelCodecInfoClick(TObject *Sender);
    void UpdateRecordButtons(TObject *Sender);
    void UpdateCodecInfo();

    // The lists as a format, and back.
    TVoiceRecordFormat Format() const;
    void SetFormat(const TVoiceRecordFormat &Value);
    void LoadParams();
    void SaveParams() const;

    bool Working() const;
    bool Paused() const { return FWavePauseFlag.load() != 0; }
    // The message of the last failed recording; empty after a good one.
    const QString &LastError() const { return FLastError; }

    TPanel *PanelBottom = nullptr;
    TButton *ButtonCancel = nullptr;
    TButton *ButtonSave = nullptr;
    TPanel *PanelInfo = nullptr;
    TLabel *LabelInfo = nullptr;
    TPanel *PanelCodecInfo = nullptr;
    TLabel *LabelCodec = nullptr;
    TLabel *LabelMode = nullptr;
    TLabel *LabelSample = nullptr;
    TLabel *LabelBitrate = nullptr;
    TComboBox *ComboBoxCodec = nullptr;
    TComboBox *ComboBoxMode = nullptr;
    TComboBox *ComboBoxSample = nullptr;
    TComboBox *ComboBoxBitrate = nullptr;
    TButton *ButtonCloseCodec = nullptr;
    TPanel *PanelRecord = nullptr;
    TLabel *LabelTime = nullptr;
    TLabel *LabelCodecInfo = nullptr;
    TButton *ButtonStopRecord = nullptr;
    TButton *ButtonPauseRecord = nullptr;
    TButton *ButtonStartRecord = nullptr;
    TButton *ButtonRestartRecord = nullptr;
    TButton *ButtonPlayRecord = nullptr;
    TTimer *TimerForBassPlayer = nullptr;

    QString FRecordFileName;
    QString FDefaultFileName;
    // Where new records go.
    QString FRecordsFolder;
    int64_t FLastDuration = 0;
    // Not owned; listening needs one.
    TBassPlayer *FBassPlayer = nullptr;

protected:
    void DoClose(TCloseAction &Action) override;

private:
    TVoiceFormatFields FormatFields() const;
    void FFEncoderProgress(const TProgressInfo &Info);
    void FFEncoderTerminate(const TTerminateInfo &Info);
    void OpenRecordInPlayer();
    void ReportError(const QString &Message);
    QString NewRecordFileName() const;

    std::unique_ptr<TFFEncoder> FFEncoder;
    TCaptureDeviceTable FDevices;
    std::atomic<int32_t> FWavePauseFlag{0};
    QString FLastError;
};

// Two-digit hours, minutes and seconds ("00:01:05").
QString FormatRecordTime(int64_t Milliseconds);
