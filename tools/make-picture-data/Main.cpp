// Draws the pictures page's catalogue pictures and the layer animation icons: for each sticker
// category of Data/Pictures/PicturesCtgNames.dat a folder of simple coloured shapes and a 21 x 21
// icon (icons are named so that their name order is the categories' order), and the 71 x 59 icons
// of the four animation browsers under Data/AnimLayer. The last category holds animated stickers:
// looping GIFs, each with its still preview (a PNG named ".spng") beside it.
//
// Usage: make-picture-data OUTPUT_FOLDER (the folder the program ships from)
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "common/GifWriter.h"

namespace
{
// Paints pictures in memory from vector outlines and writes them as PNG files, or as GIFs where
// they move. The outline functions fit a path to a rectangle, Shape picks one by category and
// Sticker colours it. AnimatedFrame and SaveAnimationDemo paint single frames, which Indexed turns
// into positions in the same palette that EncodeGif then receives, so the order of that palette
// must not change between the two steps. main walks the catalogue first and the animation folders
// second, and stops with exit code 1 at the first file that fails, leaving the earlier ones in
// place.
const QColor kColours[] = {QColor(231, 76, 60), QColor(241, 196, 15), QColor(46, 204, 113),
                           QColor(52, 152, 219)};

// Walks 2 * Points corners around the centre, alternating between the outer radius and Inner times
// that radius. With 5 points the step is 36 degrees, so even corners are tips and odd ones are
// notches.
QPainterPath Star(const QRectF &R, int32_t Points, double Inner)
{
    QPainterPath path;
    const QPointF c = R.center();
    const double outer = std::min(R.width(), R.height()) / 2;
    for (int32_t i = 0; i < 2 * Points; ++i) {
        // Y grows downwards, so starting at minus a quarter turn puts the first tip at the top.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / Points;
        const double r = i % 2 == 0 ? outer : outer * Inner;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// Two mirrored curves run from the bottom tip to the notch at a quarter of the height and back.
// Some control points lie outside R, but the curves themselves stay inside it.
QPainterPath Heart(const QRectF &R)
{
    QPainterPath path;
    const double w = R.width(), h = R.height(), x = R.left(), y = R.top();
    path.moveTo(x + w / 2, y + h * 0.95);
    path.cubicTo(x - w * 0.15, y + h * 0.45, x + w * 0.2, y - h * 0.1, x + w / 2, y + h * 0.25);
    path.cubicTo(x + w * 0.8, y - h * 0.1, x + w * 1.15, y + h * 0.45, x + w / 2, y + h * 0.95);
    return path;
}

// Points right: the shaft fills the left 60% and the head the rest. Sticker relies on this
// direction when it rotates the arrow.
QPainterPath Arrow(const QRectF &R)
{
    QPainterPath path;
    const double w = R.width(), h = R.height(), x = R.left(), y = R.top();
    path.moveTo(x, y + h * 0.35);
    path.lineTo(x + w * 0.6, y + h * 0.35);
    path.lineTo(x + w * 0.6, y + h * 0.1);
    path.lineTo(x + w, y + h * 0.5);
    path.lineTo(x + w * 0.6, y + h * 0.9);
    path.lineTo(x + w * 0.6, y + h * 0.65);
    path.lineTo(x, y + h * 0.65);
    path.closeSubpath();
    return path;
}

// The body takes the top 75% of R and the tail starts at 70%, so the two overlap and united()
// leaves one outline with no seam for the pen to trace.
QPainterPath Bubble(const QRectF &R)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(R.left(), R.top(), R.width(), R.height() * 0.75), R.width() * 0.15,
                        R.width() * 0.15);
    QPainterPath tail;
    tail.moveTo(R.left() + R.width() * 0.25, R.top() + R.height() * 0.7);
    tail.lineTo(R.left() + R.width() * 0.2, R.bottom());
    tail.lineTo(R.left() + R.width() * 0.45, R.top() + R.height() * 0.7);
    tail.closeSubpath();
    return path.united(tail);
}

// Subtracting the inner rectangle leaves a real hole, so the background shows through the middle.
// The band scales with R, while the corner radius stays at 12 pixels.
QPainterPath Frame(const QRectF &R)
{
    QPainterPath outer, inner;
    outer.addRoundedRect(R, 12, 12);
    inner.addRect(R.adjusted(R.width() * 0.15, R.height() * 0.15, -R.width() * 0.15, -R.height() * 0.15));
    return outer.subtracted(inner);
}

// Three overlapping ellipses are merged so that the pen follows only the outer contour, not the
// arcs inside the cloud.
QPainterPath Cloud(const QRectF &R)
{
    QPainterPath path;
    const double w = R.width(), h = R.height(), x = R.left(), y = R.top();
    path.addEllipse(QRectF(x, y + h * 0.35, w * 0.45, h * 0.45));
    path = path.united([&] {
        QPainterPath p;
        p.addEllipse(QRectF(x + w * 0.25, y + h * 0.15, w * 0.5, h * 0.55));
        return p;
    }());
    path = path.united([&] {
        QPainterPath p;
        p.addEllipse(QRectF(x + w * 0.5, y + h * 0.35, w * 0.5, h * 0.45));
        return p;
    }());
    return path;
}

// The knot's upper corner touches the lowest point of the ellipse, at 75% of the height. Its 16
// pixel width is fixed and does not follow the size of R.
QPainterPath Balloon(const QRectF &R)
{
    QPainterPath path;
    path.addEllipse(QRectF(R.left() + R.width() * 0.2, R.top(), R.width() * 0.6, R.height() * 0.75));
    QPainterPath knot;
    knot.moveTo(R.center().x(), R.top() + R.height() * 0.75);
    knot.lineTo(R.center().x() - 8, R.top() + R.height() * 0.83);
    knot.lineTo(R.center().x() + 8, R.top() + R.height() * 0.83);
    knot.closeSubpath();
    return path.united(knot);
}

// Names are compared exactly, and one without a branch of its own falls through to the circle or
// rounded square at the end. "shapes" uses that on purpose of its plain look, and the icon of
// "animated" is drawn the same way.
QPainterPath Shape(const QString &Category, int32_t Variant, const QRectF &R)
{
    if (Category == QLatin1String("hearts"))
        return Heart(R);
    // Variants 0 to 3 give stars with 5 to 8 points.
    if (Category == QLatin1String("stars"))
        return Star(R, 5 + Variant, 0.45);
    if (Category == QLatin1String("arrows"))
        return Arrow(R);
    if (Category == QLatin1String("bubbles"))
        return Bubble(R);
    if (Category == QLatin1String("frames"))
        return Frame(R);
    if (Category == QLatin1String("weather"))
        return Variant % 2 == 0 ? Cloud(R) : Star(R, 12, 0.7);
    if (Category == QLatin1String("party"))
        return Balloon(R);
    QPainterPath p;
    Variant % 2 == 0 ? p.addEllipse(R) : p.addRoundedRect(R, 18, 18);
    return p;
}

// Creates the missing folders first, because QImage::save does not. The format is given
// explicitly, so it does not depend on the file's extension.
bool Save(const QImage &Image, const QString &Path)
{
    if (!QDir().mkpath(QFileInfo(Path).absolutePath()) || !Image.save(Path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        return false;
    }
    return true;
}

// Serves both the 256 pixel pictures and the 21 pixel icons, so the pen and margin are fractions
// of Size.
QImage Sticker(const QString &Category, int32_t Variant, int32_t Size)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = kColours[Variant % 4];
    p.setPen(QPen(colour.darker(140), Size / 40.0));
    p.setBrush(colour);
    // The margin leaves room for the half of the pen that falls outside the path: at 256 pixels it
    // is 20.48 against a half pen of 3.2.
    const double m = Size * 0.08;
    QRectF r(m, m, Size - 2 * m, Size - 2 * m);
    // Odd variants turn about the image centre: 1 by 90 degrees to point down, 3 by 270 to point
    // up. Even variants keep pointing right and differ in colour.
    if (Category == QLatin1String("arrows") && Variant % 2 == 1) {
        p.translate(Size / 2.0, Size / 2.0);
        p.rotate(90.0 * Variant);
        p.translate(-Size / 2.0, -Size / 2.0);
    }
    p.drawPath(Shape(Category, Variant, r));
    return image;
}

// A looping GIF over a palette of eight, Delay hundredths of a second a frame, with index 0
// see-through when Transparent. The codes are written without compression.
datamakers::GifOptions LoopingGif(int32_t Width, int32_t Height, int32_t Delay, bool Transparent)
{
    // Three palette bits mean eight colours, so a palette passed along with these options needs
    // eight entries.
    return {.Width = Width,
            .Height = Height,
            .PaletteBits = 3,
            .Delay = Delay,
            .Loop = true,
            .Transparent = Transparent,
            .Compress = false};
}

// The animated stickers: a shape that pulses, spins, bounces or blinks over eight frames.
QImage AnimatedFrame(int32_t Variant, int32_t Frame, int32_t Size)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QColor colour = kColours[Variant % 4];
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Frame 8 would be the same as frame 0, so the last frame leads back into the first without a
    // jump.
    const double t = Frame / 8.0;
    const double m = Size * 0.1;
    QRectF r(m, m, Size - 2 * m, Size - 2 * m);
    switch (Variant) {
    case 0: { // a heart that beats
        // The scale swings between 0.6 and 1.0: it is 0.8 at frame 0, largest at frame 2 and
        // smallest at frame 6.
        const double k = 0.8 + 0.2 * std::sin(2 * std::numbers::pi * t);
        const QPointF c = r.center();
        p.drawPath(Heart(
            QRectF(c.x() - r.width() * k / 2, c.y() - r.height() * k / 2, r.width() * k, r.height() * k)));
        break;
    }
    case 1: // a star that turns
        p.translate(Size / 2.0, Size / 2.0);
        // A five-pointed star looks the same after 72 degrees, so a fifth of a turn, 9 degrees a
        // frame, is enough for a seamless loop.
        p.rotate(360.0 / 5 * t);
        p.translate(-Size / 2.0, -Size / 2.0);
        p.drawPath(Star(r, 5, 0.45));
        break;
    case 2: { // a ball that bounces
        const double d = Size * 0.35;
        // The cosine is 1 at frame 0 and 0 at frame 4, so the ball starts at the bottom, peaks
        // halfway and falls back. At Size 128 its top edge moves from 70.4 to 12.8.
        const double y = m + (Size - 2 * m - d) * std::abs(std::cos(std::numbers::pi * t));
        p.drawEllipse(QRectF((Size - d) / 2, y, d, d));
        break;
    }
    default: // an arrow that blinks
        // Frames 0, 1, 4 and 5 show the arrow and the others stay empty. Frame 0 has to show it,
        // since the still preview is made from that frame.
        if (Frame % 4 < 2)
            p.drawPath(Arrow(r));
        break;
    }
    return image;
}

// The frame as palette indices: the nearest palette colour, or index 0 for a see-through pixel
// when Transparent.
datamakers::GifFrame Indexed(const QImage &Frame, const QList<QRgb> &Palette, bool Transparent)
{
    datamakers::GifFrame out;
    out.reserve(size_t(Frame.width()) * size_t(Frame.height()));
    for (int32_t y = 0; y < Frame.height(); ++y)
        for (int32_t x = 0; x < Frame.width(); ++x) {
            const QRgb c = Frame.pixel(x, y);
            int32_t best = 0;
            if (!Transparent || qAlpha(c) >= 128) {
                int32_t bestDistance = INT32_MAX;
                // When Transparent, the search skips index 0; otherwise a dark opaque pixel could
                // match its black and turn see-through.
                for (int32_t i = Transparent ? 1 : 0; i < Palette.size(); ++i) {
                    const int32_t d = std::abs(qRed(c) - qRed(Palette[i])) +
                                      std::abs(qGreen(c) - qGreen(Palette[i])) +
                                      std::abs(qBlue(c) - qBlue(Palette[i]));
                    // The strict comparison keeps the lowest index on a tie, so repeated palette
                    // entries do no harm.
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
            }
            out.push_back(uint8_t(best));
        }
    return out;
}

bool SaveAnimatedSticker(int32_t Variant, const QString &Path)
{
    // Index 0 is the see-through entry, 1 to 4 are the sticker colours, and white fills 5 to 7 to
    // reach the eight entries LoopingGif announces.
    QList<QRgb> palette{qRgba(0, 0, 0, 0)};
    for (const QColor &c : kColours)
        palette << c.rgb();
    while (palette.size() < 8)
        palette << qRgb(255, 255, 255);
    std::vector<datamakers::GifFrame> frames;
    for (int32_t f = 0; f < 8; ++f)
        frames.push_back(Indexed(AnimatedFrame(Variant, f, 128), palette, true));
    QFile file(Path);
    // The order matters: the folder must exist before the file can be opened, and the frames are
    // encoded only once it is open.
    if (!QDir().mkpath(QFileInfo(Path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(datamakers::EncodeGif(frames, palette, LoopingGif(128, 128, 10, true))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        return false;
    }
    // The still preview beside it: the first frame.
    const QString still = Path.left(Path.size() - 4) + QStringLiteral(".spng");
    // Path must end in a four-character extension, which is cut off above: "animated 1.gif" gives
    // "animated 1.spng". Qt cannot tell the format from ".spng", so it is named here.
    return AnimatedFrame(Variant, 0, 128).save(still, "PNG") ||
           (std::fprintf(stderr, "cannot write %s\n", qPrintable(still)), false);
}

// The animation icons: a letter "A" in a box, with an arrow showing where it comes from or goes.
QImage AnimationIcon(int32_t Number, bool In)
{
    QImage image(71, 59, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(250, 250, 250));
    // The half-pixel offsets let the one pixel border cover whole pixels, which keeps it sharp
    // under antialiasing.
    p.drawRoundedRect(QRectF(4.5, 4.5, 62, 50), 6, 6);
    // Number 0 stands for no animation and gets a grey cross instead of the letter and direction.
    if (Number == 0) {
        p.setPen(QPen(QColor(170, 170, 170), 2));
        p.drawLine(QPointF(20, 15), QPointF(51, 44));
        p.drawLine(QPointF(51, 15), QPointF(20, 44));
        return image;
    }
    QFont font;
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(In ? QColor(0, 128, 192) : QColor(192, 64, 0));
    p.drawText(QRectF(4, 4, 63, 51), Qt::AlignCenter, QStringLiteral("A"));
    // Each number is 24 degrees further clockwise from the right, so 1 to 14 all differ. Number 5
    // is at 120 degrees, which puts the tip near (24.5, 45.1), at the lower left.
    const double a = 2 * std::numbers::pi * Number / 15.0;
    const QPointF c(35.5, 29.5), tip(c.x() + 22 * std::cos(a), c.y() + 18 * std::sin(a));
    p.setPen(QPen(QColor(90, 90, 90), 2));
    // Only the outer half of the ray is drawn, which keeps the stroke away from the letter's
    // centre.
    p.drawLine(In ? tip : c + (tip - c) * 0.5, In ? c + (tip - c) * 0.5 : tip);
    return image;
}
} // namespace

// The demo of an animation: the letter tile of its icon sliding in from (or out towards) the
// icon's arrow, over a light page, looping.
bool SaveAnimationDemo(int32_t Number, bool In, const QString &Path)
{
    // The drawing below takes its colours from this list by index: 0 page, 1 tile, 2 border, 3
    // letter. Reordering it changes the picture.
    const QList<QRgb> palette{qRgb(245, 245, 245), qRgb(250, 250, 250),
                              qRgb(120, 120, 120), In ? qRgb(0, 128, 192) : qRgb(192, 64, 0),
                              qRgb(200, 200, 200), qRgb(90, 90, 90),
                              qRgb(255, 255, 255), qRgb(0, 0, 0)};
    // Must stay the same formula as in AnimationIcon, or the demo would move in another direction
    // than its icon shows.
    const double a = 2 * std::numbers::pi * Number / 15.0;
    std::vector<datamakers::GifFrame> frames;
    for (int32_t f = 0; f < 12; ++f) {
        // In: from far along the arrow to the middle, then held; out: the reverse.
        const double t = std::min(1.0, f / 8.0);
        const double away = In ? 1.0 - t : t;
        QImage frame(120, 80, QImage::Format_ARGB32);
        frame.fill(QColor::fromRgb(palette[0]));
        QPainter p(&frame);
        p.setPen(QPen(QColor::fromRgb(palette[2]), 1));
        p.setBrush(QColor::fromRgb(palette[1]));
        const QPointF c(60 + 70 * away * std::cos(a), 40 + 50 * away * std::sin(a));
        p.drawRect(QRectF(c.x() - 20, c.y() - 15, 40, 30));
        QFont font;
        font.setPixelSize(20);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor::fromRgb(palette[3]));
        p.drawText(QRectF(c.x() - 20, c.y() - 15, 40, 30), Qt::AlignCenter, QStringLiteral("A"));
        // Painting is finished before Indexed reads the pixels.
        p.end();
        frames.push_back(Indexed(frame, palette, false));
    }
    QFile file(Path);
    if (!QDir().mkpath(QFileInfo(Path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(datamakers::EncodeGif(frames, palette, LoopingGif(120, 80, 8, false))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-picture-data OUTPUT_FOLDER\n");
        return 2;
    }
    // Qt reads this when the application object is built, so it must be set first. It lets the
    // tool run without a display, while the application object is still needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])) + QLatin1Char('/');
    const QString pictures = root + QStringLiteral("Data/Pictures/");
    // Categories in the names file's order; "all" has an icon but no folder.
    const char *categories[] = {"all",     "shapes", "hearts",  "stars", "arrows",
                                "bubbles", "frames", "weather", "party", "animated"};
    int32_t row = 0;
    for (const char *category : categories) {
        const QString name = QString::fromLatin1(category);
        // "all" borrows the look of "shapes". The row also picks the variant, so neighbouring
        // icons differ in colour.
        if (!Save(Sticker(name == QLatin1String("all") ? QStringLiteral("shapes") : name, row % 4, 21),
                  pictures + QStringLiteral("%1.png").arg(row, 2, 10, QLatin1Char('0'))))
            return 1;
        // Counted before the continue statements below, so "all" and "animated" use up a number
        // too. The two-digit padding, "00.png" to "09.png", keeps name order equal to row order.
        ++row;
        if (name == QLatin1String("all"))
            continue;
        if (name == QLatin1String("animated")) {
            for (int32_t v = 0; v < 4; ++v)
                if (!SaveAnimatedSticker(v,
                                         pictures + name + QStringLiteral("/%1 %2.gif").arg(name).arg(v + 1)))
                    return 1;
            continue;
        }
        for (int32_t v = 0; v < 4; ++v)
            if (!Save(Sticker(name, v, 256),
                      pictures + name + QStringLiteral("/%1 %2.png").arg(name).arg(v + 1)))
                return 1;
    }
    const struct {
        const char *Folder;
        // Count includes number 0, so 15 gives icons 0 to 14 and demos 1 to 14. The angle formulas
        // divide a full turn by 15, so a larger count would repeat directions.
        int32_t Count;
        bool In;
    } browsers[] = {
        {"TextIn", 15, true}, {"TextOut", 11, false}, {"ClipartIn", 14, true}, {"ClipartOut", 11, false}};
    for (const auto &b : browsers)
        for (int32_t i = 0; i < b.Count; ++i) {
            const QString base =
                root + QStringLiteral("Data/AnimLayer/%1/%2").arg(QLatin1String(b.Folder)).arg(i);
            if (!Save(AnimationIcon(i, b.In), base + QStringLiteral(".png")))
                return 1;
            // Animation 0 is "none": it has no demo.
            if (i > 0 && !SaveAnimationDemo(i, b.In, base + QStringLiteral(".gif")))
                return 1;
        }
    return 0;
}
