#pragma once
// Writes template packages for the tests: the signature, a count and entries, with hooks to make
// the broken ones (wrong sizes, bad streams, cut packages).
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <optional>
#include <vector>
#include <zlib.h>

namespace packtest
{

struct TEntry {
    QString Name;
    QByteArray Data;         // the stored bytes (already compressed, or skipped filler)
    qint64 SizeOverride = 0; // written instead of Data's size when not 0
};

inline QByteArray Deflate(const QByteArray &Content)
{
    uLongf size = compressBound(uLong(Content.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(Content.constData()), uLong(Content.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// A file entry holding Content.
inline TEntry File(const QString &Name, const QByteArray &Content)
{
    return {Name, Deflate(Content), 0};
}

// A copy entry of the entry at Index, with a few filler bytes the reader skips.
inline TEntry Copy(const QString &Name, const QString &Index)
{
    return {Name + QStringLiteral("===") + Index, QByteArray("skip"), 0};
}

inline void PutInt32(QByteArray &Out, qint32 V)
{
    char raw[4];
    qToLittleEndian(V, raw);
    Out.append(raw, 4);
}

inline void PutInt64(QByteArray &Out, qint64 V)
{
    char raw[8];
    qToLittleEndian(V, raw);
    Out.append(raw, 8);
}

inline QByteArray EntryBytes(const TEntry &E)
{
    QByteArray out;
    PutInt32(out, qint32(E.Name.size()));
    for (QChar c : E.Name) {
        char raw[2];
        qToLittleEndian(c.unicode(), raw);
        out.append(raw, 2);
    }
    PutInt64(out, E.SizeOverride != 0 ? E.SizeOverride : E.Data.size());
    out += E.Data;
    return out;
}

// A package of Entries; Count replaces the entry count when given.
inline QByteArray Package(const std::vector<TEntry> &Entries, std::optional<qint32> Count = std::nullopt,
                          const QByteArray &Signature = QByteArray("Plavicoretta"))
{
    QByteArray out = Signature;
    PutInt32(out, Count ? *Count : qint32(Entries.size()));
    for (const TEntry &e : Entries)
        out += EntryBytes(e);
    return out;
}

} // namespace packtest
