/*
 * Keeps decoders in step with the timeline and turns their frames into the pictures the layers
 * show. PreparePlayers opens and seeks the first two tracks of each level, UpdateStatePlayers then
 * pauses and resumes them as the position moves, and a context whose layer has passed hands over
 * to its partner and loads a later layer on its own thread. Frames arrive in OnPosition on a
 * player's thread, pass through filters, censoring, crop and effects in FWork, and reach the image
 * in HandOver. Player threads work from an immutable copy of the track's settings that is swapped
 * under FCopyLock. Locks are taken in the order engine lock, documents, layer lock.
 */
#include "src/preview/PlayerVideoLayers.h"
#include "platform/rtl/MainThread.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/LockOrder.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Thread.h"
#include "src/effects/Censors.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/media/VideoLayerConverter.h"
#include "src/preview/PreviewTiming.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>

namespace
{

// The longest wait for one picture's sharpness and noise filters on the GPU.
constexpr uint32_t GpuFilterWaitMs = 2000;
// The longest wait of a player's thread for the layer documents (a visible-layer pass is short;
// a picture that waited longer is left out).
constexpr std::chrono::milliseconds LayersDocumentsWait{50};

using applog::LogI;

using applog::LogW;

using rtl::OnMainThread;

// Gives null for a null layer as well as for a layer of another class, since dynamic_cast passes
// null through.
TVyqImage *ImageOf(TVyqLayer *Layer)
{
    auto *I = dynamic_cast<TVyqLayerImage *>(Layer);
    return I ? I->Image() : nullptr;
}

bool IsVideoLayer(TVyqLayer *Layer)
{
    TVyqImage *I = ImageOf(Layer);
    return I && I->IsVideo();
}

// W := the crop block of Src; the block is clipped to the picture.
void CropInto(const TBitmap32 &Src, TBitmap32 &W, const TVLCropInfo &C)
{
    // A crop that is off, covers the source exactly or has no valid source size means the whole
    // picture. The last test also keeps the divisions below from dividing by zero.
    const bool Whole =
        !C.FApply || (C.W == C.SrcSize.X && C.H == C.SrcSize.Y) || C.SrcSize.X <= 0 || C.SrcSize.Y <= 0;
    if (Whole) {
        W.Assign(Src);
        return;
    }
    double Kx = 1, Ky = 1;
    // The crop is stored in source pixels, but the decoder may deliver a scaled picture. With a
    // 1920x1080 source and a 960x540 picture both factors are 0.5, so X = 200 and W = 800 become
    // 100 and 400.
    if (C.SrcSize.X != Src.Width() || C.SrcSize.Y != Src.Height()) {
        Kx = double(Src.Width()) / C.SrcSize.X;
        Ky = double(Src.Height()) / C.SrcSize.Y;
    }
    const int32_t X = std::clamp(int32_t(Round(C.X * Kx)), 0, Src.Width());
    const int32_t Y = std::clamp(int32_t(Round(C.Y * Ky)), 0, Src.Height());
    // The size is limited by what remains to the right of X and below Y, so the row copy cannot
    // read past the picture. A block wholly outside gives an empty W, which the callers test for.
    const int32_t Cw = std::clamp(int32_t(Round(C.W * Kx)), 0, Src.Width() - X);
    const int32_t Ch = std::clamp(int32_t(Round(C.H * Ky)), 0, Src.Height() - Y);
    W.SetSize(Cw, Ch);
    for (int32_t Row = 0; Row < Ch; ++Row)
        std::copy_n(Src.ScanLine(Y + Row) + X, Cw, W.ScanLine(Row));
}

} // namespace

void TPlayerVideoLayers::SetImageTime(TVyqImage *Image, int64_t Time)
{
    const TRankedLock L(FCS_UpdateLayer, TLockRank::UpdateLayer);
    Image->SetVideoCurrentTime(Time);
}

int64_t TPlayerVideoLayers::ImageTime(TVyqImage *Image) const
{
    const TRankedLock L(FCS_UpdateLayer, TLockRank::UpdateLayer);
    return Image->VideoCurrentTime();
}

// Image stays a borrowed pointer, while filters, censor areas and volume envelope are duplicated,
// so a player's thread can read them while the track is edited. Without a track FID stays -1,
// which OpenCopy refuses.
TVideoLayerCopy CopyVideoLayer(TVyqLayer *Layer, const TLayerTrack *Track)
{
    TVideoLayerCopy C;
    if (TVyqImage *I = ImageOf(Layer)) {
        C.Image = I;
        C.FileName = I->FileName();
        C.ImageVideoCutBgn = I->VideoCutBgn();
    }
    if (Layer) {
        C.LayerID = Layer->ID();
        const TFloatRect L = Layer->Location();
        C.LocationWidth = L.Right - L.Left;
        C.LocationHeight = L.Bottom - L.Top;
    }
    if (!Track)
        return C;
    C.FID = Track->ID();
    C.CutBegin = Track->CutBegin;
    C.SpeedCutEnd = Track->SpeedCutEnd();
    C.CropInfo = Track->CropInfo;
    C.Improve = Track->LayerImproveData;
    // The assignment above copied just the pointer; this gives the copy filters of its own.
    if (C.Improve.Filters)
        C.Improve.Filters = std::make_shared<TLayerFilters>(*C.Improve.Filters);
    if (Track->Censors && Track->Censors->Active()) {
        C.Censors = std::make_shared<TCensors>();
        C.Censors->Assign(*Track->Censors);
    }
    if (const auto *V = dynamic_cast<const TVideoLayerTrack *>(Track)) {
        C.IsVideoLayerTrack = true;
        // A speed of zero or less is replaced by 1.0, because the seek target and the player's
        // speed are both derived from it.
        C.Speed = V->Speed() > 0 ? V->Speed() : 1.0;
        C.AudioVolume = V->AudioVolume;
        C.GainVolume = V->GainVolume;
        C.Mute = V->Mute;
        C.AudioUnplugged = V->AudioUnplugged;
        C.EffectsData = V->EffectsData;
        C.TrackVideoCutBgn = V->VideoCutBgn;
        // Envelope stays null for a missing or empty volume map, and the audio code takes null to
        // mean that there is no curve.
        if (V->VolumeMapControl() && V->VolumeMapControl()->Count() > 0) {
            auto E = std::make_shared<TVolumeMapControl>();
            E->Assign(V->VolumeMapControl());
            C.Envelope = E;
        }
    }
    return C;
}

// Takes milliseconds and returns microseconds. For a track with CutBegin 2000, speed 2.0 and
// TrackVideoCutBgn 1500000, position 5000 gives 3000 * 2 = 6000 ms, so the target is 1500000 +
// 6000000 = 7500000. A position before the track's start gives the first picture of the cut.
int64_t VideoLayerSeekTarget(const TVideoLayerCopy &C, int64_t PositionMs)
{
    if (C.IsVideoLayerTrack)
        return C.TrackVideoCutBgn +
               std::max<int64_t>(0, Trunc(double(PositionMs - C.CutBegin) * C.Speed)) * 1000;
    // Other tracks have no speed, so timeline time and video time advance alike from the image's
    // own cut.
    return C.ImageVideoCutBgn + std::max<int64_t>(0, PositionMs - C.CutBegin) * 1000;
}

// Opens the level's layer two places later in the background.
struct TVideoLayerContext::TLoader {
    TVyqLayer *Layer = nullptr;
    TVideoLayerCopy Copy;
    // Asks the thread to give up; it is tested between the steps, so an Open already running is
    // finished first.
    std::atomic<bool> Stop{false};
    // The last thing the thread sets. StopLoader polls it so that it can serve the main thread's
    // queue instead of blocking in join.
    std::atomic<bool> Done{false};
    std::mutex M;
    std::condition_variable Cond;
    std::thread Thread;
};

TVideoLayerContext::TVideoLayerContext(TPlayerVideoLayers &Engine, TLevelContext &Level)
    : FEngine(Engine), FLevel(Level), FPlayer(std::make_unique<TFFPlayer>()),
      FEffects(std::make_unique<TVideoEffectsManager>()), FWork(std::make_unique<TBitmap32>())
{
    // Events on the player's own threads; no panel: pictures are taken from the player.
    FPlayer->SetTriggerEventInMainThread(false);
    FPlayer->VideoHookBitsPixel = 32;
    FPlayer->DisableSubtitle = true;
    // Tag 0 lets UpdateStatePlayers resume the player; PrepareNextLayer sets 1 while a new layer
    // is being loaded.
    FPlayer->Tag = 0;
    FPlayer->AudioHook = true;
    // Both callbacks hold a bare this pointer, so the destructor has to detach them before the
    // object goes.
    FPlayer->SetOnAudioHook([this](TObject *, int64_t APTS, uint8_t *S, int32_t Size, int32_t, int32_t) {
        OnAudio(APTS, S, Size);
    });
    FPlayer->SetOnPosition([this](TObject *, int64_t APTS) { OnPosition(APTS); });
    FPlayer->SetAudioDevice(QString());
}

TVideoLayerContext::~TVideoLayerContext()
{
    // The loader goes first, since it uses the player and could open a file again after the stop.
    // The final waiting stop comes before the members that the callbacks use are destroyed.
    StopLoader();
    FPlayer->SetOnPosition(nullptr);
    FPlayer->SetOnAudioHook(nullptr);
    FPlayer->Stop(true);
}

std::shared_ptr<const TVideoLayerCopy> TVideoLayerContext::Layer() const
{
    // The lock covers just the pointer copy. The caller's shared pointer keeps its snapshot alive
    // even when Stop or a new opening replaces FCopy meanwhile.
    std::lock_guard G(FCopyLock);
    return FCopy;
}

void TVideoLayerContext::LoadEffects(const TVideoLayerCopy &Copy)
{
    // The painting code holds this same lock, so the effect stack does not change in the middle of
    // a picture.
    std::lock_guard L(FEffects->CS());
    if (!Copy.EffectsData.isEmpty())
        FEffects->LoadFromString(Copy.EffectsData, true, false);
    else
        FEffects->ClearEffects();
    const TLayerImproveData &I = Copy.Improve;
    // The automatic setting is a fixed addition to the user's values: contrast 10 and saturation 0
    // become 30 and 20.
    const int32_t Add = I.AutoContrastAndSatur ? 20 : 0;
    if (TSysBCSHEffect *B = FEffects->SysBCSHEffect()) {
        B->SetValues(TBCSHValues{I.Brightness, I.Contrast + Add, I.Saturation + Add, I.Hue});
        B->Enabled = true;
    }
    if (FEffects->AutoLevels())
        FEffects->AutoLevels()->Enabled = I.AutoLevels;
}

bool TVideoLayerContext::ReloadEffects(const TLayerTrack &Track)
{
    const std::shared_ptr<const TVideoLayerCopy> Old = Layer();
    // Read once into a local, because another thread may set FLayer to null between the test and
    // the use.
    TVyqLayer *Shown = FLayer;
    if (!Old || !Shown || Old->FID != Track.ID())
        return false;
    // The track's other settings stay as they were opened: only the stack and the improvements.
    const TVideoLayerCopy Fresh = CopyVideoLayer(Shown, &Track);
    // A published copy is not edited, as player threads may be reading it. A new one is built from
    // the old and swapped in once the effects are loaded.
    auto Copy = std::make_shared<TVideoLayerCopy>(*Old);
    Copy->EffectsData = Fresh.EffectsData;
    Copy->Improve = Fresh.Improve;
    LoadEffects(*Copy);
    std::lock_guard G(FCopyLock);
    FCopy = std::move(Copy);
    return true;
}

bool TVideoLayerContext::OpenFile(TVyqLayer *Layer, const TLayerTrack *Track)
{
    return OpenCopy(Layer, CopyVideoLayer(Layer, Track));
}

bool TVideoLayerContext::OpenCopy(TVyqLayer *Layer, const TVideoLayerCopy &Copy)
{
    // A second caller is turned away at once instead of waiting, so false may simply mean that the
    // loader or another caller is opening a file in this context.
    std::unique_lock Open(FOpenLock, std::try_to_lock);
    if (!Open.owns_lock()) {
        LogI(QStringLiteral("TVideoLayerContext.OpenFile FOpenVideoFlag = true -> exit"));
        return false;
    }
    if (!Layer || Copy.FID < 0 || Copy.FileName.isEmpty() || !QFileInfo::exists(Copy.FileName))
        return false;
    FOpenVideoFlag = true;
    LogI(QStringLiteral("TVideoLayerContext.OpenFile bgn"));
    bool Ok = false;
    try {
        if (FPlayer->IsSeeking()) {
            LogI(QStringLiteral("TVideoLayerContext.OpenFile -> SeekAbort"));
            FPlayer->SeekAbort();
        }
        if (FPlayer->HasPlayState())
            FPlayer->Stop(true);
        // From here until the file is open HandOver finds no layer and drops pictures, so a late
        // frame of the old video cannot reach an image. After a failed opening it stays null.
        FLayer = nullptr;
        FPlayer->SetVideoFilters(
            LayerScaleFilter(Copy.LocationWidth, Copy.LocationHeight, MaxFrameFilterHeight));
        LoadEffects(Copy);
        Ok = FPlayer->Open(Copy.FileName, nullptr, true);
    } catch (...) {
        LogW(QStringLiteral("TVideoLayerContext.OpenFile: FFPlayer.Open - except"));
        Ok = false;
    }
    if (Ok) {
        const TAVRational R = FPlayer->VideoFrameRate();
        // Microseconds per frame: 30000/1001 gives 33366 and 25/1 gives 40000. An unknown rate
        // falls back to 40000, which also avoids dividing by zero.
        FEffects->FFrameDuration = R.num != 0 && R.den != 0 ? int64_t(1000000) * R.den / R.num : 40000;
        FPlayer->SetAudioVolume(TAudioVolume(std::clamp(Copy.AudioVolume, 0, 255)));
        FPlayer->SetPlaybackSpeed(Copy.Speed);
        // At normal speed the sound is the master clock; at any other speed the player follows an
        // external clock.
        FPlayer->SetSyncType(Copy.Speed == 1.0 ? stAudio : stExternal);
        // The drop limit grows with the speed, 2.5 giving 25, and does not fall below 10 for slow
        // motion.
        FPlayer->Setframedrop(Copy.Speed >= 1.0 ? int32_t(Round(Copy.Speed * 10)) : 10);
        {
            // The copy is published before FLayer, so once the context names the new layer,
            // Layer() already returns the settings that belong to it.
            auto C = std::make_shared<TVideoLayerCopy>(Copy);
            std::lock_guard G(FCopyLock);
            FCopy = C;
        }
        FLayer = Layer;
    } else {
        LogW(QStringLiteral("TVideoLayerContext.OpenFile error LastErrMsg = ") + FPlayer->LastErrMsg() +
             QStringLiteral(" VideoFilters = ") + FPlayer->VideoFilters() + QStringLiteral(" AFileName = ") +
             Copy.FileName);
    }
    FOpenVideoFlag = false;
    LogI(QStringLiteral("TVideoLayerContext.OpenFile end"));
    return Ok;
}

void TVideoLayerContext::SeekTo(int64_t Target, bool Wait)
{
    // Censor areas follow their key points by the true picture time.
    const auto C = Layer();
    FPlayer->CorrectFramePTS = !(C && C->Censors);
    FPlayer->Seek(Target, TSeekFlags{sfBackward}, Wait);
}

void TVideoLayerContext::UpdateVideoFilters()
{
    // An idle context has no copy and is left as it is.
    if (auto C = Layer())
        FPlayer->SetVideoFilters(LayerScaleFilter(C->LocationWidth, C->LocationHeight, MaxFrameFilterHeight));
}

void TVideoLayerContext::Stop(bool Wait)
{
    // Layer and copy are cleared before the player stops, so pictures that arrive during the stop
    // are dropped. Stopping through Player() keeps both, which is why the engine also tests
    // PlayState before it reuses a context.
    FLayer = nullptr;
    {
        std::lock_guard G(FCopyLock);
        FCopy.reset();
    }
    FPlayer->Stop(Wait);
}

// Raises the sound above the recorded level by rewriting the samples in place. Gains up to 1.0 are
// left to the player's volume, which OnPosition sets.
void TVideoLayerContext::OnAudio(int64_t APTS, uint8_t *ASample, int32_t ASize)
{
    try {
        auto C = Layer();
        if (!C || !C->IsVideoLayerTrack || C->Mute || C->GainVolume <= 1.0 || !C->Envelope)
            return;
        // APTS is in microseconds and the envelope is asked in milliseconds for a percentage. Gain
        // 3.0 at an envelope of 50 gives G = 1.5.
        const double G = C->GainVolume * C->Envelope->GetVolume(APTS / 1000) / 100.0;
        auto *S = reinterpret_cast<int16_t *>(ASample);
        // ASize counts bytes, two for each 16-bit sample, and channels are treated alike. The
        // clamp prevents wrap-around: 30000 * 1.5 = 45000 is stored as 32767.
        for (int32_t K = 0; K < ASize / 2; ++K)
            S[K] = int16_t(std::clamp<int64_t>(Trunc(S[K] * G), -32768, 32767));
    } catch (...) {
        LogSwallowedException("TVideoLayerContext.OnPlayerAudioHook");
    }
}

// Runs on the player's own thread for each reported position: first pause and volume, then the
// picture. Exceptions are caught and logged here so that they do not escape into the player.
void TVideoLayerContext::OnPosition(int64_t APTS)
{
    try {
        auto C = Layer();
        // When the preview has stopped playing, the player pauses itself at its next position
        // report.
        if (FEngine.FGetPlayingCallback && !FEngine.FGetPlayingCallback() && !FPlayer->Paused())
            FPlayer->Pause();
        if (C && C->IsVideoLayerTrack) {
            const bool Mute =
                C->Mute || C->AudioUnplugged || (FEngine.FGetMuteCallback && FEngine.FGetMuteCallback());
            FPlayer->SetMute(Mute);
            if (!Mute) {
                // Above a gain of 1.0 OnAudio has already scaled the samples by the envelope, so
                // the volume is held constant here and the curve is not applied twice. Otherwise
                // the curve scales the volume: AudioVolume 128 at an envelope of 50 gives 64.
                if (C->GainVolume > 1.0)
                    FPlayer->SetAudioVolume(128);
                else if (C->Envelope)
                    FPlayer->SetAudioVolume(TAudioVolume(std::clamp<int64_t>(
                        Round(C->AudioVolume * C->Envelope->GetVolume(APTS / 1000) / 100.0), 0, 255)));
            }
        }
        // During a seek the current frame may still belong to the old place, so no picture is
        // handed over.
        if (FPlayer->IsSeeking() || !C || !C->Image)
            return;
        TBitmap32 Frame;
        int64_t Pts = 0;
        if (!FPlayer->CopyCurrentFrame(Frame, Pts))
            return;
        if (C->Improve.Filters)
            ImproveLayerFrame(FFilters, *C->Improve.Filters, Frame, GpuFilterWaitMs, {}, &FFilterWork);
        // Censor areas are drawn on the full picture, hence before the crop. Times go in as
        // milliseconds, and a negative one counts as 0.
        if (C->Censors)
            C->Censors->DrawCensure(Frame, std::max<int64_t>(Pts / 1000, 0),
                                    int32_t(FEffects->FFrameDuration / 1000), 0, false, false);
        CropInto(Frame, *FWork, C->CropInfo);
        if (FWork->Empty())
            return;
        // The manager's lock is taken just when some effect is active, so a plain picture does not
        // wait for LoadEffects.
        if (FEffects->IsActive().any()) {
            std::lock_guard L(FEffects->CS());
            FEffects->IgnoreRotate = true;
            FEffects->IgnoreFlip = true;
            // The smallest 64-bit value stands for a missing time, as in FFmpeg; the effects then
            // keep the time they had.
            if (APTS != std::numeric_limits<int64_t>::min())
                FEffects->SetCurrentPTS(APTS);
            FEffects->SetEffectRect(TRect{0, 0, FWork->Width(), FWork->Height()});
            FEffects->OnOutputPaint(*FWork, false);
        }
        if (HandOver(*C, APTS, false) && FEngine.fVYQInvalidateCallback) {
            // Queued instead of called: the repaint runs on the main thread and this thread does
            // not wait for it. The callback is copied first, so the queued call does not depend on
            // this context.
            std::function<void()> Cb = FEngine.fVYQInvalidateCallback;
            TThread::Queue(nullptr, Cb);
        }
    } catch (...) {
        LogSwallowedException("TVideoLayerContext.OnPlayerPosition");
    }
}

// A return of false may mean that the picture was dropped or that no repaint is needed. Always is
// the forced redraw of UpdatePreview, which ignores other updates of the layer and asks for no
// repaint.
bool TVideoLayerContext::HandOver(const TVideoLayerCopy &C, int64_t APTS, bool Always)
{
    // Declared before the layer lock, so it is taken first and released last. On the main thread
    // it stays empty.
    std::unique_lock<std::recursive_timed_mutex> Documents;
    if (FEngine.FDocumentsLock && !OnMainThread()) {
        if (FEngine.FDocumentsHeld && FEngine.FDocumentsHeld->load())
            return false;
        Documents = std::unique_lock(*FEngine.FDocumentsLock, std::defer_lock);
        // Tried in steps rather than with a timed lock, which the thread checker cannot follow.
        const auto Until = std::chrono::steady_clock::now() + LayersDocumentsWait;
        // Gives up after about 50 ms, or as soon as an edit announces itself. Losing one picture
        // is cheaper than holding up an edit that may be waiting for this very thread to stop.
        while (!Documents.try_lock()) {
            if (std::chrono::steady_clock::now() >= Until ||
                (FEngine.FDocumentsHeld && FEngine.FDocumentsHeld->load()))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Tested again with the lock in hand, because an edit may have announced itself between
        // the last test and the successful try.
        if (FEngine.FDocumentsHeld && FEngine.FDocumentsHeld->load())
            return false;
    }
    const TRankedLock L(FEngine.FCS_UpdateLayer, TLockRank::UpdateLayer);
    // Read under the layer lock; null means the context was stopped or is being reopened.
    TVyqLayer *Layer = FLayer;
    if (!Layer || !C.Image)
        return false;
    const bool Paused = FPlayer->Paused();
    const bool Playing = FEngine.FGetPlayingCallback && FEngine.FGetPlayingCallback();
    // While the preview plays its tick repaints; otherwise the bracket marks the change.
    std::optional<TVyqUpdateBracket> Bracket;
    if (!Playing || Always)
        Bracket.emplace(*Layer, 0);
    // Someone else changing the layer keeps it until they are done, unless the player stands.
    if (Always || Paused || Layer->UpdateCount() == (Bracket ? 1 : 0)) {
        C.Image->VideoFrameChange(*FWork);
        // A normal picture moves the image to its own time. A forced redraw shows the same place
        // again, so the time is filled in just when the image has none yet.
        if (!Always)
            C.Image->SetVideoCurrentTime(APTS);
        else if (C.Image->VideoCurrentTime() < 0)
            C.Image->SetVideoCurrentTime(FPlayer->CurrentPTS());
    }
    // Closed before the count is read below; otherwise this method's own update would look like
    // someone else's.
    Bracket.reset();
    return !Always && !Playing && (Layer->UpdateCount() == 0 || Paused);
}

void TVideoLayerContext::UpdatePreview()
{
    LogI(QStringLiteral("TVideoLayerContext.UpdatePreview bgn"));
    try {
        auto C = Layer();
        TBitmap32 Frame;
        int64_t Pts = 0;
        // Works on a settled, paused player; a running one delivers its next picture through
        // OnPosition anyway.
        if (C && C->Image && FPlayer->Paused() && !FPlayer->IsSeeking() &&
            FPlayer->CopyCurrentFrame(Frame, Pts)) {
            if (C->Censors)
                C->Censors->DrawCensure(Frame, std::max<int64_t>(FPlayer->CurrentPTS() / 1000, 0),
                                        int32_t(FEffects->FFrameDuration / 1000), 0, false, false);
            CropInto(Frame, *FWork, C->CropInfo);
            if (!FWork->Empty()) {
                if (FEffects->IsActive().any()) {
                    std::lock_guard L(FEffects->CS());
                    FEffects->SetCurrentPTS(FPlayer->CurrentPTS());
                    FEffects->SetEffectRect(TRect{0, 0, FWork->Width(), FWork->Height()});
                    FEffects->OnOutputPaint(*FWork, false);
                }
                HandOver(*C, Pts, true);
            }
        }
    } catch (...) {
        LogSwallowedException("TVideoLayerContext.UpdatePreview");
    }
    LogI(QStringLiteral("TVideoLayerContext.UpdatePreview end"));
}

void TVideoLayerContext::StopLoader()
{
    if (!FLoader)
        return;
    {
        // Set under the mutex, so the loader cannot test its condition, miss the notification and
        // then sleep out its full wait.
        std::lock_guard L(FLoader->M);
        FLoader->Stop = true;
        FLoader->Cond.notify_all();
    }
    // The loader may stop a player whose threads wait for the main thread.
    while (!FLoader->Done) {
        // The main thread runs queued calls for up to 5 ms at a time. A plain join here could
        // deadlock with a player thread that waits for one of those calls.
        if (OnMainThread())
            CheckSynchronize(5);
        else
            std::this_thread::yield();
    }
    if (FLoader->Thread.joinable())
        FLoader->Thread.join();
    FLoader.reset();
}

bool TVideoLayerContext::ReleaseLayer(const TVyqLayer *Layer)
{
    if (!Layer || (FLayer != Layer && !(FLoader && FLoader->Layer == Layer)))
        return false;
    // The loader is ended before the player, as it could otherwise reopen the layer after the
    // stop.
    StopLoader();
    Stop(true);
    return true;
}

bool TVideoLayerContext::LoaderRunning() const
{
    return FLoader && !FLoader->Done;
}

// With tracks A, B, C on the level and A shown here, the flip makes the context holding B current,
// and this one loads C. The flip happens even when there is nothing further to load.
void TVideoLayerContext::PrepareNextLayer()
{
    FLevel.Flip();
    const std::vector<TLayerTrack *> Tracks = FEngine.LevelTracks(FLevel.Level());
    auto C = Layer();
    int32_t B = -1;
    for (size_t K = 0; C && K < Tracks.size(); ++K)
        if (Tracks[K]->ID() == C->FID) {
            B = int32_t(K);
            break;
        }
    // The shown track may be missing from the row, or fewer than two tracks may follow it; the
    // context then keeps its paused player.
    if (B + 2 >= int32_t(Tracks.size()) || B < 0)
        return;
    TLayerTrack *Track = Tracks[size_t(B + 2)];
    TVyqLayer *Next = Track->GetVyqLayerFromIndex(0);
    // The same load is already under way or finished, so it is not started again.
    if (FLoader && FLoader->Layer == Next && FLoader->Copy.FID == Track->ID())
        return;
    StopLoader();
    FLoader = std::make_unique<TLoader>();
    FLoader->Layer = Next;
    // Copied on the calling thread, so the loader itself does not have to read the track.
    FLoader->Copy = CopyVideoLayer(Next, Track);
    FPlayer->Tag = 1;
    // The thread uses this raw pointer, which stays valid because StopLoader joins the thread
    // before it frees FLoader.
    TLoader *L = FLoader.get();
    L->Thread = std::thread([this, L] {
        try {
            {
                std::unique_lock W(L->M);
                L->Cond.wait_for(W, std::chrono::seconds(30), [&] { return L->Stop || !FOpenVideoFlag; });
            }
            if (!L->Stop)
                FPlayer->Stop(true);
            bool Ok = false;
            // A missing file is tried three times, 100 ms apart.
            for (int Attempt = 0; Attempt < 3 && !L->Stop && !Ok; ++Attempt) {
                Ok = OpenCopy(L->Layer, L->Copy);
                if (!Ok) {
                    std::unique_lock W(L->M);
                    L->Cond.wait_for(W, std::chrono::milliseconds(100), [&] { return L->Stop.load(); });
                }
            }
            if (Ok && FPlayer->HasVideoState() && !L->Stop) {
                SeekTo(L->Copy.ImageVideoCutBgn, false);
                LogI(QStringLiteral("TLoadVideoTherad.Execute FVideoLayerContext.OpenFile Ok"));
                FPlayer->Tag = 0;
            } else {
                LogI(QStringLiteral("TLoadVideoTherad.Execute FVideoLayerContext.OpenFile Error"));
            }
        } catch (...) {
            LogSwallowedException("TLoadVideoLayerThread.Execute");
        }
        // Outside the try block, so it is set after an exception too; StopLoader would otherwise
        // loop for ever.
        L->Done = true;
    });
}

// ---- levels and engine

TLevelContext::TLevelContext(TPlayerVideoLayers &Engine, int32_t Level) : FLevel(Level)
{
    FContexts[0] = std::make_unique<TVideoLayerContext>(Engine, *this);
    FContexts[1] = std::make_unique<TVideoLayerContext>(Engine, *this);
}

TPlayerVideoLayers::TPlayerVideoLayers(TTimeLineModel *TimeLine) : FTimeLine(TimeLine) {}

TPlayerVideoLayers::~TPlayerVideoLayers()
{
    // The contexts refer back to this engine and their threads read its callbacks, so they are
    // destroyed here while all of its members still exist.
    auto L = Lock();
    fLevels.clear();
    fLevelsLayers.clear();
}

// The mutex is recursive because public methods call one another under it, as UpdateStatePlayers
// does when PrepareNextLayer asks for LevelTracks. On the main thread queued calls may run in here
// before the lock is held, so state read before Lock may be out of date after it.
std::unique_lock<std::recursive_mutex> TPlayerVideoLayers::Lock() const
{
    std::unique_lock L(FLock, std::defer_lock);
    if (!OnMainThread()) {
        L.lock();
        return L;
    }
    // The layer-refresh thread may hold the lock while it waits for a player that waits for us.
    while (!L.try_lock())
        CheckSynchronize(2);
    return L;
}

int32_t TPlayerVideoLayers::LevelCount() const
{
    auto L = Lock();
    return int32_t(fLevels.size());
}

void TPlayerVideoLayers::SetLevelCount(int32_t Value)
{
    auto L = Lock();
    Value = std::max(Value, 0);
    if (Value == int32_t(fLevels.size()))
        return;
    // Levels are removed from the top, and destroying one stops its players and loaders. The lower
    // levels keep their contexts and open videos.
    while (int32_t(fLevels.size()) > Value)
        fLevels.pop_back();
    while (int32_t(fLevels.size()) < Value)
        fLevels.push_back(std::make_unique<TLevelContext>(*this, int32_t(fLevels.size())));
}

TLevelContext *TPlayerVideoLayers::Level(int32_t Index) const
{
    auto L = Lock();
    // The pointer remains valid until the level count shrinks below this index.
    return Index >= 0 && Index < int32_t(fLevels.size()) ? fLevels[size_t(Index)].get() : nullptr;
}

std::vector<TLayerTrack *> TPlayerVideoLayers::LevelTracks(int32_t Level) const
{
    auto L = Lock();
    // The rows may be fewer than the levels, since UpdateCurrentLevels changes the level count
    // without sorting the tracks anew. The result is a copy of the row, but the tracks in it are
    // borrowed.
    if (Level < 0 || Level >= int32_t(fLevelsLayers.size()))
        return {};
    return fLevelsLayers[size_t(Level)];
}

// Expects the caller to hold the engine lock. It rebuilds the rows from the timeline, leaving out
// tracks that ended before StartPosition, tracks without a video image and the one being released.
void TPlayerVideoLayers::SortTracks(int64_t StartPosition, bool)
{
    const TlayersList *List = FTimeLine ? FTimeLine->VideoLayersList() : nullptr;
    fLevelsLayers.clear();
    if (!List || List->Count() == 0) {
        SetLevelCount(0);
        return;
    }
    const int32_t Levels = List->GetMaxLevel() + 1;
    fLevelsLayers.assign(size_t(std::max(Levels, 0)), {});
    SetLevelCount(Levels);
    for (int32_t I = 0; I < List->Count(); ++I) {
        TLayerTrack *T = List->GetLayer(I);
        if (!T || T == FReleasing || !IsVideoLayer(T->GetVyqLayerFromIndex(0)) ||
            StartPosition > T->SpeedCutEnd() || T->Level() < 0 || T->Level() >= Levels)
            continue;
        auto &Row = fLevelsLayers[size_t(T->Level())];
        // upper_bound places a track after those with the same start, so equal starts keep the
        // order of the list.
        auto At = std::upper_bound(Row.begin(), Row.end(), T->CutBegin,
                                   [](int64_t V, const TLayerTrack *X) { return V < X->CutBegin; });
        Row.insert(At, T);
    }
}

void TPlayerVideoLayers::PreparePlayers(int64_t StartPosition)
{
    auto L = Lock();
    SortTracks(StartPosition, false);
    for (size_t Lv = 0; Lv < fLevels.size(); ++Lv) {
        TLevelContext &Level = *fLevels[Lv];
        const auto &Row = fLevelsLayers[Lv];
        if (Row.empty()) {
            // The player is stopped directly, so the context still names its layer; the PlayState
            // test below then makes a later call open it again.
            Level.Context(0)->Player()->Stop(false);
            Level.Context(1)->Player()->Stop(false);
            continue;
        }
        // The row's first track goes to the current context and the second to the other, which is
        // the arrangement PrepareNextLayer relies on when it flips.
        for (int K = 0; K < 2; ++K) {
            TVideoLayerContext *C = K == 0 ? Level.CurrentContext() : Level.OtherContext();
            if (K == 1 && Row.size() < 2) {
                C->Player()->Stop(false);
                break;
            }
            TLayerTrack *T = Row[size_t(K)];
            TVyqLayer *Layer = T->GetVyqLayerFromIndex(0);
            const TVideoLayerCopy Copy = CopyVideoLayer(Layer, T);
            // For a second track that starts after StartPosition this comes out as its first
            // picture, where its player waits.
            const int64_t Target = VideoLayerSeekTarget(Copy, StartPosition);
            auto Shown = C->Layer();
            // An open video is reused when the layer, the file name and a player that has not
            // stopped all agree; a changed file under the same layer is opened anew.
            const bool Open = C->VyqLayer() == Layer && Shown && Shown->FileName == C->Player()->FileName() &&
                              C->Player()->PlayState() != psStop;
            if (!Open) {
                if (C->OpenCopy(Layer, Copy)) {
                    C->SeekTo(Target, false);
                    C->Player()->Tag = 0;
                    SetImageTime(Copy.Image, Target);
                }
            } else {
                // A speed changed since the opening is applied without reopening, by the same
                // rules as in OpenCopy.
                if (K == 0 && C->Player()->PlaybackSpeed() != Copy.Speed) {
                    C->Player()->SetPlaybackSpeed(Copy.Speed);
                    C->Player()->SetSyncType(Copy.Speed == 1.0 ? stAudio : stExternal);
                    C->Player()->Setframedrop(Copy.Speed >= 1.0 ? int32_t(Round(Copy.Speed * 10)) : 10);
                }
                // The image's time records the last target or picture, so a player already in
                // place is not made to seek again.
                if (ImageTime(Copy.Image) != Target && C->Player()->HasVideoState()) {
                    C->UpdateVideoFilters();
                    // The wait applies to the current context, whose picture is needed now; the
                    // other seeks in the background.
                    C->SeekTo(Target, K == 0);
                }
                SetImageTime(Copy.Image, Target);
            }
        }
    }
}

// Brings the current contexts to APosition, as for a moved cursor, and leaves the waiting ones
// alone. AForce seeks even when the image's time already matches.
void TPlayerVideoLayers::UpdateCurrentLevels(int64_t APosition, bool AForce)
{
    auto L = Lock();
    const TlayersList *List = FTimeLine ? FTimeLine->VideoLayersList() : nullptr;
    SetLevelCount(List && List->Count() > 0 ? List->GetMaxLevel() + 1 : 0);
    if (!List)
        return;
    for (int32_t I = 0; I < List->Count(); ++I) {
        // Caught for each track separately, so one that fails does not keep the others from being
        // updated.
        try {
            TLayerTrack *T = List->GetLayer(I);
            TVyqLayer *Layer = T && T != FReleasing ? T->GetVyqLayerFromIndex(0) : nullptr;
            // The start belongs to the track and the end does not: with tracks at 0 to 5000 and
            // 5000 to 9000, position 5000 selects the second.
            if (!IsVideoLayer(Layer) || fLevels.empty() ||
                !(T->CutBegin <= APosition && APosition < T->SpeedCutEnd()))
                continue;
            if (T->Level() < 0 || T->Level() >= int32_t(fLevels.size()))
                continue;
            TVideoLayerContext *C = fLevels[size_t(T->Level())]->CurrentContext();
            const TVideoLayerCopy Copy = CopyVideoLayer(Layer, T);
            const int64_t Target = VideoLayerSeekTarget(Copy, APosition);
            auto Shown = C->Layer();
            if (C->VyqLayer() == Layer && Shown && C->Player()->PlayState() != psStop) {
                if ((ImageTime(Copy.Image) != Target || AForce) && C->Player()->HasVideoState()) {
                    C->UpdateVideoFilters();
                    C->SeekTo(Target, false);
                }
                SetImageTime(Copy.Image, Target);
            } else if (C->OpenCopy(Layer, Copy)) {
                C->SeekTo(Target, false);
                SetImageTime(Copy.Image, Target);
            }
        } catch (...) {
            LogW(QStringLiteral(" TPlayerVideoLayers.UpdateCurrentLevels except: i= %1").arg(I));
        }
    }
}

void TPlayerVideoLayers::UpdateStatePlayers(int64_t Position)
{
    auto L = Lock();
    for (auto &Level : fLevels)
        for (int K = 0; K < 2; ++K) {
            TVideoLayerContext *C = Level->Context(K);
            auto Shown = C->Layer();
            if (!Shown || !C->Player()->HasPlayState())
                continue;
            // The limits come from the copy made at opening, so the track itself is not read here.
            const bool Inside = Shown->CutBegin <= Position && Position < Shown->SpeedCutEnd;
            // The Paused test makes this branch run once for each departure, so the level is not
            // flipped again on the next tick.
            if (!Inside && !C->Player()->Paused()) {
                C->Player()->Pause();
                if (Level->CurrentContext() == C)
                    C->PrepareNextLayer();
            } else if (Inside && C->Player()->Paused() && C->Player()->Tag == 0) {
                // A non-zero Tag holds back a player whose loader has not finished. The test does
                // not ask which context is current, so the next layer starts whether its context
                // comes before or after the leaving one in this loop.
                C->Player()->Resume();
            }
        }
}

void TPlayerVideoLayers::UpdatePrewiewCurrentLevels()
{
    auto L = Lock();
    for (auto &Level : fLevels)
        Level->CurrentContext()->UpdatePreview();
}

void TPlayerVideoLayers::PlayersPause()
{
    auto L = Lock();
    for (auto &Level : fLevels)
        for (int K = 0; K < 2; ++K)
            Level->Context(K)->Player()->Pause();
}

void TPlayerVideoLayers::PlayersStop(bool AWait)
{
    auto L = Lock();
    for (auto &Level : fLevels)
        for (int K = 0; K < 2; ++K)
            if (Level->Context(K)->Player()->HasPlayState())
                Level->Context(K)->Player()->Stop(AWait);
}

void TPlayerVideoLayers::ReleaseTrack(const TLayerTrack &Track)
{
    auto L = Lock();
    // Stopping a player serves the main thread's queue, where a pass may want the track again.
    const TLayerTrack *Before = FReleasing;
    // While this is set, SortTracks and UpdateCurrentLevels pass the track over. The earlier value
    // is kept for nested calls, and Restore puts it back on an exception as well.
    FReleasing = &Track;
    struct TRestore {
        const TLayerTrack *&Releasing;
        const TLayerTrack *Before;
        ~TRestore() { Releasing = Before; }
    } Restore{FReleasing, Before};
    // Taken out of the rows first, so PrepareNextLayer cannot choose the track again while its
    // players are being stopped.
    for (auto &Row : fLevelsLayers)
        Row.erase(std::remove(Row.begin(), Row.end(), &Track), Row.end());
    // Every context is asked, because a layer may be shown in one or still be loading in another.
    for (int64_t K = 0; K < Track.VyqCount(); ++K)
        if (const TVyqLayer *Layer = Track.GetVyqLayerFromIndex(K))
            for (auto &Level : fLevels)
                for (int I = 0; I < 2; ++I)
                    Level->Context(I)->ReleaseLayer(Layer);
}

TFFPlayer *TPlayerVideoLayers::GetPlayerForLayer(const TLayerTrack *ALayer) const
{
    auto L = Lock();
    for (auto &Level : fLevels)
        for (int K = 0; K < 2; ++K) {
            auto C = Level->Context(K)->Layer();
            // The layer must be set too: after a failed opening a context can still hold the copy
            // of its former track while showing nothing.
            if (C && ALayer && C->FID == ALayer->ID() && Level->Context(K)->VyqLayer())
                return Level->Context(K)->Player();
        }
    return nullptr;
}

TVideoLayerContext *TPlayerVideoLayers::GetContextForLayer(const TVyqLayer *AVyqLayer) const
{
    auto L = Lock();
    for (auto &Level : fLevels)
        for (int K = 0; K < 2; ++K) {
            TVideoLayerContext *C = Level->Context(K);
            auto S = C->Layer();
            // The ID is compared as well, so a different object with the same layer ID also finds
            // the context. The result is used after the lock is released and lives as long as its
            // level.
            if (AVyqLayer && C->VyqLayer() &&
                (C->VyqLayer() == AVyqLayer || (S && S->LayerID == AVyqLayer->ID())))
                return C;
        }
    return nullptr;
}

TFFPlayer *TPlayerVideoLayers::GetPlayerForLayer(const TVyqLayer *AVyqLayer) const
{
    TVideoLayerContext *C = GetContextForLayer(AVyqLayer);
    return C ? C->Player() : nullptr;
}
