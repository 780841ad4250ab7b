/*
 * Turns slides into .mkv clips by feeding drawn frames to an encoder, at most five slides to a
 * part. Convert resets the run and starts the first part; after OnPartEnded the caller must call
 * ConvertNextPart, and after OnAllEnded FinishConversion. Within a part the encoder asks
 * ReadFrameCanvas for each frame, which draws the slide on first use and then repeats or animates
 * that picture. Finish and PictureConvertError are shared by all steps: the first silences queued
 * calls and ends reading, the second blocks further parts. An encoder is stopped before its
 * adapters are freed, since its worker reads through them.
 */
#include "src/export/PictureToVideo.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Windows.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

namespace
{

// Parts of at most this many tasks bound the adapters and open outputs of one encoder.
constexpr int32_t PartSize = 5;
// No clip is shorter than 0.1 s.
constexpr int64_t MinClipLength = 100000;

// The output's time limit, the end of reading and the progress share all take the length from
// here, so they agree. The lower bound also keeps the progress division away from zero.
int64_t ClipLength(const TPictureSlide &Slide)
{
    return std::max(Slide.PicDurration, MinClipLength);
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double Value)
{
    return int32_t(std::nearbyint(Value));
}

using applog::LogI;

using applog::LogW;

using applog::LogE;

// The hardware encoder the switches choose for Codec, or Codec.
QString HardwareCodec(const QString &Codec)
{
    // The switches are tried in the order Nvidia, Amd, Intel and the first one set decides. With
    // Nvidia or Amd set, "mjpeg" stays as it is even if Intel is set too.
    const bool x26x = Codec == QLatin1String("libx264") || Codec == QLatin1String("libx265");
    if (ProgramOptions.GPU_Nvidia)
        return x26x ? QStringLiteral("h264_nvenc") : Codec;
    if (ProgramOptions.GPU_Amd)
        return x26x ? QStringLiteral("h264_amf") : Codec;
    if (ProgramOptions.GPU_Intel) {
        if (x26x)
            return QStringLiteral("h264_qsv");
        if (Codec == QLatin1String("mjpeg"))
            return QStringLiteral("mjpeg_qsv");
        if (Codec == QLatin1String("mpeg2video"))
            return QStringLiteral("mpeg2_qsv");
    }
    return Codec;
}

} // namespace

// Gives the rate as a fraction "n:d". Only the exact text "29.97" keeps a fractional rate; others
// are rounded, so "23.976" gives 24:1 and "12.5" gives 12:1. Text that is no number, or a rate
// below 1, gives 25:1.
QString PictureRateText(const QString &FrameRate)
{
    if (FrameRate == QLatin1String("29.97"))
        return QStringLiteral("30000:1001");
    bool ok = false;
    const float rate = FrameRate.trimmed().toFloat(&ok);
    const int32_t whole = ok && rate >= 1 ? int32_t(std::nearbyint(rate)) : 25;
    return QString::number(whole) + QStringLiteral(":1");
}

// Reads "WxH" and returns a width divisible by 4 and an even height. "854x480" becomes 856 wide,
// the height follows to 481.12, rounds to 481 and is raised to 482. A side that is missing or not
// positive falls back to 640 or 480 on its own; text without an "x" gives 640x480.
TPoint PictureClipSize(const QString &FrameSize)
{
    const int32_t x = int32_t(FrameSize.indexOf(QLatin1Char('x')));
    bool okW = false, okH = false;
    int32_t w = x >= 0 ? FrameSize.left(x).trimmed().toInt(&okW) : 0;
    int32_t h = x >= 0 ? FrameSize.mid(x + 1).trimmed().toInt(&okH) : 0;
    if (!okW || w <= 0)
        w = 640;
    if (!okH || h <= 0)
        h = 480;
    int32_t newW = w;
    if (newW % 4 != 0)
        newW += 4 - newW % 4;
    h = RoundEven(double(newW) / w * h);
    if (h % 2 != 0)
        ++h;
    return TPoint{newW, h};
}

// Keeps the picture's full name, so "a.jpg" gives "a.jpg.mkv", then "a.jpg1.mkv" and "a.jpg2.mkv"
// while names are in use. Folder must end with a slash. An empty or overlong name is replaced by a
// fresh GUID.
QString PictureClipName(const QString &Folder, const QString &PictureFile, const QStringList &Taken)
{
    const QString base = ExtractFileName(PictureFile);
    QString name = Folder + base + QStringLiteral(".mkv");
    if (base.isEmpty() || name.size() > 250)
        name = Folder + NewGuidString() + QStringLiteral(".mkv");
    // Taken covers clips of this run whose files may not exist on disk yet. The 16 characters
    // leave room for the number and the extension within the limit of 250.
    for (int32_t n = 1; QFile::exists(name) || Taken.contains(name); ++n)
        name =
            (base.isEmpty() || Folder.size() + base.size() + 16 > 250 ? Folder + NewGuidString()
                                                                      : Folder + base + QString::number(n)) +
            QStringLiteral(".mkv");
    return name;
}

struct TPictureToVideo::TImpl {
    explicit TImpl(TPictureToVideo &AOwner) : Owner(AOwner) {}

    TPictureToVideo &Owner;
    // Queued calls to the dialog go through this object: freed with the converter, so none comes
    // after it.
    QObject Context;
    std::unique_ptr<TFFEncoder> Encoder;
    // Indexed by slide, not by task: in the second part the first adapter sits at 5 and entries 0
    // to 4 are null.
    std::vector<std::unique_ptr<TFrameInputAdapter>> FIAs;
    QString Errors;
    // The part's first slide; adding the encoder's task index gives the slide an event belongs to.
    int32_t FPartStartIndex = 0;
    int32_t FPartTasks = 0;
    // Main thread: the progress kept for the gauge.
    double TotalProgress = 0;
    double CurrentProgress = 0;
    int32_t Gauge = 0;

    // The slide being drawn and its pictures: written before the start of a part on the main
    // thread, then only by the encoder's one worker.
    int32_t FPrepared = -1;
    // The finished still picture at clip size. Frames with moving effects are painted on FWork
    // instead, so that this one stays reusable.
    TBitmap32 BitMap;
    TBitmap32 FWork;
    TRect ImageRect{};
    std::unique_ptr<TQorvQtEffects> FEffectsQt;
    // Effects that look the same in each frame, painted once into the picture; ManagerEffect holds
    // those painted anew for each frame.
    std::unique_ptr<TVideoEffectsManager> ManagerStaticEffect;
    std::unique_ptr<TVideoEffectsManager> ManagerEffect = std::make_unique<TVideoEffectsManager>();
    bool FDynamic = false;

    // Finish is tested when the call is delivered, not when it is queued, so a stop also silences
    // what was already waiting.
    void Queue(std::function<void()> Call)
    {
        QMetaObject::invokeMethod(
            &Context,
            [this, Call = std::move(Call)]() {
                if (!Owner.Finish)
                    Call();
            },
            Qt::QueuedConnection);
    }

    void Fail(const QString &Message)
    {
        // Set at once, while the message travels through the event loop: ConvertNextPart and later
        // encoder events see the failure before the dialog does, and OnFailed does not run inside
        // Convert.
        Owner.PictureConvertError = true;
        Queue([this, Message]() {
            if (Owner.OnFailed)
                Owner.OnFailed(Message);
        });
    }

    // Call it only with the encoder stopped or its tasks cleared. The handlers capture this
    // object, so they are removed before the adapters go.
    void FreeAdapters()
    {
        for (auto &adapter : FIAs)
            if (adapter)
                adapter->OnReadFrameCanvas = nullptr;
        FIAs.clear();
    }

    void StopEncoder()
    {
        if (!Encoder)
            return;
        // Handlers come off first, so the stop is not taken for the end of a part.
        WithEncoderEvents(false);
        Encoder->Stop(true);
        Encoder->ClearTasks();
    }

    void WithEncoderEvents(bool On)
    {
        if (!On) {
            Encoder->OnProgress = nullptr;
            Encoder->OnTerminate = nullptr;
            return;
        }
        Encoder->OnProgress = [this](TFFEncoder *, const TProgressInfo &Info) { EncoderProgress(Info); };
        Encoder->OnTerminate = [this](TFFEncoder *, const TTerminateInfo &Info) { EncoderTerminate(Info); };
    }

    // A new encoder for the next part; the old one stopped and joined first.
    void NewEncoder()
    {
        StopEncoder();
        Encoder = std::make_unique<TFFEncoder>();
        // The terminate and progress handlers change gauge fields that belong to the main thread.
        Encoder->TriggerEventInMainThread = true;
        WithEncoderEvents(true);
    }

    bool StartPart(int32_t First);
    bool AddSlideTask(int32_t Index);
    void PreparePicture(int32_t Index);
    int32_t ReadFrameCanvas(TFrameInputAdapter *Sender, TBitmap32 &Canvas, const TInputFrameInfo &Info);
    void EncoderProgress(const TProgressInfo &Info);
    void EncoderTerminate(const TTerminateInfo &Info);
    void SetGauge(int32_t Value);
};

TPictureToVideo::TPictureToVideo() : FImpl(std::make_unique<TImpl>(*this))
{
    FImpl->ManagerEffect->VideoOverlayEffectPlayerFlag = false;
}

TPictureToVideo::~TPictureToVideo()
{
    // The worker must be gone before the encoder, and the encoder before the adapters its tasks
    // read from.
    StopAll();
    FImpl->Encoder.reset();
    FImpl->FreeAdapters();
}

QString TPictureToVideo::Errors() const
{
    return FImpl->Errors;
}

bool TPictureToVideo::Convert()
{
    TImpl &d = *FImpl;
    // A run still going is ended before the list, the sizes and the adapters it uses are reset.
    d.StopEncoder();
    PictureConvertError = false;
    Finish = false;
    d.FreeAdapters();
    FListPicVideo.clear();
    d.TotalProgress = 0;
    d.CurrentProgress = 0;
    d.Gauge = 0;
    const TPoint size = PictureClipSize(FrameSize);
    FW = size.X;
    FH = size.Y;
    d.FPartStartIndex = 0;
    d.FPartTasks = 0;
    return d.StartPart(0);
}

// Moves on by the number of tasks the last part had: 12 slides run as parts starting at 0, 5 and
// 10, with 5, 5 and 2 tasks. Returns false without a new message when the run was stopped or has
// failed.
bool TPictureToVideo::ConvertNextPart()
{
    TImpl &d = *FImpl;
    if (Finish || PictureConvertError)
        return false;
    d.StopEncoder();
    d.FreeAdapters();
    d.FPartStartIndex += d.FPartTasks;
    d.FPartTasks = 0;
    return d.StartPart(d.FPartStartIndex);
}

bool TPictureToVideo::TImpl::StartPart(int32_t First)
{
    NewEncoder();
    const int32_t count = int32_t(Owner.Slides.size());
    // Inclusive end of the part: with 12 slides, First 5 gives 9 and First 10 gives 11. An empty
    // slide list gives -1, so the loop is skipped and the task count stays 0.
    const int32_t last = std::min(First + PartSize, count) - 1;
    for (int32_t i = First; i <= last; ++i) {
        // One slide that cannot be set up gives up the whole part; tasks are cleared before the
        // adapters they name are freed.
        if (!AddSlideTask(i)) {
            Encoder->ClearTasks();
            FreeAdapters();
            Fail(Errors);
            return false;
        }
        ++FPartTasks;
    }
    if (FPartTasks == 0) {
        Fail(QStringLiteral("There is no slide to convert."));
        return false;
    }
    // The first slide is drawn before the worker starts; the worker draws the others.
    PreparePicture(First);
    // One worker is a condition of the drawing code: BitMap, FWork and the effect managers are
    // shared by the part's slides without a lock.
    if (!Encoder->Start(1)) {
        Errors += QStringLiteral("***Cannot do convert, error: ") + Encoder->LastErrMsg();
        LogE(QStringLiteral("TPictureToVideo.Convert Error: ") + Errors);
        Fail(Errors);
        return false;
    }
    return true;
}

// Adds one encoder task: an adapter that supplies raw frames as input and a new .mkv as output. On
// failure the reason is added to Errors and false returned; StartPart reports it.
bool TPictureToVideo::TImpl::AddSlideTask(int32_t Index)
{
    const TPictureSlide &slide = Owner.Slides[size_t(Index)];
    QString folder = Owner.TempFolder;
    if (folder.isEmpty())
        folder = GetTempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString name = PictureClipName(folder, slide.PictureFile, Owner.FListPicVideo);

    if (int32_t(FIAs.size()) < Index + 1)
        FIAs.resize(size_t(Index) + 1);
    auto adapter = std::make_unique<TFrameInputAdapter>();
    // The slide index travels with the adapter, which is how ReadFrameCanvas knows whose frame is
    // wanted.
    adapter->Tag = Index;
    adapter->OnReadFrameCanvas = [this](TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                        const TInputFrameInfo &Info) {
        return ReadFrameCanvas(Sender, Canvas, Info);
    };
    const QString rate = PictureRateText(Owner.FrameRate);
    TInputOptions input;
    // Input and output get the same rate and size; "30000:1001" is written here as 30000/1001.
    input.Options = (QStringLiteral("-f frameinput -input_type canvas -pix_fmt bgr24 -r ") +
                     QString(rate).replace(QLatin1Char(':'), QLatin1Char('/')) +
                     QStringLiteral(" -s %1x%2").arg(Owner.FW).arg(Owner.FH))
                        .toLatin1();
    const int32_t task = Encoder->AddTask(adapter->Name(), input);
    // The task knows the adapter by name only, so the adapter is kept here for as long as the task
    // may read from it.
    FIAs[size_t(Index)] = std::move(adapter);
    if (task < 0) {
        Errors += QStringLiteral("***File open error: ") + Encoder->LastErrMsg();
        LogE(QStringLiteral("TPictureToVideo.Convert AddTask Error: ") + Encoder->LastErrMsg());
        return false;
    }

    TOldOutputOptions oo;
    InitOldOutputOptions(oo);
    oo = Owner.VideoOO;
    const QString codec = Owner.VideoOO.VideoCodec;
    // Chosen by the codec asked for, before a hardware encoder takes its place, so libx264 keeps
    // yuv420p under its hardware name too.
    const QString pixFmt =
        codec == QLatin1String("libx264") || codec == QLatin1String("h264") || codec == QLatin1String("h263")
            ? QStringLiteral(" -pix_fmt yuv420p ")
            : QString();
    oo.VideoCodec = HardwareCodec(codec);
    // The preset chosen for the requested codec is not passed on, whichever encoder ends up being
    // used.
    oo.VideoPreset.clear();
    oo.DisableAudio = false;
    oo.FrameRate = QString(rate).replace(QLatin1Char(':'), QLatin1Char('/'));
    oo.FrameSize = QStringLiteral("%1x%2").arg(Owner.FW).arg(Owner.FH);
    oo.VideoBitrate = Owner.VideoOO.VideoBitrate;
    oo.TimeLength = ClipLength(slide);
    oo.VideoSyncMethod = -1;
    oo.FileExt = QStringLiteral(".mkv");
    TOutputOptions out;
    OldOutputOptionsToParams(oo, out, 1.0);
    out.Options += pixFmt.toLatin1();
    LogI(QStringLiteral("LOutFileName(%1)= ").arg(Index) + name);
    LogI(QStringLiteral("TPictureToVideo.Convert [I=%1] OO.Options = ").arg(Index) +
         QString::fromLatin1(out.Options));
    if (Encoder->SetOutput(task, name, out) < 0) {
        Encoder->RemoveTask(task);
        Errors += QStringLiteral("***Cannot do convert, error: ") + Encoder->LastErrMsg();
        LogE(QStringLiteral("TPictureToVideo.Convert Error: ") + Errors);
        LogE(QStringLiteral("OutFileName[%1] = ").arg(Index) + name);
        return false;
    }
    // Added only once the output is accepted. Slides are set up in order and a failure ends the
    // run, so entry n is the clip of slide n.
    Owner.FListPicVideo.append(name);
    return true;
}

// Draws the slide in a fixed order: load, crop, Qt effects, still effects, fit into the frame,
// then set up the moving effects. Effects before the fit work at the picture's own size. Runs on
// the main thread for a part's first slide and on the worker for the others, never on both at
// once.
void TPictureToVideo::TImpl::PreparePicture(int32_t Index)
{
    const TPictureSlide &slide = Owner.Slides[size_t(Index)];
    const TPicPosInfo &pos = slide.PicPosInfo;
    const int32_t W = Owner.FW, H = Owner.FH;
    TBitmap32 buf;

    if (!slide.PictureFile.isEmpty()) {
        QString error;
        try {
            if (pos.CropInfo.FApply) {
                // Cropping starts from the picture at its own size; the crop rectangle is scaled
                // to it further down.
                error = LoadPictureToBitmap32(&buf, slide.PictureFile, 0, 0);
            } else if (pos.Size.X > 0 && pos.Size.Y > 0 && pos.PositionInfo.Tp == 1) {
                error = LoadPictureToBitmap32(&buf, slide.PictureFile, pos.Size.X, pos.Size.Y);
                if (error.isEmpty() && !buf.Empty() && buf.Width() < W && buf.Height() < H) {
                    const int32_t bw = buf.Width(), bh = buf.Height();
                    // The side with the smaller gap is stretched to the frame. In 1280x720 a
                    // 400x300 picture lacks 420 in height and 880 in width, so it becomes 960x720.
                    if (H - bh < W - bw)
                        ResizeBitmap32(&buf, RoundEven(double(H) / bh * bw), H, true);
                    else
                        ResizeBitmap32(&buf, W, RoundEven(double(W) / bw * bh), true);
                }
            } else {
                error = LoadPictureToBitmap32(&buf, slide.PictureFile, 0, 0);
            }
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        if (!error.isEmpty()) {
            // A picture that does not load at the asked size is tried at its own; one that does
            // not load at all leaves the clip black.
            LogW(QStringLiteral("TPictureToVideo: ") + slide.PictureFile + QStringLiteral(": ") + error);
            // Drops whatever the failed attempt left, so that an empty buf reliably means "no
            // picture" from here on.
            buf.SetSize(0, 0);
            try {
                if (!LoadPictureToBitmap32(&buf, slide.PictureFile, 0, 0).isEmpty())
                    buf.SetSize(0, 0);
            } catch (const std::exception &e) {
                LogW(QStringLiteral("TPictureToVideo: ") + QString::fromLocal8Bit(e.what()));
                buf.SetSize(0, 0);
            }
        }
    } else if (pos.Size.X > 0 && pos.Size.Y > 0) {
        buf.SetSize(pos.Size.X, pos.Size.Y);
        buf.Clear(0xFF000000);
    }

    if (pos.CropInfo.FApply && !buf.Empty() && pos.CropInfo.SrcSize.X > 0 && pos.CropInfo.SrcSize.Y > 0) {
        // The crop was given for a picture of SrcSize and is scaled to the loaded one. With
        // SrcSize 1000 wide and 2000 loaded, X 100 and W 300 give the columns from 200 to 800. The
        // width is rounded by itself and then added, so it does not vary with the position.
        const double sx = double(buf.Width()) / pos.CropInfo.SrcSize.X;
        const double sy = double(buf.Height()) / pos.CropInfo.SrcSize.Y;
        const TRect src{RoundEven(pos.CropInfo.X * sx), RoundEven(pos.CropInfo.Y * sy),
                        RoundEven(pos.CropInfo.X * sx) + RoundEven(pos.CropInfo.W * sx),
                        RoundEven(pos.CropInfo.Y * sy) + RoundEven(pos.CropInfo.H * sy)};
        if (src.Width() > 0 && src.Height() > 0) {
            TBitmap32 cropped(src.Width(), src.Height());
            cropped.Clear(0);
            const TDrawMode mode = buf.DrawMode();
            // Opaque mode copies pixels with their alpha; blending would mix them with the empty
            // target.
            buf.SetDrawMode(dmOpaque);
            cropped.Draw(0, 0, src, buf);
            buf.SetDrawMode(mode);
            buf.ExchangeStorage(cropped);
        }
        if (buf.Height() > 2160) {
            TPoint t{buf.Width(), buf.Height()};
            LimitVideoFrameSize(t, true, 3840, 2160, true);
            // The width follows the item's proportions rather than the crop's: for a Size of
            // 1600x1200, a height limited to 2160 gives 2880.
            if (pos.Size.X > 0 && pos.Size.Y > 0)
                t.X = RoundEven(double(t.Y) / pos.Size.Y * pos.Size.X);
            buf.SetResampler(std::make_unique<TDraftResampler>());
            ResizeBitmap32(&buf, t.X, t.Y, true);
        }
    }

    if (!buf.Empty() && !slide.PicEffectsQtData.isEmpty()) {
        if (!FEffectsQt)
            FEffectsQt = std::make_unique<TQorvQtEffects>();
        FEffectsQt->LoadFromString(slide.PicEffectsQtData);
        FEffectsQt->Prepare(buf);
        FEffectsQt->OnPaint(buf);
    }

    FDynamic = false;
    if (!slide.PicEffectsData.isEmpty()) {
        ManagerStaticEffect = std::make_unique<TVideoEffectsManager>();
        ManagerStaticEffect->VideoOverlayEffectPlayerFlag = false;
        ManagerStaticEffect->LoadFromString(slide.PicEffectsData, true, false);
        // Copied before anything is switched off, since each manager must start from the full set:
        // this one then loses the moving effects, and ManagerEffect loses the still ones further
        // down.
        ManagerEffect->CopyFrom(ManagerStaticEffect.get());
        // Noise and jitter count as moving even without the flag, because painted once they would
        // freeze.
        for (auto &effect : ManagerStaticEffect->FImageEffects)
            if (effect->isDinamic_ || effect->EFType() == eftAdditiveNoiseEffect ||
                effect->EFType() == eftJitterEffect)
                effect->Enabled = false;
        if (!buf.Empty()) {
            ManagerStaticEffect->Prepare(TPoint{buf.Width(), buf.Height()});
            ManagerStaticEffect->SetEffectRect(buf.BoundsRect());
            if (TSysBCSHEffect *bcsh = ManagerStaticEffect->SysBCSHEffect()) {
                const TUpdateVideo &u = slide.PicUpdates;
                // Automatic contrast and saturation is a fixed addition: a contrast of 10 becomes
                // 30.
                const int32_t extra = u.AutoContrastAndSatur ? 20 : 0;
                bcsh->Enabled = true;
                bcsh->SetValues(TBCSHValues{u.Brightness, u.Contrast + extra, u.Saturation + extra, u.Hue});
            }
            ManagerStaticEffect->OnOutputPaint(buf, true);
        }
    } else {
        // Both managers outlive the slide, so a slide without effects must remove those of the one
        // before.
        if (ManagerStaticEffect)
            ManagerStaticEffect->ClearEffects();
        ManagerEffect->ClearEffects();
    }

    // Taken before the resize below changes buf; the moving effects are later given this earlier
    // size.
    const TRect r = buf.BoundsRect();
    if (BitMap.Width() != W || BitMap.Height() != H)
        BitMap.SetSize(W, H);
    // What the fitted picture does not cover stays at zero and forms the black borders.
    BitMap.Clear(0);
    if (!buf.Empty()) {
        ResizeBitmap32(&buf, W, H, true);
        ImageRect = FitAspectInRectAligned(TRect{0, 0, W, H}, buf.Width(), buf.Height(), 2, 2);
        BitMap.Draw(ImageRect, buf.BoundsRect(), buf);
    } else {
        ImageRect = TRect{0, 0, W, H};
    }

    if (!slide.PicEffectsData.isEmpty()) {
        ManagerEffect->Prepare(TPoint{W, H});
        ManagerEffect->SetEffectRect(r);
        if (TSysBCSHEffect *bcsh = ManagerEffect->SysBCSHEffect())
            bcsh->Enabled = false;
        for (auto &effect : ManagerEffect->FImageEffects)
            if (!(effect->isDinamic_ || effect->EFType() == eftAdditiveNoiseEffect ||
                  effect->EFType() == eftJitterEffect))
                effect->Enabled = false;
        for (auto &effect : ManagerEffect->FSysEffects)
            effect->Enabled = false;
        bool ok = false;
        const double fps = Owner.FrameRate.toDouble(&ok);
        // A rate that is not a positive number gives the effects 30 frames per second.
        ManagerEffect->SetFPS(ok && fps > 0 ? fps : 30);
        if (TVideoOverlayEffect *overlay = ManagerEffect->VideoOverlayEffect(); overlay && overlay->Enabled) {
            overlay->FrameSize = TPoint{r.Width(), r.Height()};
            overlay->SetUseDecoder(true);
            // Without a decoder the overlay is given the slide's duration as its length.
            if (!overlay->UseDecoder())
                overlay->SetTimeLength(slide.PicDurration);
        }
        // False lets ReadFrameCanvas hand out the still picture without repainting it for each
        // frame.
        FDynamic = ManagerEffect->GetIsImageEffectsActive().any();
    }
    // Set last, so a slide whose drawing threw is not taken for ready.
    FPrepared = Index;
}

// Supplies one frame to the encoder's worker. ReadEnd closes the clip's input: after a stop, for a
// tag outside the list, past the clip's length or after an error.
int32_t TPictureToVideo::TImpl::ReadFrameCanvas(TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                                const TInputFrameInfo &Info)
{
    if (Owner.Finish)
        return ReadEnd;
    const int32_t index = Sender->Tag;
    if (index < 0 || index >= int32_t(Owner.Slides.size()))
        return ReadEnd;
    // The time is that of the frame asked for, so one at exactly the length is left out. A clip of
    // 100000 at 25 frames per second gets the frames at 0, 40000 and 80000 and ends at 120000.
    if (Info.TimeStamp >= ClipLength(Owner.Slides[size_t(index)]))
        return ReadEnd;
    // An exception must not escape into the encoder's thread; it is logged and ends this clip's
    // input.
    try {
        // Only this worker draws and prepares once the part runs.
        if (FPrepared != index)
            PreparePicture(index);
        const TBitmap32 *picture = &BitMap;
        if (FDynamic) {
            // Effects paint in place, so each frame starts from a fresh copy; otherwise they would
            // pile up from frame to frame.
            FWork.Assign(BitMap);
            ManagerEffect->SetCurrentPTS(Info.TimeStamp);
            ManagerEffect->SetFrameIndex(int32_t(Info.FrameNumber));
            ManagerEffect->OnOutputPaint(FWork, true);
            picture = &FWork;
        }
        // The straight copy of 4 bytes per pixel holds only for equal sizes; any other canvas is
        // drawn on from its top left corner.
        if (Canvas.Width() == picture->Width() && Canvas.Height() == picture->Height())
            std::memcpy(Canvas.Bits(), picture->Bits(),
                        size_t(picture->Width()) * size_t(picture->Height()) * 4);
        else
            Canvas.Draw(0, 0, *picture);
    } catch (const std::exception &e) {
        LogE(QStringLiteral("TPictureToVideo.ReadFrameCanvas: ") + QString::fromLocal8Bit(e.what()));
        return ReadEnd;
    }
    return ReadFrameOk;
}

void TPictureToVideo::TImpl::SetGauge(int32_t Value)
{
    Value = std::clamp(Value, 0, 100);
    // The gauge only rises, and a value equal to the last is not sent, so each percent reaches the
    // dialog at most once in a run.
    if (Value <= Gauge)
        return;
    Gauge = Value;
    Queue([this, Value]() {
        if (Owner.OnProgress)
            Owner.OnProgress(Value);
    });
}

void TPictureToVideo::TImpl::EncoderProgress(const TProgressInfo &Info)
{
    if (Owner.Finish || Owner.Slides.empty())
        return;
    const int32_t index = FPartStartIndex + Info.TaskIndex;
    if (index < 0 || index >= int32_t(Owner.Slides.size()))
        return;
    const int64_t length = ClipLength(Owner.Slides[size_t(index)]);
    // Each slide has an equal share, whatever its length. With 4 slides, half of the second adds
    // 12.5 to the 25 already done and shows 37.
    CurrentProgress =
        std::min(double(Info.CurrentDuration) / double(length), 1.0) * (100.0 / Owner.Slides.size());
    SetGauge(int32_t(TotalProgress + CurrentProgress));
}

// Sorts the encoder's end events: an exception fails the run, task index -1 is the end of the
// whole part, and any other index is one finished clip. After a failure or a stop they are
// ignored.
void TPictureToVideo::TImpl::EncoderTerminate(const TTerminateInfo &Info)
{
    if (Owner.PictureConvertError || Owner.Finish)
        return;
    if (Info.Exception) {
        LogW(QStringLiteral("Создание картинок: \r\n") + Info.ExceptionMsg);
        Errors += Info.ExceptionMsg;
        Fail(Info.ExceptionMsg);
        return;
    }
    if (Info.TaskIndex == -1) {
        if (!Info.Finished)
            return;
        // With 12 slides, 0 + 5 and 5 + 5 leave more to do, and 10 + 2 ends the run. The answer is
        // queued because its handler may replace the very encoder that is reporting.
        if (FPartStartIndex + FPartTasks < int32_t(Owner.Slides.size()))
            Queue([this]() {
                if (Owner.OnPartEnded)
                    Owner.OnPartEnded();
            });
        else
            Queue([this]() {
                if (Owner.OnAllEnded)
                    Owner.OnAllEnded();
            });
        return;
    }
    if (Info.Finished) {
        // The clip's partial share is swapped for its full one. Added fractions may end just below
        // 100; FinishConversion sends the last step.
        TotalProgress += 100.0 / Owner.Slides.size();
        CurrentProgress = 0;
        SetGauge(int32_t(TotalProgress));
    }
}

void TPictureToVideo::FinishConversion()
{
    TImpl &d = *FImpl;
    // Called directly and before Finish is set, since a queued call would then be dropped.
    if (d.Gauge < 100 && OnProgress)
        OnProgress(100);
    d.Gauge = 100;
    d.StopEncoder();
    d.FreeAdapters();
    Finish = true;
    // Comes last, when the encoder has stopped and the adapters are gone; the clip names stay in
    // the list.
    if (OnNextStep)
        OnNextStep(this);
}

void TPictureToVideo::StopAll()
{
    // Set before the encoder is stopped, so the worker's next request for a frame gets ReadEnd and
    // queued callbacks stay silent. Calling it again does no harm.
    Finish = true;
    FImpl->StopEncoder();
}

bool TPictureToVideo::Working() const
{
    return FImpl->Encoder && FImpl->Encoder->Working();
}

bool TPictureToVideo::Paused() const
{
    return FImpl->Encoder && FImpl->Encoder->Paused();
}

void TPictureToVideo::Pause()
{
    // Has no effect between parts. A pause made there must be repeated once the next part has
    // started.
    if (Working())
        FImpl->Encoder->Pause();
}

void TPictureToVideo::Resume()
{
    if (FImpl->Encoder)
        FImpl->Encoder->Resume();
}
