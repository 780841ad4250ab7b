#pragma once
// A camera's modes, picture controls and flips. A real camera is a V4L2 capture node; a stand-in
// (for tests and machines without a camera) is a "lavfi" test picture whose modes and controls come
// from a table. Both keep their settings while closed, as a driver does.
#include "platform/capture/CaptureDevices.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// One capability: a pixel format at one frame size, with its frame durations in 100 ns units.
struct TCameraFormat {
    uint32_t FourCC = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<int64_t> Intervals;
};

// The nine picture controls, in the order used everywhere.
enum TCameraControlId : int32_t {
    ccExposure,
    ccBrightness,
    ccContrast,
    ccHue,
    ccSaturation,
    ccSharpness,
    ccGamma,
    ccWhiteBalance,
    ccGain,
    ccControlCount
};

// Control flags: 1 automatic, 2 manual; a range's Flags is 3 when both can be chosen.
constexpr int32_t cfAuto = 1;
constexpr int32_t cfManual = 2;

struct TCameraRange {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Step = 0;
    int32_t Default = 0;
    int32_t Flags = cfManual;
};

// Flip mode bits.
constexpr int32_t fmHorizontal = 1;
constexpr int32_t fmVertical = 2;

constexpr uint32_t FourCC(char A, char B, char C, char D)
{
    return uint32_t(uint8_t(A)) | uint32_t(uint8_t(B)) << 8 | uint32_t(uint8_t(C)) << 16 |
           uint32_t(uint8_t(D)) << 24;
}

// "640x480".
QString FrameSizeText(int32_t Width, int32_t Height);
// The whole frames per second of a frame duration in 100 ns units (333333 → 30); -1 for a duration
// of 0 or less, which a broken driver may report.
int32_t IntervalToFPS(int64_t Interval);
// The table name of a pixel format with its trailing blank ("YUY2 "); "" when it has none.
QString MediaSubtypeName(uint32_t FourCCCode);

class TCamera
{
public:
    virtual ~TCamera() = default;
    // Every capability in the driver's order.
    virtual std::vector<TCameraFormat> Formats() = 0;
    // The current capability, with the current frame duration as its only interval.
    virtual bool CurrentFormat(TCameraFormat &Out) = 0;
    // Refused while the camera streams.
    virtual bool SetFormat(uint32_t FourCCCode, int32_t Width, int32_t Height, int64_t Interval) = 0;
    virtual bool GetRange(int32_t Control, TCameraRange &Out) = 0;
    virtual bool Get(int32_t Control, int32_t &Value, int32_t &Flags) = 0;
    virtual bool Set(int32_t Control, int32_t Value, int32_t Flags) = 0;
    // The flips the camera can do (bits as the flip mode); the current flip; a flip mode.
    virtual int32_t FlipCaps() = 0;
    virtual int32_t FlipMode() = 0;
    virtual bool SetFlipMode(int32_t Mode) = 0;
    // What libavdevice opens to read the camera in its current mode.
    virtual TCaptureDevice Input() = 0;
};

// A stand-in camera's table and its current settings; shared by every opening of it.
class TStandInCamera
{
public:
    struct TControl {
        bool Present = false;
        TCameraRange Range;
        int32_t Value = 0;
        int32_t Flags = cfManual;
    };

    QString Name;
    std::vector<TCameraFormat> Formats; // driver order
    std::array<TControl, ccControlCount> Controls{};
    int32_t FlipCaps = fmHorizontal | fmVertical;

    // A camera of Name offering YUYV 640x480 (30 and 15 fps), 1280x720 (30 fps), 640x480 again
    // (20 fps) and MJPG 1920x1080, with a manual/automatic white balance and brightness −10..10 step 2.
    static std::shared_ptr<TStandInCamera> Make(const QString &Name);

    size_t CurrentIndex() const;
    int64_t CurrentInterval() const;
    void SetCurrent(size_t Index, int64_t Interval);
    int32_t Flip() const;
    void SetFlip(int32_t Mode);
    void SetControl(int32_t Control, int32_t Value, int32_t Flags);
    TControl Control(int32_t Control) const;

private:
    mutable std::mutex FLock;
    size_t FCurrent = 0;
    int64_t FInterval = 333333;
    int32_t FFlip = 0;
};

// Puts a stand-in camera into a device table.
void AddStandInCamera(TCaptureDeviceTable &Table, const std::shared_ptr<TStandInCamera> &Camera);
// Opens the camera of Device (a V4L2 node, or a stand-in of the table); null when it cannot be opened.
std::unique_ptr<TCamera> OpenCamera(const TCaptureDeviceTable &Table, const TCaptureDevice &Device);
