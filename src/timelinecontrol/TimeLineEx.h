#pragma once
// The timeline control: a panel that owns the timeline model, shows it through the time-scale view
// in one off-screen picture, scrolls and zooms it, and reports the user's edits through events.
#include "platform/vcl/ExtCtrls.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap32;
class TCustomHint;
class TFormHintPointVolume;
class TFormTimeLineMoving;
class TImageButton;
class TImageScrollBar;
class TLabel;
class TPopupMenu;
class TPosbar;
class TTimeLineBitmaps;
class TStoryBoardBlock;
class TTimeLineWaves;
class TTimer;
class TTrackList;
class TlayersList;
class TsDurationSpinEdit;

using TOnFrameEvent = std::function<void(TObject *Sender, int32_t FrameIndex)>;
using TOnMoveFramesEvent = std::function<void(TObject *Sender, int32_t FrameIndex, bool MovingComplete)>;
using TSlideAddVolumePointEvent = std::function<void(int32_t IndexSlide, int32_t IndexPoint, int64_t Time)>;
using TMoveSlideToLayersEvent = std::function<void(TObject *Sender, int64_t TimeUp)>;
using TAbilityDragDropCallback = std::function<void(TObject *Sender, bool &Ability)>;
using TOnGetTransitionBitmap32 = std::function<TBitmap32 *(TObject *Sender, int32_t Group, int32_t Index)>;
// Milliseconds of a wrapping 32-bit clock; tests give a fake one.
using TTickSource = std::function<uint32_t()>;

enum TBtnEffectEnable : uint8_t {
    beEffect,
    beSound,
    beText,
    beCut,
    beImprove,
    beSpeed,
    beCrop,
    beRotate,
    beMute,
    bePanZoom
};
using TBtnEffectsEnable = TEnumSet<TBtnEffectEnable>;

// Where the parts of one storyboard cell were last painted, in client pixels.
struct TFrameImageInfo {
    int32_t Index = -1;
    TRect FrameRect, FrameIndexRect, FrameTimeRect, FrameStarButtonRect, FrameTextButtonRect, EffectRect,
        EffectTimeRect;
};

enum class TStoryBoardPicture : uint8_t;

class TTimeLineEx : public TPanel
{
public:
    explicit TTimeLineEx(TComponent *AOwner);
    ~TTimeLineEx() override;

    TTimeLineModel *Model() const { return FModel.get(); }
    TFrameList *FrameList() const { return FModel->FrameList(); }
    TTimeLineBlock *TimeLineBlock() const { return FTimeLineBlock.get(); }
    TStoryBoardBlock *StoryBoardBlock() const { return FStoryBoardBlock.get(); }
    TImageScrollBar *ScrollBar() const { return FScrollBar; }
    TImageScrollBar *VertScrollBar() const { return FVertScrollBar; }
    TTimer *TimerHelper() const { return FTimerHelper.get(); }
    TsDurationSpinEdit *Editor() const { return FEditor; }
    TBitmap32 &TimeLineBuffer() const { return *FBuffer; }
    TTimeLineBitmaps &TimeLineBitmaps() const { return *FTimeLineBitmaps; }
    // Takes the other skin's indexes and colours (not its row icons nor its list).
    void SetTimeLineBitmaps(const TTimeLineBitmaps &Value);
    TCustomHint &BallonHint() const { return *FBallonHint; }
    TFormTimeLineMoving *MovingForm() const { return FMovingForm.get(); }
    // Created on first use; kept afterwards.
    TFormTimeLineMoving &NeedMovingForm();
    void FreeMovingForm();
    TFormHintPointVolume *VolumeHint() const { return FVolumeHint.get(); }
    TFormHintPointVolume &NeedVolumeHint();

    TTimeLineMode Mode() const { return FModel->Mode(); }
    void SetMode(TTimeLineMode Value);
    int32_t FrameIndex() const { return FModel->FrameIndex(); }
    void SetFrameIndex(int32_t v) { FModel->SetFrameIndex(v); }

    void LockOnChange() { ++FOnChageLock; }
    void UnlockOnChange();
    int32_t ChangeLockDepth() const { return FOnChageLock; }
    void LockPaint() { FLockPaint = true; }
    // What changed while locked is laid out and shown at the next paint.
    void UnlockPaint();
    bool LockedPaint() const { return FLockPaint; }

    void StartMoving(TMovingMode Mode, const TPoint &Pos);
    int32_t StopMoving();
    void WavesPauseExtract();
    void WavesResumeExtract();
    bool WavesRunning() const;
    bool WavesPaused() const;
    TBitmap32 *GetEffectBitmap(int32_t Group, int32_t Index);
    void ChangeTimeLineBitmaps();
    // Gives the storyboard a copy of one skin picture and repaints.
    void SetStoryBoardPicture(TStoryBoardPicture Which, const TBitmap32 &Value);
    bool ClickStar() const { return FClickStar; }
    bool ClickText() const { return FClickText; }
    bool IsMouseDown() const { return FMouseDown; }
    // The storyboard cell the in-place editor works on.
    const TFrameImageInfo &EditFrame() const { return FEditFrame; }

    int32_t GetPositionForTime(int64_t X) const;
    int64_t GetTimeForPosition(int32_t X) const;
    TRect GetBlocksArea() const { return Rect(0, 0, Width(), Height()); }
    void UpdateHorizScrollBar();
    void UpdateVertScrollBar();
    // CheckTime: drop the request when the last repaint is under 55 ms old (one repaint is then
    // scheduled at the window's end, so the last change of a burst is always painted).
    void InvalidateComponent(bool CheckTime);
    void ForceRepaint();
    // The time position moved and nothing else: the next paint redraws only the thumb's strips
    // unless another change asks for a whole repaint before it.
    void RepaintThumb();
    // A whole repaint.
    void Invalidate();
    void Repaint();
    // Entries were put into the model's lists directly: the rows are laid out again before the next
    // paint, as after a change the model reports itself.
    void InvalidateLayout()
    {
        FLayoutStale = true;
        InvalidateComponent(false);
    }
    void UpdateHint();
    void CloseEditor(bool Cancel);
    // Presses the zoom buttons or moves the zoom slider, keeping the playhead's pixel.
    void ScaleButtonClick(bool Up);
    void ScaleSliderMoved(int32_t Index, bool End);
    // The context menu for the point under the cursor; nothing for the platform's own choice.
    TPopupMenu *GetPopupMenu() override;
    // Paints the active view into the buffer now (what a paint event does).
    void PaintBuffer();
    void Resize() override;

    void SetTickSource(TTickSource Source) { FTicks = std::move(Source); }
    void SetScaleButtons(TImageButton *Up, TImageButton *Down);
    void SetScalePosbar(TPosbar *Value);
    void SetLabelScaleValue(TLabel *Value) { FLabelScaleValue = Value; }
    TImageButton *ButtonScaleUp() const { return FButtonScaleUp; }
    TImageButton *ButtonScaleDown() const { return FButtonScaleDown; }
    TPosbar *PosbarScale() const { return FPosbarScale; }
    TLabel *LabelScaleValue() const { return FLabelScaleValue; }

    // The 11 button pictures of the clips.
    std::array<std::unique_ptr<TBitmap32>, 11> FIcons;
    TBtnEffectsEnable FBtnEffectsEnable{beEffect, beSound, beText,   beCut,  beImprove,
                                        beSpeed,  beCrop,  beRotate, beMute, bePanZoom};
    int32_t CursorDragTag = -1;
    TRect AddFrameRect{-1, -1, -1, -1};
    // The visible storyboard cells as last painted.
    std::vector<TFrameImageInfo> CurrentFrames;
    TMouseButton MouseButton = mbLeft;
    bool FAddSlidesHintVisible = true;
    bool FDrawVolumePointOnlySelectTrack = false;
    QString FSecText = QStringLiteral(" сек.");
    QString FMilliSecText = QStringLiteral(" мс");
    QString FHintTimeLineAdd;
    // Shown in an empty music or voice row while the project has clips.
    QString FHintMusic, FHintForRecords, FHintLayers;
    // The balloon texts by CursorDragTag 1 .. 7; the owner's form gives them.
    QString FHintDuration, FHintEffectDuration, FHintStarButton, FHintTextButton, FHintAddFrame,
        FHintCutMusic, FHintCutLayer;
    TPopupMenu *PopupTracksMenu = nullptr;
    TPopupMenu *PopupLayersMenu = nullptr;
    TPopupMenu *PopupVideoLayersMenu = nullptr;
    TPopupMenu *PopupSlideTrackMenu = nullptr;
    TObject *SenderMusicMenu = nullptr;
    TPoint SenderPopupMenuLastMousePos;
    uint32_t LastInvalidate = 0;
    std::function<bool()> SelectedSlidesIsVideo;

    TOnFrameEvent OnBeginChangeFrame;
    TOnFrameEvent OnEndChangeFrame;
    TOnFrameEvent OnChangeFrame;
    TNotifyEvent OnBeforeChangeFrameTrack;
    TNotifyEvent OnChangeSlideTrack;
    TSlideAddVolumePointEvent OnSlideAddVolumePoint;
    TOnFrameEvent OnDblClickFrame;
    TOnFrameEvent OnStarClick;
    TOnFrameEvent OnTextClick;
    TNotifyEvent OnDblClickHintFrame;
    TOnFrameEvent OnSlideMouseEnter;
    TOnFrameEvent OnSlideMouseLeave;
    std::function<void(TObject *Sender, TObject *Row, int32_t TrackIndex)> OnTrackMouseLeave;
    std::function<void(TObject *Sender, TObject *Row, int32_t TrackIndex)> OnTrackMouseEnter;
    // Layer edits, paired the same way; the change event's sender is the row.
    TNotifyEvent OnBeforeChangeLayers;
    TNotifyEvent OnChangeLayers;
    std::function<void(TObject *Sender, int32_t LayerIndex)> OnDblClickLayer;
    std::function<void(TObject *Sender, TlayersList *Layers)> OnAddLayerClick;
    // A layer dropped on the clip row, with the time under the drop.
    TMoveSlideToLayersEvent OnMoveLayerToLayerSlides;
    std::function<void(TObject *Sender, int32_t LayerIndex)> OnDblClickVideoLayer;
    std::function<void(TObject *Sender, TlayersList *Layers)> OnAddVideoLayerClick;
    std::function<void(TlayersList *Layers, int32_t IndexLayer, int32_t IndexPoint, int64_t Time)>
        OnLayerAddVolumePoint;
    // Track edits: one before event at a gesture's first change, one change event at its release.
    TNotifyEvent OnBeforeChangeTracks;
    TNotifyEvent OnChangeTracks;
    std::function<void(TObject *Row, int32_t TrackIndex)> OnDblClickTrack;
    std::function<void(TObject *Sender, TTrackList *Tracks)> OnAddTrackClick;
    std::function<void(TTrackList *Tracks, int32_t IndexTrack, int32_t IndexPoint, int64_t Time)>
        OnAddVolumePoint;
    TOnFrameEvent OnBeforeMoveFrames;
    TOnMoveFramesEvent OnMoveFrames;
    TMoveSlideToLayersEvent OnMoveSlideToLayers;
    TMoveSlideToLayersEvent OnMoveSlideToVideoLayers;
    TAbilityDragDropCallback FAbilityDragDropToTrackLayers;
    TAbilityDragDropCallback FAbilityDragDropToTrackVideoLayers;
    TAbilityDragDropCallback FAbilityDragDropToLayerSlides;
    TNotifyEvent OnMoveChangeTime;
    TNotifyEvent OnBeginChangeTime;
    TNotifyEvent OnEndChangeTime;
    TNotifyEvent OnStartMoveFrames;
    TNotifyEvent OnStartMoveLayers;
    TNotifyEvent OnStartMoveTracks;
    TNotifyEvent OnChangeScale;
    TNotifyEvent OnDeleteDown;
    TNotifyEvent FVertScrollBarOnChangeEvent;
    TOnGetTransitionBitmap32 OnGetTransitionBitmap32;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos) override;
    bool KeyDown(uint16_t &Key, TShiftState Shift) override;

private:
    void TimerHelperTick();
    void HorzScrollChange();
    void VertScrollChange();
    void ScrollBy(int32_t Steps2);
    // The storyboard's star or text button under a point; raises the click when Raise.
    bool StarButtonHit(int32_t X, int32_t Y, bool Raise);
    bool TextButtonHit(int32_t X, int32_t Y, bool Raise);
    // Opens the in-place editor over a cell's length caption; true when it opened over a clip's.
    bool OpenStoryBoardEditor(const TPoint &P);
    void UpdateCursor(const TPoint &P);
    uint32_t Ticks() const;
    // Lays the rows out when the model changed since the last layout (what a paint does first).
    void LayOutIfStale();
    // Before a press or a menu is tested against the rows: a pending layout is done and, where the
    // control shows, painted.
    void SettleBeforeInput();

    std::unique_ptr<TTimeLineModel> FModel;
    std::unique_ptr<TBitmap32> FBuffer;
    std::unique_ptr<TTimeLineBitmaps> FTimeLineBitmaps;
    std::unique_ptr<TTimeLineBlock> FTimeLineBlock;
    std::unique_ptr<TStoryBoardBlock> FStoryBoardBlock;
    std::unique_ptr<TTimer> FTimerHelper;
    std::unique_ptr<TTimer> FLateRepaint;
    std::unique_ptr<TCustomHint> FBallonHint;
    std::unique_ptr<TFormTimeLineMoving> FMovingForm;
    std::unique_ptr<TFormHintPointVolume> FVolumeHint;
    // The three waveform threads of the model's lists; started with the control.
    std::unique_ptr<TTimeLineWaves> FWaves;
    TImageScrollBar *FScrollBar = nullptr;
    TImageScrollBar *FVertScrollBar = nullptr;
    TsDurationSpinEdit *FEditor = nullptr;
    TImageButton *FButtonScaleUp = nullptr;
    TImageButton *FButtonScaleDown = nullptr;
    TPosbar *FPosbarScale = nullptr;
    TLabel *FLabelScaleValue = nullptr;
    TTickSource FTicks;
    int32_t FOnChageLock = 0;
    bool FLockPaint = false;
    bool FChangeBitmaps = false;
    bool FMouseDown = false;
    bool FClickStar = false;
    bool FClickText = false;
    bool FIsEditEffect = false;
    TFrameImageInfo FEditFrame;
    bool FScrollUp = false;
    bool FInPaint = false;
    // A size that came while the rows were being laid out: taken as soon as they are.
    bool FResizeMissed = false;
    // The model changed since the rows were last laid out: the next paint lays them out first.
    bool FLayoutStale = false;
    // Set by every repaint request but a move of the time position, cleared by a paint.
    bool FWholePaintWanted = true;
    bool FThumbMoved = false;
    TPoint FLastMouseMove;
    TCustomBlock *FActiveBlock = nullptr;
};
