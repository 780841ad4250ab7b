#pragma once
// What both microphone recorders (the voice-over panel and the recording dialog) share: the encoder
// that records the chosen device into a new file of the chosen format, the pause, the format and
// device lists with the record buttons, and how a failure is told. Each recorder is a window that
// also derives from this.
#include "platform/capture/CaptureDevices.h"
#include "src/audio/VoiceRecording.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class TButton;
class TComboBox;
class TFFEncoder;
class TLabel;
class TPanel;
class TTimer;
struct TVoiceFormatFields;

class TVoiceRecorder
{
public:
    virtual ~TVoiceRecorder();
    TVoiceRecorder(const TVoiceRecorder &) = delete;
    TVoiceRecorder &operator=(const TVoiceRecorder &) = delete;

    bool Working() const;
    bool Paused() const { return FWavePauseFlag.load() != 0; }
    // The message of the last failure reported; empty after a good recording.
    const QString &LastError() const { return FLastError; }
    // False when the computer has no microphone: there is nothing to start.
    bool HasDevice() const;
    // What the window says in place of its default-microphone note when there is none.
    static QString NoMicrophoneText();

    TPanel *PanelInfo = nullptr;
    TPanel *PanelCodecInfo = nullptr;
    TLabel *LabelCodec = nullptr;
    TLabel *LabelMode = nullptr;
    TLabel *LabelSample = nullptr;
    TLabel *LabelBitrate = nullptr;
    TComboBox *ComboBoxCodec = nullptr;
    TComboBox *ComboBoxMode = nullptr;
    TComboBox *ComboBoxSample = nullptr;
    TComboBox *ComboBoxBitrate = nullptr;
    TLabel *LabelADevice = nullptr;
    TComboBox *ComboBoxADevice = nullptr;
    TButton *ButtonCloseCodec = nullptr;
    TPanel *PanelRecord = nullptr;
    TLabel *LabelTime = nullptr;
    TLabel *LabelCodecInfo = nullptr;
    TButton *ButtonStartRecord = nullptr;
    TButton *ButtonRestartRecord = nullptr;
    TButton *ButtonStopRecord = nullptr;
    TButton *ButtonPauseRecord = nullptr;
    TButton *ButtonPlayRecord = nullptr;
    TTimer *TimerForBassPlayer = nullptr;

    QString FRecordFileName;
    QString FDefaultFileName;

protected:
    // Devices: where the sound comes from; CodecCount: how many codecs the codec list offers; LogName
    // heads what is logged.
    TVoiceRecorder(TCaptureDeviceTable Devices, int32_t CodecCount, QString LogName);

    TVoiceFormatFields FormatFields() const;
    // Fills the device list with the sound devices and the stored choice.
    void FillDeviceList();
    // The device chosen in the list, the default (the first) without a choice; false when there is none.
    bool SelectedDevice(TCaptureDevice &Device) const;
    // A new file in Folder named after FDefaultFileName; a file of an earlier session keeps its sound.
    QString NewRecordFileName(const QString &Folder) const;
    // One encoder task from Device into FRecordFileName in the lists' format; the error, empty when ready.
    QString PrepareTask(const TCaptureDevice &Device);
    // Flips the pause; the encoder leaves out what comes meanwhile.
    void TogglePause();
    // Logs Message and shows it under the recording error.
    void ReportError(const QString &Message);

    std::unique_ptr<TFFEncoder> FFEncoder;
    TCaptureDeviceTable FDevices;
    std::atomic<int32_t> FWavePauseFlag{0};
    QString FLastError;

private:
    int32_t FCodecCount;
    QString FLogName;
};

// Two-digit hours, minutes and seconds ("00:01:05").
QString FormatRecordTime(int64_t Milliseconds);
