#pragma once
// The template editor frame: one title or slide page with text, picture and shape layers over a
// background, each shown during a span of the template and previewed playing. The host window sets
// Duration, TemplateName, TemplateData and TypeItem, calls FormShow, and FrameClose before freeing.
#include "platform/vcl/Forms.h"
#include "src/templateeditor/ControlStateRules.h"
#include "src/templateeditor/TemplateUserData.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TBitmap32;
class TBitmap32List;
class TFormDrag;
class TImage;
class TImageEnMView;
class TListBox;
class TTrackBar;
class TUpdaterCurrPresetPage;
class TApplicationEvents;
class IPresetThumbnailHost;
class TButton;
class TColorDialog;
class TRadioButton;
class TCheckBox;
class TComboBox;
class TsWzDecimalSpinEdit;
class TLabel;
class TMaskEdit;
class TMemo;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TPosbar;
class TScrollBox;
class TSpeedButton;
class TEdit;
class TTabSheet;
class TTemplateEditorHost;
class TTimer;
class TOpenDialog;
class TVideoEffectsManager;
class TVisibleLayerWorker;
class TVyqLayer;
class TVyqLayerText;
class TVyqPage;
class TVyqProjectView;
class TVyqView;

struct TLayerAnimationRec;
struct TMsg;

// The animation controls of one kind of layer; their names carry the kind ("Text", "Image" or
// "Shape"), e.g. ComboBoxTextAnimationIn, DecimalSpinEditImageAnimTimeOut, ShapeTypeDrawDirection.
struct TEditorAnimControls {
    TPanel *PanelAnimation = nullptr;
    TPanel *PanelAnimationIn = nullptr;
    TPanel *PanelRunLineDirection = nullptr;
    TPanel *PanelTypeInDirection = nullptr;
    TPanel *PanelAnimationOut = nullptr;
    TPanel *PanelTypeEraseDirection = nullptr;
    TPanel *PanelTypeOutDirection = nullptr;
    TComboBox *AnimationIn = nullptr;
    TComboBox *AnimationOut = nullptr;
    TsWzDecimalSpinEdit *AnimTimeIn = nullptr;
    TsWzDecimalSpinEdit *AnimTimeOut = nullptr;
    TComboBox *RunLineHorizDirection = nullptr;
    TComboBox *RunLineVertDirection = nullptr;
    TComboBox *TypeDrawDirection = nullptr;
    TComboBox *StartCornerDirection = nullptr;
    TComboBox *TypeInDirection = nullptr;
    TComboBox *TypeEraseDirection = nullptr;
    TComboBox *MoveToCornerDirection = nullptr;
    TComboBox *TypeOutDirection = nullptr;
};

class TFrameTitleTemplate : public vcl::TFrame
{
public:
    // Host may be null: 16:9, no title browser, edits applied without an undo step.
    TFrameTitleTemplate(TComponent *AOwner, TTemplateEditorHost *Host);
    ~TFrameTitleTemplate() override;
    TFrameTitleTemplate(const TFrameTitleTemplate &) = delete;
    TFrameTitleTemplate &operator=(const TFrameTitleTemplate &) = delete;

    TComponent *FOwner = nullptr;
    // 6 after a successful apply or save as template, 0 after a failed apply.
    int32_t ModalResult = 0;
    // The template file; after a file load the file's name without folder and extension.
    QString TemplateName;
    QString TemplateData;
    // 0 slide file, 1 title file, 2 and 3 title text (see the window's buttons).
    int32_t TypeItem = -1;
    QString FEffectsData;
    // Where an apply puts the pictures the title uses (the title clip's own folder); empty: the
    // folder of TemplateName, else that of the loaded file, else this session's temporary folder.
    QString PicturesFolder;
    QString PictureFolder() const;
    // Shows a saved template in the file manager.
    std::function<void(const QString &Path)> OnShowFile;
    std::unique_ptr<TVideoEffectsManager> ManagerEffects;

    int64_t Duration() const { return FDuration; }
    void SetDuration(int64_t Value);

    // Controls (the names the language file and the tests use).
    TPanel *PanelFrame = nullptr;
    TPageControl *PageControlEditor = nullptr;
    TTabSheet *TabSheetBackground = nullptr;
    TTabSheet *TabSheetText = nullptr;
    TTabSheet *TabSheetImage = nullptr;
    TTabSheet *TabSheetShape = nullptr;
    TTabSheet *PageEffects = nullptr;
    TPanel *PanelView = nullptr;
    TPanel *PanelVyqView = nullptr;
    TVyqProjectView *ProjectViewMenu = nullptr;
    TPanel *PanelCut1 = nullptr;
    TPanel *PanelCut2 = nullptr;
    TPanel *PanelCut3 = nullptr;
    TPanel *PanelCut = nullptr;
    TLabel *LabelTime = nullptr;
    TLabel *LabelDuration = nullptr;
    TPosbar *ProgressBar = nullptr;
    TButton *ButtonBackStep = nullptr;
    TSpeedButton *ButtonPlay = nullptr;
    TButton *ButtonNextStep = nullptr;
    TButton *CutBeginButton = nullptr;
    TButton *CutEndButton = nullptr;
    TLabel *LabelCutCaption = nullptr;
    TMaskEdit *CutEdit = nullptr;
    TButton *ButtonUpLeft = nullptr;
    TButton *ButtonDownLeft = nullptr;
    TButton *ButtonUpRight = nullptr;
    TButton *ButtonDownRight = nullptr;
    TCheckBox *CheckBoxLayersAnimation = nullptr;
    // Layer commands on the tabs.
    TButton *ButtonAddText = nullptr;
    TButton *ButtonDeleteText = nullptr;
    TMemo *MemoText = nullptr;
    TButton *ButtonAddImage = nullptr;
    TButton *ButtonDeleteImage = nullptr;
    TButton *ButtonAddShape = nullptr;
    TButton *ButtonDeleteShape = nullptr;
    TRadioButton *ButtonBgSolid = nullptr;
    TRadioButton *ButtonBgPicture = nullptr;
    TPanel *ShapeBgSolid = nullptr;
    TButton *ButtonBgSelectPicture = nullptr;
    TColorDialog *ColorDialog = nullptr;
    TPopupMenu *PopupMenuShape = nullptr;
    TPopupMenu *MenuProjectView = nullptr;
    TOpenDialog *OpenDialog = nullptr;
    TTimer *TimerView = nullptr;
    TTimer *TimerPosition = nullptr;
    TTimer *TimerVyqProjectViewRealign = nullptr;
    TTimer *TimerUpDown = nullptr;

    // Life cycle.
    void FormShow();
    void FrameClose();
    void VyqProjectViewRealign();
    void AlignSpanControls();
    // The play time at the left of the position bar, the duration at the right edge.
    void AlignTimeRow();

    // Template file and text.
    QString LoadTemplate(const QString &FileName, const QString &TempPath);
    bool LoadVyqTemplateFromString(TVyqProjectView *VyqView, const QString &TemplateValue);
    QString SaveTemplate(const QString &Name);
    QString RewriteTemplate(const QString &FileName);
    bool SaveVyqTemplateToString(TVyqProjectView *VyqView, QString &TemplateValue, bool SaveEffects);
    bool SaveAsImage(TVyqView *View, TVyqPage *Page, TBitmap32 &ResultBMP);
    bool SavePageAsImage(TVyqView *View, TVyqPage *Page, const QString &FileName, bool Thumbnail);
    void TitleSaveTemplate();
    void ApplyTitleTemplate();
    void ResetLayersToRest();
    // The first folder templates are saved into; the temporary folder of this session.
    QString TemplateFolder() const;
    QString TempFolder() const { return FTempFolder; }

    // Visible layers and the preview.
    void UpdateVisibleLayersAt(int64_t Time);
    bool Playing() const;
    void ButtonPlayClick(TObject *Sender);
    void ButtonBackStepClick(TObject *Sender);
    void ButtonNextStepClick(TObject *Sender);
    void CutBeginButtonClick(TObject *Sender);
    void CutEndButtonClick(TObject *Sender);
    void CutToEdit();
    void CutEditChange(TObject *Sender);
    void SettingsTimesToPanel();
    void SettingsPanelToTimes();
    void ButtonUpLeftMouseDown(TObject *Sender);
    void ButtonUpLeftMouseUp(TObject *Sender);
    void TimerUpDownTimer(TObject *Sender);

    // Layer commands.
    void ButtonAddTextClick(TObject *Sender);
    void ButtonAddImageClick(TObject *Sender);
    // Adds the pictures as layers in the given order; the last one is selected.
    void AddPictureLayers(const QStringList &Files);
    void ButtonAddShapeClick(TObject *Sender);
    // Kind: the tag of the shape menu's item (0 arrow … 8 arc).
    void AddShapeLayer(int32_t Kind);
    void ButtonDeleteTextClick(TObject *Sender);
    // The page's context menu.
    void ItemCutClick(TObject *Sender);
    void ItemCopyClick(TObject *Sender);
    void ItemPasteClick(TObject *Sender);
    void ItemGridClick(TObject *Sender);
    // Delta: +1 up, -1 down; Place: 1 to the front, -1 to the back, 0 by Delta.
    void MoveActiveLayer(int32_t Delta, int32_t Place);
    void MenuProjectViewPopup(TObject *Sender);
    TMenuItem *MenuItem(const QString &Name) const;
    void ProjectViewMenuChangeActiveLayer();
    void ProjectViewMenuSelectFirstLayer();
    void PageControlEditorChange(TObject *Sender);
    void MemoTextChange(TObject *Sender);
    // The text options: the active text layer shown on the tab and the tab written back to it.
    void SettingsTextToPanel();
    void SettingsPanelToText();
    // Applies the tab when a text layer is being edited, or always when forced.
    void TextChange(bool ForcedChange);
    void TrackBarTextAlphaChange();
    void ThickTextContureChange();
    // The fill, shadow and contour swatches open the colour dialog.
    void ShapeTextSolidMouseDown(TObject *Sender);
    void UpdateTextAlphaLabel();
    // The fill radio buttons; a texture without a picture asks for one or falls back.
    void RadioButtonTextSolidClick(TObject *Sender);
    void ComboBoxTextGradientStyleChange();
    void ButtonTextTextureClick();
    // Live while a shadow bar moves; the release applies the whole tab.
    void AngleTextShadowChange();
    void TransparentTextShadowMouseUp();
    TRadioButton *RadioButtonTextSolid = nullptr;
    TRadioButton *RadioButtonTextGradient = nullptr;
    TRadioButton *RadioButtonTextTexture = nullptr;
    TPanel *ShapeTextGradient1 = nullptr;
    TPanel *ShapeTextGradient2 = nullptr;
    TComboBox *ComboBoxTextGradientStyle = nullptr;
    TButton *ButtonTextTexture = nullptr;
    TEdit *EditTextTexture = nullptr;
    TTrackBar *AngleTextShadow = nullptr;
    TTrackBar *SmoothTextShadow = nullptr;
    TTrackBar *SizeTextShadow = nullptr;
    TTrackBar *TransparentTextShadow = nullptr;
    TComboBox *ComboBoxFonts = nullptr;
    TSpeedButton *ButtonFontStyle1 = nullptr;
    TSpeedButton *ButtonFontStyle2 = nullptr;
    TSpeedButton *ButtonFontAlign1 = nullptr;
    TSpeedButton *ButtonFontAlign2 = nullptr;
    TSpeedButton *ButtonFontAlign3 = nullptr;
    TCheckBox *CheckBoxProp1 = nullptr;
    TPanel *ShapeTextSolid = nullptr;
    TCheckBox *CheckBoxTextShadow = nullptr;
    TPanel *ShapeTextShadow = nullptr;
    TCheckBox *CheckBoxTextConture = nullptr;
    TPanel *ShapeTextConture = nullptr;
    TTrackBar *ThickTextConture = nullptr;
    TTrackBar *TrackBarTextAlpha = nullptr;
    TLabel *LabelTextAlpha = nullptr;
    // Shape options: the active shape layer's fill, contour, shadow, transparency and the geometry
    // of its kind, shown from the layer and written back to it.
    void SettingsShapeToPanel();
    void SettingsPanelToShape();
    // The transparency bar, the proportions, shadow and contour boxes.
    void TrackBarShapeAlphaChange();
    // A geometry control of Kind moved; nothing unless the active shape is of that kind.
    void ShapeGeometryChange(TEditShapeKind Kind);
    void RadioButtonShapeSolidClick(TObject *Sender);
    void ComboBoxShapeGradientStyleChange();
    void ButtonShapeTextureClick();
    // The solid and the two gradient swatches.
    void ShapeShapeSolidMouseDown(TObject *Sender);
    void ShapeShapeShadowMouseDown();
    void ShapeShapeContureMouseDown();
    // Live while the bar moves; the release applies the whole tab.
    void ThickShapeContureChange();
    void AngleShapeShadowChange();
    void UpdateShapeAlphaLabel();
    void UpdateShapeGeometryLabels();
    TScrollBox *ScrollBoxShape = nullptr;
    TPanel *PanelPageShape = nullptr;
    TRadioButton *RadioButtonShapeSolid = nullptr;
    TRadioButton *RadioButtonShapeGradient = nullptr;
    TRadioButton *RadioButtonShapeTexture = nullptr;
    TPanel *ShapeShapeSolid = nullptr;
    TPanel *ShapeShapeGradient1 = nullptr;
    TPanel *ShapeShapeGradient2 = nullptr;
    TComboBox *ComboBoxShapeGradientStyle = nullptr;
    TButton *ButtonShapeTexture = nullptr;
    TEdit *EditShapeTexture = nullptr;
    TCheckBox *CheckBoxShapeConture = nullptr;
    TPanel *ShapeShapeConture = nullptr;
    TTrackBar *ThickShapeConture = nullptr;
    TCheckBox *CheckBoxShapeShadow = nullptr;
    TPanel *ShapeShapeShadow = nullptr;
    TTrackBar *AngleShapeShadow = nullptr;
    TTrackBar *SmoothShapeShadow = nullptr;
    TTrackBar *SizeShapeShadow = nullptr;
    TTrackBar *TransparentShapeShadow = nullptr;
    TTrackBar *TrackBarShapeAlpha = nullptr;
    TLabel *LabelShapeAlpha = nullptr;
    TCheckBox *CheckBoxProp3 = nullptr;
    TPanel *PanelShapeParamsCaption = nullptr;
    TPanel *PanelLayerArrowOptions = nullptr;
    TPanel *PanelLayerRectOptions = nullptr;
    TPanel *PanelLayerStarOptions = nullptr;
    TPanel *PanelLayerParallelogramOptions = nullptr;
    TPanel *PanelLayerTrapezeOptions = nullptr;
    TPanel *PanelLayerArcOptions = nullptr;
    TTrackBar *TrackBarLayerArrowSize = nullptr;
    TTrackBar *TrackBarLayerArrowSlope = nullptr;
    TCheckBox *CheckBoxRectRounded = nullptr;
    TTrackBar *TrackBarLayerRectRadius = nullptr;
    TsWzDecimalSpinEdit *EditLayerStarBeamCount = nullptr;
    TTrackBar *TrackBarlLayerStarBeamSize = nullptr;
    TTrackBar *TrackBarLayerParallelogramSlope = nullptr;
    TCheckBox *CheckBoxTrapezeIsosceles = nullptr;
    TLabel *LabelLayerTrapezeSlopeLeft = nullptr;
    TTrackBar *TrackBarLayerTrapezeSlopeLeft = nullptr;
    TPanel *PanelLayerTrapezeSlopeRight = nullptr;
    TTrackBar *TrackBarLayerTrapezeSlopeRight = nullptr;
    TTrackBar *TrackBarLayerArcThickness = nullptr;
    // Picture options: transparency, shadow, contour, proportions and the mask of the active
    // picture layer.
    void SettingsImageToPanel();
    void SettingsPanelToImage();
    // The transparency bar and the shadow, contour and proportions boxes.
    void TrackBarImageAlphaChange();
    // Ticking the mask without one named opens the mask gallery.
    void CheckBoxClipartMaskClick();
    void ButtonClipartMaskClick();
    void ShapeImageContureMouseDown();
    void UpdateImageAlphaLabel();
    TTrackBar *TrackBarImageAlpha = nullptr;
    TLabel *LabelImageAlpha = nullptr;
    TCheckBox *CheckBoxImageShadow = nullptr;
    TCheckBox *CheckBoxImageConture = nullptr;
    TPanel *ShapeImageConture = nullptr;
    TCheckBox *CheckBoxProp2 = nullptr;
    TCheckBox *CheckBoxClipartMask = nullptr;
    TButton *ButtonClipartMask = nullptr;
    TEdit *EditClipartMask = nullptr;
    void UpdateComponents();
    // The page's fill on the background tab: a solid colour or a picture file.
    void SettingsBkgndToPanel();
    void SettingsPanelToBkgnd();
    void ShapeBgSolidMouseDown(TObject *Sender);
    // Chooses the page's picture; empty asks the user.
    void ButtonBgSelectPictureClick(const QString &File);

    // Layer animations: the controls of each kind and their handlers (Kind: Text, Picture, Shape).
    TEditorAnimControls TextAnim, ImageAnim, ShapeAnim;
    TEditorAnimControls &AnimControls(TEditLayerKind Kind);
    void ComboBoxAnimationInChange(TEditLayerKind Kind);
    void ComboBoxAnimationOutChange(TEditLayerKind Kind);
    // Sender: the kind's in or out time edit.
    void DecimalSpinEditAnimTimeChange(TEditLayerKind Kind, TObject *Sender);
    void DecimalSpinEditAnimTimeDownClick(TEditLayerKind Kind, TObject *Sender);
    void DecimalSpinEditAnimTimeUpClick(TEditLayerKind Kind, TObject *Sender);
    void DecimalSpinEditAnimTimeExit(TEditLayerKind Kind, TObject *Sender);
    void DecimalSpinEditAnimTimeKeyDown(TEditLayerKind Kind, TObject *Sender, uint16_t Key);
    // Sender: one of the kind's run-line, draw, erase or corner boxes.
    void AnimationDirectionChange(TEditLayerKind Kind, TObject *Sender);
    // The motion type boxes of every kind; they store into the active layer whatever its kind.
    void TextTypeInDirectionChange(TObject *Sender);
    void TextTypeOutDirectionChange(TObject *Sender);
    void CheckBoxLayersAnimationClick(TObject *Sender);
    // The active layer's animations into its kind's controls.
    void SettingsAnimationToPanel();

    // Text styles: the browser of the program's styles on the text tab and the style dragged from it.
    TPageControl *PageControlText = nullptr;
    TTabSheet *TabSheetTextStyle = nullptr;
    TTabSheet *TabSheetTextOptions = nullptr;
    TLabel *LabelTextStyle = nullptr;
    TLabel *LabelTextOption = nullptr;
    // The bar under the header of the page shown.
    TImage *ImageSelect5 = nullptr;
    void PageControlTextChange(TObject *Sender);
    // The headers side by side and the bar under the one of the page shown.
    void PlaceTextPageHeaders();
    TImageEnMView *BrowserTextStyles = nullptr;
    // The folder of the style pictures and their ".tdat" files.
    QString fPath;
    void FillTextStylesBrowser();
    // The style file of a browser item; empty for none.
    QString TextStyleFile(int32_t Index) const;
    void BrowserTextStylesClick(TObject *Sender);
    void BrowserTextStylesDblClick(TObject *Sender);
    void BrowserTextStylesMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                    int32_t Y);
    void BrowserTextStylesMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    // Screen: the pointer on the screen at the release.
    void BrowserTextStylesMouseUp(TObject *Sender, const TPoint &Screen);
    void LabelTextStyleClick(TObject *Sender);
    // Applies style Index to Layer; false when the file is missing or the look is the layer's.
    bool ApplyTextStyleFile(TVyqLayerText *Layer, int32_t Index);
    int32_t DragTextStyleIndex = -1;

    // Effects tab: one preset on the whole title.
    TListBox *ListBoxPresetCategoryesList = nullptr;
    TPopupMenu *PopupMenuPresetCategoryes = nullptr;
    TButton *BtnBackCategory = nullptr;
    TButton *BtnCategoryList = nullptr;
    TButton *BtnNextCategory = nullptr;
    TPanel *PanelEffectPreview = nullptr;
    TImageEnMView *BrowserEffects = nullptr;
    TTrackBar *PosBarPresetVal = nullptr;
    TLabel *LabelPresetVal = nullptr;
    TButton *SpeedButtonEffectClear = nullptr;
    TImage *ImageEffectPreview = nullptr;
    TTimer *TimerViewPreviewEffect = nullptr;
    QString FNameNoEffects;
    int32_t FOldLoadIDx = -1;
    void ListBoxPresetCategoryesListClick(TObject *Sender);
    void PresetCategoryItemClick(int32_t Row);
    void BrowserEffectsImageSelect(int32_t Index);
    void BtnBackCategoryClick(TObject *Sender);
    void BtnNextCategoryClick(TObject *Sender);
    void BtnCategoryListClick(TObject *Sender);
    void PosBarPresetValChangePosMoving(TObject *Sender);
    void SpeedButtonEffectClearClick(TObject *Sender);
    void TimerViewPreviewEffectTimer(TObject *Sender);
    void LoadEffectsPage();
    void MakeEffectsPreviewPicture();
    // The page picture the effect thumbnails are made from; null before the first one.
    const TBitmap32 *EffectsPreviewPicture() const { return FVideoPreview.get(); }
    void StartPresetPreviewUpdater();
    void StopPresetPreviewUpdater();
    // Asks the effect preview for one redraw.
    void RequestEffectPreview();
    // The preview picture the last redraw made.
    const TBitmap32 &EffectPreviewPicture() const { return *FPaintBitMap; }
    // Spreads the browser's thumbnails evenly across its width.
    void AlignBrowserGrid(TImageEnMView *Browser);
    // The display name of an effect category row.
    QString CategoryName(int32_t Row) const;
    // The texts under the effect thumbnails: the no-effect item's, and a preset file's display name.
    static QString NoEffectsCaption();
    QString PresetCaption(const QString &File) const;

    // Eyedroppers: while one of these is down, the next left click on the page takes the colour
    // of the page's own picture under it into the button's swatch and applies it; a click anywhere
    // else only releases them. At most one is down.
    TSpeedButton *ButtonPipetteTextSolid = nullptr;
    TSpeedButton *ButtonPipetteTextShadow = nullptr;
    TSpeedButton *ButtonPipetteTextConture = nullptr;
    TSpeedButton *ButtonPipetteImageSolid = nullptr;
    TSpeedButton *ButtonPipetteShapeSolid = nullptr;
    TSpeedButton *ButtonPipetteShapeShadow = nullptr;
    TSpeedButton *ButtonPipetteShapeConture = nullptr;
    TSpeedButton *ButtonPipetteBgSolid = nullptr;
    bool PipetteArmed() const;
    // A left click of the application; true when it picked a colour (the click is then used up).
    bool PipetteClick(const TMsg &Msg);

    // Layer records and ids.
    void AddLayerAnimationRec(TVyqLayer *Layer);
    void DeleteEmptyTextLayers();
    TLayerIdCounter &LayerIds() { return FIds; }

private:
    void BuildControls();
    // After a file or text is loaded: ids, the stored spans, the first page selected.
    void AfterLoad();
    void BuildTimeBar();
    void BuildTabs();
    void BuildViewMenu();
    void BuildBackground();
    void BuildTextStyles();
    void BuildTextPanel();
    void BuildShapePanel();
    void BuildPicturePanel();
    // The gradient styles in the graphics library's order.
    static QStringList GradientStyleNames();
    // The gallery of textures or masks opened on Current (also under the program folder); the
    // chosen file, empty when cancelled.
    QString ChooseFromGallery(const QString &Current, bool Masks);
    // The applied shape's options panel under the caption, the trapeze's right slope by its box.
    void UpdateShapeOptionsLayout(TEditShapeKind Shown, bool SlopeRight);
    // The look every new text layer starts with.
    void SetNewTextLayerLook(TVyqLayerText &Layer);
    void BuildEffectsTab();
    void LoadEffectCategories();
    // Entering and leaving the effects tab.
    void EnterEffectsTab();
    void LeaveEffectsTab();
    void BuildAnimationControls(TEditLayerKind Kind, TWinControl *Parent, int32_t Top);
    void UpdateAnimationControls(TEditLayerKind Kind, const TAnimationPanels &Panels);
    // The record of the active layer when it is of Kind (any kind for None) and may be written.
    TLayerAnimationRec *ActiveAnimationRec(TEditLayerKind Kind);
    void SetupFolders();
    void BuildColourPickers();
    void ReleasePipettes();
    // What a swatch's colour dialog does with the chosen colour; the eyedroppers do the same.
    void SetTextSwatchColour(TPanel *Swatch, TColor Colour);
    void SetShapeShadowColour(TColor Colour);
    void SetShapeContureColour(TColor Colour);
    void SetImageContureColour(TColor Colour);
    void SetBgSolidColour(TColor Colour);
    void PaintEffects(TBitmap32 &Picture);
    void ShowFailure(const QString &Key);
    void FocusView();

    TTemplateEditorHost *FHost = nullptr;
    TApplicationEvents *FPickerEvents = nullptr;
    bool FClose = false;
    int64_t FDuration = 0;
    double FFrameDuration = 50;
    bool FCutFlag = false;
    int64_t FOldPosition = 0;
    int64_t FVyqPrevTime = -1;
    int64_t FVyqNextTime = -1;
    std::atomic<bool> FVyqUpdateVisibleLayerLock{false};
    std::mutex CS_UpdateLayer;
    std::unique_ptr<TVisibleLayerWorker> VyqUpdateVisibleLayerTherad;
    bool FUpdatingComponents = false;
    bool FCutEditMuted = false;
    // 1 while a switch of the animation box holds the preview paused.
    int32_t FPlayerTag = 0;
    // A style press that may start a drag, the drag running, and where it was pressed.
    bool FNewPos = false;
    bool FDragStart = false;
    int32_t FDragIndex = -1;
    TPoint OldPosition{0, 0};
    TPoint FPosition{0, 0};
    int32_t MouseDy = 0;
    std::unique_ptr<TFormDrag> FormDrag;
    // The effects tab's thumbnails, their thread and the page picture they are made from.
    std::unique_ptr<TBitmap32List> PrewImageList;
    std::unique_ptr<IPresetThumbnailHost> FThumbHost;
    std::unique_ptr<TUpdaterCurrPresetPage> CurPrewUpdater;
    std::mutex CS_CurPrewUpdater;
    std::unique_ptr<TBitmap32> FVideoPreview;
    std::unique_ptr<TBitmap32> FPaintBitMap;
    bool FUpdatePosition = false;
    bool FStartPaint = false;
    TTabSheet *FLastTab = nullptr;
    TLayerIdCounter FIds;
    QString FTempFolder;
    // The folder manager's lists as the host had them; given back when the frame goes.
    std::optional<std::array<QStringList, 3>> FHostFolders;
    QString FTemplateFolder;
    // The folder of the loaded template file, where its pictures live; empty for a template text.
    QString FTemplateFileFolder;
    // The preview's clock: the position at the last start and when it was.
    int64_t FPlayFrom = 0;
    std::chrono::steady_clock::time_point FPlayStart;
};
