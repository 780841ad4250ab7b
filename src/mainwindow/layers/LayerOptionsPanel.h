#pragma once
// The titles and layer-options panel of the main window: the add-text browser with its categories,
// the text and picture property pages with their tabs, the text style tab, the fill and mask
// gallery commands, the pages' layout and the timeline track that follows the active layer. Its
// controls are owned by the window (so that they keep their names); the panel holds and drives them.
#include "platform/vcl/Controls.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

class TMainForm;
class TActionsNewTextStyles;
class TActionsNewTitles;
class TActionsNewCtgTitles;
class TActionsNewPictures;
class TGifDemo;
class TActionsNewCtgPictures;
class TPreviewMouse;
class TBitmap32;
class TEdit;
class TEditTransaction;
class TFormAfterAddTextLayer;
class TFormDrag;
class TFrameTitleTemplatePlayer;
class TGifReader;
class TImage32;
class TImageButton;
class TImageEnMView;
class TLabel;
class TLayerTrack;
class TListBox;
class TMemo;
class TPanel;
class TPopupMenu;
class TPosbar;
class TScrollBox;
class TShape;
class TSpeedButton;
class TTabSheet;
class TTimer;
class TTitlePlayerHost;
class TVyqLayer;
class TVyqLayerPicture;
class TVyqLayerText;
class TVideoLayerTrack;
struct TClipartButtons;
struct TVyqRec;
struct TLayerImproveData;
class TsCheckBox;
class TsComboBox;
class TsListBox;
class TsRadioButton;
class TsTrackBar;
class TsWzDecimalSpinEdit;
struct TFloatPoint;
struct TMsg;

// A hint strip over a catalogue: its panel, text and close button, the settings value that
// remembers a close, and whether the user still wants it.
struct THintStrip {
    TPanel *Panel = nullptr;
    TLabel *Label = nullptr;
    TSpeedButton *Close = nullptr;
    QString Value;
    bool Wanted = true;
};

class TLayerOptionsPanel
{
public:
    explicit TLayerOptionsPanel(TMainForm &Form);
    ~TLayerOptionsPanel();
    TLayerOptionsPanel(const TLayerOptionsPanel &) = delete;
    TLayerOptionsPanel &operator=(const TLayerOptionsPanel &) = delete;

    // What the window's other parts and the tests read or set of the panel's state.
    // The text page's memo shows Text (the dialog after a text layer keeps the two alike).
    void ShowTextInMemo(const QString &Text);
    // Set while code fills the layer option controls: their change handlers leave the layer alone.
    bool &UpdatingLayerComponents() { return FUpdatingLayerComponents; }
    void SetBrowserTextStyleLockView(bool Value) { FBrowserTextStyleLockView = Value; }
    void SetAddTextStyleHook(std::function<void(int32_t StyleIndex)> Hook)
    {
        AddTextStyleHook = std::move(Hook);
    }
    // The title catalogue: per category its previews, the first additional category, folder=name.
    void SetTitleCatalogue(std::vector<QStringList> Presets, int32_t InternalCount, QStringList CategoryNames)
    {
        TitlePresetsLst = std::move(Presets);
        FInternalTitleCtg = InternalCount;
        AssociateTitleCtgNames = std::move(CategoryNames);
    }
    const QStringList &TitleCategoryNames() const { return AssociateTitleCtgNames; }
    const std::vector<QStringList> &TextCategoryPresets() const { return TextPresetsLst; }
    TActionsNewTextStyles *NewTextStyles() const { return ActionsNewTextStyles.get(); }
    const QImage &NewItemBadge() const { return ImageNewIcon; }
    bool IsCatalogueDragging() const { return CatalogueDragging; }
    int32_t CatalogueDraggedIndex() const { return CatalogueDragIndex; }
    TFormDrag *DragForm() const { return FormDrag.get(); }
    TFormAfterAddTextLayer *AfterAddTextLayerDialog() const { return FormAfterAddTextLayer; }
    // The title browsers of the titles page: the chosen category, simple titles (Tag 0) and
    // composite titles (Tag 1). Made hidden and empty; the titles catalogue fills and shows them.
    TImageEnMView *ImageEnTitles() const { return FImageEnTitles; }
    TImageEnMView *ImageEnTitlesSingle() const { return FImageEnTitlesSingle; }
    TImageEnMView *ImageEnTitlesComplex() const { return FImageEnTitlesComplex; }
    // The still picture of the selected title; hidden until the titles catalogue shows it.
    TImage32 *PreviewTitleSlideImage() const { return FPreviewTitleSlideImage; }
    // ---- Titles and layer tracks: the tracks of new layers, titles as layers and the drawing of
    //      templates (layers/LayerTrackCommands.cpp, layers/TitleCommands.cpp) ----
    // Builds the option controls the track commands show a new layer in (called at the end of
    // CreateComponents).
    void CreateLayerTrackComponents();
    // Binds the add-text command of the menu (called from the constructor).
    void WireLayerTrackEvents();
    // A layer already on the preview document's first page gets a selected track of Duration ms at
    // the timeline cursor (a video picture: its cut length) and the option controls show it. Null
    // for a null layer.
    TLayerTrack *AddVyqObjectToTimeLine(TVyqLayer *Layer, int64_t Duration);
    // Layer (on the preview document's first page) joins Track under a new ID.
    void AddVyqLayerToTrack(TLayerTrack *Track, TVyqLayer *Layer);
    // The titles the browser's selection names become layers of one new track, as one undo step.
    void AddLayersTitles(TImageEnMView *Browser);
    void UpdateLayerTrackTitle(TLayerTrack *Track);
    // The active text layer's size in the font-size box.
    void UpdateTextFontSizeBox();
    // The text page into the active text layer and the template stored; nothing while no text layer
    // is active or the page still shows another layer. KeepInPage pulls a box that crosses the page
    // back inside.
    void SettingsPanelToText(bool KeepInPage);
    // The page written into the layer inside the preview's update bracket (when the memo is enabled
    // or Forced) and the template stored.
    void TextChange(bool Forced, bool KeepInPage);
    // The preview's active layers go with their tracks (a track of several layers keeps the others
    // and gets its title again); with none active, the tracks selected on the timeline go. One undo
    // step.
    void DeleteActiveLayers();
    void ButtonDeleteTextClick(TObject *Sender);
    void ButtonDeleteClipartClick(TObject *Sender);
    // The active layer turns by 15 degrees, as one undo step.
    void PanelBottomClipartPropDblClick(TObject *Sender);
    // The text page's memo edited: the layer, its track's title and the template follow, one undo
    // step each.
    void MemoTextChange(TObject *Sender);
    void MemoTextExit(TObject *Sender);
    // A text layer with the default text, its style from the add-text browser, on a 7 s track at
    // the cursor, as one undo step.
    void ButtonAddTextClick(TObject *Sender);
    // The current slide's template drawn into Bitmap (sized by the caller) over transparency.
    void GetVYQImage(TBitmap32 *Bitmap);
    // LayersData (its pictures in TempDir) drawn at a page size in the project's ratio; an empty
    // Bitmap takes the page's size. PathImage takes the page's fill picture.
    void GetSlideOrTitle(TBitmap32 &Bitmap, const QString &LayersData, const QString &TempDir,
                         QString &PathImage);
    // The title catalogue's category of a title, -1 when none lists it.
    int32_t GetTitleCtgIndex(const QString &Name) const;
    // The full path of the title's preview picture in Folder (or the titles folder of the page
    // type); empty when none matches.
    QString GetTitleFileName(const QString &Name, const QString &Folder) const;
    QString GetTitleCategoryName(const QString &CategoryName) const;
    // ---- Text presets: the add-text browser and the text style files (layers/TextPresetsBrowser.cpp) ----
    // The titles page with the add-text browser and its hidden master list (called at the end of
    // CreateComponents).
    void CreateTextPresetsComponents();
    // Binds the browser's events, reads the marks and sort list and fills the browsers (called from
    // the constructor).
    void WireTextPresetsBrowser();
    // Every preset of the program's "Data/LabelStyles/" whose picture has a style file beside it.
    void LoadTextPresetsBrowser(TImageEnMView *View);
    // The master list loaded and sorted, the add-text browser filled from it.
    void InitTextPresetsBrowsers();
    // Order of two items of the master list.
    int32_t CompareTextPresets(int32_t I, int32_t J) const;
    // The presets of the chosen text category into Dest (every preset when none is chosen or the
    // all-texts one is), the selection kept when it is still inside.
    void CopyTexts(TImageEnMView *Src, TImageEnMView *Dest, bool Realign);
    // The style file onto the preview's active text layer; the template is stored afterwards.
    void ApplyTextStyleToActiveLayer(const QString &StylePath);
    // The selected preset onto the active text layer, unless a drag has just started (Tag 1).
    void BrowserAddTextClick(TObject *Sender);
    void BrowserAddTextDblClick(TObject *Sender);
    void BrowserAddTextMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y);
    void BrowserAddTextMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserAddTextMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserAddTextMouseWheel(TObject *Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                                  bool &Handled);
    void BrowserAddTextResize(TObject *Sender);
    // A new text layer with the dragged preset where the drag window's box lands on the page
    // (Point and Box in preview pixels); nothing when the box lies wholly outside the page.
    void DropTextPresetOnPreview(const TFloatPoint &Point, const TFloatPoint &Box);
    // ---- Text categories: the category list of the add-text browser, the new-item badge
    // (layers/TextCategoriesList.cpp) and the drag feedback (layers/TextPresetsBrowser.cpp) ----
    // The category list beside the add-text browser and the badge picture (called at the end of
    // CreateComponents, after the add-text browser).
    void CreateTextCategoryComponents();
    // Binds the list's and the badge's events and fills the categories and the catalogue (called
    // from the constructor before the browsers are filled).
    void WireTextCategories();
    // The text category keys of the UI language into the list, their captions into
    // AssociateTitleCtgNames; the first category chosen when none is.
    void ListCtgTextsInit();
    // Reads which presets each text category holds (TextPresetsLst).
    void LoadTextStylesCatalogue();
    void ClearTextStylesCatalogue();
    // Whether the preset Name belongs to category CategoryIndex; false outside the categories.
    bool IsTextPresetInCategory(int32_t CategoryIndex, const QString &Name) const;
    // The key of the category chosen in List (a text category list); empty when none is chosen.
    QString SelectedTextCategoryKey(const TListBox *List) const;
    // Refills the add-text browser with the chosen category, keeping the preset chosen by name.
    void ListBoxSimpleTextCtgClick(TObject *Sender);
    void ListBoxSimpleTextCtgDrawItem(TWinControl *Control, int32_t Index, const TRect &Rect, bool Selected);
    // The "new" badge over a preset the new-item marks list.
    void BrowserAddTextImageDraw2(TObject *Sender, int32_t Idx, int32_t Left, int32_t Top,
                                  const TRect &ImageRect, TCanvas *Canvas);
    // While a preset is dragged: the timeline's layers row highlighted (when the option asks) and
    // scrolled into view; the highlight goes at the release.
    void ShowTextDragFeedback();
    void HideTextDragFeedback();
    // ---- Layer option pages: the text and picture property pages in the options container, their
    //      tabs, folds, wide lists and the page that follows the active layer
    //      (layers/LayerOptionPanels.cpp) ----
    // The options container and the two pages with their sub-pages; the option controls the track
    // commands made move onto them (called at the end of CreateComponents).
    void CreateLayerOptionComponents();
    // Binds the tabs, folds, wide lists and the following of the active layer (called from the
    // constructor).
    void WireLayerOptionEvents();
    // Brings the enabled and shown state and the heights of the shown page in line with the active
    // layer, the timeline's layer selection, the chosen animations and the chosen tab.
    void UpdateLayerOptionsPanels();
    // The active text or picture layer into its page, then UpdateLayerOptionsPanels.
    void LayerToTextPanel();
    void LayerToClipartPanel();
    // ---- Picture page bound to the active picture layer (layers/ClipartLayerPanel.cpp) ----
    // The image filters' controls and the transparency's percent label (called at the end of
    // CreateLayerOptionComponents).
    void CreateClipartPageComponents();
    // Binds the transparency slider, the contour swatch, the page's boxes and the direction lists
    // (called from WireLayerOptionEvents).
    void WireClipartPage();
    // The shadow, keep-proportions and contour boxes: the page into the active picture layer, one
    // undo step (none while the page is being filled or the box is quiet).
    void CheckBoxClipartShadowClick(TObject *Sender);
    // The mask box: ticked with no mask chosen it opens the mask chooser (unticked again when none
    // is chosen); otherwise the page into the layer, one undo step.
    void CheckBoxClipartMaskClick(TObject *Sender);
    // The page into the active picture layer; unless the page is being filled the project is
    // modified, the template stored and the improvements written.
    void SettingsPanelToClipart();
    // The improvement and image controls into the active picture layer's track.
    void PanelToLayerImproveData();
    // The slider into the layer, its track's record and thumbnail and the template; a drag from
    // its begin to its end is one undo step (none when it ends where it began).
    void TrackBarClipartAlphaChange(TObject *Sender);
    void TrackBarClipartAlphaChangePosBegin(TObject *Sender);
    void TrackBarClipartAlphaChangePosEnd(TObject *Sender);
    // The colour dialog for the contour of the active picture layer; a choice turns the contour on
    // in one undo step.
    void ShapeClipartContureMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                      int32_t Y);
    // The tab of Sender's Tag (a picture page call with another sender opens the general tab).
    void ImageButtonTextOptionClick(TObject *Sender);
    void ImageButtonClipartOptionClick(TObject *Sender);
    void ButtonMinimizeTitleTextBgClick(TObject *Sender);
    void ButtonMinimizeTitleTextShadowClick(TObject *Sender);
    void ButtonMinimizeTitleTextContureClick(TObject *Sender);
    void ClipartTypeInDirectionDropDown(TObject *Sender);
    void ClipartTypeOutDirectionDropDown(TObject *Sender);
    void ComboBoxTextGradientStyleDropDown(TObject *Sender);
    // Opens the options container on the page of the active layer (text, or picture), nothing
    // without a text or picture layer.
    void OpenLayerOptions();
    // Closes the options container and shows the side pages again.
    void ButtonOptionsCloseClick(TObject *Sender);
    // The container shown with Content filling it, in place of the side pages and the layer pages.
    void OpenOptionsContainer(TWinControl *Content);
    bool OptionsContainerVisible() const;
    // The video layers' speed sub-page, empty until the window's speed controls fill it.
    TPanel *ClipartSpeedPage() const { return PanelPageClipartSpeed; }
    bool ClipartSpeedTabDown() const;
    // The picture page opened on its speed tab for the selected video layer.
    void OpenClipartSpeedPage();
    // The mouse edits of layers on the preview.
    TPreviewMouse &PreviewMouse() { return *FPreviewMouse; }
    // Binds the fill choices, the texture and mask buttons (called from the constructor).
    void WireGalleryCommands();
    // The page's fill choice into the fill of the active text layer; the layer's fill on the page.
    void PanelFillToText(TVyqLayerText &Layer);
    void TextFillToPanel(const TVyqLayerText &Layer);
    // Checks the sender among the fill choices; a texture without a file opens the gallery.
    void RadioButtonTextSolidClick(TObject *Sender);
    void TimerTextTextureTimer(TObject *Sender);
    // The gallery of textures for the active text layer; a choice becomes its fill in one undo step.
    void ButtonTextTextureClick(TObject *Sender);
    // The gallery of masks for the active picture layer; a choice becomes its mask in one undo step.
    void ButtonClipartMaskClick(TObject *Sender);
    // Closes a texture choice's pending undo step (the window's teardown, before its history goes).
    void CloseTextureEdit();
    // ---- The dialog after a text layer was added: its text and animations edited at once
    //      (layers/AfterAddTextLayerForm.cpp) ----
    // Offers the dialog for the active text layer when the user has not turned it off, then sends
    // the usage event "NewAddText"; returns the event's values (style file, appear and disappear
    // animation names).
    QStringList ShowAfterAddTextLayer();
    // The dialog exists and shows.
    bool IsAfterAddTextLayerVisible() const;
    // The text page's memo into the active text layer and the template stored.
    void TimerVYQUpdateTimer(TObject *Sender);
    // ---- Text style tab: the text page's style presets, their categories and applying one to the
    //      active text (layers/TextStyleTab.cpp) ----
    // Sets the style browser up (called at the end of CreateComponents, after the option pages).
    void CreateTextStyleTabComponents();
    // Binds the style list's and browser's events (called from the constructor).
    void WireTextStyleTab();
    // Refills the style browser with the chosen category, keeping the chosen preset's row in view;
    // the browser ends deselected.
    void ListBoxCtgTextStyleClick(TObject *Sender);
    // The clicked preset onto the active text layer; clicks on one layer make one undo step.
    void BrowserTextStyleClick(TObject *Sender);
    // The style file onto Layer, the text page refreshed and the template stored; the browser ends
    // deselected with its scroll kept.
    void ApplyTextStyleFile(TVyqLayerText *Layer, const QString &StylePath);
    void BrowserTextStyleMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserTextStyleMouseWheel(TObject *Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                                    bool &Handled);
    // ---- Layer page layout: what the text and picture pages do when they change size, and the
    //      timeline track that follows the preview's active layer (layers/LayerPageLayout.cpp) ----
    // Binds the pages' resize events (called from the constructor, after the option pages' events).
    void WireLayerPageLayout();
    // The settings rows grow with the page to at most 600 pixels.
    void PanelPageTextOptionResize(TObject *Sender);
    // The settings sub-page follows the values panel's width while its tab is chosen.
    void PanelTextOptionValuesResize(TObject *Sender);
    // The style thumbnails spread over the browser's width, unless a style is being applied.
    void PanelTextStyleResize(TObject *Sender);
    // The animation browsers as tall as their icons need at the page's width, and the page and
    // values panel as tall as the animation panel.
    void PanelTextAnimationInCaptionResize(TObject *Sender);
    void PanelClipartAnimationInCaptionResize(TObject *Sender);
    // Selects on the timeline the track of the preview's active layer and gives the layer its
    // track's transparency, still and fully shown.
    void SelectActiveLayerTrack(TVyqLayer *Layer);
    // The canvas's side of a layer track selected on the timeline (the window's TimeLineSelectLayer
    // runs it): the track's layer becomes the active one.
    void TimeLineSelectLayer(TObject *Item);

    // ---- The preview's layer menu: restacking, cut, copy and paste of layer tracks
    //      (layers/LayerClipboardCommands.cpp) ----
    // Builds the menu (called at the end of CreateLayerOptionComponents) and opens it on a right
    // click in the preview (called from WireLayerOptionEvents).
    void CreateLayerMenu();
    void WireLayerMenu();
    void PopupMenuVYQPopup(TObject *Sender);
    void PopupMenuVYQLayerEditClick(TObject *Sender);
    // The active layer one place up or down, or to the top or bottom of the page, one undo step.
    void PopupMenuVYQLevelUpClick(TObject *Sender);
    void PopupMenuVYQLevelDownClick(TObject *Sender);
    void PopupMenuVYQLevelForegroundClick(TObject *Sender);
    void PopupMenuVYQLevelBackgroundClick(TObject *Sender);
    // The selected layer and video-layer tracks onto the clipboard; a cut deletes them only once
    // they are there.
    void PopupMenuVYQItemCutLayerClick(TObject *Sender);
    void PopupMenuVYQItemCopyLayerClick(TObject *Sender);
    // The clipboard's layer tracks at the time cursor, the active layer's corner at the right-click
    // point (a title's layers move alike), one undo step; nothing without slides.
    void PopupMenuVYQItemPasteLayerClick(TObject *Sender);
    // The preview point the layer menu was opened at (client pixels).
    void SetLayerMenuPoint(const TPoint &Point) { FVYQCursorPos = Point; }
    // ---- A video layer's sound, and the menu and side-button entries to the layer pages
    //      (layers/LayerMenuCommands.cpp) ----
    // Binds the mute button and the volume bar's reset and drag end (called from the constructor,
    // after the sound section is built).
    void WireVideoLayerSound();
    // The active video layer's sound switched off or on, its player following, one undo step.
    void SpeedButtonClipartMuteClick(TObject *Sender);
    // The volume back to the video's own level, one undo step.
    void PosBarClipartAudioVolumeDblClick(TObject *Sender);
    // The picture page of the selected video layer; a clip's improvements wait for the clip options.
    void MenuItemVideoUpdateClick(TObject *Sender);
    // The side button: the pictures page shown.
    void ButtonLayersClick(TObject *Sender);
    // ---- Image filters of the picture page and the image sub-page's reset
    //      (layers/ClipartFilters.cpp) ----
    // Binds the filter controls and the reset button (called from the constructor, after the image
    // sub-page and the sound section are built).
    void WireClipartFilters();
    // The filter controls into the active picture track's filters; nothing before a filter was
    // first chosen for that track.
    void ApplyLayerFilters();
    // A choice while the box has the focus makes the track's filters and one undo step.
    void SharpnessBoxChange(TObject *Sender);
    void NoiseBoxChange(TObject *Sender);
    // A level bar's drag is one undo step.
    void SharpnessBarChangePosBegin(TObject *Sender);
    void SharpnessBarChangePosEnd(TObject *Sender);
    // A typed level, from the first change to leaving the edit, is one undo step.
    void SharpnessLevelEditChange(TObject *Sender);
    void NoiseLevelEditChange(TObject *Sender);
    // The graphics card's filters turned off after it failed to run them.
    void FiltersReset();
    // The image sub-page back to no correction, one undo step.
    void MoreClearButtonClick(TObject *Sender);
    // ---- Text page controls: colours, font and size, sliders and style buttons
    //      (layers/TextPageControls.cpp) ----
    // The font and size lists and the transparency's percent label (called at the end of
    // CreateLayerOptionComponents).
    void CreateTextPageControls();
    void WireTextPageControls();
    // The colour dialog for a fill swatch (Sender), the shadow or the stroke of the active text
    // layer; a new colour is one undo step (a shadow or stroke colour turns it on).
    void ShapeTextSolidMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y);
    void ShapeTextShadowMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                  int32_t Y);
    void ShapeTextContureMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                   int32_t Y);
    // Changes while the box keeps the focus make one undo step.
    void ComboBoxFontsChange(TObject *Sender);
    void ComboBoxFontSizeChange(TObject *Sender);
    // The sliders into the active text layer (a drag's undo step is the wiring's).
    void ThickTextContureChange(TObject *Sender);
    void TrackBarTextAlphaChange(TObject *Sender);
    void UpdateTextAlphaLabel();
    // A style button or check box clicked: the text's change handler and the layer written now.
    void TextControlClick(TObject *Sender);
    // ---- Colour pickers of the text and picture pages (layers/ColourPipettes.cpp) ----
    // The four pipette buttons as one group of toggles (called from the constructor).
    void WireColourPipettes();
    bool PipetteArmed() const;
    // A left click while a picker is armed disarms it; on the preview it also takes the pixel's
    // colour into the armed swatch and the active layer, as one undo step. True when the click
    // was used up.
    bool PipetteClick(const TMsg &Msg);
    // ---- Animation combos of both pages (layers/TextAnimationControls.cpp) ----
    // Each combo's items in the order of the values it stores.
    void FillAnimationCombos();
    void WireTextAnimationControls();
    void TextRunLineHorizDirectionChange(TObject *Sender);
    void TextRunLineVertDirectionChange(TObject *Sender);
    void TextTypeDrawDirectionChange(TObject *Sender);
    void TextStartCornerDirectionChange(TObject *Sender);
    void TextTypeEraseDirectionChange(TObject *Sender);
    void TextMoveToCornerDirectionChange(TObject *Sender);
    // Sender is the text or the picture page's easing combo.
    void TextTypeInDirectionChange(TObject *Sender);
    void TextTypeOutDirectionChange(TObject *Sender);
    // One value of a track record, read and written as the combo's item index.
    struct TAnimationValue {
        int32_t (*Get)(const TVyqRec &);
        void (*Set)(TVyqRec &, int32_t);
    };
    // How a change reports the "EdText" usage event: not at all, once per change, or once per run
    // of changes in one control.
    enum class TEdTextRule : uint8_t { None, Send, Remember };

    // ---- Layer animations: the four animation browsers filled and chosen, the picture page's
    //      direction lists and the duration edits of both pages (layers/LayerAnimations.cpp) ----
    // Fills the animation browsers, sets the duration edits up and binds their events (called from
    // the constructor, after the option pages' events).
    void WireLayerAnimations();
    // The browser emptied and filled with the folder's numbered icons up to HighestIndex, missing
    // ones drawn in their place; item 0 chosen.
    void LoadAnimationBrowser(TImageEnMView *Browser, const QString &Folder, int32_t HighestIndex);
    // A chosen animation into the layer's record as one undo step; on the text page a running line
    // chosen to appear resets the disappearance within that step, on the picture page as a step
    // before it.
    void BrowserTextAnimationInImageSelect(TObject *Sender, int32_t Idx);
    void BrowserTextAnimationOutImageSelect(TObject *Sender, int32_t Idx);
    void BrowserClipartAnimationInImageSelect(TObject *Sender, int32_t Idx);
    void BrowserClipartAnimationOutImageSelect(TObject *Sender, int32_t Idx);
    // A picture direction list's choice into the layer's record, one undo step.
    void ClipartDirectionChange(TObject *Sender);
    // A duration typed or stepped into the record, the other side shortened when both do not fit
    // the layer; from entering the edit to leaving it, one undo step.
    void DecimalSpinEditTextAnimTimeInChange(TObject *Sender);
    void DecimalSpinEditClipartAnimTimeInChange(TObject *Sender);
    // Whether the record changed.
    bool AnimTimeChange(TObject *Sender);
    void AnimTimeEnter(TObject *Sender);
    void AnimTimeExit(TObject *Sender);
    void AnimTimeArrowClick(TObject *Sender, bool Up);

    // ---- Text layer properties: contour and shadow boxes, shadow bars and gradient style
    //      (layers/TextLayerProperties.cpp) ----
    // Binds the boxes, the bars and the list (called from the constructor).
    void WireTextLayerProperties();
    void CheckBoxTextContureClick(TObject *Sender);
    void CheckBoxTextShadowClick(TObject *Sender);
    void ComboBoxTextGradientStyleChange(TObject *Sender);
    // The four shadow bars into the active text layer's shadow, which they switch on.
    void AngleTextShadowChange(TObject *Sender);
    // A shadow bar's drag is one undo step, from its start to its end.
    void TransparentTextShadowChangePosBegin(TObject *Sender);
    void TransparentTextShadowChangePosEnd(TObject *Sender);

    // ---- Picture colour correction: the image sub-page's bars and edits and the improvement
    //      boxes (layers/ClipartQuality.cpp) ----
    // Builds the image sub-page's controls and binds them (called from the constructor).
    void WireClipartQuality();
    // The controls into the active picture layer's track and its preview refreshed.
    void ApplyClipartQualityChange();
    void TimerFilterTimer(TObject *Sender);
    void BrightnessBarMainChangePosBegin(TObject *Sender);
    void BrightnessBarMainChangePosMoving(TObject *Sender);
    void BrightnessBarMainChangePosEnd(TObject *Sender);
    void EditBrightnessMainEnter(TObject *Sender);
    void EditBrightnessMainChange(TObject *Sender);
    void EditBrightnessMainKeyDown(TObject *Sender);
    void EditBrightnessMainExit(TObject *Sender);
    void AutoContrastAndSaturBoxClick(TObject *Sender);

    // ---- Pictures page: the catalogue's categories and pictures, stickers added by double click,
    //      Enter and drag and drop, the user's own files through the add tile
    //      (layers/PicturesPage.cpp) ----
    // Builds the page, binds it and fills the categories and browser (called from the constructor).
    void WirePicturesPage();
    // The categories in the UI language; the chosen one's pictures in the browser.
    void ListCtgPicturesInit(bool LoadIcons);
    QString GetCtgPictureCaption(const QString &Key) const;
    // Refills the browser unless the chosen category is the one shown.
    void ListCtgPicturesClick(TObject *Sender);
    void LoadPicturesBrowserAll();
    void LoadPicturesBrowser(int32_t Row);
    // The category rows, the badges and the thumbnails' moving previews
    // (layers/PicturesPageView.cpp): a row shows its icon, name and "new" badge, a name cut short
    // shows as the hint.
    void WirePicturesPageView();
    void ImageListCtgPicturesLoad();
    void ListCtgPicturesDrawItem(int32_t Index, const TRect &Rect, bool Selected);
    void ListCtgPicturesMouseMove(int32_t X, int32_t Y);
    void ListCtgPicturesMouseLeave();
    // The "new" badge over a picture the new-item marks list.
    void BrowserPicturesImageDraw2(int32_t Idx, const TRect &ImageRect, TCanvas *Canvas);
    // A picture the browser's loader could not read is taken out of the browser.
    void BrowserPicturesLoadFailed(int32_t Idx);
    // The category columns of the pictures and titles pages as wide as their widest names.
    void PanelCtgPicturesCalcWidth();
    void PanelCtgTitlesCalcWidth();
    TPanel *PictureCategoryColumn() const { return PanelCtgPictures; }
    TPanel *TitleCategoryColumn() const { return PanelTitleCtg; }
    // The moving preview of a GIF picture: resting the pointer on its thumbnail plays it there a
    // moment later; another thumbnail, the add tile, a drag or leaving the browser stops it.
    void BrowserPicturesHover(int32_t X, int32_t Y);
    void BrowserPicturesMouseLeave();
    void TimerGifClipartAnimTimer(TObject *Sender);
    void ShowPictureGifDemo(int32_t Index);
    void StopPictureGifDemo();
    TImage32 *PictureGifDemoImage() const { return GifClipartDemo; }
    TTimer *PictureGifDemoTimer() const { return TimerGifClipartAnim; }
    const TGifReader *PictureGif() const;
    // The chosen picture a sticker at the page's centre on a 7 s track at the cursor, one undo step.
    void ButtonAddStickerClick(TObject *Sender);
    // The chosen picture into the active sticker, one undo step.
    void BrowserStickersClick(TObject *Sender);
    // The user's pictures as layers; formats we cannot read are named in one message.
    void ButtonAddClipartClick(TObject *Sender);
    void AddClipartFiles(const QStringList &Files, const QStringList &Refused);
    void BrowserPicturesMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                  int32_t Y);
    void BrowserPicturesMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserPicturesMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                int32_t Y);
    void BrowserPicturesClick(TObject *Sender);
    void BrowserPicturesDblClick(TObject *Sender);
    void BrowserPicturesKeyPress(TObject *Sender);
    // A dragged picture dropped with the drag window's corner at Point (preview pixels, the window
    // Box big): a sticker there unless the box misses the page.
    void DropPictureOnPreview(const TFloatPoint &Point, const TFloatPoint &Box);
    // A dragged picture dropped on the timeline at X: a sticker at that time, within the project.
    void DropPictureOnTimeline(int32_t X);

    // ---- Titles page: title categories, the full title catalogue and the chosen category's
    //      titles, a title added by double click (layers/TitlesPage.cpp) ----
    // Builds the title categories, reads the marks and fills the catalogue (called from the
    // constructor, after the text categories).
    void WireTitlesPage();
    void ListCtgTitlesInit();
    // The titles of a template kind (1 with the additions), in catalogue order; nothing when View
    // holds that kind already.
    void LoadTitlesBrowser(TImageEnMView *View, int32_t Kind);
    // The titles of the chosen category (every title for none or the all-titles one), or with
    // Except every title outside those categories.
    void CopyTitles(TImageEnMView *Src, TImageEnMView *Dest, bool Realign,
                    const std::vector<int32_t> &Except);
    void ListBoxTitleCtgClick(TObject *Sender);
    // Both category lists share the column's height with one item height; the column scrolls
    // when they do not fit. Runs on the column's resize and after either list is refilled.
    void PanelTitleCtgResize(TObject *Sender);
    // The chosen title queued onto the storyboard; a layer category's title over the video.
    void ImageEnTitlesDblClick(TObject *Sender);
    // The side button: the titles page shown.
    void ButtonTitlesClick(TObject *Sender);
    // ---- Titles page: the category column with its icons, the page type switch and the title
    //      browser's drag (layers/TitlesPageBrowsers.cpp) ----
    void ImageListCtgTitlesLoad();
    void LoadTitlePresetsCatalogue();
    // Shows the texts (1) or the titles (2) of the chosen category; a category of the shown type
    // refreshes its browser, keeping a title or text of the same name chosen.
    void ButtonsTitleClick(int32_t PageType);
    int32_t TitlesPageType() const;
    // ---- Titles page: the type bar (layers/TitlesTypeBar.cpp) ----
    void CreateTitlesTypeBar();
    // The bar's buttons share its width, the shown type's in bold over the stripe; the shown
    // browser takes the focus unless a category list has it.
    void LayoutTitlesTypeBar();
    // The bar's button of a type (0 all, 1 texts, 2 titles), none for another.
    TSpeedButton *TitleTypeButton(int32_t Type) const;
    // Key hops between the text and the title categories (Down or End past the last text
    // category, Up or Home before the first title category).
    void ListBoxCtgKeyUp(TListBox *List, uint16_t Key);
    void ImageEnTitlesMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                int32_t Y);
    void ImageEnTitlesMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void ImageEnTitlesMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // A dragged title let go at Cursor (screen): onto the storyboard, the layers at the time there,
    // the preview, or nowhere; Remembered is chosen again after it.
    void DropTitle(const TPoint &Cursor, int32_t Remembered);
    // ---- Titles page: the chosen title's picture, the page type's layout, the new marks, a shift
    //      range, the drop row lit while dragging and the drag hints (layers/TitlesPagePreview.cpp) ----
    // The picture of Browser's title Index (-1: the chosen one) at 1080 rows in the title preview;
    // one that does not load is named in a message. ShowTitlePicture does the same for the shown
    // titles, pressed with the mouse.
    void ShowTitlePreview(TImageEnMView *Browser, int32_t Index);
    void ShowTitlePicture(int32_t Index);
    void ImageEnTitlesImageSelect(TObject *Sender, int32_t Idx);
    void ImageEnTitlesImageDraw2(TObject *Sender, int32_t Idx, const TRect &ImageRect, TCanvas *Canvas);
    // Shows the browser of the page type and refills it; without SaveSelectedIndex its first item
    // is chosen (and a title previewed).
    void PanelTitlesTypeRefr(bool SaveSelectedIndex);
    // While a title is dragged the row it would go to is lit, when the options ask for it.
    void SelectTitleTargetRow();
    void UnselectTitleTargetRows();
    // A shift release selects from the anchor to the item under the mouse; a plain one moves the
    // anchor there.
    void ImageEnTitlesSelectOnRelease(TShiftState Shift, int32_t X, int32_t Y);
    int32_t TitlesStartIndex() const { return ImageEnTitlesStartIndex; }
    TActionsNewTitles *NewTitleMarks() const { return ActionsNewTitles.get(); }

    // ---- The title preview in the player's place: the chosen title's still picture or its
    //      animation (layers/TitlePreviewArea.cpp) ----
    // Builds the area over the player's place, hidden, with the still picture in it.
    void CreateTitlePreviewArea();
    // Brings the area in place of the project, transition and sound players, stopping what plays
    // there; nothing when it shows already.
    void PreviewTitleSlideShow();
    // The project player takes the place back: the animation stops on its frame and the area hides.
    void HideTitleSlidePreview();
    bool TitleSlidePreviewShown() const;
    // Plays the animation of the title whose picture is FileName when the title has one (".anim"
    // beside it); otherwise the still picture shows. Nothing while a catalogue item is dragged.
    void StartPlayTitlePreview(const QString &FileName);
    // A playing animation stops and its frame stays as the still picture.
    void StopPlayTytle();
    // Plays the chosen title again.
    void ButtonPlayFootageClick(TObject *Sender);
    void PreviewTitleSlideImageResize(TObject *Sender);
    void PanelPlayerTitleBottomResize(TObject *Sender);
    // Null until a title's animation was first asked for.
    TFrameTitleTemplatePlayer *TitleTemplatePlayer() const { return FrameTitleTemplatePlayer; }
    TPanel *PanelTitleSlidePreview = nullptr;
    TSpeedButton *ButtonPlayFootage = nullptr;
    TPanel *PanelPlayerTitleBottom = nullptr;
    TPanel *PanelPlayerTitleBottomBtns = nullptr;
    TLabel *LabelTitleTime = nullptr;
    TSpeedButton *ButtonBackTitleStep = nullptr;
    TSpeedButton *ButtonTitlePlay = nullptr;
    TSpeedButton *ButtonNextTitleStep = nullptr;
    TSpeedButton *ButtonPrjRatioTitle = nullptr;

    // ---- Animation demos over the animation browsers' icons (layers/AnimationDemos.cpp) ----
    // Builds the four demo pictures and their timer and binds the browsers' mouse.
    void WireAnimationDemos();
    // The demo of icon Index (1 and up) played over it; a missing demo file stops the demos.
    void ShowTextInDemo(int32_t Index);
    void ShowTextOutDemo(int32_t Index);
    void ShowClipartInDemo(int32_t Index);
    void ShowClipartOutDemo(int32_t Index);
    // Every demo stopped and hidden, none pending.
    void StopGifAnimDemos();
    void TimerGifAnimTimer(TObject *Sender);
    // The icon under the point's demo made pending (a moment later it plays); over icon 0 or none
    // the demos stop.
    void AnimationBrowserMouseMove(TImageEnMView *Browser, int32_t X, int32_t Y);
    // Leaving a browser stops the demos unless one is about to start or the pointer went onto it.
    void AnimationBrowserMouseLeave(TImageEnMView *Browser);
    // The demo picture of a browser, none for another control.
    TImage32 *DemoImage(const TObject *Browser) const;
    // The demo playing or last played, none before the first.
    const TGifReader *DemoGif() const;
    TTimer *DemoTimer() const { return TimerGifAnim; }

    // ---- First-use overlays of the titles page (layers/TitlesPageHints.cpp) ----
    void CreateTitlesHintTimers();
    // Arms the hint of the shown type once per run: the titles hint for the titles, the texts hint
    // for the texts while the storyboard has clips and no text layer.
    void ArmTitlesPageHint();
    // The texts hint alone, on the same conditions: also armed once clips have been added.
    void ArmTextTitlesHint();
    void TimerTitlesHintTimer(TObject *Sender);
    void TimerTextTitlesHintTimer(TObject *Sender);
    TTimer *TitlesHintTimer() const { return TimerTitlesHint; }
    TTimer *TextTitlesHintTimer() const { return TimerTextTitlesHint; }

    // The fill section's colour controls placed for its width: the pickers as far right as their
    // design place allows, the swatches and lists ending before them.
    void PanelBgAnimText1Resize(TObject *Sender);

    // ---- Hint strips over the text, title and picture catalogues (layers/PageHintPanels.cpp) ----
    // Builds the three strips, shown unless the settings say the user closed them (called from the
    // constructor, after the titles and pictures pages).
    void CreatePageHintPanels();
    // Each strip shows while it is wanted and its catalogue shows.
    void UpdatePageHintPanels();
    // A strip as tall as its wrapped text needs (40 pixels at least), its close button at the top
    // right.
    void HintStripResize(const QString &Stem);
    // The strip hidden for good: the settings remember it.
    void CloseHintStrip(const QString &Stem);
    bool PictureHintWanted() const { return RegPnlHintPictures; }

    // ---- Picture sound: the volume bar and percentage of a picture made from a video
    //      (layers/ClipartAudio.cpp) ----
    // Builds the sound section's controls and binds them (called from the constructor).
    void WireClipartAudio();
    // The bar's position into the active video picture's track and the percentage edit.
    void ApplyClipartAudioVolume();
    void EditClipartAudioVolumePrcEnter(TObject *Sender);
    void EditClipartAudioVolumePrcChange(TObject *Sender);
    void EditClipartAudioVolumePrcKeyDown(TObject *Sender);
    void EditClipartAudioVolumePrcExit(TObject *Sender);

private:
    TMainForm &FForm;

    // The combo's index into the record of the active layer in its track (the selected track
    // first), as one undo step; nothing without a record or when the value is already there.
    void AnimationComboChange(TsComboBox *Box, TObject *Sender, TAnimationValue Value, TEdTextRule Rule);
    // The "EdText" usage event, unless the last one came from Sender in this run; Remember keeps
    // Sender as that control.
    void SendEdText(TObject *Sender, const QString &Value, bool Remember);

    // Picture page (layers/ClipartLayerPanel.cpp): the category buttons shown, the track's
    // improvements and a video layer's sound (none: no sound) into the controls, and the track's
    // row after its first layer changed.
    void ShowClipartButtons(const TClipartButtons &Shown);
    void ImproveDataToClipartPanel(const TLayerImproveData &Data);
    void AudioToClipartPanel(const TVideoLayerTrack *Track);
    void RefreshClipartTrack(TVyqLayerPicture &Layer, TLayerTrack &Track);
    // The layer's transparency into its track's record (its row when it is the first layer) and
    // the template stored.
    void ClipartLayerToTrack(TVyqLayerPicture &Layer);
    // A colour into the swatch and the active layer's shadow, stroke or picture contour, its box
    // ticked quietly: a colour turns the effect on.
    void SetTextShadowColour(TColor Colour);
    void SetTextContureColour(TColor Colour);
    void SetClipartContureColour(TColor Colour);
    // The preview shows the picker's cursor while one is armed.
    void ShowPipetteCursor(bool Armed);
    // The active layer moved in its page to the index To gives (from its index and the count).
    void MoveActiveLayer(const std::function<int32_t(int32_t Index, int32_t Count)> &To);
    // Whether the selected tracks reached the clipboard.
    bool CopySelectedLayerTracks();
    // The track of the active picture layer showing a video, none otherwise.
    TVideoLayerTrack *ActiveVideoLayerTrack() const;
    // The active picture layer's track, none without one.
    TLayerTrack *ActivePictureTrack() const;
    void FilterBoxChange(TsComboBox *Box, TObject *Sender, bool Sharpness);
    void FilterLevelEditChange(TsWzDecimalSpinEdit *Edit, TPosbar *Bar);
    // The image sub-page's bars and edits with Data's value for each.
    std::array<std::tuple<TPosbar *, TsWzDecimalSpinEdit *, int32_t>, 4>
    QualityControls(const TLayerImproveData &Data) const;

    void LayoutTextOptionsPage();
    // The text layer's own values into the text page's controls.
    void TextLayerToControls(TVyqLayerText &Layer);
    // The controls into the layer inside its update bracket; its proportions end as Prop.
    void WriteTextControls(TVyqLayerText &Layer, bool Prop, bool KeepInPage);
    // SettingsPanelToText without storing the template; false when nothing was written.
    bool PanelToActiveText(bool KeepInPage);
    // A box of no size goes back to its default place; with KeepInPage one crossing the page is
    // pulled inside.
    void KeepTextInPage(TVyqLayerText &Layer, bool KeepInPage);
    void LayoutClipartOptionsPage();
    void FoldTextSection(TImageButton *Button, TPanel *Section, TPanel *TitleBar);
    // The settings sub-page as tall as its lowest shown row.
    void FitTextOptionPage();
    // The page of the active layer while the container is open, and its track selected on the
    // timeline.
    void ActiveLayerChanged();

    // Writes the text page into the layer a moment after the last edit.
    TTimer *TimerVYQUpdate = nullptr;
    // The text layer the text page was last filled from (compared, never followed).
    const TVyqLayerText *FTextPanelLayer = nullptr;
    // Selects the given item of the add-text browser and applies it to the active text layer; set
    // by the add-text browser, none without it.
    std::function<void(int32_t StyleIndex)> AddTextStyleHook;
    // Per title category, the file names of its previews.
    std::vector<QStringList> TitlePresetsLst;
    // Categories from this index on are additional ones, under the ADDITIONS folder.
    int32_t FInternalTitleCtg = 0;
    // Category folder name=display name.
    QStringList AssociateTitleCtgNames;
    // Set while code fills the layer option controls: their change handlers leave the layer alone.
    bool FUpdatingLayerComponents = false;
    // Its Tag: the titles folder of the titles page (1 single titles, 2 standard titles).
    TPanel *PanelTitlesType = nullptr;
    TSpeedButton *ButtonTitleAll = nullptr;
    TSpeedButton *ButtonTitleSingle = nullptr;
    TSpeedButton *ButtonTitleComplex = nullptr;
    TShape *ImageShapeTitle1 = nullptr;
    TShape *ImageShapeTitle2 = nullptr;
    TShape *ImageSelectTitles = nullptr;
    // The animation demos: a picture over each browser, the timer that starts the pending one
    // (its Tag 1..4 the browser's Tag + 1) and the playing animation.
    TImage32 *GifTextDemoIn = nullptr;
    TImage32 *GifTextDemoOut = nullptr;
    TImage32 *GifClipartDemoIn = nullptr;
    TImage32 *GifClipartDemoOut = nullptr;
    TTimer *TimerGifAnim = nullptr;
    std::unique_ptr<TGifDemo> AnimDemo;
    void ShowAnimDemo(TImage32 *Image, const QString &File);
    // The titles page's first-use overlays, their timers' Tag 1 once tried, and the invisible
    // markers placed over the thumbnail they point at.
    TTimer *TimerTitlesHint = nullptr;
    TTimer *TimerTextTitlesHint = nullptr;
    TShape *ImageTitlesHint = nullptr;
    TShape *ImageTextTitlesHint = nullptr;
    // The fill section's solid and gradient rows, and the solid picker's design left.
    TPanel *PanelBgAnimText1 = nullptr;
    TPanel *PanelBgAnimText2 = nullptr;
    int32_t ButtonPipetteTextSolid_DefLeft = 0;
    TImageEnMView *BrowserTextAnimationIn = nullptr;
    TImageEnMView *BrowserTextAnimationOut = nullptr;
    TImageEnMView *BrowserClipartAnimationIn = nullptr;
    TImageEnMView *BrowserClipartAnimationOut = nullptr;
    TsWzDecimalSpinEdit *DecimalSpinEditTextAnimTimeIn = nullptr;
    TsWzDecimalSpinEdit *DecimalSpinEditTextAnimTimeOut = nullptr;
    TsWzDecimalSpinEdit *DecimalSpinEditClipartAnimTimeIn = nullptr;
    TsWzDecimalSpinEdit *DecimalSpinEditClipartAnimTimeOut = nullptr;
    TPanel *PanelFontSize = nullptr;
    TsComboBox *ComboBoxFontSize = nullptr;
    TTabSheet *PageTitles = nullptr;
    TImageEnMView *BrowserAddText = nullptr;
    TImageEnMView *BrowserTextPresets = nullptr;
    TImageEnMView *FImageEnTitles = nullptr;
    TImageEnMView *FImageEnTitlesSingle = nullptr;
    TImageEnMView *FImageEnTitlesComplex = nullptr;
    TImage32 *FPreviewTitleSlideImage = nullptr;
    // Made with its host at the first animation; owned by the preview area.
    TFrameTitleTemplatePlayer *FrameTitleTemplatePlayer = nullptr;
    std::unique_ptr<TTitlePlayerHost> FTitlePlayerHost;
    // The animation's last frame as the still picture, the animation hidden.
    void TitleFrameToStill();
    // The picture file of Browser's title Index (-1: the chosen one); empty without one.
    QString TitlePicturePath(TImageEnMView *Browser, int32_t Index) const;
    // The picture at 1080 rows as the still; a picture that does not load is named in a message.
    bool ShowTitleStill(const QString &Path);
    std::unique_ptr<TActionsNewTextStyles> ActionsNewTextStyles;
    // The drag state the catalogue browsers share: a drag runs, the thumbnail dragged, its window.
    bool CatalogueDragging = false;
    int32_t CatalogueDragIndex = -1;
    std::unique_ptr<TFormDrag> FormDrag;
    TListBox *ListBoxSimpleTextCtg = nullptr;
    // Per text category, the lower-cased picture names of its presets.
    std::vector<QStringList> TextPresetsLst;
    QImage ImageNewIcon;
    TPanel *PanelContainerOptions = nullptr;
    TTabSheet *PageTextOptions = nullptr;
    TTabSheet *PageClipartOptions = nullptr;
    TPanel *PanelTextOptions = nullptr;
    TPanel *PanelClipartOptions = nullptr;
    TImageButton *ImageButtonTextOption = nullptr;
    TImageButton *ImageButtonTextStyle = nullptr;
    TImageButton *ImageButtonTextAnimation = nullptr;
    TImageButton *ImageButtonClipartOption = nullptr;
    TImageButton *ImageButtonClipartAnimation = nullptr;
    TImageButton *ImageButtonClipartSpeed = nullptr;
    TImageButton *ButtonCtgImprovement = nullptr;
    TImageButton *ButtonCtgQuality = nullptr;
    TScrollBox *ScrollBoxPageText = nullptr;
    TScrollBox *ScrollBoxPageClipart = nullptr;
    TPanel *PanelTextOptionValues = nullptr;
    TPanel *PanelClipartOptionValues = nullptr;
    TPanel *PanelPageTextOption = nullptr;
    TPanel *PanelPageTextStyle = nullptr;
    TPanel *PanelPageTextAnimation = nullptr;
    TPanel *PanelPageClipartOption = nullptr;
    TPanel *PanelPageClipartAnimation = nullptr;
    TPanel *PanelPageClipartSpeed = nullptr;
    TPanel *PanelPageClipartImprovement = nullptr;
    TPanel *PanelPageClipartQuality = nullptr;
    // Text settings.
    TMemo *MemoText = nullptr;
    TsComboBox *ComboBoxFonts = nullptr;
    TSpeedButton *ButtonFontStyle1 = nullptr;
    TSpeedButton *ButtonFontStyle2 = nullptr;
    TSpeedButton *ButtonFontAlign1 = nullptr;
    TSpeedButton *ButtonFontAlign2 = nullptr;
    TSpeedButton *ButtonFontAlign3 = nullptr;
    TLabel *LabelTextTransparent = nullptr;
    TPosbar *TrackBarTextAlpha = nullptr;
    TLabel *LabelTextAlpha = nullptr;
    // The open undo step of a text page slider's drag.
    std::unique_ptr<TEditTransaction> FTextSliderEdit;
    TSpeedButton *ButtonDeleteText = nullptr;
    TSpeedButton *ButtonCopyText = nullptr;
    TPanel *PanelTitleTextBg = nullptr;
    TImageButton *ButtonMinimizeTitleTextBg = nullptr;
    TLabel *LabelTitleTextBg = nullptr;
    TPanel *PanelAnimTextBg = nullptr;
    TsRadioButton *RadioButtonTextSolid = nullptr;
    TsRadioButton *RadioButtonTextGradient = nullptr;
    TsRadioButton *RadioButtonTextTexture = nullptr;
    TShape *ShapeTextSolid = nullptr;
    TSpeedButton *ButtonPipetteTextSolid = nullptr;
    TShape *ShapeTextGradient1 = nullptr;
    TShape *ShapeTextGradient2 = nullptr;
    TSpeedButton *ButtonTextTexture = nullptr;
    TsComboBox *ComboBoxTextGradientStyle = nullptr;
    TPanel *PanelTitleTextShadow = nullptr;
    TImageButton *ButtonMinimizeTitleTextShadow = nullptr;
    TLabel *LabelTitleTextShadow = nullptr;
    TPanel *PanelTextShadow = nullptr;
    TsCheckBox *CheckBoxTextShadow = nullptr;
    TSpeedButton *ButtonPipetteTextShadow = nullptr;
    TShape *ShapeTextShadow = nullptr;
    TPosbar *SmoothTextShadow = nullptr;
    TPosbar *TransparentTextShadow = nullptr;
    TPosbar *AngleTextShadow = nullptr;
    TPosbar *SizeTextShadow = nullptr;
    TPanel *PanelTitleTextConture = nullptr;
    TImageButton *ButtonMinimizeTitleTextConture = nullptr;
    TLabel *LabelTitleTextConture = nullptr;
    TPanel *PanelTextConture = nullptr;
    TsCheckBox *CheckBoxTextConture = nullptr;
    TSpeedButton *ButtonPipetteTextConture = nullptr;
    TShape *ShapeTextConture = nullptr;
    TPosbar *ThickTextConture = nullptr;
    TsCheckBox *CheckBoxProp1 = nullptr;
    TSpeedButton *ButtonSaveTextPreset = nullptr;
    // ---- Text fill and picture mask through the picture gallery (layers/GalleryCommands.cpp) ----
    // Hidden: the texture file of the text fill.
    TEdit *EditTextTexture = nullptr;
    // Opens the gallery after a texture choice without a file, once the click has ended.
    TTimer *TimerTextTexture = nullptr;
    // One "EdText" usage event has been sent since start.
    bool fTextChangeEndFlag = false;
    // Text style tab.
    TsListBox *ListBoxCtgTextStyle = nullptr;
    TImageEnMView *BrowserTextStyle = nullptr;
    // Animation tabs: the browsers and time boxes of the track commands, with their directions.
    TPanel *PanelTextAnimation = nullptr;
    TPanel *PanelTextRunLineDirection = nullptr;
    TsComboBox *TextRunLineHorizDirection = nullptr;
    TsComboBox *TextRunLineVertDirection = nullptr;
    TsComboBox *TextTypeDrawDirection = nullptr;
    TsComboBox *TextStartCornerDirection = nullptr;
    TsComboBox *TextTypeInDirection = nullptr;
    TPanel *PanelTextTypeEraseDirection = nullptr;
    TsComboBox *TextTypeEraseDirection = nullptr;
    TsComboBox *TextMoveToCornerDirection = nullptr;
    TsComboBox *TextTypeOutDirection = nullptr;
    TPanel *PanelTextAnimationTimeOut = nullptr;
    TPanel *PanelClipartAnimation = nullptr;
    TPanel *PanelClipartRunLineDirection = nullptr;
    TsComboBox *ClipartRunLineHorizDirection = nullptr;
    TsComboBox *ClipartRunLineVertDirection = nullptr;
    TsComboBox *ClipartTypeDrawDirection = nullptr;
    TsComboBox *ClipartStartCornerDirection = nullptr;
    TsComboBox *ClipartTypeInDirection = nullptr;
    TPanel *PanelClipartTypeEraseDirection = nullptr;
    TsComboBox *ClipartTypeEraseDirection = nullptr;
    TsComboBox *ClipartMoveToCornerDirection = nullptr;
    TsComboBox *ClipartTypeOutDirection = nullptr;
    TPanel *PanelClipartAnimationTimeOut = nullptr;
    // Picture general tab.
    TSpeedButton *ButtonDeleteClipart = nullptr;
    TSpeedButton *ButtonCopyClipart = nullptr;
    TLabel *LabelClipartTransparent = nullptr;
    TPosbar *TrackBarClipartAlpha = nullptr;
    TLabel *LabelClipartAlpha = nullptr;
    // The transparency drag's undo step and the layers as they were at its begin.
    std::unique_ptr<TEditTransaction> FClipartAlphaEdit;
    QString FClipartAlphaBefore;
    TsCheckBox *CheckBoxClipartShadow = nullptr;
    TsCheckBox *CheckBoxClipartConture = nullptr;
    TSpeedButton *ButtonPipetteClipartConture = nullptr;
    TShape *ShapeClipartConture = nullptr;
    TsCheckBox *CheckBoxClipartProp = nullptr;
    TPanel *PanelClipartMask = nullptr;
    TsCheckBox *CheckBoxClipartMask = nullptr;
    TSpeedButton *ButtonClipartMask = nullptr;
    TEdit *EditClipartMask = nullptr;
    TPanel *PanelClipartAudio = nullptr;
    // Picture improvements tab.
    TPanel *PanelImprovementCaption = nullptr;
    TPanel *PanelImprovementMain = nullptr;
    TsCheckBox *AutoLevelsBox = nullptr;
    TsCheckBox *AutoContrastAndSaturBox = nullptr;
    TsCheckBox *VideoStabFilterBox = nullptr;
    TPanel *PanelCurves = nullptr;
    // Image filters: the kind of each and its level (bar and edit, 0..5).
    TPanel *PanelFilters = nullptr;
    TPopupMenu *PopupMenuVYQ = nullptr;
    TPoint FVYQCursorPos{0, 0};
    // Sound of a video layer: mute and unplug, beside the volume bar.
    TSpeedButton *SpeedButtonClipartMute = nullptr;
    TSpeedButton *SpeedButtonAudioUnplug = nullptr;
    TPanel *PanelSharpnessBox = nullptr;
    TsComboBox *SharpnessBox = nullptr;
    TsComboBox *NoiseBox = nullptr;
    TPosbar *SharpnessBar = nullptr;
    TPosbar *NoiseBar = nullptr;
    TsWzDecimalSpinEdit *SharpnessLevelEdit = nullptr;
    TsWzDecimalSpinEdit *NoiseLevelEdit = nullptr;
    // The open undo steps of a level bar's drag and of a typed level.
    std::unique_ptr<TEditTransaction> FFilterDrag;
    std::unique_ptr<TEditTransaction> FFilterEdit;
    // The improvements panel's height with every section shown.
    int32_t FPanelImprovementMainHeight = 0;
    // Set only while ShowAfterAddTextLayer runs the dialog.
    TFormAfterAddTextLayer *FormAfterAddTextLayer = nullptr;
    // Set while a style file is applied: resizing then leaves the style browser alone.
    bool FBrowserTextStyleLockView = false;
    // The settings rows capped in width, the animation panels' widths last laid out for and the
    // guard of a layout that resizes the panel it listens to.
    std::vector<TControl *> FTextOptionRows;
    int32_t FTextAnimationLaidWidth = -1;
    int32_t FClipartAnimationLaidWidth = -1;
    bool FAnimationLayoutBusy = false;
    // Add-text browser: the preset pressed, a drag is armed, the press point and the pointer's
    // offset inside the pressed thumbnail.
    int32_t FDragTextStyleIndex = -1;
    bool FNewPos = false;
    TPoint OldPosition;
    int32_t MouseDx = 0;
    int32_t MouseDy = 0;
    // Text category list: the item under the mouse, -1 for none.
    int32_t FListSimpleTextCtgIndexMouse = -1;
    // Layer option pages: set while the timeline's selection makes a layer active.
    bool FSelectLayerFlag = false;
    // Text style tab (the lock while a style file is applied is with the page layout): the text
    // layer the last style click went to (compared, never used), the control that sent the last
    // "EdText" usage event, the style list's item under the mouse.
    const TVyqLayer *FOldVyqLayerText = nullptr;
    TObject *fOldEdTextSender = nullptr;
    int32_t FListCtgTextStyleIndexMouse = -1;
    // The texture choice's undo step, open from its click until TimerTextTexture's gallery closes.
    std::unique_ptr<TEditTransaction> FTextTextureEdit;
    // The layer an animation edit goes to: the first layer track chosen on the timeline, else the
    // active layer's, and the active layer's record on it.
    struct TAnimationTarget {
        TVyqLayer *Layer = nullptr;
        TLayerTrack *Track = nullptr;
        TVyqRec *Rec = nullptr;
        explicit operator bool() const { return Rec != nullptr; }
    };
    TAnimationTarget AnimationTarget() const;
    void ChooseAnimation(TObject *Sender, bool Text, bool In, int32_t Idx);
    bool StoreAnimation(TObject *Sender, bool Text, bool In, int32_t Idx);
    // The "EdText" usage event, once per control in a row.
    void ReportAnimationEdit(TObject *Sender);
    // The "EdText" usage event of a look change, once per control in a row.
    void ReportDesignEdit(TObject *Sender);
    // The text page into the active text layer and the template stored.
    void TextPanelIntoLayer();
    // The undo step of a shadow bar's drag.
    std::unique_ptr<TEditTransaction> FShadowDrag;
    // Image sub-page: the four bars and their edits, the reset button, the still picture's delayed
    // refresh, the value an edit had when entered, and the open steps of a drag and a typed value.
    TPosbar *BrightnessBarMain = nullptr;
    TPosbar *ContrastBarMain = nullptr;
    TPosbar *SaturationBarMain = nullptr;
    TPosbar *HueBarMain = nullptr;
    TsWzDecimalSpinEdit *EditBrightnessMain = nullptr;
    TsWzDecimalSpinEdit *EditContrastMain = nullptr;
    TsWzDecimalSpinEdit *EditSaturationMain = nullptr;
    TsWzDecimalSpinEdit *EditHueMain = nullptr;
    TSpeedButton *MoreClearButton = nullptr;
    TTimer *TimerFilter = nullptr;
    int32_t FPosBarQualityOldPosition = 0;
    std::unique_ptr<TEditTransaction> FQualityDrag;
    std::unique_ptr<TEditTransaction> FQualityEdit;
    TsWzDecimalSpinEdit *QualityEditOf(TObject *Bar) const;
    TPosbar *QualityBarOf(TObject *Edit) const;
    // Pictures page.
    TTabSheet *PageLayers = nullptr;
    TPanel *PanelCtgPictures = nullptr;
    TListBox *ListCtgPictures = nullptr;
    TImageEnMView *BrowserPictures = nullptr;
    QStringList PictureCategoryKeys;
    QStringList AssociatePicturesCtgNames;
    // Category icons, row n's at n; the new-item marks of pictures and of their categories.
    std::vector<QImage> Bitmap32ListCtgPictures;
    std::unique_ptr<TActionsNewPictures> ActionsNewPictures;
    std::unique_ptr<TActionsNewCtgPictures> ActionsNewCtgPictures;
    int32_t FListCtgPicturesIndexMouse = -1;
    bool IsNewPictureCategory(int32_t Row) const;
    // The GIF preview over a thumbnail (its Tag the thumbnail, 0 none), the timer that starts a
    // pending one (Tag 1), the thumbnail the pointer last rested on (-1 none).
    TImage32 *GifClipartDemo = nullptr;
    TTimer *TimerGifClipartAnim = nullptr;
    std::unique_ptr<TGifDemo> GifClipart;
    int32_t FPictureHoverIndex = -1;
    bool IsGifPicture(int32_t Index) const;
    QStringList ExcludePictures;
    // The thumbnail pressed (-2 none), a drag armed, the press point and the grab offset.
    int32_t FDragPictureIndex = -1;
    bool FPictureNewPos = false;
    TPoint FPicturePress;
    int32_t FPictureMouseDx = 0;
    int32_t FPictureMouseDy = 0;
    void FillPicturesBrowser(const QStringList &Categories);
    // A sticker of File on the first page, at the page's centre or with its corner at TopLeft,
    // with its track; null when refused.
    TVyqLayerPicture *MakeSticker(const QString &File, const TFloatPoint *TopLeft);
    // Titles page: the title categories, the titles' new marks and sort list.
    TListBox *ListBoxTitleCtg = nullptr;
    // The column holding both category lists; the category icons, three entries per category
    // (text categories first), of which the first is drawn.
    TPanel *PanelTitleCtg = nullptr;
    TScrollBox *ScrollBoxTitleCtg = nullptr;
    std::vector<QImage> Bitmap32ListCtgTitles;
    std::unique_ptr<TActionsNewCtgTitles> ActionsNewCtgTitles;
    int32_t FListTitleCtgIndexMouse = -1;
    // Whether a title category is marked new, by its key or its shown name.
    bool IsNewTitleCategory(const QString &Key) const;
    // Each list's chosen row at the last key press.
    int32_t ListBoxSimpleTextCtgItemIndex = -1;
    int32_t ListBoxTitleCtgItemIndex = -1;
    // 1 after the side button turned an empty project to the title categories.
    int32_t FDefTitlesTypeTag = 0;
    // A title press and drag: where it began, whether it may start a drag, the grip in the tile.
    TPoint FTitlePress;
    bool FTitleNewPos = false;
    bool FAddingTitle = false;
    int32_t FTitleMouseDx = 0;
    int32_t FTitleMouseDy = 0;
    std::unique_ptr<TActionsNewTitles> ActionsNewTitles;
    // The category of a title, -1 when none lists it or the lookup fails.
    int32_t TitleCategoryOf(const QString &Name) const;
    // Anchor of a shift range in the title browser.
    int32_t ImageEnTitlesStartIndex = -1;
    void WireTitlesPreview();
    // Picture sound: the bar, its edit, the bar's position when the edit was entered and the open
    // steps of a drag and a typed value.
    TPosbar *PosBarClipartAudioVolume = nullptr;
    TsWzDecimalSpinEdit *EditClipartAudioVolumePrc = nullptr;
    int32_t fPosBarAudioVolumeOldPosition = 500;
    std::unique_ptr<TEditTransaction> FVolumeDrag;
    std::unique_ptr<TEditTransaction> FVolumeEdit;
    // Duration edits: 1 entered with no undo step yet, 2 the step taken, 0 idle.
    int32_t FHisState = 0;
    // The filter box whose choice took the step of its spell, and the step's mark.
    const void *FFilterStepBox = nullptr;
    int64_t FFilterStepMark = 0;
    bool FFiltersResetting = false;
    // The animation time edit whose change took the step of its spell, and the step's mark.
    const void *FAnimStepEdit = nullptr;
    int64_t FAnimStepMark = 0;
    // Hint strips: text, title and picture catalogues, in that order; the picture strip's wish.
    std::vector<THintStrip> FHintStrips;
    bool RegPnlHintPictures = true;
    THintStrip MakeHintStrip(TWinControl *Page, const QString &Stem, const QString &Text);
    // The preview's mouse handlers fill and focus the pages as the panel's own handlers do.
    friend class TPreviewMouse;
    std::unique_ptr<TPreviewMouse> FPreviewMouse;
};
