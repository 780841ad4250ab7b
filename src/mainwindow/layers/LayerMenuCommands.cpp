// A video layer's sound on the picture page (mute, the volume bar's reset and drag) and the menu and
// side-button entries to the layer pages.
#include "platform/ffmedia/FFPlayer.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <memory>

// Ties the mute button and the volume bar to their handlers. A drag of the bar spans several
// events: the mouse press notes the starting position, and the end of the change applies the
// volume and closes the transaction held in FVolumeDrag.
void TLayerOptionsPanel::WireVideoLayerSound()
{
    SpeedButtonClipartMute->OnClick = [this](TObject *Sender) { SpeedButtonClipartMuteClick(Sender); };
    // The bar may be absent; the mute button is wired all the same.
    if (PosBarClipartAudioVolume == nullptr)
        return;
    PosBarClipartAudioVolume->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        fPosBarAudioVolumeOldPosition = int32_t(PosBarClipartAudioVolume->Position());
    };
    PosBarClipartAudioVolume->OnDblClick = [this](TObject *Sender) {
        PosBarClipartAudioVolumeDblClick(Sender);
    };
    // A drag that ends where it began leaves no step.
    PosBarClipartAudioVolume->OnChangePosEnd = [this](TObject *, TMovingState, int64_t) {
        ApplyClipartAudioVolume();
        // Moving the transaction out leaves FVolumeDrag empty, so one drag is committed once and
        // its object is destroyed right here. Without a running drag there is nothing to commit,
        // and the volume has been applied already. A bar dragged from 300 to 420 and back to 300
        // commits with false.
        if (std::unique_ptr<TEditTransaction> drag = std::move(FVolumeDrag))
            drag->Commit(PosBarClipartAudioVolume->Position() != fPosBarAudioVolumeOldPosition);
    };
}

// Returns null unless the active layer is a picture layer whose image is a video and whose track
// is a video layer track. The sound handlers use that null as their sign to do nothing.
TVideoLayerTrack *TLayerOptionsPanel::ActiveVideoLayerTrack() const
{
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (layer == nullptr || layer->Image() == nullptr || !layer->Image()->IsVideo())
        return nullptr;
    return dynamic_cast<TVideoLayerTrack *>(FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer));
}

void TLayerOptionsPanel::SpeedButtonClipartMuteClick(TObject *)
{
    TVideoLayerTrack *track = ActiveVideoLayerTrack();
    if (track == nullptr)
        return;
    // Opened only once a track is known, so a click without a video layer does not reach the
    // history.
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    track->Mute = !track->Mute;
    track->SetMuteIconVisible(track->Mute);
    FForm.TimeLineControl()->ForceRepaint();
    FForm.ProjectEditor()->SetModified(true);
    AudioToClipartPanel(track);
    // An unplugged sound stays silent whatever the switch says.
    TPlayerVideoLayers *players = FForm.Preview().VideoLayers();
    // Both the set of players and the player for this track may be missing. The track's own flag
    // is changed in either case, and the panel already shows it.
    if (TFFPlayer *player = players != nullptr ? players->GetPlayerForLayer(track) : nullptr)
        player->SetMute(track->Mute || track->AudioUnplugged);
    edit.Commit();
}

void TLayerOptionsPanel::PosBarClipartAudioVolumeDblClick(TObject *)
{
    // A bar already at 500 returns early, so a repeated double click adds no step to the history.
    if (ActiveVideoLayerTrack() == nullptr || PosBarClipartAudioVolume->Position() == 500)
        return;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    // The bar is moved first and the volume applied after it, in the same order as at the end of a
    // drag.
    PosBarClipartAudioVolume->SetPosition(500);
    ApplyClipartAudioVolume();
    edit.Commit();
}

// Opens the picture options for a selected video layer. Without one the container is hidden again,
// and a message follows if something else is selected.
void TLayerOptionsPanel::MenuItemVideoUpdateClick(TObject *)
{
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    FForm.PlayerShow();
    {
        TUpdateLock lock(FForm.Handle());
        PanelContainerOptions->SetAlign(alClient);
        PanelContainerOptions->SetVisible(true);
        if (model->FirstSelectVideoLayer() == nullptr) {
            // A clip's improvements open in the clip options, which are still to come.
            PanelContainerOptions->SetVisible(false);
            if (model->IsSelect() > 0)
                FForm.ShowMessage(MenuItemNotAvailableHint(), MB_ICONINFORMATION);
        } else {
            // The panel is built on a hidden sheet, so it has to be moved into the container to be
            // seen.
            PanelClipartOptions->SetParent(PanelContainerOptions);
            PanelClipartOptions->SetAlign(alClient);
            PanelClipartOptions->SetVisible(true);
            PanelTextOptions->SetVisible(false);
            // Passing the first tab's own button makes the handler choose that tab, whichever was
            // open before.
            ImageButtonClipartOptionClick(ImageButtonClipartOption);
            LayerToClipartPanel();
            FForm.CloseFormAudioOptions();
        }
        // The side pages and the container share one place, so exactly one of them is left visible
        // whichever branch ran.
        FForm.SidePages()->SetVisible(!PanelContainerOptions->Visible());
    }
}

void TLayerOptionsPanel::ButtonLayersClick(TObject *)
{
    PanelContainerOptions->SetVisible(false);
    FForm.SidePages()->SetVisible(true);
    // The layers page may not exist; then the side pages come back with the page they had.
    if (PageLayers != nullptr)
        FForm.SidePages()->SetActivePage(PageLayers);
    FForm.PanelToolsRefrButtons(2);
}

void TMainForm::MenuItemVideoUpdateClick(TObject *Sender)
{
    // The form's handlers pass the command on, so the work and its state stay in the layer panel.
    FLayerOptions->MenuItemVideoUpdateClick(Sender);
}

void TMainForm::ButtonLayersClick(TObject *Sender)
{
    FLayerOptions->ButtonLayersClick(Sender);
}

void TMainForm::MenuItemVideoVYQClick(TObject *Sender)
{
    // This entry leads to the titles command and does not touch the layer panel.
    ButtonTitlesClick(Sender);
}

void TMainForm::SpeedButtonClipartMuteClick(TObject *Sender)
{
    FLayerOptions->SpeedButtonClipartMuteClick(Sender);
}
