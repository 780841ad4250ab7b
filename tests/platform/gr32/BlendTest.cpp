#include "platform/gr32/Blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{

struct BlendCase {
    TColor32 F;
    TColor32 B;
    uint32_t M;
    TColor32 Blend;
    TColor32 Merge;
};

// Hand-computed from the formulas documented in Blend.h.
const BlendCase kCases[] = {
    {0xFF102030, 0xFF808080, 255, 0xFF102030, 0xFF102030}, // opaque source replaces
    {0x00FFFFFF, 0x80112233, 255, 0x80112233, 0x80112233}, // transparent source leaves B
    {0x80FF0000, 0xFF0000FF, 255, 0xFF80007F, 0xFF80007F}, // half over opaque: both agree
    {0xFFFFFFFF, 0xFF000000, 128, 0xFF808080, 0xFF808080}, // master alpha halves an opaque source
    {0x80FF0000, 0x00000000, 255, 0x00800000, 0x80FF0000}, // blend keeps B's alpha, merge composes
    {0x80FF0000, 0x800000FF, 255, 0x8080007F, 0xC0AA0055}, // half over half
    {0xFFFFFFFF, 0xFF000000, 0, 0xFF000000, 0xFF000000},   // master alpha 0 draws nothing
    {0x80FFFFFF, 0xFF000000, 128, 0xFF404040, 0xFF404040}, // source alpha and master alpha multiply
};

TEST(Blend, ChosenPairsWithMasterAlpha)
{
    for (const BlendCase &c : kCases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.F << " over " << c.B << " M " << std::dec << c.M);
        EXPECT_EQ(BlendRegEx(c.F, c.B, c.M), c.Blend);
        EXPECT_EQ(MergeRegEx(c.F, c.B, c.M), c.Merge);
        TColor32 b = c.B, m = c.B;
        BlendMemEx(c.F, b, c.M);
        MergeMemEx(c.F, m, c.M);
        EXPECT_EQ(b, c.Blend);
        EXPECT_EQ(m, c.Merge);
        if (c.M == 255) {
            EXPECT_EQ(BlendReg(c.F, c.B), c.Blend);
            EXPECT_EQ(MergeReg(c.F, c.B), c.Merge);
        }
    }
}

TEST(Blend, CombineInterpolatesAllChannels)
{
    EXPECT_EQ(CombineReg(0xFFFFFFFF, 0x00000000, 0), 0x00000000u);
    EXPECT_EQ(CombineReg(0xFFFFFFFF, 0x00000000, 255), 0xFFFFFFFFu);
    EXPECT_EQ(CombineReg(0xFFFFFFFF, 0x00000000, 128), 0x80808080u);
    EXPECT_EQ(CombineReg(0x00FF0000, 0xFF0000FF, 51), 0xCC3300CCu);
    TColor32 y = 0x00000000;
    CombineMem(0xFF0000FF, y, 255);
    EXPECT_EQ(y, 0xFF0000FFu);
}

TEST(Blend, Div255RoundsToNearest)
{
    for (uint32_t x = 0; x <= 255u * 255u; ++x)
        ASSERT_EQ(Div255(x), (x * 2 + 255) / 510) << x;
}

// The run loops are written for the vectoriser; they must give exactly the per-pixel results.
TEST(Blend, RunsMatchSinglePixels)
{
    std::mt19937 rng(7);
    constexpr int n = 1003; // not a multiple of any vector width
    std::vector<TColor32> src(n), dst(n);
    for (int i = 0; i < n; ++i) {
        src[i] = rng();
        dst[i] = rng();
    }
    for (int i = 0; i < 600; ++i) // an opaque stretch takes the merge's fast path
        dst[i] |= 0xFF000000;
    src[0] = 0x00123456;
    src[1] = 0xFF654321;
    for (uint32_t m : {0u, 1u, 77u, 128u, 254u, 255u}) {
        SCOPED_TRACE(m);
        std::vector<TColor32> blend = dst, merge = dst, blendColor = dst, mergeColor = dst;
        BlendLineEx(src.data(), blend.data(), n, m);
        MergeLineEx(src.data(), merge.data(), n, m);
        BlendLineColor(src[5], blendColor.data(), n, m);
        MergeLineColor(src[5], mergeColor.data(), n, m);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(blend[i], BlendRegEx(src[i], dst[i], m)) << i;
            ASSERT_EQ(merge[i], MergeRegEx(src[i], dst[i], m)) << i;
            ASSERT_EQ(blendColor[i], BlendRegEx(src[5], dst[i], m)) << i;
            ASSERT_EQ(mergeColor[i], MergeRegEx(src[5], dst[i], m)) << i;
        }
    }
    std::vector<TColor32> blend = dst;
    BlendLine(src.data(), blend.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(blend[i], BlendReg(src[i], dst[i]));
}

} // namespace
