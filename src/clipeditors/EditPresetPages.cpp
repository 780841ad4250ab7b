// The parameter pages of the effect preset editor: an effect into its page, the page back into the
// stack, and the change handlers of the page controls with their debounce and undo steps.
#include "platform/gr32/Curves.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/SpinEdits.h"

#include <QFileInfo>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{

int32_t Clamp(int64_t Value, const TTrackBar *Bar)
{
    return int32_t(std::clamp<int64_t>(Value, Bar->Min(), Bar->Max()));
}

// Sets a bar to a stored value held inside the bar's range.
void Put(TTrackBar *Bar, int64_t Value)
{
    Bar->SetPosition(Clamp(Value, Bar));
}

// A stored item index, or Fallback when it names no item.
void PutItem(TComboBox *Combo, int32_t Index, int32_t Fallback)
{
    Combo->SetItemIndex(Index >= 0 && Index < Combo->Items().Count() ? Index : Fallback);
}

void Check(std::initializer_list<TRadioButton *> Row, int32_t Checked)
{
    int32_t i = 0;
    for (TRadioButton *r : Row)
        r->SetChecked(i++ == Checked);
}

// Alignment on load: 2 the far side, 3 the centre, anything else the near side.
void PutFit(TRadioButton *Near, TRadioButton *Far, TRadioButton *Centre, int32_t Value)
{
    Check({Near, Far, Centre}, Value == 2 ? 1 : Value == 3 ? 2 : 0);
}

// A picture the page names: empty when the file is not there, so nothing is shown as chosen.
QString ExistingFile(const QString &File)
{
    return !File.isEmpty() && QFileInfo::exists(File) ? File : QString();
}

QString Normalised(const QString &Path)
{
    QString p = Path;
    p.replace(u'\\', u'/');
    return p;
}

// Speed bars whose right end is the slowest: the stored speed s shows at maximum - (s - 1).
void PutReversedSpeed(TTrackBar *Bar, int32_t Speed)
{
    Put(Bar, int64_t(Bar->Max()) - (int64_t(Speed) - 1));
}

} // namespace

int32_t OverlaySpeedPosition(double Speed)
{
    if (!std::isfinite(Speed))
        return 0;
    double p = 0;
    if (Speed <= 1)
        p = (Speed - 1) * 100;
    else if (Speed <= 2)
        p = (Speed - 1) * 50;
    else
        p = (Speed - 2) * 25 + 50;
    // The default rounding mode takes halves to the even neighbour.
    return int32_t(std::nearbyint(std::clamp(p, -75.0, 75.0)));
}

QString OverlaySpeedShownText(double Speed)
{
    const double rounded = std::isfinite(Speed) ? std::nearbyint(Speed * 100) / 100 : 0.0;
    QString text = QString::number(rounded, 'f', 2);
    if (text.endsWith(QStringLiteral(".00")))
        text.chop(3);
    return text + u'x';
}

int32_t MatchingFileIndex(const QString &Path, const QStringList &Files)
{
    const QString path = Normalised(Path);
    for (int32_t i = 0; i < Files.size(); ++i)
        if (path.endsWith(Normalised(Files[i]), Qt::CaseInsensitive))
            return i + 1;
    return 0;
}

void TFormEditPreset::EffectParamsToForm(const TImageEffect *ImageEff)
{
    if (ImageEff == nullptr)
        return;
    EditControlParams = true;
    try {
        switch (ImageEff->EFType()) {
        case eftBCSHEffect: {
            const TBCSHValues &v = static_cast<const TBCSHEffect *>(ImageEff)->Values();
            Put(TrackBarBrightness, v.Brightness);
            Put(TrackBarContrast, v.Contrast);
            Put(TrackBarSaturation, v.Saturation);
            break;
        }
        case eftHSLCorrectEffect: {
            const auto *e = static_cast<const THSLCorrectEffect *>(ImageEff);
            Put(TrackBarHue, e->FH);
            Put(TrackBarLightness, e->FL);
            break;
        }
        case eftVignetteEffect: {
            const auto *e = static_cast<const TVignetteEffect *>(ImageEff);
            Put(TrackBarVignette1, e->FScale);
            Put(TrackBarVignette2, 255 - int64_t(e->FOpacity));
            const int32_t n = MatchingFileIndex(e->MaskFile(), {QStringLiteral("Resources/Vignette/0.jpg"),
                                                                QStringLiteral("Resources/Vignette/1.jpg"),
                                                                QStringLiteral("Resources/Vignette/2.jpg")});
            if (n > 0)
                Check({ButtonVignette1, ButtonVignette2, ButtonVignette3}, n - 1);
            CheckBoxVignetteDinScale->SetChecked(e->FDinamicScale);
            Put(TrackBarScaleSmooth, e->FSmoothScale);
            TrackBarScaleSmooth->SetEnabled(e->FDinamicScale);
            break;
        }
        case eftSepiaEffect: {
            QStringList files;
            for (int32_t i = 0; i < 6; ++i)
                files << QStringLiteral("Resources/OldPhoto/%1.jpg").arg(i);
            const int32_t n =
                MatchingFileIndex(static_cast<const TSepiaEffect *>(ImageEff)->MaskFile(), files);
            if (n > 0)
                Check({ButtonMask1, ButtonMask2, ButtonMask3, ButtonMask4, ButtonMask5, ButtonMask6}, n - 1);
            break;
        }
        case eftPixelizedEffect: {
            const auto *e = static_cast<const TPixelizedEffect *>(ImageEff);
            Put(TrackBarPizelizationX, e->Px);
            CheckBoxPizelizationAuto->SetChecked(e->FAuto);
            TrackBarPizelizationX->SetEnabled(!e->FAuto);
            LabelPixelization->SetEnabled(!e->FAuto);
            break;
        }
        case eftNewCoolMaskEffect: {
            const auto *e = static_cast<const TNewCoolMaskEffect *>(ImageEff);
            EffImageS = ExistingFile(e->EffImage());
            const int32_t i = e->FInsideMaskEffectIndex;
            ListBoxNewCoolMaskEffect->SetItemIndex(
                i >= 0 && i < ListBoxNewCoolMaskEffect->Items().Count() ? i : 0);
            RadioButtonFillImage->SetChecked(e->FFillImage);
            RadioButtonFitImage->SetChecked(!e->FFillImage);
            PutFit(RadioButtonHLeft, RadioButtonHRight, RadioButtonHCenter, e->FFitImageTypeH);
            PutFit(RadioButtonVUp, RadioButtonVDown, RadioButtonVCenter, e->FFitImageTypeV);
            UpdateMaskControls();
            break;
        }
        case eftLevelsEffect: {
            const auto *e = static_cast<const TLevelsEffect *>(ImageEff);
            if (e->FActiveLevels)
                LevelsParams->Assign(*e->FActiveLevels);
            break;
        }
        case eftPhotoNoise_Effect: {
            const auto *e = static_cast<const TPhotoNoise_Effect *>(ImageEff);
            const int32_t type = int32_t(e->PHNType);
            ComboBoxPhotoNoise->SetItemIndex(type == 0 || type == 1 ? type : -1);
            Put(TrackBarPhotoNoiseVal, e->NoiseVal);
            EffImagePhotoNoise = ExistingFile(e->MaskFile());
            const QString wanted = QFileInfo(EffImagePhotoNoise).fileName();
            ImageEnMViewPhotoNoise->Deselect();
            for (int32_t i = 0; !wanted.isEmpty() && i < ImageEnMViewPhotoNoise->ImageCount(); ++i)
                if (QFileInfo(ImageEnMViewPhotoNoise->ImageFileName(i))
                        .fileName()
                        .compare(wanted, Qt::CaseInsensitive) == 0) {
                    ImageEnMViewPhotoNoise->SetSelectedImage(i);
                    break;
                }
            PageControlSettingPhotoNoise->SetActivePageIndex(type == 0 || type == 1 ? 0 : 1);
            break;
        }
        case eftNewCoolLightEffect: {
            const auto *e = static_cast<const TNewCoolLightEffect *>(ImageEff);
            EffImageLightEff = ExistingFile(e->FEffImage);
            RadioButtonLightEffFill->SetChecked(e->FFillImage);
            RadioButtonLightEffFit->SetChecked(!e->FFillImage);
            PutFit(RadioButtonLightEffHLeft, RadioButtonLightEffHRight, RadioButtonLightEffHCenter,
                   e->FFitImageTypeH);
            PutFit(RadioButtonLightEffVTop, RadioButtonLightEffHBottom, RadioButtonLightEffVCenter,
                   e->FFitImageTypeV);
            Put(TrackBarSunlightMaskZoom, e->FMaskZoom);
            Put(TrackBarMaskSaturation, e->FMaskSaturation);
            // Written with their clicks detached: SetDown fires none.
            BtnSunlightFlipV->SetDown(e->FFlipV);
            BtnSunlightFlipH->SetDown(e->FFlipH);
            CheckBoxrSecureImageNewMask->SetChecked(e->FUseSecure);
            Put(TrackBarSecureImageNewMaskSize, e->FSecureSize);
            Put(TrackBarSecureImageNewMaskX, e->FSecureX);
            Put(TrackBarSecureImageNewMaskY, e->FSecureY);
            UpdateLightControls();
            break;
        }
        case eftToningEffect: {
            const auto *e = static_cast<const TToningEffect *>(ImageEff);
            const auto act = std::find(MassRenderAct.begin(), MassRenderAct.end(), e->RenderOperaton());
            ComboBoxToningMode->SetItemIndex(
                act == MassRenderAct.end() ? 0 : int32_t(act - MassRenderAct.begin()));
            Check({RadioButtonToning1, RadioButtonToning2, RadioButtonToning3},
                  e->EffType() == tt_gradient ? 1
                  : e->EffType() == tt_image  ? 2
                                              : 0);
            ShapeToning1Color->Brush().Color = e->ColorSolid();
            ShapeToningGrad1->Brush().Color = e->ColorGR1();
            ShapeToningGrad2->Brush().Color = e->ColorGR2();
            PutItem(ComboBoxToningGradStyle, e->GradientType() - 1, 0);
            EffImageToning = ExistingFile(e->EffImage());
            for (TShape *s : {ShapeToning1Color, ShapeToningGrad1, ShapeToningGrad2})
                s->Invalidate();
            break;
        }
        case eftCurvesEffect:
            *CurvesParams = static_cast<const TCurvesEffect *>(ImageEff)->FCurves;
            break;
        case eftShakeEffect: {
            const auto *e = static_cast<const TShakeEffect *>(ImageEff);
            PutItem(ComboBoxShakeHoriz, e->FShakeValX, 0);
            PutItem(ComboBoxShakeVert, e->FShakeValY, 0);
            PutReversedSpeed(TrackBarShakeSpeed, e->FSpeedShake);
            break;
        }
        case eftVillusEffect: {
            const auto *e = static_cast<const TVillusEffect *>(ImageEff);
            ComboBoxVillusType->SetItemIndex(
                Normalised(e->PathFiles())
                        .contains(QStringLiteral("Data/EffTextures/Villus/White/"), Qt::CaseInsensitive)
                    ? 1
                    : 0);
            PutReversedSpeed(TrackBarVillusSpeed, e->FSpeedVillus);
            break;
        }
        case eftHorizLineEffect: {
            const auto *e = static_cast<const THorizLineEffect *>(ImageEff);
            const int32_t n =
                MatchingFileIndex(e->LineFile(), {QStringLiteral("Data/EffTextures/HLine/Line1.png"),
                                                  QStringLiteral("Data/EffTextures/HLine/Line2.png")});
            if (n > 0)
                Check({ButtonHorizLine1, ButtonHorizLine2}, n - 1);
            WzSpinEditHLineCount->SetValue(std::clamp(e->FCountLines, WzSpinEditHLineCount->MinValue(),
                                                      WzSpinEditHLineCount->MaxValue()));
            ComboBoxHLinesDM->SetItemIndex(e->FSpeedShift < 0 ? 0 : 1);
            break;
        }
        case eftVertLineEffect: {
            const auto *e = static_cast<const TVertLineEffect *>(ImageEff);
            Put(TrackBarVDeltaHeight, e->FDeltaHeight);
            Put(TrackBarSpeedShift, e->FSpeedShift);
            const QString name = QFileInfo(Normalised(e->LineFile())).completeBaseName();
            ComboBoxVFile->SetItemIndex(name.compare(QStringLiteral("VLine1"), Qt::CaseInsensitive) == 0 ? 0
                                        : name.compare(QStringLiteral("VLine2"), Qt::CaseInsensitive) == 0
                                            ? 1
                                            : 2);
            break;
        }
        case eftVideoOverlayEffect: {
            const auto *e = static_cast<const TVideoOverlayEffect *>(ImageEff);
            const auto act = std::find(MassRenderAct.begin(), MassRenderAct.end(), e->RenderOperaton());
            ComboBoxVideoOverlayMode->SetItemIndex(
                act == MassRenderAct.end() ? 0 : int32_t(act - MassRenderAct.begin()));
            const QString wanted = QFileInfo(Normalised(e->VideoFile())).completeBaseName();
            BrowserVideoEffects->Deselect();
            for (int32_t i = 0; !wanted.isEmpty() && i < BrowserVideoEffects->ImageCount(); ++i)
                if (QFileInfo(BrowserVideoEffects->ImageFileName(i))
                        .completeBaseName()
                        .compare(wanted, Qt::CaseInsensitive) == 0) {
                    BrowserVideoEffects->SetSelectedImage(i);
                    break;
                }
            TrackBarSpeedVideoEff->SetPosition(OverlaySpeedPosition(e->Speed()));
            LabelSpeedVideoEff->SetCaption(OverlaySpeedShownText(e->Speed()));
            CheckBoxRepeatVideoEffect->SetChecked(!e->FRepeatEffect);
            break;
        }
        default:
            break;
        }
        // The strength follows the effect only when it is the selected line's kind.
        TVideoEffectsManager *m = Manager();
        const TImageEffect *selected = m ? m->GetImageEffect(ListBoxApplyedEffects->ItemIndex()) : nullptr;
        if (selected != nullptr && selected->EFType() == ImageEff->EFType())
            TrackBarCurrentAlpha->SetPosition(std::clamp(ImageEff->FMasterAlpha, 0, 255));
    } catch (const std::exception &) {
        LogSwallowedException("TFormEditPreset.EffectParamsToForm");
    }
    EditControlParams = false;
    SetMouseWheelEvents(PageControlEffectsParams->ActivePage());
}

void TFormEditPreset::WirePictureRow(TShape *Frame,
                                     std::initializer_list<std::pair<TRadioButton *, TImage *>> Row)
{
    const auto place = [Frame](TImage *Picture) {
        // Into the picture's own panel: the mask rows are two panels.
        Frame->SetParent(Picture->Parent());
        Frame->SetBounds(Picture->Left() - 3, Picture->Top() - 3, Picture->Width() + 6,
                         Picture->Height() + 6);
        Frame->SendToBack();
    };
    TImage *shown = Row.begin()->second;
    for (const auto &[button, image] : Row) {
        TRadioButton *r = button;
        TImage *picture = image;
        if (r->Checked())
            shown = picture;
        // The button's own handler (grouping, apply) runs after the frame moved.
        const TNotifyEvent applies = r->OnClick;
        r->OnClick = [place, r, picture, applies](TObject *Sender) {
            if (r->Checked())
                place(picture);
            if (applies)
                applies(Sender);
        };
        picture->OnClick = [r](TObject *) { r->SetChecked(true); };
    }
    place(shown);
}

void TFormEditPreset::SaveCurrentParam(bool Modified)
{
    if (EditControlParams)
        return;
    TVideoEffectsManager *m = Manager();
    if (m != nullptr && OldSelectedIDX >= 0 && OldSelectedIDX < m->ImageEffectsCount() &&
        OldSelectedIDX < m->EffectsCount() && Host->StoryboardClipCount() > 0) {
        EditControlParams = true;
        try {
            TImageEffect *edited = m->GetImageEffect(OldSelectedIDX);
            const bool enabled = edited->Enabled;
            const std::unique_ptr<TImageEffect> made =
                Host->EffectParamsFromForm(*this, edited->EFType(), true);
            if (made) {
                made->Enabled = enabled;
                m->UpdEffect(OldSelectedIDX, made.get());
            }
            OldSelectedIDX = ListBoxApplyedEffects->ItemIndex();
        } catch (const std::exception &) {
            LogSwallowedException("TFormEditPreset.SaveCurrentParam");
        }
        EditControlParams = false;
    }
    if (Host == nullptr)
        return;
    Host->SaveManagerEffect();
    if (Modified)
        Host->ClipEffectsChanged();
}

void TFormEditPreset::BeginGesture()
{
    FGestureOpen = true;
    FGestureWritten = false;
    TVideoEffectsManager *m = Manager();
    FGestureStart = m ? m->SaveToString() : QString();
}

void TFormEditPreset::EndGesture()
{
    FGestureOpen = false;
    FGestureWritten = false;
    FGestureStart.clear();
}

void TFormEditPreset::Write(const std::function<void()> &Edit)
{
    if (Host == nullptr) {
        Edit();
        return;
    }
    Host->RunEdit(FGestureOpen && FGestureWritten ? TEditorStep::JoinLast : TEditorStep::New, Edit);
    // A write that changed nothing took no step, so the next one may not join.
    if (FGestureOpen && !FGestureWritten) {
        TVideoEffectsManager *m = Manager();
        FGestureWritten = m != nullptr && m->SaveToString() != FGestureStart;
    }
}

void TFormEditPreset::ApplyPage()
{
    Write([this] {
        SaveCurrentParam(true);
        if (Host)
            Host->DoPreview();
    });
}

void TFormEditPreset::RestartApplyTimer()
{
    if (EditControlParams)
        return;
    TimerApplyEff->SetEnabled(false);
    TimerApplyEff->SetEnabled(true);
}

void TFormEditPreset::TimerApplyEffTimer()
{
    TimerApplyEff->SetEnabled(false);
    ApplyPage();
}

void TFormEditPreset::LockFrameOfEdited(int32_t EffectType)
{
    TVideoEffectsManager *m = Manager();
    TImageEffect *e = m ? m->GetImageEffect(OldSelectedIDX) : nullptr;
    if (e == nullptr || e->EFType() != EffectType)
        return;
    if (auto *v = dynamic_cast<TVertLineEffect *>(e))
        v->FLockFrame = true;
    else if (auto *o = dynamic_cast<TVideoOverlayEffect *>(e))
        o->FLockFrame = true;
    else if (auto *l = dynamic_cast<TVillusEffect *>(e))
        l->FLockFrame = true;
}

void TFormEditPreset::UpdateMaskControls()
{
    const bool picture = !EffImageS.isEmpty();
    ListBoxNewCoolMaskEffect->SetEnabled(picture);
    RadioButtonFillImage->SetEnabled(picture);
    RadioButtonFitImage->SetEnabled(picture);
    const bool fit = RadioButtonFitImage->Checked();
    for (TRadioButton *r : {RadioButtonHLeft, RadioButtonHRight, RadioButtonHCenter, RadioButtonVUp,
                            RadioButtonVDown, RadioButtonVCenter})
        r->SetEnabled(fit);
}

void TFormEditPreset::UpdateLightControls()
{
    const bool picture = !EffImageLightEff.isEmpty();
    for (TControl *c : std::initializer_list<TControl *>{
             RadioButtonLightEffFill, RadioButtonLightEffFit, TrackBarSunlightMaskZoom,
             TrackBarMaskSaturation, BtnSunlightFlipV, BtnSunlightFlipH, CheckBoxrSecureImageNewMask})
        c->SetEnabled(picture);
    const bool secure = picture && CheckBoxrSecureImageNewMask->Checked();
    for (TControl *c : std::initializer_list<TControl *>{
             TrackBarSecureImageNewMaskSize, TrackBarSecureImageNewMaskX, TrackBarSecureImageNewMaskY,
             LabelSunlightSecureSize, LabelSunlightSecureX, LabelSunlightSecureY})
        c->SetEnabled(secure);
    const bool fit = picture && RadioButtonLightEffFit->Checked();
    for (TRadioButton *r : {RadioButtonLightEffHLeft, RadioButtonLightEffHRight, RadioButtonLightEffHCenter,
                            RadioButtonLightEffVTop, RadioButtonLightEffHBottom, RadioButtonLightEffVCenter})
        r->SetEnabled(fit);
}

void TFormEditPreset::FocusScrollBox()
{
    if (ScrollBox->CanFocus() && !ScrollBox->Focused())
        ScrollBox->SetFocus();
}

void TFormEditPreset::SetMouseWheelEvents(TWinControl *Container)
{
    if (Container == nullptr)
        return;
    for (int32_t i = 0; i < Container->ControlCount(); ++i) {
        TControl *c = Container->Controls(i);
        if (auto *bar = dynamic_cast<TTrackBar *>(c)) {
            // At the end the wheel turns towards, the page scrolls instead.
            bar->OnMouseWheel = [this, bar](TObject *, TShiftState, int32_t Delta, TPoint, bool &Handled) {
                if ((bar->Position() == bar->Min() && Delta > 0) ||
                    (bar->Position() == bar->Max() && Delta < 0)) {
                    FocusScrollBox();
                    Handled = true;
                }
            };
        } else if (auto *combo = dynamic_cast<TComboBox *>(c)) {
            combo->OnMouseWheel = [this, combo](TObject *, TShiftState, int32_t Delta, TPoint,
                                                bool &Handled) {
                const int32_t i = combo->ItemIndex();
                if ((i == 0 && Delta > 0) || (i == combo->Items().Count() - 1 && Delta < 0)) {
                    FocusScrollBox();
                    Handled = true;
                }
            };
        } else if (dynamic_cast<TsBaseSpinEdit *>(c) != nullptr) {
            // The line-count spin edit keeps the wheel.
        } else if (dynamic_cast<TLabel *>(c) != nullptr || dynamic_cast<TPanel *>(c) != nullptr) {
            c->OnClick = [this](TObject *) { FocusScrollBox(); };
        } else if (auto *w = dynamic_cast<TWinControl *>(c)) {
            SetMouseWheelEvents(w);
        }
    }
}

void TFormEditPreset::WirePages()
{
    // Sliders: Immediate ones write at every step of a drag, the others once the drag rests for the
    // timer's pause and at its end; LockType names the kind whose frame holds while it is dragged.
    const auto bar = [this](TTrackBar *Bar, bool Immediate, int32_t LockType) {
        auto *slider = static_cast<QSlider *>(Bar->Widget());
        const auto step = [this, Immediate, LockType] {
            if (LockType != eftNone)
                LockFrameOfEdited(LockType);
            if (Immediate)
                ApplyPage();
            else
                RestartApplyTimer();
        };
        QObject::connect(slider, &QSlider::sliderPressed, slider, [this, step] {
            if (EditControlParams)
                return;
            BeginGesture();
            step();
        });
        // The end writes once more, taking a pending pause's write with it.
        QObject::connect(slider, &QSlider::sliderReleased, slider, [this, LockType] {
            if (EditControlParams)
                return;
            if (LockType != eftNone)
                LockFrameOfEdited(LockType);
            TimerApplyEff->SetEnabled(false);
            ApplyPage();
            EndGesture();
        });
        Bar->OnChange = [this, slider, step](TObject *) {
            if (EditControlParams)
                return;
            if (slider->isSliderDown()) {
                step();
                return;
            }
            // A key or wheel step is a gesture of its own.
            BeginGesture();
            step();
            EndGesture();
        };
    };
    for (TTrackBar *b : {TrackBarBrightness, TrackBarContrast, TrackBarSaturation, TrackBarHue,
                         TrackBarLightness, TrackBarVignette1, TrackBarVignette2, TrackBarScaleSmooth,
                         TrackBarPizelizationX, TrackBarPhotoNoiseVal, TrackBarSunlightMaskZoom,
                         TrackBarMaskSaturation, TrackBarShakeSpeed, TrackBarVillusSpeed})
        bar(b, false, eftNone);
    bar(TrackBarVDeltaHeight, false, eftVertLineEffect);
    bar(TrackBarSpeedShift, false, eftVertLineEffect);
    for (TTrackBar *b :
         {TrackBarSecureImageNewMaskSize, TrackBarSecureImageNewMaskX, TrackBarSecureImageNewMaskY})
        bar(b, true, eftNone);
    bar(TrackBarSpeedVideoEff, true, eftVideoOverlayEffect);

    const auto apply = [this](TObject *) {
        if (!EditControlParams)
            ApplyPage();
    };
    for (TComboBox *c : {ComboBoxPhotoNoise, ComboBoxShakeHoriz, ComboBoxShakeVert, ComboBoxVillusType,
                         ComboBoxHLinesDM, ComboBoxVFile, ComboBoxToningMode, ComboBoxToningGradStyle})
        c->OnChange = apply;
    ComboBoxVideoOverlayMode->OnChange = [this](TObject *) {
        if (EditControlParams)
            return;
        LockFrameOfEdited(eftVideoOverlayEffect);
        ApplyPage();
    };
    for (TCheckBox *c : {CheckBoxVignetteDinScale, CheckBoxPizelizationAuto, CheckBoxrSecureImageNewMask})
        c->OnClick = apply;
    CheckBoxRepeatVideoEffect->OnClick = [this](TObject *) {
        if (EditControlParams)
            return;
        LockFrameOfEdited(eftVideoOverlayEffect);
        ApplyPage();
    };
    BtnSunlightFlipV->OnClick = apply;
    BtnSunlightFlipH->OnClick = apply;
    ListBoxNewCoolMaskEffect->OnClick = apply;
    BrowserVideoEffects->OnImageSelect = [this](TObject *, int32_t) {
        if (!EditControlParams)
            ApplyPage();
    };
    ImageEnMViewPhotoNoise->OnImageSelect = [this](TObject *, int32_t Index) {
        if (EditControlParams || Index < 0)
            return;
        EffImagePhotoNoise = ImageEnMViewPhotoNoise->ImageFileName(Index);
        ApplyPage();
    };

    // Choices that apply when a button becomes checked.
    const auto onChecked = [this](TRadioButton *R, std::function<void()> Before) {
        R->OnClick = [this, R, Before](TObject *) {
            if (!R->Checked())
                return;
            if (Before)
                Before();
            if (!EditControlParams)
                ApplyPage();
        };
    };
    for (TRadioButton *r :
         {RadioButtonHLeft, RadioButtonHRight, RadioButtonHCenter, RadioButtonVUp, RadioButtonVDown,
          RadioButtonVCenter, RadioButtonLightEffHLeft, RadioButtonLightEffHRight, RadioButtonLightEffHCenter,
          RadioButtonLightEffVTop, RadioButtonLightEffHBottom, RadioButtonLightEffVCenter, ButtonVignette1,
          ButtonVignette2, ButtonVignette3, ButtonHorizLine1, ButtonHorizLine2})
        onChecked(r, nullptr);
    // The mask rows and the toning choices are grouped by hand.
    const std::vector<std::vector<TRadioButton *>> groups = {
        {ButtonMask1, ButtonMask3, ButtonMask5, ButtonMask2, ButtonMask4, ButtonMask6},
        {RadioButtonToning1, RadioButtonToning2, RadioButtonToning3}};
    for (const auto &group : groups)
        for (TRadioButton *r : group)
            onChecked(r, [r, group] {
                for (TRadioButton *o : group)
                    if (o != r)
                        o->SetChecked(false);
            });
    WirePictureRow(ShapeVignette, {{ButtonVignette1, ImageVignette1},
                                   {ButtonVignette2, ImageVignette2},
                                   {ButtonVignette3, ImageVignette3}});
    WirePictureRow(ShapeMaskSelect, {{ButtonMask1, ImageMask1},
                                     {ButtonMask2, ImageMask2},
                                     {ButtonMask3, ImageMask3},
                                     {ButtonMask4, ImageMask4},
                                     {ButtonMask5, ImageMask5},
                                     {ButtonMask6, ImageMask6}});
    WirePictureRow(ShapeHorizLine,
                   {{ButtonHorizLine1, ImageHorizLine1}, {ButtonHorizLine2, ImageHorizLine2}});
    // Fill or fit: the alignment follows, and the page is written after the timer's pause.
    const auto fit = [this](TRadioButton *R, bool Light) {
        R->OnClick = [this, Light](TObject *) {
            TimerApplyEff->SetEnabled(false);
            if (Light)
                UpdateLightControls();
            else
                UpdateMaskControls();
            RestartApplyTimer();
        };
    };
    fit(RadioButtonFillImage, false);
    fit(RadioButtonFitImage, false);
    fit(RadioButtonLightEffFill, true);
    fit(RadioButtonLightEffFit, true);

    // The reset buttons: the listed values as one step.
    const auto reset = [this](TButton *Button, std::function<void()> Values) {
        Button->OnClick = [this, Values](TObject *) {
            EditControlParams = true;
            Values();
            EditControlParams = false;
            ApplyPage();
        };
    };
    reset(ButtonClearBCS, [this] {
        for (TTrackBar *b : {TrackBarBrightness, TrackBarContrast, TrackBarSaturation})
            b->SetPosition(0);
    });
    reset(ButtonClearHSL, [this] {
        TrackBarHue->SetPosition(0);
        TrackBarLightness->SetPosition(0);
    });
    reset(ButtonClearVignette, [this] {
        TrackBarVignette2->SetPosition(55);
        TrackBarVignette1->SetPosition(80);
        CheckBoxVignetteDinScale->SetChecked(false);
        TrackBarScaleSmooth->SetPosition(3);
        TrackBarScaleSmooth->SetEnabled(false);
    });

    for (TShape *s : {ShapeToning1Color, ShapeToningGrad1, ShapeToningGrad2})
        s->OnMouseUp = [this, s](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            TColorDialog dialog(this);
            dialog.Color = s->Brush().Color;
            if (!dialog.Execute())
                return;
            s->Brush().Color = dialog.Color;
            s->Invalidate();
            ApplyPage();
        };

    // Pictures from the catalogue.
    const auto picker = [this](TButton *Button, int32_t Catalogue, QString TFormEditPreset::*Field,
                               std::function<void()> After) {
        Button->OnClick = [this, Catalogue, Field, After](TObject *) {
            if (!ChooseCatalogueImage)
                return;
            const QString chosen = ChooseCatalogueImage(Catalogue, this->*Field);
            if (chosen.isEmpty())
                return;
            this->*Field = chosen;
            After();
            ApplyPage();
        };
    };
    picker(BtnOpenNewMaskFile, 0, &TFormEditPreset::EffImageS, [this] { UpdateMaskControls(); });
    picker(ButtonLightEffOpenImage, 1, &TFormEditPreset::EffImageLightEff, [this] { UpdateLightControls(); });
    picker(BtnToningImage, 2, &TFormEditPreset::EffImageToning,
           [this] { RadioButtonToning3->SetChecked(true); });

    ButtonCurves->OnClick = [this](TObject *) { ButtonCurvesClick(); };

    // The line count: the values typed in one focus visit are one undo step while it is the newest;
    // a change after another step, or without the focus (arrows, wheel), is a step of its own.
    WzSpinEditHLineCount->OnEnter = [this](TObject *) { FHisState = 1; };
    WzSpinEditHLineCount->OnChange = [this](TObject *) {
        if (EditControlParams || WzSpinEditHLineCount->Text() == QStringLiteral("-"))
            return;
        const bool joins =
            FHisState == 2 && FGestureOpen && (Host == nullptr || Host->StepMark() == FLineCountMark);
        if (!joins)
            BeginGesture();
        ApplyPage();
        if (FHisState == 0) {
            EndGesture();
            return;
        }
        FHisState = 2;
        if (Host != nullptr)
            FLineCountMark = Host->StepMark();
    };
    WzSpinEditHLineCount->OnExit = [this](TObject *) {
        if (Host == nullptr || !Host->EditorBeingFilled()) {
            bool ok = false;
            int32_t v = WzSpinEditHLineCount->Text().trimmed().toInt(&ok);
            if (!ok || v < -100 || v > 100)
                v = 0;
            WzSpinEditHLineCount->SetValue(
                std::clamp(v, WzSpinEditHLineCount->MinValue(), WzSpinEditHLineCount->MaxValue()));
        }
        FHisState = 0;
        EndGesture();
    };
}
