/*
 * Exercises the bitmap, PNG and picture classes through raw row bytes and through QImage, so a
 * mistake in either view shows up against the other. Bitmaps are resized, painted and streamed;
 * PNG files are written with Qt into a temporary directory, then loaded back. A picture then
 * switches between the two graphic classes as files are loaded or its bitmap is asked for.
 */
#include "platform/vcl/Graphics.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(Graphics, BitmapRowsFollowTheWindowsLayout)
{
    // pf24bit rows are B,G,R triples padded to four bytes; pf32bit rows are B,G,R,A.
    const struct {
        TPixelFormat format;
        int width;
        int bytesPerLine;
    } cases[] = {{pf24bit, 3, 12}, {pf24bit, 4, 12}, {pf24bit, 5, 16}, {pf32bit, 3, 12}};
    for (const auto &c : cases) {
        TBitmap bmp;
        bmp.SetPixelFormat(c.format);
        bmp.SetSize(c.width, 2);
        // Width 5 needs 15 bytes of pixels, rounded up to 16; width 3 needs 9, rounded up to 12.
        EXPECT_EQ(bmp.BytesPerLine(), c.bytesPerLine) << c.width;
        uint8_t *row = bmp.ScanLine(1);
        row[0] = 10; // blue
        row[1] = 20; // green
        row[2] = 30; // red
        const QImage image = bmp.ToImage();
        // Alpha is masked off because the loop writes just the three colour bytes.
        EXPECT_EQ(image.pixel(0, 1) & 0xFFFFFF, 0x1E140Au);
    }
}

TEST(Graphics, BitmapResizeKeepsPixelsAndCanvasDraws)
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(4, 4);
    bmp.ScanLine(0)[0] = 0x55;
    bmp.SetSize(8, 6);
    EXPECT_EQ(bmp.ScanLine(0)[0], 0x55);
    // Column 7 of row 5 lies outside the old 4x4 area, so growing must hand out zeroed pixels.
    EXPECT_EQ(bmp.ScanLine(5)[7 * 4], 0);

    bmp.Canvas().Brush().Color = clRed;
    bmp.Canvas().FillRect(Rect(0, 0, 8, 6));
    const uint8_t *p = bmp.ScanLine(3) + 4 * 4;
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[0], 0);
    EXPECT_THROW(bmp.ScanLine(6), EInvalidOperation);
}

TEST(Graphics, BitmapStreamRoundTrip)
{
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        TBitmap bmp;
        bmp.SetPixelFormat(format);
        bmp.SetSize(5, 3);
        // Row and column both enter the value, so swapped rows or shifted bytes would change the
        // picture; the highest, 19 * 7 + 62 = 195, still fits a byte.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5 * (format == pf32bit ? 4 : 3); ++x)
                bmp.ScanLine(y)[x] = uint8_t(x * 7 + y * 31);
        TMemoryStream stream;
        bmp.SaveToStream(stream);
        // Saving leaves the position behind the written data, so loading needs a rewind.
        stream.SetPosition(0);
        TBitmap back;
        back.LoadFromStream(stream);
        ASSERT_EQ(back.Width(), 5);
        ASSERT_EQ(back.Height(), 3);
        EXPECT_EQ(back.ToImage().convertToFormat(QImage::Format_RGB32),
                  bmp.ToImage().convertToFormat(QImage::Format_RGB32));
    }
    TMemoryStream junk;
    junk.WriteBuffer("not a bitmap", 12);
    junk.SetPosition(0);
    TBitmap bad;
    EXPECT_THROW(bad.LoadFromStream(junk), EReadError);
}

TEST(Graphics, PngKeepsColourTypeAndAlphaPlane)
{
    testsupport::TempDir dir;
    QImage rgba(3, 2, QImage::Format_ARGB32);
    rgba.fill(qRgba(200, 100, 50, 128));
    rgba.setPixel(0, 0, qRgba(1, 2, 3, 0));
    ASSERT_TRUE(rgba.save(dir.file("a.png")));
    QImage palette(3, 2, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    palette.fill(1);
    ASSERT_TRUE(palette.save(dir.file("p.png")));

    TPngImage png;
    png.LoadFromFile(dir.file("a.png"));
    EXPECT_EQ(png.Header().ColorType, COLOR_RGBALPHA);
    ASSERT_NE(png.AlphaScanline(0), nullptr);
    EXPECT_EQ(png.AlphaScanline(0)[0], 0);
    EXPECT_EQ(png.AlphaScanline(1)[2], 128);
    EXPECT_EQ(png.Scanline(1)[2], 200); // red is the third byte of a B,G,R triple

    TPngImage pal;
    pal.LoadFromFile(dir.file("p.png"));
    EXPECT_EQ(pal.Header().ColorType, COLOR_PALETTE);
    // Palette images offer no B,G,R rows; their colours are reached through ToImage().
    EXPECT_EQ(pal.Scanline(0), nullptr);
    EXPECT_EQ(pal.ToImage().pixel(2, 1), qRgba(255, 0, 0, 255));

    TPngImage blank;
    blank.CreateBlank(COLOR_RGB, 8, 2, 2);
    EXPECT_EQ(blank.AlphaScanline(0), nullptr);
    blank.CreateAlpha();
    EXPECT_EQ(blank.Header().ColorType, COLOR_RGBALPHA);
    // The added plane starts fully opaque.
    EXPECT_EQ(blank.AlphaScanline(1)[1], 255);

    EXPECT_THROW(png.LoadFromFile(dir.file("missing.png")), EFOpenError);
}

TEST(Graphics, PictureHoldsEitherClass)
{
    testsupport::TempDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(0, 255, 0));
    ASSERT_TRUE(image.save(dir.file("g.png")));
    ASSERT_TRUE(image.save(dir.file("g.bmp")));

    TPicture picture;
    picture.LoadFromFile(dir.file("g.png"));
    EXPECT_NE(dynamic_cast<TPngImage *>(picture.Graphic()), nullptr);
    TPicture copy;
    copy.Assign(picture);
    EXPECT_NE(dynamic_cast<TPngImage *>(copy.Graphic()), nullptr);
    // Bitmap() turns the held PNG into a TBitmap, so the class check for TPngImage has to come
    // first.
    EXPECT_EQ(copy.Bitmap().Width(), 4);
    EXPECT_NE(dynamic_cast<TBitmap *>(copy.Graphic()), nullptr);

    picture.LoadFromFile(dir.file("g.bmp"));
    EXPECT_NE(dynamic_cast<TBitmap *>(picture.Graphic()), nullptr);
    // Byte 1 is green in both pixel formats.
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[1], 255);
}
