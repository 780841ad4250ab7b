#pragma once
// Layer tracks name their layers by ID; after every rebuild of the preview document the records are
// pointed at the new layer objects.
class TTimeLineModel;
class TVyqProjectView;

// Clears the layer of every record of the layer and video-layer tracks, then, when the document's
// first page holds a layer, binds each record to the layer of its ID. A record whose ID has no
// layer is logged under Routine and raises EAssertionFailed "Layer not found"; it and the records
// after it stay cleared.
void BindLayerTracks(TVyqProjectView &View, TTimeLineModel &TimeLine, const char *Routine);
