#pragma once
// Picture fixtures written by the tests themselves.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fixtures
{

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray Encode(const QImage &img, const char *format, int quality = -1)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    w.setQuality(quality);
    w.write(img);
    return out;
}

// Four solid quadrants: red top left, green top right, blue bottom left, white bottom right.
inline QImage Quadrants(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return img;
}

// Smooth colour ramps with a little noise, so that JPEG quality shows in size and error.
inline QImage Photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::srand(7);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = std::rand() % 24;
            row[x] =
                qRgb((x * 255 / w + n) & 255, (y * 255 / h + n) & 255, ((x + y) * 128 / (w + h) + n) & 255);
        }
    }
    return img;
}

// A JPEG with an EXIF block that carries only the orientation tag (big-endian TIFF).
inline QByteArray JpegWithOrientation(const QImage &img, int orientation)
{
    const QByteArray jpeg = Encode(img, "jpeg", 95);
    QByteArray tiff("MM\0\x2A\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, SHORT, count 1
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray("\0\0", 2);
    tiff += QByteArray("\0\0\0\0", 4); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray seg("\xFF\xE1", 2);
    const int len = int(payload.size()) + 2;
    seg += char(len >> 8);
    seg += char(len & 0xFF);
    seg += payload;
    return jpeg.left(2) + seg + jpeg.mid(2);
}

// GIF writer for small fixtures: LZW with a clear code after every two pixels, so the code
// size stays at 3 bits for a 4-colour palette.
struct TGifFrameSpec {
    int Left, Top, Width, Height;
    std::vector<uint8_t> Indices; // stored order (pass order when interlaced)
    bool Gce = true;
    int Delay = 0;
    int Disposal = 0;
    int Transparent = -1;
    bool Interlaced = false;
};

inline QByteArray Le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8));
}

inline QByteArray Lzw(const std::vector<uint8_t> &idx)
{
    std::vector<int> codes{4};
    for (size_t i = 0; i < idx.size(); ++i) {
        if (i > 0 && i % 2 == 0)
            codes.push_back(4);
        codes.push_back(idx[i]);
    }
    codes.push_back(5);
    QByteArray bytes;
    uint32_t acc = 0;
    int n = 0;
    for (int c : codes) {
        acc |= uint32_t(c) << n;
        n += 3;
        while (n >= 8) {
            bytes += char(acc & 0xFF);
            acc >>= 8;
            n -= 8;
        }
    }
    if (n > 0)
        bytes += char(acc & 0xFF);
    QByteArray out(1, char(2)); // minimum code size
    for (int i = 0; i < bytes.size(); i += 255) {
        const QByteArray part = bytes.mid(i, 255);
        out += char(part.size());
        out += part;
    }
    out += char(0);
    return out;
}

// Screen w x h, global palette black, red, green, blue; background index 2 (green); loops for ever.
inline QByteArray MakeGif(int w, int h, const std::vector<TGifFrameSpec> &frames)
{
    QByteArray g("GIF89a");
    g += Le16(w) + Le16(h);
    g += char(0x81); // global palette of 4 entries
    g += char(2);
    g += char(0);
    g += QByteArray("\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 12);
    g += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (const auto &f : frames) {
        if (f.Gce) {
            g += QByteArray("\x21\xF9\x04", 3);
            g += char((f.Disposal << 2) | (f.Transparent >= 0 ? 1 : 0));
            g += Le16(f.Delay);
            g += char(f.Transparent >= 0 ? f.Transparent : 0);
            g += char(0);
        }
        g += char(0x2C);
        g += Le16(f.Left) + Le16(f.Top) + Le16(f.Width) + Le16(f.Height);
        g += char(f.Interlaced ? 0x40 : 0);
        g += Lzw(f.Indices);
    }
    g += char(0x3B);
    return g;
}

} // namespace fixtures
