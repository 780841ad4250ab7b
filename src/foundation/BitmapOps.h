#pragma once
// Shared TBitmap32 routines: resizing, conversions to and from the picture library's bitmap,
// brightness/contrast/saturation, the inked extent of a text and a crop in fractions.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>

#include <cstdint>
#include <memory>

class TBitmap32;
class TIEBitmap;
class TFont;
class TBitmap;
class TPngImage;

// Resizes in place with a linear resampler; with KeepAspect to the largest size of the bitmap's
// proportions inside W x H, centred, the edges rounded half to even (375x500 into 400x300 gives
// 224x300). Alpha is cleared before the picture is drawn back. False only for a null bitmap.
bool ResizeBitmap32(TBitmap32 *Bitmap, int32_t W, int32_t H, bool KeepAspect);
// The same with the whole-pixel fit of FitAspectInRectAligned; the new size is taken as is and
// the alpha bytes are not reset first.
bool ResizeBitmap32Aligned(TBitmap32 *Bitmap, int32_t W, int32_t H, bool KeepAspect);
// Target receives Source stretched to W x H (fitted as ResizeBitmap32 does with KeepAspect).
bool ResizeBitmap32To(const TBitmap32 *Source, TBitmap32 *Target, int32_t W, int32_t H, bool KeepAspect);
// Target becomes what ResizeBitmap32 (no aspect fit) makes of a bitmap with Target's settings and
// Source's pixels, keeping its own block when it has that size already: a frame resized in every
// picture of a film then costs no fresh block. Source takes a linear resampler.
void ResizeBitmap32Into(TBitmap32 &Source, TBitmap32 &Target, int32_t W, int32_t H);

// New bitmaps with colour and alpha; the caller owns them.
std::unique_ptr<TIEBitmap> Bitmap32ToIEBitmap(const TBitmap32 &B);
std::unique_ptr<TBitmap32> IEBitmapToBitmap32(const TIEBitmap &IE);

// Brightness, contrast and saturation in percent (0 = unchanged) through lookup tables; alpha stays.
void AdjustBitmap32BCS(TBitmap32 &B, int32_t Brightness, int32_t Contrast, int32_t Saturation);

// Left = first inked column, Top = 0, Right = ink width (last inked column - first), Bottom = the
// text height. A text that draws nothing gives Left = w and Right = -w (w = 1.5 x text width).
TRect MeasureTextInkBounds(const TFont &Font, TColor32 Colour, const QString &Text, int32_t AALevel);

// Cuts the bitmap to R given in fractions 0..1 of its size; parts outside the picture stay
// transparent. A rectangle covering the whole picture changes nothing.
void CropBitmap32Normalized(TBitmap32 &B, const TFloatRect &R);

// The target takes the PNG's size; RGB and RGB-with-alpha pictures are copied pixel by pixel
// (alpha 255 without an alpha plane); any other colour type is drawn onto the target.
void PngImageToBitmap32(const TPngImage &Png, TBitmap32 &B);
// The PNG takes the bitmap's colour and, in its alpha plane, the bitmap's alpha.
void Bitmap32ToPngImage(const TBitmap32 &B, TPngImage &Png);
// The target takes the bitmap's size and colour, with alpha 0.
void BitmapToBitmap32(const TBitmap &Bmp, TBitmap32 &B);
// Raw copy of a 32-bit bitmap's rows; a target of another size is resized and made opaque first.
// One change notification at the end.
void CopyBitmap32bpp(const TBitmap &Bmp, TBitmap32 &B);
// Repairs a 24-bit frame whose rows were written tightly packed (width not a multiple of 4).
void FixBitmap24RowPadding(TBitmap &Bmp);
// Rotation by a video's stored angle in degrees (90, 180, 270 or -90; others none).
void RotateByMetaAngle(TBitmap32 &Bitmap, int32_t Angle);
