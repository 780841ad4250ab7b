// Draws the countdown the voice-over panel shows over the preview before it records: a dark disc
// with the seconds left (3, 2, 1) in white and an orange ring that runs out once a second, ten
// frames a second (Data/Countdown.gif, played once), and the grey mask that smooths the disc's
// edge and lets the preview show a little through it (Data/CountdownMask.png, white = shown).
//
// Usage: make-countdown-data OUTPUT_FOLDER (the folder the program ships from)
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int32_t KSize = 200;
constexpr int32_t KSeconds = 3;
constexpr int32_t KFramesPerSecond = 10;
constexpr double KDiscRadius = 96;
constexpr double KRingRadius = 82;
constexpr double KRingWidth = 10;
const QColor KDisc(28, 28, 34);
const QColor KTrack(78, 78, 90);
const QColor KRing(255, 140, 0);
const QColor KDigit(255, 255, 255);

QColor Mix(const QColor &A, const QColor &B, double T)
{
    return QColor::fromRgbF(float(A.redF() + (B.redF() - A.redF()) * T),
                            float(A.greenF() + (B.greenF() - A.greenF()) * T),
                            float(A.blueF() + (B.blueF() - A.blueF()) * T));
}

// Sixteen colours: see-through, the disc, and the steps between the disc and what lies on it, so
// that the digit's and the ring's smoothed edges keep their shades.
QList<QRgb> Palette()
{
    QList<QRgb> p{qRgba(0, 0, 0, 0), KDisc.rgb()};
    for (int32_t i = 1; i <= 6; ++i)
        p << Mix(KDisc, KDigit, i / 6.0).rgb();
    for (int32_t i = 1; i <= 4; ++i)
        p << Mix(KDisc, KRing, i / 4.0).rgb();
    p << KTrack.rgb() << Mix(KDisc, KTrack, 0.5).rgb() << Mix(KTrack, KRing, 0.5).rgb()
      << Mix(KTrack, KDigit, 0.5).rgb();
    return p;
}

// Seconds Left, with Run (0..1) of the second gone.
QImage Frame(int32_t Left, double Run)
{
    QImage image(KSize, KSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(KSize / 2.0, KSize / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(KDisc);
    p.drawEllipse(c, KDiscRadius, KDiscRadius);
    const QRectF ring(c.x() - KRingRadius, c.y() - KRingRadius, 2 * KRingRadius, 2 * KRingRadius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(KTrack, KRingWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(ring);
    // What is left of the second, from twelve o'clock clockwise.
    const int32_t span = int32_t(std::lround((1.0 - Run) * 360 * 16));
    if (span > 0) {
        p.setPen(QPen(KRing, KRingWidth, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(ring, 90 * 16, -span);
    }
    QFont font;
    font.setPixelSize(104);
    font.setBold(true);
    p.setFont(font);
    p.setPen(KDigit);
    p.drawText(QRectF(0, 0, KSize, KSize), Qt::AlignCenter, QString::number(Left));
    return image;
}

// The nearest palette colour of each pixel; index 0 where the pixel is mostly see-through.
std::vector<uint8_t> Indexed(const QImage &Image, const QList<QRgb> &Palette)
{
    std::vector<uint8_t> out;
    out.reserve(size_t(Image.width()) * size_t(Image.height()));
    for (int32_t y = 0; y < Image.height(); ++y)
        for (int32_t x = 0; x < Image.width(); ++x) {
            const QRgb c = Image.pixel(x, y);
            uint8_t best = 0;
            if (qAlpha(c) >= 128) {
                int32_t bestDistance = INT32_MAX;
                for (int32_t i = 1; i < int32_t(Palette.size()); ++i) {
                    const int32_t dr = qRed(c) - qRed(Palette[i]), dg = qGreen(c) - qGreen(Palette[i]),
                                  db = qBlue(c) - qBlue(Palette[i]);
                    const int32_t d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = uint8_t(i);
                    }
                }
            }
            out.push_back(best);
        }
    return out;
}

// Variable-width LZW of the GIF format, codes packed from the lowest bit.
QByteArray Lzw(const std::vector<uint8_t> &Pixels, int32_t MinCodeSize)
{
    QByteArray out;
    uint32_t bits = 0;
    int32_t count = 0;
    int32_t size = MinCodeSize + 1;
    const auto put = [&](uint32_t Code) {
        bits |= Code << count;
        count += size;
        while (count >= 8) {
            out += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    const int32_t clear = 1 << MinCodeSize, eoi = clear + 1;
    std::unordered_map<uint32_t, int32_t> table;
    int32_t last = eoi; // the highest code in use
    put(uint32_t(clear));
    int32_t prefix = Pixels.front();
    for (size_t i = 1; i < Pixels.size(); ++i) {
        const uint32_t key = uint32_t(prefix) << 8 | Pixels[i];
        if (const auto found = table.find(key); found != table.end()) {
            prefix = found->second;
            continue;
        }
        put(uint32_t(prefix));
        table.emplace(key, ++last);
        if (last >= (1 << size) && size < 12)
            ++size;
        if (last == 4095) {
            put(uint32_t(clear));
            table.clear();
            last = eoi;
            size = MinCodeSize + 1;
        }
        prefix = Pixels[i];
    }
    put(uint32_t(prefix));
    // The reader has one more code in its table by now, which may widen the end code.
    if (last + 1 >= (1 << size) && size < 12)
        ++size;
    put(uint32_t(eoi));
    if (count > 0)
        out += char(bits & 0xFF);
    return out;
}

void Le16(QByteArray &B, int32_t V)
{
    B += char(V & 0xFF);
    B += char((V >> 8) & 0xFF);
}

// The frames over a global palette of sixteen, index 0 see-through, each shown Delay hundredths of
// a second and cleared before the next; played once (no loop block).
QByteArray EncodeGif(const std::vector<std::vector<uint8_t>> &Frames, const QList<QRgb> &Palette,
                     int32_t Delay)
{
    QByteArray g("GIF89a");
    Le16(g, KSize);
    Le16(g, KSize);
    g += char(0xF3); // a global palette of sixteen entries
    g += char(0);
    g += char(0);
    for (int32_t i = 0; i < 16; ++i) {
        const QRgb c = i < Palette.size() ? Palette[i] : 0;
        g += char(qRed(c));
        g += char(qGreen(c));
        g += char(qBlue(c));
    }
    for (const std::vector<uint8_t> &frame : Frames) {
        g += QByteArray("\x21\xF9\x04", 3);
        g += char(0x09); // restore to background, index 0 see-through
        Le16(g, Delay);
        g += char(0);
        g += char(0);
        g += char(0x2C);
        Le16(g, 0);
        Le16(g, 0);
        Le16(g, KSize);
        Le16(g, KSize);
        g += char(0);
        g += char(4);
        const QByteArray codes = Lzw(frame, 4);
        for (qsizetype i = 0; i < codes.size(); i += 255) {
            const QByteArray part = codes.mid(i, 255);
            g += char(part.size());
            g += part;
        }
        g += char(0);
    }
    g += char(0x3B);
    return g;
}

QImage Mask()
{
    QImage image(KSize, KSize, QImage::Format_Grayscale8);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 224, 224));
    // A little inside the disc, so that its stepped edge never shows.
    p.drawEllipse(QPointF(KSize / 2.0, KSize / 2.0), KDiscRadius - 1.5, KDiscRadius - 1.5);
    return image;
}

bool Write(const QString &Path, const QByteArray &Data)
{
    QFile file(Path);
    if (!QDir().mkpath(QFileInfo(Path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(Data) != Data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-countdown-data OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString data =
        QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])) + QStringLiteral("/Data/");
    const QList<QRgb> palette = Palette();
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t s = KSeconds; s > 0; --s)
        for (int32_t f = 0; f < KFramesPerSecond; ++f)
            frames.push_back(Indexed(Frame(s, double(f) / KFramesPerSecond), palette));
    if (!Write(data + QStringLiteral("Countdown.gif"), EncodeGif(frames, palette, 100 / KFramesPerSecond)))
        return 1;
    const QString mask = data + QStringLiteral("CountdownMask.png");
    if (!Mask().save(mask, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(mask));
        return 1;
    }
    return 0;
}
