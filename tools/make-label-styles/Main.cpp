// Draws the preview of each text style file: its sample text in its font, fill, contour and shadow,
// fitted into a 109 x 40 picture with a clear background (the browsers put their own colour under
// it). Only the fill kinds the shipped styles use are drawn: solid, and gradients drawn as linear
// or radial blends.
//
// Usage: make-label-styles STYLE_FOLDER OUTPUT_FOLDER
#include "platform/rtl/IniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace
{
// Renders one PNG for each style file found in the source folder. Run lists the files; DrawStyle
// reads one and paints it back to front, shadow, then contour, then fill, all from one text path
// already fitted to the picture. FillBrush and Blurred supply the fill and the shadow's softness.
// Errors travel to main as text, an empty string meaning success, and a caught exception ends in
// the same message.
constexpr int kWidth = 109;
constexpr int kHeight = 40;
constexpr double kMargin = 4;

const QString kMain = QStringLiteral("Main");

QColor Argb(uint32_t Value)
{
    return QColor::fromRgba(Value);
}

uint32_t ReadColor(TCustomIniFile &Ini, const QString &Section, const QString &Key, uint32_t Default)
{
    // A colour above 0x7FFFFFFF does not fit a signed int, so it is read as a double, which holds
    // 32-bit values exactly. Going through int64_t lets a negative number wrap: -1 becomes
    // 0xFFFFFFFF, opaque white.
    const double value = Ini.ReadFloat(Section, Key, double(Default));
    return uint32_t(int64_t(std::nearbyint(value)));
}

QBrush FillBrush(TCustomIniFile &Ini, const QRectF &Box)
{
    const uint32_t solid = ReadColor(Ini, kMain, QStringLiteral("Color"), 0xFFFFFFFF);
    if (Ini.ReadInteger(kMain, QStringLiteral("FillMode"), 0) != 1)
        return QBrush(Argb(solid));
    const int count = std::clamp(Ini.ReadInteger(kMain, QStringLiteral("GrdColorCount"), 0), 0, 16);
    // One colour makes no gradient, and count - 1 below would then be a division by zero. Four
    // colours land at 0, 1/3, 2/3 and 1.
    if (count < 2)
        return QBrush(Argb(solid));
    QGradientStops stops;
    for (int i = 0; i < count; ++i)
        stops.append({double(i) / (count - 1),
                      Argb(ReadColor(Ini, kMain, QStringLiteral("GrdColor_%1").arg(i), 0xFFFFFFFF))});
    const int style = Ini.ReadInteger(kMain, QStringLiteral("GrdStyle"), 0);
    QGradient gradient;
    switch (style) {
    case 9: // horizontal
        gradient = QLinearGradient(Box.topLeft(), Box.topRight());
        break;
    case 10: // vertical
    case 12: // reflected vertically: the stops mirror around the middle
        gradient = QLinearGradient(Box.topLeft(), Box.bottomLeft());
        break;
    case 11:
        gradient = QLinearGradient(Box.topLeft(), Box.topRight());
        break;
    default:
        // The radius is half the longer side: a 101 x 20 box gives 50.5, and the corners beyond it
        // take the last stop's colour.
        gradient = QRadialGradient(Box.center(), std::max(Box.width(), Box.height()) / 2);
        break;
    }
    // Set after the switch, because each assignment there replaces the whole gradient, stops
    // included.
    gradient.setStops(stops);
    return QBrush(gradient);
}

// A soft copy of Shape: drawn small and scaled back up.
QImage Blurred(const QImage &Shape, double Radius)
{
    if (Radius < 1)
        return Shape;
    // A radius of 4 shrinks 109 x 40 to 27 x 10; from 8 upwards it stays at 13 x 5.
    const double factor = 1 / std::min(Radius, 8.0);
    const QImage small =
        Shape.scaled(std::max(1, int(Shape.width() * factor)), std::max(1, int(Shape.height() * factor)),
                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.scaled(Shape.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage DrawStyle(const QString &StyleFile)
{
    TMemIniFile ini(StyleFile);
    const QString sample = ini.ReadString(kMain, QStringLiteral("Text"), QStringLiteral("Text"));
    QFont font(ini.ReadString(kMain, QStringLiteral("FontName"), QStringLiteral("DejaVu Sans")));
    font.setBold(ini.ReadInteger(kMain, QStringLiteral("fsBold"), 0) != 0);
    font.setItalic(ini.ReadInteger(kMain, QStringLiteral("fsItalic"), 0) != 0);
    font.setUnderline(ini.ReadInteger(kMain, QStringLiteral("fsUnderline"), 0) != 0);
    font.setStrikeOut(ini.ReadInteger(kMain, QStringLiteral("fsStrikeOut"), 0) != 0);
    // At a pixel size of 100, a Stroke Size of 0.1 means 10 path units; the fit below scales text
    // and contour together.
    font.setPixelSize(100);

    QPainterPath path;
    path.addText(0, 0, font, sample);
    const bool stroke = ini.SectionExists(QStringLiteral("Stroke"));
    // The contour width is a share of the text height.
    const double strokeWidth =
        stroke ? ini.ReadFloat(QStringLiteral("Stroke"), QStringLiteral("Size"), 0.1) * 100 : 0;
    // Half of the contour lies outside the glyph outline, so the box grows by half the width on
    // each side before the fit.
    QRectF bounds =
        path.boundingRect().adjusted(-strokeWidth / 2, -strokeWidth / 2, strokeWidth / 2, strokeWidth / 2);
    // The tighter side decides: bounds of 400 x 110 in the free 101 x 32 give min(0.2525, 0.291),
    // so the width sets the scale.
    const double scale =
        std::min((kWidth - 2 * kMargin) / bounds.width(), (kHeight - 2 * kMargin) / bounds.height());
    QTransform place;
    // The calls act on points in reverse order: the centre of the bounds goes to the origin, then
    // the scaling, then the move to the picture's centre at 54.5, 20.
    place.translate(kWidth / 2.0, kHeight / 2.0);
    place.scale(scale, scale);
    place.translate(-bounds.center().x(), -bounds.center().y());
    const QPainterPath shape = place.map(path);
    const QRectF box = shape.boundingRect();

    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (ini.SectionExists(QStringLiteral("Shadow"))) {
        const QString section = QStringLiteral("Shadow");
        QColor color = Argb(ReadColor(ini, section, QStringLiteral("Color"), 0xFF000000));
        // Transparent runs from 0, alpha unchanged, to 1, invisible: an alpha of 0.8 with 0.25
        // leaves 0.6.
        color.setAlphaF(
            float(color.alphaF() *
                  (1 - std::clamp(ini.ReadFloat(section, QStringLiteral("Transparent"), 0), 0.0, 1.0))));
        const double size = ini.ReadFloat(section, QStringLiteral("Size"), 2) * scale * 2.5;
        const double angle = ini.ReadFloat(section, QStringLiteral("Angle"), 0.785398);
        QImage shadow(image.size(), image.format());
        shadow.fill(Qt::transparent);
        {
            // The inner block ends this painter before the finished layer is blurred and drawn.
            QPainter p(&shadow);
            p.setRenderHint(QPainter::Antialiasing);
            // The angle is in radians and y grows downward, so the default, 45 degrees, throws the
            // shadow right and down.
            p.translate(size * std::cos(angle), size * std::sin(angle));
            p.fillPath(shape, color);
        }
        painter.drawImage(0, 0,
                          Blurred(shadow, ini.ReadFloat(section, QStringLiteral("Smooth"), 1) * scale * 2.5));
    }
    // Drawn before the fill, which then covers the inner half of the line and keeps the letters'
    // full shape.
    if (stroke) {
        QPen pen(Argb(ReadColor(ini, QStringLiteral("Stroke"), QStringLiteral("Color"), 0xFF000000)),
                 std::max(1.0, strokeWidth * scale));
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(shape, pen);
    }
    painter.fillPath(shape, FillBrush(ini, box));
    return image;
}

QString Run(const QString &Source, const QString &Output)
{
    if (!QDir().mkpath(Output))
        return QStringLiteral("cannot make %1").arg(Output);
    const QFileInfoList styles =
        QDir(Source).entryInfoList({QStringLiteral("*.tdat")}, QDir::Files, QDir::Name);
    if (styles.isEmpty())
        return QStringLiteral("no style files in %1").arg(Source);
    for (const QFileInfo &style : styles) {
        // Only the last suffix is dropped: a.b.tdat becomes a.b.png.
        const QString target = QDir(Output).filePath(style.completeBaseName() + QStringLiteral(".png"));
        if (!DrawStyle(style.filePath()).save(target, "PNG"))
            return QStringLiteral("cannot write %1").arg(target);
    }
    return QString();
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-label-styles STYLE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    // Qt chooses its platform while QGuiApplication is constructed, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString error;
    try {
        error = Run(QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])),
                    QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[2])));
    } catch (const std::exception &E) {
        error = QString::fromLocal8Bit(E.what());
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "make-label-styles: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
