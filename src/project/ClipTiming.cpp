/*
 * Computes where storyboard clips start, shortens transitions that no longer fit between their
 * clips, and finds the slide at a timeline position. The fitting code derives the point from which
 * linked rows move from time_offset_us, so InitTimesOffset has to have run on the current clips
 * first; FitTransitionsAroundClip and FitEveryTransition also run it again after each change. Row
 * shifts go through MoveLinkedRows, which obeys the flags in Editor.Links. An editor without a
 * StoryBoard counts as having no slides.
 */
#include "src/project/ClipTiming.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

bool IsVideoFile(const TVideoItem &Item)
{
    return Item.TypeItem == 1;
}

// The item's end on the timeline in microseconds, speed applied.
double ItemEndUs(const TVideoItem &Item, const char *Routine)
{
    // An unknown type leaves both bounds at 0, so the item ends where it starts.
    int64_t Begin = 0, End = 0;
    if (IsVideoFile(Item)) {
        const auto &Video = static_cast<const TVideoItemFile &>(Item);
        Begin = Video.CutBegin;
        End = Video.CutEnd;
    } else if (Item.TypeItem >= 2 && Item.TypeItem <= 4) {
        End = Item.Duration;
    } else if (AppLog) {
        AppLog->LogW(
            QStringLiteral("[%1] Несуществующее значенние VideoItem.TypeItem").arg(QLatin1String(Routine)));
    }
    // Cuts and durations are milliseconds, offsets microseconds. A clip at 2,000,000 us cut from
    // 1000 to 5000 at speed 2 ends at 2,000,000 + 4,000,000 / 2 = 4,000,000.
    return double(Item.time_offset_us) + double(End - Begin) * 1000.0 / Item.UpdateVideo.SpeedVideo;
}

// Null without a storyboard, frame or item data; callers test the result before using it.
TVideoItem *ItemAt(const TProjectVideoEditor &Editor, int32_t Index)
{
    TFrame *F = Editor.StoryBoard ? Editor.StoryBoard->FrameList()->GetFrame(Index) : nullptr;
    return F ? F->DataPointer() : nullptr;
}

int32_t SlideCount(const TProjectVideoEditor &Editor)
{
    return Editor.StoryBoard ? Editor.StoryBoard->FrameList()->Count() : 0;
}

} // namespace

void InitTimesOffset(TProjectVideoEditor &Editor)
{
    const int32_t Count = SlideCount(Editor);
    if (Count == 0)
        return;
    TVideoItem *First = ItemAt(Editor, 0);
    if (!First)
        return;
    // Each later offset builds on the item before it, so the first one anchors the chain at zero.
    First->time_offset_abs = 0;
    First->time_offset_us = 0;
    for (int32_t i = 1; i < Count; ++i) {
        TVideoItem *P = ItemAt(Editor, i - 1);
        TVideoItem *Item = ItemAt(Editor, i);
        if (!P || !Item)
            continue;
        // The two offsets differ only in speed: time_offset_abs ignores it, time_offset_us applies
        // it. After a first video of 10000 ms at speed 2 with a 1000 ms transition, the next item
        // gets abs 9,000,000 and us 5,000,000 - 1,000,000 = 4,000,000.
        int64_t A = IsVideoFile(*P) ? P->GetCutDuration() * 1000 : P->Duration * 1000;
        const int64_t Transition = int64_t(P->Transition.Duration) * 1000;
        Item->time_offset_abs = P->time_offset_abs + A - Transition;
        // The transition overlaps the end of the previous clip by its nominal length, unscaled.
        if (IsVideoFile(*P))
            A = int64_t(std::trunc(double(A) / P->UpdateVideo.SpeedVideo));
        Item->time_offset_us = P->time_offset_us + A - Transition;
    }
}

void MoveLinkedRows(TProjectVideoEditor &Editor, int64_t TimeStart, int64_t TimeMove)
{
    TTimeLineModel *T = Editor.StoryBoard;
    if (!T)
        return;
    // Each kind of row has its own flag, so with all of them off the call moves nothing.
    if (Editor.Links.Layers)
        T->MoveLayers(T->LayersList(), TimeStart, TimeMove);
    if (Editor.Links.VideoLayers)
        T->MoveLayers(T->VideoLayersList(), TimeStart, TimeMove);
    if (Editor.Links.Musics)
        T->MoveTracks(T->TrackList(), TimeStart, TimeMove);
    if (Editor.Links.Records)
        T->MoveTracks(T->RecordsTrackList(), TimeStart, TimeMove);
}

void CorrectEffectDuration(TProjectVideoEditor &Editor, int32_t FIndex, bool ShortenPrevious)
{
    TFrameList *Frames = Editor.StoryBoard ? Editor.StoryBoard->FrameList() : nullptr;
    if (!Frames || FIndex < 0 || FIndex > Frames->Count() - 1)
        return;
    TFrame *Slide = Frames->GetFrame(FIndex);
    TVideoItem *Item = Slide->DataPointer();
    if (!Item)
        return;
    bool Cleared = false;
    // Two transitions on one clip, each at most half of it, cannot overlap. A wanted 2000 on a
    // 3000 ms slide becomes 1500, and a 2400 ms neighbour lowers it further to 1200.
    int32_t E = std::min(Slide->EffectDuration(), Slide->Duration() / 2);
    if (IsVideoFile(*Item) && E > 0) {
        // A transition shorter than one frame, or any on a clip shorter than 2.3 frames, goes.
        const double Frame = static_cast<const TVideoItemFile *>(Item)->FrameDuration();
        if (Frame > E || Frame * 2.3 >= Slide->Duration()) {
            E = 0;
            Cleared = true;
        }
    }
    if (FIndex > 0)
        E = std::min(E, Frames->GetFrame(FIndex - 1)->Duration() / 2);
    if (FIndex + 1 < Frames->Count())
        E = std::min(E, Frames->GetFrame(FIndex + 1)->Duration() / 2);
    const int32_t Old = Item->Transition.Duration;
    // Old comes from the item while E started from the slide's own value, so the two may differ
    // even when nothing had to be limited. A longer transition gives a negative TimeMove and pulls
    // the rows earlier.
    if (Old != E) {
        // A shorter transition pushes what follows later, from the middle of the old one.
        const int64_t TimeMove = Old - E;
        // The clip's end in milliseconds less half the old transition. Cut length 6000 at speed 2,
        // offset 2,000,000 us and Old 1000 give 3000 + 2000 - 500 = 4500; with E at 600 the rows
        // from there on move by 400.
        const int64_t TimeStart =
            int64_t(std::trunc(double(Item->GetCutDuration()) / Item->UpdateVideo.SpeedVideo)) +
            Item->time_offset_us / 1000 - Old / 2;
        MoveLinkedRows(Editor, TimeStart, TimeMove);
    }
    // The item and its slide each hold the length, and both must end up equal.
    Item->Transition.Duration = E;
    if (Slide->EffectDuration() != E)
        Slide->SetEffectDuration(E);
    if (ShortenPrevious && FIndex > 0) {
        TFrame *Prev = Frames->GetFrame(FIndex - 1);
        // A zero is passed on to the previous transition only when the frame rule above cleared
        // this one. A slide that simply has no transition leaves the previous one alone.
        if (Prev->EffectDuration() > E && (E > 0 || Cleared)) {
            if (Prev->DataPointer())
                Prev->DataPointer()->Transition.Duration = E;
            Prev->SetEffectDuration(std::max(E, 0));
        }
    }
}

void FitPlacedClipTransition(TProjectVideoEditor &Editor, int32_t Index)
{
    if (Index < 0 || Index >= SlideCount(Editor))
        return;
    // A clip appended has no start offset yet: the middle of its transition would lie at its length.
    InitTimesOffset(Editor);
    if (Index + 1 < SlideCount(Editor)) {
        CorrectEffectDuration(Editor, Index);
        return;
    }
    // CorrectEffectDuration reads the links from the editor, so they are switched off for this one
    // call and put back right after it.
    const TRowLinks Saved = Editor.Links;
    Editor.Links = TRowLinks{false, false, false, false};
    CorrectEffectDuration(Editor, Index);
    Editor.Links = Saved;
}

namespace
{

// Shortens the transition after slide Index to half of either clip it joins (none on a clip too
// short for one frame of it); the linked rows move from the middle of the old transition.
bool FitTransitionAfter(TProjectVideoEditor &Editor, int32_t Index)
{
    // StoryBoard is used without a test here; callers must have checked it.
    TFrameList &Frames = *Editor.StoryBoard->FrameList();
    TFrame *Slide = Frames.GetFrame(Index);
    TVideoItem *Item = Slide ? Slide->DataPointer() : nullptr;
    if (!Item)
        return false;
    // E is the longest transition that fits, not the wanted one: the slide's own setting plays no
    // part, and a last slide is limited by its own half alone.
    int32_t E = Slide->Duration() / 2;
    if (const TFrame *Next = Frames.GetFrame(Index + 1))
        E = std::min(E, Next->Duration() / 2);
    if (IsVideoFile(*Item) && E > 0) {
        const double Frame = static_cast<const TVideoItemFile *>(Item)->FrameDuration();
        if (Frame > E || Frame * 2.3 >= Slide->Duration())
            E = 0;
    }
    const int32_t Old = Item->Transition.Duration;
    // This only ever shortens. With a limit of 1200, an old length of 1000 stays and 1500 becomes
    // 1200, moving the rows by 300.
    if (Old <= E)
        return false;
    // A zero or negative speed counts as 1, which keeps the division defined.
    const double Speed = Item->UpdateVideo.SpeedVideo > 0 ? Item->UpdateVideo.SpeedVideo : 1.0;
    MoveLinkedRows(Editor,
                   int64_t(std::trunc(double(Item->GetCutDuration()) / Speed)) + Item->time_offset_us / 1000 -
                       Old / 2,
                   Old - E);
    Item->Transition.Duration = E;
    Slide->SetEffectDuration(E);
    // True tells the caller that the offsets of the following items are out of date.
    return true;
}

} // namespace

bool FitTransitionsAroundClip(TProjectVideoEditor &Editor, int32_t Index)
{
    if (!Editor.StoryBoard)
        return false;
    InitTimesOffset(Editor);
    // The detached sounds that start with their clips, to start with them again afterwards.
    struct TSynced {
        TMusicTrack *Track;
        const TVideoItem *Item;
    };
    // Collected before any transition changes, because the match compares a track's start with its
    // clip's present offset, and both may shift below.
    std::vector<TSynced> Synced;
    const int32_t Count = SlideCount(Editor);
    for (TTrackList *Row : {Editor.StoryBoard->TrackList(), Editor.StoryBoard->RecordsTrackList()})
        for (int32_t t = 0; Row && t < Row->Count(); ++t) {
            TMusicTrack *Track = Row->GetTrack(t);
            if (!Track->IsUnplugged || Track->FrameID < 0)
                continue;
            // The ID alone is not enough: a sound the user moved away from its clip's start,
            // compared in whole milliseconds, is left out.
            for (int32_t i = 0; i < Count; ++i)
                if (const TVideoItem *Item = ItemAt(Editor, i);
                    Item && Item->ID() == Track->FrameID && Item->time_offset_us / 1000 == Track->TimeStart())
                    Synced.push_back({Track, Item});
        }
    bool Changed = false;
    // The transition into the clip goes first, and the offsets are refreshed before the one out of
    // it, whose move point depends on where the clip now starts.
    for (const int32_t i : {Index - 1, Index})
        if (i >= 0 && FitTransitionAfter(Editor, i)) {
            InitTimesOffset(Editor);
            Changed = true;
        }
    // The start is set outright from the new offset, so it comes out right whether or not the row
    // moves already shifted the track.
    if (Changed)
        for (const TSynced &S : Synced)
            S.Track->SetTimeStart(S.Item->time_offset_us / 1000);
    return Changed;
}

bool FitEveryTransition(TProjectVideoEditor &Editor)
{
    if (!Editor.StoryBoard)
        return false;
    InitTimesOffset(Editor);
    bool Changed = false;
    // Going left to right with fresh offsets after each change, every move point is measured from
    // positions that include the earlier shifts.
    for (int32_t i = 0; i < SlideCount(Editor); ++i)
        if (FitTransitionAfter(Editor, i)) {
            InitTimesOffset(Editor);
            Changed = true;
        }
    return Changed;
}

void CorrectVideoLayersCutting(TProjectVideoEditor &Editor)
{
    if (!Editor.StoryBoard)
        return;
    TlayersList *Row = Editor.StoryBoard->VideoLayersList();
    for (int32_t i = 0; i < Row->Count(); ++i) {
        TVideoLayerTrack *Track = Row->GetVideoLayer(i);
        auto *Picture = Track ? dynamic_cast<TVyqLayerPicture *>(Track->GetVyqLayerFromIndex(0)) : nullptr;
        TVyqImage *Img = Picture ? Picture->Image() : nullptr;
        if (!Img)
            continue;
        // The image takes the track's cut end first, so the test below judges the track's value
        // and not an older one of the image.
        Img->SetVideoCutEnd(Track->VideoCutEnd);
        if (Img->VideoCutEnd() > Img->VideoDuration()) {
            Img->SetVideoCutEnd(Img->VideoDuration());
            Track->VideoCutEnd = Img->VideoCutEnd();
            // The image's cut is in microseconds, the track's in milliseconds. A cut from
            // 2,000,000 to 7,000,000 in a file of 5,000,000 ends at 5,000,000, so CutEnd becomes
            // CutBegin + 3000.
            Track->CutEnd = Track->CutBegin + (Img->VideoCutEnd() - Img->VideoCutBgn()) / 1000;
        }
    }
}

int32_t GetFrameIndexToCurrentPos(const TProjectVideoEditor &Editor, int64_t PositionMs)
{
    const int32_t Count = SlideCount(Editor);
    // The first slide ending after the position wins, so within a transition the earlier slide is
    // returned. If slide 0 ends at 4000 ms and slide 1 starts at 3000, position 3500 gives 0 and
    // 4000 gives 1.
    for (int32_t i = 0; i < Count; ++i)
        if (TVideoItem *Item = ItemAt(Editor, i);
            Item && ItemEndUs(*Item, "GetFrameIndexToCurrentPos") > double(PositionMs) * 1000.0)
            return i;
    return Count > 0 ? Count - 1 : 0;
}

int32_t GetFrameIndexToPos(const TProjectVideoEditor &Editor, int64_t Time)
{
    const int32_t Count = SlideCount(Editor);
    for (int32_t i = 0; i < Count; ++i)
        if (TVideoItem *Item = ItemAt(Editor, i);
            Item && ItemEndUs(*Item, "GetFrameIndexToPos") > double(Time) * 1000.0)
            return i;
    // Past the last end the result is one beyond the last valid index, so it must be checked
    // before it is used to fetch a slide.
    return Count;
}

int32_t GetVideoPhotoCount(const TProjectVideoEditor &Editor)
{
    int32_t N = 0;
    for (int32_t i = 0; i < SlideCount(Editor); ++i)
        if (TVideoItem *Item = ItemAt(Editor, i); Item && (Item->TypeItem == 1 || Item->TypeItem == 2))
            ++N;
    return N;
}
