/*
 * Checks the bitmap helpers pixel by pixel: resizing in place, into another bitmap or into a kept
 * target, cropping by fractions, colour adjustment, measuring text ink and converting to and from
 * other bitmap classes. The recurring concern is alpha, which has to survive resizing and most
 * conversions whatever the draw mode of the source. Pictures are filled with plain colours or with
 * values derived from the position, so that a wrong row, column or channel shows up in the
 * comparison.
 */
#include "src/foundation/BitmapOps.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Resamplers.h"
#include "platform/imageio/IEBitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

// Returns the address of the caller's bitmap so that filling can be nested in a call; ownership
// does not change.
TBitmap32 *Filled(TBitmap32 &b, int32_t w, int32_t h, TColor32 c)
{
    b.SetSize(w, h);
    b.Clear(c);
    return &b;
}

TEST(BitmapOps, ResizeSizes)
{
    // The Exp fields belong to ResizeBitmap32 and the Aligned fields to ResizeBitmap32Aligned.
    // They differ only where centring puts the edges on halves.
    struct TCase {
        const char *Name;
        int32_t W, H, ToW, ToH;
        bool Keep;
        int32_t ExpW, ExpH, AlignedW, AlignedH;
    };
    // Trace of the panorama: 1200x37 fitted to 16 wide gives a height of 16 * 37 / 1200 = 0.49,
    // which would round to no rows, so one row is kept.
    const TCase cases[] = {
        {"wide into square", 400, 200, 100, 100, true, 100, 50, 100, 50},
        // Edges 87.5 and 312.5 round to even: 224 wide; the whole-pixel fit keeps 225.
        {"portrait into landscape", 375, 500, 400, 300, true, 224, 300, 225, 300},
        {"stretched", 400, 200, 100, 100, false, 100, 100, 100, 100},
        {"enlarged", 10, 20, 30, 90, true, 30, 60, 30, 60},
        {"to nothing", 10, 20, 0, 0, false, 0, 0, 0, 0},
        {"to no width", 10, 20, 0, 50, true, 0, 0, 0, 0},
        // A panorama fitted into a small box keeps a row rather than vanishing.
        {"panorama into a small box", 1200, 37, 16, 16, true, 16, 1, 16, 1},
        {"tall strip into a small box", 30, 1400, 16, 16, true, 1, 16, 1, 16},
        // No picture has no aspect: the box is taken, transparent.
        {"empty picture", 0, 0, 30, 20, true, 30, 20, 30, 20},
    };
    for (const TCase &c : cases) {
        TBitmap32 b, a;
        EXPECT_TRUE(ResizeBitmap32(Filled(b, c.W, c.H, clRed32), c.ToW, c.ToH, c.Keep)) << c.Name;
        EXPECT_EQ(b.Width(), c.ExpW) << c.Name;
        EXPECT_EQ(b.Height(), c.ExpH) << c.Name;
        EXPECT_TRUE(ResizeBitmap32Aligned(Filled(a, c.W, c.H, clRed32), c.ToW, c.ToH, c.Keep)) << c.Name;
        EXPECT_EQ(a.Width(), c.AlignedW) << c.Name;
        EXPECT_EQ(a.Height(), c.AlignedH) << c.Name;
        // An empty source gives a transparent result and an empty result has no centre pixel, so
        // the colour is checked only when neither applies.
        if (c.W > 0 && !b.Empty()) {
            EXPECT_EQ(b.Pixel(b.Width() / 2, b.Height() / 2), clRed32) << c.Name;
        }
    }
    // A null bitmap is reported by false and not by an exception.
    EXPECT_FALSE(ResizeBitmap32(nullptr, 1, 1, true));
    EXPECT_FALSE(ResizeBitmap32Aligned(nullptr, 1, 1, true));
}

TEST(BitmapOps, ResizeToOwnSizeChangesNothing)
{
    TBitmap32 b(3, 2);
    // Each pixel gets its own red and alpha, at most 200 and 150, so any resampling or reordering
    // would be visible.
    for (int32_t i = 0; i < 6; ++i)
        b.Bits()[i] = Color32(uint8_t(i * 40), 7, 9, uint8_t(i * 30));
    const std::vector<TColor32> before(b.Bits(), b.Bits() + 6);
    EXPECT_TRUE(ResizeBitmap32(&b, 3, 2, true));
    EXPECT_EQ(std::vector<TColor32>(b.Bits(), b.Bits() + 6), before);
}

TEST(BitmapOps, ResizeKeepsColourAndAlphaOfBlendModePictures)
{
    // Blending onto the cleared target would keep its alpha 0 and lose the picture.
    for (const TDrawMode mode : {dmOpaque, dmBlend}) {
        TBitmap32 b;
        Filled(b, 4, 4, Color32(200, 100, 50, 128));
        b.SetDrawMode(mode);
        ASSERT_TRUE(ResizeBitmap32(&b, 8, 8, false));
        // The fill is uniform, so a resampling filter has to return exactly the same colour and
        // alpha.
        EXPECT_EQ(b.Pixel(3, 3), Color32(200, 100, 50, 128)) << mode;

        TBitmap32 src, dst;
        Filled(src, 4, 4, Color32(10, 20, 30, 200));
        src.SetDrawMode(mode);
        // The first half enlarges in place, this one shrinks into a second bitmap, so both routes
        // are covered for each mode.
        ASSERT_TRUE(ResizeBitmap32To(&src, &dst, 2, 2, false));
        EXPECT_EQ(dst.Pixel(1, 1), Color32(10, 20, 30, 200)) << mode;
    }
}

// Resizing into a kept target gives the pixels resizing in place gives, whatever the draw mode
// and whichever way the size goes, and the target's block stays once it has the size.
TEST(BitmapOps, ResizeIntoAKeptTargetMatchesResizingInPlace)
{
    // The sizes grow, shrink, stay the same, and finally get narrower and taller at once.
    const struct {
        int32_t w, h, tw, th;
    } sizes[] = {{48, 30, 64, 36}, {90, 60, 64, 36}, {64, 36, 64, 36}, {7, 5, 3, 9}};
    for (const TDrawMode mode : {dmOpaque, dmBlend})
        for (const auto &s : sizes) {
            TBitmap32 picture(s.w, s.h);
            // The colour bytes may wrap, but alpha stays within 96 to 255, so no pixel is fully
            // transparent.
            for (int32_t i = 0; i < s.w * s.h; ++i)
                picture.Bits()[i] =
                    Color32(uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 3), uint8_t(96 + i % 160));
            TBitmap32 inPlace;
            inPlace.Assign(picture);
            inPlace.SetDrawMode(mode);
            ASSERT_TRUE(ResizeBitmap32(&inPlace, s.tw, s.th, false));

            TBitmap32 target;
            target.SetDrawMode(mode);
            // The first pass starts from an empty target, the second finds one that already has
            // the right size.
            for (int pass = 0; pass < 2; ++pass) {
                // Null on the first pass, which skips the address check below. On the second pass
                // the same address shows that the memory was reused.
                const TColor32 *block = target.Empty() ? nullptr : target.Bits();
                ResizeBitmap32Into(picture, target, s.tw, s.th);
                ASSERT_EQ(target.Width(), s.tw);
                ASSERT_EQ(target.Height(), s.th);
                // Compares four bytes for each pixel, so alpha has to match exactly as well.
                EXPECT_EQ(std::memcmp(target.Bits(), inPlace.Bits(), size_t(s.tw * s.th) * 4), 0)
                    << mode << " " << s.w << "x" << s.h << " pass " << pass;
                if (block != nullptr) {
                    EXPECT_EQ(target.Bits(), block);
                }
            }
        }
}

TEST(BitmapOps, ResizeTo)
{
    TBitmap32 src, dst;
    Filled(src, 40, 20, clBlue32);
    src.SetDrawMode(dmBlend);
    src.SetResampler(std::make_unique<TDraftResampler>());
    // One odd pixel in the corner tells an exact copy from a refilled bitmap.
    src.SetPixel(0, 0, clRed32);

    // Own size: an exact copy with draw mode and resampler.
    ASSERT_TRUE(ResizeBitmap32To(&src, &dst, 40, 20, true));
    EXPECT_EQ(dst.Width(), 40);
    EXPECT_EQ(dst.Pixel(0, 0), clRed32);
    EXPECT_EQ(dst.DrawMode(), dmBlend);
    EXPECT_EQ(dst.Resampler().ClassName(), QStringLiteral("TDraftResampler"));

    TBitmap32 fitted;
    // Starts with a different resampler to show that the source's replaces it.
    fitted.SetResampler(std::make_unique<TLinearResampler>());
    ASSERT_TRUE(ResizeBitmap32To(&src, &fitted, 10, 10, true));
    // Edges 2.5 and 7.5 round to even: 6 rows.
    EXPECT_EQ(fitted.Width(), 10);
    EXPECT_EQ(fitted.Height(), 6);
    EXPECT_EQ(fitted.Resampler().ClassName(), QStringLiteral("TDraftResampler"));
    // Far from the red corner pixel, so resampling leaves plain blue here.
    EXPECT_EQ(fitted.Pixel(9, 4), clBlue32);
    EXPECT_EQ(src.Width(), 40) << "the source is left alone";

    EXPECT_FALSE(ResizeBitmap32To(nullptr, &dst, 1, 1, false));
    EXPECT_FALSE(ResizeBitmap32To(&src, nullptr, 1, 1, false));
}

TEST(BitmapOps, PictureLibraryBitmapsKeepColourAndAlpha)
{
    TBitmap32 b(2, 1);
    // Alpha 0 with a colour is the hard case: a route through premultiplied colour would lose the
    // 1, 2, 3.
    b.SetPixel(0, 0, Color32(1, 2, 3, 0));
    b.SetPixel(1, 0, Color32(250, 128, 7, 99));
    const auto ie = Bitmap32ToIEBitmap(b);
    ASSERT_EQ(ie->Width(), 2);
    EXPECT_EQ(ie->Pixels(1, 0), CreateRGB(250, 128, 7));
    EXPECT_EQ(ie->Alpha(1, 0), 99);
    const auto back = IEBitmapToBitmap32(*ie);
    EXPECT_EQ(back->Pixel(0, 0), Color32(1, 2, 3, 0));
    EXPECT_EQ(back->Pixel(1, 0), Color32(250, 128, 7, 99));

    // No alpha is set on this bitmap, so the result has to be opaque and not transparent.
    TIEBitmap opaque(1, 1);
    opaque.Fill(CreateRGB(9, 8, 7));
    EXPECT_EQ(IEBitmapToBitmap32(opaque)->Pixel(0, 0), Color32(9, 8, 7, 255));

    const auto empty = IEBitmapToBitmap32(TIEBitmap());
    // An empty picture gives an empty bitmap object, never a null pointer that callers would have
    // to test for.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Empty());
    EXPECT_TRUE(Bitmap32ToIEBitmap(TBitmap32())->IsEmpty());
}

TEST(BitmapOps, AdjustBrightnessContrastSaturation)
{
    struct TCase {
        const char *Name;
        int32_t Brightness, Contrast, Saturation;
        TColor32 In, Out;
    };
    // Alpha passes through unchanged in each row. Removing saturation gives (30 + 90 + 150) / 3 =
    // 90 for the three channels. Double brightness turns 50 into 99 and 100 into 199, and 200 is
    // cut off at 255. Contrast turns around 170, so full contrast sends 160 to 0 and 180 to 255
    // while 170 stays.
    const TCase cases[] = {
        {"neutral", 0, 0, 0, Color32(30, 90, 150, 40), Color32(30, 90, 150, 40)},
        {"neutral black", 0, 0, 0, Color32(0, 0, 0, 255), Color32(0, 0, 0, 255)},
        {"neutral white", 0, 0, 0, Color32(255, 255, 255, 1), Color32(255, 255, 255, 1)},
        {"no contrast flattens to 170", 0, -100, 0, Color32(0, 90, 255, 7), Color32(170, 170, 170, 7)},
        {"no saturation gives the mean", 0, 0, -100, Color32(30, 90, 150, 9), Color32(90, 90, 90, 9)},
        {"double brightness", 100, 0, 0, Color32(50, 100, 200), Color32(99, 199, 255)},
        // cos(pi / 2) is avoided: 100 counts as 99, a very steep curve around 170.
        {"full contrast", 0, 100, 0, Color32(160, 170, 180), Color32(0, 170, 255)},
    };
    for (const TCase &c : cases) {
        TBitmap32 b(1, 1);
        b.SetPixel(0, 0, c.In);
        AdjustBitmap32BCS(b, c.Brightness, c.Contrast, c.Saturation);
        EXPECT_EQ(b.Pixel(0, 0), c.Out) << c.Name;
    }
}

TEST(BitmapOps, TextInkBounds)
{
    TFont font;
    font.Height = 20;
    const TRect x = MeasureTextInkBounds(font, clBlack32, QStringLiteral("X"), 1);
    const TRect spaced = MeasureTextInkBounds(font, clBlack32, QStringLiteral("   X"), 1);
    TBitmap32 probe;
    probe.SetFont(font);
    EXPECT_EQ(x.Top, 0);
    EXPECT_EQ(x.Bottom, probe.TextHeight(QStringLiteral("X")));
    EXPECT_GE(x.Left, 0);
    EXPECT_GT(x.Right, 0);
    EXPECT_GT(spaced.Left, x.Left + 5) << "leading blanks carry no ink";
    // The ink moves to the right with the blanks but Right hardly changes, so it follows the width
    // of the ink and not the position of its right edge.
    EXPECT_NEAR(spaced.Right, x.Right, 1);

    const QString blanks = QStringLiteral("    ");
    // Half as wide again as the text, rounded; the expected values for text without ink come from
    // it.
    const int32_t w = int32_t(std::lround(probe.TextWidth(blanks) * 1.5));
    // Text without ink does not give a zero rectangle: Left is w and Right is -w, so a caller has
    // to expect a negative Right. An empty string has w = 0 and gives Right 0.
    const TRect none = MeasureTextInkBounds(font, clWhite32, blanks, 0);
    EXPECT_EQ(none.Left, w);
    EXPECT_EQ(none.Right, -w);
    EXPECT_EQ(MeasureTextInkBounds(font, clWhite32, QString(), 0).Right, 0);
}

// Pixel of column x: its index in the red byte.
void ColumnCoded(TBitmap32 &b, int32_t w, int32_t h)
{
    // The index fits one byte only for widths up to 256.
    b.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(uint8_t(x), 0, 0));
}

TEST(BitmapOps, CropNormalized)
{
    TBitmap32 b;
    ColumnCoded(b, 200, 100);
    // The fields are left, top, right and bottom as fractions of the size. A rectangle that
    // contains the whole picture leaves it as it is, without a transparent border, so both rounds
    // can use the same bitmap.
    for (const TFloatRect r : {TFloatRect{0, 0, 1, 1}, TFloatRect{-0.2f, -1, 1.5f, 1}}) {
        CropBitmap32Normalized(b, r);
        EXPECT_EQ(b.Width(), 200);
        EXPECT_EQ(b.Pixel(199, 99), Color32(199, 0, 0));
    }

    // Of 200 columns, 0.25 to 0.75 takes 50 to 149, so the new column 0 holds 50 and column 99
    // holds 149.
    CropBitmap32Normalized(b, {0.25f, 0, 0.75f, 1});
    ASSERT_EQ(b.Width(), 100);
    ASSERT_EQ(b.Height(), 100);
    EXPECT_EQ(b.Pixel(0, 0), Color32(50, 0, 0));
    EXPECT_EQ(b.Pixel(99, 99), Color32(149, 0, 0));
    EXPECT_EQ(b.CombineMode(), cmBlend) << "combine mode restored";

    // Same size, shifted half out of the picture: the uncovered half is transparent, not the old pixels.
    ColumnCoded(b, 200, 100);
    // The range runs from column -100 to 100: the new columns 0 to 99 have no source, and column
    // 100 shows the old column 0.
    CropBitmap32Normalized(b, {-0.5f, 0, 0.5f, 1});
    ASSERT_EQ(b.Width(), 200);
    EXPECT_EQ(b.Pixel(99, 50), 0u);
    // Opaque black, against the 0u of the uncovered half: here alpha alone tells picture from gap.
    EXPECT_EQ(b.Pixel(100, 50), Color32(0, 0, 0));
    EXPECT_EQ(b.Pixel(199, 50), Color32(99, 0, 0));

    // Left equals right, so the crop has no width and empties the bitmap instead of failing.
    CropBitmap32Normalized(b, {0.5f, 0.5f, 0.5f, 0.9f});
    EXPECT_TRUE(b.Empty());
}

} // namespace

TEST(BitmapOpsVcl, PngConversionsKeepColourAndAlpha)
{
    TBitmap32 src;
    src.SetSize(3, 2);
    src.Clear(Color32(10, 20, 30, 40));
    *src.PixelPtr(2, 1) = Color32(200, 150, 100, 255);

    TPngImage png;
    Bitmap32ToPngImage(src, png);
    EXPECT_EQ(png.Header().ColorType, COLOR_RGBALPHA);
    EXPECT_EQ(png.AlphaScanline(0)[0], 40);
    // Three bytes for each pixel in the order blue, green, red: pixel 2 starts at byte 6 and its
    // red is byte 8.
    EXPECT_EQ(png.Scanline(1)[2 * 3 + 2], 200);

    TBitmap32 back;
    PngImageToBitmap32(png, back);
    ASSERT_EQ(back.Width(), 3);
    EXPECT_EQ(*back.PixelPtr(0, 0), Color32(10, 20, 30, 40));
    EXPECT_EQ(*back.PixelPtr(2, 1), Color32(200, 150, 100, 255));

    // Without an alpha channel in the PNG the conversion has to fill in 255, even though the
    // target still held alpha 40.
    png.RemoveTransparency();
    PngImageToBitmap32(png, back);
    EXPECT_EQ(AlphaComponent(*back.PixelPtr(0, 0)), 255);
}

TEST(BitmapOpsVcl, BitmapConversions)
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(2, 2);
    uint8_t *row = bmp.ScanLine(1);
    // Bytes 4 to 7 are pixel 1 of the row. Read as a little-endian number, 1, 2, 3, 4 become
    // 0x04030201, whose top byte is the alpha.
    row[4] = 1;
    row[5] = 2;
    row[6] = 3;
    row[7] = 4;

    TBitmap32 b;
    BitmapToBitmap32(bmp, b);
    EXPECT_EQ(*b.PixelPtr(1, 1), TColor32(0x00030201)); // colour only, alpha 0

    TBitmap32 raw;
    int changes = 0;
    raw.OnChange = [&](TBitmap32 *) { ++changes; };
    CopyBitmap32bpp(bmp, raw);
    EXPECT_EQ(*raw.PixelPtr(1, 1), TColor32(0x04030201)); // the rows as they are
    // The first copy also had to size the target, so the counter starts afresh for a copy that
    // changes pixels only.
    changes = 0;
    CopyBitmap32bpp(bmp, raw); // same size: the copy itself notifies once
    EXPECT_EQ(changes, 1);

    TBitmap rgb;
    // This bitmap was never set to 32 bits a pixel, and a raw copy of its rows is refused by an
    // exception.
    EXPECT_THROW(CopyBitmap32bpp(rgb, raw), EInvalidOperation);
}

TEST(BitmapOpsVcl, RowPaddingRepairReadsPackedRows)
{
    // A 5x3 frame written tightly packed (15 bytes a row) into rows of 16 bytes, bottom row first,
    // ending one padding byte before the end of the memory.
    const int w = 5, h = 3, p = w % 4, stride = w * 3 + p;
    // With w = 5, p = 1 and the stride 16, the memory has 48 bytes. The packed rows start at 2, 17
    // and 32 and end at 47.
    std::vector<uint8_t> memory(size_t(stride * h), 0);
    for (int k = 0; k < h; ++k)
        for (int i = 0; i < w * 3; ++i)
            memory[size_t(p * (h - 1) + k * w * 3 + i)] = uint8_t(k * 50 + i);
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(w, h);
    // Fills the bitmap in strides of 16 from the bottom row up, so each row receives bytes that
    // belong partly to its neighbour, which is the damage to be repaired.
    for (int k = 0; k < h; ++k)
        std::memcpy(bmp.ScanLine(h - 1 - k), memory.data() + k * stride, size_t(stride));

    FixBitmap24RowPadding(bmp);
    // The value k * 50 + i is at most 114 and differs for each row and byte, so a shift by a
    // single byte is noticed.
    for (int k = 0; k < h; ++k)
        for (int i = 0; i < w * 3; ++i)
            ASSERT_EQ(bmp.ScanLine(h - 1 - k)[i], uint8_t(k * 50 + i)) << k << "," << i;

    // Four pixels of three bytes fill 12 bytes and need no padding (4 % 4 = 0), so the repair must
    // leave the row untouched.
    TBitmap even;
    even.SetSize(4, 2);
    even.ScanLine(0)[0] = 9;
    FixBitmap24RowPadding(even);
    EXPECT_EQ(even.ScanLine(0)[0], 9);
}
