#pragma once
// A new playback speed for the selected video layer: stored in the layer and handed to the layer's
// preview player so the picture continues from the same timeline point at the new pace.
#include "platform/ffmedia/FFTypes.h"

#include <cstdint>
#include <memory>

class TFFPlayer;
class TVideoLayerTrack;

// The calls a speed change makes on a layer's player. The preview's player stands behind it; a test
// puts a recorder there.
class TLayerSpeedPlayer
{
public:
    virtual ~TLayerSpeedPlayer() = default;
    virtual void SetPlaybackSpeed(double Value) = 0;
    virtual void Seek(int64_t APTS, TSeekFlags ASeekFlags) = 0;
    virtual void SetSyncType(Tav_sync_type Value) = 0;
    virtual void Setframedrop(int32_t Value) = 0;
};

// The preview's player behind the interface (null when Player is null).
std::unique_ptr<TLayerSpeedPlayer> LayerSpeedPlayerOf(TFFPlayer *Player);

// Applies Speed to Layer and its Player (may be null) at the timeline position PositionMs.
// ShownSpeed is the speed the page shows: when Speed equals it nothing happens and the answer is
// false. ListIndex gets the speed list's entry to show (the "other value" entry while BarDragged).
bool ApplyVideoLayerSpeed(TVideoLayerTrack &Layer, float &ShownSpeed, float Speed, bool BarDragged,
                          int64_t PositionMs, TLayerSpeedPlayer *Player, int32_t &ListIndex);
