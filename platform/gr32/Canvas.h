#pragma once
// TCanvas with its TFont, TPen and TBrush, drawing through QPainter on any QPaintDevice: a
// bitmap's pixels or, inside a paint event, a widget's painter.
#include "platform/gr32/GR32.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class QFont;
class QImage;
class QPainter;
class QPaintDevice;
class TBitmap32;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles
{
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            FBits |= 1u << s;
    }
    constexpr bool Contains(TFontStyle s) const { return (FBits >> s) & 1u; }
    constexpr void Include(TFontStyle s) { FBits |= 1u << s; }
    constexpr void Exclude(TFontStyle s) { FBits &= ~(1u << s); }
    constexpr bool operator==(const TFontStyles &) const = default;

private:
    uint32_t FBits = 0;
};

class TFont
{
public:
    QString Name = QStringLiteral("Sans Serif");
    int32_t Size = 8;   // points; used when Height is 0
    int32_t Height = 0; // pixels when non-zero (the sign is ignored)
    TFontStyles Style;
    TColor Color = clBlack;
    void Assign(const TFont &f) { *this = f; }
    // The matching QFont; the pixel size is fixed so that text measures the same everywhere.
    QFont ToQFont() const;
    int32_t PixelSize() const;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
class TPen
{
public:
    TColor Color = clBlack;
    int32_t Width = 1;
    TPenStyle Style = psSolid;
};

enum TBrushStyle { bsSolid, bsClear };
class TBrush
{
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TCanvas
{
public:
    // Draws through a painter owned by someone else (a widget's paint event).
    explicit TCanvas(QPainter *painter);
    // Opens its own painter on the device that the function returns, for each call or from
    // Lock to Unlock.
    explicit TCanvas(std::function<QPaintDevice *()> device);
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TFont &Font() { return FFont; }
    TPen &Pen() { return FPen; }
    TBrush &Brush() { return FBrush; }

    // Keeps one painter open until the matching Unlock (nestable).
    void Lock();
    void Unlock();
    int32_t LockCount() const { return FLockCount; }

    // Text with Font; the background is filled with Brush unless its style is bsClear.
    void TextOut(int32_t x, int32_t y, const QString &text);
    // Text at (x, y) clipped to r.
    void TextRect(const TRect &r, int32_t x, int32_t y, const QString &text);
    int32_t TextWidth(const QString &text) const;
    int32_t TextHeight(const QString &text) const;
    TSize TextExtent(const QString &text) const;

    // Pictures: with their alpha (source over).
    void Draw(int32_t x, int32_t y, const QImage &image);
    void Draw(int32_t x, int32_t y, const TBitmap32 &bitmap);
    void StretchDraw(const TRect &r, const QImage &image);
    void StretchDraw(const TRect &r, const TBitmap32 &bitmap);

    // Shapes: FillRect with Brush only; Rectangle, Ellipse and Polygon filled with Brush and
    // outlined with Pen. Rectangles exclude Right and Bottom.
    void FillRect(const TRect &r);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Ellipse(const TRect &r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void Polygon(const std::vector<TPoint> &points);

private:
    class TPaintScope;
    QPainter *FExternal = nullptr;
    std::function<QPaintDevice *()> FDevice;
    std::unique_ptr<QPainter> FLocked;
    int32_t FLockCount = 0;
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
};
