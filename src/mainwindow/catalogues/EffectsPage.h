#pragma once
// The effects page of the side pages: the preset categories, the browser whose thumbnails show
// each preset on the current clip (drawn by the thumbnail thread), and the edits of the clip's
// stack: a preset by double click, the strength bar, the reset button.
#include "src/effects/UpdaterCurrPresetPage.h"
#include "src/mainwindow/catalogues/EffectPresetNames.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QObject;
class TActionsNewCtgEffects;
class TActionsNewEffects;
class TBitmap32;
class TBitmap32List;
class TCanvas;
class TButton;
class TCatalogueDrag;
class TEffectsEditorHost;
class TLayerEffectsRefresh;
class TFormEditPreset;
class TImageEnMView;
class TLabel;
class TListBox;
class TMenuItem;
class TMainForm;
class TObject;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TTimer;
class TTrackBar;
class TVideoEffectsManager;
class TVideoLayerTrack;

class TEffectsPage : public IPresetThumbnailHost
{
public:
    explicit TEffectsPage(TMainForm &Form);
    ~TEffectsPage() override;
    TEffectsPage(const TEffectsPage &) = delete;
    TEffectsPage &operator=(const TEffectsPage &) = delete;

    void CreateComponents();
    // The tool button and the menu command: the page, or the add-clips message without clips.
    void ButtonEffectsClick(TObject *Sender);
    void ReloadAssociateNamesList();
    void ListBoxPresetCategoryesListClick(TObject *Sender);
    void BrowserImagesDblClick(TObject *Sender);
    void PosBarPresetValChange(TObject *Sender);
    void SpeedButtonEffectClearClick(TObject *Sender);
    // The clip menu's reset: clip Clip's image effects go, whatever layer is selected.
    void ClearEffectsOfClip(int32_t Clip);
    // The working stack as a user preset, through the save dialog; the user category shows after.
    void SpeedButtonSavePresetClick(TObject *Sender);
    // A right press on a thumbnail of the user category selects it and offers its deletion.
    void BrowserImagesRightPress(int32_t X, int32_t Y);
    // The selected user preset goes, file and name, after asking.
    void PI_DELETE_PRESETClick(TObject *Sender);
    // The release of a drag from the browser: the dragged preset on the clip under it.
    void BrowserImagesMouseUp(TObject *Sender);
    // The preset at browser position EffectIndex on clip SlideIndex, as one undo step.
    void ApplyEffectToSlide(int32_t SlideIndex, int32_t EffectIndex);
    TCatalogueDrag &Drag() { return *FDrag; }
    // The working copy follows the current clip; the strength bar shows its strength.
    void LoadManagerEffect();
    // How a video layer's preview is drawn again after its stack was stored (wired by the window;
    // none: no layer preview).
    void SetLayerEffectsRefresh(TLayerEffectsRefresh *Refresh) { FLayerRefresh = Refresh; }
    // After an undo or redo: the working copy, the strength bar and the players follow the clip.
    void RefreshAfterHistory();
    // A clip selected on the timeline: a working copy read for another clip or a layer is read
    // again from the selected clip, and an open editor shows it.
    void FollowSelectedClip();
    // The working copy goes back into the clip it was read from, as one undo step when it
    // changed; nothing when that clip is gone.
    void SaveManagerEffect();
    // While the page shows: the working copy and the thumbnails follow the present selection.
    void RefreshEffectsPreview();
    // A chosen preset shows on the current frame for one redraw; the project is not changed.
    void BrowserImagesImageSelect(TObject *Sender, int32_t Idx);
    void TimerEffectPreviewTimer(TObject *Sender);
    void ResetEfectPreview();
    bool EffectPreviewShown() const { return FEfectPreview; }
    // Stops the thumbnail thread and waits for it.
    void CurPrewUpdaterBreak();
    // Up to 15 s of the current clip with the working stack, made into a temporary file while a
    // progress window offers Cancel; empty without a clip, when it cannot be set up or when
    // cancelled. An encoder error is raised with its message.
    QString MakeEffectPreviewVideo();
    // The hidden preview button: the video made, played in the player window and deleted.
    void SpeedButtonEffectPreviewClick(TObject *Sender);

    // The category stepper over the browser: back and forward wrap round; the middle button names
    // the category and opens the category menu.
    void BtnBackCategoryClick(TObject *Sender);
    void BtnNextCategoryClick(TObject *Sender);
    void BtnCategoryListClick(TObject *Sender);
    // The category menu's items follow the category list.
    void FillCategoryMenu();
    // After a language switch: the names of the new language, the first category shown.
    void InitLangResource();
    // The first-use hint, once per run and only while the page shows.
    void TimerEffectsHintTimer(TObject *Sender);

    // The "new" badge over a preset whose base name the new-item marks list.
    void BrowserImagesImageDraw2(int32_t Idx, const TRect &ImageRect, TCanvas *Canvas);

    // The category rows: icon, name and the "new" badge; a name cut short shows as the hint.
    void ImageListCtgEffectsLoad();
    void ListBoxPresetCategoryesListDrawItem(int32_t Index, const TRect &Rect, bool Selected);
    void ListBoxPresetCategoryesListMouseMove(int32_t X, int32_t Y);
    // A preset name cut short in its cell becomes the browser's hint while the pointer is on it.
    void BrowserImagesHint(int32_t X, int32_t Y);
    void ListBoxPresetCategoryesListMouseLeave();
    // The category column as wide as its widest name.
    void PanelEffectCtgCalcWidth();

    // The settings mode: the mode button flips between the browser (0) and the docked editor (1).
    void SpeedButtonEffectsModeClick(TObject *Sender);
    int32_t EffectsMode() const;
    void SetEffectsMode(int32_t Mode);
    // Lays the page out for its mode; in the settings mode the editor is made once and filled from
    // the working copy, line Line selected (the first when out of range).
    void PageControlEffectUseChange(int32_t Line = 0);
    // While the editor shows: filled again from the working copy inside a history lock, line Line
    // selected and shown when it exists.
    void RefillEditor(int32_t Line);
    // The editor's selected line while it shows, else -1.
    int32_t EditorLine() const;
    // An undo or redo gives back the editor's line of its step; the refill after it selects it.
    void SetPendingEditorLine(int32_t Line) { FPendingEditorLine = Line; }
    void TimerFormEditPresetResizeTimer(TObject *Sender);
    void ShowPresetStrength(int32_t Alpha);
    // The preview shows the working copy.
    void DoPreview();
    // The stored text of the working copy's clip or layer; empty when it has none.
    QString TargetText() const;
    TFormEditPreset *EditPreset() const { return FormEditPreset.get(); }
    // Raised while the page fills the editor.
    bool ChangeEffectParams = false;

    // IPresetThumbnailHost
    QString PresetCategoryCaption() override { return FCategoryCaption; }
    void StorePresetThumbnail(int32_t Index, const TBitmap32 &Thumbnail) override;
    int32_t PresetFrameIndex() override;

    TTabSheet *PageEffects = nullptr;
    TPanel *PanelEffectCtg = nullptr;
    TListBox *ListBoxPresetCategoryesList = nullptr;
    TImageEnMView *BrowserImages = nullptr;
    TPanel *ImageCategorySelect = nullptr;
    TButton *BtnBackCategory = nullptr;
    TButton *BtnCategoryList = nullptr;
    TButton *BtnNextCategory = nullptr;
    TPopupMenu *PopupMenuPresetCategoryes = nullptr;
    TPanel *PanelPresetVal = nullptr;
    TTrackBar *PosBarPresetVal = nullptr;
    TLabel *LabelPresetVal = nullptr;
    TButton *SpeedButtonEffectClear = nullptr;
    TButton *SpeedButtonEffectPreview = nullptr;
    // Shown in the settings mode only.
    TButton *SpeedButtonSavePreset = nullptr;
    TPopupMenu *PopupMenuPresetDesign = nullptr;
    TMenuItem *PI_DELETE_PRESET = nullptr;
    TButton *SpeedButtonEffectsMode = nullptr;
    TPanel *PanelEffectSetting = nullptr;
    TPanel *PanelContainerFrame = nullptr;
    TTimer *TimerFormEditPresetResize = nullptr;
    TTimer *TimerEffectPreview = nullptr;
    TTimer *TimerEffectPreviewUpdate = nullptr;
    TTimer *TimerEffectsHint = nullptr;
    // The frame the first-use hint points at: the first thumbnail of the browser's second row.
    TPanel *ImageEffectsHint = nullptr;
    TLabel *LabelMyEffectInfo = nullptr;
    TPresetNameLists Names;
    // The new-item marks of presets and categories: the shipped lists, then the user's extra ones.
    std::unique_ptr<TActionsNewEffects> ActionsNewEffects;
    std::unique_ptr<TActionsNewCtgEffects> ActionsNewCtgEffects;

private:
    void AfterEdit(bool Changed);
    // The video layer selected on the timeline, null when none.
    TVideoLayerTrack *SelectedVideoLayer() const;
    // The layer the working copy was read from, null when it belongs to a clip or its layer is gone.
    TVideoLayerTrack *LoadedLayer() const;
    // The working copy from the selected layer, else from the current clip.
    void ReadWorkingCopy();
    // The working copy was read from the clip now current on the timeline.
    bool HoldsCurrentClip() const;
    // With no clip and no layer chosen on the timeline, the clip the main player shows is selected:
    // the page edits what the user sees.
    void SelectPlayingClipWhenNone();
    // The layer's picture and its player follow its new stack, through the layer refresh.
    void RefreshLayerPreview(TVideoLayerTrack &Layer);
    void CreateCategoryStepper();
    void CreateSettingsComponents();
    // Selects category Row, names it on the stepper, refills the browser and shows the clip's
    // preset when the row is its category.
    void StepToCategory(int32_t Row);
    // The item of clip Clip, null when there is none.
    // The clip's item and its number: an address alone could be a new item where a freed one was.
    std::pair<const void *, int32_t> ItemOfClip(int32_t Clip) const;
    void UpdateAllPreviewEffects(const TBitmap32 &Source);
    // The category rows in the user's language, in catalogue order.
    void FillCategoryList();
    // Shows the thumbnails of the last category, the user's.
    void ShowUserCategory();
    // The note that tells how to make one's own presets: the user category shown empty.
    void UpdateMyEffectInfo();

    TMainForm &FForm;
    std::unique_ptr<TVideoEffectsManager> FCatalogue; // the category list
    std::unique_ptr<TBitmap32List> PrewImageList;
    std::unique_ptr<TUpdaterCurrPresetPage> CurPrewUpdater;
    std::mutex CS_CurPrewUpdater;
    TPreviewEffectsParams PreviewEffectsParams;
    QString FCategoryCaption;
    std::unique_ptr<TCatalogueDrag> FDrag;
    bool FLoaded = false;
    bool FFilling = false;
    bool FEfectPreview = false;
    // The clip item the working copy was read from.
    std::pair<const void *, int32_t> FLoadedItem{nullptr, -1};
    // The video layer the working copy was read from, and its number.
    std::pair<const void *, int64_t> FLoadedLayer{nullptr, -1};
    TLayerEffectsRefresh *FLayerRefresh = nullptr;
    QImage FNewBadge;
    // Three icons per category row (normal, hover, chosen), in file name order.
    std::vector<QImage> Bitmap32ListCtgEffects;
    int32_t FListCtgEffectsIndexMouse = -1;
    // Whether the category of Row is marked new, by its folder or its shown name.
    bool IsNewCategory(int32_t Row) const;
    // The copy as it was read, to tell a changed copy.
    QString FLoadedText;
    // The step a drag of the strength bar took with its first write: the clip's item or the layer,
    // and the history's count right after it. A press and a release of the bar end it.
    struct TStrengthDrag {
        const void *Target = nullptr;
        int32_t Records = -1;
    } FStrengthDrag;
    // A clip's drag keeps the main player's effect thread off the stack it rewrites, from the press
    // to the release.
    void StrengthDragBegins();
    void StrengthDragEnds();
    bool FEffectThreadPaused = false;
    // Holds the bar's press and release connections; they go with the page.
    std::unique_ptr<QObject> FStrengthBarWatch;
    // The editor's host before the editor: the editor goes first.
    std::unique_ptr<TEffectsEditorHost> FEditorHost;
    std::unique_ptr<TFormEditPreset> FormEditPreset;
    int32_t FPendingEditorLine = -1;
};
