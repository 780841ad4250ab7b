#pragma once
// A multipart/form-data request body: text fields and file parts in the order added.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TStream;

class TIdFormDataField
{
public:
    QString FieldName;
    // Set for file parts; only its last path component is sent.
    QString FileName;
    QString ContentType;
    // Empty: no charset parameter.
    QString Charset;
    QByteArray Data;
};

class TIdMultiPartFormDataStream
{
public:
    TIdMultiPartFormDataStream();

    // A text field, encoded in UTF-8 (or Latin-1 when Charset names it).
    TIdFormDataField *AddFormField(const QString &FieldName, const QString &FieldValue,
                                   const QString &Charset = QString(),
                                   const QString &ContentType = QString());
    // A file part with the whole content of AData, read from its start; the stream's position is
    // left at its end.
    TIdFormDataField *AddObject(const QString &FieldName, const QString &ContentType, const QString &Charset,
                                TStream *AData, const QString &FileName = QString());
    // A file part with the content of a file on disk; raises EFOpenError when it cannot be read.
    TIdFormDataField *AddFile(const QString &FieldName, const QString &FileName,
                              const QString &ContentType = QString());

    int32_t FieldCount() const { return static_cast<int32_t>(FFields.size()); }
    TIdFormDataField *Field(int32_t Index) const;

    const QByteArray &Boundary() const { return FBoundary; }
    // "multipart/form-data; boundary=…"
    QString RequestContentType() const;
    // The whole body.
    QByteArray AsBytes() const;

private:
    std::vector<std::unique_ptr<TIdFormDataField>> FFields;
    QByteArray FBoundary;
};
