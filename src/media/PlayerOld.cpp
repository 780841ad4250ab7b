/*
 * Drives a player object inside the old media library through the function pointers in
 * OldMediaLib, with FPlayer as the handle. Ask and Tell skip the call when the handle or the entry
 * is missing, so without the library getters give neutral values and setters have no effect there.
 * Guarded adds a catch for entries whose failures are only logged. Events come back through static
 * thunks that receive this object as Data, copy the handler under FEventLock and call it after
 * unlocking. Pictures are read into one bitmap that the player owns.
 */
#include "src/media/PlayerOld.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/media/DecoderOld.h"
#include "src/media/OldMediaLibrary.h"
#include "src/media/OldMediaProtocol.h"

#include <type_traits>
#include <utility>

namespace
{

using applog::LogW;

// Asks the library object H through Entry; Neutral without either.
template <typename R, typename... A, typename... P>
R Ask(void *H, R (*Entry)(void *, A...), std::type_identity_t<R> Neutral, P &&...Args)
{
    // R is deduced from Entry alone; type_identity_t keeps Neutral out of the deduction, so
    // nullptr, 0 or -1 simply convert to the entry's return type.
    return H && Entry ? Entry(H, std::forward<P>(Args)...) : Neutral;
}

// The entry's parameter types and the passed arguments are deduced as separate packs, so arguments
// convert as in an ordinary call.
template <typename... A, typename... P> void Tell(void *H, void (*Entry)(void *, A...), P &&...Args)
{
    if (H && Entry)
        Entry(H, std::forward<P>(Args)...);
}

// For the entries whose failures the caller never sees: the neutral value instead, and a log line
// naming the caller.
template <typename R, typename F> R Guarded(R Neutral, F Call, const char *Where = __builtin_FUNCTION())
{
    // Whatever Call throws ends here, including errors from converting the library's records, not
    // just from the entry itself.
    try {
        return Call();
    } catch (...) {
        LogSwallowedException(Where);
        return Neutral;
    }
}

// The caller's name goes to the log line: this helper runs for many entries.
// __builtin_FUNCTION names the caller with GCC and clang alike (clang 14 has no std::source_location).
template <typename F> void Guarded(F Call, const char *Where = __builtin_FUNCTION())
{
    try {
        Call();
    } catch (...) {
        LogSwallowedException(Where);
    }
}

} // namespace

// The decoder wrapper exists only when the library delivered a player, while the bitmap is made in
// either case.
TPlayerOld::TPlayerOld()
{
    FBitmap = new TBitmap32;
    if (OldMediaLib.Player_Create)
        FPlayer = OldMediaLib.Player_Create();
    if (FPlayer)
        FDecoderCustom = new TDecoderOld(Ask(FPlayer, OldMediaLib.Player_GetDecoder, nullptr));
}

TPlayerOld::~TPlayerOld()
{
    delete FBitmap;
    FBitmap = nullptr;
    // The decoder wraps a handle obtained from the player, so it is detached and deleted before
    // the player is freed.
    DetachDecoder(FDecoderCustom);
    delete FDecoderCustom;
    FDecoderCustom = nullptr;
    if (FPlayer && OldMediaLib.Player_Free)
        OldMediaLib.Player_Free(&FPlayer);
    FPlayer = nullptr;
}

// Runs when the library reports a picture. The handler is called on a copy and outside the lock,
// so it may itself call SetOnVideoHook, and a replacement from another thread cannot destroy it in
// mid-call. The library's own sender argument is ignored; handlers get this object.
void TPlayerOld::VideoHookThunk(void *Data, void *, TBitmap32 *ABitmap, int64_t APTS, bool *AUpdate)
{
    auto *Self = static_cast<TPlayerOld *>(Data);
    TVideoHookEvent Handler;
    {
        std::lock_guard L(Self->FEventLock);
        Handler = Self->FVideoHookEvent;
    }
    bool Update = false;
    // The handler writes straight into the library's flag; when none was passed, the local Update
    // takes the answer and it is dropped.
    if (Handler)
        Handler(Self, ABitmap, APTS, AUpdate ? *AUpdate : Update);
}

void TPlayerOld::FileOpenThunk(void *Data, void *, int64_t ADuration, int32_t AFrameWidth,
                               int32_t AFrameHeight, int32_t *AScreenWidth, int32_t *AScreenHeight)
{
    auto *Self = static_cast<TPlayerOld *>(Data);
    TFileOpenEvent Handler;
    {
        std::lock_guard L(Self->FEventLock);
        Handler = Self->FFileOpenEvent;
    }
    // These start as the frame size and stand in for a screen size pointer that is null; what the
    // handler writes to them goes nowhere. A pointer that is given is bound directly, so the
    // handler can change the library's value.
    int32_t W = AFrameWidth, H = AFrameHeight;
    if (Handler)
        Handler(Self, ADuration, AFrameWidth, AFrameHeight, AScreenWidth ? *AScreenWidth : W,
                AScreenHeight ? *AScreenHeight : H);
}

// Copies the handler under the lock and calls it outside, for the same reasons as VideoHookThunk.
void TPlayerOld::StateThunk(void *Data, void *, TPlayState APlayState)
{
    auto *Self = static_cast<TPlayerOld *>(Data);
    TPlayStateEvent Handler;
    {
        std::lock_guard L(Self->FEventLock);
        Handler = Self->FStateEvent;
    }
    if (Handler)
        Handler(Self, APlayState);
}

void TPlayerOld::PositionThunk(void *Data, void *, int64_t APTS)
{
    auto *Self = static_cast<TPlayerOld *>(Data);
    TPositionEvent Handler;
    {
        std::lock_guard L(Self->FEventLock);
        Handler = Self->FPositionEvent;
    }
    if (Handler)
        Handler(Self, APTS);
}

// Unlike the other event setters, this one drops the handler when there is no player instead of
// storing it.
void TPlayerOld::SetOnVideoHook(TVideoHookEvent Value)
{
    if (!FPlayer)
        return;
    // Must be taken before Value is moved from, since a moved-from function no longer tells
    // whether a handler was given.
    const bool Set = bool(Value);
    {
        std::lock_guard L(FEventLock);
        FVideoHookEvent = std::move(Value);
    }
    // The handler is stored before the library learns of the thunk, so a call that comes at once
    // finds it. An empty handler registers a null function, and a thunk call still under way finds
    // nothing to call.
    const TOldPlayerHookMethod M{Set ? &VideoHookThunk : nullptr, this};
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_SetVideoHookEvent, &M); });
}

void TPlayerOld::SetOnAudioHook(TAudioHookEvent) {}

// The handler is stored even without a player; only the registration with the library is then
// skipped.
void TPlayerOld::SetOnFileOpen(TFileOpenEvent Value)
{
    const bool Set = bool(Value);
    {
        std::lock_guard L(FEventLock);
        FFileOpenEvent = std::move(Value);
    }
    const TOldFileOpenMethod M{Set ? &FileOpenThunk : nullptr, this};
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_SetFileOpenEvent, &M); });
}

void TPlayerOld::SetOnOpenFailed(TNotifyEvent Value)
{
    FOpenFailedEvent = std::move(Value);
}

void TPlayerOld::SetOnState(TPlayStateEvent Value)
{
    const bool Set = bool(Value);
    {
        std::lock_guard L(FEventLock);
        FStateEvent = std::move(Value);
    }
    const TOldPlayStateMethod M{Set ? &StateThunk : nullptr, this};
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_SetStateEvent, &M); });
}

void TPlayerOld::SetOnPosition(TPositionEvent Value)
{
    const bool Set = bool(Value);
    {
        std::lock_guard L(FEventLock);
        FPositionEvent = std::move(Value);
    }
    const TOldPositionMethod M{Set ? &PositionThunk : nullptr, this};
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_SetPositionEvent, &M); });
}

// The library exchanges the driver as a byte, hence the casts here and in the setter. A missing
// entry and a throwing one both give vdDefault.
TVideoDriver TPlayerOld::VideoDriver()
{
    return Guarded(vdDefault, [&] {
        return TVideoDriver(Ask(FPlayer, OldMediaLib.Player_GetVideoDriver, uint8_t(vdDefault)));
    });
}
void TPlayerOld::SetVideoDriver(TVideoDriver Value)
{
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_SetVideoDriver, uint8_t(Value)); });
}

// Not guarded: an exception from the entry reaches the caller, as with the other accessors that
// use Ask or Tell directly.
TAudioVolume TPlayerOld::AudioVolume()
{
    return Ask(FPlayer, OldMediaLib.Player_GetAudioVolume, 128);
}
void TPlayerOld::SetAudioVolume(TAudioVolume Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetAudioVolume, Value);
}

bool TPlayerOld::Mute()
{
    return Ask(FPlayer, OldMediaLib.Player_GetMute, false);
}
void TPlayerOld::SetMute(bool Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetMute, Value);
}

bool TPlayerOld::DisableDisplay()
{
    return Ask(FPlayer, OldMediaLib.Player_GetDisableDisplay, false);
}
void TPlayerOld::SetDisableDisplay(bool Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetDisableDisplay, Value);
}

bool TPlayerOld::DisableVideo()
{
    return Ask(FPlayer, OldMediaLib.Player_GetDisableVideo, false);
}
void TPlayerOld::SetDisableVideo(bool Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetDisableVideo, Value);
}

bool TPlayerOld::DisableAudio()
{
    return Ask(FPlayer, OldMediaLib.Player_GetDisableAudio, false);
}
void TPlayerOld::SetDisableAudio(bool Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetDisableAudio, Value);
}

bool TPlayerOld::DisableSubtitle()
{
    return Ask(FPlayer, OldMediaLib.Player_GetDisableSubtitle, false);
}
void TPlayerOld::SetDisableSubtitle(bool Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetDisableSubtitle, Value);
}

bool TPlayerOld::VideoHook()
{
    return Ask(FPlayer, OldMediaLib.Player_GetVideoHook, false);
}
void TPlayerOld::SetVideoHook(bool Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetVideoHook, Value);
}

bool TPlayerOld::Deinterlace()
{
    return Ask(FPlayer, OldMediaLib.Player_GetDeinterlace, false);
}
void TPlayerOld::SetDeinterlace(bool Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetDeinterlace, Value);
}

// The neutral value is -1 because 0 would be a usable stream index.
int32_t TPlayerOld::AudioStreamIndex()
{
    return Ask(FPlayer, OldMediaLib.Player_GetAudioStream, -1);
}
void TPlayerOld::SetAudioStreamIndex(int32_t Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetAudioStream, Value);
}

void TPlayerOld::SetVideoFilters(const QString &Value)
{
    // Stored before the call because utf16() points into the string's own buffer: taken from the
    // member, the pointer stays good until the filters are set again. The length is passed in
    // UTF-16 units.
    FVFilters = Value;
    Tell(FPlayer, OldMediaLib.Player_SetVFilters, reinterpret_cast<const char16_t *>(FVFilters.utf16()),
         int32_t(FVFilters.size()));
}

bool TPlayerOld::TriggerEventInMainThread()
{
    return Ask(FPlayer, OldMediaLib.Player_GetTriggerEventInMainThread, false);
}
void TPlayerOld::SetTriggerEventInMainThread(bool Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetTriggerEventInMainThread, Value);
}

int32_t TPlayerOld::Tag()
{
    return Ask(FPlayer, OldMediaLib.Player_GetTag, 0);
}
void TPlayerOld::SetTag(int32_t Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetTag, Value);
}

int32_t TPlayerOld::framedrop()
{
    return Ask(FPlayer, OldMediaLib.Player_GetFrameDrop, 0);
}
void TPlayerOld::Setframedrop(int32_t Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetFrameDrop, Value);
}

int32_t TPlayerOld::FrameWidth()
{
    return Ask(FPlayer, OldMediaLib.Player_GetFrameWidth, 0);
}
int32_t TPlayerOld::FrameHeight()
{
    return Ask(FPlayer, OldMediaLib.Player_GetFrameHeight, 0);
}

int32_t TPlayerOld::VideoHookBitsPixel()
{
    return Ask(FPlayer, OldMediaLib.Player_GetVideoHookBitsPixel, 0);
}
void TPlayerOld::SetVideoHookBitsPixel(int32_t Value)
{
    Tell(FPlayer, OldMediaLib.Player_SetVideoHookBitsPixel, Value);
}

void TPlayerOld::UnloadSDLLib()
{
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_UnloadSDLLib); });
}

bool TPlayerOld::AVLibLoaded()
{
    return Ask(FPlayer, OldMediaLib.Player_AVLibLoaded, false);
}

bool TPlayerOld::SDLLibLoaded()
{
    return Ask(FPlayer, OldMediaLib.Player_SDLLibLoaded, false);
}

// No lengths are passed, so the entry depends on the terminating zero that utf16() provides. The
// pointers belong to the caller's strings.
bool TPlayerOld::LoadSDLLib(const QString &APath, const QString &AFile)
{
    return Ask(FPlayer, OldMediaLib.Player_LoadSDLLib, false,
               reinterpret_cast<const char16_t *>(APath.utf16()),
               reinterpret_cast<const char16_t *>(AFile.utf16()));
}

void TPlayerOld::register_vf_eq()
{
    // This entry takes no player handle and so cannot go through Tell; the handle is still tested
    // by hand, which makes the call do nothing without a player.
    Guarded([&] {
        if (FPlayer && OldMediaLib.Player_register_vf_eq)
            OldMediaLib.Player_register_vf_eq();
    });
}

void TPlayerOld::register_vf_hue()
{
    Guarded([&] {
        if (FPlayer && OldMediaLib.Player_register_vf_hue)
            OldMediaLib.Player_register_vf_hue();
    });
}

TFileStreamInfo TPlayerOld::FileStreamInfo()
{
    // F is read only after the entry reports success; otherwise the caller gets a default record.
    TFileStreamInfoOld F;
    if (!Ask(FPlayer, OldMediaLib.Player_FileStreamInfo, false, &F, int32_t(sizeof(TFileStreamInfoOld))))
        return TFileStreamInfo();
    return FileStreamInfoFromOld(F);
}

int64_t TPlayerOld::CurrentPTS()
{
    return Ask(FPlayer, OldMediaLib.Player_CurrentPTS, 0);
}

TPlayState TPlayerOld::PlayState()
{
    // Without a player the state reads as stopped, so code that waits for the end of playback does
    // not hang on it.
    return Ask(FPlayer, OldMediaLib.Player_PlayState, psStop);
}

bool TPlayerOld::Paused()
{
    return Ask(FPlayer, OldMediaLib.Player_Paused, false);
}

void TPlayerOld::Pause()
{
    Tell(FPlayer, OldMediaLib.Player_Pause);
}

void TPlayerOld::TogglePause()
{
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_TogglePause); });
}

void TPlayerOld::Resume()
{
    Tell(FPlayer, OldMediaLib.Player_Resume);
}

// A failure is logged and swallowed, so the caller cannot tell from the return that playback
// really ended.
void TPlayerOld::Stop(bool AWaitForStop)
{
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_Stop, AWaitForStop); });
}

// Goes to a position, while the double overload moves by a delta. The argument's type alone
// chooses between them, and a plain int is ambiguous, so callers need an int64_t or a double.
void TPlayerOld::Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
{
    // A "bgn" line in the log without its "end" shows a seek that has not returned or that threw.
    LogW(QStringLiteral("TPlayerOld.Seek bgn"));
    Tell(FPlayer, OldMediaLib.Player_SeekA, APTS, ASeekFlags.Bits(), AWaitForSeekEnd);
    LogW(QStringLiteral("TPlayerOld.Seek end"));
}

void TPlayerOld::Seek(double ADelta, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
{
    Tell(FPlayer, OldMediaLib.Player_SeekB, ADelta, ASeekFlags.Bits(), AWaitForSeekEnd);
}

void TPlayerOld::UpdateScreenPosition()
{
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_UpdateScreenPosition); });
}

// The second window handle and the two trailing integers are accepted but not used by this player.
bool TPlayerOld::Open(const QString &AFileName, TObject *AVideoItem, HWND AScreenHandle, HWND, bool APaused,
                      int32_t, int32_t)
{
    // Item and name are set before the library is called, so handlers that run during the open
    // already see them. When the library refuses the file only the name is cleared; the item
    // stays.
    FVideoItem = AVideoItem;
    FFileName = AFileName;
    const bool Ok = Ask(FPlayer, OldMediaLib.Player_Open, false,
                        reinterpret_cast<const char16_t *>(AFileName.utf16()), AScreenHandle, APaused);
    if (!Ok)
        FFileName.clear();
    return Ok;
}

// Reads the current picture, with its time when APTS is given, through one of two entries. The
// result is FBitmap itself: it belongs to the player, is overwritten by the next read and dies
// with the player, so a caller that keeps the picture has to copy it. Null means no player, no
// entry or a failed read.
TBitmap32 *TPlayerOld::ReadFrame(int64_t *APTS)
{
    if (!FPlayer || !FBitmap)
        return nullptr;
    bool Ok = false;
    if (APTS) {
        auto Entry = OldMediaLib.Player_CurrentFramePTS;
        // The lambda adapts the entry to what ReadOldPicture calls, which supplies the buffer and
        // its size; the other branch does the same without the time.
        Ok =
            Entry && ReadOldPicture([&](void *Buf, int64_t *Size) { return Entry(FPlayer, APTS, Buf, Size); },
                                    *FBitmap);
    } else {
        auto Entry = OldMediaLib.Player_CurrentFrame;
        Ok = Entry &&
             ReadOldPicture([&](void *Buf, int64_t *Size) { return Entry(FPlayer, Buf, Size); }, *FBitmap);
    }
    return Ok ? FBitmap : nullptr;
}

TBitmap32 *TPlayerOld::CurrentFrame()
{
    return ReadFrame(nullptr);
}

TBitmap32 *TPlayerOld::CurrentFramePTS(int64_t &APTS)
{
    return ReadFrame(&APTS);
}

int32_t TPlayerOld::SubtitleStreamIndex()
{
    return Ask(FPlayer, OldMediaLib.Player_GetSubtitleStreamIndex, -1);
}
void TPlayerOld::SetSubtitleStreamIndex(int32_t Value)
{
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_SetSubtitleStreamIndex, Value); });
}

TVideoStreamInfo TPlayerOld::VideoStreamInfo(int32_t Index)
{
    // The guard also covers the conversion, so a record that cannot be converted gives the default
    // value as well.
    return Guarded(TVideoStreamInfo(), [&] {
        TVideoStreamInfoOld V;
        if (!Ask(FPlayer, OldMediaLib.Player_VideoStreamInfo, false, &V, Index))
            return TVideoStreamInfo();
        return VideoStreamInfoFromOld(V);
    });
}

TVideoStreamInfo TPlayerOld::FirstVideoStreamInfo()
{
    TVideoStreamInfo R;
    // A rate of 0/0 marks the stream info as unknown; FrameDuration relies on it to choose its
    // fallback.
    R.FrameRate = {0, 0};
    return Guarded(R, [&] {
        TVideoStreamInfoOld V;
        if (!Ask(FPlayer, OldMediaLib.Player_FirstVideoStreamInfo, false, &V))
            return R;
        return VideoStreamInfoFromOld(V);
    });
}

int32_t TPlayerOld::FirstSubtitleStreamIndex()
{
    return Guarded(-1, [&] { return Ask(FPlayer, OldMediaLib.Player_FirstSubtitleStreamIndex, -1); });
}

QString TPlayerOld::LastErrMsg()
{
    // The handle is tested here because the text is read through ReadOldText instead of Ask.
    return Guarded(QString(),
                   [&] { return FPlayer ? ReadOldText(OldMediaLib.Player_LastErrMsg, FPlayer) : QString(); });
}

void TPlayerOld::StepToNextFrame()
{
    Guarded([&] { Tell(FPlayer, OldMediaLib.Player_StepToNextFrame); });
}

float TPlayerOld::AspectRatio()
{
    // 0 stands for an unknown ratio, so a caller has to test it before dividing.
    return Guarded(0.0f, [&] { return Ask(FPlayer, OldMediaLib.Player_GetAspectRatio, 0.0f); });
}

bool TPlayerOld::Seeking()
{
    return Guarded(false, [&] { return Ask(FPlayer, OldMediaLib.Player_GetSeeking, false); });
}

// Gives the length of a frame in microseconds, asking the library for the stream info on each
// call.
int64_t TPlayerOld::FrameDuration()
{
    const TAVRational R = FirstVideoStreamInfo().FrameRate;
    if (R.num != 0 && R.den != 0)
        return int64_t(1000000) * R.den / R.num;
    // Without a usable rate, 25 frames per second is assumed, which also spares callers a zero
    // duration.
    return 40000;
}
