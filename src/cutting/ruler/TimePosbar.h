#pragma once
// The time ruler control of the video cutting tool: a panel that gives its ruler block one
// off-screen picture to paint into, a skin-drawn scroll bar, mouse and wheel routing, zoom by two
// buttons and a slider, and a timer that scrolls while the playhead is dragged against an edge.
#include "platform/vcl/ExtCtrls.h"
#include "src/cutting/ruler/StripPointer.h"
#include "src/cutting/ruler/TimePosbarBlock.h"

#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32List;
class TImageButton;
class TImageScrollBar;
class TLabel;
class TPosbar;
class TTimer;

using TOnMarkerEvent = std::function<void(TObject *Sender, int32_t MarkerIndex)>;
using TOnMoveMarkerEvent = std::function<void(TObject *Sender, int32_t MarkerIndex, bool MovingComplete,
                                              int64_t NewTime, int64_t OldTime)>;

// Indexes of the ruler's skin pictures in a picture list; -1 is none.
class TTimePosbarBitmaps
{
public:
    explicit TTimePosbarBitmaps(TTimePosbarBlock *TimePosbarBlock) : FTimePosbarBlock(TimePosbarBlock) {}
    virtual ~TTimePosbarBitmaps() = default;
    TTimePosbarBitmaps(const TTimePosbarBitmaps &) = delete;
    TTimePosbarBitmaps &operator=(const TTimePosbarBitmaps &) = delete;

    // Copies the ten indexes (not the list) and applies them.
    void Assign(const TTimePosbarBitmaps &Src);
    // The list's picture at Index; null without a list or past its end.
    TBitmap32 *GetBitmap(int32_t Index) const;
    // Puts every set picture into the block's drawers and resizes the block.
    virtual void Change();

    TBitmap32List *Bitmap32List = nullptr;
    int32_t BitmapIdxTimePhone = -1;
    int32_t BitmapIdxMarkerNormal = -1, BitmapIdxMarkerMove = -1, BitmapIdxMarkerDown = -1;
    int32_t BitmapIdxMarkerSelectNormal = -1, BitmapIdxMarkerSelectMove = -1, BitmapIdxMarkerSelectDown = -1;
    int32_t BitmapIdxThumbNormal = -1, BitmapIdxThumbMove = -1, BitmapIdxThumbDown = -1;

private:
    TTimePosbarBlock *FTimePosbarBlock;
};

class TTimePosbar : public TPanel
{
public:
    explicit TTimePosbar(TComponent *AOwner);
    ~TTimePosbar() override;

    TTimePosbarBlock *TimePosbarBlock() const { return FTimePosbarBlock.get(); }
    TImageScrollBar *ScrollBar() const { return FScrollBar; }
    TTimer *TimerHelper() const { return FTimerHelper.get(); }
    const TBitmap32 &Buffer() const { return *FBuffer; }
    bool IsMouseDown() const { return FPointer.Pressed(); }
    TMouseButton MouseButton() const { return FPointer.Button(); }
    TTimePosbarBitmaps &TimePosbarBitmaps() { return *FTimePosbarBitmaps; }
    void SetTimePosbarBitmaps(const TTimePosbarBitmaps &Value) { FTimePosbarBitmaps->Assign(Value); }
    // The selected marker of the markers band.
    int32_t MarkerIndex() const;
    void SetMarkerIndex(int32_t Value);
    bool MarkerNumberVisible() const;
    void SetMarkerNumberVisible(bool Value);

    TImageButton *ButtonScaleUp() const { return FButtonScaleUp; }
    void SetButtonScaleUp(TImageButton *Value);
    TImageButton *ButtonScaleDown() const { return FButtonScaleDown; }
    void SetButtonScaleDown(TImageButton *Value);
    TPosbar *ScalePosbar() const { return FPosbarScale; }
    void SetScalePosbar(TPosbar *Value);
    TLabel *LabelScaleValue() const { return FLabelScaleValue; }
    void SetLabelScaleValue(TLabel *Value) { FLabelScaleValue = Value; }

    void ChangeTimePosbarBitmaps();
    TRect GetBlocksArea() const { return TRect{0, 0, Width(), Height()}; }
    void UpdateHorizScrollBar();
    // Repaints now, or with CheckTime only when the last repaint is more than 55 ms ago.
    void InvalidateComponent(bool CheckTime);
    // Paints the block into the buffer, as Paint does before it copies the buffer to the window.
    void PaintBuffer();
    void Resize() override;
    void Refresh();
    // One step of the edge auto-scroll timer.
    void TimerHelperTimer();

    // Set to 8 over a marker, 0 over none.
    int32_t CursorDragTag = 0;

    TNotifyEvent OnBeginChangeTime;
    TNotifyEvent OnMoveChangeTime;
    TNotifyEvent OnEndChangeTime;
    TNotifyEvent OnSelectMarker;
    // Stored only; the ruler never raises it.
    TNotifyEvent OnUnSelectMarker;
    TOnMarkerEvent OnMarkerMouseEnter;
    TOnMarkerEvent OnMarkerMouseLeave;
    TNotifyEvent OnBeforeMoveMarker;
    TOnMoveMarkerEvent OnMoveMarker;
    TOnMoveMarkerEvent OnAfterMoveMarker;
    TNotifyEvent OnChangeScale;

protected:
    using TBlockMaker = std::function<std::unique_ptr<TTimePosbarBlock>(TTimePosbar *Host)>;
    // For rulers with a block of their own.
    TTimePosbar(TComponent *AOwner, const TBlockMaker &MakeBlock);
    // For rulers whose pictures carry more than the indexes.
    void UseBitmaps(std::unique_ptr<TTimePosbarBitmaps> Bitmaps) { FTimePosbarBitmaps = std::move(Bitmaps); }

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos) override;
    void ScrollBarChange();
    void ButtonScaleClick(TObject *Sender);
    void ScalePosbarChangePos(TObject *Sender, int64_t NewPosition);
    // Takes the focus when the control and its form can have it.
    void TakeFocus(const char *Where);

private:
    std::unique_ptr<TTimer> FTimerHelper;
    std::unique_ptr<TBitmap32> FBuffer;
    bool FChangeBitmaps = false;
    std::unique_ptr<TTimePosbarBlock> FTimePosbarBlock;
    TStripPointer FPointer;
    TImageScrollBar *FScrollBar = nullptr;
    uint32_t LastInvalidate = 0;
    std::unique_ptr<TTimePosbarBitmaps> FTimePosbarBitmaps;
    TImageButton *FButtonScaleUp = nullptr;
    TImageButton *FButtonScaleDown = nullptr;
    TPosbar *FPosbarScale = nullptr;
    TLabel *FLabelScaleValue = nullptr;
};
