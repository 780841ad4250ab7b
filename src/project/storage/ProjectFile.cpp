#include "src/project/storage/ProjectFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "src/project/storage/SimploXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The file a save replaces: a link is followed, so the link itself stays.
QString SaveTarget(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : FileName;
}

// The temporary file of a save; remembers whether any write fell short, so a save that lost
// bytes is never put in place even when the caller carries on after the error.
class TSavingStream : public TFileStream
{
public:
    TSavingStream(const QString &FileName, const QString &ATarget)
        : TFileStream(FileName, fmCreate | fmExclusive), Target(ATarget)
    {
        // Held while the save runs and let go when the process ends, however it ends: a later save
        // tells a dead save's file from one another copy is still writing.
        ::flock(Handle(), LOCK_EX | LOCK_NB);
    }
    int64_t Write(const void *buffer, int64_t count) override
    {
        const int64_t written = TFileStream::Write(buffer, count);
        if (written != count)
            Failed = true;
        return written;
    }
    bool Failed = false;
    const QString Target;

protected:
    // The user knows the file saved, not the temporary name it is written under.
    QString FailureText(bool writing) const override
    {
        return TFileStream::FailureText(writing).replace(FileName(), Target);
    }
};

// The rename that ends a save replaces the target whatever its mode: a file the user made
// read-only is refused here as an open for writing would refuse it.
void CheckWritable(const QString &Target)
{
    const QByteArray name = QFile::encodeName(Target);
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(Target, SystemError()));
    // The super-user passes access() whatever the mode: a file with no write permission for anyone
    // is read-only for every user.
    struct stat st {
    };
    if (::stat(name.constData(), &st) == 0 && !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(Target, QString::fromLocal8Bit(std::strerror(EACCES))));
}

void SyncFolder(const QString &Folder)
{
    const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

TProjectFile::TProjectFile() = default;

TProjectFile::~TProjectFile()
{
    CloseFile();
}

void TProjectFile::SetFileName(const QString &Value)
{
    if (Value == FFileName)
        return;
    CloseFile();
    FFileName = Value;
}

void TProjectFile::DiscardTemporary()
{
    if (!FTempName.isEmpty()) {
        QFile::remove(FTempName);
        FTempName.clear();
    }
}

void TProjectFile::CloseFile()
{
    FOwnedStream.reset();
    FFileStream = nullptr;
    DiscardTemporary();
    FAttachMode = false;
    FFileState = pfsClosed;
}

namespace
{

// The temporary files of Target's saves that no running save holds: what a killed save left.
void RemoveDeadSaves(const QString &Target)
{
    const QFileInfo target(Target);
    const QString prefix = QLatin1Char('.') + target.fileName() + QLatin1Char('.');
    const QString suffix = QStringLiteral(".saving");
    QDir folder(target.absolutePath());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix) ||
            name.size() <= prefix.size() + suffix.size())
            continue;
        const QString tag = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        bool hex = false;
        tag.toUInt(&hex, 16);
        const QString path = folder.filePath(name);
        if (!hex || tag.size() > 8)
            continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
    }
}

} // namespace

void TProjectFile::OpenFile(bool ReadOnly, int32_t OffsetFromEnd, bool AutoClose)
{
    CloseFile();
    if (ReadOnly) {
        FFileState = pfsOpen;
        QString text;
        try {
            FOwnedStream = std::make_unique<TFileStream>(FFileName, fmOpenRead | fmShareDenyNone);
            if (!ReadDirectory(FOwnedStream.get(), OffsetFromEnd, text)) {
                FOwnedStream.reset();
                XML->Clear();
                return;
            }
        } catch (const Exception &) {
            LogSwallowedException("TProjectFile.OpenFile", FFileName);
            FOwnedStream.reset();
            XML->Clear();
            return;
        }
        if (AutoClose)
            FOwnedStream.reset();
        FFileStream = FOwnedStream.get();
        XML->LoadFromString(text);
        return;
    }
    const QString target = SaveTarget(FFileName);
    CheckWritable(target);
    const QString temp = ExtractFilePath(target) + QLatin1Char('.') + ExtractFileName(target) +
                         QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate(), 16) +
                         QStringLiteral(".saving");
    FOwnedStream = std::make_unique<TSavingStream>(temp, target);
    FTempName = temp;
    FFileStream = FOwnedStream.get();
    FFileState = pfsOpen;
}

void TProjectFile::AttachStream(TStream *Stream, bool ReadOnly, int32_t OffsetFromEnd, bool AutoClose)
{
    CloseFile();
    FAttachMode = true;
    FFileStream = Stream;
    if (!ReadOnly) {
        FFileState = pfsOpen;
        return;
    }
    QString text;
    bool valid = false;
    try {
        valid = Stream && ReadDirectory(Stream, OffsetFromEnd, text);
    } catch (const Exception &) {
        LogSwallowedException("TProjectFile.AttachStream", FFileName);
        valid = false;
    }
    if (!valid) {
        CloseFile();
        XML->Clear();
        throw EReadError(QStringLiteral("Invalid file header (") + text + QLatin1Char(')'));
    }
    FFileState = pfsOpen;
    if (AutoClose) {
        FFileStream = nullptr;
        FFileState = pfsClosed;
    }
    XML->LoadFromString(text);
}

void TProjectFile::FlushXML()
{
    if (FFileState != pfsOpen || !FFileStream)
        return;
    WriteDirectory(FFileStream);
    if (FTempName.isEmpty())
        return;
    // Complete the save: data on disk first, then the new file takes the old one's place.
    const QString target = SaveTarget(FFileName);
    if (static_cast<TSavingStream *>(FOwnedStream.get())->Failed)
        throw EWriteError(QStringLiteral("Cannot save \"%1\": a write failed").arg(target));
    if (::fsync(FOwnedStream->Handle()) != 0)
        throw EWriteError(QStringLiteral("Cannot save \"%1\": %2").arg(target, SystemError()));
    CheckWritable(target);
    if (QFile::exists(target))
        QFile::setPermissions(FTempName, QFile::permissions(target));
    if (std::rename(QFile::encodeName(FTempName).constData(), QFile::encodeName(target).constData()) != 0)
        throw EWriteError(QStringLiteral("Cannot save \"%1\": %2").arg(target, SystemError()));
    FTempName.clear();
    RemoveDeadSaves(target);
    SyncFolder(ExtractFileDir(target));
}

bool TProjectFile::HoldsContainer(const QString &FileName, const QString &RootName)
{
    try {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
        struct stat st {
        };
        if (::fstat(stream.Handle(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        TProjectFile file;
        file.AttachStream(&stream, true);
        const TElementDocXML *root = file.GetRoot();
        const bool holds = root && root->Name() == RootName;
        file.CloseFile();
        return holds;
    } catch (const Exception &) {
        LogSwallowedException("TProjectFile.HoldsContainer", FileName);
        return false;
    }
}

bool TProjectFile::MayWriteFile(const QString &) const
{
    return FAttachMode || FFileStream || FileExists(FFileName);
}

bool TProjectFile::MayReadFile() const
{
    return FAttachMode || FFileStream || FileExists(FFileName);
}
