#pragma once
// Reading picture files into TBitmap32 (requested size, JPEG orientation, alpha) and writing them.
// The loaders return an empty text on success and an error text otherwise.
#include "platform/rtl/Types.h"

#include <QString>

#include <cstdint>

class TBitmap32;

// Loads the picture; with W > 0 and H > 0 the JPEG decoder may work at a reduced scale and a
// picture taller than H is fitted inside W x H (never enlarged). Metafiles are imported at W or H,
// ".mask" files are read as JPEG, a ".jpg" is turned as its EXIF orientation says.
// The target's draw mode ends as blend.
QString LoadPictureToBitmap32(TBitmap32 *Target, const QString &FileName, int32_t W, int32_t H);
// Loads the picture no larger than W x H (upright, its aspect kept): an opaque one is shrunk
// smoothly as it is read, so its full size is never held twice; one with transparency keeps its size.
QString LoadPictureFitted(TBitmap32 *Target, const QString &FileName, int32_t W, int32_t H);
// Thumbnail-quality load at the size Size asks for, without the final fit; Size receives the
// picture's stored size (exchanged for a ".jpg" turned a quarter by its orientation).
QString LoadPictureToBitmap32(TBitmap32 *Target, const QString &FileName, TSize &Size);
// As the first form without the final fit; the target is emptied first and Thumbnail asks for a
// thumbnail-quality load.
QString LoadPictureToBitmap32(TBitmap32 *Target, const QString &FileName, int32_t W, int32_t H,
                              bool Thumbnail);

// The declared size of a ".jpg" (header only), exchanged for orientations 5 to 8; (-1, -1) and
// false for other files.
bool GetJpegSizeOriented(const QString &FileName, TSize &Size);
// The EXIF orientation tag 1..8, 0 when there is none or the file cannot be read.
int32_t GetExifOrientation(const QString &FileName);
// Reads a PNG keeping its alpha; false for a null target. A missing or damaged file raises.
bool LoadPngToBitmap32(TBitmap32 *Target, const QString &FileName);
// Writes colour and alpha in the format of the extension; Dpi -1 keeps the default resolution.
// False on any failure.
bool SaveBitmap32ToFile(const TBitmap32 &Bitmap, const QString &FileName, int32_t Dpi);
