/*
 * Runs undo and redo one at a time with painting suspended, and ends the edit bracket around a
 * gesture on the timeline. The bracket handlers compare values kept from before the gesture (a
 * copy of a track or envelope, old edges, level and index) with the present state, and pass the
 * result to CloseBracket. For a video layer the new edges are first carried over to the cut of its
 * source, which may correct them, so this has to come before the comparison.
 */
#include "src/mainwindow/editing/UndoCommands.h"

#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <cmath>

// A call that arrives while an undo or redo is still running returns false without touching the
// history. Both tags are tested, so the two directions also shut each other out.
bool TUndoCommands::Run(bool Undo)
{
    FHost.StopPreviews(true);
    if (UndoTag > 0 || RedoTag > 0)
        return false;
    // The reference lets the code below set and clear the tag of its own direction without a
    // second test of Undo.
    int32_t &Tag = Undo ? UndoTag : RedoTag;
    Tag = 1;
    FHost.SuspendPainting();
    bool Done = false;
    try {
        // An edit still open ends as a step of its own before the walk.
        FHistory.CloseOpenEdits();
        if (Undo) {
            if (FHistory.Locked())
                FHistory.Unlock();
            Done = FHistory.Undo();
        } else {
            Done = FHistory.Redo();
        }
        // The buttons are refreshed even when no step was taken, because closing the open edits
        // may already have changed what can be undone.
        FHost.SpeedButtonsToolsTestEnable();
        FHost.UndoRedoEnabled(FHistory.UndoActive(), FHistory.RedoActive());
    } catch (...) {
        // Without this cleanup a failed step would leave the tag set, so that later calls would
        // all be refused, and painting would stay suspended. The caller still gets the exception.
        Tag = 0;
        FHost.ResumePainting();
        throw;
    }
    Tag = 0;
    FHost.ResumePainting();
    return Done;
}

bool TUndoCommands::SpeedButtonUndoClick()
{
    return Run(true);
}

bool TUndoCommands::SpeedButtonRedoClick()
{
    return Run(false);
}

void TTimelineBrackets::TimeLineChangeSlideTrack(const TSlideHit &Slides)
{
    TVolumeMapControl *Env = nullptr;
    if ((Slides.IsSlide || Slides.IsSoundMarker || Slides.IsSoundLine) && Slides.SlideIndex >= 0 &&
        FEditor.StoryBoard) {
        if (TFrame *Slide = FEditor.StoryBoard->FrameList()->GetFrame(Slides.SlideIndex))
            Env = Slide->VolumeMapControl();
        FHost.MoveCursor(-1);
        FEditor.FModified = true;
    }
    // Changed starts as true: with no saved envelope or no present one there is nothing to
    // compare, and the gesture counts as an edit.
    bool Changed = true;
    if (FChangeableVolumeMapControl && Env) {
        Changed = !FChangeableVolumeMapControl->IsEqual(*Env);
        if (Changed && !fWaveChangeEndFlag) {
            FHost.UsageEvent(QStringLiteral("EdWave"), {});
            fWaveChangeEndFlag = true;
        }
        FChangeableVolumeMapControl.reset();
    }
    CloseBracket(Changed);
}

void TTimelineBrackets::TimeLineChangeTracks(const TTrackHit &Musics, int32_t TrackIndex,
                                             const TTrackHit &Records, int32_t RecordIndex)
{
    TTimeLineModel *T = FEditor.StoryBoard;
    // Only a drag of the track or of one of its edges passes; a hit on the sound line or a marker
    // is left to the second search below.
    const auto Moved = [](const TTrackHit &H) {
        return H.TrackIndex >= 0 && (H.IsTrack || H.IsLeftCut || H.IsRigthCut);
    };
    bool Switched = false;
    TTrackList *Row = nullptr;
    const TTrackHit *Hit = nullptr;
    if (T && Moved(Musics)) {
        Row = T->TrackList();
        Hit = &Musics;
        // The saved copy describes another track when the index or the row differs, for instance
        // old index 2 and now 3. Comparing fields would then mean nothing, so the switch itself
        // counts as the change.
        Switched = FOldTrackIndex != TrackIndex || (FChangeableTrack && FChangeableTrackRow != Row);
    } else if (T && Moved(Records)) {
        Row = T->RecordsTrackList();
        Hit = &Records;
        Switched = FOldTrackIndex != RecordIndex || (FChangeableTrack && FChangeableTrackRow != Row);
    }
    TMusicTrack *Track = nullptr;
    if (Row && Row->LastSelectIndex() >= 0) {
        Track = Row->GetTrack(Row->LastSelectIndex());
        if (Track) {
            if (Hit->IsTrack) {
                FHost.MoveCursor(-1);
            } else {
                // After a trim the cursor goes to the edge that was dragged, at its new place.
                FHost.MoveCursor(Hit->IsRigthCut ? Track->TimeEnd() : Track->TimeStart());
                // The trimmed track's waveform may be read again.
                if (Track->WavePaintData())
                    Track->WavePaintData()->IsErrorOpen = false;
            }
        }
        FEditor.FModified = true;
    }
    // With no track found from a drag, the gesture may have been on the envelope. This only picks
    // the track to compare, music before records.
    if (!Track && T) {
        Row = nullptr;
        if (Musics.Counts()) {
            Row = T->TrackList();
            Hit = &Musics;
        } else if (Records.Counts()) {
            Row = T->RecordsTrackList();
            Hit = &Records;
        }
        // A sound line or marker names its own track, which need not be the selected one.
        if (Row)
            Track = Row->GetTrack((Hit->IsSoundLine || Hit->IsSoundMarker) ? Hit->TrackIndex
                                                                           : Row->LastSelectIndex());
    }
    bool Changed = Switched;
    if (FChangeableTrack && Track && !Switched) {
        const TMusicTrack &Old = *FChangeableTrack;
        const bool Cut = Old.CutBegin != Track->CutBegin || Old.CutEnd != Track->CutEnd;
        // Two envelopes are compared by content. If only one side has one, it was added or
        // removed, and that is a change too.
        const bool Envelope =
            Old.VolumeMapControl() && Track->VolumeMapControl()
                ? !Old.VolumeMapControl()->IsEqual(*Track->VolumeMapControl())
                : (Old.VolumeMapControl() != nullptr) != (Track->VolumeMapControl() != nullptr);
        if (Cut && !fCutAudioTmlEndFlag) {
            FHost.UsageEvent(QStringLiteral("EdAudioCut"), {QStringLiteral("TimeLine")});
            fCutAudioTmlEndFlag = true;
        }
        if (Envelope && !fWaveChangeEndFlag) {
            FHost.UsageEvent(QStringLiteral("EdWave"), {});
            fWaveChangeEndFlag = true;
        }
        // A plain move keeps the cut, so the start is compared as well: a cut of 0 to 5000 that
        // starts at 3000 instead of 1000 is a change.
        Changed = Cut || Envelope || Old.Duration != Track->Duration || Old.TimeStart() != Track->TimeStart();
        FChangeableTrack.reset();
    }
    if (Changed)
        FEditor.FModified = true;
    // Every path through the handler gets here, so the bracket is closed even when no track was
    // found.
    CloseBracket(Changed);
    FHost.RefreshOptionsPanel();
}

// Carries a dragged edge of the layer over to the cut of its source. The track's edges have
// already moved on the timeline, in ms, while the image's cut is in µs. A negative old edge means
// there is nothing to measure the move from.
void TTimelineBrackets::FollowVideoCut(TVideoLayerTrack &Track, const TLayerHit &Hit)
{
    auto *Picture = dynamic_cast<TVyqLayerPicture *>(Track.GetVyqLayerFromIndex(0));
    TVyqImage *Img = Picture ? Picture->Image() : nullptr;
    if (!Img || !Img->IsVideo() || fLayerCutBeginOld < 0 || fLayerCutEndOld < 0 ||
        !(Hit.IsLeftCut || Hit.IsRigthCut))
        return;
    const double Speed = Track.Speed();
    if (Track.CutBegin != fLayerCutBeginOld) {
        // Timeline time times speed gives source time: a begin dragged from 1000 to 1500 at speed
        // 2 skips 1000 ms more of the video, which adds 1000000 to the image's cut.
        const int64_t D = int64_t(std::trunc(double(Track.CutBegin - fLayerCutBeginOld) * Speed));
        if (D < 0 && Img->VideoCutBgn() / 1000 < -D) {
            // Dragged past the start of the source: the layer starts at its first frame.
            Track.CutBegin = fLayerCutBeginOld - Img->VideoCutBgn() / 1000;
            Img->SetVideoCutBgn(0);
        } else {
            Img->SetVideoCutBgn(Img->VideoCutBgn() + D * 1000);
        }
        // The end branch measures its minimum length from this value, so it must be current before
        // that branch runs.
        Track.VideoCutBgn = Img->VideoCutBgn();
        FHost.VideoLayerCutChanged(Track);
    }
    if (Track.CutEnd != fLayerCutEndOld) {
        // Here D is in µs, not ms as for the begin: an end dragged from 4000 to 4250 at speed 2
        // gives 500000.
        const int64_t D = int64_t(std::llround(double(Track.CutEnd - fLayerCutEndOld) * Speed * 1000));
        int64_t End = std::min(Img->VideoDuration(), Img->VideoCutEnd() + D);
        // A video layer keeps at least 50 ms of video.
        End = std::max(End, Track.VideoCutBgn + 50000);
        Img->SetVideoCutEnd(End);
        Track.VideoCutEnd = Img->VideoCutEnd();
        // The source end may have been limited above, so the edge on the timeline is set to match
        // it rather than where the mouse left it.
        if (Track.SpeedCutEnd() != Track.CutEnd)
            Track.CutEnd = Track.SpeedCutEnd();
    }
    if (double(Track.CutEnd - Track.CutBegin) / Speed * 1000 > double(Img->VideoDuration()))
        Track.CutEnd = Track.SpeedCutEnd();
    // The image gets the track's values at the end, so both hold the same cut whichever branches
    // ran.
    Img->SetVideoCutBgn(Track.VideoCutBgn);
    Img->SetVideoCutEnd(Track.VideoCutEnd);
}

void TTimelineBrackets::TimeLineChangeLayers(bool Video, const TLayerHit &Hit)
{
    bool Closed = false;
    try {
        TTimeLineModel *T = FEditor.StoryBoard;
        TlayersList *Row = T ? (Video ? T->VideoLayersList() : T->LayersList()) : nullptr;
        // With no layer selected, the one that was hit becomes the selected one, and the code
        // below works on it.
        if (Row && Row->LastSelectIndex() < 0)
            Row->SetLastSelectIndex(Hit.LayerIndex);
        TLayerTrack *Track = Row ? Row->GetLayer(Row->LastSelectIndex()) : nullptr;
        bool Changed = false;
        if (Track) {
            auto *VideoTrack = dynamic_cast<TVideoLayerTrack *>(Track);
            // This may move the edges again, so the cursor and the comparison below must come
            // after it.
            if (VideoTrack)
                FollowVideoCut(*VideoTrack, Hit);
            FHost.MoveCursor(Hit.IsRigthCut ? Track->SpeedCutEnd() : Track->CutBegin);
            FEditor.FModified = true;
            FHost.LayerPanelsFollow();
            Changed = Track->Level() != fLayerLevelOld || Track->CutBegin != fLayerCutBeginOld ||
                      Track->CutEnd != fLayerCutEndOld;
            // The envelope is looked at only when level and edges are unchanged, as one difference
            // is enough.
            if (VideoTrack && !Changed && FChangeableVolumeMapControl && VideoTrack->VolumeMapControl())
                Changed = !FChangeableVolumeMapControl->IsEqual(*VideoTrack->VolumeMapControl());
        }
        // The flag is set before the call, so a failure inside CloseBracket does not make the
        // handler close the bracket twice.
        Closed = true;
        CloseBracket(Changed);
    } catch (...) {
        // The bracket stays open only when the failure came before it was closed; close it so
        // that later edits are recorded.
        if (!Closed)
            CloseBracket(true);
        // The exception ends here, so the template is still saved below after a failure.
        LogSwallowedException("TMainForm.TimeLineChangeLayers");
    }
    FHost.SaveTemplateToString();
}
