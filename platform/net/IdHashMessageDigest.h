#pragma once
// MD5 digests of bytes and texts.
#include <QByteArray>
#include <QString>

class TIdHashMessageDigest5
{
public:
    // The 16-byte digest.
    QByteArray HashBytes(const QByteArray &Data) const;
    // The digest as 32 upper-case hexadecimal digits.
    QString HashBytesAsHex(const QByteArray &Data) const;
    // Text is taken as 7-bit ASCII: every character outside ASCII counts as a question mark.
    QString HashStringAsHex(const QString &Text) const;
};
