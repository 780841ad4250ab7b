#pragma once
// The project container as a file of its own or inside a caller's stream, with typed access over
// its directory. A file written by OpenFile(false) is saved atomically: the bytes go to a new
// temporary file in the same folder, which FlushXML syncs and renames over FileName. A FileName the
// user may not write (made read-only) is refused as an open for writing would refuse it.
#include "src/project/storage/ContainerXML.h"

#include <QString>
#include <memory>

class TStream;
class TFileStream;

enum TProjectFileState { pfsClosed, pfsOpen };

class TProjectFile : public TContainerXML
{
public:
    TProjectFile();
    ~TProjectFile() override;

    const QString &FileName() const { return FFileName; }
    // A different name closes an open container first.
    void SetFileName(const QString &Value);
    TProjectFileState FileState() const { return FFileState; }

    // ReadOnly: loads the directory (failures leave GetRoot null and are not reported); with
    // AutoClose the file is released at once. Otherwise starts writing a new container; the
    // file named FileName is replaced only by a successful FlushXML.
    void OpenFile(bool ReadOnly, int32_t OffsetFromEnd = 0, bool AutoClose = false);
    // The stream stays the caller's. ReadOnly: an invalid directory raises EReadError
    // "Invalid file header (...)". Otherwise writing starts at the stream's position.
    void AttachStream(TStream *Stream, bool ReadOnly, int32_t OffsetFromEnd = 0, bool AutoClose = false);
    // Writes the directory and its position at the stream's position. For a file opened for
    // writing this completes the save: the data is synced and moved over FileName. Raises on
    // any failure, also one of an earlier write, leaving the previous file as it was.
    void FlushXML();
    // Releases the stream without flushing; an unfinished save is discarded.
    void CloseFile();

    TStream *FileStream() const { return FFileStream; }

    // Whether FileName is a regular file holding a container whose root element is RootName. Never
    // waits on a pipe or a device and never raises.
    static bool HoldsContainer(const QString &FileName, const QString &RootName);

protected:
    TStream *HeldStream() const override { return FFileStream; }
    bool MayWriteFile(const QString &FileName) const override;
    bool MayReadFile() const override;

private:
    void DiscardTemporary();

    bool FAttachMode = false;
    QString FFileName;
    TProjectFileState FFileState = pfsClosed;
    TStream *FFileStream = nullptr;
    std::unique_ptr<TFileStream> FOwnedStream;
    // The temporary file of a save in progress; empty once it has been renamed.
    QString FTempName;
};
