/*
 * Exercises DrawTransitionStep and CrossFadeWeight, mostly with one-colour frames so that a single
 * wrong pixel is noticed. To see what a style's procedure receives, a test swaps a recording or
 * throwing procedure into a slot of the global PSEffects table, calls DrawTransitionStep and then
 * reads the recorded arguments. Other tests let the real procedures draw and compare the pixels
 * with a blend computed separately or with each other. The table, the last recorded call and the
 * logged lines are globals, so guard objects restore the hooks and tests clear the records before
 * use.
 */
#include "src/effects/TransitionStep.h"
#include "common/TestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/transitions/PSEffects.h"
#include "platform/vcl/Graphics.h"
#include "src/effects/MaskTransition.h"
#include "src/foundation/ProgramConsts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
std::unique_ptr<TBitmap> Solid(int32_t W, int32_t H, uint32_t Colour)
{
    auto b = std::make_unique<TBitmap>();
    // Four bytes per pixel are what the uint32_t row writes below rely on.
    b->SetPixelFormat(pf32bit);
    b->SetSize(W, H);
    for (int32_t y = 0; y < H; ++y)
        std::fill_n(reinterpret_cast<uint32_t *>(b->ScanLine(y)), W, Colour);
    return b;
}

// True when every pixel of the W x H area holds Colour.
bool AreaIs(const TBitmap &B, int32_t W, int32_t H, uint32_t Colour)
{
    for (int32_t y = 0; y < H; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(B.ScanLine(y));
        // Whole pixels are compared, so a change in alpha alone also counts as a difference.
        if (std::any_of(row, row + W, [Colour](uint32_t p) { return p != Colour; }))
            return false;
    }
    return true;
}

// Arguments of the latest call. The pointers serve only for identity checks and own nothing; Count
// tells no call from one or several.
struct TCall {
    int32_t Count = 0;
    TBitmap *Display = nullptr;
    TBitmap *Image = nullptr;
    int32_t W = 0, H = 0, X = 0, Y = 0, Progress = 0;
    TBitmap *Mask = nullptr;
};
// RecordStep is a free function with no object to write to, so its result goes here. Tests reset
// it before drawing.
TCall Recorded;

void RecordStep(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t X, int32_t Y,
                int32_t Progress, TBitmap *Mask)
{
    // Draws nothing, so whatever the frames show afterwards was done by DrawTransitionStep itself.
    Recorded = {Recorded.Count + 1, &Display, &Image, W, H, X, Y, Progress, Mask};
}

void ThrowingStep(TBitmap &, TBitmap &, int32_t, int32_t, int32_t, int32_t, int32_t, TBitmap *)
{
    throw std::runtime_error("bad step");
}

// Puts a procedure into one slot of the table and gives the slot its own back.
class TSlotGuard
{
public:
    TSlotGuard(int32_t Slot, TPSEffectProc Proc) : FSlot(size_t(Slot)), FOld(PSEffects[FSlot].Proc)
    {
        // The mask install must not later overwrite a slot under test.
        InstallMaskTransitions();
        PSEffects[FSlot].Proc = Proc;
    }
    ~TSlotGuard() { PSEffects[FSlot].Proc = FOld; }
    // A copy would put the old procedure back when it is destroyed, while the original guard is
    // still in use.
    TSlotGuard(const TSlotGuard &) = delete;
    TSlotGuard &operator=(const TSlotGuard &) = delete;

private:
    // Must stay declared before FOld: members are initialised in declaration order, and FOld reads
    // PSEffects[FSlot].
    size_t FSlot;
    TPSEffectProc FOld;
};

QStringList SwallowedLines;
class TRecordingSink
{
public:
    // Installing a sink returns the previous one, which the destructor needs. The lambda captures
    // nothing and therefore collects into a global.
    TRecordingSink() : FOld(SetSwallowedExceptionSink([](const QString &L) { SwallowedLines << L; }))
    {
        SwallowedLines.clear();
    }
    ~TRecordingSink() { SetSwallowedExceptionSink(FOld); }
    TRecordingSink(const TRecordingSink &) = delete;
    TRecordingSink &operator=(const TRecordingSink &) = delete;

private:
    TSwallowedExceptionSink FOld;
};

// The two colours differ in red, green and blue, so neither frame can pass for the other.
constexpr uint32_t Old = 0xFF102030u, New = 0xFFC0B0A0u;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(TransitionStep, StepsReachTheirProcedure)
{
    // Untouched and Copied expect no call at all: the target stays as it was, or receives the
    // source. DrawnOnSource means the procedure gets the two bitmaps in swapped roles.
    enum TResult { Untouched, Copied, Drawn, DrawnOnSource };
    const struct {
        // The slot differs from the effect only for numbers without a style, such as 0 and 241,
        // which must land in slot 119.
        int32_t effect, slot;
        double progress;
        int32_t w, h;   // the caller's size
        int32_t sw, sh; // the source frame's size (the target is always 640 x 360)
        TResult result;
        // Position follows the rounded step, not the raw progress: 0.3 of 640 x 360 gives step 30
        // and (192, 108), while 0.004 gives step 0 and X 0 rather than 2. Style 177 counts
        // backwards, so 0.3 becomes step 70 and (448, 252).
        int32_t x, y, step; // what the procedure gets
        bool mask;
    } cases[] = {
        {179, 179, 0.3, 640, 360, 640, 360, Drawn, 192, 108, 60, false}, // 60 of 200 steps
        {180, 180, 0.75, 640, 360, 640, 360, Drawn, 480, 270, 150, false},
        {12, 12, 0.3, 640, 360, 640, 360, Drawn, 192, 108, 30, false},
        {12, 12, 1.0, 640, 360, 640, 360, Copied, 0, 0, 0, false},
        {12, 12, 0.0, 640, 360, 640, 360, Untouched, 0, 0, 0, false},
        {12, 12, 0.004, 640, 360, 640, 360, Drawn, 0, 0, 0, false}, // above 0, rounds to step 0
        {177, 177, 0.0, 640, 360, 640, 360, DrawnOnSource, 640, 360, 100, false},
        {177, 177, 0.3, 640, 360, 640, 360, DrawnOnSource, 448, 252, 70, false},
        {177, 177, 1.0, 640, 360, 640, 360, Copied, 0, 0, 0, false},
        {181, 181, 0.5, 640, 360, 640, 360, Drawn, 320, 180, 50, true},
        {240, 240, 0.5, 640, 360, 640, 360, Drawn, 320, 180, 50, true},
        {0, 119, 0.3, 640, 360, 640, 360, Drawn, 192, 108, 30, false}, // no such style: cross-fade
        {241, 119, 0.3, 640, 360, 640, 360, Drawn, 192, 108, 30, false},
        {12, 12, 0.5, 1000, 900, 320, 180, Drawn, 160, 90, 50, false}, // the common area
        {12, 12, -0.5, 640, 360, 640, 360, Untouched, 0, 0, 0, false},
        {12, 12, NaN, 640, 360, 640, 360, Untouched, 0, 0, 0, false},
        {12, 12, 7.0, 640, 360, 640, 360, Copied, 0, 0, 0, false},
        {12, 12, 1.0, 0, 360, 640, 360, Untouched, 0, 0, 0, false},
        {12, 12, 1.0, 640, -5, 640, 360, Untouched, 0, 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "effect " << c.effect << " progress " << c.progress << " size " << c.w << "x" << c.h);
        // Has to exist before the draw, and being local to the loop it frees the slot again before
        // the next case.
        const TSlotGuard guard(c.slot, &RecordStep);
        Recorded = {};
        auto target = Solid(640, 360, Old);
        auto source = Solid(c.sw, c.sh, New);
        // Left empty, since only its address is compared.
        TBitmap mask;
        DrawTransitionStep(c.progress, *target, *source, c.w, c.h, c.effect, &mask);
        // Drawing is limited to what caller, target and source share: 1000 x 900 with a 320 x 180
        // source gives 320 x 180, and half of that is (160, 90).
        const int32_t w = std::min({c.w, 640, c.sw}), h = std::min({c.h, 360, c.sh});
        switch (c.result) {
        case Untouched:
        case Copied:
            EXPECT_EQ(Recorded.Count, 0);
            // Compares two truths: an Untouched target must be entirely old, a Copied one must not
            // be.
            EXPECT_TRUE(AreaIs(*target, 640, 360, Old) == (c.result == Untouched));
            if (c.result == Copied) {
                EXPECT_TRUE(AreaIs(*target, w, h, New));
            }
            break;
        case Drawn:
        case DrawnOnSource: {
            const bool swapped = c.result == DrawnOnSource;
            ASSERT_EQ(Recorded.Count, 1);
            EXPECT_EQ(Recorded.Display, swapped ? source.get() : target.get());
            EXPECT_EQ(Recorded.Image, swapped ? target.get() : source.get());
            EXPECT_EQ(Recorded.W, w);
            EXPECT_EQ(Recorded.H, h);
            EXPECT_EQ(Recorded.X, c.x);
            EXPECT_EQ(Recorded.Y, c.y);
            EXPECT_EQ(Recorded.Progress, c.step);
            // The mask is passed on only for mask styles; others get null even though the caller
            // supplied one.
            EXPECT_EQ(Recorded.Mask, c.mask ? &mask : nullptr);
            // Style 177 draws on the source, which then goes to the target whole.
            EXPECT_TRUE(AreaIs(*target, 640, 360, swapped ? New : Old));
            break;
        }
        }
    }
}

TEST(TransitionStep, PortraitFramesScaleTheirHeight)
{
    const TSlotGuard guard(12, &RecordStep);
    Recorded = {};
    auto target = Solid(360, 640, Old);
    auto source = Solid(360, 640, New);
    // Width and height are scaled separately: 0.3 x 360 = 108 across and 0.3 x 640 = 192 down.
    DrawTransitionStep(0.3, *target, *source, 360, 640, 12, nullptr);
    ASSERT_EQ(Recorded.Count, 1);
    EXPECT_EQ(Recorded.Y, 192);
    EXPECT_EQ(Recorded.X, 108);
    EXPECT_EQ(Recorded.Progress, 30);
}

TEST(TransitionStep, AThrowingStyleIsLoggedAndGoesNoFurther)
{
    const TSlotGuard guard(12, &ThrowingStep);
    const TRecordingSink sink;
    // The procedure throws before drawing anything, so the target must still be all old at the
    // end.
    auto target = Solid(64, 36, Old);
    auto source = Solid(64, 36, New);
    EXPECT_NO_THROW(DrawTransitionStep(0.3, *target, *source, 64, 36, 12, nullptr));
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(SwallowedLines.size(), 1);
    EXPECT_EQ(SwallowedLines[0], QStringLiteral("PSEffects[NumberEffect].Proc exception (1): bad step"));
    EXPECT_TRUE(AreaIs(*target, 64, 36, Old));
}

TEST(TransitionStep, MaskStylesBlendThroughTheShippedMask)
{
    const QImage picture(testsupport::BinDir() + QStringLiteral("/Transitions/Mask/0.jpg"));
    ASSERT_FALSE(picture.isNull()) << "the shipped mask is missing";
    constexpr int32_t W = 160, H = 90;
    TBitmap mask;
    // Scaling ignores the aspect ratio, which gives the mask exactly one pixel for each frame
    // pixel.
    mask.AssignImage(picture.scaled(W, H).convertToFormat(QImage::Format_RGB32));
    auto image = Solid(W, H, New);
    auto expected = Solid(W, H, Old);
    // The reference is made by calling the blend directly with step 50, which is progress 0.5.
    // Position is passed as 0, 0 here, so the match below also requires that it has no effect on
    // this style.
    MaskTransitionBlend(181, *expected, *image, W, H, 0, 0, 50, &mask);
    // Half way through a real mask some pixels have gone over and some have not.
    ASSERT_FALSE(AreaIs(*expected, W, H, Old));
    ASSERT_FALSE(AreaIs(*expected, W, H, New));

    auto target = Solid(W, H, Old);
    DrawTransitionStep(0.5, *target, *image, W, H, 181, &mask);
    // Compared row by row, because rows need not follow one another in memory.
    for (int32_t y = 0; y < H; ++y)
        ASSERT_EQ(std::memcmp(target->ScanLine(y), expected->ScanLine(y), size_t(W) * 4), 0) << "row " << y;
}

// The 59 picture transitions of the catalogue each draw a step of their own: halfway between two
// fixed frames, no two give the same picture.
TEST(DrawTransitionStep, ThePictureTransitionsOfTheCatalogueDifferPairwise)
{
    constexpr int32_t W = 96, H = 54;
    // Colours vary with both x and y, so moved or stretched content shows; in flat frames it would
    // not. At most x * 2 is 190 and y * 4 is 212, so no channel spills into its neighbour.
    auto frame = [](bool Second) {
        auto b = Solid(W, H, 0);
        for (int32_t y = 0; y < H; ++y) {
            auto *row = reinterpret_cast<uint32_t *>(b->ScanLine(y));
            for (int32_t x = 0; x < W; ++x)
                row[x] = Second ? 0xFF000000u | uint32_t(255 - x * 2) << 16 | uint32_t(y * 4) << 8 | 0x40u
                                : 0xFF000000u | uint32_t(x * 2) << 8 | uint32_t(255 - y * 4);
        }
        return b;
    };
    const auto outgoing = frame(false), incoming = frame(true);
    std::vector<QByteArray> drawn;
    for (int32_t index = 0; index < 59; ++index) {
        // Fresh copies for each style, since a step overwrites the target and may draw on the
        // source too.
        TBitmap target(*outgoing), source(*incoming);
        DrawTransitionStep(0.5, target, source, W, H, TransitionStyleOfIndex(index), nullptr);
        QByteArray pixels;
        // Only the W * 4 visible bytes of a row are gathered, so padding can't make equal pictures
        // look different.
        for (int32_t y = 0; y < H; ++y)
            pixels.append(reinterpret_cast<const char *>(std::as_const(target).ScanLine(y)), W * 4);
        for (size_t other = 0; other < drawn.size(); ++other)
            EXPECT_NE(drawn[other], pixels)
                << "indices " << other << " and " << index << " (styles "
                << TransitionStyleOfIndex(int32_t(other)) << ", " << TransitionStyleOfIndex(index) << ")";
        // Added after the comparison so that a picture never meets itself; 59 pictures make 1711
        // pairs.
        drawn.push_back(pixels);
    }
}

TEST(TransitionStep, CrossFadeWeightsAreTheDrawnBlend)
{
    // Each channel of the drawn cross-fade is the weighted blend the weight gives.
    const int32_t crossFade = PSDefaultStyle;
    // From the first colour to the second, red and blue rise while green falls, so a blend in the
    // wrong direction can't pass.
    const uint32_t from = 0xFF10C040u, to = 0xFFF0209Au;
    // 0.004 and 0.006 lie on either side of half a step in a hundred, as do 0.994 and 0.996 at the
    // far end. The last three are outside 0 to 1 or not a number.
    for (const double progress : {0.0, 0.004, 0.006, 0.25, 0.333, 0.5, 0.777, 0.994, 0.996, 1.0, -0.5, 1.5,
                                  std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(progress);
        // The weight counts in 256ths of the incoming frame: 0 keeps the old colour, 256 gives the
        // new one exactly.
        const int32_t w = CrossFadeWeight(progress, crossFade);
        ASSERT_GE(w, 0);
        ASSERT_LE(w, 256);
        auto target = Solid(64, 36, from);
        auto source = Solid(64, 36, to);
        DrawTransitionStep(progress, *target, *source, 64, 36, crossFade, nullptr);
        uint32_t expected = 0;
        // With a weight of 128, red is (16 x 128 + 240 x 128) >> 8 = 128. Alpha is 255 in both
        // colours and stays 255 at any weight.
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
            expected |= (((a * uint32_t(256 - w) + b * uint32_t(w)) >> 8) & 0xFF) << shift;
        }
        EXPECT_TRUE(AreaIs(*target, 64, 36, expected)) << std::hex << expected;
    }
    EXPECT_EQ(CrossFadeWeight(0.5, 0), CrossFadeWeight(0.5, crossFade)); // out of the table: the default
    // Any other drawing has no single weight.
    for (const int32_t style : {128, 132, 177, 179, PSFirstMaskStyle})
        EXPECT_EQ(CrossFadeWeight(0.5, style), -1) << style;
}

// Nothing in this test draws or installs the mask styles first, so CrossFadeWeight must give the
// right answer unaided. That is fully exercised only when the test runs in a process of its own,
// as TSlotGuard in earlier tests calls InstallMaskTransitions. The first and last mask styles
// stand for the range.
TEST(TransitionStep, AMaskStyleHasNoCrossFadeWeightBeforeAnyStepIsDrawn)
{
    // Asked first in a process (as the export does for its first blended frame), a mask style is
    // still no cross-fade.
    for (const int32_t style : {PSFirstMaskStyle, PSFirstMaskStyle + PSMaskStyleCount - 1})
        EXPECT_EQ(CrossFadeWeight(0.5, style), -1) << style;
}
