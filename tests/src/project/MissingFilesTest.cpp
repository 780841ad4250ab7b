/*
 * Takes one missing-file list through its life: paths are checked in, a folder search relinks one
 * of them, and the other is relinked by hand. The steps share that list, so later expectations
 * depend on the calls before them. Files made in a temporary directory decide which paths count as
 * missing.
 */
#include "src/project/MissingFiles.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{
// Opening for writing is enough to create an empty file. ASSERT_TRUE needs a function that returns
// void.
void Touch(const QString &Path)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(MissingFileList, KeepsEveryMissingPathUntilFound)
{
    TempDir dir;
    const QString here = dir.file(QStringLiteral("here.png"));
    Touch(here);
    const QString a = dir.file(QStringLiteral("old/a.mp4")), b = dir.file(QStringLiteral("old/b.mp3"));

    TMissingFileList files;
    EXPECT_FALSE(files.Check(here));
    EXPECT_FALSE(files.Check(QString()));
    EXPECT_TRUE(files.Check(a));
    EXPECT_TRUE(files.Check(b));
    EXPECT_TRUE(files.Check(a)); // named twice, listed once
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files.MissingCount(), 2);
    EXPECT_EQ(files.Resolve(a), a);
    EXPECT_EQ(files.Resolve(here), here);
    EXPECT_FALSE(files.Modified());

    // A folder that holds only one of them relinks only that one.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("new")));
    Touch(dir.file(QStringLiteral("new/b.mp3")));
    EXPECT_EQ(files.RelinkFromFolder(dir.file(QStringLiteral("new"))), 1);
    EXPECT_EQ(files.Resolve(b), dir.file(QStringLiteral("new/b.mp3")));
    EXPECT_FALSE(files.IsMissing(b));
    EXPECT_TRUE(files.IsMissing(a));
    EXPECT_EQ(files.Resolve(a), a);
    EXPECT_TRUE(files.Modified());
    // An empty folder name relinks nothing, so a is still missing for the manual relink below.
    EXPECT_EQ(files.RelinkFromFolder(QString()), 0);

    files.Relink(files.IndexOf(a), here);
    EXPECT_EQ(files.MissingCount(), 0);
    EXPECT_EQ(files.Resolve(a), here);
}
