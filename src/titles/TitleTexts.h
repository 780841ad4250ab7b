#pragma once
// The texts of a title template offered for replacing before the title is added: which layers, how
// a one-line box's text gets its line breaks back, and how a longer text is kept on the page.
#include "platform/gr32/GR32.h"

#include <QString>
#include <vector>

class TVyqLayerText;
class TVyqView;

// Text without leading and trailing blanks and control characters.
QString TrimTitleText(const QString &Text);

// The document's text layers, page by page in layer order. Unless MultiLine, each layer's text is
// trimmed as it is taken.
std::vector<TVyqLayerText *> CollectTitleTextLayers(TVyqView &View, bool MultiLine);

// Typed, from a one-line box that showed Old with its line breaks as blanks, with the breaks put
// back: the first blanks from the left become CR LF until it has as many lines as Old.
QString RestoreTitleLineBreaks(const QString &Old, const QString &Typed);

// R kept inside Page: a side beyond the page is clamped and the other dimension shrunk around its
// centre to keep R's proportions, left and right first, then top and bottom. A rectangle of no
// height is left as it is.
TFloatRect FitTitleRectIntoPage(const TFloatRect &R, const TFloatRect &Page);

// Writes Text into the layer (proportions kept while the text changes), then keeps the layer on a
// page of PageSize: a layer of no size first takes its default place. A text written in a box (the
// smallest other layer of its page that held it) stays in it at the margin it had from the side it
// stood nearer, shrunk in proportion where it would not fit with that margin on both sides.
void ReplaceTitleLayerText(TVyqLayerText &Layer, const QString &Text, TFloatPoint PageSize);
