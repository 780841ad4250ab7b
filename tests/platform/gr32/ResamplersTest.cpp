/*
 * Checks stretched bitmaps against values worked out by hand, a bilinear formula and stored
 * hashes. GrayPtr or a fixed-seed generator makes a source, Stretch installs a resampler in it and
 * draws it into a new bitmap, and the result is read back through Levels or pixel by pixel. Other
 * tests go below that path: they evaluate kernels at single offsets, take single samples, clone
 * resamplers, or call Resample with a clip.
 */
#include "platform/gr32/Resamplers.h"
#include "platform/gr32/Bitmap32.h"
#include "tests/common/PixelHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

// The width comes from rows[0], so there must be at least one row and the others must be no
// shorter than the first. Levels are cast to uint8_t and must lie in 0 to 255; 256 would become 0.
std::unique_ptr<TBitmap32> GrayPtr(const std::vector<std::vector<int>> &rows)
{
    auto p = std::make_unique<TBitmap32>();
    TBitmap32 &b = *p;
    b.SetSize(int32_t(rows[0].size()), int32_t(rows.size()));
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, Gray32(uint8_t(rows[size_t(y)][size_t(x)])));
    return p;
}

std::vector<std::vector<int>> Levels(const TBitmap32 &b)
{
    std::vector<std::vector<int>> rows(size_t(b.Height()), std::vector<int>(size_t(b.Width())));
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            rows[size_t(y)][size_t(x)] = RedComponent(b.Pixel(x, y));
    return rows;
}

// The resampler moves into src and stays there after the call, so a source can be stretched again
// with another one. The target starts at 0, so its old content adds nothing to the result.
std::unique_ptr<TBitmap32> Stretch(TBitmap32 &src, std::unique_ptr<TCustomResampler> r, int32_t w, int32_t h)
{
    src.SetResampler(std::move(r));
    auto dst = std::make_unique<TBitmap32>(w, h);
    dst->Clear(0);
    src.DrawTo(*dst, dst->BoundsRect());
    return dst;
}

TEST(Resamplers, NearestAndDraftAreExact)
{
    auto smallp = GrayPtr({{10, 20}, {30, 40}});
    const std::vector<std::vector<int>> doubled = {
        {10, 10, 20, 20}, {10, 10, 20, 20}, {30, 30, 40, 40}, {30, 30, 40, 40}};
    EXPECT_EQ(Levels(*Stretch(*smallp, std::make_unique<TNearestResampler>(), 4, 4)), doubled);
    EXPECT_EQ(Levels(*Stretch(*smallp, std::make_unique<TDraftResampler>(), 4, 4)), doubled);

    // The last level is 61 rather than 60, so the bottom right block adds up to 201 and its mean
    // of 50.25 tests the rounding. Nearest maps target centres 0.5 and 1.5 to source positions 1.0
    // and 3.0, which picks columns and rows 1 and 3.
    auto bigp = GrayPtr({{0, 4, 8, 12}, {16, 20, 24, 28}, {32, 36, 40, 44}, {48, 52, 56, 61}});
    // Nearest takes the pixel under each centre; draft averages each 2x2 block (rounded).
    EXPECT_EQ(Levels(*Stretch(*bigp, std::make_unique<TNearestResampler>(), 2, 2)),
              (std::vector<std::vector<int>>{{20, 28}, {52, 61}}));
    EXPECT_EQ(Levels(*Stretch(*bigp, std::make_unique<TDraftResampler>(), 2, 2)),
              (std::vector<std::vector<int>>{{10, 18}, {42, 50}}));
    // 3 -> 2 columns: draft blocks overlap the middle pixel.
    auto rowp = GrayPtr({{0, 90, 200}});
    EXPECT_EQ(Levels(*Stretch(*rowp, std::make_unique<TDraftResampler>(), 2, 1)),
              (std::vector<std::vector<int>>{{45, 145}}));
}

// Bilinear reference with edge clamping, on pixel centres.
double LinearReference(const std::vector<int> &src, int32_t dstLen, int32_t i)
{
    const double scale = double(src.size()) / dstLen;
    // The half pixels turn indexes into centres and back. For 2 pixels stretched to 4, i = 0 gives
    // -0.25, held at 0, and i = 1 gives 0.25, a quarter of the way to the second pixel.
    const double c = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(src.size() - 1));
    const int32_t a = int32_t(std::floor(c));
    // At the last pixel a + 1 would be past the end, so b stays on a; c - a is 0 there, so nothing
    // is added.
    const int32_t b = std::min(a + 1, int32_t(src.size()) - 1);
    return src[size_t(a)] + (src[size_t(b)] - src[size_t(a)]) * (c - a);
}

TEST(Resamplers, LinearAndKernelsWithinToleranceOfReference)
{
    std::vector<int> ramp;
    for (int v = 0; v <= 240; v += 20)
        ramp.push_back(v);
    auto srcp = GrayPtr({ramp, ramp, ramp});
    // 13 source pixels become 40, a step of 0.325. The columns compared, 12 to 27, have centres
    // from 3.5625 to 8.4375, more than three pixels from either end, so a kernel reaching three
    // pixels does not meet the clamped edge.
    const int32_t w = 40;
    struct Case {
        const char *Name;
        // A factory, since each case stretches twice and Stretch takes over the resampler it is
        // given.
        std::function<std::unique_ptr<TCustomResampler>()> Make;
        // The box may be half a source pixel off, which is 10 levels on a ramp that climbs 20 a
        // pixel; one more for rounding makes 11.
        double Tolerance; // over the interior of the ramp
    } cases[] = {
        {"linear", [] { return std::make_unique<TLinearResampler>(); }, 1.0},
        {"linear kernel",
         [] { return std::make_unique<TKernelResampler>(std::make_unique<TLinearKernel>()); }, 1.0},
        {"cosine", [] { return std::make_unique<TKernelResampler>(std::make_unique<TCosineKernel>()); }, 3.0},
        {"spline", [] { return std::make_unique<TKernelResampler>(std::make_unique<TSplineKernel>()); }, 1.0},
        {"mitchell", [] { return std::make_unique<TKernelResampler>(std::make_unique<TMitchellKernel>()); },
         1.0},
        {"cubic", [] { return std::make_unique<TKernelResampler>(std::make_unique<TCubicKernel>()); }, 1.0},
        {"lanczos", [] { return std::make_unique<TKernelResampler>(std::make_unique<TLanczosKernel>()); },
         1.0},
        {"hermite", [] { return std::make_unique<TKernelResampler>(std::make_unique<THermiteKernel>()); },
         3.0},
        {"box", [] { return std::make_unique<TKernelResampler>(std::make_unique<TBoxKernel>()); }, 11.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto dstp = Stretch(*srcp, c.Make(), w, 3);
        const TBitmap32 &dst = *dstp;
        // Away from the ends, where clamping changes the picture. Symmetric normalised kernels
        // reproduce a straight ramp (cosine and Hermite lean towards the nearest sample); the box
        // kernel picks the nearest sample.
        for (int32_t i = 12; i < w - 12; ++i)
            EXPECT_NEAR(RedComponent(dst.Pixel(i, 1)), LinearReference(ramp, w, i), c.Tolerance) << i;
        // Rows are identical because the source rows are.
        for (int32_t i = 0; i < w; ++i)
            EXPECT_EQ(dst.Pixel(i, 0), dst.Pixel(i, 2));
        // Constant areas stay constant (weights are normalised), alpha included.
        TBitmap32 flat(5, 4);
        // The four bytes all differ, so swapped channels would show.
        flat.Clear(0x80336699);
        const auto outp = Stretch(flat, c.Make(), 13, 3);
        const TBitmap32 &out = *outp;
        for (int32_t i = 0; i < 13 * 3; ++i)
            ASSERT_EQ(out.Bits()[i], 0x80336699u);
    }
}

TEST(Resamplers, LinearReferenceWholeRowAndShrink)
{
    const std::vector<int> ramp = {0, 255};
    auto srcp = GrayPtr({ramp});
    const auto dstp = Stretch(*srcp, std::make_unique<TLinearResampler>(), 4, 1);
    const TBitmap32 &dst = *dstp;
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(RedComponent(dst.Pixel(i, 0)), LinearReference(ramp, 4, i), 1.0) << i;

    // Shrinking a fine checkerboard averages it instead of picking samples.
    TBitmap32 checker(16, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            checker.SetPixel(x, y, ((x + y) & 1) ? clWhite32 : clBlack32);
    // Each target pixel stands for a 4 by 4 block with eight white and eight black pixels, a mean
    // of 127.5. A single picked pixel would be 0 or 255, far outside the tolerance.
    const auto smallo = Stretch(checker, std::make_unique<TLinearResampler>(), 4, 4);
    const TBitmap32 &small = *smallo;
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(RedComponent(small.Bits()[i]), 128, 20) << i;
}

TEST(Resamplers, KernelsArePartitionsOfUnity)
{
    std::vector<std::unique_ptr<TCustomKernel>> kernels;
    kernels.push_back(std::make_unique<TBoxKernel>());
    kernels.push_back(std::make_unique<TLinearKernel>());
    kernels.push_back(std::make_unique<TCosineKernel>());
    kernels.push_back(std::make_unique<TSplineKernel>());
    kernels.push_back(std::make_unique<TMitchellKernel>());
    kernels.push_back(std::make_unique<TCubicKernel>());
    kernels.push_back(std::make_unique<THermiteKernel>());
    kernels.push_back(std::make_unique<TLanczosKernel>());
    for (const auto &k : kernels) {
        SCOPED_TRACE(k->ClassName().toStdString());
        // Just past its stated width a kernel must give exactly 0, or a caller that stops there
        // would cut off part of it.
        EXPECT_EQ(k->Filter(k->Width() + 0.01), 0.0);
        for (double t : {0.0, 0.1, 0.25, 0.5, 0.8}) {
            double sum = 0;
            // Nine offsets cover a kernel up to 4 wide for each t used: the nearest one left out
            // is -4.2, at t = 0.8. At t = 0.5 the offsets -0.5 and 0.5 are equally near, and the
            // box must count the pair as one.
            for (int i = -4; i <= 4; ++i)
                sum += k->Filter(t + i);
            EXPECT_NEAR(sum, 1.0, k->ClassName() == QStringLiteral("TLanczosKernel") ? 0.03 : 1e-9) << t;
        }
    }
}

TEST(Resamplers, CopiedByClassAndSettings)
{
    auto cubic = std::make_unique<TCubicKernel>();
    cubic->Coeff = -1.0;
    TKernelResampler original(std::move(cubic));
    original.SetPixelAccessMode(pamWrap);
    const auto copy = original.Clone();
    EXPECT_EQ(copy->PixelAccessMode(), pamWrap);
    // Asserted rather than expected, because the static_cast below is unchecked and on another
    // class would be undefined behaviour.
    ASSERT_EQ(copy->ClassName(), QStringLiteral("TKernelResampler"));
    auto &k = static_cast<TKernelResampler &>(*copy).Kernel();
    EXPECT_EQ(k.ClassName(), QStringLiteral("TCubicKernel"));
    EXPECT_EQ(static_cast<TCubicKernel &>(k).Coeff, -1.0);
    EXPECT_NE(&k, &original.Kernel());
    original.SetKernel(nullptr); // falls back to a box kernel
    EXPECT_EQ(original.Kernel().ClassName(), QStringLiteral("TBoxKernel"));

    // Held by shared_ptr because an initializer list copies its elements, which unique_ptr does
    // not allow.
    for (const auto &r : std::vector<std::shared_ptr<TCustomResampler>>{
             std::make_shared<TNearestResampler>(), std::make_shared<TLinearResampler>(),
             std::make_shared<TDraftResampler>()}) {
        r->SetPixelAccessMode(pamTransparentEdge);
        EXPECT_EQ(r->Clone()->ClassName(), r->ClassName());
        EXPECT_EQ(r->Clone()->PixelAccessMode(), pamTransparentEdge);
    }
}

TEST(Resamplers, SamplesReadThroughPixelAccessMode)
{
    auto bp = GrayPtr({{100, 200}});
    TBitmap32 &b = *bp;
    b.SetOuterColor(0);
    TLinearResampler lin;
    // Half way between the right edge pixel and the pixel beyond it.
    b.SetPixelAccessMode(pamWrap);
    // Whole coordinates are pixel centres, so 1.5 lies between pixel 1 and the absent pixel 2.
    // Wrapping makes that pixel 0 again: (200 + 100) / 2 = 150.
    EXPECT_EQ(RedComponent(lin.GetSampleFloat(b, 1.5f, 0.0f)), 150);
    b.SetPixelAccessMode(pamSafe);
    // The pixel beyond counts as the outer colour 0, so alpha and colour are both halved: 0xFF to
    // 0x7F and 0xC8 to 0x64.
    EXPECT_EQ(lin.GetSampleFloat(b, 1.5f, 0.0f), 0x7F646464u);
    b.SetPixelAccessMode(pamTransparentEdge);
    // Here only the alpha fades; the colour stays at 0xC8, so the edge does not darken.
    EXPECT_EQ(lin.GetSampleFloat(b, 1.5f, 0.0f), 0x7FC8C8C8u);
    EXPECT_EQ(TNearestResampler().GetSampleFloat(b, 0.6f, 0.4f), b.Pixel(1, 0));
}

// A large stretch is drawn in bands of rows on several cores; drawn one row at a time (each far
// below the size that is cut into bands) it must come out the same, to the bit.
TEST(Resamplers, LargeStretchInBandsMatchesRowByRow)
{
    struct TCase {
        const char *Name;
        TSize Src, Dst;
        bool Kernel;
        TDrawMode Mode;
    };
    const TCase cases[] = {
        {"linear shrink", {1280, 720}, {480, 270}, false, dmOpaque},
        {"linear enlarge", {320, 240}, {800, 400}, false, dmBlend},
        {"lanczos shrink", {900, 700}, {600, 450}, true, dmOpaque},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 src(c.Src.cx, c.Src.cy);
        uint32_t seed = 12345;
        for (int32_t y = 0; y < src.Height(); ++y)
            for (int32_t x = 0; x < src.Width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // Alpha is at least 0x40, so in the dmBlend case each source pixel has some
                // weight.
                src.SetPixel(x, y, TColor32(seed) | 0x40000000u);
            }
        src.SetDrawMode(c.Mode);
        std::unique_ptr<TCustomResampler> r;
        if (c.Kernel) {
            auto k = std::make_unique<TKernelResampler>();
            k->SetKernel(std::make_unique<TLanczosKernel>());
            r = std::move(k);
        } else {
            r = std::make_unique<TLinearResampler>();
        }
        const TPixelCombineInfo info = TPixelCombineInfo::From(src);
        const TRect whole{0, 0, c.Dst.cx, c.Dst.cy};
        TBitmap32 banded(c.Dst.cx, c.Dst.cy), rows(c.Dst.cx, c.Dst.cy);
        banded.Clear(0xFF204060);
        rows.Clear(0xFF204060);
        r->Resample(banded, whole, whole, src, src.BoundsRect(), info);
        // The target rectangle stays whole and only the clip shrinks to one row, so the mapping to
        // the source does not change. Passing the row as the target would squeeze the full source
        // into it.
        for (int32_t y = 0; y < c.Dst.cy; ++y)
            r->Resample(rows, whole, TRect{0, y, c.Dst.cx, y + 1}, src, src.BoundsRect(), info);
        int32_t differ = 0;
        for (int32_t y = 0; y < c.Dst.cy; ++y)
            differ += std::memcmp(banded.ScanLine(y), rows.ScanLine(y), size_t(c.Dst.cx) * 4) != 0;
        EXPECT_EQ(differ, 0);
    }
}

} // namespace

namespace
{

// Stretches across only, down only and both ways, opaque and blended, each to the bit as before:
// a row that is taken whole is filtered across straight into its target.
TEST(Resamplers, StretchedPixelsStayAsTheyWere)
{
    struct TCase {
        const char *Name;
        TSize Dst;
        TDrawMode Mode;
        uint64_t Hash;
    };
    // Against the 23 by 17 source, a target 17 high changes only the width and a target 23 wide
    // only the height, so the two directions are tested apart before they are combined.
    const TCase cases[] = {
        {"across only, opaque", {41, 17}, dmOpaque, 0x4e397f0f8b6fccb8ull},
        {"across only, blended", {41, 17}, dmBlend, 0x52a1cec385a0b965ull},
        {"across only, shrunk", {9, 17}, dmOpaque, 0x6b70a695938e6e1aull},
        {"down only", {23, 30}, dmOpaque, 0x73a878efb7635fb8ull},
        {"both ways", {41, 30}, dmBlend, 0x56d87105a0f4b0c2ull},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 src(23, 17);
        uint32_t state = 12345;
        for (int32_t i = 0; i < 23 * 17; ++i) {
            state = state * 1664525u + 1013904223u;
            src.Bits()[i] = state;
        }
        src.SetDrawMode(c.Mode);
        src.SetResampler(std::make_unique<TLinearResampler>());
        TBitmap32 dst(c.Dst.cx, c.Dst.cy);
        // An uneven opaque background, since in the blended cases the hash also depends on what
        // was there before. The product is unsigned and wraps.
        for (int32_t i = 0; i < c.Dst.cx * c.Dst.cy; ++i)
            dst.Bits()[i] = 0xFF000000u | TColor32(i * 2654435761u);
        src.DrawTo(dst, dst.BoundsRect());
        // The hashes hold only for this seed, background and these sizes; changing one of them
        // means new values.
        EXPECT_EQ(pixelhash::Of(dst), c.Hash);
    }
}

} // namespace
