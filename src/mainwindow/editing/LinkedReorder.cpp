#include "src/mainwindow/editing/LinkedReorder.h"

#include "platform/rtl/SysUtils.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

int64_t StartMs(const TVideoItem &Item)
{
    return Item.time_offset_us / 1000;
}

// The clip's length on the timeline at its slide's speed.
int64_t SlideLength(const TVideoItem &Item, const TFrame &Slide)
{
    const double Speed = Slide.Speed() > 0 ? Slide.Speed() : 1.0;
    return Trunc(double(Item.GetCutDuration()) / Speed);
}

double ItemSpeed(const TVideoItem &Item)
{
    return Item.UpdateVideo.SpeedVideo > 0 ? Item.UpdateVideo.SpeedVideo : 1.0;
}

// Where the moved clip, and the clip at its new place, stand before the move.
struct TReorder {
    TVideoItem *Moved = nullptr;
    TVideoItem *Target = nullptr;
    int64_t Dur = 0;
    int64_t Trans = 0;
    int64_t LayerStart = 0, LayerEnd = 0;
    int64_t TrackStart = 0, TrackEnd = 0;
    bool Left = false;
    // How far what travels with the clip moves (left: subtracted, right: added).
    int64_t Delta = 0;
    // The new place's bound on the layer and on the track rows.
    int64_t LayerBound = 0, TrackBound = 0;
};

bool Measure(TTimeLineModel &T, int32_t OldIndex, int32_t NewIndex, TReorder &R)
{
    TFrameList &Frames = *T.FrameList();
    TFrame *OldSlide = Frames.GetFrame(OldIndex);
    TFrame *NewSlide = Frames.GetFrame(NewIndex);
    if (!OldSlide || !NewSlide || !OldSlide->DataPointer() || !NewSlide->DataPointer())
        return false;
    const auto ItemAt = [&](int32_t I) -> TVideoItem * {
        TFrame *F = Frames.GetFrame(I);
        return F ? F->DataPointer() : nullptr;
    };
    const TVideoItem &M = *OldSlide->DataPointer();
    const TVideoItem &Tg = *NewSlide->DataPointer();
    R.Moved = OldSlide->DataPointer();
    R.Target = NewSlide->DataPointer();
    R.Dur = SlideLength(M, *OldSlide);
    R.Trans = M.Transition.Duration;
    // A layer is on the clip whose start (where selecting the clip puts the cursor) is the last
    // one at or before the layer's start: one that starts in the incoming transition is on it too.
    const TVideoItem *Next = ItemAt(OldIndex + 1);
    R.LayerStart = StartMs(M);
    R.LayerEnd = Next ? StartMs(*Next) : StartMs(M) + Round(double(M.GetCutDuration()) / ItemSpeed(M));
    R.TrackStart = StartMs(M);
    R.TrackEnd = R.TrackStart + Round(double(M.GetCutDuration()) / ItemSpeed(M) - double(R.Trans));
    R.Left = NewIndex < OldIndex;
    if (R.Left) {
        R.Delta = StartMs(M) - StartMs(Tg);
        R.TrackBound = StartMs(Tg);
        R.LayerBound = R.TrackBound;
    } else {
        const TVideoItem *BeforeTarget = ItemAt(NewIndex - 1);
        const TVideoItem *After = ItemAt(OldIndex + 1);
        if (!BeforeTarget || !After)
            return false;
        const int64_t TargetEnd = StartMs(Tg) + SlideLength(Tg, *NewSlide);
        // The clips jumped over end where the clip after them starts, not at the end of its
        // incoming transition: what starts in that transition stays with that clip.
        const TVideoItem *AfterTarget = ItemAt(NewIndex + 1);
        R.TrackBound = AfterTarget ? StartMs(*AfterTarget) : TargetEnd;
        R.LayerBound = R.TrackBound;
        R.Delta = TargetEnd - Tg.Transition.Duration - StartMs(*After);
    }
    return true;
}

void MoveLayerRows(TProjectVideoEditor &Editor, TTimeLineModel &T, const TReorder &R)
{
    std::vector<TlayersList *> Rows;
    if (Editor.Links.Layers)
        Rows.push_back(T.LayersList());
    if (Editor.Links.VideoLayers)
        Rows.push_back(T.VideoLayersList());
    for (TlayersList *Row : Rows) {
        TLayerTrackList Moved;
        T.ExtractLayersToInterval(Row, &Moved, R.LayerStart, R.LayerEnd);
        for (auto &Layer : Moved) {
            const int64_t Length = Layer->CutEnd - Layer->CutBegin;
            if (R.Left) {
                Layer->CutBegin -= R.Delta;
                Layer->CutEnd = Layer->CutBegin + Length;
            } else {
                Layer->CutEnd += R.Delta;
                Layer->CutBegin = Layer->CutEnd - Length;
            }
        }
        if (R.Left) {
            if (R.LayerBound < R.LayerStart)
                T.MoveLayers(Row, R.LayerBound, R.LayerStart, R.Dur - R.Trans);
            else if (R.LayerStart < R.LayerBound)
                T.MoveLayers(Row, R.LayerStart, R.LayerBound + R.Dur, R.Trans - R.Dur);
        } else if (R.LayerStart < R.LayerBound) {
            T.MoveLayers(Row, R.LayerStart, R.LayerBound, R.Trans - R.Dur);
        }
        bool Raised = false;
        T.BackMoveLayers(Row, &Moved, Raised);
    }
}

void MoveTrackRows(TProjectVideoEditor &Editor, TTimeLineModel &T, const TReorder &R)
{
    if (!Editor.Links.Musics && !Editor.Links.Records)
        return;
    TMusicTrackList Musics, Records;
    if (Editor.Links.Musics)
        T.ExtractTracksToInterval(T.TrackList(), R.Moved->ID(), &Musics, R.TrackStart, R.TrackEnd);
    if (Editor.Links.Records)
        T.ExtractTracksToInterval(T.RecordsTrackList(), &Records, R.TrackStart, R.TrackEnd);
    for (TMusicTrackList *List : {&Musics, &Records})
        for (auto &Track : *List)
            Track->SetTimeStart(Track->TimeStart() + (R.Left ? -R.Delta : R.Delta));
    if (R.Left) {
        // A voice track keeps within the moved clip's length on the timeline.
        const int64_t Limit = R.TrackBound + R.Dur - R.Trans;
        for (auto &Track : Records)
            if (Track->TimeEnd() > Limit)
                Track->CutEnd = Track->CutBegin + Trunc(double(Limit - Track->TimeStart()) * Track->Speed());
    }
    const auto Rows = {std::pair{Editor.Links.Musics, T.TrackList()},
                       std::pair{Editor.Links.Records, T.RecordsTrackList()}};
    for (const auto &[Linked, Row] : Rows) {
        if (!Linked)
            continue;
        if (R.Left) {
            if (R.TrackBound < R.TrackStart)
                T.MoveTracks(Row, R.TrackBound, R.TrackStart, R.Dur - R.Trans);
            else if (R.TrackStart < R.TrackBound)
                T.MoveTracks(Row, R.TrackStart, R.TrackBound + R.Dur, R.Trans - R.Dur);
        } else if (R.TrackStart < R.TrackBound) {
            T.MoveTracks(Row, R.TrackStart, R.TrackBound, R.Trans - R.Dur);
            Row->SortTracksAscTime();
        }
    }
    bool Raised = false;
    if (Editor.Links.Musics)
        T.BackMoveTracks(T.TrackList(), &Musics, Raised);
    if (Editor.Links.Records)
        T.BackMoveTracks(T.RecordsTrackList(), &Records, Raised);
}

} // namespace

void MoveLinkedRowsWithSlide(TProjectVideoEditor &Editor, int32_t OldIndex, int32_t NewIndex)
{
    TTimeLineModel *T = Editor.StoryBoard;
    if (!T || OldIndex == NewIndex)
        return;
    InitTimesOffset(Editor);
    TReorder R;
    if (Measure(*T, OldIndex, NewIndex, R)) {
        if (Editor.Links.Layers || Editor.Links.VideoLayers)
            MoveLayerRows(Editor, *T, R);
        MoveTrackRows(Editor, *T, R);
    }
    CorrectEffectDuration(Editor, NewIndex);
    CorrectEffectDuration(Editor, OldIndex);
}

TSlideReorder::TSlideReorder(THistoryVEManager *History, TProjectVideoEditor &Editor)
    : FHistory(History), FEditor(Editor)
{
}

TSlideReorder::~TSlideReorder() = default;

void TSlideReorder::Begin()
{
    FEdit.reset();
    FMoved = false;
    if (!FEditor.StoryBoard || FEditor.StoryBoard->FrameList()->Count() < 2)
        return;
    FEdit = std::make_unique<TEditTransaction>(FHistory, thssrtStandard);
}

void TSlideReorder::Move(int32_t OldIndex, int32_t NewIndex)
{
    if (OldIndex == NewIndex)
        return;
    if (!FEdit && !FMoved) {
        // A move inside another edit (a menu's) is that edit's step, and no drop ends it here.
        if (FHistory && FHistory->Locked()) {
            MoveLinkedRowsWithSlide(FEditor, OldIndex, NewIndex);
            return;
        }
        // The storyboard view moves without announcing the drop first.
        Begin();
    }
    FMoved = true;
    MoveLinkedRowsWithSlide(FEditor, OldIndex, NewIndex);
}

void TSlideReorder::End(bool Complete)
{
    if (Complete && FMoved) {
        FEditor.MoveItem();
        // The clips at the new place and beside the old one join new neighbours.
        FitEveryTransition(FEditor);
        InitTimesOffset(FEditor);
        FEditor.SetModified(true);
    }
    if (FEdit)
        FEdit->Commit(Complete && FMoved);
    FEdit.reset();
    FMoved = false;
}
