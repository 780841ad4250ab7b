// The keyword index over a small program folder and user folder: the seed copied once, searches,
// files in several encodings and sizes, and the index written back whole.
#include "src/clipeditors/pickers/Keywords.h"

#include "platform/rtl/StringList.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

// Runs the keyword index over two temporary folders by redirecting the global ProgramFolder and
// AppDataFolder before an index is built, and puts both back afterwards. The first index built
// copies the program's seed to the user folder; later ones load that copy, answer searches from
// its "path=keywords" lines and have written their changes back by the time they leave scope. That
// is why many tests put the index in an inner block and look at the file after it. Keys are paths
// relative to the program folder with a leading slash.
class KeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedProgram = ProgramFolder;
        FSavedUser = AppDataFolder;
        ProgramFolder = FProgram.path() + QStringLiteral("/");
        // This subfolder is not created here, so building an index over a seed also shows that the
        // index creates it.
        AppDataFolder = FUser.path() + QStringLiteral("/Quorvel/");
        // One byte is enough, since a search needs the files to exist and not to be pictures.
        for (const char *f : {"Data/EffTextures/Toning/All/warm.jpg", "Data/EffTextures/Toning/All/cold.jpg",
                              "Data/EffTextures/Sunlight/Rays/noon.png"})
            testsupport::WriteFileBytes(FProgram.file(f), "x");
    }
    void TearDown() override
    {
        ProgramFolder = FSavedProgram;
        AppDataFolder = FSavedUser;
    }
    QString Program(const QString &Rel) const { return FProgram.path() + u'/' + Rel; }
    QString UserIndex() const { return AppDataFolder + QStringLiteral("Keywords.dat"); }
    void Seed(const QByteArray &Bytes) const
    {
        testsupport::WriteFileBytes(Program("Data/Keywords.dat"), Bytes);
    }
    // Returns the hits in index form. The list starts with an old entry, so a search that fails to
    // clear it shows up as a wrong result. Cutting off the folder's path without its final slash
    // leaves "/Data/...", the same form as the keys.
    QStringList Found(const TCardKeywords &Index, const QString &Query) const
    {
        TStringList files;
        files.Add(QStringLiteral("left over"));
        Index.FillPathesKeywordExist(Query, files, 0);
        QStringList rel;
        for (int32_t i = 0; i < files.Count(); ++i)
            rel << files.Strings(i).mid(FProgram.path().size());
        return rel;
    }

    testsupport::TempDir FProgram, FUser;
    QString FSavedProgram, FSavedUser;
};

// Five lines, each there for a case: gone.jpg is never created on disk, and the fourth line has no
// "=" and so no keywords. "warm" stands in three entries, of which two have files.
const QByteArray SeedIndex = "/Data/EffTextures/Toning/All/warm.jpg=Warm sunset, orange glow\r\n"
                             "/Data/EffTextures/Toning/All/cold.jpg=cold blue winter\r\n"
                             "/Data/EffTextures/Toning/All/gone.jpg=warm sunset, removed since\r\n"
                             "a line without a separator\r\n"
                             "/Data/EffTextures/Sunlight/Rays/noon.png=sun rays noon warm\r\n";

} // namespace

TEST_F(KeywordsTest, SeedIsCopiedOnceAndChangesPersist)
{
    Seed(SeedIndex);
    {
        TCardKeywords index;
        EXPECT_EQ(index.KeyListPath(), UserIndex());
        // The copy is made while the index is being built, byte for byte.
        EXPECT_EQ(testsupport::ReadFileBytes(UserIndex()), SeedIndex);
        EXPECT_EQ(index.ShowKeywords(Program("Data/EffTextures/Toning/All/cold.jpg")), "cold blue winter");
        index.ApplyNewKeywords(Program("Data/EffTextures/Toning/All/cold.jpg"), "ice");
        // A path that is new to the index and has no file on disk is still kept; only searches ask
        // for the file.
        index.ApplyNewKeywords(Program("Data/New/one.png"), "fresh");
    }
    // Later starts read the user's copy, never the seed.
    Seed("/Data/EffTextures/Toning/All/cold.jpg=from the seed\r\n");
    TCardKeywords index;
    EXPECT_EQ(index.ShowKeywords(Program("Data/EffTextures/Toning/All/cold.jpg")), "ice");
    EXPECT_EQ(index.ShowKeywords(Program("Data/New/one.png")), "fresh");
    EXPECT_TRUE(index.IsKeywordsApply(Program("Data/New/one.png")));
    EXPECT_FALSE(index.IsKeywordsApply(Program("Data/Other.png")));
    // The five seed lines plus the one for one.png. Replacing the keywords of cold.jpg adds no
    // line, and the line without a separator keeps its place at index 3.
    EXPECT_EQ(index.KeyList().Count(), 6);
    EXPECT_EQ(index.KeyList().Strings(3), "a line without a separator");
}

TEST_F(KeywordsTest, NoSeedNoIndexStillWritesOne)
{
    {
        TCardKeywords index;
        EXPECT_EQ(index.KeyList().Count(), 0);
        EXPECT_TRUE(Found(index, "warm").isEmpty());
    }
    // Checked after the block, when the index is gone and has written its empty list.
    EXPECT_TRUE(QFile::exists(UserIndex()));
    EXPECT_EQ(testsupport::ReadFileBytes(UserIndex()), "");
}

TEST_F(KeywordsTest, SearchTakesEveryWordAndOnlyFilesThatExist)
{
    Seed(SeedIndex);
    TCardKeywords index;
    // Words match in any letter case and all must be in the same entry: "warm winter" finds
    // nothing because the two words stand in different ones. A query left without words finds
    // nothing rather than everything. Hits come in index order.
    const struct {
        const char *Query;
        QStringList Files;
    } cases[] = {
        {"warm", {"/Data/EffTextures/Toning/All/warm.jpg", "/Data/EffTextures/Sunlight/Rays/noon.png"}},
        {"WARM sunset", {"/Data/EffTextures/Toning/All/warm.jpg"}}, // gone.jpg matches but is missing
        {"   warm    sunset  ", {"/Data/EffTextures/Toning/All/warm.jpg"}},
        {"warm, sunset!", {"/Data/EffTextures/Toning/All/warm.jpg"}},
        {"s.u.n;s:e?t", {"/Data/EffTextures/Toning/All/warm.jpg"}},
        {"warm winter", {}},
        {",.;:?!", {}},
        {" , . ", {}},
        {"", {}},
        {"separator", {}}, // a line without "=" has no keywords
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Query);
        EXPECT_EQ(Found(index, QString::fromUtf8(c.Query)), c.Files);
    }
}

TEST_F(KeywordsTest, AnyEncodingIsReadAndWrittenBackAsItCame)
{
    const QString cyr = QString::fromUtf16(u"закат");
    const struct {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"utf8 without mark", ("/Data/EffTextures/Toning/All/warm.jpg=" + cyr + " warm\r\n").toUtf8()},
        {"utf8 with mark",
         "\xEF\xBB\xBF" + ("/Data/EffTextures/Toning/All/warm.jpg=" + cyr + " warm\r\n").toUtf8()},
        {"utf16",
         [&] {
             const QString text = "/Data/EffTextures/Toning/All/warm.jpg=" + cyr + " warm\r\n";
             // The mark is given with its length, and the text's size is doubled because QString
             // counts 16-bit units, not bytes.
             return QByteArray("\xFF\xFE", 2) +
                    QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
         }()},
        {"8-bit", QByteArray("/Data/EffTextures/Toning/All/warm.jpg=caf\xE9 warm\r\n")},
    };
    // In the last case the byte E9 is followed by a space, which is not valid UTF-8, so the text
    // can only be read as 8-bit.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the copy left by the case before would be loaded and the new seed ignored.
        QFile::remove(UserIndex());
        Seed(c.Bytes);
        {
            TCardKeywords index;
            EXPECT_EQ(Found(index, "warm"), QStringList({"/Data/EffTextures/Toning/All/warm.jpg"}));
            if (QByteArray(c.Name) != "8-bit") {
                // The upper-case query shows that letter case is ignored outside ASCII too; the
                // 8-bit case has no such word to look for.
                EXPECT_EQ(Found(index, cyr.toUpper()),
                          QStringList({"/Data/EffTextures/Toning/All/warm.jpg"}));
            }
        }
        // Both the encoding and the presence or absence of a mark must survive the round trip.
        EXPECT_EQ(testsupport::ReadFileBytes(UserIndex()), c.Bytes);
    }
}

TEST_F(KeywordsTest, VeryLargeIndexIsReadToItsBound)
{
    QByteArray big;
    const QByteArray line = "/Data/EffTextures/Toning/All/warm.jpg=" + QByteArray(200, 'k') + "\r\n";
    // Goes more than 1000 bytes past the bound. A line is 240 bytes, so at least four whole lines
    // lie beyond it.
    while (big.size() <= MaxKeywordFileBytes + 1000)
        big += line;
    // The index file is written here directly, before any index has had the chance to create the
    // folder.
    ASSERT_TRUE(QDir().mkpath(AppDataFolder));
    testsupport::WriteFileBytes(UserIndex(), big);
    TCardKeywords index;
    // Rounds down: a line cut by the bound is dropped, not kept as a damaged entry.
    const int32_t whole = int32_t(MaxKeywordFileBytes / line.size());
    EXPECT_EQ(index.KeyList().Count(), whole);
    EXPECT_EQ(index.KeyList().Strings(whole - 1), QString::fromLatin1(line.chopped(2)));
}

TEST_F(KeywordsTest, IndexIsReplacedWholeNeverRewrittenInPlace)
{
    Seed(SeedIndex);
    TCardKeywords index;
    // A reader of the old file, as a write cut short would leave it, still finds it complete.
    QFile old(UserIndex());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    index.ApplyNewKeywords(Program("Data/EffTextures/Toning/All/cold.jpg"), "ice");
    index.SaveKW();
    // The handle was opened before the save, so it would read the new bytes if the same file had
    // been written over.
    EXPECT_EQ(old.readAll(), SeedIndex);
    EXPECT_TRUE(testsupport::ReadFileBytes(UserIndex()).contains("cold.jpg=ice\r\n"));
    // Hidden files are listed as well, so a temporary file left by the save would be noticed.
    EXPECT_EQ(QDir(AppDataFolder).entryList(QDir::Files | QDir::Hidden), QStringList({"Keywords.dat"}));
}

TEST_F(KeywordsTest, UserPhrasesAreSortedWithoutRepeats)
{
    {
        TCardKeywords index;
        // Phrases are trimmed and compared without letter case. The second repeats the first,
        // whose spelling stays, and the blank one adds nothing, so four calls leave two.
        index.SaveUserKeyWords("  sunset glow ");
        index.SaveUserKeyWords("Sunset Glow");
        index.SaveUserKeyWords("Autumn");
        index.SaveUserKeyWords("   ");
        EXPECT_EQ(index.UserKWList->Count(), 2);
        EXPECT_FALSE(index.SendUserKeyWords());
    }
    // The literal is split after the mark because the "A" of "Autumn" is a hex digit and would
    // otherwise be taken into the last escape.
    EXPECT_EQ(testsupport::ReadFileBytes(AppDataFolder + "kwds.dat"), "\xEF\xBB\xBF"
                                                                      "Autumn\r\nsunset glow\r\n");
    TCardKeywords again;
    EXPECT_EQ(again.UserKWList->Count(), 2);
}

// The shipped seed names only shipped files, and a search over it finds the classic tonings.
TEST_F(KeywordsTest, ShippedSeedNamesShippedTextures)
{
    // Only the program folder changes to the shipped one. The user folder is still the empty
    // temporary one, so the index starts from the shipped seed.
    testsupport::ProgramFolderScope shipped;
    TCardKeywords index;
    ASSERT_GT(index.KeyList().Count(), 20);
    TStringList files;
    index.FillPathesKeywordExist("toning classic", files, 0);
    EXPECT_EQ(files.Count(), 3);
    // The list still holds the three earlier hits, which the search must clear for the counts to
    // agree.
    index.FillPathesKeywordExist("film", files, 0);
    int32_t named = 0;
    for (int32_t i = 0; i < index.KeyList().Count(); ++i)
        named += index.KeyList().Strings(i).contains(QStringLiteral(" film")) ? 1 : 0;
    EXPECT_EQ(files.Count(), named); // every entry's file is there
}
