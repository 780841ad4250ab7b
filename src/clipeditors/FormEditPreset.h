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
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

struct TCurves;
struct TToneExchange;
class TButton;
class TClipEditorsHost;
class TFormLevels;
class TGimpLevels;
class TCheckBox;
class TComboBox;
class TImage;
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
class TVideoEffectsManager;
class TsWzSpinEdit;

// A thumbnail view's columns spread over its width less the scroll bar and 4 pixels: the horizontal
// border between them, and the grid width (0: as many columns as fit; 1 when not even one fits).
struct TThumbnailSpread {
    int32_t HorizBorder = 0;
    int32_t GridWidth = 0;
};
TThumbnailSpread SpreadThumbnailColumns(int32_t ViewWidth, int32_t ScrollBarWidth, int32_t ThumbWidth);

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
// The overlay speed bar's position for a stored speed (halves to even), kept within -75..75.
int32_t OverlaySpeedPosition(double Speed);
// The overlay speed label on load: rounded to two decimals, ".00" dropped, then "x".
QString OverlaySpeedShownText(double Speed);
// The first of Files (1-based) that Path names, whatever the folder separators and case; 0 for none.
int32_t MatchingFileIndex(const QString &Path, const QStringList &Files);

class TFormEditPreset : public TForm
{
public:
    // Host null: no working stack; the list stays empty and edits go nowhere.
    explicit TFormEditPreset(TComponent *AOwner, TClipEditorsHost *AHost = nullptr);
    ~TFormEditPreset() override;

    // Shows the page of the kind of the effect being edited at its height.
    void ShowEffPage(int32_t EffectType);
    // The page of the selected line's effect (page 0 for an empty stack).
    void ShowEffPage();
    void SetOldSelectedIDX(int32_t Index) { OldSelectedIDX = Index; }
    // Buttons and the strength bar follow the list's selection.
    void UpdateBtns();
    // Refills the list from the working stack and selects OldSelectedIDX.
    void UpdatePreset();
    // Writes an effect's settings into its page, clamped to the controls' ranges; never saves.
    void EffectParamsToForm(const TImageEffect *ImageEff);
    // Rebuilds the effect at OldSelectedIDX from its page and stores the stack.
    void SaveCurrentParam(bool Modified);

    // The list's and buttons' actions, as a click runs them.
    void ListBoxApplyedEffectsClick();
    void ListBoxApplyedEffectsMouseUp(int32_t X, int32_t Y);
    void BtnAddEffectClick();
    void BtnDeleteEffectApplyClick();
    void BtnClearEffectsApplyClick();
    void BtnPresetItemUpClick();
    void BtnPresetItemDownClick();
    void ButtonCurvesClick();
    void FormResize();
    // The splitter's limits for the upper half.
    bool SplitterAllows(int32_t NewHeight) const;
    // The debounce timer's apply.
    void TimerApplyEffTimer();
    // Fills a thumbnail view from a texture folder (mode 2: the film grain masks), first selected.
    void LoadImages(int32_t Mode, TImageEnMView *View);
    // Fills the overlay thumbnails from the user's "VEff" folder.
    void InitBrowserVideoEffects();

    // What the pickers answer. AskAddEffect: whether a fourth or later effect may be added (null
    // counts as yes). ChooseEffectType: the chosen effect type name ("eftGrayScaleEffect" …), empty
    // when cancelled (null: nothing is added). ChooseCatalogueImage (catalogue, file to preselect):
    // the chosen picture, empty when cancelled.
    std::function<bool()> AskAddEffect;
    std::function<QString()> ChooseEffectType;
    std::function<QString(int32_t Catalogue, const QString &Selected)> ChooseCatalogueImage;
    // The tool windows. OpenCurvesWindow runs the curves window modally inside the button's undo
    // step and tells whether it was applied; ShowLevelsFrame docks a levels frame into the levels page;
    // CloseTools frees it at every page change. The form sets the real ones; tests may replace them.
    std::function<bool()> OpenCurvesWindow;
    std::function<void(TTabSheet &Page)> ShowLevelsFrame;
    std::function<void()> CloseTools;
    // The informative message box; tests may answer it.
    std::function<void(const QString &Text)> ShowInfo;

    TClipEditorsHost *Host = nullptr;
    // What the pages share with the curves window and the levels frame; the main window fills
    // its frame and modified-flag routines. CurvesParams and LevelsParams point into it.
    std::unique_ptr<TToneExchange> Tone;
    TCurves *CurvesParams = nullptr;
    TGimpLevels *LevelsParams = nullptr;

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
    TImage *ImageVignette1 = nullptr, *ImageVignette2 = nullptr, *ImageVignette3 = nullptr;
    // The selection frames of the picture rows: around the chosen picture, behind it.
    TShape *ShapeVignette = nullptr, *ShapeMaskSelect = nullptr, *ShapeHorizLine = nullptr;
    TCheckBox *CheckBoxVignetteDinScale = nullptr;
    TButton *ButtonClearVignette = nullptr;
    // Old-photo masks.
    TPanel *PanelImageMask1 = nullptr, *PanelImageMask2 = nullptr;
    TRadioButton *ButtonMask1 = nullptr, *ButtonMask2 = nullptr, *ButtonMask3 = nullptr,
                 *ButtonMask4 = nullptr, *ButtonMask5 = nullptr, *ButtonMask6 = nullptr;
    TImage *ImageMask1 = nullptr, *ImageMask2 = nullptr, *ImageMask3 = nullptr, *ImageMask4 = nullptr,
           *ImageMask5 = nullptr, *ImageMask6 = nullptr;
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
    TImage *ImageHorizLine1 = nullptr, *ImageHorizLine2 = nullptr;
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

    // On a screen scaled by Scale the rows of every combo box and of the effect list grow with it.
    void ScaleListHeights(float Scale);

private:
    void CreatePages();
    TTabSheet *Page(int32_t Index, const char *Name);
    void WireList();
    void WirePages();
    // Each radio button of a picture row, when checked, moves Frame around its picture; a click on
    // the picture checks its button.
    void WirePictureRow(TShape *Frame, std::initializer_list<std::pair<TRadioButton *, TImage *>> Row);
    void WireTools();
    // Spreads View's columns over its width; the scroll bar counts always, or only while shown.
    void SpreadThumbnails(TImageEnMView *View, bool ScrollBarAlways);
    // The gradient-style list is as wide as its widest style (font one point larger) when that is
    // wider than the box; shown, its right edge stands under the box's right edge.
    void FitToningGradStyleDropWidth();
    void AlignToningGradStyleDropDown();
    TVideoEffectsManager *Manager() const;
    TImageEffect *EditedEffect() const;
    // Moves the selected line one place by Move (the new index, or < 0 when it cannot move).
    void MoveSelectedEffect(const std::function<int32_t(TVideoEffectsManager &, int32_t)> &Move);
    // One write of a gesture: the first takes a new undo step, later ones join it.
    void Write(const std::function<void()> &Edit);
    void BeginGesture();
    void EndGesture();
    // Saves the page and redraws the preview as one write.
    void ApplyPage();
    void RestartApplyTimer();
    void StrengthChanged();
    void LockFrameOfEdited(int32_t EffectType);
    void UpdateMaskControls();
    void UpdateLightControls();
    void SetMouseWheelEvents(TWinControl *Container);
    void FocusScrollBox();

    // The levels frame docked into the levels page while it shows.
    std::unique_ptr<TFormLevels> FLevelsFrame;
    void ShowSelectedPage();
    // Places the pages at the top of the scroll box, as wide as its visible area and as tall as the
    // shown page needs (at least the area), so a taller page scrolls.
    void FitPages();
    int32_t FPageHeight = 0;
    bool FShowingPage = false;
    bool FGestureOpen = false;
    bool FGestureWritten = false;
    // The host's step mark after the line count's last write of its focus visit.
    int64_t FLineCountMark = 0;
    QString FGestureStart;
};

// Translates the editor (null: none yet) and the tool frames docked into its pages again.
void LocalizeEditPresetForms(TFormEditPreset *Form);
