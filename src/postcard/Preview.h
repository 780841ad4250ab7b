#pragma once
// The frame step buttons of the postcard preview: one frame forward or back, inside a slide through
// its own player, across a slide boundary by switching or seeking the storyboard engine.
#include "src/postcard/PreviewTimeline.h"

#include <cstdint>
#include <vector>

namespace postcard
{

// What a frame step needs of the preview engine and the wizard. Times in µs unless named Ms.
class TFrameStepEngine
{
public:
    virtual ~TFrameStepEngine() = default;
    virtual const std::vector<TSlideTiming> &Slides() const = 0;
    // The slide shown, -1 for none.
    virtual int32_t ShownIndex() const = 0;
    virtual bool Seeking() const = 0;
    virtual bool Playing() const = 0;
    virtual void PausePlayback() = 0;
    // Deselects the view's layers when there are any.
    virtual void DeselectLayers() = 0;
    // The main player's position in its file, negative while it has none.
    virtual int64_t PlayerPts() const = 0;
    virtual bool PlayerAtEnd() const = 0;
    virtual void StepToNextFrame() = 0;
    // Waits (bounded by TimeoutMs) for the player to report paused; false when it did not.
    virtual bool WaitPaused(int32_t TimeoutMs) = 0;
    virtual void PausePlayer() = 0;
    virtual void PrepareNextPlayer() = 0;
    virtual void InitNextContext() = 0;
    // Whether the next context already holds the next slide's decoded frame.
    virtual bool NextContextReady() const = 0;
    virtual void SwitchPlayer() = 0;
    // Seeks the players, waiting, with the next player prepared.
    virtual void SeekPlayers(int64_t Us) = 0;
    // The engine's own seek, waiting, with the next player prepared.
    virtual void Seek(int64_t Us) = 0;
    virtual int64_t ProgressPositionMs() const = 0;
    virtual int64_t ProjectDurationMs() const = 0;
    // A video player that reached the end of its stream; SeekPlayerToStart sends it back.
    virtual bool PlayerStreamEnded() const = 0;
    virtual void SeekPlayerToStart() = 0;
    virtual void TimerViewOff() = 0;
    // After a forward step: the position shown anew and the presenter asked to repaint.
    virtual void ShowSteppedPosition() = 0;
    virtual void UpdateVideoLayers(int64_t Ms) = 0;
};

// The two buttons' handlers; the busy marks are the buttons' Tags.
class TFrameSteps
{
public:
    explicit TFrameSteps(TFrameStepEngine &Engine) : FEngine(Engine) {}
    void ButtonNextStepClick();
    void ButtonBackStepClick();
    bool NextStepBusy() const { return FNextTag; }
    bool BackStepBusy() const { return FBackTag; }

    static constexpr int32_t PausedWaitMs = 2000;
    static constexpr int32_t MaxBackAttempts = 20;
    static constexpr int32_t ImagePlayerFps = 50;

private:
    void NextStep();
    void BackStep();
    TFrameStepEngine &FEngine;
    bool FNextTag = false;
    bool FBackTag = false;
};

} // namespace postcard
