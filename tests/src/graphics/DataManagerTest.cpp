// Folder manager and file search: relative and absolute paths, lookups in the folder lists,
// searching, clearing and copying between folders.
#include "platform/rtl/FileUtils.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqUtils.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{
void Touch(const QString &path)
{
    QDir().mkpath(ExtractFileDir(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// A manager over a base, an advance and a temp folder in a fresh temporary folder.
struct Folders {
    TempDir dir;
    TVyqManagerFolder m;
    QString base, advance, temp;
    Folders()
    {
        base = dir.file("App/Data/");
        advance = dir.file("User/Templates/");
        temp = dir.file("Work/");
        for (const QString &f : {base, advance, temp})
            QDir().mkpath(f);
        m.mFolderBase->Clear();
        m.mFolderBase->Add(base);
        m.mFolderAdvance->Add(advance);
        m.mFolderTemp->Add(temp);
    }
};
} // namespace

TEST(VyqDataManager, StartsWithTheProgramDataFolder)
{
    TVyqManagerFolder m;
    ASSERT_EQ(m.mFolderBase->Count(), 1);
    EXPECT_TRUE(m.mFolderBase->Strings(0).endsWith(QStringLiteral("/Data/")));
    EXPECT_EQ(m.mFolderAdvance->Count(), 0);
    EXPECT_EQ(m.mFolderTemp->Count(), 0);
    EXPECT_EQ(FolderManager(), FolderManager());
}

TEST(VyqDataManager, ExpandAndCollapseRoundTrip)
{
    Folders f;
    const QString wood = f.base + "Textures/wood.jpg";
    Touch(wood);
    EXPECT_EQ(f.m.PathExpand(wood, {fmffBase}), QStringLiteral("Textures/wood.jpg"));
    EXPECT_EQ(f.m.PathCollapse("Textures/wood.jpg", {fmffBase}), wood);
    EXPECT_EQ(f.m.PathCollapse("Textures\\wood.jpg", {fmffBase}), wood);
    // Windows-style separators of a stored path are turned.
    EXPECT_EQ(f.m.PathExpand(QString(wood).replace('/', '\\'), {fmffBase}),
              QStringLiteral("Textures/wood.jpg"));
    // An absolute path from elsewhere is tried under each folder, the temp list first.
    Touch(f.temp + "old/place/pic.png");
    EXPECT_EQ(f.m.PathCollapse("/old/place/pic.png", {fmffTemp, fmffBase}), f.temp + "old/place/pic.png");
    EXPECT_TRUE(f.m.CheckPath(wood, {fmffBase}));
    EXPECT_FALSE(f.m.CheckPath(wood, {}));
    EXPECT_FALSE(f.m.CheckPath(wood, {fmffTemp, fmffAdvance}));
}

TEST(VyqDataManager, UnmatchedPathsComeBackAsGiven)
{
    Folders f;
    EXPECT_EQ(f.m.PathCollapse("Textures/none.jpg", {fmffBase}), QStringLiteral("Textures/none.jpg"));
    EXPECT_EQ(f.m.PathCollapse("", {fmffBase}), QString());
    // Override gives the first selected folder whether the file exists or not.
    EXPECT_EQ(f.m.PathCollapse("Textures/none.jpg", {fmffAdvance, fmffBase, fmffOverride}),
              f.advance + "Textures/none.jpg");
    // Letter case counts: a differently spelled folder stays absolute.
    const QString other = QString(f.base).replace("/App/", "/APP/") + "a.png";
    EXPECT_EQ(f.m.PathExpand(other, {fmffBase}), other);
}

TEST(VyqDataManager, EnumPathAndEnumExpand)
{
    Folders f;
    QDir().mkpath(f.base + "Masks/round/small");
    QDir().mkpath(f.advance + "Masks/square");
    TStringList list;
    f.m.EnumPath(&list, "Masks", {fmffBase, fmffAdvance, fmffRootFolder});
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], f.advance + "Masks/");
    EXPECT_EQ(list[1], f.base + "Masks/");
    f.m.EnumPath(&list, "Masks", {fmffBase, fmffSubFolder});
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], f.base + "Masks/round/");
    f.m.EnumPath(&list, "Masks", {fmffBase, fmffSubFolder, fmffRecursive});
    EXPECT_EQ(list.Count(), 2);
    f.m.EnumPath(&list, "Nothing", {fmffBase, fmffRootFolder});
    EXPECT_EQ(list.Count(), 0);

    TStringList paths;
    paths.Add(f.base + "b.png");
    paths.Add(f.advance + "B.png");
    paths.Add(f.temp + "a.png");
    paths.Add("/elsewhere/c.png");
    f.m.EnumExpand(&paths, {fmffBase, fmffAdvance, fmffTemp});
    ASSERT_EQ(paths.Count(), 3);
    EXPECT_EQ(paths[0], QStringLiteral("/elsewhere/c.png"));
    EXPECT_EQ(paths[1], QStringLiteral("a.png"));
    EXPECT_EQ(paths[2], QStringLiteral("b.png"));
}

TEST(VyqDataManager, FindFileSearchesBelowTheFolders)
{
    Folders f;
    Touch(f.base + "deep/er/target.jpg");
    Touch(f.advance + "x/target.jpg");
    EXPECT_EQ(f.m.FindFile("Some/Where/target.jpg", {fmffBase, fmffAdvance}), f.advance + "x/target.jpg");
    EXPECT_EQ(f.m.FindFile("target.jpg", {fmffBase}), f.base + "deep/er/target.jpg");
    EXPECT_EQ(f.m.FindFile("Target.jpg", {fmffBase}), QString());
    EXPECT_EQ(f.m.FindFile("missing.jpg", {fmffBase, fmffAdvance, fmffTemp}), QString());
}

TEST(VyqDataManager, FindFileListsOwnMatchesBeforeSubfolders)
{
    TempDir dir;
    Touch(dir.file("sub/b.txt"));
    Touch(dir.file("a.txt"));
    Touch(dir.file("c.png"));
    TVyqFindFile find(nullptr);
    find.SetPath(dir.path());
    EXPECT_TRUE(find.Path().endsWith('/'));
    find.SetFileMask("*.txt");
    find.SetInSubFolders(true);
    const TStringList *found = find.SearchForFiles();
    ASSERT_EQ(found->Count(), 2);
    EXPECT_EQ(found->Strings(0), dir.file("a.txt"));
    EXPECT_EQ(found->Strings(1), dir.file("sub/b.txt"));
    find.SetInSubFolders(false);
    EXPECT_EQ(find.SearchForFiles()->Count(), 1);
}

TEST(VyqDataManager, CleanerReportsTheListsItCleared)
{
    Folders f;
    Touch(f.temp + "a/b.txt");
    f.m.mFolderTemp->Add(f.dir.file("Work2/"));
    Touch(f.dir.file("Work2/c.txt"));
    EXPECT_EQ(f.m.Cleaner({fmffTemp}), (TVyqManagerFolderFlag{fmffTemp}));
    EXPECT_FALSE(DirectoryExists(f.temp));
    EXPECT_FALSE(DirectoryExists(f.dir.file("Work2")));
    EXPECT_TRUE(DirectoryExists(f.base));

    TVyqManagerFolder empty;
    empty.mFolderTemp->Clear();
    EXPECT_EQ(empty.Cleaner({fmffTemp}), (TVyqManagerFolderFlag{fmffTemp}));
}

TEST(VyqDataManager, SynchronizationCopiesIntoFoldersThatLackTheFile)
{
    Folders f;
    Touch(f.base + "Music/song.mp3");
    Touch(f.temp + "Music/keep.mp3");
    QFile keep(f.temp + "Music/keep.mp3");
    f.m.Synchronization("Music/song.mp3", {fmffBase}, {fmffTemp, fmffAdvance});
    EXPECT_TRUE(FileExists(f.temp + "Music/song.mp3"));
    EXPECT_EQ(FileSizeByName(f.advance + "Music/song.mp3"), 1);
    // A name that climbs out of the folders is not written anywhere.
    Touch(f.base + "x.mp3");
    f.m.Synchronization("../Escaped/x.mp3", {fmffBase}, {fmffTemp});
    EXPECT_FALSE(FileExists(f.dir.file("Escaped/x.mp3")));
}
