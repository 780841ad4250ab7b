// The preview's frame steps, on a modelled storyboard: inside a slide, across slide boundaries both
// ways, refused at the ends, and on a video played at double speed.
#include "src/postcard/Preview.h"

#include <functional>
#include <gtest/gtest.h>

using namespace postcard;

namespace
{

// Slides one after another; the shown slide's player stands at Pts in its file.
struct TFakeEngine : TFrameStepEngine {
    std::vector<TSlideTiming> Items;
    int32_t Shown = 0;
    int64_t Pts = 0;
    bool IsPlaying = false;
    bool Ready = true;
    int Steps = 0, Switches = 0, Pauses = 0, Shows = 0;
    std::vector<int64_t> PlayerSeeks, EngineSeeks;

    void Add(TSlideTiming S)
    {
        S.TimeOffsetUs = Items.empty() ? 0 : Items.back().TimeOffsetUs + Length(Items.back());
        Items.push_back(S);
    }
    static int64_t Length(const TSlideTiming &S)
    {
        int64_t b, e;
        SlideRangeUs(S, b, e);
        return int64_t((e - b) / (S.Speed > 0 ? S.Speed : 1));
    }
    void Place(int64_t Us)
    {
        Shown = 0;
        for (size_t i = 0; i < Items.size(); ++i)
            if (Us >= Items[i].TimeOffsetUs)
                Shown = int32_t(i);
        const TSlideTiming &s = Items[size_t(Shown)];
        int64_t b, e;
        SlideRangeUs(s, b, e);
        Pts = b + int64_t(double(Us - s.TimeOffsetUs) * s.Speed);
    }
    int64_t ProjectUs() const { return PlayerTimeUs(Items[size_t(Shown)], Pts); }

    const std::vector<TSlideTiming> &Slides() const override { return Items; }
    int32_t ShownIndex() const override { return Shown; }
    bool Seeking() const override { return false; }
    bool Playing() const override { return IsPlaying; }
    void PausePlayback() override
    {
        ++Pauses;
        IsPlaying = false;
    }
    void DeselectLayers() override {}
    int64_t PlayerPts() const override { return Pts; }
    bool PlayerAtEnd() const override { return false; }
    void StepToNextFrame() override
    {
        ++Steps;
        const TSlideTiming &s = Items[size_t(Shown)];
        Pts += s.Video ? std::llround(FrameDurationMs(s) * 1000) : 40000;
    }
    bool WaitPaused(int32_t TimeoutMs) override
    {
        WaitedMs = TimeoutMs;
        if (DuringStep)
            DuringStep();
        return ReportsPaused;
    }
    void PausePlayer() override { ++ForcedPauses; }
    bool ReportsPaused = true;
    int32_t WaitedMs = 0;
    int ForcedPauses = 0;
    std::function<void()> DuringStep;
    void PrepareNextPlayer() override {}
    void InitNextContext() override {}
    bool NextContextReady() const override { return Ready; }
    void SwitchPlayer() override
    {
        ++Switches;
        Place(Items[size_t(Shown) + 1].TimeOffsetUs);
    }
    void SeekPlayers(int64_t Us) override
    {
        PlayerSeeks.push_back(Us);
        Place(Us);
    }
    void Seek(int64_t Us) override
    {
        EngineSeeks.push_back(Us);
        Place(Us);
    }
    int64_t ProgressPositionMs() const override { return ProjectUs() / 1000; }
    int64_t ProjectDurationMs() const override
    {
        return (Items.back().TimeOffsetUs + Length(Items.back())) / 1000;
    }
    bool PlayerStreamEnded() const override { return false; }
    void SeekPlayerToStart() override {}
    void TimerViewOff() override {}
    void ShowSteppedPosition() override { ++Shows; }
    void UpdateVideoLayers(int64_t) override {}
};

TSlideTiming PhotoSlide(int64_t Ms)
{
    TSlideTiming s;
    s.DurationMs = Ms;
    return s;
}

TSlideTiming VideoSlide(int64_t CutBegin, int64_t CutEnd, float Speed)
{
    TSlideTiming s;
    s.Video = true;
    s.CutBeginMs = CutBegin;
    s.CutEndMs = CutEnd;
    s.DurationMs = CutEnd - CutBegin;
    s.RateNum = 25;
    s.RateDen = 1;
    s.Speed = Speed;
    return s;
}

// Three photos of 2 s.
struct TThreePhotos : TFakeEngine {
    TThreePhotos()
    {
        Add(PhotoSlide(2000));
        Add(PhotoSlide(2000));
        Add(PhotoSlide(2000));
    }
};

} // namespace

TEST(FrameStep, ForwardStepsInsideASlideAndAcrossItsEnd)
{
    TThreePhotos e;
    TFrameSteps steps(e);
    e.IsPlaying = true;
    e.Place(1000000);
    steps.ButtonNextStepClick();
    EXPECT_EQ(e.Pauses, 1);
    EXPECT_EQ(e.Steps, 1);
    EXPECT_EQ(e.ProjectUs(), 1040000);
    EXPECT_EQ(e.Shows, 1);
    EXPECT_FALSE(steps.NextStepBusy());

    // The last frame of slide 1: the next context holds slide 2, so the engine switches to it.
    e.Place(1960000);
    steps.ButtonNextStepClick();
    EXPECT_EQ(e.Switches, 1);
    EXPECT_TRUE(e.PlayerSeeks.empty());
    EXPECT_EQ(e.Shown, 1);
    EXPECT_EQ(e.ProjectUs(), 2000000);

    // Not decoded yet: the engine seeks to the next slide's first frame.
    e.Ready = false;
    e.Place(3960000);
    steps.ButtonNextStepClick();
    EXPECT_EQ(e.Switches, 1);
    EXPECT_EQ(e.PlayerSeeks, (std::vector<int64_t>{4000000}));
    EXPECT_EQ(e.Shown, 2);

    // The last frame of the last slide stays.
    e.Place(5960000);
    steps.ButtonNextStepClick();
    EXPECT_EQ(e.ProjectUs(), 5960000);
    EXPECT_EQ(e.PlayerSeeks.size(), 1u);
}

TEST(FrameStep, BackStepsInsideASlideAndOntoThePreviousSlidesLastFrame)
{
    TThreePhotos e;
    TFrameSteps steps(e);
    e.Place(2000000); // the first frame of slide 2
    steps.ButtonBackStepClick();
    // The image player's 50 frames per second: 20 ms before the boundary.
    EXPECT_EQ(e.EngineSeeks, (std::vector<int64_t>{1980000}));
    EXPECT_EQ(e.Shown, 0);
    EXPECT_FALSE(steps.BackStepBusy());

    e.Place(1500000);
    steps.ButtonBackStepClick();
    EXPECT_EQ(e.PlayerSeeks, (std::vector<int64_t>{1480000}));

    // Within the first frame of the first slide it returns to 0; at 0 it is refused.
    e.Place(10000);
    steps.ButtonBackStepClick();
    EXPECT_EQ(e.EngineSeeks.back(), 0);
    const size_t seeks = e.EngineSeeks.size() + e.PlayerSeeks.size();
    steps.ButtonBackStepClick();
    EXPECT_EQ(e.EngineSeeks.size() + e.PlayerSeeks.size(), seeks);
}

TEST(FrameStep, AVideoAtDoubleSpeedStepsOnProjectTime)
{
    TFakeEngine e;
    e.Add(PhotoSlide(2000));
    e.Add(VideoSlide(1000, 9000, 2.0f)); // 4 s on the project from 2 s
    TFrameSteps steps(e);
    e.Place(3000000); // 1 s into the slide: 2 s into the cut, file time 3 s
    ASSERT_EQ(e.Pts, 3000000);
    steps.ButtonBackStepClick();
    // One 40 ms frame before the wanted 1.5 s of file time over speed 2, on the project.
    ASSERT_FALSE(e.PlayerSeeks.empty());
    EXPECT_EQ(e.PlayerSeeks.front(), 2000000 + 1500000 - 40000 - 500000);
    EXPECT_EQ(e.Shown, 1);
    EXPECT_LE(e.Pts / 2, 1500000 - 40000);

    e.Place(5960000);
    steps.ButtonNextStepClick();
    EXPECT_EQ(e.Steps, 1);
}

TEST(FrameStep, APlayerThatDoesNotPauseIsPausedAndStepsDoNotOverlap)
{
    TThreePhotos e;
    TFrameSteps steps(e);
    e.Place(500000);
    e.ReportsPaused = false;
    // A second click of either button while a forward step runs is refused.
    e.DuringStep = [&] {
        EXPECT_TRUE(steps.NextStepBusy());
        steps.ButtonNextStepClick();
        steps.ButtonBackStepClick();
    };
    steps.ButtonNextStepClick();
    EXPECT_EQ(e.WaitedMs, TFrameSteps::PausedWaitMs);
    EXPECT_EQ(e.ForcedPauses, 1);
    EXPECT_EQ(e.Steps, 1);
    EXPECT_TRUE(e.PlayerSeeks.empty());
    EXPECT_TRUE(e.EngineSeeks.empty());
    EXPECT_FALSE(steps.NextStepBusy());
}
