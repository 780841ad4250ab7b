/*
 * Builds the preset catalogue that ships with the program and checks the installed copy of it. A
 * disabled test puts effect chains together in a TVideoEffectsManager and saves one .eff file per
 * preset; the other ShippedData tests read the installed files below testsupport::BinDir(), so a
 * changed preset reaches them once it has been written out and put there. GraphSlot serves both
 * sides: it places curve points when a preset is written and judges them when it is loaded.
 * ProgramFolder and AppDataFolder are globals that decide where relative paths lead, so tests that
 * redirect them restore the old value. The last test checks that a stack of three effects survives
 * being stored as a string.
 */
#include "src/effects/VideoEffectsManager.h"

#include "EffectTestSupport.h"
#include "common/TestSupport.h"
#include "platform/gr32/Curves.h"
#include "platform/rtl/StringList.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace
{

// Points the program folder somewhere for the life of the object.
class TProgramFolder
{
public:
    // The initialiser list copies the old folder before the body overwrites it, which gives the
    // destructor something to put back.
    explicit TProgramFolder(const QString &f) : FSaved(ProgramFolder) { ProgramFolder = f; }
    // Runs on every way out of the scope, also when a failed ASSERT returns from the test early,
    // so later tests do not inherit the folder.
    ~TProgramFolder() { ProgramFolder = FSaved; }
    // A copy would restore the same folder a second time, at a moment of its own, and could undo a
    // newer setting.
    TProgramFolder(const TProgramFolder &) = delete;
    TProgramFolder &operator=(const TProgramFolder &) = delete;

private:
    // Folder in force before this object; nested objects unwind in reverse order and so end at the
    // first value.
    QString FSaved;
};

// Creates an effect, switches it on, appends it to the manager and returns it for further
// settings. T must be the class that CreateEffByType makes for this type, since the static_cast
// checks nothing.
template <class T> T *Add(TVideoEffectsManager &m, TEffTypes type)
{
    auto *e = static_cast<T *>(m.CreateEffByType(type));
    // EveryPresetLoadsPaintsAndKeepsItsForm expects the effects of a loaded preset to be enabled,
    // so the flag must be set before the preset is saved.
    e->Enabled = true;
    // The order of Add calls becomes the index order of the stack: the round-trip test adds sepia,
    // curves and BCSH and finds them at 0, 1 and 2.
    m.AddImageEffect(e);
    return e;
}

// The slot the curves graph gives a point at level x: the editors find and drag it there.
int32_t GraphSlot(int32_t x)
{
    // Rounds to the nearest multiple of 16: level 64 gives 72 / 16 = 4, level 128 gives 8 and
    // level 255 gives 263 / 16 = 16. Levels 0 to 255 thus fall into slots 0 to 16.
    return (x + 8) / 16;
}

// Smooth curve of one channel through the given points, each in its graph slot.
void SetCurve(TCurves &c, int32_t channel, std::initializer_list<std::pair<int32_t, int32_t>> points)
{
    // Works on a curves tool and copies the result back. The tool's constructor wants a bitmap,
    // but no picture is involved here, so it gets an empty one.
    TBitmap32 none;
    TGimpCurvesTool32 tool(&none);
    // Starting from the caller's curves keeps the other channels: "warm" sets channel 1 and then
    // channel 3 on the same object, and the second call must not lose the first.
    CopyCurves(c, tool.f_curves);
    // Clears just this channel, so no point of an earlier shape remains between the new ones.
    CurvesChannelReset(tool.f_curves, channel);
    for (const auto &[x, y] : points) {
        // The slot comes from the level and not from the place in the list, so the points may be
        // given in any order. Two levels that round to the same slot overwrite each other, for
        // example 60 and 64, which both give 4.
        tool.f_curves.points[channel][GraphSlot(x)][0] = x;
        tool.f_curves.points[channel][GraphSlot(x)][1] = y;
    }
    // Turns the points into the table of 256 output levels. It must run after the last point is
    // set and before the copy back, or the caller would get new points with an old table.
    tool.curves_calculate_curve(channel);
    CopyCurves(tool.f_curves, c);
}

// A curves effect whose curves the preset sets: the editors open on them instead of straight lines.
TCurvesEffect *AddCurves(TVideoEffectsManager &m)
{
    auto *c = Add<TCurvesEffect>(m, eftCurvesEffect);
    c->FPreload = true;
    return c;
}

} // namespace

// Writes the shipped presets; run by scripts/make-effect-data, not by the test suite. Paths are
// stored relative to the program folder and re-rooted when a preset loads. Folder names sort in
// the order the effects page shows the categories; file names are the keys of "Names.dat".
TEST(ShippedData, DISABLED_WritePresets)
{
    // GoogleTest skips a DISABLED_ test unless --gtest_also_run_disabled_tests is given. The
    // variable names the output folder, and without it the test ends here, before any path is
    // built.
    const char *out = std::getenv("QV_WRITE_PRESETS_TO");
    ASSERT_NE(out, nullptr);
    TProgramFolder folder("");
    // Saves one preset from a manager of its own, so no effect of the preset before can slip in.
    // Category "01_Retro" and name "old_film" give 01_Retro/old_film.eff below the output folder.
    auto write = [&](const QString &category, const QString &name, auto &&build) {
        TVideoEffectsManager m;
        build(m);
        // mkpath also succeeds when the folder is already there, so the later presets of a
        // category can repeat the call.
        QDir().mkpath(QString(out) + "/" + category);
        m.SavePresetToFile(QString(out) + "/" + category + "/" + name + ".eff");
    };
    // Returns the effect so that a caller can go on setting it, as breathing_vignette does.
    auto vignette = [](TVideoEffectsManager &m, int32_t mask, int32_t opacity, int32_t scale) {
        auto *v = Add<TVignetteEffect>(m, eftVignetteEffect);
        // When a vignette is loaded, a one-character file name is what gets it found again in the
        // vignette folder (VignetteEffect.MaskDarkensByLuminance), so the masks are numbered 0 to
        // 2.
        v->SetMaskFile(QString("Resources/Vignette/%1.jpg").arg(mask));
        v->SetOpacity(opacity);
        v->SetScale(scale);
        return v;
    };
    // The fourth value stays 0 in every preset. The callers move the first three, as more_light
    // does with 20, 0, 0 and less_colour with 0, 0, -50.
    auto bcsh = [](TVideoEffectsManager &m, int32_t b, int32_t c, int32_t s) {
        Add<TBCSHEffect>(m, eftBCSHEffect)->SetValues(TBCSHValues{b, c, s, 0});
    };
    // A TColor has red in its lowest byte: 0xB05020 of blue_hour is red 0x20, green 0x50 and blue
    // 0xB0, a blue and not a brown.
    auto tone = [](TVideoEffectsManager &m, TColor colour, int32_t operation, int32_t alpha) {
        auto *t = Add<TToningEffect>(m, eftToningEffect);
        // Chooses the single colour. duotone and sunset_glow do not use this helper, because they
        // set a gradient with two colours instead.
        t->SetEffType(tt_solid);
        t->SetColorSolid(colour);
        t->SetRenderOperaton(operation);
        t->SetMasterAlpha(alpha);
    };

    // The two presets the favourites always show first.
    const QString fav = "00_Favorites";
    // The favourites test expects this very file as the first entry of the list, so the name
    // cannot change here alone.
    write(fav, "83002952530127531", [&](TVideoEffectsManager &m) {
        Add<TGrayScaleEffect>(m, eftGrayScaleEffect);
        vignette(m, 0, 200, 80);
    });
    write(fav, "83002952721697171", [&](TVideoEffectsManager &m) {
        Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile("Resources/OldPhoto/3.jpg");
        vignette(m, 1, 180, 80);
    });

    const QString retro = "01_Retro";
    write(retro, "old_film", [&](TVideoEffectsManager &m) {
        Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile("Resources/OldPhoto/0.jpg");
        vignette(m, 0, 200, 80);
        // SetPathFiles takes a folder, because this effect keeps a list of pictures, while
        // SetLineFile takes a single picture.
        Add<TVillusEffect>(m, eftVillusEffect)->SetPathFiles("Data/EffTextures/Villus/Black/");
        Add<TVertLineEffect>(m, eftVertLineEffect)->SetLineFile("Data/EffTextures/VLine/VLine1.png");
    });
    write(retro, "silent_movie", [&](TVideoEffectsManager &m) {
        Add<TGrayScaleEffect>(m, eftGrayScaleEffect);
        vignette(m, 1, 230, 80);
        auto *s = Add<TShakeEffect>(m, eftShakeEffect);
        s->SetShakeValX(1);
        s->SetShakeValY(1);
        Add<THorizLineEffect>(m, eftHorizLineEffect)->SetLineFile("Data/EffTextures/HLine/Line1.png");
        Add<TVillusEffect>(m, eftVillusEffect)->SetPathFiles("Data/EffTextures/Villus/White/");
    });
    write(retro, "faded_photo", [&](TVideoEffectsManager &m) {
        auto *c = AddCurves(m);
        // Squeezes the output into 40 to 225: black rises by 40 and white drops by 30, which gives
        // the faded look. The points land in slots 0, 16 and 8.
        SetCurve(c->FCurves, 0, {{0, 40}, {255, 225}, {128, 135}});
        tone(m, 0x5A8CC8, 14, 90);
        Add<TPhotoNoise_Effect>(m, eftPhotoNoise_Effect)->NoiseVal = 40;
    });
    write(retro, "dusty_sepia", [&](TVideoEffectsManager &m) {
        Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile("Resources/OldPhoto/1.jpg");
        Add<TVillusEffect>(m, eftVillusEffect)->SetPathFiles("Data/EffTextures/Villus/Black/");
    });
    write(retro, "daguerreotype", [&](TVideoEffectsManager &m) {
        Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile("Resources/OldPhoto/4.jpg");
        vignette(m, 2, 220, 70);
    });
    write(retro, "worn_print", [&](TVideoEffectsManager &m) {
        Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile("Resources/OldPhoto/5.jpg");
        auto *k = Add<TNewCoolMaskEffect>(m, eftNewCoolMaskEffect);
        k->SetEffImage("Data/EffTextures/NewMask/All/3.jpg");
        // Operation 1 is soft light, under which a black layer darkens the frame; burnt_frame uses
        // 2, screen, under which black leaves the frame as it is.
        // MaskEffect.InnerOperationsOverLayer shows both.
        k->SetInsideMaskEffectIndex(1);
    });
    write(retro, "newsreel", [&](TVideoEffectsManager &m) {
        Add<TGrayScaleEffect>(m, eftGrayScaleEffect);
        Add<TVertLineEffect>(m, eftVertLineEffect)->SetLineFile("Data/EffTextures/VLine/VLine3.png");
        Add<TVillusEffect>(m, eftVillusEffect)->SetPathFiles("Data/EffTextures/Villus/White/");
    });
    write(retro, "video_tape", [&](TVideoEffectsManager &m) {
        auto *h = Add<THorizLineEffect>(m, eftHorizLineEffect);
        h->SetLineFile("Data/EffTextures/HLine/Line2.png");
        h->SetCountLines(3);
        Add<TAdditiveNoiseEffect>(m, eftAdditiveNoiseEffect);
        bcsh(m, 0, -10, 30);
    });
    write(retro, "scratched_reel", [&](TVideoEffectsManager &m) {
        Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile("Resources/OldPhoto/2.jpg");
        Add<TVertLineEffect>(m, eftVertLineEffect)->SetLineFile("Data/EffTextures/VLine/VLine2.png");
    });

    const QString colour = "02_Color";
    write(colour, "warm", [](TVideoEffectsManager &m) {
        auto *c = AddCurves(m);
        // Channels follow the GIMP order: 0 value, 1 red, 2 green, 3 blue. Red rises from 128 to
        // 150 and blue falls from 128 to 108 in the next line, while the fixed ends keep black and
        // white neutral.
        SetCurve(c->FCurves, 1, {{0, 0}, {255, 255}, {128, 150}});
        SetCurve(c->FCurves, 3, {{0, 0}, {255, 255}, {128, 108}});
    });
    write(colour, "cool", [](TVideoEffectsManager &m) {
        auto *l = Add<TLevelsEffect>(m, eftLevelsEffect);
        // Takes the warmth out from two sides: red is capped at 225, and a gamma above 1 for
        // channel 3 lifts the blue midtones without moving its ends.
        l->FActiveLevels->OutputMaxValues[1] = 225;
        l->FActiveLevels->InputGammaValues[3] = 1.25;
    });
    write(colour, "duotone", [](TVideoEffectsManager &m) {
        Add<TGrayScaleEffect>(m, eftGrayScaleEffect);
        auto *t = Add<TToningEffect>(m, eftToningEffect);
        t->SetGradientType(ToningGradient::gsDiagonalLF);
        t->SetColorGR1(0x7F1F3F);
        t->SetColorGR2(0x3FBFFF);
        t->SetRenderOperaton(14);
        t->SetMasterAlpha(200);
    });
    write(colour, "cross_process", [&](TVideoEffectsManager &m) {
        auto *c = AddCurves(m);
        // Red gets a strong S, 64 down to 40 and 192 up to 220, and green a weaker one. Blue has
        // no middle points: its range shrinks to 30 to 200, so shadows turn bluish and highlights
        // yellowish.
        SetCurve(c->FCurves, 1, {{0, 0}, {255, 255}, {64, 40}, {192, 220}});
        SetCurve(c->FCurves, 2, {{0, 0}, {255, 255}, {64, 50}, {192, 210}});
        SetCurve(c->FCurves, 3, {{0, 30}, {255, 200}});
        bcsh(m, 0, 10, 20);
    });
    write(colour, "vivid", [&](TVideoEffectsManager &m) { bcsh(m, 5, 15, 45); });
    write(colour, "pastel", [](TVideoEffectsManager &m) {
        auto *h = Add<THSLCorrectEffect>(m, eftHSLCorrectEffect);
        h->FS = 40;
        h->FL = 20;
    });
    write(colour, "negative", [](TVideoEffectsManager &m) { Add<TNegativeEffect>(m, eftNegativeEffect); });
    write(colour, "channel_swap",
          [](TVideoEffectsManager &m) { Add<TRotateChannelEffect>(m, eftRotateChannelEffect); });
    write(colour, "blue_hour", [&](TVideoEffectsManager &m) { tone(m, 0xB05020, 14, 150); });
    write(colour, "sunset_glow", [](TVideoEffectsManager &m) {
        auto *t = Add<TToningEffect>(m, eftToningEffect);
        t->SetGradientType(ToningGradient::gsDiagonalLF);
        t->SetColorGR1(0x2060FF);
        t->SetColorGR2(0x8020A0);
        t->SetRenderOperaton(14);
        t->SetMasterAlpha(140);
    });

    const QString light = "03_Light";
    write(light, "sun_flare", [](TVideoEffectsManager &m) {
        auto *l = Add<TNewCoolLightEffect>(m, eftNewCoolLightEffect);
        // Lighter than a new effect in one respect: the mask saturation set below is 20, where the
        // constructor gives 50.
        l->SetEffImage("Data/EffTextures/Sunlight/Horizontal/32.jpg");
        l->SetMaskSaturation(20);
    });
    write(light, "light_leak", [](TVideoEffectsManager &m) {
        auto *l = Add<TNewCoolLightEffect>(m, eftNewCoolLightEffect);
        l->SetEffImage("Data/EffTextures/Sunlight/Vertical/1.jpg");
        l->SetFlipH(true);
    });
    write(light, "golden_rays", [](TVideoEffectsManager &m) {
        auto *l = Add<TNewCoolLightEffect>(m, eftNewCoolLightEffect);
        l->SetEffImage("Data/EffTextures/Sunlight/Horizontal/33.jpg");
        l->SetFlipV(true);
    });
    write(light, "burnt_frame", [](TVideoEffectsManager &m) {
        auto *k = Add<TNewCoolMaskEffect>(m, eftNewCoolMaskEffect);
        // The name must match the file on disk down to the space and brackets. The texture test
        // does not list this picture, and a mask effect without its picture leaves the frame
        // alone, so it is the changed-frame check of the preset test that notices a missing file.
        k->SetEffImage("Data/EffTextures/NewMask/All/20 (7).jpg");
        k->SetInsideMaskEffectIndex(2);
    });
    write(light, "dark_frame", [](TVideoEffectsManager &m) {
        auto *k = Add<TNewCoolMaskEffect>(m, eftNewCoolMaskEffect);
        k->SetEffImage("Data/EffTextures/NewMask/All/3.jpg");
        k->SetInsideMaskEffectIndex(1);
    });
    write(light, "brighter", [](TVideoEffectsManager &m) { Add<TLightnessEffect>(m, eftLightnessEffect); });
    write(light, "darker", [](TVideoEffectsManager &m) { Add<TDarknessEffect>(m, eftDarknessEffect); });
    write(light, "soft_vignette", [&](TVideoEffectsManager &m) { vignette(m, 0, 150, 90); });
    write(light, "spotlight", [&](TVideoEffectsManager &m) { vignette(m, 2, 255, 60); });

    const QString art = "04_Artistic";
    write(art, "emboss", [](TVideoEffectsManager &m) { Add<TEmbossEffect>(m, eftEmbossEffect); });
    write(art, "pencil", [](TVideoEffectsManager &m) {
        Add<TGrayScaleEffect>(m, eftGrayScaleEffect);
        Add<TEmbossEffect>(m, eftEmbossEffect);
    });
    write(art, "pixel_art", [](TVideoEffectsManager &m) {
        auto *p = Add<TPixelizedEffect>(m, eftPixelizedEffect);
        // With FAuto on, the block size follows the frame: Init with 1920 x 1080 gives 30.
        // Switching it off keeps the 8 set below.
        p->FAuto = false;
        p->Px = p->Py = 8;
    });
    write(art, "mosaic", [](TVideoEffectsManager &m) {
        auto *p = Add<TPixelizedEffect>(m, eftPixelizedEffect);
        p->FAuto = false;
        p->Px = p->Py = 20;
    });
    write(art, "frosted_glass", [&](TVideoEffectsManager &m) {
        Add<TJitterEffect>(m, eftJitterEffect)->Radius = 3;
        bcsh(m, 10, -15, -30);
    });
    write(art, "black_and_white",
          [](TVideoEffectsManager &m) { Add<TMonochromeEffect>(m, eftMonochromeEffect); });
    write(art, "film_grain",
          [](TVideoEffectsManager &m) { Add<TPhotoNoise_Effect>(m, eftPhotoNoise_Effect)->NoiseVal = 90; });
    write(art, "static", [](TVideoEffectsManager &m) {
        Add<TGrayScaleEffect>(m, eftGrayScaleEffect);
        Add<TAdditiveNoiseEffect>(m, eftAdditiveNoiseEffect);
    });
    write(art, "pop_art", [&](TVideoEffectsManager &m) {
        Add<TRotateChannelEffect>(m, eftRotateChannelEffect);
        bcsh(m, 0, 30, 60);
    });

    const QString fix = "05_Correction";
    write(fix, "more_light", [&](TVideoEffectsManager &m) { bcsh(m, 20, 0, 0); });
    write(fix, "more_contrast", [&](TVideoEffectsManager &m) { bcsh(m, 0, 25, 0); });
    write(fix, "less_colour", [&](TVideoEffectsManager &m) { bcsh(m, 0, 0, -50); });
    write(fix, "stretch_levels", [](TVideoEffectsManager &m) {
        auto *l = Add<TLevelsEffect>(m, eftLevelsEffect);
        // Input 20 becomes black and 235 becomes white. Level 128 gives (128 - 20) / 215 x 255,
        // about 128, so the middle stays while both ends spread.
        l->FActiveLevels->InputMinValues[0] = 20;
        l->FActiveLevels->InputMaxValues[0] = 235;
    });
    write(fix, "lift_shadows", [](TVideoEffectsManager &m) {
        auto *l = Add<TLevelsEffect>(m, eftLevelsEffect);
        // A gamma above 1 lifts dark levels most and keeps the ends: 64 becomes 255 x (64 / 255) ^
        // (1 / 1.4), about 95.
        l->FActiveLevels->InputGammaValues[0] = 1.4;
    });
    write(fix, "s_curve", [](TVideoEffectsManager &m) {
        auto *c = AddCurves(m);
        // Moves the quarter points 16 levels outwards. Between them the slope is about (208 - 48)
        // / (192 - 64) = 1.25, so midtone contrast grows while black and white stay.
        SetCurve(c->FCurves, 0, {{0, 0}, {255, 255}, {64, 48}, {192, 208}});
    });
    write(fix, "hue_shift", [](TVideoEffectsManager &m) {
        auto *h = Add<THSLCorrectEffect>(m, eftHSLCorrectEffect);
        // FS is not set, so the preset also stores the 70 that a new effect starts with, not just
        // the hue.
        h->FH = 30;
    });
    write(fix, "richer_colour", [](TVideoEffectsManager &m) {
        auto *h = Add<THSLCorrectEffect>(m, eftHSLCorrectEffect);
        h->FS = 100;
    });

    const QString motion = "06_Motion";
    write(motion, "camera_shake", [&](TVideoEffectsManager &m) {
        auto *s = Add<TShakeEffect>(m, eftShakeEffect);
        s->SetShakeValX(2);
        s->SetShakeValY(2);
        bcsh(m, 0, 5, 0);
    });
    write(motion, "gentle_sway", [&](TVideoEffectsManager &m) {
        auto *s = Add<TShakeEffect>(m, eftShakeEffect);
        s->SetShakeValX(1);
        s->SetShakeValY(0);
        s->SetSpeedShake(6);
        vignette(m, 0, 120, 90);
    });
    write(motion, "black_dust", [](TVideoEffectsManager &m) {
        Add<TVillusEffect>(m, eftVillusEffect)->SetPathFiles("Data/EffTextures/Villus/Black/");
    });
    write(motion, "white_dust", [](TVideoEffectsManager &m) {
        Add<TVillusEffect>(m, eftVillusEffect)->SetPathFiles("Data/EffTextures/Villus/White/");
    });
    write(motion, "film_scratches", [](TVideoEffectsManager &m) {
        Add<TVertLineEffect>(m, eftVertLineEffect)->SetLineFile("Data/EffTextures/VLine/VLine1.png");
    });
    write(motion, "rolling_lines", [](TVideoEffectsManager &m) {
        auto *h = Add<THorizLineEffect>(m, eftHorizLineEffect);
        h->SetLineFile("Data/EffTextures/HLine/Line1.png");
        h->SetCountLines(2);
    });
    // The dynamic scale makes the vignette's size depend on the frame number, as
    // VignetteEffect.PulseFollowsFrameNumber traces step by step.
    write(motion, "breathing_vignette",
          [&](TVideoEffectsManager &m) { vignette(m, 1, 220, 80)->SetDinamicScale(true); });
    write(motion, "flicker", [&](TVideoEffectsManager &m) {
        Add<TJitterEffect>(m, eftJitterEffect)->Radius = 1;
        Add<TVertLineEffect>(m, eftVertLineEffect)->SetLineFile("Data/EffTextures/VLine/VLine3.png");
    });

    // Applying it clears a clip's effects.
    TVideoEffectsManager none;
    // Lies beside the category folders and not in one of them, so no category lists it. The output
    // folder exists by now, because the mkpath calls above made it.
    none.SavePresetToFile(QString(out) + "/No_Effects.eff");
}

// Effects pass over a missing picture without an error and leave the frame unchanged, so lost
// files are looked for here by name.
TEST(ShippedData, TexturesNamedByTheEffectsExist)
{
    // Must come before the effects below are constructed, since their default paths start with the
    // program folder.
    TProgramFolder folder(testsupport::BinDir() + "/");
    QStringList files = {"Resources/Vignette/0.jpg",
                         "Resources/Vignette/1.jpg",
                         "Resources/Vignette/2.jpg",
                         "Resources/OldPhoto/0.jpg",
                         "Data/Mask.png",
                         "Data/EffTextures/HLine/Line2.png",
                         "Data/EffTextures/VLine/VLine2.png",
                         "Data/EffTextures/VLine/VLine3.png"};
    // A new effect gives its default picture as a full path. mid() cuts the program folder off, so
    // these entries have the same relative form as the ones above and the loop can prefix them
    // alike.
    files << TNewCoolMaskEffect().EffImage().mid(ProgramFolder.size());
    files << TNewCoolLightEffect().FEffImage.mid(ProgramFolder.size());
    files << THorizLineEffect().LineFile().mid(ProgramFolder.size());
    files << TVertLineEffect().LineFile().mid(ProgramFolder.size());
    for (const QString &f : files) {
        TBitmap32 b;
        EXPECT_EQ(LoadPictureToBitmap32(&b, ProgramFolder + f, -1, -1), QString()) << f.toStdString();
        EXPECT_FALSE(b.Empty()) << f.toStdString();
    }
    TVillusEffect dust;
    // Init is where the dust effect is expected to fill its picture list; the check asks for at
    // least two pictures.
    dust.Init(TPoint{64, 36});
    EXPECT_GE(dust.FImgVillusList.size(), 2u);
    // Neither Init nor a paint comes first, so the line picture has to be there from construction.
    THorizLineEffect line;
    EXPECT_FALSE(line.FBitmapOrigLine->Empty());
}

TEST(ShippedData, EveryPresetLoadsPaintsAndKeepsItsForm)
{
    TProgramFolder folder(testsupport::BinDir() + "/");
    TVideoEffectsManager m;
    m.LoadPresetCategoryes();
    // Favourites first, the user's last, in between 8 to 12 presets each.
    ASSERT_EQ(m.CategoryesList->Count(), 8);
    // The eight entries are the favourites, the six categories 01 to 06 that the writer makes, and
    // the user's own. A new category changes the count, the index 7 and the loop bound below.
    EXPECT_EQ(m.CategoryesList->Strings(0), "00_Favorites");
    EXPECT_EQ(m.CategoryesList->Strings(7), "UserEffects");
    // 05_Correction and 06_Motion are written with exactly 8 presets, so taking one away from
    // either fails the lower bound.
    for (int32_t c = 1; c < 7; ++c) {
        TStringList files;
        m.LoadPresetListByIdx(c, files);
        EXPECT_GE(files.Count(), 8) << c;
        EXPECT_LE(files.Count(), 12) << c;
    }
    int32_t presets = 0;
    std::set<int32_t> kinds;
    QDirIterator it(ProgramFolder + "Data/Presets", {"*.eff"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The one preset meant to be empty is checked apart, because it would fail the tests below
        // for having effects and for changing the frame.
        if (file.endsWith("/No_Effects.eff")) {
            TVideoEffectsManager none;
            none.LoadPresetFromFile(file);
            EXPECT_EQ(none.ImageEffectsCount(), 0);
            continue;
        }
        // The writer makes 55 presets besides No_Effects; the bound of 40 at the end leaves room
        // to drop some.
        ++presets;
        TVideoEffectsManager p;
        p.LoadPresetFromFile(file);
        ASSERT_GT(p.ImageEffectsCount(), 0) << file.toStdString();
        for (int32_t i = 0; i < p.ImageEffectsCount(); ++i) {
            EXPECT_TRUE(p.GetImageEffect(i)->Enabled) << file.toStdString();
            // Gathers the types met in any preset. The last loop walks the type values from
            // eftGrayScaleEffect up to eftVideoOverlayEffect, so a kind added between them needs a
            // preset too.
            kinds.insert(p.GetImageEffect(i)->EFType());
            // The curves editors open on these curves only when they are marked set, and find and
            // drag a point by the slot of its level.
            if (const auto *c = dynamic_cast<const TCurvesEffect *>(p.GetImageEffect(i))) {
                // An unused slot holds -1 as its level and must be skipped, since GraphSlot(-1) is
                // 7 / 16 = 0 and would be judged as a real point.
                EXPECT_TRUE(c->FPreload) << file.toStdString();
                for (int32_t ch = 0; ch < GimpChannelCount; ++ch)
                    for (int32_t slot = 0; slot < CurvePointCount; ++slot)
                        if (const int32_t x = c->FCurves.points[ch][slot][0]; x != -1) {
                            EXPECT_EQ(GraphSlot(x), slot)
                                << file.toStdString() << " channel " << ch << " x " << x;
                        }
            }
        }
        p.SetFPS(25);
        // One frame at 25 per second lasts 1000000 / 25 = 40000 microseconds, so both clock values
        // agree. Position 0 makes time-driven effects paint their first frame.
        p.FFrameDuration = 40000;
        p.SetCurrentPTS(0);
        // Painting changes the frame in place, so an equal second pattern is kept for comparison.
        auto frame = PatternFrame(64, 36);
        auto before = PatternFrame(64, 36);
        EXPECT_TRUE(p.OnOutputPaint(*frame, true)) << file.toStdString();
        // Compares the whole frame, 64 x 36 pixels of 4 bytes. A single changed byte is enough, so
        // this finds presets that do nothing, not ones that look wrong.
        EXPECT_NE(std::memcmp(frame->Bits(), before->Bits(), 64 * 36 * 4), 0) << file.toStdString();

        // Saving, loading and saving again must give the same text, so a value that is lost or
        // replaced by a reader's default shows up as a difference.
        const QString s = p.SaveToString();
        TVideoEffectsManager again;
        again.LoadFromString(s, true, false);
        EXPECT_EQ(again.SaveToString(), s) << file.toStdString();
    }
    EXPECT_GE(presets, 40);
    // Every kind the preset editor offers but the video overlay, whose clips are not shipped.
    for (int32_t k = eftGrayScaleEffect; k < eftVideoOverlayEffect; ++k)
        EXPECT_TRUE(kinds.count(k)) << k;
}

TEST(ShippedData, FavouritesListPresetsInsideTheCatalogueOnly)
{
    TProgramFolder folder(testsupport::BinDir() + "/");
    // Stands in for the user's data folder, so the real favourites are neither read nor
    // overwritten.
    testsupport::TempDir user;
    const QString saved = AppDataFolder;
    AppDataFolder = user.path() + "/";
    // Category 0 is read from the user's folder, so the shipped list is copied there first.
    // QFile::copy does not replace an existing file, which is no obstacle in a fresh folder.
    QFile::copy(ProgramFolder + "Data/Presets/Favorites.dat", AppDataFolder + "Favorites.dat");
    TVideoEffectsManager m;
    m.LoadPresetCategoryes();
    TStringList shipped;
    m.LoadPresetListByIdx(0, shipped);
    ASSERT_GE(shipped.Count(), 8);
    EXPECT_TRUE(shipped.Strings(0).endsWith("/00_Favorites/83002952530127531.eff"));
    for (int32_t i = 0; i < shipped.Count(); ++i)
        EXPECT_TRUE(QFileInfo::exists(shipped.Strings(i))) << shipped.Strings(i).toStdString();

    {
        // The inner block ends the life of the QFile, which flushes and closes it before the list
        // is read back.
        QFile f(AppDataFolder + "Favorites.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Four lines: a path that climbs out of the presets, a blank one, a good one, and one that
        // names a category before climbing out. Just the third may be listed, with its backslashes
        // turned into slashes.
        f.write("\\..\\..\\Names.dat\r\n\r\n\\01_Retro\\old_film.eff\r\n\\01_Retro\\..\\..\\x.eff\r\n");
    }
    TStringList read;
    m.LoadPresetListByIdx(0, read);
    // Stops the test if the list is empty, before the first entry is read.
    ASSERT_EQ(read.Count(), 1);
    EXPECT_TRUE(read.Strings(0).endsWith("/Data/Presets/01_Retro/old_film.eff"));
    AppDataFolder = saved;
}

TEST(EffectStack, SepiaCurvesBrightnessStringRoundTrip)
{
    TVideoEffectsManager m;
    // A loaded old-film effect names its shipped texture by the full path.
    Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile(ProgramFolder + "Resources/OldPhoto/0.jpg");
    auto *c = Add<TCurvesEffect>(m, eftCurvesEffect);
    for (int32_t i = 0; i < 256; ++i)
        c->FCurves.curve[1][i] = uint8_t(255 - i);
    // Level and table are inverted by hand, as nothing here recalculates the curve. Slots 0 and 16
    // hold its ends, so points and table both describe a line from 255 down to 0.
    c->FCurves.points[1][0][1] = 255;
    c->FCurves.points[1][16][1] = 0;
    Add<TBCSHEffect>(m, eftBCSHEffect)->SetValues(TBCSHValues{12, -8, 0, 0});
    const QString s = m.SaveToString();

    TVideoEffectsManager l;
    l.LoadFromString(s, true, false);
    ASSERT_EQ(l.ImageEffectsCount(), 3);
    EXPECT_EQ(l.GetImageEffect(0)->ClassName(), "TSepiaEffect");
    EXPECT_EQ(l.GetImageEffect(1)->ClassName(), "TCurvesEffect");
    EXPECT_EQ(l.GetImageEffect(2)->ClassName(), "TBCSHEffect");
    const auto *lc = static_cast<TCurvesEffect *>(l.GetImageEffect(1));
    EXPECT_EQ(lc->FCurves.curve[1][0], 255);
    EXPECT_EQ(lc->FCurves.curve[1][255], 0);
    // Channel 2 was not touched and must still map a level to itself.
    EXPECT_EQ(lc->FCurves.curve[2][77], 77);
    EXPECT_EQ(static_cast<TBCSHEffect *>(l.GetImageEffect(2))->Values(), (TBCSHValues{12, -8, 0, 0}));
    EXPECT_EQ(l.SaveToString(), s);

    auto f = SolidFrame(2, 2, Color32(40, 40, 40));
    TVideoEffectsManager curvesOnly;
    curvesOnly.LoadFromString(s, false, false);
    // Deletes from the back: removing index 0 first would move BCSH from 2 to 1 and the wrong
    // effect would stay.
    curvesOnly.DeleteImageEffect(2);
    curvesOnly.DeleteImageEffect(0);
    curvesOnly.OnOutputPaint(*f, false);
    // The inverted channel 1 is red: 255 - 40 = 215, while green and blue keep their 40.
    EXPECT_EQ(f->Pixel(0, 0), Color32(215, 40, 40));
}
