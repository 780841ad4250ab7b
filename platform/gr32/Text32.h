#pragma once
// Text as outline contours: a font chosen by face, pixel height, style and character set, and
// an engine that places a string's glyph outlines at a baseline origin with scale, skew,
// rotation and flips. Outlines come from the same font engine the bitmap text uses.
#include "platform/gr32/Canvas.h"
#include "platform/gr32/GR32.h"
#include "platform/gr32/Polygon32.h"

#include <QString>

#include <cstdint>

class QFont;

class TTrueTypeFont
{
public:
    TTrueTypeFont() = default;
    TTrueTypeFont(const QString &faceName, int32_t height, TFontStyles style = {}, uint8_t charset = 1)
        : FFaceName(faceName), FHeight(height), FStyle(style), FCharset(charset)
    {
    }

    const QString &FaceName() const { return FFaceName; }
    void SetFaceName(const QString &v) { FFaceName = v; }
    // Pixel height of the em; a height of 0 or less gives no outlines.
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t v) { FHeight = v; }
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v) { FStyle = v; }
    // Kept for the callers; glyphs are chosen by Unicode, so it selects nothing here.
    uint8_t Charset() const { return FCharset; }
    void SetCharset(uint8_t v) { FCharset = v; }

    QFont ToQFont() const;

private:
    QString FFaceName = QStringLiteral("Arial");
    int32_t FHeight = 10;
    TFontStyles FStyle;
    uint8_t FCharset = 1;
};

// Outlines of a string whose baseline starts at (X, Y). Each glyph point p, relative to the
// origin, is scaled, skewed (x − SkewX·y, y − SkewY·x), mirrored (x negated) and inverted (y
// negated), then turned by Angle degrees counter-clockwise on screen.
class TText32
{
public:
    void Scale(float sx, float sy) { FScale = {sx, sy}; }
    TFloatPoint GetScale() const { return FScale; }
    void Skew(float sx, float sy) { FSkew = {sx, sy}; }
    TFloatPoint GetSkew() const { return FSkew; }
    float Angle() const { return FAngle; }
    void SetAngle(float degrees) { FAngle = degrees; }
    bool Mirrored() const { return FMirrored; }
    void SetMirrored(bool v) { FMirrored = v; }
    bool Inverted() const { return FInverted; }
    void SetInverted(bool v) { FInverted = v; }

    // One closed contour per outline piece, in 16.16 fixed point.
    TArrayOfArrayOfFixedPoint Get(float X, float Y, const QString &text, const TTrueTypeFont &font) const;
    // Bounds of the outlines Get returns; a rectangle of no size at (X, Y) when there are none.
    TFixedRect GetTextFixedRect(float X, float Y, const QString &text, const TTrueTypeFont &font) const;

private:
    TFloatPoint FScale{1, 1};
    TFloatPoint FSkew{0, 0};
    float FAngle = 0;
    bool FMirrored = false;
    bool FInverted = false;
};
