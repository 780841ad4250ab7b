/*
 * Opens, attaches and closes the stream behind a preset container and loads its XML directory into
 * the document. OpenFile creates a file stream and hands it to AttachStream, which does the
 * reading for both routes. FFileStream is the borrowed pointer in use, while FOwnedStream is set
 * just when this object must free the stream.
 */
#include "src/presets/QorvPresetFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "src/project/storage/SimploXML.h"

namespace Qorv
{

TPresetFile::TPresetFile() = default;

TPresetFile::~TPresetFile()
{
    CloseFile();
}

void TPresetFile::SetFileName(const QString &Value)
{
    if (Value == FFileName)
        return;
    CloseFile();
    FFileName = Value;
}

void TPresetFile::CloseFile()
{
    FOwnedStream.reset();
    FFileStream = nullptr;
    FAttachMode = false;
    FFileState = pfsClosed;
}

void TPresetFile::OpenFile(bool ReadOnly, int32_t OffsetFromEnd, bool AutoClose)
{
    CloseFile();
    if (!ReadOnly) {
        auto stream = std::make_unique<TFileStream>(FFileName, fmCreate);
        AttachStream(stream.get(), false, OffsetFromEnd, AutoClose);
        // Ownership is taken after attaching, because AttachStream begins with CloseFile, which
        // would destroy a stream already held in FOwnedStream.
        FOwnedStream = std::move(stream);
        FAttachMode = false;
        return;
    }
    try {
        auto stream = std::make_unique<TFileStream>(FFileName, fmOpenRead | fmShareDenyNone);
        AttachStream(stream.get(), true, OffsetFromEnd, AutoClose);
        // With AutoClose the container is closed again by now, so the local stream is left to free
        // itself.
        if (FFileState == pfsOpen) {
            FOwnedStream = std::move(stream);
            FAttachMode = false;
        }
    } catch (const Exception &) {
        // A missing, locked or damaged catalogue reads as none.
        LogSwallowedException("TPresetFile.OpenFile", FFileName);
        // Unwinding has already destroyed the local stream, so the pointer to it must be dropped
        // here.
        CloseFile();
    }
}

void TPresetFile::AttachStream(TStream *Stream, bool ReadOnly, int32_t OffsetFromEnd, bool AutoClose)
{
    CloseFile();
    FAttachMode = true;
    FFileStream = Stream;
    if (!ReadOnly) {
        FFileState = pfsOpen;
        return;
    }
    // The directory's position and length are checked against the stream before anything is
    // allocated, so a damaged file cannot ask for more than it holds.
    QString text;
    bool valid = false;
    try {
        valid = Stream && ReadDirectory(Stream, OffsetFromEnd, text);
    } catch (const EReadError &) {
        LogSwallowedException("TPresetFile.AttachStream", FFileName);
        valid = false;
    }
    if (!valid) {
        CloseFile();
        throw EReadError(QStringLiteral("Invalid file header (") + text + QLatin1Char(')'));
    }
    FFileState = pfsOpen;
    // The directory text is in memory by now, so the stream can go before the text is parsed.
    if (AutoClose)
        CloseFile();
    XML->LoadFromString(text);
}

void TPresetFile::FlushXML()
{
    if (FFileState != pfsOpen || !FFileStream)
        return;
    WriteDirectory(FFileStream);
}

} // namespace Qorv
