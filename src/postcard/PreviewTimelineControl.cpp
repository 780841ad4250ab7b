/*
 * Turns presses, drags and clicks on the timeline and the progress bar into pause, seek and resume
 * calls on the engine, and brings player positions back to the bar. A press or drag first goes
 * through PauseForInteraction, which leaves FResumeMark for the release to spend.
 * FTimeLineMouseDown, FBarDragging and FTrackChanging keep OnPlayerPosition from working against
 * the user's hand. A picked slide takes its own way, from TimeLineClick to TimerLoadVideoTimer.
 */
#include "src/postcard/PreviewTimelineControl.h"

#include "src/foundation/AppLog.h"

#include <exception>

namespace postcard
{

namespace
{

void LogWarning(const char *Text, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Text) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

} // namespace

void TTimeLinePreview::PauseForInteraction()
{
    // PlayClick toggles, so it is called only while playing; a start that is still waiting just
    // leaves the mark. The mark is never cleared here, so the repeated calls of one drag keep what
    // the first one found.
    if (FEngine.Playing() || FEngine.PlayPressed()) {
        FResumeMark = true;
        if (FEngine.Playing())
            FEngine.PlayClick();
    }
}

void TTimeLinePreview::ResumeAfterInteraction()
{
    if (!FResumeMark && !FEngine.PlayPressed())
        return;
    // Cleared before PlayClick, so a start that throws does not leave the mark for the next
    // interaction.
    FResumeMark = false;
    if (!FEngine.Playing())
        FEngine.PlayClick();
}

void TTimeLinePreview::TimeLineMouseDown(int32_t X)
{
    FPressCounted = TimeLinePressCounts(X);
    if (!FPressCounted)
        return;
    FTimeLineMouseDown = true;
    try {
        PauseForInteraction();
    } catch (const std::exception &E) {
        LogWarning("TFormWizardPostcard.TimeLineMouseDown exception", E);
        return;
    }
    FEngine.PauseWorker();
}

void TTimeLinePreview::TimeLineMouseUp()
{
    if (!FPressCounted)
        return;
    FPressCounted = false;
    try {
        if (FEngine.SeekPending()) {
            if (FResumeMark || FEngine.PlayPressed()) {
                // The start waits for the seek; the mark is spent on it.
                FResumeMark = false;
                FEngine.PlayAfterSeek();
            }
        } else {
            ResumeAfterInteraction();
        }
    } catch (const std::exception &E) {
        LogWarning("TFormWizardPostcard.TimeLineMouseUp exception", E);
    }
    // Outside the try, so a failed resume still ends the press and wakes the worker. Until here
    // OnPlayerPosition ignores the player.
    FTimeLineMouseDown = false;
    FEngine.ResumeWorker();
}

void TTimeLinePreview::TimeLineMoveChangeTime()
{
    try {
        PauseForInteraction();
        // With Shift held the cursor goes back to the bar and nothing is sought.
        if (FEngine.ShiftDown()) {
            FEngine.SetCursorMs(FEngine.BarMs());
            return;
        }
        const int64_t cursor = FEngine.CursorMs();
        const int64_t clamped =
            ClampCursorMs(cursor, FEngine.ProjectDurationMs(), FEngine.DraggingSlideEdge());
        if (clamped != cursor)
            FEngine.SetCursorMs(clamped);
        // The bar moves before the seek, because SetVideoPosition aims at the bar.
        FEngine.SetBarMs(clamped);
        FEngine.ResetFrameCut();
        // Milliseconds against microseconds: a cursor at 1500 is compared as 1500000. When the
        // last seek already aims there, no second one is asked for.
        if (clamped * 1000 != FEngine.PendingSeekUs())
            FEngine.SetVideoPosition(false, true);
        const int64_t bar = FEngine.BarMs();
        if (FEngine.HasActiveLayer()) {
            const TLayerTrack *track = FEngine.ActiveLayerTrack();
            if (track && !TrackCovers(*track, bar))
                FEngine.DeselectLayers(true);
        }
        FEngine.UpdateVisibleLayers(bar);
    } catch (const std::exception &E) {
        LogWarning("TimeLineMoveChangeTime exception", E);
    }
}

void TTimeLinePreview::ProgressBarChangePosBegin()
{
    FBarDragging = true;
    PauseForInteraction();
    if (FEngine.HasActiveLayer())
        FEngine.DeselectLayers(false);
    FEngine.SetCursorMs(FEngine.BarMs());
    FEngine.SetVideoPosition(false, true);
}

void TTimeLinePreview::ProgressBarChangePosMoving(int64_t NewPosition)
{
    FEngine.SetCursorMs(FEngine.BarMs());
    FEngine.UpdateVisibleLayers(NewPosition);
    FEngine.SetVideoPosition(false, true);
}

void TTimeLinePreview::ProgressBarChangePosEnd()
{
    FEngine.SetCursorMs(FEngine.BarMs());
    // Copied because ResumeAfterInteraction clears the mark, while both branches below depend on
    // it.
    const bool resume = FResumeMark;
    // Playing on seeks by itself; a paused preview waits here for the frame at the drop.
    if (!resume)
        FEngine.SetVideoPosition(true, true);
    // Lowered only after the waiting seek, so positions reported during it while paused do not
    // move the bar.
    FBarDragging = false;
    if (resume) {
        FEngine.SetVideoPosition(false, true);
        ResumeAfterInteraction();
    }
}

void TTimeLinePreview::TimeLineClick()
{
    try {
        const int32_t index = FEngine.CurrentSlide();
        // The slide already playing is loaded again only for a picked transition or a slide just
        // added.
        if (index >= 0 && index == FEngine.PlayIndex() && !FEngine.TransitionSelected() &&
            FFirstAddFrameIndex < 0)
            return;
        if (FEngine.Playing())
            FEngine.PlayClick();
        if (index >= 0) {
            FEngine.EnablePlayerControls(false);
            TimerLoadVideoTimer();
        }
    } catch (const std::exception &E) {
        LogWarning("TimeLineClick exception", E);
    }
}

void TTimeLinePreview::TimerLoadVideoTimer()
{
    const int32_t index = FEngine.CurrentSlide();
    const std::vector<TSlideTiming> slides = FEngine.Slides();
    if (index < 0 || index >= int32_t(slides.size()))
        return;
    FEngine.EnablePlayerControls(false);
    // The destructor gives the controls back on every way out from here, a failed load included.
    struct TEnableAgain {
        TTimeLinePreviewEngine &Engine;
        ~TEnableAgain() { Engine.EnablePlayerControls(true); }
    } enableAgain{FEngine};
    try {
        FFirstAddFrameIndex = -1;
        const int64_t offset = SlideLoadOffsetUs(slides, index, FEngine.TransitionSelected());
        FEngine.LoadSlideAt(slides[size_t(index)].TimeOffsetUs + offset);
    } catch (const std::exception &E) {
        LogWarning("TFormWizardPostcard.TimerLoadTimer Except", E);
    }
}

void TTimeLinePreview::OnPlayerPosition(bool MainPlayer, int64_t PosUs)
{
    if (FEngine.PositionEventsHeld() || FTimeLineMouseDown)
        return;
    const int32_t index = FEngine.PlayIndex();
    const std::vector<TSlideTiming> slides = FEngine.Slides();
    if (index < 0 || index >= int32_t(slides.size()))
        return;
    if (!MainPlayer) {
        FEngine.SetUpdatePosition(true);
        return;
    }
    const TSlideTiming &slide = slides[size_t(index)];
    const int64_t time = PlayerTimeUs(slide, PosUs);
    const int64_t ms = time / 1000;
    const bool playing = FEngine.Playing();
    if (!playing) {
        FEngine.ShowTimeLabel(ms);
        // FTrackChanging stops a nested call, made while the bar is being set, from setting it
        // again.
        if (PosUs >= 0 && FEngine.ProjectDurationMs() > 0 && !FTrackChanging && !FBarDragging) {
            FTrackChanging = true;
            FEngine.SetBarMs(ms);
            FEngine.SetCursorMs(FEngine.BarMs());
            FTrackChanging = false;
        }
    } else if (!FEngine.FrameStepBusy()) {
        FTrackChanging = true;
        FEngine.SetBarMs(ms);
        FTrackChanging = false;
    }
    FEngine.RequestLayersAt(ms);
    // False only for a slide that is not a video and has PanZoom.
    FEngine.SetUpdatePosition(!(!slide.Video && slide.PanZoom));
}

} // namespace postcard
