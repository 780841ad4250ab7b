// The edit button: the options panel that fits what is selected on the timeline.
#include "src/mainwindow/editing/LayerContextCommands.h"

#include "platform/win/Windows.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

// Selections are tried in a fixed order and the first match wins: a layer, then a sound track or
// recording, then a clip. With a layer and a clip both selected, the layer's panel opens. Quiet
// suppresses only the final message; panels still open and close.
void OpenOptionsOfSelection(TMainForm &F, bool Quiet)
{
    TTimeLineModel &m = *F.TimeLineModel();
    const bool layers = m.IsLayersSelect() > 0;
    const bool videoLayers = m.IsVideoLayersSelect() > 0;
    TVyqProjectView *view = F.LayerView();
    TVyqLayer *active = view ? view->GetActiveLayer() : nullptr;
    // A title of several lines opens as text even before one of its lines is picked.
    if (layers && !active && view)
        if (TLayerTrack *track = m.FirstSelectLayer(); track && track->IsComplex())
            if (TVyqLayer *first = track->GetVyqLayerFromIndex(0)) {
                // GetActiveLayer is read again after the pick because the text and picture tests
                // below look at the active layer, not at the track.
                view->View()->SelectLayer(first, false);
                active = view->GetActiveLayer();
            }
    // A cast from a null active layer gives null, so a selected track without an active layer
    // falls through to the later cases. Text counts for layer tracks alone, a picture for video
    // layer tracks too.
    const bool text = layers && dynamic_cast<TVyqLayerText *>(active) != nullptr;
    const bool picture = (layers || videoLayers) && dynamic_cast<TVyqLayerPicture *>(active) != nullptr;
    if (text || picture) {
        F.CloseFormAudioOptions();
        F.ClipOptions().Close();
        F.LayerOptions().OpenLayerOptions();
        return;
    }
    if (m.IsTracksSelect() > 0 || m.IsRecordsSelect() > 0) {
        F.ShowTrackOptions(nullptr);
        return;
    }
    if (m.FrameIndex() >= 0 && m.IsSelect() > 0) {
        OpenClipOptions(F, TOptionsCategory::General);
        return;
    }
    // Nothing selected has options, so a panel left open from an earlier selection is closed, in
    // quiet mode too.
    if (F.LayerOptions().OptionsContainerVisible())
        F.LayerOptions().ButtonOptionsCloseClick(nullptr);
    // A transition's options come with their own panel.
    if (m.FrameIndex() >= 0 && !Quiet)
        F.ShowMessage(MenuItemNotAvailableHint(), MB_ICONINFORMATION);
}
