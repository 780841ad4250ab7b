#pragma once
// The curves editors of a clip: what opening reads of the clip's effect stack and what saving writes
// back. The windows edit a private copy of the stack; only saving changes the clip, as one undo step.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"
#include "src/clipeditors/curves/CurvesGraph.h"

#include <cstdint>
#include <memory>

class TClipEditorsHost;
class TCurvesEffect;
class TVideoEffectsManager;
class TVideoItem;

// The stack's curves effect; a stack without one gets a disabled one at identity, appended.
TCurvesEffect &EnsureCurvesEffect(TVideoEffectsManager &Manager);
// The clip's turn in quarter turns (0..3) from its enabled rotate effects.
int32_t RotateQuarterTurns(const TVideoEffectsManager &Manager);
// Loads the clip's stack with its system effects, with a curves effect (EnsureCurvesEffect).
TCurvesEffect &LoadClipCurvesStack(const TVideoItem &Item, TVideoEffectsManager &Manager);
// Saving: Window (the window's curves effect) is marked preloaded and enabled only when its curves
// differ from identity, then copied into the working stack of the main window and stored into the
// clip, one undo step. Without a host (or without a working stack) the clip's stored stack is
// rewritten directly.
void StoreClipCurves(TVideoItem &Item, TCurvesEffect &Window, TClipEditorsHost *Host);

class TBitmap32;
class TCustomLayer;
class TGimpCurvesTool32;
class TImage32;
class TImageButton;
class TPosbar;
class TsBitBtn;
class TsButton;
class TsComboBox;
class TsLabel;
class TsPanel;
class TsSpeedButton;
class TPanel;
class TSpeedButton;
class TTimer;
class TVyqPage;
class TVyqProjectView;
namespace curvespreview
{
class TClipPlayback;
}

// What both curves windows share: the options panel with the graph, the preview painter, the push
// of the edited curves into the window's stack and the save. The player is the kind's own.
class TCurvesEditorForm : public TForm
{
public:
    TCurvesEditorForm(TComponent *AOwner, const char *Name);
    ~TCurvesEditorForm() override;

    // The picture the painter draws; null asks the player for one.
    virtual TBitmap32 *PaintSource() = 0;
    virtual bool PlayerPaused() = 0;
    virtual bool PlayerSeeking() = 0;
    virtual int64_t PlayerTime() = 0;
    // The source of the curves tool's histogram; null for none.
    virtual TBitmap32 *HistogramSource() = 0;
    // A paused video without a picture steps one frame before a graph press or the view-source press.
    virtual void StepWhenNoFrame() {}
    // The player's controls, wired by ConnectPlayerControls.
    virtual void ButtonPlayClick(TObject *Sender) = 0;
    virtual void ButtonStopClick(TObject *Sender) = 0;
    virtual void ProgressTimerTimer(TObject *Sender) = 0;
    virtual void ProgressBarChangePosBegin(int64_t Position) = 0;
    virtual void ProgressBarChangePosMoving(int64_t Position) = 0;
    virtual void ProgressBarChangePosEnd(int64_t Position) = 0;
    // Stops what may still fire once the modal loop has ended.
    virtual void StopTimers();
    // The modal loop; the clip's curves are saved when it ends with Save. Returns the modal result.
    int32_t ShowModalAndSave(TClipEditorsHost *Host);

    // Opening steps shared by both windows: the clip's layer document and stack with a curves
    // effect, its turn, the preview's ratio. MainFormatWidth: the format width of the main window's
    // preview document (0: the clip document's own).
    void LoadClip(TVideoItem &Item, TPoint ProjectRatio, float MainFormatWidth);
    // The first page of the preview document: the painter draws the frame as its picture, under the
    // clip's own layers. Null when the document has none.
    TVyqPage *FirstPage() const;
    TBitmap32 *PageBitmap() const;
    void InitCurvesTool();
    virtual void RebuildCurvesTool();
    void RestartView();
    void LayoutPreview();
    // Redraws the graph (4), the horizontal bar (1) and the vertical bar (2).
    void DrawGraph(int32_t Flags);
    void CheckBoxCurvesClick(TObject *Sender);
    void Save(TClipEditorsHost *Host);

    void cmbbxCurvesChannelChange(TObject *Sender);
    void btnCurveChannelRestClick(TObject *Sender);
    void btnCurvesResetAllChannelsClick(TObject *Sender);
    void ChangneCurvesType(TObject *Sender);
    // The scale of the histogram under the graph, by the scale button pressed.
    void ChangeHistogramType(TObject *Sender);
    void btnViewSourceMouseDown(TObject *Sender);
    void btnViewSourceMouseUp(TObject *Sender);
    void img32GraphMouseDown(int32_t X, int32_t Y);
    void img32GraphMouseMove(int32_t X, int32_t Y);
    void img32GraphMouseUp();
    void TimerViewTimer(TObject *Sender);
    void TimerRefrCurvesTimer(TObject *Sender);

    TsPanel *PanelBottom = nullptr;
    TsBitBtn *ButtonApply = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TsPanel *PanelOptions = nullptr;
    TsLabel *LabelParams = nullptr;
    TsLabel *LabelChannel = nullptr;
    TsComboBox *cmbbxCurvesChannel = nullptr;
    TsSpeedButton *BitBtnReset = nullptr;
    TImage32 *img32YRange = nullptr;
    TImage32 *img32Graph = nullptr;
    TImage32 *img32XRange = nullptr;
    TsLabel *LabelOptionSmooth = nullptr;
    TsSpeedButton *spdbtnSmoothCurve = nullptr;
    TsSpeedButton *spdbtnFreeCurve = nullptr;
    TPanel *PanelHistogramScale = nullptr;
    TSpeedButton *spdbtnLinearHistogram = nullptr;
    TSpeedButton *spdbtnLogHistogram = nullptr;
    TsButton *btnViewSource = nullptr;
    TsButton *btnCurvesResetAllChannels = nullptr;
    TsPanel *PanelPlayer = nullptr;
    TsPanel *PanelVYQ = nullptr;
    TVyqProjectView *VyqProjectView = nullptr;
    TsPanel *sPanelWaitPlay = nullptr;
    TsLabel *LabelWait = nullptr;
    TsPanel *PanelPlayerBottom = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TImageButton *ButtonStop = nullptr;
    TPosbar *ProgressBar = nullptr;
    TsPanel *ImageTimeBg = nullptr;
    TsLabel *LabelTime = nullptr;
    TTimer *ProgressTimer = nullptr;
    TTimer *TimerView = nullptr;
    TTimer *TimerRefrCurves = nullptr;

    std::unique_ptr<TVideoEffectsManager> ManagerEffect;
    TCurvesEffect *CurvesEffect = nullptr;
    TVideoItem *FVideoItem = nullptr;
    std::unique_ptr<TGimpCurvesTool32> f_GimpCurvesTool;
    TCurvesGraph Graph;
    bool f_CurvesDrawing = false;
    int32_t RotateItemIndex = 0;
    int32_t VideoWidth = 0;
    int32_t VideoHeigth = 0;
    bool FStartPaint = false;
    bool FHourOut = false;
    int32_t PlayerSizeX = 0;
    int32_t PlayerSizeY = 0;
    TPoint FRatio{0, 0};
    float FMainFormatWidth = 0;

protected:
    void ConnectPlayerControls();
    // Opening: the player's controls stay off until the source is open.
    void DisablePlayerControls();
    // After a player state change: the view restarts unless the player runs; a pause that the
    // position bar did not make shows Playing on the play button and rebuilds the curves soon.
    void ShowPlayerState(TPlayState State, bool Playing);
    // The preview document's format width: the main window's, else the clip document's own.
    float FormatWidth() const;
    // Sizes the time label for the duration text and fills it.
    void LayoutTime(int64_t PositionSec, int64_t DurationSec);
    void ShowFileNotOpen(const QString &ClassName, const QString &Message);

private:
    std::unique_ptr<TBitmap32> FWork;
};

// The curves window of a video clip.
class TFormCurvesEx : public TCurvesEditorForm
{
public:
    explicit TFormCurvesEx(TComponent *AOwner);
    ~TFormCurvesEx() override;

    TBitmap32 *PaintSource() override;
    bool PlayerPaused() override;
    bool PlayerSeeking() override;
    int64_t PlayerTime() override;
    TBitmap32 *HistogramSource() override;
    void StepWhenNoFrame() override;

    // Opening up to the modal loop: the clip, its player at Position (microseconds), the tool.
    void Open(TVideoItem &Item, int64_t Position, TPoint ProjectRatio, float MainFormatWidth = 0);
    bool OpenVideo();
    void ButtonPlayClick(TObject *Sender) override;
    void ButtonStopClick(TObject *Sender) override;
    void ProgressTimerTimer(TObject *Sender) override;
    void PlayerPosition(int64_t PTS);
    void PlayerState(TPlayState State);
    void ProgressBarChangePosBegin(int64_t Position) override;
    void ProgressBarChangePosMoving(int64_t Position) override;
    void ProgressBarChangePosEnd(int64_t Position) override;

    std::unique_ptr<curvespreview::TClipPlayback> Playback;
};

// Opens the curves window of a video clip at Position (microseconds in its file) modally; 1 when
// saved (the clip's curves are then stored, one undo step through Host). ProjectRatio: the project's
// frame ratio, or 0 x 0 for the clip's own; MainFormatWidth: the format width of the main window's
// preview document, which the preview's page takes (0: the clip document's own).
int32_t ShowFormCurvesEx(TVideoItem &Item, int64_t Position, TClipEditorsHost *Host, TPoint ProjectRatio,
                         float MainFormatWidth = 0);
