// The project's music and voice rows turned into playlists and played with a position an owner keeps.
#include "src/audio/ActionsMusic.h"
#include "platform/vcl/Thread.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/BassPlaylist.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include "tests/common/MainThreadWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace
{

// Drives TActionsMusic through a host whose answers are plain fields, so a test moves the owner's
// clock by writing Pos and changes the project's length through Duration. Tests fill the music or
// voice row with Add, have the rows turned into playlists by UpdatePlayers or a prepared start,
// and then read the playlists, their tracks and the BASS players behind them. What M reports back
// is caught in MuteCalls and the two map pointers. The fixture starts BASS before a test and frees
// it afterwards, when the test's local M is already gone.
struct TTestOwner : TActionsMusicHost {
    TTimeLineModel TL;
    int32_t PlayingSlide = 0;
    int64_t Duration = 9000;
    int64_t Max = 20000;
    int64_t Pos = 0;
    // Pairs of row and new value in the order reported; the first member is true for the music
    // row.
    std::vector<std::pair<bool, bool>> MuteCalls;
    TVolumeMapControl *MusicMap = nullptr, *VoiceMap = nullptr;

    // The interface asks through a const method but hands out a timeline that can be changed,
    // hence the cast.
    TTimeLineModel *TimeLine() const override { return const_cast<TTimeLineModel *>(&TL); }
    int32_t PlayingSlideIndex() const override { return PlayingSlide; }
    int64_t ProjectDuration() const override { return Duration; }
    int64_t PositionMax() const override { return Max; }
    int64_t Position() const override { return Pos; }
    void SetTracksMute(bool MusicRow, bool Value) override { MuteCalls.emplace_back(MusicRow, Value); }
    void SetVolumeControlMain(bool MusicRow, TVolumeMapControl *Map) override
    {
        (MusicRow ? MusicMap : VoiceMap) = Map;
    }

    // Start is a place on the timeline, while CutBegin and CutEnd are times within the file. The
    // track therefore occupies (CutEnd - CutBegin) / Speed from Start on. It is handed to the row
    // and not deleted here.
    TMusicTrack *Add(bool Music, const QString &File, int64_t Start, int64_t CutBegin, int64_t CutEnd,
                     int32_t Level = 0, bool Mute = false, float Speed = 1.0f)
    {
        TTrackList *Row = Music ? TL.TrackList() : TL.RecordsTrackList();
        auto *T = new TMusicTrack(Row);
        T->FileName = File;
        T->SetTimeStart(Start);
        T->CutBegin = CutBegin;
        T->CutEnd = CutEnd;
        T->SetLevel(Level);
        T->Mute = Mute;
        T->SetSpeed(Speed);
        Row->AddTrack(T, true);
        return T;
    }
};

class ActionsMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        File = audiofixtures::Sine(4);
        ASSERT_FALSE(File.isEmpty());
        // Device 0 is the "no sound" device of BASS, so the tests need no sound card and play
        // nothing audible.
        ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override { EXPECT_TRUE(BASS_Free()); }
    // M keeps a pointer to O, which is a member of the fixture and so outlives an M that is local
    // to a test.
    TActionsMusic Make()
    {
        return TActionsMusic(&O, QStringLiteral("Bass/bass.dll"), QStringLiteral("Bass/bass_fx.dll"));
    }

    QString File;
    TTestOwner O;
};

// The position in the result is the level and the number there is its count of tracks: {0, 0, 1}
// is a single track on level 2.
std::vector<int32_t> Counts(const TActionsMusic &M)
{
    std::vector<int32_t> R;
    for (int32_t i = 0; i < M.MusicPlayersCount(); ++i)
        R.push_back(M.GetItemPlayerForMusics(i)->Count());
    return R;
}

} // namespace

TEST_F(ActionsMusicTest, RowsBecomeOnePlaylistPerLevelAndOneForTheVoice)
{
    TActionsMusic M(&O, QString(), QString());
    M.UpdatePlayers();
    EXPECT_EQ(Counts(M), std::vector<int32_t>{0}) << "an empty row still has one playlist";
    M.Play(0);
    EXPECT_FALSE(M.GetItemPlayerForMusics(0)->PlayerMade()) << "and it plays nothing";

    // A lone track on level 2 still needs playlists for levels 0 and 1, because the index of a
    // playlist is its level.
    O.Add(true, File, 1000, 0, 500, 2);
    M.UpdatePlayers();
    EXPECT_EQ(Counts(M), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(M.GetItemPlayerForMusics(2)->MaxDurationPlayList(), O.Max);
    // An index outside the range gives null on either side, so callers can probe without knowing
    // the count.
    EXPECT_EQ(M.GetItemPlayerForMusics(-1), nullptr);
    EXPECT_EQ(M.GetItemPlayerForMusics(3), nullptr);

    O.TL.TrackList()->Clear();
    TMusicTrack *A = O.Add(true, File, 0, 0, 1000);
    // Being muted, this track adds its own length to the gap. The track before it ends at 1000 and
    // the next starts at 3000, so the silence is 2000 and not the 1000 left after this one.
    O.Add(true, File, 1000, 0, 1000, 0, true);
    TMusicTrack *C = O.Add(true, File, 3000, 200, 1200);
    C->FadersEnabled = false;
    // The lengths are set although fades are disabled, to show that the flag wins over them.
    C->FaderIn = C->FaderOut = 700;
    A->FadersEnabled = true;
    A->FaderIn = 300;
    A->FaderOut = 400;
    A->VolumeTrack = 70;
    A->GainVolume = 1.5;
    // The voice tracks are added with the later start and the higher level first; the playlist is
    // expected to keep this order.
    O.Add(false, File, 500, 0, 1000, 1);
    O.Add(false, File, 100, 0, 300, 0);
    M.UpdatePlayers();
    ASSERT_EQ(Counts(M), std::vector<int32_t>{2}) << "the muted track is left out";
    const TBassTrack *First = M.GetItemPlayerForMusics(0)->GetItem(0);
    const TBassTrack *Second = M.GetItemPlayerForMusics(0)->GetItem(1);
    EXPECT_EQ(First->FaderIn, 300);
    EXPECT_EQ(First->FaderOut, 400);
    EXPECT_EQ(First->VolumeTrack, 70);
    EXPECT_EQ(First->GainVolume, 1.5);
    EXPECT_EQ(First->TrackID, A->ID());
    EXPECT_EQ(Second->BeforeSilent, 2000) << "counted from the end of the last unmuted track";
    EXPECT_EQ(Second->FaderIn + Second->FaderOut, 0) << "fades off";
    EXPECT_EQ(Second->VolumeMapControlTrack, C->VolumeMapControl());
    TBassPlaylist *Voice = M.PlayerForRecords();
    ASSERT_EQ(Voice->Count(), 2) << "voice tracks of every level";
    EXPECT_EQ(Voice->GetItem(0)->BeforeSilent, 500);
    EXPECT_EQ(Voice->GetItem(1)->CutEnd, 300);
}

TEST_F(ActionsMusicTest, DurationsAndRowMapLengths)
{
    TActionsMusic M = Make();
    EXPECT_EQ(M.GetMusicsDuration(), 0);
    // Double speed halves the 10000 ms of material, so the track ends at 1000 + 5000 = 6000.
    O.Add(true, File, 1000, 0, 10000, 0, true, 2.0f);
    O.Add(false, File, 500, 0, 7000);
    EXPECT_EQ(M.GetMusicsDuration(), 6000) << "muted tracks count";
    EXPECT_EQ(M.GetRecordsDuration(), 7500);
    M.UpdateVolumeMapMaxDuration();
    // The voice row ends at 500 + 7000 = 7500, later than the music's 6000, and the music map
    // takes that length too.
    EXPECT_EQ(M.VolumeMapMusics()->MaxDuration(), 7500) << "no slides: the later row end";
    EXPECT_EQ(O.MusicMap, M.VolumeMapMusics());
    EXPECT_EQ(O.VoiceMap, M.VolumeMapRecords());
    // A single slide is enough to switch both maps from the row ends to the project's length.
    O.TL.AddEmptyFrame();
    M.UpdateVolumeMapMaxDuration();
    EXPECT_EQ(M.VolumeMapRecords()->MaxDuration(), O.Duration) << "slides: the project's length";
    O.Duration = 4000;
    // Invalidating reads the project's length again, without a call to UpdateVolumeMapMaxDuration.
    M.VolumeMapControlsInvalidate();
    EXPECT_EQ(M.VolumeMapMusics()->MaxDuration(), 4000);
}

TEST_F(ActionsMusicTest, MuteSwitches)
{
    TActionsMusic M = Make();
    O.Add(true, File, 0, 0, 1000);
    O.Add(false, File, 0, 0, 1000);
    // Preparing creates the players. The pointers taken below are used through all steps, which
    // only switch mutes and never prepare again.
    M.PlayWithPrepare(0, true);
    TBassPlayer *Music = M.GetItemPlayerForMusics(0)->BassPlayer();
    TBassPlayer *Voice = M.PlayerForRecords()->BassPlayer();
    // The steps build on one another. A player is silent when its own row or the whole sound is
    // muted, so in the second step the music stays muted although its own switch is off.
    struct {
        const char *Step;
        std::function<void()> Set;
        bool MusicMuted, VoiceMuted;
    } Steps[] = {
        {"music on, sound off", [&] { M.SetMusicMute(true); }, true, false},
        {"sound on, music off",
         [&] {
             M.SetSoundMute(true);
             M.SetMusicMute(false);
         },
         true, true},
        {"sound off again", [&] { M.SetSoundMute(false); }, false, false},
        {"voice on", [&] { M.SetRecordsMute(true); }, false, true},
    };
    for (const auto &S : Steps) {
        SCOPED_TRACE(S.Step);
        S.Set();
        EXPECT_EQ(Music->Mute(), S.MusicMuted);
        EXPECT_EQ(Voice->Mute(), S.VoiceMuted);
    }
    // The sound switch is missing here: it reaches the players but is not reported to the owner as
    // a change of a row.
    EXPECT_EQ(O.MuteCalls, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, true}}));
    // Muting the player directly puts it out of step with the row, which is still unmuted. Setting
    // the same value again has to bring it back.
    Music->SetMute(true);
    M.SetMusicMute(false); // unchanged: the row is not touched, the players are
    EXPECT_EQ(O.MuteCalls.size(), 3u);
    EXPECT_FALSE(Music->Mute());
}

TEST_F(ActionsMusicTest, PlayWaitsTheSilenceBeforeALaterTrack)
{
    TActionsMusic M = Make();
    O.Add(true, File, 5000, 700, 2700);
    // The playlist for level 0 exists before anything is prepared, and the same object is filled
    // later, so the pointer stays good.
    TBassPlaylist *P = M.GetItemPlayerForMusics(0);
    M.PlayWithPrepare(2000, false);
    EXPECT_FALSE(P->StartPending()) << "a start with nothing prepared plays what the playlists hold: nothing";
    M.PlayWithPrepare(2000, true);
    EXPECT_FALSE(P->StartPending()) << "prepared, not started";
    EXPECT_EQ(P->BassPlayer()->Mode(), bsmOpen);
    M.Play(2000);
    // The track starts at 5000 and play begins at 2000, which leaves 3000 ms to wait. Meanwhile
    // the player already stands at the track's cut begin, 700.
    EXPECT_EQ(P->SilentForPlay(), 3000);
    EXPECT_TRUE(P->StartPending());
    EXPECT_EQ(P->BassPlayer()->Position(), 700);
    M.Pause();
    EXPECT_FALSE(P->StartPending());
    EXPECT_EQ(P->BassPlayer()->Mode(), bsmClose);
}

TEST_F(ActionsMusicTest, ThePlayingItemSelectsItsOwnTrack)
{
    TActionsMusic M = Make();
    TMusicTrack *A = O.Add(true, File, 0, 0, 3000, 0);
    TMusicTrack *B = O.Add(true, File, 0, 0, 1000, 1);
    TMusicTrack *C = O.Add(true, File, 1500, 0, 1000, 1);
    // Two slides are needed so that index 1 is valid when the silence selects the playing slide
    // below.
    O.TL.AddEmptyFrame();
    O.TL.AddEmptyFrame();
    M.UpdatePlayers();
    ASSERT_EQ(Counts(M), (std::vector<int32_t>{1, 2}));
    int UnSelected = 0;
    O.TL.TrackList()->OnUnSelect = [&](TObject *) { ++UnSelected; };
    A->SetSelect(true);
    // Selecting A may itself raise the event, so counting starts anew here.
    UnSelected = 0;
    // Level 1 holds B and C, so its index 1 means C. The index within a playlist has to be mapped
    // back to the row, where A comes first.
    M.OnChangePlayIndexForPlayer(M.GetItemPlayerForMusics(1), 1, 0);
    EXPECT_TRUE(C->Select()) << "the second item of level 1 is the row's third track";
    EXPECT_FALSE(A->Select());
    EXPECT_FALSE(B->Select());
    EXPECT_EQ(UnSelected, 0) << "no deselection event";
    // Following the track must not leave the row without its handler, or later deselections by the
    // user would go unnoticed.
    ASSERT_TRUE(bool(O.TL.TrackList()->OnUnSelect)) << "the handler is back";

    O.PlayingSlide = 1;
    M.OnChangePlayIndexForPlayer(M.GetItemPlayerForMusics(0), 0, 250); // a silence: the slide is shown
    EXPECT_EQ(O.TL.FrameIndex(), 1);
    // The selection moves along only when something on the row is selected already; with none, B
    // must stay unselected.
    O.TL.DeselectTracks();
    M.OnChangePlayIndexForPlayer(M.GetItemPlayerForMusics(1), 0, 0);
    EXPECT_FALSE(B->Select()) << "nothing selected on the row: nothing to follow";
}

TEST_F(ActionsMusicTest, MusicAndVoiceFollowTheOwnersPosition)
{
    TActionsMusic M = Make();
    // Six pieces of 150 ms lie end to end, so the track at index i covers i * 150 up to (i + 1) *
    // 150.
    for (int i = 0; i < 6; ++i)
        O.Add(true, File, i * 150, 0, 150);
    O.Add(false, File, 0, 1000, 3000);
    // The clock stays at 0 through the first two changes and the music still reaches index 2, so
    // those changes follow the playlist and not the owner.
    O.Pos = 0;
    // Nothing was prepared before, so Play has to fill the playlists itself.
    M.Play(0);
    TBassPlaylist *Music = M.GetItemPlayerForMusics(0);
    TBassPlaylist *Voice = M.PlayerForRecords();
    EXPECT_TRUE(Music->IsPlaying());
    EXPECT_TRUE(Voice->IsPlaying());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Music->IndexTrack() == 2; }));
    // Position 620 lies in the piece from 600 to 750, index 4. Plain succession would give index
    // 3, so the jump shows that the owner's position was used. It must be set while the third
    // piece is still playing.
    O.Pos = 4 * 150 + 20; // the owner's clock is in the fifth track already
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Music->IndexTrack() != 2; }));
    EXPECT_EQ(Music->IndexTrack(), 4) << "placed from the owner's position at the third change";
    // The voice is cut from 1000, so a position above that means it has really advanced.
    EXPECT_GT(Voice->BassPlayer()->Position(), 1000) << "the voice plays on meanwhile";
    M.Pause();
    EXPECT_FALSE(Music->IsPlaying());
    EXPECT_FALSE(Voice->IsPlaying());
}
