/*
 * Keeps binary streams as hexadecimal text in the inherited document. WriteStream and ReadStream
 * mirror each other through an element whose "StreamData" child carries the digits, while the
 * memory stream owned here is separate and takes no part in either.
 */
#include "src/project/storage/DataXML.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "src/project/storage/SimploXML.h"

#include <cstring>

namespace
{

// Returns -1 for anything but 0-9, A-F or a-f, so lower-case digits are read too although
// WriteStream emits upper case.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

TDataXML::TDataXML() : MemStream(std::make_unique<TMemoryStream>()) {}

TDataXML::~TDataXML() = default;

void TDataXML::Clear()
{
    MemStream->Clear();
}

uint32_t TDataXML::ReadWord(TElementDocXML *ElementDocXML, const QString &TagName,
                            uint32_t DefaultValue) const
{
    // A negative value wraps: -1 comes back as 4294967295.
    return uint32_t(ReadInteger(ElementDocXML, TagName, DefaultValue));
}

void TDataXML::WriteStream(TElementDocXML *ElementDocXML, const QString &TagName, TMemoryStream *Stream)
{
    if (!Stream)
        return;
    Stream->SetPosition(0);
    TElementDocXML *e = AddElementXML(TagName, ElementDocXML);
    e->FText = IntToStr(Stream->Size());
    const QByteArray bytes(Stream->Memory(), Stream->Size());
    e->AddElement(QStringLiteral("StreamData"))->FText = QString::fromLatin1(bytes.toHex().toUpper());
}

int32_t TDataXML::ReadStream(TElementDocXML *ElementDocXML, const QString &TagName, TMemoryStream *DstStream)
{
    if (!DstStream)
        return 0;
    TElementDocXML *e = GetElementXML(TagName, ElementDocXML);
    if (!e)
        return 0;
    const QString hex = ReadString(e, QStringLiteral("StreamData"), QString());
    // The digits alone set the length, not the size in the element's text: six digits give three
    // bytes.
    const qsizetype count = hex.size() / 2;
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        const int hi = HexDigit(hex.at(2 * i));
        const int lo = HexDigit(hex.at(2 * i + 1));
        // Decoding fills a local buffer, so a bad pair raises before DstStream is touched.
        if (hi < 0 || lo < 0)
            throw EConvertError(
                QStringLiteral("'%1' is not a valid hexadecimal byte").arg(hex.mid(2 * i, 2)));
        // "A0" gives 10 * 16 + 0 = 160.
        bytes[i] = char(hi * 16 + lo);
    }
    DstStream->SetSize(count);
    if (count > 0)
        std::memcpy(DstStream->Memory(), bytes.constData(), size_t(count));
    return int32_t(DstStream->Size());
}
