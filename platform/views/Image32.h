#pragma once
// TCustomImage32 / TImage32: a window control that shows a TBitmap32 and a collection of layers.
// Every change renders the paint stages into a back buffer (a TBitmap32 of the control's size);
// a paint event draws that buffer through the widget's painter, whose QImage shares its memory,
// and then fires OnGDIOverlay. Main thread only.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap32;
class TLayerCollection;
class TCustomLayer;

// smNormal: 1:1; smStretch: fills the viewport; smScale: times Scale; smResize: 1:1 and the
// control takes the bitmap's size; smOptimal: 1:1 unless too big, then shrunk to fit in
// proportion; smOptimalScaled: fitted in proportion, larger or smaller.
enum TScaleMode { smNormal, smStretch, smScale, smResize, smOptimal, smOptimalScaled };
// baCustom places the bitmap at (OffsetHorz, OffsetVert) of the viewport.
enum TBitmapAlign { baTopLeft, baCenter, baCustom };
// Kept for the callers that set it; the buffer is always rendered whole.
enum TRepaintMode { rmFull, rmOptimizer };

// Paint stage codes. A PST_CUSTOM stage calls OnPaintStage with its index.
constexpr uint32_t PST_CUSTOM = 1;
constexpr uint32_t PST_CLEAR_BUFFER = 2;
constexpr uint32_t PST_CLEAR_BACKGND = 3;
constexpr uint32_t PST_DRAW_BITMAP = 4;
constexpr uint32_t PST_DRAW_LAYERS = 5;

struct TPaintStage {
    uint32_t Stage = PST_CUSTOM;
    uint32_t Parameter = 0;
};

// The ordered stages the view runs into its buffer. A change repaints the view.
class TPaintStages
{
public:
    explicit TPaintStages(std::function<void()> AOnChange) : FOnChange(std::move(AOnChange)) {}
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // Raises EListError for an index out of range. Edit a stage in place, then call Changed.
    TPaintStage &Items(int32_t Index);
    const TPaintStage &Items(int32_t Index) const;
    TPaintStage &operator[](int32_t Index) { return Items(Index); }
    TPaintStage &Add(uint32_t Stage, uint32_t Parameter = 0);
    void Delete(int32_t Index);
    void Clear();
    void Changed();

private:
    std::vector<TPaintStage> FItems;
    std::function<void()> FOnChange;
};

// X, Y in control coordinates; Layer is the layer that took the mouse, or nullptr.
using TImgMouseEvent = std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                          int32_t Y, TCustomLayer *Layer)>;
using TImgMouseMoveEvent =
    std::function<void(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y, TCustomLayer *Layer)>;
using TPaintStageEvent = std::function<void(TObject *Sender, TBitmap32 *Buffer, uint32_t StageNum)>;

class TCustomImage32 : public TCustomControl
{
public:
    explicit TCustomImage32(TComponent *AOwner);
    ~TCustomImage32() override;

    // The shown bitmap; changes to it repaint the view (once per update bracket).
    TBitmap32 &Bitmap() { return *FBitmap; }
    const TBitmap32 &Bitmap() const { return *FBitmap; }
    void SetBitmap(const TBitmap32 &Value);

    TScaleMode ScaleMode() const { return FScaleMode; }
    void SetScaleMode(TScaleMode Value);
    float Scale() const { return FScale; }
    // Values of 0 or below are refused (the scale stays).
    virtual void SetScale(float Value);
    TBitmapAlign BitmapAlign() const { return FBitmapAlign; }
    void SetBitmapAlign(TBitmapAlign Value);
    float OffsetHorz() const { return FOffsetHorz; }
    float OffsetVert() const { return FOffsetVert; }
    void SetOffsetHorz(float Value);
    void SetOffsetVert(float Value);
    TRepaintMode RepaintMode() const { return FRepaintMode; }
    void SetRepaintMode(TRepaintMode Value) { FRepaintMode = Value; }

    // Changes inside the bracket repaint once, at the outermost EndUpdate.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }
    // Re-renders the buffer and schedules a repaint (deferred inside an update bracket).
    void Changed();

    TPaintStages &PaintStages() { return FPaintStages; }
    TLayerCollection &Layers() { return *FLayers; }
    // The back buffer: the control's size, rendered from the paint stages. OnGDIOverlay may draw
    // on it through its Canvas; such drawing shows from the next paint on.
    TBitmap32 &Buffer() { return *FBuffer; }

    // The area the bitmap is placed in (the client area here).
    virtual TRect GetViewportRect() const;
    // Where the scaled bitmap lies, in control coordinates.
    TRect GetBitmapRect() const;
    // The scaled bitmap's size.
    TSize GetBitmapSize() const;
    // Control pixels per bitmap pixel, across and down.
    float ScaleX() const;
    float ScaleY() const;
    // The bitmap pixel under a control pixel's centre, and the control pixel under a bitmap
    // pixel's centre; the two undo each other at scales of 1 and above.
    TPoint ControlToBitmap(const TPoint &P) const;
    TPoint BitmapToControl(const TPoint &P) const;
    TFloatPoint ControlToBitmap(const TFloatPoint &P) const;
    TFloatPoint BitmapToControl(const TFloatPoint &P) const;

    // These hide TControl's mouse events: the view's ones also name the layer under the mouse.
    TImgMouseEvent OnMouseDown;
    TImgMouseMoveEvent OnMouseMove;
    TImgMouseEvent OnMouseUp;
    TPaintStageEvent OnPaintStage;
    // After the buffer has been drawn to the window.
    TNotifyEvent OnGDIOverlay;
    TNotifyEvent OnScaleChange;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void ColorChanged() override { Changed(); }

    // Where a scaled bitmap of W x H goes in the viewport; derived views scroll it.
    virtual TPoint BitmapOrigin(int32_t W, int32_t H, const TRect &Viewport) const;
    // Called when the bitmap's size or the placement changes (scroll bars follow it).
    virtual void PlacementChanged() {}
    virtual void DoPaintBuffer();
    virtual void DoPaintGDIOverlay();
    void BitmapChanged();

private:
    struct TPlacement {
        TRect Rect;
        float ScaleX = 1;
        float ScaleY = 1;
    };
    TPlacement Placement() const;

    std::unique_ptr<TBitmap32> FBitmap;
    std::unique_ptr<TBitmap32> FBuffer;
    std::unique_ptr<TLayerCollection> FLayers;
    TPaintStages FPaintStages;
    TScaleMode FScaleMode = smNormal;
    float FScale = 1;
    TBitmapAlign FBitmapAlign = baTopLeft;
    float FOffsetHorz = 0;
    float FOffsetVert = 0;
    TRepaintMode FRepaintMode = rmFull;
    int32_t FUpdateCount = 0;
    bool FChangedInUpdate = false;
    bool FBufferValid = false;
    bool FOpaqueBuffer = true;
    TSize FLastBitmapSize;
};

class TImage32 : public TCustomImage32
{
public:
    explicit TImage32(TComponent *AOwner) : TCustomImage32(AOwner) {}
};
