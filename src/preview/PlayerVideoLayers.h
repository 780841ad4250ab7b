#pragma once
// The preview of the project's video layers. Each level of the timeline's video-layer list has two
// decoder contexts used in turn: the current one shows the layer at the position, the other waits
// paused at the start of the level's next layer, so the change from one layer to the next opens
// nothing. Every decoded picture is cropped, given the layer's effects and handed to the layer's
// image under the owner's layer lock. Calls come from the main thread and from the owner's
// layer-refresh thread; one lock keeps them from overlapping.
#include "platform/rtl/Types.h"
#include "src/effects/RGBFilters.h"
#include "src/timeline/LayerTrack.h"

#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TBitmap32;
class TCensors;
class TFFPlayer;
class TThreadRGBFilters;
class TPlayerVideoLayers;
class TTimeLineModel;
class TVideoEffectsManager;
class TVolumeMapControl;
class TVyqImage;
class TVyqLayer;
class TLevelContext;

// What a context reads of its layer and track, copied by the thread that opens it.
struct TVideoLayerCopy {
    int64_t FID = -1;
    int64_t LayerID = -1;
    TVyqImage *Image = nullptr;
    QString FileName;
    bool IsVideoLayerTrack = false;
    double Speed = 1.0;
    int32_t AudioVolume = 128;
    double GainVolume = 1.0;
    bool Mute = false;
    bool AudioUnplugged = false;
    QString EffectsData;
    TLayerImproveData Improve; // its filters a copy of the track's
    TVLCropInfo CropInfo;
    // A copy of the track's censor areas when they are in force; null otherwise.
    std::shared_ptr<TCensors> Censors;
    int64_t CutBegin = 0, SpeedCutEnd = 0; // ms
    int64_t TrackVideoCutBgn = 0;          // us
    int64_t ImageVideoCutBgn = 0;          // us
    double LocationWidth = 0, LocationHeight = 0;
    std::shared_ptr<const TVolumeMapControl> Envelope;
};
TVideoLayerCopy CopyVideoLayer(TVyqLayer *Layer, const TLayerTrack *Track);
// Where a layer's player goes for timeline position PositionMs.
int64_t VideoLayerSeekTarget(const TVideoLayerCopy &C, int64_t PositionMs);

class TVideoLayerContext
{
public:
    TVideoLayerContext(TPlayerVideoLayers &Engine, TLevelContext &Level);
    // Stops the loading thread and the player and joins them.
    ~TVideoLayerContext();
    TVideoLayerContext(const TVideoLayerContext &) = delete;
    TVideoLayerContext &operator=(const TVideoLayerContext &) = delete;

    TFFPlayer *Player() const { return FPlayer.get(); }
    // The layer shown; null when idle.
    TVyqLayer *VyqLayer() const { return FLayer; }
    std::shared_ptr<const TVideoLayerCopy> Layer() const;
    bool OpenVideoFlag() const { return FOpenVideoFlag; }

    // Opens the layer's video paused. False when another open runs, the file is missing or the
    // player cannot open it.
    bool OpenFile(TVyqLayer *Layer, const TLayerTrack *Track);
    bool OpenCopy(TVyqLayer *Layer, const TVideoLayerCopy &Copy);
    void UpdateVideoFilters();
    // The stack and the improvements of Track, when this context shows it, loaded again without
    // opening the video again; false when it shows another track or nothing.
    bool ReloadEffects(const TLayerTrack &Track);
    void UpdatePreview();
    // Switches the level to its other context and loads the layer two places later in this one.
    void PrepareNextLayer();
    void Stop(bool Wait);
    // Stops the loader and the player and joins them when they show Layer or are opening it (an
    // edit is about to free it); true when they did. Compares the pointer only.
    bool ReleaseLayer(const TVyqLayer *Layer);
    bool LoaderRunning() const;
    // Seeks with a forced refresh; frame-time correction when the layer has no censor areas.
    void SeekTo(int64_t Target, bool Wait);

private:
    struct TLoader;
    void OnPosition(int64_t APTS);
    void OnAudio(int64_t APTS, uint8_t *ASample, int32_t ASize);
    void StopLoader();
    void LoadEffects(const TVideoLayerCopy &Copy);
    // Under the owner's layer lock: gives FWork to the layer's image, in an update bracket of the
    // layer unless the preview plays. True when the owner's repaint callback should run.
    bool HandOver(const TVideoLayerCopy &C, int64_t APTS, bool Always);

    TPlayerVideoLayers &FEngine;
    TLevelContext &FLevel;
    std::unique_ptr<TFFPlayer> FPlayer;
    std::unique_ptr<TVideoEffectsManager> FEffects;
    std::unique_ptr<TBitmap32> FWork;
    // The sharpness and noise filters' GPU thread, made on first need (surfaceless).
    std::unique_ptr<TThreadRGBFilters> FFilters;
    TRGBWork FFilterWork;
    std::atomic<TVyqLayer *> FLayer{nullptr};
    std::shared_ptr<const TVideoLayerCopy> FCopy;
    mutable std::mutex FCopyLock;
    std::atomic<bool> FOpenVideoFlag{false};
    std::mutex FOpenLock;
    std::unique_ptr<TLoader> FLoader;
};

class TLevelContext
{
public:
    TLevelContext(TPlayerVideoLayers &Engine, int32_t Level);
    TVideoLayerContext *CurrentContext() const { return FContexts[size_t(FCurrentContextIndex)].get(); }
    TVideoLayerContext *OtherContext() const { return FContexts[size_t(1 - FCurrentContextIndex)].get(); }
    TVideoLayerContext *Context(int32_t I) const { return FContexts[size_t(I)].get(); }
    void Flip() { FCurrentContextIndex = 1 - FCurrentContextIndex; }
    int32_t Level() const { return FLevel; }
    int32_t CurrentContextIndex() const { return FCurrentContextIndex; }

private:
    std::atomic<int32_t> FCurrentContextIndex{0};
    int32_t FLevel;
    std::array<std::unique_ptr<TVideoLayerContext>, 2> FContexts;
};

class TPlayerVideoLayers
{
public:
    explicit TPlayerVideoLayers(TTimeLineModel *TimeLine);
    ~TPlayerVideoLayers();
    TPlayerVideoLayers(const TPlayerVideoLayers &) = delete;
    TPlayerVideoLayers &operator=(const TPlayerVideoLayers &) = delete;

    int32_t LevelCount() const;
    void SetLevelCount(int32_t Value);
    TLevelContext *Level(int32_t Index) const;
    void PreparePlayers(int64_t StartPosition);
    void UpdateCurrentLevels(int64_t APosition, bool AForce);
    void UpdateStatePlayers(int64_t Position);
    void UpdatePrewiewCurrentLevels();
    void PlayersPause();
    void PlayersStop(bool AWait);
    // Main thread, before an edit frees the layers of Track: their players and loaders are stopped
    // and joined, and the track is forgotten.
    void ReleaseTrack(const TLayerTrack &Track);
    TFFPlayer *GetPlayerForLayer(const TLayerTrack *ALayer) const;
    TFFPlayer *GetPlayerForLayer(const TVyqLayer *AVyqLayer) const;
    TVideoLayerContext *GetContextForLayer(const TVyqLayer *AVyqLayer) const;
    // The level's tracks to play, sorted by start.
    std::vector<TLayerTrack *> LevelTracks(int32_t Level) const;
    TTimeLineModel *TimeLine() const { return FTimeLine; }

    // Set by the owner after creation.
    std::mutex *FCS_UpdateLayer = nullptr;
    // The hold of the layer documents: a player's thread takes it (waiting a bounded time) before it
    // touches a layer and keeps off while Held says an edit has it or is taking it. Taken before
    // the layer lock. The main thread, which edits, does not take it.
    std::recursive_timed_mutex *FDocumentsLock = nullptr;
    const std::atomic<bool> *FDocumentsHeld = nullptr;
    std::function<bool()> FGetMuteCallback;
    std::function<bool()> FGetPlayingCallback;
    std::function<void()> fVYQInvalidateCallback;

private:
    friend class TVideoLayerContext;
    // Main thread: waits for the lock while serving the calls the players' threads queue for it.
    std::unique_lock<std::recursive_mutex> Lock() const;
    void SortTracks(int64_t StartPosition, bool OnlyVideoEnded);
    // Under the owner's layer lock: the players' threads set the same time.
    void SetImageTime(TVyqImage *Image, int64_t Time);
    int64_t ImageTime(TVyqImage *Image) const;

    TTimeLineModel *FTimeLine;
    std::vector<std::unique_ptr<TLevelContext>> fLevels;
    std::vector<std::vector<TLayerTrack *>> fLevelsLayers;
    // The track ReleaseTrack works on: nothing opens it meanwhile (main thread).
    const TLayerTrack *FReleasing = nullptr;
    mutable std::recursive_mutex FLock;
};
