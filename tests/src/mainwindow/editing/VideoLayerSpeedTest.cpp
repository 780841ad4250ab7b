// A video layer's new speed: what the layer stores and what its preview player is told.
#include "src/mainwindow/editing/VideoLayerSpeed.h"

#include "src/project/SpeedScale.h"
#include "src/timeline/LayerTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Keeps the order of the calls and the last value given to each. The starting values, such as -1
// for the seek and stVideo for the sync, are ones that no case expects, so a call left out shows
// up as a wrong value too.
class TRecordingPlayer final : public TLayerSpeedPlayer
{
public:
    std::vector<std::string> Calls;
    double Speed = 0;
    int64_t SeekTo = -1;
    bool SeekBackward = false;
    Tav_sync_type Sync = stVideo;
    int32_t Framedrop = -1;

    void SetPlaybackSpeed(double Value) override
    {
        Calls.push_back("speed");
        Speed = Value;
    }
    void Seek(int64_t APTS, TSeekFlags ASeekFlags) override
    {
        Calls.push_back("seek");
        SeekTo = APTS;
        // True only when the backward flag is the single flag set.
        SeekBackward = ASeekFlags == TSeekFlags{sfBackward};
    }
    void SetSyncType(Tav_sync_type Value) override
    {
        Calls.push_back("sync");
        Sync = Value;
    }
    void Setframedrop(int32_t Value) override
    {
        Calls.push_back("framedrop");
        Framedrop = Value;
    }
};

// Not zero, so that a seek which forgets to add the cut's start would miss its expected place.
constexpr int64_t CutBgn = 3'500'000; // us into the source

} // namespace

TEST(VideoLayerSpeedTest, PlayerFollowsTheNewSpeed)
{
    // SeekTo is the cut's start plus the time since the layer's start multiplied by the new speed:
    // at 13 000 ms and speed 2, 3 000 ms become 6 000 000 us. A position before the layer, such as
    // 4 000 ms, seeks to the cut's start. Sync is stAudio only at speed 1. Framedrop is ten times
    // the speed but not below 10, so 1.2 gives 12 and 0.5 gives 10.
    struct Case {
        float Shown;
        float Speed;
        int64_t PositionMs;
        int64_t SeekTo;
        Tav_sync_type Sync;
        int32_t Framedrop;
        int32_t ListIndex;
    };
    // The layer starts at 10 000 ms on the timeline.
    const Case cases[] = {
        {1.0f, 2.0f, 13'000, CutBgn + 6'000'000, stExternal, 20, 5},
        {1.0f, 0.5f, 4'000, CutBgn, stExternal, 10, 1},
        {2.0f, 1.0f, 12'000, CutBgn + 2'000'000, stAudio, 10, 3},
        {1.0f, 1.2f, 11'000, CutBgn + 1'200'000, stExternal, 12, SpeedScale::OtherIndex},
        {1.0f, 0.75f, 10'000, CutBgn, stExternal, 10, 2},
    };
    for (const Case &c : cases) {
        TVideoLayerTrack layer(nullptr);
        layer.CutBegin = 10'000;
        layer.VideoCutBgn = CutBgn;
        TRecordingPlayer player;
        // Passed by reference: it goes in as the speed shown so far and must come back as the new
        // one.
        float shown = c.Shown;
        int32_t index = -1;
        ASSERT_TRUE(ApplyVideoLayerSpeed(layer, shown, c.Speed, false, c.PositionMs, &player, index))
            << c.Speed;
        EXPECT_FLOAT_EQ(shown, c.Speed);
        EXPECT_FLOAT_EQ(layer.Speed(), c.Speed);
        EXPECT_EQ(index, c.ListIndex) << c.Speed;
        EXPECT_DOUBLE_EQ(player.Speed, double(c.Speed));
        EXPECT_EQ(player.SeekTo, c.SeekTo) << c.Speed;
        EXPECT_TRUE(player.SeekBackward);
        EXPECT_EQ(player.Sync, c.Sync) << c.Speed;
        EXPECT_EQ(player.Framedrop, c.Framedrop) << c.Speed;
        // The order matters as well as the values: the speed is set before the seek, and sync and
        // frame dropping follow.
        EXPECT_EQ(player.Calls, (std::vector<std::string>{"speed", "seek", "sync", "framedrop"}));
    }
}

TEST(VideoLayerSpeedTest, TheShownSpeedDoesNothing)
{
    TVideoLayerTrack layer(nullptr);
    layer.CutBegin = 10'000;
    layer.SetSpeed(2.0f);
    TRecordingPlayer player;
    float shown = 2.0f;
    int32_t index = -1;
    // The requested speed equals the shown one, so the call returns false before it reaches the
    // player or the list index, which stays at -1.
    EXPECT_FALSE(ApplyVideoLayerSpeed(layer, shown, 2.0f, false, 13'000, &player, index));
    EXPECT_TRUE(player.Calls.empty());
    EXPECT_EQ(index, -1);
}

TEST(VideoLayerSpeedTest, DraggedBarAndMissingPlayer)
{
    // While the bar is dragged the list shows the "other value" entry, even for a listed speed; a
    // layer whose player is not open yet still takes the speed.
    TVideoLayerTrack layer(nullptr);
    float shown = 1.0f;
    int32_t index = -1;
    // True is returned even with no player, since the result tells whether a new speed was taken,
    // not whether a preview followed it.
    EXPECT_TRUE(ApplyVideoLayerSpeed(layer, shown, 4.0f, true, 0, nullptr, index));
    EXPECT_EQ(index, SpeedScale::OtherIndex);
    EXPECT_FLOAT_EQ(layer.Speed(), 4.0f);
}
