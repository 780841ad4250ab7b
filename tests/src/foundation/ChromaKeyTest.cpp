/*
 * Checks the chroma key from its parts up to whole frames: first the colour conversion, then the
 * alpha worked out from nine neighbours, then frames keyed in place by ApplyChromaKey. The frame
 * tests take their key colour from RGBToYCbCr through GreenKey, so an error in the conversion
 * shows up in them too. Alpha comes from d, the chroma distance to the key divided by 255 and
 * averaged over the 3 by 3 neighbourhood, which tolerance and softness then turn into a value from
 * 0 to 255.
 */
#include "src/foundation/ChromaKey.h"

#include "platform/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(ChromaKey, StudioRangeYCbCr)
{
    struct TCase {
        TColor32 Pixel;
        uint8_t Y, Cb, Cr;
    };
    const TCase cases[] = {
        {Color32(0, 0, 0), 16, 128, 128},
        {Color32(255, 255, 255), 235, 128, 128},
        {Color32(0, 255, 0), 145, 54, 34},
        // Y = 40.5 rounds to even.
        {Color32(0, 0, 250), 40, 238, 110},
    };
    for (const TCase &c : cases) {
        uint8_t y = 0, cb = 0, cr = 0;
        RGBToYCbCr(c.Pixel, y, cb, cr);
        EXPECT_EQ(y, c.Y) << std::hex << c.Pixel;
        EXPECT_EQ(cb, c.Cb) << std::hex << c.Pixel;
        EXPECT_EQ(cr, c.Cr) << std::hex << c.Pixel;
    }
}

TEST(ChromaKey, NeighbourAlpha)
{
    // A hard edge gives 0 up to the tolerance and 255 above it. A soft edge gives (d - Tolerance)
    // / Softness, clipped to 0..1 and scaled to 255: with d = 1/3 and tolerance 0.1, 0.2333 / 0.5
    // = 0.4667, which is 119.
    struct TCase {
        const char *Name;
        int32_t CrOffset; // every neighbour lies this far from the key
        double Tolerance;
        float Softness;
        uint8_t Expected;
    };
    // An offset of 85 on all nine gives d = 1/3.
    const TCase cases[] = {
        {"key colour with no tolerance", 0, 0, 0, 0}, {"hard edge above tolerance", 85, 0.3, 0, 255},
        {"hard edge below tolerance", 85, 0.4, 0, 0}, {"tiny softness is a hard edge", 85, 0.3, 0.0001f, 255},
        {"soft edge", 85, 1.0 / 3 - 0.2, 0.5f, 102},  {"soft edge 0.1", 85, 0.1, 0.5f, 119},
        {"soft edge clipped", 85, 0.5, 0.5f, 0},
    };
    for (const TCase &c : cases) {
        TChromaKeySettings s;
        s.KeyCb = 100;
        s.KeyCr = 60;
        s.Tolerance = c.Tolerance;
        s.Softness = c.Softness;
        uint8_t cb[9], cr[9];
        for (int i = 0; i < 9; ++i) {
            cb[i] = 100;
            cr[i] = uint8_t(60 + c.CrOffset);
        }
        EXPECT_EQ(ChromaKeyNeighbourAlpha(s, cb, cr), c.Expected) << c.Name;
    }
}

// The luma window is left fully open here, so that chroma alone decides unless a test narrows it.
// The key's own luma goes to a scratch variable and is dropped.
TChromaKeySettings GreenKey(double tolerance, float softness)
{
    uint8_t y = 0;
    TChromaKeySettings s;
    RGBToYCbCr(clGreen32, y, s.KeyCb, s.KeyCr);
    s.Tolerance = tolerance;
    s.Softness = softness;
    s.LumaLow = 0;
    s.LumaHigh = 255;
    return s;
}

TEST(ChromaKey, GreenScreen)
{
    // A red square on a green screen.
    TBitmap32 frame(40, 30);
    frame.Clear(clGreen32);
    frame.FillRect(15, 10, 25, 20, Color32(200, 30, 40));
    ApplyChromaKey(frame, GreenKey(0.15, 0.2f));

    EXPECT_EQ(frame.Pixel(0, 0), SetAlpha(clGreen32, 0));
    EXPECT_EQ(frame.Pixel(5, 25), SetAlpha(clGreen32, 0));
    EXPECT_EQ(frame.Pixel(20, 15), Color32(200, 30, 40, 255));
    // The border of the square gets a partial alpha from its mixed neighbourhood, colours untouched.
    const TColor32 edge = frame.Pixel(14, 15);
    // This pixel is itself green, but three of its nine neighbours are red. Red lies about 0.69
    // from the key, so the mean is about 0.23 and the alpha about (0.23 - 0.15) / 0.2 = 0.4 of
    // full.
    EXPECT_EQ(edge & 0x00FFFFFF, clGreen32 & 0x00FFFFFF);
    EXPECT_GT(AlphaComponent(edge), 0);
    EXPECT_LT(AlphaComponent(edge), 255);
}

TEST(ChromaKey, LumaWindowKeepsDarkAndBrightPixels)
{
    TBitmap32 frame(3, 3);
    frame.Clear(clGreen32);
    TChromaKeySettings s = GreenKey(0, 0);
    s.LumaHigh = 140; // green's luma is 145
    ApplyChromaKey(frame, s);
    EXPECT_EQ(frame.Pixel(1, 1), clGreen32);
    // Both limits belong to the window: 145 lets the green be keyed, while a low limit of 146
    // shuts it out again. The last call also shows that alpha is written afresh, since the pixel
    // was already transparent.
    s.LumaHigh = 145;
    ApplyChromaKey(frame, s);
    EXPECT_EQ(AlphaComponent(frame.Pixel(1, 1)), 0);
    s.LumaLow = 146;
    s.LumaHigh = 255;
    ApplyChromaKey(frame, s);
    EXPECT_EQ(AlphaComponent(frame.Pixel(1, 1)), 255);
}

TEST(ChromaKey, EdgesCountOutsideNeighboursAsKey)
{
    // A uniform non-key frame: corners see 4 real neighbours of 9, edges 6, the inside 9.
    TBitmap32 frame(5, 5);
    frame.Clear(Color32(120, 120, 120));
    uint8_t y = 0, cb = 0, cr = 0;
    RGBToYCbCr(Color32(120, 120, 120), y, cb, cr);
    TChromaKeySettings s = GreenKey(0, 0);
    const double d = std::hypot(double(cb) - s.KeyCb, double(cr) - s.KeyCr) / 255;
    // The grey lies about 0.469 from the key, so the tolerance is about 0.261. Corners average
    // 0.208 and vanish; edges average 0.313 and stay.
    s.Tolerance = d * 5 / 9; // between the corners' 4/9 and the edges' 6/9 of the full distance
    ApplyChromaKey(frame, s);
    EXPECT_EQ(AlphaComponent(frame.Pixel(0, 0)), 0);
    EXPECT_EQ(AlphaComponent(frame.Pixel(4, 4)), 0);
    EXPECT_EQ(AlphaComponent(frame.Pixel(2, 0)), 255);
    EXPECT_EQ(AlphaComponent(frame.Pixel(2, 2)), 255);
}

TEST(ChromaKey, SoftnessAboveOneAndChangingFrameSizes)
{
    auto keyed = [](int32_t w, int32_t h, TColor32 c, float softness) {
        TBitmap32 frame(w, h);
        frame.Clear(c);
        ApplyChromaKey(frame, GreenKey(0.1, softness));
        return AlphaComponent(frame.Pixel(w / 2, h / 2));
    };
    const TColor32 olive = Color32(90, 160, 40);
    const uint8_t one = keyed(16, 9, olive, 1);
    EXPECT_GT(one, 0);
    EXPECT_LT(one, 255);
    // Softness is capped at 1. Olive comes out near 53 at softness 1, and dividing by 5 instead
    // would give a much lower alpha.
    EXPECT_EQ(keyed(16, 9, olive, 5), one);
    // Frames of new sizes replace the planes; returning to an earlier size reuses them.
    EXPECT_EQ(keyed(3, 2, clGreen32, 1), 0);
    EXPECT_EQ(keyed(64, 48, clRed32, 0), 255);
    EXPECT_EQ(keyed(16, 9, olive, 1), one);
    TBitmap32 empty;
    ApplyChromaKey(empty, GreenKey(0.1, 1));
    EXPECT_TRUE(empty.Empty());
}

} // namespace
