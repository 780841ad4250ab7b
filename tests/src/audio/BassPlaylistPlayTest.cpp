// Playing a row's playlist: seeking to a row time, silences, track changes and the row limit.
#include "platform/vcl/Thread.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/BassPlaylist.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include "tests/common/MainThreadWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace
{

// Checks how TBassPlaylist turns a row time into a track, a position in its file and a silence
// still to wait, and how it then plays on from there through its single player. The tracks built
// here are given to Add and not deleted by the tests; each takes up its leading silence plus its
// cut length divided by its speed. SeekToTime only prepares, Play starts, and later track changes
// happen while WaitUntil runs, reported through OnChangePlayIndex and OnFixTime. The last test
// leaves out the fixture's device to show that a playlist built without library names opens no
// output.
TBassTrack *Track(const QString &File, int64_t Silence, int64_t CutBegin, int64_t CutEnd, float Speed = 1.0f)
{
    auto *T = new TBassTrack;
    T->FileName = File;
    T->BeforeSilent = Silence;
    T->CutBegin = CutBegin;
    T->CutEnd = CutEnd;
    T->Speed = Speed;
    return T;
}

class BassPlaylistPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four seconds reach the end of the longest cut taken from this file, so a track is
        // shortened only where a test brings in a shorter file.
        File = audiofixtures::Sine(4);
        ASSERT_FALSE(File.isEmpty());
        ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override { EXPECT_TRUE(BASS_Free()); }

    QString File;
};

} // namespace

// The two tracks take 1000 + 3000 and 500 + 2000 ms, 6500 in all.
TEST_F(BassPlaylistPlay, SeekFindsTheTrackAndItsFilePosition)
{
    TBassPlaylist L(nullptr, QStringLiteral("Bass/bass.dll"), QStringLiteral("Bass/bass_fx.dll"));
    L.Add(Track(File, 1000, 500, 3500));
    L.Add(Track(File, 500, 1000, 3000));
    EXPECT_EQ(L.GetDuration(), 6500);
    L.CalcTracksTimes();
    // These are the times at which the sound starts, after the silence: 1000, then 1000 + 3000 +
    // 500 = 4500.
    EXPECT_EQ(L.TracksTimes(), (std::vector<int64_t>{1000, 4500}));
    struct {
        int64_t Time;
        int32_t Index;
        // Row time 2000 is 1000 ms into the first sound, which begins at 500 in its file, so 1500.
        // At 4200 the second sound is still 300 ms away and the player waits at its cut begin. A
        // time before zero counts as the row's start.
        int64_t Position, Silence;
    } Cases[] = {{500, 0, 500, 500}, {2000, 0, 1500, 0},  {4200, 1, 1000, 300},
                 {4600, 1, 1100, 0}, {-20, 0, 500, 1000}, {7000, -1, 0, 0}};
    for (const auto &C : Cases) {
        L.SeekToTime(C.Time);
        EXPECT_EQ(L.IndexTrack(), C.Index) << C.Time;
        // Past the end of the row no track is chosen and the player is closed, so the other two
        // columns do not apply.
        if (C.Index < 0) {
            EXPECT_EQ(L.BassPlayer()->Mode(), bsmClose);
            continue;
        }
        EXPECT_EQ(L.BassPlayer()->Position(), C.Position) << C.Time;
        EXPECT_EQ(L.SilentForPlay(), C.Silence) << C.Time;
        EXPECT_EQ(L.BassPlayer()->Mode(), bsmOpen);
        EXPECT_FALSE(L.IsPlaying()) << "a seek starts nothing";
    }

    TBassPlaylist Fast(nullptr, QStringLiteral("Bass/bass.dll"), QStringLiteral("Bass/bass_fx.dll"));
    Fast.Add(Track(File, 0, 0, 4000, 2.0f));
    EXPECT_EQ(Fast.GetDuration(), 2000);
    Fast.SeekToTime(500);
    EXPECT_EQ(Fast.BassPlayer()->Position(), 1000) << "500 ms of sound at speed 2";
    // The player's range end is counted at the set speed: 4000 ms of file at speed 2 is 2000.
    EXPECT_EQ(Fast.BassPlayer()->MaxPosition, 2000);
}

// The first sound starts at row time 1000, so a limit of 2000 leaves it 1000 ms, up to 1500 in its
// file. The second starts at 4500, past the limit.
TEST_F(BassPlaylistPlay, TheRowLimitCutsTheCrossingTrackAndSilencesLaterOnes)
{
    TBassPlaylist L(nullptr, QStringLiteral("Bass/bass.dll"), QString());
    L.Add(Track(File, 1000, 500, 3500));
    L.Add(Track(File, 500, 0, 2000));
    L.SetMaxDurationPlayList(2000);
    L.SeekToTime(1200);
    ASSERT_EQ(L.IndexTrack(), 0);
    EXPECT_EQ(L.BassPlayer()->MaxPosition, 500 + 1000) << "its sound ends at the limit";
    L.SeekToTime(4600);
    EXPECT_EQ(L.IndexTrack(), -1) << "a track after the limit is not started";
}

// The cut asks for 3000 ms but the file has 1000. The seek that opens it corrects the cut and adds
// the missing 2000 ms to the next track's silence of 100, so that track still starts at 3100.
TEST_F(BassPlaylistPlay, AShortFileLeavesSilenceBeforeTheNextTrack)
{
    const QString Short = audiofixtures::Sine(1);
    ASSERT_FALSE(Short.isEmpty());
    TBassPlaylist L(nullptr, QStringLiteral("Bass/bass.dll"), QString());
    L.Add(Track(Short, 0, 0, 3000));
    L.Add(Track(File, 100, 0, 1000));
    L.SeekToTime(200);
    ASSERT_EQ(L.IndexTrack(), 0);
    EXPECT_EQ(L.GetItem(0)->CutEnd, 1000);
    EXPECT_EQ(L.GetItem(1)->BeforeSilent, 2100);
    EXPECT_EQ(L.TracksTimes(), (std::vector<int64_t>{0, 3100})) << "the next track keeps its row time";
}

// A silence of up to 4 ms is skipped and the sound starts inside Play; from 5 ms on the start is
// left pending.
TEST_F(BassPlaylistPlay, SilencesOfFourMillisecondsAreNotWaitedFor)
{
    struct {
        int64_t Silence;
        bool AtOnce;
    } Cases[] = {{4, true}, {5, false}, {0, true}};
    for (const auto &C : Cases) {
        TBassPlaylist L(nullptr, QStringLiteral("Bass/bass.dll"), QString());
        L.Add(Track(File, C.Silence, 0, 1000));
        L.SeekToTime(0);
        L.Play();
        // Checked straight after Play, before WaitUntil gives a pending start the chance to run.
        EXPECT_EQ(L.IsPlaying(), C.AtOnce) << C.Silence;
        EXPECT_EQ(L.StartPending(), !C.AtOnce) << C.Silence;
        ASSERT_TRUE(testsupport::WaitUntil([&] { return L.IsPlaying(); }));
        EXPECT_GT(L.StartTime, 0);
        L.Close();
        EXPECT_FALSE(L.StartPending());
        EXPECT_EQ(L.BassPlayer()->FileName, QString());
    }
}

// Six tracks of 150 ms, the second after a silence of 30. The third change asks the owner for the
// time and places the row by the answer, in place of simply moving to the next track.
TEST_F(BassPlaylistPlay, TracksFollowEachOtherAndEveryThirdChangeResyncs)
{
    TBassPlaylist L(nullptr, QStringLiteral("Bass/bass.dll"), QString());
    for (int i = 0; i < 6; ++i)
        L.Add(Track(File, i == 1 ? 30 : 0, 0, 150));
    std::vector<std::pair<int32_t, int64_t>> Changes;
    int FixAsked = 0;
    L.OnChangePlayIndex = [&](TObject *Sender, int32_t Index, int64_t Silence) {
        EXPECT_EQ(Sender, &L);
        Changes.emplace_back(Index, Silence);
    };
    // The owner's clock says the row is in the fifth track already.
    L.OnFixTime = [&](TObject *) {
        ++FixAsked;
        // The fifth track starts at 30 + 4 * 150 = 630, so this is 20 ms into it.
        return int64_t(30 + 4 * 150 + 20);
    };
    L.SeekToTime(0);
    L.Play();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return FixAsked > 0; }));
    // The resync is not reported as a change: without it the third entry would have been index 3.
    EXPECT_EQ(Changes, (std::vector<std::pair<int32_t, int64_t>>{{1, 30}, {2, 0}}));
    EXPECT_EQ(L.IndexTrack(), 4) << "placed anew from the owner's time";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return L.IndexTrack() == 5; }));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return L.BassPlayer()->Mode() == bsmClose; }))
        << "the last track ends the row";
    EXPECT_EQ(FixAsked, 1);
    // The third entry is the ordinary move to index 5. It is the only change after the resync, so
    // the owner is not asked again.
    EXPECT_EQ(Changes.size(), 3u);
}

// Durations and track times can be worked out without the sound library, and Play on such a
// playlist does nothing.
TEST(BassPlaylistDescribed, OpensNoOutput)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    TBassPlaylist L;
    L.Add(Track(File, 100, 0, 500));
    L.CalcTracksTimes();
    EXPECT_EQ(L.GetDuration(), 600);
    L.Close();
    L.Play();
    EXPECT_FALSE(L.IsPlaying());
    EXPECT_EQ(BassOutputThreadCount(), 0);
    L.GetItem(0)->Speed = 0.0f; // a broken project's speed counts as 1
    EXPECT_EQ(L.GetDuration(), 600);
}
