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

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

// Points the program folder somewhere for the life of the object.
class TProgramFolder
{
public:
    explicit TProgramFolder(const QString &f) : FSaved(ProgramFolder) { ProgramFolder = f; }
    ~TProgramFolder() { ProgramFolder = FSaved; }
    TProgramFolder(const TProgramFolder &) = delete;
    TProgramFolder &operator=(const TProgramFolder &) = delete;

private:
    QString FSaved;
};

template <class T> T *Add(TVideoEffectsManager &m, TEffTypes type)
{
    auto *e = static_cast<T *>(m.CreateEffByType(type));
    e->Enabled = true;
    m.AddImageEffect(e);
    return e;
}

// Smooth curve of one channel through the given points.
void SetCurve(TCurves &c, int32_t channel, std::initializer_list<std::pair<int32_t, int32_t>> points)
{
    TBitmap32 none;
    TGimpCurvesTool32 tool(&none);
    CopyCurves(c, tool.f_curves);
    CurvesChannelReset(tool.f_curves, channel);
    int32_t p = 0;
    for (const auto &[x, y] : points) {
        tool.f_curves.points[channel][p][0] = x;
        tool.f_curves.points[channel][p][1] = y;
        p = p == 0 ? 16 : p == 16 ? 1 : p + 1;
    }
    tool.curves_calculate_curve(channel);
    CopyCurves(tool.f_curves, c);
}

} // namespace

// Writes the shipped presets; run by scripts/make-effect-data, not by the test suite. Paths are
// stored relative to the program folder and re-rooted when a preset loads.
TEST(ShippedData, DISABLED_WritePresets)
{
    const char *out = std::getenv("QV_WRITE_PRESETS_TO");
    ASSERT_NE(out, nullptr);
    TProgramFolder folder("");
    auto write = [&](const QString &category, const QString &name, auto &&build) {
        TVideoEffectsManager m;
        build(m);
        QDir().mkpath(QString(out) + "/" + category);
        m.SavePresetToFile(QString(out) + "/" + category + "/" + name + ".eff");
    };

    write("Retro", "Old film", [](TVideoEffectsManager &m) {
        Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile("Resources/OldPhoto/0.jpg");
        auto *v = Add<TVignetteEffect>(m, eftVignetteEffect);
        v->SetMaskFile("Resources/Vignette/0.jpg");
        Add<TVillusEffect>(m, eftVillusEffect)->SetPathFiles("Data/EffTextures/Villus/Black/");
        Add<TVertLineEffect>(m, eftVertLineEffect)->SetLineFile("Data/EffTextures/VLine/VLine1.png");
    });
    write("Retro", "Silent movie", [](TVideoEffectsManager &m) {
        Add<TGrayScaleEffect>(m, eftGrayScaleEffect);
        auto *v = Add<TVignetteEffect>(m, eftVignetteEffect);
        v->SetMaskFile("Resources/Vignette/1.jpg");
        v->SetOpacity(230);
        auto *s = Add<TShakeEffect>(m, eftShakeEffect);
        s->SetShakeValX(1);
        s->SetShakeValY(1);
        Add<THorizLineEffect>(m, eftHorizLineEffect)->SetLineFile("Data/EffTextures/HLine/Line1.png");
        Add<TVillusEffect>(m, eftVillusEffect)->SetPathFiles("Data/EffTextures/Villus/White/");
    });
    write("Retro", "Faded photo", [](TVideoEffectsManager &m) {
        auto *c = Add<TCurvesEffect>(m, eftCurvesEffect);
        SetCurve(c->FCurves, 0, {{0, 40}, {255, 225}, {128, 135}});
        auto *t = Add<TToningEffect>(m, eftToningEffect);
        t->SetEffType(tt_solid);
        t->SetColorSolid(0x5A8CC8); // warm paper
        t->SetRenderOperaton(14);   // overlay
        t->SetMasterAlpha(90);
        Add<TPhotoNoise_Effect>(m, eftPhotoNoise_Effect)->NoiseVal = 40;
    });
    write("Color", "Warm", [](TVideoEffectsManager &m) {
        auto *c = Add<TCurvesEffect>(m, eftCurvesEffect);
        SetCurve(c->FCurves, 1, {{0, 0}, {255, 255}, {128, 150}});
        SetCurve(c->FCurves, 3, {{0, 0}, {255, 255}, {128, 108}});
    });
    write("Color", "Cool", [](TVideoEffectsManager &m) {
        auto *l = Add<TLevelsEffect>(m, eftLevelsEffect);
        l->FActiveLevels->OutputMaxValues[1] = 225;
        l->FActiveLevels->InputGammaValues[3] = 1.25;
    });
    write("Color", "Duotone", [](TVideoEffectsManager &m) {
        Add<TGrayScaleEffect>(m, eftGrayScaleEffect);
        auto *t = Add<TToningEffect>(m, eftToningEffect);
        t->SetGradientType(ToningGradient::gsDiagonalLF);
        t->SetColorGR1(0x7F1F3F);
        t->SetColorGR2(0x3FBFFF);
        t->SetRenderOperaton(14);
        t->SetMasterAlpha(200);
    });
    write("Color", "Cross process", [](TVideoEffectsManager &m) {
        auto *c = Add<TCurvesEffect>(m, eftCurvesEffect);
        SetCurve(c->FCurves, 1, {{0, 0}, {255, 255}, {64, 40}, {192, 220}});
        SetCurve(c->FCurves, 2, {{0, 0}, {255, 255}, {64, 50}, {192, 210}});
        SetCurve(c->FCurves, 3, {{0, 30}, {255, 200}});
        Add<TBCSHEffect>(m, eftBCSHEffect)->SetValues(TBCSHValues{0, 10, 20, 0});
    });
    write("Light", "Sun flare", [](TVideoEffectsManager &m) {
        auto *l = Add<TNewCoolLightEffect>(m, eftNewCoolLightEffect);
        l->SetEffImage("Data/EffTextures/Sunlight/Horizontal/32.jpg");
        l->SetMaskSaturation(20);
    });
    write("Light", "Light leak", [](TVideoEffectsManager &m) {
        auto *l = Add<TNewCoolLightEffect>(m, eftNewCoolLightEffect);
        l->SetEffImage("Data/EffTextures/Sunlight/Vertical/1.jpg");
        l->SetFlipH(true);
    });
    write("Light", "Burnt frame", [](TVideoEffectsManager &m) {
        auto *k = Add<TNewCoolMaskEffect>(m, eftNewCoolMaskEffect);
        k->SetEffImage("Data/EffTextures/NewMask/All/20 (7).jpg");
        k->SetInsideMaskEffectIndex(2);
    });
    write("Light", "Dark frame", [](TVideoEffectsManager &m) {
        auto *k = Add<TNewCoolMaskEffect>(m, eftNewCoolMaskEffect);
        k->SetEffImage("Data/EffTextures/NewMask/All/3.jpg");
        k->SetInsideMaskEffectIndex(1);
    });
}

TEST(ShippedData, TexturesNamedByTheEffectsExist)
{
    TProgramFolder folder(testsupport::BinDir() + "/");
    QStringList files = {"Resources/Vignette/0.jpg",
                         "Resources/Vignette/1.jpg",
                         "Resources/Vignette/2.jpg",
                         "Resources/OldPhoto/0.jpg",
                         "Data/Mask.png",
                         "Data/EffTextures/HLine/Line2.png",
                         "Data/EffTextures/VLine/VLine2.png",
                         "Data/EffTextures/VLine/VLine3.png"};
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
    dust.Init(TPoint{64, 36});
    EXPECT_GE(dust.FImgVillusList.size(), 2u);
    THorizLineEffect line;
    EXPECT_FALSE(line.FBitmapOrigLine->Empty());
}

TEST(ShippedData, EveryPresetLoadsPaintsAndKeepsItsForm)
{
    TProgramFolder folder(testsupport::BinDir() + "/");
    TVideoEffectsManager m;
    m.LoadPresetCategoryes();
    EXPECT_GE(m.CategoryesList->Count(), 4); // three shipped categories and the user's
    int32_t presets = 0;
    QDirIterator it(ProgramFolder + "Data/Presets", {"*.eff"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        ++presets;
        TVideoEffectsManager p;
        p.LoadPresetFromFile(file);
        ASSERT_GT(p.ImageEffectsCount(), 0) << file.toStdString();
        for (int32_t i = 0; i < p.ImageEffectsCount(); ++i)
            EXPECT_TRUE(p.GetImageEffect(i)->Enabled) << file.toStdString();
        p.SetFPS(25);
        p.FFrameDuration = 40000;
        p.SetCurrentPTS(0);
        auto frame = PatternFrame(64, 36);
        auto before = PatternFrame(64, 36);
        EXPECT_TRUE(p.OnOutputPaint(*frame, true)) << file.toStdString();
        EXPECT_NE(std::memcmp(frame->Bits(), before->Bits(), 64 * 36 * 4), 0) << file.toStdString();

        const QString s = p.SaveToString();
        TVideoEffectsManager again;
        again.LoadFromString(s, true, false);
        EXPECT_EQ(again.SaveToString(), s) << file.toStdString();
    }
    EXPECT_GE(presets, 10);
}

TEST(EffectStack, SepiaCurvesBrightnessStringRoundTrip)
{
    TVideoEffectsManager m;
    // A loaded old-film effect names its shipped texture by the full path.
    Add<TSepiaEffect>(m, eftSepiaEffect)->SetMaskFile(ProgramFolder + "Resources/OldPhoto/0.jpg");
    auto *c = Add<TCurvesEffect>(m, eftCurvesEffect);
    for (int32_t i = 0; i < 256; ++i)
        c->FCurves.curve[1][i] = uint8_t(255 - i);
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
    EXPECT_EQ(lc->FCurves.curve[2][77], 77);
    EXPECT_EQ(static_cast<TBCSHEffect *>(l.GetImageEffect(2))->Values(), (TBCSHValues{12, -8, 0, 0}));
    EXPECT_EQ(l.SaveToString(), s);

    auto f = SolidFrame(2, 2, Color32(40, 40, 40));
    TVideoEffectsManager curvesOnly;
    curvesOnly.LoadFromString(s, false, false);
    curvesOnly.DeleteImageEffect(2);
    curvesOnly.DeleteImageEffect(0);
    curvesOnly.OnOutputPaint(*f, false);
    EXPECT_EQ(f->Pixel(0, 0), Color32(215, 40, 40));
}
