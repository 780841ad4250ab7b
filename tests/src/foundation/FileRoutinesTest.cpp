/*
 * Runs the file and folder routines against real temporary folders and compares their results with
 * exact lists, texts and return values. Each test that touches the disk builds its own tree, so
 * the tests do not depend on each other's files. Within a test the order matters, as later checks
 * rely on files, folders and list contents left by earlier steps. Two tests also change state
 * shared by the whole process, the number format and the application fonts, and put it back before
 * they end.
 */
#include "src/foundation/FileRoutines.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace
{

// Creates or empties the file and fills it with the given number of bytes. The parent folder must
// already exist, or the open fails.
void Touch(const QString &path, int size = 0)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(size, 'x'));
}

QStringList Lines(const TStringList &list)
{
    return list.ToQStringList();
}

TEST(FileRoutines, NamesAndExtensions)
{
    // Only the last extension is cut, so clip.final.mp4 keeps its inner dot, and a name whose sole
    // dot comes first is left empty. Backslashes separate folders as well, whatever the platform.
    const std::pair<const char *, const char *> names[] = {
        {"/video/clip.final.mp4", "clip.final"}, {"/video/README", "README"}, {"/video/.hidden", ""},
        {"C:\\Video\\clip.mp4", "clip"},         {"clip.MP4", "clip"},
    };
    for (const auto &[path, name] : names)
        EXPECT_EQ(ExtractFileNameWithoutExt(QString::fromUtf8(path)), name) << path;

    // These counts pin the lists: adding or removing an extension means changing the number here
    // too.
    EXPECT_EQ(ImageExtensions().size(), 24);
    EXPECT_EQ(VideoExtensions().size(), 47);
    EXPECT_EQ(AudioExtensions().size(), 5);
    EXPECT_TRUE(HasVideoExtension(QStringLiteral("/A/B.MP4")));
    EXPECT_TRUE(HasVideoExtension(QStringLiteral("/A/b.c.webm")));
    EXPECT_FALSE(HasImageExtension(QStringLiteral("x.jpe")));
    EXPECT_TRUE(HasImageExtension(QStringLiteral("x.JPEG")));
    EXPECT_TRUE(HasAudioExtension(QStringLiteral("song.Flac")));
    EXPECT_FALSE(HasAudioExtension(QStringLiteral("flac")));
    EXPECT_TRUE(HasExtensionIn(QStringLiteral("a.TXT"), {".log", ".txt"}));

    qputenv("QV_TEST_VAR", "/some/where");
    EXPECT_EQ(ExpandEnvironmentStr(QStringLiteral("%QV_TEST_VAR%/x")), "/some/where/x");
    EXPECT_FALSE(ExpandEnvironmentStr(QStringLiteral("%AppData%")).contains(QLatin1Char('%')));
}

TEST(FileRoutines, NaturalOrder)
{
    // Runs of digits compare as numbers, so clip2 comes before clip10 although '1' sorts before
    // '2' as text. At equal value the run with more leading zeros comes first, as x01y shows. Case
    // and outer spaces are ignored, and an underscore equals a space. The twenty-digit number does
    // not fit 64 bits and must still compare as the larger one.
    const struct {
        const char *a, *b;
        int32_t order;
    } cases[] = {
        {"clip2", "clip10", -1},
        {"clip10", "clip2", 1},
        {"a_b", "a b", 0},
        {"x01y", "x1y", -1},
        {"ABC", "abc", 0},
        {" abc ", "abc", 0},
        {"", "a", -1},
        {"a", "", 1},
        {"img1.jpg", "img1.png", -1},
        {"a", "ab", -1},
        {"99999999999999999999", "1", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NaturalCompareText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.order)
            << c.a << " vs " << c.b;
}

TEST(FileRoutines, FolderListings)
{
    testsupport::TempDir dir;
    for (const char *n : {"img10.jpg", "img2.jpg", "img1.jpg", "notes.txt", "clip.MP4"})
        Touch(dir.file(n));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // A folder with a picture's extension shows whether entries are sorted out by type or by name.
    QDir(dir.path()).mkdir(QStringLiteral("album.jpg"));

    TStringList folders, files;
    // The listing replaces what the list held, so this entry must be gone afterwards.
    files.Add(QStringLiteral("stale"));
    // A limit of -1 means no limit. The two flags after it keep pictures and videos; with both off
    // nothing is filtered, which is why notes.txt appears.
    ASSERT_TRUE(ListFolderContents(dir.path(), &folders, &files, -1, false, false));
    EXPECT_EQ(Lines(folders), QStringList({"album.jpg", "sub"}));
    EXPECT_EQ(Lines(files), QStringList({"clip.MP4", "img1.jpg", "img2.jpg", "img10.jpg", "notes.txt"}));

    // Filters apply to folders too; without a folder list folders go to the file list.
    ASSERT_TRUE(ListFolderContents(dir.path(), nullptr, &files, -1, true, false));
    EXPECT_EQ(Lines(files), QStringList({"album.jpg", "img1.jpg", "img2.jpg", "img10.jpg"}));
    // With both flags set, a file passes if it matches either kind. As a folder list is given
    // again, album.jpg goes there and not among the files.
    ASSERT_TRUE(ListFolderContents(dir.path(), &folders, &files, -1, true, true));
    EXPECT_EQ(Lines(files), QStringList({"clip.MP4", "img1.jpg", "img2.jpg", "img10.jpg"}));

    ASSERT_TRUE(ListFolderContents(dir.path(), &folders, &files, 2, false, false));
    EXPECT_EQ(files.Count(), 2);

    ListSubfolders(dir.path(), &folders);
    EXPECT_EQ(Lines(folders), QStringList({"album.jpg", "sub"}));
    folders.Add(QStringLiteral("x"));
    // A missing folder fails before the lists are cleared: the two subfolders and the added entry
    // are still there.
    EXPECT_FALSE(ListFolderContents(dir.file("missing"), &folders, nullptr, -1, false, false));
    EXPECT_EQ(folders.Count(), 3);

    Touch(dir.file("sub/deep.mov"));
    TStringList found;
    // Unlike the folder listing, this search appends to the list, so the caller has to clear it
    // between searches.
    found.Add(QStringLiteral("kept"));
    FindFilesByExtensions(dir.path(), &found, VideoExtensions(), false);
    EXPECT_EQ(Lines(found), QStringList({"kept", dir.path() + "/clip.MP4"}));
    found.Clear();
    // A link back to the top folder is not followed.
    QFile::link(dir.path(), dir.file("sub/loop"));
    FindFilesByExtensions(dir.path(), &found, VideoExtensions(), true);
    // Sorting keeps the check independent of the order in which the folders are walked.
    found.Sort();
    EXPECT_EQ(Lines(found), QStringList({dir.path() + "/clip.MP4", dir.path() + "/sub/deep.mov"}));
}

TEST(FileRoutines, EmptinessAndSizes)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(IsFolderEmpty(dir.path()));
    // A missing folder counts as empty, whereas a hidden file is enough to make a folder not
    // empty.
    EXPECT_TRUE(IsFolderEmpty(dir.file("missing")));
    Touch(dir.file(".hidden"), 1500);
    EXPECT_FALSE(IsFolderEmpty(dir.path()));
    EXPECT_FALSE(IsFolderEmpty(dir.path() + "/"));

    EXPECT_EQ(GetFileSizeByName(dir.file(".hidden")), 1500);
    EXPECT_EQ(GetFileSizeByName(dir.file("*.hidden")), 1500);
    // -1 marks a missing file, so it can be told from an empty one; a folder gives 0.
    EXPECT_EQ(GetFileSizeByName(dir.file("missing")), -1);
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    EXPECT_EQ(GetFileSizeByName(dir.file("sub")), 0);
}

TEST(FileRoutines, FileSizeTexts)
{
    // The unit changes above 950, not at 1024: 972800 bytes are exactly 950 KB and stay so, while
    // 973824 are 951 KB and become 951 / 1024 = 0.93 MB. GB is the largest unit, so 5 TB read
    // 5120.00 GB.
    const std::pair<int64_t, const char *> cases[] = {
        {0, "0.00 KB"},      {1536, "1.50 KB"},       {972800, "950.00 KB"},
        {973824, "0.93 MB"}, {1073741824, "1.00 GB"}, {5LL << 40, "5120.00 GB"},
    };
    // The separator is global to the process. The checks in between are EXPECT, which do not leave
    // the test, so the restoring line is reached even when one fails.
    const QChar saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = QLatin1Char('.');
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(FormatFileSize(bytes, "KB", "MB", "GB"), text) << bytes;
    // Sizes follow the locale's decimal separator.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_EQ(FormatFileSize(1536, "KB", "MB", "GB"), "1,50 KB");
    FormatSettings.DecimalSeparator = saved;
}

TEST(FileRoutines, FolderTrees)
{
    testsupport::TempDir dir;
    const QString deep = dir.file("a/b/c");
    EXPECT_TRUE(ForceFolderPath(deep));
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(ForceFolderPath(deep + "/"));
    EXPECT_FALSE(ForceFolderPath(QString()));
    Touch(dir.file("a/file"));
    // A plain file in the middle of the path cannot become a folder, so the call reports failure.
    EXPECT_FALSE(ForceFolderPath(dir.file("a/file/x")));

    // The result ends in a slash whether or not the parent does. A taken name gets a suffix
    // counted from 0, so the second choice is Clips_0 and the third Clips_1.
    EXPECT_EQ(GetUniqueFolderPath(dir.path(), "Clips"), dir.path() + "/Clips/");
    QDir(dir.path()).mkdir(QStringLiteral("Clips"));
    EXPECT_EQ(GetUniqueFolderPath(dir.path() + "/", "Clips"), dir.path() + "/Clips_0/");
    QDir(dir.path()).mkdir(QStringLiteral("Clips_0"));
    EXPECT_EQ(GetUniqueFolderPath(dir.path(), "Clips"), dir.path() + "/Clips_1/");

    // A tree with a read-only file, a read-only folder and a link to a folder outside it.
    testsupport::TempDir outside;
    Touch(outside.file("keep.txt"));
    Touch(dir.file("a/b/ro.txt"));
    QFile::setPermissions(dir.file("a/b/ro.txt"), QFile::ReadOwner);
    QFile::link(outside.path(), dir.file("a/link"));
    // This has to come after the file is made, since nothing can be created in a read-only folder.
    // For an ordinary user the delete must lift this protection first, because removing an entry
    // needs write access to its folder.
    QFile::setPermissions(dir.file("a/b"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(DeleteFolderTree(dir.file("a")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("a")));
    EXPECT_TRUE(QFileInfo::exists(outside.file("keep.txt")));

    EXPECT_FALSE(DeleteFolderTree(QStringLiteral("   ")));
    EXPECT_FALSE(DeleteFolderTree(dir.file("missing")));
    Touch(dir.file("plain"));
    EXPECT_FALSE(DeleteFolderTree(dir.file("plain")));
    EXPECT_TRUE(QFileInfo::exists(dir.file("plain")));
}

TEST(FileRoutines, PrivateFonts)
{
    const QString system = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFileInfo::exists(system))
        GTEST_SKIP() << "no font file to test with";
    testsupport::TempDir dir;
    // The upper-case extension checks that fonts are found whatever the case, and readme.txt that
    // other files are passed over.
    ASSERT_TRUE(QFile::copy(system, dir.file("Own.TTF")));
    Touch(dir.file("readme.txt"));

    // Fonts added by this process are the application fonts; their ids count up from 0.
    auto applicationFamilies = [] {
        QStringList all;
        // An id that is not in use yields an empty list, so scanning a fixed range collects just
        // the fonts now loaded.
        for (int id = 0; id < 64; ++id)
            all << QFontDatabase::applicationFontFamilies(id);
        return all;
    };
    // The flag selects the direction: false adds the folder's fonts, true takes them out.
    RegisterPrivateFonts(dir.path() + "/", false);
    EXPECT_EQ(applicationFamilies(), QStringList{QStringLiteral("DejaVu Sans")});
    RegisterPrivateFonts(dir.path() + "/", true);
    EXPECT_TRUE(applicationFamilies().isEmpty());
    // Taking out fonts that are no longer there does nothing.
    RegisterPrivateFonts(dir.path() + "/", true);
}

} // namespace
