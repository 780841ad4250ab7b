/*
 * Keeps one context per timeline level, holding a decoder, an effects manager, a working bitmap
 * and a seek thread. PrepareLevels sorts the layer records into levels and can open the first file
 * of each; it has to run before UpdateImageCurrentLevels, which picks the record showing at a
 * position, opens its file if the track changed and gives the target time to the level's seek
 * thread. That thread decodes, crops, filters and hands the picture over, while the caller polls
 * fBusyCnt until the levels are done. Effects that must run on the main thread are left pending
 * and applied by the caller after the wait, before the repaint. Timeline positions are mostly
 * milliseconds, times within a file microseconds.
 */
#include "src/media/VideoLayerConverter.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/RGBFilters.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/project/layers/LayerFilters.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/version.h>
}

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace
{

// Serialises hand-overs of frames into layer images across every level.
std::mutex HandOverLock;

// The same value as FFmpeg's AV_NOPTS_VALUE. CurrentTime returns it when no file is open, so it
// differs from a real target time.
constexpr int64_t NoPTS = std::numeric_limits<int64_t>::min();

void LogInfo(const QString &Line)
{
    // AppLog may be null, in which case the line is dropped.
    if (AppLog)
        AppLog->LogI(Line);
}

using applog::LogW;

bool HasImage(const TVideoLayerPicture *L)
{
    // Covers a null layer too, so callers can test a context that has not opened a file yet.
    return L && L->HasImage();
}

// Decrements on every way out of a scope.
struct TBusyGuard {
    std::atomic<int32_t> &Count;
    explicit TBusyGuard(std::atomic<int32_t> &C) : Count(C) { ++Count; }
    ~TBusyGuard() { --Count; }
};

// Duration of the current frame in microseconds, or 0 when there is no frame, no duration or no
// usable time base; the caller then falls back to the nominal frame duration. For example, 512
// ticks of 1/12800 s give 40000.
int64_t FramePacketDuration(const TFFDecoder &D)
{
    const AVFrame *F = D.FrameInfo().Frame;
    if (!F)
        return 0;
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 0, 0)
    // The field that holds a frame's duration depends on the libavutil version, hence the two
    // branches.
    int64_t Dur = F->duration;
#else
    int64_t Dur = F->pkt_duration;
#endif
    if (Dur <= 0)
        return 0;
    TAVRational Tb = D.StreamTimeBase(D.FirstVideoStreamIndex());
    if (Tb.num <= 0 || Tb.den <= 0)
        return 0;
    return av_rescale_q(Dur, AVRational{Tb.num, Tb.den}, AVRational{1, 1000000});
}

} // namespace

int32_t VideoLayerDecodeWidth(float LocationWidth)
{
    // Adding 7 before the integer division rounds up: 365 becomes 372 / 8 = 46, times 8 = 368. A
    // width of 100 is first raised to 360, which is already a multiple of 8.
    int32_t W = std::max<int32_t>(360, static_cast<int32_t>(std::nearbyint(LocationWidth)));
    return (W + 7) / 8 * 8;
}

int64_t VideoLayerFrameDuration(int32_t Num, int32_t Den)
{
    if (Num == 0 || Den == 0)
        return 40000;
    // The rate is Num / Den frames per second, and the division drops the fraction: 25/1 gives
    // 40000, 30000/1001 gives 33366.
    return 1000000LL * Den / Num;
}

// Speed stretches only the time since the layer began, not the cut inside the file. With APosition
// 5000, LayerCutBegin 2000, Speed 1.5 and VideoCutBgn 1000000, the 3000 ms become 4500 ms and the
// result is 5500000.
int64_t VideoLayerTargetTime(int64_t APosition, int64_t LayerCutBegin, float Speed, int64_t VideoCutBgn)
{
    int64_t d = APosition - LayerCutBegin;
    if (Speed != 1.0f)
        d = static_cast<int64_t>(std::trunc(static_cast<double>(d) * Speed));
    // A position before the layer's start shows the first frame of the cut instead of a time ahead
    // of it.
    d = std::max<int64_t>(0, d);
    return VideoCutBgn + d * 1000;
}

bool VideoLayerCropRect(const TVLCropInfo &Crop, int32_t W, int32_t H, TRect &CropRect)
{
    // CropRect is written only when the function returns true; callers must not read it otherwise.
    if (!Crop.FApply || (Crop.W == Crop.SrcSize.X && Crop.H == Crop.SrcSize.Y))
        return false;
    double X = Crop.X, Y = Crop.Y, CW = Crop.W, CH = Crop.H;
    // The crop was stored for another picture size, so it is scaled on each axis separately. A
    // crop at 100,50 of 400 x 300 in a 1920 x 1080 source becomes 33,17 of 133 x 100 in a 640 x
    // 360 frame.
    if (Crop.SrcSize.X > 0 && Crop.SrcSize.Y > 0 && (Crop.SrcSize.X != W || Crop.SrcSize.Y != H)) {
        double Sx = static_cast<double>(W) / Crop.SrcSize.X, Sy = static_cast<double>(H) / Crop.SrcSize.Y;
        X *= Sx;
        CW *= Sx;
        Y *= Sy;
        CH *= Sy;
    }
    int32_t L = static_cast<int32_t>(std::nearbyint(X)), T = static_cast<int32_t>(std::nearbyint(Y));
    TRect R =
        Bounds(L, T, static_cast<int32_t>(std::nearbyint(CW)), static_cast<int32_t>(std::nearbyint(CH)));
    // A rectangle reaching outside the frame is cut to the frame.
    TRect Out;
    if (!IntersectRect(Out, R, Rect(0, 0, W, H)))
        return false;
    CropRect = Out;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// TDecoderSeekThread

TDecoderSeekThread::TDecoderSeekThread(TDecoderVideoLayerContext *ADecoderVideoLayerContext)
    : fDecoderVideoLayerContext(ADecoderVideoLayerContext)
{
    // Started in the body, when the flags, the lock and the condition variable that Execute uses
    // are already constructed.
    FThread = std::thread([this] { Execute(); });
}

// The join keeps Execute from running on after the members it uses are destroyed.
TDecoderSeekThread::~TDecoderSeekThread()
{
    Stop();
    WaitFor();
}

void TDecoderSeekThread::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

void TDecoderSeekThread::SetCurrentTime(int64_t Value)
{
    // A repeated time raises no busy count and wakes nobody; the picture for it is already there
    // or on its way.
    if (Value == fCurrentTime)
        return;
    {
        // Under the lock, so that the thread's pause after a pass cannot miss a time set meanwhile.
        std::lock_guard<std::mutex> lock(FWakeLock);
        // Raised here, on the caller's side, so that LevelsIsReady reports the level as busy from
        // the moment of the request, even before the thread has woken up.
        ++fDecoderVideoLayerContext->fBusyCnt;
        fCurrentTime = Value;
        FPause = false;
    }
    FWake.notify_one();
}

void TDecoderSeekThread::Stop()
{
    {
        // The flag changes under the lock so that it cannot slip in between the thread's check of
        // its wait condition and its sleep, which would lose the wake.
        std::lock_guard<std::mutex> lock(FWakeLock);
        FStop = true;
    }
    FWake.notify_one();
}

// Each pass takes the newest time, decodes without holding the lock and pauses only if no other
// time came in meanwhile. Requests that arrive during a pass are merged: only the last one is
// decoded.
void TDecoderSeekThread::Execute()
{
    int Failed = 0;
    while (!FStop) {
        std::unique_lock<std::mutex> lock(FWakeLock);
        // An idle thread sleeps until a time is set or it is stopped; the bound only limits the
        // cost of a wake it might miss.
        if (FPause) {
            FWake.wait_for(lock, std::chrono::milliseconds(250), [this] { return FStop || !FPause; });
            continue;
        }
        const int64_t t = fCurrentTime;
        // Decoding can take long; with the lock released, SetCurrentTime and Stop do not have to
        // wait for it.
        lock.unlock();
        bool failed = false;
        try {
            fDecoderVideoLayerContext->SetCurrentTime(t);
            Failed = 0;
        } catch (...) {
            // The same time is tried again, but a frame that keeps failing must not hold the
            // render engine's wait for ever.
            if (Failed == 0)
                LogSwallowedException("TDecoderSeekThread.Execute",
                                      fDecoderVideoLayerContext->Decoder()->FileName());
            // With MaxFailedPasses 3, the first and second failure in a row leave failed true and
            // lead to another try. The third sets it to false, so the code below pauses and clears
            // the busy count as if the pass had succeeded.
            failed = ++Failed < MaxFailedPasses;
            if (!failed)
                Failed = 0;
        }
        lock.lock();
        // If the time changed during the pass, the thread stays awake and the level stays busy.
        // Otherwise the count is set to 0 rather than lowered by one, because one pass can answer
        // several requests; holding the lock keeps a new request's increment from being wiped.
        if (fCurrentTime == t && !failed) {
            FPause = true;
            fDecoderVideoLayerContext->fBusyCnt = 0;
        }
        // A failed pass waits a moment before the next try.
        if (failed)
            FWake.wait_for(lock, std::chrono::milliseconds(1), [this] { return bool(FStop); });
    }
}

// ---------------------------------------------------------------------------------------------------
// TDecoderVideoLayerContext

TDecoderVideoLayerContext::TDecoderVideoLayerContext(TDecoderVideoLayers *ADecoderVideoLayers, int32_t ALevel)
    : fLevel(ALevel), FFDecoder(std::make_unique<TFFDecoder>()), fDecoderVideoLayers(ADecoderVideoLayers),
      fEffectsManager(std::make_unique<TVideoEffectsManager>())
{
    if (!FFDecoder->AVLibLoaded())
        LogInfo(QStringLiteral("TDecoderVideoLayerContext.Create (FFDecoder): ") + FFDecoder->LastErrMsg());
    fDecoderSeekThread = std::make_unique<TDecoderSeekThread>(this);
}

// The seek thread has to be joined before the decoder is closed, since its passes use the decoder,
// the effects manager and the working bitmap.
TDecoderVideoLayerContext::~TDecoderVideoLayerContext()
{
    if (FThreadRGBFilters)
        FThreadRGBFilters->Stop();
    try {
        fDecoderSeekThread->Stop();
        fDecoderSeekThread->WaitFor();
        fDecoderSeekThread.reset();
    } catch (...) {
        // The context is going: the decoder is closed whatever the seek thread's end did.
        LogSwallowedException("TDecoderVideoLayerContext.Destroy");
    }
    FFDecoder->CloseFile();
    fVyqLayer = nullptr;
    fLayerTrack = nullptr;
    fDecoderVideoLayers = nullptr;
}

// Presentation time of the frame last decoded, in microseconds, not the time last asked for.
int64_t TDecoderVideoLayerContext::CurrentTime() const
{
    if (FFDecoder->FileName().isEmpty())
        return NoPTS;
    return FFDecoder->FrameInfo().PTS;
}

void TDecoderVideoLayerContext::HandOver(const TBitmap32 &F)
{
    if (!HasImage(fVyqLayer))
        return;
    // The time and the picture are set under one lock, so another level's hand-over cannot come
    // between them.
    std::lock_guard<std::mutex> Lock(HandOverLock);
    fVyqLayer->SetImageVideoCurrentTime(FFDecoder->FrameInfo().PTS);
    fVyqLayer->ImageVideoFrameChange(F);
}

// Returns true also when there was nothing to do: an empty frame, or neither filter switched on
// with a radius above 0. The noise and sharpness run comes first and the plain sharpening works on
// its result.
bool ImproveLayerFrame(std::unique_ptr<TThreadRGBFilters> &Filters, const TLayerFilters &Settings,
                       TBitmap32 &Frame, uint32_t TimeoutMs, const std::function<void()> &WhileWaiting,
                       TRGBWork *Work)
{
    const TSharpnessFilter &S = Settings.FSharpnessFilter;
    const TNoiseReductionFilter &N = Settings.FNoiseReductionFilter;
    const bool noise = N.FilterType != nftNone && N.Radius > 0;
    if (Frame.Empty() || (!noise && !(S.FilterType != sftNone && S.Radius > 0)))
        return true;
    bool ran = true;
    if (RGBFiltersWanted(S, N)) {
        TRGBFilterRun run;
        run.Thread = RGBFilterThread(Filters);
        run.TimeoutMs = TimeoutMs;
        run.WhileWaiting = WhileWaiting;
        run.Work = Work;
        ran = RunRGBFilters(Frame, S, N, run) != TRGBFiltersDone::LeftOut;
    }
    // An alpha of 1 or less skips the plain sharpening. A failure here is logged and reported as a
    // left-out filter rather than passed on, so the frame is still shown.
    if (S.FilterType == sftSharpen && S.alpha > 1.0f) {
        try {
            SharpenBitmap32(Frame, S.alpha);
        } catch (...) {
            LogSwallowedException("ImproveLayerFrame");
            ran = false;
        }
    }
    return ran;
}

// Filters the frame in place, waiting up to 5000 ms for the filter thread. A left-out filter is
// reported through OnFilterLeftOut and does not stop the frame.
void TDecoderVideoLayerContext::ImproveFrame(TBitmap32 &Frame)
{
    if (fLayerTrack && fLayerTrack->LayerImproveData.Filters &&
        !ImproveLayerFrame(FThreadRGBFilters, *fLayerTrack->LayerImproveData.Filters, Frame, 5000, {},
                           &fRGBWork) &&
        fDecoderVideoLayers->OnFilterLeftOut)
        fDecoderVideoLayers->OnFilterLeftOut(*fLayerTrack);
}

// Opens the layer's file, binds layer and track to this context and hands over the picture at the
// start of the cut. Returns false for a missing file, a layer without an image, a call made while
// another open is under way, or a load error.
bool TDecoderVideoLayerContext::OpenFile(TVideoLayerPicture *AVyqLayer, TLayerTrack *ALayerTrack)
{
    if (FOpenVideoFlag) {
        LogInfo(QStringLiteral("TDecoderVideoLayerContext.OpenFile FOpenVideoFlag = true -> exit"));
        return false;
    }
    if (!AVyqLayer || !ALayerTrack || !AVyqLayer->HasImage())
        return false;
    const QString FileName = AVyqLayer->ImageFileName();
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return false;

    FOpenVideoFlag = true;
    TBusyGuard Busy(fBusyCnt);
    // Clears the flag on each way out, exceptions included; otherwise one failed open would block
    // later ones.
    struct TFlagGuard {
        bool &F;
        ~TFlagGuard() { F = false; }
    } FlagGuard{FOpenVideoFlag};
    LogInfo(QStringLiteral("TDecoderVideoLayerContext.OpenFile bgn"));

    bool Opened = false;
    FFDecoder->CloseFile();
    // fVyqLayer is still the previous layer here; its image is marked as showing no decoded time
    // before the context moves on.
    if (HasImage(fVyqLayer))
        fVyqLayer->SetImageVideoCurrentTime(-1);
    // Set before LoadFile so that the file opens with the scaler in place. The height of -1 makes
    // FFmpeg derive it from the width and keep the aspect ratio.
    FFDecoder->SetVideoFilters(
        QStringLiteral("scale=w=%1:h=-1").arg(VideoLayerDecodeWidth(AVyqLayer->LocationWidth())));
    if (!FFDecoder->LoadFile(FileName)) {
        LogW(QStringLiteral("TDecoderVideoLayerContext.OpenFile error "));
        LogW(QStringLiteral("______"));
        LogW(QStringLiteral("LastErrMsg = ") + FFDecoder->LastErrMsg());
        LogW(QStringLiteral("AFileName = ") + FileName);
        LogW(QStringLiteral("______"));
    } else {
        Opened = true;
        fVyqLayer = AVyqLayer;
        fLayerTrack = ALayerTrack;
        TVideoStreamInfo Info;
        FFDecoder->GetFirstVideoStreamInfo(Info);
        fFrameDuration = VideoLayerFrameDuration(Info.FrameRate.num, Info.FrameRate.den);

        // The effects manager is reused from file to file, so a track without effects must clear
        // those of the track before.
        auto *VideoTrack = dynamic_cast<TVideoLayerTrack *>(ALayerTrack);
        if (VideoTrack && !VideoTrack->EffectsData.isEmpty())
            fEffectsManager->LoadFromString(VideoTrack->EffectsData, true, false);
        else
            fEffectsManager->ClearEffects();
        fEffectsManager->IgnoreRotate = true;
        fEffectsManager->IgnoreFlip = true;
        fEffectsManager->SetLayerImprovement(ALayerTrack->LayerImproveData);

        int64_t c = AVyqLayer->ImageVideoCutBgn();
        if (c <= 0) {
            FFDecoder->Decode(-1);
        } else {
            FFDecoder->Seek(c, {sfBackward});
            // Decodes on until a frame's end reaches the cut. With c = 1000000 and a duration of
            // 40000, the frame at 920000 is passed (960000 < c) and the one at 960000 stops the
            // loop. A failed Decode ends it as well.
            while (FFDecoder->Decode(-1) && FFDecoder->FrameInfo().PTS + fFrameDuration < c) {
            }
        }
        TBitmap32 Bmp;
        if (FFDecoder->CopyToBitmap(Bmp)) {
            ImproveFrame(Bmp);
            if (ALayerTrack->Censors && ALayerTrack->Censors->Active())
                ALayerTrack->Censors->DrawCensure(
                    Bmp, std::max<int64_t>(0, FFDecoder->FrameInfo().PTS / 1000),
                    static_cast<int32_t>(fFrameDuration / 1000), 0, false, false);
            if (fEffectsManager->IsActive().any()) {
                fEffectsManager->SetCurrentPTS(FFDecoder->FrameInfo().PTS);
                fEffectsManager->SetEffectRect(Rect(0, 0, Bmp.Width(), Bmp.Height()));
                fEffectsManager->OnOutputPaint(Bmp, false);
            }
            HandOver(Bmp);
        }
    }
    LogInfo(QStringLiteral("TDecoderVideoLayerContext.OpenFile end"));
    return Opened;
}

// Brings the decoder to time a (microseconds in the file), then copies, filters and hands over the
// picture. With a frame at 400000 lasting 40000, a = 430000 changes nothing, a = 500000 decodes
// forward to the first frame at 460000 or later, and a = 300000 seeks back.
void TDecoderVideoLayerContext::SetCurrentTime(int64_t a)
{
    if (FFDecoder->FileName().isEmpty())
        return;
    TBusyGuard Busy(fBusyCnt);
    fNeedApplyEffects = false;

    const TFrameInfo &FI = FFDecoder->FrameInfo();
    int64_t D = 0;
    if (FI.Ready)
        D = FramePacketDuration(*FFDecoder);
    // Both the frame's own duration and the nominal one are in microseconds; the first is
    // preferred, as it fits files with uneven frame times.
    if (D <= 0)
        D = fFrameDuration;

    // Our seek lands on the frame shown at the time, not on the key frame before it: a frame reached
    // by seeking backwards is the one to show, so it is handed over like a decoded one.
    bool Seeked = false;
    if (a < FI.PTS) {
        if (FFDecoder->Seek(a, {sfBackward}))
            Seeked = FFDecoder->Decode(-1);
    }
    if (!(Seeked && a <= FI.PTS + D)) {
        // The frame already decoded covers the time, so the layer keeps the picture it has. A
        // backward seek that failed ends here too.
        if (a <= FI.PTS + D)
            return;
        for (;;) {
            if (!FFDecoder->Decode(-1))
                return;
            // Checked after each decoded frame so that Stop does not have to wait for a long run
            // to the target.
            if (fDecoderSeekThread && fDecoderSeekThread->Stopped())
                return;
            if (a > FI.PTS + D)
                continue;
            break;
        }
    }

    const TBitmapDesc *Pic = FFDecoder->GetBitmapPtr();
    if (!Pic || !Pic->bmBits)
        return;
    // R is the length of a row in bytes and may exceed w pixels, which is why the picture is
    // copied row by row and not in one block.
    const int32_t w = Pic->bmWidth, h = Pic->bmHeight, R = Pic->bmWidthBytes;
    auto *Pixels = static_cast<uint8_t *>(Pic->bmBits);
    if (!BmpTmp32) {
        BmpTmp32 = std::make_unique<TBitmap32>();
        BmpTmp32->SetResampler(std::make_unique<TDraftResampler>());
    }
    TRect Crop;
    // The crop is applied only for a TVideoLayerTrack; other tracks get the whole frame. The
    // rectangle lies inside the frame, so the row copies below stay within the decoder's picture.
    if (VideoLayerCropRect(fLayerTrack ? fLayerTrack->CropInfo : TVLCropInfo{}, w, h, Crop) &&
        dynamic_cast<TVideoLayerTrack *>(fLayerTrack)) {
        BmpTmp32->SetSize(Crop.Width(), Crop.Height());
        for (int32_t y = 0; y < Crop.Height(); ++y)
            std::memcpy(BmpTmp32->ScanLine(y),
                        Pixels + size_t(Crop.Top + y) * size_t(R) + size_t(Crop.Left) * sizeof(TColor32),
                        size_t(Crop.Width()) * sizeof(TColor32));
    } else {
        BmpTmp32->SetSize(w, h);
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(BmpTmp32->ScanLine(y), Pixels + size_t(y) * size_t(R), size_t(w) * sizeof(TColor32));
    }
    // Improvement and censor areas work on the copy: the decoder's picture stays as decoded.
    ImproveFrame(*BmpTmp32);
    if (fLayerTrack && fLayerTrack->Censors && fLayerTrack->Censors->Active())
        fLayerTrack->Censors->DrawCensure(*BmpTmp32, std::max<int64_t>(0, FI.PTS / 1000),
                                          static_cast<int32_t>(D / 1000), 0, false, false);

    if (fEffectsManager->IsActive().any()) {
        fEffectsManager->SetCurrentPTS(a);
        fEffectsManager->SetEffectRect(Rect(0, 0, BmpTmp32->Width(), BmpTmp32->Height()));
        // Effects that are not run on a seek thread; together with the dynamic ones they wait for
        // ApplyPendingEffects.
        TEffsType Deferred;
        Deferred.set(eftToningEffect);
        Deferred.set(eftNewCoolLightEffect);
        Deferred.set(eftVignetteEffect);
        bool MainThread = QCoreApplication::instance() &&
                          QThread::currentThread() == QCoreApplication::instance()->thread();
        if (!MainThread &&
            (fEffectsManager->UsedDinamicEffects() || fEffectsManager->UsedEffects(Deferred))) {
            // The unresized picture stays in BmpTmp32 and is not handed over yet. The flag is set
            // before the busy count drops, so a caller that sees the level ready also sees the
            // flag.
            fNeedApplyEffects = true;
            return;
        }
        fEffectsManager->OnOutputPaint(*BmpTmp32, false);
    }
    if (HasImage(fVyqLayer)) {
        // Resized after the effects, so that they work at the decoded size and the layer receives
        // a picture of its size on the page.
        ResizeBitmap32(BmpTmp32.get(), static_cast<int32_t>(std::nearbyint(fVyqLayer->LocationWidth())),
                       static_cast<int32_t>(std::nearbyint(fVyqLayer->LocationHeight())), false);
        HandOver(*BmpTmp32);
    }
}

// Second half of a SetCurrentTime pass that stopped at the deferred effects; it relies on the time
// and rectangle that pass set. Call it once the level is no longer busy, as it works on the same
// bitmap as the seek thread.
void TDecoderVideoLayerContext::ApplyPendingEffects()
{
    if (!BmpTmp32)
        return;
    fEffectsManager->OnOutputPaint(*BmpTmp32, false);
    if (HasImage(fVyqLayer)) {
        ResizeBitmap32(BmpTmp32.get(), static_cast<int32_t>(std::nearbyint(fVyqLayer->LocationWidth())),
                       static_cast<int32_t>(std::nearbyint(fVyqLayer->LocationHeight())), false);
        HandOver(*BmpTmp32);
    }
}

// ---------------------------------------------------------------------------------------------------
// TDecoderVideoLayers

TDecoderVideoLayers::TDecoderVideoLayers(PArrDynLayer ArrDynLayer, TlayersList *VideoLayersList,
                                         TPaintLayersEvent PaintLayers)
    : fArrDynLayer(ArrDynLayer), fVideoLayersList(VideoLayersList), fPaintLayers(std::move(PaintLayers))
{
}

TDecoderVideoLayers::~TDecoderVideoLayers()
{
    // Contexts go first: their seek threads may still call back into this object until they are
    // joined.
    for (auto &C : fLevels)
        C.reset();
    fLevels.clear();
    fLevelsLayers.clear();
}

// Shrinking destroys the contexts above the new count, which stops and joins their threads; the
// remaining levels keep their decoders and open files.
void TDecoderVideoLayers::SetLevelCount(int32_t N)
{
    N = std::max(0, N);
    if (N == LevelCount())
        return;
    if (N < LevelCount()) {
        fLevels.resize(size_t(N));
        return;
    }
    for (int32_t i = LevelCount(); i < N; ++i)
        fLevels.push_back(std::make_unique<TDecoderVideoLayerContext>(this, i));
}

TDecoderVideoLayerContext *TDecoderVideoLayers::Context(int32_t Level) const
{
    return Level >= 0 && Level < LevelCount() ? fLevels[size_t(Level)].get() : nullptr;
}

// Stores how many milliseconds the audio starts after the video, negative when it starts earlier.
// The streams' start times are tried first; if the delay is 0, the first decoded frames are
// compared. Probe is created on first use and kept for the next track.
void TDecoderVideoLayers::MeasureAudioDelay(TVideoLayerTrack *Track, std::unique_ptr<TFFDecoder> &Probe)
{
    try {
        if (!Probe) {
            Probe = std::make_unique<TFFDecoder>();
            if (!Probe->AVLibLoaded())
                LogInfo(QStringLiteral("TDecoderVideoLayers.PrepareLevels (FFDecoder): ") +
                        Probe->LastErrMsg());
        }
        if (Probe->LoadFile(Track->VideoFileName)) {
            if (Probe->AudioStreamCount() > 0 && Probe->VideoStreamCount() > 0) {
                TVideoStreamInfo V;
                TAudioStreamInfo A;
                Probe->GetFirstVideoStreamInfo(V);
                Probe->GetFirstAudioStreamInfo(A);
                Track->AudioDelayRelativeToVideo = (A.StartTimeScaled - V.StartTimeScaled) / 1000;
            }
            if (Track->AudioDelayRelativeToVideo == 0 && Probe->Decode(-1)) {
                int64_t v = Probe->FrameInfo().PTS;
                // The file is opened afresh so that audio decoding starts at its beginning, not
                // where reading for the first video frame had got to.
                Probe->CloseFile();
                if (Probe->LoadFile(Track->VideoFileName)) {
                    Probe->DecodeAudio(-1);
                    TAVRational Tb = Probe->StreamTimeBase(Probe->FirstAudioStreamIndex());
                    int64_t e = 0;
                    // The audio time is converted from the stream's time base to microseconds:
                    // 1024 ticks of 1/48000 s give 21333, which against a video start of 0 is a
                    // delay of 21 ms. If this yields 0, the decoder's own PTS is used.
                    if (Tb.num > 0 && Tb.den > 0 && Probe->WaveInfo().OriginalPTS != NoPTS)
                        e = av_rescale_q(Probe->WaveInfo().OriginalPTS, AVRational{Tb.num, Tb.den},
                                         AVRational{1, 1000000});
                    if (e == 0)
                        e = Probe->WaveInfo().PTS;
                    Track->AudioDelayRelativeToVideo = (e - v) / 1000;
                }
            }
        }
        Probe->CloseFile();
    } catch (...) {
        LogSwallowedException("TDecoderVideoLayers.MeasureAudioDelay");
    }
}

// Rebuilds the level table from the layer records and, if asked, measures audio delays and opens
// decoders. Only tracks with a video image take part, and those ending before StartPosition are
// left out of the table.
void TDecoderVideoLayers::PrepareLevels(int64_t StartPosition, bool InitDecoders, bool InitDelayRelative)
{
    std::unique_ptr<TFFDecoder> Probe;
    if (!fArrDynLayer || fArrDynLayer->empty()) {
        fLevelsLayers.clear();
        SetLevelCount(0);
    } else {
        int32_t M = fVideoLayersList ? fVideoLayersList->GetMaxLevel() : 0;
        fLevelsLayers.assign(size_t(std::max(0, M) + 1), TDecLevelLayerTrack());
        SetLevelCount(M + 1);
        for (const TLayerRec &r : *fArrDynLayer) {
            TLayerTrack *Track = r.LayerTrack;
            if (!Track || Track->VyqCount() == 0 || !HasImage(r.Layer) || !r.Layer->ImageIsVideo())
                continue;
            if (auto *VT = dynamic_cast<TVideoLayerTrack *>(Track)) {
                // Copied for each video track, including those that end before StartPosition and
                // get no place in the table.
                VT->VideoFileName = r.Layer->ImageFileName();
                VT->VideoMaxDuration = r.Layer->ImageVideoDuration();
                VT->VideoCutBgn = r.Layer->ImageVideoCutBgn();
                VT->VideoCutEnd = r.Layer->ImageVideoCutEnd();
                VT->AudioStreamCount = r.Layer->ImageAudioStreamCount();
                if (InitDelayRelative)
                    MeasureAudioDelay(VT, Probe);
            }
            if (StartPosition <= Track->CutEnd && Track->Level() >= 0) {
                size_t L = size_t(Track->Level());
                if (fLevelsLayers.size() < L + 1)
                    fLevelsLayers.resize(L + 1);
                TDecLevelLayerTrack &List = fLevelsLayers[L];
                // Keeps a level's list sorted by CutBegin; layers with the same start stay in the
                // order of the source list.
                auto Pos = std::upper_bound(
                    List.begin(), List.end(), Track->CutBegin,
                    [](int64_t B, const TLayerRec &E) { return E.LayerTrack->CutBegin > B; });
                List.insert(Pos, r);
            }
        }
        // Every level of the table gets its context, also one above the timeline's highest level.
        SetLevelCount(static_cast<int32_t>(fLevelsLayers.size()));
    }
    if (InitDecoders) {
        for (size_t i = 0; i < fLevelsLayers.size(); ++i) {
            TDecoderVideoLayerContext *k = fLevels[i].get();
            const TDecLevelLayerTrack &List = fLevelsLayers[i];
            if (List.empty()) {
                if (!k->FFDecoder->FileName().isEmpty())
                    k->FFDecoder->CloseFile();
                continue;
            }
            const TLayerRec &r = List.front();
            // The right file is already open for this layer, so the decoder is only moved, on the
            // calling thread, which is cheaper than opening it again.
            if (k->fVyqLayer == r.Layer && !k->FFDecoder->FileName().isEmpty() &&
                k->FFDecoder->FileName() == r.Layer->ImageFileName()) {
                k->SetCurrentTime(r.Layer->ImageVideoCutBgn() +
                                  std::max<int64_t>(0, StartPosition - r.LayerTrack->CutBegin) * 1000);
            } else {
                // One file that throws on opening must not keep the remaining levels from being
                // prepared.
                try {
                    k->OpenFile(r.Layer, r.LayerTrack);
                } catch (...) {
                    LogSwallowedException("TDecoderVideoLayers.PrepareLevels");
                }
            }
        }
    }
    if (Probe)
        Probe->CloseFile();
}

void TDecoderVideoLayers::UpdateImageCurrentLevels(int64_t APosition, TBitmap32 *VyqImage)
{
    // An export always includes the video layers, whatever the preview's switches show.
    bool Changed = false;
    for (size_t i = 0; i < fLevelsLayers.size() && i < fLevels.size(); ++i) {
        TDecoderVideoLayerContext *k = fLevels[i].get();
        const TLayerRec *r = nullptr;
        // The end is exclusive: of two layers cut at 0-1000 and 1000-2000, position 1000 belongs
        // to the second.
        for (const TLayerRec &E : fLevelsLayers[i])
            if (E.CutBegin <= APosition && APosition < E.CutEnd) {
                r = &E;
                break;
            }
        if (!r)
            continue;
        // A file is opened only when the level moves to another track. If that fails, the level is
        // skipped for this position and the others go on.
        if (!(k->fLayerTrack == r->LayerTrack && k->fVyqLayer)) {
            if (!k->OpenFile(r->Layer, r->LayerTrack))
                continue;
        }
        float Speed = 1.0f;
        if (auto *VT = dynamic_cast<TVideoLayerTrack *>(r->LayerTrack))
            Speed = VT->Speed();
        int64_t T = VideoLayerTargetTime(APosition, r->CutBegin, Speed, k->fVyqLayer->ImageVideoCutBgn());
        // Compares the decoded frame's PTS with the exact target, so a target between two frames
        // counts as a change as well and leads to a repaint.
        if (k->CurrentTime() != T)
            Changed = true;
        if (k->fDecoderSeekThread && !k->fDecoderSeekThread->Stopped())
            k->fDecoderSeekThread->SetCurrentTime(T);
    }
    auto Start = std::chrono::steady_clock::now();
    // All levels were started above and decode side by side, so the wait is about as long as the
    // slowest one. After MaxLevelsWaitMs the export goes on with the pictures the layers have.
    while (!LevelsIsReady()) {
        if (std::chrono::steady_clock::now() - Start > std::chrono::milliseconds(MaxLevelsWaitMs)) {
            LogW(QStringLiteral("TDecoderVideoLayers.UpdateImageCurrentLevels: levels not ready"));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs on the caller's thread, after the seek threads have finished with their bitmaps and
    // before the repaint, which needs the finished pictures.
    for (auto &C : fLevels)
        if (C->fVyqLayer && C->fLayerTrack && C->fNeedApplyEffects) {
            C->ApplyPendingEffects();
            C->fNeedApplyEffects = false;
        }
    if (Changed && VyqImage && fPaintLayers)
        fPaintLayers(*VyqImage);
}

// Levels that have not opened a file yet count as ready.
bool TDecoderVideoLayers::LevelsIsReady() const
{
    for (const auto &C : fLevels)
        if (C->fVyqLayer && C->fLayerTrack && C->fBusyCnt > 0)
            return false;
    return true;
}

// Asks only about levels whose open layer shows at APosition. The position is in microseconds
// here, so the track's millisecond limits are multiplied by 1000.
bool TDecoderVideoLayers::LevelsIsReady(int64_t APosition) const
{
    for (const auto &C : fLevels)
        if (C->fVyqLayer && C->fLayerTrack && C->fLayerTrack->CutBegin * 1000 <= APosition &&
            APosition < C->fLayerTrack->CutEnd * 1000 && C->fBusyCnt > 0)
            return false;
    return true;
}

TDecoderVideoLayerContext *TDecoderVideoLayers::GetContextForLayer(const TVideoLayerPicture *AVyqLayer) const
{
    if (!AVyqLayer)
        return nullptr;
    // A layer matches by address or by mID, so another object with the same identity finds the
    // context too.
    for (const auto &C : fLevels)
        if (C->fVyqLayer && (C->fVyqLayer == AVyqLayer || C->fVyqLayer->mID() == AVyqLayer->mID()))
            return C.get();
    return nullptr;
}
