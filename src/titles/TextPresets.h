#pragma once
// The rules of the add-text browser that need no window: the order of the presets, the style file
// beside a preset picture, the move that starts a drag and where a dropped box lands on the page.
#include "platform/gr32/GR32.h"

#include <QString>
#include <cstdint>

class TActionsNewTextStyles;

// Sort order of two presets by name: names of the sort list first, by their place in it; the rest
// after them, and names of one place, in natural order. Negative, 0 or positive.
int32_t CompareTextPresetNames(const QString &A, const QString &B, const TActionsNewTextStyles *Marks);

// The style file of a preset picture: its path with the extension ".tdat"; empty for an empty path.
QString TextStyleFileOf(const QString &PicturePath);

// A drag of a text preset starts once the pointer leaves the square of 3 pixels around the press.
bool TextPresetDragStarts(const TPoint &Press, int32_t X, int32_t Y);

// The box of a drop on the preview in page units: the control point and size divided by the view's
// scale (a scale of 0 leaves them alone). False when the box lies wholly outside the page.
bool TextDropBoxOnPage(const TFloatPoint &ControlPoint, const TFloatPoint &BoxSize,
                       const TFloatPoint &ViewScale, const TFloatPoint &PageSize, TFloatRect &PageBox);
