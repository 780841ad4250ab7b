// Every parameter page of the effect preset editor: an effect built from the page, loaded into a
// page whose controls stand elsewhere and built again is the same effect.
#include "platform/gr32/Curves.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/mainwindow/catalogues/EffectObjectFromEditor.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The stored text of one effect, as a clip keeps it.
QString Stored(const TImageEffect &Effect)
{
    // The text comes from a whole stack, so the effect is copied into a temporary stack that holds
    // nothing else. Effects that store the same settings therefore give the same text, which is
    // what both tests below compare.
    TVideoEffectsManager stack;
    TImageEffect *e = stack.CreateEffByType(Effect.EFType());
    stack.AddImageEffect(e);
    e->CopyFrom(&Effect);
    // Set on its own, so that the text carries the flag whether or not CopyFrom takes it along.
    e->Enabled = Effect.Enabled;
    return stack.SaveToString();
}

// Moves every bar, combo and check box of the editor away from where a page left it.
void Scramble(TFormEditPreset &Form)
{
    // A bar at its minimum goes to the maximum, and one standing anywhere else goes to the
    // minimum, so a bar with any range surely moves. A combo at 0 goes to its last item and
    // otherwise to 0; one with a single item stays where it is. A setting that the load forgets is
    // then built from the wrong position and shows up in the compared text.
    for (int32_t i = 0; i < Form.ComponentCount(); ++i) {
        TComponent *c = Form.Components(i);
        if (auto *bar = dynamic_cast<TTrackBar *>(c))
            bar->SetPosition(bar->Position() == bar->Min() ? bar->Max() : bar->Min());
        else if (auto *combo = dynamic_cast<TComboBox *>(c))
            combo->SetItemIndex(combo->ItemIndex() == 0 ? combo->Items().Count() - 1 : 0);
        else if (auto *check = dynamic_cast<TCheckBox *>(c))
            check->SetChecked(!check->Checked());
    }
    // The line count, the curves and the levels are not bars, combos or check boxes, so the loop
    // passes them by. Entry 128 of a straight curve holds 128, so 7 is a clear bend.
    Form.WzSpinEditHLineCount->SetValue(1);
    Form.CurvesParams->curve[0][128] = 7;
    Form.LevelsParams->InputGammaValues[0] = 3.0;
}

void AddThumbnails(TFormEditPreset &Form)
{
    // What the pictures show does not matter, but their names and order do: Rain becomes index 0
    // and Snow index 1. Both pages of a round trip need the same list, because the browser's
    // selection is an index into it.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    for (const char *name : {"/veff/Rain.png", "/veff/Snow.png"})
        Form.BrowserVideoEffects->SetImageFileName(Form.BrowserVideoEffects->AppendImage(picture),
                                                   QString::fromLatin1(name));
}

// Throws on a wrong class, because an ASSERT macro cannot leave a function that returns a value.
// GoogleTest reports the exception as a failure of the running test. The reference lives as long
// as the effect that E owns.
template <class T> const T &As(const std::unique_ptr<TImageEffect> &E)
{
    const auto *t = dynamic_cast<const T *>(E.get());
    if (t == nullptr)
        throw std::runtime_error("another effect class");
    return *t;
}

// One row of the round trip: Set moves controls on a fresh page, Check looks at the effect built
// from it, and Kind picks the page for both builds. Name appears in the trace of a failure, to
// tell the rows apart.
struct PageCase {
    const char *Name;
    TEffTypes Kind;
    std::function<void(TFormEditPreset &)> Set;
    std::function<void(const std::unique_ptr<TImageEffect> &)> Check;
};

} // namespace

TEST(EffectEditorPages, SaveLoadSaveIsAFixedPoint)
{
    testsupport::TempDir dir;
    // The mask, light and toning pages take the path of a picture, so a real one is written to
    // disk. The folder is declared before the cases and thus outlives them.
    const QString picture = dir.path() + QStringLiteral("/Picture.png");
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(picture));
    }
    using E = const std::unique_ptr<TImageEffect> &;
    // Chooses the fit mode and one alignment for each axis. The checks below show the stored
    // codes: 0 for left and up, 2 for right, 3 for the centre.
    const auto fit = [](TRadioButton *Fit, TRadioButton *H, TRadioButton *V) {
        Fit->SetChecked(true);
        H->SetChecked(true);
        V->SetChecked(true);
    };
    // Some setters capture picture and fit by reference, so the table must not outlive this
    // function's locals. A row with an empty Check, such as the plain one, still goes through the
    // comparison of stored texts in the loop.
    const std::vector<PageCase> cases = {
        {"plain", eftGrayScaleEffect, [](TFormEditPreset &) {}, [](E) {}},
        {"bcs", eftBCSHEffect,
         [](TFormEditPreset &f) {
             f.TrackBarBrightness->SetPosition(30);
             f.TrackBarContrast->SetPosition(-20);
             f.TrackBarSaturation->SetPosition(10);
         },
         [](E e) {
             // Brightness, contrast and saturation arrive as set; the fourth value is the hue,
             // which stays 0 for this kind.
             EXPECT_EQ(As<TBCSHEffect>(e).Values(), (TBCSHValues{30, -20, 10, 0}));
         }},
        {"hsl", eftHSLCorrectEffect,
         [](TFormEditPreset &f) {
             f.TrackBarHue->SetPosition(40);
             f.TrackBarLightness->SetPosition(-100);
         },
         [](E e) { EXPECT_EQ(As<THSLCorrectEffect>(e).FL, -100); }},
        {"vignette Op 0", eftVignetteEffect,
         [](TFormEditPreset &f) {
             // The bar runs against the stored opacity: position 0 gives 255 and, in the next
             // case, position 255 gives 0, so the opacity is 255 less the position.
             f.TrackBarVignette2->SetPosition(0);
             f.ButtonVignette3->SetChecked(true);
             f.CheckBoxVignetteDinScale->SetChecked(true);
             f.TrackBarScaleSmooth->SetPosition(7);
         },
         [](E e) {
             EXPECT_EQ(As<TVignetteEffect>(e).FOpacity, 255);
             // The button numbers run one ahead of the file names: button 3 stands for 2.jpg, just
             // as button 4 of the old photo page stands for 3.jpg.
             EXPECT_TRUE(As<TVignetteEffect>(e).MaskFile().endsWith(QStringLiteral("Vignette/2.jpg")));
         }},
        {"vignette Op 255", eftVignetteEffect,
         [](TFormEditPreset &f) { f.TrackBarVignette2->SetPosition(255); },
         [](E e) { EXPECT_EQ(As<TVignetteEffect>(e).FOpacity, 0); }},
        {"old photo", eftSepiaEffect, [](TFormEditPreset &f) { f.ButtonMask4->SetChecked(true); },
         [](E e) { EXPECT_TRUE(As<TSepiaEffect>(e).MaskFile().endsWith(QStringLiteral("OldPhoto/3.jpg"))); }},
        {"pixels 7", eftPixelizedEffect,
         [](TFormEditPreset &f) {
             // With the automatic size off, the block size is taken from the bar.
             f.CheckBoxPizelizationAuto->SetChecked(false);
             f.TrackBarPizelizationX->SetPosition(7);
         },
         [](E e) {
             // The odd 7 goes up to the even 8 on both axes. Building again from 8 gives 8, so the
             // texts agree although the first bar stood at 7.
             EXPECT_EQ(As<TPixelizedEffect>(e).Px, 8);
             EXPECT_EQ(As<TPixelizedEffect>(e).Py, 8);
         }},
        {"pixels 100", eftPixelizedEffect,
         [](TFormEditPreset &f) {
             f.CheckBoxPizelizationAuto->SetChecked(false);
             f.TrackBarPizelizationX->SetPosition(100);
         },
         [](E e) { EXPECT_EQ(As<TPixelizedEffect>(e).Px, 100); }},
        {"mask fit 0 0", eftNewCoolMaskEffect,
         [&](TFormEditPreset &f) {
             // The path is kept in a field of the form and not in a control, so it is set
             // directly.
             f.EffImageS = picture;
             f.ListBoxNewCoolMaskEffect->SetItemIndex(2);
             fit(f.RadioButtonFitImage, f.RadioButtonHLeft, f.RadioButtonVUp);
         },
         [](E e) {
             // Left and up are both stored as 0, and choosing the fit button leaves the fill flag
             // off.
             EXPECT_EQ(As<TNewCoolMaskEffect>(e).FFitImageTypeH, 0);
             EXPECT_EQ(As<TNewCoolMaskEffect>(e).FFitImageTypeV, 0);
             EXPECT_FALSE(As<TNewCoolMaskEffect>(e).FFillImage);
         }},
        {"mask fit 2 2", eftNewCoolMaskEffect,
         [&](TFormEditPreset &f) {
             f.EffImageS = picture;
             fit(f.RadioButtonFitImage, f.RadioButtonHRight, f.RadioButtonVDown);
         },
         [](E e) { EXPECT_EQ(As<TNewCoolMaskEffect>(e).FFitImageTypeH, 2); }},
        {"mask fit 3 3", eftNewCoolMaskEffect,
         [&](TFormEditPreset &f) {
             f.EffImageS = picture;
             fit(f.RadioButtonFitImage, f.RadioButtonHCenter, f.RadioButtonVCenter);
         },
         [](E e) { EXPECT_EQ(As<TNewCoolMaskEffect>(e).FFitImageTypeV, 3); }},
        {"light", eftNewCoolLightEffect,
         [&](TFormEditPreset &f) {
             // The light page has its own path field and its own fit buttons, apart from those of
             // the mask page.
             f.EffImageLightEff = picture;
             fit(f.RadioButtonLightEffFit, f.RadioButtonLightEffHRight, f.RadioButtonLightEffVTop);
             f.TrackBarSunlightMaskZoom->SetPosition(130);
             f.TrackBarMaskSaturation->SetPosition(-40);
             f.BtnSunlightFlipV->SetDown(true);
             f.CheckBoxrSecureImageNewMask->SetChecked(true);
             // Size, X and Y get three different values, so that a mix-up between them would show:
             // FSecureY has to be 70 and not 30 or 20.
             f.TrackBarSecureImageNewMaskSize->SetPosition(20);
             f.TrackBarSecureImageNewMaskX->SetPosition(30);
             f.TrackBarSecureImageNewMaskY->SetPosition(70);
         },
         [](E e) {
             EXPECT_EQ(As<TNewCoolLightEffect>(e).FFitImageTypeH, 2);
             EXPECT_TRUE(As<TNewCoolLightEffect>(e).FFlipV);
             EXPECT_EQ(As<TNewCoolLightEffect>(e).FSecureY, 70);
         }},
        {"grain", eftPhotoNoise_Effect,
         [](TFormEditPreset &f) {
             f.ComboBoxPhotoNoise->SetItemIndex(1);
             f.TrackBarPhotoNoiseVal->SetPosition(100);
         },
         [](E e) { EXPECT_EQ(As<TPhotoNoise_Effect>(e).NoiseVal, 100); }},
        {"toning GradientType 1", eftToningEffect,
         [](TFormEditPreset &f) {
             f.ComboBoxToningMode->SetItemIndex(5);
             f.RadioButtonToning2->SetChecked(true);
             // Three different bytes, so that swapping red and blue on just one of the two ways
             // would change the stored colour.
             f.ShapeToningGrad1->Brush().Color = TColor(0x123456);
             f.ComboBoxToningGradStyle->SetItemIndex(0);
         },
         [](E e) {
             // The style list counts from 0 and the stored type from 1, so index 0 becomes 1 and,
             // in the next case, index 22 becomes 23. The mode index 5 is stored unchanged.
             EXPECT_EQ(As<TToningEffect>(e).GradientType(), 1);
             EXPECT_EQ(As<TToningEffect>(e).RenderOperaton(), 5);
             EXPECT_EQ(As<TToningEffect>(e).EffType(), tt_gradient);
         }},
        {"toning GradientType 23", eftToningEffect,
         [&](TFormEditPreset &f) {
             f.ComboBoxToningGradStyle->SetItemIndex(22);
             f.EffImageToning = picture;
             // Here the third choice is checked and not the gradient, yet the gradient type has to
             // be kept, or the style combo could not come back.
             f.RadioButtonToning3->SetChecked(true);
         },
         [](E e) { EXPECT_EQ(As<TToningEffect>(e).GradientType(), 23); }},
        {"shake ShakeSpeed 1", eftShakeEffect,
         [](TFormEditPreset &f) {
             // The stored speed is 11 less the position: 10 gives 1 here, and 0 gives 11 in the
             // next case.
             f.TrackBarShakeSpeed->SetPosition(10);
             f.ComboBoxShakeHoriz->SetItemIndex(3);
             f.ComboBoxShakeVert->SetItemIndex(2);
         },
         [](E e) { EXPECT_EQ(As<TShakeEffect>(e).FSpeedShake, 1); }},
        {"shake ShakeSpeed 11", eftShakeEffect,
         [](TFormEditPreset &f) { f.TrackBarShakeSpeed->SetPosition(0); },
         [](E e) { EXPECT_EQ(As<TShakeEffect>(e).FSpeedShake, 11); }},
        {"scratches", eftVillusEffect,
         [](TFormEditPreset &f) {
             f.ComboBoxVillusType->SetItemIndex(1);
             f.TrackBarVillusSpeed->SetPosition(4);
         },
         [](E e) { EXPECT_TRUE(As<TVillusEffect>(e).PathFiles().contains(QStringLiteral("Villus/White"))); }},
        {"horizontal lines", eftHorizLineEffect,
         [](TFormEditPreset &f) {
             f.ButtonHorizLine2->SetChecked(true);
             // Differs from the 1 that Scramble puts on the second page, so the count has to come
             // from the effect.
             f.WzSpinEditHLineCount->SetValue(3);
             f.ComboBoxHLinesDM->SetItemIndex(0);
         },
         [](E e) {
             EXPECT_TRUE(As<THorizLineEffect>(e).LineFile().endsWith(QStringLiteral("HLine/Line2.png")));
             EXPECT_EQ(As<THorizLineEffect>(e).FCountLines, 3);
             // The direction sits in the sign of the speed: the combo's index 0 makes it negative.
             EXPECT_LT(As<THorizLineEffect>(e).FSpeedShift, 0);
         }},
        {"vertical line file 1", eftVertLineEffect,
         [](TFormEditPreset &f) { f.ComboBoxVFile->SetItemIndex(0); },
         [](E e) { EXPECT_TRUE(As<TVertLineEffect>(e).LineFile().endsWith(QStringLiteral("VLine1.png"))); }},
        {"vertical line file 2", eftVertLineEffect,
         [](TFormEditPreset &f) {
             f.ComboBoxVFile->SetItemIndex(1);
             f.TrackBarVDeltaHeight->SetPosition(60);
             f.TrackBarSpeedShift->SetPosition(20);
         },
         [](E e) { EXPECT_TRUE(As<TVertLineEffect>(e).LineFile().endsWith(QStringLiteral("VLine2.png"))); }},
        {"vertical line file 3", eftVertLineEffect,
         [](TFormEditPreset &f) { f.ComboBoxVFile->SetItemIndex(2); },
         [](E e) { EXPECT_TRUE(As<TVertLineEffect>(e).LineFile().endsWith(QStringLiteral("VLine3.png"))); }},
        {"curves", eftCurvesEffect, [](TFormEditPreset &f) { f.CurvesParams->curve[1][10] = 99; },
         [](E e) {
             EXPECT_TRUE(As<TCurvesEffect>(e).FPreload);
             // A straight curve would hold 10 here. Scramble bends curve 0 on the second page and
             // this case bends curve 1, so the load has to replace the whole table and not just
             // the changed entry.
             EXPECT_EQ(As<TCurvesEffect>(e).FCurves.curve[1][10], 99);
             // Untouched entries stay straight.
             EXPECT_EQ(As<TCurvesEffect>(e).FCurves.curve[0][200], 200);
         }},
        {"levels", eftLevelsEffect, [](TFormEditPreset &f) { f.LevelsParams->InputMinValues[0] = 12; },
         [](E e) { EXPECT_EQ(As<TLevelsEffect>(e).FActiveLevels->InputMinValues[0], 12); }},
    };
    // Both forms are made anew for each case, so nothing carries over from one page to the next.
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFormEditPreset first(nullptr);
        AddThumbnails(first);
        // The third argument of the build below is true, which takes the strength from this bar.
        // The null fourth argument means that no clip size is given.
        first.TrackBarCurrentAlpha->SetPosition(180);
        c.Set(first);
        const std::unique_ptr<TImageEffect> saved = EffectParamsFromForm(first, c.Kind, true, nullptr);
        // A null effect ends the whole test here, because Check and the load below would read
        // through it.
        ASSERT_NE(saved, nullptr);
        c.Check(saved);

        TFormEditPreset second(nullptr);
        AddThumbnails(second);
        // Has to come before the load; afterwards it would undo what the load has just set.
        Scramble(second);
        second.EffectParamsToForm(saved.get());
        // The strength comes from the list's line, so the second page takes it as the opening does.
        second.TrackBarCurrentAlpha->SetPosition(saved->FMasterAlpha);
        const std::unique_ptr<TImageEffect> again = EffectParamsFromForm(second, c.Kind, true, nullptr);
        ASSERT_NE(again, nullptr);
        // The text covers settings that Check does not look at. It is compared as std::string so
        // that GoogleTest can print both sides when they differ.
        EXPECT_EQ(Stored(*again).toStdString(), Stored(*saved).toStdString());
    }
}

TEST(EffectEditorPages, OverlaySpeedsAndClipComeBack)
{
    // The overlay clips stand beside their thumbnails in the user's folder.
    testsupport::TempDir dir;
    const QString savedFolder = AppDataFolder;
    // The slash at the end is needed, because the paths below are joined to the folder without
    // one.
    AppDataFolder = dir.path() + QStringLiteral("/");
    ASSERT_TRUE(QDir().mkpath(AppDataFolder + QStringLiteral("VEff")));
    {
        // The file stays empty, since the test looks at its path and not at its content.
        QFile clip(AppDataFolder + QStringLiteral("VEff/Snow.plvcvdt"));
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    }
    // Left of the middle the speed is 1 plus a hundredth of the position, so -75 gives 0.25. To
    // the right it rises faster: 50 gives 2 and 75 gives 3.
    const struct {
        int32_t Bar;
        double Speed;
    } speeds[] = {{-75, 0.25}, {0, 1.0}, {50, 2.0}, {75, 3.0}};
    for (const auto &s : speeds) {
        SCOPED_TRACE(s.Bar);
        TFormEditPreset first(nullptr);
        AddThumbnails(first);
        first.TrackBarSpeedVideoEff->SetPosition(s.Bar);
        // Index 1 is Snow, the second thumbnail that AddThumbnails appends.
        first.BrowserVideoEffects->SetSelectedImage(1);
        first.ComboBoxVideoOverlayMode->SetItemIndex(4);
        first.CheckBoxRepeatVideoEffect->SetChecked(true);
        const auto saved = EffectParamsFromForm(first, eftVideoOverlayEffect, true, nullptr);
        // The thumbnail is /veff/Snow.png, yet the effect has to name the clip in VEff with the
        // clip's own extension.
        EXPECT_TRUE(As<TVideoOverlayEffect>(saved).VideoFile().endsWith(QStringLiteral("VEff/Snow.plvcvdt")));
        EXPECT_DOUBLE_EQ(As<TVideoOverlayEffect>(saved).Speed(), s.Speed);

        TFormEditPreset second(nullptr);
        AddThumbnails(second);
        Scramble(second);
        second.EffectParamsToForm(saved.get());
        second.TrackBarCurrentAlpha->SetPosition(saved->FMasterAlpha);
        // Checked before the second build, so a page that loads wrongly is told apart from one
        // that builds wrongly.
        EXPECT_EQ(second.TrackBarSpeedVideoEff->Position(), s.Bar);
        EXPECT_EQ(second.BrowserVideoEffects->SelectedImage(), 1);
        const auto again = EffectParamsFromForm(second, eftVideoOverlayEffect, true, nullptr);
        EXPECT_EQ(Stored(*again).toStdString(), Stored(*saved).toStdString());
    }
    // A stored 2.5 sits between two positions and takes the even one.
    TVideoOverlayEffect e(false);
    // From 2x at 50 to 3x at 75 one position is worth 0.04, so 2.5 falls on 62.5. Rounding a half
    // to the even neighbour gives 62, where plain rounding up would give 63.
    e.SetSpeed(2.5);
    TFormEditPreset form(nullptr);
    form.EffectParamsToForm(&e);
    EXPECT_EQ(form.TrackBarSpeedVideoEff->Position(), 62);
    // The label shows the stored speed. Position 62 by itself would stand for 2 + 12 / 25 = 2.48.
    EXPECT_EQ(form.LabelSpeedVideoEff->Caption(), QStringLiteral("2.50x"));
    AppDataFolder = savedFolder;
}
