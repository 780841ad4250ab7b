/*
 * Draws the small button icons as vector shapes into a fresh transparent image and hooks that
 * drawing to a button's paint event. SetWindowButtonIcon clears the button's text and installs a
 * handler. On each paint PaintIcon picks a size and colour from the button's current state, asks
 * the callback which icon to show and hands all three to WindowIconImage, which dispatches to the
 * shape helpers. Coordinates are mostly fractions of the icon's side, so one set of numbers serves
 * different sizes, with minimum thicknesses that keep small icons readable. No image is kept
 * between paints.
 */
#include "src/foundation/WindowIcons.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "src/foundation/ImageButton.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

constexpr uint32_t IconColor = 0x333D61;
constexpr uint32_t IconDisabledColor = 0xACACAC;

// Text lines of an alignment icon: four bars, the second and fourth shorter, placed by Where
// (0 left, 1 centre, 2 right).
void AlignBars(QPainter &P, double S, int32_t Where)
{
    // All lengths scale with S, but a bar is at least 2 pixels high. At S = 18 the full bars are
    // 12.24 wide and the short ones 7.92, so centring moves a short bar in by 2.16.
    const double h = std::max(2.0, S / 9.0), left = 0.16 * S, full = 0.68 * S;
    for (int32_t i = 0; i < 4; ++i) {
        const double w = i % 2 == 0 ? full : 0.44 * S;
        const double x = Where == 0 ? left : Where == 1 ? left + (full - w) / 2 : left + full - w;
        P.drawRect(QRectF(x, 0.2 * S + i * 0.18 * S, w, h));
    }
}

// A letter drawn as a filled outline, fitted into the middle of the icon.
void Letter(QPainter &P, double S, QChar C, bool Bold, bool Slanted)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, int(S * 0.72)));
    font.setBold(Bold);
    QPainterPath path;
    path.addText(0, 0, font, QString(C));
    const QRectF r = path.boundingRect();
    QTransform t;
    // addText puts the baseline at y = 0, so the outline's box starts at a negative top.
    // Subtracting its left and top centres the ink itself rather than the font's line box.
    t.translate((S - r.width()) / 2 - r.left(), (S - r.height()) / 2 - r.top());
    if (Slanted) {
        // Lean the upright letter around its middle.
        t.translate(r.left() + r.width() / 2, r.top() + r.height() / 2);
        // QTransform applies the call made last first: the letter moves to the origin, is sheared,
        // moves back and is then centred. With y growing downwards, a point 4 above the middle
        // moves 1 to the right.
        t.shear(-0.25, 0);
        t.translate(-(r.left() + r.width() / 2), -(r.top() + r.height() / 2));
    }
    P.drawPath(t.map(path));
}

void Chevron(QPainter &P, double S, bool Up)
{
    QPainterPath path;
    // These are the heights of the two ends and of the tip. With Up the tip sits at 0.38 of the
    // side, above the ends at 0.62.
    const double top = Up ? 0.62 * S : 0.38 * S, bottom = Up ? 0.38 * S : 0.62 * S;
    path.moveTo(0.26 * S, top);
    path.lineTo(0.5 * S, bottom);
    path.lineTo(0.74 * S, top);
    P.drawPath(path);
}

// A dropper lying from top right to bottom left: the bulb, its collar, the glass tube and a drop at
// the tip.
void Pipette(QPainter &P, double S, const QColor &C, double Line)
{
    // The pen, brush and rotation are changed below; restore gives the caller its painter back as
    // it was.
    P.save();
    P.translate(S / 2, S / 2);
    P.rotate(45);
    // Drawn upright around the middle, bulb on top.
    P.setPen(Qt::NoPen);
    P.setBrush(C);
    P.drawRoundedRect(QRectF(-0.13 * S, -0.5 * S, 0.26 * S, 0.26 * S), 0.1 * S, 0.1 * S);
    P.drawRect(QRectF(-0.19 * S, -0.26 * S, 0.38 * S, std::max(2.0, 0.08 * S)));
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(C, std::max(1.5, Line * 0.7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The path is left open at the top, where the collar covers the gap, and has no fill, so the
    // glass looks hollow.
    QPainterPath tube(QPointF(-0.08 * S, -0.16 * S));
    tube.lineTo(-0.08 * S, 0.22 * S);
    tube.lineTo(0, 0.4 * S);
    tube.lineTo(0.08 * S, 0.22 * S);
    tube.lineTo(0.08 * S, -0.16 * S);
    P.drawPath(tube);
    P.restore();
}

template <class TButton> void PaintIcon(TButton *Button, const std::function<TWindowIcon()> &Which)
{
    // Leaves 4 pixels free on each side of the shorter dimension, but never goes below 8. A 30 x
    // 24 button gets a 16 pixel icon at (7, 4). The image is made in exactly that size, so the
    // draw does not rescale it.
    const int32_t size = std::max(8, std::min(Button->Width(), Button->Height()) - 8);
    const int32_t x = (Button->Width() - size) / 2, y = (Button->Height() - size) / 2;
    Button->Canvas()->StretchDraw(
        TRect{x, y, x + size, y + size},
        WindowIconImage(Which(), size, Button->Enabled() ? IconColor : IconDisabledColor));
}

} // namespace

QImage WindowIconImage(TWindowIcon Icon, int32_t Size, uint32_t Color)
{
    // A size of 0 or less becomes 1, because QPainter cannot draw on an empty image.
    QImage image(std::max(Size, 1), std::max(Size, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // fromRgb ignores the alpha byte, so 0xRRGGBB values without one still give an opaque colour.
    const QColor c = QColor::fromRgb(Color);
    const double s = image.width();
    const double line = std::max(2.0, s / 9.0);
    // Filled shapes without an outline are the default; the stroked icons below swap the brush for
    // a pen.
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    const QPen stroke(c, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    switch (Icon) {
    // At size 20 the bar starts at (4, 13) and is 11 wide and 2 high.
    case TWindowIcon::Minimize:
        // On whole pixels, so that a thin bar stays sharp.
        p.drawRect(
            QRectF(std::round(0.22 * s), std::round(0.66 * s), std::round(0.56 * s), std::round(line)));
        break;
    case TWindowIcon::Maximize:
        p.setBrush(Qt::NoBrush);
        p.setPen(stroke);
        p.drawRect(QRectF(0.24 * s, 0.24 * s, 0.52 * s, 0.52 * s));
        break;
    case TWindowIcon::Restore: {
        // The front window whole, the one behind showing at its top and right.
        p.setBrush(Qt::NoBrush);
        p.setPen(stroke);
        p.drawRect(QRectF(0.2 * s, 0.36 * s, 0.44 * s, 0.44 * s));
        // The path starts on the front window's top edge and ends on its right edge, so the hidden
        // part of the back window is not drawn through the front one.
        QPainterPath back(QPointF(0.36 * s, 0.36 * s));
        back.lineTo(0.36 * s, 0.2 * s);
        back.lineTo(0.8 * s, 0.2 * s);
        back.lineTo(0.8 * s, 0.64 * s);
        back.lineTo(0.64 * s, 0.64 * s);
        p.drawPath(back);
        break;
    }
    case TWindowIcon::Close:
        p.setPen(QPen(c, line, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.26 * s, 0.26 * s), QPointF(0.74 * s, 0.74 * s));
        p.drawLine(QPointF(0.26 * s, 0.74 * s), QPointF(0.74 * s, 0.26 * s));
        break;
    case TWindowIcon::Bold:
        Letter(p, s, QLatin1Char('B'), true, false);
        break;
    case TWindowIcon::Italic:
        Letter(p, s, QLatin1Char('I'), true, true);
        break;
    case TWindowIcon::AlignLeft:
    case TWindowIcon::AlignCenter:
    case TWindowIcon::AlignRight:
        // Relies on the three alignment values standing next to each other in the enum in the
        // order left, centre, right, which gives 0, 1 and 2.
        AlignBars(p, s, int32_t(Icon) - int32_t(TWindowIcon::AlignLeft));
        break;
    case TWindowIcon::Unfold:
    case TWindowIcon::Fold:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, line * 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        Chevron(p, s, Icon == TWindowIcon::Fold);
        break;
    case TWindowIcon::Pipette:
        Pipette(p, s, c, line);
        break;
    }
    return image;
}

void SetWindowButtonIcon(TSpeedButton *Button, std::function<TWindowIcon()> Which)
{
    Button->SetCaption(QString());
    // Which is asked again at each paint, so a button can change its icon with just a repaint.
    // Whatever Which refers to must stay alive as long as the handler does.
    Button->OnPaint = [Button, Which = std::move(Which)](TObject *) { PaintIcon(Button, Which); };
}

void SetWindowButtonIcon(TImageButton *Button, std::function<TWindowIcon()> Which)
{
    Button->SetText(QString());
    Button->OnPaint = [Button, Which = std::move(Which)](TObject *) { PaintIcon(Button, Which); };
}
