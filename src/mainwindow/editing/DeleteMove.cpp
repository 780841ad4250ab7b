/*
 * Deletes and moves the selected clips and layers, and writes the result of a timeline drag back
 * into the project. The clip commands change the story board, keep the linked rows (layers, video
 * layers, music, records) in step, and refit transitions and time offsets, while the host
 * refreshes players and controls. Linked rows are placed by the clips' old offsets, so they must
 * be adjusted before InitTimesOffset renews those. Exceptions in the main work are logged and
 * swallowed, so that the closing steps and the undo record still follow.
 */
#include "src/mainwindow/editing/DeleteMove.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

// Removes [Start, End) from every linked row, closing up what follows.
void DeleteLinkedInterval(TProjectVideoEditor &Editor, int32_t Start, int32_t End)
{
    TTimeLineModel &T = *Editor.StoryBoard;
    if (Editor.Links.Layers)
        T.DelLayersToTimeInterval(T.LayersList(), Start, End, true, 0);
    if (Editor.Links.VideoLayers) {
        T.DelLayersToTimeInterval(T.VideoLayersList(), Start, End, true, 0);
        // Follows the deletion directly, since the interval may have cut into the video layers.
        CorrectVideoLayersCutting(Editor);
    }
    if (Editor.Links.Musics)
        T.DelTracksToTimeInterval(T.TrackList(), Start, End, true, 0);
    if (Editor.Links.Records)
        T.DelTracksToTimeInterval(T.RecordsTrackList(), Start, End, true, 0);
}

// The clips a deletion of the selection removes, highest first, so that the intervals of later
// clips close up before earlier ones are read.
std::vector<int32_t> SelectedForDeletion(const TTimeLineModel &T)
{
    // Walked from the end, so the result is already in descending order. Callers rely on it: the
    // last entry is the lowest selected index.
    const TFrameList *Frames = T.FrameList();
    std::vector<int32_t> Indexes;
    for (int32_t i = Frames->Count() - 1; i >= 0; --i)
        if (Frames->GetFrame(i)->Select())
            Indexes.push_back(i);
    return Indexes;
}

// The stretch of the linked rows that goes with the clip.
std::pair<int64_t, int64_t> DeletedInterval(const TVideoItem &Item)
{
    // In milliseconds, End not included. The transition is taken off because the next clip already
    // starts inside it. A clip at 10000 ms with a cut of 8000 at double speed and a transition of
    // 1000 gives 10000 + 4000 - 1000, so 10000 to 13000.
    const int64_t Start = Item.time_offset_us / 1000;
    const int64_t End =
        std::llround(double(Start) + double(Item.GetCutDuration()) / Item.UpdateVideo.SpeedVideo -
                     Item.Transition.Duration);
    return {Start, End};
}

} // namespace

// Forecasts, without changing anything, how many layers TimeLineDeleteSelectedFrames would take
// along. Only layers and video layers are counted, not music or records. It shares
// SelectedForDeletion and DeletedInterval with the deletion so that both work on the same
// stretches.
int32_t LayersLostByDeletingSelectedFrames(const TProjectVideoEditor &Editor)
{
    TTimeLineModel *T = Editor.StoryBoard;
    if (!T || T->IsSelect() <= 0)
        return 0;
    const std::vector<int32_t> Indexes = SelectedForDeletion(*T);
    const std::array Rows{std::pair{Editor.Links.Layers, T->LayersList()},
                          std::pair{Editor.Links.VideoLayers, T->VideoLayersList()}};
    int32_t Lost = 0;
    // With every clip selected the links do not matter: the deletion empties both layer rows once
    // no clip remains, so all their layers count.
    if (Indexes.size() >= size_t(T->FrameList()->Count())) {
        for (const auto &[Linked, Row] : Rows)
            Lost += Row->Count();
        return Lost;
    }
    // Each interval is read where it stands now: a deletion closes up only what lies after it.
    for (const int32_t Index : Indexes) {
        const TVideoItem *Item = T->FrameList()->GetFrame(Index)->DataPointer();
        if (!Item)
            continue;
        const auto [Start, End] = DeletedInterval(*Item);
        // A layer is counted when its beginning lies in the interval. For 10000 to 13000, one
        // beginning at 10000 counts and one at 13000 does not. An unlinked row's loop ends at
        // once.
        for (const auto &[Linked, Row] : Rows)
            for (int32_t i = 0; Linked && i < Row->Count(); ++i)
                if (const int64_t Begin = Row->GetLayer(i)->CutBegin; Begin >= Start && Begin < End)
                    ++Lost;
    }
    return Lost;
}

// Returns false only when there was nothing to delete; a failure on the way is logged and still
// gives true. Two inner try blocks keep the halves apart: if the deletion throws, the refresh
// after it still runs, and the timeline's busy state is ended after both.
bool TimeLineDeleteSelectedFrames(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host)
{
    if (!Editor.StoryBoard || Editor.StoryBoard->IsSelect() <= 0)
        return false;
    TTimeLineModel &T = *Editor.StoryBoard;
    TFrameList *Frames = T.FrameList();
    const std::vector<int32_t> Indexes = SelectedForDeletion(T);
    // The clip the preview plays, which need not be the one selected.
    TFrame *Current = Frames->GetFrame(Host.FilePlayIndex());
    TVideoItem *Shown = Current ? Current->DataPointer() : nullptr;
    bool ShownDeleted = false;
    Host.CloseOptionsPanel();
    TEditTransaction Edit(&History, thssrtStandard);
    bool Changed = false;
    try {
        int32_t LastIndex = -1;
        Host.SetTimelineBusy(true);
        Host.PrepareVYQUpdate();
        try {
            if (T.IsSelect() > 0) {
                // Set before the work starts, so that a deletion which fails halfway is still
                // committed as an undo step.
                Changed = true;
                const int32_t FirstVideo = Editor.GetFirstVideoIndex();
                // Only the linked rows change in this loop; the clips and their time_offset_us
                // stay until Editor.Delete. That is why the order must be descending: with clips
                // at 0 to 4000 and 10000 to 13000 selected, closing the first gap early would pull
                // the second clip's layers to 6000 while its offset still said 10000.
                for (int32_t Index : Indexes) {
                    LastIndex = Index;
                    TVideoItem *Item = Frames->GetFrame(Index)->DataPointer();
                    if (!Item)
                        continue;
                    if (Item == Shown) {
                        // The player is stopped while the clip still exists. The pointer is
                        // cleared so that it is not kept past the deletion, and ShownDeleted
                        // carries the fact on to the refresh.
                        Shown = nullptr;
                        ShownDeleted = true;
                        Host.StopMainPlayer();
                    }
                    const auto [Start, End] = DeletedInterval(*Item);
                    DeleteLinkedInterval(Editor, int32_t(Start), int32_t(End));
                }
                Editor.Delete();
                // The clip before a gap now joins the one after it.
                FitEveryTransition(Editor);
                if (Frames->Count() == 0) {
                    // Layers never outlive the last clip; unlinked music and voice stay.
                    T.LayersList()->Clear();
                    T.VideoLayersList()->Clear();
                    Host.ClearProjectViewLayers();
                    if (Editor.Links.Musics)
                        T.TrackList()->Clear();
                    if (Editor.Links.Records)
                        T.RecordsTrackList()->Clear();
                }
                // The automatic ratio is taken anew from the clips that remain.
                if (FirstVideo == LastIndex && Editor.AutoRatio()) {
                    Editor.SetRatio(0, 0);
                    Host.AutoRatioReset();
                }
                Editor.FModified = true;
            }
        } catch (...) {
            LogSwallowedException("TMainForm.TimeLineDeleteSelectedFrames");
        }
        try {
            Host.VYQUpdated();
            Host.SaveTemplate();
            // The offsets are renewed before the project's duration is used to place the cursor.
            InitTimesOffset(Editor);
            Host.UpdateStatus();
            // The cursor never lies beyond the end less one frame of a last video clip.
            int64_t Tail = 0;
            if (TFrame *Last = Frames->GetFrame(Frames->Count() - 1);
                Last && Last->DataPointer() && Last->DataPointer()->TypeItem == 1)
                Tail = std::llround(static_cast<TVideoItemFile *>(Last->DataPointer())->FrameDuration());
            // A project of 20000 ms ending in a video with 40 ms frames lets the cursor stand at
            // 19960 at most. Without a video at the end Tail is 0. The cursor is moved only when
            // it lies beyond.
            const int64_t End = Editor.GetProjectDuration() - Tail;
            if (End < Host.TimePosition())
                Host.SetTimePosition(End);
            Host.TimelineRestored();
            if (ShownDeleted && LastIndex >= 0 && Frames->Count() > 0)
                Host.ShownItemDeleted();
            if (Frames->Count() == 0) {
                Host.ProjectEmptied();
            } else {
                Host.SeekPreview(Host.TimePosition(), true);
                Host.RefreshPreviewFrame();
            }
        } catch (...) {
            LogSwallowedException("TMainForm.TimeLineDeleteSelectedFrames");
        }
        Host.SetTimelineBusy(false);
        Host.AfterDeleteFrames();
    } catch (...) {
        LogSwallowedException("TMainForm.TimeLineDeleteSelectedFrames");
    }
    Edit.Commit(Changed);
    return true;
}

// Deletes the selected tracks of both layer rows and returns whether any went. It opens no
// TEditTransaction itself.
bool TimeLineDeleteSelectedLayers(TProjectVideoEditor &Editor, TEditingHost &Host)
{
    if (!Editor.StoryBoard)
        return false;
    TTimeLineModel &T = *Editor.StoryBoard;
    bool Deleted = false;
    // A track leaves its list; its level closes unless another track still uses it.
    const auto Delete = [&](TlayersList *Row, int32_t Index) {
        TLayerTrack *Track = Row->GetLayer(Index);
        Host.DeleteLayerGraphics(*Track);
        // The graphics are removed and the level is read while the track is still in its list;
        // after DelLayer the track is no longer touched.
        const int32_t Level = Track->Level();
        // The list is chosen by the track's actual type, so a video track is taken out of the
        // video layers and any other out of the layers.
        TlayersList *Own = dynamic_cast<TVideoLayerTrack *>(Track) ? T.VideoLayersList() : T.LayersList();
        Own->DelLayer(Track);
        TTimeLineModel::LayersDelLevel(Own, Level, true);
        Deleted = true;
    };
    if (T.IsLayersSelect() > 0) {
        TlayersList *Row = T.LayersList();
        // Runs backwards so that removing an entry does not shift the ones still to be looked at.
        for (int32_t i = Row->Count() - 1; i >= 0; --i)
            if (Row->GetLayer(i)->Select())
                Delete(Row, i);
    }
    if (T.IsVideoLayersSelect() > 0) {
        TlayersList *Row = T.VideoLayersList();
        for (int32_t i = Row->Count() - 1; i >= 0; --i)
            if (TVideoLayerTrack *Track = Row->GetVideoLayer(i); Track && Track->Select()) {
                Host.StopVideoLayerPreview(*Track);
                Delete(Row, i);
            }
        Host.RefreshEffectsPreview();
    }
    if (Deleted)
        Host.TimelineRestored();
    return Deleted;
}

// Moves the selected clips to the front or the end and keeps their order among themselves.
// Previews are stopped even when there turns out to be nothing to move. The item previews paused
// here are resumed at the end, which an exception in the moving part also reaches because it is
// swallowed.
void MoveSelectedFrames(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host,
                        bool ToEnd)
{
    Host.StopPreviews(true);
    if (!Editor.StoryBoard || Editor.StoryBoard->FrameIndex() < 0)
        return;
    TTimeLineModel &T = *Editor.StoryBoard;
    TFrameList *Frames = T.FrameList();
    Host.PauseItemPreviews();
    std::vector<int32_t> List;
    for (int32_t i = 0; i < Frames->Count(); ++i)
        if (Frames->GetFrame(i)->Select())
            // Moved to the end, each clip stands where the earlier ones left it.
            List.push_back(ToEnd ? i - int32_t(List.size()) : i);
    const auto order = [Frames] {
        std::vector<const TFrame *> R;
        for (int32_t i = 0; i < Frames->Count(); ++i)
            R.push_back(Frames->GetFrame(i));
        return R;
    };
    const std::vector<const TFrame *> Before = order();
    bool Moved = false;
    TEditTransaction Edit(&History, thssrtStandard);
    try {
        for (size_t k = 0; k < List.size(); ++k)
            T.MoveFrame(List[k], ToEnd ? Frames->Count() - 1 : int32_t(k), true);
        // Clips that already stood there: nothing changed.
        Moved = order() != Before;
        if (Moved) {
            Editor.MoveItem();
            Editor.FModified = true;
            Host.UpdateStatus();
            // A clip at its new place, and the ones beside the place it left, join new neighbours.
            FitEveryTransition(Editor);
            InitTimesOffset(Editor);
            Host.TimelineRestored();
        }
        if (ToEnd) {
            T.SelectFrame(Frames->Count() - 1, false, true);
        } else {
            Host.SetTimePosition(0);
            T.SelectFrame(0, false, true);
        }
        Host.LoadVideo();
    } catch (...) {
        LogSwallowedException("TMainForm.PopupMenuTimeLineMoveClick");
    }
    // Without a clip moved only the selection and the cursor moved: no undo step.
    Edit.Commit(Moved);
    Host.ResumeItemPreviews();
}

// Takes over what the user did to one clip. Until they are written below, the slide holds the new
// cut, duration and transition while the item holds the old ones; the linked rows are shifted by
// the difference. So the order matters: rows first, then the item's cut or duration, then the
// transition, and the time offsets last. An index below 0 returns without closing the bracket.
void TTimelineBrackets::TimeLineEndChangeFrame(int32_t Index)
{
    if (Index < 0)
        return;
    bool Changed = false;
    try {
        TTimeLineModel &T = *FEditor.StoryBoard;
        TFrameList *Frames = T.FrameList();
        TFrame *Slide = Frames->GetFrame(Index);
        TVideoItem *Item = Slide ? Slide->DataPointer() : nullptr;
        // Caught by this method's own handler: it is logged and the bracket closes with no change.
        if (!Item)
            throw EInvalidOperation(QStringLiteral("No clip at %1").arg(Index));
        auto *Video = Item->TypeItem == 1 ? static_cast<TVideoItemFile *>(Item) : nullptr;
        const bool TimeLineMode = T.Mode() == tlmTimeLine;
        const bool Last = Index == Frames->Count() - 1;
        const double Speed = Item->UpdateVideo.SpeedVideo;
        const int64_t Offset = Item->time_offset_us / 1000;
        bool TransitionMoved = false;
        if (Item->Transition.Duration > 0 && Slide->EffectDuration() == 0)
            FHost.UsageEvent(QStringLiteral("EdRemoveTransitions"), {QStringLiteral("Selected")});

        // An unchanged transition length means the clip's edges may have been dragged; otherwise
        // the branch further down treats the transition itself as dragged. On the storyboard
        // neither branch runs.
        if (TimeLineMode && Slide->EffectDuration() == Item->Transition.Duration) {
            const int32_t L = Slide->CutLeft(), R = Slide->CutRight();
            const int32_t OldL = Slide->FOldCutLeft, OldR = Slide->FOldCutRight;
            if ((L != OldL || R != OldR) && !fCutTmlEndFlag) {
                FHost.UsageEvent(QStringLiteral("EdCut"), {QStringLiteral("TimeLine")});
                fCutTmlEndFlag = true;
            }
            int64_t Start = 0, End = 0, Shift = 0;
            bool Longer = false, Shorter = false;
            int64_t S = Offset;
            // Half of the transition into this clip still belongs to the previous one, so the edit
            // point lies that much later. With an offset of 10000 and a transition of 1000, S is
            // 10500.
            if (Index > 0 && Frames->GetFrame(Index - 1)->DataPointer())
                S += Frames->GetFrame(Index - 1)->DataPointer()->Transition.Duration / 2;
            // The left edge moved inwards. From 0 to 2000 with S at 10500, the stretch 10500 to
            // 12500 goes from the linked rows and what follows moves by -2000.
            if (OldL < L) {
                Start = S;
                End = S + L - OldL;
                Shift = OldL - L;
                Shorter = true;
            } else if (L < OldL) {
                // The left edge moved outwards: Shift is positive and opens room from S on, and
                // nothing is removed.
                Start = S;
                Shift = OldL - L;
                Longer = true;
            }
            // The item still has its length from before the drag here.
            if (R < OldR) {
                End = int64_t(std::trunc(double(Item->GetCutDuration()) / Speed)) + Offset;
                Start = End - (OldR - R);
                if (!Last)
                    End -= Item->Transition.Duration / 2;
                Shift = R - OldR;
                Shorter = true;
            } else if (OldR < R) {
                // The right edge moved outwards, so room opens at the clip's old end less half of
                // its transition. A clip at 10000, 8000 long at normal speed with a transition of
                // 1000 and 500 added, gives Start 17500 and Shift 500.
                Start = int64_t(std::trunc(double(Item->GetCutDuration()) / Slide->Speed())) + Offset -
                        Item->Transition.Duration / 2;
                Shift = R - OldR;
                Longer = true;
            }
            if (Longer)
                MoveLinkedRows(FEditor, Start, Shift);
            // Each linked row first loses the removed stretch and then has its remainder moved by
            // the negative Shift. The deletions get false where DeleteLinkedInterval passes true:
            // closing the gap is left to the move, otherwise it would happen twice.
            if (Shorter) {
                if (FEditor.Links.Layers) {
                    T.DelLayersToTimeInterval(T.LayersList(), int32_t(Start), int32_t(End), false, 0);
                    T.MoveLayers(T.LayersList(), Start, Shift);
                }
                if (FEditor.Links.VideoLayers) {
                    // Video layers need two steps more than the other rows: they are cut to the
                    // interval before the deletion, and their cutting is corrected before they are
                    // moved.
                    FHost.CutVideoLayersToInterval(Start, End);
                    T.DelLayersToTimeInterval(T.VideoLayersList(), int32_t(Start), int32_t(End), false, 0);
                    CorrectVideoLayersCutting(FEditor);
                    T.MoveLayers(T.VideoLayersList(), Start, Shift);
                }
                if (FEditor.Links.Musics) {
                    T.DelTracksToTimeInterval(T.TrackList(), int32_t(Start), int32_t(End), false, 0);
                    T.MoveTracks(T.TrackList(), Start, Shift);
                }
                if (FEditor.Links.Records) {
                    T.DelTracksToTimeInterval(T.RecordsTrackList(), int32_t(Start), int32_t(End), false, 0);
                    T.MoveTracks(T.RecordsTrackList(), Start, Shift);
                }
            }
        } else if (TimeLineMode) {
            TFrame *Next = Frames->GetFrame(Index + 1);
            const int64_t Start = Next && Next->DataPointer() ? Next->DataPointer()->time_offset_us / 1000
                                                              : Item->GetCutDuration() + Offset;
            // A shorter transition overlaps less, so what follows goes later: from 1000 to 400
            // gives a shift of +600. TransitionMoved then keeps the transition step below from
            // moving the rows a second time.
            MoveLinkedRows(FEditor, Start, Item->Transition.Duration - Slide->EffectDuration());
            Changed = true;
            TransitionMoved = true;
        }

        if (Video) {
            if (!TimeLineMode) {
                // The user changed the duration: the cut stays inside the file.
                const int64_t FileMs = Video->FileDuration() / 1000;
                int64_t E = Video->CutBegin + Slide->Duration();
                // For a file of 10000 ms, a cut starting at 4000 and a wanted duration of 8000,
                // the end would be 12000; the start moves back to 2000 and the end becomes 10000.
                // A wanted 12000 starts at 0 and is shortened to 10000.
                if (FileMs < E) {
                    Slide->SetCutLeft(int32_t(std::max<int64_t>(FileMs - Slide->Duration(), 0)));
                    E = std::min<int64_t>(Slide->CutLeft() + Slide->Duration(), FileMs);
                }
                Slide->SetCutRight(int32_t(E));
                Slide->SetDuration(Slide->CutRight() - Slide->CutLeft());
            }
            // Kept because CutBegin is overwritten just below. The clip's preview is queued again
            // only when its beginning moved, not for a new end alone.
            const int64_t OldBegin = Video->CutBegin;
            if (Slide->CutLeft() != Video->CutBegin || Slide->CutRight() != Video->CutEnd)
                Changed = true;
            Video->CutBegin = Slide->CutLeft();
            Video->CutEnd = Slide->CutRight();
            Slide->SetDuration(Slide->CutRight() - Slide->CutLeft());
            if (Slide->CutLeft() != OldBegin)
                FHost.QueueItemPreviews({Index});
        } else {
            // A clip that is not a video has no file to stay inside. On the timeline its length
            // comes from the dragged edges; on the storyboard it is the other way round, and the
            // edges are reset to 0 and the new duration.
            if (TimeLineMode) {
                if (Slide->CutRight() - Slide->CutLeft() != Item->Duration)
                    Changed = true;
                Item->Duration = Slide->CutRight() - Slide->CutLeft();
                Slide->SetDuration(int32_t(Item->Duration));
            } else {
                // A new length set on the storyboard is a change too, worth its undo step.
                if (Item->Duration != Slide->Duration())
                    Changed = true;
                Item->Duration = Slide->Duration();
                Slide->SetCutLeft(0);
                Slide->SetCutRight(Slide->Duration());
            }
            FHost.ItemDurationChanged(Index);
        }

        if (Item->Transition.Index != Slide->EffectIndex())
            Changed = true;
        Item->Transition.Index = Slide->EffectIndex();
        // A transition may take at most half of each of the two clips it joins. One of 3000 ms
        // between clips of 5000 and 4000 is cut to 2500 and then to 2000.
        int32_t D = std::min(Slide->EffectDuration(), Slide->Duration() / 2);
        if (TFrame *Next = Frames->GetFrame(Index + 1))
            D = std::min(D, Next->Duration() / 2);
        if (Item->Transition.Duration != D) {
            // Here the transition changed without being dragged on the timeline, for instance
            // because the clip became too short for it. The rows move from the clip's end by the
            // difference, before the old duration is overwritten.
            if (!TransitionMoved)
                MoveLinkedRows(FEditor,
                               int64_t(std::trunc(double(Item->GetCutDuration()) / Speed)) + Offset -
                                   Item->Transition.Duration / 2,
                               Item->Transition.Duration - D);
            Changed = true;
            Item->Transition.Duration = D;
            // The slide takes the limited value back, so that it and the item agree.
            if (Slide->EffectDuration() != D)
                Slide->SetEffectDuration(D);
        }

        // Everything above worked with the offsets from before the change; from here on they
        // describe the new lengths, which the project's duration and the cursor check below need.
        InitTimesOffset(FEditor);
        // The transition into the clip fits its new length too.
        if (FitTransitionsAroundClip(FEditor, Index))
            Changed = true;
        FHost.UpdateStatus();
        const int64_t Duration = FEditor.GetProjectDuration();
        if (Duration < FHost.TimePosition()) {
            FHost.SetTimePosition(Duration);
            Changed = true;
        }
        FHost.ClipDragEnded(Index);
        FEditor.FModified = true;
    } catch (...) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimeLineEndChangeFrame exception"));
    }
    // Reached after an exception too, with whatever Changed had become by then, so a change made
    // before the failure is still reported.
    CloseBracket(Changed);
}
