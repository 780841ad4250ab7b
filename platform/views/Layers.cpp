/*
 * Keeps a stack of layers over an image control, paints them and lets the mouse pick, move and
 * resize them. The collection owns its layers: a layer inserts itself when constructed and removes
 * itself when destroyed, unless the collection detached it first. Painting goes from index 0 up
 * and hit testing from the top down, so what is drawn last is hit first. A pressed layer captures
 * the mouse until a button is released. Scaled locations are in bitmap pixels and are mapped to
 * control pixels through the owner for painting and hit tests. Changes travel from layer to
 * collection to owner.
 */
#include "platform/views/Layers.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/views/Image32.h"

#include <algorithm>
#include <cmath>

// ---- TLayerCollection

TLayerCollection::TLayerCollection(TCustomImage32 *AOwner) : FOwner(AOwner) {}

TLayerCollection::~TLayerCollection()
{
    // With no owner, the Changed call that ends Clear cannot reach a control that may itself be
    // going away.
    FOwner = nullptr;
    Clear();
}

TCustomLayer *TLayerCollection::Items(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("Layer index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)].get();
}

// Compares addresses and never looks inside Layer, so the mouse methods can ask about a layer that
// its handler has just freed. A null or unknown layer gives -1.
int32_t TLayerCollection::IndexOf(const TCustomLayer *Layer) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Layer)
            return int32_t(i);
    return -1;
}

void TLayerCollection::Delete(int32_t Index)
{
    // Called for its range check alone: a bad index throws EListError before the list is touched.
    Items(Index);
    std::unique_ptr<TCustomLayer> layer = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    // Detached first, so the layer's destructor does not call Remove on a list it has already
    // left.
    layer->FLayerCollection = nullptr;
    if (FMouseListener == layer.get())
        FMouseListener = nullptr;
    layer.reset();
    Changed();
}

void TLayerCollection::Clear()
{
    FMouseListener = nullptr;
    if (FItems.empty())
        return;
    // Top first; each layer is out of the list before its destructor runs.
    while (!FItems.empty()) {
        std::unique_ptr<TCustomLayer> layer = std::move(FItems.back());
        FItems.pop_back();
        layer->FLayerCollection = nullptr;
    }
    Changed();
}

TCustomLayer *TLayerCollection::FindLayerAtPos(int32_t X, int32_t Y) const
{
    // The test compares before it decrements, so the body sees size-1 down to 0 and an empty list
    // ends at once, without the unsigned index wrapping inside the loop.
    for (size_t i = FItems.size(); i-- > 0;) {
        TCustomLayer *layer = FItems[i].get();
        if (layer->Visible() && layer->MouseEvents() && layer->HitTest(X, Y))
            return layer;
    }
    return nullptr;
}

void TLayerCollection::Changed()
{
    if (FOwner)
        FOwner->Changed();
}

TCustomLayer *TLayerCollection::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (!FMouseEvents)
        return nullptr;
    // While a layer holds the capture it also gets presses outside its bounds, such as a second
    // button during a drag. A press that hits nothing leaves the capture empty.
    TCustomLayer *layer = FMouseListener ? FMouseListener : FindLayerAtPos(X, Y);
    FMouseListener = layer;
    if (layer)
        layer->MouseDown(Button, Shift, X, Y);
    // A handler may have freed the layer.
    return IndexOf(layer) >= 0 ? layer : nullptr;
}

TCustomLayer *TLayerCollection::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (!FMouseEvents)
        return nullptr;
    // Without a capture the layer under the pointer gets the move, but moving alone never starts a
    // capture.
    TCustomLayer *layer = FMouseListener ? FMouseListener : FindLayerAtPos(X, Y);
    if (layer)
        layer->MouseMove(Shift, X, Y);
    return IndexOf(layer) >= 0 ? layer : nullptr;
}

TCustomLayer *TLayerCollection::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (!FMouseEvents)
        return nullptr;
    TCustomLayer *layer = FMouseListener ? FMouseListener : FindLayerAtPos(X, Y);
    // The release of any button ends the capture, before the handler runs; the local pointer still
    // delivers this event to the layer.
    FMouseListener = nullptr;
    if (layer)
        layer->MouseUp(Button, Shift, X, Y);
    return IndexOf(layer) >= 0 ? layer : nullptr;
}

void TLayerCollection::Paint(TBitmap32 &Buffer)
{
    for (const auto &layer : FItems)
        if (layer->Visible())
            layer->Paint(Buffer);
}

// Takes ownership, so the layer must come from new. It runs inside the TCustomLayer constructor,
// when the derived parts do not exist yet, and so must not call into the layer.
void TLayerCollection::Insert(TCustomLayer *Layer)
{
    FItems.emplace_back(Layer);
    Changed();
}

void TLayerCollection::Remove(TCustomLayer *Layer)
{
    const int32_t i = IndexOf(Layer);
    if (i < 0)
        return;
    // Called from the layer's destructor: the layer is going already, so the list lets go of it.
    (void)FItems[size_t(i)].release();
    FItems.erase(FItems.begin() + i);
    if (FMouseListener == Layer)
        FMouseListener = nullptr;
    Changed();
}

void TLayerCollection::Move(TCustomLayer *Layer, int32_t NewIndex)
{
    const int32_t i = IndexOf(Layer);
    if (i < 0)
        return;
    // An index out of range goes to the nearest end: 99 among three layers means 2, the top.
    NewIndex = std::clamp(NewIndex, 0, Count() - 1);
    if (NewIndex == i)
        return;
    std::unique_ptr<TCustomLayer> item = std::move(FItems[size_t(i)]);
    FItems.erase(FItems.begin() + i);
    // NewIndex counts places after the removal, so the layer ends up exactly there: moving A to 2
    // in A B C D leaves B C D, then gives B C A D.
    FItems.insert(FItems.begin() + NewIndex, std::move(item));
    Changed();
}

// ---- TCustomLayer

TCustomLayer::TCustomLayer(TLayerCollection *ALayerCollection) : FLayerCollection(ALayerCollection)
{
    if (FLayerCollection)
        FLayerCollection->Insert(this);
}

TCustomLayer::~TCustomLayer()
{
    // The pointer is null when Delete or Clear is destroying the layer, and for a layer made
    // without a collection.
    if (FLayerCollection)
        FLayerCollection->Remove(this);
}

int32_t TCustomLayer::Index() const
{
    return FLayerCollection ? FLayerCollection->IndexOf(this) : -1;
}

void TCustomLayer::SetIndex(int32_t Value)
{
    if (FLayerCollection)
        FLayerCollection->Move(this, Value);
}

void TCustomLayer::BringToFront()
{
    if (FLayerCollection)
        SetIndex(FLayerCollection->Count() - 1);
}

void TCustomLayer::SendToBack()
{
    SetIndex(0);
}

void TCustomLayer::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TCustomLayer::Changed()
{
    if (FLayerCollection)
        FLayerCollection->Changed();
}

void TCustomLayer::Paint(TBitmap32 &Buffer)
{
    if (OnPaint)
        OnPaint(this, &Buffer);
}

// A plain layer has no bounds, so every point hits it; the positioned layers below narrow this to
// their own area.
bool TCustomLayer::DoHitTest(int32_t, int32_t)
{
    return true;
}

void TCustomLayer::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TCustomLayer::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TCustomLayer::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

// ---- TPositionedLayer

void TPositionedLayer::SetLocation(const TFloatRect &Value)
{
    if (FLocation == Value)
        return;
    FLocation = Value;
    Changed();
}

void TPositionedLayer::SetScaled(bool Value)
{
    if (FScaled == Value)
        return;
    FScaled = Value;
    Changed();
}

// Maps the two corners through the owner's view. An unscaled layer, or one without a view, already
// has its location in control pixels and gives it unchanged.
TFloatRect TPositionedLayer::GetAdjustedLocation() const
{
    const TCustomImage32 *view = LayerCollection() ? LayerCollection()->Owner() : nullptr;
    if (!FScaled || !view)
        return FLocation;
    const TFloatPoint tl = view->BitmapToControl(TFloatPoint{FLocation.Left, FLocation.Top});
    const TFloatPoint br = view->BitmapToControl(TFloatPoint{FLocation.Right, FLocation.Bottom});
    return {tl.X, tl.Y, br.X, br.Y};
}

bool TPositionedLayer::DoHitTest(int32_t X, int32_t Y)
{
    const TFloatRect r = GetAdjustedLocation();
    // The right and bottom edges are left out, so two layers that share an edge do not both claim
    // the points on it.
    return float(X) >= r.Left && float(X) < r.Right && float(Y) >= r.Top && float(Y) < r.Bottom;
}

// ---- TBitmapLayer

TBitmapLayer::TBitmapLayer(TLayerCollection *ALayerCollection)
    : TPositionedLayer(ALayerCollection), FBitmap(std::make_unique<TBitmap32>())
{
    // Drawing straight into the bitmap also reports a change, without a call to SetBitmap.
    FBitmap->OnChange = [this](TBitmap32 *) { Changed(); };
}

TBitmapLayer::~TBitmapLayer()
{
    // The callback holds a pointer to this layer, so it is dropped before the layer's members are
    // torn down.
    FBitmap->OnChange = nullptr;
}

void TBitmapLayer::SetBitmap(const TBitmap32 &Value)
{
    FBitmap->Assign(Value);
    Changed();
}

void TBitmapLayer::Paint(TBitmap32 &Buffer)
{
    // The whole bitmap is stretched to the location; the OnPaint handler runs afterwards and draws
    // over it.
    if (!FBitmap->Empty())
        Buffer.Draw(MakeRect(GetAdjustedLocation()), FBitmap->BoundsRect(), *FBitmap);
    TPositionedLayer::Paint(Buffer);
}

bool TBitmapLayer::DoHitTest(int32_t X, int32_t Y)
{
    if (!TPositionedLayer::DoHitTest(X, Y))
        return false;
    // Without the alpha test, or with no pixels to ask, the rectangle alone decides.
    if (!FAlphaHit || FBitmap->Empty())
        return true;
    const TFloatRect r = GetAdjustedLocation();
    // The divisions below need a positive size.
    if (r.Width() <= 0 || r.Height() <= 0)
        return false;
    // Takes the centre of the control pixel back to a bitmap pixel: for a bitmap 10 wide shown 40
    // wide from 100, X = 119 gives 19.5 * 10 / 40 = 4.875, so column 4.
    const int32_t bx = int32_t((float(X) + 0.5f - r.Left) * float(FBitmap->Width()) / r.Width());
    const int32_t by = int32_t((float(Y) + 0.5f - r.Top) * float(FBitmap->Height()) / r.Height());
    return AlphaComponent(FBitmap->PixelS(bx, by)) != 0;
}

// ---- TRubberbandLayer

void TRubberbandLayer::SetHandles(TRBHandles Value)
{
    if (FHandles == Value)
        return;
    FHandles = Value;
    Changed();
}

void TRubberbandLayer::SetHandleSize(int32_t Value)
{
    Value = std::max(Value, 1);
    if (FHandleSize == Value)
        return;
    FHandleSize = Value;
    Changed();
}

void TRubberbandLayer::SetHandleFill(TColor32 Value)
{
    FHandleFill = Value;
    Changed();
}

void TRubberbandLayer::SetHandleFrame(TColor32 Value)
{
    FHandleFrame = Value;
    Changed();
}

void TRubberbandLayer::SetFrameStipple(const TArrayOfColor32 &Value)
{
    FFrameStipple = Value;
    Changed();
}

void TRubberbandLayer::SetFrameStippleStep(float Value)
{
    FFrameStippleStep = Value;
    Changed();
}

void TRubberbandLayer::SetFrameStippleCounter(float Value)
{
    FFrameStippleCounter = Value;
    Changed();
}

// Tells which part of the frame a point would drag, in control pixels. Corners come before sides,
// since a point near a corner is near two sides as well; a corner switched off falls through to
// those sides. What remains inside the rectangle moves the whole frame.
TDragState TRubberbandLayer::GetDragState(int32_t X, int32_t Y) const
{
    const TFloatRect r = GetAdjustedLocation();
    // The reach around each edge is the handle size, but at least 2 pixels, so tiny handles can
    // still be caught.
    const float x = float(X), y = float(Y), t = float(std::max(FHandleSize, 2));
    // This also bounds the side tests below, which look at one coordinate only: a point level with
    // the left edge but far above the frame is already gone.
    if (x < r.Left - t || x > r.Right + t || y < r.Top - t || y > r.Bottom + t)
        return dsNone;
    const bool nearL = std::fabs(x - r.Left) <= t, nearR = std::fabs(x - r.Right) <= t;
    const bool nearT = std::fabs(y - r.Top) <= t, nearB = std::fabs(y - r.Bottom) <= t;
    if (FHandles.Contains(rhCorners)) {
        if (nearL && nearT && !FHandles.Contains(rhNotTLCorner))
            return dsSizeTL;
        if (nearR && nearT && !FHandles.Contains(rhNotTRCorner))
            return dsSizeTR;
        if (nearL && nearB && !FHandles.Contains(rhNotBLCorner))
            return dsSizeBL;
        if (nearR && nearB && !FHandles.Contains(rhNotBRCorner))
            return dsSizeBR;
    }
    if (FHandles.Contains(rhSides)) {
        if (nearL && !FHandles.Contains(rhNotLeftSide))
            return dsSizeL;
        if (nearR && !FHandles.Contains(rhNotRightSide))
            return dsSizeR;
        if (nearT && !FHandles.Contains(rhNotTopSide))
            return dsSizeT;
        if (nearB && !FHandles.Contains(rhNotBottomSide))
            return dsSizeB;
    }
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
        return dsMove;
    return dsNone;
}

bool TRubberbandLayer::DoHitTest(int32_t X, int32_t Y)
{
    // The hit area thus reaches past the rectangle by the handle's reach wherever a handle is
    // enabled, and the outer half of a handle can be pressed.
    return GetDragState(X, Y) != dsNone;
}

void TRubberbandLayer::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) {
        FDragState = GetDragState(X, Y);
        // The location and mouse position at the press stay fixed for the whole drag. Each move is
        // computed from them, so rounding and size limits do not add up, and bringing the mouse
        // back restores the frame.
        FOldLocation = Location();
        FDragStart = {X, Y};
    }
    TPositionedLayer::MouseDown(Button, Shift, X, Y);
}

void TRubberbandLayer::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (FDragState != dsNone) {
        float dx = float(X - FDragStart.X), dy = float(Y - FDragStart.Y);
        const TCustomImage32 *view = LayerCollection() ? LayerCollection()->Owner() : nullptr;
        // At ScaleX 2 a travel of 30 control pixels moves an edge by 15; an axis whose scale is
        // not positive keeps its travel undivided.
        if (Scaled() && view) {
            // The location is in bitmap pixels: the mouse travel is scaled down to them.
            if (view->ScaleX() > 0)
                dx /= view->ScaleX();
            if (view->ScaleY() > 0)
                dy /= view->ScaleY();
        }
        TFloatRect next = DraggedLocation(dx, dy);
        // Gets the proposed rectangle by reference before it is stored, so whatever DoResizing
        // leaves in it becomes the new location.
        DoResizing(FOldLocation, next, FDragState, Shift);
        SetLocation(next);
    }
    // OnMouseMove comes last and so finds the new location in place.
    TPositionedLayer::MouseMove(Shift, X, Y);
}

void TRubberbandLayer::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // Only the left button ends the drag, as only it starts one; OnMouseUp already sees the drag
    // finished.
    if (Button == mbLeft)
        FDragState = dsNone;
    TPositionedLayer::MouseUp(Button, Shift, X, Y);
}

void TRubberbandLayer::DoResizing(const TFloatRect &OldLocation, TFloatRect &NewLocation,
                                  TDragState DragState, TShiftState Shift)
{
    if (OnResizing)
        OnResizing(this, OldLocation, NewLocation, DragState, Shift);
}

// Builds the new rectangle from the one at the press: shift the dragged edges, enforce the
// smallest size, then restore the proportions if asked. DX and DY are the total travel since the
// press, in the units of the location.
TFloatRect TRubberbandLayer::DraggedLocation(float DX, float DY) const
{
    const TFloatRect o = FOldLocation;
    TFloatRect r = o;
    const TDragState s = FDragState;
    // A move shifts all four edges alike, so the size stays and neither the limits nor the
    // proportions apply.
    if (s == dsMove) {
        r.Left += DX;
        r.Right += DX;
        r.Top += DY;
        r.Bottom += DY;
        return r;
    }
    // A corner belongs to two edges, so it sets one horizontal and one vertical flag; a side sets
    // just one flag.
    const bool left = s == dsSizeL || s == dsSizeTL || s == dsSizeBL;
    const bool right = s == dsSizeR || s == dsSizeTR || s == dsSizeBR;
    const bool top = s == dsSizeT || s == dsSizeTL || s == dsSizeTR;
    const bool bottom = s == dsSizeB || s == dsSizeBL || s == dsSizeBR;
    if (left)
        r.Left += DX;
    if (right)
        r.Right += DX;
    if (top)
        r.Top += DY;
    if (bottom)
        r.Bottom += DY;
    // An edge never passes the opposite one: the frame keeps its smallest size instead.
    if (r.Width() < FMinWidth) {
        // With a frame of 100..200 and a smallest width of 10, dragging the left edge by 150 would
        // put it at 250; it stops at 190.
        if (left)
            r.Left = r.Right - FMinWidth;
        else
            r.Right = r.Left + FMinWidth;
    }
    if (r.Height() < FMinHeight) {
        if (top)
            r.Top = r.Bottom - FMinHeight;
        else
            r.Bottom = r.Top + FMinHeight;
    }
    if (FOptions.Contains(roProportional) && o.Width() > 0 && o.Height() > 0) {
        // The ratio comes from the rectangle at the press, so it does not drift during the drag;
        // the check above keeps the divisions off zero.
        const float aspect = o.Width() / o.Height();
        float w = r.Width(), h = r.Height();
        // A side drag derives the other dimension from the one dragged. A corner drag follows the
        // axis that grew more in proportion: 200×100 pulled to 300×120 compares 1.5 with 1.2,
        // keeps the width and becomes 300×150.
        if ((left || right) && !(top || bottom))
            h = w / aspect;
        else if ((top || bottom) && !(left || right))
            w = h * aspect;
        else if (w / o.Width() >= h / o.Height())
            h = w / aspect;
        else
            w = h * aspect;
        // The corner or edge opposite the dragged one stays put.
        if (left)
            r.Left = r.Right - w;
        else
            r.Right = r.Left + w;
        // A drag of the left or right side alone takes the second branch: the top stays and the
        // height changes at the bottom.
        if (top)
            r.Top = r.Bottom - h;
        else
            r.Bottom = r.Top + h;
    }
    return r;
}

void TRubberbandLayer::Paint(TBitmap32 &Buffer)
{
    const TRect r = MakeRect(GetAdjustedLocation());
    if (FHandles.Contains(rhFrame)) {
        if (FFrameStipple.empty()) {
            Buffer.FrameRectS(r, clBlack32);
        } else {
            // FrameRectTSP receives only the corners, so the pattern, its step and its starting
            // counter are set on the buffer beforehand.
            Buffer.SetStipple(FFrameStipple);
            Buffer.SetStippleStep(FFrameStippleStep);
            Buffer.SetStippleCounter(FFrameStippleCounter);
            Buffer.FrameRectTSP(r.Left, r.Top, r.Right, r.Bottom);
        }
    }
    const auto handle = [&](int32_t x, int32_t y) {
        // The square is 2 * FHandleSize + 1 pixels wide, centred on the point: size 3 at x = 50
        // covers 47 to 53, the right bound 54 being exclusive.
        const TRect h = Rect(x - FHandleSize, y - FHandleSize, x + FHandleSize + 1, y + FHandleSize + 1);
        Buffer.FillRectTS(h, FHandleFill);
        Buffer.FrameRectTS(h, FHandleFrame);
    };
    // Handles sit on the frame line, which is the last pixel inside the rectangle.
    const int32_t l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
    // The middles are taken between the first and last pixels inside: for 0..101 the last is 100
    // and the middle 50.
    const int32_t cx = (l + rr) / 2, cy = (t + b) / 2;
    if (FHandles.Contains(rhCorners)) {
        if (!FHandles.Contains(rhNotTLCorner))
            handle(l, t);
        if (!FHandles.Contains(rhNotTRCorner))
            handle(rr, t);
        if (!FHandles.Contains(rhNotBLCorner))
            handle(l, b);
        if (!FHandles.Contains(rhNotBRCorner))
            handle(rr, b);
    }
    if (FHandles.Contains(rhSides)) {
        if (!FHandles.Contains(rhNotTopSide))
            handle(cx, t);
        if (!FHandles.Contains(rhNotLeftSide))
            handle(l, cy);
        if (!FHandles.Contains(rhNotRightSide))
            handle(rr, cy);
        if (!FHandles.Contains(rhNotBottomSide))
            handle(cx, b);
    }
    // The centre handle is only drawn; GetDragState has no case for it, and a press there normally
    // moves the frame like the rest of the inside.
    if (FHandles.Contains(rhCenter))
        handle(cx, cy);
    // The OnPaint handler runs last and draws over the frame and handles.
    TPositionedLayer::Paint(Buffer);
}
