/*
 * Plays one file through BASS: Open builds the stream, hangs the gain callback and the end marks
 * on it, and Play starts it and wakes the volume thread. That thread touches no sound itself; it
 * asks the main thread to run UpdateVolume. An end mark fires on a BASS thread and is queued to
 * the main thread, where the stream is closed before OnEndPlaying is told. Init has to come first,
 * since CheckBassLoaded throws until then. Close wipes the range, so a caller sets MinPosition and
 * MaxPosition on a closed player, just before Open.
 */
#include "src/audio/BassPlayer.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SyncObjs.h"
#include "platform/vcl/Thread.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

// Ticks the volume of its player every 55 ms on the main thread while it plays, until Finish.
class TVolumeControlThread : public TThread
{
public:
    explicit TVolumeControlThread(TBassPlayer *Player) : TThread(true), FBassPlayer(Player) {}

    void Finish()
    {
        // Cleared first, so a tick already handed to the main thread finds no player and does
        // nothing.
        FBassPlayer = nullptr;
        Terminate();
        // Cuts the current wait short; without it the join below could take up to a second on an
        // idle player.
        FWake.SetEvent();
        WaitFor();
    }
    // The player started: the ticks begin again.
    void Wake() { FWake.SetEvent(); }

    std::atomic<TBassPlayer *> FBassPlayer;

protected:
    void Execute() override
    {
        while (!Terminated() && FBassPlayer.load()) {
            TBassPlayer *Player = FBassPlayer.load();
            // A player that does not play has no volume to follow; Play brings the first tick itself.
            const bool Playing = Player && Player->Mode() == bsmPlay;
            try {
                if (Playing)
                    Synchronize([this] {
                        // Read again here, because Finish may have cleared the pointer between the
                        // request and its turn on the main thread.
                        if (TBassPlayer *P = FBassPlayer.load())
                            P->UpdateVolume();
                    });
            } catch (...) {
                // Nobody serves the main thread any more.
                LogSwallowedException("TVolumeControlThread.Execute");
                // From here on the volume moves only when Play or another caller sets it; playback
                // itself goes on.
                return;
            }
            // An idle player is looked at once a second; Wake ends that wait early, so a fade does
            // not start up to a second late.
            FWake.WaitFor(Playing ? 55 : 1000);
            if (!Terminated())
                FWake.ResetEvent();
        }
    }

private:
    TEvent FWake;
};

namespace
{

// Decoding streams make no sound of their own; the tempo stream pulls their samples and is the one
// that plays.
constexpr DWORD FloatDecodeFlags = BASS_UNICODE | BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT;
constexpr DWORD Int16DecodeFlags = BASS_UNICODE | BASS_STREAM_DECODE;
constexpr DWORD TempoCubic = 0x400;

int32_t RoundHalfEven(double X)
{
    return int32_t(std::nearbyint(X));
}

} // namespace

TBassPlayer::TBassPlayer(TComponent *AOwner)
    : TComponent(AOwner), FAlive(std::make_shared<TBassPlayer *>(this)),
      VolumeControlThread(std::make_unique<TVolumeControlThread>(this))
{
    // The thread is created suspended and let go only here, once the members it reads are built.
    VolumeControlThread->Start();
}

// The thread ends first, so no tick meets a stream that is being freed. FAlive is emptied last,
// after the streams and their callbacks are gone.
TBassPlayer::~TBassPlayer()
{
    VolumeControlThread->Finish();
    try {
        Close();
    } catch (...) {
        LogSwallowedException("TBassPlayer.Destroy");
    }
    FreeBass();
    *FAlive = nullptr;
}

void TBassPlayer::CheckBassLoaded() const
{
    if (!FBassLoaded)
        throw Exception(QStringLiteral("Не найден компонент для воспроизведения аудио."));
}

bool TBassPlayer::Init(void *Window)
{
    FreeBass();
    FWindow = Window;
    // The sound layer is linked in; only the device may be missing, and device 0 always opens.
    FHold = BASS_Init(-1, 44100, 0, Window, nullptr) || BASS_Init(1, 44100, 0, Window, nullptr) ||
            BASS_Init(0, 44100, 0, Window, nullptr);
    // Set even when no device opened, so later calls answer with failure results instead of
    // throwing from CheckBassLoaded.
    FBassLoaded = true;
    FBassFXLoaded = !BassFXLibrary.isEmpty();
    return FHold;
}

bool TBassPlayer::ReInit()
{
    // The stream and its range are lost here; the caller has to set the range and open the file
    // again. FWindow outlives FreeBass and is handed back to Init.
    Close();
    FreeBass();
    return Init(FWindow);
}

bool TBassPlayer::FreeBass()
{
    bool Result = false;
    if (FBassLoaded) {
        try {
            // Has to run while FBassLoaded is still true, because Close itself calls
            // CheckBassLoaded.
            Close();
        } catch (...) {
            LogSwallowedException("TBassPlayer.FreeBass");
        }
    }
    // Only a player whose BASS_Init succeeded gives the output back, which keeps the two calls
    // paired.
    if (FHold)
        Result = BASS_Free();
    FHold = false;
    FBassLoaded = false;
    FBassFXLoaded = false;
    return Result;
}

HSTREAM TBassPlayer::Open(DWORD OpenFlag)
{
    CheckBassLoaded();
    // Keeps UpdateVolume out while the stream is half built, and lets it in again on each way out,
    // a throw included.
    struct TLockHold {
        TBassPlayer &P;
        explicit TLockHold(TBassPlayer &AP) : P(AP) { P.Lock(); }
        ~TLockHold() { P.UnLock(); }
    } Hold(*this);
    if (FMode != bsmClose)
        Close();
    if (FBassFXLoaded) {
        HSTREAM Decode = BASS_StreamCreateFile(false, FileName, 0, 0, OpenFlag | FloatDecodeFlags);
        // Float samples are tried first; a source that refuses them gets a second chance with
        // 16-bit ones.
        if (!Decode)
            Decode = BASS_StreamCreateFile(false, FileName, 0, 0, OpenFlag | Int16DecodeFlags);
        if (Decode)
            FStreamHandle = BASS_FX_TempoCreate(Decode, TempoCubic);
        if (FStreamHandle) {
            // The tempo attribute is a change in percent: speed 1.5 becomes 50, speed 0.5 becomes
            // -50.
            BASS_ChannelSetAttribute(FStreamHandle, BASS_ATTRIB_TEMPO, (FSpeed - 1.0f) * 100.0f);
        } else {
            // No tempo stream took the decoder over, so it is freed here or it would leak.
            if (Decode)
                BASS_StreamFree(Decode);
            FBassFXLoaded = false;
            FStreamHandle = BASS_StreamCreateFile(false, FileName, 0, 0, OpenFlag | BASS_UNICODE);
        }
    } else {
        FStreamHandle = BASS_StreamCreateFile(false, FileName, 0, 0, OpenFlag | BASS_UNICODE);
    }
    if (FStreamHandle) {
        FMode = bsmOpen;
        BASS_ChannelGetInfo(FStreamHandle, &FFileInfo);
        // The sample format is stored before the callback is attached, since the callback may run
        // on the mixing thread at once.
        FDspChans = FFileInfo.chans;
        FDspFlags = FFileInfo.flags;
        BASS_ChannelSetDSP(FStreamHandle, &GainDSPProc, this, 0);
    } else {
        return 0;
    }
    // Carries the mute over: a new stream starts audible, and SetVolume sends it 0 while FMute is
    // set.
    SetVolume(Volume());
    PlaySync1 = BASS_ChannelSetSync(FStreamHandle, BASS_SYNC_END, 0, &EndSyncProc, this);
    // MaxPosition is divided by the speed, so it is multiplied back to file time: 5000 at speed 2
    // ends at 10000. A file of 12000 then gets a mark at 10 s; one of 9000 simply runs to its own
    // end.
    const double RangeEnd = double(MaxPosition) * double(FSpeed);
    if (MaxPosition > 0 && double(Length()) > RangeEnd)
        PlaySync2 = BASS_ChannelSetSync(FStreamHandle, BASS_SYNC_POS,
                                        BASS_ChannelSeconds2Bytes(FStreamHandle, RangeEnd / 1000.0),
                                        &EndSyncProc, this);
    else
        PlaySync2 = 0;
    // Fades are lengths of sound; the range is file time, where they last Speed times as long.
    const int64_t Range = int64_t(std::trunc(RangeEnd)) - MinPosition;
    // Fades that do not fit share the range equally. With a range of 10000 at speed 2, two fades
    // of 3000 need 12000, so each becomes 5000 / 2 = 2500. Without a range end both drop to zero
    // or below, and UpdateVolume then runs no fade.
    if (double(FaderIn + FaderOut) * FSpeed > double(Range))
        FaderIn = FaderOut = int64_t(std::trunc(double(Range / 2) / FSpeed));
    return FStreamHandle;
}

bool TBassPlayer::Play()
{
    CheckBassLoaded();
    if (FMode == bsmClose)
        return false;
    // The volume is worked out before the sound starts; otherwise a track with a fade-in would
    // open with a burst at the old volume.
    SetVolume(Volume());
    UpdateVolume();
    if (FBassFXLoaded && FSpeed != 1.0f)
        BASS_ChannelSetAttribute(FStreamHandle, BASS_ATTRIB_TEMPO, (FSpeed - 1.0f) * 100.0f);
    if (!BASS_ChannelPlay(FStreamHandle, false))
        return false;
    // The mode changes before the wake-up, or the thread could still see a silent player and sleep
    // for another second.
    FMode = bsmPlay;
    VolumeControlThread->Wake();
    return true;
}

bool TBassPlayer::Pause()
{
    CheckBassLoaded();
    if (FMode == bsmClose || !BASS_ChannelPause(FStreamHandle))
        return false;
    FMode = bsmPause;
    if (OnPause)
        OnPause(this);
    return true;
}

// Leaves the stream open at file position 0 in the paused mode, so Play can start it without a new
// Open.
bool TBassPlayer::Stop()
{
    CheckBassLoaded();
    if (FMode == bsmClose || !BASS_ChannelStop(FStreamHandle))
        return false;
    SetPosition(0);
    FMode = bsmPause;
    if (OnPause)
        OnPause(this);
    return true;
}

// File name, fades, speed and MaxVolume survive; the range does not. OnPause fires here too, with
// the mode already bsmClose.
bool TBassPlayer::Close()
{
    if (FMode == bsmClose)
        return false;
    CheckBassLoaded();
    if (FMode == bsmPlay)
        BASS_ChannelStop(FStreamHandle);
    // The marks belong to the stream, so they are taken off while its handle is still valid.
    if (PlaySync1)
        BASS_ChannelRemoveSync(FStreamHandle, PlaySync1);
    if (PlaySync2)
        BASS_ChannelRemoveSync(FStreamHandle, PlaySync2);
    const bool Result = BASS_StreamFree(FStreamHandle);
    PlaySync1 = PlaySync2 = 0;
    FStreamHandle = 0;
    MaxPosition = 0;
    MinPosition = 0;
    FMode = bsmClose;
    if (OnPause)
        OnPause(this);
    return Result;
}

// Speed, gain and the envelopes keep their values. SetVolume throws if Init has not run.
void TBassPlayer::ClearParams()
{
    Close();
    FileName.clear();
    MinPosition = MaxPosition = 0;
    FaderIn = FaderOut = 0;
    MaxVolume = 100;
    SetVolume(100);
}

int32_t TBassPlayer::ErrorCode() const
{
    return BASS_ErrorGetCode();
}

int64_t TBassPlayer::Position()
{
    CheckBassLoaded();
    if (FMode == bsmClose)
        return 0;
    const QWORD Bytes = BASS_ChannelGetPosition(FStreamHandle, BASS_POS_BYTE);
    // BASS answers -1 on error; it is reported as position 0.
    if (Bytes == QWORD(-1))
        return 0;
    return std::llround(BASS_ChannelBytes2Seconds(FStreamHandle, Bytes) * 1000.0);
}

void TBassPlayer::SetPosition(int64_t Value)
{
    // A closed player reports 0, so asking it for 0 returns here and does not reopen the file.
    if (Value == Position())
        return;
    CheckBassLoaded();
    // A stream the end closed opens again, without its range.
    if (Length() == 0 && QFileInfo::exists(FileName))
        Open(0);
    if (!FStreamHandle)
        return;
    // The limit is the whole file, not the range.
    Value = std::clamp<int64_t>(Value, 0, Length());
    BASS_ChannelSetPosition(FStreamHandle, BASS_ChannelSeconds2Bytes(FStreamHandle, double(Value) / 1000.0),
                            BASS_POS_BYTE);
}

int64_t TBassPlayer::Length()
{
    CheckBassLoaded();
    if (FMode == bsmClose)
        return 0;
    const QWORD Bytes = BASS_ChannelGetLength(FStreamHandle, BASS_POS_BYTE);
    if (Bytes == QWORD(-1))
        return 0;
    return std::llround(BASS_ChannelBytes2Seconds(FStreamHandle, Bytes) * 1000.0);
}

int32_t TBassPlayer::Volume()
{
    if (!FStreamHandle || FMute)
        return FVolume;
    CheckBassLoaded();
    float V = 0;
    if (!BASS_ChannelGetAttribute(FStreamHandle, BASS_ATTRIB_VOL, &V))
        return FVolume;
    // Rounding matters for the comparison in UpdateVolume: 29 percent is stored as a float just
    // under 0.29 and would be cut to 28.
    return RoundHalfEven(double(V) * 100.0);
}

// While muted the stream gets 0 but the value is still remembered, so volume ticks go on and
// unmuting restores the latest one. A negative value is sent as 0.
void TBassPlayer::SetVolume(int32_t Value)
{
    CheckBassLoaded();
    FVolume = Value;
    FMuteVolume = Value;
    if (FStreamHandle)
        BASS_ChannelSetAttribute(FStreamHandle, BASS_ATTRIB_VOL,
                                 FMute ? 0.0f : float(std::max(Value, 0)) / 100.0f);
}

void TBassPlayer::SetMute(bool Value)
{
    if (Value == FMute)
        return;
    if (!Value) {
        FMute = false;
        SetVolume(FMuteVolume);
    } else {
        // Read before FMute is set, and stored after SetVolume(0), which overwrites FMuteVolume
        // with 0.
        const int32_t Was = Volume();
        SetVolume(0);
        FMuteVolume = Was;
        FMute = true;
    }
}

void TBassPlayer::SetSpeed(float Value)
{
    // Written as a negated comparison so that NaN is caught as well.
    if (!(Value > 0.0f) || !std::isfinite(Value))
        Value = 1.0f;
    if (FBassFXLoaded && Value != FSpeed && FStreamHandle)
        BASS_ChannelSetAttribute(FStreamHandle, BASS_ATTRIB_TEMPO, (Value - 1.0f) * 100.0f);
    FSpeed = Value;
}

void TBassPlayer::UpdateVolume()
{
    if (FLocked)
        return;
    try {
        if ((FaderIn > 0 || FaderOut > 0 || VolumeMapControlMain || VolumeMapControlTrack) &&
            FMode != bsmClose) {
            // All in file time: the fades last Speed times their length there.
            const double S = FSpeed;
            const int64_t Pos = Position();
            const double In = double(FaderIn) * S;
            const double Out = double(FaderOut) * S;
            // With speed 2, MinPosition 0, MaxPosition 5000 and both fades 1000, the fade-in ends
            // at 2000 and the fade-out starts at 8000.
            const int64_t FadeInEnd = MinPosition + int64_t(std::trunc(In));
            const int64_t FadeOutStart =
                int64_t(std::trunc(double(MaxPosition) * S)) - int64_t(std::trunc(Out));
            int32_t V = 100;
            if (VolumeMapControlMain && OnGetTotalTimeEvent) {
                int64_t T = 0;
                OnGetTotalTimeEvent(this, T);
                V = VolumeMapControlMain->GetVolume(T);
            }
            // The envelopes multiply: 80 percent on the main one and 50 on the track's give 40.
            if (VolumeMapControlTrack)
                V = RoundHalfEven(double(V) * VolumeMapControlTrack->GetVolume(Pos) / 100.0);
            // With those figures position 500 gives 100 - 1500 * 100 / 2000 = 25. Where the fades
            // meet, the fade-out wins.
            if (Pos <= FadeInEnd && Pos < FadeOutStart && FaderIn > 0)
                V -= RoundHalfEven(double(FadeInEnd - Pos) * V / In);
            else if (Pos >= FadeOutStart && FaderOut > 0)
                V -= RoundHalfEven(double(Pos - FadeOutStart) * V / Out);
            V = RoundHalfEven(V * (MaxVolume / 100.0));
            if (V != Volume())
                SetVolume(V);
        } else if (FBassLoaded && Volume() != MaxVolume && FMode != bsmClose) {
            // Nothing shapes the volume, so the stream is just held at MaxVolume.
            SetVolume(MaxVolume);
        }
    } catch (...) {
        LogSwallowedException("TVolumeControlThread.UpdateVolume");
    }
}

void TBassPlayer::DoEndPlaying(HSTREAM Handle)
{
    // An end queued for a stream closed or replaced meanwhile is dropped.
    if (Handle != FStreamHandle || FMode == bsmClose)
        return;
    // Closed before the event, so the handler is free to load and open the next file on this
    // player.
    Close();
    if (OnEndPlaying)
        OnEndPlaying(this);
}

void TBassPlayer::EndSyncProc(HSYNC, DWORD Channel, DWORD, void *User)
{
    // The layer's event thread: the player stays alive until this returns (freeing its stream waits).
    std::shared_ptr<TBassPlayer *> Alive = static_cast<TBassPlayer *>(User)->FAlive;
    try {
        // The queued call owns a share of the pointer cell, not the player, so it can run after
        // the player is gone. The channel goes along to tell an old stream's end from the current
        // one's.
        TThread::Queue(nullptr, [Alive, Channel] {
            if (TBassPlayer *P = *Alive)
                P->DoEndPlaying(Channel);
        });
    } catch (...) {
        LogSwallowedException("TBassPlayer.EndSyncProc");
    }
}

// Runs on the mixing thread for each block, hence the atomics; a changed GainVolume is heard from
// the next block.
void TBassPlayer::GainDSPProc(HDSP, DWORD, void *Buffer, DWORD Length, void *User)
{
    const auto *P = static_cast<const TBassPlayer *>(User);
    if (P)
        ApplyGain(Buffer, Length, P->FDspChans.load(), P->FDspFlags.load(), P->GainVolume.load());
}

void TBassPlayer::ApplyGain(void *Buffer, DWORD Length, DWORD Chans, DWORD Flags, double Gain)
{
    if (Chans == 0 || Gain <= 1.0 || !Buffer)
        return;
    const DWORD Width = (Flags & BASS_SAMPLE_FLOAT) ? 4 : (Flags & BASS_SAMPLE_8BITS) ? 1 : 2;
    // Whole frames only: 10 bytes of 16-bit stereo hold two frames, so 4 samples are scaled and
    // the last 2 bytes stay as they are.
    const DWORD Samples = Length / (Width * Chans) * Chans;
    if (Width == 4) {
        auto *F = static_cast<float *>(Buffer);
        for (DWORD i = 0; i < Samples; ++i)
            F[i] = float(F[i] * Gain);
    } else if (Width == 1) {
        auto *B = static_cast<uint8_t *>(Buffer);
        for (DWORD i = 0; i < Samples; ++i)
            B[i] = uint8_t(std::min(255.0, std::nearbyint(B[i] * Gain)));
    } else {
        auto *S = static_cast<int16_t *>(Buffer);
        // Clamped because the cast would wrap round: 20000 at gain 2 stays at 32767 instead of
        // turning negative.
        for (DWORD i = 0; i < Samples; ++i)
            S[i] = int16_t(std::clamp(std::nearbyint(S[i] * Gain), -32768.0, 32767.0));
    }
}
