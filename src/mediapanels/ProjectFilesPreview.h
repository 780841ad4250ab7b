#pragma once
// The media bin's inline video transport: dragging the position bar seeks at most once per 100 ms
// and resumes at the release when it was playing; frame steps stop at both ends; mute; the name a
// saved frame is offered under. It drives the inline player through TBinVideoPlayer.
#include "platform/ffmedia/FFTypes.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TFFPlayer;
class TFFVideoSurface;
class TTimer;

// What the bin needs of the inline player frame; main thread only. Times in microseconds.
class TBinVideoPlayer
{
public:
    using TPositionEvent = std::function<void(int64_t PTS)>;
    using TStateEvent = std::function<void(TPlayState State)>;

    virtual ~TBinVideoPlayer() = default;
    virtual bool Paused() const = 0;
    virtual bool Seeking() const = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Seeks backward to the frame shown at Time; with Wait, returns once it is shown.
    virtual void Seek(int64_t Time, bool Wait) = 0;
    virtual void SeekAbort() = 0;
    virtual void StepToNextFrame() = 0;
    virtual void SetMute(bool Value) = 0;
    // One frame's duration; 0 when not known.
    virtual int64_t FrameDuration() const = 0;

    // The open input file; empty for none.
    virtual QString FileName() const { return {}; }
    // Opens Path paused (aborting a running seek); false when it is missing, cannot be opened or
    // another open runs.
    virtual bool OpenFile(const QString & /*Path*/) { return false; }
    // A file is being opened, or the frame's own loader is loading one.
    virtual bool OpeningFile() const { return false; }
    virtual bool Loading() const { return false; }
    virtual TPlayState State() const { return psStop; }
    virtual int64_t CurrentTime() const { return 0; }
    virtual int64_t Duration() const { return 0; }
    // Resumes an open, not stopped player.
    virtual void PlayerResume() { Resume(); }
    // Stops playback once: the player pauses and counts as stopped until opened or resumed.
    virtual void PlayerStop() {}
    virtual void SetFrameVisible(bool /*Value*/) {}
    virtual void SetEvents(TPositionEvent /*Position*/, TStateEvent /*State*/) {}
};

// The inline player frame over a TFFPlayer: pictures go to Surface (none: only kept), events are
// raised in the main thread, the stream's rotation tag turns the picture.
class TBinFFVideoPlayer final : public TBinVideoPlayer
{
public:
    explicit TBinFFVideoPlayer(TFFVideoSurface *Surface);
    ~TBinFFVideoPlayer() override;

    bool Paused() const override;
    bool Seeking() const override;
    void Pause() override;
    void Resume() override;
    void Seek(int64_t Time, bool Wait) override;
    void SeekAbort() override;
    void StepToNextFrame() override;
    void SetMute(bool Value) override;
    int64_t FrameDuration() const override { return FFrameDuration; }
    QString FileName() const override;
    bool OpenFile(const QString &Path) override;
    bool OpeningFile() const override { return FLoadingFile; }
    TPlayState State() const override;
    int64_t CurrentTime() const override;
    int64_t Duration() const override;
    void PlayerResume() override;
    void PlayerStop() override;
    void SetFrameVisible(bool Value) override { FVisible = Value; }
    bool FrameVisible() const { return FVisible; }
    void SetEvents(TPositionEvent Position, TStateEvent State) override;
    bool Muted() const;
    TFFPlayer &Player() { return *FFPlayer; }
    const TFFPlayer &Player() const { return *FFPlayer; }

private:
    std::unique_ptr<TFFPlayer> FFPlayer;
    TFFVideoSurface *FSurface = nullptr;
    int64_t FFrameDuration = 0;
    bool FLoadingFile = false;
    bool FClosed = true;
    bool FVisible = false;
};

class TBinVideoTransport
{
public:
    static constexpr uint32_t kSeekIntervalMs = 100;

    explicit TBinVideoTransport(TBinVideoPlayer &Player);
    ~TBinVideoTransport();

    // The position bar in milliseconds.
    // ResumeAfter: playback goes on at the release (the plain form: when it was playing).
    void BarBegin(int64_t PositionMs, bool ResumeAfter);
    void BarBegin(int64_t PositionMs) { BarBegin(PositionMs, !FPlayer.Paused()); }
    void BarMoving(int64_t PositionMs);
    // Seeks to the release point; true when playback is to go on (the caller resumes it).
    bool BarEnd(int64_t PositionMs);
    void SeekTimerTimer();
    // True while a timer seek runs.
    bool TimerSeeking() const { return FTimerSeeking; }
    // One frame back or on; nothing at the start (back) or at the end (on).
    void StepBack(int64_t PositionMs);
    void StepNext(int64_t PositionMs, int64_t MaxMs);
    // Toggles the sound; true when it is now muted.
    bool ToggleMute();
    bool Muted() const { return FMuted; }
    void SetMuted(bool Value) { FMuted = Value; }
    int64_t SeekTime() const { return FSeekTime; }
    TTimer *SeekTimer() const { return FSeekTimer.get(); }

private:
    void PauseIfPlaying();
    // Drops a running seek and waits for it to stop, at most 1000 ms, serving worker calls.
    void AbortSeekAndWait();
    TBinVideoPlayer &FPlayer;
    std::unique_ptr<TTimer> FSeekTimer;
    int64_t FSeekTime = 0;
    bool FResumeAfterDrag = false;
    bool FMuted = false;
    bool FTimerSeeking = false;
};

// The picture filter that turns a clip tagged with Degrees upright; empty for none.
QString RotationFilter(int32_t Degrees);

// "<Frame> <clip name> (hh-mm-ss.mmm)": the name a frame at PositionUs of File is saved under.
QString FrameSaveFileName(const QString &File, int64_t PositionUs);
