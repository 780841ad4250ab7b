#pragma once
// The project container kept in memory: copy and paste, comparisons and snapshots. On the
// clipboard the whole stream travels as one block of the private format ProjectClipboardFormat.
#include "src/project/storage/ContainerXML.h"

#include <cstdint>
#include <memory>

class TMemoryStream;
class TSnapshotPictures;

constexpr uint32_t ProjectClipboardFormat = 768;

class TProjectStream : public TContainerXML
{
public:
    TProjectStream();
    ~TProjectStream() override;

    TMemoryStream *Stream() const { return MemStream.get(); }
    // Empties the stream; the document stays.
    void Clear();
    // Writes the directory and its position at the stream's position.
    void FlushXML();
    // Puts every byte of the stream on the clipboard, replacing its content.
    void CopyToClipboard();
    // True when clipboard data of the private format was copied into the stream. The directory is
    // then read quietly: damaged or foreign data leaves GetRoot null.
    bool LoadFromClipboard();

    // Where the pictures of a snapshot go instead of the stream, and are read from; null: into the
    // stream. Not owned.
    TSnapshotPictures *Pictures() const { return FPictures; }
    void SetPictures(TSnapshotPictures *Value) { FPictures = Value; }

protected:
    TStream *HeldStream() const override;
    bool MayWriteFile(const QString &FileName) const override;
    bool MayReadFile() const override { return true; }

private:
    std::unique_ptr<TMemoryStream> MemStream;
    TSnapshotPictures *FPictures = nullptr;
};
