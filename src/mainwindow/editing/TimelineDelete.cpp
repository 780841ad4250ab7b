#include "src/mainwindow/editing/TimelineDelete.h"

#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

// One undo step around Change; the history is unlocked and the buttons refreshed whatever happens.
template <class F>
void Bracket(THistoryVEManager &History, TEditingHost &Host, THistoryVERecordType Kind, F Change)
{
    History.AddRecord(Kind);
    History.Lock();
    struct TClose {
        THistoryVEManager &H;
        TEditingHost &E;
        ~TClose()
        {
            H.Unlock();
            E.UndoRedoEnabled(H.UndoActive(), H.RedoActive());
        }
    } close{History, Host};
    Change();
}

} // namespace

bool TimeLineDeleteSelectedTransitions(TProjectVideoEditor &Editor, THistoryVEManager &History,
                                       TEditingHost &Host)
{
    if (!Editor.StoryBoard || Editor.StoryBoard->IsTransitionSelect() <= 0)
        return false;
    TFrameList *Frames = Editor.StoryBoard->FrameList();
    Bracket(History, Host, thssrtStandard, [&] {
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
    });
    Host.TimelineRestored();
    Host.UpdateStatus();
    return true;
}

bool DeleteSelectedTracks(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host)
{
    if (!Editor.StoryBoard)
        return false;
    TTimeLineModel &T = *Editor.StoryBoard;
    TTrackList *Row = T.IsTracksSelect() > 0    ? T.TrackList()
                      : T.IsRecordsSelect() > 0 ? T.RecordsTrackList()
                                                : nullptr;
    if (!Row)
        return false;
    Host.SetTimelineBusy(true);
    Host.PrepareVYQUpdate();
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
    Bracket(History, Host, hssrtOnlyTracks, [&] {
        for (int32_t i = Row->Count() - 1; i >= 0; --i)
            if (Row->GetTrack(i)->Select())
                Row->DelTrack(i, true);
        Host.CloseOptionsPanel();
        Editor.FModified = true;
    });
    return true;
}

bool DeleteSelectedLayerTracks(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host)
{
    if (!Editor.StoryBoard ||
        (Editor.StoryBoard->IsLayersSelect() <= 0 && Editor.StoryBoard->IsVideoLayersSelect() <= 0))
        return false;
    Bracket(History, Host, hssrtOnlyLayers, [&] {
        if (TimeLineDeleteSelectedLayers(Editor, Host)) {
            Host.SaveTemplate();
            Editor.FModified = true;
        }
    });
    return true;
}
