#pragma once
// TFFPlayer: a push player over one media file. A demux thread feeds bounded packet queues; a video
// thread decodes, filters to BGRA and presents each picture when the clock reaches it; an audio
// thread decodes to signed 16-bit samples for the SDL2 sound device. The clock follows the sound
// (stAudio) or runs on its own at PlaybackSpeed (stExternal, stVideo). Pictures go to the video hook
// and, when one is given, to a video surface. Every wait is bounded or watches the stop flag; Stop
// with waiting (and the destructor) joins every thread the player started.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Object.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TFFDecoder;

// Where a window control shows the player's pictures. Called on the player's video thread.
class TFFVideoSurface
{
public:
    virtual ~TFFVideoSurface() = default;
    virtual void ShowFrame(const TBitmap32 &Frame, int64_t PTS) = 0;
    virtual void ClearFrame(TColor BackColor) = 0;
};

using TFFVideoHookEvent =
    std::function<void(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate)>;
using TFFAudioHookEvent = std::function<void(TObject *Sender, int64_t APTS, uint8_t *ASample, int32_t ASize,
                                             int32_t ASampleRate, int32_t AChannels)>;
using TFFFileOpenEvent =
    std::function<void(TObject *Sender, int64_t ADuration, int32_t AFrameWidth, int32_t AFrameHeight,
                       int32_t &AScreenWidth, int32_t &AScreenHeight)>;
using TFFPlayStateEvent = std::function<void(TObject *Sender, TPlayState APlayState)>;
using TFFPositionEvent = std::function<void(TObject *Sender, int64_t APTS)>;

class TFFPlayer : public TObject
{
public:
    TFFPlayer();
    ~TFFPlayer() override;

    // The libraries are linked into the program: always loaded.
    bool AVLibLoaded() const { return true; }
    bool LoadAVLib(const QString &Path);
    // Starts the sound subsystem (once per player); false with LastErrMsg when it fails.
    bool InitSDL();
    // Names of the sound output devices, read again on each call.
    QStringList AudioDevices();
    // The device name sound goes to; empty for the system's default. Applies from the next Open.
    QString AudioDevice() const;
    void SetAudioDevice(const QString &Value);

    // Opens FileName and plays it unless Paused (then the first picture is shown once). The surface
    // may be null: pictures then go only to the hook. False, with OnOpenFailed and LastErrMsg, when
    // the file cannot be played; no thread is left running then.
    bool Open(const QString &FileName, TFFVideoSurface *Surface, bool Paused);
    void Pause();
    void Resume();
    void TogglePause();
    bool Paused() const;
    // Ends playback; with AWaitForStop the call returns once every thread ended (the main thread's
    // call queue keeps running meanwhile).
    void Stop(bool AWaitForStop);
    // Moves to APTS microseconds from the start. Without sfAny the first picture shown is the one
    // shown at APTS (the last one when APTS lies after the end); sfByte and sfFrame are handed to the
    // demuxer as they are. With AWaitForSeekEnd
    // the call returns when that picture was shown (or after a time limit).
    void Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd);
    // Drops a seek in progress: playback goes on from wherever the demuxer landed.
    void SeekAbort();
    bool IsSeeking() const;
    // A seek request the demuxer has not served yet.
    bool SeekPending() const;
    // The last seek was dropped by SeekAbort (cleared by the next Seek).
    bool SeekAborted() const;
    // A file is open with its decoding state.
    bool HasVideoState() const { return HasPlayState(); }
    // Clears a seeking mark that no request stands behind.
    void ResetSeekingFlag();
    // The picture on show goes through the hook and the position event again. With ShowChanged (a
    // picture straight from the decoder, as a seek served from the cache puts on show) it goes to the
    // surface too, and a picture the hook changed replaces it, as a freshly decoded one would.
    void RefreshCurrentFrame(bool ShowChanged = false);
    // When set, the first picture after an exact seek reports the seek's target as its time.
    std::atomic<bool> CorrectFramePTS{false};
    // The picture on show copied into Target (no copy kept by the player); false when none.
    bool CopyCurrentFrame(TBitmap32 &Target, int64_t &APTS) const;
    // Pauses and shows the next picture once; the player stays in frame-step mode until it resumes,
    // seeks or LeaveFrameStepMode.
    void StepToNextFrame();
    bool FrameStepMode() const;
    // Ends frame-step mode: the player stays paused and reports psPause.
    void LeaveFrameStepMode();
    // The end of the file was reached and psEnd raised (cleared by a seek or the next Open).
    bool EndOfStream() const;
    // Decoded pictures held back until the clock reaches them (0 or 1: one is decoded ahead).
    int32_t PicturesWaiting() const;
    // Waits until no seek is under way and a decoded picture waits for the clock; false after
    // TimeoutMs.
    bool WaitForPictureWaiting(uint32_t TimeoutMs) const;
    // Waits until a picture other than the one at Pts is on show; false after TimeoutMs.
    bool WaitForPictureOtherThan(int64_t Pts, uint32_t TimeoutMs) const;
    // Asks for the picture on show to go through the hook, the position event and the surface
    // again; with none on show yet, the first one to come is shown even while paused.
    void RequestRefresh();
    bool RefreshRequested() const;
    // The surface shows the picture on show again, drawn for its present size (after a resize).
    void UploadScreen();
    // The surface is cleared to BackColor and shows the picture on show again.
    void RecreateScreen();
    // True while a file is open (until Stop).
    bool HasPlayState() const;
    TPlayState PlayState() const;
    // Time of the picture on show, else of the clock.
    int64_t CurrentPTS() const;
    // A copy of the picture on show, owned by the player until the next call; null when none.
    TBitmap32 *CurrentFrame();
    TBitmap32 *CurrentFramePTS(int64_t &APTS);

    QString LastErrMsg() const;
    QString FileName() const;
    // The decoder that probed the open file: stream information. It and the queries below are
    // read on the thread that opens files (Open loads the decoder again).
    TFFDecoder *Decoder() const { return FDecoder.get(); }
    TAVRational VideoFrameRate() const;
    int32_t FrameWidth() const;
    int32_t FrameHeight() const;
    // The length of one picture in seconds, from the open file's frame rate; 0 while none is open.
    double FrameDelay() const;
    // The rate FrameDelay is one picture of: the stream's own base rate, which a file whose pictures
    // come at changing intervals keeps while its average differs. 0 when FrameDelay is a fallback.
    TAVRational FrameDelayRate() const;
    // The open file's length in microseconds; 0 while none is open.
    int64_t MediaDuration() const;

    // Filter-graph text for the pictures; a change applies from the next picture.
    QString VideoFilters() const;
    void SetVideoFilters(const QString &Value);
    QString AudioFilters() const;
    void SetAudioFilters(const QString &Value);
    // Sends a command to the filters of the running graph named Target ("eq", "hue"); 0 or an
    // error code. Applied before the next picture is filtered (the one waiting to be shown, if any,
    // was filtered already).
    int32_t SendVideoFilterCommand(const QString &Target, const QString &Cmd, const QString &Arg);

    TAudioVolume AudioVolume() const { return FAudioVolume; }
    void SetAudioVolume(TAudioVolume Value);
    bool Mute() const { return FMute; }
    void SetMute(bool Value) { FMute = Value; }
    double PlaybackSpeed() const;
    void SetPlaybackSpeed(double Value);
    Tav_sync_type SyncType() const { return FSyncType; }
    void SetSyncType(Tav_sync_type Value) { FSyncType = Value; }
    // Most pictures dropped in a row when presentation runs late (0: none dropped).
    int32_t framedrop() const { return FFramedrop; }
    void Setframedrop(int32_t Value) { FFramedrop = Value; }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);

    // Events raised on the player's threads, or through the main thread's call queue when set.
    bool TriggerEventInMainThread() const { return FTriggerEventInMainThread; }
    void SetTriggerEventInMainThread(bool Value) { FTriggerEventInMainThread = Value; }

    // Settings read at the next Open.
    std::atomic<bool> DisableDisplay{false};
    std::atomic<bool> DisableVideo{false};
    std::atomic<bool> DisableAudio{false};
    std::atomic<bool> DisableSubtitle{true};
    std::atomic<int32_t> AudioStreamIndex{-1};
    std::atomic<int32_t> SubtitleStreamIndex{-1};
    // Whether the hooks are called.
    std::atomic<bool> VideoHook{true};
    std::atomic<bool> AudioHook{false};
    std::atomic<int32_t> VideoHookBitsPixel{32};
    std::atomic<int32_t> Tag{0};
    std::atomic<double> AspectRatio{0.0};

    void SetOnVideoHook(TFFVideoHookEvent Value);
    void SetOnAudioHook(TFFAudioHookEvent Value);
    void SetOnFileOpen(TFFFileOpenEvent Value);
    void SetOnOpenFailed(TNotifyEvent Value);
    void SetOnPlayState(TFFPlayStateEvent Value);
    void SetOnPosition(TFFPositionEvent Value);

private:
    struct TState;
    struct TEvents;
    friend struct TState;
    void Fail(const QString &Msg);
    // Ends S's playback; with Wait, once its threads have ended. FState is left as it is.
    void Halt(TState &S, bool Wait);
    void JoinThreads(TState &S);
    std::shared_ptr<TState> State() const;
    void RaiseState(TPlayState S);
    void SetLastErr(const QString &Msg);

    std::unique_ptr<TFFDecoder> FDecoder;
    // Swapped by Open and Stop, possibly on another thread than the one asking: every user works on
    // its own reference (State()), so a state is freed only once nobody uses it. FStateLock guards
    // the pointer only and is never held while taking another lock.
    mutable std::mutex FStateLock;
    std::shared_ptr<TState> FState;
    std::unique_ptr<TEvents> FEvents;
    std::unique_ptr<TBitmap32> FCurrent;
    mutable std::mutex FLock; // guards FCurrent's picture and the texts below
    QString FFileName;
    QString FLastErrMsg;
    QString FAudioDevice;
    QString FVideoFilters;
    QString FAudioFilters;
    std::atomic<TAudioVolume> FAudioVolume{128};
    std::atomic<bool> FMute{false};
    std::atomic<Tav_sync_type> FSyncType{stAudio};
    std::atomic<int32_t> FFramedrop{0};
    std::atomic<TColor> FBackColor{clBlack};
    std::atomic<bool> FTriggerEventInMainThread{false};
    std::atomic<double> FSpeed{1.0};
    bool FSDLInit = false;
    // Cleared by the destructor: calls still in the main thread's queue then do nothing.
    std::shared_ptr<std::atomic<bool>> FAlive;
};
