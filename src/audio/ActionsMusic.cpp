/*
 * Turns the timeline's music and voice tracks into playlist items and keeps playback, mutes and
 * selection in step with them. A start runs in two phases: PlayWithPrepare first closes, rebuilds,
 * seeks and mutes the playlists, then a second call starts them. The playlists report back through
 * callbacks bound in MakePlaylist, which read the host's position or move the timeline's selection
 * to what is being heard. Without a host or a timeline most methods do nothing or return zero, so
 * the object can also serve as a plain holder of mutes and volume maps.
 */
#include "src/audio/ActionsMusic.h"

#include "src/audio/BassPlayer.h"
#include "src/audio/BassPlaylist.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <algorithm>

TActionsMusic::TActionsMusic() : TActionsMusic(nullptr, QString(), QString()) {}

TActionsMusic::TActionsMusic(TActionsMusicHost *Owner, const QString &BassLibrary,
                             const QString &BassFXLibrary)
    : FOwner(Owner), FBassLibrary(BassLibrary), FBassFXLibrary(BassFXLibrary)
{
    // The timeline is fetched from the host once, here, so the host must be able to answer
    // TimeLine() before it creates this object.
    if (FOwner)
        FTimeLine = FOwner->TimeLine();
    // One music playlist exists from the start, and SetMusicPlayersCount never goes below one, so
    // level 0 has a playlist even in an empty project.
    FPlayerForMusics.push_back(MakePlaylist());
    FPlayerForRecords = MakePlaylist();
    FMusicMute = false;
    FRecordsMute = false;
    SetSoundMute(false);
}

TActionsMusic::~TActionsMusic()
{
    // Sound is closed while every playlist still exists; only then are they destroyed, music from
    // the last level down and the voice after it.
    CloseAll();
    while (!FPlayerForMusics.empty())
        FPlayerForMusics.pop_back();
    FPlayerForRecords.reset();
}

// The callbacks capture this, so a playlist must not outlive the object. The class is not
// copyable, which keeps the captured pointer right.
std::unique_ptr<TBassPlaylist> TActionsMusic::MakePlaylist()
{
    auto P = std::make_unique<TBassPlaylist>(nullptr, FBassLibrary, FBassFXLibrary);
    P->SetOnGetTotalTimeEvent([this](TObject *Sender, int64_t &Time) { OnGetTotalTimeEvent(Sender, Time); });
    P->OnFixTime = [this](TObject *Sender) { return OnFixTimeForPlayers(Sender); };
    P->OnChangePlayIndex = [this](TObject *Sender, int32_t Next, int64_t Silent) {
        OnChangePlayIndexForPlayer(Sender, Next, Silent);
    };
    return P;
}

// Grows or shrinks at the end only, so playlists of the levels that remain keep their identity and
// their callbacks.
void TActionsMusic::SetMusicPlayersCount(int32_t Count)
{
    Count = std::max(Count, 1);
    while (int32_t(FPlayerForMusics.size()) > Count)
        FPlayerForMusics.pop_back();
    while (int32_t(FPlayerForMusics.size()) < Count)
        FPlayerForMusics.push_back(MakePlaylist());
}

void TActionsMusic::ClearMusicPlayers()
{
    for (auto &P : FPlayerForMusics)
        P->Clear();
}

// Copies the track's settings into a new playlist item. The volume map is passed as a pointer to
// the track's own one, not as a copy, so the track has to stay alive while the item is used.
TBassTrack *TActionsMusic::MakeItem(const TMusicTrack &Track)
{
    auto *Item = new TBassTrack;
    Item->FileName = Track.FileName;
    Item->CutBegin = Track.CutBegin;
    Item->CutEnd = Track.CutEnd;
    Item->BeforeSilent = Track.GetSilenceDuration(true);
    Item->VolumeMapControlTrack = Track.VolumeMapControl();
    // Disabled faders become zero lengths, as the item has no on/off switch of its own here.
    Item->FaderIn = Track.FadersEnabled ? Track.FaderIn : 0;
    Item->FaderOut = Track.FadersEnabled ? Track.FaderOut : 0;
    Item->VolumeTrack = Track.VolumeTrack;
    Item->GainVolume = Track.GainVolume;
    Item->Speed = Track.Speed();
    // Muted tracks get no item, so an item's index may differ from its track's index. The ID is
    // what lets SelectPlayingTrack find the track again: with track 1 of three muted, item 1
    // stands for track 2.
    Item->TrackID = Track.ID();
    return Item;
}

void TActionsMusic::UpdatePlayers()
{
    TTrackList *Music = FTimeLine ? FTimeLine->TrackList() : nullptr;
    TTrackList *Voice = FTimeLine ? FTimeLine->RecordsTrackList() : nullptr;
    // Levels count from 0, hence the + 1 below. Tracks on levels 0 and 2 give a maximum of 2 and
    // three playlists, the middle one empty.
    const int32_t MaxLevel = Music && Music->Count() > 0 ? Music->GetMaxLevel() : 0;
    SetMusicPlayersCount(MaxLevel + 1);
    ClearMusicPlayers();
    for (int32_t Level = 0; Level <= MaxLevel; ++Level) {
        TBassPlaylist &P = *FPlayerForMusics[size_t(Level)];
        if (Music)
            for (int32_t i = 0; i < Music->Count(); ++i) {
                const TMusicTrack *T = Music->GetTrack(i);
                // Each level scans the whole row and picks its own tracks, which keeps them in row
                // order inside the playlist.
                if (T->Level() == Level && !T->Mute)
                    P.Add(MakeItem(*T));
            }
        if (FOwner)
            P.SetMaxDurationPlayList(FOwner->PositionMax());
    }
    FPlayerForRecords->Clear();
    if (Voice)
        for (int32_t i = 0; i < Voice->Count(); ++i)
            if (!Voice->GetTrack(i)->Mute)
                FPlayerForRecords->Add(MakeItem(*Voice->GetTrack(i)));
    if (FOwner)
        FPlayerForRecords->SetMaxDurationPlayList(FOwner->PositionMax());
}

// All playlists are prepared before the first one starts, so the work of rebuilding and seeking
// one does not delay it against the others.
void TActionsMusic::Play(int64_t Time)
{
    PlayWithPrepare(Time, true);
    PlayWithPrepare(Time, false);
}

// The call without OnlyPrepare relies on an earlier one with it: it neither rebuilds nor seeks,
// and so plays whatever the playlists hold.
void TActionsMusic::PlayWithPrepare(int64_t Time, bool OnlyPrepare)
{
    if (!OnlyPrepare) {
        PlayMusicPlayers();
        FPlayerForRecords->Play();
        return;
    }
    // The order matters: the old sound is closed before its items are cleared, and seeking comes
    // after the rebuild because it needs the new items.
    CloseAll();
    ReinitPlayers();
    UpdatePlayers();
    for (auto &P : FPlayerForMusics)
        P->SeekToTime(Time);
    FPlayerForRecords->SeekToTime(Time);
    // Mutes follow the seek because ApplyMutes reaches only players that already exist.
    ApplyMutes();
    FillVolumeMapPoints();
}

void TActionsMusic::PlayMusicPlayers()
{
    for (auto &P : FPlayerForMusics)
        P->Play();
}

// Also serves as Pause. No position is kept here, so going on means calling Play with a time.
void TActionsMusic::CloseAll()
{
    for (auto &P : FPlayerForMusics)
        P->Close();
    if (FPlayerForRecords)
        FPlayerForRecords->Close();
}

// Despite the name this empties the playlists' own maps. The items' maps, taken from the tracks,
// are not touched.
void TActionsMusic::FillVolumeMapPoints()
{
    for (auto &P : FPlayerForMusics)
        P->VolumeMapControl()->Clear();
    FPlayerForRecords->VolumeMapControl()->Clear();
}

// Empties both row-wide maps even without a host; with one, it also sizes them to the project and
// hands them over again.
void TActionsMusic::FillVolumeMapAll()
{
    FVolumeMapMusics->Clear();
    FVolumeMapRecords->Clear();
    if (!FOwner)
        return;
    FVolumeMapMusics->SetMaxDuration(FOwner->ProjectDuration());
    FVolumeMapRecords->SetMaxDuration(FOwner->ProjectDuration());
    FOwner->SetVolumeControlMain(true, FVolumeMapMusics.get());
    FOwner->SetVolumeControlMain(false, FVolumeMapRecords.get());
}

namespace
{
int32_t RemoveSelected(TTrackList *List)
{
    int32_t removed = 0;
    // Runs backwards because a deletion shifts the later indexes down. A null list starts at -1
    // and skips the loop, and a track that DelTrack refuses is not counted.
    for (int32_t i = List ? List->Count() - 1 : -1; i >= 0; --i)
        if (List->GetTrack(i)->Select() && List->DelTrack(i, true))
            ++removed;
    return removed;
}
} // namespace

int32_t TActionsMusic::RemoveSelectedMusic()
{
    return FTimeLine ? RemoveSelected(FTimeLine->TrackList()) : 0;
}

int32_t TActionsMusic::RemoveSelectedRecord()
{
    return FTimeLine ? RemoveSelected(FTimeLine->RecordsTrackList()) : 0;
}

// With slides the project's length rules. Without slides, or without a host, the longer row does:
// music ending at 30000 and voice at 45000 give both maps 45000.
void TActionsMusic::UpdateVolumeMapMaxDuration()
{
    const bool NoSlides = !FTimeLine || !FTimeLine->FrameList() || FTimeLine->FrameList()->Count() <= 0;
    int64_t Length = 0;
    if (NoSlides || !FOwner)
        Length = std::max(GetMusicsDuration(), GetRecordsDuration());
    else
        Length = FOwner->ProjectDuration();
    FVolumeMapMusics->SetMaxDuration(Length);
    FVolumeMapRecords->SetMaxDuration(Length);
    if (FOwner) {
        FOwner->SetVolumeControlMain(true, FVolumeMapMusics.get());
        FOwner->SetVolumeControlMain(false, FVolumeMapRecords.get());
    }
}

// Only adjusts the lengths: unlike FillVolumeMapAll, it neither clears the maps nor hands them to
// the host.
void TActionsMusic::VolumeMapControlsInvalidate()
{
    if (!FOwner)
        return;
    FVolumeMapMusics->SetMaxDuration(FOwner->ProjectDuration());
    FVolumeMapRecords->SetMaxDuration(FOwner->ProjectDuration());
}

namespace
{
// Takes the latest end rather than the last track's, since a track on another level may end later.
// A null or empty row gives 0.
int64_t RowEnd(const TTrackList *Row)
{
    int64_t End = 0;
    if (Row)
        for (int32_t i = 0; i < Row->Count(); ++i)
            End = std::max(End, Row->GetTrack(i)->TimeEnd());
    return End;
}
} // namespace

int64_t TActionsMusic::GetMusicsDuration() const
{
    return RowEnd(FTimeLine ? FTimeLine->TrackList() : nullptr);
}

int64_t TActionsMusic::GetRecordsDuration() const
{
    return RowEnd(FTimeLine ? FTimeLine->RecordsTrackList() : nullptr);
}

TBassPlaylist *TActionsMusic::GetItemPlayerForMusics(int32_t Index) const
{
    return Index >= 0 && Index < MusicPlayersCount() ? FPlayerForMusics[size_t(Index)].get() : nullptr;
}

// The sound switch is combined with each row's switch, so music stays silent under a sound mute
// even when its own switch is off, and lifting one mute does not lift the other.
void TActionsMusic::ApplyMutes()
{
    // A player not made yet has nothing to silence; the next start applies the switches again.
    for (auto &P : FPlayerForMusics)
        if (P->PlayerMade())
            P->BassPlayer()->SetMute(FMusicMute || FSoundMute);
    if (FPlayerForRecords->PlayerMade())
        FPlayerForRecords->BassPlayer()->SetMute(FRecordsMute || FSoundMute);
}

void TActionsMusic::SetSoundMute(bool Value)
{
    FSoundMute = Value;
    ApplyMutes();
}

// The host is told only of a real change, but the players are brought up to date on every call, as
// they may have been made since the last one.
void TActionsMusic::SetMusicMute(bool Value)
{
    if (Value != FMusicMute) {
        FMusicMute = Value;
        if (FOwner)
            FOwner->SetTracksMute(true, Value);
    }
    ApplyMutes();
}

void TActionsMusic::SetRecordsMute(bool Value)
{
    if (Value != FRecordsMute) {
        FRecordsMute = Value;
        if (FOwner)
            FOwner->SetTracksMute(false, Value);
    }
    ApplyMutes();
}

// Time keeps the caller's value when there is no host.
void TActionsMusic::OnGetTotalTimeEvent(TObject *, int64_t &Time) const
{
    if (FOwner)
        Time = FOwner->Position();
}

int64_t TActionsMusic::OnFixTimeForPlayers(TObject *) const
{
    return FOwner ? FOwner->Position() : 0;
}

bool TActionsMusic::IsMusicPlayer(const TObject *Sender) const
{
    return std::any_of(FPlayerForMusics.begin(), FPlayerForMusics.end(),
                       [Sender](const auto &P) { return P.get() == Sender; });
}

// Follows playback with the selection, but only if the row concerned already has something
// selected; otherwise the user's selection elsewhere is left alone. During a silence, or after the
// last item, the playing slide is selected instead.
void TActionsMusic::OnChangePlayIndexForPlayer(TObject *Sender, int32_t NextIndex, int64_t ASilentForPlay)
{
    if (!FTimeLine)
        return;
    // The playlists report on the main thread already.
    if (IsMusicPlayer(Sender)) {
        if (FTimeLine->IsTracksSelect() <= 0)
            return;
        if (ASilentForPlay > 0 || NextIndex < 0) {
            SelectPlayingFrame();
        } else {
            FSelMusicIndex = NextIndex;
            // The cast relies on IsMusicPlayer having matched Sender to one of the music playlists
            // by address.
            FSelMusicPlaylist = static_cast<const TBassPlaylist *>(Sender);
            SelectPlayingMusic();
        }
    } else if (Sender == FPlayerForRecords.get()) {
        if (FTimeLine->IsRecordsSelect() <= 0)
            return;
        if (ASilentForPlay > 0 || NextIndex < 0) {
            SelectPlayingFrame();
        } else {
            FSelRecordIndex = NextIndex;
            SelectPlayingRecord();
        }
    }
}

void TActionsMusic::SelectPlayingFrame()
{
    if (FOwner && FTimeLine)
        FTimeLine->SelectFrame(FOwner->PlayingSlideIndex(), false, false);
}

// Uses FTimeLine unchecked; OnChangePlayIndexForPlayer has already returned when it is null.
void TActionsMusic::SelectPlayingMusic()
{
    SelectPlayingTrack(FTimeLine->TrackList(), FSelMusicPlaylist, FSelMusicIndex);
}

void TActionsMusic::SelectPlayingRecord()
{
    SelectPlayingTrack(FTimeLine->RecordsTrackList(), FPlayerForRecords.get(), FSelRecordIndex);
}

void TActionsMusic::SelectPlayingTrack(TTrackList *Row, const TBassPlaylist *Playlist, int32_t Item)
{
    const TBassTrack *Made = Playlist ? Playlist->GetItem(Item) : nullptr;
    TMusicTrack *Track = Row && Made ? Row->FindTrack(Made->TrackID) : nullptr;
    if (!Track)
        return;
    // Takes the row's deselection handler away for this scope and puts it back on every way out,
    // an exception included. Without it, each SetSelect(false) below could raise the event as if
    // the user had deselected the track.
    struct THeldBack {
        TTrackList &Row;
        TNotifyEvent Saved;
        explicit THeldBack(TTrackList &R) : Row(R), Saved(std::move(R.OnUnSelect))
        {
            Row.OnUnSelect = nullptr;
        }
        ~THeldBack() { Row.OnUnSelect = std::move(Saved); }
    } Held(*Row);
    // The new track is selected before the others are deselected, so the row is never without a
    // selection in between.
    Track->SetSelect(true);
    for (int32_t i = 0; i < Row->Count(); ++i)
        if (Row->GetTrack(i) != Track && Row->GetTrack(i)->Select())
            Row->GetTrack(i)->SetSelect(false);
}

// Without a timeline the point is still added and the result is true; only the selection step is
// skipped.
bool TActionsMusic::AddVolumePoint(const TVolumePointTarget &Target)
{
    TTrackList *row = Target.Row;
    if (!row || Target.TrackIndex < 0 || Target.Time < 0 || Target.TrackIndex >= row->Count())
        return false;
    TMusicTrack *track = row->GetTrack(Target.TrackIndex);
    if (!track || !track->VolumeMapControl())
        return false;
    track->VolumeMapControl()->AddDefPoint(Target.Time);
    if (FTimeLine) {
        FTimeLine->DeselectAll(-1);
        FTimeLine->DeselectLayers(-1);
        FTimeLine->DeselectVideoLayers(-1);
        FTimeLine->DeselectTracks();
        // Any row other than the voice row is treated as music.
        if (row == FTimeLine->RecordsTrackList())
            FTimeLine->SelectRecord(Target.TrackIndex);
        else
            FTimeLine->SelectMusic(Target.TrackIndex);
    }
    return true;
}

// Works on the marked point and its track, not on the track under the menu, and the two may
// differ.
bool TActionsMusic::DelVolumePoint(const TVolumePointTarget &Target)
{
    TTrackList *row = Target.Row;
    if (!row || Target.MarkerIndex == -1 || Target.MarkerTrack < 0 || Target.MarkerTrack >= row->Count())
        return false;
    TMusicTrack *track = row->GetTrack(Target.MarkerTrack);
    return track && track->VolumeMapControl() && track->VolumeMapControl()->DelPoint(Target.MarkerIndex);
}

bool TActionsMusic::ResetVolumePoint(const TVolumePointTarget &Target)
{
    TTrackList *row = Target.Row;
    if (!row || !Target.OnTrack || Target.TrackIndex < 0 || Target.TrackIndex >= row->Count())
        return false;
    TMusicTrack *track = row->GetTrack(Target.TrackIndex);
    TVolumeMapControl *map = track ? track->VolumeMapControl() : nullptr;
    if (!map)
        return false;
    // A negative length counts as 0. For a source of 8000 ms the reset map holds 100 % at 0 and at
    // 8000.
    const int64_t end = std::max<int64_t>(0, track->Duration);
    // Already the two default points: nothing to reset.
    if (map->Count() == 2 && map->GetPoint(0).Time == 0 && map->GetPoint(0).Volume == 100 &&
        map->GetPoint(1).Time == end && map->GetPoint(1).Volume == 100)
        return false;
    map->Clear();
    map->AddPoint(TVolumePoint{0, 100}, false);
    map->AddPoint(TVolumePoint{end, 100}, true);
    return true;
}
