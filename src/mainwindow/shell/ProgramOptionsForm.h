#pragma once
// The program options window: the preview's quality bar, the timeline and panel switches and the
// hardware acceleration switches. The options command fills and reads it; the window fills only
// the hardware switches itself, from what the hardware probe found.
#include "platform/vcl/Forms.h"
#include "src/mainwindow/shell/Settings.h"

class TButton;
class TCheckBox;
class TImage;
class TLabel;
class TPanel;
class TTrackBar;

class TFormProgramOptions : public TForm
{
public:
    TFormProgramOptions(TComponent *AOwner, const TGpuVendorsFound &Found);
    ~TFormProgramOptions() override;

    TPanel *PanelBottom = nullptr;
    TButton *ButtonSave = nullptr;
    TButton *ButtonCancel = nullptr;
    TPanel *GroupBoxQuality = nullptr;
    TLabel *LabelQuality1 = nullptr;
    TTrackBar *TrackBarQuality = nullptr;
    TLabel *LabelQuality2 = nullptr;
    TPanel *GroupBoxOther = nullptr;
    TCheckBox *CheckBoxAlwaysDrawVolumePoint = nullptr;
    TCheckBox *CheckBoxTracking = nullptr;
    TCheckBox *CheckBoxMagneticLayers = nullptr;
    TCheckBox *CheckBoxMagneticTracks = nullptr;
    TCheckBox *CheckBoxTimelineSelectTrack = nullptr;
    TCheckBox *CheckBoxTimeLineGetPositionAddFile = nullptr;
    TCheckBox *CheckBoxUseNewPanelFiles = nullptr;
    TPanel *GroupBoxGPU = nullptr;
    TCheckBox *CheckBoxGPUNVidia = nullptr;
    TCheckBox *CheckBoxGPUIntel = nullptr;
    TCheckBox *CheckBoxGPUAmd = nullptr;
    TImage *ImageGPUNVidia = nullptr;
    TImage *ImageGPUIntel = nullptr;
    TImage *ImageGPUAmd = nullptr;

    // Centres each vendor logo vertically on its check box.
    void FormResize(TObject *Sender);

private:
    void FormCreate(const TGpuVendorsFound &Found);
};

// The quality bar's range: its position maps to the preview's largest frame height.
constexpr int32_t QualityBarMax = 900;
int32_t QualityBarPosition(int32_t MaxFrameHeight);
int32_t FrameHeightOfQualityBar(int32_t Position);
