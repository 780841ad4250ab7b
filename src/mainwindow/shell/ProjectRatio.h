#pragma once
// The project's aspect ratio: the editor frame size derived from the clips, the fitting of the
// preview view into its panel, the question when an added clip belongs to another ratio class,
// and the caption of the ratio buttons. The steps that touch controls, the undo history or the
// user go through TProjectRatioHost.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

class THistoryVEManager;
class TProjectVideoEditor;
class TVideoItem;

// The ratio choices by their index in the ratio menus (3 is a separator).
enum TRatioChoice : int32_t {
    rcNone = -1,
    rcAuto = 0,
    rc16x9 = 1,
    rc4x3 = 2,
    rc1x1 = 4,
    rc9x16 = 5,
    rcXxY = 6,
};

// Who asks for the editor frame size: SetAutoRatio, a ratio choice or PrjRatioInvalidate, and
// InvalidateRatio. They differ in the clips they look at.
enum TFrameSizeVariant { fsvSetAutoRatio, fsvChoice, fsvInvalidate };

// Placement of the preview view inside its panel, in the panel's client co-ordinates.
struct TViewBounds {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const TViewBounds &) const = default;
};

// The window side of the ratio operations.
class TProjectRatioHost
{
public:
    virtual ~TProjectRatioHost() = default;

    // The timeline control's storyboard proportion (StoryBoardRatioX, StoryBoardRatioY). Setting
    // it also repaints the timeline and re-lays the storyboard view.
    virtual TPoint StoryBoardRatio() const = 0;
    virtual void SetStoryBoardRatio(TPoint Value) = 0;
    // Repaints the timeline and re-lays the storyboard view without changing the proportion.
    virtual void RepaintStoryBoard() = 0;
    // Client size of the preview panel (PanelVYQ); its width in X.
    virtual TPoint PreviewPanelSize() const = 0;
    // The preview view's current bounds, and placing it (the player panel is laid out first).
    virtual TViewBounds PreviewViewBounds() const = 0;
    virtual void SetPreviewViewBounds(const TViewBounds &Bounds) = 0;

    // Around a choice: stop playback and recording and lock window updates; afterwards undo all.
    virtual void BeginRatioChange() {}
    virtual void EndRatioChange() {}
    // Deselects the preview's layers; SaveTemplate also stores the layer document into the project.
    virtual void DeselectLayers(bool SaveTemplate) { (void)SaveTemplate; }
    // The frame size follows the view: players, page format, pan-zoom rectangles, thumbnails, mini
    // previews and the preview itself are refreshed (steps of the window).
    virtual void RefreshAfterChoice() {}
    virtual void RefreshAfterSetAutoRatio() {}
    // After a project-wide change of framing: also reloads the layer template.
    virtual void RefreshAfterFramingChange() {}
    // The storyboard proportion changed after a history step or deletion: every thumbnail again.
    virtual void RebuildAllThumbnails() {}

    // The undo history a choice is one step of.
    virtual THistoryVEManager *History() = 0;
    virtual void SendUsageEvent(const QString &Name, const QString &Value) = 0;

    // The question whether to switch the project ratio; true for yes.
    virtual bool AskChangeProjectRatio() = 0;
};

// The question itself with the switch's button captions (for hosts).
bool AskChangeProjectRatioBox();

// The usage value of a choice ("auto", "16:9" …, "X:Y").
QString RatioUsageValue(TRatioChoice Choice);
// The ratio a fixed choice stores; 0:0 for Auto, X:Y and none.
TPoint RatioOfChoice(TRatioChoice Choice);
// The caption of the ratio buttons.
QString RatioCaption(bool AutoRatio, TPoint Ratio);
// The choice that stands for the project's state (checked in the main menu, bold in the pop-up):
// Auto when automatic or 0:0, a fixed ratio when Ratio equals it, else X:Y.
TRatioChoice CurrentRatioChoice(bool AutoRatio, TPoint Ratio);
// A ratio item's caption as its two columns: up to the first blank, and the rest; the whole
// caption and nothing when it has no blank.
std::pair<QString, QString> RatioCaptionColumns(const QString &Caption);
// The values the custom dialog starts with, when it is to be preset.
std::optional<TPoint> CustomRatioPreset(TPoint Ratio);
// The item's size as shown: the crop's size when a crop is applied (exchanged at 90, -90 and 270
// degrees), else its own (exchanged at 90 and -90).
TPoint DisplayedItemSize(const TVideoItem &Item);
// The fixed ratio an added clip of NewSize asks to switch to; nullopt when it fits.
std::optional<TRatioChoice> RatioSwitchFor(TPoint ProjectRatio, TPoint NewSize);
// The view fitted into a panel of PanelSize. With a set Ratio it follows the ratio, else the editor
// frame size; sizes with a zero part are skipped (nullopt, the view stays). CenterVertically: also
// the top of a view as high as the panel (SetAutoRatio).
std::optional<TViewBounds> FitPreviewView(TPoint Ratio, TPoint EditorFrame, TPoint PanelSize,
                                          const TViewBounds &Current, bool CenterVertically);

class TProjectRatio
{
public:
    TProjectRatio(TProjectVideoEditor &Editor, TProjectRatioHost &Host) : FEditor(Editor), FHost(Host) {}

    // Editor frame size (VideoWidth, VideoHeigth).
    int32_t VideoWidth = 720;
    int32_t VideoHeigth = 405;
    // Size of the layered preview view.
    int32_t FrameWidth = 0;
    int32_t FrameHeight = 0;
    // The checked item of the ratio pop-up: the state a choice is read from.
    TRatioChoice CheckedChoice = rc16x9;
    // The custom dialog's width and height while it is open; the X:Y choice reads them.
    std::optional<TPoint> CustomDialogValues;

    TPoint GetEditorRatio() const;
    double GetAspect() const;
    // Recomputes (VideoWidth, VideoHeigth) and, where it derives one, the project's Ratio.
    void ComputeEditorFrameSize(TFrameSizeVariant Variant);

    // A click on a ratio item: nothing when its pop-up twin is checked already.
    void ChoiceClick(TRatioChoice Choice);
    // The pop-up opens with no item checked.
    void ClearCheckedChoice() { CheckedChoice = rcNone; }
    // Applies the checked choice (MI_RatioClick).
    void ApplyCheckedChoice();
    void SetAutoRatio();
    void InvalidateRatio();
    void PrjRatioInvalidate();
    // A clip of NewSize was added or pasted inside the caller's undo bracket.
    void TestAndChangeProjectRatio(TPoint NewSize);
    // The storyboard proportion after a choice or a change of framing (errors are logged).
    void UpdateStoryBoardProportion();

private:
    bool StoryBoardEmpty() const;
    void FitView(bool CenterVertically, bool EditorFrameOnly);
    void UpdateBlurredBackgrounds();

    TProjectVideoEditor &FEditor;
    TProjectRatioHost &FHost;
};
