/*
 * Draws text, pictures and shapes through QPainter with the canvas's current font, pen and brush.
 * A drawing method first builds a TPaintScope, which picks the painter, and draws nothing when
 * none is active. Whatever the method then sets on that painter (clip, pen, render hints) ends
 * with the scope, so one call does not affect the next. Lock and Unlock only change where the
 * painter comes from; measuring text needs no painter at all.
 */
#include "platform/gr32/Canvas.h"

#include "platform/gr32/Bitmap32.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace
{

// The three-component QColor is fully opaque, whatever the upper byte of c holds.
QColor ToQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// QRect takes a width and a height here, so the right and bottom edges stay outside: Left 2 and
// Right 5 cover columns 2 to 4.
QRect ToQRect(const TRect &r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

// ---- font

int32_t TFont::PixelSize() const
{
    // Height wins over Size. With Height 0, Size 8 gives 8 * 96 / 72 = 10.67, rounded to 11. The
    // lower bound of 1 is needed because QFont accepts only pixel sizes above zero.
    if (Height != 0)
        return std::abs(Height);
    // Points at 96 pixels per inch.
    return std::max(1, int32_t(std::lround(Size * 96.0 / 72.0)));
}

QFont TFont::ToQFont() const
{
    QFont f(Name);
    f.setPixelSize(PixelSize());
    f.setBold(Style.Contains(fsBold));
    f.setItalic(Style.Contains(fsItalic));
    f.setUnderline(Style.Contains(fsUnderline));
    f.setStrikeOut(Style.Contains(fsStrikeOut));
    return f;
}

// ---- painter scope: the external painter, the locked one, or a painter for this call only

class TCanvas::TPaintScope
{
public:
    explicit TPaintScope(TCanvas &canvas)
    {
        // A painter that outlives the call is saved here and restored in the destructor, so its
        // owner finds its state unchanged.
        if (canvas.FExternal) {
            FPainter = canvas.FExternal;
            FPainter->save();
            FRestore = true;
        } else if (canvas.FLocked) {
            FPainter = canvas.FLocked.get();
            FPainter->save();
            // Without an open painter the device function runs for each call, and the painter
            // begun here lives as long as the scope. With no device, or if begin fails, FPainter
            // stays null.
            FRestore = true;
        } else if (QPaintDevice *dev = canvas.FDevice ? canvas.FDevice() : nullptr) {
            FOwn = std::make_unique<QPainter>();
            if (FOwn->begin(dev))
                FPainter = FOwn.get();
        }
    }
    ~TPaintScope()
    {
        if (FRestore && FPainter)
            FPainter->restore();
        if (FOwn && FOwn->isActive())
            FOwn->end();
    }
    TPaintScope(const TPaintScope &) = delete;
    TPaintScope &operator=(const TPaintScope &) = delete;
    QPainter *Painter() const { return FPainter && FPainter->isActive() ? FPainter : nullptr; }

private:
    QPainter *FPainter = nullptr;
    std::unique_ptr<QPainter> FOwn;
    bool FRestore = false;
};

TCanvas::TCanvas(QPainter *painter) : FExternal(painter) {}

TCanvas::TCanvas(std::function<QPaintDevice *()> device) : FDevice(std::move(device)) {}

TCanvas::~TCanvas()
{
    // Covers a Lock without its Unlock. FExternal belongs to the caller and is not ended here.
    if (FLocked && FLocked->isActive())
        FLocked->end();
}

void TCanvas::Lock()
{
    // The count rises even when nothing is opened, so that Unlock stays paired. Only the outermost
    // Lock tries to open a painter; if that fails, each drawing call opens its own.
    if (FLockCount++ > 0 || FExternal || !FDevice)
        return;
    QPaintDevice *dev = FDevice();
    if (!dev)
        return;
    auto p = std::make_unique<QPainter>();
    if (p->begin(dev))
        FLocked = std::move(p);
}

void TCanvas::Unlock()
{
    // A surplus Unlock is ignored, which keeps the count from going below zero.
    if (FLockCount == 0)
        return;
    if (--FLockCount == 0 && FLocked) {
        FLocked->end();
        FLocked.reset();
    }
}

// ---- text

void TCanvas::TextOut(int32_t x, int32_t y, const QString &text)
{
    TPaintScope scope(*this);
    QPainter *p = scope.Painter();
    if (!p)
        return;
    const QFont f = FFont.ToQFont();
    const QFontMetrics fm(f);
    // The fill covers the box that TextExtent reports and comes first, so that it lies behind the
    // glyphs.
    if (FBrush.Style != bsClear)
        p->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), ToQColor(FBrush.Color));
    p->setFont(f);
    p->setPen(ToQColor(FFont.Color));
    // drawText expects the baseline, while y is the top of the text, hence the added ascent.
    p->drawText(x, y + fm.ascent(), text);
}

void TCanvas::TextRect(const TRect &r, int32_t x, int32_t y, const QString &text)
{
    TPaintScope scope(*this);
    QPainter *p = scope.Painter();
    if (!p || r.IsEmpty())
        return;
    // Intersecting respects a clip that an external painter already has; the scope's restore
    // removes r again.
    p->setClipRect(ToQRect(r), Qt::IntersectClip);
    const QFont f = FFont.ToQFont();
    const QFontMetrics fm(f);
    // Unlike in TextOut, the whole of r is filled, however short the text is.
    if (FBrush.Style != bsClear)
        p->fillRect(ToQRect(r), ToQColor(FBrush.Color));
    p->setFont(f);
    p->setPen(ToQColor(FFont.Color));
    p->drawText(x, y + fm.ascent(), text);
}

int32_t TCanvas::TextWidth(const QString &text) const
{
    return TextExtent(text).cx;
}

int32_t TCanvas::TextHeight(const QString &text) const
{
    return TextExtent(text).cy;
}

TSize TCanvas::TextExtent(const QString &text) const
{
    const QFontMetrics fm(FFont.ToQFont());
    return {fm.horizontalAdvance(text), fm.height()};
}

// ---- pictures

void TCanvas::Draw(int32_t x, int32_t y, const QImage &image)
{
    TPaintScope scope(*this);
    if (QPainter *p = scope.Painter())
        p->drawImage(x, y, image);
}

void TCanvas::Draw(int32_t x, int32_t y, const TBitmap32 &bitmap)
{
    Draw(x, y, bitmap.Image());
}

void TCanvas::StretchDraw(const TRect &r, const QImage &image)
{
    TPaintScope scope(*this);
    if (QPainter *p = scope.Painter()) {
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(ToQRect(r), image);
    }
}

void TCanvas::StretchDraw(const TRect &r, const TBitmap32 &bitmap)
{
    StretchDraw(r, bitmap.Image());
}

// ---- shapes

void TCanvas::FillRect(const TRect &r)
{
    TPaintScope scope(*this);
    QPainter *p = scope.Painter();
    if (!p || r.IsEmpty() || FBrush.Style == bsClear)
        return;
    p->fillRect(ToQRect(r), ToQColor(FBrush.Color));
}

namespace
{

void SetupShape(QPainter &p, const TPen &pen, const TBrush &brush)
{
    // A width of 0 means no outline here, whereas a QPen of width 0 would still draw a one-pixel
    // line.
    if (pen.Style == psClear || pen.Width <= 0) {
        p.setPen(Qt::NoPen);
    } else {
        static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                  Qt::DashDotDotLine};
        QPen qp(ToQColor(pen.Color));
        qp.setWidth(pen.Width);
        // Indexed by TPenStyle, so the table must follow the order of the enum; psClear, the value
        // past its end, was handled above.
        qp.setStyle(styles[pen.Style]);
        qp.setJoinStyle(Qt::MiterJoin);
        p.setPen(qp);
    }
    p.setBrush(brush.Style == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.Color)));
}

} // namespace

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    TPaintScope scope(*this);
    QPainter *p = scope.Painter();
    if (!p || x2 <= x1 || y2 <= y1)
        return;
    SetupShape(*p, FPen, FBrush);
    // The outline covers the outermost pixels; Right and Bottom stay outside.
    if (p->pen().style() == Qt::NoPen) {
        p->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), p->brush());
        return;
    }
    const int32_t w = FPen.Width;
    // Qt draws a one-pixel outline one pixel beyond the QRect's width and height, hence the - 1:
    // x1 = 0 and x2 = 10 give width 9 and vertical edges on columns 0 and 9.
    if (w == 1) {
        p->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
        return;
    }
    // A wider pen is centred on the path, so the path moves in by half the width: 0 to 10 with
    // width 3 gives a path from 1.5 to 8.5, whose stroke spans 0 to 10.
    const double half = w / 2.0;
    p->drawRect(QRectF(x1 + half, y1 + half, x2 - x1 - w, y2 - y1 - w));
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    TPaintScope scope(*this);
    QPainter *p = scope.Painter();
    if (!p || x2 <= x1 || y2 <= y1)
        return;
    SetupShape(*p, FPen, FBrush);
    p->setRenderHint(QPainter::Antialiasing);
    // Without a pen nothing has to fit inside the bounds, so the fill takes their full size.
    const double half = p->pen().style() == Qt::NoPen ? 0.0 : FPen.Width / 2.0;
    p->drawEllipse(QRectF(x1 + half, y1 + half, x2 - x1 - 2 * half, y2 - y1 - 2 * half));
}

// The path is not moved inwards as in Rectangle and Ellipse, so a wide pen reaches past the
// points. drawPolygon joins the last point to the first.
void TCanvas::Polygon(const std::vector<TPoint> &points)
{
    TPaintScope scope(*this);
    QPainter *p = scope.Painter();
    if (!p || points.size() < 2)
        return;
    SetupShape(*p, FPen, FBrush);
    QPolygon poly;
    for (const TPoint &pt : points)
        poly << QPoint(pt.X, pt.Y);
    p->drawPolygon(poly);
}
