// TVideo: creation and release of a clip, its tag, the transition mask and the animated-GIF frames.
#include "src/render/Video.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Thread.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqView.h"
#include "src/media/EncoderOld.h"
#include "src/render/ExportJob.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>

namespace render
{
TTransitionData::TTransitionData() = default;
TTransitionData::~TTransitionData() = default;
} // namespace render

TVideo::TVideo(TExportJob *AParentForm) : ParentForm(AParentForm)
{
    // A failure part-way is logged and swallowed, so the caller still gets a clip, with the
    // members not yet made left null. Code that uses EncoderNew or EncoderOld must therefore test
    // them first, as SetTag and BindEndEvent do.
    try {
        Audio = std::make_unique<render::TAudioList>();
        EncoderNew = std::make_unique<TFFEncoder>();
        EncoderNew->TriggerEventInMainThread = true;
        EncoderNew->DisableFPUExceptions();
        EncoderOld = std::make_unique<TEncoderOld>();
        FOA = std::make_unique<TFrameOutputAdapter>();
        FOA_Old = std::make_unique<TFOA_Old>();
        // Comes after both decoders are made: SetTag passes over a null decoder, whose tag would
        // then differ from the clip's.
        SetTag(-1);
        PositionInfo.Tp = -1;
        FManagerEffect = std::make_unique<TVideoEffectsManager>();
        FManagerEffect->VideoOverlayEffectPlayerFlag = false;
        FEffectsQt = std::make_unique<TQorvQtEffects>();
        ClearGifInfo(FGifParams);
    } catch (const Exception &) {
        TraceException(QStringLiteral("TVideo.Create"));
    }
}

TVideo::~TVideo()
{
    try {
        Audio.reset();
        // Ends a wait of the clip's hook for a request before its decoder is joined.
        SetTag(-1);
        if (EncoderNew) {
            // Both decoders are stopped and freed before the output adapters, the effects and the
            // pictures below, so that no decoder thread is still working with them when they go.
            EncoderNew->Stop(true);
            EncoderNew.reset();
            if (EncoderOld)
                EncoderOld->Stop(true);
            EncoderOld.reset();
            FOA.reset();
            FOA_Old.reset();
        }
        FManagerEffect.reset();
        FEffectsQt.reset();
        FreeTransitionMask();
        FCensors = nullptr;
        FreePhotoData();
        FGifFrames.clear();
        FGif.reset();
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TVideo.Destroy: ") + QString::fromUtf8(E.what()));
    }
}

void TVideo::SetTag(int32_t Value)
{
    if (EncoderOld)
        EncoderOld->Settag(Value);
    {
        // The decoders' copy is written by the hook, the output encoder and the main thread.
        std::lock_guard<std::mutex> lock(FFrameLock);
        if (EncoderNew)
            EncoderNew->Tag = Value;
        FTag = Value;
    }
    FFrameCond.notify_all();
}

void TVideo::BindEndEvent(TEndEvent Handler)
{
    {
        std::lock_guard<std::mutex> lock(FEndLock);
        FOnEnd = std::move(Handler);
    }
    // The slot holds only this forwarding call, never the handler itself, so DropEndEvent can take
    // the handler away from another thread without touching the decoder.
    if (EncoderNew)
        EncoderNew->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
            RunEndEvent(Sender, Info);
        };
}

// Does not wait for a handler that is already running: RunEndEvent works on its own copy, so a
// call begun before the drop still goes to its end.
void TVideo::DropEndEvent()
{
    TEndEvent dropped;
    std::lock_guard<std::mutex> lock(FEndLock);
    // Destroyed after the lock is left: the handler's captures are not the clip's business.
    dropped.swap(FOnEnd);
}

void TVideo::RunEndEvent(TFFEncoder *Sender, const TTerminateInfo &Info)
{
    TEndEvent handler;
    {
        std::lock_guard<std::mutex> lock(FEndLock);
        // The copy keeps the handler's captures alive during the call, even when the handler
        // itself leads to DropEndEvent. As the handler may also free the clip, no member may be
        // used after the call.
        handler = FOnEnd;
    }
    if (!handler) {
        if (AppLog != nullptr)
            AppLog->LogI(QStringLiteral("TVideo.RunEndEvent: the end of a released clip's decoder (task %1) "
                                        "is ignored: ")
                             .arg(Info.TaskIndex) +
                         QFileInfo(FileName).fileName());
        return;
    }
    // Run outside the lock: the handler may release this clip or others.
    handler(Sender, Info);
}

void TVideo::RequestFrame()
{
    {
        std::lock_guard<std::mutex> lock(FFrameLock);
        FrameFind = false;
        GetFrame = true;
    }
    FFrameCond.notify_all();
}

// The frame must be complete in the shared picture before this is called: FrameInHand reads the
// two flags without the lock and reports the frame from the moment they change.
void TVideo::FrameDelivered()
{
    {
        std::lock_guard<std::mutex> lock(FFrameLock);
        GetFrame = false;
        FrameFind = true;
    }
    FFrameCond.notify_all();
}

bool TVideo::WaitFrameFound(const std::atomic<bool> &Stop, uint32_t TimeoutMs)
{
    std::unique_lock<std::mutex> lock(FFrameLock);
    FFrameCond.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                        [&] { return (FrameFind && !GetFrame) || Stop || FTag == -1; });
    // Judged by the flags alone, not by what ended the wait: a frame delivered just as Stop was
    // set or the clip ended is still reported as found.
    return FrameFind && !GetFrame;
}

TVideo::TRequestWait TVideo::WaitForRequest(const std::atomic<bool> &Stop, const std::atomic<int32_t> &Active,
                                            int32_t Index)
{
    // How often a waiting hook looks whether the compositor has moved past its clip.
    constexpr auto slice = std::chrono::milliseconds(20);
    std::unique_lock<std::mutex> lock(FFrameLock);
    for (;;) {
        // The order of the tests decides when several hold at once. An ended clip gives up even an
        // open request, while an open request is served even though Stop is set.
        if (FTag == -1)
            return TRequestWait::Ended;
        if (GetFrame)
            return TRequestWait::Requested;
        if (Stop)
            return TRequestWait::Stopped;
        if (Index < Active) {
            // SetTag takes FFrameLock itself, and a std::mutex must not be locked twice by one
            // thread, so the lock is let go first.
            lock.unlock();
            SetTag(-1);
            return TRequestWait::Ended;
        }
        FFrameCond.wait_for(lock, slice);
    }
}

void TVideo::WakeFrameWaiters()
{
    {
        // The empty locked block is needed. The stop flag is changed outside this lock, so a
        // waiter may have tested it and not yet be asleep; taking the lock waits until it sleeps,
        // and the notify then reaches it.
        std::lock_guard<std::mutex> lock(FFrameLock);
    }
    FFrameCond.notify_all();
}

void TVideo::FreeManagerEffect()
{
    FManagerEffect.reset();
}

void TVideo::FreeTransitionMask()
{
    FTransitionData.TransitionMask.reset();
}

void TVideo::LoadTransitionMask()
{
    // The window layer's bitmaps hold 24 or 32 bits a pixel: the mask is grey, and the blend reads
    // the first byte of each pixel.
    if (!FTransitionData.TransitionMask)
        FTransitionData.TransitionMask = std::make_unique<TBitmap>();
    // The index stays -1 on each early return below and gets the style only when the mask is
    // filled, so it tells whether the mask belongs to the current transition.
    FTransitionData.TransitionIndex = -1;
    FTransitionData.TransitionMask->SetSize(0, 0);

    // The files are numbered from 0: style 181 reads 0.jpg and style 241 reads 60.jpg.
    const QString file = ProgramFolder + QStringLiteral("Transitions/Mask/") +
                         QString::number(Transition.Index - 181) + ".jpg";
    if (!QFile::exists(file))
        return;
    const int32_t height = ParentForm != nullptr ? ParentForm->FFrameHeight : 0;
    const int32_t frameWidth = ParentForm != nullptr ? ParentForm->FFrameWidth : 0;
    if (frameWidth <= 0 || height <= 0)
        return;
    TBitmap32 picture;
    if (!LoadPictureToBitmap32(&picture, file, -1, -1).isEmpty() || picture.Width() == 0)
        return;
    // As wide as an 8-bit mask whose rows are padded to 32 bits.
    const int32_t width = (frameWidth + 3) / 4 * 4;
    ResizeBitmap32(&picture, width, height, false);
    TBitmap &mask = *FTransitionData.TransitionMask;
    mask.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const TColor32 *from = picture.ScanLine(y);
        uint8_t *to = mask.ScanLine(y);
        for (int32_t x = 0; x < width; ++x)
            to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = uint8_t(from[x] & 0xFF);
    }
    FTransitionData.TransitionIndex = Transition.Index;
}

void TVideo::FreePhotoData()
{
    // The decoder thread draws under the same lock, so the pictures cannot vanish in the middle of
    // a frame. The lock is not recursive: a caller must not hold PhotoLock already.
    std::lock_guard<std::mutex> photo(FPhotoLock);
    BmpOrigPhoto.reset();
    BmpPhotoPanZoom.reset();
    BitMap.reset();
    EffectFrame.reset();
    LetterboxFrame.reset();
    ManagerStaticEffect.reset();
    VYQ.reset();
}

void TVideo::LoadGif()
{
    if (!FAnimatedGIF)
        return;
    if (!FGif)
        FGif = std::make_unique<TGifReader>();
    // A failed load may leave the reader half filled, so a new one takes its place before the
    // frames are prepared.
    if (!FGif->LoadFromFile(FileName))
        FGif = std::make_unique<TGifReader>();
    // Synchronize returns only when the main thread has run the call, so FGifFrames and FGifDelays
    // can be read right after it. The main thread must be free to serve it.
    TThread::Synchronize(nullptr, [this] { PrepareGifFrames(); });
    if (FGifFrames.empty())
        return;

    FGifDurFrame = int64_t(FGifParams.DelayTime) * 1000;
    FGifParams.FrameRatMode = frmConst;
    // DelayTime counts in milliseconds and FGifDelays in hundredths of a second. With DelayTime
    // 100 and delays of 10, 5 and 10, the 5 switches the mode to frmVar, the sum is 100 + 50 + 100
    // = 250 ms, and FGifDurFrame becomes 5 * 10000 = 50000 microseconds.
    const int32_t first = FGifDelays.front();
    int32_t shortest = first;
    int64_t sum = 0;
    for (size_t i = FGifDelays.size(); i-- > 0;) {
        const int32_t delay = FGifDelays[i];
        if (delay != first) {
            FGifParams.FrameRatMode = frmVar;
            sum += int64_t(delay) * 10;
            // A delay of 0 is passed over here, as it would make the frame duration 0.
            if (delay != 0 && delay < shortest)
                shortest = delay;
        } else {
            sum += FGifParams.DelayTime;
        }
    }
    FGifParams.Duration = int32_t(sum);
    if (FGifParams.FrameRatMode == frmVar)
        FGifDurFrame = int64_t(shortest) * 10000;
    // Frames that could not be drawn were left out, so the count is brought in line with the
    // frames that are really held.
    if (int32_t(FGifFrames.size()) != FGifParams.ImageCount)
        FGifParams.ImageCount = int32_t(FGifFrames.size());
}

void TVideo::PrepareGifFrames()
{
    FGifFrames.clear();
    FGifDelays.clear();
    if (!FGif || FGif->ImageCount() == 0)
        return;
    const TColor32 transparent = FGifParams.TranspColor32;
    for (int32_t i = 0; i < FGif->ImageCount(); ++i) {
        try {
            auto frame = std::make_unique<TBitmap32>();
            // Each frame is composed over the ones before it; what none covered keeps the
            // transparent colour.
            FGif->RenderFrame(i, *frame);
            const int64_t count = int64_t(frame->Width()) * frame->Height();
            TColor32 *bits = frame->Bits();
            for (int64_t p = 0; p < count; ++p)
                if ((bits[p] >> 24) == 0)
                    bits[p] = transparent;
            // The frame and its delay are added together and only after the drawing has succeeded,
            // so one index serves both lists even when a frame is skipped.
            FGifFrames.push_back(std::move(frame));
            FGifDelays.push_back(FGif->Frame(i).DelayTime);
        } catch (const std::exception &E) {
            // A frame that cannot be drawn is left out, as a frame without a picture.
            if (AppLog != nullptr)
                AppLog->LogE(QStringLiteral("TVideo.PrepareGifFrames: ") + QString::fromUtf8(E.what()));
        }
    }
    if (FGifFrames.empty())
        return;
    // The last frame becomes the clip's picture, and its index is recorded as the one shown.
    FOldGifFrameIndex = int32_t(FGifFrames.size()) - 1;
    BmpOrigPhoto = std::make_unique<TBitmap32>();
    BmpOrigPhoto->Assign(*FGifFrames.back());
    const int64_t count = int64_t(BmpOrigPhoto->Width()) * BmpOrigPhoto->Height();
    TColor32 *bits = BmpOrigPhoto->Bits();
    for (int64_t p = 0; p < count; ++p)
        bits[p] |= 0xFF000000u;
    ApplyGifTransparentColour(*BmpOrigPhoto);
}

void TVideo::ApplyGifTransparentColour(TBitmap32 &Picture) const
{
    if (!FGifParams.FlagTranspColor)
        return;
    const TColor32 transparent = FGifParams.TranspColor32;
    // A background colour of 0 counts as none. The transparent colour is then kept and only made
    // opaque: 0x00FF00FF becomes 0xFFFF00FF.
    const TColor32 replacement = FUseBackgroundColor && FBackgroundColor != 0
                                     ? ColorToColor32Alpha(FBackgroundColor, 255)
                                     : (transparent | 0xFF000000u);
    ReplaceBitmap32Color(Picture, transparent, replacement);
}

// Gives -1 for a clip that is not an animated GIF. With five frames of 100 ms, a time of 1250000
// microseconds is 1250 ms; the remainder of 500 is 250, which gives frame 2. The call also
// refreshes FGifParams.Duration unless the delays vary.
int32_t TVideo::GetGifFrameIndex(int64_t TimeUs)
{
    if (!FAnimatedGIF)
        return -1;
    const int64_t t = TimeUs / 1000;
    // A negative time, no delay or no frames give the first frame (the loop length would be 0).
    if (t < 0 || FGifParams.DelayTime <= 0)
        return 0;
    const int64_t delay = FGifParams.DelayTime;
    // Before the frames are composed, the loop length is worked out from the declared image count
    // instead.
    if (FGifFrames.empty()) {
        FGifParams.Duration = int32_t(delay * FGifParams.ImageCount);
        if (FGifParams.Duration <= 0)
            return 0;
        return int32_t((t % FGifParams.Duration) / delay);
    }
    const int64_t frames = int64_t(FGifFrames.size());
    if (FGifParams.FrameRatMode == frmConst) {
        FGifParams.Duration = int32_t(delay * frames);
        return int32_t((t % FGifParams.Duration) / delay);
    }
    // Guards the remainder below against a division by zero when the delays add up to nothing.
    if (FGifParams.Duration <= 0)
        return 0;
    const int64_t r = t % FGifParams.Duration;
    int64_t sum = 0;
    for (int64_t i = 0; i < frames; ++i) {
        sum += int64_t(FGifDelays[size_t(i)]) * 10;
        if (sum >= r)
            return int32_t(i);
    }
    return int32_t(frames);
}
