/*
 * Draws the transition styles of PatternStyles through their PSEffects entries and checks the
 * resulting bitmaps pixel by pixel. Frame builds an outgoing and an incoming picture with separate
 * value ranges, Step runs one style on a new copy of the outgoing one, and SameArea or Pixel
 * compares the result. Since Step starts afresh, the tests may ask for progress values in whatever
 * order they like. They cover the two ends, the growth of the incoming picture, sizes and formats
 * that do not fit, and frames large enough for threads.
 */
#include "platform/transitions/PSEffects.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Style is used directly as an index into PSEffects. Grows only decides whether
// IncomingPixelsNeverShrink looks at the style; the other tests ignore it.
struct TStyleCase {
    int32_t Style;
    // Pixels that show the incoming frame keep showing it as the progress grows.
    bool Grows;
};

// A style belongs under Grows only if a pixel, once equal to the incoming one, stays equal up to
// progress 100.
const TStyleCase PatternStyles[] = {
    {114, true},  {115, true},  {116, true},  {125, false}, {126, false}, {127, false},
    {128, false}, {129, false}, {130, false}, {131, false}, {132, true},  {133, true},
    {134, true},  {135, true},  {136, true},  {137, true},  {138, false}, {143, false},
    {144, false}, {153, false}, {167, false}, {168, true},  {169, true},
};

// Outgoing frames use channel values 0..127 and incoming ones 128..255, so any blend short of the
// full incoming weight differs from the incoming pixel in every channel.
TBitmap Frame(int32_t W, int32_t H, uint32_t Base, TPixelFormat Format = pf32bit)
{
    TBitmap b;
    b.SetPixelFormat(Format);
    b.SetSize(W, H);
    // The fill below writes four bytes per pixel, which would run past a 24-bit row (16 pixels
    // take 48 bytes, not 64), so other formats are returned unfilled.
    if (Format != pf32bit)
        return b;
    for (int32_t y = 0; y < H; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(b.ScanLine(y));
        for (int32_t x = 0; x < W; ++x) {
            // The four bytes of a pixel differ through c * 29, so a mix-up of channels shows too.
            // With Base 0, pixel (1, 0) gets 7, 36, 65 and 94, which makes 0x5E412407.
            uint32_t p = 0;
            for (uint32_t c = 0; c < 4; ++c)
                p |= (Base + (uint32_t(x) * 7 + uint32_t(y) * 13 + c * 29 + Base / 3) % 128) << (8 * c);
            row[x] = p;
        }
    }
    return b;
}

uint32_t Pixel(const TBitmap &B, int32_t X, int32_t Y)
{
    return reinterpret_cast<const uint32_t *>(B.ScanLine(Y))[X];
}

bool SameArea(const TBitmap &A, const TBitmap &B, int32_t W, int32_t H)
{
    // Goes through ScanLine for each row, so nothing is assumed about how rows lie to each other
    // in memory. W and H must fit both bitmaps, which must be 32-bit.
    for (int32_t y = 0; y < H; ++y)
        if (std::memcmp(A.ScanLine(y), B.ScanLine(y), size_t(W) * 4) != 0)
            return false;
    return true;
}

// One step drawn from a fresh copy of the outgoing frame, X and Y scaled as callers do.
TBitmap Step(const TBitmap &Out, TBitmap &In, int32_t W, int32_t H, int32_t Style, int32_t Progress)
{
    // The integer division drops fractions: width 67 at progress 50 gives X = 33, and width 64 at
    // progress -30 gives -19. Progress itself is passed on unclamped.
    TBitmap display(Out);
    PSEffects[Style].Proc(display, In, W, H, W * Progress / 100, H * Progress / 100, Progress, nullptr);
    return display;
}

} // namespace

TEST(PatternStyles, EndsAreExactAndTheMiddleIsBetween)
{
    // The second size is odd in both directions, so blocks and stripes that divide 64 x 36 evenly
    // are cut off at its edges.
    for (const auto &[w, h] : {std::pair{64, 36}, std::pair{67, 37}}) {
        const TBitmap out = Frame(w, h, 0);
        TBitmap in = Frame(w, h, 128);
        for (const TStyleCase &c : PatternStyles) {
            SCOPED_TRACE(testing::Message() << "style " << c.Style << " on " << w << "x" << h);
            EXPECT_TRUE(SameArea(Step(out, in, w, h, c.Style, 0), out, w, h));
            EXPECT_TRUE(SameArea(Step(out, in, w, h, c.Style, 100), in, w, h));
            // Progress below 0 must act like 0 and above 100 like 100, although X and Y then lie
            // outside the frame as well.
            EXPECT_TRUE(SameArea(Step(out, in, w, h, c.Style, -30), out, w, h));
            EXPECT_TRUE(SameArea(Step(out, in, w, h, c.Style, 250), in, w, h));
            const TBitmap middle = Step(out, in, w, h, c.Style, 50);
            EXPECT_FALSE(SameArea(middle, out, w, h));
            EXPECT_FALSE(SameArea(middle, in, w, h));
            // No state between calls and fixed-seed patterns: a progress always draws the same.
            Step(out, in, w, h, c.Style, 80);
            // The step at 80 in between, whose picture is dropped, would disturb this one if a
            // style kept something from its last call.
            EXPECT_TRUE(SameArea(Step(out, in, w, h, c.Style, 50), middle, w, h));
        }
    }
}

TEST(PatternStyles, IncomingPixelsNeverShrink)
{
    constexpr int32_t W = 67, H = 37;
    const TBitmap out = Frame(W, H, 0);
    TBitmap in = Frame(W, H, 128);
    for (const TStyleCase &c : PatternStyles) {
        if (!c.Grows)
            continue;
        SCOPED_TRACE(testing::Message() << "style " << c.Style);
        // Holds which pixels were incoming at the previous progress. It starts all false, so
        // progress 0 cannot count a loss.
        std::vector<bool> shown(size_t(W) * H, false);
        for (int32_t p = 0; p <= 100; ++p) {
            const TBitmap d = Step(out, in, W, H, c.Style, p);
            int32_t lost = 0;
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) {
                    const bool now = Pixel(d, x, y) == Pixel(in, x, y);
                    // Adds one for a pixel that showed the incoming frame one step earlier and no
                    // longer does. The value ranges of the frames rule out that an outgoing pixel
                    // matches by chance.
                    lost += shown[size_t(y) * W + x] && !now;
                    shown[size_t(y) * W + x] = now;
                }
            ASSERT_EQ(lost, 0) << "at " << p;
        }
    }
}

TEST(PatternStyles, TinyAndMismatchedFramesStayInTheCommonArea)
{
    // With a width of 1, X stays 0 up to progress 99 and becomes 1 only at 100, so the styles get
    // by with almost no travel. The pictures of the first loop are dropped; it only has to run
    // through.
    for (const auto &[w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{3, 2}}) {
        const TBitmap out = Frame(w, h, 0);
        TBitmap in = Frame(w, h, 128);
        for (const TStyleCase &c : PatternStyles)
            for (int32_t p = 0; p <= 100; p += 5)
                Step(out, in, w, h, c.Style, p);
        for (const TStyleCase &c : PatternStyles)
            EXPECT_TRUE(SameArea(Step(out, in, w, h, c.Style, 100), in, w, h)) << c.Style;
    }

    // Display 64x36, incoming 40x50, asked for 100x100: only the 40x36 they share is drawn.
    const TBitmap out = Frame(64, 36, 0);
    TBitmap in = Frame(40, 50, 128);
    // Kept for the comparison after the loop: a style gets the incoming frame as a writable
    // reference but must leave its pixels as they were.
    const TBitmap inBefore(in);
    for (const TStyleCase &c : PatternStyles) {
        SCOPED_TRACE(testing::Message() << "style " << c.Style);
        for (int32_t p = 0; p <= 100; p += 10) {
            // Asked for 100 x 100, X and Y equal the progress, so from 50 on both lie beyond the
            // shared 40 x 36.
            const TBitmap d = Step(out, in, 100, 100, c.Style, p);
            bool outsideKept = true;
            // Columns 40 to 63 exist only in the display and must keep the outgoing picture at
            // each progress.
            for (int32_t y = 0; y < 36; ++y)
                for (int32_t x = 40; x < 64; ++x)
                    outsideKept = outsideKept && Pixel(d, x, y) == Pixel(out, x, y);
            EXPECT_TRUE(outsideKept) << "at " << p;
            if (p == 100) {
                EXPECT_TRUE(SameArea(d, in, 40, 36));
            }
        }
        EXPECT_TRUE(SameArea(in, inBefore, 40, 50));
    }
}

TEST(PatternStyles, NothingDrawnWithoutAnAreaOrOnOtherPixelFormats)
{
    const TBitmap out = Frame(16, 9, 0);
    TBitmap in = Frame(16, 9, 128);
    const TBitmap out24 = Frame(16, 9, 0, pf24bit);
    TBitmap in24 = Frame(16, 9, 128, pf24bit);
    for (const TStyleCase &c : PatternStyles) {
        SCOPED_TRACE(testing::Message() << "style " << c.Style);
        // Progress 60 is well inside the range, so a style that drew despite the empty or negative
        // size would change the picture.
        for (const auto &[w, h] : {std::pair{0, 9}, std::pair{16, 0}, std::pair{-4, 9}, std::pair{16, -1}})
            EXPECT_TRUE(SameArea(Step(out, in, w, h, c.Style, 60), out, 16, 9));
        EXPECT_TRUE(SameArea(Step(out, in24, 16, 9, c.Style, 60), out, 16, 9));
        const TBitmap d24 = Step(out24, in, 16, 9, c.Style, 60);
        // Compared as images, because SameArea reads four bytes per pixel and these rows hold
        // three.
        EXPECT_EQ(d24.ToImage(), out24.ToImage());
    }
}

TEST(PatternStyles, LargeFramesDrawnInBandsEndExactly)
{
    // Large enough for the rows to be split over threads.
    constexpr int32_t W = 1280, H = 720;
    const TBitmap out = Frame(W, H, 0);
    TBitmap in = Frame(W, H, 128);
    // An exact match at 100 also proves that no row was left out where two bands meet.
    for (const TStyleCase &c : PatternStyles)
        EXPECT_TRUE(SameArea(Step(out, in, W, H, c.Style, 100), in, W, H)) << c.Style;
    // Pixelate splits whole block rows, reading the outgoing rows it then overwrites.
    for (const int32_t p : {30, 70})
        EXPECT_FALSE(SameArea(Step(out, in, W, H, 167, p), in, W, H)) << p;
}
