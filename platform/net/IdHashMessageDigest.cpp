/*
 * Computes MD5 through Qt; the text variants reduce their input to bytes and pass it on to
 * HashBytes.
 */
#include "platform/net/IdHashMessageDigest.h"

#include <QCryptographicHash>

QByteArray TIdHashMessageDigest5::HashBytes(const QByteArray &Data) const
{
    return QCryptographicHash::hash(Data, QCryptographicHash::Md5);
}

QString TIdHashMessageDigest5::HashBytesAsHex(const QByteArray &Data) const
{
    return QString::fromLatin1(HashBytes(Data).toHex().toUpper());
}

QString TIdHashMessageDigest5::HashStringAsHex(const QString &Text) const
{
    QByteArray ascii;
    ascii.reserve(Text.size());
    // This walks UTF-16 units, so é adds one question mark and a character outside the BMP adds
    // two.
    for (QChar c : Text)
        ascii.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    return HashBytesAsHex(ascii);
}
