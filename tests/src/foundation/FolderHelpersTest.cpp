/*
 * Exercises mask searches, folder copying, GUID text and short paths on temporary folders. The
 * copy test is one long sequence: each step reuses the source and destination left by the one
 * before, so its steps cannot be reordered freely. Copy results are checked twice, by the returned
 * code and by the bytes on disk.
 */
#include "src/foundation/FolderHelpers.h"
#include "common/TestSupport.h"
#include "platform/rtl/StringList.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

using testsupport::WriteFileBytes;

using testsupport::ReadFileBytes;

TEST(FolderHelpers, MasksAndListings)
{
    testsupport::TempDir dir;
    // A folder that fits the mask must not count as a file here, yet FileMaskExists below does
    // accept it.
    QDir(dir.path()).mkdir(QStringLiteral("only.xml"));
    EXPECT_FALSE(FolderHasFiles(dir.path(), "*.xml"));
    EXPECT_FALSE(FolderHasFiles(dir.file("missing"), "*"));
    WriteFileBytes(dir.file("a.xml"), "1");
    WriteFileBytes(dir.file("b.XML"), "2");
    WriteFileBytes(dir.file("c.txt"), "3");
    EXPECT_TRUE(FolderHasFiles(dir.path(), "*.xml"));
    EXPECT_TRUE(FolderHasFiles(dir.path() + "/", "c.*"));

    TStringList list;
    list.Add(QStringLiteral("kept"));
    // The return value counts only the files added by this call, while the list keeps its old
    // entries: 1 + 2 = 3. Both a.xml and b.XML match, as the mask ignores case.
    EXPECT_EQ(ListFilesByMask(dir.path() + "/", list, "*.xml"), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], QStringLiteral("kept"));
    EXPECT_EQ(ListFilesByMask(dir.path() + "/", list, "*.none"), 0);
    EXPECT_EQ(list.Count(), 3);

    // This overload is handed an empty pointer and creates the list itself.
    std::unique_ptr<TStringList> made;
    EXPECT_EQ(ListFilesByMask(dir.path() + "/", made, "*.txt"), 1);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ToQStringList(), QStringList{QStringLiteral("c.txt")});

    EXPECT_TRUE(FileMaskExists(dir.file("*.txt")));
    EXPECT_TRUE(FileMaskExists(dir.file("only.xml")));
    EXPECT_FALSE(FileMaskExists(dir.file("*.none")));
    EXPECT_FALSE(FileMaskExists(QString()));
}

TEST(FolderHelpers, CopyFolderTree)
{
    testsupport::TempDir dir;
    const QString src = dir.file("src"), dst = dir.file("dst");
    // A missing source has its own result, and the destination must not be created on the way.
    EXPECT_EQ(CopyFolderTree(src, dst, true), cftSourceMissing);
    EXPECT_FALSE(QFileInfo::exists(dst));

    QDir().mkpath(src + "/sub/deeper");
    WriteFileBytes(src + "/top.txt", "new top");
    WriteFileBytes(src + "/sub/inner.txt", "new inner");
    WriteFileBytes(src + "/sub/deeper/leaf.txt", "leaf");
    EXPECT_EQ(CopyFolderTree(src, dst, false), cftDone);
    EXPECT_EQ(ReadFileBytes(dst + "/sub/deeper/leaf.txt"), "leaf");

    // The flag replaces files of the top folder only.
    WriteFileBytes(dst + "/top.txt", "old top");
    WriteFileBytes(dst + "/sub/inner.txt", "old inner");
    EXPECT_EQ(CopyFolderTree(src, dst, false), cftDone);
    EXPECT_EQ(ReadFileBytes(dst + "/top.txt"), "old top");
    EXPECT_EQ(CopyFolderTree(src + "/", dst + "/", true), cftDone);
    EXPECT_EQ(ReadFileBytes(dst + "/top.txt"), "new top");
    EXPECT_EQ(ReadFileBytes(dst + "/sub/inner.txt"), "old inner");

    // Failures reach the caller: a file that cannot be written, a destination that cannot be made.
    const QString blocked = dir.file("blocked");
    // A folder named like the file to be written makes that one copy fail. The rest is still
    // copied, so cftCopyFailed can leave a partly filled destination.
    QDir().mkpath(blocked + "/top.txt");
    EXPECT_EQ(CopyFolderTree(src, blocked, true), cftCopyFailed);
    EXPECT_EQ(ReadFileBytes(blocked + "/sub/inner.txt"), "new inner");
    WriteFileBytes(dir.file("plain"), "x");
    EXPECT_EQ(CopyFolderTree(src, dir.file("plain/inside"), true), cftCopyFailed);

    // A destination inside the source is not copied into itself.
    EXPECT_EQ(CopyFolderTree(src, src + "/sub/copy", false), cftDone);
    EXPECT_EQ(ReadFileBytes(src + "/sub/copy/top.txt"), "new top");
    EXPECT_FALSE(QFileInfo::exists(src + "/sub/copy/sub/copy"));
}

TEST(FolderHelpers, GuidsAndShortPaths)
{
    const QString g = NewGuidString();
    ASSERT_EQ(g.size(), 36);
    // The text has groups of 8, 4, 4, 4 and 12 digits without braces, which puts the hyphens at
    // these places.
    for (int i : {8, 13, 18, 23})
        EXPECT_EQ(g[i], QLatin1Char('-'));
    EXPECT_EQ(g, g.toUpper());
    EXPECT_NE(NewGuidString(), g);

    testsupport::TempDir dir;
    const QString file = dir.file("Видео.mp4");
    WriteFileBytes(file, "x");
    // An existing file gives its full path back as UTF-8, and a missing one an empty result.
    EXPECT_EQ(GetShortPathAnsi(file), file.toUtf8());
    EXPECT_TRUE(GetShortPathAnsi(dir.file("missing.mp4")).isEmpty());
}

} // namespace
