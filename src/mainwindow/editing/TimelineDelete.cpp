/*
 * Deletes the selected transitions, sound tracks or layer tracks, one kind per call. Each function
 * first looks at the selection and answers false, without opening a transaction, when there is
 * nothing of its kind, so a caller can try one after another. The edits then run inside a
 * TEditTransaction that ends with Commit, which makes a call one undo step. The host is the link
 * to the window: it refreshes the timeline and the status once the model has changed.
 */
#include "src/mainwindow/editing/TimelineDelete.h"

#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

bool TimeLineDeleteSelectedTransitions(TProjectVideoEditor &Editor, THistoryVEManager &History,
                                       TEditingHost &Host)
{
    if (!Editor.StoryBoard || Editor.StoryBoard->IsTransitionSelect() <= 0)
        return false;
    TFrameList *Frames = Editor.StoryBoard->FrameList();
    {
        // The block closes the transaction before the host redraws the timeline.
        TEditTransaction Edit(&History, thssrtStandard);
        for (int32_t i = 0; i < Frames->Count(); ++i) {
            TFrame *Slide = Frames->GetFrame(i);
            if (!Slide->SelectEffect())
                continue;
            Slide->SetSelectEffect(false);
            Slide->SetEffectDuration(0);
            // Moves what follows later by the old overlap and clears the item's transition.
            CorrectEffectDuration(Editor, i);
            // Clip start times follow each removal: the next one reads its neighbour's.
            InitTimesOffset(Editor);
        }
        Editor.FModified = true;
        Edit.Commit();
    }
    Host.TimelineRestored();
    Host.UpdateStatus();
    return true;
}

bool DeleteSelectedTracks(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host)
{
    if (!Editor.StoryBoard)
        return false;
    TTimeLineModel &T = *Editor.StoryBoard;
    // Music comes before voice: with tracks of both kinds selected, one call removes the music and
    // leaves the voice tracks.
    TTrackList *Row = T.IsTracksSelect() > 0    ? T.TrackList()
                      : T.IsRecordsSelect() > 0 ? T.RecordsTrackList()
                                                : nullptr;
    if (!Row)
        return false;
    Host.SetTimelineBusy(true);
    Host.PrepareVYQUpdate();
    // Declared before the transaction and so destroyed after it: the window is refreshed once the
    // undo step is closed, also when a deletion throws.
    struct TEnd {
        TProjectVideoEditor &Editor;
        TEditingHost &Host;
        ~TEnd()
        {
            Host.VYQUpdated();
            Host.SetTimelineBusy(false);
            InitTimesOffset(Editor);
            Editor.StoryBoard->DeselectTracks();
            Host.TimelineRestored();
        }
    } end{Editor, Host};
    TEditTransaction Edit(&History, hssrtOnlyTracks);
    // Runs from the last track down, since a deletion shifts the tracks behind it. Going upwards,
    // deleting track 1 would move track 2 into its place and skip it.
    for (int32_t i = Row->Count() - 1; i >= 0; --i)
        if (Row->GetTrack(i)->Select())
            Row->DelTrack(i, true);
    Host.CloseOptionsPanel();
    Editor.FModified = true;
    Edit.Commit();
    return true;
}

bool DeleteSelectedLayerTracks(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host)
{
    if (!Editor.StoryBoard ||
        (Editor.StoryBoard->IsLayersSelect() <= 0 && Editor.StoryBoard->IsVideoLayersSelect() <= 0))
        return false;
    TEditTransaction Edit(&History, hssrtOnlyLayers);
    const bool Deleted = TimeLineDeleteSelectedLayers(Editor, Host);
    if (Deleted) {
        Host.SaveTemplate();
        Editor.FModified = true;
    }
    // The transaction is told whether anything was deleted. The result is true either way, because
    // a selection was there.
    Edit.Commit(Deleted);
    return true;
}
