/*
 * Turns menu clicks into edits of the current clip or the selected video layer. Each handler first
 * finds its target through the timeline model and does nothing when there is none. Proportions go
 * to ClipProportionCommand, which reports back through a small host object; the audio stream is
 * changed here in its own transaction; the sound commands hand over to the window's existing mute
 * and layer editing commands.
 */
#include "src/mainwindow/editing/ClipMenuRows.h"

#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipProportions.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerContextCommands.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <algorithm>

namespace
{

// Null unless the current clip has the video type and really is a TVideoItemFile, so callers need
// a single test.
TVideoItemFile *CurrentVideo(TMainForm &F)
{
    const TTimeLineModel &m = *F.TimeLineModel();
    TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
    TVideoItem *item = frame ? frame->DataPointer() : nullptr;
    return item && item->TypeItem == 1 ? dynamic_cast<TVideoItemFile *>(item) : nullptr;
}

// Lets ClipProportionCommand reach the window without knowing it. It holds only a reference to the
// form and lives on the stack for one click.
class TWindowProportionHost : public TClipProportionHost
{
public:
    explicit TWindowProportionHost(TMainForm &Form) : F(Form) {}
    void ProportionApplied(int32_t Index) override
    {
        // The project ratio is recalculated only in automatic mode; a ratio chosen otherwise
        // stays. This comes before the template is saved and the clip at Index is queued for a new
        // preview.
        if (F.ProjectEditor()->AutoRatio() && F.Ratio())
            F.Ratio()->SetAutoRatio();
        F.SaveTemplate();
        F.AddPreviewQueueItem(Index, true);
        // The players or their main context may not exist, in which case there are no processed
        // frames to reset.
        if (TPlayers *players = F.Preview().Players())
            if (TPlayerContext *context = players->MainContext())
                context->ResetProcessedFrames();
        F.Preview().SetPositionUpdatePending(true);
        F.ProjectEditor()->SetModified(true);
    }
    void ReloadMainPlayer() override { F.ReloadMainPlayer(); }

private:
    TMainForm &F;
};

} // namespace

void ClipProportionClick(TMainForm &F, TClipProportion Proportion)
{
    TVideoItemFile *video = CurrentVideo(F);
    if (!video)
        return;
    TWindowProportionHost host(F);
    ClipProportionCommand(video, F.TimeLineModel()->FrameIndex(), Proportion, F.History(), host);
    F.Preview().InvalidateFrame();
}

void ClipAudioLanguageClick(TMainForm &F)
{
    TVideoItemFile *video = CurrentVideo(F);
    // This also keeps the divisor of the modulo below at 2 or more.
    if (!video || video->AudioStreamCount() < 2)
        return;
    // With two streams, -1 and 0 both lead to stream 1, and 1 leads back to 0. Raising -1 to 0
    // first keeps the click from merely going from the default to the same first stream.
    TEditTransaction edit(F.History(), thssrtStandard);
    // -1 is the file's own choice, its first audio stream.
    video->AudioStreamIndex = (std::max(video->AudioStreamIndex, 0) + 1) % video->AudioStreamCount();
    F.ProjectEditor()->SetModified(true);
    edit.Commit();
}

void SlideTrackSoundClick(TMainForm &F)
{
    // Selected clips win over selected video layers; with neither, the click does nothing.
    const TTimeLineModel &m = *F.TimeLineModel();
    if (m.FrameIndex() >= 0 && m.IsSelect() > 0)
        ToggleClipSound(F);
    else if (m.IsVideoLayersSelect() > 0)
        F.SpeedButtonClipartMuteClick(&F);
}

// Works in three steps: make sure the preview has an active layer, find the timeline track that
// holds it, then unmute that track if needed and open the layer's options.
void VideoLayerVolumeClick(TMainForm &F)
{
    TTimeLineModel &m = *F.TimeLineModel();
    TVyqProjectView *view = F.LayerView();
    if (!view || m.IsVideoLayersSelect() <= 0)
        return;
    // The options and the mute switch work on the preview's active layer.
    if (!view->GetActiveLayer())
        if (TVideoLayerTrack *selected = m.FirstSelectVideoLayer())
            if (TVyqLayer *first = selected->GetVyqLayerFromIndex(0))
                view->View()->SelectLayer(first, false);
    // Asked for again because the selection above may just have set it. A layer that is not a
    // picture layer, or has no video track, ends the command here.
    auto *layer = dynamic_cast<TVyqLayerPicture *>(view->GetActiveLayer());
    auto *track =
        layer ? dynamic_cast<TVideoLayerTrack *>(F.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer))
              : nullptr;
    if (!track)
        return;
    // The mute command is called only for a muted track, as on an audible one it would turn the
    // sound off.
    if (track->Mute)
        F.SpeedButtonClipartMuteClick(&F);
    EditVideoLayer(F);
}
