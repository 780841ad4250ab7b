/*
 * Writes a set of files into one container file and extracts them again. The container starts with
 * a 12-byte header of version, total size and CRC, followed by records that hold a type, an offset
 * and a size, and for a file also its name and data; the integers are little-endian on every host.
 * Pack lets each block write its own record and fills in the header's size and CRC last. UnPack
 * checks the whole container before the first file is written, then builds one block per record,
 * which reads the rest of that record itself.
 */
#include "src/graphics/VyqPacked.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "src/graphics/VyqCrc32.h"
#include "src/graphics/VyqUtils.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <memory>

VYQ_IMPLEMENT_CLASS(TVyqPackedBlock)
VYQ_IMPLEMENT_CLASS(TVyqPackedBlockFile)
VYQ_IMPLEMENT_CLASS(TVyqPacked)

void RegisterVyqPackedClasses()
{
    RegisterVyqClass(TVyqPacked::StaticClass());
    RegisterVyqClass(TVyqPackedBlock::StaticClass());
    RegisterVyqClass(TVyqPackedBlockFile::StaticClass());
}

namespace
{
constexpr uint32_t kFileBlockType = 0x80000001u;
constexpr int64_t kHeaderSize = 12;
constexpr int64_t kCopyBuffer = 65535;

void WriteUInt32(TStream *s, uint32_t v)
{
    const uint32_t le = qToLittleEndian(v);
    s->WriteBuffer(&le, 4);
}

void WriteInt32(TStream *s, int32_t v)
{
    WriteUInt32(s, uint32_t(v));
}

uint32_t ReadUInt32(TStream *s)
{
    uint32_t v = 0;
    s->ReadBuffer(&v, 4);
    return qFromLittleEndian(v);
}

int32_t ReadInt32(TStream *s)
{
    return int32_t(ReadUInt32(s));
}

// Reads 4 bytes if there are that many left.
bool TryReadUInt32(TStream *s, uint32_t &v)
{
    uint32_t raw = 0;
    if (s->Read(&raw, 4) != 4)
        return false;
    v = qFromLittleEndian(raw);
    return true;
}

QString ReadName(TStream *s, int32_t n)
{
    // The caller must have checked n against the bytes left, since the buffer is allocated before
    // anything is read. Each character is two bytes, low byte first: 41 00 gives A.
    QByteArray bytes(qsizetype(n) * 2, Qt::Uninitialized);
    if (n > 0)
        s->ReadBuffer(bytes.data(), bytes.size());
    QString name(n, Qt::Uninitialized);
    for (int32_t i = 0; i < n; ++i)
        name[i] = QChar(char16_t(uint8_t(bytes[2 * i]) | (uint16_t(uint8_t(bytes[2 * i + 1])) << 8)));
    return name;
}

// Walks the records as UnPack will, checking every length against the file and every stored name,
// so that a damaged or hostile container is refused before anything is written.
bool RecordsAreSound(TStream *s)
{
    const int64_t size = s->Size();
    s->Seek(kHeaderSize, soBeginning);
    for (;;) {
        uint32_t type = 0;
        // Read is used directly because the number of bytes matters: none means a proper end
        // between two records, one to three a type that was cut off.
        const int64_t got = s->Read(&type, 4);
        if (got == 0)
            return true;
        if (got != 4)
            return false;
        type = qFromLittleEndian(type);
        if (type != 0 && type != kFileBlockType)
            return true; // reading stops here; what follows is never extracted
        uint32_t offset = 0, blockSize = 0;
        if (!TryReadUInt32(s, offset) || !TryReadUInt32(s, blockSize))
            return false;
        // A record of type 0 ends after its offset and size, twelve bytes in all, so the next one
        // follows at once.
        if (type == 0)
            continue;
        uint32_t n = 0;
        // n counts UTF-16 units, so with 20 bytes left 10 passes and 11 is refused. This comes
        // before ReadName, which allocates by n; the product is taken in 64 bits so that it cannot
        // overflow.
        if (!TryReadUInt32(s, n) || int32_t(n) < 0 || int64_t(n) * 2 > size - s->Position())
            return false;
        if (!IsSafePackedName(ReadName(s, int32_t(n))))
            return false;
        uint32_t d = 0;
        if (!TryReadUInt32(s, d) || int32_t(d) < 0 || int64_t(d) > size - s->Position())
            return false;
        s->Seek(int64_t(d), soCurrent);
    }
}

// True when a part of Name below OutPath is a symbolic link, which could lead out of the folder.
bool PassesThroughLink(const QString &OutPath, const QString &Name)
{
    // For OutPath out and Name a/b.txt this looks at out/a and out/a/b.txt. OutPath itself is not
    // tested, and parts that do not exist yet are not links.
    QString path = ExcludeTrailingPathDelimiter(NormalizePath(OutPath));
    const QStringList parts = NormalizePath(Name).split(PathDelim, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        path += PathDelim + part;
        if (QFileInfo(path).isSymLink())
            return true;
    }
    return false;
}
} // namespace

int64_t CopyStreamBytes(TStream *Target, TStream *Source, int64_t Count)
{
    // Copies in pieces: 100000 bytes go as 65535 and 34465 when Source delivers in full. An early
    // end of Source or an error stops the copy, and a piece whose write failed is not counted, so
    // callers compare the result with Count.
    QByteArray buffer(int(kCopyBuffer), Qt::Uninitialized);
    int64_t copied = 0;
    try {
        while (Count >= 1) {
            const int64_t n = Source->Read(buffer.data(), std::min(Count, kCopyBuffer));
            if (n <= 0)
                break;
            Target->WriteBuffer(buffer.constData(), n);
            Count -= n;
            copied += n;
        }
    } catch (...) {
        // The caller sees the shortfall in the result.
        LogSwallowedException("CopyStreamBytes");
    }
    return copied;
}

bool IsSafePackedName(const QString &Name)
{
    if (Name.isEmpty() || Name.startsWith(QLatin1Char('/')) || Name.startsWith(QLatin1Char('\\')) ||
        Name.contains(QLatin1Char(':')))
        return false;
    for (const QChar c : Name)
        if (c.unicode() < 0x20)
            return false;
    // Empty parts are kept by split, so a trailing delimiter shows as an empty last part. Only a
    // whole part of two dots is refused; a..b is an ordinary name.
    const QStringList parts = NormalizePath(Name).split(PathDelim);
    if (parts.last().isEmpty())
        return false; // a folder, not a file
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------

bool TVyqPackedBlock::Pack(TStream *Stream)
{
    try {
        mBlockOffset = int32_t(Stream->Position() + mBlockSizeOf);
        WriteInt32(Stream, mBlockType);
        WriteInt32(Stream, mBlockOffset);
        const int64_t sizePos = Stream->Position();
        // Holds the place of the size, which is known only after BlockPack and is filled in below.
        // It counts from its own field to the end of the record: a file block named a.txt with 10
        // bytes of data gives 4 + 4 + 10 + 4 + 10 = 32.
        WriteInt32(Stream, mBlockSize);
        const bool ok = BlockPack(Stream);
        if (ok) {
            const int64_t end = Stream->Position();
            Stream->Seek(sizePos, soBeginning);
            mBlockSize = int32_t(end - sizePos);
            WriteInt32(Stream, mBlockSize);
            Stream->Seek(end, soBeginning);
        }
        return ok;
    } catch (...) {
        LogSwallowedException("TVyqPackedBlock.Pack");
        return false;
    }
}

bool TVyqPackedBlock::BlockPack(TStream *)
{
    return true;
}

bool TVyqPackedBlock::UnPack(TStream *Stream, const QString &OutPath)
{
    try {
        // The type has already been read by the caller, which chose the class by it. Offset and
        // size are only kept; reading moves on by the name and data lengths.
        mBlockOffset = ReadInt32(Stream);
        mBlockSize = ReadInt32(Stream);
        return BlockUnPack(Stream, OutPath);
    } catch (...) {
        LogSwallowedException("TVyqPackedBlock.UnPack", OutPath);
        return false;
    }
}

bool TVyqPackedBlock::BlockUnPack(TStream *, const QString &)
{
    return true;
}

// ---------------------------------------------------------------------------------------------

void TVyqPackedBlockFile::SetupObject()
{
    TVyqPackedBlock::SetupObject();
    mBlockType = int32_t(kFileBlockType);
}

bool TVyqPackedBlockFile::BlockPack(TStream *Stream)
{
    if (!TVyqPackedBlock::BlockPack(Stream))
        return false;
    try {
        // The length is in characters, not bytes: ab is written as 2 and then the bytes 61 00 62
        // 00.
        WriteInt32(Stream, int32_t(mDstName.size()));
        QByteArray name;
        name.reserve(mDstName.size() * 2);
        for (const QChar c : mDstName) {
            name.append(char(c.unicode() & 0xFF));
            name.append(char(c.unicode() >> 8));
        }
        Stream->WriteBuffer(name.constData(), name.size());
        if (!FileExists(mSrcName)) {
            // A missing source still gives a complete record with no data, which unpacks as an
            // empty file.
            WriteInt32(Stream, 0);
            return true;
        }
        TFileStream source(mSrcName, fmOpenRead | fmShareDenyWrite);
        const int64_t size = source.Size();
        // The length field holds 31 bits; a larger file cannot be stored.
        if (size > INT32_MAX)
            return false;
        WriteInt32(Stream, int32_t(size));
        // A short copy would leave a record whose length lies; the container is then unusable.
        return CopyStreamBytes(Stream, &source, size) == size;
    } catch (...) {
        LogSwallowedException("TVyqPackedBlockFile.BlockPack", mSrcName);
        return false;
    }
}

bool TVyqPackedBlockFile::BlockUnPack(TStream *Stream, const QString &OutPath)
{
    if (!TVyqPackedBlock::BlockUnPack(Stream, OutPath))
        return false;
    try {
        const int32_t n = ReadInt32(Stream);
        if (n < 0 || int64_t(n) * 2 > Stream->Size() - Stream->Position())
            return false;
        mSrcName = ReadName(Stream, n);
        mDstName = mSrcName;
        const QString target = IncludeTrailingPathDelimiter(NormalizePath(OutPath)) + NormalizePath(mSrcName);
        const bool writable = IsSafePackedName(mSrcName) && !PassesThroughLink(OutPath, mSrcName);
        // The data length is read even when the name was refused, because the data then has to be
        // stepped over.
        const int32_t d = ReadInt32(Stream);
        if (d < 0)
            return false;
        std::unique_ptr<TFileStream> out;
        if (writable) {
            // A file of an earlier unpacking is replaced by a new one, never written through, so a
            // link or a second name made to it meanwhile keeps what it points at.
            if (FileExists(target))
                DeleteFile(target);
            const QString folder = ExtractFilePath(target);
            if (!DirectoryExists(folder))
                ForceDirectories(folder);
            try {
                out = std::make_unique<TFileStream>(target, fmCreate | fmExclusive | fmShareExclusive);
            } catch (const EStreamError &) {
                // Taken again (a link or a folder): refused below like an unsafe name.
            }
        }
        if (!out) {
            // Step over the data so that the next record can still be read.
            Stream->Seek(d, soCurrent);
            return false;
        }
        return CopyStreamBytes(out.get(), Stream, d) == d;
    } catch (...) {
        LogSwallowedException("TVyqPackedBlockFile.BlockUnPack", OutPath);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------

void TVyqPacked::SetupObject()
{
    TVyqObjectList::SetupObject();
    mVersion = 65536;
    mFileSize = 0;
    mCrc = 0;
}

bool TVyqPacked::Pack(const QString &FileName)
{
    if (FileName.isEmpty())
        return false;
    // A container that is not there yet is made new, so a link or file planted at a fresh
    // (temporary) name is refused instead of written through; an existing one is written in place.
    const bool fresh = !FileExists(FileName);
    if (fresh && !DirectoryExists(ExtractFilePath(FileName)))
        ForceDirectories(ExtractFilePath(FileName));
    mFileSize = 0;
    mCrc = 0;
    try {
        TFileStream stream(FileName, fresh ? fmCreate | fmExclusive | fmShareExclusive
                                           : fmOpenReadWrite | fmShareExclusive);
        WriteInt32(&stream, mVersion);
        WriteUInt32(&stream, mFileSize);
        WriteUInt32(&stream, mCrc);
        const QList<TVyqObject *> items = mItems;
        bool ok = true;
        for (TVyqObject *item : items)
            if (auto *block = dynamic_cast<TVyqPackedBlock *>(item); block && !block->Pack(&stream)) {
                ok = false;
                break;
            }
        // An existing container is overwritten from the start, so the rest of a longer earlier one
        // must be cut off: 500 bytes before and 300 now leave 300.
        stream.SetSize(stream.Position());
        // The header keeps size 0, so a reader refuses what was written so far.
        if (!ok)
            return false;
        mFileSize = uint32_t(stream.Size());
        // The CRC covers the records only, from byte 12 to the end, so writing it into the header
        // does not change it. The seek to 4 then passes over the version.
        stream.Seek(kHeaderSize, soBeginning);
        mCrc = Crc32OfStream(&stream);
        stream.Seek(4, soBeginning);
        WriteUInt32(&stream, mFileSize);
        WriteUInt32(&stream, mCrc);
        return true;
    } catch (...) {
        LogSwallowedException("TVyqPacked.Pack", FileName);
        return false;
    }
}

bool TVyqPacked::UnPack(const QString &FileName, const QString &OutPath)
{
    if (!DirectoryExists(OutPath) && !CreateFolderPath(OutPath))
        return false;
    if (!FileExists(FileName))
        return false;
    try {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
        mVersion = ReadInt32(&stream);
        mFileSize = ReadUInt32(&stream);
        // The cheap size test comes first and refuses a truncated or unfinished container. The CRC
        // field has to be read before the sum is taken, because that leaves the position at byte
        // 12, where Pack also started its sum.
        if (uint64_t(stream.Size()) != uint64_t(mFileSize))
            return false;
        mCrc = ReadUInt32(&stream);
        if (Crc32OfStream(&stream) != mCrc)
            return false;
        if (!RecordsAreSound(&stream))
            return false;
        stream.Seek(kHeaderSize, soBeginning);
        bool ok = true;
        for (;;) {
            uint32_t type = 0;
            // Stops where RecordsAreSound stopped: at the end of the file or at an unknown type.
            // The two loops must agree, or records would be extracted that were never checked.
            if (!TryReadUInt32(&stream, type))
                break;
            TVyqPackedBlock *block = nullptr;
            if (type == kFileBlockType)
                block = VyqCreate<TVyqPackedBlockFile>(this);
            else if (type == 0)
                block = VyqCreate<TVyqPackedBlock>(this);
            else
                break;
            // A file that cannot be written is skipped; the others are still extracted.
            if (!block->UnPack(&stream, OutPath))
                ok = false;
        }
        return ok;
    } catch (...) {
        LogSwallowedException("TVyqPacked.UnPack", FileName);
        return false;
    }
}

bool TVyqPacked::FindBlockFile(const QString &SrcName) const
{
    // The comparison is exact, including case and separators, so the same file under another
    // spelling of its path counts as a different one.
    for (TVyqObject *item : mItems)
        if (auto *block = dynamic_cast<TVyqPackedBlockFile *>(item); block && block->mSrcName == SrcName)
            return true;
    return false;
}

bool TVyqPacked::FindBlockFile(const QString &SrcName, const QString &DstName) const
{
    // Both names must match in the same block, so one source listed under two stored names can be
    // told apart.
    for (TVyqObject *item : mItems)
        if (auto *block = dynamic_cast<TVyqPackedBlockFile *>(item);
            block && block->mSrcName == SrcName && block->mDstName == DstName)
            return true;
    return false;
}
