/*
 * Opens undo transactions before timeline drags and keeps the old state that tells afterwards
 * whether a drag changed something. Each drag handler pushes its transaction on a stack first and
 * then stores indices, cut positions or a copy of the envelope or track in the members.
 * CloseBracket later takes the innermost transaction off and commits it with the verdict. Deleting
 * a layer stands apart, with a transaction that begins and ends inside its handler.
 */
#include "src/mainwindow/editing/ClipTiming.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <memory>
#include <vector>

TTimelineBrackets::TTimelineBrackets(THistoryVEManager &History, TProjectVideoEditor &Editor,
                                     TEditingHost &Host)
    : FHistory(History), FEditor(Editor), FHost(Host)
{
}

// Defined here because the header only declares the volume map and track classes, and their
// unique_ptr members need the complete types to destroy them.
TTimelineBrackets::~TTimelineBrackets() = default;

void TTimelineBrackets::Open(THistoryVERecordType Kind)
{
    FOpenEdits.push_back(std::make_unique<TEditTransaction>(&FHistory, Kind));
}

void TTimelineBrackets::CloseBracket(bool Changed)
{
    // With no bracket open there is nothing to commit, and only the undo and redo buttons are
    // brought up to date.
    if (FOpenEdits.empty()) {
        FHost.UndoRedoEnabled(FHistory.UndoActive(), FHistory.RedoActive());
        return;
    }
    // Taken off the stack before the commit, so a commit that throws or leads back into this class
    // does not find the finished bracket still open.
    const std::unique_ptr<TEditTransaction> Edit = std::move(FOpenEdits.back());
    FOpenEdits.pop_back();
    Edit->Commit(Changed);
}

void TTimelineBrackets::TimeLineBeginChangeFrame(int32_t FrameIndex)
{
    if (FrameIndex >= 0)
        Open(thssrtStandard);
}

void TTimelineBrackets::TimeLineBeforeChangeFrameTrack(const TSlideHit &Slides)
{
    Open(hssrtOnlyFrameTrack);
    // Reset before the hit is looked at, so an index from an earlier drag cannot pass for this
    // one's; -2 is no valid index and also differs from the usual -1.
    FOldSlideIndex = -2;
    try {
        if ((Slides.IsSoundMarker || Slides.IsSoundLine) && Slides.SlideIndex >= 0) {
            FOldSlideIndex = Slides.SlideIndex;
            TFrame *Slide =
                FEditor.StoryBoard ? FEditor.StoryBoard->FrameList()->GetFrame(Slides.SlideIndex) : nullptr;
            if (Slide && Slide->VolumeMapControl()) {
                if (!FChangeableVolumeMapControl)
                    FChangeableVolumeMapControl = std::make_unique<TVolumeMapControl>();
                FChangeableVolumeMapControl->Assign(Slide->VolumeMapControl());
            }
        }
    } catch (...) {
        // Without the copy the drag counts as a change and keeps its snapshot.
        LogSwallowedException("TMainForm.TimeLineBeforeChangeFrameTrack");
    }
}

void TTimelineBrackets::TimeLineBeforeChangeLayers(int32_t LayerIndex, const TLayerHit &Layers,
                                                   int32_t VideoLayerIndex, const TLayerHit &VideoLayers)
{
    Open(hssrtOnlyLayers);
    fLayerLevelOld = -1;
    fLayerCutBeginOld = -1;
    fLayerCutEndOld = -1;
    if (!FEditor.StoryBoard)
        return;
    TTimeLineModel &T = *FEditor.StoryBoard;
    // Both rows share one set of old values. When a cut edge is hit in each, the video layer is
    // kept second and its values stand.
    const auto Keep = [this](const TLayerTrack *Track) {
        if (!Track)
            return;
        fLayerLevelOld = Track->Level();
        fLayerCutBeginOld = Track->CutBegin;
        fLayerCutEndOld = Track->CutEnd;
    };
    if (LayerIndex >= 0 && (Layers.IsLeftCut || Layers.IsRigthCut))
        Keep(T.LayersList()->GetLayer(LayerIndex));
    // The current video layer goes first and the one under the mouse serves only when there is
    // none: current -1 with a hit on 2 gives 2.
    const int32_t V = VideoLayerIndex >= 0 ? VideoLayerIndex : VideoLayers.LayerIndex;
    if (V < 0)
        return;
    if (VideoLayers.IsLeftCut || VideoLayers.IsRigthCut)
        Keep(T.VideoLayersList()->GetLayer(V));
    // The envelope is copied whether or not a cut edge was hit.
    if (TVideoLayerTrack *Track = T.VideoLayersList()->GetVideoLayer(V); Track && Track->VolumeMapControl()) {
        if (!FChangeableVolumeMapControl)
            FChangeableVolumeMapControl = std::make_unique<TVolumeMapControl>();
        FChangeableVolumeMapControl->Assign(Track->VolumeMapControl());
    }
}

void TTimelineBrackets::TimeLineBeforeChangeTracks(const TTrackHit &Musics, int32_t TrackIndex,
                                                   const TTrackHit &Records, int32_t RecordIndex)
{
    Open(hssrtOnlyTracks);
    FOldTrackIndex = -2;
    try {
        if (!FEditor.StoryBoard)
            return;
        TTrackList *Row = nullptr;
        const TTrackHit *Hit = nullptr;
        // One row is followed per drag: a music hit that counts hides a voice hit.
        if (Musics.Counts()) {
            Row = FEditor.StoryBoard->TrackList();
            Hit = &Musics;
            FOldTrackIndex = TrackIndex;
        } else if (Records.Counts()) {
            Row = FEditor.StoryBoard->RecordsTrackList();
            Hit = &Records;
            FOldTrackIndex = RecordIndex;
        }
        if (!Row)
            return;
        // An envelope drag acts on the track under the mouse, other drags on the row's last
        // selected one.
        const int32_t Index =
            (Hit->IsSoundLine || Hit->IsSoundMarker) ? Hit->TrackIndex : Row->LastSelectIndex();
        if (TMusicTrack *Track = Row->GetTrack(Index)) {
            if (!FChangeableTrack)
                FChangeableTrack = std::make_unique<TMusicTrack>(nullptr);
            FChangeableTrack->Assign(Track);
            FChangeableTrackRow = Row;
        }
    } catch (...) {
        // The bracket was opened before the try, so it stays open for CloseBracket even when the
        // copy fails.
        LogSwallowedException("TMainForm.TimeLineBeforeChangeTracks");
    }
}

void TTimelineBrackets::TimeLineBeforeDelLayer(TLayerTrack *Layer)
{
    if (!Layer)
        return;
    // A local transaction and not one on the stack, so CloseBracket cannot end it in place of a
    // drag's bracket.
    TEditTransaction Edit(&FHistory, hssrtOnlyLayers);
    FDeletingLayer = true;
    try {
        FHost.DeleteLayerGraphics(*Layer);
    } catch (...) {
        FDeletingLayer = false;
        // Some graphics may be gone when the host throws, so the project counts as modified on
        // this path too, and the flag is lowered before the exception goes on.
        FEditor.FModified = true;
        throw;
    }
    FDeletingLayer = false;
    FEditor.FModified = true;
    Layer->ClearVyqData();
    Edit.Commit();
}
