// Files written beside their target: the target is replaced only by a commit, keeps its mode, and a
// part is removed by its object or, after a crash, by the next start.
#include "platform/win/StagedFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/PrivateTemp.h"
#include "platform/win/Windows.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{

// Runs TStagedFile against real folders and reads the results back from disk. The first test walks
// a table that crosses an existing or absent target with a commit or none, looking once while the
// part is alive and again after its destructor, then tries a commit and a constructor that must
// fail. The second builds by hand the folder that a dead process would leave, with links to output
// files, and lets RemoveStaleTempFolders work through it. StagedModeOf and Notes supply what file
// contents cannot show: permission bits and the staged-* entries still present.
mode_t StagedModeOf(const QString &Path)
{
    struct stat st {
    };
    // A failed stat gives 0, which is the mode the "never made" row expects for an absent target.
    // The mask drops the file type bits, so 0100640 reads as 0640.
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The notes of the process's private temporary folder.
QStringList Notes()
{
    // A note is a symbolic link, and Qt lists a link whose target is gone only with QDir::System.
    // Without that flag a note left behind after its part was removed would go uncounted.
    return QDir(GetTempPath())
        .entryList({QStringLiteral("staged-*")}, QDir::Files | QDir::System | QDir::Hidden);
}

} // namespace

TEST(StagedFile, TheTargetChangesOnlyByACommit)
{
    TempDir dir;
    const QString target = dir.file(QStringLiteral("film.mp4"));
    // The mask belongs to the whole process, so it is fixed here and put back after the loop. With
    // 022 a new file gets 0666 less 022, the 0644 that the "made" row expects.
    const mode_t savedMask = ::umask(022);
    const struct {
        const char *Case;
        bool Existing;
        bool Commit;
        // A null array means that no target may exist afterwards; the existence and file count
        // checks below test it with isNull.
        QByteArray After;
        // The old file's 0640 differs from the 0644 the mask would give, so the "replaced" row can
        // tell a kept mode from a default one.
        mode_t Mode;
    } rows[] = {
        {"replaced", true, true, "new", 0640},
        {"kept", true, false, "old", 0640},
        {"made", false, true, "new", 0644},
        {"never made", false, false, QByteArray(), 0},
    };
    for (const auto &row : rows) {
        QFile::remove(target);
        if (row.Existing) {
            WriteFileBytes(target, "old");
            ::chmod(QFile::encodeName(target).constData(), 0640);
        }
        {
            // The inner block ends the object's life before the final checks, so the rows without
            // a commit test the destructor's clean-up.
            TStagedFile part(target);
            const QFileInfo info(part.FileName());
            EXPECT_EQ(info.absolutePath(), QFileInfo(target).absolutePath()) << row.Case;
            EXPECT_TRUE(info.fileName().startsWith(QLatin1Char('.'))) << row.Case;
            EXPECT_EQ(info.suffix(), QStringLiteral("mp4")) << row.Case;
            EXPECT_TRUE(IsStagedFileName(part.FileName())) << row.Case;
            EXPECT_EQ(Notes().size(), 1) << row.Case;
            WriteFileBytes(part.FileName(), "new");
            EXPECT_EQ(ReadFileBytes(target), row.Existing ? QByteArray("old") : QByteArray()) << row.Case;
            if (row.Commit) {
                EXPECT_EQ(part.Commit(), QString()) << row.Case;
            }
        }
        EXPECT_EQ(QFileInfo::exists(target), !row.After.isNull()) << row.Case;
        // Null and empty arrays compare equal, so existence has to be checked separately above.
        EXPECT_EQ(ReadFileBytes(target), row.After) << row.Case;
        EXPECT_EQ(StagedModeOf(target), row.Mode) << row.Case;
        // Nothing else is left in the folder nor noted.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), row.After.isNull() ? 0 : 1)
            << row.Case;
        EXPECT_TRUE(Notes().isEmpty()) << row.Case;
    }
    ::umask(savedMask);

    // A commit that cannot rename says why and removes its part.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("busy.mp4")));
    // A file cannot be renamed over a folder, whatever the user's rights, so this commit fails
    // even for root.
    WriteFileBytes(dir.file(QStringLiteral("busy.mp4/inside")), "x");
    {
        TStagedFile part(dir.file(QStringLiteral("busy.mp4")));
        const QString error = part.Commit();
        EXPECT_TRUE(error.contains(dir.file(QStringLiteral("busy.mp4")))) << error.toStdString();
        // Checked while the object still lives, so the removal is the work of Commit and not of
        // the destructor.
        EXPECT_FALSE(QFileInfo::exists(part.FileName()));
    }
    EXPECT_THROW(TStagedFile(dir.file(QStringLiteral("no/such/folder/film.mp4"))), EInOutError);
}

TEST(StagedFile, ThePartsOfAProcessThatEndedGoAtTheNextStart)
{
    TempDir base;
    TempDir outputs;
    const QString parent = PrivateTempParent(base.path());
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    // Linux hands out process ids below pid_max, so no running process can have this number. The
    // fallback is the kernel's upper limit for 64-bit systems.
    const qint64 max = pidMax.open(QIODevice::ReadOnly) ? pidMax.readAll().trimmed().toLongLong() : 4194304;
    const QString dead = parent + QLatin1Char('/') + QString::number(max) + QStringLiteral("-a1b2c3");
    ASSERT_TRUE(QDir().mkpath(dead));

    const struct {
        const char *Name;
        // Whether the output file outlives the clean-up. The two removed names have six characters
        // after "part-"; "short" has five, so that file stays.
        bool Kept;
    } rows[] = {
        {".film.part-Ab12Cd.mp4", false},
        {".clip.part-Zz99Yy", false},
        // Not a part's name: a note changed to point elsewhere removes nothing.
        {"film.mp4", true},
        {".film.part-short.mp4", true},
    };
    int n = 0;
    for (const auto &row : rows) {
        const QString file = outputs.file(QLatin1String(row.Name));
        WriteFileBytes(file, "data");
        // The link lies in the dead process's folder and points at the output file, numbered
        // staged-0, staged-1 and so on to keep the names apart.
        ASSERT_TRUE(QFile::link(file, dead + QStringLiteral("/staged-") + QString::number(n++)));
    }
    RemoveStaleTempFolders(base.path());
    // The folder goes even though two of its notes were not acted on.
    EXPECT_FALSE(QFileInfo::exists(dead));
    for (const auto &row : rows)
        EXPECT_EQ(QFileInfo::exists(outputs.file(QLatin1String(row.Name))), row.Kept) << row.Name;
}
