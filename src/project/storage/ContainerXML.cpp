/*
 * Stores streams and files as plain bytes in one container stream, while XML elements record where
 * each begins. Writers append at the container's current position and note it in BeginPos; readers
 * look up the element, check its position against the container's size and seek there. The
 * directory holding these elements goes in after the embedded bytes, because their positions are
 * known only then. It is found again from the end of the stream through its last eight bytes.
 */
#include "src/project/storage/ContainerXML.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StreamStrings.h"
#include "src/foundation/TempManager.h"
#include "src/project/storage/SimploXML.h"

#include <QCoreApplication>
#include <QtEndian>

namespace
{

[[noreturn]] void RaiseDamaged(const QString &TagName)
{
    throw EReadError(QStringLiteral("The container is damaged: \"%1\" points outside it").arg(TagName));
}

} // namespace

QString TContainerXML::ContainerProgramFolder()
{
    if (!ProgramFolder.isEmpty())
        return ProgramFolder;
    // applicationDirPath comes without a trailing separator, so one is added. A ProgramFolder that
    // was set is returned as it stands and must already end in one, since WriteFile cuts paths by
    // its length.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void TContainerXML::WriteDirectory(TStream *Stream)
{
    // Taken before anything is written, because the trailing field must point at the count and not
    // at the text behind it.
    const int64_t position = Stream->Position();
    auto *memory = dynamic_cast<TMemoryStream *>(Stream);
    // The raw copy is limited to little-endian machines, where UTF-16 units in memory already have
    // the byte order of the file. Both branches have to produce the same layout.
    if (memory && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // Written straight into the stream's memory: a snapshot's text is megabytes, and building
        // it as a string first means one more copy of it.
        const qsizetype units = XML->TextLength(true);
        const int32_t count = qToLittleEndian(int32_t(units));
        memory->WriteBuffer(&count, sizeof(count));
        const int64_t at = memory->Position();
        const int64_t bytes = int64_t(units) * int64_t(sizeof(char16_t));
        if (bytes > 0) {
            if (memory->Size() < at + bytes)
                memory->SetSize(at + bytes);
            // The buffer address is fetched only after SetSize, which may move the memory.
            // WriteText fills the buffer without advancing the stream, so the position is set by
            // hand afterwards.
            XML->WriteText(true, memory->Memory() + at);
            memory->SetPosition(at + bytes);
        }
    } else {
        WriteUnicodeStr(Stream, XML->AsString(true));
    }
    const int64_t le = qToLittleEndian(position);
    Stream->WriteBuffer(&le, sizeof(le));
}

bool TContainerXML::ReadDirectory(TStream *Stream, int64_t OffsetFromEnd, QString &Text)
{
    Text.clear();
    // Start of the eight-byte position field. A directory of 100 units at 5000 has its text from
    // 5004 to 5203 and the field at 5204, so a stream of 5212 bytes with offset 0 gives end 5204.
    const int64_t end = Stream->Size() - OffsetFromEnd - 8;
    if (OffsetFromEnd < 0 || end < 0)
        return false;
    Stream->SetPosition(end);
    int64_t position = 0;
    Stream->ReadBuffer(&position, sizeof(position));
    position = qFromLittleEndian(position);
    if (position < 0 || position > end)
        return false;
    Stream->SetPosition(position);
    try {
        ReadUnicodeStr(Stream, Text);
    } catch (const EReadError &) {
        LogSwallowedException("TContainerXML.ReadDirectory");
        Text.clear();
        return false;
    }
    // The directory must end before the position field.
    if (Stream->Position() > end) {
        Text.clear();
        return false;
    }
    return Text.startsWith(QLatin1String("<?xml"));
}

void TContainerXML::WriteStream(TElementDocXML *ElementDocXML, const QString &TagName, TStream *Stream)
{
    if (!Stream)
        return;
    // Checked before the element is added, so a closed container leaves no entry without data in
    // the tree.
    TStream *container = HeldStream();
    if (!container)
        throw EInvalidOperation(QStringLiteral("The container is not open for writing"));
    Stream->SetPosition(0);
    TElementDocXML *e = AddElementXML(TagName, ElementDocXML);
    e->FText = IntToStr(Stream->Size());
    // The position is recorded before the copy moves it. An empty stream still gets its element,
    // with size 0 and no bytes.
    WriteInteger(e, QStringLiteral("BeginPos"), container->Position());
    if (Stream->Size() > 0)
        container->CopyFrom(Stream, Stream->Size());
}

int32_t TContainerXML::ReadStream(TElementDocXML *ElementDocXML, const QString &TagName, TStream *DstStream)
{
    TStream *container = HeldStream();
    if (!DstStream || !container)
        return 0;
    const TElementDocXML *e = GetElementXML(TagName, ElementDocXML);
    if (!e)
        return 0;
    const int64_t begin = ReadInteger(const_cast<TElementDocXML *>(e), QStringLiteral("BeginPos"), -1);
    // A missing BeginPos reads as -1 and is treated as nothing stored, not as damage.
    if (begin == -1)
        return 0;
    const int64_t length = StrToInt64Def(e->FText, 0);
    // Compared by subtraction, because begin + length could overflow with damaged values. In a
    // container of 1000 bytes, begin 900 with length 200 fails, as only 100 bytes are left.
    if (begin < 0 || length < 0 || length > container->Size() - begin)
        RaiseDamaged(TagName);
    if (length > 0) {
        container->SetPosition(begin);
        DstStream->CopyFrom(container, length);
    }
    return int32_t(DstStream->Size());
}

void TContainerXML::WriteFile(TElementDocXML *ElementDocXML, const QString &TagName, const QString &FileName)
{
    if (!MayWriteFile(FileName))
        return;
    const QString programFolder = ContainerProgramFolder();
    // Paths on this system are case-sensitive, so the folder must match exactly.
    const bool inProgram = ExtractFilePath(FileName).startsWith(programFolder);
    TStream *container = HeldStream();
    if (!inProgram && !container)
        throw EInvalidOperation(QStringLiteral("The container is not open for writing"));
    TElementDocXML *e = AddElementXML(TagName, ElementDocXML);
    if (inProgram) {
        // Cutting one character less than the folder's length keeps the leading separator: with
        // the folder /opt/app/, the file /opt/app/media/a.png is kept as /media/a.png. No bytes
        // are embedded, so this case works without an open container.
        e->FText = FileName.mid(programFolder.size() - 1);
        WriteInteger(e, QStringLiteral("BeginPos"), -1);
        return;
    }
    e->FText = FileName;
    WriteInteger(e, QStringLiteral("BeginPos"), container->Position());
    WriteFileToStream(container, FileName);
}

QString TContainerXML::ReadFile(TElementDocXML *ElementDocXML, const QString &TagName,
                                const QString &DefaultValue)
{
    if (!MayReadFile())
        return DefaultValue;
    TElementDocXML *e = FindTag(ElementDocXML, TagName);
    if (!e)
        return DefaultValue;
    const int64_t begin = ReadInteger(e, QStringLiteral("BeginPos"), -1);
    // Also taken when BeginPos is missing. The stored text begins with a separator and the folder
    // ends in one; the file system reads the two as one.
    if (begin == -1)
        return ContainerProgramFolder() + e->FText;
    TStream *container = HeldStream();
    if (!container)
        return DefaultValue;
    // Unlike in ReadStream, a position equal to the size is refused too, because even an empty
    // file has a block to read.
    if (begin < 0 || begin >= container->Size())
        RaiseDamaged(TagName);
    if (!TempManager)
        throw EInvalidOperation(QStringLiteral("No temporary-file manager"));
    container->SetPosition(begin);
    // The temporary file is requested through the callback, once the extension is known from the
    // stored block.
    return ReadFileFromStream(container, [](const QString &Ext) { return TempManager->AddFile(Ext); });
}
