/*
 * Builds a new effect of the requested kind from what the preset editor's controls show at that
 * moment. A switch on the effect id picks the class and reads the controls belonging to it, with
 * EffectEditorRules converting values where the bar and the setting differ. The enabled flag and
 * the master alpha are then set in one place for all kinds. The form is not only read: several
 * branches also enable controls, move a bar, switch a page or renew a label, so a call changes
 * what the user sees.
 */
#include "src/mainwindow/catalogues/EffectObjectFromEditor.h"

#include "platform/gr32/Curves.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/mainwindow/catalogues/EffectEditorRules.h"

#include <QFileInfo>

namespace
{

// Left 0, right 2, anything else centre (3).
int32_t FitOf(const TRadioButton *First, const TRadioButton *Second)
{
    return First->Checked() ? 0 : Second->Checked() ? 2 : 3;
}

// Translates the combo's row into the render operation stored at that index in the form's table.
// No choice (-1) or a row past the table gives 0.
int32_t RenderOperationOf(const TFormEditPreset &Form, const TComboBox *Combo)
{
    const int32_t i = Combo->ItemIndex();
    return i >= 0 && size_t(i) < Form.MassRenderAct.size() ? Form.MassRenderAct[size_t(i)] : 0;
}

// For effects with no settings of their own in the editor; they get just the enabled flag and the
// alpha at the end of EffectParamsFromForm.
template <class T> std::unique_ptr<TImageEffect> Plain()
{
    return std::make_unique<T>();
}

} // namespace

// Returns a new effect owned by the caller, or null for an id without a branch. AlphaFromForm
// decides whether the alpha bar is applied. ClipSize may be null and matters only to the automatic
// pixel size.
std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &Form, int32_t EffID, bool AlphaFromForm,
                                                   const TPoint *ClipSize)
{
    TFormEditPreset &f = Form;
    std::unique_ptr<TImageEffect> made;
    switch (EffID) {
    case eftGrayScaleEffect:
        made = Plain<TGrayScaleEffect>();
        break;
    case eftNegativeEffect:
        made = Plain<TNegativeEffect>();
        break;
    case eftMonochromeEffect:
        made = Plain<TMonochromeEffect>();
        break;
    case eftEmbossEffect:
        made = Plain<TEmbossEffect>();
        break;
    case eftLightnessEffect:
        made = Plain<TLightnessEffect>();
        break;
    case eftDarknessEffect:
        made = Plain<TDarknessEffect>();
        break;
    case eftJitterEffect:
        made = Plain<TJitterEffect>();
        break;
    case eftAdditiveNoiseEffect:
        made = Plain<TAdditiveNoiseEffect>();
        break;
    case eftRotateChannelEffect:
        made = Plain<TRotateChannelEffect>();
        break;
    case eftSepiaEffect: {
        // Held under its own type while its settings are filled in, then moved into the base
        // pointer the common end works on. The branches with settings all follow this pattern.
        auto e = std::make_unique<TSepiaEffect>();
        const TRadioButton *masks[] = {f.ButtonMask1, f.ButtonMask2, f.ButtonMask3,
                                       f.ButtonMask4, f.ButtonMask5, f.ButtonMask6};
        // The first checked button wins: button 3 gives Resources/OldPhoto/2.jpg under the program
        // folder. With none checked, no mask file is set and the effect keeps what it was
        // constructed with.
        for (int32_t n = 1; n <= 6; ++n)
            if (masks[n - 1]->Checked()) {
                e->SetMaskFile(ProgramFolder + OldPhotoMaskFile(n));
                break;
            }
        made = std::move(e);
        break;
    }
    case eftPixelizedEffect: {
        auto e = std::make_unique<TPixelizedEffect>();
        // One bar serves both directions, so blocks are square. A position of 7 gives 8.
        e->Px = e->Py = PixelBlockSize(f.TrackBarPizelizationX->Position());
        e->FAuto = f.CheckBoxPizelizationAuto->Checked();
        // In automatic mode the user cannot move the bar, as its position is worked out below.
        f.TrackBarPizelizationX->SetEnabled(!e->FAuto);
        f.LabelPixelization->SetEnabled(!e->FAuto);
        // The bar follows the clip in automatic mode; the effect gets it with the next build.
        if (e->FAuto && ClipSize != nullptr) {
            // A 1920 x 1080 clip gives the larger of 30 and 16, so 30. A result that reaches the
            // bar's maximum leaves the bar where it is. Px and Py were read above, before this
            // move.
            const int32_t n = AutoPixelBlockSize(ClipSize->X, ClipSize->Y);
            if (n < f.TrackBarPizelizationX->Max())
                f.TrackBarPizelizationX->SetPosition(n);
        }
        made = std::move(e);
        break;
    }
    case eftHSLCorrectEffect: {
        auto e = std::make_unique<THSLCorrectEffect>();
        // Hue and lightness are the only values taken here; saturation has its bar in the
        // eftBCSHEffect branch.
        e->FH = f.TrackBarHue->Position();
        e->FL = f.TrackBarLightness->Position();
        made = std::move(e);
        break;
    }
    case eftCurvesEffect: {
        auto e = std::make_unique<TCurvesEffect>();
        e->FPreload = true;
        // The curves come from the form's CurvesParams object and not from single controls, so it
        // has to exist when this branch runs.
        e->CopyCurvesFrom(*f.CurvesParams);
        made = std::move(e);
        break;
    }
    case eftToningEffect: {
        auto e = std::make_unique<TToningEffect>();
        // The image kind is the fallback when neither of the first two buttons is checked.
        // Colours, gradient style and image are handed over below whichever kind is chosen.
        e->SetEffType(f.RadioButtonToning1->Checked()   ? tt_solid
                      : f.RadioButtonToning2->Checked() ? tt_gradient
                                                        : tt_image);
        e->SetColorSolid(f.ShapeToning1Color->Brush().Color);
        e->SetColorGR1(f.ShapeToningGrad1->Brush().Color);
        e->SetColorGR2(f.ShapeToningGrad2->Brush().Color);
        // Gradient types count from 1 and the combo's rows from 0: row 0 gives 1, and no choice
        // gives 0.
        e->SetGradientType(f.ComboBoxToningGradStyle->ItemIndex() + 1);
        e->SetEffImage(f.EffImageToning);
        e->SetRenderOperaton(RenderOperationOf(f, f.ComboBoxToningMode));
        made = std::move(e);
        break;
    }
    case eftNewCoolMaskEffect: {
        auto e = std::make_unique<TNewCoolMaskEffect>();
        e->SetEffImage(f.EffImageS);
        e->SetInsideMaskEffectIndex(f.ListBoxNewCoolMaskEffect->ItemIndex());
        e->SetFillImage(f.RadioButtonFillImage->Checked());
        // The same coding serves both axes: 0 for left or top, 2 for right or bottom, 3 for the
        // centre.
        e->SetFitImageTypeH(FitOf(f.RadioButtonHLeft, f.RadioButtonHRight));
        e->SetFitImageTypeV(FitOf(f.RadioButtonVUp, f.RadioButtonVDown));
        made = std::move(e);
        break;
    }
    case eftNewCoolLightEffect: {
        auto e = std::make_unique<TNewCoolLightEffect>();
        e->SetEffImage(f.EffImageLightEff);
        e->SetFillImage(f.RadioButtonLightEffFill->Checked());
        e->SetFitImageTypeH(FitOf(f.RadioButtonLightEffHLeft, f.RadioButtonLightEffHRight));
        e->SetFitImageTypeV(FitOf(f.RadioButtonLightEffVTop, f.RadioButtonLightEffHBottom));
        // Read once, because it both goes into the effect and decides at the end of the branch
        // which controls are enabled.
        const bool secure = f.CheckBoxrSecureImageNewMask->Checked();
        e->SetUseSecure(secure);
        // Position and size are passed on even while the option is off.
        e->SetSecureX(f.TrackBarSecureImageNewMaskX->Position());
        e->SetSecureY(f.TrackBarSecureImageNewMaskY->Position());
        e->SetSecureSize(f.TrackBarSecureImageNewMaskSize->Position());
        e->SetMaskZoom(f.TrackBarSunlightMaskZoom->Position());
        e->SetMaskSaturation(f.TrackBarMaskSaturation->Position());
        e->SetFlipV(f.BtnSunlightFlipV->Down());
        e->SetFlipH(f.BtnSunlightFlipH->Down());
        // Just the controls of the secure area follow the check box; mask zoom, saturation and the
        // flip buttons are left alone.
        for (TControl *c :
             std::initializer_list<TControl *>{f.TrackBarSecureImageNewMaskX, f.TrackBarSecureImageNewMaskY,
                                               f.TrackBarSecureImageNewMaskSize, f.LabelSunlightSecureSize,
                                               f.LabelSunlightSecureX, f.LabelSunlightSecureY})
            c->SetEnabled(secure);
        made = std::move(e);
        break;
    }
    case eftVignetteEffect: {
        auto e = std::make_unique<TVignetteEffect>();
        e->SetScale(f.TrackBarVignette1->Position());
        // The bar runs against the setting: position 0 gives 255, position 55 gives 200.
        e->SetOpacity(VignetteOpacity(f.TrackBarVignette2->Position()));
        const TRadioButton *masks[] = {f.ButtonVignette1, f.ButtonVignette2, f.ButtonVignette3};
        // As with the old-photo masks, the first checked button decides and button 1 stands for
        // 0.jpg; with none checked the mask is left as constructed.
        for (int32_t n = 1; n <= 3; ++n)
            if (masks[n - 1]->Checked()) {
                e->SetMaskFile(ProgramFolder + VignetteMaskFile(n));
                break;
            }
        e->SetDinamicScale(f.CheckBoxVignetteDinScale->Checked());
        e->SetSmoothScale(f.TrackBarScaleSmooth->Position());
        // The smoothing bar can be moved only while dynamic scaling is on, though its value is
        // passed on in either case.
        f.TrackBarScaleSmooth->SetEnabled(f.CheckBoxVignetteDinScale->Checked());
        made = std::move(e);
        break;
    }
    case eftPhotoNoise_Effect: {
        auto e = std::make_unique<TPhotoNoise_Effect>();
        const int32_t kind = f.ComboBoxPhotoNoise->ItemIndex();
        // No choice (-1) becomes kind 0, so that a negative number never reaches the enumeration.
        e->PHNType = TPhotoNoise(kind < 0 ? 0 : kind);
        e->NoiseVal = f.TrackBarPhotoNoiseVal->Position();
        e->SetMaskFile(f.EffImagePhotoNoise);
        // Brings the settings page in line with the chosen kind: kinds 0 and 1 share page 0,
        // higher ones use page 1.
        f.PageControlSettingPhotoNoise->SetActivePageIndex(PhotoNoisePage(kind));
        f.ShowEffPage(eftPhotoNoise_Effect);
        made = std::move(e);
        break;
    }
    case eftBCSHEffect: {
        auto e = std::make_unique<TBCSHEffect>();
        TBCSHValues v;
        v.Brightness = f.TrackBarBrightness->Position();
        v.Contrast = f.TrackBarContrast->Position();
        v.Saturation = f.TrackBarSaturation->Position();
        // This branch reads no hue bar, so hue stays at 0; TrackBarHue feeds eftHSLCorrectEffect.
        v.Hue = 0;
        e->SetValues(v);
        made = std::move(e);
        break;
    }
    case eftLevelsEffect: {
        // The levels the page and the levels frame share.
        auto e = std::make_unique<TLevelsEffect>();
        e->FActiveLevels->Assign(*f.LevelsParams);
        made = std::move(e);
        break;
    }
    case eftShakeEffect: {
        auto e = std::make_unique<TShakeEffect>();
        // The combos' row numbers are the shake values themselves, so reordering their rows would
        // change the effect.
        e->SetShakeValX(f.ComboBoxShakeHoriz->ItemIndex());
        e->SetShakeValY(f.ComboBoxShakeVert->ItemIndex());
        // Turns the bar round: with a maximum of 10, position 10 gives 1 and position 1 gives 10.
        // The added 1 keeps the result from falling to 0 at the right end.
        e->SetSpeedShake(ReversedSpeed(f.TrackBarShakeSpeed->Max(), f.TrackBarShakeSpeed->Position()));
        made = std::move(e);
        break;
    }
    case eftVillusEffect: {
        auto e = std::make_unique<TVillusEffect>();
        e->SetSpeedVillus(ReversedSpeed(f.TrackBarVillusSpeed->Max(), f.TrackBarVillusSpeed->Position()));
        // Row 0 selects the black textures; every other value, no choice included, selects the
        // white ones.
        e->SetPathFiles(ProgramFolder + (f.ComboBoxVillusType->ItemIndex() != 0
                                             ? QStringLiteral("Data/EffTextures/Villus/White/")
                                             : QStringLiteral("Data/EffTextures/Villus/Black/")));
        made = std::move(e);
        break;
    }
    case eftHorizLineEffect: {
        auto e = std::make_unique<THorizLineEffect>();
        // The second line picture needs its button checked and the first one's unchecked; in all
        // other combinations Line1.png is used.
        const bool second = f.ButtonHorizLine2->Checked() && !f.ButtonHorizLine1->Checked();
        e->SetLineFile(ProgramFolder + (second ? QStringLiteral("Data/EffTextures/HLine/Line2.png")
                                               : QStringLiteral("Data/EffTextures/HLine/Line1.png")));
        TsWzSpinEdit &count = *f.WzSpinEditHLineCount;
        // With a range of 1 to 20, a value of 35 is passed on as 20.
        e->SetCountLines(ClampToRange(count.Value(), count.MinValue(), count.MaxValue()));
        // Only the sign comes from the form; the amount is the one the new effect was constructed
        // with. Row 1 makes 5 stay 5, any other row makes it -5.
        e->FSpeedShift = HorizLineSpeed(e->FSpeedShift, f.ComboBoxHLinesDM->ItemIndex());
        made = std::move(e);
        break;
    }
    case eftVertLineEffect: {
        auto e = std::make_unique<TVertLineEffect>();
        const int32_t i = f.ComboBoxVFile->ItemIndex();
        // Rows 1 and 2 map to VLine2.png and VLine3.png; row 0 and no choice both give VLine1.png.
        e->SetLineFile(ProgramFolder + QStringLiteral("Data/EffTextures/VLine/VLine%1.png")
                                           .arg(i == 1   ? 2
                                                : i == 2 ? 3
                                                         : 1));
        e->FDeltaHeight = f.TrackBarVDeltaHeight->Position();
        // Unlike the horizontal lines, speed and direction come from the bar as one value.
        e->FSpeedShift = f.TrackBarSpeedShift->Position();
        made = std::move(e);
        break;
    }
    case eftVideoOverlayEffect: {
        auto e = std::make_unique<TVideoOverlayEffect>(false);
        const int32_t selected = f.BrowserVideoEffects->SelectedImage();
        // The browser shows a picture for each video, and the two are matched by file name:
        // Snow.jpg leads to VEff/Snow.plvcvdt in the application data folder. Only the last
        // extension is dropped, so a.b.jpg gives a.b.plvcvdt. Without a selection no video file is
        // set.
        if (selected >= 0)
            e->SetVideoFile(AppDataFolder + QStringLiteral("VEff/") +
                            QFileInfo(f.BrowserVideoEffects->ImageFileName(selected)).completeBaseName() +
                            QStringLiteral(".plvcvdt"));
        e->SetRenderOperaton(RenderOperationOf(f, f.ComboBoxVideoOverlayMode));
        e->FRepeatEffect = !f.CheckBoxRepeatVideoEffect->Checked();
        const double speed = OverlaySpeed(f.TrackBarSpeedVideoEff->Position());
        e->SetSpeed(speed);
        // Written from the same value the effect gets, so the label cannot differ from it:
        // position 75 gives 3.0 and shows "3x".
        f.LabelSpeedVideoEff->SetCaption(OverlaySpeedLabel(speed));
        made = std::move(e);
        break;
    }
    default:
        // Leaves before the common settings below, which need an effect to work on; callers have
        // to expect null.
        return nullptr;
    }
    // Past the switch an effect exists for certain, as each branch with a known id has filled it.
    made->Enabled = true;
    // Otherwise the alpha stays as the effect was constructed, whatever the bar shows.
    if (AlphaFromForm)
        made->SetMasterAlpha(f.TrackBarCurrentAlpha->Position());
    return made;
}
