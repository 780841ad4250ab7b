/*
 * Plays a row of file cuts one after another through a single player, with silences between them
 * kept by a timer. SeekToTime finds the track for a moment of the row, opens it and notes the
 * silence still to wait; Play then starts the timer or the sound. When a track ends, the player
 * calls PlayerEndPlaying, which opens the next one and calls Play again. LoadTrack reads the start
 * times, so CalcTracksTimes has to run after the tracks change. The lists own their tracks, and
 * TAllBassPlaylists owns its playlists.
 */
#include "src/audio/BassPlaylist.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/media/DecoderFactory.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace
{

// A speed that is not positive and finite counts as 1: the row times divide by it.
double SpeedOf(const TBassTrack &T)
{
    return T.Speed > 0.0f && std::isfinite(T.Speed) ? double(T.Speed) : 1.0;
}

// Milliseconds of sound of the track's cut at its speed.
double SoundLength(const TBassTrack &T)
{
    // A cut of 10000 at speed 2 lasts 5000. The result stays unrounded, so callers round once,
    // after their own sums.
    return double(T.GetDuration()) / SpeedOf(T);
}

} // namespace

TBassTrack::TBassTrack()
{
    Clear();
}

TBassTrack::~TBassTrack() = default;

void TBassTrack::Clear()
{
    FileName.clear();
    CutBegin = 0;
    CutEnd = 0;
    Speed = 1.0f;
    FaderIn = 0;
    FaderOut = 0;
    Mute = false;
    VolumeTrack = 100;
    BeforeSilent = 0;
    VolumeMapControlTrack = nullptr;
    GainVolume = 1.0;
    TrackID = -1;
}

// Cuts shorter than 4 ms count as empty even when the file exists.
bool TBassTrack::IsEmpty() const
{
    // A disc title is no file: the decoder finds out whether it can be read.
    return FileName.isEmpty() || (!IsOpenDvdSource(FileName) && !QFileInfo::exists(FileName)) ||
           GetDuration() < 4;
}

// Compares what is played and when; volume, fades, speed and mute do not count. Null equals
// nothing.
bool TBassTrack::EqualsTrack(const TBassTrack *Track) const
{
    return Track && FileName == Track->FileName && CutBegin == Track->CutBegin && CutEnd == Track->CutEnd &&
           BeforeSilent == Track->BeforeSilent;
}

// The source must be another object, since this one is cleared before the copying; null leaves it
// cleared. The envelope is shared by pointer, not duplicated.
void TBassTrack::Assign(const TBassTrack *BassTrack)
{
    Clear();
    if (!BassTrack)
        return;
    FileName = BassTrack->FileName;
    CutBegin = BassTrack->CutBegin;
    CutEnd = BassTrack->CutEnd;
    FaderIn = BassTrack->FaderIn;
    FaderOut = BassTrack->FaderOut;
    BeforeSilent = BassTrack->BeforeSilent;
    VolumeTrack = BassTrack->VolumeTrack;
    VolumeMapControlTrack = BassTrack->VolumeMapControlTrack;
    Mute = BassTrack->Mute;
    TrackID = BassTrack->TrackID;
}

TBassPlaylist::TBassPlaylist(TComponent *AOwner)
    : TBassPlaylist(AOwner, QStringLiteral("Bass/bass.dll"), QStringLiteral("Bass/bass_fx.dll"))
{
}

TBassPlaylist::TBassPlaylist(TComponent *, const QString &BassLibrary, const QString &BassFXLibrary)
    : FVolumeMapControl(std::make_unique<TVolumeMapControl>()), FBassLibrary(BassLibrary),
      FBassFXLibrary(BassFXLibrary)
{
}

TBassPlaylist::~TBassPlaylist()
{
    FList.clear();
    KillPlayTimer();
    if (FBassPlayer) {
        // The player is cut loose from this object before it goes, so that its shutdown cannot
        // reach an envelope or handler of a playlist being destroyed.
        FBassPlayer->VolumeMapControlMain = nullptr;
        FBassPlayer->OnGetTotalTimeEvent = nullptr;
        FBassPlayer->OnEndPlaying = nullptr;
        FBassPlayer.reset();
    }
}

// Makes the player on first use, so a playlist that is only filled and never played takes no hold
// on the sound output.
TBassPlayer *TBassPlaylist::BassPlayer()
{
    if (!FBassPlayer) {
        FBassPlayer = std::make_unique<TBassPlayer>(nullptr);
        FBassPlayer->BassLibrary = FBassLibrary;
        // Must be set before Init, which decides from this name whether tempo streams are tried.
        FBassPlayer->BassFXLibrary = FBassFXLibrary;
        FBassPlayer->OnGetTotalTimeEvent = FOnGetTotalTimeEvent;
        FBassPlayer->OnEndPlaying = [this](TObject *) { PlayerEndPlaying(); };
        FBassPlayer->Init(nullptr);
    }
    return FBassPlayer.get();
}

void TBassPlaylist::SetOnGetTotalTimeEvent(TOnGetTotalTimeEvent Value)
{
    // Kept here as well, for a player that is made later.
    FOnGetTotalTimeEvent = std::move(Value);
    if (FBassPlayer)
        FBassPlayer->OnGetTotalTimeEvent = FOnGetTotalTimeEvent;
}

// False while a leading silence is still running; StartPending covers that time.
bool TBassPlaylist::IsPlaying() const
{
    return FBassPlayer && FBassPlayer->Mode() == bsmPlay;
}

bool TBassPlaylist::StartPending() const
{
    return FPlayTimer && FPlayTimer->isActive();
}

void TBassPlaylist::Close()
{
    // Stopped first, so a start that is still waiting cannot fire on a closed row. FIndexTrack is
    // left alone, and PlayerEndPlaying relies on that.
    KillPlayTimer();
    if (!FBassPlayer)
        return;
    FBassPlayer->Close();
    FBassPlayer->FileName.clear();
}

void TBassPlaylist::Pause()
{
    if (IsPlaying())
        FBassPlayer->Pause();
}

void TBassPlaylist::KillPlayTimer()
{
    if (FPlayTimer)
        FPlayTimer->stop();
}

// Needs a valid index, a closed player and fresh FTracksTimes. It only sets the player up; the
// caller opens the file.
void TBassPlaylist::LoadTrack(int32_t Index)
{
    const TBassTrack &T = *FList[size_t(Index)];
    TBassPlayer *P = BassPlayer();
    const double Speed = SpeedOf(T);
    P->FileName = T.FileName;
    P->FaderIn = T.FaderIn;
    P->FaderOut = T.FaderOut;
    P->MinPosition = T.CutBegin;
    // Open multiplies this by the speed again: a CutEnd of 10000 at speed 2 is handed over as
    // 5000.
    P->MaxPosition = Speed == 1.0 ? T.CutEnd : int64_t(std::trunc(double(T.CutEnd) / Speed));
    P->MaxVolume = T.VolumeTrack;
    P->GainVolume = T.GainVolume;
    P->SetSpeed(float(Speed));
    // An envelope without points is passed as none, so the player does not read a volume from it.
    P->VolumeMapControlTrack =
        T.VolumeMapControlTrack && T.VolumeMapControlTrack->Count() > 0 ? T.VolumeMapControlTrack : nullptr;
    // The row's sound ends at the limit; counted in file time, where the range ends at MaxPosition x Speed.
    const int64_t Start = FTracksTimes[size_t(Index)];
    // A limit of 0 means none. Take a limit of 20000, a track starting at 18000 with CutBegin 1000
    // and speed 2: 2000 ms remain, which are 4000 ms of file, so the range ends at file time 5000
    // and MaxPosition is 2500.
    if (FMaxDurationPlayList != 0 && double(Start) + SoundLength(T) > double(FMaxDurationPlayList)) {
        const int64_t Rest = FMaxDurationPlayList - Start;
        P->MaxPosition = Rest <= 0 ? std::min<int64_t>(Rest, 0)
                                   : int64_t(std::trunc((double(T.CutBegin) + double(Rest) * Speed) / Speed));
    }
}

// Needs the track open, as the true length is known only then. At speed 1, a CutEnd of 10000 in a
// file of 9400 moves to 9400 and the next track waits 600 longer, so its start stays where it was.
// The track itself is changed, so a later seek finds it fitting.
void TBassPlaylist::FitShortFile(int32_t Index)
{
    TBassTrack &T = *FList[size_t(Index)];
    const int64_t Length = FBassPlayer->Length();
    if (T.CutEnd <= Length)
        return;
    if (TBassTrack *Next = GetItem(Index + 1))
        Next->BeforeSilent += T.CutEnd - Length;
    T.CutEnd = Length;
    CalcTracksTimes();
}

void TBassPlaylist::SeekToTime(int64_t Time)
{
    Close();
    // Stays -1 until a track has really opened; PlayerEndPlaying then has nothing to continue
    // from.
    FIndexTrack = -1;
    CalcTracksTimes();
    Time = std::max<int64_t>(Time, 0);
    int32_t Found = -1;
    int64_t Start = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TBassTrack &T = *FList[size_t(i)];
        const double Span = double(T.BeforeSilent) + SoundLength(T);
        // A track's span includes the silence before it, so a time inside the silence selects the
        // track that follows. A time past the end selects none and leaves the player closed.
        if (Time >= Start && double(Start) + Span > double(Time)) {
            Found = i;
            break;
        }
        Start += std::llround(Span);
    }
    if (Found < 0)
        return;
    LoadTrack(Found);
    TBassPlayer *P = BassPlayer();
    if (P->MaxPosition < 0 || !P->Open(0))
        return;
    FIndexTrack = Found;
    const TBassTrack &T = *FList[size_t(Found)];
    const int64_t TrackTime = FTracksTimes[size_t(Found)];
    if (Time < TrackTime) {
        // The sound waits at its cut start while Play lets the rest of the silence pass.
        FSilentForPlay = TrackTime - Time;
        P->SetPosition(T.CutBegin);
    } else {
        FSilentForPlay = 0;
        // Row time becomes file time: 1500 ms into a track with CutBegin 1000 at speed 2 is file
        // position 4000.
        P->SetPosition(T.CutBegin + std::llround(double(Time - TrackTime) * SpeedOf(T)));
    }
    FitShortFile(Found);
}

// Does nothing unless a track is open, so SeekToTime comes first.
void TBassPlaylist::Play()
{
    if (!FBassPlayer || FBassPlayer->FileName.isEmpty() || FBassPlayer->Mode() == bsmClose)
        return;
    FBassPlayer->VolumeMapControlMain = FVolumeMapControl->Count() > 0 ? FVolumeMapControl.get() : nullptr;
    // Silences of up to 4 ms are skipped rather than timed.
    if (FSilentForPlay > 4) {
        if (!FPlayTimer) {
            FPlayTimer = std::make_unique<QTimer>();
            FPlayTimer->setSingleShot(true);
            // Qt's default coarse timer may be off by 5 percent, which is half a second on a
            // silence of ten.
            FPlayTimer->setTimerType(Qt::PreciseTimer);
            QObject::connect(FPlayTimer.get(), &QTimer::timeout, [this] { PlayTimerProc(); });
        }
        // QTimer takes an int, so a longer silence is capped instead of overflowing.
        FPlayTimer->start(int(std::min<int64_t>(FSilentForPlay, 0x7FFFFFFF)));
    } else {
        FBassPlayer->Play();
    }
    if (StartTime == 0) {
        // Set by the first start only; Times then holds later track changes and timed starts,
        // counted from this moment.
        StartTime = int64_t(GetTickCount64());
        Times.clear();
    }
}

void TBassPlaylist::PlayTimerProc()
{
    try {
        KillPlayTimer();
        // The stream may have been closed since the timer was set, so the state is checked again.
        if (!FBassPlayer || FBassPlayer->FileName.isEmpty() || FBassPlayer->Mode() == bsmClose)
            return;
        FBassPlayer->Play();
        Times.push_back(int64_t(GetTickCount64()) - StartTime);
    } catch (...) {
        LogSwallowedException("TBassPlaylist.PlayTimerProc");
    }
}

// Runs after the player has closed itself. After the last track, or with no current one, the row
// just stops.
void TBassPlaylist::PlayerEndPlaying()
{
    if (FIndexTrack < 0 || FIndexTrack + 1 >= Count())
        return;
    // Every third track change the row is placed anew from the owner's clock.
    if ((FIndexTrack + 1) % 3 == 0 && OnFixTime) {
        // Reached after indexes 2, 5, 8 and so on, which removes drift from timers and openings.
        // OnChangePlayIndex is not fired on this path.
        SeekToTime(OnFixTime(FBassPlayer.get()));
        Play();
        return;
    }
    Times.push_back(int64_t(GetTickCount64()) - StartTime);
    Close();
    LoadTrack(FIndexTrack + 1);
    // A range at or below zero means the track lies past the row's limit. Either way the row ends
    // here, because no stream is left to report another end.
    if (FBassPlayer->MaxPosition <= 0 || !FBassPlayer->Open(0))
        return;
    FitShortFile(FIndexTrack + 1);
    ++FIndexTrack;
    FSilentForPlay = FList[size_t(FIndexTrack)]->BeforeSilent;
    // A fresh stream starts at file position 0, so it is moved to the cut's beginning.
    FBassPlayer->SetPosition(FBassPlayer->MinPosition);
    if (OnChangePlayIndex)
        OnChangePlayIndex(this, FIndexTrack, FSilentForPlay);
    Play();
}

TBassTrack *TBassPlaylist::GetItem(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

// Takes ownership: the track must come from new and be added once. Gives its index, or -1 for
// null.
int32_t TBassPlaylist::Add(TBassTrack *Track)
{
    if (!Track)
        return -1;
    FList.emplace_back(Track);
    return Count() - 1;
}

void TBassPlaylist::Delete(TBassTrack *Track)
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].get() == Track) {
            // Destroys the track, so the caller's pointer is dead afterwards. Start times stay as
            // they were until CalcTracksTimes runs.
            FList.erase(FList.begin() + std::ptrdiff_t(i));
            return;
        }
}

void TBassPlaylist::Delete(int32_t Index)
{
    if (Index >= 0 && Index < Count())
        FList.erase(FList.begin() + Index);
}

void TBassPlaylist::Clear()
{
    FList.clear();
}

// Makes its own copies of the tracks. The list is cleared first, so a playlist must not be
// assigned to itself.
void TBassPlaylist::Assign(const TBassPlaylist *Playlist)
{
    Clear();
    if (!Playlist)
        return;
    for (const auto &T : Playlist->FList) {
        auto Copy = std::make_unique<TBassTrack>();
        Copy->Assign(T.get());
        FList.push_back(std::move(Copy));
    }
}

bool TBassPlaylist::FoundFaders() const
{
    for (const auto &T : FList)
        if (T->FaderIn > 0 || T->FaderOut > 0)
            return true;
    return false;
}

int64_t TBassPlaylist::GetDuration() const
{
    int64_t Sum = 0;
    // Rounded track by track, as in CalcTracksTimes, so the total agrees with the start times.
    for (const auto &T : FList)
        Sum += T->BeforeSilent + static_cast<int64_t>(std::llround(SoundLength(*T)));
    return Sum;
}

void TBassPlaylist::CalcTracksTimes()
{
    FTracksTimes.assign(FList.size(), 0);
    int64_t Sum = 0;
    for (size_t i = 0; i < FList.size(); ++i) {
        Sum += FList[i]->BeforeSilent;
        // Taken after the silence, so it is where the sound starts: silences of 1000 and 500
        // around a first sound of 5000 give 1000 and 6500.
        FTracksTimes[i] = Sum;
        Sum += static_cast<int64_t>(std::llround(SoundLength(*FList[i])));
    }
}

TAllBassPlaylists::TAllBassPlaylists() = default;

TAllBassPlaylists::~TAllBassPlaylists()
{
    Clear();
}

void TAllBassPlaylists::Clear()
{
    List.clear();
}

// Takes ownership in the same way as the track list; null is refused with -1.
int32_t TAllBassPlaylists::Add(TBassPlaylist *Playlist)
{
    if (!Playlist)
        return -1;
    List.emplace_back(Playlist);
    return Count() - 1;
}

void TAllBassPlaylists::Delete(TBassPlaylist *Playlist)
{
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].get() == Playlist) {
            // Destroys the playlist and its tracks, so pointers to it held elsewhere must be
            // dropped.
            List.erase(List.begin() + std::ptrdiff_t(i));
            return;
        }
}

void TAllBassPlaylists::Delete(int32_t Index)
{
    if (Index >= 0 && Index < Count())
        List.erase(List.begin() + Index);
}

int32_t TAllBassPlaylists::GetCountTracks() const
{
    int32_t N = 0;
    for (const auto &P : List)
        N += P->Count();
    return N;
}

TBassPlaylist *TAllBassPlaylists::Items(int32_t Index) const
{
    // An index outside the list gives null, which callers have to check.
    return Index >= 0 && Index < Count() ? List[size_t(Index)].get() : nullptr;
}
