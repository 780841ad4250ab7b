#include "src/graphics/VyqCrc32.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <QByteArray>
#include <algorithm>
#include <zlib.h>

const uint32_t *Crc32Table()
{
    static const uint32_t *table = [] {
        static uint32_t t[256];
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc32Update(uint32_t Crc, const void *Buffer, int64_t Length)
{
    // zlib complements on the way in and out; undoing both gives the bare update step.
    const auto *p = static_cast<const Bytef *>(Buffer);
    uLong crc = ~Crc & 0xFFFFFFFFu;
    while (Length > 0) {
        const uInt chunk = uInt(std::min<int64_t>(Length, 1 << 30));
        crc = crc32(crc, p, chunk);
        p += chunk;
        Length -= chunk;
    }
    return ~uint32_t(crc);
}

uint32_t Crc32OfString(const QString &S)
{
    if (S.isEmpty())
        return 0;
    QByteArray bytes;
    bytes.reserve(S.size() * 2);
    for (const QChar c : S) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return ~Crc32Update(0xFFFFFFFFu, bytes.constData(), bytes.size());
}

uint32_t Crc32OfStream(TStream *Stream)
{
    QByteArray buffer(65535, Qt::Uninitialized);
    uint32_t crc = 0xFFFFFFFFu;
    try {
        for (;;) {
            const int64_t n = Stream->Read(buffer.data(), buffer.size());
            if (n <= 0)
                break;
            crc = Crc32Update(crc, buffer.constData(), n);
        }
    } catch (...) {
        LogSwallowedException("Crc32OfStream");
        crc = 0xFFFFFFFFu;
    }
    return ~crc;
}
