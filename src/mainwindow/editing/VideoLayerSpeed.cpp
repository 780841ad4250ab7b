// A video layer's playback speed and its preview player.
#include "src/mainwindow/editing/VideoLayerSpeed.h"

#include "platform/ffmedia/FFPlayer.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/project/SpeedScale.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <algorithm>
#include <cmath>

namespace
{

// Passes the calls on to the preview's player. It keeps a reference only, so the player must
// outlive it.
class TFFLayerSpeedPlayer final : public TLayerSpeedPlayer
{
public:
    explicit TFFLayerSpeedPlayer(TFFPlayer &Player) : FPlayer(Player) {}
    void SetPlaybackSpeed(double Value) override { FPlayer.SetPlaybackSpeed(Value); }
    void Seek(int64_t APTS, TSeekFlags ASeekFlags) override { FPlayer.Seek(APTS, ASeekFlags, false); }
    void SetSyncType(Tav_sync_type Value) override { FPlayer.SetSyncType(Value); }
    void Setframedrop(int32_t Value) override { FPlayer.Setframedrop(Value); }

private:
    TFFPlayer &FPlayer;
};

} // namespace

std::unique_ptr<TLayerSpeedPlayer> LayerSpeedPlayerOf(TFFPlayer *Player)
{
    if (Player == nullptr)
        return nullptr;
    return std::make_unique<TFFLayerSpeedPlayer>(*Player);
}

// The shown speed, the list entry and the layer are updated even without a player; the player's
// part follows after that.
bool ApplyVideoLayerSpeed(TVideoLayerTrack &Layer, float &ShownSpeed, float Speed, bool BarDragged,
                          int64_t PositionMs, TLayerSpeedPlayer *Player, int32_t &ListIndex)
{
    if (Speed == ShownSpeed)
        return false;
    ShownSpeed = Speed;
    ListIndex = BarDragged ? SpeedScale::OtherIndex : SpeedScale::ListIndexOfSpeed(Speed);
    Layer.SetSpeed(Speed);
    if (Player == nullptr)
        return true;
    Player->SetPlaybackSpeed(Speed);
    // The source point that belongs to the current timeline position at the new pace; before the
    // layer's start that is where its used part begins.
    const double intoLayer = std::trunc(double(PositionMs - Layer.CutBegin) * double(Speed));
    // At position 5000 with CutBegin 2000 and speed 2, the skip is 6000 ms, added to VideoCutBgn
    // as 6000000 microseconds. At position 1000 the product is -2000, which becomes 0.
    const int64_t skipMs = std::max<int64_t>(0, int64_t(intoLayer));
    Player->Seek(Layer.VideoCutBgn + skipMs * 1000, {sfBackward});
    // Away from normal speed the picture runs on its own clock, not the sound's.
    Player->SetSyncType(Speed != 1.0f ? stExternal : stAudio);
    // Ten times the speed, but not below 10: 0.5 gives 10, 1.5 gives 15, 2 gives 20.
    Player->Setframedrop(Speed < 1.0f ? 10 : int32_t(std::lround(double(Speed) * 10.0)));
    return true;
}

// Works on the first selected video layer and does nothing without one. FPlaybackSpeed is passed
// by reference, so the call below is what updates it. The list index it returns is dropped here.
void TMainForm::SetVideoLayerSpeed(float X)
{
    TVideoLayerTrack *layer = TimeLine != nullptr ? TimeLine->Model()->FirstSelectVideoLayer() : nullptr;
    if (layer == nullptr || X == FPlaybackSpeed)
        return;
    TPlayerVideoLayers *players = Preview().VideoLayers();
    std::unique_ptr<TLayerSpeedPlayer> player =
        LayerSpeedPlayerOf(players != nullptr ? players->GetPlayerForLayer(layer) : nullptr);
    int32_t listIndex = SpeedScale::NormalIndex;
    ApplyVideoLayerSpeed(*layer, FPlaybackSpeed, X, false, Preview().Position(), player.get(), listIndex);
}
