/*
 * Stateless arithmetic between a slide's file time and the project's time. Slide fields in ms are
 * multiplied up to µs, and SlideRangeUs supplies the bounds that both player conversions use.
 * Project time is the distance from the range's start, divided by the speed, plus the slide's
 * offset.
 */
#include "src/postcard/PreviewTimeline.h"

#include "src/media/FFmpegOptions.h"
#include "src/timeline/LayerTrack.h"

#include <algorithm>
#include <cmath>

namespace postcard
{

// 30000/1001 gives about 33.37 ms. Callers have to test for 0 before dividing by the result.
double FrameDurationMs(const TSlideTiming &Slide)
{
    if (!Slide.Video || Slide.RateNum == 0 || Slide.RateDen == 0)
        return 0;
    return 1000.0 / (double(Slide.RateNum) / double(Slide.RateDen));
}

int64_t SlideLoadOffsetUs(const std::vector<TSlideTiming> &Slides, int32_t Index, bool TransitionSelected)
{
    if (Index < 0 || Index >= int32_t(Slides.size()))
        return 0;
    const TSlideTiming &slide = Slides[size_t(Index)];
    // Comes before the first-slide case, so slide 0's transition can be shown too: 5000 ms with a
    // 1000 ms transition gives 4000000.
    if (TransitionSelected)
        return slide.DurationMs * 1000 - int64_t(slide.TransitionMs) * 1000;
    if (Index == 0)
        return 0;
    const int64_t incoming = std::max<int64_t>(0, int64_t(Slides[size_t(Index) - 1].TransitionMs) * 1000);
    // After a 1000 ms transition a 25 fps video gives 1000000 + 40000 + 1 = 1040001, and a photo,
    // which has no frame length, 1000001.
    return incoming + std::llround(FrameDurationMs(slide) * 1000) + 1;
}

void SlideRangeUs(const TSlideTiming &Slide, int64_t &Start, int64_t &End)
{
    if (Slide.Video) {
        Start = Slide.CutBeginMs * 1000;
        End = Slide.CutEndMs * 1000;
    } else {
        Start = 0;
        End = Slide.DurationMs * 1000;
    }
}

namespace
{
float TimelineSpeedOf(const TSlideTiming &Slide)
{
    // A slide without a speed plays at its own pace rather than dividing by zero.
    return Slide.Speed > 0 ? Slide.Speed : 1.0f;
}
} // namespace

// With a cut from 2000 to 6000 ms, speed 2 and offset 10000000, position 4000000 gives 11000000.
int64_t PlayerTimeUs(const TSlideTiming &Slide, int64_t PosUs)
{
    int64_t start, end;
    SlideRangeUs(Slide, start, end);
    const int64_t pos = std::min(std::max<int64_t>(PosUs, 0), end);
    return Slide.TimeOffsetUs + int64_t(std::trunc(double(pos - start) / TimelineSpeedOf(Slide)));
}

int64_t PlayingTimeUs(const TSlideTiming &Slide, int64_t Pts, int64_t *R)
{
    int64_t start, end;
    SlideRangeUs(Slide, start, end);
    int64_t c = std::min(Pts, end);
    if (c < 1)
        c = 0;
    // std::clamp needs its upper bound to be no lower than its lower one, hence the max with 0. A
    // negative Pts ends up as 0 here, which is the slide's start.
    int64_t r = std::clamp<int64_t>(c - start, 0, std::max<int64_t>(end, 0));
    r = int64_t(std::trunc(double(r) / TimelineSpeedOf(Slide)));
    if (R)
        *R = r;
    return r + Slide.TimeOffsetUs;
}

QString TimeLabelText(int64_t Ms)
{
    return FormatMicrosecondsTime(Ms * 1000, true, true);
}

int64_t ClampCursorMs(int64_t Ms, int64_t DurationMs, bool DraggingSlideEdge)
{
    // Limits the upper end: 12000 in a 10000 ms project becomes 10000, but stays 12000 during an
    // edge drag.
    return !DraggingSlideEdge && Ms > DurationMs ? DurationMs : Ms;
}

bool TrackCovers(const TLayerTrack &Track, int64_t Ms)
{
    return Ms >= Track.CutBegin && Ms <= Track.GetSpeedCutEnd();
}

TPlayerControlsState PlayerControlsState(bool Enable, int32_t SlideCount)
{
    TPlayerControlsState s;
    s.Enabled = Enable && SlideCount > 0;
    // The colour follows the slide count alone, so controls disabled while slides exist keep the
    // normal label colour.
    s.LabelColor = SlideCount > 0 ? TimeLabelColor : TimeLabelNoSlides;
    return s;
}

} // namespace postcard
