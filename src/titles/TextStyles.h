#pragma once
// Text style files (".tdat"): a small INI file fixing the look of a text layer: font, fill (solid,
// gradient, texture), style bits, shadow, contour and the proportions of the text box. The program
// reads them and never writes them.
#include <QString>

class TVyqLayerText;

// Applies the style at Path to Layer inside the layer's update bracket. Keys that are missing keep
// the layer's value (the fill mode, the style bits and the texture file fall back to solid, off and
// none); unreadable numbers do the same. The box keeps its height and centre and takes the width
// the style's proportions give the layer's own text. A missing "Shadow" or "Stroke" section
// switches that part off; a layer without a shadow effect skips the shadow keys. A texture file
// that does not exist but does under ProgramFolder is taken from there. False, with the layer
// untouched, when Path is empty or names no file, or when the style's look equals the layer's.
bool ApplyTextStyleToLayer(TVyqLayerText &Layer, const QString &Path, const QString &ProgramFolder);
