/*
 * Builds a multipart/form-data body in memory. The constructor draws a random boundary, the Add
 * methods copy their content into fields the object owns, and AsBytes joins those fields anew on
 * each call. RequestContentType names the same boundary, so the header and the body must come from
 * the same object.
 */
#include "platform/net/IdMultipartFormData.h"

#include "platform/rtl/Streams.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace
{
// Quotes a header parameter; quotes and line breaks could otherwise end the header early.
QByteArray QuotedParam(const QString &Value)
{
    // The name a"b is sent as a%22b, while CR and LF are dropped.
    QByteArray v = Value.toUtf8();
    v.replace('"', "%22");
    v.replace('\r', "");
    v.replace('\n', "");
    return '"' + v + '"';
}

QString BaseName(const QString &Path)
{
    // Both separators are accepted whatever the platform: C:\dir\a.txt and /dir/a.txt both give
    // a.txt.
    QString p = Path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.section(QLatin1Char('/'), -1);
}
} // namespace

TIdMultiPartFormDataStream::TIdMultiPartFormDataStream()
{
    // Zero padding keeps the random part at 16 digits, so the boundary is 24 characters long for
    // small numbers too.
    FBoundary =
        "--------" + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
}

TIdFormDataField *TIdMultiPartFormDataStream::AddFormField(const QString &FieldName,
                                                           const QString &FieldValue, const QString &Charset,
                                                           const QString &ContentType)
{
    auto f = std::make_unique<TIdFormDataField>();
    f->FieldName = FieldName;
    f->ContentType = ContentType;
    f->Charset = Charset;
    const QString cs = Charset.toLower();
    f->Data = (cs == QLatin1String("iso-8859-1") || cs == QLatin1String("latin1")) ? FieldValue.toLatin1()
                                                                                   : FieldValue.toUtf8();
    // The vector holds pointers, so the field returned here stays valid when later additions move
    // the vector's storage. The object keeps ownership.
    FFields.push_back(std::move(f));
    return FFields.back().get();
}

TIdFormDataField *TIdMultiPartFormDataStream::AddObject(const QString &FieldName, const QString &ContentType,
                                                        const QString &Charset, TStream *AData,
                                                        const QString &FileName)
{
    auto f = std::make_unique<TIdFormDataField>();
    f->FieldName = FieldName;
    f->ContentType = ContentType;
    f->Charset = Charset;
    f->FileName = FileName;
    // A null stream still adds a part, with empty data.
    if (AData != nullptr) {
        const int64_t size = AData->Size();
        AData->Seek(0, soBeginning);
        f->Data.resize(static_cast<qsizetype>(size));
        const int64_t got = AData->Read(f->Data.data(), size);
        // A short read trims the data to the bytes received, and a negative result leaves it
        // empty.
        f->Data.resize(static_cast<qsizetype>(std::max<int64_t>(got, 0)));
    }
    FFields.push_back(std::move(f));
    return FFields.back().get();
}

TIdFormDataField *TIdMultiPartFormDataStream::AddFile(const QString &FieldName, const QString &FileName,
                                                      const QString &ContentType)
{
    // The stream closes on return, which is fine because AddObject has copied the content by then.
    TFileStream fs(FileName, fmOpenRead | fmShareDenyWrite);
    return AddObject(FieldName,
                     ContentType.isEmpty() ? QStringLiteral("application/octet-stream") : ContentType,
                     QString(), &fs, FileName);
}

TIdFormDataField *TIdMultiPartFormDataStream::Field(int32_t Index) const
{
    return Index >= 0 && Index < FieldCount() ? FFields[Index].get() : nullptr;
}

QString TIdMultiPartFormDataStream::RequestContentType() const
{
    return QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(FBoundary);
}

QByteArray TIdMultiPartFormDataStream::AsBytes() const
{
    QByteArray body;
    for (const auto &f : FFields) {
        body += "--" + FBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=" + QuotedParam(f->FieldName);
        if (!f->FileName.isEmpty())
            body += "; filename=" + QuotedParam(BaseName(f->FileName));
        body += "\r\n";
        // The charset is a parameter of Content-Type, so a part without a content type sends none.
        if (!f->ContentType.isEmpty()) {
            body += "Content-Type: " + f->ContentType.toLatin1();
            if (!f->Charset.isEmpty())
                body += "; charset=" + f->Charset.toLatin1();
            body += "\r\n";
        }
        // The empty line separates the part's headers from its data.
        body += "\r\n";
        body += f->Data;
        body += "\r\n";
    }
    // The two trailing dashes mark the end of the whole body; with no fields this line is all
    // there is.
    body += "--" + FBoundary + "--\r\n";
    return body;
}
