#pragma once
// The censorship editor's own drawing of its working copy's areas onto the preview picture (the
// film is censored by TCensors::DrawCensure instead).
#include <cstdint>

class TBitmap32;
class TCensors;
struct TSize;

// The mosaic's block width for an area Width pixels wide: Pixelization, grown while it divides
// Width - 1, so the last column never makes a block of its own. Only the width counts, whatever
// the layer's rotation: the preview picture is already turned.
int32_t CensorMosaicBlockWidth(int32_t Pixelization, int32_t Width);

// The size a blur area of W x H is shrunk to before blurring: by half the radius (2 for a radius
// up to 3), at least 20 each way, so the blur grows with the area.
TSize CensorBlurShrinkSize(int32_t W, int32_t H, int32_t BlurRadius);

// Bitmap's alpha is lowered to the mask's blue byte where that is smaller; pixels outside the
// mask keep theirs.
void ApplyEllipseMask(TBitmap32 &Bitmap, const TBitmap32 &Mask);

// Draws every visible area of Censors at TimeMs onto Target in place, later areas over earlier
// ones. FrameDurationUs is the source's frame duration. Never raises: on an error the areas drawn
// so far stay.
void DrawCensorAreas(TBitmap32 &Target, int64_t TimeMs, const TCensors &Censors, int32_t FrameDurationUs);

// The same through a copy that then replaces Picture.
void ApplyCensorAreasToBitmap(TBitmap32 &Picture, int64_t TimeMs, const TCensors &Censors,
                              int32_t FrameDurationUs);
