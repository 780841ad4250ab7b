#pragma once
// How the editors of a video layer's effects get its preview drawn again after they stored the
// layer's stack: the request is picked up off the main thread, which loads the stored stack into
// the layer's player and redraws the frame it shows, without opening the video again.
class TLayerEffectsRefresh
{
public:
    virtual ~TLayerEffectsRefresh() = default;
    // The selected video layer's stored effects changed.
    virtual void RefreshSelectedLayerEffects() = 0;
};
