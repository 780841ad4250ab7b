// The main window's side of the tracks' options dialog: made once, docked in the options container.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/ImageButton.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/timeline/TimeLineModel.h"

// Moves Content into the options container and gives it the whole area. The side pages and the
// text and clipart panels are hidden first. The clip options panel is closed before anything else,
// unless it is itself the content, because closing it then would shut what is about to be shown.
void TLayerOptionsPanel::OpenOptionsContainer(TWinControl *Content)
{
    // One panel at a time in the container.
    if (Content != FForm.ClipOptions().Panel())
        FForm.ClipOptions().Close();
    PanelContainerOptions->SetAlign(alClient);
    PanelContainerOptions->SetVisible(true);
    FForm.SidePages()->SetVisible(false);
    PanelTextOptions->SetVisible(false);
    PanelClipartOptions->SetVisible(false);
    Content->SetParent(PanelContainerOptions);
    Content->SetAlign(alClient);
    Content->SetVisible(true);
}

bool TLayerOptionsPanel::OptionsContainerVisible() const
{
    return PanelContainerOptions && PanelContainerOptions->Visible();
}

// Creates the dialog on first use and reuses it until CloseFormAudioOptions deletes it. A null
// Category opens the general page.
void TMainForm::ShowTrackOptions(TObject *Category)
{
    if (!FormAudioOptions)
        FormAudioOptions = new TFormAudioOptions(*this);
    FLayerOptions->OpenOptionsContainer(FormAudioOptions);
    FormAudioOptions->ButtonCtgGeneralClick(Category ? Category : FormAudioOptions->ButtonCtgGeneral);
    FormAudioOptions->PanelScrollClick(nullptr);
}

void TMainForm::MI_TimeLineMusicFadersClick(TObject *)
{
    Hosts().Voice.FrameAudioRecordStop();
    TTimeLineModel *model = TimeLineModel();
    // The order of the tests decides when several kinds are selected: tracks and records come
    // first, then video layers, then clips. With a track and a clip both selected, the track's
    // options open.
    if (model->IsTracksSelect() > 0 || model->IsRecordsSelect() > 0)
        ShowTrackOptions(nullptr);
    else if (model->IsVideoLayersSelect() > 0)
        FLayerOptions->OpenLayerOptions();
    else if (model->IsSelect() > 0)
        OpenClipOptions(*this, TOptionsCategory::General);
}

bool TMainForm::IsFormAudioOptionsVisible() const
{
    return FormAudioOptions && FormAudioOptions->Visible();
}

void TMainForm::CloseFormAudioOptions()
{
    // A hidden dialog is left alive, so the next ShowTrackOptions finds it again.
    if (!IsFormAudioOptionsVisible())
        return;
    // The dialog's own close handler must run while the object still exists. The pointer is then
    // cleared, because the other methods here take a non-null pointer as a live dialog.
    FormAudioOptions->ButtonCloseClick(nullptr);
    delete FormAudioOptions;
    FormAudioOptions = nullptr;
}

void TMainForm::AudioOptionsFollowSelection()
{
    TTimeLineModel *model = TimeLineModel();
    if (IsFormAudioOptionsVisible()) {
        // A spell of typing ends on the track it began on.
        FormAudioOptions->EndGesture();
        FormAudioOptions->RefrOptions();
    } else if (model && (model->IsTracksSelect() > 0 || model->IsRecordsSelect() > 0) &&
               FLayerOptions->OptionsContainerVisible()) {
        // Selecting a track does not open the options by itself. It only switches a container that
        // is already showing something else.
        ShowTrackOptions(nullptr);
    }
}
