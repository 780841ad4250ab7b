// Names guessed for the user's own audio files, and free names for downloads.
#include "src/audio/QorvMusicLibraryUtils.h"
#include "src/audio/BassPlayer.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

namespace
{

// Checks the title, author and length worked out for a user's audio file, and the free path picked
// for a download. Title and author come from the file name alone, so that test passes no player,
// while the length needs a player that can open the file. The path test creates each file it is
// given, since a name counts as taken only once it exists on disk.
TEST(MusicFileNames, TitleAndAuthorFromTheName)
{
    // In the first case the folder, the extension and the leading "01 " go, underscores become
    // spaces, and " - " splits author from title. "03 - Night" has lost its separator's front
    // space along with the number, so no author is found. A lone digit as in "1 A" stays, and an
    // empty title falls back to the whole name.
    struct TCase {
        const char *File, *Author, *Title;
    } Cases[] = {
        {"/music/01 Ann_Lee - Morning.mp3", "Ann Lee", "Morning"},
        {"07_Rain.mp3", "", "Rain"},
        {"03 - Night.mp3", "", "- Night"},
        {"2024.wav", "", "2024"},
        {"1 A.wav", "", "1 A"},
        {"Ann - .mp3", "Ann", "Ann - "},
        {"song", "", "song"},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.File);
        // The start values differ from the expected ones, so a result left unwritten shows up.
        int64_t Duration = -1;
        QString Author = QStringLiteral("x"), Title;
        GetAudioFileInfo(QString::fromUtf8(C.File), nullptr, Duration, Author, Title);
        EXPECT_EQ(Duration, 0);
        EXPECT_EQ(Author, QString::fromUtf8(C.Author));
        EXPECT_EQ(Title, QString::fromUtf8(C.Title));
    }
}

TEST(MusicFileNames, LengthFromThePlayerAndNoneForABadFile)
{
    // Device 0 is the BASS "no sound" device, so no audio hardware is needed.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    {
        // The inner scope destroys the player before BASS_Free runs.
        TBassPlayer Player(nullptr);
        ASSERT_TRUE(Player.Init(nullptr));
        testsupport::TempDir Dir;
        const QString Bad = Dir.file(QStringLiteral("07_Rain.mp3"));
        testsupport::WriteFileBytes(Bad, "not sound");
        const QString Good = audiofixtures::Sine(2);
        ASSERT_FALSE(Good.isEmpty());
        for (const auto &[File, Ms] : {std::pair{Good, int64_t(2000)}, std::pair{Bad, int64_t(0)}}) {
            int64_t Duration = -1;
            QString Author, Title;
            GetAudioFileInfo(File, &Player, Duration, Author, Title);
            EXPECT_NEAR(double(Duration), double(Ms), 30.0) << File.toStdString();
        }
    }
    EXPECT_TRUE(BASS_Free());
}

TEST(MusicFileNames, UniquePathCountsUpFromZero)
{
    testsupport::TempDir Dir;
    auto Next = [&] {
        const QString P = GetUniqueFilePath(Dir.path(), QStringLiteral("TempDownload"),
                                            QStringLiteral(".dat"), QStringLiteral("_"));
        // Without this file the next call would get the same name again.
        testsupport::WriteFileBytes(P, "x");
        return P.mid(Dir.path().size() + 1);
    };
    EXPECT_EQ(Next(), QStringLiteral("TempDownload.dat"));
    EXPECT_EQ(Next(), QStringLiteral("TempDownload_0.dat"));
    EXPECT_EQ(Next(), QStringLiteral("TempDownload_1.dat"));
}

} // namespace
