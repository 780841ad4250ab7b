/*
 * Paints shapes, text and pictures through a TCanvas and reads the pixels back, mostly from a
 * TBitmap32 and once from a QImage under its own QPainter. Changed compares a bitmap with its
 * background colour and returns the bounding box of what was painted, so extents can be tested
 * exactly. Pen, brush and font settings stay on the canvas from call to call, and later steps rely
 * on them; Clear resets the pixels but not these settings.
 */
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// Pixels that differ from the background colour.
TRect Changed(const TBitmap32 &b, TColor32 background, int *count = nullptr)
{
    // The box starts inside out, so the first differing pixel sets all four sides. Right and
    // Bottom take x + 1 and y + 1 and are therefore exclusive, as in Rect.
    TRect box{1 << 20, 1 << 20, -1, -1};
    int n = 0;
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != background) {
                ++n;
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
            }
    if (count)
        *count = n;
    return n ? box : TRect{};
}

TEST(Canvas, ShapesOnBitmapPixels)
{
    TBitmap32 b(10, 8);
    b.Clear(clBlack32);
    TCanvas &c = b.Canvas();
    c.Brush().Color = clRed;
    c.FillRect(Rect(1, 1, 4, 3));
    int n = 0;
    EXPECT_EQ(Changed(b, clBlack32, &n), Rect(1, 1, 4, 3));
    EXPECT_EQ(n, 6);
    EXPECT_EQ(b.Pixel(1, 1), 0xFFFF0000u);

    b.Clear(clBlack32);
    c.Pen().Color = clWhite;
    c.Brush().Color = clBlue;
    c.Rectangle(2, 2, 7, 6); // outline on the outermost pixels, Right/Bottom excluded
    EXPECT_EQ(Changed(b, clBlack32), Rect(2, 2, 7, 6));
    EXPECT_EQ(b.Pixel(2, 2), clWhite32);
    EXPECT_EQ(b.Pixel(6, 5), clWhite32);
    EXPECT_EQ(b.Pixel(4, 3), 0xFF0000FFu);

    b.Clear(clBlack32);
    // The blue brush set for the rectangle is still active, so with the pen off the ellipse and
    // the polygon show their fill alone.
    c.Pen().Style = psClear;
    c.Ellipse(0, 0, 10, 8);
    EXPECT_EQ(b.Pixel(5, 4), 0xFF0000FFu);
    EXPECT_EQ(b.Pixel(0, 0), clBlack32);

    b.Clear(clBlack32);
    c.Polygon({Point(0, 0), Point(9, 0), Point(0, 7)});
    EXPECT_EQ(b.Pixel(1, 1), 0xFF0000FFu);
    // (8, 6) is inside the triangle's bounding box but beyond its slanted side: 8/9 + 6/7 is more
    // than 1.
    EXPECT_EQ(b.Pixel(8, 6), clBlack32);
}

TEST(Canvas, TextStaysInsideItsExtent)
{
    TBitmap32 b(200, 40);
    b.Clear(clBlack32);
    TCanvas &c = b.Canvas();
    c.Font().Height = 16;
    c.Font().Color = clWhite;
    c.Brush().Style = bsClear;
    const QString text = QStringLiteral("Canvas text");
    const TSize ext = c.TextExtent(text);
    EXPECT_EQ(ext.cx, c.TextWidth(text));
    EXPECT_EQ(ext.cy, c.TextHeight(text));
    c.TextOut(5, 3, text);
    int n = 0;
    const TRect box = Changed(b, clBlack32, &n);
    EXPECT_GT(n, 20);
    EXPECT_GE(box.Left, 5);
    EXPECT_GE(box.Top, 3);
    EXPECT_LE(box.Right, 5 + ext.cx + 1);
    EXPECT_LE(box.Bottom, 3 + ext.cy);

    b.Clear(clBlack32);
    c.TextRect(Rect(5, 0, 20, 40), 5, 3, text); // clipped to the rectangle
    EXPECT_LE(Changed(b, clBlack32).Right, 20);

    b.Clear(clBlack32);
    c.Brush().Style = bsSolid;
    c.Brush().Color = clGreen;
    c.TextOut(0, 0, QStringLiteral("x"));
    EXPECT_EQ(b.Pixel(0, 0), 0xFF008000u); // the background is filled
}

TEST(Canvas, DrawsBitmapsWithAlphaAndStretches)
{
    TBitmap32 pic(2, 2);
    pic.Clear(0x80FFFFFF);
    TBitmap32 b(6, 6);
    b.Clear(clBlack32);
    b.Canvas().Draw(1, 1, pic);
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128, give or take one for rounding.
    EXPECT_NEAR(RedComponent(b.Pixel(1, 1)), 128, 1);
    EXPECT_EQ(b.Pixel(3, 3), clBlack32);
    pic.Clear(clWhite32);
    b.Canvas().StretchDraw(Rect(0, 0, 6, 6), pic);
    EXPECT_EQ(b.Pixel(5, 5), clWhite32);
    EXPECT_EQ(b.Pixel(0, 0), clWhite32);
}

TEST(Canvas, LockKeepsOnePainterAndGuardsResize)
{
    TBitmap32 b(4, 4);
    b.Clear(clBlack32);
    TCanvas &c = b.Canvas();
    c.Lock();
    c.Lock();
    EXPECT_EQ(c.LockCount(), 2);
    // Locks are counted, and a change of size is refused while they are held.
    EXPECT_THROW(b.SetSize(8, 8), EInvalidOperation);
    c.Brush().Color = clWhite;
    c.FillRect(Rect(0, 0, 2, 2));
    c.Unlock();
    c.Unlock();
    c.Unlock(); // unbalanced: ignored
    EXPECT_EQ(c.LockCount(), 0);
    EXPECT_EQ(b.Pixel(1, 1), clWhite32);
    b.SetSize(8, 8); // allowed again; the canvas follows the new pixels
    b.Clear(clBlack32);
    // The brush is still white from before the resize. This block lies outside the old 4 x 4 area,
    // so it appears only if the canvas paints on the new pixels.
    c.FillRect(Rect(6, 6, 8, 8));
    EXPECT_EQ(b.Pixel(7, 7), clWhite32);

    // A square bitmap rotates in place under a locked canvas; the canvas keeps painting on it.
    c.Lock();
    b.Rotate90();
    c.Brush().Color = clRed;
    c.FillRect(Rect(0, 0, 1, 1));
    c.Unlock();
    EXPECT_EQ(b.Pixel(0, 7), clWhite32); // the white corner (7,7) turned to (0,7)
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u);

    TBitmap32 empty;
    empty.Canvas().FillRect(Rect(0, 0, 5, 5)); // no pixels: nothing happens
}

TEST(Canvas, WorksOnAnyPainter)
{
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::black);
    {
        // The inner scope destroys the canvas first and then the painter, which ends painting on
        // the image before its pixels are read.
        QPainter painter(&img);
        TCanvas c(&painter);
        c.Brush().Color = clYellow;
        c.FillRect(Rect(2, 2, 4, 4));
        c.Pen().Color = clRed;
        c.Brush().Style = bsClear;
        // With a clear brush this draws just the outline, so the yellow at (3, 3) and the black at
        // (5, 5) survive.
        c.Rectangle(0, 0, 8, 8);
    }
    EXPECT_EQ(img.pixel(3, 3), 0xFFFFFF00u);
    EXPECT_EQ(img.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(5, 5), 0xFF000000u);
}

} // namespace

TEST(CanvasColours, SystemColoursResolveBeforePainting)
{
    // A system colour (negative value) paints the theme colour, never its raw index bits.
    const TColor btnFace = TColor(0x8000000F);
    const TColor rgb = ColorToRGB(btnFace);
    ASSERT_GE(rgb, 0);
    TBitmap32 bmp;
    bmp.SetSize(4, 4);
    bmp.Clear(clBlack32);
    bmp.Canvas().Brush().Color = btnFace;
    bmp.Canvas().FillRect(Rect(0, 0, 4, 4));
    // Alpha is masked off so that only the colour is compared.
    EXPECT_EQ(*bmp.PixelPtr(2, 2) & 0xFFFFFF, Color32(rgb) & 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clNone), clBlack);
    EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), RGB(1, 2, 3));
}
