/*
 * Keeps a container in a memory stream and carries it over the clipboard. FlushXML has to run
 * before CopyToClipboard, which takes the stream's bytes as they are and writes no directory
 * itself. LoadFromClipboard goes the other way, filling the stream and then the document.
 */
#include "src/project/storage/ProjectStream.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Clipbrd.h"
#include "src/project/storage/SimploXML.h"

TProjectStream::TProjectStream() : MemStream(std::make_unique<TMemoryStream>()) {}

TProjectStream::~TProjectStream() = default;

TStream *TProjectStream::HeldStream() const
{
    return MemStream.get();
}

bool TProjectStream::MayWriteFile(const QString &FileName) const
{
    return FileExists(FileName);
}

void TProjectStream::Clear()
{
    MemStream->Clear();
}

void TProjectStream::FlushXML()
{
    WriteDirectory(MemStream.get());
}

void TProjectStream::CopyToClipboard()
{
    Clipboard()->SetBuffer(ProjectClipboardFormat, QByteArray(MemStream->Memory(), MemStream->Size()));
}

bool TProjectStream::LoadFromClipboard()
{
    bool copied = false;
    try {
        TClipboard *clipboard = Clipboard();
        if (clipboard->HasFormat(ProjectClipboardFormat)) {
            const QByteArray data = clipboard->GetBuffer(ProjectClipboardFormat);
            MemStream->WriteBuffer(data.constData(), data.size());
            MemStream->SetPosition(0);
            // Set before the directory is parsed, so the result stays true even if the copied data
            // proves unreadable.
            copied = true;
        }
        QString text;
        // Runs without clipboard data too, and then reads what the stream already holds.
        if (ReadDirectory(MemStream.get(), 0, text))
            XML->LoadFromString(text);
    } catch (const Exception &) {
        // Unusable clipboard data is simply not pasted.
        LogSwallowedException("TProjectStream.LoadFromClipboard");
    }
    return copied;
}
