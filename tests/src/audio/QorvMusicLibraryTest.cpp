// The music library's catalogue on small folders written by the tests.
#include "src/audio/QorvMusicLibrary.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QStringEncoder>

namespace
{

// Checks the track catalogue from a single line up to a whole folder. The LibraryTrack tests parse
// and rebuild one line in memory. The LibraryFolder tests write category files and Tracks.dat,
// load them with TQorvMusicLibrary, search the result, and save and load it again. Loading
// replaces category keys with texts in the requested language and drops lines it can't use. This
// line is shared by both groups and must come back from SaveToString character for character.
const QString Rock = QStringLiteral(
    R"("a.mp3","Ann","Song","61000","calm","genre=rock;mood=happy","a.jpg","3","True","False","False")");

TEST(LibraryTrack, ReadsAndWritesALine)
{
    TLibraryTrack T;
    T.LoadFromString(Rock);
    EXPECT_EQ(T.FileName, QStringLiteral("a.mp3"));
    EXPECT_EQ(T.Duration, 61000);
    EXPECT_EQ(T.Rating, 3);
    EXPECT_TRUE(T.IsFromSite);
    EXPECT_FALSE(T.IsFavorites);
    // Without a loaded library the genre is the bare key from Categories; loading from a folder
    // turns it into display text.
    EXPECT_EQ(T.Genre, QStringLiteral("rock"));
    EXPECT_EQ(T.SaveToString(), Rock);
    TLibraryTrack Copy;
    Copy.Assign(&T);
    EXPECT_EQ(Copy.SaveToString(), Rock);
}

TEST(LibraryTrack, FieldsOutOfShapeTakeTheirDefaults)
{
    // The first rows are rejected as a whole: one has ten fields instead of eleven, one lacks its
    // last closing quote and one has no quotes. A rejected track keeps its defaults, and
    // IsFromSite is true by default. In the accepted rows a rating of 300 keeps its low byte, 300
    // - 256 = 44, and the word "what" leaves IsFromSite true.
    struct TCase {
        const char *Line;
        bool Empty;
        int64_t Duration;
        int Rating;
        bool FromSite, Favorite;
    } Cases[] = {
        {R"("a.mp3","A","T","61000","k","","c","3","True","False")", true, 0, 0, true, false},
        {R"("a.mp3","A","T","61000","k","","c","3","True","False","False)", true, 0, 0, true, false},
        {R"(a.mp3,A,T,61000,k,,c,3,True,False,False)", true, 0, 0, true, false},
        {"", true, 0, 0, true, false},
        // Extra fields are ignored; words in any case, numbers for Booleans, bad numbers as 0.
        {R"("a.mp3","A","T","x","k","","c","300","0","TRUE","no","extra","more")", false, 0, 300 % 256, false,
         true},
        {R"("a.mp3","A","T","5","k","","c","-","what","7","False")", false, 5, 0, true, true},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Line);
        TLibraryTrack T;
        T.LoadFromString(QString::fromUtf8(C.Line));
        EXPECT_EQ(T.IsEmpty(), C.Empty);
        EXPECT_EQ(T.Duration, C.Duration);
        EXPECT_EQ(T.Rating, C.Rating);
        EXPECT_EQ(T.IsFromSite, C.FromSite);
        EXPECT_EQ(T.IsFavorites, C.Favorite);
    }
}

TEST(LibraryTrack, CategoriesTitlesAndHashNames)
{
    TLibraryTrack T;
    T.Categories = QStringLiteral("genre=rock;mood=happy");
    // Setting a category removes its old values and appends the new ones, so genre=rock goes and
    // mood=happy moves to the front.
    T.SetCategoryValues(QStringLiteral("genre"), {QStringLiteral("pop"), QStringLiteral("jazz")});
    EXPECT_EQ(T.Categories, QStringLiteral("mood=happy;genre=pop;genre=jazz"));
    EXPECT_EQ(T.GetCategoryValues(QStringLiteral("genre")),
              (QStringList{QStringLiteral("pop"), QStringLiteral("jazz")}));

    // With no title set, the name loses its folder and its extension. The dot in dir.x must not be
    // taken for the start of the extension.
    T.FileName = QStringLiteral("dir.x/a.mp3");
    EXPECT_EQ(T.GetTitleStr(), QStringLiteral("a"));
    T.Title = QStringLiteral("Song");
    EXPECT_EQ(T.GetTitleStr(), QStringLiteral("Song"));
    T.Author = QStringLiteral("Ann");
    EXPECT_EQ(T.GetTitleStr(), QStringLiteral("Ann - Song"));

    // The hash covers file name, author and title joined by ||, and the extension is put back
    // afterwards. The accented letter becomes one question mark, not one for each of its UTF-8
    // bytes.
    T.FileName = QStringLiteral("a.mp3");
    T.Title = QStringLiteral("Sóng");
    // Letters outside ASCII count as question marks.
    EXPECT_EQ(
        T.GetHashFileName(),
        QString::fromLatin1(QCryptographicHash::hash("a.mp3||Ann||S?ng", QCryptographicHash::Md5).toHex()) +
            QStringLiteral(".mp3"));
}

// Knows "utf16" and "utf8bom"; any other name gives UTF-8 without a byte order mark.
void WriteText(const QString &Path, const QString &Text, const char *Encoding)
{
    QByteArray Bytes;
    if (QByteArray(Encoding) == "utf16") {
        QStringEncoder E(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        Bytes = E(Text);
    } else if (QByteArray(Encoding) == "utf8bom") {
        Bytes = "\xEF\xBB\xBF" + Text.toUtf8();
    } else {
        Bytes = Text.toUtf8();
    }
    testsupport::WriteFileBytes(Path, Bytes);
}

class LibraryFolder : public ::testing::Test
{
protected:
    testsupport::TempDir Dir;
    QString Folder() const { return Dir.path() + u'/'; }
    void SetUp() override
    {
        // Two keys begin with "rock" so that a search can match more than one genre. The Russian
        // section holds a single key, and Moods.dat has none at all, which leaves room to test the
        // fallback to English.
        WriteText(Folder() + QStringLiteral("Genres.dat"),
                  QStringLiteral("[english]\r\nrock=Rock & Roll\r\nrockabilly=Rockabilly\r\npop=Pop\r\n"
                                 "[russian]\r\nrock=Рок\r\n"),
                  "utf8");
        WriteText(Folder() + QStringLiteral("Moods.dat"), QStringLiteral("[english]\r\nhappy=Happy\r\n"),
                  "utf8");
        // Broken: no sections at all, and lines that are not keys.
        WriteText(Folder() + QStringLiteral("Tempo.dat"), QStringLiteral("fast\r\n=\r\n[\r\n"), "utf8");
    }
};

TEST_F(LibraryFolder, LoadsEveryEncodingAndDropsWhatItCannotUse)
{
    // Three of the seven lines survive. A path in the file name drops the track, whether it leads
    // up or into a subfolder, while a path in the cover field only clears the cover. An unknown
    // genre keeps the track with no genre text.
    const QString Lines =
        QStringList{
            Rock,
            QStringLiteral(
                R"("b.mp3","Bo","Rockabilly night","1000","","genre=rockabilly","../x.jpg","0","1","0","1")"),
            QStringLiteral(R"("c.mp3","Cy","Quiet","1000","","genre=unknown","","5","True","True","False")"),
            QStringLiteral(R"("../evil.mp3","E","Out","1000","","","","0","True","False","False")"),
            QStringLiteral(R"("sub/d.mp3","E","Out","1000","","","","0","True","False","False")"),
            QStringLiteral(R"("short","line")"),
            QStringLiteral("not quoted at all"),
        }
            .join(QStringLiteral("\r\n"));
    for (const char *Encoding : {"utf16", "utf8bom", "utf8"}) {
        SCOPED_TRACE(Encoding);
        WriteText(Folder() + QStringLiteral("Tracks.dat"), Lines, Encoding);
        TQorvMusicLibrary L;
        L.LoadFromFolder(Folder(), QStringLiteral("english"), false);
        // An ASSERT, because the lines below index tracks that must exist.
        ASSERT_EQ(L.Count(), 3);
        // The ampersand is doubled because a single one in a caption marks a shortcut key.
        EXPECT_EQ(L.GetTrack(0)->Genre, QStringLiteral("Rock && Roll"));
        EXPECT_TRUE(L.GetTrack(1)->Cover.isEmpty());
        EXPECT_TRUE(L.GetTrack(1)->IsUserTrack);
        EXPECT_TRUE(L.GetTrack(2)->Genre.isEmpty());
        // A broken category file gives an empty category and doesn't stop the others from loading.
        EXPECT_EQ(L.CategoryTempo()->Count(), 0);
        EXPECT_EQ(L.CategoryGenres()->Count(), 3);
    }
    TQorvMusicLibrary Ru;
    Ru.LoadFromFolder(Folder(), QStringLiteral("russian"), false);
    EXPECT_EQ(Ru.GetTrack(0)->Genre, QStringLiteral("Рок"));
    // There is no Russian section for moods, so the English text is used, and the key is found in
    // any case.
    EXPECT_EQ(Ru.CategoryMoods()->GetGUIValue(QStringLiteral("HAPPY")), QStringLiteral("Happy"));

    // The editor keeps only tracks whose file is there.
    testsupport::WriteFileBytes(Folder() + QStringLiteral("Audio/c.mp3"), "x");
    TQorvMusicLibrary Editor;
    Editor.LoadFromFolder(Folder(), QStringLiteral("english"), true);
    // Passing true drops tracks without a file under Audio, and only c.mp3 was given one.
    ASSERT_EQ(Editor.Count(), 1);
    EXPECT_EQ(Editor.GetTrack(0)->FileName, QStringLiteral("c.mp3"));
}

TEST_F(LibraryFolder, SearchesAndSavesBack)
{
    WriteText(
        Folder() + QStringLiteral("Tracks.dat"),
        QStringList{
            Rock, QStringLiteral(R"("b.mp3","Bo","Night","1000","","genre=rockabilly","","0","1","0","1")"),
            QStringLiteral(
                R"("c.mp3","Cy","Loud Rock","1000","","genre=pop","Cover1.jpg","5","True","True","False")")}
            .join(QStringLiteral("\r\n")),
        "utf16");
    TQorvMusicLibrary L;
    L.LoadFromFolder(Folder(), QStringLiteral("english"), false);
    ASSERT_EQ(L.Count(), 3);
    auto Names = [](const TDynArrayOfLibraryTracks &Tracks) {
        QStringList R;
        for (const TLibraryTrack *T : Tracks)
            R << T->FileName;
        return R.join(u',');
    };
    // Limited to genres, the search finds Rock & Roll and Rockabilly but not c.mp3, which has the
    // word only in its title. Without a category, as in the next check, the title counts too.
    EXPECT_EQ(Names(L.SearchTracks(L.CategoryGenres(), QStringLiteral("rock"))),
              QStringLiteral("a.mp3,b.mp3"));
    EXPECT_EQ(Names(L.SearchTracks(nullptr, QStringLiteral("rock"))), QStringLiteral("a.mp3,b.mp3,c.mp3"));
    // Title, or a category whose text holds the words.
    EXPECT_EQ(Names(L.SearchTracks(QStringLiteral("ROCK"))), QStringLiteral("a.mp3,b.mp3,c.mp3"));
    EXPECT_EQ(Names(L.SearchTracks(QStringLiteral("happy"))), QStringLiteral("a.mp3"));
    EXPECT_TRUE(L.SearchTracks(QString()).empty());
    EXPECT_EQ(Names(L.SearchFavoritesTracks()), QStringLiteral("c.mp3"));
    EXPECT_EQ(Names(L.SearchUserTracks()), QStringLiteral("b.mp3"));
    // Text that isn't a number reads as rating 0, which only b.mp3 has; the others have 3 and 5.
    EXPECT_EQ(Names(L.SearchUserRating(QStringLiteral("x"))), QStringLiteral("b.mp3"));
    // The argument is reduced to its file name and matched in any case, but the stored cover must
    // already be in lower case. Cover1.jpg is therefore not found, while cover1.jpg is found at
    // index 2.
    EXPECT_EQ(L.CheckCoverFileName(QStringLiteral("/some/where/Cover1.JPG")), -1);
    L.GetTrack(2)->Cover = QStringLiteral("cover1.jpg");
    EXPECT_EQ(L.CheckCoverFileName(QStringLiteral("/some/where/Cover1.JPG")), 2);

    TQorvMusicLibrary Other;
    // The other library takes copies: the flags it sets don't reach this library's track, which
    // still saves as the original line at the end. The second call finds the track already present
    // and marks it, so the count stays 1.
    Other.SetUserTracks({L.GetTrack(0)});
    Other.SetFavoritesTracks({L.GetTrack(0)});
    ASSERT_EQ(Other.Count(), 1);
    EXPECT_TRUE(Other.GetTrack(0)->IsUserTrack && Other.GetTrack(0)->IsFavorites);
    EXPECT_FALSE(Other.GetTrack(0)->IsFromSite);

    // The order becomes c, a, b, and the reload below must show that saving kept it.
    EXPECT_TRUE(L.MoveTrack(2, 0));
    L.SaveToFolder(Folder());
    const QByteArray Saved = testsupport::ReadFileBytes(Folder() + QStringLiteral("Tracks.dat"));
    ASSERT_TRUE(Saved.startsWith("\xFF\xFE"));
    TQorvMusicLibrary Again;
    Again.LoadFromFolder(Folder(), QStringLiteral("english"), false);
    ASSERT_EQ(Again.Count(), 3);
    EXPECT_EQ(Again.GetTrack(0)->FileName, QStringLiteral("c.mp3"));
    // The saved line still has genre=rock, so the display text put in by loading never reaches the
    // file.
    EXPECT_EQ(Again.GetTrack(1)->SaveToString(), Rock);
}

// An entry has the form index/caption\count, where index and count may be absent. 3/Rock\12 gives
// 3, Rock and 12. A part that is absent or isn't a number gives -1, and the caption is still cut
// out cleanly, as x/Rock\y shows.
TEST(LibraryEntries, IndexCaptionCount)
{
    struct TCase {
        const char *Entry;
        int Index;
        const char *Caption;
        int Count;
    } Cases[] = {
        {"3/Rock\\12", 3, "Rock", 12}, {"3/Rock", 3, "Rock", -1}, {"x/Rock\\y", -1, "Rock", -1},
        {"Rock", -1, "Rock", -1},      {"", -1, "", -1},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Entry);
        const QString E = QString::fromUtf8(C.Entry);
        EXPECT_EQ(GetEntryIndex(E), C.Index);
        EXPECT_EQ(GetEntryCaption(E), QString::fromUtf8(C.Caption));
        EXPECT_EQ(GetEntryCount(E), C.Count);
    }
}

} // namespace
