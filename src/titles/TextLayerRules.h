#pragma once
// How the text page's controls read and write a text layer: slider positions from the layer's
// values and back, the stroke kept relative to the text height, the default and the reset soft
// shadow, the data lines and the box kept inside its page.
#include "platform/gr32/GR32.h"

#include <QString>
#include <cstdint>

class TVyqEffectShadow;
class TVyqEffectConture;
class TVyqLayer;
class TVyqLayerText;

// The text height of a font size box value (TextFontSizeBoxValue gives the box's value): the page
// height in document units and the view's vertical scale.
float HeightFromFontSize(int32_t Size, float PageHeight, float ScaleY);

// The stroke thickness slider (maximum Max, T its Tag but at least 1) and a relative width.
int32_t StrokePosition(float Width, bool Relative, int32_t Max, int32_t Tag);
float StrokeWidthFromPosition(int32_t Position, int32_t Max, int32_t Tag);
// An absolute stroke becomes relative to the text height (a zero height keeps the width); false
// when it already was.
bool MakeStrokeRelative(TVyqLayerText &Layer);

// The layer's first shadow and first contour effect, none without one.
TVyqEffectShadow *FirstShadow(const TVyqLayer &Layer);
TVyqEffectConture *FirstConture(const TVyqLayer &Layer);
// The soft shadow of a new text: relative, offset (0.05, 0.05), its length as size, smoothness 0.04.
void SetSoftShadow(TVyqEffectShadow &Shadow);
// A relative shadow larger than the size slider's maximum allows becomes the soft shadow; false
// when it was left.
bool ResetOversizedShadow(TVyqEffectShadow &Shadow, int32_t SizeMax);

// The four shadow sliders (Max: the smoothness slider's maximum) and back.
struct TShadowPositions {
    int32_t Smooth = 0;
    int32_t Angle = 0;
    int32_t Size = 0;
    int32_t Transparent = 0;
};
TShadowPositions ShadowPositions(const TVyqEffectShadow &Shadow, int32_t SmoothMax);
void PositionsToShadow(const TShadowPositions &Positions, int32_t SmoothMax, TVyqEffectShadow &Shadow);

// The layer's data text with every line ended by a line break; "0x1" when it has no line.
QString LayerDataLines(const QString &Data);

// Location kept inside Page with its aspect: sides beyond the page are pulled in and the other
// dimension shrinks about the centre. Unchanged when it lies inside or has no height.
TFloatRect KeepLocationInPage(TFloatRect Location, const TFloatRect &Page);
