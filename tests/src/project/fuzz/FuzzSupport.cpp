/*
 * Keeps one temporary folder per process in two function-local statics: the folder object and its
 * path with a trailing slash. The set-up call fills both and points the environment there. The
 * input writer and the path accessor only use the stored path, so set-up must come first; until
 * then the path is empty.
 */
#include "tests/src/project/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace fuzzsupport
{

namespace
{

std::unique_ptr<QTemporaryDir> &Folder()
{
    static std::unique_ptr<QTemporaryDir> Dir;
    return Dir;
}

QString &FolderPath()
{
    static QString Path;
    return Path;
}

} // namespace

void SetUpPrivateFolder()
{
    // A second call leaves the existing folder and the environment as they are.
    if (Folder())
        return;
    Folder() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvel-fuzz-XXXXXX"));
    if (!Folder()->isValid())
        std::abort();
    FolderPath() = Folder()->path() + QLatin1Char('/');
    for (const char *Sub : {"tmp", "config", "data", "cache", "runtime"})
        QDir().mkpath(FolderPath() + QLatin1String(Sub));
    // Qt accepts a runtime folder only when it is the owner's alone.
    QFile::setPermissions(FolderPath() + QStringLiteral("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The environment is changed only after the folders exist, so no reader is pointed at a path
    // that is not there.
    qputenv("TMPDIR", (FolderPath() + QStringLiteral("tmp")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (FolderPath() + QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (FolderPath() + QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (FolderPath() + QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (FolderPath() + QStringLiteral("runtime")).toLocal8Bit());
}

const QString &PrivateFolder()
{
    return FolderPath();
}

QString WriteInput(const QString &Name, const QByteArray &Bytes)
{
    const QString Path = FolderPath() + Name;
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    // A short write aborts too, since the reader would otherwise be given something other than the
    // input.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Bytes) != Bytes.size())
        std::abort();
    return Path;
}

} // namespace fuzzsupport

// Font configuration keeps its caches to the end of the process on purpose; that is not a leak of
// the readers.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
