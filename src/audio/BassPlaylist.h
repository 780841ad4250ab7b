#pragma once
// Audio playlists of the timeline's rows: each track is a cut of an audio file played at its speed
// after a gap of silence. The export's mixer reads them as plain descriptions; played, a playlist
// maps a row time onto a track and a file position and plays the tracks one after another on its
// own player, which it makes on first use (a playlist only described opens no output).
#include "platform/vcl/Object.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TBassPlayer;
class TComponent;
class TVolumeMapControl;

// The owner's current row time, milliseconds.
using TOnFixTimeEvent = std::function<int64_t(TObject *Sender)>;
// A new track became current, after ASilentForPlay milliseconds of silence.
using TOnChangePlayIndexEvent =
    std::function<void(TObject *Sender, int32_t NextIndex, int64_t ASilentForPlay)>;
// Answers the project time in milliseconds (as the player's event of the same name).
using TOnGetTotalTimeEvent = std::function<void(TObject *Sender, int64_t &Time)>;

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
    int32_t TrackID = -1; // the timeline track it was made from
};

class TBassPlaylist : public TObject
{
public:
    explicit TBassPlaylist(TComponent *AOwner = nullptr);
    TBassPlaylist(TComponent *AOwner, const QString &BassLibrary, const QString &BassFXLibrary);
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

    // The player, made (and its output opened) on the first call.
    TBassPlayer *BassPlayer();
    // Cancels a pending start, closes the player and clears its file name.
    void Close();
    // Opens and positions the track under Time (row milliseconds, a negative time counts as 0),
    // with the silence still to wait when Time falls before its sound; starts nothing.
    void SeekToTime(int64_t Time);
    // Starts the opened track, at once or after its silence when that is above 4 ms.
    void Play();
    void Pause();
    bool IsPlaying() const;
    void ReinitPlayer() {}
    int32_t IndexTrack() const { return FIndexTrack; }
    int64_t SilentForPlay() const { return FSilentForPlay; }
    bool StartPending() const;
    // Whether the player exists yet.
    bool PlayerMade() const { return FBassPlayer != nullptr; }
    void SetOnGetTotalTimeEvent(TOnGetTotalTimeEvent Value);

    int64_t FMaxDurationPlayList = 0; // milliseconds; 0 = no limit
    std::unique_ptr<TVolumeMapControl> FVolumeMapControl;
    TOnFixTimeEvent OnFixTime;
    TOnChangePlayIndexEvent OnChangePlayIndex;
    int64_t StartTime = 0;      // tick count of the first Play
    std::vector<int64_t> Times; // tick offsets from StartTime of each later track start

private:
    void LoadTrack(int32_t Index);
    // A file shorter than its cut: the missing part becomes silence before the next track.
    void FitShortFile(int32_t Index);
    void PlayTimerProc();
    void KillPlayTimer();
    void PlayerEndPlaying();

    std::vector<std::unique_ptr<TBassTrack>> FList;
    std::vector<int64_t> FTracksTimes;
    QString FBassLibrary;
    QString FBassFXLibrary;
    int64_t FSilentForPlay = 0;
    int32_t FIndexTrack = 0;
    TOnGetTotalTimeEvent FOnGetTotalTimeEvent;
    std::unique_ptr<TBassPlayer> FBassPlayer;
    std::unique_ptr<QTimer> FPlayTimer;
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
