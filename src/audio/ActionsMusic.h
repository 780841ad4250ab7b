#pragma once
// The project's music actions: one playlist per music level and one for the voice row, played in
// step with the preview; the mute switches of music, voice and all sound; the two row-wide volume
// maps whose length tells the timeline where the rows' sound ends. The export reads the timeline,
// the mute switches and the maps.
#include "src/timeline/VolumeMapControl.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBassPlaylist;
class TBassTrack;
class TMusicTrack;
class TObject;
class TTimeLineModel;
class TTrackList;

// What the music actions need of the window that plays the project; the main window and the
// postcard wizard implement it. All calls come on the main thread.
class TActionsMusicHost
{
public:
    virtual ~TActionsMusicHost() = default;

    virtual TTimeLineModel *TimeLine() const = 0;
    // The slide the preview is playing.
    virtual int32_t PlayingSlideIndex() const = 0;
    virtual int64_t ProjectDuration() const = 0;
    // The play position bar: its maximum (the project's length) and its position, milliseconds.
    virtual int64_t PositionMax() const = 0;
    virtual int64_t Position() const = 0;
    // The timeline draws the music (or the voice) row muted.
    virtual void SetTracksMute(bool MusicRow, bool Value) = 0;
    // The row-wide map whose length ends the row's drawn sound.
    virtual void SetVolumeControlMain(bool MusicRow, TVolumeMapControl *Map) = 0;
};

// Where the music or voice row's menu was opened, as the timeline's hit test found it: the menu's
// commands act on it.
struct TVolumePointTarget {
    // The row's tracks; null when the menu was not opened on a track row of the time-line view.
    TTrackList *Row = nullptr;
    // The track under the menu point and the time of its source there (ms).
    int32_t TrackIndex = -1;
    int64_t Time = -1;
    // The volume point last marked under the mouse, and its track.
    int32_t MarkerIndex = -1;
    int32_t MarkerTrack = -1;
    // The row's last hit was on a track, its volume line or a volume point.
    bool OnTrack = false;
};

class TActionsMusic
{
public:
    // No owner: the export's description of the rows; nothing is played.
    TActionsMusic();
    TActionsMusic(TActionsMusicHost *Owner, const QString &BassLibrary, const QString &BassFXLibrary);
    ~TActionsMusic();
    TActionsMusic(const TActionsMusic &) = delete;
    TActionsMusic &operator=(const TActionsMusic &) = delete;

    // Rebuilds every playlist from the two rows.
    void UpdatePlayers();
    // Closes, rebuilds, seeks every playlist to Time, applies the mutes and starts them.
    void Play(int64_t Time);
    // With OnlyPrepare: everything Play does but the start; without: starts what was prepared.
    void PlayWithPrepare(int64_t Time, bool OnlyPrepare);
    void Pause() { CloseAll(); }
    void CloseAll();
    void ReinitPlayers() {}
    void FillVolumeMapPoints();
    void FillVolumeMapAll();
    void UpdateVolumeMapMaxDuration();
    // The menu's volume point commands; true when the envelope changed (the caller marks the
    // project changed). A point of the envelope's own volume at the target's time, the track then
    // the only selection; the marked point deleted; the envelope back to 100 % from 0 to the end
    // of the source.
    bool AddVolumePoint(const TVolumePointTarget &Target);
    bool DelVolumePoint(const TVolumePointTarget &Target);
    bool ResetVolumePoint(const TVolumePointTarget &Target);
    // Every selected music track, or every selected voice track, leaves its list; the number gone.
    int32_t RemoveSelectedMusic();
    int32_t RemoveSelectedRecord();
    void VolumeMapControlsInvalidate();
    int64_t GetMusicsDuration() const;
    int64_t GetRecordsDuration() const;
    // The playlist of music level Index, or null.
    TBassPlaylist *GetItemPlayerForMusics(int32_t Index) const;
    int32_t MusicPlayersCount() const { return int32_t(FPlayerForMusics.size()); }
    TBassPlaylist *PlayerForRecords() const { return FPlayerForRecords.get(); }
    TVolumeMapControl *VolumeMapMusics() const { return FVolumeMapMusics.get(); }
    TVolumeMapControl *VolumeMapRecords() const { return FVolumeMapRecords.get(); }

    bool SoundMute() const { return FSoundMute; }
    void SetSoundMute(bool Value);
    bool MusicMute() const { return FMusicMute; }
    void SetMusicMute(bool Value);
    bool RecordsMute() const { return FRecordsMute; }
    void SetRecordsMute(bool Value);

    // The playlists' events.
    void OnGetTotalTimeEvent(TObject *Sender, int64_t &Time) const;
    int64_t OnFixTimeForPlayers(TObject *Sender) const;
    void OnChangePlayIndexForPlayer(TObject *Sender, int32_t NextIndex, int64_t ASilentForPlay);

    TTimeLineModel *FTimeLine = nullptr; // not owned
    bool FMusicMute = false;
    bool FRecordsMute = false;
    std::unique_ptr<TVolumeMapControl> FVolumeMapMusics = std::make_unique<TVolumeMapControl>();
    std::unique_ptr<TVolumeMapControl> FVolumeMapRecords = std::make_unique<TVolumeMapControl>();

private:
    std::unique_ptr<TBassPlaylist> MakePlaylist();
    void SetMusicPlayersCount(int32_t Count);
    void ClearMusicPlayers();
    void PlayMusicPlayers();
    bool IsMusicPlayer(const TObject *Sender) const;
    void ApplyMutes();
    static TBassTrack *MakeItem(const TMusicTrack &Track);
    void SelectPlayingFrame();
    void SelectPlayingMusic();
    void SelectPlayingRecord();
    // Selects the row's track made into Item of Playlist and deselects the others, with no
    // deselection event.
    void SelectPlayingTrack(TTrackList *Row, const TBassPlaylist *Playlist, int32_t Item);

    TActionsMusicHost *FOwner = nullptr;
    QString FBassLibrary;
    QString FBassFXLibrary;
    std::vector<std::unique_ptr<TBassPlaylist>> FPlayerForMusics;
    std::unique_ptr<TBassPlaylist> FPlayerForRecords;
    bool FSoundMute = false;
    int32_t FSelMusicIndex = -1;
    int32_t FSelRecordIndex = -1;
    const TBassPlaylist *FSelMusicPlaylist = nullptr;
};
