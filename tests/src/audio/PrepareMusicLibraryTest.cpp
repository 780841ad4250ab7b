// Refreshing the per-user music library from the installed one, on folders the tests write.
#include "src/audio/PrepareMusicLibrary.h"

#include "platform/rtl/FileUtils.h"
#include "platform/win/Registry.h"
#include "src/audio/QorvMusicLibrary.h"
#include "src/foundation/SettingsKey.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace
{

// Checks when PrepareMusicLibrary copies the installed library over the user's copy, and what of
// the user's data survives. SetUp writes an installed folder and clears the stored date; a test
// may then add an older user copy and a date of its own before the call. The outcome is read back
// by loading the user's catalogue and the date in the settings. The folders are made anew for each
// test, but the settings key is shared, so a date left by one test would otherwise steer the next.
const QString DateValue = QStringLiteral("LastUpdateTrackBase");

// The file name fills both the first field and the title, and the "from site" flag is the opposite
// of User. Line("mine.mp3", false, true) therefore ends in "False","False","True".
QString Line(const char *File, bool Favorite, bool User)
{
    return QStringLiteral(R"("%1","A","T %1","1000","","genre=pop","","0","%2","%3","%4")")
        .arg(QString::fromLatin1(File), User ? QStringLiteral("False") : QStringLiteral("True"),
             Favorite ? QStringLiteral("True") : QStringLiteral("False"),
             User ? QStringLiteral("True") : QStringLiteral("False"));
}

// Folder must end in a slash, because the file name is appended directly.
void WriteCatalogue(const QString &Folder, const QStringList &Lines)
{
    QStringEncoder E(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    testsupport::WriteFileBytes(Folder + QStringLiteral("Tracks.dat"), E(Lines.join(QStringLiteral("\r\n"))));
}

class PrepareLibrary : public ::testing::Test
{
protected:
    testsupport::TempDir Dir;
    QString Src, Dst;
    TFormMusicLibraryParams Params;

    void SetUp() override
    {
        Src = Dir.path() + QStringLiteral("/installed/");
        Dst = Dir.path() + QStringLiteral("/user/");
        // Only a.mp3 also gets an audio file. The other two exist just as catalogue lines, which
        // is enough for Marks.
        WriteCatalogue(
            Src, {Line("a.mp3", false, false), Line("b.mp3", false, false), Line("c.mp3", false, false)});
        testsupport::WriteFileBytes(Src + QStringLiteral("Genres.dat"), "[english]\r\npop=Pop\r\n");
        testsupport::WriteFileBytes(Src + QStringLiteral("Audio/a.mp3"), "new a");
        testsupport::WriteFileBytes(Src + QStringLiteral("Cover/a.png"), "png");
        Params.SrcPath = Src;
        Params.DstAppDataPath = Dst;
        Params.Language = QStringLiteral("english");
        TRegistry Reg;
        ASSERT_TRUE(OpenSettingsKey(&Reg));
        Reg.DeleteValue(DateValue);
    }

    // The user's copy from an older install: two favourites and a track of his own.
    void WriteUserCopy()
    {
        // Covers the ways a line can fare in an update: a.mp3 and b.mp3 are installed too and
        // carry a mark to keep, old.mp3 is neither installed nor the user's own and goes, and
        // mine.mp3 stays because it is the user's.
        WriteCatalogue(Dst, {Line("a.mp3", true, false), Line("b.mp3", true, false),
                             Line("old.mp3", false, false), Line("mine.mp3", false, true)});
        testsupport::WriteFileBytes(Dst + QStringLiteral("Audio/mine.mp3"), "mine");
        testsupport::WriteFileBytes(Dst + QStringLiteral("Audio/a.mp3"), "old a");
    }

    static TDateTime SourceDate(const QString &Src)
    {
        TDateTime D = 0;
        FileAge(Src + QStringLiteral("Tracks.dat"), D);
        return D;
    }

    // False means that the key can't be opened or holds no date; Date is then left as it was.
    static bool StoredDate(TDateTime &Date)
    {
        TRegistry Reg;
        if (!OpenSettingsKey(&Reg) || !Reg.ValueExists(DateValue))
            return false;
        Date = Reg.ReadDate(DateValue);
        return true;
    }

    // A failed ASSERT leaves only this helper, not the test that called it.
    static void StoreDate(TDateTime Date)
    {
        TRegistry Reg;
        ASSERT_TRUE(OpenSettingsKey(&Reg));
        Reg.WriteDate(DateValue, Date);
    }

    // Lists the user's tracks in catalogue order, with * for a favourite and + for an own track,
    // so one string checks order, content and flags together.
    QString Marks() const
    {
        TQorvMusicLibrary L;
        L.LoadFromFolder(Dst, QStringLiteral("english"), false);
        QStringList R;
        for (int32_t k = 0; k < L.Count(); ++k) {
            const TLibraryTrack *T = L.GetTrack(k);
            R << T->FileName + (T->IsFavorites ? QStringLiteral("*") : QString()) +
                     (T->IsUserTrack ? QStringLiteral("+") : QString());
        }
        return R.join(u',');
    }
};

TEST_F(PrepareLibrary, FirstRunCopiesTheInstalledLibraryAndStoresItsDate)
{
    ASSERT_TRUE(PrepareMusicLibrary(Params));
    EXPECT_EQ(Marks(), QStringLiteral("a.mp3,b.mp3,c.mp3"));
    EXPECT_EQ(testsupport::ReadFileBytes(Dst + QStringLiteral("Cover/a.png")), "png");
    EXPECT_TRUE(testsupport::ReadFileBytes(Dst + QStringLiteral("Tracks.dat")).startsWith("\xFF\xFE"));
    TDateTime Stored = 0;
    ASSERT_TRUE(StoredDate(Stored));
    EXPECT_DOUBLE_EQ(Stored, SourceDate(Src));
}

TEST_F(PrepareLibrary, UpdateKeepsFavoritesAndOwnTracks)
{
    WriteUserCopy();
    // TDateTime counts days, so this date is one day older than the installed catalogue.
    StoreDate(SourceDate(Src) - 1.0);
    ASSERT_TRUE(PrepareMusicLibrary(Params));
    EXPECT_EQ(Marks(), QStringLiteral("a.mp3*,b.mp3*,c.mp3,mine.mp3+"));
    EXPECT_EQ(testsupport::ReadFileBytes(Dst + QStringLiteral("Audio/a.mp3")), "new a");
    EXPECT_EQ(testsupport::ReadFileBytes(Dst + QStringLiteral("Audio/mine.mp3")), "mine");
}

TEST_F(PrepareLibrary, CopiesOnlyWhenTheInstalledCatalogueIsNewer)
{
    WriteUserCopy();
    const QString Before = Marks();
    const TDateTime Source = SourceDate(Src);
    // Equal dates mean up to date: the call returns true but leaves old.mp3 in the list.
    StoreDate(Source);
    ASSERT_TRUE(PrepareMusicLibrary(Params));
    EXPECT_EQ(Marks(), Before);
    // A day has 86400000 milliseconds, so the stored date is now one millisecond older. That must
    // be enough to copy, so the dates can't be compared in whole seconds.
    StoreDate(Source - 1.0 / 86400000.0);
    ASSERT_TRUE(PrepareMusicLibrary(Params));
    EXPECT_EQ(Marks(), QStringLiteral("a.mp3*,b.mp3*,c.mp3,mine.mp3+"));
}

TEST_F(PrepareLibrary, FailedCopyLeavesTheUserCatalogueAndNoDate)
{
    WriteUserCopy();
    const QByteArray Catalogue = testsupport::ReadFileBytes(Dst + QStringLiteral("Tracks.dat"));
    // A file where the installed library has its cover folder: nothing can be copied into it.
    testsupport::WriteFileBytes(Dst + QStringLiteral("Cover"), "in the way");
    EXPECT_FALSE(PrepareMusicLibrary(Params));
    // The old catalogue holds the user's marks, and the retry below needs them. With no date
    // stored, the next call knows that the copy is still due.
    EXPECT_EQ(testsupport::ReadFileBytes(Dst + QStringLiteral("Tracks.dat")), Catalogue);
    TDateTime Stored = 0;
    EXPECT_FALSE(StoredDate(Stored));

    // The next call tries again.
    ASSERT_TRUE(QFile::remove(Dst + QStringLiteral("Cover")));
    ASSERT_TRUE(PrepareMusicLibrary(Params));
    EXPECT_EQ(Marks(), QStringLiteral("a.mp3*,b.mp3*,c.mp3,mine.mp3+"));
    EXPECT_TRUE(StoredDate(Stored));
}

TEST_F(PrepareLibrary, MissingInstalledCatalogueLeavesTheUserCopy)
{
    WriteUserCopy();
    const QByteArray Catalogue = testsupport::ReadFileBytes(Dst + QStringLiteral("Tracks.dat"));
    ASSERT_TRUE(QFile::remove(Src + QStringLiteral("Tracks.dat")));
    // Without an installed catalogue the call must fail before it changes the user's one.
    EXPECT_FALSE(PrepareMusicLibrary(Params));
    EXPECT_EQ(testsupport::ReadFileBytes(Dst + QStringLiteral("Tracks.dat")), Catalogue);
}

} // namespace
