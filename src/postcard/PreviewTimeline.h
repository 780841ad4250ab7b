#pragma once
// The rules behind the postcard preview's timeline, progress bar and time label: where a picked
// slide is shown, how a player's position maps onto the project's time, and what the cursor may do.
// Window-free; the wizard's handlers apply them to its controls.
#include <QString>
#include <cstdint>
#include <vector>

class TLayerTrack;

namespace postcard
{

// Presses on the timeline's row headers (left of this) are not timeline interactions.
constexpr int32_t TimeLineHeaderWidth = 90;
inline bool TimeLinePressCounts(int32_t X)
{
    return X >= TimeLineHeaderWidth;
}

// What the preview needs of one slide.
struct TSlideTiming {
    bool Video = false;
    int64_t DurationMs = 0;
    int32_t TransitionMs = 0; // the slide's own (outgoing) transition
    int64_t TimeOffsetUs = 0; // its start on the project timeline
    float Speed = 1.0f;
    int64_t CutBeginMs = 0; // video slides only
    int64_t CutEndMs = 0;
    int32_t RateNum = 0; // frame rate, video slides only
    int32_t RateDen = 0;
    bool PanZoom = false; // a photo with pan-zoom applied
};

// One frame of a video slide in ms; 0 for a photo or an unknown rate.
double FrameDurationMs(const TSlideTiming &Slide);
// Where in slide Index (µs inside it) a pick shows: one frame past the incoming transition, the start
// of its own transition when a transition was picked, 0 for the first slide.
int64_t SlideLoadOffsetUs(const std::vector<TSlideTiming> &Slides, int32_t Index, bool TransitionSelected);
// The part of the slide's file that plays, in µs of the file.
void SlideRangeUs(const TSlideTiming &Slide, int64_t &Start, int64_t &End);
// A player's position (µs in its file) on the project timeline, in µs.
int64_t PlayerTimeUs(const TSlideTiming &Slide, int64_t PosUs);
// The same for the playing tick from the player's current PTS; R gets the time inside the slide.
int64_t PlayingTimeUs(const TSlideTiming &Slide, int64_t Pts, int64_t *R = nullptr);
// "00:00:00.000".
QString TimeLabelText(int64_t Ms);
// The timeline cursor is kept within the project, except while a slide edge is dragged.
int64_t ClampCursorMs(int64_t Ms, int64_t DurationMs, bool DraggingSlideEdge);
// Whether Track spans Ms, both ends included.
bool TrackCovers(const TLayerTrack &Track, int64_t Ms);
// Whether a time leaves the window in which the visible layers stay as they are.
inline bool VisibleLayersDue(int64_t Ms, int64_t PrevMs, int64_t NextMs)
{
    return Ms <= PrevMs || Ms >= NextMs;
}

// The play, step and progress controls: usable only with slides; the time label greys without.
struct TPlayerControlsState {
    bool Enabled = false;
    uint32_t LabelColor = 0;
};
constexpr uint32_t TimeLabelColor = 6372659;     // RGB(51, 61, 97)
constexpr uint32_t TimeLabelNoSlides = 11316396; // RGB(172, 172, 172)
TPlayerControlsState PlayerControlsState(bool Enable, int32_t SlideCount);

} // namespace postcard
