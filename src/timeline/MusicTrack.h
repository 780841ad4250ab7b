#pragma once
// Music and voice tracks: stretches of audio files placed on the project time line, on levels.
#include "platform/vcl/Object.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimelineItemList.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TTrackList;
class TVolumeMapControl;
class TWavePaintData;

class TMusicTrack : public TObject
{
public:
    explicit TMusicTrack(TTrackList *Parent);
    ~TMusicTrack() override;

    void Clear();
    void Assign(const TMusicTrack *Track);
    bool EqualsTrack(const TMusicTrack *Track) const;
    // No file, a missing file or a cut under 4 ms.
    bool IsEmpty() const;
    // Length on the time line: the cut at the track's speed, halves to even.
    int64_t GetCutDuration() const;
    int64_t TimeEnd() const { return FTimeStart + GetCutDuration(); }
    int32_t GetActualFaderIn() const;
    int32_t GetActualFaderOut() const;
    // The gap before this track on its level.
    int64_t GetSilenceDuration(bool SkipMute) const;

    int32_t ID() const { return FID; }
    void SetID(int32_t v) { FID = v; }
    TTrackList *Parent() const { return FParent; }
    void SetParent(TTrackList *v) { FParent = v; }
    bool Select() const { return FSelect; }
    void SetSelect(bool v);
    int32_t Level() const { return FLevel; }
    void SetLevel(int32_t v) { FLevel = v; }
    bool Inactive() const { return FInactive; }
    void SetInactive(bool v) { FInactive = v; }
    float Speed() const { return FSpeed; }
    void SetSpeed(float v);
    const TIconsVisible &IconsVisible() const { return FIconsVisible; }
    bool SpeedIconVisible() const { return FIconsVisible[5]; }
    void SetSpeedIconVisible(bool v) { FIconsVisible[5] = v; }
    int64_t TimeStart() const { return FTimeStart; }
    void SetTimeStart(int64_t v) { FTimeStart = v; }
    TWavePaintData *WavePaintData() const { return FWavePaintData.get(); }
    TVolumeMapControl *VolumeMapControl() const { return FVolumeMapControl.get(); }

    QString FileName;
    QString Title;
    int64_t Duration = 0;
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    int64_t MaxDurationForWaveData = 0;
    bool LoadFull = false;
    bool IsUnplugged = false;
    int32_t FrameID = -1;
    int32_t LayerID = -1;
    uint16_t NumberToReplace = 0;
    int32_t FaderIn = 0;
    int32_t FaderOut = 0;
    bool FadersEnabled = false;
    bool Mute = false;
    int32_t VolumeTrack = 100;
    double GainVolume = 1.0;
    double PaintX = 0;
    double PaintW = 0;
    bool IsFullShow = false;
    int64_t FOldCutLeft = 0;
    int64_t FOldCutRight = 0;

private:
    // The speed that divides the cut; one that is not positive and finite counts as 1.
    double EffectiveSpeed() const;

    int32_t FID = -1;
    TTrackList *FParent;
    bool FSelect = false;
    int32_t FLevel = 0;
    bool FInactive = false;
    float FSpeed = 1.0f;
    TIconsVisible FIconsVisible{};
    int64_t FTimeStart = 0;
    std::unique_ptr<TWavePaintData> FWavePaintData;
    std::unique_ptr<TVolumeMapControl> FVolumeMapControl;
};

class TTrackList : public TTimelineItemList<TMusicTrack>
{
public:
    TTrackList();
    ~TTrackList() override;

    TMusicTrack *GetTrack(int32_t Index) const;
    TMusicTrack *FindTrack(int32_t Id) const;

    // The list takes ownership of the tracks it is given.
    int32_t AddTrack(TMusicTrack *Track, bool GenerateID, int32_t &OverlayIdx);
    int32_t AddTrack(TMusicTrack *Track, bool GenerateID);
    bool InsertTrack(int32_t Index, TMusicTrack *MusicTrack, bool GenerateID, int32_t &OverlayIdx);
    bool DelTrack(int32_t Index, bool Selection);
    bool DelTrack(TMusicTrack *Track, bool Selection);
    // NewIndex must be valid: EListError otherwise.
    bool MoveTrack(int32_t OldIndex, int32_t NewIndex);
    bool MoveTracksForTime(int64_t TimeStart, int64_t TimeMove, int32_t Level);
    int32_t GetMaxLevel() const;
    int32_t GetOverlayTrackLevelFirstIndex(const TMusicTrack *MusicTrack, int32_t CheckLevel) const;
    void TrackLevelAutoCorrect(TMusicTrack *MusicTrack);
    int32_t GetTrackIndexToInterval(int64_t TimeBgn, int64_t TimeEnd, int32_t Level) const;
    int32_t GetLastIndex(int64_t Time, int32_t Level) const;
    int64_t GetOffsetTimeTrack(int32_t Index) const;
    int64_t GetAllTimeLength(bool WithSilence) const;
    void SortTracksAscTime();
    // SortTracksAscTime after an insert at a place of the caller's, as a reload orders the list;
    // the last selected index stays on its track.
    void PutInStartOrder();
    void ShortenSilenceInterval(int32_t StartIndex, int32_t EndIndex, int64_t Duration);
    void DeleteTracksToInterval(int64_t TimeBgn, int64_t TimeEnd);
    void Assign(const TTrackList *TrackList, bool GenerateID);
    void Clear(bool ClearParams = false, bool ClearParamsForRecords = false);
    int32_t TrackIdCounter() const { return FTrackIdCounter; }
    uint8_t Volume() const { return FVolume; }
    void SetVolume(uint8_t v) { FVolume = v; }
    bool FadersEnabled() const { return FFadersEnabled; }
    void SetFadersEnabled(bool v) { FFadersEnabled = v; }
    int32_t FadersStart() const { return FFadersStart; }
    void SetFadersStart(int32_t v) { FFadersStart = v; }
    int32_t FadersEnd() const { return FFadersEnd; }
    void SetFadersEnd(int32_t v) { FFadersEnd = v; }

private:
    void TakeIdentity(TMusicTrack *Track, bool GenerateID, bool InAdd);
    // The whole outlines of tracks taken off the row, newest last: a track of the same file that
    // comes back (an Undo makes it anew) is drawn with one at once instead of decoding it again.
    void KeepOutline(const TMusicTrack &Track);
    void LendKeptOutline(TMusicTrack &Track) const;
    // First track on the item's level that meets it, touching ends included.
    int32_t TouchingConflict(const TMusicTrack *Track) const;

    int32_t FTrackIdCounter = 0;
    uint8_t FVolume = 100;
    bool FFadersEnabled = true;
    int32_t FFadersStart = 3000;
    int32_t FFadersEnd = 3000;
    std::vector<std::unique_ptr<TWavePaintData>> FKeptOutlines;
};
