/*
 * Sets controls of a preset editor form, builds effects from it and checks their class, strength
 * and settings. EffectParamsFromForm reads the form as it stands at the call, so each check moves
 * its controls first and builds afterwards. Each test keeps a single form throughout, so positions
 * set for one check are still there for the next. With the automatic pixel size the call also
 * writes back, moving the bar to suit the clip.
 */
#include "src/mainwindow/catalogues/EffectObjectFromEditor.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/SpinEdits.h"

#include <memory>

#include <gtest/gtest.h>

namespace
{

// The reference points into the effect that E owns. With a temporary effect, as in the line checks
// below, it is good until the end of that full expression.
template <class T> T &EditedAs(const std::unique_ptr<TImageEffect> &E)
{
    auto *t = dynamic_cast<T *>(E.get());
    if (t == nullptr)
        throw std::runtime_error("another effect class");
    return *t;
}

} // namespace

TEST(EffectObjectFromEditor, EveryKindGetsItsClassEnabledWithTheEditorsStrength)
{
    TFormEditPreset form(nullptr);
    form.TrackBarCurrentAlpha->SetPosition(200);
    // Walks the kinds by number, so a kind added between these two ends is covered at once and
    // fails here until it can be built.
    for (int32_t kind = eftGrayScaleEffect; kind <= eftVideoOverlayEffect; ++kind) {
        SCOPED_TRACE(kind);
        const std::unique_ptr<TImageEffect> e = EffectParamsFromForm(form, kind, true, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(int32_t(e->EFType()), kind);
        EXPECT_TRUE(e->Enabled);
    }
    // With true the strength is the bar's 200; with false the bar is ignored and the effect gets
    // the full 255.
    EXPECT_EQ(EffectParamsFromForm(form, eftGrayScaleEffect, true, nullptr)->FMasterAlpha, 200);
    EXPECT_EQ(EffectParamsFromForm(form, eftGrayScaleEffect, false, nullptr)->FMasterAlpha, 255);
    // Kinds without an effect to build, and numbers that are no kind such as 99, give null instead
    // of throwing, so callers have to test the result.
    EXPECT_EQ(EffectParamsFromForm(form, eftNone, true, nullptr), nullptr);
    EXPECT_EQ(EffectParamsFromForm(form, eftFrameShiftEffect, true, nullptr), nullptr);
    EXPECT_EQ(EffectParamsFromForm(form, 99, true, nullptr), nullptr);
}

TEST(EffectObjectFromEditor, ControlsBecomeSettings)
{
    TFormEditPreset form(nullptr);
    // Pixel blocks are even.
    for (const auto &[bar, size] : {std::pair{7, 8}, std::pair{8, 8}}) {
        form.TrackBarPizelizationX->SetPosition(bar);
        const auto e = EffectParamsFromForm(form, eftPixelizedEffect, true, nullptr);
        EXPECT_EQ(EditedAs<TPixelizedEffect>(e).Px, size);
        EXPECT_EQ(EditedAs<TPixelizedEffect>(e).Py, size);
    }
    // Automatic size: the bar follows a 1920x1080 clip (30) and is disabled.
    form.CheckBoxPizelizationAuto->SetChecked(true);
    const TPoint clip{1920, 1080};
    // Called for what it does to the bar; the effect it returns is dropped at once.
    EffectParamsFromForm(form, eftPixelizedEffect, true, &clip);
    EXPECT_EQ(form.TrackBarPizelizationX->Position(), 30);
    EXPECT_FALSE(form.TrackBarPizelizationX->Enabled());

    // The brightness kind always carries hue 0.
    form.TrackBarBrightness->SetPosition(-40);
    form.TrackBarSaturation->SetPosition(25);
    const auto bcs = EffectParamsFromForm(form, eftBCSHEffect, true, nullptr);
    EXPECT_EQ(EditedAs<TBCSHEffect>(bcs).Values().Brightness, -40);
    EXPECT_EQ(EditedAs<TBCSHEffect>(bcs).Values().Saturation, 25);
    EXPECT_EQ(EditedAs<TBCSHEffect>(bcs).Values().Hue, 0);

    // The line count never leaves the spin edit's range.
    form.WzSpinEditHLineCount->SetText(QStringLiteral("9"));
    EXPECT_EQ(
        EditedAs<THorizLineEffect>(EffectParamsFromForm(form, eftHorizLineEffect, true, nullptr)).FCountLines,
        4);
    form.ComboBoxHLinesDM->SetItemIndex(0);
    EXPECT_LT(
        EditedAs<THorizLineEffect>(EffectParamsFromForm(form, eftHorizLineEffect, true, nullptr)).FSpeedShift,
        0);
    form.ComboBoxHLinesDM->SetItemIndex(1);
    EXPECT_GT(
        EditedAs<THorizLineEffect>(EffectParamsFromForm(form, eftHorizLineEffect, true, nullptr)).FSpeedShift,
        0);

    // Speeds whose bar's right end is the slowest.
    form.TrackBarShakeSpeed->SetPosition(10);
    EXPECT_EQ(EditedAs<TShakeEffect>(EffectParamsFromForm(form, eftShakeEffect, true, nullptr)).FSpeedShake,
              1);

    // The overlay's speed and its label.
    const struct {
        int32_t Bar;
        double Speed;
        // Whole speeds are written without decimals, as in 2x, and the others with two, as in
        // 1.50x.
        const char *Label;
    } speeds[] = {{-50, 0.5, "0.50x"}, {0, 1.0, "1x"}, {25, 1.5, "1.50x"}, {50, 2.0, "2x"}, {75, 3.0, "3x"}};
    for (const auto &s : speeds) {
        SCOPED_TRACE(s.Bar);
        form.TrackBarSpeedVideoEff->SetPosition(s.Bar);
        const auto e = EffectParamsFromForm(form, eftVideoOverlayEffect, true, nullptr);
        EXPECT_DOUBLE_EQ(EditedAs<TVideoOverlayEffect>(e).Speed(), s.Speed);
        EXPECT_EQ(form.LabelSpeedVideoEff->Caption().toStdString(), s.Label);
    }
}
