#pragma once
// The effect preset editor docked into the effects page: the list of the selected clip's image
// effects with its buttons and the strength of the selected one, and below it one parameter page per
// effect kind. The main window builds an effect from these controls; this form holds the controls,
// their ranges and the page each kind shows.
#include "platform/vcl/Forms.h"
#include "src/effects/ImageEffect.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TImageEnMView;
class TLabel;
class TListBox;
class TPageControl;
class TPanel;
class TRadioButton;
class TScrollBox;
class TShape;
class TSpeedButton;
class TSplitter;
class TTabSheet;
class TTimer;
class TTrackBar;
class TsWzSpinEdit;

// The parameter page a kind shows and its height; Height 0 stands for the page area's minimum.
struct TEffectPage {
    int32_t Index = 0;
    int32_t Height = 0;
};
TEffectPage EffectPageOf(int32_t EffectType);
// The page area's minimum height: the scroll box's client height less 2, at least 35.
int32_t EffectPageMinHeight(int32_t ScrollClientHeight);
// The video overlay page's height for Count thumbnails two to a row.
int32_t VideoOverlayPageHeight(int32_t Count, int32_t ThumbHeight, int32_t VertBorder, int32_t BrowserTop);

class TFormEditPreset : public TForm
{
public:
    explicit TFormEditPreset(TComponent *AOwner);
    ~TFormEditPreset() override;

    // Shows the page of the kind of the effect being edited at its height.
    void ShowEffPage(int32_t EffectType);
    void SetOldSelectedIDX(int32_t Index) { OldSelectedIDX = Index; }
    // Buttons and the strength bar follow the list's selection.
    void UpdateBtns();

    int32_t OldSelectedIDX = -1;
    bool EditControlParams = false;
    int32_t FHisState = 0;
    // The render operation each item of the toning and overlay mode lists stands for.
    std::vector<int32_t> MassRenderAct;
    QString EffImageS, EffImageLightEff, EffImageToning, EffImagePhotoNoise;

    // ---- the upper half ----
    TPanel *PanelTitle1 = nullptr;
    TLabel *LabelEfects = nullptr;
    TPanel *PanelMainControls = nullptr;
    TListBox *ListBoxApplyedEffects = nullptr;
    TPanel *PanelBtns = nullptr;
    TButton *BtnAddEffect = nullptr;
    TButton *BtnDeleteEffectApply = nullptr;
    TButton *BtnPresetItemUp = nullptr;
    TButton *BtnPresetItemDown = nullptr;
    TButton *BtnClearEffectsApply = nullptr;
    TPanel *PanelCurrentAlpha = nullptr;
    TLabel *LabelPowerEffect = nullptr;
    TTrackBar *TrackBarCurrentAlpha = nullptr;
    TSplitter *Splitter = nullptr;
    TPanel *PanelMain = nullptr;
    TPanel *PanelTitle2 = nullptr;
    TLabel *LabelRotationCaption = nullptr;
    TScrollBox *ScrollBox = nullptr;
    TPageControl *PageControlEffectsParams = nullptr;
    TTimer *TimerApplyEff = nullptr;

    // ---- the pages, by index; the kinds that never show a page have none ----
    std::vector<TTabSheet *> Pages;
    TLabel *LabelNoParams1 = nullptr;
    // Brightness, contrast, saturation.
    TTrackBar *TrackBarBrightness = nullptr, *TrackBarContrast = nullptr, *TrackBarSaturation = nullptr;
    TButton *ButtonClearBCS = nullptr;
    // Hue and lightness.
    TTrackBar *TrackBarHue = nullptr, *TrackBarLightness = nullptr;
    TButton *ButtonClearHSL = nullptr;
    // Vignette.
    TTrackBar *TrackBarVignette1 = nullptr, *TrackBarVignette2 = nullptr, *TrackBarScaleSmooth = nullptr;
    TRadioButton *ButtonVignette1 = nullptr, *ButtonVignette2 = nullptr, *ButtonVignette3 = nullptr;
    TCheckBox *CheckBoxVignetteDinScale = nullptr;
    TButton *ButtonClearVignette = nullptr;
    // Old-photo masks.
    TPanel *PanelImageMask1 = nullptr, *PanelImageMask2 = nullptr;
    TRadioButton *ButtonMask1 = nullptr, *ButtonMask2 = nullptr, *ButtonMask3 = nullptr,
                 *ButtonMask4 = nullptr, *ButtonMask5 = nullptr, *ButtonMask6 = nullptr;
    // Pixelisation.
    TTrackBar *TrackBarPizelizationX = nullptr;
    TLabel *LabelPixelization = nullptr;
    TCheckBox *CheckBoxPizelizationAuto = nullptr;
    // Colour mask.
    TButton *BtnOpenNewMaskFile = nullptr;
    TListBox *ListBoxNewCoolMaskEffect = nullptr;
    TRadioButton *RadioButtonFillImage = nullptr, *RadioButtonFitImage = nullptr;
    TRadioButton *RadioButtonHLeft = nullptr, *RadioButtonHRight = nullptr, *RadioButtonHCenter = nullptr;
    TRadioButton *RadioButtonVUp = nullptr, *RadioButtonVDown = nullptr, *RadioButtonVCenter = nullptr;
    // Film grain.
    TComboBox *ComboBoxPhotoNoise = nullptr;
    TPageControl *PageControlSettingPhotoNoise = nullptr;
    TTrackBar *TrackBarPhotoNoiseVal = nullptr;
    TImageEnMView *ImageEnMViewPhotoNoise = nullptr;
    // Light.
    TButton *ButtonLightEffOpenImage = nullptr;
    TRadioButton *RadioButtonLightEffFill = nullptr, *RadioButtonLightEffFit = nullptr;
    TRadioButton *RadioButtonLightEffHLeft = nullptr, *RadioButtonLightEffHRight = nullptr,
                 *RadioButtonLightEffHCenter = nullptr;
    TRadioButton *RadioButtonLightEffVTop = nullptr, *RadioButtonLightEffHBottom = nullptr,
                 *RadioButtonLightEffVCenter = nullptr;
    TTrackBar *TrackBarSunlightMaskZoom = nullptr, *TrackBarMaskSaturation = nullptr;
    TSpeedButton *BtnSunlightFlipV = nullptr, *BtnSunlightFlipH = nullptr;
    TCheckBox *CheckBoxrSecureImageNewMask = nullptr;
    TTrackBar *TrackBarSecureImageNewMaskSize = nullptr, *TrackBarSecureImageNewMaskX = nullptr,
              *TrackBarSecureImageNewMaskY = nullptr;
    TLabel *LabelSunlightSecureSize = nullptr, *LabelSunlightSecureX = nullptr,
           *LabelSunlightSecureY = nullptr;
    // Toning.
    TComboBox *ComboBoxToningMode = nullptr;
    TRadioButton *RadioButtonToning1 = nullptr, *RadioButtonToning2 = nullptr, *RadioButtonToning3 = nullptr;
    TShape *ShapeToning1Color = nullptr, *ShapeToningGrad1 = nullptr, *ShapeToningGrad2 = nullptr;
    TComboBox *ComboBoxToningGradStyle = nullptr;
    TButton *BtnToningImage = nullptr;
    // Curves.
    TButton *ButtonCurves = nullptr;
    // Shake.
    TComboBox *ComboBoxShakeHoriz = nullptr, *ComboBoxShakeVert = nullptr;
    TTrackBar *TrackBarShakeSpeed = nullptr;
    // Fibres and scratches.
    TComboBox *ComboBoxVillusType = nullptr;
    TTrackBar *TrackBarVillusSpeed = nullptr;
    // Horizontal lines.
    TRadioButton *ButtonHorizLine1 = nullptr, *ButtonHorizLine2 = nullptr;
    TsWzSpinEdit *WzSpinEditHLineCount = nullptr;
    TComboBox *ComboBoxHLinesDM = nullptr;
    // Vertical lines.
    TTrackBar *TrackBarVDeltaHeight = nullptr, *TrackBarSpeedShift = nullptr;
    TComboBox *ComboBoxVFile = nullptr;
    // Video overlay.
    TComboBox *ComboBoxVideoOverlayMode = nullptr;
    TImageEnMView *BrowserVideoEffects = nullptr;
    TTrackBar *TrackBarSpeedVideoEff = nullptr;
    TLabel *LabelSpeedVideoEff = nullptr;
    TCheckBox *CheckBoxRepeatVideoEffect = nullptr;

private:
    void CreatePages();
    TTabSheet *Page(int32_t Index, const char *Name);
};
