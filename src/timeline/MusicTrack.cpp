/*
 * Keeps music tracks and the row that owns them, handling their place in time, their levels and
 * the decoded wave outlines. CutBegin and CutEnd are positions in the sound file, while the time
 * on the row begins at FTimeStart and lasts the cut divided by the speed, so edits at a row time
 * convert through the speed. Tracks enter through AddTrack or InsertTrack, which settle the
 * identifier, lend a kept outline and, apart from the plain append, look for a free level.
 * Deleting a track hands its outline back to a small store. GetLastIndex, ShortenSilenceInterval
 * and DeleteTracksToInterval rely on the list being in start order.
 */
#include "src/timeline/MusicTrack.h"

#include "platform/rtl/ObjectList.h"
#include "platform/rtl/SysUtils.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace
{
bool MusicOverlaps(int64_t lb, int64_t le, int64_t tb, int64_t te)
{
    // Ranges are half-open: a track at 1000-2000 does not overlap one at 0-1000, but one at
    // 999-2000 does.
    return (tb <= lb && lb < te) || (tb < le && le <= te) || (lb <= tb && te <= le);
}
} // namespace

// ---- TMusicTrack

TMusicTrack::TMusicTrack(TTrackList *Parent)
    : FParent(Parent), FWavePaintData(std::make_unique<TWavePaintData>()),
      FVolumeMapControl(std::make_unique<TVolumeMapControl>())
{
    // Has to run in the body, after both objects exist, because Clear calls into them.
    Clear();
}

TMusicTrack::~TMusicTrack() = default;

// Identifier, level, speed and gain are not reset. The selection flag is written directly, so the
// list is not involved.
void TMusicTrack::Clear()
{
    FileName.clear();
    Title.clear();
    Duration = 0;
    CutBegin = 0;
    CutEnd = 0;
    FTimeStart = 0;
    MaxDurationForWaveData = 0;
    FadersEnabled = false;
    FaderIn = 0;
    FaderOut = 0;
    Mute = false;
    VolumeTrack = 100;
    PaintX = 0;
    PaintW = 0;
    FSelect = false;
    IsFullShow = false;
    FWavePaintData->Clear();
    FVolumeMapControl->Clear();
}

void TMusicTrack::Assign(const TMusicTrack *Track)
{
    if (Track == this)
        return;
    if (!Track) {
        Clear();
        return;
    }
    FID = Track->FID;
    FileName = Track->FileName;
    Title = Track->Title;
    Duration = Track->Duration;
    CutBegin = Track->CutBegin;
    CutEnd = Track->CutEnd;
    FTimeStart = Track->FTimeStart;
    MaxDurationForWaveData = Track->MaxDurationForWaveData;
    FaderIn = Track->FaderIn;
    FaderOut = Track->FaderOut;
    FadersEnabled = Track->FadersEnabled;
    Mute = Track->Mute;
    VolumeTrack = Track->VolumeTrack;
    GainVolume = Track->GainVolume;
    // Goes through the setter so that the speed icon follows a changed speed.
    SetSpeed(Track->FSpeed);
    PaintX = Track->PaintX;
    PaintW = Track->PaintW;
    // With a parent set, this reaches the list's selection handling. DeleteTracksToInterval avoids
    // that by assigning to a track without a parent.
    SetSelect(Track->FSelect);
    IsFullShow = Track->IsFullShow;
    FLevel = Track->FLevel;
    IsUnplugged = Track->IsUnplugged;
    FrameID = Track->FrameID;
    LayerID = Track->LayerID;
    FWavePaintData->Assign(Track->FWavePaintData.get());
    FVolumeMapControl->Assign(Track->FVolumeMapControl.get());
    LoadFull = Track->LoadFull;
}

// Compares the file, the cut and the start, and nothing else: tracks that differ in volume, speed
// or identifier still count as equal. A null track is never equal.
bool TMusicTrack::EqualsTrack(const TMusicTrack *Track) const
{
    return Track && Track->FileName == FileName && Track->CutBegin == CutBegin && Track->CutEnd == CutEnd &&
           Track->FTimeStart == FTimeStart;
}

// Asks the file system on each call that has a file name, so a track becomes empty when its file
// disappears. A cut of 3 counts as empty, one of 4 does not.
bool TMusicTrack::IsEmpty() const
{
    return FileName.isEmpty() || !QFileInfo::exists(FileName) || CutEnd - CutBegin < 4;
}

// Zero, negative, infinite and NaN speeds read as 1.0, so the divisions by this value always have
// a usable divisor.
double TMusicTrack::EffectiveSpeed() const
{
    return std::isfinite(FSpeed) && FSpeed > 0 ? double(FSpeed) : 1.0;
}

int64_t TMusicTrack::GetCutDuration() const
{
    // Length on the row, not in the file: a cut of 6000 at speed 1.5 lasts 4000.
    return Round(double(CutEnd - CutBegin) / EffectiveSpeed());
}

// Faders longer than the track are shrunk in proportion, unlike the even split of
// TVideoLayerTrack: 4000 in and 2000 out over a length of 3000 become 2000 and 1000. The values
// stored in the track stay as set.
int32_t TMusicTrack::GetActualFaderIn() const
{
    if (!FadersEnabled)
        return 0;
    const int64_t len = GetCutDuration();
    const int32_t sum = FaderIn + FaderOut;
    if (sum > len)
        return static_cast<int32_t>(Trunc(double(len) / sum * FaderIn));
    return FaderIn;
}

int32_t TMusicTrack::GetActualFaderOut() const
{
    if (!FadersEnabled)
        return 0;
    const int64_t len = GetCutDuration();
    const int32_t sum = FaderIn + FaderOut;
    if (sum > len)
        return static_cast<int32_t>(Trunc(double(len) / sum * FaderOut));
    return FaderOut;
}

// Measures the gap between this track and the latest end before it on the same level. For a start
// at 5000 and other tracks ending at 2000 and 4500 the result is 500; with none before, the gap
// runs from 0. With SkipMute, muted tracks are treated as silence.
int64_t TMusicTrack::GetSilenceDuration(bool SkipMute) const
{
    if (!FParent || FParent->Count() == 0)
        return 0;
    if (FParent->Count() == 1)
        return FTimeStart;
    int64_t e = 0;
    for (const auto &s : FParent->List()) {
        if (s.get() == this || s->FLevel != FLevel || (SkipMute && s->Mute))
            continue;
        const double x = double(s->FTimeStart) + double(s->CutEnd - s->CutBegin) / s->EffectiveSpeed();
        // Truncation lets an end such as 5000.3, caused by dividing by the speed, still count as
        // lying before a start at 5000. Tracks that end later than the start are passed over.
        if (Trunc(x) <= FTimeStart && Round(x) > e)
            e = s->FTimeStart + s->GetCutDuration();
    }
    return FTimeStart - e;
}

void TMusicTrack::SetSpeed(float v)
{
    // An unchanged speed returns before the icon is touched.
    if (double(v) == double(FSpeed))
        return;
    FSpeed = v;
    SetSpeedIconVisible(double(v) != 1.0);
}

void TMusicTrack::SetSelect(bool v)
{
    // The list has to handle the change where there is one, since it also tracks the last selected
    // index.
    if (FParent)
        FParent->ChangeSelection(this, v, FSelect);
    else
        FSelect = v;
}

// ---- TTrackList

TTrackList::TTrackList() = default;

// No events from here: the handlers' owner may already be partly destroyed.
TTrackList::~TTrackList() = default;

TMusicTrack *TTrackList::GetTrack(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

TMusicTrack *TTrackList::FindTrack(int32_t Id) const
{
    for (const auto &t : FList) {
        if (t->ID() == Id)
            return t.get();
    }
    return nullptr;
}

// The counter belongs to this list, unlike the one for layers. A track that is added with its own
// identifier lifts it: identifier 7 with the counter at 3 gives 8, so the next generated one is 9.
void TTrackList::TakeIdentity(TMusicTrack *Track, bool GenerateID, bool InAdd)
{
    if (GenerateID) {
        ++FTrackIdCounter;
        Track->SetID(FTrackIdCounter);
    } else if (InAdd && Track->ID() >= FTrackIdCounter) {
        FTrackIdCounter = Track->ID() + 1;
    }
}

namespace
{

// Outlines kept of tracks taken off one row.
constexpr size_t KeptOutlineCount = 16;

// Decoded to the file's end: not a hand-back halfway through, nor a file that failed.
bool WholeOutline(const TWavePaintData &W)
{
    // The three tests together keep a partial outline from being stored and later lent as if it
    // were complete.
    return !W.IsEmpty() && !W.IsErrorOpen && W.EndTimeIsEndDecode;
}

} // namespace

// Stores a copy, so the track may be destroyed afterwards. New outlines go to the back and the
// oldest falls out at the front once there are more than 16.
void TTrackList::KeepOutline(const TMusicTrack &Track)
{
    const TWavePaintData *W = Track.WavePaintData();
    if (!W || !WholeOutline(*W))
        return;
    auto Kept = std::make_unique<TWavePaintData>();
    Kept->Assign(W);
    FKeptOutlines.push_back(std::move(Kept));
    if (FKeptOutlines.size() > KeptOutlineCount)
        FKeptOutlines.erase(FKeptOutlines.begin());
}

// Fills just an outline that is still empty, so calling it twice for one track does no harm. The
// kept copy stays in the store and can be lent again.
void TTrackList::LendKeptOutline(TMusicTrack &Track) const
{
    TWavePaintData *W = Track.WavePaintData();
    if (!W || !W->IsEmpty() || Track.FileName.isEmpty())
        return;
    // Searched from the back, so the most recently kept match wins.
    for (auto It = FKeptOutlines.rbegin(); It != FKeptOutlines.rend(); ++It) {
        if ((*It)->EqualsTrack(&Track)) {
            W->Assign(It->get());
            return;
        }
    }
}

// OverlayIdx is -1 when the track fits on its level or a higher one in use; otherwise it is the
// index of the first collision on the original level, taken before the insertion. In that case the
// track ends one above the highest level.
int32_t TTrackList::AddTrack(TMusicTrack *Track, bool GenerateID, int32_t &OverlayIdx)
{
    if (!Track)
        return -1;
    TakeIdentity(Track, GenerateID, true);
    LendKeptOutline(*Track);

    const int32_t maxLevel = GetMaxLevel();
    OverlayIdx = GetOverlayTrackLevelFirstIndex(Track, -1);
    if (OverlayIdx != -1) {
        Track->SetLevel(Track->Level() + 1);
        while (Track->Level() <= maxLevel) {
            if (GetOverlayTrackLevelFirstIndex(Track, -1) == -1) {
                OverlayIdx = -1;
                break;
            }
            Track->SetLevel(Track->Level() + 1);
        }
        if (OverlayIdx >= 0) {
            for (const auto &t : FList) {
                if (t->Level() >= Track->Level() + 1)
                    t->SetLevel(t->Level() + 1);
            }
        }
    }

    // Before the first later start, so a list in start order stays so.
    auto pos = std::find_if(FList.begin(), FList.end(),
                            [&](const auto &t) { return t->TimeStart() > Track->TimeStart(); });
    // A track with an equal start goes behind those already there: with starts 0, 1000 and 3000, a
    // new 1000 lands at index 2.
    FList.emplace(pos, Track);
    Track->SetSelect(true);
    InvalidateComponent();
    return IndexOf(Track);
}

// Appends without regard to start order or overlaps. Assign uses this form, so a copied list keeps
// the order and levels of its source.
int32_t TTrackList::AddTrack(TMusicTrack *Track, bool GenerateID)
{
    if (!Track)
        return -1;
    TakeIdentity(Track, GenerateID, true);
    LendKeptOutline(*Track);
    FList.emplace_back(Track);
    Track->SetSelect(true);
    InvalidateComponent();
    return IndexOf(Track);
}

// Stricter than MusicOverlaps at the track's end: a track at 500-1000 conflicts with one starting
// at 1000. The index returned is the first in list order, or -1.
int32_t TTrackList::TouchingConflict(const TMusicTrack *Track) const
{
    const int64_t tb = Track->TimeStart();
    const int64_t te = Track->TimeEnd();
    for (int32_t i = 0; i < Count(); ++i) {
        const TMusicTrack *s = FList[size_t(i)].get();
        if (s == Track || s->Level() != Track->Level())
            continue;
        const int64_t sb = s->TimeStart();
        const int64_t se = s->TimeEnd();
        if ((sb <= tb && tb < se) || (sb <= te && te <= se) || (tb < sb && se < te))
            return i;
    }
    return -1;
}

// Tries the levels up to the highest in use before opening a new one: with conflicts on 0, 1 and 2
// the track ends on level 3. Unlike AddTrack it does not select the track, and it puts it at the
// given index whatever its start.
bool TTrackList::InsertTrack(int32_t Index, TMusicTrack *MusicTrack, bool GenerateID, int32_t &OverlayIdx)
{
    if (!MusicTrack)
        return false;
    TakeIdentity(MusicTrack, GenerateID, false);
    LendKeptOutline(*MusicTrack);
    Index = std::max(Index, 0);
    if (Index >= Count())
        return AddTrack(MusicTrack, GenerateID, OverlayIdx) != -1;

    const int32_t maxLevel = GetMaxLevel();
    // The track is not in the list yet, so the index found here is counted without it.
    OverlayIdx = TouchingConflict(MusicTrack);
    while (OverlayIdx != -1 && MusicTrack->Level() < maxLevel) {
        MusicTrack->SetLevel(MusicTrack->Level() + 1);
        OverlayIdx = TouchingConflict(MusicTrack);
    }
    FList.emplace(FList.begin() + Index, MusicTrack);
    if (OverlayIdx != -1) {
        for (const auto &t : FList) {
            if (t.get() != MusicTrack && t->Level() >= MusicTrack->Level() + 1)
                t->SetLevel(t->Level() + 1);
        }
        MusicTrack->SetLevel(MusicTrack->Level() + 1);
    }
    InvalidateComponent();
    return true;
}

bool TTrackList::DelTrack(int32_t Index, bool)
{
    if (Index < 0 || Index >= Count())
        return false;
    std::unique_ptr<TMusicTrack> track = std::move(FList[size_t(Index)]);
    FList.erase(FList.begin() + Index);
    // Must come before the reset, as the outline belongs to the track and goes with it.
    KeepOutline(*track);
    track.reset();
    SetLastSelectIndex(-1);
    InvalidateComponent();
    return true;
}

bool TTrackList::DelTrack(TMusicTrack *Track, bool Selection)
{
    return DelTrack(IndexOf(Track), Selection);
}

bool TTrackList::MoveTrack(int32_t OldIndex, int32_t NewIndex)
{
    if (OldIndex < 0 || OldIndex >= Count())
        return false;
    // Tested before the track is taken out, so an error leaves the list as it was.
    if (NewIndex < 0 || NewIndex >= Count())
        rtl_detail::ListIndexError(NewIndex);
    std::unique_ptr<TMusicTrack> track = std::move(FList[size_t(OldIndex)]);
    FList.erase(FList.begin() + OldIndex);
    // Changes the list position and not the start time. The index counts after the removal: moving
    // 3 to 1 in A B C D gives A D B C.
    FList.insert(FList.begin() + NewIndex, std::move(track));
    if (FList[size_t(NewIndex)]->Select())
        SetLastSelectIndex(NewIndex);
    return true;
}

// Shifts tracks starting at or after TimeStart, on all levels if Level is -1. TimeMove may be
// negative. Neither overlaps nor the order of the list are looked at, so a caller that shifts one
// level may need PutInStartOrder afterwards.
bool TTrackList::MoveTracksForTime(int64_t TimeStart, int64_t TimeMove, int32_t Level)
{
    for (const auto &t : FList) {
        if (t->TimeStart() >= TimeStart && (Level == -1 || t->Level() == Level))
            t->SetTimeStart(t->TimeStart() + TimeMove);
    }
    return true;
}

int32_t TTrackList::GetMaxLevel() const
{
    int32_t result = 0;
    for (const auto &t : FList)
        result = std::max(result, t->Level());
    return result;
}

// Skips the track itself, so it works before and after insertion. A CheckLevel of -1 means the
// track's own level.
int32_t TTrackList::GetOverlayTrackLevelFirstIndex(const TMusicTrack *MusicTrack, int32_t CheckLevel) const
{
    if (!MusicTrack)
        return -1;
    if (CheckLevel == -1)
        CheckLevel = MusicTrack->Level();
    const int64_t lb = MusicTrack->TimeStart();
    const int64_t le = MusicTrack->TimeEnd();
    for (int32_t i = 0; i < Count(); ++i) {
        const TMusicTrack *t = FList[size_t(i)].get();
        if (t == MusicTrack || t->Level() != CheckLevel)
            continue;
        if (MusicOverlaps(lb, le, t->TimeStart(), t->TimeEnd()))
            return i;
    }
    return -1;
}

// Climbs until nothing overlaps, or until it stands one above the highest level, which is empty by
// definition.
void TTrackList::TrackLevelAutoCorrect(TMusicTrack *MusicTrack)
{
    if (!MusicTrack)
        return;
    const int32_t maxLevel = GetMaxLevel();
    while (GetOverlayTrackLevelFirstIndex(MusicTrack, -1) != -1) {
        MusicTrack->SetLevel(MusicTrack->Level() + 1);
        if (MusicTrack->Level() > maxLevel)
            break;
    }
}

int32_t TTrackList::GetTrackIndexToInterval(int64_t TimeBgn, int64_t TimeEnd, int32_t Level) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        const TMusicTrack *t = FList[size_t(i)].get();
        if (Level != -1 && t->Level() != Level)
            continue;
        const int64_t s = t->TimeStart();
        // Finds a track that is sounding at TimeBgn or starts inside the interval. For 1000-2000,
        // a track at 500-1500 matches, while one ending at 1000 or starting at 2000 does not.
        if ((s < TimeBgn && TimeBgn < s + t->GetCutDuration()) || (s >= TimeBgn && s < TimeEnd))
            return i;
    }
    return -1;
}

// Needs the list in start order, as it stops at the first track starting at or after Time. With
// starts 0, 1000, 1000 and 3000, time 2000 gives index 2 and time 1000 gives index 1, the first of
// the equal ones. Returns -1 if no track has started yet.
int32_t TTrackList::GetLastIndex(int64_t Time, int32_t Level) const
{
    int32_t result = -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const TMusicTrack *t = FList[size_t(i)].get();
        if (Level != -1 && t->Level() != Level)
            continue;
        if (t->TimeStart() <= Time)
            result = i;
        if (t->TimeStart() >= Time)
            break;
    }
    return result;
}

int64_t TTrackList::GetOffsetTimeTrack(int32_t Index) const
{
    // A negative index is a caller's error; it reads as "no track" like one past the end.
    return Index >= 0 && Index < Count() ? FList[size_t(Index)]->TimeStart() : 0;
}

// With silence this is the latest end. Without it the track lengths are added up per level and the
// largest sum counts: 2000 and 3000 on level 0 against 4000 on level 1 give 5000.
int64_t TTrackList::GetAllTimeLength(bool WithSilence) const
{
    int64_t result = 0;
    if (WithSilence) {
        for (const auto &t : FList)
            result = std::max(result, t->TimeEnd());
        return result;
    }
    if (FList.empty())
        return 0;
    const int32_t maxLevel = GetMaxLevel();
    for (int32_t level = 0; level <= maxLevel; ++level) {
        int64_t sum = 0;
        for (const auto &t : FList) {
            if (t->Level() == level)
                sum += t->GetCutDuration();
        }
        result = std::max(result, sum);
    }
    return result;
}

void TTrackList::SortTracksAscTime()
{
    std::stable_sort(FList.begin(), FList.end(), [](const auto &a, const auto &b) {
        // The identifier decides between equal starts, so sorting again does not swap them.
        return a->TimeStart() != b->TimeStart() ? a->TimeStart() < b->TimeStart() : a->ID() < b->ID();
    });
}

// The last selected index is a position, so the track behind it is remembered as a pointer before
// the sort and looked up again after it. Nothing is set if the position is unchanged or there was
// no selected track.
void TTrackList::PutInStartOrder()
{
    const TMusicTrack *selected = GetTrack(FLastSelectIndex);
    SortTracksAscTime();
    if (selected && IndexOf(selected) != FLastSelectIndex)
        SetLastSelectIndex(IndexOf(selected));
}

void TTrackList::ShortenSilenceInterval(int32_t StartIndex, int32_t EndIndex, int64_t Duration)
{
    StartIndex = std::max(StartIndex, 0);
    // Out-of-range indexes are clamped; on an empty list the end becomes -1 and the method
    // returns.
    EndIndex = std::min(EndIndex, Count() - 1);
    if (EndIndex < StartIndex)
        return;
    int64_t budget = Duration;
    for (int32_t i = StartIndex; i <= EndIndex; ++i) {
        TMusicTrack *c = FList[size_t(i)].get();
        int64_t gap;
        if (i == 0) {
            // The first track has its silence measured from 0. With a start of 1000 and a budget
            // of 1500 it moves to 0 and leaves 500 for the tracks behind it.
            gap = c->TimeStart();
            c->SetTimeStart(std::max<int64_t>(c->TimeStart() - budget, 0));
        } else {
            const TMusicTrack *p = FList[size_t(i - 1)].get();
            // Taken after the previous track was moved, so each gap is measured against the new
            // position.
            const int64_t pe = p->TimeStart() + p->GetCutDuration();
            if (c->TimeStart() < pe) {
                if (const TMusicTrack *n = GetTrack(i + 1))
                    budget -= std::min(pe - c->TimeStart(), n->TimeStart() - c->TimeEnd());
                c->SetTimeStart(pe);
            }
            gap = std::max<int64_t>(c->TimeStart() - pe, 0);
            if (gap <= budget)
                c->SetTimeStart(pe);
            else
                c->SetTimeStart(c->TimeStart() - budget);
        }
        budget -= gap;
        // Once the budget is used up, the remaining tracks keep their places.
        if (budget <= 0)
            break;
    }
}

// Removes the sound between the two times without closing the gap. With tracks at 0-4000,
// 4000-5000 and 5000-8000 at speed 1 and the interval 3000-6000, the first is cut to end at 3000,
// the second is deleted and the third starts at 6000 with 1000 taken off its beginning.
void TTrackList::DeleteTracksToInterval(int64_t TimeBgn, int64_t TimeEnd)
{
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const TMusicTrack *t = FList[size_t(i)].get();
        const int64_t s = t->TimeStart();
        const int64_t e = s + t->GetCutDuration();
        // The track sounding at TimeBgn is preferred as the first; otherwise it is the first one
        // lying wholly inside the interval.
        if (s < TimeBgn && TimeBgn < e)
            first = i;
        else if (first == -1 && s >= TimeBgn && e <= TimeEnd)
            first = i;
        // The first track that reaches past TimeEnd or starts after it closes the search, which is
        // right only for a list in start order.
        if ((s < TimeEnd && TimeEnd < e) || s >= TimeEnd) {
            last = i;
            break;
        }
    }

    // A track that spans the whole interval keeps its head and its tail as two tracks, so that only
    // the interval's sound goes.
    if (first >= 0 && first == last && FList[size_t(first)]->TimeStart() < TimeBgn) {
        const TMusicTrack *whole = FList[size_t(first)].get();
        // Copied outside the list, so that the copy's selection raises no events here.
        auto tail = std::make_unique<TMusicTrack>(nullptr);
        tail->Assign(whole);
        // Cleared while the copy has no parent, so the flag is simply stored; after SetParent the
        // call would go to the list.
        tail->SetSelect(false);
        tail->SetParent(this);
        tail->SetID(++FTrackIdCounter);
        FList.emplace(FList.begin() + first + 1, std::move(tail));
        last = first + 1;
    }

    if (first >= 0) {
        TMusicTrack *t = FList[size_t(first)].get();
        if (t->TimeStart() < TimeBgn) {
            // Turns row time into a file position: 3000 on the row at speed 2 ends the cut 6000
            // after CutBegin. The shortened track is then excluded from the deletion by raising
            // first.
            t->CutEnd = t->CutBegin + Round(double(TimeBgn - t->TimeStart()) * t->Speed());
            ++first;
        }
    }
    if (last >= 0) {
        TMusicTrack *t = FList[size_t(last)].get();
        if (t->TimeStart() < TimeEnd) {
            // Uses the old start, so it has to come before SetTimeStart.
            t->CutBegin += Round(double(TimeEnd - t->TimeStart()) * t->Speed());
            t->SetTimeStart(TimeEnd);
        }
    }
    if (first >= 0) {
        // The track at last stays. If no track reaches past the interval, everything from first to
        // the end of the list goes.
        const int32_t from = last >= 0 ? last - 1 : Count() - 1;
        // Runs backwards so that a deletion does not shift the indexes still to come.
        for (int32_t i = from; i >= first; --i)
            DelTrack(i, false);
    }
}

void TTrackList::Assign(const TTrackList *TrackList, bool GenerateID)
{
    if (TrackList == this)
        return;
    // Resets the row's settings and forgets the kept outlines, so a null source leaves an empty
    // row with default settings. The source's settings have to be copied after this.
    Clear(true, false);
    if (!TrackList)
        return;
    FVolume = TrackList->FVolume;
    FFadersEnabled = TrackList->FFadersEnabled;
    FFadersStart = TrackList->FFadersStart;
    FFadersEnd = TrackList->FFadersEnd;
    for (const auto &source : TrackList->FList) {
        auto track = std::make_unique<TMusicTrack>(this);
        track->Assign(source.get());
        AddTrack(track.release(), GenerateID);
    }
}

void TTrackList::Clear(bool ClearParams, bool ClearParamsForRecords)
{
    // With its settings the row starts anew (another project); without them it was only emptied.
    if (ClearParams)
        FKeptOutlines.clear();
    else
        for (const auto &t : List())
            KeepOutline(*t);
    // The outlines are read from the tracks, so they must be kept before the tracks are freed
    // here.
    FreeItems();
    if (ClearParams) {
        FVolume = 100;
        // The flag is inverted: clearing for records leaves the faders off, any other clearing of
        // the settings turns them on.
        FFadersEnabled = !ClearParamsForRecords;
        FFadersStart = 3000;
        FFadersEnd = 3000;
    }
}
