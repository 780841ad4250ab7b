#pragma once
// What the video and photo motion editors share: the start and end views with their rectangles,
// the preset drop-down and motion type, the effect range on the position bar, the reset link, the
// filter menu, the window's place, and the working copy the preview plays. The clip changes only
// through ApplyToVideoItem, which the opener calls after OK.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Forms.h"
#include "src/clipeditors/panzoom/PanZoomEditorPreview.h"
#include "src/clipeditors/panzoom/PanZoomPresets.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap32;
class THintAnchorWatch;
class TImage32;
class TImageButton;
class TMenuItem;
class TPanZoomRubLayer;
class TPopupMenu;
class TPosbar;
class TTimer;
class TVideoItem;
class TsBitBtn;
class TsComboBox;
class TsEdit;
class TsLabel;
class TsPanel;
class TsSpeedButton;

class TPanZoomEditorForm : public TForm
{
public:
    TPanZoomEditorForm(TComponent *AOwner, const char *Name, TPoint MinSize);
    ~TPanZoomEditorForm() override;

    // Reads the clip into the editor (the clip itself is not changed).
    virtual void LoadFromVideoItem(TVideoItem *Item) = 0;
    // Writes the editor's motion into Item's pan-zoom; also used on the working copy.
    virtual void ApplyToVideoItem(TVideoItem *Item);

    // The drop-down entry: 0 the custom motion, k the k-th listed preset.
    int32_t PresetEntry() const;
    // Selects drop-down entry Entry as the user does, loading its preset.
    void SelectPresetEntry(int32_t Entry);
    // Both rectangles to the largest centred rectangle of the project's proportions.
    void ResetRegions();
    // The reset link: the whole clip as the range, rectangles reset.
    void LabelClearPosClick(TObject *Sender);
    // The rectangle of a view as the user drags it there (bitmap pixels).
    void MoveRectangle(bool Start, const TFloatRect &R);
    const panzoomedit::TEffectRange Range() const;
    void SetRange(const panzoomedit::TEffectRange &R);

    // The typed range field as the user changes it.
    void CutEditChange(TObject *Sender);
    // The range's begin (end) set to the play position.
    void CutBeginButtonClick(TObject *Sender);
    void CutEndButtonClick(TObject *Sender);
    // An up/down button pressed (Tag 1 begin later, 2 begin earlier, 3 end later, 4 end earlier):
    // one frame at once, then while held one every TimerUpDown tick; released ends it.
    void UpDownMouseDown(int32_t Tag);
    void TimerUpDownTimer(TObject *Sender);
    void UpDownMouseUp();
    // Enlarges the start (end) view over both, or shrinks it back.
    void StartSizeUpButtonClick(TObject *Sender);
    void EndSizeUpButtonClick(TObject *Sender);
    // The hidden rectangle commands: the two rectangles exchanged, one copied onto the other, the
    // two written as a new preset of the folder.
    void ButtonSwapClick(TObject *Sender);
    void CopyStartToEndClick(TObject *Sender);
    void CopyEndToStartClick(TObject *Sender);
    void SavePresetClick(TObject *Sender);
    // Shrinks an enlarged view; false when none is.
    bool ShrinkEnlargedView();
    // The first showing: the hint timers start once and the preview shows the motion.
    void FormShow(TObject *Sender);
    void TimerHintPanZoomRegionTimer(TObject *Sender);
    void TimerHintPanZoomTypeTimer(TObject *Sender);

    TVideoItem *FVideoItem = nullptr;
    std::unique_ptr<TVideoItem> FVideoItemTmp;
    QString PathPresets;
    int32_t FOrient = 0;
    TPanZoomRubLayer *RubLayerStart = nullptr;
    TPanZoomRubLayer *RubLayerEnd = nullptr;
    TFloatRect FOldStartLocation{};
    TFloatRect FOldEndLocation{};
    int32_t FOldTpMotion = 0;
    bool IsModified = false;
    bool FClose = false;
    int64_t FSeekTime = 0;
    double FFrameDuration = 0;
    panzoomedit::TMagneticState FMagneticState = panzoomedit::mgFree;
    std::vector<TPanZoomPresetEntry> FPresets;
    // A range marker moved since the play position was last returned to FOldPosition.
    bool FCutFlag = false;
    int64_t FOldPosition = 0;

    TsPanel *PanelTop = nullptr;
    TsPanel *PanelEffDuration = nullptr;
    TsLabel *LabelEffDuration = nullptr;
    TsSpeedButton *CutBeginButton = nullptr;
    TsEdit *CutEdit = nullptr;
    TsSpeedButton *CutBeginUpButton = nullptr;
    TsSpeedButton *CutBeginDownButton = nullptr;
    TsSpeedButton *CutEndUpButton = nullptr;
    TsSpeedButton *CutEndDownButton = nullptr;
    TsSpeedButton *CutEndButton = nullptr;
    TsPanel *PanelEffectType = nullptr;
    TsLabel *sLabel2 = nullptr;
    TsComboBox *ComboBoxPresets = nullptr;
    TsComboBox *ComboBoxAnimation = nullptr;
    TsPanel *PanelRegions = nullptr;
    TsPanel *PanelImageStart = nullptr;
    TsPanel *PanelImageEnd = nullptr;
    TsLabel *LabelHeaderStart = nullptr;
    TsLabel *LabelHeaderEnd = nullptr;
    TImage32 *Image32Start = nullptr;
    TImage32 *Image32End = nullptr;
    TsSpeedButton *StartSizeUpButton = nullptr;
    TsSpeedButton *StartSizeDownButton = nullptr;
    TsSpeedButton *EndSizeUpButton = nullptr;
    TsSpeedButton *EndSizeDownButton = nullptr;
    TsPanel *PanelPreview = nullptr;
    // The big play button over the preview, shown while paused.
    TImageButton *ButtonImagePlay = nullptr;
    TsLabel *LabelClearPos = nullptr;
    TsPanel *PanelPlayer = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TPosbar *ProgressBar = nullptr;
    TsLabel *LabelTime = nullptr;
    TsLabel *LabelEffDurationTime = nullptr;
    TsBitBtn *ButtonSave = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TPopupMenu *PopupMenuFiltering = nullptr;
    // Not offered: hidden, with their menu.
    TsSpeedButton *ButtonSwap = nullptr;
    TsSpeedButton *ButtonCopy = nullptr;
    TPopupMenu *PopupMenuCopy = nullptr;
    TMenuItem *MenuItemSavePreset = nullptr;
    TMenuItem *MenuItemSavePresetLine = nullptr;
    TTimer *SeekTimer = nullptr;
    TTimer *ProgressTimer = nullptr;
    TTimer *TimerUpDown = nullptr;
    TTimer *TimerHintPanZoomType = nullptr;
    TTimer *TimerHintPanZoomRegion = nullptr;

protected:
    // The clip's cut begin in ms that range times count from (0 for photos).
    virtual int64_t CutBeginMs() const { return 0; }
    // Applies the editor to the working copy under the preview player's lock and hands it on.
    virtual void WriteWorkingCopy() = 0;
    // Shows the working copy at Time (µs from the range's origin).
    virtual void SeekPlayer(int64_t Time) = 0;
    virtual void PausePlayer() = 0;
    virtual void ButtonPlayClick(TObject *Sender) = 0;
    virtual void UpdateTimeLabels();
    // A dragged range end's new absolute time, for the video editor's stills.
    virtual void RangeEndMoved(bool /*Start*/, int64_t /*Time*/) {}
    // The play position, µs from the range's origin.
    virtual int64_t PlayerTime() const;
    // The region hint's wording: the photo editor's own.
    virtual bool PhotoWording() const { return false; }
    // The boxes of the top row, centred together: the photo editor puts its length box first.
    std::vector<TsPanel *> FTopBoxes;

    // Loads the views' pictures' rectangles and presets once both views hold their pictures.
    void LoadRegions(TVideoItem &Item);
    void LoadRegionsFromItem(TVideoItem &Item);
    void CreateLayers();
    void ListPresets();
    bool LoadPresetFile(int32_t Entry);
    void RestartSeek(int64_t Time);
    void SeekTimerTimer(TObject *Sender);
    void UpdateCutTexts();
    void LoadWindowPlace();
    void SaveWindowPlace();
    void FormResize(TObject *Sender);
    // The picture of the views turned and flipped as the clip shows.
    static void TurnAsClip(const TVideoItem &Item, TBitmap32 &Picture);

private:
    void ProgressBarChangePosBegin(int32_t State, int64_t Position);
    void ProgressBarChangePosMoving(int32_t State, int64_t Position);
    void ProgressBarChangePosEnd(int32_t State, int64_t Position);
    void ComboBoxPresetsChange(TObject *Sender);
    void ComboBoxAnimationChange(TObject *Sender);
    void FilterItemClick(TObject *Sender);
    void RubLayerChanged(bool Start);
    void PlaceView(TsPanel *Panel, TsLabel *Header, TImage32 *View, TsSpeedButton *Up, TsSpeedButton *Down);
    void PanelTopResize(TObject *Sender);
    void ToggleView(bool Start);
    void UpDownStep();
    // After a rectangle command: the custom entry unless the preset's rectangles stay, the preview
    // shown again.
    void RectanglesSet();
    void MoveHints();
    // Where the region hint points (the start view's bottom-left) and where the type hint's right
    // edge and top go, in screen pixels.
    TPoint RegionHintPoint() const;
    TPoint TypeHintPoint() const;

    TPoint FMinSize;
    // The hints follow the window when the window system moves it.
    std::unique_ptr<THintAnchorWatch> FHintWatch;
    bool FRewritingCutText = false;
    TMenuItem *FFilterItems[3] = {};
};
