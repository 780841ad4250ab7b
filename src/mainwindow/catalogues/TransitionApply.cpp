/*
 * Writes transition indexes into storyboard slides as undoable edits on the project. The entry
 * points open a TEditTransaction before touching a slide, store the index through SetIndex, and
 * hand Commit a flag saying whether something differed; the same flag sets FModified. Dropping on
 * a clip without an overlap goes further: its neighbours are measured, FirstTransitionDuration
 * picks a length, and SetTransitionDuration applies it inside the same transaction.
 */
#include "src/mainwindow/catalogues/TransitionApply.h"

#include "src/mainwindow/editing/StoryboardSlides.h"

#include "src/mainwindow/catalogues/TransitionApplyRules.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/TransitionCommands.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

// Sets both copies; true when either differed.
bool SetIndex(TFrame &Slide, int32_t Index)
{
    // Dereferences the item unchecked, so callers test DataPointer() first.
    TVideoItem &item = *Slide.DataPointer();
    const bool changed = Slide.EffectIndex() != Index || item.Transition.Index != Index;
    Slide.SetEffectIndex(Index);
    item.Transition.Index = Index;
    return changed;
}

// A missing slide, or one without an item, becomes nullopt, which the length rule reads as no
// limit from that side.
std::optional<TTransitionNeighbour> Neighbour(const TProjectVideoEditor &Editor, int32_t Index)
{
    TFrame *slide = SlideAt(Editor, Index);
    if (!slide || !slide->DataPointer())
        return std::nullopt;
    const TVideoItem &item = *slide->DataPointer();
    TTransitionNeighbour n;
    // Both tests must hold for the cut to be used; any other item is measured by its Duration
    // alone.
    if (const auto *file = dynamic_cast<const TVideoItemFile *>(&item); file && item.TypeItem == 1) {
        n.IsVideoFile = true;
        n.CutBegin = file->CutBegin;
        n.CutEnd = file->CutEnd;
    }
    n.Duration = item.Duration;
    return n;
}

} // namespace

bool GiveTransitionToClips(TProjectVideoEditor &Editor, THistoryVEManager *History,
                           const std::vector<int32_t> &Clips, int32_t Index)
{
    TEditTransaction edit(History, thssrtStandard);
    bool changed = false;
    // SetIndex stands left of the || so that it still runs once changed is true; swapped, the
    // clips after the first changed one would be skipped.
    for (const int32_t c : Clips)
        if (TFrame *slide = SlideAt(Editor, c); slide && slide->DataPointer())
            changed = SetIndex(*slide, Index) || changed;
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

bool GiveTransitionToAllClips(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index)
{
    std::vector<int32_t> all;
    for (int32_t i = 0; i < SlideCount(Editor); ++i)
        all.push_back(i);
    return GiveTransitionToClips(Editor, History, all, Index);
}

bool GiveRandomTransitions(TProjectVideoEditor &Editor, THistoryVEManager *History,
                           const std::vector<int32_t> &Tags, std::mt19937 &Rng)
{
    // Drawn before the transaction opens, so an empty draw leaves the history untouched.
    const std::vector<int32_t> drawn = RandomTransitionTags(Tags, SlideCount(Editor), Rng);
    if (drawn.empty())
        return false;
    TEditTransaction edit(History, thssrtStandard);
    bool changed = false;
    for (int32_t i = 0; i < int32_t(drawn.size()); ++i)
        if (TFrame *slide = SlideAt(Editor, i); slide && slide->DataPointer())
            changed = SetIndex(*slide, drawn[size_t(i)]) || changed;
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

bool DropTransitionOnClip(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                          int32_t Index)
{
    TFrame *slide = SlideAt(Editor, Clip);
    if (!slide || !slide->DataPointer())
        return false;
    TEditTransaction edit(History, thssrtStandard);
    bool changed = SetIndex(*slide, Index);
    // A clip that already has an overlap keeps its length and takes just the new index.
    if (slide->EffectDuration() == 0) {
        TVideoItem &item = *slide->DataPointer();
        TFirstTransitionInput in;
        in.CutDuration = item.GetCutDuration();
        in.TimelineSpeed = item.UpdateVideo.SpeedVideo;
        in.Next = Neighbour(Editor, Clip + 1);
        in.Previous = Neighbour(Editor, Clip - 1);
        const TFirstTransition first = FirstTransitionDuration(in);
        // Positive only when In.Next was filled, which means slide Clip + 1 and its item exist, so
        // next needs no null test here.
        if (first.NextClipDuration > 0) {
            TFrame *next = SlideAt(Editor, Clip + 1);
            next->DataPointer()->Duration = first.NextClipDuration;
            next->SetCutLeft(0);
            next->SetCutRight(int32_t(first.NextClipDuration));
            next->SetDuration(int32_t(first.NextClipDuration));
            // Runs after the next clip's new length is stored and before the overlap is set, since
            // both change where later clips start.
            InitTimesOffset(Editor);
            changed = true;
        }
        // The later clips and the linked rows move as far as the overlap grows.
        if (first.Duration > 0 && SetTransitionDuration(Editor, History, Clip, first.Duration))
            changed = true;
    }
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}
