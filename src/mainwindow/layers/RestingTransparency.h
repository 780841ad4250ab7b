#pragma once
// The preview's pass fades each layer for the present time by setting its transparency; what the
// project keeps is the resting transparency in the layer's track record. While this guard lives the
// layers on tracks hold their resting values, so that what is written does not depend on when the
// pass last ran; the shown values come back at its end. It holds the layer lock all the while: the
// pass and the layers' players change nothing (a video layer's picture above all) that is being
// written.
#include <mutex>
#include <utility>
#include <vector>

class TTimeLineModel;
class TVyqLayer;

class TRestingTransparency
{
public:
    // Layers is the lock the preview's pass holds while it sets layer values.
    TRestingTransparency(const TTimeLineModel &TimeLine, std::mutex &Layers);
    ~TRestingTransparency();
    TRestingTransparency(const TRestingTransparency &) = delete;
    TRestingTransparency &operator=(const TRestingTransparency &) = delete;

private:
    struct TShown {
        TVyqLayer *Layer;
        float Shown;
        float Resting;
    };
    std::unique_lock<std::mutex> FLayers;
    std::vector<TShown> FChanged;
};
