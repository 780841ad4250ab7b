// The preview's position rules: where a picked slide shows, how player positions map onto the
// project, the time label, the cursor's bounds and the player controls.
#include "src/postcard/PreviewTimeline.h"

#include "src/timeline/LayerTrack.h"

#include <gtest/gtest.h>

using namespace postcard;

namespace
{

TSlideTiming Photo(int64_t OffsetMs, int64_t DurationMs, int32_t TransitionMs)
{
    TSlideTiming s;
    s.TimeOffsetUs = OffsetMs * 1000;
    s.DurationMs = DurationMs;
    s.TransitionMs = TransitionMs;
    return s;
}

TSlideTiming Video(int64_t OffsetMs, int64_t CutBegin, int64_t CutEnd, int32_t Num, int32_t Den,
                   float Speed = 1)
{
    TSlideTiming s = Photo(OffsetMs, CutEnd - CutBegin, 500);
    s.Video = true;
    s.CutBeginMs = CutBegin;
    s.CutEndMs = CutEnd;
    s.RateNum = Num;
    s.RateDen = Den;
    s.Speed = Speed;
    return s;
}

} // namespace

TEST(PreviewTimeline, APickedSlideShowsOneFramePastItsIncomingTransition)
{
    const std::vector<TSlideTiming> slides = {Photo(0, 4000, 700), Photo(3300, 4000, 1000),
                                              Video(6300, 2000, 8000, 25, 1)};
    struct Case {
        int32_t Index;
        bool Transition;
        int64_t Us;
    };
    const Case cases[] = {
        {2, false, 1000000 + 40000 + 1}, // previous transition, one 25 fps frame, one µs
        {1, false, 700000 + 0 + 1},      // a photo has no frame length
        {0, false, 0},
        {2, true, 6000000 - 500000}, // the start of its own transition
        {0, true, 4000000 - 700000},
        {3, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(SlideLoadOffsetUs(slides, c.Index, c.Transition), c.Us);
    }
    EXPECT_DOUBLE_EQ(FrameDurationMs(Video(0, 0, 1000, 30000, 1001)), 1000.0 / (30000.0 / 1001.0));
    EXPECT_EQ(FrameDurationMs(Video(0, 0, 1000, 0, 1)), 0);
}

TEST(PreviewTimeline, PlayerPositionsMapOntoTheProject)
{
    const TSlideTiming video = Video(10000, 2000, 8000, 25, 1, 2.0f);
    const TSlideTiming photo = Photo(3000, 4000, 0);
    struct Case {
        const TSlideTiming *Slide;
        int64_t PosUs;
        int64_t TimeUs;
    };
    const Case cases[] = {
        {&video, 4000000, 10000000 + 1000000}, // 2 s into the cut at speed 2
        {&video, 9000000, 10000000 + 3000000}, // past the cut's end: held at the end
        {&photo, 1500000, 4500000},
        {&photo, -5, 3000000}, // before the file: its start
        {&photo, 9000000, 7000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.PosUs);
        EXPECT_EQ(PlayerTimeUs(*c.Slide, c.PosUs), c.TimeUs);
    }
    int64_t r = -1;
    EXPECT_EQ(PlayingTimeUs(video, 6000000, &r), 10000000 + 2000000);
    EXPECT_EQ(r, 2000000);
    // Before the cut (or no PTS yet) the slide's start shows.
    EXPECT_EQ(PlayingTimeUs(video, 0, &r), 10000000);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(PlayingTimeUs(photo, 99000000), 7000000);
    TSlideTiming still = photo;
    still.Speed = 0;
    EXPECT_EQ(PlayerTimeUs(still, 1000000), 4000000);
}

TEST(PreviewTimeline, LabelCursorAndControls)
{
    EXPECT_EQ(TimeLabelText(0), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(TimeLabelText(3723004), QStringLiteral("01:02:03.004"));

    EXPECT_EQ(ClampCursorMs(12000, 10000, false), 10000);
    EXPECT_EQ(ClampCursorMs(12000, 10000, true), 12000);
    EXPECT_EQ(ClampCursorMs(9000, 10000, false), 9000);

    EXPECT_FALSE(TimeLinePressCounts(89));
    EXPECT_TRUE(TimeLinePressCounts(90));

    TLayerTrack track(nullptr);
    track.CutBegin = 2000;
    track.CutEnd = 5000;
    EXPECT_TRUE(TrackCovers(track, 2000));
    EXPECT_TRUE(TrackCovers(track, 5000));
    EXPECT_FALSE(TrackCovers(track, 1999));
    EXPECT_FALSE(TrackCovers(track, 5001));

    EXPECT_TRUE(VisibleLayersDue(2000, 2000, 5000));
    EXPECT_FALSE(VisibleLayersDue(3000, 2000, 5000));
    EXPECT_TRUE(VisibleLayersDue(5000, 2000, 5000));

    const TPlayerControlsState none = PlayerControlsState(true, 0);
    EXPECT_FALSE(none.Enabled);
    EXPECT_EQ(none.LabelColor, TimeLabelNoSlides);
    const TPlayerControlsState some = PlayerControlsState(true, 3);
    EXPECT_TRUE(some.Enabled);
    EXPECT_EQ(some.LabelColor, TimeLabelColor);
    EXPECT_FALSE(PlayerControlsState(false, 3).Enabled);
}
