/*
 * Draws the player's icons as vector shapes and makes a speed button paint one of them.
 * SetPlayerButtonIcon installs a paint handler that works out the icon's size from the button,
 * asks its callback which icon to show, and has PlayerIconImage draw it in the normal or the
 * disabled colour. Shapes are given as fractions of the picture's side, so they keep their
 * proportions at any size. No picture is cached: each paint draws a new one, so a change of size,
 * state or icon shows at the next repaint.
 */
#include "src/mainwindow/shell/PlayerIcons.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/Buttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <utility>

namespace
{

constexpr uint32_t IconColor = 0x333D61;
constexpr uint32_t IconDisabledColor = 0xACACAC;

// Fills the outline with the brush already set on the painter, so the caller has to set the brush
// first and switch to a stroking pen only afterwards.
void Speaker(QPainter &P, double S)
{
    QPolygonF body;
    body << QPointF(0.12 * S, 0.38 * S) << QPointF(0.30 * S, 0.38 * S) << QPointF(0.52 * S, 0.18 * S)
         << QPointF(0.52 * S, 0.82 * S) << QPointF(0.30 * S, 0.62 * S) << QPointF(0.12 * S, 0.62 * S);
    P.drawPolygon(body);
}

// Draws a right angle at At whose arms run by Dx across and Dy down; negative values turn them
// left or up. It is one path, so the pen's join shapes the corner, and the brush must be off or
// the path would be filled as a triangle.
void Corner(QPainter &P, QPointF At, double Dx, double Dy)
{
    QPainterPath path(At + QPointF(Dx, 0));
    path.lineTo(At);
    path.lineTo(At + QPointF(0, Dy));
    P.drawPath(path);
}

} // namespace

QImage PlayerIconImage(TPlayerIcon Icon, int32_t Size, uint32_t Color)
{
    // A size of 0 or less becomes 1, because a QImage without pixels is null and cannot be painted
    // on. The fill is needed because a new QImage starts with undefined pixels.
    QImage image(std::max(Size, 1), std::max(Size, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // fromRgb() ignores the alpha byte and gives an opaque colour, so the 0xRRGGBB constants work
    // although their top byte is 0.
    const QColor c = QColor::fromRgb(Color);
    const double s = image.width();
    // Strokes grow with the picture but never go below 1.5 pixels: a side of 33 gives 3, a side of
    // 16 gives 1.5.
    const double line = std::max(1.5, s / 11.0);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    switch (Icon) {
    case TPlayerIcon::Play: {
        QPolygonF t;
        t << QPointF(0.28 * s, 0.16 * s) << QPointF(0.84 * s, 0.5 * s) << QPointF(0.28 * s, 0.84 * s);
        p.drawPolygon(t);
        break;
    }
    case TPlayerIcon::Pause:
        p.drawRoundedRect(QRectF(0.24 * s, 0.18 * s, 0.18 * s, 0.64 * s), line / 3, line / 3);
        p.drawRoundedRect(QRectF(0.58 * s, 0.18 * s, 0.18 * s, 0.64 * s), line / 3, line / 3);
        break;
    case TPlayerIcon::StepBack:
    case TPlayerIcon::StepForward: {
        QPolygonF t;
        t << QPointF(0.74 * s, 0.2 * s) << QPointF(0.32 * s, 0.5 * s) << QPointF(0.74 * s, 0.8 * s);
        QRectF bar(0.18 * s, 0.2 * s, 0.12 * s, 0.6 * s);
        // Stepping forward is the same drawing mirrored, with x becoming s - x. At s = 100 the bar
        // from 18 to 30 moves to 70 to 82, and the triangle's tip goes from 32 to 68.
        if (Icon == TPlayerIcon::StepForward) {
            for (QPointF &q : t)
                q.setX(s - q.x());
            bar.moveLeft(s - bar.right());
        }
        p.drawPolygon(t);
        p.drawRect(bar);
        break;
    }
    case TPlayerIcon::SoundOn:
    case TPlayerIcon::SoundOff: {
        Speaker(p, s);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, line, Qt::SolidLine, Qt::RoundCap));
        if (Icon == TPlayerIcon::SoundOn) {
            // Qt counts arc angles in sixteenths of a degree, from three o'clock and
            // anticlockwise. This arc runs from -50 to +50 degrees, open towards the speaker.
            p.drawArc(QRectF(0.38 * s, 0.32 * s, 0.30 * s, 0.36 * s), -50 * 16, 100 * 16);
            p.drawArc(QRectF(0.34 * s, 0.18 * s, 0.52 * s, 0.64 * s), -55 * 16, 110 * 16);
        } else {
            p.drawLine(QPointF(0.62 * s, 0.36 * s), QPointF(0.88 * s, 0.64 * s));
            p.drawLine(QPointF(0.62 * s, 0.64 * s), QPointF(0.88 * s, 0.36 * s));
        }
        break;
    }
    case TPlayerIcon::FullScreen:
    case TPlayerIcon::FullScreenOff: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // At s = 100 the full screen icon has its corners at 18 and 82 with arms of 24 pointing
        // inwards. The other icon puts the corners at 42 and 58 and turns the arms outwards, so
        // they end on the same 18 and 82 lines.
        const double a = 0.18 * s, b = 0.82 * s, l = 0.24 * s;
        if (Icon == TPlayerIcon::FullScreen) {
            Corner(p, {a, a}, l, l);
            Corner(p, {b, a}, -l, l);
            Corner(p, {a, b}, l, -l);
            Corner(p, {b, b}, -l, -l);
        } else {
            const double m = a + l;
            Corner(p, {m, m}, -l, -l);
            Corner(p, {s - m, m}, l, -l);
            Corner(p, {m, s - m}, -l, l);
            Corner(p, {s - m, s - m}, l, l);
        }
        break;
    }
    case TPlayerIcon::Camera: {
        // A camera body with its lens and the viewfinder's bump.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRoundedRect(QRectF(0.14 * s, 0.32 * s, 0.72 * s, 0.46 * s), 0.06 * s, 0.06 * s);
        p.drawEllipse(QPointF(0.5 * s, 0.55 * s), 0.13 * s, 0.13 * s);
        // The brush comes back on for the bump alone; the body and the lens stay outlines.
        p.setBrush(c);
        p.drawRect(QRectF(0.36 * s, 0.22 * s, 0.28 * s, 0.1 * s));
        break;
    }
    }
    return image;
}

void SetPlayerButtonIcon(TSpeedButton *Button, std::function<TPlayerIcon()> Which)
{
    Button->SetCaption(QString());
    Button->OnPaint = [Button, Which = std::move(Which)](TObject *) {
        // The icon leaves 4 pixels on each side but is never smaller than 8. A 40 x 30 button gets
        // an icon of 22 at (9, 4).
        const int32_t size = std::max(8, std::min(Button->Width(), Button->Height()) - 8);
        const int32_t x = (Button->Width() - size) / 2, y = (Button->Height() - size) / 2;
        Button->Canvas()->StretchDraw(
            TRect{x, y, x + size, y + size},
            PlayerIconImage(Which(), size, Button->Enabled() ? IconColor : IconDisabledColor));
    };
}
