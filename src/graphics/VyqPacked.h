#pragma once
// The packed container: a document and the files it uses stored in one file. A 12-byte header
// (version, total size, CRC-32 of the rest, little-endian) is followed by one block record per
// stored file: type, payload offset, size, then for a file block its stored name (UTF-16LE) and
// its bytes.
#include "src/graphics/VyqObject.h"

#include <QString>
#include <cstdint>

class TStream;

class TVyqPackedBlock : public TVyqObject
{
    VYQ_CLASS(TVyqPackedBlock)
public:
    int32_t mBlockType = 0;
    int32_t mBlockOffset = 0;
    int32_t mBlockSize = 0;
    int32_t mBlockSizeOf = 12;

    // Writes the record and its payload; false on a stream error or a failed payload.
    virtual bool Pack(TStream *Stream);
    virtual bool BlockPack(TStream *Stream);
    // Reads the record after its type field, then the payload.
    virtual bool UnPack(TStream *Stream, const QString &OutPath);
    virtual bool BlockUnPack(TStream *Stream, const QString &OutPath);
};

class TVyqPackedBlockFile : public TVyqPackedBlock
{
    VYQ_CLASS(TVyqPackedBlockFile)
public:
    // When packing the path of the file to read; after unpacking the stored name.
    QString mSrcName;
    // The name inside the container, relative to the output folder.
    QString mDstName;

    bool BlockPack(TStream *Stream) override;
    bool BlockUnPack(TStream *Stream, const QString &OutPath) override;

protected:
    void SetupObject() override;
};

class TVyqPacked : public TVyqObjectList
{
    VYQ_CLASS(TVyqPacked)
public:
    int32_t mVersion = 65536;
    uint32_t mFileSize = 0;
    uint32_t mCrc = 0;

    // Writes every block of the list into FileName (created new, with its folders, when missing;
    // a link at a missing file's name is refused). False, and the file then holds no usable
    // container, when a stored file cannot be read whole.
    bool Pack(const QString &FileName);
    // Checks the size, the CRC and every record and stored name, then extracts the file blocks
    // into OutPath; a damaged container or a name that would leave OutPath writes nothing. Each
    // file is created new: one already there is replaced, a link at its name (or on the way to
    // it) is refused and what it points at left alone.
    bool UnPack(const QString &FileName, const QString &OutPath);
    bool FindBlockFile(const QString &SrcName) const;
    bool FindBlockFile(const QString &SrcName, const QString &DstName) const;

protected:
    void SetupObject() override;
};

// Copies up to Count bytes; a failed read or write ends the copy. Returns the bytes copied.
int64_t CopyStreamBytes(TStream *Target, TStream *Source, int64_t Count);

// False for stored names that would leave the output folder or name no file: empty names,
// absolute paths, drive letters, ".." parts and control characters.
bool IsSafePackedName(const QString &Name);

void RegisterVyqPackedClasses();
