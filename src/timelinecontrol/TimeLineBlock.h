#pragma once
// The time-scale view of the timeline control: the stack of rows, scale and zoom, the playhead,
// scrolling items into view, the drag state shared by the rows, painting and mouse routing.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TTimeLineEx;
class TLayerTrack;
class TVyqLayer;
class TTimeLineLayer;
class TTimeLineLayerTime;
class TTimeLineLayerLayers;
class TTimeLineLayerVideoLayers;
class TTimeLineLayerSlides;
class TTimeLineLayerTracks;
class TTimeLineLayerScroll;
class TTimeLineLayerThumb;
class TTimeLineLayerMessages;
class TTimeLineLayerVertLine;

enum TMovingMode : uint8_t {
    mmNone,
    mmFrameFromComponent,
    mmFrame,
    mmEffect,
    mmFrameWithBorder,
    mmTrack,
    mmLayer,
    mmVideoLayer,
    mmFrameLayer,
    mmFrameVideoLayer,
    mmNewLayer,
    mmNewVideoLayer
};

using TMouseUpEvent = std::function<void(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;

// The zoom factors, index 0 .. 26, as the zoom slider steps through them.
extern const std::array<double, 27> ScaleSteps;
constexpr double ScaleMin = 0.0166667;
constexpr double ScaleMax = 1500;

// A view the control hosts.
class TCustomBlock : public TObject
{
public:
    explicit TCustomBlock(TTimeLineEx *Parent) : FParent(Parent) {}
    TTimeLineEx *Parent() const { return FParent; }
    virtual void Paint(TBitmap32 &Buffer) = 0;
    virtual void Resize() = 0;
    virtual int32_t GetHeigth() = 0;
    virtual int32_t GetWidth() = 0;
    virtual bool HitTest(int32_t X, int32_t Y) = 0;
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) = 0;
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y) = 0;
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) = 0;

protected:
    TTimeLineEx *FParent;
};

class TTimeLineBlock : public TCustomBlock
{
public:
    explicit TTimeLineBlock(TTimeLineEx *Parent);
    ~TTimeLineBlock() override;

    double Scale() const { return FScale; }
    void SetScale(double Value);
    void SetScaleToIndex(int32_t ScaleIndex);
    void ScaleUp();
    void ScaleDown();
    void SetScaleToDuration(int64_t Value);
    int64_t TimePosition() const { return FTimePosition; }
    void SetTimePosition(int64_t Value);

    // Content pixels of a time span, and the time at a content pixel.
    int32_t TimeToPx(int64_t Ms) const;
    int64_t PxToTime(int64_t Px) const;
    int64_t GetTimeFromMousePos(int32_t X, int32_t Y) const;
    int32_t HPos() const;
    void SetHPos(int64_t Value);
    int32_t ControlWidth() const;
    int32_t ControlHeight() const;

    // The layer track, text rows first, whose graphics layers hold Layer; nothing when none.
    TLayerTrack *FindLayerTrack(const TVyqLayer *Layer) const;
    // Its index in whichever list answered; -1 when none.
    int32_t FindLayerTrackIndex(const TVyqLayer *Layer) const;
    void MoveToFrame(int32_t Index);
    void MoveToLayer(int32_t Index);
    void MoveToVideoLayer(int32_t Index);
    void MoveToTrack(int32_t Index, bool IsRecord);

    void SelectFrame(int32_t Index, bool CallEvent, bool MoveToFrame);
    void SelectEffect(int32_t Index, bool CallEvent, bool MoveToFrame)
    {
        SelectFrame(Index, CallEvent, MoveToFrame);
    }
    void MultySelectFrame(int32_t Index, bool CallEvent);

    void SetIsMoving(TTimeLineLayer *Sender, TMovingMode Mode);
    void BreakMoving();
    int32_t GetMovingFrameIndex() const;
    int32_t GetMovingTrackIndex() const;
    // One step of the snapping state machine for drag x X and the border found (<= 0: none).
    void UpdateMagnetic(int32_t X, int32_t Border);

    void Paint(TBitmap32 &Buffer) override;
    void Resize() override;
    int32_t GetHeigth() override;
    int32_t GetWidth() override;
    bool HitTest(int32_t, int32_t) override { return false; }
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    // Re-stacks the rows between the ruler and the scroll strip.
    void Restack();

    // Moves the thumb on the last full paint: the strips it leaves and enters are put back from
    // the picture under it and it is drawn there again. False when that cannot give what a full
    // paint gives (no full paint of this size yet, a guide line or a recording shown).
    bool PaintThumbMove(TBitmap32 &Buffer);

    TColor32 BgColor = 0xFFC8C8C8;
    std::unique_ptr<TBitmap32> FBmpAreaThumb;
    int32_t FLastHeight = 0;
    int64_t FTimePosition = 0;
    // The last full paint before the thumb went on, and the columns the thumb covers on it.
    std::unique_ptr<TBitmap32> FUnderThumb;
    TRect FThumbStrip{};
    int32_t FMagneticState = 0;
    int64_t FMagneticPosOld = 0;
    int64_t FMagneticTime = -1;
    std::unique_ptr<TTimeLineLayerTime> LayerTime;
    std::unique_ptr<TTimeLineLayerLayers> LayerLayers;
    std::unique_ptr<TTimeLineLayerVideoLayers> LayerVideoLayers;
    std::unique_ptr<TTimeLineLayerSlides> LayerSlides;
    std::unique_ptr<TTimeLineLayerTracks> LayerMusic;
    std::unique_ptr<TTimeLineLayerTracks> LayerRecords;
    std::unique_ptr<TTimeLineLayerScroll> LayerScroll;
    std::unique_ptr<TTimeLineLayerThumb> LayerThumb;
    std::unique_ptr<TTimeLineLayerMessages> LayerMessages;
    std::unique_ptr<TTimeLineLayerMessages> LayerCutLeftMessages;
    std::unique_ptr<TTimeLineLayerVertLine> LayerVertLine;
    bool FMouseDown = false;
    TTimeLineLayer *FActiveLayer = nullptr;
    TMouseUpEvent ParentMouseUp;
    TMovingMode MovingMode = mmNone;
    TPoint MovingPos;
    TPoint MovingPoint;
    bool UseMagneticLayers = true;
    bool UseMagneticTracks = true;

private:
    void TrackMouseLeave();
    void PaintSelection(TBitmap32 &Buffer, bool SecondPass);
    double FScale = 1.0;
};
