#pragma once
// Audio playlists of the timeline's rows: each track is a cut of an audio file played at its speed
// after a gap of silence. The export's mixer reads them as plain descriptions; the player that plays
// a row in step with the preview is not part of this unit yet.
#include "platform/vcl/Object.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TComponent;
class TVolumeMapControl;

class TBassTrack : public TObject
{
public:
    TBassTrack();
    ~TBassTrack() override;

    void Clear();
    int64_t GetDuration() const { return CutEnd - CutBegin; }
    // True unless the file is set, exists and the cut is 4 ms or more.
    bool IsEmpty() const;
    // Same file (case-sensitive), cut and silence; nil is never equal.
    bool EqualsTrack(const TBassTrack *Track) const;
    // Speed and GainVolume are not copied: they stay 1.0.
    void Assign(const TBassTrack *BassTrack);

    QString FileName;
    int64_t CutBegin = 0; // milliseconds within the file
    int64_t CutEnd = 0;
    float Speed = 1.0f;
    int32_t FaderIn = 0; // milliseconds
    int32_t FaderOut = 0;
    bool Mute = false;
    int32_t VolumeTrack = 100;                          // percent
    int64_t BeforeSilent = 0;                           // milliseconds of silence before the track
    TVolumeMapControl *VolumeMapControlTrack = nullptr; // not owned
    double GainVolume = 1.0;
};

class TBassPlaylist : public TObject
{
public:
    explicit TBassPlaylist(TComponent *AOwner = nullptr);
    ~TBassPlaylist() override;

    TBassTrack *GetItem(int32_t Index) const;
    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    // Takes ownership; the index, or -1 for nil.
    int32_t Add(TBassTrack *Track);
    void Delete(TBassTrack *Track);
    void Delete(int32_t Index);
    void Clear();
    void Assign(const TBassPlaylist *Playlist);
    bool FoundFaders() const;
    // Sum of every track's silence and its cut at its speed, milliseconds.
    int64_t GetDuration() const;
    // Per track, the playlist time at which its sound starts.
    void CalcTracksTimes();
    const std::vector<int64_t> &TracksTimes() const { return FTracksTimes; }

    int64_t MaxDurationPlayList() const { return FMaxDurationPlayList; }
    void SetMaxDurationPlayList(int64_t Value) { FMaxDurationPlayList = Value; }
    TVolumeMapControl *VolumeMapControl() const { return FVolumeMapControl.get(); }

    int64_t FMaxDurationPlayList = 0; // milliseconds; 0 = no limit
    std::unique_ptr<TVolumeMapControl> FVolumeMapControl;

private:
    std::vector<std::unique_ptr<TBassTrack>> FList;
    std::vector<int64_t> FTracksTimes;
};

class TAllBassPlaylists : public TObject
{
public:
    TAllBassPlaylists();
    ~TAllBassPlaylists() override;

    void Clear();
    // Takes ownership; the index, or -1 for nil.
    int32_t Add(TBassPlaylist *Playlist);
    void Delete(TBassPlaylist *Playlist);
    void Delete(int32_t Index);
    int32_t GetCountTracks() const;
    int32_t Count() const { return static_cast<int32_t>(List.size()); }
    TBassPlaylist *Items(int32_t Index) const;

    std::vector<std::unique_ptr<TBassPlaylist>> List;
    int32_t Volume = 100;
};
