#include "platform/win/StagedFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char NotePrefix[] = "staged-";

// The process's file mode mask, read without changing it (umask() would, for every thread).
mode_t CurrentUmask()
{
    if (FILE *f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 022;
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(f);
        return mode_t(mask & 0777);
    }
    return 022;
}

} // namespace

bool IsStagedFileName(const QString &Path)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.part-[A-Za-z0-9]{6}(\\.[^/]*)?$"));
    return pattern.match(QFileInfo(Path).fileName()).hasMatch();
}

TStagedFile::TStagedFile(const QString &Target) : FTarget(QFileInfo(Target).absoluteFilePath())
{
    const QFileInfo info(FTarget);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                                        QStringLiteral(".part-XXXXXX") + suffix);
    const int fd = ::mkostemps(name.data(), int(QFile::encodeName(suffix).size()), O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(QStringLiteral("Cannot create a file in \"%1\". %2")
                              .arg(info.absolutePath(), SysErrorMessage(errno)));
    ::close(fd);
    FFileName = QFile::decodeName(name);

    // The note is a link to the part in the private temporary folder; without that folder the part
    // is only removed by this object.
    try {
        const QString tag = FFileName.mid(FFileName.size() - suffix.size() - 6, 6);
        const QString folder = GetTempPath();
        for (int i = 0; i < 100 && FNote.isEmpty(); ++i) {
            const QString note =
                folder + QLatin1String(NotePrefix) + tag + (i == 0 ? QString() : QString::number(i));
            if (::symlink(name.constData(), QFile::encodeName(note).constData()) == 0)
                FNote = note;
            else if (errno != EEXIST)
                break;
        }
    } catch (const Exception &) {
        LogSwallowedException("TStagedFile.Create");
    }
}

TStagedFile::~TStagedFile()
{
    if (!FCommitted)
        Discard();
}

void TStagedFile::Discard()
{
    if (!FFileName.isEmpty())
        ::unlink(QFile::encodeName(FFileName).constData());
    if (!FNote.isEmpty())
        ::unlink(QFile::encodeName(FNote).constData());
    FNote.clear();
}

QString TStagedFile::Commit()
{
    if (FCommitted)
        return QString();
    const QByteArray part = QFile::encodeName(FFileName);
    const QByteArray target = QFile::encodeName(FTarget);
    QString error;
    const int fd = ::open(part.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = SysErrorMessage(errno);
    } else {
        // The rename must not become visible before the data it names.
        struct stat old {
        };
        const mode_t mode = ::stat(target.constData(), &old) == 0 ? mode_t(old.st_mode & 07777)
                                                                  : mode_t(0666 & ~CurrentUmask());
        if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
            error = SysErrorMessage(errno);
        ::close(fd);
    }
    if (error.isEmpty() && ::rename(part.constData(), target.constData()) != 0)
        error = SysErrorMessage(errno);
    if (!error.isEmpty()) {
        Discard();
        return QStringLiteral("Cannot write \"%1\". %2").arg(FTarget, error);
    }
    FCommitted = true;
    if (!FNote.isEmpty())
        ::unlink(QFile::encodeName(FNote).constData());
    FNote.clear();
    return QString();
}

void RemoveStagedFilesNotedIn(const QString &Folder)
{
    const QByteArray folder = QFile::encodeName(Folder);
    DIR *dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return;
    QList<QByteArray> parts;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, NotePrefix, sizeof NotePrefix - 1) != 0)
            continue;
        char target[4096];
        const ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target - 1);
        if (n <= 0)
            continue;
        target[n] = '\0';
        parts.append(QByteArray(target, qsizetype(n)));
    }
    ::closedir(dir);
    for (const QByteArray &part : parts) {
        // Only a part of ours: a regular file of this user with a part's name, never what a changed
        // link might point at.
        struct stat st {
        };
        if (IsStagedFileName(QFile::decodeName(part)) && ::lstat(part.constData(), &st) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(part.constData());
    }
}
