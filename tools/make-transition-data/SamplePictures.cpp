/*
 * Paints two fixed scenes from gradients and paths, so no picture files are needed. Both scenes
 * are built from back to front: the sky fills the whole image, then come the lights or bubbles,
 * then bands that sit lower and get darker towards the viewer. Hills returns a closed shape ready
 * to fill, while WaveCrest returns an open line that DrawSampleB uses twice, as the top of the
 * water and as foam.
 */
#include "SamplePictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace
{
// A band of hills: the outline rises and falls as a sum of two waves, filled down to the bottom.
QPainterPath Hills(double Base, double Height, double Waves, double Phase)
{
    QPainterPath path;
    path.moveTo(0, SampleHeight);
    // The width of 1280 is a multiple of 8, so the last point falls exactly on the right edge.
    for (int x = 0; x <= SampleWidth; x += 8) {
        const double t = double(x) / SampleWidth * 2 * std::numbers::pi;
        // Subtracted because y grows downwards. The weights 0.6 and 0.4 add up to 1, so the
        // outline stays within Height of Base.
        const double y = Base - Height * (0.6 * std::sin(t * Waves + Phase) +
                                          0.4 * std::sin(t * Waves * 2.3 + Phase * 1.7));
        path.lineTo(x, y);
    }
    path.lineTo(SampleWidth, SampleHeight);
    path.closeSubpath();
    return path;
}

// The crest of a wave band across the picture.
QPainterPath WaveCrest(double Base, double Height, double Count, double Phase)
{
    QPainterPath path;
    for (int x = 0; x <= SampleWidth; x += 8) {
        const double t = double(x) / SampleWidth * 2 * std::numbers::pi;
        const QPointF point(x, Base + Height * std::sin(t * Count + Phase));
        // The path must begin at the first crest point; a lineTo on an empty path would start from
        // the top left corner.
        if (x == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}
} // namespace

QImage DrawSampleA()
{
    // A new QImage has undefined pixels, so the sky must cover the whole rectangle before anything
    // else is drawn.
    QImage image(SampleWidth, SampleHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // The gradient ends at y = 504; below that its last colour simply continues.
    QLinearGradient sky(0, 0, 0, SampleHeight * 0.7);
    sky.setColorAt(0.0, QColor(34, 62, 122));
    sky.setColorAt(0.45, QColor(142, 94, 150));
    sky.setColorAt(0.8, QColor(246, 150, 82));
    sky.setColorAt(1.0, QColor(255, 214, 140));
    p.fillRect(image.rect(), sky);

    const QPointF sun(SampleWidth * 0.68, SampleHeight * 0.5);
    QRadialGradient glow(sun, 260);
    glow.setColorAt(0.0, QColor(255, 236, 170, 200));
    // Alpha falls to 0 at the ellipse's edge, so the glow melts into the sky without a visible
    // border.
    glow.setColorAt(1.0, QColor(255, 190, 110, 0));
    p.setBrush(glow);
    p.drawEllipse(sun, 260, 260);
    QRadialGradient disc(sun, 70);
    disc.setColorAt(0.0, QColor(255, 252, 228));
    disc.setColorAt(1.0, QColor(255, 206, 112));
    p.setBrush(disc);
    p.drawEllipse(sun, 70, 70);

    const struct {
        double Base, Height, Waves, Phase;
        QColor Colour;
    } layers[] = {
        {SampleHeight * 0.58, 40, 1.5, 0.4, QColor(156, 98, 128)},
        {SampleHeight * 0.68, 55, 1.1, 2.1, QColor(106, 70, 110)},
        {SampleHeight * 0.8, 45, 1.8, 4.0, QColor(62, 44, 80)},
        {SampleHeight * 0.92, 30, 0.9, 1.2, QColor(34, 26, 50)},
    };
    // The order matters: nearer hills cover farther ones. The disc spans y = 290 to 430 and the
    // first outline passes near 401 below its centre, so the hills hide the sun's lower part.
    for (const auto &layer : layers) {
        p.setBrush(layer.Colour);
        p.drawPath(Hills(layer.Base, layer.Height, layer.Waves, layer.Phase));
    }
    return image;
}

QImage DrawSampleB()
{
    QImage image(SampleWidth, SampleHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Centred at (384, 180) with radius 1152. The farthest corner is about 1046 away, so the sky
    // stops just short of the darkest colour.
    QRadialGradient sky(SampleWidth * 0.3, SampleHeight * 0.25, SampleWidth * 0.9);
    sky.setColorAt(0.0, QColor(226, 250, 244));
    sky.setColorAt(0.4, QColor(96, 200, 204));
    sky.setColorAt(1.0, QColor(18, 84, 130));
    p.fillRect(image.rect(), sky);

    // Bubbles: a light rim and a bright spot on each, of several sizes.
    const struct {
        // X and Y are fractions of the picture's size, R is in pixels.
        double X, Y, R;
    } bubbles[] = {{0.14, 0.22, 90}, {0.36, 0.4, 55},  {0.55, 0.18, 120}, {0.8, 0.32, 70},
                   {0.92, 0.12, 40}, {0.66, 0.52, 35}, {0.26, 0.58, 28}};
    for (const auto &b : bubbles) {
        const QPointF c(SampleWidth * b.X, SampleHeight * b.Y);
        QRadialGradient fill(c, b.R);
        fill.setColorAt(0.0, QColor(255, 255, 255, 30));
        // Alpha climbs slowly to 70 at 85 % of the radius, then quickly to 150, which makes the
        // rim.
        fill.setColorAt(0.85, QColor(220, 255, 250, 70));
        fill.setColorAt(1.0, QColor(255, 255, 255, 150));
        p.setBrush(fill);
        p.drawEllipse(c, b.R, b.R);
        // The spot sits up and to the left, inside the bubble: for R = 90 it is shifted by 36
        // pixels each way and has a radius of 27.
        const QPointF spot(c.x() - b.R * 0.4, c.y() - b.R * 0.4);
        QRadialGradient shine(spot, b.R * 0.3);
        shine.setColorAt(0.0, QColor(255, 255, 255, 220));
        shine.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(shine);
        p.drawEllipse(spot, b.R * 0.3, b.R * 0.3);
    }

    const struct {
        double Base, Height, Count, Phase;
        QColor Colour;
    } waves[] = {
        {SampleHeight * 0.66, 14, 3.0, 0.0, QColor(40, 150, 170)},
        {SampleHeight * 0.74, 18, 2.2, 1.3, QColor(24, 116, 150)},
        {SampleHeight * 0.83, 20, 2.7, 2.6, QColor(14, 86, 124)},
        {SampleHeight * 0.92, 16, 3.5, 0.7, QColor(8, 58, 96)},
    };
    // Each wave's body and foam are finished before the next wave, so a nearer wave can cover the
    // foam behind it.
    for (const auto &w : waves) {
        const QPainterPath crest = WaveCrest(w.Base, w.Height, w.Count, w.Phase);
        // The copy is extended to the bottom corners and closed; crest itself stays open, so the
        // foam does not run down the sides.
        QPainterPath body = crest;
        body.lineTo(SampleWidth, SampleHeight);
        body.lineTo(0, SampleHeight);
        body.closeSubpath();
        p.setBrush(w.Colour);
        p.drawPath(body);
        // A line of foam along the crest.
        p.strokePath(crest, QPen(QColor(236, 252, 250, 120), 3));
    }
    return image;
}
