// Volume point commands of the music and voice rows and of the clips' and video layers' sound rows.
#include "src/mainwindow/editing/VolumePointCommands.h"

#include "src/audio/ActionsMusic.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/tracking/TrackingAPI.h"

#include <algorithm>
#include <functional>

namespace VolumePoints
{

namespace
{

// Runs Change inside one history transaction. The transaction opens first so that it spans the
// whole edit, and Change must answer truthfully: its result decides both the commit and the
// modified mark, which is raised here but not lowered.
bool Edit(TProjectVideoEditor &Editor, THistoryVEManager *History, THistoryVERecordType Kind,
          const std::function<bool()> &Change)
{
    TEditTransaction edit(History, Kind);
    const bool changed = Change();
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

// Null when there is no storyboard, no such layer or no envelope, so callers have one test to
// make.
TVolumeMapControl *LayerMap(TProjectVideoEditor &Editor, int32_t Layer)
{
    TVideoLayerTrack *layer =
        Editor.StoryBoard ? Editor.StoryBoard->VideoLayersList()->GetVideoLayer(Layer) : nullptr;
    return layer ? layer->VolumeMapControl() : nullptr;
}

TFrame *Slide(TProjectVideoEditor &Editor, int32_t Index)
{
    return Editor.StoryBoard ? Editor.StoryBoard->FrameList()->GetFrame(Index) : nullptr;
}

// The envelope back to default points at 0 and End, unless it holds just those already.
bool Reset(TVolumeMapControl &Map, int64_t End)
{
    // A negative end counts as 0. With End 8000, an envelope of exactly 0 ms and 8000 ms, both at
    // volume 100, is left alone and gives false; a third point or another volume gets it rebuilt.
    // The test has to come before Clear, which would wipe what it compares.
    End = std::max<int64_t>(0, End);
    if (Map.Count() == 2 && Map.GetPoint(0).Time == 0 && Map.GetPoint(0).Volume == 100 &&
        Map.GetPoint(1).Time == End && Map.GetPoint(1).Volume == 100)
        return false;
    Map.Clear();
    Map.AddDefPoint(0);
    Map.AddDefPoint(End);
    return true;
}

} // namespace

// The index is checked before Edit is called, so a miss does not even open a transaction.
bool DeleteLayerPoint(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer, int32_t Point)
{
    TVolumeMapControl *map = LayerMap(Editor, Layer);
    if (!map || Point < 0 || Point >= map->Count())
        return false;
    return Edit(Editor, History, hssrtOnlyLayers, [&] { return map->DelPoint(Point); });
}

// The same steps as for a layer, but recorded under the frame track kind, since the envelope
// belongs to a slide.
bool DeleteClipPoint(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index, int32_t Point)
{
    TFrame *frame = Slide(Editor, Index);
    TVolumeMapControl *map = frame ? frame->VolumeMapControl() : nullptr;
    if (!map || Point < 0 || Point >= map->Count())
        return false;
    return Edit(Editor, History, hssrtOnlyFrameTrack, [&] { return map->DelPoint(Point); });
}

bool ResetLayerPoints(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer)
{
    TVideoLayerTrack *layer =
        Editor.StoryBoard ? Editor.StoryBoard->VideoLayersList()->GetVideoLayer(Layer) : nullptr;
    if (!layer || !layer->VolumeMapControl())
        return false;
    // VideoMaxDuration is in microseconds and the envelope in milliseconds: 12500000 puts the last
    // point at 12500. The clip version below passes its duration undivided.
    return Edit(Editor, History, hssrtOnlyLayers,
                [&] { return Reset(*layer->VolumeMapControl(), layer->VideoMaxDuration / 1000); });
}

bool ResetClipPoints(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index)
{
    TFrame *frame = Slide(Editor, Index);
    // Slides can hold other kinds of item; the cast gives null for those and the reset is refused.
    auto *item = frame ? dynamic_cast<TVideoItemFile *>(frame->DataPointer()) : nullptr;
    if (!item || item->TypeItem != 1 || item->AudioStreamCount() == 0 || !frame->VolumeMapControl())
        return false;
    return Edit(Editor, History, hssrtOnlyFrameTrack,
                [&] { return Reset(*frame->VolumeMapControl(), item->Duration); });
}

} // namespace VolumePoints

namespace
{

// The music or voice row the menu was opened on, as the timeline's hit test left it.
TVolumePointTarget MenuTarget(TTimeLineEx &TimeLine)
{
    // Returned with its defaults when the menu was opened on another row or the timeline is in
    // another mode. The command still runs and gets this target.
    TVolumePointTarget target;
    TTimeLineBlock &block = *TimeLine.TimeLineBlock();
    TTimeLineLayerTracks *row = nullptr;
    if (TimeLine.SenderMusicMenu == block.LayerMusic.get())
        row = block.LayerMusic.get();
    else if (TimeLine.SenderMusicMenu == block.LayerRecords.get())
        row = block.LayerRecords.get();
    if (!row || TimeLine.Mode() != tlmTimeLine)
        return target;
    target.Row = row->FTracks;
    // Track and time come from where the menu was opened, while the marker comes from the row's
    // last hovered point. The two are separate facts, and the marker carries its own track index.
    row->GetTrackFromPos(TimeLine.SenderPopupMenuLastMousePos, target.TrackIndex, target.Time);
    target.MarkerIndex = row->FLastSoundMarkerIndex;
    target.MarkerTrack = row->FLastSoundMarkerTrack;
    const THitTestInfoTrack &hit = row->LastHitTestInfo();
    // A hit on the sound line or on a marker counts as being on the track as well.
    target.OnTrack = hit.IsTrack || hit.IsSoundLine || hit.IsSoundMarker;
    return target;
}

} // namespace

void TMainForm::SendWaveEventOnce()
{
    if (fWaveMenuEventSent)
        return;
    // Set before the tracking check, so the one chance is used up even when there is no tracking
    // object.
    fWaveMenuEventSent = true;
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("EdWave"));
}

// Shared by the three menu commands of the music and voice rows, which differ only in the member
// function passed in. It returns early without FActionsMusic, though the event has been sent by
// then.
void TMainForm::RunTrackVolumePointCommand(bool (TActionsMusic::*Command)(const TVolumePointTarget &))
{
    SendWaveEventOnce();
    if (!FActionsMusic)
        return;
    const TVolumePointTarget target = MenuTarget(*TimeLine);
    bool changed = false;
    {
        // The inner block ends the transaction before the timeline is laid out anew and the undo
        // buttons are refreshed, so both see the finished history.
        TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
        changed = ((*FActionsMusic).*Command)(target);
        if (changed)
            Editor->FModified = true;
        edit.Commit(changed);
    }
    if (changed)
        TimeLine->Resize();
    UndoRedoTestEnable();
}

void TMainForm::ItemAddSoundMarkerClick(TObject *)
{
    RunTrackVolumePointCommand(&TActionsMusic::AddVolumePoint);
}

void TMainForm::ItemDelSoundMarkerClick(TObject *)
{
    RunTrackVolumePointCommand(&TActionsMusic::DelVolumePoint);
}

void TMainForm::ItemResetSoundMarkerClick(TObject *)
{
    RunTrackVolumePointCommand(&TActionsMusic::ResetVolumePoint);
}

// Decides by the menu's position whether the command is meant for a video layer or for a slide.
// Layers are asked first; the slide is looked up only when no valid layer lies there.
void TMainForm::ItemSlideTrackDelSoundMarkerClick(TObject *)
{
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    const TPoint at = TimeLine->SenderPopupMenuLastMousePos;
    int32_t layer = -1;
    int64_t time = 0;
    block.LayerVideoLayers->GetVideoLayerFromPos(at, layer, time);
    bool changed = false;
    if (layer >= 0 && layer < TimeLine->Model()->VideoLayersList()->Count()) {
        // Over a video layer the command is the layer's, hovered point or not.
        const int32_t point = block.LayerVideoLayers->FLastSoundMarkerIndex;
        // -1 means that no point was hovered. The command then sends no event, changes nothing and
        // does not fall through to the slide.
        if (point != -1) {
            SendWaveEventOnce();
            changed = VolumePoints::DeleteLayerPoint(*Editor, HistoryManager.get(), layer, point);
        }
    } else {
        int32_t slide = -1;
        // Slides are found by the horizontal position alone, which is why the layers had to be
        // ruled out before.
        block.LayerSlides->GetSlideFromPos(at.X, slide, time);
        const int32_t point = block.LayerSlides->FLastSoundMarkerIndex;
        if (slide != -1 && point != -1 && TimeLine->Model()->FrameList()->GetFrame(slide)) {
            SendWaveEventOnce();
            changed = VolumePoints::DeleteClipPoint(*Editor, HistoryManager.get(), slide, point);
        }
    }
    if (changed)
        TimeLine->Resize();
    UndoRedoTestEnable();
}

// Chooses between layer and slide as the delete command does, but needs no hovered point, because
// the whole envelope is replaced.
void TMainForm::ItemSlideTrackResetSoundMarkerClick(TObject *)
{
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    const TPoint at = TimeLine->SenderPopupMenuLastMousePos;
    int32_t layer = -1;
    int64_t time = 0;
    block.LayerVideoLayers->GetVideoLayerFromPos(at, layer, time);
    bool changed = false;
    if (layer >= 0 && layer < TimeLine->Model()->VideoLayersList()->Count()) {
        if (TimeLine->Model()->VideoLayersList()->GetVideoLayer(layer)) {
            SendWaveEventOnce();
            changed = VolumePoints::ResetLayerPoints(*Editor, HistoryManager.get(), layer);
        }
    } else {
        int32_t slide = -1;
        block.LayerSlides->GetSlideFromPos(at.X, slide, time);
        TFrame *frame = slide != -1 ? TimeLine->Model()->FrameList()->GetFrame(slide) : nullptr;
        auto *item = frame ? dynamic_cast<TVideoItemFile *>(frame->DataPointer()) : nullptr;
        // ResetClipPoints tests this again. It is tested here too so that a slide without sound
        // does not use up the one-time event.
        if (item && item->TypeItem == 1 && item->AudioStreamCount() != 0) {
            SendWaveEventOnce();
            changed = VolumePoints::ResetClipPoints(*Editor, HistoryManager.get(), slide);
        }
    }
    // An envelope that already had its default points reports no change, and the layout is left
    // alone.
    if (changed)
        TimeLine->Resize();
    UndoRedoTestEnable();
}
