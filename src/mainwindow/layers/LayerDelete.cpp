// Deleting the active layers of the preview with their tracks (or the tracks selected on the
// timeline when no layer is active), and the picture page's quarter-turn shortcut.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerTracks.h"

namespace
{

// A turn of the bottom bar's double click, in degrees.
constexpr float QuarterTurnStep = 15.0f;

} // namespace

// There are two ways through: active layers of the preview are removed one by one with their
// tracks, or, when no layer is active and tracks are selected, the timeline's own deletion is
// called. Both end in the same clean-up and one commit, which is told whether anything went.
void TLayerOptionsPanel::DeleteActiveLayers()
{
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    // The options are closed first, while the layer they show still exists.
    if (PanelContainerOptions->Visible())
        ButtonOptionsCloseClick(nullptr);
    TVyqProjectView *control = FForm.LayerView();
    TVyqView *view = control->View();
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    bool deleted = false;
    {
        FForm.PrepareVYQUpdate();
        // The destructor closes the view's update before VYQUpdated and before the panels are
        // refreshed, and it does so on an exception as well.
        struct TClose {
            TMainForm &Form;
            TVyqView *View;
            TLayerOptionsPanel &Panel;
            ~TClose()
            {
                View->EndUpdate(2);
                Form.VYQUpdated();
                Panel.UpdateLayerOptionsPanels();
                Form.ProjectEditor()->SetModified(true);
            }
        } close{FForm, view, *this};
        view->BeginUpdate();
        // With neither an active layer nor a selected track this branch is taken too, but its loop
        // does not run and deleted stays false.
        if (control->GetActiveLayer() != nullptr ||
            (model->IsLayersSelect() <= 0 && model->IsVideoLayersSelect() <= 0)) {
            // Freeing the layer has to change what GetActiveLayer returns; otherwise the loop
            // would meet the same layer again and not end.
            while (TVyqLayer *layer = control->GetActiveLayer()) {
                TLayerTrack *track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
                // A track of several layers loses just this one and gets its title rebuilt; the
                // track itself stays.
                if (track != nullptr && track->IsComplex()) {
                    track->DelVyqLayer(layer);
                    UpdateTrackTitle(*track);
                } else if (track != nullptr) {
                    // Read before DelLayer, because the track is not to be touched once its list
                    // has dropped it.
                    const int32_t level = track->Level();
                    if (auto *video = dynamic_cast<TVideoLayerTrack *>(track)) {
                        // The players stop reading the track before it goes.
                        FForm.Preview().StopVideoLayerContext(*video);
                        // The lock covers both the removal from the list and the clean-up of the
                        // level, so the two happen as one step for whoever else takes it.
                        const std::lock_guard lock(FForm.Preview().LayerLock());
                        model->VideoLayersList()->DelLayer(track);
                        TTimeLineModel::LayersDelLevel(model->VideoLayersList(), level, true);
                    } else {
                        model->LayersList()->DelLayer(track);
                        TTimeLineModel::LayersDelLevel(model->LayersList(), level, true);
                    }
                    FForm.TimeLineControl()->Invalidate();
                }
                // Marked before it is freed; the pointer is not used afterwards.
                layer->SetDelete(true);
                layer->Free();
                deleted = true;
            }
        } else {
            deleted = TimeLineDeleteSelectedLayers(*FForm.ProjectEditor(), FForm.EditingHost());
        }
    }
    view->UnSelectLayer(false);
    FForm.SaveTemplate();
    UpdateLayerOptionsPanels();
    FForm.EditingHost().SpeedButtonsToolsTestEnable();
    edit.Commit(deleted);
}

void TLayerOptionsPanel::ButtonDeleteTextClick(TObject *)
{
    // Serves the text page's button, the menu's delete entry and the second half of a cut.
    DeleteActiveLayers();
}

void TLayerOptionsPanel::ButtonDeleteClipartClick(TObject *)
{
    DeleteActiveLayers();
}

void TLayerOptionsPanel::PanelBottomClipartPropDblClick(TObject *)
{
    TVyqLayer *layer = FForm.LayerView()->GetActiveLayer();
    auto *turned = dynamic_cast<TVyqGraphic3 *>(layer);
    if (turned == nullptr)
        return;
    // A turn is an edit like any other: undone alone and kept by the next save.
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    FForm.PrepareVYQUpdate();
    // One double click adds 15 degrees, so 30 becomes 45, and six of them make a right angle.
    turned->SetAngle(turned->Angle() + QuarterTurnStep);
    FForm.VYQUpdated();
    FForm.ProjectEditor()->SetModified(true);
    FForm.SaveTemplate();
    edit.Commit();
}
