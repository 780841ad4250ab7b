/*
 * Shows a bitmap and its layers through a back buffer. Changes end in Changed, which marks the
 * buffer stale and asks for a repaint, or only notes the change inside an update bracket. Paint
 * then runs the stages into the buffer if it is stale or of the wrong size, and draws it. Position
 * and scale are not stored: Placement works them out on each call, and both the drawing and the
 * coordinate conversions rest on it.
 */
#include "platform/views/Image32.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/views/Layers.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

// ---- TPaintStages

TPaintStage &TPaintStages::Items(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("Paint stage index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)];
}

const TPaintStage &TPaintStages::Items(int32_t Index) const
{
    return const_cast<TPaintStages *>(this)->Items(Index);
}

// The returned reference points into the vector, so a later Add, Delete or Clear can leave it
// dangling.
TPaintStage &TPaintStages::Add(uint32_t Stage, uint32_t Parameter)
{
    FItems.push_back({Stage, Parameter});
    Changed();
    return FItems.back();
}

void TPaintStages::Delete(int32_t Index)
{
    // Called for its range check alone: a bad index throws before anything is erased.
    Items(Index);
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TPaintStages::Clear()
{
    FItems.clear();
    Changed();
}

void TPaintStages::Changed()
{
    if (FOnChange)
        FOnChange();
}

// ---- TCustomImage32

TCustomImage32::TCustomImage32(TComponent *AOwner)
    : TCustomControl(AOwner), FBitmap(std::make_unique<TBitmap32>()), FBuffer(std::make_unique<TBitmap32>()),
      FPaintStages([this] { Changed(); })
{
    FLayers = std::make_unique<TLayerCollection>(this);
    FBitmap->OnChange = [this](TBitmap32 *) { BitmapChanged(); };
    // Stages are set before the change callback can reach a half-made view.
    ++FUpdateCount;
    FPaintStages.Add(PST_CLEAR_BACKGND);
    FPaintStages.Add(PST_DRAW_BITMAP);
    FPaintStages.Add(PST_DRAW_LAYERS);
    --FUpdateCount;
    // The three Adds above have set this flag; left on, a caller's first empty update bracket
    // would repaint.
    FChangedInUpdate = false;
    // The buffer covers the whole client area, so Qt need not fill the background first.
    FWidget->setAttribute(Qt::WA_OpaquePaintEvent);
    FWidget->setMouseTracking(true);
}

TCustomImage32::~TCustomImage32()
{
    // Layers going now must not repaint a view that is going too.
    ++FUpdateCount;
    FLayers->Clear();
    // The bitmap is destroyed after this body has run, so its callback must no longer lead back
    // into the view.
    FBitmap->OnChange = nullptr;
}

void TCustomImage32::SetBitmap(const TBitmap32 &Value)
{
    FBitmap->Assign(Value);
    BitmapChanged();
}

void TCustomImage32::SetScaleMode(TScaleMode Value)
{
    if (FScaleMode == Value)
        return;
    // Goes on through BitmapChanged, since a switch to smResize has to give the control the
    // bitmap's size.
    FScaleMode = Value;
    BitmapChanged();
}

void TCustomImage32::SetScale(float Value)
{
    // Written as a negation so that NaN is refused as well: NaN > 0 is false.
    if (!(Value > 0) || Value == FScale)
        return;
    FScale = Value;
    PlacementChanged();
    Changed();
    if (OnScaleChange)
        OnScaleChange(this);
}

void TCustomImage32::SetBitmapAlign(TBitmapAlign Value)
{
    if (FBitmapAlign == Value)
        return;
    FBitmapAlign = Value;
    PlacementChanged();
    Changed();
}

void TCustomImage32::SetOffsetHorz(float Value)
{
    if (FOffsetHorz == Value)
        return;
    FOffsetHorz = Value;
    Changed();
}

void TCustomImage32::SetOffsetVert(float Value)
{
    if (FOffsetVert == Value)
        return;
    FOffsetVert = Value;
    Changed();
}

void TCustomImage32::EndUpdate()
{
    // A surplus EndUpdate is ignored, so the count cannot go negative and unbalance later
    // brackets.
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        Changed();
    }
}

void TCustomImage32::Changed()
{
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    // Nothing is rendered here, so several changes before the next paint cost one rendering.
    FBufferValid = false;
    Invalidate();
}

void TCustomImage32::BitmapChanged()
{
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (FScaleMode == smResize && !FBitmap->Empty() &&
        (Width() != FBitmap->Width() || Height() != FBitmap->Height()))
        SetBounds(Left(), Top(), FBitmap->Width(), FBitmap->Height());
    const TSize size{FBitmap->Width(), FBitmap->Height()};
    // Edits that keep the bitmap's size stop here, so derived views are not told of a new
    // placement for mere pixel changes.
    if (size.cx != FLastBitmapSize.cx || size.cy != FLastBitmapSize.cy) {
        FLastBitmapSize = size;
        PlacementChanged();
    }
    Changed();
}

TRect TCustomImage32::GetViewportRect() const
{
    return ClientRect();
}

TPoint TCustomImage32::BitmapOrigin(int32_t W, int32_t H, const TRect &Viewport) const
{
    switch (FBitmapAlign) {
    // A bitmap larger than the viewport gets a negative offset and is cropped on both sides: 105
    // wide in a viewport of 100 starts at -5 / 2 = -2.
    case baCenter:
        // Halves toward zero, so an odd spare pixel goes right and down.
        return {Viewport.Left + (Viewport.Width() - W) / 2, Viewport.Top + (Viewport.Height() - H) / 2};
    case baCustom:
        return {Viewport.Left + int32_t(std::lround(FOffsetHorz)),
                Viewport.Top + int32_t(std::lround(FOffsetVert))};
    default:
        return Viewport.TopLeft();
    }
}

// Derives scale first, then the rounded size, then the origin, because the alignment needs the
// scaled size. A 400 x 200 bitmap in a 200 x 200 viewport has fit = min(0.5, 1) = 0.5, so
// smOptimal shows it as 200 x 100.
TCustomImage32::TPlacement TCustomImage32::Placement() const
{
    TPlacement p;
    const int32_t bw = FBitmap->Width(), bh = FBitmap->Height();
    const TRect view = GetViewportRect();
    // An empty bitmap yields an empty rectangle at the viewport's corner with scale 1, and the
    // divisions below are never reached with zero.
    if (bw <= 0 || bh <= 0) {
        p.Rect = {view.Left, view.Top, view.Left, view.Top};
        return p;
    }
    const float vw = float(std::max(0, view.Width())), vh = float(std::max(0, view.Height()));
    const float fit = std::min(vw / float(bw), vh / float(bh));
    switch (FScaleMode) {
    case smStretch:
        p.ScaleX = vw / float(bw);
        p.ScaleY = vh / float(bh);
        break;
    case smScale:
        p.ScaleX = p.ScaleY = FScale;
        break;
    // Only ever shrinks: a 100 x 50 bitmap in a 200 x 200 viewport stays at scale 1 here, while
    // smOptimalScaled doubles it.
    case smOptimal:
        if (float(bw) > vw || float(bh) > vh)
            p.ScaleX = p.ScaleY = fit;
        break;
    case smOptimalScaled:
        p.ScaleX = p.ScaleY = fit;
        break;
    default:
        break;
    }
    const int32_t w = int32_t(std::lround(double(bw) * p.ScaleX));
    const int32_t h = int32_t(std::lround(double(bh) * p.ScaleY));
    const TPoint origin = BitmapOrigin(w, h, view);
    p.Rect = Bounds(origin.X, origin.Y, w, h);
    return p;
}

TRect TCustomImage32::GetBitmapRect() const
{
    return Placement().Rect;
}

TSize TCustomImage32::GetBitmapSize() const
{
    const TRect r = Placement().Rect;
    return {r.Width(), r.Height()};
}

float TCustomImage32::ScaleX() const
{
    return Placement().ScaleX;
}

float TCustomImage32::ScaleY() const
{
    return Placement().ScaleY;
}

TFloatPoint TCustomImage32::ControlToBitmap(const TFloatPoint &P) const
{
    const TPlacement p = Placement();
    // The stretched and fitted modes give scale 0 when the viewport has no width or height; that
    // must not become a divisor.
    if (p.ScaleX <= 0 || p.ScaleY <= 0)
        return {0, 0};
    return {(P.X - float(p.Rect.Left)) / p.ScaleX, (P.Y - float(p.Rect.Top)) / p.ScaleY};
}

TFloatPoint TCustomImage32::BitmapToControl(const TFloatPoint &P) const
{
    const TPlacement p = Placement();
    return {float(p.Rect.Left) + P.X * p.ScaleX, float(p.Rect.Top) + P.Y * p.ScaleY};
}

TPoint TCustomImage32::ControlToBitmap(const TPoint &P) const
{
    // Half a pixel is added to measure from the centre. At scale 2 with the bitmap at 0, control
    // pixel 3 gives 3.5 / 2 = 1.75, so bitmap pixel 1. Floor rather than a cast makes the pixel
    // just left of the bitmap -1 instead of 0.
    const TFloatPoint f = ControlToBitmap(TFloatPoint{float(P.X) + 0.5f, float(P.Y) + 0.5f});
    return {int32_t(std::floor(f.X)), int32_t(std::floor(f.Y))};
}

TPoint TCustomImage32::BitmapToControl(const TPoint &P) const
{
    const TFloatPoint f = BitmapToControl(TFloatPoint{float(P.X) + 0.5f, float(P.Y) + 0.5f});
    return {int32_t(std::floor(f.X)), int32_t(std::floor(f.Y))};
}

void TCustomImage32::DoPaintBuffer()
{
    TBitmap32 &buf = *FBuffer;
    if (buf.Width() != ClientWidth() || buf.Height() != ClientHeight())
        buf.SetSize(ClientWidth(), ClientHeight());
    // With no client area no stage runs, so OnPaintStage is not called either.
    if (buf.Empty())
        return;
    const TColor32 back = Color32(ColorToRGB(Color()));
    for (int32_t i = 0; i < FPaintStages.Count(); ++i) {
        switch (FPaintStages.Items(i).Stage) {
        case PST_CUSTOM:
            // The handler receives the stage's index in the list, not its Parameter; it can look
            // that up through PaintStages.
            if (OnPaintStage)
                OnPaintStage(this, &buf, uint32_t(i));
            break;
        case PST_CLEAR_BUFFER:
        case PST_CLEAR_BACKGND:
            buf.Clear(back);
            break;
        case PST_DRAW_BITMAP:
            if (!FBitmap->Empty())
                buf.Draw(GetBitmapRect(), FBitmap->BoundsRect(), *FBitmap);
            break;
        case PST_DRAW_LAYERS:
            FLayers->Paint(buf);
            break;
        default:
            break;
        }
    }
}

void TCustomImage32::DoPaintGDIOverlay()
{
    if (OnGDIOverlay)
        OnGDIOverlay(this);
}

void TCustomImage32::Paint()
{
    if (!FBufferValid || FBuffer->Width() != ClientWidth() || FBuffer->Height() != ClientHeight()) {
        DoPaintBuffer();
        // The window shows the buffer as the screen would: opaque, unless the form shows alpha.
        const TCustomForm *form = ParentForm();
        FOpaqueBuffer = !(form && form->Translucent());
        // Stages may leave any alpha behind, so it is overwritten only after all of them have run.
        if (FOpaqueBuffer)
            FBuffer->ResetAlpha(0xFF);
        // Set last: if a stage throws, the buffer stays stale and the next paint renders it again.
        FBufferValid = true;
    }
    if (!FBuffer->Empty()) {
        // A view over the buffer's own pixels; an opaque buffer blits as plain RGB.
        const TBitmap32 &buf = *FBuffer;
        // This QImage constructor copies no pixels, so the frame is valid only while the buffer
        // keeps its memory. The stride of width times 4 relies on rows without padding.
        const QImage frame(reinterpret_cast<const uchar *>(buf.Bits()), buf.Width(), buf.Height(),
                           buf.Width() * 4, FOpaqueBuffer ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        Canvas()->Draw(0, 0, frame);
    }
    DoPaintGDIOverlay();
}

void TCustomImage32::Resize()
{
    PlacementChanged();
    FBufferValid = false;
    TCustomControl::Resize();
}

void TCustomImage32::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // Layers see the mouse before the handler does, and the handler is called even when no layer
    // took it.
    TCustomLayer *layer = FLayers->MouseDown(Button, Shift, X, Y);
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y, layer);
}

void TCustomImage32::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomLayer *layer = FLayers->MouseMove(Shift, X, Y);
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y, layer);
}

void TCustomImage32::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomLayer *layer = FLayers->MouseUp(Button, Shift, X, Y);
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y, layer);
}
