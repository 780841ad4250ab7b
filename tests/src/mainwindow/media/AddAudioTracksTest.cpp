// Audio files as music and voice tracks.
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/foundation/StringTable.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

using namespace mediatest;

namespace
{

// Adds audio files to the music and voice rows, both by calling the adding functions directly and
// by running the queue, then checks start times, row order, messages and undo records. Expected
// times are built from the MP3's measured length, not from a fixed number, so they hold whatever
// the decoder reports. Starts turns a row into a list that can be compared in one go, and Voices
// lays out the older tracks that a drop has to fit between.
class AddAudioTracksTest : public MediaTest
{
protected:
    std::vector<int64_t> Starts(const TTrackList &Row) const
    {
        std::vector<int64_t> S;
        for (int32_t i = 0; i < Row.Count(); ++i)
            S.push_back(Row.GetTrack(i)->TimeStart());
        return S;
    }
    // Voice tracks of the given lengths at the given starts.
    void Voices(std::initializer_list<std::pair<int64_t, int64_t>> StartsAndLengths)
    {
        TTrackList &Row = *TimeLine.RecordsTrackList();
        for (const auto &[Start, Len] : StartsAndLengths) {
            // The row's count at that moment goes into the name, giving /voice/0.wav, /voice/1.wav
            // and so on, so old tracks can be told from the added MP3.
            TMusicTrack *T = NewTrackFor(Row, QStringLiteral("/voice/%1.wav").arg(Row.Count()), Len);
            T->SetTimeStart(Start);
            Row.AddTrack(T, true);
        }
    }
    // Measures the MP3 with the host's player, for tests that need the length before any track
    // exists. A file that does not open gives 0, which a caller can catch with an assertion, and
    // the player is closed either way.
    int64_t Mp3Length()
    {
        int64_t L = 0;
        Host.Player->FileName = Files->Mp3;
        if (Host.Player->Open(0))
            L = Host.Player->Length();
        Host.Player->Close();
        return L;
    }
    // Reads the length from the first music track, so it is 0 until something has been added to
    // that row.
    int64_t Length() const
    {
        return TimeLine.TrackList()->Count() ? TimeLine.TrackList()->GetTrack(0)->Duration : 0;
    }
};

TEST_F(AddAudioTracksTest, AddMusicPlacesFilesOneAfterAnother)
{
    AddMusic(Queue, {Files->Mp3, Files->Mp3}, nullptr, true, 10000);
    const int64_t L = Length();
    ASSERT_GT(L, 900);
    // The second file starts where the first ends: with a length of 1000 ms the starts would be
    // 10000 and 11000.
    EXPECT_EQ(Starts(*TimeLine.TrackList()), (std::vector<int64_t>{10000, 10000 + L}));

    TimeLine.TrackList()->Clear();
    Host.Position = 5000;
    const QStringList Titles{QStringLiteral("first"), QStringLiteral("second")};
    // A time of -1 means the player's position, here 5000. Titles are matched to files by index,
    // so the second track gets the second title.
    AddMusic(Queue, {Files->Mp3, Files->Mp3}, &Titles, true, -1);
    EXPECT_EQ(Starts(*TimeLine.TrackList()), (std::vector<int64_t>{5000, 5000 + L}));
    EXPECT_EQ(TimeLine.TrackList()->GetTrack(1)->Title, QStringLiteral("second"));
    EXPECT_TRUE(Host.Messages.isEmpty());
}

TEST_F(AddAudioTracksTest, AddMusicSkipsFilesThatDoNotOpen)
{
    AddMusic(Queue, {Files->Folder + QStringLiteral("/gone.mp3"), Files->Mp3}, nullptr, false, 2000);
    EXPECT_EQ(Host.Messages, QStringList{MSG_ERR_OPEN_FILE_AUDIO});
    ASSERT_EQ(TimeLine.RecordsTrackList()->Count(), 1);
    // The file that failed takes up no time: the next one still starts at the requested 2000.
    EXPECT_EQ(TimeLine.RecordsTrackList()->GetTrack(0)->TimeStart(), 2000);
}

TEST_F(AddAudioTracksTest, AFileWithoutSoundIsLeftOutNamingItAndTheRestIsAdded)
{
    // A WAV of 0 samples: a whole header, an empty data chunk.
    QByteArray wav("RIFF");
    // WAV numbers are little-endian, lowest byte first: 44100 is 0xAC44 and goes out as 44 AC 00
    // 00.
    const auto put32 = [&wav](uint32_t V) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((V >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&wav](uint16_t V) {
        wav.append(char(V & 0xFF));
        wav.append(char(V >> 8));
    };
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk with its header
    // and 8 for the data header, 36 in all with no samples.
    put32(36);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(44100);
    // Bytes per second: 44100 samples of one 16-bit channel, 2 bytes each, make 88200.
    put32(88200);
    put16(2);
    put16(16);
    wav.append("data");
    put32(0);
    testsupport::TempDir dir;
    const QString empty = dir.file(QStringLiteral("empty.wav"));
    testsupport::WriteFileBytes(empty, wav);
    const QString told = QStringLiteral("The file \"%1\" holds no sound and is left out.").arg(empty);

    AddMusic(Queue, {empty, Files->Mp3}, nullptr, true, 2000);
    EXPECT_EQ(Host.Messages, QStringList{told});
    ASSERT_EQ(TimeLine.TrackList()->Count(), 1);
    EXPECT_EQ(TimeLine.TrackList()->GetTrack(0)->FileName, Files->Mp3);

    Host.Messages.clear();
    // The same pair goes through the other function, this time into the voice row, and must give
    // the same single message.
    AddMusicFiles(Queue, {empty, Files->Mp3}, false);
    EXPECT_EQ(Host.Messages, QStringList{told});
    EXPECT_EQ(TimeLine.RecordsTrackList()->Count(), 1);
}

TEST_F(AddAudioTracksTest, VoiceRecordingStartsAtThePlayerAndSelectsNoClip)
{
    Host.Position = 3000;
    Queue.AddFiles({Files->Mp3}, true);
    ASSERT_EQ(Queue.NewFiles.at(0).Tag, nfkVoiceRecord);
    RunQueue();
    ASSERT_EQ(TimeLine.RecordsTrackList()->Count(), 1);
    EXPECT_EQ(TimeLine.RecordsTrackList()->GetTrack(0)->TimeStart(), 3000);
    EXPECT_TRUE(TimeLine.RecordsTrackList()->GetTrack(0)->Select());
    EXPECT_EQ(TimeLine.TrackList()->Count(), 0);
    EXPECT_EQ(Host.Undo.Count(), 1);
}

TEST_F(AddAudioTracksTest, AddMusicFilesStopsAtTheFirstFailureAndKeepsWhatItAdded)
{
    // The third file is good but is never reached, because the second one ends the run. The first
    // track stays and still gets its undo record, and the history must not be left locked.
    AddMusicFiles(Queue, {Files->Mp3, Files->Folder + QStringLiteral("/gone.mp3"), Files->Mp3}, true);
    EXPECT_EQ(TimeLine.TrackList()->Count(), 1);
    EXPECT_EQ(Host.Messages, QStringList{MSG_ERR_OPEN_FILE_AUDIO});
    EXPECT_EQ(Host.Undo.Count(), 1);
    EXPECT_FALSE(Host.Undo.Locked());

    AddMusicFiles(Queue, {Files->Folder + QStringLiteral("/gone.mp3")}, false);
    EXPECT_EQ(Host.Undo.Count(), 1) << "nothing added, no record";
    EXPECT_FALSE(Host.Undo.Locked());
}

TEST_F(AddAudioTracksTest, AFileDroppedOnTheRightHalfOfAVoiceTrackEndsWhereTheNextBegins)
{
    const int64_t L = Mp3Length();
    ASSERT_GT(L, 900);
    struct TCase {
        const char *Name;
        int64_t ThirdStart;
        std::vector<int64_t> After; // the four old tracks and the new one, in row order
    };
    // The drop is on the second track, which ends at 4500. With the next at 8000 there is room,
    // and the new track ends exactly there. With the next at 5000 the gap is too short, so the new
    // track starts at 4500 and the later ones move back: for a length of 1000 ms they start at
    // 5500 and 7500.
    const TCase Cases[] = {
        {"room enough", 8000, {0, 2500, 8000 - L, 8000, 10000}},
        {"gap of 500 ms", 5000, {0, 2500, 4500, 4500 + L, 4500 + L + 2000}},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TimeLine.RecordsTrackList()->Clear();
        Voices({{0, 2000}, {2500, 2000}, {C.ThirdStart, 2000}, {C.ThirdStart + 2000, 2000}});
        Host.VoiceRow = true;
        Queue.IsDragOnlyAudio = true;
        Queue.DropTrackInfo.Index = 1;
        Queue.DropTrackInfo.FromRigth = true;
        Queue.AddFiles({Files->Mp3}, false);
        RunQueue();
        const TTrackList &Row = *TimeLine.RecordsTrackList();
        ASSERT_EQ(Row.Count(), 5);
        EXPECT_EQ(Row.GetTrack(2)->FileName, Files->Mp3);
        EXPECT_EQ(Row.GetTrack(2)->Level(), 0);
        EXPECT_EQ(Starts(Row), C.After);
        // The drop target is used up by the run; left set, it would steer the next batch as well.
        EXPECT_EQ(Queue.DropTrackInfo.Index, -1);
    }
}

TEST_F(AddAudioTracksTest, AVoiceDropInsideATrackSnapsToItsNearerEnd)
{
    const int64_t L = Mp3Length();
    struct TCase {
        const char *Name;
        int64_t At;
        std::vector<int64_t> After;
        int32_t NewIndex;
    };
    // The old track covers 0 to 10000. At 1000 its start is nearer, so the new track takes 0 and
    // the old one moves back by the new length; at 6000 its end is only 4000 away, so the new
    // track follows at 10000.
    const TCase Cases[] = {
        {"1 s after the start", 1000, {0, L}, 0},
        {"6 s after the start", 6000, {0, 10000}, 1},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TimeLine.RecordsTrackList()->Clear();
        Voices({{0, 10000}});
        Queue.DropTrackInfo.Index = 0;
        Queue.DropTrackInfo.FromRigth = false;
        AddMusic(Queue, {Files->Mp3}, nullptr, false, C.At);
        const TTrackList &Row = *TimeLine.RecordsTrackList();
        ASSERT_EQ(Row.Count(), 2);
        EXPECT_EQ(Starts(Row), C.After);
        EXPECT_EQ(Row.GetTrack(C.NewIndex)->FileName, Files->Mp3);
        EXPECT_EQ(Queue.FFirstAddFrameIndex, C.NewIndex);
    }
}

} // namespace
