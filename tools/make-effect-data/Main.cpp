// Draws the effect catalogue's pictures below the given data folder:
//   Data/EffectImageCtg/0C_V.png   category C (0..7, the user's last), look V (1 normal, 2 hover,
//                                  3 pressed), 21 x 21 with alpha
//   Resources/OldPhoto/3..5.jpg    grey dust and scratch textures of the old-photo effect
//   Data/Rendering.png             24 x 24 mark of a thumbnail still rendering
//   Transitions/CtgIcons/0..4.png  21 x 21 icons of the first five transition categories
// Every picture comes from a fixed seed, so a rebuild writes the same pixels.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

// Quality 92 sets how strongly a JPEG is compressed; for a PNG it sets the compression effort and
// leaves the pixels exact.
bool Save(const QImage &Image, const QString &File, const char *Format)
{
    // QImage::save makes no folders, so the parent has to exist first. A folder that could not be
    // made shows up as a failed save below.
    QDir().mkpath(QFileInfo(File).absolutePath());
    if (Image.save(File, Format, 92))
        return true;
    std::fprintf(stderr, "make-effect-data: cannot write %s\n", qPrintable(File));
    return false;
}

// Hands Draw a smoothing painter on a clear square. The painter is dropped afterwards, so Draw may
// leave its pen and brush in whatever state it likes.
QImage Icon(int Size, const std::function<void(QPainter &)> &Draw)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p);
    // The painter has to let go of the image before its pixels are converted.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Builds the outline from ten points, outer and inner by turns, 36 degrees apart, and paints it
// with the caller's pen and brush. Angle -90 degrees is straight up because y grows downwards:
// with centre (10.5, 11) and radii 9 and 4 the first point is (10.5, 2) and the sixth (10.5, 15).
void Star(QPainter &p, QPointF Centre, double Outer, double Inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? Outer : Inner;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(Centre.x() + r * std::cos(a), Centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
}

// One glyph per effect category, in the catalogue's order.
void CategoryGlyph(QPainter &p, int Category, QColor Ink)
{
    // The shared start for the glyphs is an outline without a fill; a case that wants a filled
    // shape sets the brush itself.
    p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (Category) {
    case 0: // favourites
        p.setBrush(Ink);
        Star(p, {10.5, 11}, 9, 4);
        break;
    case 1: // retro: a film strip
        p.drawRect(QRectF(3.5, 2.5, 14, 16));
        // Perforations at y = 4.5, 8.5, 12.5 and 16.5; the round cap turns a point into a dot as
        // wide as the pen.
        for (int y = 4; y < 18; y += 4) {
            p.drawPoint(QPointF(5.5, y + 0.5));
            p.drawPoint(QPointF(15.5, y + 0.5));
        }
        p.drawRect(QRectF(8, 5, 5, 11));
        break;
    case 2: // colour: three overlapping discs
        // Alpha 170 lets the discs mix where they overlap. Their fills are fixed, so Ink tells the
        // looks apart through the outlines alone.
        p.setBrush(QColor(230, 70, 60, 170));
        p.drawEllipse(QRectF(2, 3, 10, 10));
        p.setBrush(QColor(60, 170, 80, 170));
        p.drawEllipse(QRectF(9, 3, 10, 10));
        p.setBrush(QColor(60, 110, 230, 170));
        p.drawEllipse(QRectF(5.5, 9, 10, 10));
        break;
    case 3: // light: a sun
        p.setBrush(Ink);
        p.drawEllipse(QRectF(6.5, 6.5, 8, 8));
        // Eight rays, 45 degrees apart, run from radius 6 to 9, which leaves a gap around the disc
        // of radius 4.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(10.5 + 6 * std::cos(a), 10.5 + 6 * std::sin(a)),
                       QPointF(10.5 + 9 * std::cos(a), 10.5 + 9 * std::sin(a)));
        }
        break;
    case 4: // artistic: a brush stroke
        p.drawLine(QPointF(16, 3), QPointF(8, 13));
        p.setBrush(Ink);
        p.drawEllipse(QRectF(3, 12, 6, 6));
        break;
    case 5: // correction: three sliders
        for (int i = 0; i < 3; ++i) {
            // Rows at y = 5, 10.5 and 16, with the knobs stepping right to x = 6, 10.5 and 15.
            const double y = 5 + i * 5.5;
            p.drawLine(QPointF(3, y), QPointF(18, y));
            p.setBrush(Ink);
            p.drawEllipse(QPointF(6 + i * 4.5, y), 2, 2);
        }
        break;
    case 6: // motion: waves
        for (int i = 0; i < 3; ++i) {
            QPainterPath w;
            const double y = 5 + i * 5.5;
            w.moveTo(2, y);
            w.cubicTo(6, y - 4, 10, y + 4, 14, y);
            w.cubicTo(16, y - 2, 18, y - 2, 19, y);
            p.drawPath(w);
        }
        break;
    default: // the user's own presets: a person
        p.setBrush(Ink);
        p.drawEllipse(QRectF(7, 2.5, 7, 7));
        // Chord angles count in sixteenths of a degree, so 180 * 16 is the upper half of the
        // circle: shoulders with a flat edge at y = 18, inside the 21-pixel icon.
        p.drawChord(QRectF(3.5, 11, 14, 14), 0, 180 * 16);
        break;
    }
}

// Transition categories: cross-fade, wipe, slide, shape, zoom.
void TransitionGlyph(QPainter &p, int Category)
{
    const QColor a(70, 110, 200), b(230, 150, 50);
    p.setPen(Qt::NoPen);
    switch (Category) {
    case 0: {
        // The gradient spans the whole icon, 0 to 21, while the box covers 1.5 to 19.5, so its
        // ends are already slightly mixed.
        QLinearGradient g(0, 0, 21, 0);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1.5, 3.5, 18, 14), 2, 2);
        break;
    }
    case 1:
        p.setBrush(a);
        p.drawRect(QRectF(1.5, 3.5, 9, 14));
        p.setBrush(b);
        p.drawRect(QRectF(10.5, 3.5, 9, 14));
        break;
    case 2:
        p.setBrush(b);
        p.drawRect(QRectF(1.5, 3.5, 18, 14));
        p.setBrush(a);
        p.drawRect(QRectF(1.5, 3.5, 11, 14));
        // The pen is set after both boxes are filled, otherwise they would get white outlines too.
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(13, 10.5), QPointF(18, 10.5));
        break;
    case 3:
        p.setBrush(a);
        p.drawRect(QRectF(1.5, 3.5, 18, 14));
        p.setBrush(b);
        Star(p, {10.5, 10.5}, 7, 3);
        break;
    default:
        p.setBrush(a);
        p.drawRect(QRectF(1.5, 3.5, 18, 14));
        p.setBrush(b);
        p.drawRect(QRectF(6.5, 7, 8, 7));
        break;
    }
}

// Black with white specks, hairs and scratches: the old-photo effect darkens where it is white.
QImage OldPhoto(quint32 Seed)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::black);
    // One generator feeds the whole picture, so adding, dropping or moving a draw changes
    // everything painted after it.
    QRandomGenerator rnd(Seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 70; ++i)
        p.drawEllipse(QPointF(rnd.bounded(320.0), rnd.bounded(240.0)), 0.6 + rnd.bounded(1.8),
                      0.6 + rnd.bounded(1.8));
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(200, 200, 200), 1));
        double x = rnd.bounded(320.0);
        // A scratch falls in 80 steps of 3 pixels and drifts up to 0.8 sideways per step. About 15
        // in 100 steps are left blank, but x moves on, so the line resumes where it would have
        // been.
        for (int y = 0; y < 240; y += 3) {
            const double nx = x + rnd.bounded(1.6) - 0.8;
            if (rnd.bounded(1.0) < 0.85)
                p.drawLine(QPointF(x, y), QPointF(nx, y + 3));
            x = nx;
        }
    }
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(230, 230, 230), 1));
        QPainterPath hair;
        double x = rnd.bounded(320.0), y = rnd.bounded(240.0), a = rnd.bounded(2 * M_PI);
        hair.moveTo(x, y);
        // A hair is 40 steps of one pixel; the heading turns by at most 0.35 radians, about 20
        // degrees, per step, which gives a curl instead of a zigzag.
        for (int s = 0; s < 40; ++s) {
            a += rnd.bounded(0.7) - 0.35;
            x += std::cos(a);
            y += std::sin(a);
            hair.lineTo(x, y);
        }
        // Without this the white brush would fill the area the open path encloses. The two lines
        // after the drawing put the speck settings back.
        p.setBrush(Qt::NoBrush);
        p.drawPath(hair);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
    }
    p.end();
    return image.convertToFormat(QImage::Format_Grayscale8);
}

QImage RenderingMark()
{
    return Icon(24, [](QPainter &p) {
        // A clock face: both hands start at the centre (12, 12) of the 24-pixel square.
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.setPen(QPen(QColor(50, 110, 200), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 12), QPointF(12, 6));
        p.drawLine(QPointF(12, 12), QPointF(16, 14));
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-effect-data DATA_FOLDER\n");
        return 2;
    }
    const QString out = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])) + QLatin1Char('/');
    // Save stands to the left of "&& ok" in the calls below, so a failure is remembered while the
    // remaining pictures are still tried.
    bool ok = Save(RenderingMark(), out + QStringLiteral("Data/Rendering.png"), "PNG");
    // The order gives the number in the file name: c = 2 with v = 2 uses the third colour and
    // writes "02_3.png".
    const QColor looks[] = {QColor(70, 70, 70), QColor(40, 100, 190), QColor(20, 60, 140)};
    for (int c = 0; c < 8; ++c)
        for (int v = 0; v < 3; ++v)
            ok = Save(Icon(21, [&](QPainter &p) { CategoryGlyph(p, c, looks[v]); }),
                      out + QStringLiteral("Data/EffectImageCtg/0%1_%2.png").arg(c).arg(v + 1), "PNG") &&
                 ok;
    // The seed follows the file number, 903 to 905, so the three textures differ from one another.
    for (int n = 3; n <= 5; ++n)
        ok = Save(OldPhoto(quint32(900 + n)), out + QStringLiteral("Resources/OldPhoto/%1.jpg").arg(n),
                  "JPG") &&
             ok;
    for (int c = 0; c < 5; ++c)
        ok = Save(Icon(21, [&](QPainter &p) { TransitionGlyph(p, c); }),
                  out + QStringLiteral("Transitions/CtgIcons/%1.png").arg(c), "PNG") &&
             ok;
    return ok ? 0 : 1;
}
