/*
 * Runs the transition styles of the Styles table and compares what they draw with frames of known
 * pixels. SweepFrame makes the outgoing and incoming pictures, SweepStep draws one style at one
 * progress on a copy of the outgoing one, and Pixels turns the result into a plain vector. Most
 * checks go over the whole table; the dual fades, the two turning rectangles and the moving frames
 * have tests of their own with the expected picture worked out. No drawn picture is fed into a
 * later step.
 */
#include "platform/transitions/PSEffects.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

struct TSweepCase {
    int32_t Style;
    // The progress at which the style is complete. The two styles with 200 reach their colour at
    // 100 and the incoming frame at 200.
    int32_t Scale;
    // The incoming frame's area only grows: wipes, doors, irises, clocks.
    bool Grows;
};

// EachStyleDrawsItsOwnPicture compares the entries in pairs, so a style listed twice would fail
// there.
const TSweepCase Styles[] = {
    {119, 100, false}, {179, 200, false}, {180, 200, false}, {10, 100, true},  {11, 100, true},
    {12, 100, true},   {14, 100, true},   {15, 100, true},   {16, 100, true},  {17, 100, true},
    {27, 100, true},   {28, 100, false},  {29, 100, false},  {31, 100, false}, {32, 100, false},
    {35, 100, false},  {36, 100, false},  {37, 100, false},  {38, 100, false}, {52, 100, false},
    {53, 100, false},  {54, 100, false},  {56, 100, false},  {57, 100, true},  {58, 100, true},
    {65, 100, true},   {66, 100, true},   {76, 100, true},   {77, 100, true},  {80, 100, true},
    {84, 100, true},   {110, 100, true},  {120, 100, true},  {124, 100, true}, {177, 100, false},
    {178, 100, false},
};

// Gives the same value for the same input, so frames built twice are equal. The unsigned products
// wrap around, which is intended. Seed is added to Y: seed 1 at row y gives the value of seed 0 at
// row y + 1.
uint32_t Hash(uint32_t X, uint32_t Y, uint32_t Seed)
{
    uint32_t h = X * 0x9E3779B1u ^ (Y + Seed) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

// Outgoing pixels have every byte below 128, incoming ones every byte from 128 up, so a blend of
// the two never equals the incoming pixel.
TBitmap SweepFrame(int32_t W, int32_t H, bool Incoming, TPixelFormat Format = pf32bit)
{
    TBitmap b;
    b.SetPixelFormat(Format);
    b.SetSize(W, H);
    // Only 32-bit rows are filled, as the loop stores a uint32_t per pixel; bitmaps of other
    // formats keep what SetSize left in them.
    if (Format != pf32bit)
        return b;
    for (int32_t y = 0; y < H; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(b.ScanLine(y));
        // The mask clears the top bit of each byte and the incoming frame sets it again. The two
        // frames therefore stay apart even where the low seven bits agree, as they do between an
        // incoming row and the outgoing row below it.
        for (int32_t x = 0; x < W; ++x)
            row[x] = (Hash(x, y, Incoming) & 0x7F7F7F7Fu) | (Incoming ? 0x80808080u : 0u);
    }
    return b;
}

uint32_t SweepPixel(const TBitmap &B, int32_t X, int32_t Y)
{
    return reinterpret_cast<const uint32_t *>(B.ScanLine(Y))[X];
}

std::vector<uint32_t> Pixels(const TBitmap &B)
{
    // Packs the rows without gaps, so pixel (x, y) is found at y * Width + x. It reads four bytes
    // per pixel and thus needs a 32-bit bitmap.
    std::vector<uint32_t> p(size_t(B.Width()) * size_t(B.Height()));
    for (int32_t y = 0; y < B.Height(); ++y)
        std::memcpy(&p[size_t(y) * B.Width()], B.ScanLine(y), size_t(B.Width()) * sizeof(uint32_t));
    return p;
}

// One step drawn as callers draw it: on a fresh copy of the outgoing frame.
TBitmap SweepStep(int32_t Style, const TBitmap &Out, TBitmap &In, int32_t W, int32_t H, int32_t Progress,
                  int32_t Scale)
{
    // X and Y run from 0 to W and H over the style's own scale: 64 pixels at progress 100 of 200
    // give X = 32, the same as 50 of 100. Progress is handed on as it is.
    TBitmap display(Out);
    PSEffects[Style].Proc(display, In, W, H, W * Progress / Scale, H * Progress / Scale, Progress, nullptr);
    return display;
}

struct TFrameSize {
    int32_t W, H;
};

} // namespace

TEST(SweepStyles, TheEndsOfTheScaleGiveTheFramesExactly)
{
    // 67 x 37 has a middle row and column and does not divide evenly, which brings out rounding
    // errors at the last step that 64 x 36 could hide.
    for (const TFrameSize s : {TFrameSize{64, 36}, TFrameSize{67, 37}}) {
        const TBitmap out = SweepFrame(s.W, s.H, false);
        TBitmap in = SweepFrame(s.W, s.H, true);
        for (const TSweepCase &c : Styles) {
            SCOPED_TRACE(testing::Message() << "style " << c.Style << " on " << s.W << "x" << s.H);
            EXPECT_EQ(Pixels(SweepStep(c.Style, out, in, s.W, s.H, 0, c.Scale)), Pixels(out));
            EXPECT_EQ(Pixels(SweepStep(c.Style, out, in, s.W, s.H, c.Scale, c.Scale)), Pixels(in));
            // Progress out of the scale is held to its ends.
            EXPECT_EQ(Pixels(SweepStep(c.Style, out, in, s.W, s.H, -30, c.Scale)), Pixels(out));
            // For a scale of 100 this is progress 145, where X is 92 on a 64 wide frame, so the
            // style cannot rely on X staying inside.
            EXPECT_EQ(Pixels(SweepStep(c.Style, out, in, s.W, s.H, c.Scale + 45, c.Scale)), Pixels(in));
        }
    }
}

TEST(SweepStyles, TheIncomingAreaNeverShrinks)
{
    for (const TFrameSize s : {TFrameSize{64, 36}, TFrameSize{67, 37}}) {
        const TBitmap out = SweepFrame(s.W, s.H, false);
        TBitmap in = SweepFrame(s.W, s.H, true);
        const std::vector<uint32_t> incoming = Pixels(in);
        for (const TSweepCase &c : Styles) {
            if (!c.Grows)
                continue;
            // The pixels that were wholly incoming at the previous progress, none before the
            // first.
            std::vector<bool> before(incoming.size(), false);
            for (int32_t p = 0; p <= c.Scale; ++p) {
                const std::vector<uint32_t> now = Pixels(SweepStep(c.Style, out, in, s.W, s.H, p, c.Scale));
                size_t lost = 0, count = 0;
                for (size_t i = 0; i < now.size(); ++i) {
                    // A half blended pixel does not count as incoming, so a soft edge may move on
                    // without being taken for a loss.
                    const bool whole = now[i] == incoming[i];
                    lost += before[i] && !whole;
                    count += whole;
                    before[i] = whole;
                }
                ASSERT_EQ(lost, 0u) << "style " << c.Style << " on " << s.W << "x" << s.H << " at " << p;
                if (p == c.Scale / 2) {
                    // Guards against a style that passes by doing nothing until the end or by
                    // jumping there at once: halfway, some pixels must be incoming and some not.
                    EXPECT_TRUE(count > 0 && count < now.size()) << "style " << c.Style << " halfway";
                }
            }
        }
    }
}

TEST(SweepStyles, EachStyleDrawsItsOwnPicture)
{
    const TBitmap out = SweepFrame(64, 36, false);
    TBitmap in = SweepFrame(64, 36, true);
    std::vector<std::vector<uint32_t>> drawn;
    // Two fifths of the scale is progress 40 of 100 or 80 of 200, which gives the same X and Y for
    // both. It lies before the middle, where the dual fades have not yet reached their plain
    // colour.
    for (const TSweepCase &c : Styles)
        drawn.push_back(Pixels(SweepStep(c.Style, out, in, 64, 36, c.Scale * 2 / 5, c.Scale)));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_NE(drawn[i], Pixels(out)) << Styles[i].Style;
        EXPECT_NE(drawn[i], Pixels(in)) << Styles[i].Style;
        // Starting at i + 1 compares each pair once. Two table entries that led to the same
        // drawing would be found here.
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i], drawn[j]) << Styles[i].Style << " and " << Styles[j].Style;
    }
}

TEST(SweepStyles, DualFadesPassThroughTheirColourHalfway)
{
    const TBitmap out = SweepFrame(67, 37, false);
    TBitmap in = SweepFrame(67, 37, true);
    // At 100 of 200 neither frame may show through: the 67 x 37 pixels must have exactly this
    // colour, with the top byte at 0xFF too.
    for (const auto &[style, colour] : {std::pair{179, 0xFF000000u}, std::pair{180, 0xFFFFFFFFu}})
        EXPECT_EQ(Pixels(SweepStep(style, out, in, 67, 37, 100, 200)), std::vector<uint32_t>(67 * 37, colour))
            << style;
    EXPECT_EQ(PSEffects[177].Name, QStringLiteral("Rotational rectangle collapsible in center"));
    EXPECT_EQ(PSEffects[179].Name, QStringLiteral("Dual Fade Black"));
    EXPECT_EQ(PSEffects[180].Name, QStringLiteral("Dual Fade White"));
}

// Frames symmetric about the middle column show 177 turning the other way from 178.
TEST(SweepStyles, TheTwoTurningRectanglesAreMirrorImages)
{
    constexpr int32_t W = 67, H = 37;
    // The frames are made symmetric first, since otherwise the mirrored drawing would uncover
    // different pixels and could not be compared.
    TBitmap out = SweepFrame(W, H, false), in = SweepFrame(W, H, true);
    for (TBitmap *b : {&out, &in})
        for (int32_t y = 0; y < H; ++y) {
            auto *row = reinterpret_cast<uint32_t *>(b->ScanLine(y));
            // With W = 67, columns 0 to 32 are copied to 66 down to 34, and column 33 is its own
            // mirror image.
            for (int32_t x = 0; x < W / 2; ++x)
                row[W - 1 - x] = row[x];
        }
    for (const int32_t p : {20, 40, 80}) {
        const TBitmap a = SweepStep(177, out, in, W, H, p, 100), b = SweepStep(178, out, in, W, H, p, 100);
        // If both styles drew the same symmetric picture, the mirror check below would pass
        // without showing a turn in opposite directions.
        EXPECT_NE(Pixels(a), Pixels(b)) << p;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                ASSERT_EQ(SweepPixel(a, x, y), SweepPixel(b, W - 1 - x, y)) << p << " at " << x << "," << y;
    }
}

// Slides, pushes and uncovers move whole frames: every pixel is one of either frame, moved by the
// distance travelled. The large frame is drawn in row bands on several threads.
TEST(SweepStyles, MovingFramesCarryTheirPixelsWhole)
{
    // Slide moves the incoming frame over a resting outgoing one, Push moves both together, and
    // Uncover moves the outgoing frame off a resting incoming one.
    enum { Slide, Push, Uncover };
    // Dx and Dy give the direction of travel, and one of them is 0 in each entry: 1, 0 is to the
    // right and 0, -1 is upwards.
    const struct {
        int32_t Style, Motion, Dx, Dy;
    } moves[] = {
        {28, Slide, 1, 0},   {29, Slide, 0, 1},   {31, Slide, -1, 0},   {32, Slide, 0, -1},
        {35, Push, 1, 0},    {36, Push, 0, 1},    {37, Push, -1, 0},    {38, Push, 0, -1},
        {52, Uncover, 1, 0}, {53, Uncover, 0, 1}, {54, Uncover, -1, 0}, {56, Uncover, 0, -1},
    };
    for (const TFrameSize s : {TFrameSize{67, 37}, TFrameSize{1280, 720}}) {
        const TBitmap out = SweepFrame(s.W, s.H, false);
        TBitmap in = SweepFrame(s.W, s.H, true);
        const std::vector<uint32_t> outgoing = Pixels(out), incoming = Pixels(in);
        auto inside = [&s](int32_t X, int32_t Y) { return X >= 0 && X < s.W && Y >= 0 && Y < s.H; };
        for (const auto &m : moves) {
            // Only rows moving up or down cross from one band to another.
            if (s.W > 100 && m.Dy == 0)
                continue;
            constexpr int32_t Progress = 37;
            const std::vector<uint32_t> drawn = Pixels(SweepStep(m.Style, out, in, s.W, s.H, Progress, 100));
            // The distance travelled, rounded down: 37 * 67 / 100 = 24 for the small width and 37
            // * 720 / 100 = 266 for the large height.
            const int32_t size = m.Dx != 0 ? s.W : s.H, t = Progress * size / 100;
            // Where the incoming frame's left edge lies now. Moving right with t = 24 and size 67
            // it is at -43, so its last 24 columns are visible. Moving left it is at 43, so its
            // first 24 are.
            const int32_t newX = m.Motion == Uncover ? 0 : m.Dx * (t - size);
            const int32_t newY = m.Motion == Uncover ? 0 : m.Dy * (t - size);
            // A sliding frame covers the outgoing one, which stays at 0; otherwise the outgoing
            // frame has moved by the full distance t.
            const int32_t oldX = m.Motion == Slide ? 0 : m.Dx * t, oldY = m.Motion == Slide ? 0 : m.Dy * t;
            for (int32_t y = 0; y < s.H; ++y)
                for (int32_t x = 0; x < s.W; ++x) {
                    // The same screen pixel, expressed in the co-ordinates of each frame.
                    const int32_t nx = x - newX, ny = y - newY, ox = x - oldX, oy = y - oldY;
                    // The choice also keeps the index below in range. For Push the two frames
                    // adjoin, so a pixel outside the incoming frame is inside the outgoing one;
                    // for Uncover the incoming frame covers the whole area.
                    const bool newShows = m.Motion == Uncover ? !inside(ox, oy) : inside(nx, ny);
                    const uint32_t expected =
                        newShows ? incoming[size_t(ny) * s.W + nx] : outgoing[size_t(oy) * s.W + ox];
                    // Compared by hand so that FAIL leaves the test at the first wrong pixel
                    // instead of reporting a whole frame of them.
                    if (drawn[size_t(y) * s.W + x] != expected)
                        FAIL() << "style " << m.Style << " on " << s.W << "x" << s.H << " at " << x << ","
                               << y;
                }
        }
    }
}

TEST(SweepStyles, OddFramesAndSizesDrawOnlyTheCommonArea)
{
    for (const TSweepCase &c : Styles) {
        SCOPED_TRACE(testing::Message() << "style " << c.Style);
        // Tiny frames still end on the incoming frame.
        for (const TFrameSize s : {TFrameSize{1, 1}, TFrameSize{2, 3}}) {
            const TBitmap out = SweepFrame(s.W, s.H, false);
            TBitmap in = SweepFrame(s.W, s.H, true);
            // Quarter steps short of the end, whose pictures are dropped: on a 1 x 1 frame X and Y
            // stay 0 throughout.
            for (int32_t p = 0; p < c.Scale; p += c.Scale / 4)
                SweepStep(c.Style, out, in, s.W, s.H, p, c.Scale);
            EXPECT_EQ(Pixels(SweepStep(c.Style, out, in, s.W, s.H, c.Scale, c.Scale)), Pixels(in));
        }
        // Frames of different sizes and a larger W x H: only the common 40 x 36 is drawn.
        const TBitmap out = SweepFrame(64, 36, false);
        TBitmap in = SweepFrame(40, 50, true);
        // Both scales divide by four, so the last round is exactly at the end of the scale.
        for (int32_t p = 0; p <= c.Scale; p += c.Scale / 4) {
            const TBitmap drawn = SweepStep(c.Style, out, in, 100, 100, p, c.Scale);
            // Columns 40 to 63 lie beyond the incoming frame and must stay outgoing, at the end of
            // the scale too.
            for (int32_t y = 0; y < 36; ++y)
                for (int32_t x = 40; x < 64; ++x)
                    ASSERT_EQ(SweepPixel(drawn, x, y), SweepPixel(out, x, y)) << p << " at " << x << "," << y;
            // Only the finished picture is known in advance for each style; before that the shared
            // area may hold a mixture.
            if (p != c.Scale)
                continue;
            for (int32_t y = 0; y < 36; ++y)
                for (int32_t x = 0; x < 40; ++x)
                    ASSERT_EQ(SweepPixel(drawn, x, y), SweepPixel(in, x, y)) << "at " << x << "," << y;
        }
        // Nothing drawn: sizes not positive, or a frame that is not 32-bit.
        TBitmap same = SweepFrame(64, 36, true);
        // The incoming frame has the display's size and format here, so the width or height passed
        // in is the only reason not to draw.
        for (const TFrameSize s :
             {TFrameSize{0, 36}, TFrameSize{64, 0}, TFrameSize{-5, 36}, TFrameSize{64, -1}})
            EXPECT_EQ(Pixels(SweepStep(c.Style, out, same, s.W, s.H, c.Scale / 2, c.Scale)), Pixels(out));
        TBitmap wrongFormat = SweepFrame(64, 36, true, pf24bit);
        EXPECT_EQ(Pixels(SweepStep(c.Style, out, wrongFormat, 64, 36, c.Scale / 2, c.Scale)), Pixels(out));
        const TBitmap wrongDisplay = SweepFrame(64, 36, false, pf24bit);
        TBitmap drawn(wrongDisplay);
        // Half of the scale, with X and Y at half of 64 x 36. The display is now the 24-bit bitmap
        // and the incoming frame is a valid 32-bit one.
        PSEffects[c.Style].Proc(drawn, same, 64, 36, 32, 18, c.Scale / 2, nullptr);
        // Compares the 192 bytes that 64 pixels of three bytes take; Pixels would read 256 per
        // row.
        for (int32_t y = 0; y < 36; ++y)
            ASSERT_EQ(std::memcmp(drawn.ScanLine(y), wrongDisplay.ScanLine(y), 64 * 3), 0) << y;
    }
}
