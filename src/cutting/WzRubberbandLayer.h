#pragma once
// The selection frame the clip windows put over a picture: a rubber band that draws a marker
// picture on its handles, darkens everything outside itself in crop mode, and leaves presses inside
// itself to the layers it lies over when they are hit there.
#include "platform/views/Layers.h"

#include <memory>

class TBitmap32;

class TWzRubberbandLayer : public TRubberbandLayer
{
public:
    explicit TWzRubberbandLayer(TLayerCollection *ALayerCollection);
    ~TWzRubberbandLayer() override;

    // Switching it neither repaints nor notifies.
    bool CropMode() const { return FCropMode; }
    void SetCropMode(bool Value) { FCropMode = Value; }
    // Empty when "Data/Marker1.png" could not be read: the plain handles are drawn then.
    const TBitmap32 &Marker() const { return *FMarker; }

    void Paint(TBitmap32 &Buffer) override;

protected:
    bool DoHitTest(int32_t X, int32_t Y) override;
    // For frames that draw a picture of their own at the handles.
    TBitmap32 &MarkerPicture() { return *FMarker; }

private:
    // Whether a layer from index From down to To (inclusive, From >= To) takes the point.
    bool LayerBelowHit(int32_t From, int32_t To, int32_t X, int32_t Y) const;

    std::unique_ptr<TBitmap32> FMarker;
    bool FCropMode = false;
};
