// The layer rows' and the clip menu's small commands: a clip's own sound, a video layer's quarter
// turns, and the animation and edit items that open a layer's options.
#include "src/mainwindow/editing/LayerContextCommands.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/foundation/ImageButton.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

namespace
{

// Makes the first object of the track the preview's active layer when none is active.
TVyqLayer *ActivateTrackLayer(TMainForm &F, TLayerTrack *Track)
{
    TVyqProjectView *view = F.LayerView();
    if (!view)
        return nullptr;
    // A layer that is already active is kept, even when it lies on another track; object 0 of
    // Track is selected only when none is. The result is null when the view is missing, or when
    // nothing is active and Track is null or has no object.
    if (!view->GetActiveLayer() && Track)
        if (TVyqLayer *layer = Track->GetVyqLayerFromIndex(0))
            view->View()->SelectLayer(layer, false);
    return view->GetActiveLayer();
}

// Runs a button's own click handler as if it were pressed, with the button as Sender. A name that
// is not found, or a button without a handler, does nothing.
void ClickNamed(TMainForm &F, const char *Name)
{
    if (auto *button = dynamic_cast<TImageButton *>(F.FindComponent(QString::fromLatin1(Name))))
        if (button->OnClick)
            button->OnClick(button);
}

} // namespace

void ToggleClipSound(TMainForm &F)
{
    TTimeLineModel &m = *F.TimeLineModel();
    TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
    TPlayers *players = F.Preview().Players();
    if (!frame || !frame->DataPointer() || !players || players->MainPlayerIndex() < 0)
        return;
    TEditTransaction edit(F.History(), thssrtStandard);
    TVideoItem &item = *frame->DataPointer();
    item.Mute = !item.Mute;
    frame->SetMuteIconVisible(item.Mute);
    F.TimeLineControl()->Invalidate();
    F.ProjectEditor()->SetModified(true);
    // The player stays silent if any of the three holds, so turning the clip's sound back on does
    // not break through the preview's own mute or an unplugged audio stream.
    if (TPlayerContext *context = players->MainContext(); context && context->FPlayer())
        context->FPlayer()->SetMute(item.Mute || item.AudioUnplugged || players->Mute());
    edit.Commit();
    F.EditingHost().RefreshOptionsPanel();
}

void RotateActiveLayer(TMainForm &F, int32_t Degrees)
{
    TEditTransaction edit(F.History(), hssrtOnlyLayers);
    TVyqLayer *layer = F.LayerView() ? F.LayerView()->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    // The canvas's angle grows counter-clockwise.
    layer->SetAngle(layer->Angle() - float(Degrees));
    F.SaveTemplate();
    F.ProjectEditor()->SetModified(true);
    F.LayerView()->Invalidate();
    edit.Commit();
    F.UndoRedoTestEnable();
}

void OpenLayerAnimation(TMainForm &F)
{
    TTimeLineModel &m = *F.TimeLineModel();
    // The two selections are tested one after the other, not as alternatives: with both kinds
    // selected both blocks run, the video one last.
    if (m.IsLayersSelect() > 0)
        if (TVyqLayer *active = ActivateTrackLayer(F, m.FirstSelectLayer())) {
            // The kind is read before the options open, so the layer pointer is not used after
            // that call.
            const bool text = dynamic_cast<TVyqLayerText *>(active) != nullptr;
            OpenOptionsOfSelection(F, true);
            ClickNamed(F, text ? "ImageButtonTextAnimation" : "ImageButtonClipartAnimation");
        }
    if (m.IsVideoLayersSelect() > 0)
        if (ActivateTrackLayer(F, m.FirstSelectVideoLayer())) {
            // The options come first and the click second, so that the animation page is the one
            // left in front.
            OpenOptionsOfSelection(F, true);
            ClickNamed(F, "ImageButtonClipartAnimation");
        }
}

void EditVideoLayer(TMainForm &F)
{
    // Works in the same two steps as OpenLayerAnimation, but activates no layer itself.
    OpenOptionsOfSelection(F, true);
    ClickNamed(F, "ImageButtonClipartOption");
}
