#pragma once
// The censor time strip control: hosts the strip model, paints it through one off-screen bitmap,
// carries its scroll bar, drives the zoom buttons, slider and label of its form, auto-scrolls while
// the thumb is dragged near an edge and publishes the strip's events.
#include "platform/vcl/ExtCtrls.h"
#include "src/censor/CensorBrowserBlock.h"
#include "src/cutting/ruler/StripPointer.h"

#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TBitmap32List;
class TImageButton;
class TImageScrollBar;
class TLabel;
class TPosbar;
class TTimer;

using TOnFrameEvent = std::function<void(TObject *Sender, int32_t FrameIndex)>;
using TOnMoveFrameEvent = std::function<void(TObject *Sender, int32_t FrameIndex, bool MovingComplete,
                                             int64_t NewTime, int64_t OldTime)>;

// Which pictures of a list the strip draws; -1 draws nothing there.
struct TCensorBrowserBitmaps {
    TBitmap32List *Bitmap32List = nullptr;
    int32_t BitmapIdxThumbNormal = -1, BitmapIdxThumbMove = -1, BitmapIdxThumbDown = -1;
    int32_t BitmapIdxFrameNormal = -1, BitmapIdxFrameMove = -1, BitmapIdxFrameDown = -1;
    int32_t BitmapIdxFrameSelectNormal = -1, BitmapIdxFrameSelectMove = -1, BitmapIdxFrameSelectDown = -1;
};

// The strip's own pictures in the editor's order: thumb 0..2 (17 by 175), 3 unused, marks 4..6 and
// selected marks 7..9 (19 by 26), each normal, hovered, pressed. Returns the matching indexes.
TCensorBrowserBitmaps DrawCensorStripPictures(TBitmap32List &List);

class TCensorBrowser : public TPanel, private TCensorBrowserHost
{
public:
    explicit TCensorBrowser(TComponent *AOwner);
    ~TCensorBrowser() override;

    TCensorBrowserBlock &CensorBrowserBlock() { return *FCensorBrowserBlock; }
    TImageScrollBar *ScrollBar() const { return FScrollBar; }
    TTimer &TimerHelper() const { return *FTimerHelper; }
    int32_t TimerHelperTag() const { return FTimerTag; }
    bool IsMouseDown() const { return FPointer.Pressed(); }

    // The selected key point of the shown area.
    int32_t FrameIndex() const { return FCensorBrowserBlock->SelectIndex(); }
    void SetFrameIndex(int32_t Value) { FCensorBrowserBlock->SetSelectIndex(Value); }

    const TCensorBrowserBitmaps &CensorBrowserBitmaps() const { return FBitmaps; }
    void SetCensorBrowserBitmaps(const TCensorBrowserBitmaps &Value);
    // Hands the chosen pictures to the strip.
    void ChangeCensorBrowserBitmaps();

    TImageButton *ButtonScaleUp() const { return FButtonScaleUp; }
    void SetButtonScaleUp(TImageButton *Value);
    TImageButton *ButtonScaleDown() const { return FButtonScaleDown; }
    void SetButtonScaleDown(TImageButton *Value);
    TPosbar *ScalePosbar() const { return FPosbarScale; }
    void SetScalePosbar(TPosbar *Value);
    TLabel *LabelScaleValue() const { return FLabelScaleValue; }
    void SetLabelScaleValue(TLabel *Value);

    // Re-lays out the buffer, the scroll range and the strip.
    void Resize() override;
    void UpdateHorizScrollBar();
    // Repaints at once, or at most every 55 ms when CheckTime is set (hovering).
    void InvalidateComponent(bool CheckTime);
    // Re-lays out the strip and repaints.
    void RefreshStrip();
    // One auto-scroll step of a thumb drag near an edge.
    void TimerHelperTimer();

    // 8 while the pointer is over a key-point mark, else 0.
    int32_t CursorDragTag = 0;

    TNotifyEvent OnBeginChangeTime, OnMoveChangeTime, OnEndChangeTime, OnChangeScale, OnSelectFrame,
        OnBeforeMoveFrame;
    TOnFrameEvent OnFrameMouseEnter, OnFrameMouseLeave;
    TOnMoveFrameEvent OnMoveFrame, OnAfterMoveFrame;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos) override;
    // Forgets a zoom control of the form that is freed first.
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    // TCensorBrowserHost
    int32_t HostWidth() const override { return Width(); }
    int32_t HostHeight() const override { return Height(); }
    int32_t HostTextWidth(const QString &Text, int32_t PointSize) const override;
    int32_t ScrollPosition() const override;
    void SetScrollPosition(int32_t Value) override;
    int32_t ScrollMax() const override;
    void SetScrollMax(int32_t Value) override;
    int32_t ScrollPageSize() const override;
    void SetScrollPageSize(int32_t Value) override;
    void SetTimerHelper(int32_t Tag, bool Enabled) override;
    TPoint PointerPos() const override;
    void ShiftPointer(int32_t Dx) override;
    void SetScreenCursor(TCursor Cursor) override { SetCursor(Cursor); }
    TMouseButton LastMouseButton() const override { return FPointer.Button(); }
    void SetCursorDragTag(int32_t Tag) override { CursorDragTag = Tag; }
    void HostInvalidate() override { Invalidate(); }
    void HostResize() override { Resize(); }
    void UpdateScaleControls(int32_t IndexScale, double Scale) override;
    void BeginChangeTime() override;
    void MoveChangeTime() override;
    void EndChangeTime() override;
    void SelectFrame() override;
    void FrameMouseEnter(int32_t FrameIndex) override;
    void FrameMouseLeave(int32_t FrameIndex) override;
    void BeforeMoveFrame() override;
    void MoveFrame(int32_t FrameIndex, int64_t NewTime, int64_t OldTime) override;
    void AfterMoveFrame(int32_t FrameIndex, int64_t NewTime, int64_t OldTime) override;

    void ScrollBarChange();
    void ScaleButtonClick(TObject *Sender);
    void ScalePosbarChangePos(TObject *Sender, int64_t NewPosition);
    void TakeFocus();
    // Follows the life of a zoom control: Old stops telling us, New starts.
    void Watch(TComponent *Old, TComponent *New);

    std::unique_ptr<TBitmap32> FBuffer;
    std::unique_ptr<TCensorBrowserBlock> FCensorBrowserBlock;
    std::unique_ptr<TTimer> FTimerHelper;
    TImageScrollBar *FScrollBar = nullptr;
    TCensorBrowserBitmaps FBitmaps;
    bool FChangeBitmaps = false;
    int32_t FTimerTag = 1;
    TStripPointer FPointer;
    uint32_t FLastInvalidate = 0;
    TImageButton *FButtonScaleUp = nullptr;
    TImageButton *FButtonScaleDown = nullptr;
    TPosbar *FPosbarScale = nullptr;
    TLabel *FLabelScaleValue = nullptr;
};
