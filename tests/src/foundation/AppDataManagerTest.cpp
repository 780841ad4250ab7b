/*
 * Runs the application data manager against real folders below XDG_DATA_HOME, checking how it
 * makes subfolders, copies a shipped tree and remembers files that were deleted. A manager reads
 * DelList.txt when it is made, keeps deletions in DeletingFiles while it lives and writes them
 * back when it is destroyed. The order of construction, deletion and destruction is therefore part
 * of what is tested. The data folder outlives a single test, so tests that depend on its deletions
 * or copied files call ResetDataFolder before they make a manager.
 */
#include "src/foundation/AppDataManager.h"
#include "common/TestSupport.h"
#include "platform/rtl/StringList.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

using testsupport::WriteFileBytes;

using testsupport::ReadFileBytes;

// The result ends in a slash, so relative names are appended to it directly.
QString DataRoot()
{
    // The variable has to be set: without it the path would start at the root of the file system.
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/QORV Software/Quorvel/");
}

// Each test starts without deletions and without the folder it copies into.
void ResetDataFolder(const QString &sub)
{
    // Has to run before a manager is made, because a manager that has already loaded the list
    // would still hold the old names.
    QFile::remove(DataRoot() + QStringLiteral("DelList.txt"));
    QDir(DataRoot() + sub).removeRecursively();
}

// Reading through TStringList takes off the CR LF line ends, so entries compare equal to plain
// file names.
QStringList DelListLines(const QString &appDirectory)
{
    TStringList list;
    list.LoadFromFile(appDirectory + QStringLiteral("DelList.txt"));
    return list.ToQStringList();
}

} // namespace

TEST(AppDataManager, FolderSubfoldersAndFiles)
{
    TAppDataManager manager;
    EXPECT_EQ(manager.AppDirectory, DataRoot());
    EXPECT_TRUE(QFileInfo(manager.AppDirectory).isDir());

    const QString presets = manager.AddPath(QStringLiteral("Presets/Mine/"));
    EXPECT_EQ(presets, manager.AppDirectory + QStringLiteral("Presets/Mine/"));
    EXPECT_TRUE(QFileInfo(presets).isDir());
    EXPECT_EQ(manager.AddFile(QStringLiteral("TempConv/"), QStringLiteral("a.mp4"), true),
              manager.AppDirectory + QStringLiteral("TempConv/a.mp4"));

    // A level that cannot be made (a file stands in the way) falls back as the callers expect.
    WriteFileBytes(manager.AppDirectory + QStringLiteral("blocker"), "x");
    // AddPath falls back to the data folder itself, whereas AddFile returns an empty name, so a
    // caller can tell only the second failure from the result alone.
    EXPECT_EQ(manager.AddPath(QStringLiteral("blocker/sub/")), manager.AppDirectory);
    EXPECT_EQ(manager.AddFile(QStringLiteral("blocker/"), QStringLiteral("x.txt"), false), QString());
    // The source folder holds at least the blocker file, yet the count stays at 1 because the
    // target folder cannot be made.
    EXPECT_EQ(manager.GetCountElements(QStringLiteral("blocker/"), manager.AppDirectory, false), 1);
}

TEST(AppDataManager, CopiesShippedTreeSkippingDeletedFiles)
{
    testsupport::TempDir shipped;
    const QString src = shipped.path() + QLatin1Char('/');
    WriteFileBytes(src + QStringLiteral("a.xml"), "shipped a");
    WriteFileBytes(src + QStringLiteral("Sub/b.xml"), "shipped b");
    // A folder without files shows that folders are counted and copied for themselves, not just as
    // parents of files.
    QDir().mkpath(src + QStringLiteral("Empty"));

    const QString app = QStringLiteral("CopyTest/");
    ResetDataFolder(app);
    const QString a = DataRoot() + app + QStringLiteral("a.xml");
    const QString b = DataRoot() + app + QStringLiteral("Sub/b.xml");
    {
        TAppDataManager manager;
        manager.DeletingFiles->Add(a.toUpper()); // listed in another letter case
        // root + a.xml + (Sub + b.xml) + Empty = 5; a.xml drops out when deletions count.
        EXPECT_EQ(manager.GetCountElements(app, src, false), 5);
        EXPECT_EQ(manager.GetCountElements(app, src, true), 4);

        // Puts the user's file in place before the copy, so that the copy meets an existing
        // target.
        WriteFileBytes(b, "user's b");
        manager.AddPath(app, src, true);
        EXPECT_FALSE(QFileInfo::exists(a));
        EXPECT_EQ(ReadFileBytes(b), QByteArray("user's b")); // never overwritten
        EXPECT_TRUE(QFileInfo(DataRoot() + app + QStringLiteral("Empty")).isDir());

        // With the last argument false the deletion list is ignored, so a.xml comes back although
        // it is still listed.
        manager.AddPath(app, src, false);
        EXPECT_EQ(ReadFileBytes(a), QByteArray("shipped a"));
    }

    testsupport::TempDir empty;
    TAppDataManager manager;
    // A source without entries still counts 1, for the root folder.
    EXPECT_EQ(manager.GetCountElements(QStringLiteral("None/"), empty.path(), true), 1);
}

TEST(AppDataManager, DeleteAppFileRemembersTheName)
{
    ResetDataFolder(QStringLiteral("Del/"));
    TAppDataManager manager;
    const QString file = manager.AddPath(QStringLiteral("Del/")) + QStringLiteral("gone.txt");
    WriteFileBytes(file, "x");

    // The rows run in order on one manager, and the second needs the first to have removed the
    // file. The recorded column tells whether the name is in the list after the call, not whether
    // that call added it.
    const struct {
        QString name;
        bool result;
        bool recorded;
    } cases[] = {
        {file, true, true},
        {file, false, true}, // missing now: not deleted again
        {manager.AppDirectory + QStringLiteral("never.txt"), false, false},
        {QStringLiteral("/proc/self/status"), false, true}, // exists but cannot be deleted
    };
    for (const auto &c : cases) {
        EXPECT_EQ(manager.DeleteAppFile(c.name), c.result) << c.name.toStdString();
        EXPECT_EQ(manager.DeletingFiles->IndexOf(c.name) >= 0, c.recorded) << c.name.toStdString();
    }
    // The two entries are gone.txt and the /proc file; deleting gone.txt twice added no duplicate.
    EXPECT_EQ(manager.DeletingFiles->Count(), 2);
}

TEST(AppDataManager, InstancesMergeTheirDeletions)
{
    const QString delList = DataRoot() + QStringLiteral("DelList.txt");
    ResetDataFolder(QStringLiteral("Merge/"));
    const QString x = DataRoot() + QStringLiteral("Merge/x.txt");
    const QString y = DataRoot() + QStringLiteral("Merge/y.txt");
    WriteFileBytes(x, "x");
    WriteFileBytes(y, "y");

    auto first = std::make_unique<TAppDataManager>();
    auto second = std::make_unique<TAppDataManager>(); // loaded before the first one saves
    EXPECT_TRUE(first->DeleteAppFile(x));
    EXPECT_TRUE(second->DeleteAppFile(y));
    first.reset();
    EXPECT_EQ(DelListLines(DataRoot()), QStringList{x});
    // The second manager never loaded x, so saving has to merge with the file on disk; writing
    // just its own list would lose x.
    second.reset();
    EXPECT_EQ(DelListLines(DataRoot()), (QStringList{x, y}));
    EXPECT_TRUE(ReadFileBytes(delList).contains("\r\n"));

    TAppDataManager third;
    EXPECT_EQ(third.DeletingFiles->Count(), 2);
    // A listed name gives an empty result when deletions count. Without that check the path is
    // returned even though the file is gone.
    EXPECT_EQ(third.AddFile(QStringLiteral("Merge/"), QStringLiteral("y.txt"), true), QString());
    EXPECT_EQ(third.AddFile(QStringLiteral("Merge/"), QStringLiteral("y.txt"), false), y);
}

TEST(AppDataManager, GlobalLifecycle)
{
    AppDataManagerInitialization();
    ASSERT_NE(AppDataManager, nullptr);
    EXPECT_EQ(AppDataManager->AppDirectory, DataRoot());
    // Finalization also has to clear the global pointer, or later code would see a dangling one.
    AppDataManagerFinalization();
    EXPECT_EQ(AppDataManager, nullptr);
}
