#include "platform/gr32/Text32.h"

#include <QFont>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <numbers>

QFont TTrueTypeFont::ToQFont() const
{
    // Through TFont so that outlines and bitmap text use one font set-up.
    TFont f;
    f.Name = FFaceName;
    f.Height = FHeight;
    f.Style = FStyle;
    return f.ToQFont();
}

TArrayOfArrayOfFixedPoint TText32::Get(float X, float Y, const QString &text, const TTrueTypeFont &font) const
{
    TArrayOfArrayOfFixedPoint out;
    if (text.isEmpty() || font.Height() <= 0)
        return out;
    QPainterPath path;
    path.addText(QPointF(0, 0), font.ToQFont(), text);

    // Linear part: rotation · flips · skew · scale, applied to column vectors.
    const double sx = FScale.X, sy = FScale.Y, kx = FSkew.X, ky = FSkew.Y;
    double a = sx, b = -kx * sy; // x' = a·x + b·y
    double c = -ky * sx, d = sy; // y' = c·x + d·y
    if (FMirrored) {
        a = -a;
        b = -b;
    }
    if (FInverted) {
        c = -c;
        d = -d;
    }
    const double rad = double(FAngle) * std::numbers::pi / 180;
    const double cs = std::cos(rad), sn = std::sin(rad);
    // Screen rotation counter-clockwise with y down: (x cos + y sin, −x sin + y cos).
    const double m11 = cs * a + sn * c, m12 = cs * b + sn * d;
    const double m21 = -sn * a + cs * c, m22 = -sn * b + cs * d;
    // Flattened after transforming, so curves stay smooth at any scale.
    const QTransform t(m11, m21, m12, m22, X, Y);
    const QList<QPolygonF> polys = t.map(path).toSubpathPolygons();
    for (const QPolygonF &poly : polys) {
        qsizetype n = poly.size();
        if (n > 1 && poly.first() == poly.last())
            --n;
        if (n < 3)
            continue;
        TArrayOfFixedPoint c32;
        c32.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            c32.push_back({Fixed(poly[i].x()), Fixed(poly[i].y())});
        out.push_back(std::move(c32));
    }
    return out;
}

TFixedRect TText32::GetTextFixedRect(float X, float Y, const QString &text, const TTrueTypeFont &font) const
{
    TPolygon32 p;
    p.SetPoints(Get(X, Y, text, font));
    if (p.PointCount() == 0) {
        const TFixed fx = Fixed(double(X)), fy = Fixed(double(Y));
        return {fx, fy, fx, fy};
    }
    return p.GetBoundingRect();
}
