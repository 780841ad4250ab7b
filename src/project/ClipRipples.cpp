#include "src/project/ClipRipples.h"

#include "src/project/ClipTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SpeedScale.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace ClipRipples
{

namespace
{

constexpr int32_t KindVideo = 1;
constexpr int32_t KindPhoto = 2;
constexpr int32_t KindSlide = 3;
constexpr int32_t KindTitle = 4;

TFrame *SlideAt(const TProjectVideoEditor &Editor, int32_t Index)
{
    return Editor.StoryBoard ? Editor.StoryBoard->FrameList()->GetFrame(Index) : nullptr;
}

int32_t SlideCount(const TProjectVideoEditor &Editor)
{
    return Editor.StoryBoard ? Editor.StoryBoard->FrameList()->Count() : 0;
}

TVideoItem *ItemAt(const TProjectVideoEditor &Editor, int32_t Index)
{
    const TFrame *Slide = SlideAt(Editor, Index);
    return Slide ? Slide->DataPointer() : nullptr;
}

bool IsPhotoOrTitle(const TVideoItem &Item)
{
    return Item.TypeItem == KindPhoto || Item.TypeItem == KindTitle;
}

bool IsStill(const TVideoItem &Item)
{
    return Item.TypeItem == KindPhoto || Item.TypeItem == KindSlide || Item.TypeItem == KindTitle;
}

// Length of Ms at Speed on the timeline, truncated as the start offsets are.
int64_t Scaled(int64_t Ms, double Speed)
{
    return int64_t(std::trunc(double(Ms) / Speed));
}

// Whether any row follows the storyboard.
bool AnyLink(const TRowLinks &L)
{
    return L.Layers || L.VideoLayers || L.Musics || L.Records;
}

// The new length on the clip and its slide, then the transitions around it.
void StoreLength(TProjectVideoEditor &Editor, int32_t Index, TVideoItem &Item, int64_t NewMs)
{
    Item.Duration = NewMs;
    TFrame *Slide = SlideAt(Editor, Index);
    Slide->SetCutLeft(0);
    Slide->SetCutRight(int32_t(NewMs));
    Slide->SetDuration(int32_t(NewMs));
    CorrectEffectDuration(Editor, Index);
    // The transition into the clip fits its new length too.
    FitTransitionsAroundClip(Editor, Index);
}

// The linked rows' items that start in [From, To): what a cut of that stretch deletes.
int32_t LinkedItemsStartingIn(const TProjectVideoEditor &Editor, int64_t From, int64_t To)
{
    TTimeLineModel &T = *Editor.StoryBoard;
    const TRowLinks &Links = Editor.Links;
    int32_t Count = 0;
    for (const auto &[Linked, Row] :
         {std::pair{Links.Layers, T.LayersList()}, std::pair{Links.VideoLayers, T.VideoLayersList()}})
        for (int32_t i = 0; Linked && Row && i < Row->Count(); ++i)
            if (const int64_t Begin = Row->GetLayer(i)->CutBegin; Begin >= From && Begin < To)
                ++Count;
    for (const auto &[Linked, Row] :
         {std::pair{Links.Musics, T.TrackList()}, std::pair{Links.Records, T.RecordsTrackList()}})
        for (int32_t i = 0; Linked && Row && i < Row->Count(); ++i)
            if (const int64_t Begin = Row->GetTrack(i)->TimeStart(); Begin >= From && Begin < To)
                ++Count;
    return Count;
}

// Where what belongs to the clips after the still clip at Index begins: the middle of its
// transition out, or its end when it is the last. Start times must be current.
int64_t NextClipFrom(const TProjectVideoEditor &Editor, int32_t Index, const TVideoItem &Item)
{
    const int64_t OldEnd =
        Item.time_offset_us / 1000 + Scaled(Item.GetCutDuration(), ClampSpeed(Item.UpdateVideo.SpeedVideo));
    return Index < SlideCount(Editor) - 1 ? OldEnd - Item.Transition.Duration / 2 : OldEnd;
}

// The stretch [From, To) of the timeline that the still clip at Index gives up when it goes from
// its cut duration down to NewMs; empty when it does not get shorter. Start times must be current.
std::pair<int64_t, int64_t> GivenUpStretch(const TProjectVideoEditor &Editor, int32_t Index,
                                           const TVideoItem &Item, int64_t NewMs)
{
    const int64_t Old = Item.GetCutDuration();
    if (NewMs >= Old)
        return {0, 0};
    const int64_t Start = Item.time_offset_us / 1000;
    const int64_t OldEnd = Start + Scaled(Old, ClampSpeed(Item.UpdateVideo.SpeedVideo));
    const int64_t From = OldEnd - Old + NewMs;
    // A cut smaller than half the transition gives up nothing; an interval turned round
    // would move the tracks the wrong way and lengthen the one running across it.
    const int64_t To = std::max(From, NextClipFrom(Editor, Index, Item));
    return {From, To};
}

// The still clip at Index goes from its cut duration to NewMs; the linked rows follow. A shorter
// clip deletes what starts in the stretch it gives up, the layers moving back by the whole change
// and the tracks by that stretch; a longer one moves what starts from its old end (less half its
// transition) later.
TRippleResult RippleStillLength(TProjectVideoEditor &Editor, int32_t Index, int64_t NewMs)
{
    TRippleResult Result;
    TVideoItem *Item = ItemAt(Editor, Index);
    if (!Item)
        return Result;
    NewMs = std::clamp(NewMs, MinLengthMs, MaxLengthMs);
    // Start times as the rows stand now, not as an earlier clip of the same gesture left them.
    InitTimesOffset(Editor);
    const int64_t Old = Item->GetCutDuration();
    if (NewMs == Old)
        return Result;
    TTimeLineModel &T = *Editor.StoryBoard;
    const TRowLinks &Links = Editor.Links;
    const int64_t Start = Item->time_offset_us / 1000;
    const int64_t Half = Item->Transition.Duration / 2;
    const int64_t Delta = NewMs - Old;
    if (NewMs < Old) {
        const auto [From, To] = GivenUpStretch(Editor, Index, *Item, NewMs);
        // A cut shorter than half the transition gives up nothing, and the next clip's layers
        // start before From.
        const int64_t MoveFrom = std::min(From, NextClipFrom(Editor, Index, *Item));
        if (Links.Layers) {
            T.DelLayersToTimeInterval(T.LayersList(), int32_t(From), int32_t(To), false, 0);
            T.MoveLayers(T.LayersList(), MoveFrom, Delta);
        }
        if (Links.VideoLayers) {
            T.DelLayersToTimeInterval(T.VideoLayersList(), int32_t(From), int32_t(To), false, 0);
            CorrectVideoLayersCutting(Editor);
            T.MoveLayers(T.VideoLayersList(), MoveFrom, Delta);
        }
        if (Links.Musics)
            T.DelTracksToTimeInterval(T.TrackList(), int32_t(From), int32_t(To), true, 0);
        if (Links.Records)
            T.DelTracksToTimeInterval(T.RecordsTrackList(), int32_t(From), int32_t(To), true, 0);
    } else {
        const int64_t From = Start + Scaled(Old, ClampSpeed(SlideAt(Editor, Index)->Speed())) - Half;
        if (Links.Layers)
            T.MoveLayers(T.LayersList(), From, Delta);
        if (Links.VideoLayers)
            T.MoveLayers(T.VideoLayersList(), From, Delta);
        if (Links.Musics)
            T.MoveTracks(T.TrackList(), From, Delta);
        if (Links.Records)
            T.MoveTracks(T.RecordsTrackList(), From, Delta);
    }
    StoreLength(Editor, Index, *Item, NewMs);
    InitTimesOffset(Editor);
    Editor.SetModified(true);
    Result.ClipsChanged = true;
    Result.RowsChanged = AnyLink(Links);
    return Result;
}

} // namespace

TRippleResult SetStillClipLength(TProjectVideoEditor &Editor, int32_t Index, int64_t NewMs)
{
    const TVideoItem *Item = ItemAt(Editor, Index);
    if (!Item || !IsStill(*Item))
        return {};
    return RippleStillLength(Editor, Index, NewMs);
}

int32_t LinkedItemsLostByLength(TProjectVideoEditor &Editor, int32_t Index, int64_t NewMs)
{
    const TVideoItem *Item = ItemAt(Editor, Index);
    if (!Item || !IsStill(*Item))
        return 0;
    InitTimesOffset(Editor);
    const auto [From, To] = GivenUpStretch(Editor, Index, *Item, std::clamp(NewMs, MinLengthMs, MaxLengthMs));
    return From < To ? LinkedItemsStartingIn(Editor, From, To) : 0;
}

TRippleResult SetPhotoLengthFromPanZoom(TProjectVideoEditor &Editor, int32_t Index, int64_t NewMs)
{
    TVideoItem *Item = ItemAt(Editor, Index);
    if (!Item || Item->TypeItem != KindPhoto)
        return {};
    const TRippleResult Result = RippleStillLength(Editor, Index, NewMs);
    Item->PanZoomInfo.Apply = true;
    return Result;
}

bool CanApplyLengthToAllPhotos(const TProjectVideoEditor &Editor, int32_t SelectedIndex)
{
    const TVideoItem *Selected = ItemAt(Editor, SelectedIndex);
    if (!Selected || !IsPhotoOrTitle(*Selected))
        return false;
    const int64_t L = Selected->GetCutDuration();
    for (int32_t i = 0; i < SlideCount(Editor); ++i)
        if (const TVideoItem *Item = ItemAt(Editor, i);
            i != SelectedIndex && Item && Item->TypeItem == KindPhoto && Item->GetCutDuration() != L)
            return true;
    return false;
}

int32_t LinkedItemsLostByApplyToAllPhotos(TProjectVideoEditor &Editor, int32_t SelectedIndex)
{
    if (!CanApplyLengthToAllPhotos(Editor, SelectedIndex))
        return 0;
    const int64_t L = std::clamp(ItemAt(Editor, SelectedIndex)->GetCutDuration(), MinLengthMs, MaxLengthMs);
    InitTimesOffset(Editor);
    // Each shrinking photo's stretch as the rows stand now: the photos and rows after it move back
    // alike, so what starts inside a later stretch stays inside it.
    int32_t Count = 0;
    for (int32_t i = 0; i < SlideCount(Editor); ++i) {
        const TVideoItem *Item = ItemAt(Editor, i);
        if (i == SelectedIndex || !Item || Item->TypeItem != KindPhoto)
            continue;
        if (const auto [From, To] = GivenUpStretch(Editor, i, *Item, L); From < To)
            Count += LinkedItemsStartingIn(Editor, From, To);
    }
    return Count;
}

TRippleResult ApplyLengthToAllPhotos(TProjectVideoEditor &Editor, int32_t SelectedIndex)
{
    TRippleResult Result;
    if (!CanApplyLengthToAllPhotos(Editor, SelectedIndex))
        return Result;
    const int64_t L = std::clamp(ItemAt(Editor, SelectedIndex)->GetCutDuration(), MinLengthMs, MaxLengthMs);
    TTimeLineModel &T = *Editor.StoryBoard;
    const TRowLinks &Links = Editor.Links;
    const int32_t Count = SlideCount(Editor);
    for (int32_t i = 0; i < Count; ++i) {
        TVideoItem *Item = ItemAt(Editor, i);
        // The button gives the length to photos: a title keeps the length its text was timed for.
        if (i == SelectedIndex || !Item || Item->TypeItem != KindPhoto)
            continue;
        // Each clip starts where the clips before it now end, not where they ended before the click.
        InitTimesOffset(Editor);
        const int64_t D = Item->GetCutDuration();
        const int64_t Start = Item->time_offset_us / 1000;
        const int64_t Half = Item->Transition.Duration / 2;
        if (D > L) {
            int64_t OldEnd = Start + Scaled(D, ClampSpeed(Item->UpdateVideo.SpeedVideo));
            const int64_t NewEnd = OldEnd - D + L;
            if (i < Count - 1)
                OldEnd = std::max(NewEnd, OldEnd - Half);
            // The layers after it move back with the clips, by the whole change: the stretch cut out
            // stops half a transition short and would leave them over the next clip.
            const int64_t MoveFrom = std::min(NewEnd, NextClipFrom(Editor, i, *Item));
            if (Links.Layers) {
                T.DelLayersToTimeInterval(T.LayersList(), int32_t(NewEnd), int32_t(OldEnd), false, 0);
                T.MoveLayers(T.LayersList(), MoveFrom, L - D);
            }
            if (Links.VideoLayers) {
                T.DelLayersToTimeInterval(T.VideoLayersList(), int32_t(NewEnd), int32_t(OldEnd), false, 0);
                CorrectVideoLayersCutting(Editor);
                T.MoveLayers(T.VideoLayersList(), MoveFrom, L - D);
            }
            if (Links.Musics)
                T.DelTracksToTimeInterval(T.TrackList(), int32_t(NewEnd), int32_t(OldEnd), true, 0);
            if (Links.Records)
                T.DelTracksToTimeInterval(T.RecordsTrackList(), int32_t(NewEnd), int32_t(OldEnd), true, 0);
        } else if (D < L) {
            const int64_t From = Start + Scaled(D, ClampSpeed(SlideAt(Editor, i)->Speed())) - Half;
            if (Links.Layers)
                T.MoveLayers(T.LayersList(), From, L - D);
            if (Links.VideoLayers)
                T.MoveLayers(T.VideoLayersList(), From, L - D);
            if (Links.Musics)
                T.MoveTracks(T.TrackList(), From, L - D);
            if (Links.Records)
                T.MoveTracks(T.RecordsTrackList(), From, L - D);
        }
        if (D != L) {
            Result.ClipsChanged = true;
            Result.RowsChanged = Result.RowsChanged || AnyLink(Links);
        }
        StoreLength(Editor, i, *Item, L);
    }
    InitTimesOffset(Editor);
    if (Result.ClipsChanged)
        Editor.SetModified(true);
    return Result;
}

float ClampSpeed(double Speed)
{
    if (std::isnan(Speed))
        return 1.0f;
    return float(std::clamp(Speed, double(SpeedScale::SpeedOfPosition(SpeedScale::BarMin)),
                            double(SpeedScale::SpeedOfPosition(SpeedScale::BarMax))));
}

bool CorrectTransitionsToSpeed(TProjectVideoEditor &Editor, int32_t Index, TFittedTransitions *Fitted)
{
    TVideoItem *Item = ItemAt(Editor, Index);
    if (!Item || Item->TypeItem != KindVideo)
        return false;
    const auto &Video = static_cast<const TVideoItemFile &>(*Item);
    const int32_t Half =
        int32_t(Scaled(Video.CutEnd - Video.CutBegin, ClampSpeed(Item->UpdateVideo.SpeedVideo)) / 2);
    bool Changed = false;
    for (const int32_t i : {Index, Index - 1}) {
        TVideoItem *Capped = ItemAt(Editor, i);
        if (!Capped)
            continue;
        const int32_t Now = Capped->Transition.Duration;
        int32_t Wanted = Now;
        if (Fitted) {
            const auto Mine = [&](const TFittedTransition &F) {
                return F.Item == Capped && F.ID == Capped->ID();
            };
            const auto Entry = std::find_if(Fitted->begin(), Fitted->end(), Mine);
            // Only a transition still at the length the fit gave it is given its old one back.
            if (Entry != Fitted->end() && Entry->Fitted == Now)
                Wanted = Entry->Original;
            Fitted->erase(std::remove_if(Fitted->begin(), Fitted->end(), Mine), Fitted->end());
            if (Wanted > Half)
                Fitted->push_back({Capped, Capped->ID(), Wanted, Half});
        }
        const int32_t New = std::min(Wanted, Half);
        if (New != Now) {
            Capped->Transition.Duration = New;
            SlideAt(Editor, i)->SetEffectDuration(New);
            Changed = true;
        }
    }
    return Changed;
}

TRippleResult ApplySpeedToClip(TProjectVideoEditor &Editor, int32_t Index, float Speed,
                               int32_t SpeedItemIndex, TFittedTransitions *Fitted)
{
    TVideoItem *Item = ItemAt(Editor, Index);
    const float S = ClampSpeed(Speed);
    if (!Item || Item->TypeItem != KindVideo || Item->UpdateVideo.SpeedVideo == S)
        return {};
    // Start times as the rows stand now, not as an earlier clip of the same gesture left them.
    InitTimesOffset(Editor);
    const float Old = ClampSpeed(Item->UpdateVideo.SpeedVideo);
    const int64_t Cut = Item->GetCutDuration();
    const int64_t OldLen = Scaled(Cut, Old);
    const int64_t OldClipStart = Item->time_offset_us / 1000;
    const bool Last = Index == SlideCount(Editor) - 1;
    const int64_t OldNext = OldClipStart + OldLen - (Last ? 0 : Item->Transition.Duration);
    // What the clip showed before the change: from the middle of the transition into it to the
    // middle of the one out of it. A layer starting there is the clip's.
    int64_t Start = OldClipStart;
    if (const TVideoItem *Prev = ItemAt(Editor, Index - 1))
        Start += Prev->Transition.Duration / 2;
    const int64_t End = OldClipStart + OldLen - Item->Transition.Duration / 2;

    TTimeLineModel &T = *Editor.StoryBoard;
    const TRowLinks &Links = Editor.Links;
    TLayerTrackList TextLayers, VideoLayers;
    if (Links.Layers)
        T.ExtractLayersToInterval(T.LayersList(), &TextLayers, Start, End);
    if (Links.VideoLayers)
        T.ExtractLayersToInterval(T.VideoLayersList(), &VideoLayers, Start, End);

    Item->UpdateVideo.SpeedVideo = S;
    Item->UpdateVideo.SpeedItemIndex = SpeedItemIndex;
    TFrame *Slide = SlideAt(Editor, Index);
    Slide->SetSpeed(S);
    CorrectTransitionsToSpeed(Editor, Index, Fitted);
    Slide->SetSpeedIconVisible(S != 1.0f);
    InitTimesOffset(Editor);
    const int64_t ClipStart = Item->time_offset_us / 1000;
    const int64_t NewLen = Scaled(Cut, S);
    // What follows moves as the next clip does, transitions shortened to fit included.
    const int64_t Shift = ClipStart + NewLen - (Last ? 0 : Item->Transition.Duration) - OldNext;
    const double Ratio = double(Old) / double(S);

    // The clip's own layers keep their place and length in its picture: offsets from the clip's
    // start scale with it. An overlay video runs in its own time and keeps its length.
    const auto Rescale = [&](TLayerTrackList &Layers) {
        for (const auto &Layer : Layers) {
            const int64_t Length = Layer->CutEnd - Layer->CutBegin;
            const int64_t Begin = Layer->CutBegin;
            Layer->CutBegin = ClipStart + int64_t(std::trunc(double(Begin - OldClipStart) * Ratio));
            const auto *Video = dynamic_cast<const TVideoLayerTrack *>(Layer.get());
            Layer->CutEnd =
                Video && Video->VideoMaxDuration > 0
                    ? Layer->CutBegin + Length
                    : ClipStart + int64_t(std::trunc(double(Begin + Length - OldClipStart) * Ratio));
        }
    };
    bool LevelAdded = false;
    for (const auto &[Linked, Row, List] :
         {std::tuple{Links.Layers, T.LayersList(), &TextLayers},
          std::tuple{Links.VideoLayers, T.VideoLayersList(), &VideoLayers}}) {
        if (!Linked)
            continue;
        T.MoveLayers(Row, End, Shift);
        Rescale(*List);
        T.BackMoveLayers(Row, List, LevelAdded);
    }

    const bool Shorter = S > Old;
    TMusicTrackList Musics, Records;
    const auto Tracks = [&](bool Linked, TTrackList *Row, TMusicTrackList &Out) {
        if (!Linked)
            return;
        if (!Shorter)
            T.MoveTracks(Row, End, Shift);
        T.MoveTracks(Row, Start, End, Old, S);
        T.ExtractTracksToInterval(Row, &Out, Start, End);
        if (Shorter)
            T.MoveTracks(Row, End, Shift);
    };
    Tracks(Links.Musics, T.TrackList(), Musics);
    Tracks(Links.Records, T.RecordsTrackList(), Records);
    if (Links.Musics)
        T.BackMoveTracks(T.TrackList(), &Musics, LevelAdded);
    if (Links.Records)
        T.BackMoveTracks(T.RecordsTrackList(), &Records, LevelAdded);

    Editor.SetModified(true);
    TRippleResult Result;
    Result.ClipsChanged = true;
    Result.RowsChanged = AnyLink(Links);
    return Result;
}

} // namespace ClipRipples
