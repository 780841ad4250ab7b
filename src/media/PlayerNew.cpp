/*
 * Wraps a TFFPlayer behind the common player interface and puts a frame hook between it and the
 * caller. Most calls go straight to the inner player, but each picture it hands to the video hook
 * passes through PlayerVideoHookEvent into FFrameHook. Open notes the clip and the windows before
 * it starts the player, since pictures may arrive while the inner Open is still running. Positions
 * and durations are in microseconds. The destructor takes the parts down in a fixed order, with
 * the frame hook last, because the player's threads may use it until they have ended.
 */
#include "src/media/PlayerNew.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/AppLog.h"
#include "src/media/DecoderNew.h"
#include "src/media/MediaEngineUtils.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerNewFrameHook.h"

#include <QElapsedTimer>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

namespace
{
using applog::LogW;

// Runs one clean-up step; a failure there does not keep the later steps from running.
template <typename F> void CleanUpStep(F Step)
{
    try {
        Step();
    } catch (...) {
        // Used by the destructor only: a step that fails must not keep the later ones from freeing.
        LogSwallowedException("TPlayerNew.Destroy");
    }
}
} // namespace

TPlayerNew::TPlayerNew() : FFrameHook(std::make_unique<TPlayerNewFrameHook>(*this))
{
    // The decoder wrapper is built on the decoder that belongs to P, so P must exist first here
    // and must outlive the wrapper in the destructor.
    auto *P = new TFFPlayer;
    FPlayer = P;
    FDecoderCustom = new TDecoderNew(P->Decoder());
    // Events are not sent through the main thread, so the hook below may run on a thread of the
    // player.
    P->SetTriggerEventInMainThread(false);
    // The same value SetPlaybackSpeed gives for normal speed: 1.0 * 10.
    P->Setframedrop(10);
    P->SetOnVideoHook([this](TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate) {
        PlayerVideoHookEvent(Sender, ABitmap, APTS, AUpdate);
    });
    P->VideoHookBitsPixel = 32;
}

// Threads are stopped first, then the decoder wrapper goes while the player it refers to still
// exists, then the handlers are taken off and the player is freed. FFrameHook must outlast the
// player, whose video hook calls into it.
TPlayerNew::~TPlayerNew()
{
    TFFPlayer *P = FFPlayer();
    CleanUpStep([&] {
        if (FThreadRGBFilters)
            FThreadRGBFilters->Stop();
    });
    CleanUpStep([&] {
        if (P)
            P->Stop(false);
    });
    CleanUpStep([&] {
        DetachDecoder(FDecoderCustom);
        delete FDecoderCustom;
        FDecoderCustom = nullptr;
    });
    CleanUpStep([&] {
        if (!P)
            return;
        P->SetOnVideoHook(nullptr);
        P->SetOnAudioHook(nullptr);
        P->SetOnFileOpen(nullptr);
        P->SetOnOpenFailed(nullptr);
        P->SetOnPlayState(nullptr);
        P->SetOnPosition(nullptr);
    });
    // Joins the player's threads.
    CleanUpStep([&] {
        // Cleared before the delete, so FFPlayer() gives null and not a pointer to a player being
        // destroyed.
        FPlayer = nullptr;
        delete P;
    });
    // No picture reaches the hook any more: its render thread can go.
    CleanUpStep([&] { FFrameHook.reset(); });
}

// Unlike the other handlers, this one is not passed to the inner player, whose video hook slot is
// taken by the constructor's lambda.
void TPlayerNew::SetOnVideoHook(TVideoHookEvent Value)
{
    FVideoHookEvent = std::move(Value);
}
// Here and in the setters below the field is copied first and the value moved second; the other
// way round the field would get an emptied handler.
void TPlayerNew::SetOnAudioHook(TAudioHookEvent Value)
{
    FAudioHookEvent = Value;
    FFPlayer()->SetOnAudioHook(std::move(Value));
}
void TPlayerNew::SetOnFileOpen(TFileOpenEvent Value)
{
    FFileOpenEvent = Value;
    FFPlayer()->SetOnFileOpen(std::move(Value));
}
void TPlayerNew::SetOnOpenFailed(TNotifyEvent Value)
{
    FOpenFailedEvent = Value;
    FFPlayer()->SetOnOpenFailed(std::move(Value));
}
void TPlayerNew::SetOnState(TPlayStateEvent Value)
{
    FStateEvent = Value;
    FFPlayer()->SetOnPlayState(std::move(Value));
}
void TPlayerNew::SetOnPosition(TPositionEvent Value)
{
    FPositionEvent = Value;
    FFPlayer()->SetOnPosition(std::move(Value));
}

// Our player has one video output; no driver reads as the DirectX one.
TVideoDriver TPlayerNew::VideoDriver()
{
    return vdDefault;
}
// The choice is ignored, and VideoDriver() goes on answering vdDefault.
void TPlayerNew::SetVideoDriver(TVideoDriver) {}

TAudioVolume TPlayerNew::AudioVolume()
{
    return FFPlayer()->AudioVolume();
}
void TPlayerNew::SetAudioVolume(TAudioVolume Value)
{
    if (FFPlayer()->AudioVolume() != Value)
        FFPlayer()->SetAudioVolume(Value);
}
bool TPlayerNew::Mute()
{
    return FFPlayer()->Mute();
}
void TPlayerNew::SetMute(bool Value)
{
    FFPlayer()->SetMute(Value);
}
bool TPlayerNew::DisableDisplay()
{
    return FFPlayer()->DisableDisplay;
}
void TPlayerNew::SetDisableDisplay(bool Value)
{
    FFPlayer()->DisableDisplay = Value;
}
bool TPlayerNew::DisableVideo()
{
    return FFPlayer()->DisableVideo;
}
void TPlayerNew::SetDisableVideo(bool Value)
{
    FFPlayer()->DisableVideo = Value;
}
bool TPlayerNew::DisableAudio()
{
    return FFPlayer()->DisableAudio;
}
void TPlayerNew::SetDisableAudio(bool Value)
{
    FFPlayer()->DisableAudio = Value;
}
bool TPlayerNew::DisableSubtitle()
{
    return FFPlayer()->DisableSubtitle;
}
void TPlayerNew::SetDisableSubtitle(bool Value)
{
    FFPlayer()->DisableSubtitle = Value;
}
bool TPlayerNew::VideoHook()
{
    return FFPlayer()->VideoHook;
}
void TPlayerNew::SetVideoHook(bool Value)
{
    FFPlayer()->VideoHook = Value;
}
bool TPlayerNew::AudioHook()
{
    return FFPlayer()->AudioHook;
}
void TPlayerNew::SetAudioHook(bool Value)
{
    FFPlayer()->AudioHook = Value;
}
// The preview engine puts " yadif" into the filter text itself.
bool TPlayerNew::Deinterlace()
{
    // Read from the filter text the player holds, not from a flag. The leading space is part of
    // the match, so a text that begins with "yadif" does not count.
    return FFPlayer()->VideoFilters().contains(QStringLiteral(" yadif"));
}
// Does nothing: the answer of Deinterlace() follows the text given to SetVideoFilters.
void TPlayerNew::SetDeinterlace(bool) {}
int32_t TPlayerNew::AudioStreamIndex()
{
    return FFPlayer()->AudioStreamIndex;
}
void TPlayerNew::SetAudioStreamIndex(int32_t Value)
{
    FFPlayer()->AudioStreamIndex = Value;
}
int32_t TPlayerNew::SubtitleStreamIndex()
{
    return FFPlayer()->SubtitleStreamIndex;
}
void TPlayerNew::SetSubtitleStreamIndex(int32_t Value)
{
    FFPlayer()->SubtitleStreamIndex = Value;
}
void TPlayerNew::SetVideoFilters(const QString &Value)
{
    FVFilters = Value;
    FFPlayer()->SetVideoFilters(Value);
}
void TPlayerNew::SetAudioFilters(const QString &Value)
{
    FAFilters = Value;
    FFPlayer()->SetAudioFilters(Value);
}
double TPlayerNew::PlaybackSpeed()
{
    return FFPlayer()->PlaybackSpeed();
}
// Also sets the sync type and framedrop, so values given earlier through SetSyncType or
// Setframedrop are lost. Only exactly 1.0 keeps audio as the clock. Framedrop is ten times the
// speed but not below 10: 0.5 gives 10, 1.5 gives 15, and 1.25 gives 12.5, which rounds to 12.
void TPlayerNew::SetPlaybackSpeed(double Value)
{
    TFFPlayer *P = FFPlayer();
    P->SetPlaybackSpeed(Value);
    P->SetSyncType(Value != 1.0 ? stExternal : stAudio);
    // nearbyint rounds halves to even in the default rounding mode.
    P->Setframedrop(Value < 1.0 ? 10 : int32_t(std::nearbyint(Value * 10.0)));
}
bool TPlayerNew::TriggerEventInMainThread()
{
    return FFPlayer()->TriggerEventInMainThread();
}
void TPlayerNew::SetTriggerEventInMainThread(bool Value)
{
    FFPlayer()->SetTriggerEventInMainThread(Value);
}
int32_t TPlayerNew::Tag()
{
    return FFPlayer()->Tag;
}
void TPlayerNew::SetTag(int32_t Value)
{
    FFPlayer()->Tag = Value;
}
Tav_sync_type TPlayerNew::SyncType()
{
    return FFPlayer()->SyncType();
}
void TPlayerNew::SetSyncType(Tav_sync_type Value)
{
    FFPlayer()->SetSyncType(Value);
}
int32_t TPlayerNew::framedrop()
{
    return FFPlayer()->framedrop();
}
void TPlayerNew::Setframedrop(int32_t Value)
{
    FFPlayer()->Setframedrop(Value);
}
int32_t TPlayerNew::FrameWidth()
{
    return FFPlayer()->FrameWidth();
}
int32_t TPlayerNew::FrameHeight()
{
    return FFPlayer()->FrameHeight();
}
int32_t TPlayerNew::VideoHookBitsPixel()
{
    return FFPlayer()->VideoHookBitsPixel;
}
void TPlayerNew::SetVideoHookBitsPixel(int32_t Value)
{
    FFPlayer()->VideoHookBitsPixel = Value;
}
bool TPlayerNew::AVLibLoaded()
{
    return FFPlayer()->AVLibLoaded();
}
// InitSDL runs even when the library did not load, and the result tells about the library alone.
// The second argument is not used.
bool TPlayerNew::LoadAVLib(const QString &Path, bool)
{
    const bool Loaded = FFPlayer()->LoadAVLib(Path);
    FFPlayer()->InitSDL();
    return Loaded;
}
TFileStreamInfo TPlayerNew::FileStreamInfo()
{
    return FFPlayer()->Decoder()->GetFileStreamInfo();
}
TVideoStreamInfo TPlayerNew::VideoStreamInfo(int32_t Index)
{
    TVideoStreamInfo Info;
    FFPlayer()->Decoder()->GetVideoStreamInfos(Info, Index);
    return Info;
}
TVideoStreamInfo TPlayerNew::FirstVideoStreamInfo()
{
    TVideoStreamInfo Info;
    FFPlayer()->Decoder()->GetFirstVideoStreamInfo(Info);
    return Info;
}
int32_t TPlayerNew::FirstSubtitleStreamIndex()
{
    return FFPlayer()->Decoder()->FirstSubtitleStreamIndex();
}
int64_t TPlayerNew::CurrentPTS()
{
    return FFPlayer()->CurrentPTS();
}
TPlayState TPlayerNew::PlayState()
{
    return FFPlayer()->PlayState();
}
bool TPlayerNew::Paused()
{
    return FFPlayer()->Paused();
}
void TPlayerNew::Pause()
{
    FFPlayer()->Pause();
}
void TPlayerNew::TogglePause()
{
    FFPlayer()->TogglePause();
}
void TPlayerNew::Resume()
{
    FFPlayer()->Resume();
}
void TPlayerNew::Stop(bool AWaitForStop)
{
    FFPlayer()->Stop(AWaitForStop);
}

// Absolute seek in microseconds. Without a player or an open file it does nothing but log, and an
// exception is logged and not passed on, so the caller cannot tell from here whether the seek took
// place.
void TPlayerNew::Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
{
    LogW(QStringLiteral("TPlayerNew.Seek bgn"));
    TFFPlayer *P = FFPlayer();
    if (!P) {
        LogW(QStringLiteral("FPlayer = nil"));
    } else {
        try {
            if (!P->FileName().isEmpty()) {
                QString Flags;
                static const struct {
                    TSeekFlag Flag;
                    const char *Name;
                } Names[] = {{sfBackward, "sfBackward,"},
                             {sfByte, "sfByte,"},
                             {sfAny, "sfAny,"},
                             {sfFrame, "sfFrame,"}};
                // Builds the flag list for the log. Backward and frame together give
                // "sfBackward,sfFrame,", and the chop below removes the last comma; with no flag
                // set the text is empty and nothing is cut.
                for (const auto &N : Names)
                    if (ASeekFlags.Contains(N.Flag))
                        Flags += QLatin1String(N.Name);
                Flags.chop(Flags.endsWith(QLatin1Char(',')) ? 1 : 0);
                LogW(QStringLiteral("(FPlayer).Seek [APTS= %1  ASeekFlags= (%2)  AWait=%3]")
                         .arg(APTS)
                         .arg(Flags)
                         .arg(AWaitForSeekEnd ? 1 : 0));
                P->Seek(APTS, ASeekFlags, AWaitForSeekEnd);
                LogW(QStringLiteral("(FPlayer).Seek Ok"));
            }
        } catch (...) {
            LogSwallowedException("TPlayerNew.Seek");
        }
    }
    LogW(QStringLiteral("TPlayerNew.Seek end"));
}

// The type of the first argument chooses the overload: an int64_t is a position in microseconds, a
// double a distance in seconds. From 1000000, a delta of 1.5 leads to 2500000, and -2.5 would give
// -1500000 and is raised to 0. No upper end is applied here.
void TPlayerNew::Seek(double ADelta, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
{
    try {
        TFFPlayer *P = FFPlayer();
        if (P && !P->FileName().isEmpty())
            P->Seek(std::max<int64_t>(0, P->CurrentPTS() + std::llround(ADelta * 1e6)), ASeekFlags,
                    AWaitForSeekEnd);
    } catch (...) {
        LogSwallowedException("TPlayerNew.Seek");
    }
}

void TPlayerNew::SeekAbort()
{
    if (FFPlayer()->IsSeeking())
        FFPlayer()->SeekAbort();
}

bool TPlayerNew::Seeking()
{
    // The play state is tested first, so IsSeeking() is asked only while there is one.
    return FFPlayer()->HasPlayState() && FFPlayer()->IsSeeking();
}

// Width and height are not used. A false result is logged with the player's message, and the clip
// and window fields keep the new values even then.
bool TPlayerNew::Open(const QString &AFileName, TObject *AVideoItem, HWND AScreenHandle,
                      HWND AScreenHandlePanZoom, bool APaused, int32_t, int32_t)
{
    FVideoItem = AVideoItem;
    FScreenHandle = AScreenHandle;
    FScreenHandlePZ = AScreenHandlePanZoom;
    FFileName = AFileName;
    // Called for its effect, as the result is dropped: the pan-zoom render thread is made ready
    // before the first picture can arrive. It comes after the fields above because the pan-zoom
    // window has to be known by then.
    if (TPlayClip *Clip = AsPlayClip(AVideoItem); Clip && Clip->Kind == pckVideoFile)
        FFrameHook->RenderThread();
    // A window control that shows pictures offers the surface interface.
    auto *Surface = dynamic_cast<TFFVideoSurface *>(AScreenHandle);
    // Surface is null when the handle is null or offers no such interface, and the player is then
    // opened without one.
    const bool Ok = FFPlayer()->Open(AFileName, Surface, APaused);
    if (!Ok)
        LogW(QStringLiteral("TPlayerNew.Open = false: ") + FFPlayer()->LastErrMsg());
    return Ok;
}

// An exception becomes null, so callers must test for it, as RefrCurrentFrame does.
// CurrentFramePTS lets exceptions through.
TBitmap32 *TPlayerNew::CurrentFrame()
{
    try {
        return FFPlayer()->CurrentFrame();
    } catch (...) {
        LogSwallowedException("TPlayerNew.CurrentFrame");
        return nullptr;
    }
}

TBitmap32 *TPlayerNew::CurrentFramePTS(int64_t &APTS)
{
    return FFPlayer()->CurrentFramePTS(APTS);
}

QString TPlayerNew::LastErrMsg()
{
    return FFPlayer()->LastErrMsg();
}

QString TPlayerNew::FileName()
{
    return FFPlayer()->FileName();
}

void TPlayerNew::StepToNextFrame()
{
    LogW(QStringLiteral("TPlayerNew.StepToNextFrame bgn"));
    TFFPlayer *P = FFPlayer();
    P->StepToNextFrame();
    if (P->HasPlayState()) {
        // A step that has not paused the player after RepauseMs is followed by pauses on every
        // pass; a player that never pauses ends the wait after WaitLimitMs, as an exception would.
        constexpr qint64 RepauseMs = 2000;
        constexpr qint64 WaitLimitMs = 5000;
        QElapsedTimer T;
        T.start();
        try {
            // Up to 2000 ms the loop just waits for the step to pause the player; after that each
            // pass pauses it first and then looks, and after 5000 ms it gives up. A play state
            // that disappears, as when playback ends, also stops the wait.
            for (;;) {
                if (T.elapsed() > RepauseMs)
                    P->Pause();
                if (!P->HasPlayState() || P->Paused())
                    break;
                if (T.elapsed() > WaitLimitMs) {
                    LogW(QStringLiteral("TPlayerNew.StepToNextFrame: the player did not pause within %1 ms")
                             .arg(WaitLimitMs));
                    break;
                }
                // Runs calls queued for the main thread. Without it a player thread waiting for
                // such a call could never reach the pause this loop waits for.
                ProcessSynchronizeQueue();
                // The step takes a picture's time; polling faster only burns the main thread.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } catch (const std::exception &E) {
            LogW(QStringLiteral("TPlayerNew.StepToNextFrame exception: ") + QString::fromUtf8(E.what()));
        } catch (...) {
            LogSwallowedException("TPlayerNew.StepToNextFrame");
        }
    }
    // Runs what was queued after the last pass, and also serves the case where the loop was not
    // entered.
    ProcessSynchronizeQueue();
    LogW(QStringLiteral("TPlayerNew.StepToNextFrame end"));
}

// Goes back by one frame's duration and does not wait for the seek to end. At 25 pictures a
// second, 1000000 leads to 960000; within the first frame the target is 0. With no open file
// nothing happens.
void TPlayerNew::StepToPreviousFrame()
{
    TFFPlayer *P = FFPlayer();
    if (P->FileName().isEmpty())
        return;
    P->Seek(std::max<int64_t>(0, P->CurrentPTS() - FrameDuration()), {sfBackward}, false);
}

void TPlayerNew::SetAspectRatio(float Value)
{
    FFPlayer()->AspectRatio = Value;
}
float TPlayerNew::AspectRatio()
{
    return float(FFPlayer()->AspectRatio.load());
}

// Microseconds per picture, cut to a whole number: 30000/1001 gives 1000000 * 1001 / 30000 =
// 33366. The 64-bit factor stands first so the product is not formed in 32 bits. An unknown rate,
// with a zero part, counts as 25 pictures a second.
int64_t TPlayerNew::FrameDuration()
{
    const TAVRational R = FFPlayer()->VideoFrameRate();
    if (R.num != 0 && R.den != 0)
        return int64_t(1000000) * R.den / R.num;
    return 40000;
}

TColor TPlayerNew::BackColor()
{
    return FFPlayer()->BackColor();
}
void TPlayerNew::SetBackColor(TColor Value)
{
    FFPlayer()->SetBackColor(Value);
}

// Sends the current picture through the hook on the calling thread, for instance after a filter
// has changed. A missing or empty picture is skipped, and the Update answer is dropped.
void TPlayerNew::RefrCurrentFrame()
{
    int64_t Pts = CurrentPTS();
    TBitmap32 *Frame = CurrentFrame();
    if (Frame && Frame->Width() > 0) {
        bool Update = false;
        PlayerVideoHookEvent(FFPlayer(), Frame, Pts, Update);
    }
}

void TPlayerNew::PlayerVideoHookEvent(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate)
{
    // The hook is null once the destructor has released it; the picture and AUpdate then stay as
    // they are.
    if (FFrameHook)
        FFrameHook->Run(Sender, ABitmap, APTS, AUpdate);
}

void TPlayerNew::BlurBackgroundFrame(const TBitmap32 &Frame, TBitmap32 &Target)
{
    // Uses the item of the latest Open, so Target is filled only if that item is a clip.
    if (const TPlayClip *Clip = AsPlayClip(FVideoItem))
        TPlayerNewFrameHook::BlurBackgroundFrame(*Clip, Frame, Target);
}

TThreadPlayerNewRender *TPlayerNew::RenderThread()
{
    return FFrameHook ? FFrameHook->RenderThread() : nullptr;
}
