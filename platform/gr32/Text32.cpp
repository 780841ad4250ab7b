#include "platform/gr32/Text32.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPainterPath>
#include <QPointer>
#include <QTransform>

#include <bit>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <unordered_map>

namespace
{
// Everything the bounds of TText32::Get depend on, floats by their bits.
struct TRectKey {
    QString Face;
    QString Text;
    int32_t Height;
    uint32_t Style;
    uint32_t Flags;
    uint32_t Floats[7];

    bool operator==(const TRectKey &) const = default;
};

struct TRectKeyHash {
    size_t operator()(const TRectKey &K) const noexcept
    {
        size_t h = qHash(K.Text, qHash(K.Face));
        for (uint32_t v : K.Floats)
            h = qHashMulti(h, v);
        return qHashMulti(h, K.Height, K.Style, K.Flags);
    }
};

// Measuring outlines is pure for a given font set, and the layers measure the same lines over and
// over (every load of a document fits each text): the bounds are kept until the fonts change.
class TRectCache
{
public:
    // Answers the fonts' generation, to be handed to Keep, when the bounds are not kept.
    std::optional<uint64_t> Find(const TRectKey &Key, TFixedRect &Rect)
    {
        const std::lock_guard lock(FMutex);
        WatchFonts();
        const auto it = FRects.find(Key);
        if (it == FRects.end())
            return FGeneration;
        Rect = it->second;
        return std::nullopt;
    }

    // Bounds measured while the fonts changed are not kept.
    void Keep(TRectKey &&Key, const TFixedRect &Rect, uint64_t Generation)
    {
        const std::lock_guard lock(FMutex);
        if (Generation != FGeneration)
            return;
        // A rough bound: refilling is cheap next to what one miss costs.
        if (FRects.size() >= 4096)
            FRects.clear();
        FRects.emplace(std::move(Key), Rect);
    }

private:
    // Fonts added or removed change what a face name gives, and so does another application.
    void WatchFonts()
    {
        if (FWatched == qGuiApp)
            return;
        FontsChanged();
        FWatched = qGuiApp;
        if (qGuiApp != nullptr)
            QObject::connect(
                qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                [this] {
                    const std::lock_guard lock(FMutex);
                    FontsChanged();
                },
                Qt::DirectConnection);
    }

    void FontsChanged()
    {
        FRects.clear();
        ++FGeneration;
    }

    std::mutex FMutex;
    std::unordered_map<TRectKey, TFixedRect, TRectKeyHash> FRects;
    QPointer<QGuiApplication> FWatched;
    uint64_t FGeneration = 0;
};

TRectCache &RectCache()
{
    static TRectCache cache;
    return cache;
}

uint32_t Bits(float V)
{
    return std::bit_cast<uint32_t>(V);
}
} // namespace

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
    const TFontStyles style = font.Style();
    TRectKey key{
        font.FaceName(),
        text,
        font.Height(),
        uint32_t(style.Contains(fsBold)) | uint32_t(style.Contains(fsItalic)) << 1 |
            uint32_t(style.Contains(fsUnderline)) << 2 | uint32_t(style.Contains(fsStrikeOut)) << 3,
        uint32_t(FMirrored) | uint32_t(FInverted) << 1,
        {Bits(FScale.X), Bits(FScale.Y), Bits(FSkew.X), Bits(FSkew.Y), Bits(FAngle), Bits(X), Bits(Y)}};
    TFixedRect rect;
    const std::optional<uint64_t> generation = RectCache().Find(key, rect);
    if (!generation)
        return rect;
    TPolygon32 p;
    p.SetPoints(Get(X, Y, text, font));
    if (p.PointCount() == 0) {
        const TFixed fx = Fixed(double(X)), fy = Fixed(double(Y));
        rect = {fx, fy, fx, fy};
    } else {
        rect = p.GetBoundingRect();
    }
    RectCache().Keep(std::move(key), rect, *generation);
    return rect;
}
