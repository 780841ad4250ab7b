#pragma once
// The clip trim dialog: plays one media file in a clip player and lets the user set the cut
// between two markers of a position bar, in a "begin - end" text, with buttons that set a marker
// to the playhead or move it by one frame, and step the picture frame by frame. Times are
// microseconds.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/Posbar.h"
#include "src/project/VideoItem.h"

#include <QString>

#include <cstdint>
#include <memory>

class TFFDecoder;
struct TCutEdit;
class TImage32;
class TImageButton;
class TMyFFPlayer;
class TPaintBox;
class TPanel;
class TsBitBtn;
class TMaskEdit;
class TsLabel;
class TsPanel;
class TsSpeedButton;
class TThreadExtractWaveForTrack;
class TTimer;

class TFormCutVideo : public TForm
{
public:
    explicit TFormCutVideo(TComponent *AOwner);
    ~TFormCutVideo() override;

    // Shows the window modally; 1 after "Применить", 2 after "Отмена" or the close box. CutBegin
    // and CutEnd (0 or less: the file's start and end) are handed back on 1 when the user moved a
    // marker by 40 microseconds or more. MaxDuration 0 or less lets the file give the length;
    // FrameDuration 0 lets the video stream give the step. AngleRotate and CropInfo only shape
    // the preview.
    int32_t ShowModalEx(const QString &Title, const QString &FileName, const TCropInfo &CropInfo,
                        int32_t AngleRotate, int64_t &CutBegin, int64_t &CutEnd, int64_t MaxDuration,
                        bool Mute, double FrameDuration);
    bool IsAudio() const { return FIsAudio; }
    void SetIsAudio(bool Value);

    void FormCreate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void FormActivate(TObject *Sender);
    void LoadMediaFile(const QString &FileName, int64_t CutBegin, int64_t CutEnd, int64_t MaxDuration);
    void UpdateCutInfo();
    void CutEditChange(TObject *Sender);
    void CutEditExit(TObject *Sender);
    void CutBeginButtonClick(TObject *Sender);
    void CutEndButtonClick(TObject *Sender);
    void UpDownMouseDown(TObject *Sender);
    void UpDownMouseUp(TObject *Sender);
    void TimerUpDownTimer(TObject *Sender);
    void SoundButtonClick(TObject *Sender);
    void UpdateSoundButton();
    void SoundButtonMouseEnter(TObject *Sender);
    void StartWaveExtraction();
    void StopWaveExtraction();
    void PaintBoxWaveDataPaint(TObject *Sender);
    void ButtonCloseCutHintClick(TObject *Sender);
    void PanelCut1Resize(TObject *Sender);
    void PanelCut2Resize(TObject *Sender);

    // Playback and seeking (DlgCutVideoPlayback.cpp).
    void ButtonPlayClick(TObject *Sender);
    void ButtonNextStepClick(TObject *Sender);
    void ButtonBackStepClick(TObject *Sender);
    void SeekTimerTimer(TObject *Sender);
    void ProgressTimerTimer(TObject *Sender);
    void UpdateTimeLabels();
    void ProgressBarChangePosBegin(TObject *Sender, TMovingState State, int64_t NewPosition);
    void ProgressBarChangePosMoving(TObject *Sender, TMovingState State, int64_t NewPosition);
    void ProgressBarChangePosEnd(TObject *Sender, TMovingState State, int64_t NewPosition);
    void PlayerPosition(TObject *Sender, int64_t Position);
    void PlayerStateChange(TObject *Sender, TPlayState State);
    void PanelPreviewResize(TObject *Sender);
    void TimerRepaintTimer(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);

    TsPanel *PanelMain = nullptr;
    TsPanel *PanelCutHint = nullptr;
    TsLabel *LabelCutHint = nullptr;
    TImageButton *ButtonCloseCutHint = nullptr;
    TPanel *PanelPreview = nullptr;
    TImage32 *ImagePreview = nullptr;
    TsPanel *PanelCut1 = nullptr;
    TsLabel *LabelTime = nullptr;
    TPosbar *ProgressBar = nullptr;
    TsLabel *LabelDuration = nullptr;
    TPaintBox *PaintBoxWaveData = nullptr;
    TsPanel *PanelCut2 = nullptr;
    TsSpeedButton *SoundButton = nullptr;
    TsPanel *PanelPlayerBottomBtns = nullptr;
    TImageButton *ButtonBackStep = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TImageButton *ButtonNextStep = nullptr;
    TsLabel *LabelCutDuration = nullptr;
    TsPanel *PanelPlayer = nullptr;
    TsPanel *PanelCut = nullptr;
    TsBitBtn *CutBeginButton = nullptr;
    TsPanel *CutPanel = nullptr;
    TsBitBtn *ButtonUpLeft = nullptr;
    TsBitBtn *ButtonDownLeft = nullptr;
    TMaskEdit *CutEdit = nullptr;
    TsBitBtn *ButtonUpRight = nullptr;
    TsBitBtn *ButtonDownRight = nullptr;
    TsBitBtn *CutEndButton = nullptr;
    TsBitBtn *ButtonSave = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TTimer *ProgressTimer = nullptr;
    TTimer *SeekTimer = nullptr;
    TTimer *TimerUpDown = nullptr;
    TTimer *TimerRepaint = nullptr;

    bool CutModified = false;
    int64_t FSeekTime = 0;
    int32_t PlayerTag = 0;
    int64_t FOldPosition = 0;
    bool FCutFlag = false;
    bool FClose = false;
    std::unique_ptr<TMyFFPlayer> Player;
    bool FIsAudio = false;
    double FFrameDuration = 0;
    QString FFileName;
    std::unique_ptr<TThreadExtractWaveForTrack> ThreadExtractWaveForTrack;

private:
    // Seeks back to the playhead a cut edit moved the player from.
    void SeekBack();
    void MuteFromSoundSwitch();
    void HideCaret();
    // The next step of an up/down button; false when it raised.
    void StepMarker(int32_t Tag);
    // Moves the markers to a typed cut, the one that would be clamped by the other last.
    void SetTypedCut(const TCutEdit &Edit);
    // Applies a typed cut left out of order while typing (see CutEditChange).
    void ApplyPendingCutEdit();
    bool FCutEditPending = false;
};

// The window while a caller shows it.
extern TFormCutVideo *FormCutVideo;
