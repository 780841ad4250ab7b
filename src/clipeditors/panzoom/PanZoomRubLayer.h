#pragma once
// The rectangle of the pan-zoom editors: where the camera starts (start view) or ends (end view). It
// darkens the frame outside itself, and the end rectangle draws the motion as a dotted arrow from
// the start rectangle's centre to its own.
#include "platform/gr32/GR32.h"
#include "src/cutting/WzRubberbandLayer.h"

#include <array>
#include <memory>

class TAffineTransformation;

class TPanZoomRubLayer : public TWzRubberbandLayer
{
public:
    explicit TPanZoomRubLayer(TLayerCollection *ALayerCollection);
    ~TPanZoomRubLayer() override;

    // The start layer whose centre the arrow leaves from (end layer only; not owned).
    TPanZoomRubLayer *StartLayer() const { return FStartLayer; }
    void SetStartLayer(TPanZoomRubLayer *Value) { FStartLayer = Value; }
    // The arrow's origin and head pictures; copied.
    void SetMarkerBitmap1(const TBitmap32 &Value);
    void SetMarkerBitmap2(const TBitmap32 &Value);
    // Whether Paint draws the arrow: a start layer, two marker pictures and centres more than 2
    // pixels apart on an axis.
    bool DrawsArrow() const;

    void Paint(TBitmap32 &Buffer) override;

private:
    TPanZoomRubLayer *FStartLayer = nullptr;
    std::unique_ptr<TAffineTransformation> FTransform;
    std::array<TColor32, 4> FLineStipplePattern;
    std::unique_ptr<TBitmap32> FMarkerBitmap1;
    std::unique_ptr<TBitmap32> FMarkerBitmap2;
};

// Keeps a rectangle inside a W x H frame while it is dragged: a move stops at the border with its
// size kept; an edge or corner drag clamps the edge and, with Proportional, recomputes the other
// side from Old's proportions. New is changed in place; its edges are rounded to whole pixels.
void ConstrainPanZoomRect(const TFloatRect &Old, TFloatRect &New, TDragState DragState, bool Proportional,
                          int32_t W, int32_t H);
// The editors' resizing handler: only pan-zoom rectangles are touched, inside a frame of
// BitmapSize (the sender view's bitmap). True when New was constrained (the editor is modified).
bool PanZoomRubResizing(TObject *Sender, const TFloatRect &Old, TFloatRect &New, TDragState DragState,
                        TPoint BitmapSize);
