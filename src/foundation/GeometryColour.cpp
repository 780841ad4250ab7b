/*
 * Works out picture rectangles in float coordinates, plus rectangle sizes, an angle and colour
 * bytes. FitAligned serves both aligned fits and keeps the whole picture inside the box, whereas
 * FitAspectInFloatRect makes it cover the box and lets the excess stick out equally on both sides.
 * Both compare the picture's ratio with the box's to decide which side is filled exactly. A
 * picture size below 1 or a box of zero height returns the box unchanged.
 */
#include "src/foundation/GeometryColour.h"

#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <numbers>

namespace
{

// The aligned fit; `wholePixels` rounds the box size and the fitted extent.
TFloatRect FitAligned(const TFloatRect &Box, int32_t W, int32_t H, uint8_t HAlign, uint8_t VAlign,
                      bool wholePixels)
{
    if (W < 1 || H < 1)
        return Box;
    double bw = double(Box.Right) - Box.Left;
    double bh = double(Box.Bottom) - Box.Top;
    if (wholePixels) {
        // Rounded before the height test, so a box whose height rounds to 0 is returned as it
        // came.
        bw = double(Round(bw));
        bh = double(Round(bh));
    }
    // A box without height has no ratio to compare with.
    if (bh == 0)
        return Box;
    auto extent = [wholePixels](double v) { return wholePixels ? double(Round(v)) : v; };

    TFloatRect r = Box;
    const double a = double(W) / H;
    // A picture wider in ratio than the box fills its width: 400 x 100 in a 200 x 100 box becomes
    // 200 x 50, with its top at 25. Otherwise the height is filled.
    if (a > bw / bh) {
        r.Left = Box.Left;
        r.Top = float(Box.Top + (bh - bw / a) / 2);
        r.Right = float(r.Left + bw);
        r.Bottom = float(r.Top + extent(bw / a));
    } else {
        const double k = double(H) / W;
        r.Left = float(Box.Left + (bw - bh / k) / 2);
        r.Top = Box.Top;
        r.Right = float(r.Left + extent(bh / k));
        r.Bottom = float(r.Top + bh);
    }

    // The rectangle is centred at this point. Alignment moves it without changing its size, and
    // other values leave it centred. In the example above, VAlign 0 gives 0 to 50 and VAlign 1
    // gives 50 to 100.
    const double w = double(r.Right) - r.Left;
    if (HAlign == 0) {
        r.Left = Box.Left;
        r.Right = float(Box.Left + w);
    } else if (HAlign == 1) {
        r.Right = Box.Right;
        r.Left = float(Box.Right - w);
    }
    const double h = double(r.Bottom) - r.Top;
    if (VAlign == 0) {
        r.Top = Box.Top;
        r.Bottom = float(Box.Top + h);
    } else if (VAlign == 1) {
        r.Bottom = Box.Bottom;
        r.Top = float(Box.Bottom - h);
    }
    return r;
}

} // namespace

TFloatRect FitAspectInFloatRectAligned(const TFloatRect &Box, int32_t W, int32_t H, uint8_t HAlign,
                                       uint8_t VAlign)
{
    return FitAligned(Box, W, H, HAlign, VAlign, false);
}

TFloatRect FitAspectInFloatRectRounded(const TFloatRect &Box, int32_t W, int32_t H, uint8_t HAlign,
                                       uint8_t VAlign)
{
    return FitAligned(Box, W, H, HAlign, VAlign, true);
}

TFloatRect FitAspectInFloatRect(const TFloatRect &Box, int32_t W, int32_t H)
{
    if (W < 1 || H < 1)
        return Box;
    const double bw = double(Box.Right) - Box.Left;
    const double bh = double(Box.Bottom) - Box.Top;
    if (bh == 0)
        return Box;
    TFloatRect r = Box;
    const double a = double(W) / H;
    // The opposite choice to FitAligned: a square picture in a 200 x 100 box takes the full width
    // and runs from -50 to 150 vertically.
    if (bw / bh > a) {
        r.Left = Box.Left;
        r.Top = float(Box.Top + (bh - bw / a) / 2);
        r.Right = float(r.Left + bw);
        // Only the extent is rounded; the top may stay fractional.
        r.Bottom = float(r.Top + double(Round(bw / a)));
    } else {
        const double k = double(H) / W;
        r.Left = float(Box.Left + (bw - bh / k) / 2);
        r.Top = Box.Top;
        r.Right = float(r.Left + double(Round(bh / k)));
        r.Bottom = float(r.Top + bh);
    }
    return r;
}

TRect RoundFloatRect(const TFloatRect &R)
{
    // Each edge is rounded by itself, so the width can differ from the rounded float width: edges
    // 0.4 and 2.6 become 0 and 3, though the width was 2.2.
    return {int32_t(Round(R.Left)), int32_t(Round(R.Top)), int32_t(Round(R.Right)), int32_t(Round(R.Bottom))};
}

float AngleBetweenPoints(const TPoint &P1, const TPoint &P2)
{
    const float dy = float(P1.Y - P2.Y);
    const float dx = float(P1.X - P2.X);
    // With y growing downward, a P1 straight above P2 gives -90. Equal points give 0.
    return float(std::atan2(double(dy), double(dx)) / std::numbers::pi * 180.0);
}

int32_t RectWidth(const TRect &R)
{
    return R.Right - R.Left;
}
int32_t RectHeight(const TRect &R)
{
    return R.Bottom - R.Top;
}
float FloatRectWidth(const TFloatRect &R)
{
    return R.Right - R.Left;
}
float FloatRectHeight(const TFloatRect &R)
{
    return R.Bottom - R.Top;
}

TRGBTriple ColorToRGBTriple(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    TRGBTriple t;
    // A TColor holds red in its lowest byte and blue in the third: 0xFF8000 gives blue 255, green
    // 128 and red 0.
    t.rgbtBlue = uint8_t((rgb >> 16) & 0xFF);
    t.rgbtGreen = uint8_t((rgb >> 8) & 0xFF);
    t.rgbtRed = uint8_t(rgb & 0xFF);
    return t;
}
