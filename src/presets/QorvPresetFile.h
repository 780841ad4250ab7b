#pragma once
// The container of the newer preset catalogue: the project storage's container layout, with strings
// stored as they are (only the document's text form turns "<" and ">" into entities). Also the typed
// XML accessor through which encode parameters are written and read without a file.
#include "src/project/storage/ContainerXML.h"

#include <QString>
#include <memory>

class TStream;

namespace Qorv
{

enum TPresetFileState { pfsClosed, pfsOpen };

class TPresetFile : public TContainerXML
{
public:
    TPresetFile();
    ~TPresetFile() override;

    const QString &FileName() const { return FFileName; }
    // A different name closes an open container first.
    void SetFileName(const QString &Value);
    TPresetFileState FileState() const { return FFileState; }

    // ReadOnly: reads the directory; any failure is swallowed and leaves the container closed with
    // the document as it was. Otherwise creates the file anew and raises when it cannot.
    void OpenFile(bool ReadOnly, int32_t OffsetFromEnd = 0, bool AutoClose = false);
    // The stream stays the caller's. ReadOnly: a directory that is missing, out of bounds or lacks
    // the XML header raises EReadError "Invalid file header (...)". Otherwise writing starts at the
    // stream's position.
    void AttachStream(TStream *Stream, bool ReadOnly, int32_t OffsetFromEnd = 0, bool AutoClose = false);
    // Writes the directory and its position at the stream's position; nothing when closed.
    void FlushXML();
    // Releases the stream; never writes.
    void CloseFile();

    TStream *FileStream() const { return FFileStream; }

protected:
    TStream *HeldStream() const override { return FFileStream; }
    // The catalogue keeps no embedded files.
    bool MayWriteFile(const QString &) const override { return false; }
    bool MayReadFile() const override { return false; }

private:
    // Readers take the first element of a name; the last-element lookup is not part of this container.
    using TContainerXML::GetLastElementXML;

    bool FAttachMode = false;
    QString FFileName;
    TPresetFileState FFileState = pfsClosed;
    TStream *FFileStream = nullptr;
    std::unique_ptr<TStream> FOwnedStream;
};

} // namespace Qorv
