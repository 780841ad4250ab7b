#include "platform/win/PrivateTemp.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString CleanBase(const QString &Base)
{
    const QString base = Base.isEmpty() ? QDir::tempPath() : Base;
    // A base reached through a link is named by its real path, so comparisons of canonical paths
    // find files inside the folder.
    const QString real = QFileInfo(base).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(base) : real;
}

// Opens the per-user folder (made 0700 when missing) when it is a real folder of this user; its
// mode is narrowed to 0700 when it was wider. -1 otherwise, with errno set.
int OpenUserFolder(const QByteArray &Folder)
{
    if (::mkdir(Folder.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    // O_NOFOLLOW: a link planted at the name is refused rather than followed.
    const int fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// The pid at the start of a process folder's name ("<pid>-..."), or 0.
int64_t PidOfFolder(const char *Name)
{
    int64_t pid = 0;
    const char *p = Name;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > INT32_MAX)
            return 0;
    }
    return p != Name && *p == '-' ? pid : 0;
}

bool ProcessRuns(int64_t Pid)
{
    // EPERM: the pid is taken by a process of another user; its folder is not this user's to judge.
    return ::kill(pid_t(Pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString PrivateTempParent(const QString &Base)
{
    return CleanBase(Base) + QStringLiteral("/quorvel-") + QString::number(::geteuid());
}

TPrivateTempFolder::TPrivateTempFolder(const QString &Base) : FOwner(::getpid())
{
    const QString base = CleanBase(Base);
    const QString parent = PrivateTempParent(base);
    const QString pid = QString::number(FOwner);
    QByteArray name;
    const int fd = OpenUserFolder(QFile::encodeName(parent));
    if (fd >= 0) {
        ::close(fd);
        name = QFile::encodeName(parent + QLatin1Char('/') + pid + QStringLiteral("-XXXXXX"));
    } else {
        // Someone else holds the per-user name: a folder of our own beside it is as private.
        name = QFile::encodeName(parent + QLatin1Char('-') + pid + QStringLiteral("-XXXXXX"));
    }
    if (::mkdtemp(name.data()) == nullptr)
        throw EInOutError(QStringLiteral("Cannot make a private temporary folder in \"%1\". %2")
                              .arg(base, SysErrorMessage(errno)));
    FPath = QFile::decodeName(name) + QLatin1Char('/');
}

TPrivateTempFolder::~TPrivateTempFolder()
{
    if (FPath.isEmpty() || ::getpid() != FOwner)
        return;
    // Links inside are removed themselves; their targets stay.
    QDir(FPath).removeRecursively();
}

void RemoveStaleTempFolders(const QString &Base)
{
    const QByteArray parent = QFile::encodeName(PrivateTempParent(Base));
    const int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    DIR *dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    QStringList stale;
    const int64_t self = ::getpid();
    while (const dirent *entry = ::readdir(dir)) {
        const int64_t pid = PidOfFolder(entry->d_name);
        if (pid <= 0 || pid == self || ProcessRuns(pid))
            continue;
        struct stat entrySt {
        };
        if (::fstatat(::dirfd(dir), entry->d_name, &entrySt, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(entrySt.st_mode))
            stale.append(QFile::decodeName(parent) + QLatin1Char('/') + QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    for (const QString &folder : stale) {
        // The output parts the dead process was writing beside their targets go with it.
        RemoveStagedFilesNotedIn(folder);
        QDir(folder).removeRecursively();
    }
}
