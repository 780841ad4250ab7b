// Audio files as music and voice tracks.
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/foundation/StringTable.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

using namespace mediatest;

namespace
{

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
    EXPECT_EQ(Starts(*TimeLine.TrackList()), (std::vector<int64_t>{10000, 10000 + L}));

    TimeLine.TrackList()->Clear();
    Host.Position = 5000;
    const QStringList Titles{QStringLiteral("first"), QStringLiteral("second")};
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
    EXPECT_EQ(TimeLine.RecordsTrackList()->GetTrack(0)->TimeStart(), 2000);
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
    EXPECT_EQ(Host.Records, 1);
}

TEST_F(AddAudioTracksTest, AddMusicFilesStopsAtTheFirstFailureAndKeepsWhatItAdded)
{
    AddMusicFiles(Queue, {Files->Mp3, Files->Folder + QStringLiteral("/gone.mp3"), Files->Mp3}, true);
    EXPECT_EQ(TimeLine.TrackList()->Count(), 1);
    EXPECT_EQ(Host.Messages, QStringList{MSG_ERR_OPEN_FILE_AUDIO});
    EXPECT_EQ(Host.Records, 1);
    EXPECT_EQ(Host.Locks, 0);

    AddMusicFiles(Queue, {Files->Folder + QStringLiteral("/gone.mp3")}, false);
    EXPECT_EQ(Host.Records, 1) << "nothing added, no record";
    EXPECT_EQ(Host.Locks, 0);
}

} // namespace
