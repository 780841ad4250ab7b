#pragma once
// The layers parameters snapshot: a compact element-only XML text of every layer of the preview
// document (identity, kind, transparency, angle, place, text look, picture source, shadow and
// outline, video timing). The project keeps the latest one and the undo history one per step;
// reading it makes the document match and binds the timeline's layer tracks to the layers again.
#include <QString>
#include <functional>

class TTimeLineModel;
class TVideoLayerTrack;
class TVyqImage;
class TVyqLayer;
class TVyqPage;
class TVyqProjectView;

// Decodes the frame at the image's current video time into the image's bitmap, with the track's
// crop and colour settings. The window gives it: it knows whether the preview plays, and holds the
// layer-update lock around the decoding.
using TVideoLayerFrameDecoder = std::function<void(TVyqImage &Image, TVideoLayerTrack &Track)>;

// The snapshot of View's layers, pages in order and each page's layers in z-order; empty when the
// timeline has neither a layer track nor a video-layer track. Doubles are written with the decimal
// separator of the user's locale (FormatSettings); readers take "." and ",". Locations (and outline
// sizes not in percent) are fractions of the page inside its border, written and read alike.
QString GetVYQParamsLayers(TVyqProjectView &View, const TTimeLineModel &TimeLine);

// The element of one layer in GetVYQParamsLayers' text, as it is written there: Number counts the
// document's layers from 1, pages in order; Page holds the layer.
QString VYQParamsLayerText(TVyqLayer &Layer, int64_t Number, const TVyqPage &Page);
// The name of that element.
QString VYQParamsLayerName(int64_t Number);

// Makes View match the snapshot: layers found by ID are updated, missing ones are created on the
// first page, layers whose ID the snapshot lacks are deleted, and the first page's order follows the
// snapshot. Then every record of the layer tracks is bound to its layer again. An empty text clears
// the document; a non-empty text that is not a snapshot changes nothing and answers false (logged).
// A record whose ID has no layer is logged and raises EAssertionFailed "Layer not found"; no record
// is left pointing at a freed layer. DecodeFrame, when given, makes the first frame of a video
// picture re-created here whose track is a video-layer track.
bool LoadVyqParamsLayersFromString(TVyqProjectView &View, TTimeLineModel &TimeLine, const QString &Text,
                                   const TVideoLayerFrameDecoder &DecodeFrame = {});
