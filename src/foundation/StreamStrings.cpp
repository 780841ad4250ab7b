#include "src/foundation/StreamStrings.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "src/foundation/AppLog.h"

#include <QtEndian>
#include <memory>

namespace
{

int64_t Remaining(TStream *stream)
{
    return stream->Size() - stream->Position();
}

[[noreturn]] void RaiseTruncated(TStream *stream, int64_t recordStart)
{
    stream->SetPosition(recordStart);
    throw EReadError(QStringLiteral("Stream read error: record runs past the end of the stream"));
}

} // namespace

void WriteUnicodeStr(TStream *stream, const QString &text)
{
    const int32_t count = qToLittleEndian(int32_t(text.size()));
    stream->WriteBuffer(&count, sizeof(count));
    if (text.isEmpty())
        return;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        stream->WriteBuffer(text.utf16(), int64_t(text.size()) * 2);
    } else {
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
        stream->WriteBuffer(bytes.constData(), bytes.size());
    }
}

void ReadUnicodeStr(TStream *stream, QString &text)
{
    const int64_t start = stream->Position();
    if (Remaining(stream) < 2)
        return;
    if (Remaining(stream) < 4)
        RaiseTruncated(stream, start);
    int32_t count = 0;
    stream->ReadBuffer(&count, sizeof(count));
    count = qFromLittleEndian(count);
    if (count <= 0) {
        text.clear();
        return;
    }
    if (Remaining(stream) < int64_t(count) * 2)
        RaiseTruncated(stream, start);
    QString result(count, Qt::Uninitialized);
    stream->ReadBuffer(result.data(), int64_t(count) * 2);
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        qFromLittleEndian<char16_t>(result.utf16(), count, result.data());
    text = result;
}

void WriteFileToStream(TStream *stream, const QString &path)
{
    // The source is copied in pieces rather than loaded whole: media files may be gigabytes.
    std::unique_ptr<TFileStream> source;
    if (FileExists(path)) {
        try {
            source = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
        } catch (const Exception &) {
            LogSwallowedException("WriteFileToStream", path);
            source.reset();
        }
    }
    WriteUnicodeStr(stream, ExtractFileName(path));
    const int64_t size = source ? source->Size() : 0;
    const int64_t sizeLE = qToLittleEndian(size);
    stream->WriteBuffer(&sizeLE, sizeof(sizeLE));
    if (size > 0)
        stream->CopyFrom(source.get(), size);
}

QString ReadFileFromStream(TStream *stream, const TTempFileNameFunc &newTempFile)
{
    const int64_t start = stream->Position();
    QString name;
    ReadUnicodeStr(stream, name);
    if (Remaining(stream) < 8)
        RaiseTruncated(stream, start);
    int64_t size = 0;
    stream->ReadBuffer(&size, sizeof(size));
    size = qFromLittleEndian(size);
    if (size < 1)
        return name;
    if (Remaining(stream) < size)
        RaiseTruncated(stream, start);

    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = point >= 0 ? name.mid(point) : QString();
    const QString tempPath = newTempFile(ext);
    const int64_t dataStart = stream->Position();
    try {
        // A new file only: a file or link already at the name is never written through.
        TFileStream target(tempPath, fmCreate | fmExclusive | fmShareExclusive);
        target.CopyFrom(stream, size);
    } catch (const Exception &E) {
        // The caller finds the file missing or short; the next record still starts in its place.
        if (AppLog)
            AppLog->LogE(QStringLiteral("ReadFileFromStream: ") + E.Message());
        stream->SetPosition(dataStart + size);
    }
    return tempPath;
}
