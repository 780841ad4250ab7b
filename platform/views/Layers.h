#pragma once
// Layers drawn over a TCustomImage32's bitmap: the collection (owned by the view, owning its
// layers), positioned layers, bitmap layers and the rubber band, a frame the user moves and
// resizes by its handles. Mouse coordinates are the view's control coordinates.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap32;
class TCustomImage32;
class TCustomLayer;

class TLayerCollection
{
public:
    explicit TLayerCollection(TCustomImage32 *AOwner);
    ~TLayerCollection();
    TLayerCollection(const TLayerCollection &) = delete;
    TLayerCollection &operator=(const TLayerCollection &) = delete;

    TCustomImage32 *Owner() const { return FOwner; }
    // Bottom first. Items raises EListError for an index out of range.
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TCustomLayer *Items(int32_t Index) const;
    int32_t IndexOf(const TCustomLayer *Layer) const;
    // Frees the layer(s).
    void Delete(int32_t Index);
    void Clear();

    // The topmost visible layer that takes the mouse at the control point, or nullptr.
    TCustomLayer *FindLayerAtPos(int32_t X, int32_t Y) const;
    bool MouseEvents() const { return FMouseEvents; }
    void SetMouseEvents(bool Value) { FMouseEvents = Value; }
    // The layer that holds the mouse from a press to its release.
    TCustomLayer *MouseListener() const { return FMouseListener; }

    // Repaints the view.
    void Changed();

    // Called by the view: route the mouse to the layers; each returns the layer that took it.
    TCustomLayer *MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    TCustomLayer *MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    TCustomLayer *MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // Paints the visible layers bottom first.
    void Paint(TBitmap32 &Buffer);

private:
    friend class TCustomLayer;
    void Insert(TCustomLayer *Layer);
    void Remove(TCustomLayer *Layer);
    void Move(TCustomLayer *Layer, int32_t NewIndex);

    TCustomImage32 *FOwner;
    std::vector<std::unique_ptr<TCustomLayer>> FItems;
    TCustomLayer *FMouseListener = nullptr;
    bool FMouseEvents = true;
};

using TLayerMouseEvent =
    std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TLayerMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TPaintLayerEvent = std::function<void(TObject *Sender, TBitmap32 *Buffer)>;

// Created on a collection (which owns and frees it); deleting it takes it out of the collection.
class TCustomLayer : public TObject
{
public:
    explicit TCustomLayer(TLayerCollection *ALayerCollection);
    ~TCustomLayer() override;
    TCustomLayer(const TCustomLayer &) = delete;
    TCustomLayer &operator=(const TCustomLayer &) = delete;

    TLayerCollection *LayerCollection() const { return FLayerCollection; }
    int32_t Index() const;
    void SetIndex(int32_t Value);
    void BringToFront();
    void SendToBack();
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Whether the layer takes part in the mouse routing at all.
    bool MouseEvents() const { return FMouseEvents; }
    void SetMouseEvents(bool Value) { FMouseEvents = Value; }
    // Whether the layer takes the mouse at the control point.
    bool HitTest(int32_t X, int32_t Y) { return DoHitTest(X, Y); }
    // Repaints the view.
    void Changed();
    virtual void Paint(TBitmap32 &Buffer);

    TLayerMouseEvent OnMouseDown;
    TLayerMouseMoveEvent OnMouseMove;
    TLayerMouseEvent OnMouseUp;
    TPaintLayerEvent OnPaint;

protected:
    friend class TLayerCollection;
    virtual bool DoHitTest(int32_t X, int32_t Y);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

private:
    TLayerCollection *FLayerCollection;
    bool FVisible = true;
    bool FMouseEvents = true;
};

// A layer with a location; when Scaled the location is in bitmap pixels and follows the view's
// bitmap placement, otherwise it is in control pixels.
class TPositionedLayer : public TCustomLayer
{
public:
    explicit TPositionedLayer(TLayerCollection *ALayerCollection) : TCustomLayer(ALayerCollection) {}
    const TFloatRect &Location() const { return FLocation; }
    virtual void SetLocation(const TFloatRect &Value);
    bool Scaled() const { return FScaled; }
    void SetScaled(bool Value);
    // The location in control coordinates.
    TFloatRect GetAdjustedLocation() const;

protected:
    bool DoHitTest(int32_t X, int32_t Y) override;

private:
    TFloatRect FLocation;
    bool FScaled = false;
};

// A positioned layer that draws its own bitmap stretched over its location.
class TBitmapLayer : public TPositionedLayer
{
public:
    explicit TBitmapLayer(TLayerCollection *ALayerCollection);
    ~TBitmapLayer() override;
    TBitmap32 &Bitmap() { return *FBitmap; }
    void SetBitmap(const TBitmap32 &Value);
    // With AlphaHit, fully transparent pixels do not take the mouse.
    bool AlphaHit() const { return FAlphaHit; }
    void SetAlphaHit(bool Value) { FAlphaHit = Value; }
    void Paint(TBitmap32 &Buffer) override;

protected:
    bool DoHitTest(int32_t X, int32_t Y) override;

private:
    std::unique_ptr<TBitmap32> FBitmap;
    bool FAlphaHit = false;
};

enum TRBHandle {
    rhCenter,
    rhSides,
    rhCorners,
    rhFrame,
    rhNotLeftSide,
    rhNotRightSide,
    rhNotTopSide,
    rhNotBottomSide,
    rhNotTLCorner,
    rhNotTRCorner,
    rhNotBLCorner,
    rhNotBRCorner
};
using TRBHandles = TEnumSet<TRBHandle>;
enum TRBOption { roProportional, roConstrained };
using TRBOptions = TEnumSet<TRBOption>;
// What a press at a point drags: the whole frame, an edge or a corner.
enum TDragState {
    dsNone,
    dsMove,
    dsSizeL,
    dsSizeT,
    dsSizeR,
    dsSizeB,
    dsSizeTL,
    dsSizeTR,
    dsSizeBL,
    dsSizeBR
};

// NewLocation may be changed by the handler; it becomes the layer's location.
using TRBResizingEvent =
    std::function<void(TObject *Sender, const TFloatRect &OldLocation, TFloatRect &NewLocation,
                       TDragState DragState, TShiftState Shift)>;

class TRubberbandLayer : public TPositionedLayer
{
public:
    explicit TRubberbandLayer(TLayerCollection *ALayerCollection) : TPositionedLayer(ALayerCollection) {}

    TRBHandles Handles() const { return FHandles; }
    void SetHandles(TRBHandles Value);
    // Half the side of a handle square, in control pixels.
    int32_t HandleSize() const { return FHandleSize; }
    void SetHandleSize(int32_t Value);
    TColor32 HandleFill() const { return FHandleFill; }
    void SetHandleFill(TColor32 Value);
    TColor32 HandleFrame() const { return FHandleFrame; }
    void SetHandleFrame(TColor32 Value);
    // The frame's dash pattern; an empty pattern draws a plain black frame.
    const TArrayOfColor32 &FrameStipple() const { return FFrameStipple; }
    void SetFrameStipple(const TArrayOfColor32 &Value);
    float FrameStippleStep() const { return FFrameStippleStep; }
    void SetFrameStippleStep(float Value);
    float FrameStippleCounter() const { return FFrameStippleCounter; }
    void SetFrameStippleCounter(float Value);
    // roProportional keeps the frame's proportions while an edge or corner is dragged.
    TRBOptions Options() const { return FOptions; }
    void SetOptions(TRBOptions Value) { FOptions = Value; }
    // A layer this frame carries (see DoHitTest of derived frames); not owned.
    TPositionedLayer *ChildLayer() const { return FChildLayer; }
    void SetChildLayer(TPositionedLayer *Value) { FChildLayer = Value; }
    // The frame's smallest width and height, in location units.
    float MinWidth() const { return FMinWidth; }
    float MinHeight() const { return FMinHeight; }
    void SetMinWidth(float Value) { FMinWidth = Value; }
    void SetMinHeight(float Value) { FMinHeight = Value; }
    // The drag a press at the control point would start.
    TDragState GetDragState(int32_t X, int32_t Y) const;
    TDragState DragState() const { return FDragState; }
    void Paint(TBitmap32 &Buffer) override;

    TRBResizingEvent OnResizing;

protected:
    bool DoHitTest(int32_t X, int32_t Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    virtual void DoResizing(const TFloatRect &OldLocation, TFloatRect &NewLocation, TDragState DragState,
                            TShiftState Shift);

private:
    TFloatRect DraggedLocation(float DX, float DY) const;

    TRBHandles FHandles = {rhCorners, rhSides, rhFrame};
    int32_t FHandleSize = 3;
    TColor32 FHandleFill = clWhite32;
    TColor32 FHandleFrame = clBlack32;
    TArrayOfColor32 FFrameStipple;
    float FFrameStippleStep = 1;
    float FFrameStippleCounter = 0;
    TRBOptions FOptions;
    TPositionedLayer *FChildLayer = nullptr;
    float FMinWidth = 1;
    float FMinHeight = 1;
    TDragState FDragState = dsNone;
    TFloatRect FOldLocation;
    TPoint FDragStart;
};
