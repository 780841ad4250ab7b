// Feeds arbitrary bytes to the container, stream-string and XML readers. Any failure must be an
// exception of the run-time layer, never a crash or a read out of bounds.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StreamStrings.h"
#include "src/foundation/TempManager.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "tests/src/project/fuzz/FuzzSupport.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

void ReadContainer(const QByteArray &bytes)
{
    TBytesStream stream(bytes);
    TProjectFile file;
    try {
        file.AttachStream(&stream, true, 0, false);
    } catch (const Exception &) {
        return;
    }
    if (!file.GetRoot())
        return;
    // Every element is tried as an embedded stream and as a stored file.
    std::vector<const TElementDocXML *> pending{file.GetRoot()};
    while (!pending.empty()) {
        const TElementDocXML *e = pending.back();
        pending.pop_back();
        for (const auto &child : e->Elements()) {
            pending.push_back(child.get());
            TMemoryStream dst;
            try {
                file.ReadStream(const_cast<TElementDocXML *>(e), child->FName, &dst);
            } catch (const Exception &) {
            }
            try {
                file.ReadFile(const_cast<TElementDocXML *>(e), child->FName, QString());
            } catch (const Exception &) {
            }
        }
    }
    TempManager->ClearFiles();
}

// A well-formed frame around fuzzed content: the first half of the bytes as the embedded area,
// the second half as the directory text, so the item readers see arbitrary positions and sizes.
QByteArray FramedContainer(const QByteArray &bytes)
{
    const qsizetype half = bytes.size() / 2;
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n") +
                         QString::fromLatin1(bytes.mid(half));
    TBytesStream stream(bytes.left(half));
    stream.Seek(0, soEnd);
    WriteUnicodeStr(&stream, text);
    const int64_t position = half;
    stream.WriteBuffer(&position, sizeof(position));
    return stream.Bytes();
}

void ReadRecords(const QByteArray &bytes)
{
    TBytesStream stream(bytes);
    for (int i = 0; i < 64 && stream.Position() < stream.Size(); ++i) {
        const int64_t before = stream.Position();
        try {
            if (i % 2 == 0) {
                QString text;
                ReadUnicodeStr(&stream, text);
            } else {
                ReadFileFromStream(&stream, [](const QString &ext) { return TempManager->AddFile(ext); });
            }
        } catch (const Exception &) {
            break;
        }
        if (stream.Position() == before)
            break;
    }
    TempManager->ClearFiles();
}

void ReadXml(const QByteArray &bytes)
{
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    TSimploXML xml(nullptr);
    xml.LoadFromString(text);
    TSimploXML again(nullptr);
    again.LoadFromString(xml.AsString(false));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::SetUpPrivateFolder();
    TempManagerInitialization();
    // No application object here, so the program folder is given (and holds nothing).
    ProgramFolder = fuzzsupport::PrivateFolder() + QStringLiteral("program/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        ReadContainer(bytes);
        break;
    case 1:
        ReadRecords(bytes);
        break;
    case 2:
        ReadContainer(FramedContainer(bytes));
        break;
    default:
        ReadXml(bytes);
        break;
    }
    return 0;
}
