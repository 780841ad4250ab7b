/*
 * Draws the wizard's pictures with QPainter at whatever size the caller asks for. The public
 * functions start from a transparent image made by Blank, read the side s back from that image and
 * place their shapes as fractions of s, so one set of numbers serves all sizes. Line widths follow
 * s too but have a lower limit, which keeps the strokes visible in small pictures. Nothing but the
 * colour constants is shared between calls.
 */
#include "src/postcard/WizardPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace postcard
{

namespace
{

constexpr QRgb IconColor = 0xFF333D61;
constexpr QRgb AccentColor = 0xFF2E9BD6;
constexpr QRgb ReadyColor = 0xFF3DB35A;

QImage Blank(int32_t Size)
{
    // A side of zero or less becomes 1, because QImage would be null for it and QPainter cannot
    // paint on a null image. The callers therefore take their scale from the image's width and not
    // from Size.
    QImage image(std::max(Size, 1), std::max(Size, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage SpeakerPicture(bool Muted, int32_t Size)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = image.width();
    const QColor c = QColor::fromRgba(IconColor);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF body;
    body << QPointF(0.12 * s, 0.38 * s) << QPointF(0.30 * s, 0.38 * s) << QPointF(0.52 * s, 0.18 * s)
         << QPointF(0.52 * s, 0.82 * s) << QPointF(0.30 * s, 0.62 * s) << QPointF(0.12 * s, 0.62 * s);
    p.drawPolygon(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, std::max(1.5, s / 11.0), Qt::SolidLine, Qt::RoundCap));
    if (Muted) {
        p.drawLine(QPointF(0.62 * s, 0.36 * s), QPointF(0.88 * s, 0.64 * s));
        p.drawLine(QPointF(0.62 * s, 0.64 * s), QPointF(0.88 * s, 0.36 * s));
    } else {
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so a start of -50 and
        // a span of 100 make a wave centred on the speaker's right side.
        p.drawArc(QRectF(0.38 * s, 0.32 * s, 0.30 * s, 0.36 * s), -50 * 16, 100 * 16);
        p.drawArc(QRectF(0.34 * s, 0.18 * s, 0.52 * s, 0.64 * s), -55 * 16, 110 * 16);
    }
    return image;
}

QImage FinishPicture(int32_t Size)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = image.width();
    // The card, slightly turned, with a ribbon across its corner.
    p.translate(0.5 * s, 0.46 * s);
    p.rotate(-8);
    const QRectF card(-0.42 * s, -0.28 * s, 0.84 * s, 0.56 * s);
    p.setPen(QPen(QColor::fromRgba(IconColor), std::max(1.0, s / 45.0)));
    p.setBrush(QColor(255, 250, 240));
    p.drawRoundedRect(card, s / 30.0, s / 30.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(AccentColor));
    p.drawRect(QRectF(-0.42 * s, -0.06 * s, 0.84 * s, 0.08 * s));
    p.drawRect(QRectF(0.10 * s, -0.28 * s, 0.08 * s, 0.56 * s));
    // The seal is placed in plain image coordinates; with the card's shift and turn still set it
    // would land off its corner and tilted.
    p.resetTransform();
    // The tick in a round seal at the lower right.
    const QPointF centre(0.72 * s, 0.72 * s);
    const double r = 0.22 * s;
    p.setBrush(QColor::fromRgba(ReadyColor));
    p.setPen(QPen(Qt::white, std::max(1.0, s / 40.0)));
    p.drawEllipse(centre, r, r);
    QPainterPath tick(centre + QPointF(-0.48 * r, 0.02 * r));
    tick.lineTo(centre + QPointF(-0.12 * r, 0.38 * r));
    tick.lineTo(centre + QPointF(0.50 * r, -0.32 * r));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, std::max(1.5, r / 4.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    return image;
}

QImage HintPicture(int32_t Size)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = image.width();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(AccentColor));
    p.drawEllipse(QRectF(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0.5 * s, 0.28 * s), 0.075 * s, 0.075 * s);
    p.drawRoundedRect(QRectF(0.43 * s, 0.42 * s, 0.14 * s, 0.36 * s), 0.04 * s, 0.04 * s);
    return image;
}

} // namespace postcard
