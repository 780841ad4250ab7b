/*
 * Checks a 32-bit bitmap class pixel by pixel: storage, clipping, fills, lines, stipples, drawing,
 * rotation, text, BMP streams and a list of bitmaps. A typical test clears a small bitmap to a
 * known colour, runs one operation and compares the result with values worked out by hand, so a
 * change in rounding or edge coverage shows up. Two helpers convert between a bitmap and nested
 * rows, top row first. Colours are 0xAARRGGBB with straight alpha, and rectangles exclude their
 * right and bottom edges.
 */
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/gr32/HeldBlocks.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Builds a bitmap from rows of pixels.
void Fill(TBitmap32 &b, const std::vector<std::vector<TColor32>> &rows)
{
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first.
    b.SetSize(int32_t(rows[0].size()), int32_t(rows.size()));
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, rows[size_t(y)][size_t(x)]);
}

std::vector<std::vector<TColor32>> Rows(const TBitmap32 &b)
{
    std::vector<std::vector<TColor32>> rows(size_t(b.Height()));
    // The rows are copied out, so the result stays valid after the bitmap is changed or resized.
    for (int32_t y = 0; y < b.Height(); ++y)
        rows[size_t(y)].assign(b.ScanLine(y), b.ScanLine(y) + b.Width());
    return rows;
}

constexpr TColor32 K = 0xFF000000; // background
constexpr TColor32 W = 0xFFFFFFFF;

TEST(Bitmap32, SizeMemoryAndImageWrapper)
{
    TBitmap32 b(5, 3);
    EXPECT_FALSE(b.Empty());
    EXPECT_EQ(b.BoundsRect(), Rect(0, 0, 5, 3));
    EXPECT_EQ(b.ClipRect(), b.BoundsRect());
    EXPECT_EQ(b.Pixel(4, 2), 0u); // new pixels are transparent black
    // Pointer differences count pixels, not bytes, and rows follow each other without padding: row
    // 2 starts at 2 x 5 = 10, and (3, 1) is at 5 + 3 = 8.
    EXPECT_EQ(b.ScanLine(2) - b.Bits(), 10);
    EXPECT_EQ(b.PixelPtr(3, 1) - b.Bits(), 8);

    QImage img = b.Image();
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    EXPECT_EQ(img.bytesPerLine(), 20);
    img.setPixel(1, 2, 0x80112233);
    EXPECT_EQ(b.Pixel(1, 2), 0x80112233u);                                   // same memory, straight alpha
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(b.PixelPtr(1, 2))[0], 0x33); // blue byte first

    // The clip is cut to the bitmap: columns -5..3 become 0..3 and rows 1..10 become 1..3. A later
    // SetSize drops it and opens the clip to the full new size.
    b.SetClipRect(Rect(-5, 1, 3, 10));
    EXPECT_EQ(b.ClipRect(), Rect(0, 1, 3, 3));
    b.SetSize(2, 2);
    EXPECT_EQ(b.ClipRect(), Rect(0, 0, 2, 2));
    // A negative width counts as 0, which makes the whole bitmap empty despite the height of 4.
    b.SetSize(-1, 4);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_TRUE(b.Image().isNull());
}

TEST(Bitmap32, ExchangeStorageTradesPixelsAndSizesWithoutCopying)
{
    TBitmap32 a(4, 2), b(3, 3);
    a.Clear(0xFF112233);
    b.Clear(0xFF445566);
    b.SetClipRect(TRect{1, 1, 2, 2});
    const TColor32 *aBits = a.Bits();
    const TColor32 *bBits = b.Bits();
    // The block addresses taken beforehand show that the blocks themselves change hands. The
    // narrow clip set on b does not travel with its pixels: a ends up with a clip over its full
    // new size.
    a.ExchangeStorage(b);
    EXPECT_EQ(a.Bits(), bBits);
    EXPECT_EQ(b.Bits(), aBits);
    EXPECT_EQ(a.BoundsRect(), (TRect{0, 0, 3, 3}));
    EXPECT_EQ(b.BoundsRect(), (TRect{0, 0, 4, 2}));
    EXPECT_EQ(a.ClipRect(), a.BoundsRect());
    EXPECT_EQ(a.Pixel(2, 2), 0xFF445566u);
    EXPECT_EQ(b.Pixel(3, 1), 0xFF112233u);

    // A locked canvas keeps its pixels.
    b.Canvas().Lock();
    // The lock is on the bitmap passed in, not on the one being called, so both sides of the
    // exchange are guarded.
    EXPECT_THROW(a.ExchangeStorage(b), EInvalidOperation);
    b.Canvas().Unlock();
}

TEST(Bitmap32, AGrowingPictureHoldsOneBlockAtATime)
{
    const struct {
        int32_t W, H;
    } rows[] = {{1001, 1000}, {1000, 1100}, {2000, 2000}};
    for (const auto &r : rows) {
        TBitmap32 b;
        THeldBlocks held;
        b.SetSize(1000, 1000);
        b.Clear(clWhite32);
        b.SetSize(r.W, r.H);
        const size_t one = size_t(r.W) * size_t(r.H) * sizeof(TColor32);
        // Keeping the old block while allocating the new one would break this limit in each case.
        // For 1001 x 1000 the new block is 4,004,000 bytes and the limit 4,504,500, while both
        // blocks together would take 8,004,000.
        EXPECT_LT(held.Peak(), one + one / 8) << r.W << " x " << r.H;
        // The white pixels from before must not survive the resize, wherever the new block comes
        // from.
        EXPECT_EQ(b.Pixel(0, 0), 0u);
        EXPECT_EQ(b.Pixel(r.W - 1, r.H - 1), 0u);
    }
}

TEST(Bitmap32, ClearResetAlphaAndSafeAccess)
{
    TBitmap32 b(3, 2);
    b.Clear(0x12345678);
    // Only the top byte is replaced: 0x12345678 becomes 0xFF345678, and then 0x10345678 with the
    // argument 0x10.
    b.ResetAlpha();
    EXPECT_EQ(b.Pixel(2, 1), 0xFF345678u);
    b.ResetAlpha(0x10);
    EXPECT_EQ(b.Pixel(0, 0), 0x10345678u);

    b.SetOuterColor(0xDEADBEEF);
    EXPECT_EQ(b.PixelS(-1, 0), 0xDEADBEEFu);
    EXPECT_EQ(b.PixelS(3, 0), 0xDEADBEEFu);
    EXPECT_EQ(b.PixelS(2, 1), 0x10345678u);

    // Safe writes obey the clip, not just the bitmap's bounds: (0, 0) is a real pixel but lies
    // left of the clip, so it keeps its value.
    b.SetClipRect(Rect(1, 0, 2, 2));
    b.SetPixelS(0, 0, W);
    b.SetPixelS(1, 0, W);
    b.SetPixelS(99, 99, W);
    EXPECT_EQ(b.Pixel(0, 0), 0x10345678u);
    EXPECT_EQ(b.Pixel(1, 0), W);
}

TEST(Bitmap32, PixelAccessModesOutside)
{
    TBitmap32 b;
    Fill(b, {{0xFF010101, 0xFF020202}, {0xFF030303, 0xFF040404}});
    b.SetOuterColor(0x11223344);
    struct Case {
        TPixelAccessMode Mode;
        int32_t X, Y;
        TColor32 Expected;
    } cases[] = {
        {pamSafe, -1, 0, 0x11223344},  {pamWrap, -1, 0, 0xFF020202},
        {pamWrap, 2, 3, 0xFF030303},   {pamTransparentEdge, -3, 1, 0x00030303},
        {pamUnsafe, 5, 5, 0xFF040404}, {pamSafe, 1, 1, 0xFF040404},
    };
    // On this 2 x 2 bitmap wrapping works modulo 2, so x = -1 reads column 1 and (2, 3) reads (0,
    // 1). The transparent edge clamps (-3, 1) to (0, 1) and clears its alpha, giving 0x00030303.
    // For pamUnsafe, (5, 5) must still land on the corner pixel (1, 1).
    for (const Case &c : cases) {
        b.SetPixelAccessMode(c.Mode);
        EXPECT_EQ(b.PixelAccess(c.X, c.Y), c.Expected) << c.Mode << " " << c.X << "," << c.Y;
    }
}

TEST(Bitmap32, FillRectTSOverKnownBackground)
{
    TBitmap32 b(4, 4);
    b.Clear(K);
    b.SetClipRect(Rect(1, 1, 4, 4));
    b.FillRectTS(0, 0, 3, 3, 0x80FFFFFF);
    // Alpha 0x80 is 128 of 255, so white over black gives 255 x 128 / 255 = 128, or 0x80, in each
    // channel, and the opaque alpha stays. The clip leaves columns 1 and 2 of rows 1 and 2.
    const TColor32 G = 0xFF808080;
    EXPECT_EQ(Rows(b),
              (std::vector<std::vector<TColor32>>{{K, K, K, K}, {K, G, G, K}, {K, G, G, K}, {K, K, K, K}}));

    // Merge onto a transparent background composes alpha; blend keeps it.
    TBitmap32 t(2, 1);
    t.Clear(0);
    // Blending over nothing scales red to 0x80 and leaves the destination's alpha at 0. Merging
    // instead stores alpha 0x80 and keeps red at 0xFF, because there is no colour below to mix in.
    t.FillRectTS(0, 0, 1, 1, 0x80FF0000);
    t.SetCombineMode(cmMerge);
    t.FillRectTS(Rect(1, 0, 2, 1), 0x80FF0000);
    EXPECT_EQ(t.Pixel(0, 0), 0x00800000u);
    EXPECT_EQ(t.Pixel(1, 0), 0x80FF0000u);

    b.FillRectS(Rect(-2, -2, 2, 2), W); // clipped to (1,1)-(2,2)
    EXPECT_EQ(b.Pixel(0, 0), K);
    EXPECT_EQ(b.Pixel(1, 1), W);
    // Reversed corners are not swapped. If they were, the rectangle would cover (2, 2) and turn it
    // white.
    b.FillRectTS(3, 3, 1, 1, W); // empty rectangle
    EXPECT_EQ(b.Pixel(2, 2), G);
}

TEST(Bitmap32, FillsCoverTheirRectangleAndNoMore)
{
    // Widths around the fill's blocks of pixels, from every start within a block.
    for (int32_t w = 1; w <= 19; ++w)
        for (int32_t x = 0; x < 9; ++x) {
            // The widest fill from the last start ends at 8 + 19 = 27, so at least three columns
            // on the right stay free to catch an overrun, and rows 0 and 2 catch spill.
            TBitmap32 b(30, 3);
            b.Clear(K);
            b.FillRect(x, 1, x + w, 2, W);
            for (int32_t yy = 0; yy < 3; ++yy)
                for (int32_t xx = 0; xx < 30; ++xx)
                    ASSERT_EQ(b.Pixel(xx, yy), yy == 1 && xx >= x && xx < x + w ? W : K)
                        << "width " << w << " from " << x << " at " << xx << "," << yy;
        }
    // 7, 8 and 9 lie around one group of eight and 33 is one past four groups, so a tail handled
    // wrongly leaves a wrong pixel.
    for (const int32_t n : {1, 7, 8, 9, 33}) {
        TBitmap32 b(n, 1);
        b.Clear(0x12345678);
        for (int32_t x = 0; x < n; ++x)
            ASSERT_EQ(b.Pixel(x, 0), 0x12345678u) << n;
    }
}

TEST(Bitmap32, FramesAndStraightLines)
{
    TBitmap32 b(5, 4);
    b.Clear(K);
    b.FrameRectS(0, 0, 4, 3, W);
    EXPECT_EQ(Rows(b), (std::vector<std::vector<TColor32>>{
                           {W, W, W, W, K}, {W, K, K, W, K}, {W, W, W, W, K}, {K, K, K, K, K}}));

    // Half-transparent frame: corners are blended once.
    TBitmap32 f(3, 3);
    f.Clear(K);
    // Blending a corner twice would lift it from 0x80 to about 0xC0, which the comparison below
    // would catch.
    f.FrameRectTS(Rect(0, 0, 3, 3), 0x80FFFFFF);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(f.Pixel(x, y), (x == 1 && y == 1) ? K : 0xFF808080u) << x << "," << y;

    TBitmap32 h(4, 2);
    h.Clear(K);
    h.SetClipRect(Rect(0, 0, 3, 2));
    h.HorzLineS(3, 0, 0, W); // reversed ends, clipped on the right
    // The column runs from row 5 up to row -5 and is cut to rows 0 and 1. On row 0 it meets the
    // white line, where half-transparent white changes nothing; on row 1 it gives 0x80 over black.
    h.VertLineTS(1, 5, -5, 0x80FFFFFF);
    EXPECT_EQ(Rows(h), (std::vector<std::vector<TColor32>>{{W, 0xFFFFFFFF, W, K}, {K, 0xFF808080, K, K}}));
}

TEST(Bitmap32, LineLastPixelOnlyWhenAsked)
{
    struct Case {
        int32_t X1, Y1, X2, Y2;
        bool L;
        int Expected;
    } cases[] = {
        {0, 9, 0, 0, false, 9}, {0, 9, 0, 0, true, 10}, {0, 0, 5, 2, false, 5},
        {0, 0, 5, 2, true, 6},  {2, 2, 2, 2, false, 0}, {2, 2, 2, 2, true, 1},
    };
    // Without the last pixel a line lights as many pixels as its longer axis has steps: 9 for (0,
    // 9) to (0, 0) and 5 for (0, 0) to (5, 2). Asking for the last pixel adds one, so a line of
    // zero length gives 0 or 1.
    for (const Case &c : cases) {
        TBitmap32 b(10, 10);
        b.Clear(K);
        b.LineS(c.X1, c.Y1, c.X2, c.Y2, W, c.L);
        int count = 0;
        for (int32_t i = 0; i < 100; ++i)
            count += b.Bits()[i] == W;
        EXPECT_EQ(count, c.Expected) << c.X1 << "," << c.Y1 << "->" << c.X2 << "," << c.Y2 << " L=" << c.L;
        // The starting pixel is lit whenever anything is drawn at all.
        EXPECT_EQ(b.Pixel(c.X1, c.Y1) == W, c.Expected > 0);
    }
    // Clipped lines stay inside the clip; blended lines blend.
    TBitmap32 b(6, 6);
    b.Clear(K);
    b.SetClipRect(Rect(0, 0, 3, 6));
    b.LineTS(-4, 1, 10, 1, 0x80FFFFFF, true);
    EXPECT_EQ(b.Pixel(2, 1), 0xFF808080u);
    EXPECT_EQ(b.Pixel(3, 1), K);
}

TEST(Bitmap32, AntiAliasedLinesSplitCoverage)
{
    TBitmap32 b(8, 6);
    b.Clear(K);
    // Whole coordinates mean pixel centres, so a line from 1 to 5 fills columns 1 to 4 and leaves
    // the rows next to it untouched.
    b.LineFS(1.0f, 2.0f, 5.0f, 2.0f, W); // on pixel centres: full pixels, end excluded
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(b.Pixel(x, 2), (x >= 1 && x < 5) ? W : K) << x;
    EXPECT_EQ(b.Pixel(3, 1), K);
    EXPECT_EQ(b.Pixel(3, 3), K);

    b.Clear(K);
    // At y = 2.5 the coverage is shared equally, so each row gets about half of 255. The tolerance
    // of 2 allows for rounding in the fixed steps.
    b.LineFS(1.0f, 2.5f, 5.0f, 2.5f, W, true); // between two rows: both half lit, end point included
    for (int32_t x = 1; x <= 5; ++x) {
        EXPECT_NEAR(RedComponent(b.Pixel(x, 2)), 128, 2) << x;
        EXPECT_NEAR(RedComponent(b.Pixel(x, 3)), 128, 2) << x;
    }

    b.Clear(K);
    b.LineAS(2, 0, 2, 5, W); // integer AA line: one column
    for (int32_t y = 0; y < 6; ++y)
        EXPECT_EQ(b.Pixel(2, y), y < 5 ? W : K) << y;

    b.Clear(K);
    b.SetClipRect(Rect(0, 0, 3, 6));
    b.LineFS(-10.0f, 1.0f, 20.0f, 1.0f, W, true); // far outside: clipped, no crash
    EXPECT_EQ(b.Pixel(2, 1), W);
    EXPECT_EQ(b.Pixel(3, 1), K);
}

TEST(Bitmap32, StipplePatterns)
{
    constexpr TColor32 A = 0xFFFF0000, B = 0xFF0000FF;
    TBitmap32 b(6, 3);
    b.Clear(K);
    b.SetStipple({A, A, B, B});
    b.SetStippleStep(1);
    // Both ends are drawn, which makes six pixels. The counter moves one entry per pixel and wraps
    // at the pattern's length, so it stops at 6 - 4 = 2.
    b.HorzLineTSP(0, 0, 5);
    EXPECT_EQ(Rows(b)[0], (std::vector<TColor32>{A, A, B, B, A, A}));
    EXPECT_FLOAT_EQ(b.StippleCounter(), 2.0f); // 6 steps on a pattern of 4

    b.SetStippleCounter(0);
    b.SetStippleStep(0.5f);
    b.SetClipRect(Rect(0, 0, 6, 2)); // the clipped pixel still advances the pattern
    // The line runs upwards from row 2. That clipped row uses position 0, row 1 falls at 0.5
    // between two A entries, and row 0 at 1.0 is exactly the second A, hence the weight of 0 for
    // B.
    b.VertLineTSP(5, 2, 0);
    EXPECT_EQ(b.Pixel(5, 1), CombineReg(A, A, 128));
    EXPECT_EQ(b.Pixel(5, 0), CombineReg(B, A, 0));
    EXPECT_EQ(b.Pixel(5, 2), K);

    // Half-way between entries interpolates.
    b.SetStipple({A, B});
    b.SetStippleCounter(0.5f);
    EXPECT_EQ(b.GetStippleColor(), CombineReg(B, A, 128));

    // A dashed frame walks clockwise round the rectangle.
    TBitmap32 f(4, 3);
    f.Clear(K);
    f.SetStipple({A, B});
    // The outline has 10 pixels: four along the top, one down the right side, four back along the
    // bottom and one up the left. Alternating A and B in that order puts A on the right side and B
    // on the left.
    f.FrameRectTSP(0, 0, 4, 3);
    EXPECT_EQ(Rows(f), (std::vector<std::vector<TColor32>>{{A, B, A, B}, {B, K, K, A}, {A, B, A, B}}));

    TBitmap32 l(5, 1);
    l.Clear(K);
    l.SetStipple({A, B});
    l.LineFSP(0, 0, 4, 0, true);
    EXPECT_EQ(Rows(l)[0], (std::vector<TColor32>{A, B, A, B, A}));
}

TEST(Bitmap32, DrawModes)
{
    TBitmap32 src;
    Fill(src, {{0x80FFFFFF, 0xFF00FF00}, {0x00000000, 0xFF0000FF}});
    // With full master alpha the half-transparent white gives 0x80 over black. A master alpha of
    // 128 scales its alpha to about 64, giving 0x40, and dims opaque green to 0x80. dmOpaque
    // ignores the master alpha and copies alpha bits as they are. dmTransparent copies without
    // blending too, but skips pixels equal to the outer colour.
    struct Case {
        TDrawMode Mode;
        TCombineMode Combine;
        uint32_t M;
        std::vector<TColor32> Row0, Row1; // destination 3x2 after drawing at (1, 0)
    } cases[] = {
        {dmOpaque, cmBlend, 128, {K, 0x80FFFFFF, 0xFF00FF00}, {K, 0x00000000, 0xFF0000FF}},
        {dmBlend, cmBlend, 255, {K, 0xFF808080, 0xFF00FF00}, {K, K, 0xFF0000FF}},
        {dmBlend, cmBlend, 128, {K, 0xFF404040, 0xFF008000}, {K, K, 0xFF000080}},
        {dmTransparent, cmBlend, 255, {K, 0x80FFFFFF, 0xFF00FF00}, {K, K, 0xFF0000FF}},
    };
    src.SetOuterColor(0); // the key colour of dmTransparent
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mode);
        TBitmap32 dst(3, 2);
        dst.Clear(K);
        // The mode, combine mode and master alpha are taken from the source bitmap; the
        // destination's own settings are left at their defaults.
        src.SetDrawMode(c.Mode);
        src.SetCombineMode(c.Combine);
        src.SetMasterAlpha(c.M);
        dst.Draw(1, 0, src);
        EXPECT_EQ(Rows(dst), (std::vector<std::vector<TColor32>>{c.Row0, c.Row1}));
    }

    // dmCustom hands every pixel pair and the master alpha to the handler.
    TBitmap32 dst(2, 2);
    dst.Clear(0xFF101010);
    src.SetDrawMode(dmCustom);
    src.SetMasterAlpha(7);
    int calls = 0;
    // The handler writes its result through B. For the last pixel, source 0xFF0000FF and master
    // alpha 7 give 0x070000FF.
    src.OnPixelCombine = [&calls](TColor32 F, TColor32 &B, uint32_t M) {
        ++calls;
        B = (F & 0x00FFFFFF) | (M << 24);
    };
    dst.Draw(0, 0, src);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(dst.Pixel(1, 1), 0x070000FFu);
}

TEST(Bitmap32, DrawSubRectClipsAndSelfDraw)
{
    TBitmap32 src;
    Fill(src, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    TBitmap32 dst(3, 3);
    dst.Clear(0);
    dst.SetClipRect(Rect(0, 0, 2, 3));
    src.DrawTo(dst, 1, 1, Rect(1, 0, 3, 2)); // 2,3 / 5,6 at (1,1), column 2 clipped
    EXPECT_EQ(Rows(dst), (std::vector<std::vector<TColor32>>{{0, 0, 0}, {0, 2, 0}, {0, 5, 0}}));

    dst.ResetClipRect();
    // Cropping the source rectangle has to shift the target point by the same amount: five columns
    // and rows are cut off, so source (0, 0) lands on (0, 0).
    dst.Draw(-5, -5, Rect(-5, -5, 10, 10), src); // source rectangle larger than the source
    EXPECT_EQ(Rows(dst), (std::vector<std::vector<TColor32>>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));

    // Copying left to right in place without care would read pixels already overwritten and smear
    // the first column, giving 1, 1, 1 on the top row.
    src.Draw(1, 0, src); // overlapping self draw reads the original pixels
    EXPECT_EQ(Rows(src), (std::vector<std::vector<TColor32>>{{1, 1, 2}, {4, 4, 5}, {7, 7, 8}}));
}

TEST(Bitmap32, StretchedDrawUsesSourceResampler)
{
    TBitmap32 src;
    Fill(src, {{0xFF000000, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFF000000}});
    TBitmap32 dst(4, 4);
    dst.Clear(0xFF123456);
    dst.SetClipRect(Rect(0, 0, 4, 3));
    // Doubling the size turns each source pixel into a 2 x 2 block, so (1, 1) still shows source
    // (0, 0) while (2, 1) shows source (1, 0).
    src.DrawTo(dst, Rect(0, 0, 4, 4));
    EXPECT_EQ(dst.Pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(dst.Pixel(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(dst.Pixel(0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(dst.Pixel(0, 3), 0xFF123456u); // outside the clip
    src.SetResampler(std::make_unique<TLinearResampler>());
    src.DrawTo(dst, Rect(0, 0, 4, 4), src.BoundsRect());
    EXPECT_NE(dst.Pixel(1, 1), 0xFF000000u); // interpolated now
}

TEST(Bitmap32, RotationsAndFlips)
{
    TBitmap32 b;
    Fill(b, {{1, 2, 3}, {4, 5, 6}});
    TBitmap32 r;
    // Given a target, the operation leaves b as it was, so each result below starts from the same
    // picture. The target takes the new shape, here 2 wide and 3 high.
    b.Rotate90(&r); // clockwise
    EXPECT_EQ(Rows(r), (std::vector<std::vector<TColor32>>{{4, 1}, {5, 2}, {6, 3}}));
    b.Rotate270(&r);
    EXPECT_EQ(Rows(r), (std::vector<std::vector<TColor32>>{{3, 6}, {2, 5}, {1, 4}}));
    b.Rotate180(&r);
    EXPECT_EQ(Rows(r), (std::vector<std::vector<TColor32>>{{6, 5, 4}, {3, 2, 1}}));
    b.FlipHorz(&r);
    EXPECT_EQ(Rows(r), (std::vector<std::vector<TColor32>>{{3, 2, 1}, {6, 5, 4}}));
    b.FlipVert(&r);
    EXPECT_EQ(Rows(r), (std::vector<std::vector<TColor32>>{{4, 5, 6}, {1, 2, 3}}));

    // In place, on a size that crosses the rotation tiles.
    TBitmap32 big(70, 37);
    // Every pixel gets its own number, so a single misplaced one is noticed.
    for (int32_t i = 0; i < 70 * 37; ++i)
        big.Bits()[i] = TColor32(i);
    TBitmap32 orig;
    orig.Assign(big);
    big.Rotate90();
    EXPECT_EQ(big.Width(), 37);
    // A clockwise turn sends (x, y) to (height - 1 - y, x). With a height of 37, (5, 0) goes to
    // (36, 5).
    EXPECT_EQ(big.Pixel(36, 5), orig.Pixel(5, 0));
    big.Rotate270();
    EXPECT_EQ(Rows(big), Rows(orig));
    big.Rotate180();
    big.Rotate180();
    big.FlipHorz();
    big.FlipHorz();
    big.FlipVert();
    big.FlipVert();
    EXPECT_EQ(Rows(big), Rows(orig));
}

TEST(Bitmap32, UpdateBracketFiresOnce)
{
    TBitmap32 b(2, 2);
    int changes = 0;
    b.OnChange = [&changes](TBitmap32 *) { ++changes; };
    b.Clear(W);
    EXPECT_EQ(changes, 1);
    b.BeginUpdate();
    b.BeginUpdate();
    b.Clear(K);
    b.FillRectS(0, 0, 1, 1, W);
    // This closes only the inner bracket, so the two changes made inside are still held back. The
    // outer EndUpdate reports them as one.
    b.EndUpdate();
    EXPECT_EQ(changes, 1);
    b.EndUpdate();
    EXPECT_EQ(changes, 2);
    b.BeginUpdate();
    b.EndUpdate(); // nothing changed inside
    b.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(changes, 2);
    // The surplus EndUpdate must not take the count below zero, or later brackets would no longer
    // balance.
    EXPECT_EQ(b.UpdateCount(), 0);
}

TEST(Bitmap32, AssignCopiesPixelsAndSettings)
{
    TBitmap32 a(3, 2);
    a.Clear(0x80102030);
    a.SetDrawMode(dmBlend);
    a.SetCombineMode(cmMerge);
    a.SetMasterAlpha(99);
    a.SetOuterColor(0x1234);
    a.SetResampler(std::make_unique<TKernelResampler>(std::make_unique<TCubicKernel>()));
    a.SetPixelAccessMode(pamWrap); // a setting of the resampler
    a.SetClipRect(Rect(1, 0, 2, 1));
    a.Font().Height = 21;
    TBitmap32 b;
    b.Assign(a);
    EXPECT_EQ(Rows(b), Rows(a));
    EXPECT_EQ(b.DrawMode(), dmBlend);
    EXPECT_EQ(b.CombineMode(), cmMerge);
    EXPECT_EQ(b.MasterAlpha(), 99u);
    EXPECT_EQ(b.OuterColor(), 0x1234u);
    EXPECT_EQ(b.PixelAccessMode(), pamWrap);
    EXPECT_EQ(b.ClipRect(), Rect(1, 0, 2, 1));
    EXPECT_EQ(b.Resampler().ClassName(), QStringLiteral("TKernelResampler"));
    // The copy has a resampler of the same class but its own instance, so the two bitmaps can be
    // changed or destroyed independently.
    EXPECT_NE(&b.Resampler(), &a.Resampler());
    EXPECT_EQ(b.Font().Height, 21);
    // Clearing the copy must leave the source's pixels alone, which shows that the storage is not
    // shared.
    b.Clear(0);
    EXPECT_EQ(a.Pixel(0, 0), 0x80102030u);
}

TEST(Bitmap32, TextRendersInsideTextExtent)
{
    for (int32_t level : {-1, 0, 1, 2, 4}) {
        SCOPED_TRACE(level);
        TBitmap32 b(300, 80);
        b.Clear(K);
        b.Font().Height = 20;
        const QString text = QStringLiteral("Hello, gW");
        const TSize ext = b.TextExtent(text);
        EXPECT_EQ(ext.cx, b.TextWidth(text));
        EXPECT_EQ(ext.cy, b.TextHeight(text));
        ASSERT_GT(ext.cx, 20);
        ASSERT_GT(ext.cy, 10);
        b.RenderText(10, 7, text, level, 0xFFFFFF00);
        int lit = 0;
        // The box starts inside out, so the first lit pixel sets all four sides. Right and bottom
        // are kept one past the pixel to compare directly with the origin plus the extent.
        TRect box{1000, 1000, -1, -1};
        for (int32_t y = 0; y < b.Height(); ++y)
            for (int32_t x = 0; x < b.Width(); ++x)
                if (b.Pixel(x, y) != K) {
                    ++lit;
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                    // Yellow over black has no blue at any coverage, so a blue value would mean
                    // that some other colour got in.
                    EXPECT_EQ(BlueComponent(b.Pixel(x, y)), 0); // only the text colour is blended in
                }
        EXPECT_GT(lit, 30);
        EXPECT_GE(box.Left, 10);
        EXPECT_GE(box.Top, 7);
        EXPECT_LE(box.Right, 10 + ext.cx);
        EXPECT_LE(box.Bottom, 7 + ext.cy);
    }
    // A transparent colour draws nothing; clipping holds.
    TBitmap32 b(100, 40);
    b.Clear(K);
    b.RenderText(0, 0, QStringLiteral("Text"), 1, 0x00FFFFFF);
    b.SetClipRect(Rect(0, 0, 5, 40));
    b.RenderText(0, 0, QStringLiteral("WWWW"), 1, W);
    // One scan serves both cases: the transparent text must have left no mark here, and the opaque
    // text must have stopped at column 5.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 5; x < 100; ++x)
            ASSERT_EQ(b.Pixel(x, y), K);
}

TEST(Bitmap32, BmpStreamRoundTrip)
{
    TBitmap32 b;
    Fill(b, {{0x80102030, 0xFF405060, 0x00000001}, {0x11223344, 0x55667788, 0x99AABBCC}});
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        TMemoryStream s;
        b.SaveToStream(&s, topDown);
        // A 14-byte file header and a 40-byte info header make 54, followed by six pixels of 4
        // bytes. Rows of 32-bit pixels need no padding.
        ASSERT_EQ(s.Size(), 54 + 3 * 2 * 4);
        const auto *bytes = reinterpret_cast<const uint8_t *>(s.Memory());
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[28], 32); // bits per pixel
        int32_t height;
        // The height sits at offset 22, which is not aligned for an int32_t, hence the memcpy. Its
        // sign gives the row order: negative means the top row is stored first.
        std::memcpy(&height, bytes + 22, 4);
        EXPECT_EQ(height, topDown ? -2 : 2);
        TColor32 first;
        std::memcpy(&first, bytes + 54, 4);
        EXPECT_EQ(first, topDown ? 0x80102030u : 0x11223344u); // first stored row
        s.SetPosition(0);
        TBitmap32 c;
        c.LoadFromStream(&s);
        EXPECT_EQ(Rows(c), Rows(b));
        // The loader must stop right after the last pixel, so that data following the picture in a
        // stream can still be read.
        EXPECT_EQ(s.Position(), s.Size());
    }
    TMemoryStream empty;
    TBitmap32 e;
    e.SaveToStream(&empty);
    empty.SetPosition(0);
    // b still holds the 3 x 2 picture here, so loading a saved empty bitmap has to clear it, not
    // leave it alone.
    b.LoadFromStream(&empty);
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap32, BmpStreamReadsTwentyFourBitAndRejectsGarbage)
{
    // 2x2, 24 bits, bottom-up rows padded to 8 bytes.
    uint8_t bmp[54 + 16] = {'B', 'M'};
    auto put32 = [&bmp](int at, uint32_t v) { std::memcpy(bmp + at, &v, 4); };
    // The offsets are those of the BMP headers: 10 holds the start of the pixels, 14 the info
    // header's size, 18 the width, 22 the height, 26 the planes and 28 the bits per pixel. The
    // rest stays zero, which means no compression.
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    bmp[26] = 1;
    bmp[28] = 24;
    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    std::memcpy(bmp + 54, pixels, 16);
    TBytesStream s(QByteArray(reinterpret_cast<const char *>(bmp), sizeof bmp));
    TBitmap32 b;
    b.LoadFromStream(&s);
    // Stored bytes run blue, green, red, so 1, 2, 3 becomes 0xFF030201 with alpha filled in as
    // opaque. The first stored row is the bottom one and therefore comes second here.
    EXPECT_EQ(Rows(b),
              (std::vector<std::vector<TColor32>>{{0xFF090807, 0xFF0C0B0A}, {0xFF030201, 0xFF060504}}));

    auto expectBad = [](QByteArray data) {
        TBytesStream bad(data);
        // The 1 x 1 size is a marker: a load that resized the target before finding the fault
        // would lose it.
        TBitmap32 x(1, 1);
        EXPECT_THROW(x.LoadFromStream(&bad), EReadError);
        EXPECT_EQ(x.Width(), 1); // unchanged on failure
    };
    expectBad(QByteArray("BM"));                                    // short header
    expectBad(QByteArray(reinterpret_cast<const char *>(bmp), 60)); // rows cut off
    QByteArray huge(reinterpret_cast<const char *>(bmp), sizeof bmp);
    // At 3 bytes a pixel this width overflows a 32-bit row size, so a wrapped product could pass
    // for a small one.
    put32(18, 0x7FFFFFFF);
    huge = QByteArray(reinterpret_cast<const char *>(bmp), sizeof bmp); // absurd width
    expectBad(huge);
    // Each side is plausible by itself, but together they call for 805,306,368 bytes where only 16
    // follow the header.
    put32(18, 16384);
    put32(22, 16384);
    expectBad(QByteArray(reinterpret_cast<const char *>(bmp), sizeof bmp)); // far more rows than bytes
    // The valid size is put back so that the pixel offset of 1000, beyond the 70 bytes present, is
    // the only fault left.
    put32(18, 2);
    put32(22, 2);
    put32(10, 1000);
    expectBad(QByteArray(reinterpret_cast<const char *>(bmp), sizeof bmp)); // pixels past the end
    // It is as long as the valid file, so only its contents can get it refused.
    QByteArray notBmp(70, 'x');
    expectBad(notBmp);
}

TEST(Bitmap32List, OwnsCopiesAndChecksIndices)
{
    TBitmap32 pic(2, 1);
    pic.Clear(W);
    TBitmap32List list;
    // Add hands back the stored copy, so this clears the list's entry to black and leaves pic
    // white.
    list.Add(pic).Clear(K);
    list.Add(pic);
    // Inserting at the front moves the black entry to index 1, between two white copies.
    list.Insert(0, pic);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Bitmap(1).Pixel(0, 0), K);
    EXPECT_EQ(list[2].Pixel(1, 0), W);
    EXPECT_EQ(pic.Pixel(0, 0), W);
    // An index equal to the count is already out of range, as is a negative one.
    EXPECT_THROW(list.Bitmap(3), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    list.Delete(1);
    TBitmap32List copy;
    copy.Assign(list);
    list.Clear();
    // The assigned list holds its own bitmaps, so emptying the first one takes nothing from it.
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[1].Width(), 2);
}

} // namespace
