// The stack's fast passes must give exactly what the general filters give.
#include "src/effects/EffectStackPixels.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/SimpleEffects.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

// Every channel value, runs of equal pixels and the three kinds of alpha (none, part, full).
void Fixture(TBitmap32 &b, uint32_t Seed)
{
    // 67 is odd, so a pass that handles several pixels at a time also meets a leftover at the end
    // of each row.
    b.SetSize(67, 41);
    // The seed alone decides the picture, so two calls with one seed give the two equal bitmaps
    // that each comparison starts from.
    std::mt19937 rng(Seed);
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) {
            const uint32_t alpha[] = {0xFF, 0xFF, 0xFF, 0x00, 0x80};
            // The first eight rows hold ramps with constant green; red wraps to 0 at x = 64, y =
            // 0, because 256 does not fit in a byte. The rows below are random.
            const TColor32 c = y < 8 ? Color32(uint8_t(x * 4 + y), 90, uint8_t(255 - x), 0xFF) : rng();
            b.SetPixel(x, y, (c & 0x00FFFFFFu) | alpha[rng() % 5] << 24);
        }
}

bool SamePixels(const TBitmap32 &A, const TBitmap32 &B)
{
    // Compares whole pixels, alpha included, whatever the clip rectangle is. Only A's size bounds
    // the walk, so B must be at least as large.
    return std::equal(A.Bits(), A.Bits() + size_t(A.Width()) * A.Height(), B.Bits());
}

// Leaves a border on every side of the 67 x 41 fixture, so a pass that writes outside its clip
// changes pixels that the comparison sees.
const TRect kClip{3, 2, 60, 39};

} // namespace

TEST(EffectStackPixels, MatchTheFilters)
{
    // Brightness, contrast, saturation; the last two lie far outside the sliders.
    const int32_t settings[][3] = {{0, 0, 0},          {10, 15, 20}, {-30, -50, -80}, {100, 100, 100},
                                   {-100, -100, -100}, {40, 0, 130}, {5, 60, 100000}};
    for (const auto &s : settings) {
        SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " " << s[2]);
        TBCSCorrectLut lut;
        BuildBCSHTable(lut, s[0], s[1], s[2]);
        TBCSHPixelTable table;
        table.Build(lut);
        for (float percent : {0.0f, 0.4f, 5.0f, 60.0f}) {
            TBitmap32 fast, ref;
            Fixture(fast, uint32_t(percent * 10));
            Fixture(ref, uint32_t(percent * 10));
            fast.SetClipRect(kClip);
            ref.SetClipRect(kClip);
            AutoLevelsPass(fast, percent, nullptr);
            FilterAutoLevels(&ref, percent);
            EXPECT_TRUE(SamePixels(fast, ref)) << "levels " << percent;
            // Both bitmaps still hold the result of the first comparison, so a mismatch there
            // carries over into this one.
            AutoLevelsPass(fast, percent, &table);
            FilterAutoLevels(&ref, percent);
            ApplyBCSHTable(&ref, lut);
            EXPECT_TRUE(SamePixels(fast, ref)) << "levels and table " << percent;
        }
        TBitmap32 fast, ref;
        Fixture(fast, 7);
        Fixture(ref, 7);
        BCSHPass(fast, table);
        ApplyBCSHTable(&ref, lut);
        EXPECT_TRUE(SamePixels(fast, ref));
    }
    TBitmap32 fast, ref;
    Fixture(fast, 3);
    Fixture(ref, 3);
    fast.SetClipRect(kClip);
    ref.SetClipRect(kClip);
    SepiaPass(fast);
    FilterSepia(&ref, 0);
    EXPECT_TRUE(SamePixels(fast, ref));
}

TEST(EffectStackPixels, LevelsThenBCSHAsTwoEffects)
{
    // Same area, another area for the levels, and a hue turn after the table.
    const struct {
        TRect levelsArea;
        TBCSHValues values;
    } cases[] = {{{}, {10, 15, 20, 0}},
                 {{5, 5, 30, 20}, {10, 15, 20, 0}},
                 {{}, {-20, 30, 0, 45}},
                 {{}, {0, 0, 0, 90}}};
    for (const auto &c : cases) {
        TAutoLevelsEffect levels;
        levels.FEffectRect = c.levelsArea;
        TBCSHEffect bcsh;
        bcsh.SetValues(c.values);
        TBitmap32 fused, ref;
        Fixture(fused, 11);
        Fixture(ref, 11);
        fused.SetClipRect(kClip);
        ref.SetClipRect(kClip);
        // PaintThen does the work of both effects in one call, with the second passed as an
        // argument; the reference paints them one after the other, levels first.
        levels.PaintThen(fused, bcsh);
        levels.OnPaint32(ref);
        bcsh.OnPaint32(ref);
        EXPECT_TRUE(SamePixels(fused, ref)) << c.values.Hue;
        // The caller's clip must come back as it was, even when the levels have an area of their
        // own.
        EXPECT_EQ(fused.ClipRect(), kClip);
    }
}
