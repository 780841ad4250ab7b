#pragma once
// The postcard preview's timeline and progress bar as the user works them: a press or a drag
// pauses playback and the visible-layer worker, moves seek, the release plays on; a picked slide is
// loaded into the preview. The preview side is reached through TTimeLinePreviewEngine.
#include "src/postcard/PreviewTimeline.h"

#include <cstdint>
#include <vector>

class TLayerTrack;

namespace postcard
{

// What the timeline's and the bar's handlers need of the preview. Times in ms unless named Us.
class TTimeLinePreviewEngine
{
public:
    virtual ~TTimeLinePreviewEngine() = default;
    virtual bool Playing() const = 0;
    // A start is waiting for the engine (the play button counts as pressed).
    virtual bool PlayPressed() const = 0;
    // The play button's handler: pauses when playing, starts otherwise.
    virtual void PlayClick() = 0;
    // The engine has a seek asked for or running.
    virtual bool SeekPending() const = 0;
    // Playback starts once the running seek is over.
    virtual void PlayAfterSeek() = 0;
    virtual void PauseWorker() = 0;
    virtual void ResumeWorker() = 0;
    virtual bool ShiftDown() const = 0;
    // A slide's edge is being dragged on the timeline.
    virtual bool DraggingSlideEdge() const = 0;
    virtual int64_t ProjectDurationMs() const = 0;
    virtual int64_t CursorMs() const = 0;
    // Moves the timeline cursor and repaints the timeline.
    virtual void SetCursorMs(int64_t Ms) = 0;
    virtual int64_t BarMs() const = 0;
    // Moves the progress bar and repaints it; fires nothing.
    virtual void SetBarMs(int64_t Ms) = 0;
    // The engine's frame-cut mark is dropped.
    virtual void ResetFrameCut() = 0;
    // Where the engine's last seek aims.
    virtual int64_t PendingSeekUs() const = 0;
    // Seeks the preview to the bar's position.
    virtual void SetVideoPosition(bool Wait, bool PrepareNext) = 0;
    // The track of the view's active layer; null without one.
    virtual TLayerTrack *ActiveLayerTrack() const = 0;
    virtual bool HasActiveLayer() const = 0;
    // Deselects the view's layers (Signal: its change event fires) and the text list's choice.
    virtual void DeselectLayers(bool Signal) = 0;
    virtual void UpdateVisibleLayers(int64_t Ms) = 0;
    // The timeline's current slide, -1 for none, and whether a transition is picked.
    virtual int32_t CurrentSlide() const = 0;
    virtual bool TransitionSelected() const = 0;
    // The slide the engine plays, -1 for none.
    virtual int32_t PlayIndex() const = 0;
    virtual std::vector<TSlideTiming> Slides() const = 0;
    virtual void EnablePlayerControls(bool Enable) = 0;
    // Seeks the players to Us on the project, waiting, and shows that position.
    virtual void LoadSlideAt(int64_t Us) = 0;
    // A seek is asked for, running or being set up: position events tell nothing then.
    virtual bool PositionEventsHeld() const = 0;
    // A frame step moves the bar itself.
    virtual bool FrameStepBusy() const = 0;
    virtual void ShowTimeLabel(int64_t Ms) = 0;
    // The visible layers are brought to Ms when it leaves their unchanged window.
    virtual void RequestLayersAt(int64_t Ms) = 0;
    // The presenter draws the current frame again.
    virtual void SetUpdatePosition(bool Value) = 0;
};

class TTimeLinePreview
{
public:
    explicit TTimeLinePreview(TTimeLinePreviewEngine &Engine) : FEngine(Engine) {}

    void TimeLineMouseDown(int32_t X);
    void TimeLineMouseUp();
    void TimeLineMoveChangeTime();
    void ProgressBarChangePosBegin();
    void ProgressBarChangePosMoving(int64_t NewPosition);
    void ProgressBarChangePosEnd();
    // Loads the slide picked on the timeline; nothing when it is the one already shown.
    void TimeLineClick();
    void TimerLoadVideoTimer();
    // The main player's position (µs in its file) on the bar, the cursor and the label; another
    // player's only has the frame drawn again.
    void OnPlayerPosition(bool MainPlayer, int64_t PosUs);

    bool MouseDown() const { return FTimeLineMouseDown; }
    // Playback resumes when the interaction ends.
    bool ResumeMark() const { return FResumeMark; }
    // A layer picked for editing: the preview stays paused after the press.
    void ClearResumeMark() { FResumeMark = false; }
    bool BarDragging() const { return FBarDragging; }
    // A slide just added is loaded even when it is the one shown; -1 for none.
    int32_t FFirstAddFrameIndex = -1;

private:
    // Pauses for an interaction, marking playback to resume afterwards.
    void PauseForInteraction();
    // The end of an interaction: plays on when it was playing before.
    void ResumeAfterInteraction();

    TTimeLinePreviewEngine &FEngine;
    bool FTimeLineMouseDown = false;
    bool FResumeMark = false;
    bool FBarDragging = false;
    // Set while the handlers move the bar themselves.
    bool FTrackChanging = false;
    // A press on the row headers is no interaction: its release leaves the worker alone.
    bool FPressCounted = false;
};

} // namespace postcard
