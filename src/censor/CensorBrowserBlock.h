#pragma once
// The model of the censor time strip: a time ruler with the position thumb, the key-point marks of
// one censor area and a plain band under the scroll bar. It maps times to pixels at one of 17 zoom
// steps, routes the mouse to the band under it and drags the thumb and the key points. It knows its
// control only through TCensorBrowserHost, so it runs and tests without a window.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "src/censor/CensorStripMaths.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <array>
#include <cstdint>

class TBitmap32;
class TCensors;
class TCensorArea;
struct TCensorKeyPoint;

// What the strip needs from its control. Coordinates are the control's.
class TCensorBrowserHost
{
public:
    virtual ~TCensorBrowserHost() = default;

    virtual int32_t HostWidth() const = 0;
    virtual int32_t HostHeight() const = 0;
    // Width of Text in the control's font at PointSize.
    virtual int32_t HostTextWidth(const QString &Text, int32_t PointSize) const = 0;

    virtual int32_t ScrollPosition() const = 0;
    virtual void SetScrollPosition(int32_t Value) = 0;
    virtual int32_t ScrollMax() const = 0;
    virtual void SetScrollMax(int32_t Value) = 0;
    virtual int32_t ScrollPageSize() const = 0;
    virtual void SetScrollPageSize(int32_t Value) = 0;

    // The auto-scroll timer: tag 4 while the thumb is dragged, 1 when idle.
    virtual void SetTimerHelper(int32_t Tag, bool Enabled) = 0;
    virtual TPoint PointerPos() const = 0;
    // Moves the pointer so that what is dragged stays under it while the strip scrolls.
    virtual void ShiftPointer(int32_t Dx) = 0;
    virtual void SetScreenCursor(TCursor Cursor) = 0;
    virtual TMouseButton LastMouseButton() const = 0;
    virtual void SetCursorDragTag(int32_t Tag) = 0;

    virtual void HostInvalidate() = 0;
    // The control's re-layout: scroll range first, then the block's Resize.
    virtual void HostResize() = 0;
    virtual void UpdateScaleControls(int32_t IndexScale, double Scale) = 0;

    virtual void BeginChangeTime() = 0;
    virtual void MoveChangeTime() = 0;
    virtual void EndChangeTime() = 0;
    virtual void SelectFrame() = 0;
    virtual void FrameMouseEnter(int32_t FrameIndex) = 0;
    virtual void FrameMouseLeave(int32_t FrameIndex) = 0;
    virtual void BeforeMoveFrame() = 0;
    virtual void MoveFrame(int32_t FrameIndex, int64_t NewTime, int64_t OldTime) = 0;
    virtual void AfterMoveFrame(int32_t FrameIndex, int64_t NewTime, int64_t OldTime) = 0;
};

// Key-point drag state; the strip itself enters only FrameFromComponent.
enum class TCensorMovingMode { None, Frame, FrameFromComponent };

// One key-point mark on screen.
struct TFrameDrawInfo {
    int32_t Index = -1;
    TRect Rect;
    int32_t Time = 0;
    bool Visible = true;
};

struct THitTestInfoFrame {
    bool IsFrame = false;
    int32_t FrameIndex = -1;
    int32_t VisibleIndex = -1;
    TPoint DxDy;
    TCursor Cursor = crNone;
};

class TCensorBrowserBlock
{
public:
    explicit TCensorBrowserBlock(TCensorBrowserHost &Host);
    TCensorBrowserBlock(const TCensorBrowserBlock &) = delete;
    TCensorBrowserBlock &operator=(const TCensorBrowserBlock &) = delete;

    // Geometry.
    static constexpr int32_t TimeTop = 5, TimeHeight = 38, FramesHeight = 25, ScrollHeight = 12;
    static constexpr int32_t TopFrameOffset = -8;
    int32_t GetWidth() const;
    int32_t GetHeigth() const { return TimeHeight + FramesHeight; }
    int32_t FramesTop() const { return TimeTop + TimeHeight; }
    // Milliseconds per content pixel at the current zoom.
    double MsPerPixel() const;
    double MsPerPixelAt(double Scale) const;

    // Zoom.
    double Scale() const { return FScale; }
    void SetScale(double Value);
    int32_t CurrentIndexScale() const { return FIndexScale; }
    void SetCurrentIndexScale(int32_t Value);
    void SetScaleToIndex(int32_t ScaleIndex);
    void ScaleUp();
    void ScaleDown();
    static constexpr int32_t LowIndexScaleVlues() { return 0; }
    static constexpr int32_t HighIndexScaleVlues() { return StripZoomSteps - 1; }
    double ScaleValue(int32_t Index) const { return FScaleValues[size_t(Index)]; }

    // Times.
    int32_t StartTime() const { return FStartTime; }
    void SetStartTime(int32_t Value);
    int32_t EndTime() const { return FEndTime; }
    void SetEndTime(int32_t Value);
    int32_t CutBegin() const { return FCutBegin; }
    void SetCutBegin(int32_t Value);
    int32_t CutEnd() const { return FCutEnd; }
    void SetCutEnd(int32_t Value);
    int64_t TimePosition() const { return FTimePosition; }
    void SetTimePosition(int64_t Value);
    const TStripRange &Range() const { return FRange; }

    // The pictures of the thumb and of the marks (normal, hovered, pressed); not owned.
    TStretchDrawerEx ThumbDrawer;
    TStretchDrawerEx FrameDrawer;
    TStretchDrawerEx FrameSelectDrawer;

    // The thumb: its rectangle, (-1, -1, -1, -1) without a picture.
    TRect ThumbRect() const;
    bool HitTestTumb(const TPoint &P) const;
    bool ThumbIsMoving() const { return FThumbMoving; }

    // The marks band.
    TCensors *Censors() const { return FCensors; }
    void SetCensors(TCensors *Value);
    int32_t CensorAreaIndex() const { return FCensorAreaIndex; }
    void SetCensorAreaIndex(int32_t Value);
    int32_t SelectIndex() const { return FSelectIndex; }
    void SetSelectIndex(int32_t Value);
    void UpdateVisibleFrames();
    const std::vector<TFrameDrawInfo> &VisibleFrames() const { return FVisibleFrames; }
    THitTestInfoFrame GetHitTestInfo(const TPoint &P, int32_t VisibleIndex) const;
    TCensorMovingMode MovingMode() const { return FMovingMode; }
    void SetIsMoving(TCensorMovingMode Mode);

    bool IsMouseDown() const { return FMouseDown; }
    // Last pointer position of a drag, read by the control's auto-scroll timer.
    TPoint MovingPos;

    void Resize();
    void Paint(TBitmap32 &Buffer);
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

    TColor32 BgColor = 0xFFF4F4F4;

private:
    enum class TBand { None, Thumb, Frames };

    void UpdateTimeRange();
    void UpdateScaleValues();
    void AfterScaleChange();
    // Thumb x relative to the view at the given zoom.
    int32_t ThumbPixel(double Scale) const;
    bool ThumbHitTest(int32_t X, int32_t Y) const;
    bool FramesHitTest(int32_t X, int32_t Y) const;
    int32_t ThumbHalf() const;
    TCensorArea *SelectedArea() const;

    void ThumbMouseDown(TShiftState Shift, int32_t X, int32_t Y);
    void ThumbMouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void ThumbMouseUp(TShiftState Shift, int32_t X, int32_t Y);
    void FramesMouseDown(int32_t X, int32_t Y);
    void FramesMouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void FramesMouseUp();

    void PaintRuler(TBitmap32 &Buffer);
    void PaintSpans(TBitmap32 &Buffer, int32_t Y0);
    void PaintCutRanges(TBitmap32 &Buffer, int32_t BandTop, int32_t BandBottom);
    void PaintFrames(TBitmap32 &Buffer);
    void PaintThumb(TBitmap32 &Buffer);
    void PaintScrollBand(TBitmap32 &Buffer);

    TCensorBrowserHost &FHost;
    bool FMouseDown = false;
    TBand FActiveBand = TBand::None;
    int32_t FStartTime = 0, FEndTime = 1000;
    int32_t FCutBegin = 0, FCutEnd = 0;
    int64_t FTimePosition = 0;
    TCensorMovingMode FMovingMode = TCensorMovingMode::None;
    double FScale = 1.0;
    int32_t FIndexScale = 0;
    std::array<double, StripZoomSteps> FScaleValues = BuildZoomTable(1.0);
    TStripRange FRange;
    TArrayOfColor32 FFrameStipplePattern;

    // Thumb.
    bool FThumbMoving = false;
    int32_t FMovingDx = 0;

    // Marks.
    TCensors *FCensors = nullptr;
    int32_t FCensorAreaIndex = 0;
    int32_t FSelectIndex = -1;
    std::vector<TFrameDrawInfo> FVisibleFrames;
    bool FMDown = false;
    int32_t FMovingFrameIndex = -1;
    int64_t FOldMovingTime = 0;
    TPoint FLastMouseDown, FLastMouseMove{-1, -1};
    int32_t FFrameIndexMouseMoved = -1;
    THitTestInfoFrame FLastHitTestInfo;
};
