#include "platform/rtl/Streams.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

QString SystemErrorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Largest single read/write handed to the system.
constexpr int64_t MaxChunk = 1 << 30;

} // namespace

// ---- TStream ----

QString TStream::FailureText(bool writing) const
{
    return writing ? QStringLiteral("Stream write error") : QStringLiteral("Stream read error");
}

void TStream::ReadBuffer(void *buffer, int64_t count)
{
    if (count < 0 || Read(buffer, count) != count)
        throw EReadError(FailureText(false));
}

void TStream::WriteBuffer(const void *buffer, int64_t count)
{
    if (count < 0 || Write(buffer, count) != count)
        throw EWriteError(FailureText(true));
}

int64_t TStream::Position()
{
    return Seek(0, soCurrent);
}

void TStream::SetPosition(int64_t pos)
{
    Seek(pos, soBeginning);
}

int64_t TStream::Size()
{
    const int64_t pos = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

int64_t TStream::CopyFrom(TStream *source, int64_t count)
{
    if (source == nullptr)
        throw EStreamError(QStringLiteral("No source stream"));
    if (count == 0) {
        source->SetPosition(0);
        count = source->Size();
    }
    if (count < 0)
        throw EReadError(QStringLiteral("Stream read error"));
    constexpr int64_t BufSize = 1 << 16;
    QByteArray buf(static_cast<qsizetype>(std::min(count, BufSize)), Qt::Uninitialized);
    int64_t left = count;
    while (left > 0) {
        const int64_t n = std::min(left, BufSize);
        source->ReadBuffer(buf.data(), n);
        WriteBuffer(buf.constData(), n);
        left -= n;
    }
    return count;
}

// ---- TFileStream ----

TFileStream::TFileStream(const QString &fileName, uint16_t mode) : FFileName(fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const bool create = (mode & 0xFF00) == fmCreate;
    const bool exclusive = create && (mode & fmExclusive) != 0;
    const uint16_t share = mode & 0x00F0;
    auto fail = [&](const QString &reason) {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = -1;
        if (create)
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
    };
    int flags = O_CLOEXEC;
    bool writing = true;
    if (create) {
        flags |= O_RDWR | O_CREAT;
        if (exclusive)
            flags |= O_EXCL | O_NOFOLLOW;
    } else {
        switch (mode & 0x0003) {
        case fmOpenWrite:
            flags |= O_WRONLY;
            break;
        case fmOpenReadWrite:
            flags |= O_RDWR;
            break;
        default:
            flags |= O_RDONLY;
            writing = false;
            break;
        }
    }
    // A pipe without a writer would hold a reader in open(): the open does not wait, the reads do.
    FHandle = ::open(path.constData(), writing ? flags : flags | O_NONBLOCK, 0666);
    if (FHandle < 0)
        fail(SystemErrorText(errno));
    // A folder opens for reading on Linux; as a stream it is an error.
    struct stat st {
    };
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode))
        fail(SystemErrorText(EISDIR));
    if (!writing && ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK) != 0)
        fail(SystemErrorText(errno));
    int lock = 0;
    if (share == fmShareExclusive)
        lock = LOCK_EX;
    else if (share == fmShareDenyWrite || share == fmShareDenyRead)
        lock = LOCK_SH;
    else if (share == fmShareCompat)
        lock = writing ? LOCK_EX : LOCK_SH;
    if (lock != 0 && ::flock(FHandle, lock | LOCK_NB) != 0)
        fail(errno == EWOULDBLOCK ? QStringLiteral("The file is in use by another process.")
                                  : SystemErrorText(errno));
    // Truncate only once the lock is held, so a file in use is not emptied under its owner.
    if (create && !exclusive && ::ftruncate(FHandle, 0) != 0)
        fail(SystemErrorText(errno));
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

int64_t TFileStream::Read(void *buffer, int64_t count)
{
    int64_t done = 0;
    auto *p = static_cast<char *>(buffer);
    while (done < count) {
        const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(std::min(count - done, MaxChunk)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void *buffer, int64_t count)
{
    int64_t done = 0;
    const auto *p = static_cast<const char *>(buffer);
    while (done < count) {
        const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(std::min(count - done, MaxChunk)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that moves nothing without an error means the device is full.
            FWriteError = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    return done;
}

QString TFileStream::FailureText(bool writing) const
{
    QString text = TStream::FailureText(writing) + QStringLiteral(" on \"%1\"").arg(FFileName);
    if (writing && FWriteError != 0)
        text += QStringLiteral(". ") + SystemErrorText(FWriteError);
    return text;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(FHandle, static_cast<off_t>(offset), whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

void TFileStream::SetSize(int64_t newSize)
{
    if (newSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0)
        throw EStreamError(QStringLiteral("Cannot set the size of \"%1\". %2")
                               .arg(FFileName, SystemErrorText(newSize < 0 ? EINVAL : errno)));
    if (Position() > newSize)
        Seek(newSize, soBeginning);
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void *buffer, int64_t count)
{
    const int64_t n = std::clamp<int64_t>(FData.size() - FPosition, 0, std::max<int64_t>(count, 0));
    if (n > 0) {
        std::memcpy(buffer, FData.constData() + FPosition, static_cast<size_t>(n));
        FPosition += n;
    }
    return n;
}

int64_t TMemoryStream::Write(const void *buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    const int64_t end = FPosition + count;
    // The bytes about to be written need no zeroing; only a gap before the position does.
    if (end > FData.size())
        Resize(end, FPosition);
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = 0;
    if (origin == soCurrent)
        base = FPosition;
    else if (origin == soEnd)
        base = FData.size();
    // A position past the end is allowed (a later write fills the gap with zeros); before the start is not.
    FPosition = std::max<int64_t>(0, base + offset);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize)
{
    if (newSize < 0)
        throw EStreamError(QStringLiteral("Invalid stream size (%1)").arg(newSize));
    Resize(newSize, newSize);
    if (FPosition > newSize)
        FPosition = newSize;
}

void TMemoryStream::Resize(int64_t newSize, int64_t zeroEnd)
{
    const qsizetype old = FData.size();
    try {
        FData.resize(static_cast<qsizetype>(newSize));
    } catch (const std::bad_alloc &) {
        throw EOutOfMemory(QStringLiteral("Out of memory while expanding memory stream"));
    }
    zeroEnd = std::min(zeroEnd, newSize);
    if (zeroEnd > old)
        std::memset(FData.data() + old, 0, static_cast<size_t>(zeroEnd - old));
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::Swap(TMemoryStream &Other) noexcept
{
    FData.swap(Other.FData);
    std::swap(FPosition, Other.FPosition);
}

void TMemoryStream::LoadFromFile(const QString &fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&f);
}

void TMemoryStream::LoadFromStream(TStream *stream)
{
    stream->SetPosition(0);
    const int64_t count = stream->Size();
    SetSize(count);
    FPosition = 0;
    if (count > 0)
        stream->ReadBuffer(FData.data(), count);
}

void TMemoryStream::SaveToFile(const QString &fileName)
{
    TFileStream f(fileName, fmCreate);
    SaveToStream(&f);
}

void TMemoryStream::SaveToStream(TStream *stream)
{
    if (!FData.isEmpty())
        stream->WriteBuffer(FData.constData(), FData.size());
}

// ---- TBytesStream ----

TBytesStream::TBytesStream(const QByteArray &bytes)
{
    FData = bytes;
}
