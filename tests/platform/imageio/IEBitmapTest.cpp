/*
 * Checks TIEBitmap as the pixel store between TBitmap32 and QImage. Colour and alpha must survive
 * the trip from TBitmap32 and back, a resize must keep the overlapping corner, and an empty or
 * impossible size must give an empty result or an exception. No files are involved, so pixels are
 * compared exactly.
 */
#include "platform/imageio/IEBitmap.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(IEBitmap, RoundTripWithTBitmap32KeepsColourAndAlpha)
{
    TBitmap32 src(3, 2);
    const TColor32 px[6] = {0x00112233, 0x80445566, 0xFF778899, 0x01AABBCC, 0xFEDDEEFF, 0x7F000000};
    for (int i = 0; i < 6; ++i)
        src.SetPixel(i % 3, i / 3, px[i]);
    TIEBitmap ie;
    ie.AssignBitmap32(src);
    ASSERT_EQ(ie.PixelFormat(), ie24RGB);
    ASSERT_TRUE(ie.HasAlphaChannel());
    EXPECT_EQ(ie.Pixels(1, 0), CreateRGB(0x44, 0x55, 0x66));
    EXPECT_EQ(ie.Alpha(1, 0), 0x80);
    TBitmap32 back;
    ie.CopyToBitmap32(back);
    ASSERT_EQ(back.Width(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.Pixel(i % 3, i / 3), px[i]);

    // Without a channel every pixel comes out opaque.
    ie.RemoveAlphaChannel();
    ie.CopyToBitmap32(back);
    EXPECT_EQ(back.Pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(ie.ToImage().pixel(0, 0), 0xFF112233u);
}

TEST(IEBitmap, ResizeKeepsTopLeftAndFillsTheRest)
{
    TIEBitmap b(2, 2);
    b.Fill(CreateRGB(1, 2, 3));
    b.SetAlpha(1, 1, 9);
    // One column is added and one row cut: (1, 0) is kept, (2, 0) is new and takes the fill colour
    // and alpha 255, and the alpha 9 at (1, 1) goes with its row.
    b.Resize(3, 1, CreateRGB(0, 0, 0), 255);
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 1);
    EXPECT_EQ(b.Pixels(1, 0), CreateRGB(1, 2, 3));
    EXPECT_EQ(b.Pixels(2, 0), CreateRGB(0, 0, 0));
    EXPECT_EQ(b.Alpha(2, 0), 255);
    b.Resize(4, 2, CreateRGB(5, 5, 5), 0);
    EXPECT_EQ(b.Pixels(0, 1), CreateRGB(5, 5, 5));
    EXPECT_EQ(b.Alpha(0, 1), 0);
}

TEST(IEBitmap, EmptyAndOversizedAllocations)
{
    TIEBitmap b(0, 5);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.PixelFormat(), ieNull);
    TBitmap32 out(4, 4);
    b.CopyToBitmap32(out);
    EXPECT_TRUE(out.Empty());
    EXPECT_THROW(b.Allocate(100000, 100000), EOutOfMemory);
    EXPECT_TRUE(b.ToImage().isNull());
}
