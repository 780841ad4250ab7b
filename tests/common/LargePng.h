#pragma once
// A one-colour RGB PNG of any size written in a moment and a few megabytes: rows after the first
// repeat it ("up" filter, all zero), so one compressed block of rows is written again and again.
// Needs zlib.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <cstdint>

namespace testsupport
{

inline bool WriteUniformPng(const QString &Path, uint32_t Width, uint32_t Height, uint8_t R, uint8_t G,
                            uint8_t B)
{
    const auto be32 = [](uint32_t v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    const auto chunk = [&](const char *Type, const QByteArray &Data) {
        QByteArray body = QByteArray(Type, 4) + Data;
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
        return be32(uint32_t(Data.size())) + body + be32(crc);
    };
    // Raw deflate of Data ending on a byte boundary with the window forgotten, so that the same
    // input always gives the same bytes and pieces may follow one another.
    const auto flushed = [](const QByteArray &Data) {
        z_stream z{};
        if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return QByteArray();
        QByteArray out(int(deflateBound(&z, uLong(Data.size()))) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
        z.avail_in = uInt(Data.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        const int rc = deflate(&z, Z_FULL_FLUSH);
        out.resize(int(out.size() - z.avail_out));
        deflateEnd(&z);
        return rc == Z_OK && z.avail_in == 0 ? out : QByteArray();
    };

    const qsizetype rowBytes = 1 + qsizetype(Width) * 3;
    QByteArray first(rowBytes, '\0');
    for (uint32_t x = 0; x < Width; ++x) {
        first[1 + x * 3] = char(R);
        first[2 + x * 3] = char(G);
        first[3 + x * 3] = char(B);
    }
    QByteArray up(rowBytes, '\0');
    up[0] = 2;
    constexpr uint32_t RowsPerBlock = 64;
    const uint32_t rest = Height - 1;
    const QByteArray block = flushed(up.repeated(RowsPerBlock));
    const QByteArray tail = flushed(up.repeated(rest % RowsPerBlock));
    const QByteArray head = flushed(first);
    if (head.isEmpty() || block.isEmpty() || (rest % RowsPerBlock != 0 && tail.isEmpty()))
        return false;

    uLong adler = adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef *>(first.constData()),
                          uInt(first.size()));
    const uLong upAdler =
        adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef *>(up.constData()), uInt(up.size()));
    for (uint32_t y = 0; y < rest; ++y)
        adler = adler32_combine(adler, upAdler, z_off_t(rowBytes));

    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray header("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr = be32(Width) + be32(Height);
    ihdr.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB
    header += chunk("IHDR", ihdr);
    file.write(header);
    // The zlib stream: its header, the pieces, an empty final block, the checksum.
    file.write(chunk("IDAT", QByteArray("\x78\xda", 2) + head));
    for (uint32_t i = 0; i < rest / RowsPerBlock; ++i)
        file.write(chunk("IDAT", block));
    if (rest % RowsPerBlock != 0)
        file.write(chunk("IDAT", tail));
    file.write(chunk("IDAT", QByteArray("\x03\x00", 2) + be32(uint32_t(adler))));
    file.write(chunk("IEND", QByteArray()));
    return file.error() == QFileDevice::NoError;
}

} // namespace testsupport
