// The private temporary folder: its place and mode, links planted at the per-user name, removal
// with its contents, folders left by processes that ended, and the process's own folder.
#include "platform/win/PrivateTemp.h"
#include "common/TestSupport.h"
#include "platform/win/Windows.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;

namespace
{

// Checks the private temporary folder on a real file system: a test builds a throwaway base
// folder, lets the platform code act inside it, then compares names, permission bits and contents
// on disk. Links pointing out of the tree reveal code that follows them. The last two tests form a
// pair. One starts this same binary with kChildMode set in its environment; the other, skipped
// without that variable, prints its folder so that the first can check it after the child has
// exited.
const char *kChildMode = "QV_PRIVATE_TEMP_CHILD";

// The permission bits of Path itself (a link is not followed); -1 when it is missing.
int Mode(const QString &Path)
{
    struct stat st {
    };
    // The mask drops the file type but keeps the setuid, setgid and sticky bits. A plain private
    // folder gives exactly 0700, and an extra special bit breaks the comparison.
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

using testsupport::WriteFileBytes;

using testsupport::ReadFileBytes;

QStringList Entries(const QString &Folder)
{
    // Hidden and System bring in dot files and broken links, so an "empty" result really means
    // nothing was left.
    return QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// The names in Folder, sorted and joined by spaces.
std::string Listing(const QString &Folder)
{
    return Entries(Folder).join(QLatin1Char(' ')).toStdString();
}

QString Canonical(const QString &Path)
{
    // This resolves links in the path and gives an empty string when the path does not exist, so
    // the folder must be there first.
    return QFileInfo(Path).canonicalFilePath();
}

// A process id no process has: ids stay below the system's limit.
int64_t EndedPid()
{
    QFile f(QStringLiteral("/proc/sys/kernel/pid_max"));
    const int64_t max = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    // An unreadable or unparsable limit leaves max at 0 and selects the fallback.
    return max > 0 ? max : 4194304;
}

} // namespace

TEST(PrivateTemp, FolderIsPrivateAndGoesWithItsContents)
{
    TempDir base;
    const QString parent = PrivateTempParent(base.path());
    // The parent is built on the resolved base. For a base that resolves to /tmp/x and effective
    // user 1000 it is /tmp/x/quorvel-1000.
    EXPECT_EQ(parent, Canonical(base.path()) + QStringLiteral("/quorvel-") + QString::number(::geteuid()));
    const QString outside = base.file(QStringLiteral("outside.txt"));
    WriteFileBytes(outside, "keep");
    QString path;
    {
        // The inner scope matters: both folder objects are destroyed at its closing brace, and the
        // checks after it look at what that left on disk.
        TPrivateTempFolder folder(base.path());
        path = folder.Path();
        EXPECT_TRUE(
            path.startsWith(parent + QLatin1Char('/') + QString::number(::getpid()) + QLatin1Char('-')))
            << path.toStdString();
        // Callers append names directly to the path, as the lines below do, so the closing slash
        // is part of the contract.
        EXPECT_TRUE(path.endsWith(QLatin1Char('/')));
        EXPECT_EQ(Mode(parent), 0700);
        EXPECT_EQ(Mode(path), 0700);
        // Both folders carry the same process id, so the part after the dash has to tell them
        // apart.
        TPrivateTempFolder second(base.path());
        EXPECT_NE(second.Path(), path);

        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("sub/deeper")));
        WriteFileBytes(path + QStringLiteral("sub/deeper/file.bin"), "x");
        ASSERT_TRUE(QFile::link(outside, path + QStringLiteral("sub/link.txt")));
        // This link points back at the base, which holds outside.txt and the per-user folder. A
        // removal that descended through it would delete them.
        ASSERT_TRUE(QFile::link(base.path(), path + QStringLiteral("folder-link")));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // Links inside were removed, not followed.
    EXPECT_EQ(ReadFileBytes(outside), QByteArray("keep"));
    EXPECT_EQ(Listing(base.path()), "outside.txt " + QFileInfo(parent).fileName().toStdString());
    // The per-user folder stays for the other copies.
    EXPECT_EQ(Listing(parent), "");
}

TEST(PrivateTemp, PerUserFolderMustBeARealFolderOfThisUser)
{
    enum TPlant { plLinkToFolder, plFile, plWideFolder };
    // A link or a file at the per-user name makes the process folder land beside it. A real folder
    // of this user with mode 0777 is kept in use and tightened to 0700.
    const struct {
        TPlant Plant;
        bool Inside; // the process folder is made inside the per-user folder
    } cases[] = {{plLinkToFolder, false}, {plFile, false}, {plWideFolder, true}};
    for (const auto &c : cases) {
        TempDir base;
        const QString parent = PrivateTempParent(base.path());
        const QString elsewhere = base.file(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        switch (c.Plant) {
        case plLinkToFolder:
            ASSERT_TRUE(QFile::link(elsewhere, parent));
            break;
        case plFile:
            WriteFileBytes(parent, "not a folder");
            break;
        case plWideFolder:
            ASSERT_TRUE(QDir().mkdir(parent));
            // The mode given by mkdir is cut down by the umask, so chmod sets the wide mode
            // explicitly.
            ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), 0777), 0);
            break;
        }
        TPrivateTempFolder folder(base.path());
        const QString pid = QString::number(::getpid());
        if (c.Inside) {
            EXPECT_TRUE(folder.Path().startsWith(parent + QLatin1Char('/') + pid + QLatin1Char('-')));
            EXPECT_EQ(Mode(parent), 0700);
        } else {
            // The fallback uses a dash where the slash would be, for example quorvel-1000-4321-
            // and a suffix for process 4321, directly in the base folder.
            EXPECT_TRUE(folder.Path().startsWith(parent + QLatin1Char('-') + pid + QLatin1Char('-')))
                << folder.Path().toStdString();
        }
        EXPECT_EQ(Mode(folder.Path()), 0700) << c.Plant;
        EXPECT_TRUE(Entries(elsewhere).isEmpty()) << c.Plant;
    }
}

TEST(PrivateTemp, FoldersOfEndedProcessesGoAtStartUp)
{
    TempDir base;
    const QString parent = PrivateTempParent(base.path());
    ASSERT_TRUE(QDir().mkdir(parent));
    const QString outside = base.file(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    WriteFileBytes(outside + QStringLiteral("/kept.txt"), "keep");

    const QString ended = QString::number(EndedPid());
    enum TKind { kFolder, kFile, kLink };
    // Removal needs all of these: a real folder, a name of digits followed by a dash, and an id
    // with no running process. Only the first entry meets them. The parent process's id shows that
    // folders of other live processes stay, and "x" directly after the number shows that the dash
    // is required.
    const struct {
        QString Name;
        TKind Kind;
        bool Kept;
    } entries[] = {
        {ended + QStringLiteral("-a1b2c3"), kFolder, false},
        {QString::number(::getpid()) + QStringLiteral("-d4e5f6"), kFolder, true},
        {QString::number(::getppid()) + QStringLiteral("-g7h8i9"), kFolder, true},
        {QStringLiteral("notes"), kFolder, true},
        {ended + QStringLiteral("x"), kFolder, true},
        {ended + QStringLiteral("-file"), kFile, true},
        {ended + QStringLiteral("-link"), kLink, true},
    };
    for (const auto &e : entries) {
        const QString path = parent + QLatin1Char('/') + e.Name;
        if (e.Kind == kFolder) {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
            WriteFileBytes(path + QStringLiteral("/inner/data.bin"), "d");
            ASSERT_TRUE(
                QFile::link(outside + QStringLiteral("/kept.txt"), path + QStringLiteral("/inner/l")));
        } else if (e.Kind == kFile) {
            WriteFileBytes(path, "f");
        } else {
            ASSERT_TRUE(QFile::link(outside, path));
        }
    }
    RemoveStaleTempFolders(base.path());
    // exists() follows a link to its target, so isSymLink() is added to count a link that is
    // present even if its target is gone.
    for (const auto &e : entries)
        EXPECT_EQ(QFileInfo(parent + QLatin1Char('/') + e.Name).exists() ||
                      QFileInfo(parent + QLatin1Char('/') + e.Name).isSymLink(),
                  e.Kept)
            << e.Name.toStdString();
    EXPECT_EQ(ReadFileBytes(outside + QStringLiteral("/kept.txt")), QByteArray("keep"));

    // A per-user name that links elsewhere is not looked into.
    TempDir other;
    const QString target = other.file(QStringLiteral("target"));
    // The name would qualify as stale, so it survives only if the linked per-user folder is left
    // alone.
    ASSERT_TRUE(QDir().mkpath(target + QLatin1Char('/') + ended + QStringLiteral("-zz")));
    ASSERT_TRUE(QFile::link(target, PrivateTempParent(other.path())));
    RemoveStaleTempFolders(other.path());
    EXPECT_TRUE(QFileInfo(target + QLatin1Char('/') + ended + QStringLiteral("-zz")).isDir());
}

TEST(PrivateTemp, ProcessFolderIsMadeOnFirstUseAndGoesAtExit)
{
    TempDir base;
    // The runtime folder lives in a separate temporary folder, so it cannot show up in the final
    // listing of base.
    TempDir Runtime;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), base.path());
    env.insert(QStringLiteral("QV_KEEP_XDG"), QStringLiteral("1"));
    // Without a runtime folder Qt would make one in the temporary folder.
    const QString runtime = Runtime.file(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkdir(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QString::fromLatin1(kChildMode), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The filter limits the child to its one test, so it does not run this test again and start
    // further children.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PrivateTempChild.ReportsItsFolder")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The id must be taken while the child runs, because QProcess reports 0 once it has finished.
    const int64_t pid = child.processId();
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().constData();

    QString path;
    QString mode;
    // The test framework writes to the same stream, so the two answers are picked out by prefix; 7
    // and 5 are the prefix lengths.
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("FOLDER ")))
            path = line.mid(7).trimmed();
        if (line.startsWith(QStringLiteral("MODE ")))
            mode = line.mid(5).trimmed();
    }
    const QString parent = PrivateTempParent(base.path());
    EXPECT_TRUE(path.startsWith(parent + QLatin1Char('/') + QString::number(pid) + QLatin1Char('-')))
        << output.toStdString();
    EXPECT_EQ(mode, QStringLiteral("700"));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Nothing else was left in the temporary folder the copy was given.
    EXPECT_EQ(Listing(base.path()), QFileInfo(parent).fileName().toStdString());
    EXPECT_EQ(Listing(parent), "");
}

TEST(PrivateTempChild, ReportsItsFolder)
{
    if (qEnvironmentVariableIsEmpty(kChildMode))
        GTEST_SKIP() << "runs as a child process";
    const QString path = GetTempPath();
    // A second call must return the same folder, not make another.
    EXPECT_EQ(GetTempPath(), path);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("a/b")));
    // The file stays behind on purpose, so removal at exit has to cope with a folder that is not
    // empty.
    WriteFileBytes(path + QStringLiteral("a/b/left.bin"), "left behind by the program");
    printf("FOLDER %s\nMODE %o\n", qPrintable(path), Mode(path));
    fflush(stdout);
}
