#pragma once
// One layer of the graphics library as a group of child elements of a clipboard stream: identity,
// opacity, angle, kind, picture source, shadow and contour, the text layer's font, fill, gradient,
// stroke and text, the location and, for a video picture, its timing and a preview bitmap.
class TElementDocXML;
class TProjectStream;
class TVyqLayer;

// The layer kinds a record names in "LayerType".
enum : int { LayerTypeText = 1, LayerTypePicture = 2, LayerTypeVideo = 3 };

// Writes the record of Layer as children of Element. Errors of the video preview are swallowed.
void WriteVyqLayerParams(TProjectStream &Stream, TElementDocXML *Element, TVyqLayer *Layer);
// Applies the record in Element to Layer (created by the caller with the class of "LayerType");
// missing keys keep the layer's values.
void ReadVyqLayerParams(TProjectStream &Stream, TElementDocXML *Element, TVyqLayer *Layer);
