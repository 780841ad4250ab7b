/*
 * Runs the camera preview: one camera is open at a time, a reader thread decodes its pictures, and
 * each picture shown is painted on the thread of the panel's owner. CreateGraph picks the camera
 * and panel; the mode and flip setters call it first when another device is named, then change the
 * open camera. Starting goes through StartReader, which ends the old reader before the device is
 * opened again. A reader in FReader is what counts as running. The camera, panel and device name
 * are used without a lock, so calls belong on one thread; the stop flag, pending mark and frame
 * count are atomics because the reader thread shares them.
 */
#include "platform/capture/CaptureGraph.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <thread>

// The addresses must follow the order of TCameraControlId, as must those in Value and the texts in
// CameraControlName, or a setting would land on another control: ccHue is 3 and gives FHueFlag. An
// index outside 0..8 gives the exposure entry instead of reading past the array.
int32_t &TRecordOptions::Flag(int32_t Control)
{
    int32_t *const Flags[] = {&FExposureFlag, &FBrightnessFlag,   &FContrastFlag,
                              &FHueFlag,      &FSaturationFlag,   &FSharpnessFlag,
                              &FGammaFlag,    &FWhiteBalanceFlag, &FGainFlag};
    return *Flags[Control >= 0 && Control < ccControlCount ? Control : 0];
}

int32_t &TRecordOptions::Value(int32_t Control)
{
    int32_t *const Values[] = {&FExposure,  &FBrightness, &FContrast,     &FHue, &FSaturation,
                               &FSharpness, &FGamma,      &FWhiteBalance, &FGain};
    return *Values[Control >= 0 && Control < ccControlCount ? Control : 0];
}

const char *CameraControlName(int32_t Control)
{
    static const char *const Names[] = {"Exposure",  "Brightness", "Contrast",     "Hue", "Saturation",
                                        "Sharpness", "Gamma",      "WhiteBalance", "Gain"};
    return Control >= 0 && Control < ccControlCount ? Names[Control] : "";
}

// Reads the camera on its own thread and posts the newest picture; at most one waits to be painted.
struct TCaptureGraph::TReader {
    AVFormatContext *Fmt = nullptr;
    AVCodecContext *Dec = nullptr;
    int Stream = -1;
    std::atomic<bool> StopFlag{false};
    // Held by shared pointer because a posted paint call may still wait in the event queue when
    // the reader is already gone.
    std::shared_ptr<std::atomic<bool>> Pending = std::make_shared<std::atomic<bool>>(false);
    std::thread Thread;

    // The order matters: the flag asks the loop to end, the join waits for it, and only then can
    // the decoder and input be freed, as the thread uses both. It also cleans up after an Open
    // that failed halfway, when there is no thread to join and some pointers are still null.
    ~TReader()
    {
        StopFlag = true;
        if (Thread.joinable())
            Thread.join();
        avcodec_free_context(&Dec);
        if (Fmt)
            avformat_close_input(&Fmt);
    }

    // libavformat asks this during blocking work; 1 tells it to give up, so that a stop need not
    // wait for the next picture.
    static int Interrupt(void *Self) { return static_cast<TReader *>(Self)->StopFlag.load() ? 1 : 0; }

    QString Open(const TCaptureDevice &D)
    {
        static std::once_flag Registered;
        std::call_once(Registered, [] { avdevice_register_all(); });
        const AVInputFormat *F = av_find_input_format(D.Format.toUtf8().constData());
        if (!F)
            return QStringLiteral("no input format ") + D.Format;
        Fmt = avformat_alloc_context();
        if (!Fmt)
            return QStringLiteral("out of memory");
        // Set before opening, because opening can block too. The callback keeps this object's
        // address, so the reader must not move in memory; StartReader hands on only the pointer to
        // it.
        Fmt->interrupt_callback = {&TReader::Interrupt, this};
        int R = avformat_open_input(&Fmt, D.Url.toUtf8().constData(), F, nullptr);
        // On failure avformat_open_input has already freed the context and set Fmt to null, so the
        // destructor closes nothing twice.
        if (R < 0)
            return QStringLiteral("cannot open %1 (%2)").arg(D.Url).arg(R);
        const AVCodec *Codec = nullptr;
        Stream = av_find_best_stream(Fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &Codec, 0);
        if (Stream < 0 || !Codec)
            return QStringLiteral("no picture in ") + D.Url;
        Dec = avcodec_alloc_context3(Codec);
        // The parameters go in before the decoder is opened: for raw pictures they are where the
        // size and pixel format come from.
        if (!Dec || avcodec_parameters_to_context(Dec, Fmt->streams[Stream]->codecpar) < 0 ||
            avcodec_open2(Dec, Codec, nullptr) < 0)
            return QStringLiteral("cannot decode ") + D.Url;
        return QString();
    }

    // Needs a successful Open. The thread works with its own copy of the panel, so a later change
    // of FPanel takes effect only with the next reader.
    void Start(TPreviewPanel Panel, std::shared_ptr<std::atomic<int64_t>> Shown)
    {
        Thread = std::thread([this, Panel = std::move(Panel), Shown = std::move(Shown)] {
            AVPacket *Pkt = av_packet_alloc();
            AVFrame *Frame = av_frame_alloc();
            SwsContext *Sws = nullptr;
            while (Pkt && Frame && !StopFlag) {
                if (av_read_frame(Fmt, Pkt) < 0)
                    break; // the device went away or the reader was stopped
                if (Pkt->stream_index == Stream && avcodec_send_packet(Dec, Pkt) >= 0) {
                    // One packet may give no picture or several. Pictures that will not be shown
                    // are still decoded, which keeps the decoder's state in step with the stream.
                    while (!StopFlag && avcodec_receive_frame(Dec, Frame) >= 0) {
                        // Skip pictures while the painter has not taken the last one.
                        if (!Panel.Paint || Pending->exchange(true))
                            continue;
                        QImage Img(Frame->width, Frame->height, QImage::Format_RGB32);
                        // The scaler is reused until the size or pixel format changes. Both sizes
                        // are equal, so only the format is converted; BGRA is how Format_RGB32
                        // lies in memory on a little-endian machine.
                        Sws = sws_getCachedContext(Sws, Frame->width, Frame->height,
                                                   AVPixelFormat(Frame->format), Frame->width, Frame->height,
                                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                        // Pending is already set here, so a way out that posts nothing has to
                        // clear it, or no later picture would be shown.
                        if (!Sws || Img.isNull()) {
                            *Pending = false;
                            continue;
                        }
                        uint8_t *Dst[1] = {Img.bits()};
                        const int DstStride[1] = {int(Img.bytesPerLine())};
                        sws_scale(Sws, Frame->data, Frame->linesize, 0, Frame->height, Dst, DstStride);
                        QObject *Owner = Panel.Owner.data();
                        if (!Owner) {
                            *Pending = false;
                            continue;
                        }
                        // The call captures shared pointers and a copy of Paint, not the reader,
                        // so it can run after the reader has ended. Pending is cleared before
                        // painting, which lets the thread prepare the next picture meanwhile.
                        QMetaObject::invokeMethod(
                            Owner,
                            [Img = std::move(Img), Paint = Panel.Paint, P = Pending, Shown] {
                                *P = false;
                                ++*Shown;
                                Paint(Img);
                            },
                            Qt::QueuedConnection);
                    }
                }
                av_packet_unref(Pkt);
            }
            // These accept null, as when an allocation failed or no picture was converted.
            sws_freeContext(Sws);
            av_frame_free(&Frame);
            av_packet_free(&Pkt);
        });
    }
};

TCaptureGraph &TCaptureGraph::Instance()
{
    static TCaptureGraph G;
    return G;
}

TCaptureGraph::TCaptureGraph() : FShown(std::make_shared<std::atomic<int64_t>>(0)) {}

TCaptureGraph::~TCaptureGraph() = default;

void TCaptureGraph::SetDeviceSource(std::function<TCaptureDeviceTable()> Source)
{
    FSource = std::move(Source);
    // Drops the kept system list, so that after an empty Source the next lookup asks the system
    // again.
    FListed.reset();
}

TCaptureDeviceTable TCaptureGraph::Devices() const
{
    // A given source wins, then the list kept by ListDevices, then a new system listing, which
    // blocks. Once a list is kept, a camera plugged in later is not found until ListDevices runs
    // again.
    if (FSource)
        return FSource();
    return FListed ? *FListed : TCaptureDeviceTable::FromSystem();
}

std::unique_ptr<TDeviceListing> TCaptureGraph::ListDevices(TDeviceListing::TListed Listed)
{
    // With a source, Listed has already run when this returns, so null means that nothing is
    // pending, not that listing failed.
    if (FSource) {
        Listed(FSource());
        return nullptr;
    }
    return std::make_unique<TDeviceListing>(
        [](const std::atomic<bool> &Stop) { return TCaptureDeviceTable::FromSystem(&Stop); },
        [this, Listed = std::move(Listed)](const TCaptureDeviceTable &Devices) {
            // Kept before the caller is told, so that a call from within Listed already works with
            // the new list.
            FListed = Devices;
            Listed(Devices);
        });
}

int32_t TCaptureGraph::ListVideoDevices(QStringList &List) const
{
    // EnumDirectShowDevices appends, so the list is emptied first for its size to be the count.
    List.clear();
    EnumDirectShowDevices(List, ckVideo, false, Devices());
    return int32_t(List.size());
}

int32_t TCaptureGraph::ListAudioDevices(QStringList &List) const
{
    List.clear();
    EnumDirectShowDevices(List, ckAudio, false, Devices());
    return int32_t(List.size());
}

bool TCaptureGraph::Running() const
{
    return FReader != nullptr;
}

int64_t TCaptureGraph::FramesShown() const
{
    return FShown->load();
}

void TCaptureGraph::Stop()
{
    FReader.reset();
}

bool TCaptureGraph::StartReader()
{
    // The old reader must release the device before it is opened again. If the new one fails, the
    // preview stays stopped.
    FReader.reset();
    if (!FCamera)
        return false;
    auto R = std::make_unique<TReader>();
    const QString E = R->Open(FCamera->Input());
    if (!E.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Camera preview: ") + E;
        return false;
    }
    R->Start(FPanel, FShown);
    FReader = std::move(R);
    return true;
}

bool TCaptureGraph::Run()
{
    return FCamera && FPanel.Paint && StartReader();
}

int32_t TCaptureGraph::CreateGraph(const QString &Device, const TPreviewPanel *Panel, bool Run)
{
    // A call that arrives while another is still building fails at once and leaves that one's
    // state alone.
    if (FGraphCreating)
        return CAPTURE_FAIL;
    FGraphCreating = true;
    FWebCamBusy = false;
    // The old camera is given up before the new one is looked up, so a failure leaves none open.
    // An empty Device therefore just closes the preview and gives CAPTURE_OK.
    FReader.reset();
    FCamera.reset();
    FDeviceName.clear();
    FPanel = {};
    *FShown = 0;
    int32_t Result = CAPTURE_OK;
    if (!Device.isEmpty()) {
        const TCaptureDeviceTable Table = Devices();
        TCaptureDevice D;
        if (!Table.Find(ckVideo, Device, D) || !(FCamera = OpenCamera(Table, D))) {
            Result = CAPTURE_FAIL;
        } else {
            // The camera and its name stay even if the preview then fails to start, so its
            // settings can still be read and changed.
            FDeviceName = Device;
            if (Panel)
                FPanel = *Panel;
            if (Panel && Run && !StartReader())
                Result = CAPTURE_FAIL;
        }
    }
    // Only a call that asked for pictures marks the camera busy.
    if (Result != CAPTURE_OK && Run)
        FWebCamBusy = true;
    FGraphCreating = false;
    return Result;
}

// A negative Flip leaves the flip as it is. With FlipCaps 1, a Flip of 3 becomes 1.
void TCaptureGraph::ApplyFlip(int32_t Flip)
{
    // A flip the camera cannot do is dropped.
    if (FCamera && Flip >= 0)
        FCamera->SetFlipMode(Flip & FCamera->FlipCaps());
}

bool TCaptureGraph::SetVideoMode(const QString &Device, const QString &FrameSize, int32_t Flip,
                                 const TPreviewPanel *Panel, int64_t Interval)
{
    if (Device.isEmpty() || FrameSize.isEmpty())
        return false;
    if (!FCamera || FDeviceName != Device)
        CreateGraph(Device, Panel, true);
    // CreateGraph's result is not used: it also fails when only the preview did, and the mode can
    // still be set then.
    if (!FCamera)
        return false;
    ApplyFlip(Flip);
    TCameraFormat Current;
    // Without a current format the search starts at pass 1. With YUYV current and the wanted size
    // offered only as MJPG, pass 0 finds nothing and pass 1 takes the MJPG entry.
    const bool HasCurrent = FCamera->CurrentFormat(Current);
    const std::vector<TCameraFormat> Caps = FCamera->Formats();
    const TCameraFormat *Entry = nullptr;
    // The current pixel format first, then any.
    for (int Pass = HasCurrent ? 0 : 1; Pass < 2 && !Entry; ++Pass)
        for (const TCameraFormat &F : Caps)
            if (F.Width >= 1 && F.Height >= 1 && FrameSizeText(F.Width, F.Height) == FrameSize &&
                (Pass == 1 || F.FourCC == Current.FourCC)) {
                Entry = &F;
                break;
            }
    if (!Entry)
        return false;
    // Without a positive Interval the entry keeps its own durations. The flip is already applied,
    // hence the -1 below.
    TCameraFormat Mode = *Entry;
    if (Interval > 0)
        Mode.Intervals = {Interval};
    return SetVideoMode(Mode, -1, Panel);
}

bool TCaptureGraph::SetVideoMode(const TCameraFormat &Mode, int32_t Flip, const TPreviewPanel *Panel)
{
    if (!FCamera)
        return false;
    const bool WasRunning = Running();
    FReader.reset(); // the device is free for the change
    ApplyFlip(Flip);
    // Takes the first usable duration: {0, 333333} gives 333333. If there is none, 0 goes to
    // SetFormat.
    int64_t Interval = 0;
    for (int64_t I : Mode.Intervals)
        if (I > 0) {
            Interval = I;
            break;
        }
    const bool Ok = FCamera->SetFormat(Mode.FourCC, Mode.Width, Mode.Height, Interval);
    if (Panel)
        FPanel = *Panel;
    // True needs both an accepted mode and a started preview. After a refused mode a preview that
    // was running comes back with the camera's present mode, but the result is still false.
    bool Shown = false;
    if (Ok && FPanel.Paint)
        Shown = StartReader();
    else if (WasRunning)
        StartReader();
    return Ok && Shown;
}

void TCaptureGraph::SetFlipMode(const QString &Device, int32_t Flip, const TPreviewPanel *Panel)
{
    if (Device.isEmpty())
        return;
    if (!FCamera || FDeviceName != Device)
        CreateGraph(Device, Panel, true);
    if (!FCamera || Flip < 0)
        return;
    ApplyFlip(Flip);
    // A stand-in flips in its filter graph: read it again.
    if (Running() && FCamera->Input().Format == QLatin1String("lavfi"))
        StartReader();
}

std::optional<TCameraFormat> TCaptureGraph::GetCurrentVideoMode(const QString &Device)
{
    if (Device.isEmpty())
        return std::nullopt;
    if (!FCamera || FDeviceName != Device) {
        // Only reads: the preview of another camera stays.
        const TCaptureDeviceTable Table = Devices();
        TCaptureDevice D;
        if (!Table.Find(ckVideo, Device, D))
            return std::nullopt;
        // This second camera is closed again on return, and FCamera, the panel and the reader are
        // not touched.
        std::unique_ptr<TCamera> C = OpenCamera(Table, D);
        TCameraFormat F;
        if (C && C->CurrentFormat(F))
            return F;
        return std::nullopt;
    }
    TCameraFormat F;
    if (FCamera->CurrentFormat(F))
        return F;
    return std::nullopt;
}

QPoint TCaptureGraph::GetCurrentFrameSize(const QString &Device)
{
    const std::optional<TCameraFormat> F = GetCurrentVideoMode(Device);
    if (!F || F->Width < 1 || F->Height < 1)
        return {-1, -1};
    return {F->Width, F->Height};
}

void TCaptureGraph::GetCamOptions(TRecordOptions &Options)
{
    for (int32_t C = 0; C < ccControlCount; ++C) {
        // -1 marks a control that the camera lacks or cannot report, and its Value keeps what it
        // held. SaveCamOptions skips such controls, so options filled here can be written back as
        // they are.
        Options.Flag(C) = -1;
        TCameraRange R;
        int32_t Value = 0, Flags = 0;
        if (FCamera && FCamera->GetRange(C, R) && FCamera->Get(C, Value, Flags)) {
            Options.Value(C) = Value;
            Options.Flag(C) = Flags;
        }
    }
    Options.FFlipMode = 0;
}

void TCaptureGraph::SaveCamOptions(const TRecordOptions &Options)
{
    if (!FCamera)
        return;
    // Flags of 0 and -1 set nothing. A control that the camera refuses does not keep the following
    // ones from being set.
    for (int32_t C = 0; C < ccControlCount; ++C)
        if (Options.Flag(C) > 0)
            FCamera->Set(C, Options.Value(C), Options.Flag(C));
}
