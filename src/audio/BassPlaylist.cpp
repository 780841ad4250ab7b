#include "src/audio/BassPlaylist.h"

#include "src/timeline/VolumeMapControl.h"

#include <QFileInfo>
#include <cmath>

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
}

bool TBassTrack::IsEmpty() const
{
    return FileName.isEmpty() || !QFileInfo::exists(FileName) || GetDuration() < 4;
}

bool TBassTrack::EqualsTrack(const TBassTrack *Track) const
{
    return Track && FileName == Track->FileName && CutBegin == Track->CutBegin && CutEnd == Track->CutEnd &&
           BeforeSilent == Track->BeforeSilent;
}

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
}

TBassPlaylist::TBassPlaylist(TComponent *) : FVolumeMapControl(std::make_unique<TVolumeMapControl>()) {}

TBassPlaylist::~TBassPlaylist() = default;

TBassTrack *TBassPlaylist::GetItem(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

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
    for (const auto &T : FList)
        Sum += T->BeforeSilent +
               static_cast<int64_t>(std::llround(static_cast<double>(T->GetDuration()) / T->Speed));
    return Sum;
}

void TBassPlaylist::CalcTracksTimes()
{
    FTracksTimes.assign(FList.size(), 0);
    int64_t Sum = 0;
    for (size_t i = 0; i < FList.size(); ++i) {
        Sum += FList[i]->BeforeSilent;
        FTracksTimes[i] = Sum;
        Sum += static_cast<int64_t>(
            std::llround(static_cast<double>(FList[i]->GetDuration()) / FList[i]->Speed));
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
    return Index >= 0 && Index < Count() ? List[size_t(Index)].get() : nullptr;
}
