/*
 * Pins layer blending to exact bytes at two levels. The pixel tests call BlendRenderOperation,
 * which overwrites its base argument, so each case builds a fresh base and compares it whole,
 * alpha included. The merge tests go through MergeBitmap32Layers, where opacity, top alpha, row
 * number and bitmap sizes also count. Size handling depends on the calling thread: the main thread
 * stretches the top to the base, a worker leaves it as it is.
 */
#include "src/foundation/LayerMerging.h"

#include "platform/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TColor32 Grey(uint8_t v, uint8_t a = 255)
{
    return Color32(v, v, v, a);
}

struct TModeCase {
    uint8_t Mode;
    uint8_t Expected; // every channel of base grey 200 under top grey 100
};

TEST(LayerMerging, ChannelModesOnGreyPair)
{
    // Some rows are easy to check by hand: ielNegation is 255 - |255 - 300| = 210, ielScreen is
    // 200 + 100 - 78.4 = 221.6, and ielGlow is 100 x 100 / 55 = 181.8. The last two are expected
    // as 221 and 181, so rounding to nearest would break them.
    const TModeCase cases[] = {
        {ielNormal, 100},
        {ielAdd, 255},
        {ielSub, 100},
        {ielDiv, 2},
        {ielMul, 78},
        {ielOR, 236},
        {ielAND, 64},
        {ielXOR, 172},
        {ielMAX, 200},
        {ielMIN, 100},
        {ielAverage, 150},
        {ielScreen, 221},
        {ielNegation, 210},
        {ielExclusion, 144},
        {ielOverlay, 189},
        {ielHardLight, 156},
        {ielSoftLight, 190},
        {ielXFader, 190},
        {ielColorEdge, 255},
        {ielColorBurn, 115},
        {ielInverseColorDodge, 255},
        {ielInverseColorBurn, 57},
        {ielSoftDodge, 156},
        {ielSoftBurn, 185},
        {ielReflect, 255},
        {ielGlow, 181},
        {ielFreeze, 225},
        {ielEat, 135},
        {ielSubtractive, 44},
        {ielInterpolation, 157},
        {ielStamp, 144},
    };
    for (const TModeCase &c : cases) {
        // The two alphas differ (77 and 9) so that a top alpha leaking into the base would fail
        // the comparison.
        TColor32 base = Grey(200, 77);
        BlendRenderOperation(Grey(100, 9), base, c.Mode, 0);
        EXPECT_EQ(base, Grey(c.Expected, 77)) << "mode " << int(c.Mode);
    }
}

TEST(LayerMerging, ByteEdgesOfChannelModes)
{
    struct TEdge {
        uint8_t Mode, B, T, Expected;
    };
    // Many rows sit where the mode's customary divisor is zero, such as top 0 for ielDiv or top
    // 255 for ielReflect. Others leave the byte range: ielSubtractive gives 10 + 10 - 256,
    // expected as 0. For ielExclusion, 510 less 65025 / 128 (cut to 508) leaves 2, not 0.
    const TEdge cases[] = {
        {ielNegation, 200, 200, 110},
        {ielExclusion, 255, 255, 2},
        {ielInterpolation, 255, 255, 255},
        {ielInterpolation, 0, 0, 0},
        {ielDiv, 50, 0, 50},
        {ielColorEdge, 10, 255, 255},
        {ielColorBurn, 10, 0, 0},
        {ielInverseColorDodge, 255, 7, 255},
        {ielInverseColorBurn, 0, 7, 0},
        {ielSoftDodge, 100, 200, 185},
        {ielSoftDodge, 0, 255, 255},
        {ielSoftBurn, 255, 0, 255},
        {ielReflect, 10, 255, 255},
        {ielGlow, 255, 10, 255},
        {ielFreeze, 10, 0, 0},
        {ielEat, 0, 10, 0},
        {ielSubtractive, 10, 10, 0},
        {ielStamp, 255, 255, 255},
    };
    for (const TEdge &c : cases) {
        TColor32 base = Grey(c.B);
        BlendRenderOperation(Grey(c.T), base, c.Mode, 0);
        EXPECT_EQ(base, Grey(c.Expected)) << "mode " << int(c.Mode) << " b " << int(c.B) << " t " << int(c.T);
    }
}

TEST(LayerMerging, ColourModesOnColouredPair)
{
    const TColor32 base = Color32(200, 50, 100, 33);
    const TColor32 top = Color32(30, 180, 120, 0);
    struct TColourCase {
        uint8_t Mode;
        int32_t Row;
        TColor32 Expected;
    };
    // ielHue keeps the base's extremes 50 and 200 but places them by the top's hue: the top's blue
    // lies (120 - 30) / 150 = 0.6 up its span, so blue becomes 50 + 0.6 x 150 = 140. The
    // interlaced modes take the top only on rows of their own parity. Modes 43 and 255 leave the
    // base unchanged.
    const TColourCase cases[] = {
        {ielRed, 0, Color32(30, 50, 100, 33)},
        {ielGreen, 0, Color32(200, 180, 100, 33)},
        {ielBlue, 0, Color32(200, 50, 120, 33)},
        {ielHue, 0, Color32(50, 200, 140, 33)},
        {ielSaturation, 0, Color32(214, 36, 95, 33)},
        {ielColor, 0, Color32(36, 214, 143, 33)},
        {ielLuminosity, 0, Color32(168, 42, 84, 33)},
        {ielStereoBW, 0, Color32(85, 143, 143, 33)},
        {ielStereoColor, 0, Color32(200, 180, 120, 33)},
        {ielStereoColorDubois, 0, Color32(117, 130, 120, 33)},
        {ielStereoEven, 0, Color32(30, 180, 120, 33)},
        {ielStereoEven, 1, base},
        {ielStereoOdd, 0, base},
        {ielStereoOdd, 3, Color32(30, 180, 120, 33)},
        {43, 0, base},
        {255, 0, base},
    };
    for (const TColourCase &c : cases) {
        TColor32 b = base;
        BlendRenderOperation(top, b, c.Mode, c.Row);
        EXPECT_EQ(b, c.Expected) << "mode " << int(c.Mode) << " row " << c.Row;
    }
}

TEST(LayerMerging, HslRoundTripAndGreys)
{
    double h = 0, s = 0, l = 0;
    RGBToHSL(Color32(255, 0, 0), h, s, l);
    EXPECT_DOUBLE_EQ(h, 0);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(l, 0.5);
    RGBToHSL(Color32(0, 0, 255), h, s, l);
    // Hue is a fraction of a full turn, so blue at 240 degrees is 2/3.
    EXPECT_NEAR(h, 2.0 / 3, 1e-12);
    RGBToHSL(Grey(128), h, s, l);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(HSLToRGB(0.3, 0, 128 / 255.0), Color32(128, 128, 128, 0));
    // Out-of-range inputs are wrapped or limited rather than producing stray bytes.
    EXPECT_EQ(HSLToRGB(-0.5, 2, 0.5), HSLToRGB(0.5, 1, 0.5));
    // HSLToRGB returns alpha 0, so the mask strips the alpha from c before comparing.
    for (const TColor32 c : {Color32(12, 200, 99), Color32(250, 250, 1), Color32(3, 4, 5)}) {
        RGBToHSL(c, h, s, l);
        EXPECT_EQ(HSLToRGB(h, s, l), c & 0x00FFFFFF);
    }
    EXPECT_EQ(InterpolationTable()[0], 0);
    // This ties in with the ielInterpolation edge row 255, 255: two entries of 128 add up to 256,
    // and the byte expected there is 255.
    EXPECT_EQ(InterpolationTable()[255], 128);
}

// One pixel merged through MergeBitmap32Layers.
TColor32 MergeOne(TColor32 base, TColor32 top, uint8_t mode, int32_t opacity)
{
    // The result starts empty, so the merge has to size it before its pixel can be read.
    TBitmap32 b(1, 1), t(1, 1), r;
    b.SetPixel(0, 0, base);
    t.SetPixel(0, 0, top);
    MergeBitmap32Layers(b, t, r, mode, opacity, clBlack32, false);
    return r.Pixel(0, 0);
}

TEST(LayerMerging, MergeWithOpacity)
{
    struct TMergeCase {
        const char *Name;
        TColor32 Base, Top;
        uint8_t Mode;
        int32_t Opacity;
        TColor32 Expected;
    };
    // The negative-opacity row uses ielAdd because any blending would lift grey 200 to 255. Over a
    // base of alpha 0, the result alpha is 128 whether that limit comes from the top or from the
    // opacity.
    const TMergeCase cases[] = {
        {"opacity 0 keeps the base", Grey(200), Grey(100), ielNormal, 0, Grey(200)},
        {"negative opacity is 0", Grey(200, 90), Grey(100), ielAdd, -5, Grey(200, 90)},
        {"full top replaces", Grey(200), Color32(1, 2, 3), ielNormal, 255, Color32(1, 2, 3)},
        {"opacity above 255 is 255", Grey(200), Color32(1, 2, 3, 255), ielNormal, 300, Color32(1, 2, 3)},
        {"top alpha caps", Grey(200, 0), Color32(10, 20, 30, 128), ielNormal, 255, Color32(10, 20, 30, 128)},
        {"opacity caps", Grey(200, 0), Color32(10, 20, 30, 255), ielNormal, 128, Color32(10, 20, 30, 128)},
        // (128 x 78 + 127 x 200) / 255 = 138.76
        {"half opacity over opaque", Grey(200), Grey(100), ielMul, 128, Grey(139)},
        {"both transparent keep the blend", Grey(200, 0), Grey(100, 0), ielAdd, 255, Grey(255, 0)},
        {"unknown mode keeps the base colour", Grey(200, 0), Grey(100, 128), 50, 255, Grey(200, 128)},
    };
    for (const TMergeCase &c : cases)
        EXPECT_EQ(MergeOne(c.Base, c.Top, c.Mode, c.Opacity), c.Expected) << c.Name;
}

TEST(LayerMerging, ResultMayBeTheBaseAndRowsCountForInterlacing)
{
    TBitmap32 frame(3, 4), overlay(3, 4);
    frame.Clear(Grey(10));
    overlay.Clear(Grey(250));
    // The frame is both base and result, so a merge that cleared or resized its result first would
    // lose the odd rows, which must stay at 10.
    MergeBitmap32Layers(frame, overlay, frame, ielStereoEven, 255, clBlack32, false);
    for (int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(frame.Pixel(1, y), Grey(y % 2 == 0 ? 250 : 10)) << "row " << y;
}

TEST(LayerMerging, TopOfAnotherSizeIsStretchedOnTheMainThread)
{
    TBitmap32 base(8, 6), top(2, 3), result;
    base.Clear(Grey(0));
    top.Clear(Grey(90));
    MergeBitmap32Layers(base, top, result, ielNormal, 255, clBlack32, false);
    // The caller's top bitmap is itself changed to the base size, not a stretched copy.
    EXPECT_EQ(top.Width(), 8);
    EXPECT_EQ(top.Height(), 6);
    ASSERT_EQ(result.Width(), 8);
    ASSERT_EQ(result.Height(), 6);
    EXPECT_EQ(result.Pixel(4, 3), Grey(90));
    EXPECT_EQ(result.Pixel(7, 5), Grey(90));

    TBitmap32 none, noTop;
    // The result still holds the 8 x 6 picture here, so two empty inputs must actively empty it.
    MergeBitmap32Layers(none, noTop, result, ielDiv, 255, clBlack32, false);
    EXPECT_TRUE(result.Empty());
}

TEST(LayerMerging, WorkerThreadWithUnequalSizesStaysInsideTheBitmaps)
{
    // Off the main thread nothing is resized: the smaller top covers only its own area.
    TBitmap32 base(6, 4), top(3, 5), result(6, 4);
    base.Clear(Grey(40));
    top.Clear(Grey(220));
    // The result was created at 6 x 4 beforehand, since the worker does not resize. The lambda
    // captures by reference, so join must come before the bitmaps are read.
    std::thread worker([&] { MergeBitmap32Layers(base, top, result, ielNormal, 255, clBlack32, false); });
    worker.join();
    EXPECT_EQ(top.Width(), 3);
    EXPECT_EQ(result.Width(), 6);
    EXPECT_EQ(result.Height(), 4);
    // Columns 0 to 2 lie under the top; column 3 is the first to keep the base. The top's fifth
    // row has no counterpart in the base.
    EXPECT_EQ(result.Pixel(2, 3), Grey(220));
    EXPECT_EQ(result.Pixel(3, 0), Grey(40));
    EXPECT_EQ(result.Pixel(5, 3), Grey(40));
}

} // namespace
