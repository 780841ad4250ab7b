/*
 * Holds the lists of a time line (slides, layers, video layers, music tracks, records) and keeps
 * selection, order, levels and times consistent as items are added, moved or deleted. The view is
 * reached through optional events: methods change the lists and then ask for a repaint or a scroll
 * bar update, while the helpers that shift layers and tracks in time leave that to their caller.
 * Selection lives in the items and in the last selected index of their list, so both have to
 * change together. When slide time is removed, inserted or rescaled, layers and tracks are
 * trimmed, shifted or moved to another level to follow it. For larger edits, items are taken out
 * with the Extract functions and put back with the BackMove functions, which hand ownership over
 * and resolve overlaps.
 */
#include "src/timeline/TimeLineModel.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Holds a list event back for the lifetime of the guard.
class THoldEvent
{
public:
    // The event is emptied on construction, so code that tests it before calling finds no handler.
    // The guard keeps a reference, so the event must outlive it; an assignment made to the event
    // in the meantime is overwritten when the saved handler returns.
    explicit THoldEvent(TNotifyEvent &event) : FEvent(event), FSaved(std::exchange(event, nullptr)) {}
    // Runs on an exception too, so a failing setter cannot leave the event without its handler.
    ~THoldEvent() { FEvent = std::move(FSaved); }
    THoldEvent(const THoldEvent &) = delete;
    THoldEvent &operator=(const THoldEvent &) = delete;

private:
    TNotifyEvent &FEvent;
    TNotifyEvent FSaved;
};

// The divisor for a slide's cut. Zero, negative, infinite and NaN speeds count as 1, which keeps
// the division in DelLayersToFrame finite.
double SlideSpeed(const TFrame *f)
{
    return std::isfinite(f->Speed()) && f->Speed() > 0 ? double(f->Speed()) : 1.0;
}
} // namespace

TTimeLineModel::TTimeLineModel()
    : FFrameList(std::make_unique<TFrameList>()), FLayersList(std::make_unique<TlayersList>(this)),
      FVideoLayersList(std::make_unique<TlayersList>(this)), FTrackList(std::make_unique<TTrackList>()),
      FRecordsTrackList(std::make_unique<TTrackList>())
{
    // TTrackList starts with faders enabled; the records list is the one that has them off.
    FRecordsTrackList->SetFadersEnabled(false);
}

// Defined here, where the list types are complete, because unique_ptr needs the full type to
// delete its object.
TTimeLineModel::~TTimeLineModel() = default;

// The current slide is not stored in the model: reading and writing both go to the last selected
// index of the slide list, where -1 means none.
int32_t TTimeLineModel::FrameIndex() const
{
    return FFrameList->LastSelectIndex();
}

void TTimeLineModel::SetFrameIndex(int32_t v)
{
    FFrameList->SetLastSelectIndex(v);
}

// Without a handler this does nothing, so the model also works with no view attached. The same
// holds for the other notifications below.
void TTimeLineModel::Repaint(bool CheckTime)
{
    if (OnInvalidate)
        OnInvalidate(CheckTime);
}

void TTimeLineModel::UpdateHorizScrollBar()
{
    if (OnUpdateHorizScrollBar)
        OnUpdateHorizScrollBar(this);
}

void TTimeLineModel::UpdateVertScrollBar()
{
    if (OnUpdateVertScrollBar)
        OnUpdateVertScrollBar(this);
}

void TTimeLineModel::CloseEditor()
{
    if (OnCloseEditor)
        OnCloseEditor(this);
}

// Index counts within List, so the handler needs both to know which item is meant.
void TTimeLineModel::ScrollTo(TObject *List, int32_t Index)
{
    if (OnScrollToItem)
        OnScrollToItem(List, Index);
}

// ---- selection

void TTimeLineModel::ViewSelectFrame(int32_t Index, bool CallEvent, bool MoveToFrame)
{
    // The list must not be empty: with a count of 0 the upper bound would be -1, below the lower
    // one, and std::clamp is undefined for that. SelectFrame and SelectEffect test the count
    // first.
    Index = std::clamp(Index, 0, FFrameList->Count() - 1);
    // The time-scale view unselects the other slides quietly; the storyboard lets them report.
    if (FLockDeselectAll) {
    } else if (FMode == tlmTimeLine) {
        // The guard ends with this block, so the newly selected slide below can still report
        // through its own event.
        THoldEvent hold(FFrameList->OnUnSelect);
        DeselectAll(Index);
    } else {
        DeselectAll(Index);
    }
    TFrame *frame = FFrameList->GetFrame(Index);
    if (CallEvent) {
        // Switching off first gives the next call a real change from unselected to selected, even
        // when the slide was selected already.
        frame->SetSelect(false);
        frame->SetSelect(true);
        if (FMode == tlmTimeLine)
            Repaint(false);
    } else {
        // Here the selection is made without telling the OnSelect handler; the event is back in
        // place before OnFrameAnchor is raised.
        THoldEvent hold(FFrameList->OnSelect);
        frame->SetSelect(true);
    }
    if (OnFrameAnchor)
        OnFrameAnchor(Index);
    if (MoveToFrame)
        ScrollTo(FFrameList.get(), Index);
}

// Index may lie outside the list, as ViewSelectFrame clamps it; with no slides the last index
// becomes -1 instead. Track selection is dropped in both cases, while layer selection is not
// touched here.
void TTimeLineModel::SelectFrame(int32_t Index, bool CallEvent, bool MoveToFrame)
{
    if (FFrameList->Count() == 0) {
        FFrameList->SetLastSelectIndex(-1);
    } else {
        ViewSelectFrame(Index, CallEvent, MoveToFrame);
    }
    DeselectTracks();
    Repaint();
}

// Differs from SelectFrame in that the view is scrolled to the slide without the caller asking for
// it.
void TTimeLineModel::SelectEffect(int32_t Index, bool CallEvent)
{
    if (FFrameList->Count() == 0) {
        FFrameList->SetLastSelectIndex(-1);
    } else {
        ViewSelectFrame(Index, CallEvent, true);
    }
    DeselectTracks();
    Repaint();
}

void TTimeLineModel::ViewSelectItem(TlayersList *Layers, TTrackList *Tracks, int32_t Index,
                                    bool DeselectLayerLists)
{
    // One of Layers and Tracks must be given, as the track list is used unchecked when Layers is
    // null. If both are given, Layers wins.
    const int32_t count = Layers ? Layers->Count() : Tracks->Count();
    if (count == 0)
        return;
    // Out of range indices go to the nearest end: with 3 items, 7 selects item 2 and -1 selects
    // item 0. The empty list has returned above, so the bounds are in order.
    Index = std::clamp(Index, 0, count - 1);
    DeselectAll(-1);
    // For tracks the -1 spares no layer. For a layer, the index is spared in the plain and the
    // video list alike; SelectOnly has already cleared both by then.
    if (DeselectLayerLists)
        DeselectLayers(Layers ? Index : -1);
    DeselectTracks();
    if (Layers) {
        Layers->GetLayer(Index)->SetSelect(true);
        ScrollTo(Layers, Index);
    } else {
        Tracks->GetTrack(Index)->SetSelect(true);
        ScrollTo(Tracks, Index);
    }
}

// Clears every selection, then selects item Index of one list (nothing when there are no slides).
void TTimeLineModel::SelectOnly(TlayersList *Layers, TTrackList *Tracks, int32_t Index)
{
    DeselectAll(-1);
    DeselectLayers(-1);
    DeselectTracks();
    if (FFrameList->Count() == 0)
        FFrameList->SetLastSelectIndex(-1);
    else
        ViewSelectItem(Layers, Tracks, Index, true);
    Repaint();
}

void TTimeLineModel::SelectLayer(int32_t Index)
{
    SelectOnly(FLayersList.get(), nullptr, Index);
}

void TTimeLineModel::SelectVideoLayer(int32_t Index)
{
    SelectOnly(FVideoLayersList.get(), nullptr, Index);
}

void TTimeLineModel::SelectMusic(int32_t Index)
{
    SelectOnly(nullptr, FTrackList.get(), Index);
}

void TTimeLineModel::SelectRecord(int32_t Index)
{
    DeselectAll(-1);
    DeselectLayers(-1);
    DeselectTracks();
    if (FFrameList->Count() == 0) {
        FFrameList->SetLastSelectIndex(-1);
    } else if (FRecordsTrackList->Count() > 0) {
        // Records are always selected the time-scale way, whatever the mode: only slides are
        // deselected before.
        const int32_t index = std::clamp(Index, 0, FRecordsTrackList->Count() - 1);
        DeselectAll(-1);
        FRecordsTrackList->GetTrack(index)->SetSelect(true);
        ScrollTo(FRecordsTrackList.get(), index);
    }
    Repaint();
}

// Selects slides only; layers, tracks and the last selected index are not changed here. The result
// tells whether there are slides at all, not whether the selection changed.
bool TTimeLineModel::SelectAll()
{
    for (int32_t i = 0; i < FFrameList->Count(); ++i)
        FFrameList->GetFrame(i)->SetSelect(true);
    Repaint();
    return FFrameList->Count() > 0;
}

// IgnoreIndex names a slide to leave as it is. The value -1 spares none and also resets the
// current slide; with another value the last selected index stays, which ViewSelectFrame uses
// while it changes slides. The result again tells only whether slides exist.
bool TTimeLineModel::DeselectAll(int32_t IgnoreIndex)
{
    for (int32_t i = 0; i < FFrameList->Count(); ++i) {
        if (i != IgnoreIndex)
            FFrameList->GetFrame(i)->SetSelect(false);
    }
    if (IgnoreIndex == -1)
        SetFrameIndex(-1);
    Repaint();
    return FFrameList->Count() > 0;
}

// The last selected index is reset even when the layer at IgnoreIndex stays selected, so a caller
// that spares a layer must not expect the index to point at it. SetSelect is called only on layers
// that are selected, so the others see no needless call.
void TTimeLineModel::LayersDeselect(int32_t IgnoreIndex)
{
    for (int32_t i = 0; i < FLayersList->Count(); ++i) {
        TLayerTrack *layer = FLayersList->GetLayer(i);
        if (i != IgnoreIndex && layer->Select())
            layer->SetSelect(false);
    }
    FLayersList->SetLastSelectIndex(-1);
}

void TTimeLineModel::DeselectVideoLayers(int32_t IgnoreIndex)
{
    for (int32_t i = 0; i < FVideoLayersList->Count(); ++i) {
        TLayerTrack *layer = FVideoLayersList->GetLayer(i);
        if (i != IgnoreIndex && layer->Select())
            layer->SetSelect(false);
    }
    FVideoLayersList->SetLastSelectIndex(-1);
}

// One index is applied to both lists, so a value other than -1 spares the layer at that place in
// each of them.
void TTimeLineModel::DeselectLayers(int32_t IgnoreIndex)
{
    LayersDeselect(IgnoreIndex);
    DeselectVideoLayers(IgnoreIndex);
}

void TTimeLineModel::DeselectTracks()
{
    // An exception ends the loop at once: tracks not reached yet keep their selection and the two
    // index resets are skipped, but the caller goes on.
    try {
        for (TTrackList *list : {FTrackList.get(), FRecordsTrackList.get()}) {
            for (const auto &track : list->List()) {
                if (track->Select())
                    track->SetSelect(false);
            }
        }
        FTrackList->SetLastSelectIndex(-1);
        FRecordsTrackList->SetLastSelectIndex(-1);
    } catch (...) {
        // A failing handler must not break the selection change that called this.
        LogSwallowedException("TTimeLineModel.DeselectTracks");
    }
}

// Returns the number of selected slides, not a flag; MoveSelection compares it with 1 and with the
// slide count. The other Is...Select methods return counts in the same way.
int32_t TTimeLineModel::IsSelect() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < FFrameList->Count(); ++i)
        n += FFrameList->GetFrame(i)->Select() ? 1 : 0;
    return n;
}

int32_t TTimeLineModel::IsTransitionSelect() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < FFrameList->Count(); ++i)
        n += FFrameList->GetFrame(i)->SelectEffect() ? 1 : 0;
    return n;
}

namespace
{
int32_t CountSelected(const TlayersList &list)
{
    return static_cast<int32_t>(
        std::count_if(list.List().begin(), list.List().end(), [](const auto &l) { return l->Select(); }));
}
} // namespace

int32_t TTimeLineModel::IsLayersSelect() const
{
    return CountSelected(*FLayersList);
}

int32_t TTimeLineModel::IsVideoLayersSelect() const
{
    return CountSelected(*FVideoLayersList);
}

int32_t TTimeLineModel::IsTracksSelect() const
{
    return IsTrackListSelect(FTrackList.get());
}

int32_t TTimeLineModel::IsRecordsSelect() const
{
    return IsTrackListSelect(FRecordsTrackList.get());
}

int32_t TTimeLineModel::IsTrackListSelect(const TTrackList *TrackList) const
{
    // A null list counts as one with nothing selected.
    if (!TrackList)
        return 0;
    return static_cast<int32_t>(std::count_if(TrackList->List().begin(), TrackList->List().end(),
                                              [](const auto &t) { return t->Select(); }));
}

// Goes by list order, so this is the leftmost selected slide and not the one selected last.
TFrame *TTimeLineModel::FirstSelectFrame() const
{
    for (int32_t i = 0; i < FFrameList->Count(); ++i) {
        if (FFrameList->GetFrame(i)->Select())
            return FFrameList->GetFrame(i);
    }
    return nullptr;
}

// Plain layers come before video layers; a selected video layer is found only when no plain layer
// is selected.
TLayerTrack *TTimeLineModel::FirstSelectLayer() const
{
    for (const auto &l : FLayersList->List()) {
        if (l->Select())
            return l.get();
    }
    return FirstSelectVideoLayer();
}

TVideoLayerTrack *TTimeLineModel::FirstSelectVideoLayer() const
{
    for (const auto &l : FVideoLayersList->List()) {
        // The search stops at the first selected layer. Should that layer not be a
        // TVideoLayerTrack, the cast gives null and later layers are not looked at.
        if (l->Select())
            return dynamic_cast<TVideoLayerTrack *>(l.get());
    }
    return nullptr;
}

void TTimeLineModel::ScrollToFrame(int32_t Index)
{
    if (FFrameList->Count() > 0)
        ScrollTo(FFrameList.get(), Index);
}

// ---- slides

TFrame *TTimeLineModel::AddEmptyFrame()
{
    // Adds the slide without a repaint or scroll bar update, unlike AddFrame, so a caller that
    // fills the slide afterwards has to refresh the view itself. InsertEmptyFrame works the same
    // way.
    return FFrameList->GetFrame(FFrameList->AddEmptyFrame());
}

int32_t TTimeLineModel::AddFrame(TFrame *Frame)
{
    const int32_t result = FFrameList->AddFrame(Frame);
    Repaint();
    UpdateHorizScrollBar();
    return result;
}

TFrame *TTimeLineModel::InsertEmptyFrame(int32_t Index)
{
    return FFrameList->GetFrame(FFrameList->InsertEmptyFrame(Index));
}

int32_t TTimeLineModel::InsertFrame(int32_t Index, TFrame *Frame)
{
    const int32_t result = FFrameList->InsertFrame(Index, Frame);
    Repaint();
    UpdateHorizScrollBar();
    return result;
}

// The editor is closed first, before the slide it may be showing goes away. The slide is looked up
// while it still exists; one that is not in the list gives a negative index, which leaves the last
// selected index alone.
bool TTimeLineModel::DelFrame(TFrame *Frame)
{
    CloseEditor();
    const int32_t index = FFrameList->IndexOf(Frame);
    if (index >= 0 && FFrameList->LastSelectIndex() == index)
        FFrameList->SetLastSelectIndex(-1);
    const bool result = FFrameList->DelFrame(index);
    UpdateHorizScrollBar();
    Repaint();
    return result;
}

bool TTimeLineModel::DelFrame(int32_t Index)
{
    CloseEditor();
    const bool result = FFrameList->DelFrame(Index);
    if (result) {
        // Keeps the last selected index on its slide: with 4 selected last, deleting slide 2 makes
        // it 3, deleting slide 4 makes it -1, and deleting slide 6 changes nothing.
        const int32_t last = FFrameList->LastSelectIndex();
        if (last == Index)
            FFrameList->SetLastSelectIndex(-1);
        else if (last > Index)
            FFrameList->SetLastSelectIndex(last - 1);
        UpdateHorizScrollBar();
        Repaint();
    }
    return result;
}

// Deletes the selected slides; it does not merely unselect them. The last selected index is
// dropped beforehand because the deletions shift the positions.
bool TTimeLineModel::ClearSelection()
{
    CloseEditor();
    FFrameList->SetLastSelectIndex(-1);
    bool deleted = false;
    // Runs from the end so that a deletion moves only slides already visited.
    for (int32_t i = FFrameList->Count() - 1; i >= 0; --i) {
        // DelFrame stands on the left of the || so that it runs for each selected slide; the other
        // way round, the first success would stop further deletions.
        if (FFrameList->GetFrame(i)->Select())
            deleted = FFrameList->DelFrame(i) || deleted;
    }
    Repaint();
    UpdateVertScrollBar();
    UpdateHorizScrollBar();
    return deleted;
}

bool TTimeLineModel::Clear()
{
    CloseEditor();
    // Read before the lists are emptied, since the result reports whether there was something to
    // clear.
    const bool hadSlides = FFrameList->Count() > 0;
    FFrameList->SetLastSelectIndex(-1);
    FFrameList->Clear();
    FLayersList->Clear();
    FVideoLayersList->Clear();
    // The two flags of Clear differ between the lists: the second is set only for the records
    // list.
    FTrackList->Clear(true, false);
    FRecordsTrackList->Clear(true, true);
    UpdateHorizScrollBar();
    UpdateVertScrollBar();
    Repaint();
    return hadSlides;
}

// The event is raised before the move, while both indices still describe the old order. With
// UpdateComponent false the caller refreshes the view, which saves repaints in a series of moves.
bool TTimeLineModel::MoveFrame(int32_t OldIndex, int32_t NewIndex, bool UpdateComponent)
{
    if (OnBeforeMoveFrame)
        OnBeforeMoveFrame(this, OldIndex, NewIndex);
    const bool result = FFrameList->MoveFrame(OldIndex, NewIndex);
    if (UpdateComponent) {
        Repaint();
        UpdateHorizScrollBar();
    }
    return result;
}

// One step of MoveSelection: it raises the same event as MoveFrame but leaves the refresh to the
// end of the whole move.
void TTimeLineModel::MoveOneFrame(int32_t From, int32_t To)
{
    if (OnBeforeMoveFrame)
        OnBeforeMoveFrame(this, From, To);
    FFrameList->MoveFrame(From, To);
}

// OldIndex is the grabbed slide and NewIndex its target. A single selected slide is moved
// directly, and when all slides are selected there is nothing to reorder. Otherwise the selection
// is first gathered into one block around the grabbed slide and then carried over slide by slide.
bool TTimeLineModel::MoveSelection(int32_t OldIndex, int32_t NewIndex)
{
    const int32_t count = FFrameList->Count();
    const int32_t selected = IsSelect();
    const auto isSelected = [&](int32_t i) { return FFrameList->GetFrame(i)->Select(); };

    if (selected == 1) {
        MoveOneFrame(OldIndex, NewIndex);
    } else if (selected != count) {
        // Gather the selection around the grabbed slide.
        int32_t p = OldIndex - 1;
        // Scans outwards from the grabbed slide; p is the next free place on its left and q below
        // the one on its right. With slides 0, 3 and 5 of six selected and 3 grabbed, slide 0 goes
        // to 2 and slide 5 to 4, so the block fills 2 to 4. Positions not scanned yet are not
        // shifted by these moves.
        for (int32_t i = OldIndex - 1; i >= 0; --i) {
            if (isSelected(i)) {
                MoveOneFrame(i, p);
                --p;
            }
        }
        int32_t q = OldIndex + 1;
        for (int32_t i = OldIndex + 1; i < count; ++i) {
            if (isSelected(i)) {
                MoveOneFrame(i, q);
                ++q;
            }
        }
        // Numbers of selected slides on either side of the grabbed one. In the example p ends at 1
        // and q at 5, so both are 1.
        const int32_t before = OldIndex - p - 1;
        const int32_t after = q - OldIndex - 1;

        int32_t d = NewIndex - OldIndex;
        if (NewIndex + after >= count)
            d += NewIndex + after - count - 1;
        if (NewIndex - before < 0)
            d += before - NewIndex;

        int32_t n = NewIndex;
        // Only the sign of d matters: it picks the end of the block to start from. Going left, the
        // first selected slide takes NewIndex and the rest follow: a block at 2 to 4 moved to 0
        // goes 2 to 0, 3 to 1, 4 to 2.
        if (d < 0) {
            n = std::max(n, 0);
            for (int32_t i = 0; i < count; ++i) {
                if (isSelected(i)) {
                    MoveOneFrame(i, n);
                    ++n;
                }
            }
        } else {
            n = std::min(n, count - 1);
            // Going right works from the last slide down, so the slides still to be moved keep
            // their positions: a block at 2 to 4 of six slides moved to 5 goes 4 to 5, 3 to 4, 2
            // to 3.
            for (int32_t i = count - 1; i >= 0; --i) {
                if (isSelected(i)) {
                    MoveOneFrame(i, n);
                    --n;
                }
            }
        }
    }
    Repaint();
    UpdateHorizScrollBar();
    return false;
}

// Gives the time at which a slide starts, taken at the middle of the transition from the slide
// before. Neighbours overlap during a transition, so half of it comes off each of them. With
// durations of 5000 and transitions of 1000, slide 0 adds 4500 and slide 1 adds 4000, so slide 2
// starts at 8500.
double TTimeLineModel::GetPreviusDuration(const TFrame *Frame) const
{
    const int32_t n = FFrameList->IndexOf(Frame);
    // The first slide starts at 0; a slide that is not in the list gives 0 as well, so callers
    // that must tell the two apart have to check the index themselves.
    if (n <= 0)
        return 0;
    double result = 0;
    for (int32_t i = 0; i < n; ++i) {
        const TFrame *f = FFrameList->GetFrame(i);
        double len = f->Duration();
        if (i == 0) {
            if (FFrameList->Count() > 1)
                len -= f->EffectDuration() / 2.0;
        } else {
            len -= FFrameList->GetFrame(i - 1)->EffectDuration() / 2.0 + f->EffectDuration() / 2.0;
        }
        result += len;
    }
    return result;
}

// ---- level housekeeping

namespace
{

// Raises the level of every item on StartLevel (or from it upwards) that begins after TimeMore.
template <class TList> void IncLevel(TList *List, int32_t StartLevel, bool OnlyStartLevel, int64_t TimeMore)
{
    if (!List)
        return;
    for (const auto &item : List->List()) {
        const bool onLevel = OnlyStartLevel ? item->Level() == StartLevel : item->Level() >= StartLevel;
        // A negative TimeMore switches the time test off, which is how FitLayer and FitTrack call
        // this with -1.
        if (onLevel && (TimeMore < 0 || item->CutBegin > TimeMore))
            item->SetLevel(item->Level() + 1);
    }
}

// Closes the gap of a removed level; with BreakIfUsed nothing moves while the level still holds items.
template <class TList> void RemoveLevel(TList *List, int32_t Level, bool BreakIfUsed)
{
    if (!List)
        return;
    const auto &list = List->List();
    if (BreakIfUsed &&
        std::any_of(list.begin(), list.end(), [&](const auto &item) { return item->Level() == Level; }))
        return;
    for (const auto &item : list) {
        // Items on the removed level itself also drop by one, which matters when BreakIfUsed is
        // false. Level 0 is the floor, so nothing becomes negative. Removing the empty level 2
        // turns levels 0, 1, 3 into 0, 1, 2.
        if (item->Level() >= Level && item->Level() > 0)
            item->SetLevel(item->Level() - 1);
    }
}

} // namespace

void TTimeLineModel::LayersIncLevel(TlayersList *Layers, int32_t StartLevel, bool OnlyStartLevel,
                                    int64_t TimeMore)
{
    IncLevel(Layers, StartLevel, OnlyStartLevel, TimeMore);
}

void TTimeLineModel::LayersDelLevel(TlayersList *Layers, int32_t DelLevel, bool BreakExistLayersToLevel)
{
    RemoveLevel(Layers, DelLevel, BreakExistLayersToLevel);
}

void TTimeLineModel::TracksIncLevel(TTrackList *Tracks, int32_t StartLevel, bool OnlyStartLevel,
                                    int64_t TimeMore)
{
    IncLevel(Tracks, StartLevel, OnlyStartLevel, TimeMore);
}

void TTimeLineModel::TracksDelLevel(TTrackList *Tracks, int32_t DelLevel, bool BreakExistTracksToLevel)
{
    RemoveLevel(Tracks, DelLevel, BreakExistTracksToLevel);
}

// Raises the layer until it overlaps nothing. Returns -1 when an existing level had room, or else
// the number of the level opened for it. With a highest level of 2 and conflicts on 1 and 2, a
// layer from level 1 ends on 3 and 3 is returned. The layer may be in the list already, as in
// MoveLayers, or still waiting to be appended, as in BackMoveLayers.
int32_t TTimeLineModel::FitLayer(TlayersList *Layers, TLayerTrack *Layer)
{
    const int32_t maxLevel = Layers->GetMaxLevel();
    if (Layers->GetOverlayLayerLevelFirstIndex(Layer, -1) == -1)
        return -1;
    Layer->SetLevel(Layer->Level() + 1);
    while (Layer->Level() <= maxLevel) {
        if (Layers->GetOverlayLayerLevelFirstIndex(Layer, -1) == -1)
            return -1;
        Layer->SetLevel(Layer->Level() + 1);
    }
    // Reached only when no level up to the old maximum was free; items above the opened level make
    // way by one.
    LayersIncLevel(Layers, Layer->Level() + 1, false, -1);
    return Layer->Level();
}

// The counterpart of FitLayer with the same result values. MoveTracks and BackMoveTracks use it
// for the music list only, as records are not spread over levels.
int32_t TTimeLineModel::FitTrack(TTrackList *Tracks, TMusicTrack *Track)
{
    const int32_t maxLevel = Tracks->GetMaxLevel();
    if (Tracks->GetOverlayTrackLevelFirstIndex(Track, -1) == -1)
        return -1;
    Track->SetLevel(Track->Level() + 1);
    while (Track->Level() <= maxLevel) {
        if (Tracks->GetOverlayTrackLevelFirstIndex(Track, -1) == -1)
            return -1;
        Track->SetLevel(Track->Level() + 1);
    }
    TracksIncLevel(Tracks, Track->Level() + 1, false, -1);
    return Track->Level();
}

// ---- layers and tracks over time

void TTimeLineModel::DeleteLayer(TlayersList *Layers, int32_t Index)
{
    TLayerTrack *layer = Layers->GetLayer(Index);
    // Raised while the layer is still in the list, so the handler can use it; the pointer must not
    // be used after DelLayer.
    if (OnBeforeDelLayer)
        OnBeforeDelLayer(this, layer);
    Layers->DelLayer(Index);
}

void TTimeLineModel::DelLayersToFrame(TlayersList *LayerLayers, int32_t Index)
{
    if (TFrame *frame = FFrameList->GetFrame(Index))
        DelLayersToFrame(LayerLayers, frame);
}

// Takes the time of one slide out from under the layers. It must run while the slide is still in
// the list, because its start, its neighbours and its transitions are read from there; a slide
// that is not in the list changes nothing.
void TTimeLineModel::DelLayersToFrame(TlayersList *LayerLayers, TFrame *Frame)
{
    const int32_t index = FFrameList->IndexOf(Frame);
    if (!LayerLayers || index < 0)
        return;
    const int32_t count = FFrameList->Count();
    const TFrame *prev = FFrameList->GetFrame(index - 1);
    const int64_t a = Round(GetPreviusDuration(Frame));
    const int64_t l = Trunc(double(Frame->CutRight() - Frame->CutLeft()) / SlideSpeed(Frame));
    int64_t c = 0;
    int64_t d = 0;
    // d and c are half of the incoming and the outgoing transition, the parts of the slide that
    // overlap its neighbours. For the last slide both stay 0.
    if (index < count - 1) {
        if (prev)
            d = Round(prev->EffectDuration() / 2.0);
        c = Round(Frame->EffectDuration() / 2.0);
    }
    const int64_t prevHalf = prev ? Round(prev->EffectDuration() / 2.0) : 0;

    // Backwards, because layers may be deleted on the way. The figures in the branches below take
    // a = 4500, l = 5000 and c = d = prevHalf = 500.
    for (int32_t i = LayerLayers->Count() - 1; i >= 0; --i) {
        TLayerTrack *layer = LayerLayers->GetLayer(i);
        // A layer wholly within 4500 to 9000 goes with the slide. When this is the only slide, the
        // layers go whatever their times.
        if ((layer->CutBegin >= a && layer->CutEnd <= a + l - c) || count <= 1) {
            DeleteLayer(LayerLayers, i);
            continue;
        }
        const int64_t length = layer->CutEnd - layer->CutBegin;
        // Starts on the slide and runs past its end: moved back with its length kept, so 8000 to
        // 12000 becomes 4000 to 8000.
        if (layer->CutBegin >= a && layer->CutBegin < a + l && layer->CutEnd > a + l) {
            layer->CutBegin = layer->CutBegin - l + d + c;
            layer->CutEnd = layer->CutBegin + length;
            // The new times may run into another layer on the same level, so the level is
            // corrected after each such change.
            LayerLayers->LayerLevelAutoCorrect(layer);
        } else if (layer->CutBegin < a && layer->CutEnd > a && layer->CutEnd <= a + l - c) {
            // Starts earlier and ends on the slide: cut at the end of the incoming transition,
            // here 5000, or at a when there is no previous slide.
            layer->CutEnd = prev ? a + prevHalf : a;
            LayerLayers->LayerLevelAutoCorrect(layer);
        } else if (layer->CutBegin < a && layer->CutEnd > a + l - c) {
            // Spans the slide: the end moves back by the time that disappears, here 4000, so 3000
            // to 12000 becomes 3000 to 8000.
            layer->CutEnd -= l - d - c;
            LayerLayers->LayerLevelAutoCorrect(layer);
        } else if (layer->CutBegin >= a + l) {
            // Starts after the slide: moved back as a whole, here by 4000, so a start of 9600
            // becomes 5600.
            layer->CutBegin -= l - 2 * c;
            layer->CutEnd = layer->CutBegin + length;
            LayerLayers->LayerLevelAutoCorrect(layer);
        }
        // Moving back can push a layer past the start of the time line. What remains after 0 is
        // kept, so -300 to 700 becomes 0 to 700; a layer with nothing left is deleted.
        if (layer->CutBegin < 0) {
            if (layer->CutEnd > 0)
                layer->CutBegin = 0;
            else
                DeleteLayer(LayerLayers, i);
        }
    }
}

void TTimeLineModel::DelLayersToTimeInterval(TlayersList *LayerLayers, int32_t TimeStart, int32_t TimeEnd,
                                             bool FlagMove, int64_t TimeTransition)
{
    if (!LayerLayers)
        return;
    // Widened to 64 bits so that the arithmetic with layer times is not done in the narrower type
    // of the parameters.
    const int64_t s = TimeStart;
    const int64_t e = TimeEnd;
    const int64_t shift = (e - s) + TimeTransition / 2;
    int32_t i = 0;
    while (i < LayerLayers->Count()) {
        TLayerTrack *layer = LayerLayers->GetLayer(i);
        if (layer->CutBegin >= s && layer->CutBegin < e) {
            // The level is read before the layer is gone. Passing true afterwards closes the level
            // only if this was its last layer. The index stays, since the next layer has moved
            // into this place.
            const int32_t level = layer->Level();
            DeleteLayer(LayerLayers, i);
            LayersDelLevel(LayerLayers, level, true);
            continue;
        }
        if (layer->CutBegin < s && layer->CutEnd > s) {
            // For the interval 2000 to 3000, a layer from 1000 to 2500 is cut to end at 2000,
            // while one from 1000 to 5000 loses the 1000 in between and ends at 4000.
            if (layer->CutEnd <= e)
                layer->CutEnd = s;
            else
                layer->CutEnd -= e - s;
            // The video cut is counted in units a thousand times finer than the time line, so it
            // is recalculated from the new length: 1500 here gives a cut of 1500000.
            if (auto *video = dynamic_cast<TVideoLayerTrack *>(layer))
                video->VideoCutEnd = video->VideoCutBgn + (layer->CutEnd - layer->CutBegin) * 1000;
        } else if (layer->CutBegin >= e && FlagMove) {
            // Later layers close the gap, including half of the transition: an interval of 1000
            // and a transition of 600 move them by 1300.
            layer->CutBegin -= shift;
            layer->CutEnd -= shift;
        }
        ++i;
    }
}

// The track version of DelLayersToTimeInterval. A track keeps its place on the time line apart
// from its cut in the file, so trimming changes CutEnd and closing the gap changes TimeStart.
// Deleted tracks raise no event of the model, whereas layers do.
void TTimeLineModel::DelTracksToTimeInterval(TTrackList *LayerTracks, int32_t TimeStart, int32_t TimeEnd,
                                             bool FlagMove, int64_t TimeTransition)
{
    if (!LayerTracks)
        return;
    const int64_t s = TimeStart;
    const int64_t e = TimeEnd;
    int32_t i = 0;
    while (i < LayerTracks->Count()) {
        TMusicTrack *track = LayerTracks->GetTrack(i);
        const int64_t start = track->TimeStart();
        const int64_t end = track->TimeEnd();
        if (start >= s && start < e) {
            const int32_t level = track->Level();
            LayerTracks->DelTrack(i, false);
            TracksDelLevel(LayerTracks, level, true);
            continue;
        }
        if (start < s && end > s) {
            if (end <= e)
                track->CutEnd = track->CutBegin + s - start;
            else
                track->CutEnd -= e - s;
        } else if (start >= e && FlagMove) {
            track->SetTimeStart(start - ((e - s) + TimeTransition / 2));
        }
        ++i;
    }
}

void TTimeLineModel::MoveLayers(TlayersList *LayerLayers, int64_t TimeStart, int64_t TimeMove)
{
    if (!LayerLayers || TimeMove == 0)
        return;
    LayerLayers->SortLayersAscTime();
    const int32_t count = LayerLayers->Count();
    for (int32_t k = 0; k < count; ++k) {
        // Layers are taken in the direction of the move, so each one enters room its neighbour has
        // already left. For 0 to 1000 and 1200 to 2200 moved by 500, the later goes first; the
        // other way round, the earlier would overlap it at 1200 and FitLayer would lift it to
        // another level needlessly.
        TLayerTrack *layer = LayerLayers->GetLayer(TimeMove < 0 ? k : count - 1 - k);
        if (layer->CutBegin >= TimeStart) {
            layer->CutBegin += TimeMove;
            layer->CutEnd += TimeMove;
            FitLayer(LayerLayers, layer);
        }
    }
}

void TTimeLineModel::MoveLayers(TlayersList *LayerLayers, int64_t TimeStart, int64_t TimeEnd,
                                int64_t TimeMove)
{
    if (!LayerLayers)
        return;
    // A layer belongs to the range by its start, with TimeEnd excluded. Levels are not fitted
    // here, so the caller has to deal with overlaps that the move creates.
    for (const auto &layer : LayerLayers->List()) {
        if (layer->CutBegin >= TimeStart && layer->CutBegin < TimeEnd) {
            layer->CutBegin += TimeMove;
            layer->CutEnd += TimeMove;
        }
    }
}

// Rescales the layers that start in a range whose speed changes. The part inside is scaled about
// TimeStart, while the tail beyond TimeEnd keeps its length. From speed 1 to 2 over 1000 to 5000,
// a layer from 2000 to 6000 has a tail of 1000 and becomes 1500 to 4000.
void TTimeLineModel::MoveLayers(TlayersList *LayerLayers, int64_t TimeStart, int64_t TimeEnd, double SpeedOld,
                                double SpeedNew)
{
    if (!LayerLayers || SpeedNew == 0)
        return;
    for (int32_t i = LayerLayers->Count() - 1; i >= 0; --i) {
        TLayerTrack *layer = LayerLayers->GetLayer(i);
        if (layer->CutBegin < TimeStart || layer->CutBegin >= TimeEnd)
            continue;
        const int64_t tail = layer->CutEnd > TimeEnd ? layer->CutEnd - TimeEnd : 0;
        const int64_t m = std::min(layer->CutEnd, TimeEnd);
        layer->CutBegin = TimeStart + Trunc(double(layer->CutBegin - TimeStart) * SpeedOld / SpeedNew);
        int64_t end = TimeStart + Trunc(double(m - TimeStart) * SpeedOld / SpeedNew) + tail;
        // Slowing down stretches the layer, so a video is held to the length of its material,
        // measured from the new start.
        if (auto *video = dynamic_cast<TVideoLayerTrack *>(layer))
            end = std::min(end, layer->CutBegin + video->VideoMaxDuration / 1000);
        layer->CutEnd = end;
    }
}

void TTimeLineModel::MoveTracks(TTrackList *LayerTracks, int64_t TimeStart, int64_t TimeMove)
{
    if (!LayerTracks || TimeMove == 0)
        return;
    // Only the model's own two lists are accepted. Music tracks are fitted to levels after the
    // move; records keep theirs.
    const bool music = LayerTracks == FTrackList.get();
    if (!music && LayerTracks != FRecordsTrackList.get())
        return;
    const int32_t count = LayerTracks->Count();
    for (int32_t k = 0; k < count; ++k) {
        // Same order of moving as for layers, but the list is not sorted here, so it has to be in
        // start order already.
        TMusicTrack *track = LayerTracks->GetTrack(TimeMove < 0 ? k : count - 1 - k);
        if (track->TimeStart() >= TimeStart) {
            track->SetTimeStart(track->TimeStart() + TimeMove);
            if (music)
                FitTrack(LayerTracks, track);
        }
    }
}

void TTimeLineModel::MoveTracks(TTrackList *LayerTracks, int64_t TimeStart, int64_t TimeEnd, int64_t TimeMove)
{
    if (!LayerTracks)
        return;
    for (const auto &track : LayerTracks->List()) {
        if (track->TimeStart() >= TimeStart && track->TimeStart() < TimeEnd)
            track->SetTimeStart(track->TimeStart() + TimeMove);
    }
}

void TTimeLineModel::MoveTracks(TTrackList *LayerTracks, int64_t TimeStart, int64_t TimeEnd, double SpeedOld,
                                double SpeedNew)
{
    if (!LayerTracks || SpeedNew == 0)
        return;
    for (int32_t i = LayerTracks->Count() - 1; i >= 0; --i) {
        TMusicTrack *track = LayerTracks->GetTrack(i);
        const int64_t start = track->TimeStart();
        if (start < TimeStart || start >= TimeEnd)
            continue;
        // The end depends on the start of the track, so it and the span are taken before
        // SetTimeStart below.
        const int64_t end = track->TimeEnd();
        const int64_t tail = end > TimeEnd ? end - TimeEnd : 0;
        const double span = double(std::min(end, TimeEnd) - start) * SpeedOld / SpeedNew;
        track->SetTimeStart(TimeStart + Trunc(double(start - TimeStart) * SpeedOld / SpeedNew));
        int64_t cutEnd = track->CutBegin + Trunc(span) + tail;
        // Holds the end of the cut between 0 and the length of the file; the limit by Duration
        // comes last and so prevails.
        cutEnd = std::max<int64_t>(cutEnd, 0);
        track->CutEnd = std::min(cutEnd, track->Duration);
    }
}

void TTimeLineModel::ExtractLayersToInterval(TlayersList *LayerLayers, TLayerTrackList *List,
                                             int64_t TimeStart, int64_t TimeEnd)
{
    if (!LayerLayers || !List)
        return;
    // Extract hands the layer over to List and the next one moves into its place, so the index
    // advances only when a layer stays. Extracted layers keep their times and levels for
    // BackMoveLayers.
    int32_t i = 0;
    while (i < LayerLayers->Count()) {
        const TLayerTrack *layer = LayerLayers->GetLayer(i);
        if (layer->CutBegin >= TimeStart && layer->CutBegin < TimeEnd)
            List->push_back(LayerLayers->Extract(i));
        else
            ++i;
    }
}

void TTimeLineModel::ExtractTracksToInterval(TTrackList *LayerTracks, TMusicTrackList *List,
                                             int64_t TimeStart, int64_t TimeEnd)
{
    if (!LayerTracks || !List)
        return;
    int32_t i = 0;
    while (i < LayerTracks->Count()) {
        const TMusicTrack *track = LayerTracks->GetTrack(i);
        if (track->TimeStart() >= TimeStart && track->TimeStart() < TimeEnd)
            List->push_back(LayerTracks->Extract(i));
        else
            ++i;
    }
}

void TTimeLineModel::ExtractTracksToInterval(TTrackList *LayerTracks, int32_t FrameID, TMusicTrackList *List,
                                             int64_t TimeStart, int64_t TimeEnd)
{
    if (!LayerTracks || !List)
        return;
    int32_t i = 0;
    while (i < LayerTracks->Count()) {
        const TMusicTrack *track = LayerTracks->GetTrack(i);
        const bool inside = track->TimeStart() >= TimeStart && track->TimeStart() < TimeEnd;
        // Unplugged tracks tied to the slide are taken as well, wherever they start.
        if (inside || (track->IsUnplugged && track->FrameID == FrameID))
            List->push_back(LayerTracks->Extract(i));
        else
            ++i;
    }
}

// Returns waiting layers to the list and leaves List empty. ChangeMaxLevel is set when at least
// one of them needed a new level; it is reset first, so it is defined even when a list is null.
void TTimeLineModel::BackMoveLayers(TlayersList *LayerLayers, TLayerTrackList *List, bool &ChangeMaxLevel)
{
    ChangeMaxLevel = false;
    if (!LayerLayers || !List)
        return;
    for (size_t k = 0; k < List->size(); ++k) {
        TLayerTrack *layer = (*List)[k].get();
        // Fitted before it is appended, so the layer is not compared with itself, while those
        // returned earlier already count as obstacles.
        const int32_t opened = FitLayer(LayerLayers, layer);
        if (opened >= 0) {
            ChangeMaxLevel = true;
            // The waiting items above the new level move up with the row's, keeping their places.
            for (size_t w = k + 1; w < List->size(); ++w) {
                // FitLayer raised only layers in the list. The same threshold is applied to those
                // still waiting: when level 3 is opened, a waiting layer on 4 goes to 5.
                if ((*List)[w]->Level() >= opened + 1)
                    (*List)[w]->SetLevel((*List)[w]->Level() + 1);
            }
        }
        LayerLayers->AppendDirect(std::move((*List)[k]));
    }
    List->clear();
}

void TTimeLineModel::BackMoveTracks(TTrackList *LayerTracks, TMusicTrackList *List, bool &ChangeMaxLevel)
{
    ChangeMaxLevel = false;
    if (!LayerTracks || !List)
        return;
    const bool music = LayerTracks == FTrackList.get();
    for (size_t k = 0; k < List->size(); ++k) {
        TMusicTrack *track = (*List)[k].get();
        // The tracks may have been taken from another list, so they are tied to the one that owns
        // them from now on.
        if (track->Parent() != LayerTracks)
            track->SetParent(LayerTracks);
        if (LayerTracks->GetOverlayTrackLevelFirstIndex(track, -1) != -1) {
            if (music) {
                const int32_t opened = FitTrack(LayerTracks, track);
                if (opened >= 0) {
                    ChangeMaxLevel = true;
                    for (size_t w = k + 1; w < List->size(); ++w) {
                        if ((*List)[w]->Level() >= opened + 1)
                            (*List)[w]->SetLevel((*List)[w]->Level() + 1);
                    }
                }
            } else {
                // Records make room in time instead of changing level.
                const int64_t start = track->TimeStart();
                int32_t y = LayerTracks->GetTrackIndexToInterval(start, track->TimeEnd(), -1);
                if (y >= 0) {
                    // How far the returning record reaches into the one it meets: starting at 1000
                    // with a length of 2000, it overlaps a record that starts at 2500 by 500.
                    // Silence from that record onwards is used up first.
                    const int64_t d = track->GetCutDuration() + start - LayerTracks->GetTrack(y)->TimeStart();
                    if (d > 0)
                        LayerTracks->ShortenSilenceInterval(y, LayerTracks->Count() - 1, d);
                    // Looked up again, as the first step may have removed the overlap or changed
                    // its size. What is left is passed to MoveTracksForTime.
                    y = LayerTracks->GetTrackIndexToInterval(start, track->TimeEnd(), -1);
                    if (y >= 0) {
                        const int64_t d2 =
                            track->GetCutDuration() + start - LayerTracks->GetTrack(y)->TimeStart();
                        if (d2 > 0)
                            LayerTracks->MoveTracksForTime(start, d2, 0);
                    }
                }
            }
        }
        LayerTracks->AppendDirect(std::move((*List)[k]));
    }
    List->clear();
    // The tracks were appended in the order of List, whatever their times, and MoveTracks depends
    // on start order.
    LayerTracks->SortTracksAscTime();
}
