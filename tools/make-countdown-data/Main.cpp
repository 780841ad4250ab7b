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
#include <vector>

#include "common/GifWriter.h"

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
datamakers::GifFrame Indexed(const QImage &Image, const QList<QRgb> &Palette)
{
    datamakers::GifFrame out;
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
    std::vector<datamakers::GifFrame> frames;
    for (int32_t s = KSeconds; s > 0; --s)
        for (int32_t f = 0; f < KFramesPerSecond; ++f)
            frames.push_back(Indexed(Frame(s, double(f) / KFramesPerSecond), palette));
    // Played once, index 0 see-through.
    const datamakers::GifOptions gif{.Width = KSize,
                                     .Height = KSize,
                                     .PaletteBits = 4,
                                     .Delay = 100 / KFramesPerSecond,
                                     .Transparent = true};
    if (!Write(data + QStringLiteral("Countdown.gif"), datamakers::EncodeGif(frames, palette, gif)))
        return 1;
    const QString mask = data + QStringLiteral("CountdownMask.png");
    if (!Mask().save(mask, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(mask));
        return 1;
    }
    return 0;
}
