#pragma once
// TBassPlayer: plays one audio file at a time through the sound layer, within a range, with fades,
// a per-file volume, two volume envelopes, a sample gain above 1 and a playback speed. A volume
// thread recomputes the volume every 55 ms on the main thread. The end of the stream or of the
// range closes the player and fires OnEndPlaying on the main thread.
#include "platform/audio/Bass.h"
#include "platform/vcl/Component.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TVolumeMapControl;
class TVolumeControlThread;

enum TBassPlayerMode { bsmOpen, bsmPlay, bsmPause, bsmClose };

// Answers in Time the project time in milliseconds, on which the main envelope is read.
using TOnGetTotalTimeEvent = std::function<void(TObject *Sender, int64_t &Time)>;

class TBassPlayer : public TComponent
{
public:
    explicit TBassPlayer(TComponent *AOwner);
    ~TBassPlayer() override;

    // Takes a hold on the sound output: the default device, else the first named one, else no
    // sound. True when a device opened; the player is usable from here to FreeBass either way.
    bool Init(void *Window);
    bool ReInit();
    // Closes the stream and drops the hold; false when there was none.
    bool FreeBass();
    // Opens FileName; the stream handle, 0 on failure.
    HSTREAM Open(DWORD OpenFlag = 0);
    bool Play();
    bool Pause();
    bool Stop();
    bool Close();
    void ClearParams();
    int32_t ErrorCode() const;
    void Lock() { FLocked = true; }
    void UnLock() { FLocked = false; }

    int64_t Position();
    void SetPosition(int64_t Value);
    int64_t Length();
    TBassPlayerMode Mode() const { return FMode; }
    int32_t Volume();
    void SetVolume(int32_t Value);
    bool Mute() const { return FMute; }
    void SetMute(bool Value);
    bool IsBassLoaded() const { return FBassLoaded; }
    bool IsBassFXLoaded() const { return FBassFXLoaded; }
    float Speed() const { return FSpeed; }
    // A speed that is not positive and finite counts as 1.
    void SetSpeed(float Value);
    const BASS_CHANNELINFO &FileInfo() const { return FFileInfo; }
    HSTREAM StreamHandle() const { return FStreamHandle; }

    // One volume tick: fades, envelopes and MaxVolume applied to the stream's volume.
    void UpdateVolume();
    // The gain DSP's work: every sample of Length bytes times Gain when Gain is above 1; the sample
    // width follows Flags (BASS_SAMPLE_FLOAT 4 bytes, BASS_SAMPLE_8BITS 1 byte, else 2).
    static void ApplyGain(void *Buffer, DWORD Length, DWORD Chans, DWORD Flags, double Gain);

    QString FileName;
    TNotifyEvent OnEndPlaying;
    TNotifyEvent OnPause;
    QString BassLibrary = QStringLiteral("bass.dll");
    QString BassFXLibrary;
    void *UserData = nullptr;
    int32_t MaxVolume = 100; // percent on top of envelopes and fades
    int64_t FaderIn = 0;     // milliseconds of sound
    int64_t FaderOut = 0;
    int64_t MinPosition = 0;             // file milliseconds
    int64_t MaxPosition = 0;             // the range ends at the file position MaxPosition x Speed; 0 = none
    std::atomic<double> GainVolume{1.0}; // applied to the samples when above 1
    TVolumeMapControl *VolumeMapControlMain = nullptr;  // on project time; not owned
    TVolumeMapControl *VolumeMapControlTrack = nullptr; // on file time; not owned
    TOnGetTotalTimeEvent OnGetTotalTimeEvent;

private:
    void CheckBassLoaded() const;
    void DoEndPlaying(HSTREAM Handle);
    static void EndSyncProc(HSYNC Handle, DWORD Channel, DWORD Data, void *User);
    static void GainDSPProc(HDSP Handle, DWORD Channel, void *Buffer, DWORD Length, void *User);

    HSTREAM FStreamHandle = 0;
    HSYNC PlaySync1 = 0;
    HSYNC PlaySync2 = 0;
    // Read by the volume thread, which sleeps while the player does not play.
    std::atomic<TBassPlayerMode> FMode{bsmClose};
    int32_t FVolume = 100;
    bool FBassLoaded = false;
    bool FBassFXLoaded = false;
    bool FHold = false;
    bool FMute = false;
    int32_t FMuteVolume = 100;
    BASS_CHANNELINFO FFileInfo;
    std::atomic<uint32_t> FDspChans{0};
    std::atomic<uint32_t> FDspFlags{0};
    float FSpeed = 1.0f;
    void *FWindow = nullptr;
    bool FLocked = false;
    // Cleared when the player goes, so that a queued end finds nobody.
    std::shared_ptr<TBassPlayer *> FAlive;
    std::unique_ptr<TVolumeControlThread> VolumeControlThread;
};
