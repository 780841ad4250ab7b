// The small icons drawn on clips, layers and tracks: each leads to the command or page it shows.
#include "src/mainwindow/editing/LayerContextCommands.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "src/foundation/ImageButton.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"

namespace
{

// Looks the button up by component name at run time and runs its handler with the button itself as
// sender, as a real click would. An unknown name, a component of another class or a button without
// a handler makes this a quiet no-op.
void ClickNamed(TMainForm &F, const char *Name)
{
    if (auto *button = dynamic_cast<TImageButton *>(F.FindComponent(QString::fromLatin1(Name))))
        if (button->OnClick)
            button->OnClick(button);
}

TPopupMenu *Popup(TMainForm &F, const char *Name)
{
    return dynamic_cast<TPopupMenu *>(F.FindComponent(QString::fromLatin1(Name)));
}

// Null when there is no current frame or the frame has no item, so callers must test the result.
TVideoItem *CurrentItem(TMainForm &F)
{
    TTimeLineModel &m = *F.TimeLineModel();
    TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
    return frame ? frame->DataPointer() : nullptr;
}

// The options of the selection on the page Category of the picture panel.
void LayerOptionsOn(TMainForm &F, const char *Category)
{
    // The panel is opened before its visibility is tested; if it did not come up, no category is
    // clicked.
    OpenOptionsOfSelection(F, true);
    if (F.LayerOptions().OptionsContainerVisible())
        ClickNamed(F, Category);
}

} // namespace

// True when at least one slide is selected and each selected slide has an item of type 1. Selected
// types 1, 1 give true; 1, 2 give false at the second; an empty selection gives false.
bool SelectedSlidesAreVideos(const TTimeLineModel &Model)
{
    bool any = false;
    for (int32_t i = 0; i < Model.FrameList()->Count(); ++i) {
        const TFrame *frame = Model.FrameList()->GetFrame(i);
        if (!frame->Select())
            continue;
        if (!frame->DataPointer() || frame->DataPointer()->TypeItem != 1)
            return false;
        any = true;
    }
    return any;
}

// An item without the effect goes to the set-up; one that has it gets the menu to change or switch
// it off.
void PanZoomEntry(TMainForm &F, TObject *Sender)
{
    TVideoItem *item = CurrentItem(F);
    if (!item || (item->TypeItem != 1 && item->TypeItem != 2))
        return;
    if (!item->PanZoomInfo.Apply) {
        if (auto *button = dynamic_cast<TSpeedButton *>(Sender)) {
            // A grouped speed button refuses to come up while AllowAllUp is false, so the flag is
            // raised just for this change.
            button->SetAllowAllUp(true);
            button->SetDown(false);
            button->SetAllowAllUp(false);
        }
        if (F.PanZoomEditor)
            F.MI_PanZoomSetupClick(Sender);
        else
            F.ShowMessage(MenuItemNotAvailableHint(), MB_ICONINFORMATION);
        return;
    }
    TPopupMenu *menu = Popup(F, "PopupMenuPanZoom");
    if (!menu)
        return;
    if (auto *button = dynamic_cast<TSpeedButton *>(Sender)) {
        // The button shows pressed while its menu is open, and never stays so.
        struct TRelease {
            TSpeedButton &B;
            ~TRelease()
            {
                // Runs on leaving the branch, even when Popup throws. The button must be let up
                // before AllowAllUp goes back to false.
                B.SetDown(false);
                B.SetAllowAllUp(false);
            }
        } release{*button};
        button->SetAllowAllUp(true);
        button->SetDown(true);
        // Two pixels under the button's lower left corner: a height of 24 gives client y 26.
        const TPoint at = button->ClientToScreen(TPoint{0, button->Height() + 2});
        menu->Popup(at.X, at.Y);
    } else if (Sender == F.TimeLineControl()) {
        const TPoint at = Mouse->CursorPos();
        menu->Popup(at.X, at.Y);
    }
}

void RunSlideIcon(TMainForm &F, int32_t Icon)
{
    switch (Icon) {
    case btnEffect:
        F.EffectsPage().ButtonEffectsClick(&F);
        break;
    case btnSound:
    case btnImprove:
    case btnSpeed:
        // The clip options are still to come: the icon opens what there is, without a word.
        OpenOptionsOfSelection(F, true);
        break;
    case btnCut:
        F.SpeedButtonToolsCutClick(&F);
        break;
    case btnCrop:
        F.ItemCropClick(&F);
        break;
    case btnRotate:
        // Without a current frame the index is negative and no menu opens.
        if (F.TimeLineModel()->FrameIndex() >= 0)
            if (TPopupMenu *menu = Popup(F, "PopupMenuFrameRotate")) {
                const TPoint at = Mouse->CursorPos();
                menu->Popup(at.X, at.Y);
            }
        break;
    case btnMute:
        ToggleClipSound(F);
        // A panel already on show is opened again after the toggle; a closed one stays closed.
        if (F.LayerOptions().OptionsContainerVisible())
            OpenOptionsOfSelection(F, true);
        break;
    case btnPanZoom:
        // Passing the timeline as sender makes PanZoomEntry open its menu at the mouse.
        PanZoomEntry(F, F.TimeLineControl());
        break;
    default:
        break;
    }
}

// VideoRow picks the speed page and lets the mute and pan-zoom icons work; on other rows those two
// do nothing.
void RunLayerIcon(TMainForm &F, int32_t Icon, bool VideoRow)
{
    switch (Icon) {
    case btnEffect:
        F.EffectsPage().ButtonEffectsClick(&F);
        break;
    case btnImprove:
        LayerOptionsOn(F, "ImageButtonClipartOption");
        break;
    case btnSpeed:
        LayerOptionsOn(F, VideoRow ? "ImageButtonClipartSpeed" : "ImageButtonClipartOption");
        break;
    case btnCrop:
        F.ItemCropClick(&F);
        break;
    case btnMute:
        if (VideoRow) {
            F.SpeedButtonClipartMuteClick(&F);
            if (F.LayerOptions().OptionsContainerVisible())
                LayerOptionsOn(F, "ImageButtonClipartOption");
        }
        break;
    case btnPanZoom:
        if (VideoRow)
            PanZoomEntry(F, F.TimeLineControl());
        break;
    default:
        break;
    }
}

void RunTrackIcon(TMainForm &F, int32_t Icon)
{
    if (Icon == btnSpeed) {
        // The options are shown before AudioOptions is asked for, and its result may be null.
        F.ShowTrackOptions(nullptr);
        if (TFormAudioOptions *options = F.AudioOptions())
            options->ButtonCtgGeneralClick(options->ButtonCtgSpeed);
    } else if (Icon == btnMute) {
        F.SpeedButtonTrackMuteClick(&F);
        if (F.LayerOptions().OptionsContainerVisible())
            F.ShowTrackOptions(nullptr);
    }
}
