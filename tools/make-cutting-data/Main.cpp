// Draws "Data/Marker1.png": a round white handle with a dark rim and a soft shadow, 11 x 11 pixels,
// transparent around it, so that it shows on light and dark pictures alike.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-cutting-data OUTPUT_FILE\n");
        return 2;
    }
    const QString output = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1]));
    QImage marker(11, 11, QImage::Format_ARGB32_Premultiplied);
    marker.fill(Qt::transparent);
    {
        QPainter p(&marker);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 80));
        p.drawEllipse(QRectF(0.5, 1.0, 10.0, 10.0));
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QRectF(0.5, 0.5, 10.0, 10.0));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2.0, 2.0, 7.0, 7.0));
    }
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!marker.convertToFormat(QImage::Format_ARGB32).save(output, "PNG")) {
        std::fprintf(stderr, "make-cutting-data: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
