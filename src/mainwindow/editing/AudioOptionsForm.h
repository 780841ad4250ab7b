#pragma once
// The docked options of the music track or voice record selected on the timeline: volume up to
// 600 %, fades, mute, the row-wide fades and the cut's length. Every change goes straight into the
// track (looked up afresh each time: the dialog holds none), into its live player while the preview
// runs, and into the undo history: a drag or a spell of typing is one step, a click another.
#include "platform/vcl/Forms.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TEditTransaction;
class TImageButton;
class TLabel;
class TMainForm;
class TMusicTrack;
class TPanel;
class TPosbar;
class TSpeedButton;
class TBassPlayer;
class TImage;
class TsComboBox;
class TsLabel;
class TsTrackBar;
class TsCheckBox;
class TsWzDecimalSpinEdit;

namespace AudioVolume
{
constexpr int32_t BarMax = 1000;
constexpr int32_t BarNormal = 500;
constexpr double EditMax = 600;
// The track's two volume fields from a bar position (clamped to the bar).
void BarToTrack(int64_t Position, int32_t &VolumeTrack, double &GainVolume);
// The percent the edit shows for a bar position.
double BarToPercent(int64_t Position);
// The bar position of a typed percent; the percent is first limited to 0..600.
int64_t PercentToBar(double Percent);
// The bar position a track's fields show.
int64_t TrackToBar(int32_t VolumeTrack, double GainVolume);
} // namespace AudioVolume

class TFormAudioOptions : public TForm
{
public:
    explicit TFormAudioOptions(TMainForm &Main);
    ~TFormAudioOptions() override;
    TFormAudioOptions(const TFormAudioOptions &) = delete;
    TFormAudioOptions &operator=(const TFormAudioOptions &) = delete;

    // The music track at the timeline's current music index, else the voice record at its current
    // voice index, else null.
    TMusicTrack *GetSelectedTrack() const;
    // Reloads the page from the selected track; without one the page is disabled.
    void RefrOptions();
    void RefrDurationOptions();
    void InitLangResource();
    void ButtonCtgGeneralClick(TObject *Sender);
    void PanelScrollClick(TObject *Sender);
    // Keeps the page's content at most about 600 pixels wide.
    void PanelGeneralResize(TObject *Sender);
    // The category captions start 16 pixels in, or further left when the widest would not fit.
    void AlignCategoryButtons();

    // Volume.
    void PosBarAudioVolumeMouseDown();
    void PosBarAudioVolumeChangePosBegin();
    void PosBarAudioVolumeChangePosMoving();
    void PosBarAudioVolumeChangePosEnd();
    void PosBarAudioVolumeDblClick(TObject *Sender);
    void EditAudioVolumePrcEnter(TObject *Sender);
    void EditAudioVolumePrcChange(TObject *Sender);
    void EditAudioVolumePrcExit(TObject *Sender);
    // Fades: Sender is EditFaderIn or EditFaderOut.
    void EditFaderEnter(TObject *Sender);
    void EditFaderChange(TObject *Sender);
    void EditFaderExit(TObject *Sender);
    void CheckBoxFadersClick(TObject *Sender);
    void ButtonApplyAllTracksClick(TObject *Sender);
    void SpeedButtonMuteClick(TObject *Sender);
    void ButtonCutClick(TObject *Sender);
    // Both close buttons: the container closes, the dialog is hidden (an open gesture ends).
    void ButtonCloseClick(TObject *Sender);
    // Ends a gesture still open (a closing while typing): its step stays when it changed anything.
    void EndGesture();

    // Speed page (AudioOptionsSpeed.cpp). A drag of the bar is one undo step, a pick in the list,
    // a click on a mark or its label and the reset each another.
    float PlaybackSpeed() const { return FPlaybackSpeed; }
    void SetPlaybackSpeed(float X);
    void RefrSpeedOptions();
    void SetSpeedPageEnabled(bool Enabled);
    void SpeedBoxChange(TObject *Sender);
    void SpeedBoxEnter(TObject *Sender);
    void SpeedBoxExit(TObject *Sender);
    void SpeedBarChange(TObject *Sender);
    void SpeedBarEnter(TObject *Sender);
    void SpeedBarExit(TObject *Sender);
    // X: the pointer in the bar's client coordinates.
    void SpeedBarMouseDown(int32_t X);
    void SpeedBarMouseUp();
    // A mark (TImage) or its label (TsLabel): the speed of its Tag.
    void SpeedMarkClick(TObject *Sender);
    void SpeedResetButtonClick(TObject *Sender);
    void PanelSpeedResize(TObject *Sender);
    void SpeedManualPanelResize(TObject *Sender);
    void PanelMarkerResize(TObject *Sender);

    // Whether the preview runs, so that values go to the live players; the window's players by
    // default.
    std::function<bool()> PreviewRunning;
    // Usage events; the tracking API by default.
    std::function<void(const QString &Name)> SendUsageEvent;

    TPanel *PanelCtgProp = nullptr;
    TImageButton *ButtonCtgGeneral = nullptr;
    TImageButton *ButtonCtgSpeed = nullptr;
    TPanel *PanelGeneral = nullptr;
    TPanel *PanelSpeed = nullptr;
    TPanel *PanelAudioVolumeCntrl = nullptr;
    TPanel *PanelFaders = nullptr;
    TPanel *PanelApplyAllTracks = nullptr;
    TPanel *PanelCut = nullptr;
    TPosbar *PosBarAudioVolume = nullptr;
    TsWzDecimalSpinEdit *EditAudioVolumePrc = nullptr;
    TSpeedButton *SpeedButtonMute = nullptr;
    TsWzDecimalSpinEdit *EditFaderIn = nullptr;
    TsWzDecimalSpinEdit *EditFaderOut = nullptr;
    TsCheckBox *CheckBoxFaders = nullptr;
    TSpeedButton *ButtonApplyAllTracks = nullptr;
    TLabel *LabelDurration = nullptr;
    TLabel *LabelDurrationValue = nullptr;
    TSpeedButton *ButtonCut = nullptr;
    TSpeedButton *ButtonOptionsClose = nullptr;
    TsComboBox *SpeedBox = nullptr;
    TPanel *SpeedManualPanel = nullptr;
    TsTrackBar *SpeedBar = nullptr;
    TsLabel *SpeedValueLabel = nullptr;
    TImage *ImageSpeed = nullptr;
    TPanel *PanelMarker = nullptr;
    std::array<TImage *, 14> Image_MarkerBand{};
    std::array<TsLabel *, 14> SpeedLabel{};
    TPanel *PanelSpeedReset = nullptr;
    TSpeedButton *SpeedResetButton = nullptr;

private:
    void Build();
    void BuildSpeedPage();
    void ScaleToScreen(double Scale);
    // The general page's buttons and check box fitted to their captions and rows.
    void FitRowButtons();
    // Stores S in the targets: the selected tracks of the current track's row, else that track.
    void ApplySpeedToTracks(float S);
    void EndSpeedGesture();
    bool IsVoice(const TMusicTrack *Track) const;
    // The track's player, only while the preview runs.
    TBassPlayer *LivePlayer(const TMusicTrack *Track) const;
    void ApplyVolume();
    void ApplyFaders();
    void RefrGeneralOptions();
    void ShowMute(const TMusicTrack *Track);
    void Changed();
    void OpenGesture();
    void SendVolumeEventOnce();
    // The edit's value, read as a number within 0..its maximum (letters, exponents and an empty
    // text keep the last good value).
    static double EditValue(TsWzDecimalSpinEdit *Edit);

    TMainForm &FMain;
    std::unique_ptr<TEditTransaction> FGesture;
    int64_t FPosBarAudioVolumeOldPosition = AudioVolume::BarNormal;
    double FOldFaderIn = 0;
    double FOldFaderOut = 0;
    bool FRefrOptionsFlag = false;
    bool FVolumeEventSent = false;
    std::unique_ptr<TEditTransaction> FSpeedGesture;
    float FPlaybackSpeed = 1.0f;
    // 0: no speed control has the focus; 1: one has, no record yet; 2: the gesture has its record.
    int32_t FHisState = 0;
    // The history's step mark after the speed list's step of the spell.
    int64_t FSpeedStepMark = 0;
    // Set while the page only shows a speed: the tracks are not touched.
    bool FRefrData = false;
    bool FSpeedEventSent = false;
};
