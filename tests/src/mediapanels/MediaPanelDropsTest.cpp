// Releasing dragged sounds and footages over the timeline: what reaches the main window, on which
// row, and that nothing does for a drop outside or for files that are gone.
#include "src/mediapanels/MediaPanelHost.h"

#include "src/mediapanels/SoundCatalogue.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using testsupport::WriteFileBytes;

struct TRecordingHost : TMediaPanelHost {
    bool Active = false;
    int32_t Index = -1;
    int32_t SlideUnderPointer = 2;
    int32_t Stops = 0;
    bool Magnetic = false;
    QStringList Events;
    struct TAdd {
        QStringList Files, Titles;
        bool IsMusic;
        TPoint Point;
        int32_t TimeX;
    };
    std::vector<TAdd> Sounds;
    std::vector<std::pair<QStringList, int32_t>> Footages;

    bool MediaDragActive() const override { return Active; }
    void SetMediaDragActive(bool Value) override { Active = Value; }
    int32_t MediaDragIndex() const override { return Index; }
    void SetMediaDragIndex(int32_t Value) override { Index = Value; }
    TPoint ScreenToTimeline(const TPoint &Screen) const override { return Screen; }
    void StartMoving(bool, const TPoint &) override {}
    int32_t StopMoving() override
    {
        ++Stops;
        return SlideUnderPointer;
    }
    TSoundDropGeometry SoundDropGeometry() const override
    {
        TSoundDropGeometry g;
        g.TimelineHeight = 300;
        g.TimelineRight = 800;
        g.RulerBottom = 30;
        g.VoiceTop = 200;
        g.VoiceHeight = 40;
        g.MagneticTracks = Magnetic;
        return g;
    }
    bool AddSounds(const QStringList &Files, const QStringList &Titles, bool IsMusic, const TPoint &Point,
                   int32_t TimeX) override
    {
        Sounds.push_back({Files, Titles, IsMusic, Point, TimeX});
        return true;
    }
    void AddFootages(const QStringList &Clips, int32_t I) override { Footages.emplace_back(Clips, I); }
    void SendEvent(const QString &Name, const QString &Value) override { Events << Name + u':' + Value; }
};

TEST(MediaPanelDrops, SoundsGoToTheRowUnderThePointer)
{
    TempDir program;
    const QString sounds = program.path() + "/Data/Sounds/";
    WriteFileBytes(sounds + "Base/rain.mp3", "mp3");
    WriteFileBytes(sounds + "Base/bird2.mp3", "mp3");
    TSoundCatalogue catalogue;
    catalogue.SoundCaptions = {"rain=Rain"};
    const std::vector<TSoundThumb> dragged = {
        {"Base/rain.mp3", "rain"}, {"Base/gone.mp3", "gone"}, {"Base/bird2.mp3", "bird2"}};

    TRecordingHost host;
    // On the voice row: the two present sounds, captions as titles, one event each.
    EXPECT_TRUE(DropSounds(host, dragged, catalogue, program.path(), {120, 220}, 10, 10));
    ASSERT_EQ(host.Sounds.size(), 1u);
    EXPECT_EQ(host.Sounds[0].Files, (QStringList{sounds + "Base/rain.mp3", sounds + "Base/bird2.mp3"}));
    EXPECT_EQ(host.Sounds[0].Titles, (QStringList{"Rain", "bird2"}));
    EXPECT_FALSE(host.Sounds[0].IsMusic);
    EXPECT_EQ(host.Events, (QStringList{"AddSound:Base/rain", "AddSound:Base/bird2"}));

    // Above the voice row: music; below it the point is held to the row's bottom.
    EXPECT_TRUE(DropSounds(host, dragged, catalogue, program.path(), {120, 100}, 10, 10));
    EXPECT_TRUE(host.Sounds[1].IsMusic);
    EXPECT_TRUE(DropSounds(host, dragged, catalogue, program.path(), {120, 290}, 10, 10));
    EXPECT_TRUE(host.Sounds[2].IsMusic);
    EXPECT_EQ(host.Sounds[2].Point, (TPoint{130, 240}));

    // The time is read at the thumbnail's left edge, the track under the pointer; with magnetic
    // tracks a voice drop goes by the left edge too.
    struct TCase {
        const char *What;
        bool Magnetic;
        int32_t Y;
        TPoint Hit;
    };
    const TCase cases[] = {
        {"music", false, 100, {145, 100}},
        {"voice", false, 220, {145, 220}},
        {"music, magnetic", true, 100, {145, 100}},
        {"voice, magnetic", true, 220, {120, 220}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        host.Magnetic = c.Magnetic;
        ASSERT_TRUE(DropSounds(host, dragged, catalogue, program.path(), {120, c.Y}, 25, 10));
        EXPECT_EQ(host.Sounds.back().Point, c.Hit);
        EXPECT_EQ(host.Sounds.back().TimeX, 120);
    }
    host.Magnetic = false;
    host.Sounds.resize(3);

    // Outside the timeline, or nothing on disk: nothing added, the moving state still ends.
    const int32_t stops = host.Stops;
    EXPECT_FALSE(DropSounds(host, dragged, catalogue, program.path(), {120, -5}, 10, 10));
    EXPECT_FALSE(
        DropSounds(host, {{"Base/gone.mp3", "gone"}}, catalogue, program.path(), {120, 220}, 10, 10));
    EXPECT_EQ(host.Sounds.size(), 3u);
    EXPECT_EQ(host.Stops, stops + 2);
}

TEST(MediaPanelDrops, FootagesAreQueuedWhereTheTimelineSays)
{
    TempDir dir;
    WriteFileBytes(dir.file("sea.plvcvdt"), "clip");
    TRecordingHost host;
    EXPECT_EQ(DropFootages(host, {dir.file("sea.plvcvdt"), dir.file("gone.plvcvdt")}), 1);
    ASSERT_EQ(host.Footages.size(), 1u);
    EXPECT_EQ(host.Footages[0].first, QStringList{dir.file("sea.plvcvdt")});
    EXPECT_EQ(host.Footages[0].second, 2);
    EXPECT_EQ(DropFootages(host, {dir.file("gone.plvcvdt")}), 0);
    EXPECT_EQ(host.Footages.size(), 1u);
}

// A background not on disk yet is fetched once the moving state has ended: fetched, it is queued;
// a fetch that fails (and tells why) queues nothing.
TEST(MediaPanelDrops, AMissingFootageIsFetchedAtTheDrop)
{
    TempDir dir;
    TRecordingHost host;
    const QString gone = dir.file("gone.plvcvdt");
    QStringList asked;
    int32_t stopsWhenAsked = -1;
    const auto failing = [&](const QString &Clip) {
        asked << Clip;
        stopsWhenAsked = host.Stops;
        return false;
    };
    const int32_t stops = host.Stops;
    EXPECT_EQ(DropFootages(host, {gone}, failing), 0);
    EXPECT_EQ(asked, QStringList{gone});
    EXPECT_EQ(stopsWhenAsked, stops + 1);
    EXPECT_TRUE(host.Footages.empty());

    const auto fetching = [&](const QString &Clip) {
        WriteFileBytes(Clip, "clip");
        return true;
    };
    EXPECT_EQ(DropFootages(host, {gone}, fetching), 1);
    ASSERT_EQ(host.Footages.size(), 1u);
    EXPECT_EQ(host.Footages[0].first, QStringList{gone});
}

} // namespace
