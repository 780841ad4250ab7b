/*
 * Checks sharpening, the search for the next non-black pixel and the levels settings, each on
 * small pictures with results worked out by hand or by a separate rule. Sharpening and search
 * exist for TBitmap32, for VCL bitmaps and for raw frame buffers, and the same arithmetic is
 * expected from each. The sharpening rule is a times the centre minus (a - 1) / 5 times the sum of
 * the centre and its four neighbours, clamped to a byte. The search functions return true when
 * nothing was found and otherwise move the point they were given.
 */
#include "src/effects/ImageFilters.h"

#include "EffectTestSupport.h"
#include "platform/ffmedia/FFTypes.h"
#include "platform/gr32/Levels.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// A VCL bitmap of one colour (B, G, R bytes; alpha 255 in 32-bit).
void FillVcl(TBitmap &b, int32_t w, int32_t h, TPixelFormat pf, uint8_t v)
{
    b.SetPixelFormat(pf);
    b.SetSize(w, h);
    // The fourth byte exists only in 32-bit rows; below, k == 3 picks it out as alpha.
    const int32_t bpp = pf == pf32bit ? 4 : 3;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int32_t k = 0; k < bpp; ++k)
                b.ScanLine(y)[x * bpp + k] = k == 3 ? 255 : v;
}

} // namespace

TEST(Sharpen, FlatPicturesStayForWholeStrengths)
{
    // The weights add up to one, a - 5 * (a - 1) / 5 = 1, so a flat area must not change. For a =
    // 2 and value 123: 246 - 0.2 * 615 = 123. With a whole strength the first product is exact, so
    // rounding cannot shift the result.
    for (float a : {2.f, 3.f, 4.f, 5.f, 6.f}) {
        auto f = SolidFrame(5, 4, Color32(90, 140, 200, 77));
        SharpenBitmap32(*f, a);
        EXPECT_EQ(f->Pixel(2, 2), Color32(90, 140, 200, 77)) << a;
        for (TPixelFormat pf : {pf24bit, pf32bit}) {
            TBitmap b;
            FillVcl(b, 5, 4, pf, 123);
            SharpenBitmap(b, a);
            EXPECT_EQ(b.ScanLine(2)[2 * (pf == pf32bit ? 4 : 3)], 123) << a;
        }
    }
    TBitmap b24;
    FillVcl(b24, 4, 4, pf24bit, 50);
    SharpenBitmap24(b24, 3);
    EXPECT_EQ(b24.ScanLine(1)[3], 50);
}

// Every byte of a noisy picture against the rule worked out on a separate copy: the fast row walk
// must give the same picture, keep the fourth byte and leave the edges alone.
TEST(Sharpen, NoisyPictureMatchesTheRuleByteForByte)
{
    const int32_t w = 61, h = 17;
    std::vector<uint8_t> noise(size_t(w) * h * 4);
    uint32_t seed = 12345;
    for (uint8_t &b : noise) {
        seed = seed * 1103515245u + 12345u;
        // Takes the byte from bits 16 to 23, because the low bits of such a generator repeat after
        // a short period.
        b = uint8_t(seed >> 16);
    }
    for (float a : {2.f, 3.f, 4.f, 5.f, 6.f}) {
        // Weights in 16.16 fixed point. The division is done in float before widening, since a
        // byte-for-byte match depends on the same rounding. For a = 2, ka is 13107 and kb is
        // 131072.
        const int32_t ka = int32_t(std::nearbyint(double(float((a - 1) / 5)) * 65536.0));
        const int32_t kb = int32_t(std::nearbyint(double(a) * 65536.0));
        for (int32_t bpp : {3, 4}) {
            // The noise has four bytes per pixel at both depths; the 24-bit run just leaves out
            // the fourth.
            const auto at = [&](int32_t x, int32_t y, int32_t k) {
                return noise[(size_t(y) * w + x) * 4 + k];
            };
            const auto want = [&](int32_t x, int32_t y, int32_t k) -> int32_t {
                // Edge pixels lack a neighbour and the fourth byte is not colour, so both are
                // expected as they were.
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || k == 3)
                    return at(x, y, k);
                const int32_t c = at(x, y, k);
                const int32_t sum = at(x, y - 1, k) + at(x - 1, y, k) + c + at(x + 1, y, k) + at(x, y + 1, k);
                // Each product is rounded by itself, with an exact half going down, and only then
                // subtracted. Rounding the difference once could end one level away.
                return std::clamp(((kb * c + 32767) >> 16) - ((ka * sum + 32767) >> 16), 0, 255);
            };
            TBitmap b;
            b.SetPixelFormat(bpp == 4 ? pf32bit : pf24bit);
            b.SetSize(w, h);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    for (int32_t k = 0; k < bpp; ++k)
                        b.ScanLine(y)[x * bpp + k] = at(x, y, k);
            // Works in place, while the expected values come from the noise array, so a filter
            // that read neighbours it had already sharpened would be caught.
            SharpenBitmap(b, a);
            TBitmap32 b32(w, h);
            if (bpp == 4) {
                for (int32_t y = 0; y < h; ++y)
                    std::memcpy(b32.ScanLine(y), &noise[size_t(y) * w * 4], size_t(w) * 4);
                SharpenBitmap32(b32, a);
            }
            // Mismatches are counted and checked once per strength and depth, so a broken filter
            // gives one message instead of thousands.
            int32_t wrong = 0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    for (int32_t k = 0; k < bpp; ++k) {
                        wrong += b.ScanLine(y)[x * bpp + k] != want(x, y, k);
                        if (bpp == 4)
                            wrong += reinterpret_cast<const uint8_t *>(b32.ScanLine(y))[x * 4 + k] !=
                                     want(x, y, k);
                    }
            EXPECT_EQ(wrong, 0) << a << " " << bpp;
        }
    }
}

TEST(Sharpen, CentrePixelRuleEdgesAndLimits)
{
    const struct {
        uint8_t centre, around, want;
    } cases[] = {
        {255, 0, 255}, // white among black stays white
        {0, 255, 0},   // black among white stays black
        {100, 50, 140},
    };
    for (const auto &c : cases) {
        // A 3 x 3 picture has exactly one pixel that is not on an edge. For 100 among 50 at
        // strength 2 the sum is 100 + 4 * 50 = 300, so the result is 200 - 0.2 * 300 = 140.
        auto f = SolidFrame(3, 3, Gray32(c.around));
        f->SetPixel(1, 1, Gray32(c.centre));
        SharpenBitmap32(*f, 2);
        EXPECT_EQ(f->Pixel(1, 1), Gray32(c.want)) << int(c.centre);
        EXPECT_EQ(f->Pixel(0, 1), Gray32(c.around)); // edges are copied
    }
    // Strengths outside the range leave a 32-bit picture as it was, without an exception. The
    // pattern is needed because a flat picture would not show a change.
    for (float a : {1.5f, 7.f}) {
        auto f = PatternFrame(4, 4);
        auto ref = PatternFrame(4, 4);
        SharpenBitmap32(*f, a);
        EXPECT_EQ(f->Pixel(1, 1), ref->Pixel(1, 1)) << a;
    }
    TBitmap b;
    FillVcl(b, 4, 4, pf24bit, 1);
    try {
        // The 24-bit version reports by exception and refuses 6 itself, a strength the 32-bit
        // version accepts.
        SharpenBitmap24(b, 6);
        FAIL();
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().contains("Alpha must be >1 and <6"));
    }
    // One short side is enough to be refused: 2 wide, though 5 high.
    FillVcl(b, 2, 5, pf24bit, 1);
    try {
        SharpenBitmap24(b, 3);
        FAIL();
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().contains("Bitmap must be at least 3x3"));
    }
}

TEST(FindNonBlackPixel, SearchResumesAfterPosition)
{
    TBitmap32 b(8, 4);
    b.Clear(0x00FFFFFF); // transparent: nothing counts
    TPoint p{-1, -1};
    // True means that the search ended without a hit, and the point then keeps its value. Starting
    // at -1, -1 covers the whole picture.
    EXPECT_TRUE(FindNonBlackPixel32(p, b));
    EXPECT_EQ(p, (TPoint{-1, -1}));

    b.SetPixel(5, 2, Color32(0, 0, 1));
    b.SetPixel(7, 2, Color32(9, 9, 9));
    b.SetPixel(1, 1, Color32(0, 0, 0)); // opaque black does not count
    // The search goes on from the point after p, row by row, so passing the same p again walks
    // through the hits: 5,2, then 7,2, then none.
    EXPECT_FALSE(FindNonBlackPixel32(p, b));
    EXPECT_EQ(p, (TPoint{5, 2}));
    EXPECT_FALSE(FindNonBlackPixel32(p, b));
    EXPECT_EQ(p, (TPoint{7, 2}));
    EXPECT_TRUE(FindNonBlackPixel32(p, b));
    EXPECT_EQ(p, (TPoint{7, 2}));

    // The darkest blue counts in a 32-bit VCL bitmap only on the row the search starts on.
    TBitmap v;
    FillVcl(v, 8, 4, pf32bit, 0);
    v.ScanLine(2)[5 * 4] = 1;
    TPoint q{-1, -1};
    EXPECT_TRUE(FindNonBlackPixel(q, v));
    q = TPoint{0, 2};
    EXPECT_FALSE(FindNonBlackPixel(q, v));
    EXPECT_EQ(q, (TPoint{5, 2}));

    TBitmap v24;
    FillVcl(v24, 4, 3, pf24bit, 0);
    // Byte 3 * 3 + 2 is the red byte of the pixel at x = 3.
    v24.ScanLine(1)[3 * 3 + 2] = 7;
    TPoint r{-1, -1};
    EXPECT_FALSE(FindNonBlackPixel(r, v24));
    EXPECT_EQ(r, (TPoint{3, 1}));
}

TEST(RawFrames, SharpenAndSearch)
{
    // 3 x 3 pixels of 32 bits in rows of 16 bytes (one pixel of padding).
    std::vector<uint8_t> buf(16 * 3, 0);
    TBitmapDesc d;
    d.bmWidth = 3;
    d.bmHeight = 3;
    d.bmWidthBytes = 16;
    d.bmBitsPixel = 32;
    d.bmBits = buf.data();
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t k = 0; k < 4; ++k)
                buf[y * 16 + x * 4 + k] = k == 3 ? 255 : 50;
    // Row 1 starts at byte 16 and pixel 1 lies 4 bytes further, so this is the centre pixel. Its
    // neighbours are 50, which gives the 140 worked out for the 32-bit bitmap.
    buf[16 + 4] = buf[16 + 5] = buf[16 + 6] = 100;
    buf[12] = 77; // padding is not touched
    SharpenFrameBuffer(d, 2);
    EXPECT_EQ(buf[16 + 4], 140);
    EXPECT_EQ(buf[16 + 7], 255);
    EXPECT_EQ(buf[12], 77);

    TPoint p{-1, -1};
    EXPECT_FALSE(FindNonBlackPixelRaw(p, d));
    EXPECT_EQ(p, (TPoint{0, 0}));
    d.bmBitsPixel = 24;
    // An unsupported depth also returns false, so the return value alone does not mean a hit. The
    // point is set to -1, -1, and callers have to look at that.
    EXPECT_FALSE(FindNonBlackPixelRaw(p, d));
    EXPECT_EQ(p, (TPoint{-1, -1}));
    d.bmBitsPixel = 32;
    // Three pixels of 32 bits need 12 bytes.
    d.bmWidthBytes = 8; // too short for the width: refused rather than read past the rows
    SharpenFrameBuffer(d, 2);
    EXPECT_FALSE(FindNonBlackPixelRaw(p, d));
    EXPECT_EQ(p, (TPoint{-1, -1}));
}

TEST(GimpLevelsSettings, ActivityAssignAndPaste)
{
    TGimpLevels l;
    EXPECT_FALSE(l.IsActive());
    l.InputGammaValues[2] = 1.2;
    EXPECT_TRUE(l.IsActive());
    l.ActiveChannel = 3;
    TGimpLevels other;
    other.ActiveChannel = 1;
    // Assigning from other settings leaves the active channel alone; assigning from a tool,
    // further down, takes the tool's channel over.
    other.Assign(l);
    EXPECT_EQ(other.ActiveChannel, 1);
    EXPECT_EQ(other.InputGammaValues[2], 1.2);

    TBitmap32 b(1, 1);
    TGimpLevelsTool32 tool(&b);
    l.OutputMaxValues[1] = 100;
    l.PasteTo(tool);
    EXPECT_EQ(tool.f_channel, 3);
    EXPECT_EQ(tool.f_Levels.high_output[1], 100);
    TGimpLevels back;
    back.Assign(tool);
    EXPECT_EQ(back.ActiveChannel, 3);
    EXPECT_EQ(back.OutputMaxValues[1], 100);
    EXPECT_EQ(back.InputGammaValues[2], 1.2);

    auto f = SolidFrame(2, 2, Color32(200, 10, 10));
    TGimpLevels neutral;
    neutral.ApplyToBitmap(f.get());
    // A null bitmap is accepted and ignored.
    neutral.ApplyToBitmap(nullptr);
    EXPECT_EQ(f->Pixel(0, 0), Color32(200, 10, 10));
    back.ApplyToBitmap(f.get());
    // Output maximum 1 acts on red: 200 * 100 / 255 is 78.4, stored as 78. The gamma set at index
    // 2 does not reach red.
    EXPECT_EQ(RedComponent(f->Pixel(0, 0)), 78); // 200 of 255 scaled to 0..100

    TCurves a{}, c{};
    CurvesReset(a, true);
    a.curve[1][3] = 99;
    // The source comes first and the target second; both the curve values and the control points
    // must arrive.
    CopyCurves(a, c);
    EXPECT_EQ(c.curve[1][3], 99);
    EXPECT_EQ(c.points[4][16][0], 255);
}
