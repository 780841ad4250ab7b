#pragma once
// Recording a camera and a microphone into an MKV file through the encoder: the inputs and option
// texts of the task, the recordings folder and its file names, and the settings kept per camera.
#include "platform/capture/CaptureGraph.h"
#include "platform/ffmedia/FFEncoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

// What the encoder is given for one recording.
struct TWebcamTask {
    QString VideoInput; // empty without a camera
    TInputOptions VideoOptions;
    QString AudioInput; // empty without sound
    TInputOptions AudioOptions;
    QByteArray OutputOptions;
};

// The output options: mpeg4 at 9000k and FPS (30 when not at least 1) with a camera, MP3 at 256k with
// sound, and the clock kept in step.
QByteArray WebcamOutputOptions(bool Video, int32_t FPS, bool Audio);
// The task for Video and Audio (either may be null) in their current modes.
TWebcamTask WebcamRecordingTask(const TRecordOptions &Options, const TCaptureDevice *Video,
                                const TCaptureDevice *Audio);

// Folder + local time as "yyyyMMdd_hhmmss.mkv"; " 1", " 2" … before ".mkv" while the name is taken;
// empty for no folder.
QString MakeRecordFileName(const QString &Folder, const QDateTime &Now);
// The stored folder when it exists; else "WebCamRecords/" in the private temporary folder, made when
// missing. Empty when none can be had: recording is then refused.
QString WebcamRecordsFolder(const QString &Stored);

// The settings kept for a camera (its frame size, rate, controls and flip). Load sets FieldsReset and
// clears it when the camera has stored settings; FPS below 1 reads as 30.
void LoadWebcamDeviceOptions(const QString &Device, TRecordOptions &Options);
void SaveWebcamDeviceOptions(const TRecordOptions &Options);
// The tool's own settings: the folder and the last devices.
struct TWebcamToolSettings {
    QString RecordPath;
    QString DeviceName;
    QString ADeviceName;
};
TWebcamToolSettings LoadWebcamToolSettings();
void SaveWebcamToolSettings(const TWebcamToolSettings &Settings);

// A track bar for a camera range: its ends in steps and its tick spacing. False for a step of 0 or
// less, which some drivers report: the control is then left out.
struct TControlBar {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Frequency = 1;
};
bool ControlBarFor(const TCameraRange &Range, TControlBar &Out);

// Frame sizes of the current pixel format, once each in the driver's order, with their capabilities.
std::vector<TCameraFormat> ListedFrameSizes(const std::vector<TCameraFormat> &Caps, uint32_t CurrentFourCC);
// The frame rates of a capability as listed ("30"); durations of 0 or less are left out.
QStringList FrameRateTexts(const TCameraFormat &Format);

// Records the chosen camera and microphone; the preview is stopped first, as they share the device.
class TWebcamRecorder
{
public:
    TWebcamRecorder() = default;
    TWebcamRecorder(const TWebcamRecorder &) = delete;
    TWebcamRecorder &operator=(const TWebcamRecorder &) = delete;

    // Starts recording into OutFile; the error text, empty when it runs. Video or Audio may be empty
    // (not both). The camera is set to Options' frame size and rate first.
    QString Start(const TRecordOptions &Options, const QString &Video, const QString &Audio,
                  const QString &OutFile);
    void Stop(bool Wait = true) { FEncoder.Stop(Wait); }
    bool Working() const { return FEncoder.Working(); }
    TFFEncoder &Encoder() { return FEncoder; }

private:
    TFFEncoder FEncoder;
};
