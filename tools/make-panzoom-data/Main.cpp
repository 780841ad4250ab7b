// Writes the pan-zoom preset catalogue under OUTPUT_DIR/Resources: eight presets for landscape
// and eight for portrait frames, each with a thumbnail showing its start (green) and end (red)
// rectangles and a small drop-down icon, the names file in English and Russian, and the handle
// marker of the editors' rectangles.
#include "src/clipeditors/panzoom/PanZoomPresets.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <array>
#include <cstdio>

namespace
{

// Turns two tables of start and end rectangles, held as fractions of the frame, into preset files
// and pictures. For each pair WriteFolder saves the preset in thousandths, then has DrawPreview
// paint it at two sizes. WriteNames stores the captions, which are linked to the presets only by
// their position in the arrays. Each writing step prints its own error and returns false, which
// stops main's chain.
struct TPresetDef {
    TFloatRect Start;
    TFloatRect End;
};

// Fractions of the frame, in the order of the names below: zoom in, zoom out, pan left to right,
// pan right to left, zoom to the top left, zoom to the bottom right, pan down, pan up. Landscape
// presets 3 and 4 are read with their own proportions, a band across the whole height.
const std::array<TPresetDef, 8> HorzPresets{{
    {{0, 0, 1, 1}, {0.2f, 0.2f, 0.8f, 0.8f}},
    {{0.2f, 0.2f, 0.8f, 0.8f}, {0, 0, 1, 1}},
    {{0, 0, 0.6f, 1}, {0.4f, 0, 1, 1}},
    {{0.4f, 0, 1, 1}, {0, 0, 0.6f, 1}},
    {{0, 0, 1, 1}, {0, 0, 0.6f, 0.6f}},
    {{0, 0, 1, 1}, {0.4f, 0.4f, 1, 1}},
    {{0.1f, 0, 0.9f, 0.8f}, {0.1f, 0.2f, 0.9f, 1}},
    {{0.1f, 0.2f, 0.9f, 1}, {0.1f, 0, 0.9f, 0.8f}},
}};
// The order matches the landscape table, but the bands differ: here the sideways pans keep 0.8 of
// both sides, while pan down and pan up use a band across the full width and 0.6 of the height.
const std::array<TPresetDef, 8> VertPresets{{
    {{0, 0, 1, 1}, {0.2f, 0.2f, 0.8f, 0.8f}},
    {{0.2f, 0.2f, 0.8f, 0.8f}, {0, 0, 1, 1}},
    {{0, 0.1f, 0.8f, 0.9f}, {0.2f, 0.1f, 1, 0.9f}},
    {{0.2f, 0.1f, 1, 0.9f}, {0, 0.1f, 0.8f, 0.9f}},
    {{0, 0, 1, 1}, {0, 0, 0.6f, 0.6f}},
    {{0, 0, 1, 1}, {0.4f, 0.4f, 1, 1}},
    {{0, 0, 1, 0.6f}, {0, 0.4f, 1, 1}},
    {{0, 0.4f, 1, 1}, {0, 0, 1, 0.6f}},
}};

// Display names: no motion, custom motion, then presets 1..8 ("||" breaks the line).
const std::array<const char *, 10> EnglishNames{"No motion",
                                                "Custom motion",
                                                "Zoom in",
                                                "Zoom out",
                                                "Pan||left to right",
                                                "Pan||right to left",
                                                "Zoom to||top left",
                                                "Zoom to||bottom right",
                                                "Pan down",
                                                "Pan up"};
// The ten entries follow the English order. Two of them come before the presets, so preset n is
// called Name(n + 1): preset 1, the zoom in, is Name2.
const std::array<const char16_t *, 10> RussianNames{u"Без движения",
                                                    u"Своё движение",
                                                    u"Приближение",
                                                    u"Отдаление",
                                                    u"Панорама||слева направо",
                                                    u"Панорама||справа налево",
                                                    u"Приближение||к левому верху",
                                                    u"Приближение||к правому низу",
                                                    u"Панорама вниз",
                                                    u"Панорама вверх"};
// The other interface languages, by the lower-case English name their sections carry.
struct TLanguageNames {
    const char *Section;
    // UTF-8 text, decoded when written, in the same ten positions as the English names.
    std::array<const char *, 10> Names;
};
const std::array<TLanguageNames, 3> OtherNames{{
    {"french",
     {"Aucun mouvement", "Mouvement personnalisé", "Zoom avant", "Zoom arrière",
      "Panoramique||de gauche à droite", "Panoramique||de droite à gauche", "Zoom vers||le haut à gauche",
      "Zoom vers||le bas à droite", "Panoramique vers le bas", "Panoramique vers le haut"}},
    {"german",
     {"Keine Bewegung", "Eigene Bewegung", "Hineinzoomen", "Herauszoomen", "Schwenk||von links nach rechts",
      "Schwenk||von rechts nach links", "Zoom nach||oben links", "Zoom nach||unten rechts",
      "Schwenk nach unten", "Schwenk nach oben"}},
    {"italian",
     {"Nessun movimento", "Movimento personalizzato", "Zoom avanti", "Zoom indietro",
      "Panoramica||da sinistra a destra", "Panoramica||da destra a sinistra", "Zoom verso||l'alto a sinistra",
      "Zoom verso||il basso a destra", "Panoramica verso il basso", "Panoramica verso l'alto"}},
}};

QRectF Scaled(const TFloatRect &R, QSizeF Frame)
{
    // QRectF takes a width and a height, not the far edges. {0.4, 0, 1, 1} in a 120 x 100 frame
    // becomes x 48, y 0, 72 wide and 100 high.
    return {R.Left * Frame.width(), R.Top * Frame.height(), (R.Right - R.Left) * Frame.width(),
            (R.Bottom - R.Top) * Frame.height()};
}

// A soft landscape-like backdrop with both rectangles and an arrow between their centres.
QImage DrawPreview(const TPresetDef &P, int W, int H, qreal Pen)
{
    QImage img(W, H, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, QColor(0x6F, 0x9F, 0xD8));
    sky.setColorAt(0.6, QColor(0xBF, 0xD8, 0xEE));
    // Two stops only 0.01 apart make a sharp horizon: at a height of 100 the blue turns green
    // between y 60 and 61.
    sky.setColorAt(0.61, QColor(0x6C, 0x9A, 0x4E));
    sky.setColorAt(1, QColor(0x3E, 0x6B, 0x2D));
    p.fillRect(img.rect(), sky);
    const QSizeF frame(W, H);
    // A line is centred on its rectangle, so a full-frame one would lose its outer half at the
    // picture's edge. Moving it in by the pen width keeps it whole: with a pen of 2, 120 x 100
    // becomes 2 to 118 by 2 to 98.
    const QRectF s = Scaled(P.Start, frame).adjusted(Pen, Pen, -Pen, -Pen);
    const QRectF e = Scaled(P.End, frame).adjusted(Pen, Pen, -Pen, -Pen);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x5E, 0xE0, 0x30), Pen));
    p.drawRect(s);
    // The end rectangle is drawn second, so red covers green where the two share an edge.
    p.setPen(QPen(QColor(0xE0, 0x40, 0x30), Pen));
    p.drawRect(e);
    const QPointF a = s.center(), b = e.center();
    // The centred zooms have both centres in one place, and a line without length gives the arrow
    // no direction.
    if (QLineF(a, b).length() > 2) {
        p.setPen(QPen(Qt::white, Pen, Qt::DashLine));
        p.drawLine(a, b);
        // This line runs back from the end centre, so setLength and setAngle keep the arrow's tip
        // fixed. The barbs open 30 degrees to each side of the shaft and are 10 pixels long for a
        // pen of 2, 6 for a pen of 1.
        QLineF head(b, a);
        head.setLength(4 * Pen + 2);
        QLineF left = head, right = head;
        left.setAngle(head.angle() + 30);
        right.setAngle(head.angle() - 30);
        p.setPen(QPen(Qt::white, Pen));
        p.drawLine(left);
        p.drawLine(right);
    }
    return img;
}

// The rectangles' handle: a green square with a white rim, transparent around it.
QImage DrawMarker()
{
    QImage m(9, 9, QImage::Format_ARGB32);
    m.fill(Qt::transparent);
    QPainter p(&m);
    p.setPen(Qt::NoPen);
    // Painted from the bottom up: a faint shadow one pixel right and down, the white 8 x 8 square
    // over it, then the 4 x 4 green, which leaves a rim of 2. The ninth row and column exist for
    // the shadow.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRect(1, 1, 8, 8);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 8, 8);
    p.setBrush(QColor(0x30, 0x72, 0x18));
    p.drawRect(2, 2, 4, 4);
    return m;
}

bool Save(const QImage &Image, const QString &File)
{
    // The format is named because one of the callers uses the ending .spng, from which Qt could
    // not tell it.
    if (Image.save(File, "PNG"))
        return true;
    std::fprintf(stderr, "make-panzoom-data: cannot write %s\n", qPrintable(File));
    return false;
}

bool WriteFolder(const QString &Folder, const std::array<TPresetDef, 8> &Presets, bool Landscape)
{
    // The result is not tested here; a missing folder shows up as the first file that cannot be
    // written.
    QDir().mkpath(Folder);
    // The browser's thumbnails and the drop-down's icons keep the orientation's shape.
    const int tw = Landscape ? 120 : 100, th = Landscape ? 100 : 120;
    const int iw = Landscape ? 32 : 24, ih = Landscape ? 24 : 32;
    // Both rectangles are stored against a frame of 1000 x 1000, so 0.2 becomes 200. The factors
    // below must stay equal to this size.
    const TPoint unit{1000, 1000};
    // Presets are numbered from 1 in their file names, while the array starts at 0.
    for (int n = 1; n <= int(Presets.size()); ++n) {
        const TPresetDef &d = Presets[size_t(n - 1)];
        const TFloatRect s{d.Start.Left * 1000, d.Start.Top * 1000, d.Start.Right * 1000,
                           d.Start.Bottom * 1000};
        const TFloatRect e{d.End.Left * 1000, d.End.Top * 1000, d.End.Right * 1000, d.End.Bottom * 1000};
        if (!SavePanZoomPreset(PanZoomPresetFileName(Folder, n, QStringLiteral(".dat")), s, unit, e, unit)) {
            std::fprintf(stderr, "make-panzoom-data: cannot write preset %d in %s\n", n, qPrintable(Folder));
            return false;
        }
        // The icon gets a thinner pen, since lines of 2 would crowd a 32 x 24 picture.
        if (!Save(DrawPreview(d, tw, th, 2), PanZoomPresetFileName(Folder, n, QStringLiteral(".png"))) ||
            !Save(DrawPreview(d, iw, ih, 1), PanZoomPresetFileName(Folder, n, QStringLiteral(".spng"))))
            return false;
    }
    return true;
}

bool WriteNames(const QString &File)
{
    QFile f(File);
    // Opened without the Text flag, so the line ends stay a single LF on every platform.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "make-panzoom-data: cannot write %s\n", qPrintable(File));
        return false;
    }
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << "[english]\n";
    for (size_t i = 0; i < EnglishNames.size(); ++i)
        out << "Name" << i << '=' << EnglishNames[i] << '\n';
    out << "\n[russian]\n";
    for (size_t i = 0; i < RussianNames.size(); ++i)
        out << "Name" << i << '=' << QString::fromUtf16(RussianNames[i]) << '\n';
    for (const TLanguageNames &language : OtherNames) {
        out << "\n[" << language.Section << "]\n";
        for (size_t i = 0; i < language.Names.size(); ++i)
            out << "Name" << i << '=' << QString::fromUtf8(language.Names[i]) << '\n';
    }
    // Text may still wait in the stream's buffer; without this, a write that fails late would be
    // missed by the error test.
    out.flush();
    return f.error() == QFile::NoError;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-panzoom-data OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])) + QLatin1Char('/');
    const QString root = PanZoomPresetsRoot(out);
    // Made before the marker is saved, because Save creates no folders.
    QDir().mkpath(root);
    // Runs in order and stops at the first failure. The pictures hold shapes but no text, so no
    // QGuiApplication is needed for fonts.
    const bool ok = Save(DrawMarker(), out + QStringLiteral("Resources/Marker3.png")) &&
                    WriteFolder(root + QStringLiteral("Horz/"), HorzPresets, true) &&
                    WriteFolder(root + QStringLiteral("Vert/"), VertPresets, false) &&
                    WriteNames(PanZoomPresetNamesFile(out));
    // The failed step has already printed its message, so only the exit code is left to set.
    return ok ? 0 : 1;
}
