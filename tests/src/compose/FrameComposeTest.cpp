// One output frame from its decoded source: the geometry of fitting, covering, cropping and turning,
// the blurred margins, the pan-zoom window, and which frames may skip their colour conversion.
#include "src/compose/FrameCompose.h"
#include "src/compose/FramePlacement.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/BlurredBackground.h"
#include "src/project/VideoItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace
{

// Left half red, right half blue.
std::unique_ptr<TBitmap32> MakeHalves(int W, int H)
{
    auto B = std::make_unique<TBitmap32>(W, H);
    B->FillRectS(0, 0, W / 2, H, Color32(255, 0, 0));
    B->FillRectS(W / 2, 0, W, H, Color32(0, 0, 255));
    return B;
}

bool IsBlack(TColor32 C)
{
    return (C & 0xFFFFFF) == 0;
}

} // namespace

TEST(FrameCompose, Geometry)
{
    TComposeEnv Env;
    TComposeItem Item;
    Item.Kind = 1;
    TBitmap32 E;
    const auto Pic = MakeHalves(640, 480);

    // 1440 x 1080 shown at 16:9: the full composition stretches it to fill 800 x 450.
    const auto HdvP = MakeHalves(1440, 1080);
    const TBitmap32 &Hdv = *HdvP;
    Env.DARInfo = TPoint{16, 9};
    Item.DARInfo = TPoint{16, 9};
    EXPECT_EQ(AspectDelta(Hdv, Item, Env), 270);
    ASSERT_TRUE(ComposeFrame(Hdv, E, Item, Env));
    EXPECT_EQ(E.Width(), 800);
    EXPECT_EQ(E.Height(), 450);
    EXPECT_FALSE(IsBlack(E.Pixel(2, 225)));
    EXPECT_FALSE(IsBlack(E.Pixel(797, 225)));

    // -90 turns like 270: a 640 x 480 picture stands 338 x 450 in the middle.
    TVideoEffectsManager Fx;
    Env.DARInfo = TPoint{1, 1};
    Item.DARInfo = TPoint{0, 0};
    Env.Effects = &Fx;
    TBitmap32 E270, E90m;
    Fx.SetAngleRotate(270);
    ComposeFrame(*Pic, E270, Item, Env);
    Fx.SetAngleRotate(-90);
    if (Fx.AngleRotate() == -90) {
        ComposeFrame(*Pic, E90m, Item, Env);
        EXPECT_EQ(E90m.Pixel(400, 10), E270.Pixel(400, 10));
    }
    EXPECT_TRUE(IsBlack(E270.Pixel(100, 225)));
    EXPECT_FALSE(IsBlack(E270.Pixel(400, 225)));
    Env.Effects = nullptr;

    // Fill covers the frame; fit leaves bars; custom puts the picture in its rectangle.
    Item.PositionInfo.Tp = 0;
    ComposeFrame(*Pic, E, Item, Env);
    EXPECT_FALSE(IsBlack(E.Pixel(1, 1)));
    Item.PositionInfo.Tp = 1;
    ComposeFrame(*Pic, E, Item, Env);
    EXPECT_TRUE(IsBlack(E.Pixel(1, 1)));
    Item.PositionInfo = TPositionInfo{2, 10, 20, 100, 75};
    ComposeFrame(*Pic, E, Item, Env);
    EXPECT_TRUE(IsBlack(E.Pixel(5, 25)));
    EXPECT_EQ(E.Pixel(15, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(IsBlack(E.Pixel(300, 300)));

    // A crop beyond the picture is clipped, never read outside it.
    Item.PositionInfo = TPositionInfo{};
    Item.CropInfo.FApply = true;
    Item.CropInfo.SrcSize = TPoint{640, 480};
    Item.CropInfo.X = 320;
    Item.CropInfo.Y = 0;
    Item.CropInfo.W = 900;
    Item.CropInfo.H = 480;
    ASSERT_TRUE(ComposeFrame(*Pic, E, Item, Env));
    EXPECT_EQ(E.Pixel(400, 225) & 0xFFFFFF, 0x0000FFu);

    // An empty source composes nothing.
    EXPECT_FALSE(ComposeFrame(TBitmap32(), E, Item, Env));
}

TEST(FramePlacement, BlurredMarginsBesideA4To3Picture)
{
    const auto WP = MakeHalves(600, 450);
    const TBitmap32 &W = *WP;
    TBitmap32 E(800, 450);
    E.Clear(0xFF000000);
    TBlurInfo Blur;
    Blur.UseBackgroundBlur = true;
    Blur.BlurScale = 1.0;
    Blur.BlurTransparent = 255;
    EXPECT_TRUE(compose::DrawBlurredMargins(Blur, 1, W, E));
    // Left bar from the red edge, right bar from the blue edge, the picture in the middle.
    const TColor32 L = E.Pixel(50, 225), R = E.Pixel(750, 225), M = E.Pixel(400, 225);
    EXPECT_GT((L >> 16) & 0xFF, 128u);
    EXPECT_LT(L & 0xFF, 64u);
    EXPECT_GT(R & 0xFF, 128u);
    EXPECT_EQ(M & 0xFFFFFF, 0x0000FFu);

    // A picture that fills the frame gets no bars.
    auto Full = MakeHalves(800, 450);
    TBitmap32 E2(800, 450);
    E2.Clear(0xFF000000);
    EXPECT_FALSE(compose::DrawBlurredMargins(Blur, 1, *Full, E2));
    EXPECT_TRUE(IsBlack(E2.Pixel(50, 225)));
    // Nor does a filled or custom placement.
    EXPECT_FALSE(compose::DrawBlurredMargins(Blur, 0, W, E2));
    EXPECT_FALSE(compose::DrawBlurredMargins(Blur, 2, W, E2));
}

TEST(FramePlacement, FitCoverAndCut)
{
    EXPECT_EQ(compose::FitRect(100, 300, Rect(0, 0, 320, 180)), Bounds(130, 0, 60, 180));
    EXPECT_EQ(compose::FitRect(200, 100, Rect(0, 0, 320, 180)), Bounds(0, 10, 320, 160));
    EXPECT_EQ(compose::FitRect(0, 100, Rect(0, 0, 320, 180)), Rect(0, 0, 320, 180));
    EXPECT_EQ(compose::CoverSize(100, 300, 320, 180), (TPoint{320, 960}));
    EXPECT_EQ(compose::CoverSize(400, 100, 320, 180), (TPoint{720, 180}));

    // A cut beyond the picture: clipped to it, or kept whole on black.
    struct TRow {
        const char *Case;
        TRect Area;
        bool Clip;
        TPoint Size;
        TColor32 Right; // the rightmost pixel's colour
    };
    const TRow rows[] = {
        {"inside", Rect(10, 0, 60, 10), true, {50, 10}, 0xFF0000FFu},
        {"beyond, clipped", Rect(60, 0, 120, 10), true, {40, 10}, 0xFF0000FFu},
        {"beyond, padded", Rect(60, 0, 120, 10), false, {60, 10}, 0xFF000000u},
        {"empty, clipped", Rect(10, 0, 10, 10), true, {0, 0}, 0},
        {"empty, padded", Rect(10, 0, 10, 10), false, {100, 10}, 0xFF0000FFu},
    };
    for (const TRow &row : rows) {
        TBitmap32 b(100, 10);
        b.FillRectS(0, 0, 50, 10, Color32(255, 0, 0));
        b.FillRectS(50, 0, 100, 10, Color32(0, 0, 255));
        compose::CutArea(b, row.Area, row.Clip);
        EXPECT_EQ(b.Width(), row.Size.X) << row.Case;
        EXPECT_EQ(b.Height(), row.Size.Y) << row.Case;
        if (!b.Empty()) {
            EXPECT_EQ(b.Pixel(b.Width() - 1, 5), row.Right) << row.Case;
        }
    }
}

TEST(FramePlacement, BackgroundPlacementAndTheWholeFrameExchange)
{
    TBitmap32 target(40, 20);
    target.Clear(0xFF112233u);
    TBitmap32 picture(10, 10);
    picture.Clear(0xFF00FF00u);
    const TColor32 back = compose::BackgroundColour(true, TColor(0x0000FF)); // red in Windows order
    EXPECT_EQ(back, 0xFFFF0000u);
    EXPECT_EQ(compose::BackgroundColour(false, TColor(0x0000FF)), 0xFF000000u);
    // Stretched into its place; the rest is background.
    compose::PlaceOnBackground(target, Rect(10, 0, 30, 20), picture, back);
    EXPECT_EQ(target.Pixel(0, 0), back);
    EXPECT_EQ(target.Pixel(29, 19), 0xFF00FF00u);
    EXPECT_EQ(target.Pixel(35, 10), back);
    // A picture covering the target trades its pixels instead of being copied.
    TBitmap32 whole(40, 20);
    whole.Clear(0xFF0000FFu);
    compose::PlaceOnBackground(target, target.BoundsRect(), whole, back, true);
    EXPECT_EQ(target.Pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(whole.Pixel(5, 5), back);
}

TEST(FramePlacement, PanZoomWindowFollowsTheMotion)
{
    TPanZoomInfo pz;
    pz.TpMotion = mtLinear;
    pz.RectBgn = TFloatRect{0, 0, 1, 1};
    pz.RectEnd = TFloatRect{0.5f, 0.5f, 1, 1};
    pz.TimeBgn = -1;
    pz.Duration = -1;
    // Without a motion time the window moves over the whole clip.
    const TFloatRect mid = compose::PanZoomWindowAt(pz, 2000000, 0, 4000000);
    EXPECT_FLOAT_EQ(mid.Left, 0.25f);
    EXPECT_FLOAT_EQ(mid.Top, 0.25f);
    const TFloatRect after = compose::PanZoomWindowAt(pz, 9000000, 0, 4000000);
    EXPECT_FLOAT_EQ(after.Left, 0.5f);
    // A motion of one second from the clip's second 1 (the clip starting at output 0).
    pz.TimeBgn = 1000;
    pz.Duration = 1000;
    EXPECT_FLOAT_EQ(compose::PanZoomWindowAt(pz, 500000, 0, 4000000).Left, 0.0f);
    EXPECT_FLOAT_EQ(compose::PanZoomWindowAt(pz, 1500000, 0, 4000000).Left, 0.25f);
    pz.Duration = 0;
    EXPECT_FLOAT_EQ(compose::PanZoomWindowAt(pz, 0, 0, 4000000).Left, 0.5f);

    // A 16:9 window in a 4:3 frame takes the frame's width; a tall one its height.
    EXPECT_EQ(compose::PanZoomOutputSize(1600, 900, 640, 480), (TPoint{640, 360}));
    EXPECT_EQ(compose::PanZoomOutputSize(900, 1600, 640, 480), (TPoint{270, 480}));
    // The window drawn: its top-left quarter of a picture with a red top-left quarter is red.
    TBitmap32 source(100, 100);
    source.Clear(0xFF0000FFu);
    source.FillRectS(0, 0, 50, 50, 0xFFFF0000u);
    TBitmap32 out;
    compose::DrawPanZoomFrame(source, TFloatRect{0, 0, 0.5f, 0.5f}, 64, 64, out);
    ASSERT_EQ(out.Width(), 64);
    EXPECT_EQ(out.Pixel(32, 32), 0xFFFF0000u);

    // Zoomed in, a hard edge is sampled linearly into a ramp, as the GPU draws it, whatever the
    // source's own sampling: a decoded frame samples the nearest pixel, a still the draft way.
    TBitmap32 reference;
    compose::DrawPanZoomFrame(source, TFloatRect{0.25f, 0.25f, 0.75f, 0.75f}, 200, 200, reference);
    int32_t ramp = 0;
    for (int32_t x = 90; x < 110; ++x) {
        const uint8_t red = RedComponent(reference.Pixel(x, 20));
        ramp += red > 8 && red < 247 ? 1 : 0;
    }
    EXPECT_GE(ramp, 2) << "the edge is a jump";
    struct TSampling {
        const char *Name;
        std::function<void(TBitmap32 &)> Set;
    };
    for (const TSampling &c : {
             TSampling{"nearest",
                       [](TBitmap32 &B) { B.SetResampler(std::make_unique<TNearestResampler>()); }},
             TSampling{"draft", [](TBitmap32 &B) { B.SetResampler(std::make_unique<TDraftResampler>()); }},
             TSampling{"linear, blended",
                       [](TBitmap32 &B) {
                           B.SetResampler(std::make_unique<TLinearResampler>());
                           B.SetDrawMode(dmBlend);
                       }},
         }) {
        TBitmap32 other, drawn;
        other.Assign(source);
        c.Set(other);
        compose::DrawPanZoomFrame(other, TFloatRect{0.25f, 0.25f, 0.75f, 0.75f}, 200, 200, drawn);
        EXPECT_EQ(std::memcmp(drawn.Bits(), reference.Bits(), 200 * 200 * 4), 0) << c.Name;
    }
}

TEST(FramePlacement, PlainClipFramesSkipTheirColourConversion)
{
    // A 1280 x 720 file frame placed over the whole 1280 x 720 output, untouched: plain.
    const auto plain = [] {
        compose::TPlainFrameFacts f;
        f.FileClip = true;
        f.StandardYuv = true;
        f.Frame = TPoint(1280, 720);
        f.Output = TPoint(1280, 720);
        f.Place = TRect{0, 0, 1280, 720};
        return f;
    };
    struct TRow {
        const char *Case;
        std::function<void(compose::TPlainFrameFacts &)> Set;
        bool Plain;
    };
    for (const TRow &row : {
             TRow{"untouched full frame", [](compose::TPlainFrameFacts &) {}, true},
             TRow{"still or title", [](compose::TPlainFrameFacts &F) { F.FileClip = false; }, false},
             TRow{"pan-zoom", [](compose::TPlainFrameFacts &F) { F.PanZoom = true; }, false},
             TRow{"filters or censors", [](compose::TPlainFrameFacts &F) { F.Filters = true; }, false},
             TRow{"colour correction", [](compose::TPlainFrameFacts &F) { F.ColourCorrection = true; },
                  false},
             TRow{"blurred background", [](compose::TPlainFrameFacts &F) { F.BackgroundBlur = true; }, false},
             TRow{"effects", [](compose::TPlainFrameFacts &F) { F.Effects = true; }, false},
             TRow{"other matrix, range or format",
                  [](compose::TPlainFrameFacts &F) { F.StandardYuv = false; }, false},
             TRow{"smaller than the output", [](compose::TPlainFrameFacts &F) { F.Frame = TPoint(960, 720); },
                  false},
             TRow{"moved off centre",
                  [](compose::TPlainFrameFacts &F) {
                      F.Place = TRect{8, 0, 1288, 720};
                  },
                  false},
             TRow{"stretched over the output",
                  [](compose::TPlainFrameFacts &F) { F.Frame = TPoint(1280, 704); }, false},
             TRow{"empty output",
                  [](compose::TPlainFrameFacts &F) {
                      F.Frame = F.Output = TPoint(0, 0);
                      F.Place = TRect{};
                  },
                  false},
         }) {
        compose::TPlainFrameFacts facts = plain();
        row.Set(facts);
        EXPECT_EQ(compose::PlainClipFrame(facts), row.Plain) << row.Case;
    }
}
