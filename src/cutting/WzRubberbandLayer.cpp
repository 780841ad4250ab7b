/*
 * Decides which presses the selection frame takes and draws its shade, frame and markers. Crop
 * mode switches both: hit testing then yields to lower layers instead of following the child
 * layer, and painting darkens the surroundings and leaves the handles to the base class.
 */
#include "src/cutting/WzRubberbandLayer.h"

#include "platform/gr32/Bitmap32.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"

#include <cmath>

namespace
{

constexpr TColor32 OutsideShade = 0x77000000;

} // namespace

TWzRubberbandLayer::TWzRubberbandLayer(TLayerCollection *ALayerCollection)
    : TRubberbandLayer(ALayerCollection), FMarker(std::make_unique<TBitmap32>())
{
    LoadPictureToBitmap32(FMarker.get(), ProgramFolder + QStringLiteral("Data/Marker1.png"), -1, -1);
    FMarker->SetDrawMode(dmBlend);
}

TWzRubberbandLayer::~TWzRubberbandLayer() = default;

bool TWzRubberbandLayer::LayerBelowHit(int32_t From, int32_t To, int32_t X, int32_t Y) const
{
    // Walks downwards from the upper index; a range with From below To is empty and gives false.
    for (int32_t i = From; i >= To; --i) {
        TCustomLayer *layer = LayerCollection()->Items(i);
        if (layer->HitTest(X, Y))
            return true;
    }
    return false;
}

bool TWzRubberbandLayer::DoHitTest(int32_t X, int32_t Y)
{
    const bool base = TRubberbandLayer::DoHitTest(X, Y);
    if (!LayerCollection())
        return base;
    const bool inside = GetDragState(X, Y) == dsMove;
    const int32_t self = Index();
    // Outside crop mode a frame with a child takes an inside press only where the child itself is
    // hit.
    if (!FCropMode && ChildLayer() && inside) {
        if (!base || !ChildLayer()->HitTest(X, Y))
            return false;
        // A layer between the child and the frame covers the child there.
        const int32_t child = ChildLayer()->Index();
        // With the child at index 2 and the frame at 5, layers 4 and 3 are tested. A child
        // directly below the frame, above it or without an index leaves nothing to test.
        return !(child >= 0 && child + 1 <= self - 1 && LayerBelowHit(self - 1, child + 1, X, Y));
    }
    // In crop mode the frame takes an inside press unless some lower layer, down to index 0, is
    // hit there.
    if (FCropMode && inside)
        return !LayerBelowHit(self - 1, 0, X, Y);
    return base;
}

void TWzRubberbandLayer::Paint(TBitmap32 &Buffer)
{
    const TFloatRect f = GetAdjustedLocation();
    const int32_t l = int32_t(std::nearbyint(f.Left)), t = int32_t(std::nearbyint(f.Top));
    const int32_t r = int32_t(std::nearbyint(f.Right)), b = int32_t(std::nearbyint(f.Bottom));
    const int32_t w = Buffer.Width(), h = Buffer.Height();
    if (FMarker->Empty() || FCropMode) {
        if (FCropMode) {
            // The side bands run only from t to b, because the shade is translucent and
            // overlapping bands would darken the corners twice.
            Buffer.FillRectTS(0, 0, w, t, OutsideShade);
            Buffer.FillRectTS(0, b, w, h, OutsideShade);
            Buffer.FillRectTS(0, t, l, b, OutsideShade);
            Buffer.FillRectTS(r, t, w, b, OutsideShade);
        }
        TRubberbandLayer::Paint(Buffer);
        return;
    }
    const TRBHandles handles = Handles();
    // The base painting comes first so that the markers lie on top of it.
    if (handles.Contains(rhFrame))
        TRubberbandLayer::Paint(Buffer);
    const auto marker = [&](int32_t x, int32_t y) {
        // Centres the marker on the point: a 15-pixel-wide one at x = 100 starts at 93.
        Buffer.Draw(x - FMarker->Width() / 2, y - FMarker->Height() / 2, *FMarker);
    };
    if (handles.Contains(rhCorners)) {
        if (!handles.Contains(rhNotTLCorner))
            marker(l, t);
        if (!handles.Contains(rhNotTRCorner))
            marker(r, t);
        if (!handles.Contains(rhNotBLCorner))
            marker(l, b);
        if (!handles.Contains(rhNotBRCorner))
            marker(r, b);
    }
    if (handles.Contains(rhSides)) {
        if (!handles.Contains(rhNotTopSide))
            marker((l + r) / 2, t);
        if (!handles.Contains(rhNotLeftSide))
            marker(l, (t + b) / 2);
        if (!handles.Contains(rhNotRightSide))
            marker(r, (t + b) / 2);
        if (!handles.Contains(rhNotBottomSide))
            marker((l + r) / 2, b);
    }
}
