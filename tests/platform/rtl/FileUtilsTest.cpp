/*
 * Checks the file routines in two ways: path routines as pure text work on tables of strings, and
 * the rest on real files in a temporary folder made for each test. Files get their Unix modes
 * through chmod, because the copy, search and read-only checks depend on them. Search() runs a
 * whole FindFirst, FindNext, FindClose round and hands back names with their attributes, so the
 * tests can compare sets whatever order the folder is read in.
 */
#include "platform/rtl/FileUtils.h"
#include "common/TestSupport.h"
#include "platform/rtl/DateTime.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;

namespace
{

// Opening for writing empties a file that exists, so a second call replaces the content. The file
// closes on return, so the bytes are there for the next step.
void MakeFile(const QString &path, const QByteArray &bytes = QByteArray("x"))
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

using testsupport::ReadFileBytes;

// Name -> attributes of every entry a search returns.
QMap<QString, int32_t> Search(const QString &pattern, int32_t attr)
{
    QMap<QString, int32_t> found;
    TSearchRec sr;
    // 0 means an entry was found. FindClose is called only after a FindFirst that succeeded.
    if (FindFirst(pattern, attr, sr) == 0) {
        do
            found.insert(sr.Name, sr.Attr);
        while (FindNext(sr) == 0);
        FindClose(sr);
    }
    return found;
}

} // namespace

TEST(FileUtils, PathRoutinesAcceptBothDelimiters)
{
    struct Case {
        const char *path;
        const char *name, *filePath, *dir, *ext, *drive;
    };
    // The name starts after the last delimiter of either kind. The folder loses its closing
    // delimiter unless it is a root, so "C:\a.txt" gives "C:\" but "C:\Video\README" gives
    // "C:\Video". A colon splits the path only after a drive letter, and a dot in a folder name,
    // as in "/a.b/c", starts no extension.
    const Case cases[] = {
        {"/home/u/clip.final.MP4", "clip.final.MP4", "/home/u/", "/home/u", ".MP4", ""},
        {"Data\\ClearTemplate.brtz", "ClearTemplate.brtz", "Data\\", "Data", ".brtz", ""},
        {"C:\\Video\\README", "README", "C:\\Video\\", "C:\\Video", "", "C:"},
        {"C:\\a.txt", "a.txt", "C:\\", "C:\\", ".txt", "C:"},
        {"C:a.txt", "a.txt", "C:", "C:", ".txt", "C:"},
        {"/a.b/c", "c", "/a.b/", "/a.b", "", ""},
        {"/root.txt", "root.txt", "/", "/", ".txt", ""},
        {"dir/.hidden", ".hidden", "dir/", "dir", ".hidden", ""},
        {"clip 12:30.mp4", "clip 12:30.mp4", "", "", ".mp4", ""}, // a colon is part of a Linux name
        {"\\\\server\\share\\x.avi", "x.avi", "\\\\server\\share\\", "\\\\server\\share", ".avi",
         "\\\\server\\share"},
        {"folder/", "", "folder/", "folder", "", ""},
        {"", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(ExtractFileName(p), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(ExtractFilePath(p), QString::fromUtf8(c.filePath)) << c.path;
        EXPECT_EQ(ExtractFileDir(p), QString::fromUtf8(c.dir)) << c.path;
        EXPECT_EQ(ExtractFileExt(p), QString::fromUtf8(c.ext)) << c.path;
        EXPECT_EQ(ExtractFileDrive(p), QString::fromUtf8(c.drive)) << c.path;
    }

    EXPECT_EQ(ChangeFileExt(QStringLiteral("a/b.c/name.avi"), QStringLiteral(".mp4")),
              QStringLiteral("a/b.c/name.mp4"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("a.b/name"), QStringLiteral(".txt")),
              QStringLiteral("a.b/name.txt"));
    // Only the last extension is replaced, and an empty one removes it.
    EXPECT_EQ(ChangeFileExt(QStringLiteral("x.tar.gz"), QString()), QStringLiteral("x.tar"));
    EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    // A backslash at the end counts as a delimiter already, so no slash is added.
    EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("Data\\")), QStringLiteral("Data\\"));
    EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("/tmp/")), QStringLiteral("/tmp"));
    EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("Data\\")), QStringLiteral("Data"));
    EXPECT_EQ(NormalizePath(QStringLiteral("Data\\Sub\\a.png")), QStringLiteral("Data/Sub/a.png"));
    EXPECT_EQ(ExpandFileName(QStringLiteral("/a/b/../c/./d.txt")), QStringLiteral("/a/c/d.txt"));
    // A relative path is taken from the current folder, and its closing slash is kept.
    EXPECT_EQ(ExpandFileName(QStringLiteral("x/")), QDir::currentPath() + QStringLiteral("/x/"));
}

TEST(FileUtils, FileAndFolderOperations)
{
    TempDir dir;
    const QString base = IncludeTrailingPathDelimiter(dir.path());
    const QString deep = base + QStringLiteral("a/b/c");
    // Makes a, a/b and a/b/c in one call. CreateDir below reports failure for a folder that is
    // already there.
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_FALSE(CreateDir(deep));

    const QString src = base + QStringLiteral("a/src.bin");
    MakeFile(src, QByteArray("payload"));
    ::chmod(QFile::encodeName(src).constData(), 0640);
    EXPECT_TRUE(FileExists(src));
    EXPECT_EQ(FileSizeByName(src), 7);
    EXPECT_EQ(FileSizeByName(base + QStringLiteral("none")), -1);
    // A folder has no size here: it gives -1, just as a missing file does.
    EXPECT_EQ(FileSizeByName(deep), -1);

    TDateTime age = 0;
    EXPECT_TRUE(FileAge(src, age));
    EXPECT_NEAR(age, Now(), 1.0 / 24 / 60); // within a minute
    EXPECT_FALSE(FileAge(base + QStringLiteral("none"), age));

    const QString dst = base + QStringLiteral("a/b/dst.bin");
    // The last argument forbids replacing a file. It makes no difference here, as the target does
    // not exist yet, but it makes the same call fail further down.
    EXPECT_TRUE(CopyFile(src, dst, true));
    EXPECT_EQ(ReadFileBytes(dst), QByteArray("payload"));
    struct stat st {
    };
    ::stat(QFile::encodeName(dst).constData(), &st);
    // The copy takes over the permission bits of its source, set to 0640 above.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    MakeFile(src, QByteArray("changed"));
    EXPECT_FALSE(CopyFile(src, dst, true)); // kept
    EXPECT_EQ(ReadFileBytes(dst), QByteArray("payload"));
    EXPECT_TRUE(CopyFile(src, dst, false)); // replaced
    EXPECT_EQ(ReadFileBytes(dst), QByteArray("changed"));
    EXPECT_FALSE(CopyFile(base + QStringLiteral("none"), dst, false));
    EXPECT_FALSE(CopyFile(src, deep, false)); // a folder is never replaced
    // The failed copies must leave no further visible file beside the target.
    EXPECT_EQ(QDir(base + QStringLiteral("a/b")).entryList(QDir::Files), QStringList({"dst.bin"}));

    // The system's own rename would replace the target without a word, so the routine has to
    // refuse by itself.
    EXPECT_FALSE(RenameFile(src, dst)); // an existing target stays
    const QString moved = base + QStringLiteral("moved.bin");
    EXPECT_TRUE(RenameFile(src, moved));
    EXPECT_FALSE(FileExists(src));

    // DeleteFile leaves folders alone, and it fails for a file already deleted.
    EXPECT_FALSE(DeleteFile(deep));
    EXPECT_TRUE(DeleteFile(moved));
    EXPECT_FALSE(DeleteFile(moved));
    // a/b still holds dst.bin and the folder c, while c itself is empty and can go.
    EXPECT_FALSE(RemoveDir(base + QStringLiteral("a/b"))); // not empty
    EXPECT_TRUE(RemoveDir(deep));
    EXPECT_FALSE(DirectoryExists(deep));
}

TEST(FileUtils, FindFirstAttributeMasksAndPatterns)
{
    TempDir dir;
    const QString base = IncludeTrailingPathDelimiter(dir.path());
    // One entry for each kind the attribute masks tell apart: plain, hidden, read-only, folder and
    // pipe, with mixed case and a name without a dot for the patterns.
    MakeFile(base + QStringLiteral("Clip.MP4"), QByteArray("12345"));
    MakeFile(base + QStringLiteral("photo.png"));
    MakeFile(base + QStringLiteral("README"));
    MakeFile(base + QStringLiteral(".hidden.png"));
    MakeFile(base + QStringLiteral("locked.txt"));
    ::chmod(QFile::encodeName(base + QStringLiteral("locked.txt")).constData(), 0444);
    QDir().mkdir(base + QStringLiteral("Sub.png"));
    ::mkfifo(QFile::encodeName(base + QStringLiteral("pipe")).constData(), 0600);

    using Names = QSet<QString>;
    auto names = [](const QMap<QString, int32_t> &m) { return Names(m.keyBegin(), m.keyEnd()); };

    // "*.*" matches README too, though it has no dot. The read-only file comes back without
    // faReadOnly in the mask, but hidden files, folders and the pipe need their own bits.
    EXPECT_EQ(names(Search(base + QStringLiteral("*.*"), faArchive)),
              Names({"Clip.MP4", "photo.png", "README", "locked.txt"}));
    EXPECT_EQ(names(Search(base + QStringLiteral("*"), faAnyFile)),
              Names({".", "..", "Clip.MP4", "photo.png", "README", ".hidden.png", "locked.txt", "Sub.png",
                     "pipe"}));
    // The mask adds kinds to the plain files and does not narrow the search to them, so photo.png
    // is found along with the folder.
    EXPECT_EQ(names(Search(base + QStringLiteral("*.png"), faDirectory)), Names({"photo.png", "Sub.png"}));
    EXPECT_EQ(names(Search(base + QStringLiteral("*.png"), faHidden)), Names({"photo.png", ".hidden.png"}));
    EXPECT_EQ(names(Search(base + QStringLiteral("*.mp4"), 0)), Names({"Clip.MP4"})); // wildcards ignore case
    EXPECT_EQ(names(Search(base + QStringLiteral("?hoto.*"), 0)), Names({"photo.png"}));
    EXPECT_EQ(names(Search(base + QStringLiteral("pipe"), faSysFile)), Names({"pipe"}));
    // Even an exact name does not bring back a special file unless the mask asks for it.
    EXPECT_TRUE(Search(base + QStringLiteral("pipe"), faArchive).isEmpty());

    const auto all = Search(base + QStringLiteral("*"), faAnyFile);
    EXPECT_EQ(all.value(QStringLiteral("Sub.png")), faDirectory);
    EXPECT_EQ(all.value(QStringLiteral(".hidden.png")), faHidden | faArchive);
    EXPECT_EQ(all.value(QStringLiteral("pipe")), faSysFile);
    // The attribute follows the owner's write bit.
    EXPECT_EQ(all.value(QStringLiteral("locked.txt")), faReadOnly | faArchive);

    TSearchRec sr;
    ASSERT_EQ(FindFirst(base + QStringLiteral("Clip.MP4"), faAnyFile, sr), 0);
    EXPECT_EQ(sr.Size, 5);
    EXPECT_NEAR(sr.Time, Now(), 1.0 / 24 / 60);
    // An exact name matches one entry, so the next step finds nothing.
    EXPECT_NE(FindNext(sr), 0);
    FindClose(sr);
    EXPECT_NE(FindFirst(base + QStringLiteral("*.avi"), faAnyFile, sr), 0);
    EXPECT_NE(FindFirst(base + QStringLiteral("nowhere/*"), faAnyFile, sr), 0);
}

TEST(FileUtils, AFileIsReadOnlyByItsModeAlsoForTheSuperUser)
{
    TempDir dir;
    const QString base = IncludeTrailingPathDelimiter(dir.path());
    // Mode 0444 has no write bit and counts as read-only for everyone, the superuser included.
    // Mode 0464 lets the group write but not the owner: an ordinary user who made the file gets
    // true, the superuser false.
    const struct {
        const char *Name;
        mode_t Mode; // 0: not made
        bool ReadOnly;
    } rows[] = {
        {"writable.mp4", 0644, false}, {"group-writable.mp4", 0464, ::geteuid() != 0},
        {"read-only.mp4", 0444, true}, {"no-rights.mp4", 0000, true},
        {"missing.mp4", 0, false},
    };
    for (const auto &row : rows) {
        const QString file = base + QLatin1String(row.Name);
        // Two rows have mode 0, so the name tells the file without rights from the one that is not
        // made. The mode is set after writing, as the file could not be opened for writing
        // afterwards.
        if (row.Mode != 0 || QLatin1String(row.Name) == QLatin1String("no-rights.mp4")) {
            MakeFile(file, QByteArray("data"));
            ::chmod(QFile::encodeName(file).constData(), row.Mode);
        }
        EXPECT_EQ(FileIsReadOnly(file), row.ReadOnly) << row.Name;
    }
    // A folder is not reported as read-only, and neither is a missing file.
    EXPECT_FALSE(FileIsReadOnly(dir.path()));
}
