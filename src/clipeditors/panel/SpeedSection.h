#pragma once
// The panel's speed section for a video clip: a list of fixed speeds and "other", a bar with a value
// bubble over its thumb, fourteen clickable marks under it and a reset. A change gives every selected
// video the speed, with its transitions and linked timeline rows, and the preview player follows.
#include "src/clipeditors/panel/PanelSection.h"
#include "src/project/ClipRipples.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TImage;
class TObject;
class TPanel;
class TPanelEdit;
class TsButton;
class TsComboBox;
class TsLabel;
class TsTrackBar;

class TSpeedSection : public TPanelSection
{
public:
    explicit TSpeedSection(TFormOptions &Form);
    ~TSpeedSection() override;

    // RefrSpeedOptions.
    void Refresh() override;
    // Ends a bar gesture whose release never came.
    void FlushPending() override;

    float PlaybackSpeed() const;
    void SetPlaybackSpeed(float Value);
    void SetSpeedControlsEnabled(bool Enabled);

    // ---- handlers ----
    void SpeedBoxChange(TObject *Sender);
    void SpeedBoxEnter(TObject *Sender);
    void SpeedBoxExit(TObject *Sender);
    void SpeedBarChange(TObject *Sender);
    void SpeedBarEnter(TObject *Sender);
    void SpeedBarExit(TObject *Sender);
    void SpeedBarMouseDown();
    void SpeedBarMouseUp();
    // A mark picture or a mark label: the list entry of its Tag.
    void Image_MarkerBand0Click(TObject *Sender);
    void SpeedLabel0Click(TObject *Sender);
    void SpeedResetButtonClick(TObject *Sender);
    void PanelSpeedResize(TObject *Sender);
    void SpeedManualPanelResize(TObject *Sender);
    void PanelMarkerResize(TObject *Sender);

    // The pointer's horizontal place in the bar when it is pressed; the screen cursor's by default.
    std::function<int32_t()> PointerInBar;

    TPanel *PanelSpeedCaption = nullptr;
    TsComboBox *SpeedBox = nullptr;
    TPanel *SpeedManualPanel = nullptr;
    TImage *ImageSpeed = nullptr;
    TsLabel *SpeedValueLabel = nullptr;
    TsTrackBar *SpeedBar = nullptr;
    TPanel *PanelMarker = nullptr;
    std::array<TImage *, 14> Image_MarkerBand{};
    std::array<TsLabel *, 14> SpeedLabel{};
    TPanel *PanelSpeedReset = nullptr;
    TsButton *SpeedResetButton = nullptr;

private:
    void BuildControls();
    void ChooseListIndex(int32_t Index);
    void PlaceValueLabel();
    // The selected videos take Speed; a refresh (FRefrData) changes no clip.
    void ApplySpeedToSelection(float Speed);
    void PlayerTakesSpeed(float Speed);
    void SpeedBarChanged();

    // Each gesture is one undo step: a choice in the list, a mark, the reset, a key on the bar, or
    // a press on the bar until its release. Focus alone records nothing.
    bool BeginStep();
    void EndStep();
    void RunAsStep(const std::function<void()> &Change);
    std::unique_ptr<TPanelEdit> FStep;
    std::vector<float> FStepSpeeds;
    // What the speed changes shortened, given back when a later speed fits it again.
    ClipRipples::TFittedTransitions FFitted;
};
