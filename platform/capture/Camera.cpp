#include "platform/capture/Camera.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

QString FrameSizeText(int32_t Width, int32_t Height)
{
    return QStringLiteral("%1x%2").arg(Width).arg(Height);
}

int32_t IntervalToFPS(int64_t Interval)
{
    return Interval > 0 ? int32_t(10000000 / Interval) : -1;
}

namespace
{

// The subtype names, in the order they are compared.
const char *const SubtypeNames[] = {
    "CLPL",      "YUYV",      "IYUV",       "YVU9",         "Y411",        "Y41P",         "YUY2",
    "YVYU",      "UYVY",      "Y211",       "CLJR",         "IF09",        "CPLA",         "MJPG",
    "TVMJ",      "WAKE",      "CFCC",       "IJPG",         "Plum",        "DVCS",         "DVSD",
    "MDVF",      "RGB1",      "RGB4",       "RGB8",         "RGB24",       "RGB32",        "RGB555",
    "RGB565",    "ARGB1555",  "ARGB4444",   "ARGB32",       "A2R10G10B10", "A2B10G10R10",  "AYUV",
    "AI44",      "IA44",      "DX7_RGB32",  "DX7_RGB16",    "DX7_ARGB32",  "DX7_ARGB4444", "DX7_ARGB1555",
    "DX9_RGB32", "DX9_RGB16", "DX9_ARGB32", "DX9_ARGB4444", "DX9_ARGB1555"};

// V4L2 codes whose table name differs from the code's own letters.
struct TFourCCName {
    uint32_t Code;
    const char *Name;
};
const TFourCCName Renamed[] = {
    {V4L2_PIX_FMT_YUYV, "YUY2"},        {V4L2_PIX_FMT_YUV420, "IYUV"},   {V4L2_PIX_FMT_YVU410, "YVU9"},
    {V4L2_PIX_FMT_Y41P, "Y41P"},        {V4L2_PIX_FMT_RGB24, "RGB24"},   {V4L2_PIX_FMT_BGR24, "RGB24"},
    {V4L2_PIX_FMT_XBGR32, "RGB32"},     {V4L2_PIX_FMT_BGR32, "RGB32"},   {V4L2_PIX_FMT_ABGR32, "ARGB32"},
    {V4L2_PIX_FMT_RGB565, "RGB565"},    {V4L2_PIX_FMT_RGB555, "RGB555"}, {V4L2_PIX_FMT_ARGB555, "ARGB1555"},
    {V4L2_PIX_FMT_ARGB444, "ARGB4444"}, {V4L2_PIX_FMT_RGB332, "RGB8"},   {V4L2_PIX_FMT_JPEG, "MJPG"},
};

} // namespace

QString MediaSubtypeName(uint32_t FourCCCode)
{
    for (const TFourCCName &R : Renamed)
        if (R.Code == FourCCCode)
            return QString::fromLatin1(R.Name) + QLatin1Char(' ');
    char Letters[5] = {char(FourCCCode & 0xFF), char(FourCCCode >> 8 & 0xFF), char(FourCCCode >> 16 & 0xFF),
                       char(FourCCCode >> 24 & 0xFF), 0};
    const QString Code = QString::fromLatin1(Letters).trimmed();
    for (const char *N : SubtypeNames)
        if (Code == QLatin1String(N))
            return Code + QLatin1Char(' ');
    return QString();
}

// --- stand-in ---

std::shared_ptr<TStandInCamera> TStandInCamera::Make(const QString &Name)
{
    auto C = std::make_shared<TStandInCamera>();
    C->Name = Name;
    const uint32_t Yuyv = FourCC('Y', 'U', 'Y', 'V');
    C->Formats = {{Yuyv, 640, 480, {333333, 666667}},
                  {Yuyv, 1280, 720, {333333}},
                  {Yuyv, 640, 480, {500000}},
                  {FourCC('M', 'J', 'P', 'G'), 1920, 1080, {333333}}};
    C->Controls[ccBrightness] = {true, {-10, 10, 2, 0, cfManual}, 0, cfManual};
    C->Controls[ccContrast] = {true, {0, 255, 1, 128, cfManual}, 128, cfManual};
    C->Controls[ccWhiteBalance] = {true, {2800, 6500, 10, 4600, cfAuto | cfManual}, 4600, cfAuto};
    return C;
}

size_t TStandInCamera::CurrentIndex() const
{
    std::lock_guard L(FLock);
    return FCurrent;
}

int64_t TStandInCamera::CurrentInterval() const
{
    std::lock_guard L(FLock);
    return FInterval;
}

void TStandInCamera::SetCurrent(size_t Index, int64_t Interval)
{
    std::lock_guard L(FLock);
    FCurrent = Index;
    FInterval = Interval;
}

int32_t TStandInCamera::Flip() const
{
    std::lock_guard L(FLock);
    return FFlip;
}

void TStandInCamera::SetFlip(int32_t Mode)
{
    std::lock_guard L(FLock);
    FFlip = Mode & FlipCaps;
}

void TStandInCamera::SetControl(int32_t Control, int32_t Value, int32_t Flags)
{
    std::lock_guard L(FLock);
    TControl &C = Controls[size_t(Control)];
    C.Flags = Flags;
    if (Flags == cfManual)
        C.Value = std::clamp(Value, C.Range.Min, C.Range.Max);
}

TStandInCamera::TControl TStandInCamera::Control(int32_t Control) const
{
    std::lock_guard L(FLock);
    return Controls[size_t(Control)];
}

namespace
{

bool ValidControl(int32_t Control)
{
    return Control >= 0 && Control < ccControlCount;
}

class TStandInOpen final : public TCamera
{
public:
    explicit TStandInOpen(std::shared_ptr<TStandInCamera> C) : FC(std::move(C)) {}

    std::vector<TCameraFormat> Formats() override { return FC->Formats; }

    bool CurrentFormat(TCameraFormat &Out) override
    {
        const size_t I = FC->CurrentIndex();
        if (I >= FC->Formats.size())
            return false;
        Out = FC->Formats[I];
        Out.Intervals = {FC->CurrentInterval()};
        return true;
    }

    bool SetFormat(uint32_t Code, int32_t Width, int32_t Height, int64_t Interval) override
    {
        for (size_t I = 0; I < FC->Formats.size(); ++I) {
            const TCameraFormat &F = FC->Formats[I];
            if (F.FourCC != Code || F.Width != Width || F.Height != Height || F.Intervals.empty())
                continue;
            if (Interval <= 0 ||
                std::find(F.Intervals.begin(), F.Intervals.end(), Interval) == F.Intervals.end())
                continue;
            FC->SetCurrent(I, Interval);
            return true;
        }
        // The size alone: its first rate, as a driver picks the nearest.
        for (size_t I = 0; I < FC->Formats.size(); ++I) {
            const TCameraFormat &F = FC->Formats[I];
            if (F.FourCC == Code && F.Width == Width && F.Height == Height && !F.Intervals.empty() &&
                F.Intervals[0] > 0) {
                FC->SetCurrent(I, F.Intervals[0]);
                return true;
            }
        }
        return false;
    }

    bool GetRange(int32_t Control, TCameraRange &Out) override
    {
        if (!ValidControl(Control) || !FC->Controls[size_t(Control)].Present)
            return false;
        Out = FC->Controls[size_t(Control)].Range;
        return true;
    }

    bool Get(int32_t Control, int32_t &Value, int32_t &Flags) override
    {
        if (!ValidControl(Control) || !FC->Controls[size_t(Control)].Present)
            return false;
        const TStandInCamera::TControl C = FC->Control(Control);
        Value = C.Value;
        Flags = C.Flags;
        return true;
    }

    bool Set(int32_t Control, int32_t Value, int32_t Flags) override
    {
        if (!ValidControl(Control) || !FC->Controls[size_t(Control)].Present)
            return false;
        if (Flags == cfAuto && !(FC->Controls[size_t(Control)].Range.Flags & cfAuto))
            return false;
        FC->SetControl(Control, Value, Flags == cfAuto ? cfAuto : cfManual);
        return true;
    }

    int32_t FlipCaps() override { return FC->FlipCaps; }
    int32_t FlipMode() override { return FC->Flip(); }
    bool SetFlipMode(int32_t Mode) override
    {
        FC->SetFlip(Mode);
        return true;
    }

    TCaptureDevice Input() override
    {
        TCameraFormat F;
        if (!CurrentFormat(F))
            return {};
        QString Graph = QStringLiteral("testsrc2=size=%1:rate=10000000/%2")
                            .arg(FrameSizeText(F.Width, F.Height))
                            .arg(F.Intervals[0]);
        const int32_t Flip = FC->Flip();
        if (Flip & fmHorizontal)
            Graph += QStringLiteral(",hflip");
        if (Flip & fmVertical)
            Graph += QStringLiteral(",vflip");
        // Paced as a camera delivers its frames.
        return {FC->Name, QStringLiteral("lavfi"), Graph + QStringLiteral(",realtime")};
    }

private:
    std::shared_ptr<TStandInCamera> FC;
};

// --- V4L2 ---

int Xioctl(int Fd, unsigned long Request, void *Arg)
{
    int R;
    do
        R = ioctl(Fd, Request, Arg);
    while (R < 0 && errno == EINTR);
    return R;
}

struct TV4L2Control {
    uint32_t Id;
    uint32_t AutoId; // 0 when the control has no automatic companion
};

const TV4L2Control V4L2Controls[ccControlCount] = {
    {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO},
    {V4L2_CID_BRIGHTNESS, 0},
    {V4L2_CID_CONTRAST, 0},
    {V4L2_CID_HUE, V4L2_CID_HUE_AUTO},
    {V4L2_CID_SATURATION, 0},
    {V4L2_CID_SHARPNESS, 0},
    {V4L2_CID_GAMMA, 0},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE},
    {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN},
};

class TV4L2Camera final : public TCamera
{
public:
    TV4L2Camera(int Fd, TCaptureDevice Device) : FFd(Fd), FDevice(std::move(Device)) {}
    ~TV4L2Camera() override { ::close(FFd); }
    TV4L2Camera(const TV4L2Camera &) = delete;
    TV4L2Camera &operator=(const TV4L2Camera &) = delete;

    std::vector<TCameraFormat> Formats() override
    {
        std::vector<TCameraFormat> Out;
        // Bounded: a driver that never ends its lists does not hang the caller.
        for (uint32_t FI = 0; FI < 64; ++FI) {
            v4l2_fmtdesc Desc{};
            Desc.index = FI;
            Desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (Xioctl(FFd, VIDIOC_ENUM_FMT, &Desc) < 0)
                break;
            for (uint32_t SI = 0; SI < 256; ++SI) {
                v4l2_frmsizeenum Size{};
                Size.index = SI;
                Size.pixel_format = Desc.pixelformat;
                if (Xioctl(FFd, VIDIOC_ENUM_FRAMESIZES, &Size) < 0)
                    break;
                if (Size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                    Out.push_back(Make(Desc.pixelformat, Size.discrete.width, Size.discrete.height));
                } else {
                    // A range of sizes: its two ends.
                    Out.push_back(Make(Desc.pixelformat, Size.stepwise.min_width, Size.stepwise.min_height));
                    Out.push_back(Make(Desc.pixelformat, Size.stepwise.max_width, Size.stepwise.max_height));
                    break;
                }
            }
        }
        return Out;
    }

    bool CurrentFormat(TCameraFormat &Out) override
    {
        v4l2_format F{};
        F.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Xioctl(FFd, VIDIOC_G_FMT, &F) < 0)
            return false;
        Out = {F.fmt.pix.pixelformat, int32_t(F.fmt.pix.width), int32_t(F.fmt.pix.height), {}};
        v4l2_streamparm P{};
        P.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Xioctl(FFd, VIDIOC_G_PARM, &P) == 0 && P.parm.capture.timeperframe.denominator > 0)
            Out.Intervals.push_back(int64_t(P.parm.capture.timeperframe.numerator) * 10000000 /
                                    P.parm.capture.timeperframe.denominator);
        return true;
    }

    bool SetFormat(uint32_t Code, int32_t Width, int32_t Height, int64_t Interval) override
    {
        if (Width <= 0 || Height <= 0)
            return false;
        v4l2_format F{};
        F.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Xioctl(FFd, VIDIOC_G_FMT, &F) < 0)
            return false;
        F.fmt.pix.pixelformat = Code;
        F.fmt.pix.width = uint32_t(Width);
        F.fmt.pix.height = uint32_t(Height);
        if (Xioctl(FFd, VIDIOC_S_FMT, &F) < 0 || int32_t(F.fmt.pix.width) != Width ||
            int32_t(F.fmt.pix.height) != Height)
            return false;
        if (Interval > 0) {
            v4l2_streamparm P{};
            P.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            P.parm.capture.timeperframe = {uint32_t(Interval), 10000000};
            Xioctl(FFd, VIDIOC_S_PARM, &P); // a camera with one rate refuses; its size is set
        }
        return true;
    }

    bool GetRange(int32_t Control, TCameraRange &Out) override
    {
        v4l2_queryctrl Q{};
        if (!ValidControl(Control) || !Query(V4L2Controls[Control].Id, Q))
            return false;
        Out = {Q.minimum, Q.maximum, Q.step, Q.default_value, cfManual};
        v4l2_queryctrl A{};
        if (V4L2Controls[Control].AutoId && Query(V4L2Controls[Control].AutoId, A))
            Out.Flags |= cfAuto;
        return true;
    }

    bool Get(int32_t Control, int32_t &Value, int32_t &Flags) override
    {
        if (!ValidControl(Control))
            return false;
        v4l2_control C{V4L2Controls[Control].Id, 0};
        if (Xioctl(FFd, VIDIOC_G_CTRL, &C) < 0)
            return false;
        Value = C.value;
        Flags = IsAuto(Control) ? cfAuto : cfManual;
        return true;
    }

    bool Set(int32_t Control, int32_t Value, int32_t Flags) override
    {
        if (!ValidControl(Control))
            return false;
        const uint32_t AutoId = V4L2Controls[Control].AutoId;
        v4l2_queryctrl A{};
        const bool HasAuto = AutoId && Query(AutoId, A);
        if (Flags == cfAuto) {
            if (!HasAuto)
                return false;
            // Exposure's companion is a menu: aperture priority is what cameras commonly offer.
            if (AutoId == V4L2_CID_EXPOSURE_AUTO)
                return SetCtrl(AutoId, V4L2_EXPOSURE_APERTURE_PRIORITY) ||
                       SetCtrl(AutoId, V4L2_EXPOSURE_AUTO);
            return SetCtrl(AutoId, 1);
        }
        if (HasAuto)
            SetCtrl(AutoId, AutoId == V4L2_CID_EXPOSURE_AUTO ? V4L2_EXPOSURE_MANUAL : 0);
        return SetCtrl(V4L2Controls[Control].Id, Value);
    }

    int32_t FlipCaps() override
    {
        v4l2_queryctrl Q{};
        return (Query(V4L2_CID_HFLIP, Q) ? fmHorizontal : 0) | (Query(V4L2_CID_VFLIP, Q) ? fmVertical : 0);
    }

    int32_t FlipMode() override
    {
        v4l2_control H{V4L2_CID_HFLIP, 0}, V{V4L2_CID_VFLIP, 0};
        const bool HOk = Xioctl(FFd, VIDIOC_G_CTRL, &H) == 0, VOk = Xioctl(FFd, VIDIOC_G_CTRL, &V) == 0;
        return (HOk && H.value ? fmHorizontal : 0) | (VOk && V.value ? fmVertical : 0);
    }

    bool SetFlipMode(int32_t Mode) override
    {
        const int32_t Caps = FlipCaps();
        bool Ok = true;
        if (Caps & fmHorizontal)
            Ok = SetCtrl(V4L2_CID_HFLIP, (Mode & fmHorizontal) ? 1 : 0) && Ok;
        if (Caps & fmVertical)
            Ok = SetCtrl(V4L2_CID_VFLIP, (Mode & fmVertical) ? 1 : 0) && Ok;
        return Ok;
    }

    TCaptureDevice Input() override { return FDevice; }

private:
    TCameraFormat Make(uint32_t Code, uint32_t W, uint32_t H)
    {
        TCameraFormat F{Code, int32_t(W), int32_t(H), {}};
        for (uint32_t I = 0; I < 64; ++I) {
            v4l2_frmivalenum Iv{};
            Iv.index = I;
            Iv.pixel_format = Code;
            Iv.width = W;
            Iv.height = H;
            if (Xioctl(FFd, VIDIOC_ENUM_FRAMEINTERVALS, &Iv) < 0)
                break;
            const v4l2_fract &Q = Iv.type == V4L2_FRMIVAL_TYPE_DISCRETE ? Iv.discrete : Iv.stepwise.min;
            // A zero denominator is a driver fault; kept as 0 so that readers skip it.
            F.Intervals.push_back(Q.denominator ? int64_t(Q.numerator) * 10000000 / Q.denominator : 0);
            if (Iv.type != V4L2_FRMIVAL_TYPE_DISCRETE)
                break;
        }
        return F;
    }

    bool Query(uint32_t Id, v4l2_queryctrl &Q)
    {
        Q = {};
        Q.id = Id;
        return Xioctl(FFd, VIDIOC_QUERYCTRL, &Q) == 0 && !(Q.flags & V4L2_CTRL_FLAG_DISABLED);
    }

    bool SetCtrl(uint32_t Id, int32_t Value)
    {
        v4l2_control C{Id, Value};
        return Xioctl(FFd, VIDIOC_S_CTRL, &C) == 0;
    }

    bool IsAuto(int32_t Control)
    {
        const uint32_t AutoId = V4L2Controls[Control].AutoId;
        if (!AutoId)
            return false;
        v4l2_control C{AutoId, 0};
        if (Xioctl(FFd, VIDIOC_G_CTRL, &C) < 0)
            return false;
        return AutoId == V4L2_CID_EXPOSURE_AUTO ? C.value != V4L2_EXPOSURE_MANUAL : C.value != 0;
    }

    int FFd;
    TCaptureDevice FDevice;
};

} // namespace

void AddStandInCamera(TCaptureDeviceTable &Table, const std::shared_ptr<TStandInCamera> &Camera)
{
    Table.AddStandIn(Camera);
}

std::unique_ptr<TCamera> OpenCamera(const TCaptureDeviceTable &Table, const TCaptureDevice &Device)
{
    if (Device.Format == QLatin1String("lavfi")) {
        std::shared_ptr<TStandInCamera> C = Table.StandIn(Device.FriendlyName);
        return C ? std::make_unique<TStandInOpen>(C) : nullptr;
    }
    if (Device.Format != QLatin1String("v4l2") || !Device.Url.startsWith(QLatin1String("/dev/")))
        return nullptr;
    const int Fd = ::open(Device.Url.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        return nullptr;
    v4l2_capability Cap{};
    if (Xioctl(Fd, VIDIOC_QUERYCAP, &Cap) < 0) {
        ::close(Fd);
        return nullptr;
    }
    return std::make_unique<TV4L2Camera>(Fd, Device);
}
