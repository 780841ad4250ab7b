#pragma once
// The one live camera preview of the process. The camera is read through libavdevice on a thread of
// its own; the newest picture is handed to the panel's painter on the main thread. Recording needs
// the device, so it stops the preview first and runs it again afterwards.
#include "platform/capture/Camera.h"
#include "platform/capture/DeviceListing.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

// A camera's recording options, kept per device.
struct TRecordOptions {
    QString VideoDevice;
    QString AudioDevice;
    QString Path;
    QPoint FrameSize{-1, -1};
    QString FrameSizeName;
    int32_t FPS = -1;
    int32_t FExposureFlag = -1, FExposure = 0;
    int32_t FBrightnessFlag = -1, FBrightness = 0;
    int32_t FContrastFlag = -1, FContrast = 0;
    int32_t FHueFlag = -1, FHue = 0;
    int32_t FSaturationFlag = -1, FSaturation = 0;
    int32_t FSharpnessFlag = -1, FSharpness = 0;
    int32_t FGammaFlag = -1, FGamma = 0;
    int32_t FWhiteBalanceFlag = -1, FWhiteBalance = 0;
    int32_t FGainFlag = -1, FGain = 0;
    int32_t FFlipMode = 0;
    bool FieldsReset = true;

    // The flag and value of a control (TCameraControlId).
    int32_t &Flag(int32_t Control);
    int32_t &Value(int32_t Control);
    int32_t Flag(int32_t Control) const { return const_cast<TRecordOptions *>(this)->Flag(Control); }
    int32_t Value(int32_t Control) const { return const_cast<TRecordOptions *>(this)->Value(Control); }
};

// The controls' names as the settings store them ("Exposure", "Brightness" …).
const char *CameraControlName(int32_t Control);

// Paints a picture; called on the main thread.
using TPreviewPaint = std::function<void(const QImage &)>;

// Where the preview goes: Owner's lifetime bounds the painter's.
struct TPreviewPanel {
    QPointer<QObject> Owner;
    TPreviewPaint Paint;
};

constexpr int32_t CAPTURE_OK = 0;
constexpr int32_t CAPTURE_FAIL = -1;

class TCaptureGraph
{
public:
    static TCaptureGraph &Instance();
    ~TCaptureGraph();
    TCaptureGraph(const TCaptureGraph &) = delete;
    TCaptureGraph &operator=(const TCaptureGraph &) = delete;

    // The devices the listings show; tests set a table of stand-ins. Empty: the system's, as the last
    // of ListDevices's listings found them (listed here only before the first).
    void SetDeviceSource(std::function<TCaptureDeviceTable()> Source);
    TCaptureDeviceTable Devices() const;
    // The devices for a window that must not wait for them: a table of stand-ins is handed to Listed
    // at once (nothing is returned), the system's comes from a listing of its own (returned: keep it
    // while waiting).
    std::unique_ptr<TDeviceListing> ListDevices(TDeviceListing::TListed Listed);

    // Clear the list, then add each device's name; the count.
    int32_t ListVideoDevices(QStringList &List) const;
    int32_t ListAudioDevices(QStringList &List) const;

    // Drops the preview and binds Device; with Panel and Run it is read and painted. An empty name
    // only drops it. CAPTURE_FAIL with Run sets the busy flag.
    int32_t CreateGraph(const QString &Device, const TPreviewPanel *Panel, bool Run);
    // The device's first capability of that frame size (keeping the current pixel format when it has
    // one), the flip applied first; true when the preview runs again after the change.
    bool SetVideoMode(const QString &Device, const QString &FrameSize, int32_t Flip,
                      const TPreviewPanel *Panel, int64_t Interval = 0);
    bool SetVideoMode(const TCameraFormat &Mode, int32_t Flip, const TPreviewPanel *Panel);
    void SetFlipMode(const QString &Device, int32_t Flip, const TPreviewPanel *Panel);
    std::optional<TCameraFormat> GetCurrentVideoMode(const QString &Device);
    QPoint GetCurrentFrameSize(const QString &Device);
    // Reads the nine controls (flag -1 for one that cannot be read); FFlipMode becomes 0.
    void GetCamOptions(TRecordOptions &Options);
    // Writes each control whose flag is positive.
    void SaveCamOptions(const TRecordOptions &Options);

    // Stops reading the camera (the device is free) / reads it again.
    void Stop();
    bool Run();
    bool HasGraph() const { return FCamera != nullptr; }
    bool Running() const;
    TCamera *Camera() const { return FCamera.get(); }
    QString DeviceName() const { return FDeviceName; }
    // Pictures painted since the graph was built.
    int64_t FramesShown() const;

    bool FWebCamBusy = false;
    // The media types behind the frame-size list a dialog shows; entry i belongs to list entry i.
    std::vector<TCameraFormat> FVideoModeTypes;

private:
    TCaptureGraph();
    void ApplyFlip(int32_t Flip);
    bool StartReader();

    struct TReader;
    std::function<TCaptureDeviceTable()> FSource;
    std::optional<TCaptureDeviceTable> FListed;
    std::unique_ptr<TCamera> FCamera;
    QString FDeviceName;
    TPreviewPanel FPanel;
    std::unique_ptr<TReader> FReader;
    std::shared_ptr<std::atomic<int64_t>> FShown;
    bool FGraphCreating = false;
};
