// Flat pixel filters: the documented cases.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqFilters.h"

#include <gtest/gtest.h>

namespace
{
// Gives the bitmap a new size and one colour throughout.
void Fill(TBitmap32 &b, int w, int h, TColor32 c)
{
    b.SetSize(w, h);
    b.Clear(c);
}
} // namespace

TEST(VyqFilters, PixelRulesTable)
{
    struct Case {
        const char *what;
        TColor32 in;
        // A plain function pointer is enough because the lambdas capture nothing; each one carries
        // its own fixed arguments.
        void (*filter)(TBitmap32 *);
        TColor32 out;
    };
    // The expected values are exact. Negative turns 0x10 into 0xEF and keeps alpha 0x40; grey
    // weights the channels, so pure green gives 0xAD and not 0xFF; rotation with true brings blue
    // to the red place; lightening black by 255 stops at 0xFE.
    const Case cases[] = {
        {"sepia of white", 0xFFFFFFFFu, [](TBitmap32 *b) { FilterSepia(b, 0); }, 0xFFFFF1C7u},
        {"sepia of black", 0x80000000u, [](TBitmap32 *b) { FilterSepia(b, 0); }, 0x80310000u},
        {"negative keeps alpha", 0x40102030u, [](TBitmap32 *b) { FilterNegative(b); }, 0x40EFDFCFu},
        {"grey", 0xFF00FF00u, [](TBitmap32 *b) { FilterGrayScale(b); }, 0xFFADADADu},
        {"rotate channels true", 0xFF112233u, [](TBitmap32 *b) { FilterRotateChannels(b, true); },
         0xFF331122u},
        {"rotate channels false", 0xFF112233u, [](TBitmap32 *b) { FilterRotateChannels(b, false); },
         0xFF223311u},
        {"lighten 255", 0xFF000000u, [](TBitmap32 *b) { FilterLighten(b, 255); }, 0xFFFEFEFEu},
        {"darken 0", 0xFF808080u, [](TBitmap32 *b) { FilterDarken(b, 0); }, 0xFF808080u},
        {"blend opaque colour", 0x10203040u, [](TBitmap32 *b) { BlendColor(b, 0xFFFF0000u, 0); },
         0xFFFF0000u},
        {"blend transparent colour", 0x10203040u, [](TBitmap32 *b) { BlendColor(b, 0x00FF0000u, 0); },
         0x10203040u},
        {"HSL identity on grey", 0xFF7F7F7Fu, [](TBitmap32 *b) { FilterHSL(b, 0, 0, 0); }, 0xFF7F7F7Fu},
    };
    for (const Case &c : cases) {
        TBitmap32 b;
        Fill(b, 2, 2, c.in);
        c.filter(&b);
        // The last pixel is read, so a filter that handles just the first row or column fails.
        EXPECT_EQ(*b.PixelPtr(1, 1), c.out) << c.what;
    }
    // The input holds red in its lowest byte and the result holds blue there, so the bytes change
    // places and alpha becomes 255.
    EXPECT_EQ(ColorToColor32Opaque(0x00332211), 0xFF112233u);
}

TEST(VyqFilters, MonochromeThresholdAndHslDesaturation)
{
    TBitmap32 b;
    b.SetSize(2, 1);
    *b.PixelPtr(0, 0) = 0xFF7F7F7Fu; // L = 127
    *b.PixelPtr(1, 0) = 0xFF808080u; // L = 128
    // The limit itself belongs to the dark side: 127 takes the second colour and 128 the first.
    // The second colour comes out opaque although its alpha was given as 0x11.
    FilterMonochrome(&b, 127, 0xFFFFFFFFu, 0x11000000u, true);
    EXPECT_EQ(*b.PixelPtr(0, 0), 0xFF000000u);
    EXPECT_EQ(*b.PixelPtr(1, 0), 0xFFFFFFFFu);

    Fill(b, 1, 1, 0xFFC83264u);
    // Taking away the whole saturation must make the three channels equal; which grey results is
    // left open.
    FilterHSL(&b, 0, -255, 0);
    const TColor32 p = *b.PixelPtr(0, 0);
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
    EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
}

TEST(VyqFilters, BcshIdentityAndZeroSaturation)
{
    // One table changes nothing and the other has its last setting, saturation, at the lowest
    // value.
    TBCSCorrectLut identity{}, grey{};
    BuildBCSHTable(identity, 0, 0, 0);
    BuildBCSHTable(grey, 0, 0, -100);
    TBitmap32 b;
    b.SetSize(3, 1);
    const TColor32 px[3] = {0xFF102030u, 0x80FF0000u, 0xFF00FF7Fu};
    for (int x = 0; x < 3; ++x)
        *b.PixelPtr(x, 0) = px[x];
    // With neutral settings the colours must return exactly, including the alpha of 0x80 in the
    // second pixel.
    ApplyBCSHTable(&b, identity);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(*b.PixelPtr(x, 0), px[x]) << x;
    // Works on the same bitmap, which the identity table has left unchanged. The result 0x20 is
    // the mean of 0x10, 0x20 and 0x30.
    ApplyBCSHTable(&b, grey);
    EXPECT_EQ(*b.PixelPtr(0, 0), 0xFF202020u);
}

TEST(VyqFilters, GeometryFilters)
{
    TBitmap32 b;
    b.SetSize(4, 2);
    // Each pixel holds its own index, 0 to 3 in the top row and 4 to 7 below, so a value tells
    // where the pixel came from.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            *b.PixelPtr(x, y) = TColor32(y * 4 + x);
    // Both direction flags together cancel out and the size stays 4 by 2.
    FilterRotate90(&b, true, true, TRect{});
    EXPECT_EQ(b.Width(), 4);
    FilterRotate90(&b, false, true, TRect{});
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 4);
    EXPECT_EQ(*b.PixelPtr(0, 0), 4u); // clockwise: bottom-left comes to the top-left
    EXPECT_EQ(*b.PixelPtr(1, 0), 0u);
    // The first flag alone turns the other way and undoes the turn before it: 0 and 7 are back in
    // their corners.
    FilterRotate90(&b, true, false, TRect{});
    EXPECT_EQ(*b.PixelPtr(0, 0), 0u);
    EXPECT_EQ(*b.PixelPtr(3, 1), 7u);

    // Mirrors left to right, which brings 3 to the front. The second flip works on that result and
    // swaps the rows, bringing 7 there.
    FilterFlip(&b, true, false);
    EXPECT_EQ(*b.PixelPtr(0, 0), 3u);
    FilterFlip(&b, false, true);
    EXPECT_EQ(*b.PixelPtr(0, 0), 7u);

    TBitmap32 crop;
    // The rectangle is given in fractions of the source: on 4 by 2 pixels it selects columns 2 and
    // 3 of row 0.
    CropBitmapNormalized(&crop, &b, TFloatRect{0.5f, 0, 1, 0.5f});
    ASSERT_EQ(crop.Width(), 2);
    ASSERT_EQ(crop.Height(), 1);
    EXPECT_EQ(*crop.PixelPtr(0, 0), *b.PixelPtr(2, 0));
}

TEST(VyqFilters, PixelizeKeepsLastColumnAndRow)
{
    TBitmap32 b;
    b.SetSize(7, 4);
    // Red depends only on the column and green only on the row, so the mean of a block is easy to
    // foresee.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            *b.PixelPtr(x, y) = Color32(uint8_t(x * 30), uint8_t(y * 50), 0);
    // The filter works in place, so the comparison needs a copy from before.
    TBitmap32 before;
    before.Assign(b);
    FilterPixelize(&b, 3, 2); // (7 - 1) is a multiple of 3: two full blocks
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(*b.PixelPtr(6, y), *before.PixelPtr(6, y));
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(*b.PixelPtr(x, 3), *before.PixelPtr(x, 3));
    EXPECT_EQ(*b.PixelPtr(0, 0), *b.PixelPtr(2, 1));
    // The first block covers columns 0 to 2 with red 0, 30 and 60, and each of its pixels takes
    // the mean, 30.
    EXPECT_EQ(RedComponent(*b.PixelPtr(0, 0)), 30);
    FilterPixelize(&b, 0, 2); // no block size: nothing changes
}

TEST(VyqFilters, EmbossUniformAndAutoLevelsOneColour)
{
    TBitmap32 b;
    Fill(b, 5, 4, 0xFF406080u);
    // A flat picture has no slopes, so the checked pixels must share one grey that owes nothing to
    // the blue input. The first and last columns are left out of the check.
    FilterEmboss(&b, 30, 45, 2, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(*b.PixelPtr(x, y), 0xFFB5B5B5u) << x << "," << y;

    Fill(b, 10, 10, 0xFF406080u);
    // A single level leaves no range to stretch, and the colour must come through unchanged.
    FilterAutoLevels(&b, 1);
    EXPECT_EQ(*b.PixelPtr(5, 5), 0xFF406080u);

    // Two levels, half the pixels each, stretch to the full range.
    b.SetSize(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            *b.PixelPtr(x, y) = y < 5 ? 0xFF404040u : 0xFF808080u;
    // The darker half goes from 0x40 to 0 and the lighter half from 0x80 to 255.
    FilterAutoLevels(&b, 0.1f);
    EXPECT_EQ(*b.PixelPtr(0, 0), 0xFF000000u);
    EXPECT_EQ(*b.PixelPtr(0, 9), 0xFFFFFFFFu);
}

TEST(VyqFilters, MaskedBlendsAndAlpha)
{
    TBitmap32 b, mask;
    Fill(b, 3, 1, 0xFF000000u);
    mask.SetSize(2, 1);
    *mask.PixelPtr(0, 0) = 0xFFFFFFFFu; // L = 255
    *mask.PixelPtr(1, 0) = 0xFF000000u; // L = 0
    // The mask is laid at the corner of the clip rectangle, not of the bitmap: its white column 0
    // falls on column 1 and its black column 1 on column 2. Column 0 lies outside and keeps its
    // alpha.
    b.SetClipRect(TRect{1, 0, 3, 1});
    MaskAlphaByLuminance(&b, &mask, false, false);
    EXPECT_EQ(*b.PixelPtr(0, 0) >> 24, 255u);
    EXPECT_EQ(*b.PixelPtr(1, 0) >> 24, 255u);
    EXPECT_EQ(*b.PixelPtr(2, 0) >> 24, 0u);

    Fill(b, 2, 1, 0xFF000000u);
    BlendColorByMask(&b, &mask, 0xFFFF0000u, false);
    EXPECT_EQ(*b.PixelPtr(0, 0), 0xFFFF0000u); // white mask selects
    EXPECT_EQ(*b.PixelPtr(1, 0), 0xFF000000u);
    TBitmap32 empty;
    // A mask without pixels changes nothing.
    BlendColorByMask(&b, &empty, 0xFF00FF00u, true);
    EXPECT_EQ(*b.PixelPtr(1, 0), 0xFF000000u);
}

// Hue, saturation and lightness over every colour of the RGB cube: each setting's output is pinned
// by a hash, so a faster routine must give the same picture bit for bit.
TEST(VyqFilters, HslEveryColourPinned)
{
    struct Case {
        int32_t H, S, L;
        uint64_t Expected;
    };
    const Case cases[] = {
        {0, 70, 0, 0x533231865549c779ull},         {-120, 200, -90, 0xd76183886cc92e4aull},
        {75, -140, 110, 0x171af6ec7b59c715ull},    {180, 255, 255, 0x61a252abd5c633a9ull},
        {-180, -255, -255, 0xf698fbe7ea131bb6ull}, {33, 0, 0, 0x865893bbb1f0757bull},
    };
    TBitmap32 b;
    for (const Case &c : cases) {
        // 4096 times 4096 is 2 to the 24th, one pixel for each RGB value. The filter overwrites
        // the bitmap, so it is filled afresh for each setting.
        b.SetSize(4096, 4096);
        for (int32_t y = 0; y < 4096; ++y) {
            TColor32 *row = b.ScanLine(y);
            for (int32_t x = 0; x < 4096; ++x)
                row[x] = 0xFF000000u | uint32_t(y * 4096 + x);
        }
        // Filters the full cube in one call; the hash that follows covers the whole result, alpha
        // included.
        FilterHSL(&b, c.H, c.S, c.L);
        // Pixels are mixed in one after another by exclusive or and a multiplication that wraps at
        // 64 bits. The result depends on their order, so the scan must stay row by row from the
        // left.
        uint64_t h = 14695981039346656037ull;
        for (int32_t y = 0; y < 4096; ++y) {
            const TColor32 *row = b.ScanLine(y);
            for (int32_t x = 0; x < 4096; ++x) {
                h ^= row[x];
                h *= 1099511628211ull;
            }
        }
        // On a mismatch the message names the setting and prints the hash that was found, in
        // hexadecimal.
        EXPECT_EQ(h, c.Expected) << c.H << " " << c.S << " " << c.L << " gives 0x" << std::hex << h;
    }
}

// Rows are worked on several pixels at a time with single pixels at the ends: a colour gives the
// same result in a narrow bitmap, one pixel at a time, as inside a wide one, and the pixels outside
// the clip rectangle keep theirs.
TEST(VyqFilters, HslSameResultAnywhereInTheRow)
{
    const int32_t settings[][3] = {
        {0, 70, 0}, {-120, 200, -90}, {75, -140, 110}, {180, 255, 255}, {33, 0, 0}};
    // The clip rectangle leaves 65 columns of the wide bitmap, one more than a multiple of 2, 4,
    // 8, 16, 32 or 64, so work in such groups is left with a single pixel at an end.
    constexpr int32_t Rows = 1 << 14, Wide = 67;
    TBitmap32 narrow(3, Rows), wide(Wide, Rows);
    // A repeatable spread of colours computed from the index alone, with unsigned arithmetic that
    // wraps. The original of any pixel can be computed again later without keeping a copy.
    const auto colour = [](int32_t i) { return (uint32_t(i) * 2654435761u) ^ (uint32_t(i) << 7); };
    for (const auto &s : settings) {
        SCOPED_TRACE(::testing::Message() << s[0] << " " << s[1] << " " << s[2]);
        for (int32_t y = 0; y < Rows; ++y) {
            // Column x of the narrow bitmap gets the colour of column x + 1 of the wide one, which
            // the comparison at the end relies on.
            for (int32_t x = 0; x < 3; ++x)
                narrow.ScanLine(y)[x] = colour(y * Wide + x + 1);
            for (int32_t x = 0; x < Wide; ++x)
                wide.ScanLine(y)[x] = colour(y * Wide + x);
        }
        // Leaves the first and last column outside the clip rectangle.
        wide.SetClipRect(Rect(1, 0, Wide - 1, Rows));
        FilterHSL(&narrow, s[0], s[1], s[2]);
        FilterHSL(&wide, s[0], s[1], s[2]);
        int32_t wrong = 0;
        for (int32_t y = 0; y < Rows; ++y) {
            // The two outer columns must still hold their original colours; a row adds at most 1
            // here, even if both are wrong.
            wrong += wide.ScanLine(y)[0] != colour(y * Wide) ||
                     wide.ScanLine(y)[Wide - 1] != colour(y * Wide + Wide - 1);
            for (int32_t x = 0; x < 3; ++x)
                wrong += narrow.ScanLine(y)[x] != wide.ScanLine(y)[x + 1];
        }
        // Differences are counted and checked once per setting, so a broken filter gives one
        // message and not thousands.
        EXPECT_EQ(wrong, 0);
    }
}
