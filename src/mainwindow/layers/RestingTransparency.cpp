/*
 * Swaps in the resting transparency of the layers on the picture and video tracks and puts the
 * shown values back afterwards. The constructor notes each layer whose two values differ, and the
 * destructor works through those notes. They hold bare layer pointers, so a noted layer must
 * outlive the guard.
 */
#include "src/mainwindow/layers/RestingTransparency.h"

#include "src/graphics/VyqLayer.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

// A plain store, as the pass makes it: no undo note and no new rendering.
void Store(TVyqLayer &Layer, float Value)
{
    Layer.FastChangeTransparent = true;
    Layer.SetTransparent(Value);
    Layer.FastChangeTransparent = false;
}

} // namespace

// The lock is taken before the walk and, being a member, released after the destructor's body, so
// both swaps happen under it. A thread that already holds this mutex must not build the guard.
TRestingTransparency::TRestingTransparency(const TTimeLineModel &TimeLine, std::mutex &Layers)
    : FLayers(Layers)
{
    for (TlayersList *list : {TimeLine.LayersList(), TimeLine.VideoLayersList()}) {
        for (int32_t i = 0; list != nullptr && i < list->Count(); ++i) {
            TLayerTrack *track = list->GetLayer(i);
            for (int64_t j = 0; track != nullptr && j < track->VyqCount(); ++j) {
                const TVyqRec *rec = track->GetVyqRecFromIndex(j);
                TVyqLayer *layer = rec != nullptr ? rec->VyqLayer : nullptr;
                if (layer == nullptr)
                    continue;
                const float resting = float(rec->Transparent);
                if (layer->Transparent() == resting)
                    continue;
                FChanged.push_back({layer, layer->Transparent(), resting});
                Store(*layer, resting);
            }
        }
    }
}

TRestingTransparency::~TRestingTransparency()
{
    // A value set meanwhile is newer than the one kept here.
    for (const TShown &s : FChanged)
        if (s.Layer->Transparent() == s.Resting)
            Store(*s.Layer, s.Shown);
}
