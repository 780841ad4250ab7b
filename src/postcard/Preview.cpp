/*
 * Moves the preview by one frame through the abstract engine. Each click handler raises its busy
 * mark for the length of the step and hands over to NextStep or BackStep, which first pause
 * playback and deselect the layers. Forward steps advance the player or switch to the next
 * slide's, while backward steps are done by seeking. File positions include a video's cut and
 * speed; project times do not, so the code converts between them.
 */
#include "src/postcard/Preview.h"

#include <cmath>

namespace postcard
{

namespace
{

// Clears a busy mark however the step ends.
struct TBusyMark {
    bool &Mark;
    explicit TBusyMark(bool &M) : Mark(M) { Mark = true; }
    ~TBusyMark() { Mark = false; }
};

// Used as a divisor in BackStep, so zero and negative speeds become 1.
float SpeedOf(const TSlideTiming &Slide)
{
    return Slide.Speed > 0 ? Slide.Speed : 1.0f;
}

// A photo gives 1000000 / 50 = 20000 µs and a 25 fps video 40000. A video with an unknown rate
// gives 0.
int64_t BackFrameUs(const TSlideTiming &Slide)
{
    if (Slide.Video)
        return std::llround(FrameDurationMs(Slide) * 1000);
    return std::llround(1000000.0 / TFrameSteps::ImagePlayerFps);
}

} // namespace

void TFrameSteps::ButtonNextStepClick()
{
    if (FNextTag)
        return;
    TBusyMark mark(FNextTag);
    NextStep();
}

void TFrameSteps::NextStep()
{
    const int32_t index = FEngine.ShownIndex();
    const std::vector<TSlideTiming> &slides = FEngine.Slides();
    if (index < 0 || index >= int32_t(slides.size()) || FEngine.Seeking())
        return;
    if (FEngine.Playing())
        FEngine.PausePlayback();
    FEngine.DeselectLayers();
    const TSlideTiming &slide = slides[size_t(index)];
    int64_t begin, end;
    SlideRangeUs(slide, begin, end);
    // Video frames are rounded to whole milliseconds: 29.97 fps is 33.37 ms and becomes 33000 µs.
    // An unknown rate gives 0 and falls back to 40000 below.
    int64_t frame = slide.Video ? std::llround(FrameDurationMs(slide)) * 1000 : 40000;
    if (frame == 0)
        frame = 40000;
    const int64_t next = FEngine.PlayerPts() + frame;
    const bool last = index == int32_t(slides.size()) - 1;
    // Reaching the end exactly already counts as leaving the slide: a 5000 ms photo at 4960000 µs
    // gives 5000000, which is not below end.
    if (next < end) {
        if (!FEngine.PlayerAtEnd())
            FEngine.StepToNextFrame();
        // If the player has not reported paused within PausedWaitMs, it is paused explicitly
        // before the next one is prepared.
        if (!FEngine.WaitPaused(PausedWaitMs))
            FEngine.PausePlayer();
        FEngine.PrepareNextPlayer();
        if (!last)
            FEngine.InitNextContext();
    } else {
        if (last)
            return;
        // Switching needs the next slide's frame already decoded; otherwise the engine seeks to
        // the matching project time.
        if (!FEngine.NextContextReady()) {
            FEngine.SeekPlayers(slide.TimeOffsetUs + next - begin);
            return;
        }
        FEngine.SwitchPlayer();
    }
    if (!(!slide.Video && slide.PanZoom))
        FEngine.ShowSteppedPosition();
    FEngine.UpdateVideoLayers(FEngine.ProgressPositionMs());
}

void TFrameSteps::ButtonBackStepClick()
{
    if (FNextTag || FEngine.ProgressPositionMs() == 0)
        return;
    TBusyMark mark(FBackTag);
    BackStep();
}

void TFrameSteps::BackStep()
{
    const int32_t index = FEngine.ShownIndex();
    const std::vector<TSlideTiming> &slides = FEngine.Slides();
    if (index < 0 || index >= int32_t(slides.size()))
        return;
    if (FEngine.Playing())
        FEngine.PausePlayback();
    FEngine.DeselectLayers();
    const TSlideTiming &slide = slides[size_t(index)];
    const double speed = SpeedOf(slide);
    int64_t begin = slide.Video ? slide.CutBeginMs * 1000 : 0;
    int64_t frame = BackFrameUs(slide);
    if (frame == 0)
        frame = 40000;
    const int64_t step = frame;
    int64_t pts = FEngine.PlayerPts();
    // Without a player position, the file position is worked out from the progress bar. At 3000
    // ms, with offset 2000000, speed 2 and a cut begin of 500 ms, it is 1000000 * 2 + 500000 =
    // 2500000.
    if (pts < 0)
        pts = std::llround(double(FEngine.ProgressPositionMs() * 1000 - slide.TimeOffsetUs) * speed) + begin;
    const double frameMs = FrameDurationMs(slide);
    if (slide.Video && frameMs > 0) {
        pts = std::llround(std::round(double(pts) / frameMs) * frameMs);
        begin = std::llround(std::round(double(begin) / speed / frameMs) * frameMs);
    }
    const int64_t wanted = int64_t(std::trunc(double(pts) / speed / 1000)) * 1000 - frame;
    // The step leaves the slide: with an offset of 5000000 and a photo before it, the seek goes to
    // 4980000.
    if (wanted < begin) {
        if (index == 0)
            FEngine.Seek(0);
        else
            FEngine.Seek(slide.TimeOffsetUs - BackFrameUs(slides[size_t(index) - 1]));
    } else {
        // A seek may land later than wanted, so a video retries with a growing step: 40000, 60000,
        // 80000. The counter is tested after the seek, which allows 21 seeks at most; a photo gets
        // one.
        for (int32_t attempts = 0;;) {
            int64_t target = int64_t(std::trunc(double(pts) / speed / 1000)) * 1000 - frame;
            if (slide.Video && FEngine.PlayerStreamEnded()) {
                // At the end of the stream the target counts from the project's end: 10000 ms with
                // 40000 µs frames gives 9920000.
                target = FEngine.ProjectDurationMs() * 1000 - 2 * frame;
                FEngine.SeekPlayerToStart();
            } else
                target = slide.TimeOffsetUs + target - begin;
            FEngine.TimerViewOff();
            if (target < 0 && slide.TimeOffsetUs == 0) {
                FEngine.SeekPlayers(0);
                break;
            }
            FEngine.SeekPlayers(target);
            ++attempts;
            if (target <= slide.TimeOffsetUs || double(wanted) >= double(FEngine.PlayerPts()) / speed ||
                attempts > MaxBackAttempts || !slide.Video || target < 0)
                break;
            // Each attempt aims half a frame further back.
            frame += step / 2;
        }
    }
    FEngine.UpdateVideoLayers(FEngine.ProgressPositionMs());
}

} // namespace postcard
