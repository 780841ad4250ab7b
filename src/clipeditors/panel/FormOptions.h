#pragma once
// The properties panel of the storyboard clip selected on the timeline, docked by the main window in
// its options container: a caption bar, a column of five categories, a scrolled stack of sections
// and an apply bar. It always edits the selected clip; each section refreshes from it and writes
// every gesture back as one undo step.
#include "platform/vcl/Forms.h"
#include "src/clipeditors/panel/PanelSection.h"
#include "src/clipeditors/panel/PanelServices.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class THintAnchorWatch;
class TImage;
class TImageButton;
class TLabel;
class TPanel;
class TScrollBox;
class TTimer;
class TDurationSection;
class TSoundSection;
class TTitleSection;

// The categories in the order of their buttons' Tag.
enum class TOptionsCategory : uint8_t { General = 0, Speed = 1, Quality = 2, Improvement = 3, Motion = 4 };
// Whether a clip of kind TypeItem (1 video, 2 photo, 3 slide, 4 title) shows a category.
bool CategoryShownFor(TOptionsCategory Category, int32_t TypeItem);
// Where a refresh moves the current category when the clip cannot show it.
TOptionsCategory CategoryAfterRefresh(TOptionsCategory Current, int32_t TypeItem);
// The category buttons' text offset: 16, or less when the widest caption would not fit.
int32_t CategoryTextOffset(int32_t ButtonWidth, int32_t WidestCaption);
// The category column's width in a panel FormWidth wide at screen scale Scale: the design's 167
// scaled, less in a container narrower than the design so that the sections keep room.
int32_t CategoryColumnWidth(int32_t FormWidth, double Scale);
// The scroll position after a wheel message over the panel: 10 pixels a message, down for a
// negative delta, within 0..Range.
int32_t WheelScrollPosition(int32_t Position, int32_t WheelDelta, int32_t Range);

class TFormOptions : public TForm
{
public:
    // Host null: no selected clip; the panel shows and refreshes nothing.
    explicit TFormOptions(TComponent *AOwner, TOptionsPanelHost *AHost);
    ~TFormOptions() override;

    // ---- what the main window calls ----
    void RefrOptions();
    void RefrDurationOptions();
    void InitLangResource();
    // Shows the category whose button is Sender (one of the five category buttons).
    void ButtonCtgGeneralClick(TObject *Sender);
    // Opens a category by name, as a click on its button does.
    void ShowCategory(TOptionsCategory Category);
    TOptionsCategory CurrentCategory() const { return FCategory; }
    void PanelScrollClick(TObject *Sender);
    void ButtonApplyAllPhotosRefrEnabled();
    void UpdatePanelBlgrBlurOptionHeight();
    // The background section shows for a fitted clip while the main window's stretch-in-frame tool
    // is enabled, before the sound section.
    void PlaceBackgroundSection(const TVideoItem &Item);
    // The main window tested its tool buttons again: the rule above for the selected clip.
    void ApplyBackgroundToolRule();
    // Closing by the caption's close button or the apply button: pending stores first.
    void ButtonCloseClick(TObject *Sender);
    // Runs every pending store of the sections at once.
    void FlushPending();
    void PanelMainResize(TObject *Sender);
    // The wheel over the panel; true when the panel scrolled.
    bool ScrollBoxMouseWheel(int32_t WheelDelta);

    TPanelServices &Services() { return *FServices; }
    TOptionsPanelHost *Host() const { return FServices->Host(); }
    // The category button of Category.
    TImageButton *CategoryButton(TOptionsCategory Category) const;
    // The section panel of Category.
    TPanel *CategoryPanel(TOptionsCategory Category) const;

    // Playback speed of the selected clip (the speed section keeps it).
    float FPlaybackSpeed = 1.0f;
    bool FRefrOptionsFlag = false;
    int32_t PanelImprovementMainHeight = 0;
    QString ExePath;
    // Where the panel was opened from, for the enhancement usage events.
    QString TrackingSourceImprove;

    // ---- the frame ----
    TPanel *PanelCaption = nullptr;
    TImage *ImageCaption = nullptr;
    TLabel *LabelCaption = nullptr;
    TImageButton *ButtonClose = nullptr;
    TPanel *PanelCtgProp = nullptr;
    TImageButton *ButtonCtgGeneral = nullptr;
    TImageButton *ButtonCtgSpeed = nullptr;
    TImageButton *ButtonCtgQuality = nullptr;
    TImageButton *ButtonCtgImprovement = nullptr;
    TImageButton *ButtonCtgMotion = nullptr;
    TPanel *PanelMain = nullptr;
    TScrollBox *ScrollBox = nullptr;
    TPanel *PanelScroll = nullptr;
    TPanel *PanelBottom = nullptr;
    TImageButton *ButtonOptionsClose = nullptr;
    // Offers the improvements hint at the improvements category button once a showing (Tag 1 while
    // its handler runs).
    TTimer *TimerHintImprove = nullptr;
    void TimerHintImproveTimer(TObject *Sender);
    // Moves a showing improvements hint back to the improvements category button.
    void MoveImproveHintWithPanel();

    // ---- the category panels, where the sections are built ----
    TPanel *PanelGeneral = nullptr;
    TPanel *PanelSpeed = nullptr;
    TPanel *PanelQuality = nullptr;
    TPanel *PanelImprovement = nullptr;
    TPanel *PanelMotion = nullptr;
    // General's stack from the top: duration, flips, background, sound, titles.
    TPanel *PanelDuration = nullptr;
    TPanel *PanelEditFlip = nullptr;
    TPanel *PanelEditBackground = nullptr;
    TPanel *PanelAudioVolume = nullptr;
    TPanel *PanelEditTitles = nullptr;

    // ---- sections (null when not built) ----
    std::unique_ptr<TDurationSection> Duration;
    std::unique_ptr<TSoundSection> Sound;
    std::unique_ptr<TTitleSection> Titles;
    std::unique_ptr<TPanelSection> Speed;
    std::unique_ptr<TPanelSection> Motion;
    std::unique_ptr<TPanelSection> Background;
    std::unique_ptr<TPanelSection> Image;
    std::unique_ptr<TPanelSection> Enhance;
    std::unique_ptr<TPanelSection> Filters;

    // Makes a section heading (height 25, a caption label) at the top of Section.
    TPanel *MakeSectionHeading(TPanel *Section, const char *Name, const char16_t *Caption);

protected:
    // A running voice recording stops when the panel shows; the improvements hint is armed.
    void DoShow() override;
    void DoHide() override;

private:
    void BuildFrame();
    void AlignCategoryCaptions();
    void RestackCategoryButtons();
    void LayOutWithoutClip();
    void ApplyCategoryLook();
    void ApplyScreenScale();
    void FitCategoryColumn();
    void TranslateAll();

    TPoint ImproveHintPoint() const;

    std::unique_ptr<TPanelServices> FServices;
    // The improvements hint follows the panel and the window it is docked in.
    std::unique_ptr<THintAnchorWatch> FHintWatch;
    TOptionsCategory FCategory = TOptionsCategory::General;
};

// The one panel of the application, from first use until it is freed.
class TFormOptionsHolder
{
public:
    explicit TFormOptionsHolder(TOptionsPanelHost &Host) : FHost(Host) {}
    ~TFormOptionsHolder();
    TFormOptionsHolder(const TFormOptionsHolder &) = delete;
    TFormOptionsHolder &operator=(const TFormOptionsHolder &) = delete;
    // The panel, created on first use.
    TFormOptions &Get();
    TFormOptions *Existing() const { return FForm.get(); }
    // The panel exists and shows.
    bool IsFormOptionsVisible() const;
    // A visible panel closes and is freed; a hidden one stays.
    void CloseFormOptions();

private:
    TOptionsPanelHost &FHost;
    std::unique_ptr<TFormOptions> FForm;
};
