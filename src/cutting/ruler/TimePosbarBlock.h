#pragma once
// The drawing and mouse model of a time ruler: the bands, the mapping between milliseconds and
// pixels, the 17-step zoom table, the routing of mouse events to the band under the pointer and the
// cut range. The control that hosts it owns the window, the scroll bar and the zoom controls.
#include "src/cutting/ruler/TimePosbarLayers.h"

#include <array>
#include <cstdint>
#include <memory>

class TTimePosbar;

class TTimePosbarCustomBlock : public TObject
{
public:
    explicit TTimePosbarCustomBlock(TTimePosbar *Parent) : FParent(Parent) {}
    ~TTimePosbarCustomBlock() override = default;
    TTimePosbarCustomBlock(const TTimePosbarCustomBlock &) = delete;
    TTimePosbarCustomBlock &operator=(const TTimePosbarCustomBlock &) = delete;

    virtual void Paint(TBitmap32 &Buffer) = 0;
    virtual void Resize() = 0;
    virtual int32_t GetHeigth() = 0;
    virtual int32_t GetWidth() = 0;
    virtual bool HitTest(int32_t X, int32_t Y) = 0;
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) = 0;
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y) = 0;
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) = 0;

    TTimePosbar *Parent() const { return FParent; }

protected:
    TTimePosbar *FParent;
};

// Where a ruler places its bands; the waveform ruler stacks the same bands differently.
struct TTimePosbarLayout {
    int32_t TimeTop = 5;
    int32_t ThumbTop = 5;
    int32_t MarkersOffset = -8;
    int32_t MarkersHeight = 25;
    // The two markers a new block starts with mark active fragments.
    bool MarkersVisible = true;
    // Presses and hovers missing the markers and the playhead go to the time band.
    bool TimeBandMouse = false;
};

class TTimePosbarBlock : public TTimePosbarCustomBlock
{
public:
    static constexpr int32_t Margin = 33;
    static constexpr int32_t ScaleSteps = 17;

    explicit TTimePosbarBlock(TTimePosbar *Parent);
    ~TTimePosbarBlock() override;

    void Paint(TBitmap32 &Buffer) override;
    void Resize() override;
    int32_t GetHeigth() override;
    int32_t GetWidth() override;
    bool HitTest(int32_t, int32_t) override { return false; }
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

    // Milliseconds per pixel at the current zoom.
    double MsPerPx() const;
    // The scroll bar's position, Max and PageSize; 0 without a scroll bar.
    int32_t ScrollPosition() const;
    int32_t ScrollMax() const;
    int32_t ScrollPageSize() const;

    static constexpr int32_t LowIndexScaleVlues() { return 0; }
    static constexpr int32_t HighIndexScaleVlues() { return ScaleSteps - 1; }
    void ScaleUp();
    void ScaleDown();
    // 0..16 only; other values are ignored.
    void SetScaleToIndex(int32_t ScaleIndex);
    // Rebuilds the zoom table from the range, the content width and the widest label.
    void UpdateScaleValues();
    void UpdateScaleControls();
    const std::array<double, ScaleSteps> &ScaleValues() const { return FScaleValues; }
    void SetIsMoving(TTimePosbarLayer *Sender, TTimePosbarMovingMode Mode);
    // Width of a scale label in the host's font at 8 points; the zoom table and tick spacing use it.
    virtual int32_t LabelTextWidth(const QString &Text);
    void SetMarkerStipplePattern(std::initializer_list<TColor32> Colors);
    const TArrayOfColor32 &MarkerStipplePattern() const { return FMarkerStipplePattern; }
    // Shades the markers band outside the cut range.
    void DrawCutAreas(TBitmap32 &Buffer);

    double Scale() const { return FScale; }
    void SetScale(double Value);
    int32_t StartTime() const { return FStartTime; }
    void SetStartTime(int32_t Value);
    int32_t EndTime() const { return FEndTime; }
    void SetEndTime(int32_t Value);
    int64_t TimePosition() const { return FTimePosition; }
    // Clamped to the range; scrolls the view to keep the playhead visible unless it is dragged.
    void SetTimePosition(int64_t Value);
    // The playhead band writes the time it is dragged to without scrolling.
    void SetTimePositionNoScroll(int64_t Value) { FTimePosition = Value; }
    int32_t CurrentIndexScale() const { return FIndexScale; }
    void SetCurrentIndexScale(int32_t Value);
    int32_t CutBegin() const { return FCutBegin; }
    void SetCutBegin(int32_t Value);
    int32_t CutEnd() const { return FCutEnd; }
    void SetCutEnd(int32_t Value);
    TColor32 ColorLineCutArea() const { return FColorLineCutArea; }
    void SetColorLineCutArea(TColor32 Value);
    bool MarkerNumberVisible() const { return FMarkerNumberVisible; }
    void SetMarkerNumberVisible(bool Value);
    bool MouseIsDown() const { return FMouseDown; }
    TTimePosbarLayer *ActiveLayer() const { return FActiveLayer; }

    // Called on the second press of a double click.
    TMouseEvent ParentMouseUp;
    TColor32 BgColor = 0xFFF4F4F4;
    std::unique_ptr<TTimePosbarLayerTime> LayerTime;
    std::unique_ptr<TTimePosbarLayerMarkers> LayerMarkers;
    std::unique_ptr<TTimePosbarLayerScroll> LayerScroll;
    std::unique_ptr<TTimePosbarLayerThumb> LayerThumb;
    TPoint MovingPos{0, 0};
    TTimePosbarMovingMode MovingMode = TTimePosbarMovingMode::mmNone;
    // Microseconds; 0 = no frame grid for dragged markers.
    int64_t VideoFrameDuration = 0;

protected:
    // For rulers that lay the bands out differently; a derived ruler may replace LayerTime and
    // LayerMarkers in its constructor with bands of its own.
    TTimePosbarBlock(TTimePosbar *Parent, const TTimePosbarLayout &Layout);
    // Band placement of a resize: bottom band, markers band and the playhead pictures' height.
    virtual void ResizeLayers();
    // Resizes the playhead pictures to Height rows when they differ.
    void FitThumbPictures(int32_t Height);

    std::unique_ptr<TBitmap32> FBmpAreaThumb;
    const bool FTimeBandMouse;
    bool FMouseDown = false;
    TTimePosbarLayer *FActiveLayer = nullptr;
    TArrayOfColor32 FMarkerStipplePattern;
    TColor32 FColorLineCutArea = 0;
    int32_t FStartTime = 0;
    int32_t FEndTime = 1000;
    int32_t FCutBegin = 0;
    int32_t FCutEnd = 0;
    int64_t FTimePosition = 0;
    bool FMarkerNumberVisible = false;
    double FScale = 1;
    int32_t FIndexScale = 0;
    std::array<double, ScaleSteps> FScaleValues{};
};
