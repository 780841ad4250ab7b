#pragma once
// The crop dialog: the user cuts a rectangle out of one clip's or layer's picture. The picture is
// shown turned and mirrored as the clip will appear, under a frame the user drags or sizes in
// number fields, with a proportions list; a video plays in the dialog's own clip player. The
// entry routines convert the stored crop (source orientation) to the shown one and back on save.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"
#include "platform/views/Layers.h"
#include "src/foundation/Posbar.h"
#include "src/project/VideoItem.h"

#include <cstdint>
#include <memory>

class TBitmap32;
class TGifReader;
class TClipWindowsHost;
class TCustomLayer;
class TImage;
class TImage32;
class TImageButton;
class TLayerTrack;
class TMyFFPlayer;
class TPanel;
class TPosbar;
class TPositionedLayer;
class TsBitBtn;
class TsButton;
class TsComboBox;
class TsLabel;
class TsPanel;
class TsWzSpinEdit;
class TTimer;
class TVideoEffectsManager;
class TVideoLayerTrack;
class TVyqLayerPicture;
class TWzRubberbandLayer;
struct TVLCropInfo;

class TFormCrop : public TForm
{
public:
    explicit TFormCrop(TComponent *AOwner);
    ~TFormCrop() override;

    void FormCreate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void CropWEditChange(TObject *Sender);
    void MoreClearButtonClick(TObject *Sender);
    void EffectsUpdateTimerTimer(TObject *Sender);
    void PreviewImageMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                               TCustomLayer *Layer);
    void PreviewImageMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y, TCustomLayer *Layer);
    void PreviewImageMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                             TCustomLayer *Layer);
    void PreviewImageResize(TObject *Sender);

    // Shows Crop in the fields and the frame.
    void UpdateCropControls();
    // Fits the picture into the view.
    void UpdatePreviewScale();

    // Playback (DlgCropPlayback.cpp).
    void PreviewTimerTimer(TObject *Sender);
    void ButtonPlayClick(TObject *Sender);
    void ButtonStopClick(TObject *Sender);
    void ProgressBarChangePosBegin(TObject *Sender, TMovingState State, int64_t NewPosition);
    void ProgressBarChangePosMoving(TObject *Sender, TMovingState State, int64_t NewPosition);
    void ProgressBarChangePosEnd(TObject *Sender, TMovingState State, int64_t NewPosition);
    void ProgressBarMouseUp(TObject *Sender);
    void ProgressTimerTimer(TObject *Sender);
    void SeekTimer_Timer(TObject *Sender);
    void TimerPlayPhotoTimer(TObject *Sender);
    // True when this call opened the file.
    bool OpenVideo();
    void OnPlayerPosition(TObject *Sender, int64_t Position);
    void OnPlayerPlayState(TObject *Sender, TPlayState State);
    // A video clip or any layer: the picture comes from the player.
    bool PlayerDriven() const { return !(FVideoItem && FVideoItem->TypeItem != 1); }
    bool IsPhotoClip() const { return FVideoItem && FVideoItem->TypeItem == 2; }
    // Sets the time label from a position and a total in seconds.
    void ShowTimeSeconds(int64_t PositionSec, int64_t TotalSec);

    // An animated GIF picture layer, played by the dialog (DlgCropPlayback.cpp). OpenGif loads File
    // and shows its first frame fitted to SrcSize; false when it is no GIF the reader takes.
    bool OpenGif(const QString &File, const TPoint &SrcSize);
    // Length in milliseconds; notes whether the frames' delays differ.
    int64_t GetGifDuration();
    int32_t GifFrameAtTime(int64_t Ms) const;
    void ShowGifFrame(int32_t Index);
    void GifChanged();
    void OnGifLoop();
    void TimerGifPlayTimer(TObject *Sender);
    bool GifAnimating() const;

    // Controls.
    TsPanel *PanelBottom = nullptr;
    TsBitBtn *ButtonApply = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TsPanel *CropPanel = nullptr;
    TsLabel *LabelParams = nullptr;
    TsLabel *LabelSize = nullptr;
    TsWzSpinEdit *CropWEdit = nullptr;
    TsWzSpinEdit *CropHEdit = nullptr;
    TsLabel *LabelPosition = nullptr;
    TsWzSpinEdit *CropXEdit = nullptr;
    TsWzSpinEdit *CropYEdit = nullptr;
    TsLabel *LabelProportions = nullptr;
    TsComboBox *CropProportionsBox = nullptr;
    TsButton *MoreClearButton = nullptr;
    TsPanel *PanelPlayer = nullptr;
    TsPanel *PlayerClientPanel = nullptr;
    TImage32 *PreviewImage = nullptr;
    TPanel *PanelPreview = nullptr;
    TsPanel *PanelPlayerBottom = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TImageButton *ButtonStop = nullptr;
    TPosbar *ProgressBar = nullptr;
    TsPanel *ImageTimeBg = nullptr;
    TsLabel *LabelTime = nullptr;
    TTimer *EffectsUpdateTimer = nullptr;
    TTimer *PreviewTimer = nullptr;
    TTimer *ProgressTimer = nullptr;
    TTimer *SeekTimer_ = nullptr;
    TTimer *TimerPlayPhoto = nullptr;
    TTimer *TimerGifPlay = nullptr;

    // State, as the entry routines and the handlers share it.
    std::unique_ptr<TVideoEffectsManager> ManagerEffect;
    TCropInfo Crop;
    std::unique_ptr<TMyFFPlayer> Player;
    TVideoItem *FVideoItem = nullptr;
    TVideoLayerTrack *FVideoLayerTrack = nullptr;
    TVyqLayerPicture *FVyqLayer = nullptr;
    TLayerTrack *FLayerTrack = nullptr;
    int64_t FSeekPosition = 0;
    TWzRubberbandLayer *CropLayer = nullptr;
    std::unique_ptr<TBitmap32> BitMapPhoto;
    int32_t PlayerSizeX = 0;
    int32_t PlayerSizeY = 0;
    int32_t RotateItemIndex = 0;
    bool HFlip = false;
    bool VFlip = false;
    TPositionedLayer *FSelection = nullptr;
    bool IsDVD = false;
    TPlayState PlayState = psStop;
    TPoint FPrjRatio{0, 0};
    bool UpdatingCropControls = false;
    bool FHourOut = false;
    std::unique_ptr<TGifReader> Gif;
    bool GifVarDelays = false; // the frames' delays differ
    TPoint GifSrcSize{0, 0};

private:
    enum class TFit { ByWidth, ByHeight };
    void ApplyCropProportions(TFit Mode);
    void UpdateCropEditsFromLayer();
    void CropLayerResizing(TObject *Sender, const TFloatRect &OldLocation, TFloatRect &NewLocation,
                           TDragState DragState, TShiftState Shift);
    void SelectLayer(TPositionedLayer *Layer);
    // The shown picture's size: the photo's (turned) or the edits' maxima.
    TPoint ShownPictureSize() const;
    void SizeTimeLabel(const QString &Longest);
    // BitMapPhoto := the GIF's current frame on black, fitted to GifSrcSize.
    void TakeGifFrame();
    void ShowGifTime();
};

// The dialog while one of the entry routines shows it.
extern TFormCrop *FormCrop;

void CopyCropInfo(TVLCropInfo &Dest, const TCropInfo &Source);
void CopyLayerCropInfo(TCropInfo &Dest, const TVLCropInfo &Source);

// Each shows the dialog for its object and stores the crop on save (1); cancel gives 2 and leaves
// the object as it was. Position is in microseconds; the host records the save as one undo step
// (null: the save is no undo step).
int32_t ShowCropForVideoItem(TVideoItem *VideoItem, int64_t Position, TClipWindowsHost *Host,
                             const TPoint &ProjectRatio);
int32_t ShowCropForVideoLayer(TVideoLayerTrack *Track, int64_t Position, TClipWindowsHost *Host,
                              const TPoint &ProjectRatio);
int32_t ShowCropForPictureLayer(TLayerTrack *Track, TVyqLayerPicture *Layer, TClipWindowsHost *Host,
                                const TPoint &ProjectRatio);
