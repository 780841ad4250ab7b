#pragma once
// The speed page of the video layers' options: the list of fixed speeds, the bar with the speed
// floating over its thumb, fourteen marks under it and the reset button. The speed changes the
// layers' length on the timeline; a drag of the bar, however long, is one undo step.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TEditTransaction;
class TImage;
class TLabel;
class TPanel;
class TSpeedButton;
class TTimeLineModel;
class TVideoLayerTrack;
class TsComboBox;
class TsTrackBar;

namespace LayerSpeed
{

// Speed goes to the selected video layers, or to Current alone when none is selected, each that
// runs at another speed: it takes the timeline length its source needs at that pace and Relevel
// gives it a free level. Speeds of 0 or below, and NaN, count as 1. The number of layers changed.
int32_t ApplySpeed(TTimeLineModel &Model, TVideoLayerTrack *Current, float Speed,
                   const std::function<void(TVideoLayerTrack &)> &Relevel);

} // namespace LayerSpeed

// The page's controls (owned by the window, so that they keep their names) and the state of its
// undo bracket.
struct TLayerSpeedPage {
    TLayerSpeedPage();
    ~TLayerSpeedPage();
    TLayerSpeedPage(const TLayerSpeedPage &) = delete;
    TLayerSpeedPage &operator=(const TLayerSpeedPage &) = delete;

    TPanel *PanelSpeed = nullptr;
    TsComboBox *SpeedBox = nullptr;
    TPanel *SpeedManualPanel = nullptr;
    TImage *ImageSpeed = nullptr;
    TLabel *SpeedValueLabel = nullptr;
    TsTrackBar *SpeedBar = nullptr;
    TPanel *PanelMarker = nullptr;
    std::array<TImage *, 14> Marks{};
    std::array<TLabel *, 14> MarkLabels{};
    TSpeedButton *SpeedResetButton = nullptr;

    // 0: no speed control has the focus; 1: one has, the next drag takes the undo step; 2: the
    // drag's step is open until the release.
    int32_t FHisState = 0;
    int32_t SpeedBarPositionOld = 0;
    // Set while the page is filled from the layer: the layer is left as it is.
    bool FRefrData = false;
    // The speed usage event went out in this run.
    bool fSpeedChangeEndFlag = false;
    // The open bar drag's step and whether it changed a layer.
    std::unique_ptr<TEditTransaction> FGesture;
    bool FGestureChanged = false;
};
