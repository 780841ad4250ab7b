/*
 * Renders a short preview of one clip by driving an encoder with a private copy of the effect
 * stack. The constructor fixes the frame size and prepares the stack, and Start then wires the
 * callbacks and launches the encoder. A still is fed in frame by frame through ReadStillFrame; any
 * other clip is decoded and filtered by the encoder, with FinishFrame adding effects and layers
 * when there are any. Progress counters and end flags are atomic because they cross threads, and
 * the error text is guarded by FLock.
 */
#include "src/mainwindow/catalogues/EffectPreviewVideo.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/mainwindow/catalogues/EffectPreviewVideoRules.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr int32_t kFps = 30;

// 270 is accepted beside -90 because both mean the same quarter turn; OutputOptions folds them
// together. Other angles leave width and height unswapped.
bool TurnsQuarter(int32_t Angle)
{
    return Angle == 90 || Angle == -90 || Angle == 270;
}

void CopyImage(const QImage &From, TBitmap32 &To)
{
    // The conversion guarantees four bytes a pixel, which the row length of the copy below relies
    // on.
    const QImage argb = From.convertToFormat(QImage::Format_ARGB32);
    To.SetSize(argb.width(), argb.height());
    for (int32_t y = 0; y < argb.height(); ++y)
        std::memcpy(To.ScanLine(y), argb.constScanLine(y), size_t(argb.width()) * 4);
}

} // namespace

TEffectPreviewVideo::TEffectPreviewVideo(const TEffectPreviewSource &Source,
                                         const TVideoEffectsManager &Stack, const QString &OutputFile)
    : FSource(Source), FStack(std::make_unique<TVideoEffectsManager>()), FOutputFile(OutputFile)
{
    FStack->CopyFrom(&Stack);
    // The angle and flips must be read before they are switched off in the stack below, because
    // OutputOptions builds the encoder's filters from these saved values.
    FAngle = FStack->GetAngleRotate();
    FFlipH = FStack->FlipHEffect() && FStack->FlipHEffect()->Enabled;
    FFlipV = FStack->FlipVEffect() && FStack->FlipVEffect()->Enabled;
    FStack->SetFPS(kFps);
    // A still passes through no encoder filters, so its stack keeps its own turn and flips.
    if (FSource.Still) {
        PrepareStill();
    } else {
        // The encoder's filters turn and flip the picture; the stack must not do it again.
        FStack->DisableRotate();
        if (FStack->FlipHEffect())
            FStack->FlipHEffect()->Enabled = false;
        if (FStack->FlipVEffect())
            FStack->FlipVEffect()->Enabled = false;
        int32_t w = FSource.Crop ? FSource.CropW : FSource.Width;
        int32_t h = FSource.Crop ? FSource.CropH : FSource.Height;
        // Swapped before limiting, so the limits apply to the picture as shown: a 1080x1920 clip
        // turned by 90 becomes 1920x1080 and then 1280x720.
        if (TurnsQuarter(FAngle))
            std::swap(w, h);
        LimitPreviewFrame(w, h);
        // Encoders want even sizes.
        FFrameWidth = std::max(2, w & ~1);
        // Clearing the lowest bit rounds down to even: an unturned 1080x1920 clip is limited to
        // 405x720 and ends as 404x720. The floor of 2 covers a source without a size.
        FFrameHeight = std::max(2, h & ~1);
        FStack->Prepare(TPoint{FFrameWidth, FFrameHeight});
        FStack->SetEffectRect(TRect{0, 0, FFrameWidth, FFrameHeight});
    }
    // Scaled once here so that each frame only needs a plain draw. The aspect ratio is kept, so
    // the result may be smaller than the frame in one direction.
    if (!FSource.Layers.isNull() && FFrameWidth > 0)
        FLayersScaled =
            FSource.Layers.scaled(FFrameWidth, FFrameHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
    if (TVideoOverlayEffect *overlay = FStack->VideoOverlayEffect(); overlay && overlay->Enabled) {
        overlay->FrameSize = TPoint{FFrameWidth, FFrameHeight};
        overlay->SetUseDecoder(true);
        // Without the decoder the overlay is given a length to cover. A faster overlay uses up
        // more of its footage: at speed 2 that is twice the preview length plus one second.
        if (!overlay->UseDecoder())
            overlay->SetTimeLength(overlay->Speed() <= 1.0
                                       ? kPreviewLengthUs
                                       : int64_t(std::lround(overlay->Speed() * kPreviewLengthUs)) + 1000000);
    }
}

TEffectPreviewVideo::~TEffectPreviewVideo()
{
    // The callbacks capture this object, so the encoder is stopped before they are cleared and
    // before the members they use are destroyed.
    if (FEncoder) {
        FEncoder->Stop(true);
        FEncoder->OnProgress = nullptr;
        FEncoder->OnTerminate = nullptr;
        FEncoder->OnVideoOutputHook = nullptr;
    }
}

void TEffectPreviewVideo::PrepareStill()
{
    QImage picture = FSource.Picture;
    if (picture.isNull()) {
        QImageReader reader(FSource.File);
        // Must be set before reading, so that a photo's stored orientation is applied to its
        // pixels.
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    if (picture.isNull())
        picture = QImage(std::max(FSource.Width, 2), std::max(FSource.Height, 2), QImage::Format_ARGB32);
    // The crop is in the picture's own pixels, so it has to come before any scaling.
    if (FSource.Crop && FSource.CropW > 0 && FSource.CropH > 0)
        picture = picture.copy(FSource.CropX, FSource.CropY, FSource.CropW, FSource.CropH);
    int32_t w = picture.width(), h = picture.height();
    LimitPreviewFrame(w, h);
    FFrameWidth = std::max(2, w & ~1);
    FFrameHeight = std::max(2, h & ~1);
    FStill = std::make_unique<TBitmap32>();
    // The frame size was derived from this picture's proportions, so ignoring the aspect ratio
    // here only absorbs the rounding to even sizes.
    CopyImage(picture.scaled(FFrameWidth, FFrameHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
              *FStill);
    FWork = std::make_unique<TBitmap32>();
    FStack->Prepare(TPoint{FFrameWidth, FFrameHeight});
    FStack->SetEffectRect(TRect{0, 0, FFrameWidth, FFrameHeight});
}

QString TEffectPreviewVideo::InputOptions() const
{
    if (FSource.Still)
        return QStringLiteral("-f frameinput -input_type canvas -pix_fmt bgr24 -r 30 -s %1x%2")
            .arg(FFrameWidth)
            .arg(FFrameHeight);
    // The cut's own start: footage before it is not the clip's.
    return PreviewStartOption(FSource.CutBeginMs);
}

QString TEffectPreviewVideo::OutputOptions() const
{
    QString text = QStringLiteral(" -c:v mpeg4 -q:v 7 -r 30");
    // A still has no sound, cut or filters to describe. Its length is set by ReadStillFrame ending
    // the input, not by an option.
    if (FSource.Still)
        return text;
    TPreviewFilterInput filter;
    filter.Crop = FSource.Crop;
    filter.CropX = FSource.CropX;
    filter.CropY = FSource.CropY;
    filter.CropW = FSource.CropW;
    filter.CropH = FSource.CropH;
    filter.FlipH = FFlipH;
    filter.FlipV = FFlipV;
    // The filter builder knows only 90 and -90 as turns.
    filter.Angle = FAngle == 270 ? -90 : FAngle;
    filter.OutWidth = FFrameWidth;
    filter.OutHeight = FFrameHeight;
    return text + QStringLiteral(" -c:a libmp3lame -b:a 256k -ar 44100") +
           PreviewLengthOption(FSource.CutBeginMs, FSource.CutEndMs) + PreviewFilterOption(filter);
}

QString TEffectPreviewVideo::LastError() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FError;
}

bool TEffectPreviewVideo::Start()
{
    // Starts at the prepared size, so FinishFrame prepares the stack again only if a frame arrives
    // in another size.
    FHookWidth = FFrameWidth;
    FHookHeight = FFrameHeight;
    FEncoder = std::make_unique<TFFEncoder>();
    TFFEncoder &encoder = *FEncoder;
    // Progress and the end reach the window's thread; the frames are made on the encoder's.
    encoder.TriggerEventInMainThread = true;
    const int64_t lengthUs =
        FSource.Still ? kPreviewLengthUs : PreviewLengthUs(FSource.CutBeginMs, FSource.CutEndMs);
    // Zero for a still, whose total is also passed as 0 below; progress is then measured against
    // the full preview length.
    const int64_t clipMs = FSource.Still ? 0 : lengthUs / 1000;
    // A stack that changes nothing, with no layers to draw, needs no hook: the frames then stay in the
    // encoder's own colours instead of going to 32-bit pictures and back.
    FHooked = !FSource.Still && (FStack->IsActive().any() || !FSource.Layers.isNull());
    encoder.OnProgress = [this, clipMs](TFFEncoder *, const TProgressInfo &Info) {
        // The other two paths count frames themselves, so the encoder's number is taken only when
        // neither callback runs.
        if (!FSource.Still && !FHooked)
            FFrames = int32_t(Info.FrameNumber);
        if (OnProgress)
            OnProgress(
                PreviewProgressPercent(Info.CurrentDuration, FSource.Still ? 0 : Info.TotalDuration, clipMs));
    };
    encoder.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &Info) {
        // An exception counts as a failure, and so does a single task that did not finish. The
        // first message is kept. The lock is released at the end of this block, before OnEnded, so
        // that handler can call LastError without deadlocking.
        if (Info.Exception || (!Info.Finished && Info.TaskIndex != -1)) {
            std::lock_guard<std::mutex> guard(FLock);
            if (FError.isEmpty())
                FError = Info.ExceptionMsg;
            FFailed = true;
        }
        // A report about one task does not end the run unless it carries an exception; the report
        // with index -1 does.
        if (Info.TaskIndex != -1 && !Info.Exception)
            return;
        // Set before the handler is called, so Ended() is already true inside it.
        FEnded = true;
        if (OnEnded)
            OnEnded();
    };
    int32_t task = -1;
    TInputOptions in;
    in.Options = InputOptions().toUtf8();
    TOutputOptions out;
    out.Options = OutputOptions().toUtf8();
    out.VideoHookBitsPixel = 32;
    if (FSource.Still) {
        // Held as a member because the encoder reads from it after Start returns. It is declared
        // before FEncoder and is therefore destroyed after it.
        FInput = std::make_unique<TFrameInputAdapter>();
        FInput->OnReadFrameCanvas = [this](TFrameInputAdapter *, TBitmap32 &Canvas,
                                           const TInputFrameInfo &Info) {
            return ReadStillFrame(Canvas, Info.TimeStamp);
        };
        task = encoder.AddTask(FInput->Name(), in);
    } else {
        if (FHooked) {
            out.VideoOutputHook = true;
            encoder.OnVideoOutputHook = [this](TFFEncoder *, THookInfo *Info) {
                if (Info && Info->Bitmap)
                    FinishFrame(*Info->Bitmap, Info->PTS);
            };
        }
        task = encoder.AddTask(FSource.File, in);
    }
    // The output is set only on a task that was added. On failure the message is fetched before
    // the task is removed.
    if (task < 0 || encoder.SetOutput(task, FOutputFile, out) < 0) {
        std::lock_guard<std::mutex> guard(FLock);
        FError = encoder.LastErrMsg();
        if (task >= 0)
            encoder.RemoveTask(task);
        return false;
    }
    if (!encoder.Start(1)) {
        std::lock_guard<std::mutex> guard(FLock);
        FError = encoder.LastErrMsg();
        return false;
    }
    return true;
}

int32_t TEffectPreviewVideo::ReadStillFrame(TBitmap32 &Canvas, int64_t TimeStamp)
{
    if (!PreviewPhotoFrameWanted(TimeStamp))
        return ReadEnd;
    try {
        // Each frame starts from a fresh copy of the still; painting on FStill itself would pile
        // the effects up from frame to frame. The time is set before painting so that the stack
        // draws this frame's moment.
        FWork->Assign(*FStill);
        FStack->SetCurrentPTS(TimeStamp);
        FStack->OnOutputPaint(*FWork, false);
        if (!FLayersScaled.isNull()) {
            QImage view = FWork->Image();
            QPainter p(&view);
            // Centres the layers: 960x720 layers on a 1280x720 frame start at x 160, y 0. They are
            // drawn after the effects, which therefore do not alter them.
            p.drawImage((view.width() - FLayersScaled.width()) / 2,
                        (view.height() - FLayersScaled.height()) / 2, FLayersScaled);
        }
        // The canvas must have the work bitmap's size before the single block copy, which moves
        // four bytes for each pixel.
        Canvas.SetSize(FWork->Width(), FWork->Height());
        std::memcpy(Canvas.Bits(), FWork->Bits(), size_t(FWork->Width()) * size_t(FWork->Height()) * 4);
        ++FFrames;
        return ReadFrameOk;
    } catch (...) {
        // The exception is held back from the encoder's calling code, and the input ends at this
        // frame.
        LogSwallowedException("TEffectPreviewVideo.ReadStillFrame");
        return ReadEnd;
    }
}

void TEffectPreviewVideo::FinishFrame(TBitmap32 &Frame, int64_t PTS)
{
    try {
        // The new size is stored, so the costly preparation and layer scaling run once per size
        // change, not once per frame.
        if (Frame.Width() != FHookWidth || Frame.Height() != FHookHeight) {
            // The filters gave another size: the effects and layers are laid on the picture as it came.
            FHookWidth = Frame.Width();
            FHookHeight = Frame.Height();
            FStack->Prepare(TPoint{FHookWidth, FHookHeight});
            FStack->SetEffectRect(TRect{0, 0, FHookWidth, FHookHeight});
            if (!FSource.Layers.isNull())
                FLayersScaled =
                    FSource.Layers
                        .scaled(FHookWidth, FHookHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
        }
        FStack->SetCurrentPTS(PTS);
        FStack->OnOutputPaint(Frame, false);
        if (!FLayersScaled.isNull()) {
            QImage view = Frame.Image();
            QPainter p(&view);
            p.drawImage((view.width() - FLayersScaled.width()) / 2,
                        (view.height() - FLayersScaled.height()) / 2, FLayersScaled);
        }
        // Reached only when painting succeeded, so a frame that threw is not counted.
        ++FFrames;
    } catch (...) {
        // The frame goes out as it came.
        LogSwallowedException("TEffectPreviewVideo.FinishFrame");
    }
}

void TEffectPreviewVideo::Cancel()
{
    // The encoder stops first, so nothing is still writing the output when it is removed. An
    // enabled overlay may have its own encoding to stop as well.
    if (FEncoder)
        FEncoder->Stop(true);
    if (TVideoOverlayEffect *overlay = FStack->VideoOverlayEffect(); overlay && overlay->Enabled)
        overlay->StopEncode();
    QFile::remove(FOutputFile);
}
