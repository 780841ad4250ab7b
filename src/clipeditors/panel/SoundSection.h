#pragma once
// The sound section of a video clip: the volume bar (0..1000, 500 = 100 %) and the percent edit
// follow each other, the mute button and the button that moves the sound to a track of its own.
#include "src/clipeditors/panel/PanelSection.h"
#include "src/clipeditors/panel/PanelServices.h"

#include <cstdint>

class TPanel;
class TPosbar;
class TSpeedButton;
class TsWzDecimalSpinEdit;

namespace ClipVolume
{
constexpr int64_t BarMax = 1000;
constexpr int64_t BarNormal = 500;
// A clip's Volume (0..128) and GainVolume (1.0 = 100 %) for a bar position (clamped to the bar).
void BarToClip(int64_t Position, int32_t &Volume, double &GainVolume);
// The percent shown for a bar position.
double BarToPercent(int64_t Position);
// The bar position of a typed percent, limited to 0..600; letters and NaN give 100 %.
int64_t PercentToBar(double Percent);
// The bar position a clip's Volume and the slide's gain show.
int64_t ClipToBar(int32_t Volume, double SlideGain);
} // namespace ClipVolume

class TSoundSection : public TPanelSection
{
public:
    // Builds the controls into the frame's PanelAudioVolume.
    explicit TSoundSection(TFormOptions &Form);
    void Refresh() override;
    void InitLangResource() override;

    // Writes the bar position to the clip, its slide and the player showing it.
    void ApplyVolumeBarToClip();

    void PosBarAudioVolumeMouseDown();
    void PosBarAudioVolumeChangePosBegin();
    void PosBarAudioVolumeChangePosMoving();
    void PosBarAudioVolumeChangePosEnd();
    void PosBarAudioVolumeDblClick();
    void EditAudioVolumePrcEnter();
    void EditAudioVolumePrcChange();
    void EditAudioVolumePrcEnterKey();
    void EditAudioVolumePrcExit();
    void SpeedButtonMuteClick();
    void SpeedButtonAudioUnplugClick();
    void PanelAudioVolumeResize();

    TPanel *PanelAudioVolumeCntrl = nullptr;
    TPosbar *PosBarAudioVolume = nullptr;
    TsWzDecimalSpinEdit *EditAudioVolumePrc = nullptr;
    TSpeedButton *SpeedButtonMute = nullptr;
    TSpeedButton *SpeedButtonAudioUnplug = nullptr;
    int64_t FPosBarAudioVolumeOldPosition = ClipVolume::BarNormal;
    // The pictures the two buttons show: 0 sound on, 1 muted; 4 attached, 5 detached.
    int32_t MutePicture = 0;
    int32_t UnplugPicture = 4;

private:
    void FillBarAndEdit();
    // Mute left, the bar filling the middle, the percent and the detach button on the right.
    void LayOutVolumeRow();
    void ShowMuteState(bool Muted);
    void EnableEdit();

    TDragBracket FDrag;
    TTypingBracket FTyping;
};
