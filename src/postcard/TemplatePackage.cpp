/*
 * Unpacks template packages: a signature, an entry count, then entries of a name, a size and zlib
 * data or a reference to an earlier entry. UnpackTemplatePackage sends the entries in order
 * through one TPackageWriter, which counts every byte against the limits and remembers what it
 * created, so a failed run can be undone. InstallTemplatePackage unpacks into a temporary folder
 * first and then moves the files to their destination. Below both roots, folders are opened one by
 * one from the parent's descriptor, so a link on the way is refused. Failures travel as
 * exceptions, and descriptors close with their TPackageFd.
 */
#include "src/postcard/TemplatePackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zlib.h>

namespace postcard
{

namespace
{

// The buffer size for reading, inflating and copying, and the most one write call is given. The
// stop flag and the limits are therefore looked at again after at most 256 KiB of output.
constexpr qsizetype kChunk = 256 * 1024;

// A short read counts as an error, so callers can use the whole buffer afterwards. A size of 0
// reads nothing and succeeds.
void ReadExactly(QIODevice &In, char *Data, qint64 Size)
{
    if (Size > 0 && In.read(Data, Size) != Size)
        throw EReadError(QStringLiteral("Stream read error"));
}

// Numbers are stored low byte first whatever the machine: the bytes 2C 01 00 00 give 300.
int32_t ReadInt32(QIODevice &In)
{
    char raw[4];
    ReadExactly(In, raw, 4);
    return qFromLittleEndian<int32_t>(raw);
}

int64_t ReadInt64(QIODevice &In)
{
    char raw[8];
    ReadExactly(In, raw, 8);
    return qFromLittleEndian<int64_t>(raw);
}

// A data size this entry can have: above 0 and within what the package still holds.
void CheckDataSize(QIODevice &In, int64_t Size)
{
    if (Size <= 0)
        throw ETemplatePackageError(QStringLiteral("Package entry of %1 bytes").arg(Size));
    // Compares with what remains instead of adding Size to the position, which could overflow for
    // a huge stored value. With 100 bytes left, 101 is refused.
    if (Size > In.size() - In.pos())
        throw EReadError(QStringLiteral("Stream read error"));
}

// Reads errno, so it must be called before any other system call can change it.
QString PackageSystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An open file or folder, closed with its owner.
class TPackageFd
{
public:
    explicit TPackageFd(int Fd = -1) : FFd(Fd) {}
    ~TPackageFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    // The source is left with -1, so one object alone closes the descriptor.
    TPackageFd(TPackageFd &&Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
    TPackageFd &operator=(TPackageFd &&Other) noexcept
    {
        // The old descriptor passes to Other and is closed when Other goes. In WalkPackageFolders
        // this closes the parent folder as soon as its child has taken over.
        std::swap(FFd, Other.FFd);
        return *this;
    }
    TPackageFd(const TPackageFd &) = delete;
    TPackageFd &operator=(const TPackageFd &) = delete;

    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }

private:
    int FFd;
};

// Makes the folder when it is missing. O_NOFOLLOW is not set here, so the root itself may be a
// link; the refusal of links begins with the components below it.
TPackageFd OpenPackageRoot(const QString &Folder)
{
    if (!QDir().mkpath(Folder))
        throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(Folder));
    TPackageFd fd(::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid())
        throw EInOutError(QStringLiteral("Cannot open folder \"%1\". %2").arg(Folder, PackageSystemError()));
    return fd;
}

int64_t PackageFreeBytes(int Folder)
{
    struct statvfs fs {
    };
    if (::fstatvfs(Folder, &fs) != 0)
        throw EInOutError(QStringLiteral("Cannot read the free disk space. %1").arg(PackageSystemError()));
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes are 4096000 bytes. The product is formed in 64 bits.
    return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
}

ETemplatePackageError PackageLinkError(const QString &Name)
{
    return ETemplatePackageError(QStringLiteral("Package entry name \"%1\" leaves the folder").arg(Name));
}

// A "/"-separated path below a folder, split into its folders and its file name.
struct TPackagePath {
    QStringList Folders;
    QString Leaf;
    QString Relative;
};

// "a/b/c.png" gives the folders a and b and the leaf "c.png"; a bare "c.png" gives no folders, so
// a walk ends at the root itself.
TPackagePath SplitPackagePath(const QString &Relative)
{
    TPackagePath path;
    path.Relative = Relative;
    path.Folders = Relative.split(u'/');
    path.Leaf = path.Folders.takeLast();
    return path;
}

enum class TFolderWalk { Check, Open, Make };

// Walks Folders below the open folder Root one component at a time, never following a link. Check
// stops at the first missing component, Open returns an invalid descriptor there, Make creates it
// and the rest (each new folder added to Made, relative to Root). A component that is a link or no
// folder raises ETemplatePackageError for Name.
TPackageFd WalkPackageFolders(int Root, const QStringList &Folders, TFolderWalk Walk, const QString &Name,
                              std::vector<QString> *Made = nullptr)
{
    // Works on a duplicate, so the caller's Root stays open for the next walk and the result has
    // an owner of its own. With no folders the duplicate is what is returned.
    TPackageFd current(::fcntl(Root, F_DUPFD_CLOEXEC, 0));
    if (!current.Valid())
        throw EInOutError(QStringLiteral("Cannot open a folder. %1").arg(PackageSystemError()));
    QString relative;
    for (const QString &part : Folders) {
        relative += (relative.isEmpty() ? QString() : QStringLiteral("/")) + part;
        const QByteArray encoded = QFile::encodeName(part);
        // O_NOFOLLOW covers just the last component of a path. Opening a single name per step,
        // relative to its parent, extends it to every folder on the way.
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::openat(current.Get(), encoded.constData(), flags);
        if (fd < 0 && errno == ENOENT) {
            // Nothing can stand below a missing folder, so the rest needs no check.
            if (Walk == TFolderWalk::Check)
                break;
            if (Walk == TFolderWalk::Open)
                return TPackageFd();
            // EEXIST means that something else created the name since the openat above. The walk
            // goes on with it but leaves it out of Made, so TakeBack does not try to remove it.
            if (::mkdirat(current.Get(), encoded.constData(), 0777) == 0) {
                if (Made != nullptr)
                    Made->push_back(relative);
            } else if (errno != EEXIST) {
                throw EInOutError(
                    QStringLiteral("Cannot create folder \"%1\". %2").arg(relative, PackageSystemError()));
            }
            // Opened with the same flags as before, so a link that took the name in the meantime
            // is refused too.
            fd = ::openat(current.Get(), encoded.constData(), flags);
        }
        if (fd < 0) {
            // Saved first because the fstatat below may overwrite errno. That call tells a link,
            // which gets PackageLinkError, from the other failures, which are reported with this
            // reason.
            const QString reason = PackageSystemError();
            struct stat st {
            };
            if (::fstatat(current.Get(), encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                throw PackageLinkError(Name);
            throw EInOutError(QStringLiteral("Cannot create folder \"%1\". %2").arg(relative, reason));
        }
        current = TPackageFd(fd);
    }
    return current;
}

// Replaces what stands at Leaf in Folder (a file or a link, which is removed, not followed) by a new
// empty file.
TPackageFd CreatePackageFile(int Folder, const QString &Leaf, const QString &Shown)
{
    // The result of unlinkat is ignored, since a missing file is the usual case. Whatever could
    // not be removed, such as a folder of that name, makes the O_EXCL open below fail.
    const QByteArray encoded = QFile::encodeName(Leaf);
    ::unlinkat(Folder, encoded.constData(), 0);
    TPackageFd fd(
        ::openat(Folder, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.Valid())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(Shown, PackageSystemError()));
    return fd;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped: if 100000 of
// 262144 bytes are taken, 162144 remain. An interrupted call is repeated. A result of 0 is an
// error, as the loop might otherwise never end.
void WritePackageBytes(int Fd, const char *Data, int64_t Size, const QString &Shown)
{
    while (Size > 0) {
        const ssize_t done = ::write(Fd, Data, size_t(std::min<int64_t>(Size, kChunk)));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            throw EWriteError(QStringLiteral("Cannot write \"%1\". %2").arg(Shown, PackageSystemError()));
        Data += done;
        Size -= done;
    }
}

// One unpacking run below its destination: what it may still write, and what it made, so that a
// failed run can take it back.
class TPackageWriter
{
public:
    TPackageWriter(const QString &Folder, const TTemplateUnpackLimits &Limits, const std::atomic<bool> *Stop)
        : FShownRoot(Folder), FRoot(OpenPackageRoot(Folder)), FLimits(Limits), FStop(Stop),
          FTotalLeft(Limits.MaxTotalBytes)
    {
        // The free space is read once and then counted down by Write. With 500 MB free and 200 MB
        // to be kept, this run may write 300 MB.
        FDiskLeft = PackageFreeBytes(FRoot.Get()) - Limits.KeepFreeBytes;
        if (FDiskLeft <= 0)
            throw NoSpace();
    }

    // The new, empty file of an entry, with its folders made.
    TPackageFd Create(const TPackagePath &Path, const QString &Name)
    {
        // FMade is filled during the walk itself, so folders created before a failure further down
        // are known to TakeBack.
        const TPackageFd folder =
            WalkPackageFolders(FRoot.Get(), Path.Folders, TFolderWalk::Make, Name, &FMade);
        TPackageFd file = CreatePackageFile(folder.Get(), Path.Leaf, Shown(Path));
        // Noted as soon as the file exists and before any data is written, so a half-written file
        // is removed as well.
        FWritten.push_back(Path.Relative);
        return file;
    }

    // An earlier entry's file, or an invalid descriptor when there is none.
    TPackageFd OpenSource(const TPackagePath &Path, const QString &Name) const
    {
        // A missing folder, a missing file and a link in the file's place all give an invalid
        // descriptor, which CopyPackageEntry treats as an empty source. A link among the folders
        // still raises.
        const TPackageFd folder = WalkPackageFolders(FRoot.Get(), Path.Folders, TFolderWalk::Open, Name);
        if (!folder.Valid())
            return TPackageFd();
        return TPackageFd(::openat(folder.Get(), QFile::encodeName(Path.Leaf).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    }

    // Writes Size bytes of the entry whose file has EntryBytes so far, within every limit.
    void Write(int Fd, const char *Data, int64_t Size, int64_t EntryBytes, const QString &Shown)
    {
        // Every check comes before the write, so a refused chunk leaves no bytes behind. With
        // MaxEntryBytes at 1000 and 900 written, a chunk of 200 is refused whole. Inflated and
        // copied bytes are what counts, so the small stored size of an entry gives it no more
        // room.
        if (FStop != nullptr && *FStop)
            throw EAbort(QStringLiteral("Operation aborted"));
        if (EntryBytes + Size > FLimits.MaxEntryBytes)
            throw ETemplatePackageError(
                QStringLiteral("Package entry larger than %1 bytes").arg(FLimits.MaxEntryBytes));
        if (Size > FTotalLeft)
            throw ETemplatePackageError(
                QStringLiteral("Package content larger than %1 bytes").arg(FLimits.MaxTotalBytes));
        if (Size > FDiskLeft)
            throw NoSpace();
        WritePackageBytes(Fd, Data, Size, Shown);
        // Lowered after a successful write. Both counters are shared by all entries of the run,
        // copies included.
        FTotalLeft -= Size;
        FDiskLeft -= Size;
    }

    QString Shown(const TPackagePath &Path) const { return FShownRoot + u'/' + Path.Relative; }

    // Removes the files and folders of a run that did not end.
    void TakeBack() noexcept
    {
        // Files go before folders, because a folder can be removed only when it is empty.
        for (auto it = FWritten.rbegin(); it != FWritten.rend(); ++it)
            ::unlinkat(FRoot.Get(), QFile::encodeName(*it).constData(), 0);
        // Newest first: "a" was noted before "a/b", so "a/b" must go before it. A folder that
        // holds anything else fails to be removed and stays.
        for (auto it = FMade.rbegin(); it != FMade.rend(); ++it)
            ::unlinkat(FRoot.Get(), QFile::encodeName(*it).constData(), AT_REMOVEDIR);
    }

private:
    EInOutError NoSpace() const
    {
        return EInOutError(
            QStringLiteral("Not enough free disk space for the template in \"%1\"").arg(FShownRoot));
    }

    // Used in messages; the files themselves are reached through FRoot.
    QString FShownRoot;
    TPackageFd FRoot;
    TTemplateUnpackLimits FLimits;
    // May be null. The flag belongs to the caller and must outlive the writer.
    const std::atomic<bool> *FStop;
    int64_t FTotalLeft;
    int64_t FDiskLeft = 0;
    // Paths relative to FRoot in the order of creation, as in FMade, which TakeBack walks
    // backwards.
    std::vector<QString> FWritten;
    std::vector<QString> FMade;
};

// Inflates Size bytes of In as one zlib stream into the entry's new file.
void InflatePackageEntry(QIODevice &In, int64_t Size, TPackageWriter &Writer, const TPackagePath &Path,
                         const QString &Name)
{
    const TPackageFd out = Writer.Create(Path, Name);
    const QString shown = Writer.Shown(Path);
    // Zeroed so that zlib uses its default allocators and starts without input, which makes the
    // first round of the loop read some.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EZDecompressionError(QStringLiteral("zlib cannot start"));
    std::vector<char> input(kChunk);
    std::vector<char> output(kChunk);
    int64_t left = Size;
    int64_t written = 0;
    try {
        bool ended = false;
        while (!ended) {
            // Refilled when used up and not on every round, since one input chunk can inflate into
            // many output chunks. If nothing is left before the stream's end was seen, the entry
            // is cut short.
            if (z.avail_in == 0) {
                if (left == 0)
                    throw EZDecompressionError(QStringLiteral("The compressed data ends early"));
                // An entry of 600000 bytes is read as 262144, 262144 and 75712.
                const qint64 take = std::min<int64_t>(left, kChunk);
                ReadExactly(In, input.data(), take);
                // Counts the entry's bytes not yet taken from In. Seeking on by this amount after
                // the loop lands on the next entry, even when the stream ended in the middle of
                // the buffer.
                left -= take;
                z.next_in = reinterpret_cast<Bytef *>(input.data());
                z.avail_in = static_cast<uInt>(take);
            }
            z.next_out = reinterpret_cast<Bytef *>(output.data());
            z.avail_out = static_cast<uInt>(output.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR means no progress was possible this time; the next round brings new
            // output space and, if needed, input. Any other code, a request for a preset
            // dictionary included, ends the entry.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw EZDecompressionError(QStringLiteral("Invalid compressed data (%1)").arg(rc));
            const int64_t produced = static_cast<int64_t>(output.size() - z.avail_out);
            Writer.Write(out.Get(), output.data(), produced, written, shown);
            written += produced;
            // Set after the write, so the last chunk is stored before the loop ends.
            ended = rc == Z_STREAM_END;
        }
        inflateEnd(&z);
    } catch (...) {
        // The stream's memory is not released by a destructor, so it is freed here as well before
        // the exception goes on.
        inflateEnd(&z);
        throw;
    }
    // Bytes after the stream's end belong to this entry and are passed over.
    if (left > 0 && !In.seek(In.pos() + left))
        throw EReadError(QStringLiteral("Stream read error"));
}

// Writes the entry's file as a copy of Source's (empty when there is none).
void CopyPackageEntry(TPackageWriter &Writer, const QString &Source, const TPackagePath &Path,
                      const QString &Name)
{
    if (Source == Path.Relative)
        return; // copying a file onto itself leaves it as it is
    // An empty Source comes from a name that TemplateEntryPath refused. In that case, or when the
    // file does not open, the loop is skipped and the new file stays empty.
    const TPackageFd in = Source.isEmpty() ? TPackageFd() : Writer.OpenSource(SplitPackagePath(Source), Name);
    const TPackageFd out = Writer.Create(Path, Name);
    const QString shown = Writer.Shown(Path);
    std::vector<char> buffer(kChunk);
    int64_t written = 0;
    while (in.Valid()) {
        const ssize_t got = ::read(in.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError(QStringLiteral("Cannot read \"%1\"").arg(Source));
        if (got == 0)
            break;
        Writer.Write(out.Get(), buffer.data(), got, written, shown);
        written += got;
    }
}

// The checked path of an entry below its destination.
TPackagePath PackageTarget(const QString &Name)
{
    // Turns the empty result into an exception, so callers receive a path with at least a file
    // name.
    const QString relative = TemplateEntryPath(Name);
    if (relative.isEmpty())
        throw PackageLinkError(Name);
    return SplitPackagePath(relative);
}

void UnpackPackageEntries(QIODevice &In, int32_t Count, TPackageWriter &Writer)
{
    // One name per entry, references included, so a position in this list equals the entry's
    // number counted from 0.
    QStringList names;
    // Declared outside the loop: ReadPackageEntryName leaves it unchanged when fewer than 2 bytes
    // remain. The entry then fails at the latest on its 8-byte size.
    QString name;
    const QString separator = QStringLiteral("^^^");
    const QString copyMark = QStringLiteral("===");
    for (int32_t entry = 0; entry < Count; ++entry) {
        ReadPackageEntryName(In, name);
        // Done before the name is stored or split: "Audio^^^a.mp3" becomes "Audio\a.mp3", which
        // TemplateEntryPath turns into "Audio/a.mp3".
        name.replace(separator, QStringLiteral("\\"));
        names.append(name);
        const qsizetype mark = name.indexOf(copyMark);
        // A name such as "b.png===2" asks for b.png as a copy of the file of entry 2, the third in
        // the package.
        if (mark >= 0) {
            const TPackagePath target = PackageTarget(name.left(mark));
            bool ok = false;
            int32_t index = name.mid(mark + copyMark.size()).toInt(&ok);
            if (!ok)
                index = -1;
            // Just the entries read so far can be named. A later number, or text that is no
            // number, creates no file, and the entry's data is still passed over.
            if (index >= 0 && index < names.size())
                CopyPackageEntry(Writer, TemplateEntryPath(names[index]), target, name);
            // A reference carries a data block too. Its size must be valid, and the block is
            // skipped so that the next name is read from the right place.
            const int64_t size = ReadInt64(In);
            CheckDataSize(In, size);
            if (!In.seek(In.pos() + size))
                throw EReadError(QStringLiteral("Stream read error"));
        } else {
            // Checked before the size is read or a file is created, so a refused name leaves
            // nothing of this entry on disk.
            const TPackagePath target = PackageTarget(name);
            const int64_t size = ReadInt64(In);
            CheckDataSize(In, size);
            InflatePackageEntry(In, size, Writer, target, name);
        }
    }
}

bool IsTemplateMarker(const QString &Relative)
{
    return Relative.endsWith(QLatin1String(".vptex"), Qt::CaseInsensitive);
}

// Moves Leaf from the folder From into the folder To, replacing what stands there. Across file
// systems the file is copied beside its place first, so no half-written file takes it.
void MovePackageFile(int From, int To, const QString &Leaf, const QString &Shown)
{
    const QByteArray encoded = QFile::encodeName(Leaf);
    // Within one file system the rename replaces the old file in a single step. EXDEV is the one
    // failure that leads on to copying.
    if (::renameat(From, encoded.constData(), To, encoded.constData()) == 0)
        return;
    if (errno != EXDEV)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(Shown, PackageSystemError()));
    // Placed in the target folder, so the closing rename stays within one file system and can
    // replace the old file in one step.
    const QString part = Leaf + QStringLiteral(".part");
    const QByteArray encodedPart = QFile::encodeName(part);
    try {
        const TPackageFd in(::openat(From, encoded.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!in.Valid())
            throw EReadError(QStringLiteral("Cannot read \"%1\"").arg(Leaf));
        // Replaces a ".part" file that an earlier run may have left.
        const TPackageFd out = CreatePackageFile(To, part, Shown);
        std::vector<char> buffer(kChunk);
        for (;;) {
            const ssize_t got = ::read(in.Get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw EReadError(QStringLiteral("Cannot read \"%1\"").arg(Leaf));
            if (got == 0)
                break;
            WritePackageBytes(out.Get(), buffer.data(), got, Shown);
        }
        if (::renameat(To, encodedPart.constData(), To, encoded.constData()) != 0)
            throw EFCreateError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(Shown, PackageSystemError()));
    } catch (...) {
        ::unlinkat(To, encodedPart.constData(), 0);
        throw;
    }
}

} // namespace

void ReadPackageEntryName(QIODevice &Package, QString &Name)
{
    // Returns without an error and without touching Name. With 2 or 3 bytes left the length cannot
    // be read, and EReadError is raised.
    if (Package.size() - Package.pos() < 2)
        return;
    const int32_t length = ReadInt32(Package);
    // Checked before the buffer is allocated. The length counts UTF-16 units, so 5 of them take 10
    // bytes.
    if (length < 0 || length > kMaxTemplateEntryNameLength)
        throw ETemplatePackageError(QStringLiteral("Package entry name of %1 characters").arg(length));
    QByteArray raw(qsizetype(length) * 2, Qt::Uninitialized);
    ReadExactly(Package, raw.data(), raw.size());
    Name.resize(length);
    for (int32_t i = 0; i < length; ++i)
        Name[i] = QChar(qFromLittleEndian<char16_t>(raw.constData() + 2 * i));
}

// 0 stands for a file that does not open, has another signature or ends before its count. The
// stored count is returned unchecked, so it can be negative or far above the real number of
// entries.
int32_t TemplatePackageEntryCount(const QString &Package)
{
    QFile in(Package);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    if (in.read(kTemplatePackageSignatureSize) != QByteArray(kTemplatePackageSignature))
        return 0;
    char raw[4];
    if (in.read(raw, 4) != 4)
        return 0;
    return qFromLittleEndian<int32_t>(raw);
}

// Gives a "/"-separated relative path, or an empty string for a refused name. "Audio\a.mp3" passes
// as "Audio/a.mp3", while "../a", "a//b", "a/" and "C:\a" are refused.
QString TemplateEntryPath(const QString &Name)
{
    QString path = Name;
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.startsWith(u'/'))
        return QString();
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        // A ".." would climb out of the folder, a colon could stand for a drive, and a zero
        // character would end the name early in the system calls.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") ||
            part.contains(u':') || part.contains(QChar(0)))
            return QString();
    }
    return path;
}

void UnpackTemplatePackage(const QString &Package, const QString &DstFolder,
                           const TTemplateUnpackLimits &Limits, const std::atomic<bool> *Stop)
{
    QFile in(Package);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Package, in.errorString()));
    QByteArray signature(kTemplatePackageSignatureSize, Qt::Uninitialized);
    ReadExactly(in, signature.data(), signature.size());
    // Another signature ends the call without an exception and before the destination is created,
    // so a normal return does not prove that files were written.
    if (signature != QByteArray(kTemplatePackageSignature))
        return;
    if (in.size() - in.pos() < 4)
        return; // a package that ends after its signature holds nothing
    const int32_t count = ReadInt32(in);
    if (count <= 0)
        return;
    // Tested before the writer exists, so a package with too many entries leaves the destination
    // untouched.
    if (count > Limits.MaxEntries)
        throw ETemplatePackageError(QStringLiteral("Package of %1 entries").arg(count));

    QString root = QDir::fromNativeSeparators(DstFolder);
    // "/tmp/x//" becomes "/tmp/x", while a lone "/" is kept.
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    // Built outside the try block: when the constructor throws, no entry has been written and
    // there is nothing to take back.
    TPackageWriter writer(root, Limits, Stop);
    try {
        UnpackPackageEntries(in, count, writer);
    } catch (...) {
        writer.TakeBack();
        throw;
    }
}

void InstallTemplatePackage(const QString &Package, const QString &DstFolder, const QString &TempFolder,
                            const TTemplateUnpackLimits &Limits, const std::atomic<bool> *Stop)
{
    if (TempFolder.isEmpty() || !QDir().mkpath(TempFolder))
        throw EInOutError(QStringLiteral("No temporary folder for the template"));
    // Its destructor removes the folder with everything still in it, on a normal return as well as
    // on an exception.
    const QTemporaryDir staging(QDir(TempFolder).filePath(QStringLiteral("unpack-XXXXXX")));
    if (!staging.isValid())
        throw EInOutError(
            QStringLiteral("Cannot create a folder in \"%1\". %2").arg(TempFolder, staging.errorString()));
    UnpackTemplatePackage(Package, staging.path(), Limits, Stop);

    std::vector<TPackagePath> files;
    int64_t total = 0;
    // QDir::Hidden is needed for names that begin with a dot, which would otherwise be left behind
    // and deleted with the temporary folder.
    QDirIterator it(staging.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.push_back(SplitPackagePath(QDir(staging.path()).relativeFilePath(path)));
        total += QFileInfo(path).size();
    }
    // A package that held nothing, or had another signature, ends here before the destination is
    // created.
    if (files.empty())
        return;
    // Puts the ".vptex" files last and keeps the order otherwise: a.vptex, b.png, c.png become
    // b.png, c.png, a.vptex. An install that breaks off earlier has then not yet put a new marker
    // in place.
    std::stable_sort(files.begin(), files.end(), [](const TPackagePath &A, const TPackagePath &B) {
        return !IsTemplateMarker(A.Relative) && IsTemplateMarker(B.Relative);
    });

    QString root = QDir::fromNativeSeparators(DstFolder);
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    const TPackageFd from = OpenPackageRoot(staging.path());
    const TPackageFd to = OpenPackageRoot(root);
    struct stat fromStat {
    }, toStat{};
    if (::fstat(from.Get(), &fromStat) != 0 || ::fstat(to.Get(), &toStat) != 0)
        throw EInOutError(QStringLiteral("Cannot read folder \"%1\". %2").arg(root, PackageSystemError()));
    // Copied onto another disk, the files need room there too.
    if (fromStat.st_dev != toStat.st_dev && total > PackageFreeBytes(to.Get()) - Limits.KeepFreeBytes)
        throw EInOutError(QStringLiteral("Not enough free disk space for the template in \"%1\"").arg(root));
    // All destination folders are checked before the first move, so a link among them stops the
    // install while the old files are still in place. Missing folders are not created yet.
    for (const TPackagePath &file : files)
        WalkPackageFolders(to.Get(), file.Folders, TFolderWalk::Check, file.Relative);
    // The last look at the flag. Once the moves begin, a stop request no longer interrupts them.
    if (Stop != nullptr && *Stop)
        throw EAbort(QStringLiteral("Operation aborted"));
    for (const TPackagePath &file : files) {
        const TPackageFd source =
            WalkPackageFolders(from.Get(), file.Folders, TFolderWalk::Open, file.Relative);
        // Missing folders are created here, and an existing one is walked under the same rule
        // against links as in the check above.
        const TPackageFd target =
            WalkPackageFolders(to.Get(), file.Folders, TFolderWalk::Make, file.Relative);
        if (!source.Valid())
            throw EReadError(QStringLiteral("Cannot read \"%1\"").arg(file.Relative));
        MovePackageFile(source.Get(), target.Get(), file.Leaf, root + u'/' + file.Relative);
    }
}

} // namespace postcard
