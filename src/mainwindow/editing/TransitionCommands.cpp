/*
 * Changes transition lengths and kinds and adds volume points, working on the project editor
 * without touching the window. A command checks its target first, opens an edit transaction, makes
 * the change and commits, returning whether anything changed so that the caller knows when to
 * refresh. A transition's length is stored both in the frame and in its video item. Linked rows
 * are moved using clip start times and the old length, so rows move before a length is
 * overwritten, or from values saved beforehand, and InitTimesOffset brings the start times up to
 * date at the end.
 */
#include "src/mainwindow/editing/TransitionCommands.h"

#include "src/mainwindow/editing/StoryboardSlides.h"

#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <cmath>
#include <vector>

namespace
{

// The transition after Slide takes Duration; the rows linked to the storyboard keep their place
// next to the clips that follow.
void ShiftAndSet(TProjectVideoEditor &Editor, TFrame &Slide, int32_t Duration)
{
    // The slide must have a video item; callers check this before they call.
    TVideoItem &item = *Slide.DataPointer();
    const int32_t old = Slide.EffectDuration();
    // The rows move first because TransitionCentreTime reads the old length from the item. The
    // shift is old minus new: cutting 2000 to 500 moves the later rows 1500 later, since the clips
    // overlap less.
    if (old != Duration)
        MoveLinkedRows(Editor, TransitionCentreTime(item), int64_t(old) - Duration);
    Slide.SetEffectDuration(Duration);
    item.Transition.Duration = Duration;
}

// Two entries per clip, the item's length and the frame's, so a change in either shows when two
// snapshots are compared. A clip without an item adds 0 in its place.
std::vector<int32_t> Durations(const TProjectVideoEditor &Editor)
{
    std::vector<int32_t> r;
    for (int32_t j = 0; j < SlideCount(Editor); ++j) {
        const TFrame *slide = SlideAt(Editor, j);
        r.push_back(slide->DataPointer() ? slide->DataPointer()->Transition.Duration : 0);
        r.push_back(slide->EffectDuration());
    }
    return r;
}

} // namespace

int64_t TransitionCentreTime(const TVideoItem &Item)
{
    // A cut of 10000 at speed 2 plays for 5000. With a start of 3000000 microseconds the clip ends
    // at 8000, and a transition of 1000 puts the middle at 7500. The start time must be up to date
    // and the speed not zero.
    return int64_t(std::trunc(double(Item.GetCutDuration()) / Item.UpdateVideo.SpeedVideo)) +
           Item.time_offset_us / 1000 - Item.Transition.Duration / 2;
}

bool TransitionDurationFits(const TProjectVideoEditor &Editor, int32_t Index, int32_t DurationMs)
{
    const TFrame *slide = SlideAt(Editor, Index);
    // Halves round down, so next to a clip of 3001 a transition of 1500 fits and 1501 does not.
    // The last clip is limited only by its own half.
    if (!slide || DurationMs > slide->Duration() / 2)
        return false;
    const TFrame *next = SlideAt(Editor, Index + 1);
    return !next || DurationMs <= next->Duration() / 2;
}

bool SetTransitionDuration(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index,
                           int32_t DurationMs)
{
    // Every refusal, including a length equal to the present one, comes before the transaction
    // opens, so none leaves an undo step.
    TFrame *slide = SlideAt(Editor, Index);
    if (!slide || !slide->DataPointer() || DurationMs < 0 ||
        !TransitionDurationFits(Editor, Index, DurationMs) || slide->EffectDuration() == DurationMs)
        return false;
    TEditTransaction edit(History, thssrtStandard);
    ShiftAndSet(Editor, *slide, DurationMs);
    // Start times of later clips depend on this length, so they are worked out after it is set.
    InitTimesOffset(Editor);
    Editor.FModified = true;
    edit.Commit();
    return true;
}

bool CopyTransitionKind(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index)
{
    TFrame *source = SlideAt(Editor, Index);
    if (!source || !source->DataPointer() || SlideCount(Editor) < 2)
        return false;
    TEditTransaction edit(History, thssrtStandard);
    bool changed = false;
    for (int32_t j = 0; j < SlideCount(Editor); ++j) {
        TFrame *slide = SlideAt(Editor, j);
        if (j == Index || !slide->DataPointer())
            continue;
        TVideoItem &item = *slide->DataPointer();
        // The comparison comes before the two assignments and keeps an earlier true, so one
        // differing clip is enough to keep the undo step. No length changes here, so no rows move
        // and no start times are recalculated.
        changed = changed || slide->EffectIndex() != source->EffectIndex() ||
                  item.Transition.Index != source->DataPointer()->Transition.Index;
        slide->SetEffectIndex(source->EffectIndex());
        item.Transition.Index = source->DataPointer()->Transition.Index;
    }
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

bool CopyTransitionLength(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index)
{
    TFrame *source = SlideAt(Editor, Index);
    if (!source || !source->DataPointer())
        return false;
    const int32_t duration = source->EffectDuration();
    // The centres saved below are built from the start times, so these are refreshed first.
    InitTimesOffset(Editor);
    const int32_t count = SlideCount(Editor);
    // Old lengths and centres are saved for each clip before anything changes; the row moves at
    // the end need both. Clips without an item keep 0.
    std::vector<int32_t> old(size_t(count), 0);
    std::vector<int64_t> centre(size_t(count), 0);
    for (int32_t j = 0; j < count; ++j)
        if (const TVideoItem *item = SlideAt(Editor, j)->DataPointer()) {
            old[size_t(j)] = item->Transition.Duration;
            centre[size_t(j)] = TransitionCentreTime(*item);
        }
    const std::vector<int32_t> before = Durations(Editor);
    TEditTransaction edit(History, thssrtStandard);
    {
        // The lengths first, each copied one held to half of the clips around it as every other
        // length is; the rows stay put until the lengths are known.
        const TRowLinks links = Editor.Links;
        Editor.Links = TRowLinks{false, false, false, false};
        // The destructor puts the links back when the block ends, also if an exception leaves it
        // early, so the editor is not left with its rows unlinked.
        struct TRestore {
            TProjectVideoEditor &E;
            TRowLinks L;
            ~TRestore() { E.Links = L; }
        } restore{Editor, links};
        for (int32_t j = 0; j < count; ++j)
            if (j != Index && SlideAt(Editor, j)->DataPointer())
                SlideAt(Editor, j)->SetEffectDuration(duration);
        // This pass covers every clip, the source included, and starts once all the lengths are
        // set.
        for (int32_t j = count - 1; j >= 0; --j)
            CorrectEffectDuration(Editor, j);
    }
    // Then the linked rows, from the last clip back so that the earlier middles stay valid.
    for (int32_t j = count - 1; j >= 0; --j)
        if (const TVideoItem *item = SlideAt(Editor, j)->DataPointer())
            if (item->Transition.Duration != old[size_t(j)])
                MoveLinkedRows(Editor, centre[size_t(j)],
                               int64_t(old[size_t(j)]) - item->Transition.Duration);
    InitTimesOffset(Editor);
    // The result is compared with the snapshot because a copied length may be cut back to what was
    // there. If 2000 is copied beside a clip of 3000 whose transition is already 1500, it is held
    // to 1500 and nothing has changed.
    const bool changed = Durations(Editor) != before;
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

bool DeleteTransition(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index)
{
    TFrame *slide = SlideAt(Editor, Index);
    // Only when both stored lengths are zero is there nothing to delete; a length left in just one
    // of them is still cleared.
    if (!slide || !slide->DataPointer() ||
        (slide->EffectDuration() == 0 && slide->DataPointer()->Transition.Duration == 0))
        return false;
    TEditTransaction edit(History, thssrtStandard);
    ShiftAndSet(Editor, *slide, 0);
    InitTimesOffset(Editor);
    Editor.FModified = true;
    edit.Commit();
    return true;
}

bool DeleteAllTransitions(TProjectVideoEditor &Editor, THistoryVEManager *History)
{
    TEditTransaction edit(History, thssrtStandard);
    bool changed = false;
    // From the last clip back: the start times of the clips before stay valid.
    for (int32_t j = SlideCount(Editor) - 1; j >= 0; --j) {
        TFrame *slide = SlideAt(Editor, j);
        // Clips without an item are skipped because ShiftAndSet needs one, and those without a
        // transition have no rows to move.
        if (!slide->DataPointer() || slide->DataPointer()->Transition.Duration == 0)
            continue;
        ShiftAndSet(Editor, *slide, 0);
        changed = true;
    }
    InitTimesOffset(Editor);
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

bool AddClipVolumePoint(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip, int64_t TimeMs)
{
    // A missing clip or one without a volume envelope is refused before an undo step is opened.
    TFrame *slide = SlideAt(Editor, Clip);
    if (!slide || !slide->VolumeMapControl())
        return false;
    TEditTransaction edit(History, hssrtOnlyFrameTrack);
    slide->VolumeMapControl()->AddDefPoint(TimeMs);
    Editor.FModified = true;
    edit.Commit();
    return true;
}

bool AddVideoLayerVolumePoint(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer,
                              int64_t TimeMs)
{
    // The storyboard is checked here, before it is dereferenced below for the selection.
    TVideoLayerTrack *track =
        Editor.StoryBoard ? Editor.StoryBoard->VideoLayersList()->GetVideoLayer(Layer) : nullptr;
    if (!track || !track->VolumeMapControl())
        return false;
    TEditTransaction edit(History, hssrtOnlyLayers);
    track->VolumeMapControl()->AddDefPoint(TimeMs);
    Editor.FModified = true;
    TTimeLineModel &model = *Editor.StoryBoard;
    // Clips, layers and tracks are deselected first, so that the layer with the new point is the
    // only one of them selected. This happens before the commit, inside the same transaction.
    model.DeselectAll(-1);
    model.DeselectLayers(-1);
    model.DeselectTracks();
    model.SelectVideoLayer(Layer);
    edit.Commit();
    return true;
}
