#pragma once
// The censorship editor: a modal window in which the user hides parts of a clip, a video layer or
// a picture layer behind key-framed censor areas. It works on a copy of the target's areas and
// writes the copy back on save as one undo step of its host.
#include "platform/ffmedia/FFTypes.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Forms.h"
#include "platform/views/Layers.h"
#include "src/foundation/Posbar.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TBitmap32List;
class TCensorArea;
class TCensorBrowser;
class TCensors;
class TCustomLayer;
class TImage32;
class TImageButton;
class TLabel;
class TLayerTrack;
class TListBox;
class TMyFFPlayer;
class TPanel;
class TPosbar;
class TsBitBtn;
class TsComboBox;
class TsLabel;
class TsPanel;
class TsSpeedButton;
class TsWzDecimalSpinEdit;
class TTimer;
class TVideoEffectsManager;
class TVideoItem;
class TVideoLayerTrack;
class TVyqLayerPicture;
class TWzRubberbandLayer;
class TWZShape;

enum class TCensorEditKind : uint8_t { Clip, Layer };

// What the editor needs of the main window.
class TCensorshipHost
{
public:
    virtual ~TCensorshipHost() = default;
    // Runs Edit as one undo step of Kind.
    virtual void RunEdit(TCensorEditKind Kind, const std::function<void()> &Edit) = 0;
};

// What an entry routine answers after the editor closed.
struct TCensorEditOutcome {
    int32_t ModalResult = 0; // 1: saved
    int32_t Areas = 0;
    int32_t KeyPoints = 0; // the most key points one area has
    bool NoChange = false;
};

class TThreadRBResizing;

class TFormCensorship : public TForm
{
public:
    explicit TFormCensorship(TComponent *AOwner);
    ~TFormCensorship() override;

    // Opening, closing and write-back (FormCensorship.cpp).
    void FormCreate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    bool FormCloseQuery(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void ButtonCloseCensorHintClick(TObject *Sender);

    // Areas (FormCensorshipAreas.cpp).
    void ButtonAddArea_Click(TObject *Sender);
    void ButtonAreaDeleteClick(TObject *Sender);
    void ButtonAreaGoTopClick(TObject *Sender);
    void ButtonAreaGoBottomClick(TObject *Sender);
    void ButtonShapeClick(TObject *Sender);
    void ComboBoxAreaModeChange(TObject *Sender);
    void EditPixelizationChange(TObject *Sender);
    void EditBlurChange(TObject *Sender);
    void ListCensorAreasClick(TObject *Sender);
    void ListCensorAreasMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                int32_t Y);

    // Key points and the editing controls (FormCensorshipAreas.cpp).
    void ListCensorPointsClick(TObject *Sender);
    void ListCensorPointsMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y);
    void TrackBarPixelizationChangePosEnd(TObject *Sender, TMovingState MovingState, int64_t NewPosition);
    void TrackBarBlurChangePosEnd(TObject *Sender, TMovingState MovingState, int64_t NewPosition);
    void ShapeFillColorMouseDown(TObject *Sender);
    void ShowAreaProperties();
    void UpdatePointButtons();
    void UpdateAreaButtons();
    void UpdateAreaCaptions();

    // Strip events, transport and key point commands (FormCensorshipTransport.cpp).
    void PlayerPositionChange(TObject *Sender, int64_t Position);
    void PlayerPlayStateChange(TObject *Sender, TPlayState State);
    void ButtonPlayClick(TObject *Sender);
    void ButtonNextStepClick(TObject *Sender);
    void ButtonBackStepClick(TObject *Sender);
    void CensorBrowserBeginChangeTime(TObject *Sender);
    void CensorBrowserMoveChangeTime(TObject *Sender);
    void CensorBrowserEndChangeTime(TObject *Sender);
    void CensorBrowserSelectFrame(TObject *Sender);
    void CensorBrowserMoveFrame(TObject *Sender, int32_t FrameIndex, bool MovingComplete, int64_t NewTime,
                                int64_t OldTime);
    void SyncTimePositionFromPlayer();
    void DeselectKeyPoint();
    void ButtonAddPoint_Click(TObject *Sender);
    void ButtonPointDeleteClick(TObject *Sender);

    // Preview picture and area editing (FormCensorshipPreview.cpp).
    void PreviewTimerTimer(TObject *Sender);
    void PreviewImageResize(TObject *Sender);
    void PreviewImageMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y, TCustomLayer *Layer);
    void PreviewImageMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                             TCustomLayer *Layer);
    void CensorLayerResizing(TObject *Sender, const TFloatRect &OldLocation, TFloatRect &NewLocation,
                             TDragState DragState, TShiftState Shift);
    // The rubber band over key point K of the selected area, in preview bitmap pixels.
    void PlaceCensorLayer(int32_t KeyPoint);

    // Media opening, playback and seeking (FormCensorshipMedia.cpp).
    bool OpenPlayerMedia();
    void StepBackward();
    void StepForward();
    void PausePreview();
    void SeekTimer_Timer(TObject *Sender);
    void TimerPlayPhotoTimer(TObject *Sender);

    // The kinds of source.
    bool IsPhotoClip() const;
    bool IsVideoSource() const;
    TCensorArea *SelectedArea() const;
    int32_t RepaintCredit() const { return FRepaintCredit.load(); }
    void SetRepaintCredit(int32_t Value) { FRepaintCredit = Value; }

    // Controls.
    TsPanel *PanelCensorHint = nullptr;
    TsLabel *LabelCensorHint = nullptr;
    TImageButton *ButtonCloseCensorHint = nullptr;
    TsPanel *PlayerClientPanel = nullptr;
    TImage32 *PreviewImage = nullptr;
    TPanel *PanelPreview = nullptr;
    TsPanel *PanelCensorBrowser = nullptr;
    TsLabel *LabelTime = nullptr;
    TImageButton *ButtonBackStep = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TImageButton *ButtonNextStep = nullptr;
    TPosbar *PosbarScale = nullptr;
    TImageButton *ButtonCensorBrowserScale1 = nullptr;
    TImageButton *ButtonCensorBrowserScale2 = nullptr;
    TCensorBrowser *CensorBrowser = nullptr;
    TsPanel *PanelParams = nullptr;
    TsPanel *PanelAreas = nullptr;
    TsBitBtn *ButtonAddArea = nullptr;
    TsBitBtn *ButtonAreaGoTop = nullptr;
    TsBitBtn *ButtonAreaGoBottom = nullptr;
    TsBitBtn *ButtonAreaDelete = nullptr;
    TListBox *ListCensorAreas = nullptr;
    TsLabel *LabelAreaParams = nullptr;
    TsSpeedButton *ButtonShapeRect = nullptr;
    TsSpeedButton *ButtonShapeEllipse = nullptr;
    TsComboBox *ComboBoxAreaMode = nullptr;
    TsPanel *PanelMosaicParams = nullptr;
    TsLabel *LabelPixelization = nullptr;
    TPosbar *TrackBarPixelization = nullptr;
    TsWzDecimalSpinEdit *EditPixelization = nullptr;
    TsPanel *PanelBlurParams = nullptr;
    TsLabel *LabelBlur = nullptr;
    TPosbar *TrackBarBlur = nullptr;
    TsWzDecimalSpinEdit *EditBlur = nullptr;
    TsPanel *PanelFillColorParams = nullptr;
    TsLabel *LabelFillColor = nullptr;
    TWZShape *ShapeFillColor = nullptr;
    TsPanel *PanelPoints = nullptr;
    TsLabel *LabelAreaAnimationParams = nullptr;
    TsBitBtn *ButtonAddPoint = nullptr;
    TsBitBtn *ButtonPointDelete = nullptr;
    TListBox *ListCensorPoints = nullptr;
    TsBitBtn *ButtonApply = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TTimer *PreviewTimer = nullptr;
    TTimer *TimerPlayPhoto = nullptr;
    TTimer *SeekTimer_ = nullptr;
    TWzRubberbandLayer *CensorLayer = nullptr;

    // State.
    std::unique_ptr<TMyFFPlayer> Player;
    std::unique_ptr<TVideoEffectsManager> ManagerEffect;
    TVideoItem *FVideoItem = nullptr;
    TVideoLayerTrack *FVideoLayerTrack = nullptr;
    TVyqLayerPicture *FVyqLayer = nullptr;
    TLayerTrack *FLayerTrack = nullptr;
    std::unique_ptr<TBitmap32> BitMapPhoto;
    std::unique_ptr<TCensors> FCensors;
    bool FHourOut = false;
    int32_t PlayerSizeX = 0, PlayerSizeY = 0;
    int32_t FAngleRotate = 0;
    int32_t RotateItemIndex = 0;
    bool HFlip = false, VFlip = false;
    int32_t WidthMaxValue = 0, HeightMaxValue = 0;
    TPlayState PlayState = psStop;
    int64_t FSeekPosition = 0;
    int32_t FFrameDuration = 0;
    bool FLockSeek = false;
    bool FChangeTimePosition = false;
    int32_t FDistance = 0;
    bool FTrackingNoChange = true;
    int32_t FListCensorAreasIndexMouse = -1;
    int32_t FListCensorPointsIndexMouse = -1;
    // The seek the deferred seek timer runs; the player's waiting seek unless replaced.
    std::function<void(int64_t)> SeekWaiting;

private:
    void BuildControls();
    void BuildParams();
    void DrawAreaRow(int32_t Index, const TRect &Rect, bool Selected);
    void DrawPointRow(int32_t Index, const TRect &Rect, bool Selected);
    int32_t StripCursor() const;
    void SetStripCursor(int64_t Ms);
    void ShowAreaModePanels(TCensorArea *Area);
    void ShowTimeLabel(int64_t PositionMs);

    std::unique_ptr<TBitmap32List> FStripPictures;
    std::unique_ptr<TThreadRBResizing> FThreadRBResizing;
    std::atomic<int32_t> FRepaintCredit{0};
    bool FStepping = false;
    bool FBackStepping = false;
};

// The editor while an entry routine shows it.
extern TFormCensorship *FormCensorship;

// Each entry routine shows the editor for its target and, on save, assigns the working copy to the
// target's areas: as one undo step of Host, or straight when there is no host. PositionUs is the
// source position the editor opens at.
TCensorEditOutcome ShowCensorshipForVideoItem(TVideoItem &Item, int64_t PositionUs, TCensorshipHost *Host);
TCensorEditOutcome ShowCensorshipForVideoLayer(TVideoLayerTrack &Track, TCensorshipHost *Host);
TCensorEditOutcome ShowCensorshipForPictureLayer(TLayerTrack &Track, TVyqLayerPicture &Layer,
                                                 TCensorshipHost *Host);
