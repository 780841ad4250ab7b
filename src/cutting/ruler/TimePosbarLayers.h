#pragma once
// The bands of a time ruler: the common band, the time scale, the markers, the playhead and the
// bottom band under the scroll bar. Every band reaches the ruler control through its block. The
// waveform ruler derives its own bands from these and overrides the virtual steps it changes.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Object.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <cstdint>
#include <vector>

class TTimePosbarBlock;
class TTimePosbar;

// Scoped: the timeline's own moving modes share the value names.
enum class TTimePosbarMovingMode { mmNone, mmMarker, mmMarkerFromComponent };

struct TMarkerData {
    int64_t Time = 0;
    // The fragment from this marker to the next one is active.
    bool Visible = true;
    bool Select = false;
};
using TMarkers = std::vector<TMarkerData>;

struct TMarkerDrawInfo {
    int32_t Index = -1;
    TRect Rect;
    int32_t Time = 0;
    bool Visible = false;
};
using TMarkerDrawInfoArray = std::vector<TMarkerDrawInfo>;

struct THitTestInfoMarker {
    bool IsMarker = false;
    int32_t MarkerIndex = -1;
    int32_t VisibleIndex = -1;
    TPoint DxDy{0, 0};
    TCursor Cursor = -1;
};

// A marker's picture has a pointed top: Taper rows narrowing by one pixel a row on each side.
bool PtInMarkerShape(const TRect &Rect, const TPoint &P, int32_t Taper = 8);

// The labels of the scale: seconds, or minutes and seconds, or hours too, optionally with
// milliseconds.
QString MsToRulerText(int64_t Ms, bool ShowMs, bool ShowHours, bool ShowMinutes, bool LeadingZero);

class TTimePosbarLayer : public TObject
{
public:
    TTimePosbarLayer(TTimePosbarBlock *Parent, int32_t Top);
    ~TTimePosbarLayer() override = default;
    TTimePosbarLayer(const TTimePosbarLayer &) = delete;
    TTimePosbarLayer &operator=(const TTimePosbarLayer &) = delete;

    int32_t Top() const { return FTop; }
    void SetTop(int32_t Value) { FTop = Value; }
    int32_t Height() const { return FHeight; }
    // Keeps the markers band under the time band and the bottom band at the host's bottom.
    virtual void SetHeight(int32_t Value);
    virtual int32_t GetWidth() { return 0; }
    int32_t Bottom() const { return FTop + FHeight; }
    bool Link() const { return FLink; }
    void SetLink(bool Value);
    void SetSelect(bool) {}
    TTimePosbarBlock *Parent() const { return FParent; }

    virtual void Paint(TBitmap32 &Buffer);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // In the host's client coordinates.
    virtual bool HitTest(int32_t X, int32_t Y);

    TBitmap32 *Icon = nullptr;
    bool LineTop = true;
    bool LineButtom = false;
    int32_t LineLinkWidth = 2;
    TColor32 LineLinkColor = 0xFFD6C59F;
    int32_t LineLinkOffset = 4;
    TColor32 ColorBg = 0xFFF4F4F4;
    TColor32 ColorBgSel = 0xFF7C7C7C;
    TColor32 ColorBorder = 0xFF282828;
    TColor32 ColorActive = 0xFF00FF00;
    TColor32 ColorUnActive = 0xFFBFBFBF;

protected:
    TTimePosbar &Host() const;
    // The content pixel shown at the left margin (0 without a scroll bar).
    int32_t ScrollPos() const;

    TTimePosbarBlock *FParent;
    int32_t FTop;
    int32_t FHeight = 0;
    bool FLink = false;
};

// The band under the scroll bar.
class TTimePosbarLayerScroll : public TTimePosbarLayer
{
public:
    TTimePosbarLayerScroll(TTimePosbarBlock *Parent, int32_t Top);
    void Paint(TBitmap32 &Buffer) override;

    TColor32 ColorBgLeft = 0xFFF4F4F4;
    TColor32 ColorBgRight = 0xFFF4F4F4;
};

// Where the ticks of the scale fall in the current view, after thinning.
struct TRulerTickPlan {
    float RangePx = 0;  // pixels between two labelled ticks
    float MajorPx = 0;  // between middle ticks
    float MinorPx = 0;  // between minor ticks
    int32_t MaxDiv = 0; // middle ticks drawn between two labels
    int32_t MinDiv = 0; // minor ticks drawn between two middle ticks
    float FirstX = 0;   // content offset of the labelled tick nearest to the view's left edge
};

// The rows of a scale's ticks below (or across) its line at Y0; labels stand LabelBottom high, each
// as high as its text unless LabelHeight is set.
struct TRulerTickRows {
    int32_t Y0 = 0;
    int32_t StartBottom = 0; // the line at the unscrolled start
    int32_t MajorFrom = 0, MajorTo = 0;
    int32_t MiddleFrom = 0, MiddleTo = 0;
    int32_t MinorFrom = 0, MinorTo = 0;
    int32_t LabelBottom = 0;
    int32_t LabelHeight = 0;
};

// Puts a clip rectangle on a picture for the life of a scope, the old one back after.
class TClipScope
{
public:
    TClipScope(TBitmap32 &B, const TRect &R) : FB(B), FOld(B.ClipRect()) { B.SetClipRect(R); }
    ~TClipScope() { FB.SetClipRect(FOld); }
    TClipScope(const TClipScope &) = delete;
    TClipScope &operator=(const TClipScope &) = delete;

private:
    TBitmap32 &FB;
    TRect FOld;
};

class TTimePosbarLayerTime : public TTimePosbarLayer
{
public:
    TTimePosbarLayerTime(TTimePosbarBlock *Parent, int32_t Top);

    // Rebuilds the block's zoom table, then the tick spacing for the new scale.
    void UpdateRange();
    TRulerTickPlan TickPlan() const;
    // The label of a labelled tick at Ms, as the scale writes it.
    QString TickText(int64_t Ms) const;

    void Paint(TBitmap32 &Buffer) override;
    void PaintActiveSegments(TBitmap32 &Buffer);
    // Shading outside the cut range from row 0 to this band's bottom, and the dashed frame's top.
    virtual void PaintCutArea(TBitmap32 &Buffer);

    TBitmap32 *GradientPhone() const { return FGradientPhone; }
    void SetGradientPhone(TBitmap32 *Value) { FGradientPhone = Value; }

    TColor32 ColorLines = 0xFFB0B0B0;
    TColor32 ColorText = 0xFF3D3D3D;
    TColor32 ColorMiniLines = 0xFFB0B0B0;
    TColor32 ColorCutArea = 0x00FFFFFF;
    int32_t RangeInMs = 1000;
    int32_t RangeCountMaxDiv = 0;
    int32_t RangeCountMinDiv = 0;

protected:
    // Applies the font the scale's labels are measured and drawn with.
    void SetLabelFont(TBitmap32 &Bitmap) const;
    // The label font and the band's ground; gives the clip the scale is drawn in, down to Bottom.
    TRect PaintGround(TBitmap32 &Buffer, int32_t Bottom);
    // The labelled, middle and minor ticks of the view; gives the content offset the walk ended at.
    float PaintTicks(TBitmap32 &Buffer, const TRulerTickPlan &Plan, const TRulerTickRows &Rows);

    TBitmap32 *FGradientPhone = nullptr;
};

class TTimePosbarLayerMarkers : public TTimePosbarLayer
{
public:
    TTimePosbarLayerMarkers(TTimePosbarBlock *Parent, int32_t Top);

    TStretchDrawerEx &MarkerDrawer() { return FMarkerDrawer; }
    TStretchDrawerEx &MarkerSelectDrawer() { return FMarkerSelectDrawer; }
    // Callers write times and flags through it, keeping the markers in time order.
    TMarkers &Markers() { return FMarkers; }
    int32_t SelectIndex() const { return FSelectIndex; }
    void SetSelectIndex(int32_t Value);
    int32_t MarkerCount() const { return int32_t(FMarkers.size()); }
    void SetMarkerCount(int32_t Value);
    int32_t GetSelectVisibleIndex() const;
    int32_t TopMarkerOfset() const { return FTopMarkerOfset; }
    void SetTopMarkerOfset(int32_t Value) { FTopMarkerOfset = Value; }
    bool MDown() const { return FMDown; }
    int32_t MovingMarkerIndex() const { return FMovingMarkerIndex; }
    // The block moves the press point with the view while it scrolls under a drag.
    void ShiftLastMouseDown(int32_t Dx) { FLastMouseDown.X += Dx; }

    void UpdateVisibleMarkers();
    bool HitTest(int32_t X, int32_t Y) override;
    // X and Y are screen coordinates; VisibleIndex -1 tries every marker on screen.
    virtual THitTestInfoMarker HitTestMarker(int32_t X, int32_t Y, int32_t VisibleIndex);
    virtual void DrawMarker(int32_t VisibleIndex, TBitmap32 &Buffer, const TRect &Rect);

    void Paint(TBitmap32 &Buffer) override;
    void PaintCutArea(TBitmap32 &Buffer);
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

    TMarkerDrawInfoArray VisibleMarkers;
    TColor32 ColorText = 0xFFFFFFFF;
    TColor32 ColorCutArea = 0;

protected:
    // Narrows the range a dragged marker may take beyond its neighbours; nothing here.
    virtual void LimitDrag(int64_t &Lo, int64_t &Hi) const;
    // Top of the area the markers are painted in.
    virtual int32_t PaintClipTop() const;

    TPoint FLastMouseDown{0, 0};
    TPoint FLastMouseMove{0, 0};
    int32_t FMarkerIndexMouseMoved = -1;
    THitTestInfoMarker FLastHitTestInfo;
    TMarkers FMarkers;
    TStretchDrawerEx FMarkerDrawer;
    TStretchDrawerEx FMarkerSelectDrawer;
    int32_t FSelectIndex = -1;
    int32_t FLastHScrollPosition = 0;
    bool FMDown = false;
    int32_t FMovingMarkerIndex = -1;
    int64_t FOldMovingTime = 0;
    int32_t FTopMarkerOfset = 0;
};

// The playhead: a picture at the block's time, drawn over the other bands.
class TTimePosbarLayerThumb : public TTimePosbarLayer
{
public:
    TTimePosbarLayerThumb(TTimePosbarBlock *Parent, int32_t Top);

    TStretchDrawerEx &ThumbDrawer() { return FThumbDrawer; }
    bool IsMoving() const { return FIsMoving; }
    // (-1, -1, -1, -1) without a picture.
    TRect Rect() const;
    // On a non-transparent pixel of the picture.
    bool HitTestTumb(const TPoint &APoint) const;

    bool HitTest(int32_t X, int32_t Y) override;
    void Paint(TBitmap32 &Buffer) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
    int32_t PictureWidth() const;

    int32_t FdX = 0;
    TStretchDrawerEx FThumbDrawer;
    bool FIsMoving = false;
    int32_t FMovingDx = 0;
};
