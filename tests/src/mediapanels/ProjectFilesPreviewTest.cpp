// The bin's inline video transport: a bar drag seeks at most once per 100 ms and resumes, steps
// stop at both ends, mute toggles, and a saved frame's name.
#include "src/mediapanels/ProjectFilesPreview.h"

#include "platform/vcl/Timer.h"
#include "src/foundation/StringTable.h"
#include "tests/common/MainThreadWait.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

namespace
{

struct TStubPlayer : TBinVideoPlayer {
    bool Paused() const override { return IsPaused; }
    bool Seeking() const override { return false; }
    void Pause() override { IsPaused = true; }
    void Resume() override
    {
        IsPaused = false;
        ++Resumes;
    }
    void Seek(int64_t Time, bool) override
    {
        Seeks.push_back(Time);
        SeekAt.push_back(Clock.elapsed());
    }
    void SeekAbort() override {}
    void StepToNextFrame() override { ++Steps; }
    void SetMute(bool Value) override { Mute = Value; }
    int64_t FrameDuration() const override { return 40'000; }

    bool IsPaused = false, Mute = false;
    int Resumes = 0, Steps = 0;
    std::vector<int64_t> Seeks;
    std::vector<qint64> SeekAt;
    QElapsedTimer Clock;
};

TEST(ProjectFilesPreviewTest, ABarDragSeeksAtMostEvery100MsThenResumes)
{
    TStubPlayer Player;
    Player.Clock.start();
    TBinVideoTransport T(Player);
    EXPECT_EQ(T.SeekTimer()->Interval(), 100u);
    // Moves alone never seek: only a tick of the timer does, once, to the latest position.
    T.BarBegin(100);
    EXPECT_TRUE(Player.IsPaused);
    T.BarMoving(110);
    T.BarMoving(120);
    EXPECT_TRUE(Player.Seeks.empty());
    EXPECT_TRUE(T.SeekTimer()->Enabled());
    T.SeekTimerTimer();
    EXPECT_EQ(Player.Seeks, std::vector<int64_t>{120'000});
    EXPECT_FALSE(T.SeekTimer()->Enabled());
    T.BarMoving(130);
    EXPECT_TRUE(T.SeekTimer()->Enabled());
    EXPECT_TRUE(T.BarEnd(140));
    EXPECT_FALSE(T.SeekTimer()->Enabled());

    // The real timer: a move every 10 ms for 350 ms; the ticks delivered are counted.
    Player.Seeks.clear();
    Player.SeekAt.clear();
    int Ticks = 0;
    const TNotifyEvent Tick = T.SeekTimer()->OnTimer();
    T.SeekTimer()->SetOnTimer([&](TObject *Sender) {
        ++Ticks;
        Tick(Sender);
    });
    Player.IsPaused = false;
    T.BarBegin(100);
    for (int64_t Ms = 110; Ms <= 450; Ms += 10) {
        T.BarMoving(Ms);
        testsupport::WaitUntil([] { return false; }, 10);
    }
    // The release asks the caller to resume: the bin resumes through its play toggle.
    EXPECT_TRUE(T.BarEnd(460));
    // The loop spends at least 350 ms in the event loop, so the 100 ms timer came due.
    ASSERT_GE(Ticks, 1);
    EXPECT_EQ(qint64(Player.Seeks.size()), Ticks + 1);
    // A coarse timer may fire up to 5% early, and the clock counts whole milliseconds.
    for (size_t I = 1; I + 1 < Player.SeekAt.size(); ++I)
        EXPECT_GE(Player.SeekAt[I] - Player.SeekAt[I - 1], 90);
    EXPECT_EQ(Player.Seeks.back(), 460'000);
    EXPECT_FALSE(T.SeekTimer()->Enabled());
    // A drag that began paused stays paused.
    Player.IsPaused = true;
    T.BarBegin(10);
    EXPECT_FALSE(T.BarEnd(20));
}

TEST(ProjectFilesPreviewTest, StepsStopAtBothEndsAndMuteToggles)
{
    TStubPlayer Player;
    TBinVideoTransport T(Player);
    T.StepBack(0);
    EXPECT_TRUE(Player.Seeks.empty());
    EXPECT_FALSE(Player.IsPaused);
    T.StepBack(20);
    EXPECT_TRUE(Player.IsPaused);
    EXPECT_EQ(Player.Seeks, std::vector<int64_t>{0});
    T.StepBack(1000);
    EXPECT_EQ(Player.Seeks.back(), 960'000);
    T.StepNext(2000, 2000);
    EXPECT_EQ(Player.Steps, 0);
    T.StepNext(1999, 2000);
    EXPECT_EQ(Player.Steps, 1);
    EXPECT_TRUE(T.ToggleMute());
    EXPECT_TRUE(Player.Mute);
    EXPECT_FALSE(T.ToggleMute());
    EXPECT_FALSE(Player.Mute);
}

TEST(ProjectFilesPreviewTest, TheSavedFrameIsNamedAfterTheClipAndTheTime)
{
    EXPECT_EQ(FrameSaveFileName("/v/My trip.2024.mp4", 3'723'456'000),
              CAPTION_FRAME + " My trip.2024 (01-02-03.456)");
    EXPECT_EQ(FrameSaveFileName("/v/a.mkv", 0), CAPTION_FRAME + " a (00-00-00.000)");
}

} // namespace
