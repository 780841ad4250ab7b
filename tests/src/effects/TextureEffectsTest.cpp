/*
 * Checks the effects that lay a picture or noise over the frame, from the blending of single
 * pixels up to whole paints. Pictures are made on the spot in a temporary folder, so results do
 * not depend on shipped textures. Several effects keep a scaled layer or mask between paints,
 * which is why tests paint the same object repeatedly with other sizes, zooms or files. The
 * vignette tests also take the frame number from a manager that serves as a clock, and compare the
 * cached result with a direct blend.
 */
#include "src/effects/TextureEffects.h"

#include "EffectTestSupport.h"
#include "common/TestSupport.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFilters.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A picture file whose left half is Left and right half Right.
QString SavePicture(const testsupport::TempDir &dir, const QString &name, int32_t w, int32_t h, TColor32 Left,
                    TColor32 Right)
{
    // Two flat halves give known colours at the outer columns, whatever scaling does in the
    // middle. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    TBitmap32 b(w, h);
    b.FillRect(0, 0, w / 2, h, Left);
    b.FillRect(w / 2, 0, w, h, Right);
    const QString path = dir.file(name);
    EXPECT_TRUE(SaveBitmap32ToFile(b, path, -1));
    return path;
}

} // namespace

TEST(TexturePixels, BlendSoftLightOverlay)
{
    // The unusual alpha of 99 shows whose alpha the result carries. Foreground replaces it at full
    // weight; a zero weight or a transparent foreground returns B unchanged.
    const TColor32 B = Color32(10, 20, 30, 99);
    EXPECT_EQ(BlendPixelMasterAlpha(Color32(200, 100, 50), B, 255), Color32(200, 100, 50));
    EXPECT_EQ(BlendPixelMasterAlpha(Color32(200, 100, 50), B, 0), B);
    EXPECT_EQ(BlendPixelMasterAlpha(Color32(255, 255, 255, 0), B, 255), B);
    // M 128: weight 128; round(128 x 255 / 255) + round(127 x 10 / 255) = 128 + 5; alpha stays.
    EXPECT_EQ(BlendPixelMasterAlpha(clWhite32, B, 128), Color32(133, 138, 143, 99));

    const struct {
        uint8_t f, b, want;
    } soft[] = {{0, 100, 39}, {255, 100, 159}, {128, 100, 99}, {0, 255, 255}, {255, 0, 0}, {200, 255, 255}};
    // A background of 0 or 255 stays put under any foreground in the table, while 100 moves down
    // to 39 or up to 159.
    for (const auto &c : soft)
        EXPECT_EQ(SoftLightChannel(c.f, c.b), c.want) << int(c.f) << "," << int(c.b);
    EXPECT_EQ(SoftLightPixel(Color32(0, 0, 0, 1), Color32(100, 100, 100, 7)), Color32(39, 39, 39, 7));
    // The background picks the branch: 100 x 100 >> 7 = 78 for the dark one, and 255 - (155 x 55
    // >> 7) = 255 - 66 = 189 for 200. Alpha 5 is the background's.
    EXPECT_EQ(OverlayPixel(Color32(100, 100, 0, 0), Color32(100, 200, 0, 5)), Color32(78, 189, 0, 5));
}

TEST(MaskEffect, InnerOperationsOverLayer)
{
    testsupport::TempDir dir;
    const QString black = SavePicture(dir, "black.png", 4, 4, clBlack32, clBlack32);
    // The half-alpha row follows the blend above: white at weight 128 over 10 gives 128 + 5 = 133.
    // The wanted colours are opaque although the frame starts with alpha 40.
    const struct {
        int32_t op, alpha;
        TColor32 want;
    } cases[] = {
        {0, 255, Color32(10, 20, 30)},    // add with black leaves the frame
        {2, 255, Color32(10, 20, 30)},    // screen with black as well
        {5, 255, clWhite32},              // unknown operations give white
        {5, 128, Color32(133, 138, 143)}, // half the master alpha
        {1, 255, Color32(0, 1, 3)},       // soft light with black darkens
    };
    for (const auto &c : cases) {
        // A new effect per row, so no layer from the previous operation can be reused.
        TNewCoolMaskEffect m;
        m.SetEffImage(black);
        m.SetInsideMaskEffectIndex(c.op);
        m.SetMasterAlpha(c.alpha);
        auto f = SolidFrame(6, 4, Color32(10, 20, 30, 40));
        m.OnPaint32(*f);
        EXPECT_EQ(f->Pixel(2, 2), c.want) << c.op << "/" << c.alpha;
        // The picture is 4 wide, so a width of 6 shows that the layer was fitted to the frame.
        EXPECT_EQ(m.FEffectLayer->Width(), 6);
    }
    TNewCoolMaskEffect missing;
    // A missing file must leave the frame alone, its alpha of 4 included.
    missing.SetEffImage(dir.file("none.jpg"));
    auto f = SolidFrame(3, 3, Color32(1, 2, 3, 4));
    missing.OnPaint32(*f);
    EXPECT_EQ(f->Pixel(1, 1), Color32(1, 2, 3, 4));

    // Stored form: reader defaults and re-rooting below the mask folder.
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TElementDocXML *e = xml.AddElementXML("TNewCoolMaskEffect", root);
    // Everything before NewMask is dropped, so even the other folder name, Textures, comes back as
    // EffTextures below the program folder.
    xml.WriteString(e, "EffImage", "C:\\X\\Data\\Textures\\NewMask\\All\\3.jpg");
    TNewCoolMaskEffect l;
    l.LoadFromXML(xml, root);
    EXPECT_TRUE(l.Enabled);
    EXPECT_EQ(l.FInsideMaskEffectIndex, 2);
    EXPECT_EQ(l.FFitImageTypeH, 0);
    EXPECT_EQ(l.EffImage(), ProgramFolder + "Data/EffTextures/NewMask/All/3.jpg");
}

TEST(LightEffect, GeometryAndScreenBlend)
{
    TNewCoolLightEffect l;
    EXPECT_EQ(l.FMaskSaturation, 50);
    l.SetMaskZoom(200);
    // Zoom is a percentage about the centre: 200 makes 1920 into 3840, so the left edge is (1920 -
    // 3840) / 2 = -960.
    EXPECT_EQ(l.ZoomRect(1920, 1080), (TRect{-960, -540, 2880, 1620}));
    l.SetMaskZoom(50);
    EXPECT_EQ(l.ZoomRect(1920, 1080), (TRect{480, 270, 1440, 810}));
    l.SetSecureSize(50);
    // Depends on the zoom of 50 set before: half of 1000 is 500, and the secure size takes half of
    // that, 250, centred from 375 to 625.
    EXPECT_EQ(l.SecureRect(1000, 500), (TRect{375, 125, 625, 375}));

    testsupport::TempDir dir;
    l.SetEffImage(SavePicture(dir, "leak.png", 2, 1, clWhite32, clBlack32));
    l.SetMaskZoom(100);
    l.SetMaskSaturation(0);
    auto f = SolidFrame(8, 4, Color32(60, 70, 80));
    l.OnPaint32(*f);
    ASSERT_EQ(l.FLightBitmap->Width(), 8);
    // The white half stretches over the left of the frame, and screening with white gives white.
    EXPECT_EQ(f->Pixel(0, 1), clWhite32);
    EXPECT_EQ(f->Pixel(7, 1), Color32(60, 70, 80)); // black leaves the frame under screen

    // Half the zoom: the layer outside the centred rectangle is black.
    l.SetMaskZoom(50);
    // On 8 x 4 the half-size rectangle is (2, 1) to (6, 3): pixel (0, 0) lies outside it, and (2,
    // 1) is its first pixel.
    auto g = SolidFrame(8, 4, Color32(60, 70, 80));
    l.OnPaint32(*g);
    EXPECT_EQ(g->Pixel(0, 0), Color32(60, 70, 80));
    EXPECT_EQ(g->Pixel(2, 1), clWhite32);

    // The layer of the previous picture must not be painted once the new file cannot be found.
    l.SetEffImage(dir.file("none.jpg"));
    auto h = SolidFrame(2, 2, Color32(1, 2, 3, 9));
    l.OnPaint32(*h);
    EXPECT_EQ(h->Pixel(0, 0), Color32(1, 2, 3, 9));
}

TEST(VignetteEffect, MaskDarkensByLuminance)
{
    testsupport::TempDir dir;
    TVignetteEffect v;
    EXPECT_EQ(v.FMasterAlpha, 140);
    auto f = SolidFrame(8, 4, Color32(200, 200, 200));
    v.OnPaint32(*f); // "0" names no file: nothing happens
    EXPECT_EQ(f->Pixel(0, 0), Color32(200, 200, 200));

    // The mask works by brightness: at full opacity its black half turns the frame black and its
    // white half changes nothing.
    v.SetMaskFile(SavePicture(dir, "m.png", 8, 4, clBlack32, clWhite32));
    v.SetScale(100);
    v.SetOpacity(255);
    v.OnPaint32(*f);
    EXPECT_EQ(f->Pixel(0, 0), clBlack32);
    EXPECT_EQ(f->Pixel(7, 0), Color32(200, 200, 200));

    // Stored paths keep only one-character names, found in the vignette folder.
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TElementDocXML *e = xml.AddElementXML("TVignetteEffect", root);
    // Folder and extension are both dropped: just the "2" counts, and it comes back as a .jpg.
    xml.WriteString(e, "F", "D:\\elsewhere\\2.png");
    TVignetteEffect l;
    l.LoadFromXML(xml, root);
    EXPECT_EQ(l.MaskFile(), ProgramFolder + "Resources/Vignette/2.jpg");
    EXPECT_EQ(l.FOpacity, 255);
    EXPECT_EQ(l.FScale, 100);
    EXPECT_EQ(l.FSmoothScale, 3);
    EXPECT_DOUBLE_EQ(l.FDeltaI, 1.25);
}

TEST(VignetteEffect, CachedWeightsMatchMaskBlend)
{
    testsupport::TempDir dir;
    // The three channels run differently, so an error in their weighting into brightness shows. x
    // times y reaches 31 x 15 = 465 and wraps in the 8-bit cast, which adds jumps to the slope.
    TBitmap32 grad(32, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x)
            grad.SetPixel(x, y, Color32(uint8_t(x * 8), uint8_t(y * 16), uint8_t(x * y)));
    ASSERT_TRUE(SaveBitmap32ToFile(grad, dir.file("g.png"), -1));
    for (int32_t opacity : {255, 200, 300, 0}) {
        TVignetteEffect v;
        v.SetMaskFile(dir.file("g.png"));
        v.SetScale(100);
        v.FOpacity = opacity; // stored values arrive without clamping
        auto f = PatternFrame(32, 16);
        v.OnPaint32(*f);
        auto ref = PatternFrame(32, 16);
        // Must follow the paint, which prepares v.Mask for the frame. The reference clamps the
        // opacity itself, so 300 has to look like 255.
        BlendColorByMask(ref.get(), v.Mask.get(), SetAlpha(clBlack32, uint8_t(std::clamp(opacity, 0, 255))),
                         true);
        for (int32_t i = 0; i < 32 * 16; ++i)
            ASSERT_EQ(f->Bits()[i], ref->Bits()[i]) << opacity << " at " << i;
    }
}

TEST(VignetteEffect, PulseFollowsFrameNumber)
{
    testsupport::TempDir dir;
    // Serves as a clock and nothing more: position 120000 at 40000 per frame is frame 3. Being
    // declared before the effect that points to it, it also outlives it.
    TVideoEffectsManager clock;
    clock.FFrameDuration = 40000;
    TVignetteEffect v;
    v.FVideoEffectsManager = &clock;
    v.SetMaskFile(SavePicture(dir, "m.png", 4, 4, clWhite32, clWhite32));
    v.SetDinamicScale(true);
    EXPECT_TRUE(v.isDinamic_);
    v.SetSmoothScale(3);
    // Rises by 1.25 per frame, is cut from 10 to 9 at the top, then falls by the same step and is
    // cut at 0, so the way back passes other values than the way up.
    const double want[] = {0, 1.25, 2.5, 3.75, 5, 6.25, 7.5, 8.75, 9, 7.75, 6.5, 5.25, 4, 2.75, 1.5, 0.25, 0};
    for (int32_t frame = 0; frame < 17; ++frame) {
        clock.FCurrentPTS = frame * 40000;
        auto f = SolidFrame(4, 4, clWhite32);
        v.OnPaint32(*f);
        EXPECT_DOUBLE_EQ(v.FCnt, want[frame]) << frame;
    }
    v.SetSmoothScale(9);
    // The larger smooth scale steps by 5: 0, 5, then 10 cut to 9, then 4.
    const double five[] = {0, 5, 9, 4};
    for (int32_t frame = 0; frame < 4; ++frame) {
        clock.FCurrentPTS = frame * 40000;
        auto f = SolidFrame(4, 4, clWhite32);
        v.OnPaint32(*f);
        EXPECT_DOUBLE_EQ(v.FCnt, five[frame]) << frame;
    }
}

TEST(FilmGrain, NoiseRangesAndMaskTurning)
{
    // Strength 75 draws 0 to 74 and shifts it by 75 / 2 = 37: down in the plain case, giving 91 to
    // 165, and up in the raised one, giving 165 to 239.
    const struct {
        bool raised;
        int32_t lo, hi;
    } ranges[] = {{false, 128 - 37, 128 + 37}, {true, 128 + 37, 128 + 111}};
    for (const auto &r : ranges) {
        TBitmap32 b(64, 64);
        b.Clear(Gray32(128, 9));
        AddNoiseToBitmap(b, 75, r.raised);
        int32_t lo = 255, hi = 0;
        for (int32_t i = 0; i < 64 * 64; ++i) {
            const TColor32 p = b.Bits()[i];
            ASSERT_EQ(RedComponent(p), BlueComponent(p));
            ASSERT_EQ(AlphaComponent(p), 9);
            lo = std::min<int32_t>(lo, RedComponent(p));
            hi = std::max<int32_t>(hi, RedComponent(p));
        }
        EXPECT_GE(lo, r.lo);
        EXPECT_LE(hi, r.hi);
        // 75 values can span at most 74. The bound of 60 relies on chance, but 4096 draws make a
        // narrower spread practically impossible.
        EXPECT_LT(hi - lo, 75);
        EXPECT_GT(hi - lo, 60);
    }
    TBitmap32 wrap(1, 1);
    wrap.Clear(Gray32(250));
    AddNoiseToBitmap(wrap, 1, true); // adds exactly 0 + 1 / 2 = 0
    EXPECT_EQ(wrap.Pixel(0, 0), Gray32(250));
    AddNoiseToBitmap(wrap, 20, true); // 10..29 more: passes 255 and wraps
    // From 250, adding 10 to 29 gives 260 to 279, which wraps to 4 to 23.
    EXPECT_LT(RedComponent(wrap.Pixel(0, 0)), 30);

    testsupport::TempDir dir;
    TPhotoNoise_Effect g;
    g.PHNType = phnMask;
    auto f = SolidFrame(4, 2, Color32(5, 5, 5, 3));
    g.OnPaint32(*f); // no grain picture: only made opaque
    EXPECT_EQ(f->Pixel(0, 0), Color32(5, 5, 5));
    // Wider than high, so the portrait frame that follows forces a quarter turn from 6 x 2 to 2 x
    // 6.
    g.SetMaskFile(SavePicture(dir, "grain.png", 6, 2, Gray32(128), Gray32(128)));
    ASSERT_EQ(g.FMaskImage->Width(), 6);
    auto portrait = SolidFrame(2, 4, Gray32(100));
    g.OnPaint32(*portrait);
    EXPECT_EQ(g.FMaskImage->Width(), 2);
    // Painting the same shape again must not turn the mask a second time.
    g.OnPaint32(*portrait);
    EXPECT_EQ(g.FMaskImage->Width(), 2); // stays turned
    auto landscape = SolidFrame(4, 2, Gray32(100));
    g.OnPaint32(*landscape);
    EXPECT_EQ(g.FMaskImage->Width(), 6);
    // Overlay of grey 128 over 100: (128 x 100) >> 7 = 100, so the frame keeps its level.
    EXPECT_EQ(landscape->Pixel(1, 1), Gray32(100));

    // Uses the type a new effect starts with and no mask file; a frame with alpha 0 still comes
    // out opaque.
    TPhotoNoise_Effect fast;
    auto n = SolidFrame(16, 16, Gray32(128, 0));
    fast.OnPaint32(*n);
    EXPECT_EQ(AlphaComponent(n->Pixel(3, 3)), 255);
}
