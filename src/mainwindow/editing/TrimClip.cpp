#include "src/mainwindow/editing/TrimClip.h"

#include "src/mainwindow/editing/ClipTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/WavePaintData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{

double SafeSpeed(double Speed)
{
    return Speed > 0 && std::isfinite(Speed) ? Speed : 1.0;
}

int64_t Trunc(double X)
{
    return int64_t(std::trunc(X));
}

int32_t Clamp32(int64_t X)
{
    return int32_t(std::clamp<int64_t>(X, INT32_MIN, INT32_MAX));
}

// Removes what lies in [Start, End) from every linked row; with Closing, what follows moves left.
void DeleteFromLinkedRows(TProjectVideoEditor &Editor, int64_t Start, int64_t End, bool Closing,
                          int64_t Transition)
{
    TTimeLineModel &T = *Editor.StoryBoard;
    if (Editor.Links.Layers)
        T.DelLayersToTimeInterval(T.LayersList(), Clamp32(Start), Clamp32(End), Closing, Transition);
    if (Editor.Links.VideoLayers) {
        T.DelLayersToTimeInterval(T.VideoLayersList(), Clamp32(Start), Clamp32(End), Closing, Transition);
        CorrectVideoLayersCutting(Editor);
    }
    if (Editor.Links.Musics)
        T.DelTracksToTimeInterval(T.TrackList(), Clamp32(Start), Clamp32(End), Closing, Transition);
    if (Editor.Links.Records)
        T.DelTracksToTimeInterval(T.RecordsTrackList(), Clamp32(Start), Clamp32(End), Closing, Transition);
}

// The layers of the linked rows that belong to the clips after slide Index (from the middle of its
// transition out), kept out of the rows while the clip changes and put back moved exactly as the
// next clip moved. A change made in steps (the cut, then the transitions fitted) then never lays
// them over the changing clip's layers for a moment, which would raise them a row for good.
class TFollowingLayers
{
public:
    TFollowingLayers(TProjectVideoEditor &Editor, int32_t Index) : FEditor(Editor), FIndex(Index)
    {
        InitTimesOffset(Editor);
        FEnd = EndOf(Index);
        const TVideoItem *item = FEditor.StoryBoard->FrameList()->GetFrame(Index)->DataPointer();
        const bool last = Index == FEditor.StoryBoard->FrameList()->Count() - 1;
        const int64_t from = last ? FEnd : FEnd + item->Transition.Duration / 2;
        TTimeLineModel &T = *FEditor.StoryBoard;
        if (FEditor.Links.Layers)
            T.ExtractLayersToInterval(T.LayersList(), &FLayers, from, INT64_MAX);
        if (FEditor.Links.VideoLayers)
            T.ExtractLayersToInterval(T.VideoLayersList(), &FVideoLayers, from, INT64_MAX);
    }
    ~TFollowingLayers()
    {
        InitTimesOffset(FEditor);
        const int64_t shift = EndOf(FIndex) - FEnd;
        TTimeLineModel &T = *FEditor.StoryBoard;
        bool raised = false;
        for (const auto &[list, row] :
             {std::pair{&FLayers, T.LayersList()}, std::pair{&FVideoLayers, T.VideoLayersList()}}) {
            for (const auto &layer : *list) {
                layer->CutBegin += shift;
                layer->CutEnd += shift;
            }
            T.BackMoveLayers(row, list, raised);
        }
    }
    TFollowingLayers(const TFollowingLayers &) = delete;
    TFollowingLayers &operator=(const TFollowingLayers &) = delete;

private:
    // Where the next clip starts: the end of clip Index on the timeline less its transition, or
    // its end when it is the last.
    int64_t EndOf(int32_t Index) const
    {
        const TFrameList &frames = *FEditor.StoryBoard->FrameList();
        const TVideoItem *item = frames.GetFrame(Index)->DataPointer();
        const double speed = item->TypeItem == 1 ? SafeSpeed(item->UpdateVideo.SpeedVideo) : 1.0;
        const bool last = Index == frames.Count() - 1;
        return item->time_offset_us / 1000 + Trunc(double(item->GetCutDuration()) / speed) -
               (last ? 0 : item->Transition.Duration);
    }

    TProjectVideoEditor &FEditor;
    const int32_t FIndex;
    int64_t FEnd = 0;
    TLayerTrackList FLayers, FVideoLayers;
};

// One still clip to Duration with its linked rows: what follows it moves by the whole change, so
// that it stays with the clips after it.
bool StillToDuration(TProjectVideoEditor &Editor, int32_t Index, int64_t Duration)
{
    TFrameList &frames = *Editor.StoryBoard->FrameList();
    TFrame *slide = frames.GetFrame(Index);
    TVideoItem *item = slide ? slide->DataPointer() : nullptr;
    if (!item)
        return false;
    const int64_t cd = item->GetCutDuration();
    if (cd == Duration && item->Duration == Duration)
        return false;
    const TFollowingLayers following(Editor, Index);
    const int64_t off = item->time_offset_us / 1000;
    const double sp = SafeSpeed(item->UpdateVideo.SpeedVideo);
    const int64_t T = item->Transition.Duration;
    const bool last = Index == frames.Count() - 1;
    if (cd > Duration) {
        int64_t end = off + Trunc(double(cd) / sp);
        const int64_t start = end - cd + Duration;
        if (!last)
            end -= T / 2;
        if (start < end)
            DeleteFromLinkedRows(Editor, start, end, false, 0);
        MoveLinkedRows(Editor, std::min(start, end), Duration - cd);
    } else if (cd < Duration) {
        const int64_t start = off + Trunc(double(cd) / SafeSpeed(slide->Speed())) - T / 2;
        MoveLinkedRows(Editor, start, Duration - cd);
    }
    item->Duration = Duration;
    slide->SetCutLeft(0);
    slide->SetCutRight(Clamp32(Duration));
    slide->SetDuration(Clamp32(Duration));
    FitTransitionsAroundClip(Editor, Index);
    return true;
}

} // namespace

bool TrimTrack(TTrackList &Tracks, int32_t Index, bool Voice, int64_t BeginUs, int64_t EndUs)
{
    TMusicTrack *track = Tracks.GetTrack(Index);
    if (!track)
        return false;
    const int64_t length = track->Duration > 0 ? track->Duration : INT64_MAX / 1000;
    const int64_t b1 = std::clamp<int64_t>(BeginUs / 1000, 0, length);
    const int64_t e1 = std::clamp<int64_t>(EndUs / 1000, 0, length);
    if (e1 <= b1)
        return false;
    const int64_t b0 = track->CutBegin;
    const int64_t e0 = track->CutEnd;
    const bool changed = b1 != b0 || e1 != e0;
    const int64_t oldLength = track->GetCutDuration();
    const int64_t v = (e0 - b0) - (e1 - b1);
    if (changed && Index + 1 < Tracks.Count() && v < 0) {
        if (!Voice) {
            // The track it now covers moves up a level instead of lying under it.
            track->CutBegin = b1;
            track->CutEnd = e1;
            const int32_t f = Tracks.GetOverlayTrackLevelFirstIndex(track, -1);
            if (TMusicTrack *covered = Tracks.GetTrack(f)) {
                if (Tracks.GetOverlayTrackLevelFirstIndex(covered, covered->Level() + 1) >= 0)
                    TTimeLineModel::TracksIncLevel(&Tracks, track->Level() + 1, false, -1);
                covered->SetLevel(covered->Level() + 1);
            }
        } else {
            // The voice tracks behind it are pushed right by the overlap.
            const int64_t l = track->TimeStart() + oldLength;
            const int32_t i = Tracks.GetTrackIndexToInterval(l, l - v, -1);
            if (const TMusicTrack *next = Tracks.GetTrack(i)) {
                const int64_t g = track->TimeStart() + (e1 - b1) - next->TimeStart();
                if (g > 0)
                    Tracks.MoveTracksForTime(l, g, 0);
            }
        }
    }
    track->CutBegin = b1;
    track->CutEnd = e1;
    // Its waveform is extracted again.
    if (track->WavePaintData())
        track->WavePaintData()->IsErrorOpen = false;
    return changed;
}

bool TrimVideoClip(TProjectVideoEditor &Editor, int32_t Index, int64_t BeginUs, int64_t EndUs,
                   int64_t &Cursor)
{
    TFrameList *frames = Editor.StoryBoard ? Editor.StoryBoard->FrameList() : nullptr;
    TFrame *slide = frames ? frames->GetFrame(Index) : nullptr;
    auto *item = slide ? dynamic_cast<TVideoItemFile *>(slide->DataPointer()) : nullptr;
    if (!item)
        return false;
    const int64_t fileEnd =
        item->FileDuration() > 0 ? item->FileDuration() / 1000 : std::max(item->CutEnd, item->Duration);
    const int64_t b1 = std::clamp<int64_t>(BeginUs / 1000, 0, fileEnd);
    const int64_t e1 = std::clamp<int64_t>(EndUs / 1000, 0, fileEnd);
    const int64_t b0 = item->CutBegin;
    const int64_t e0 = item->CutEnd;
    if (e1 <= b1 || (b1 == b0 && e1 == e0))
        return false;
    const TFollowingLayers following(Editor, Index);
    const int64_t off = item->time_offset_us / 1000;
    const double sp = SafeSpeed(item->UpdateVideo.SpeedVideo);
    const int64_t T = item->Transition.Duration;
    // Lengths on the timeline, at the clip's speed: before, with only the new end, and after.
    const int64_t oldLength = Trunc(double(e0 - b0) / sp);
    const int64_t endTrimmed = Trunc(double(e1 - b0) / sp);
    const int64_t newLength = Trunc(double(e1 - b1) / sp);
    if (e1 < e0) {
        int64_t end = off + oldLength;
        if (Index != frames->Count() - 1)
            end -= T / 2;
        // What starts from the middle of the transition out is the next clip's and moves with it,
        // however little the clip gives up.
        const int64_t start = off + endTrimmed;
        if (start < end)
            DeleteFromLinkedRows(Editor, start, end, false, 0);
        MoveLinkedRows(Editor, std::min(start, end), endTrimmed - oldLength);
    } else if (e1 > e0) {
        const int64_t start = off + oldLength - T / 2;
        MoveLinkedRows(Editor, start, endTrimmed - oldLength);
    }
    int64_t start = off;
    if (Index > 0)
        if (const TVideoItem *previous = frames->GetFrame(Index - 1)->DataPointer())
            start += previous->Transition.Duration / 2;
    if (b1 > b0)
        DeleteFromLinkedRows(Editor, start, start + endTrimmed - newLength, true, 0);
    else if (b1 < b0)
        MoveLinkedRows(Editor, start, newLength - endTrimmed);
    item->CutBegin = b1;
    item->CutEnd = e1;
    Cursor = std::max(Cursor + Trunc(double(slide->CutLeft() - b1) / sp), off);
    slide->SetCutLeft(Clamp32(b1));
    slide->SetCutRight(Clamp32(e1));
    slide->SetDuration(Clamp32(e1 - b1));
    FitTransitionsAroundClip(Editor, Index);
    if (double(Cursor) > double(off) + double(e1 - b1) / sp)
        Cursor = off + Trunc(double(e1 - b1) / sp);
    Editor.FModified = true;
    return true;
}

bool TrimStillClip(TProjectVideoEditor &Editor, int32_t Index, int64_t Duration, bool ApplyAll)
{
    TFrameList *frames = Editor.StoryBoard ? Editor.StoryBoard->FrameList() : nullptr;
    const TFrame *slide = frames ? frames->GetFrame(Index) : nullptr;
    const TVideoItem *item = slide ? slide->DataPointer() : nullptr;
    if (!item || Duration <= 0 || Duration > MaxItemDurationMs)
        return false;
    const int32_t kind = item->TypeItem;
    bool changed = StillToDuration(Editor, Index, Duration);
    if (ApplyAll)
        for (int32_t i = 0; i < frames->Count(); ++i) {
            const TVideoItem *other = frames->GetFrame(i)->DataPointer();
            if (i != Index && other && other->TypeItem == kind)
                changed = StillToDuration(Editor, i, Duration) || changed;
        }
    if (changed)
        Editor.FModified = true;
    return changed;
}
