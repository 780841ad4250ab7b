#pragma once
// Sharpening for the clip sharpness setting, the search for a visible pixel, and the levels
// settings that the levels effect and editors exchange with the levels tool.
#include "platform/gr32/Curves.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstdint>

class TBitmap;
class TBitmap32;
struct TBitmapDesc;
class TGimpLevelsTool32;

using TGimpIntValues = std::array<int32_t, 4>;
using TGimpFloatValues = std::array<double, 4>;

class TGimpLevels
{
public:
    TGimpLevels() { Clear(); }
    void Clear();
    // The four channels' values; ActiveChannel is not copied.
    void Assign(const TGimpLevels &Levels);
    void Assign(const TGimpLevelsTool32 &Levels);
    void PasteTo(TGimpLevelsTool32 &Levels) const;
    bool IsActive() const;
    void ApplyToBitmap(TBitmap32 *Bitmap32) const;

    int32_t ActiveChannel = 0;
    TGimpIntValues InputMinValues{};
    TGimpIntValues InputMaxValues{};
    TGimpIntValues OutputMinValues{};
    TGimpIntValues OutputMaxValues{};
    TGimpFloatValues InputGammaValues{};
};

void CopyCurves(const TCurves &Source, TCurves &Dest);

// Sharpening with strength Alpha. SharpenBitmap24 leaves a 24-bit bitmap and raises
// EAssertionFailed for a bitmap under 3 x 3 or a strength outside (1, 6); the others do nothing
// for a strength outside 2..6.
void SharpenBitmap24(TBitmap &Bitmap, float Alpha);
void SharpenBitmap(TBitmap &Bitmap, float Alpha);
void SharpenBitmap32(TBitmap32 &Bitmap32, float Alpha);
// A raw frame of 24 or 32 bits per pixel, rows at bmBits + y * bmWidthBytes.
void SharpenFrameBuffer(const TBitmapDesc &Frame, float Alpha);

// The first pixel after Position (or from the start for (-1, -1)) that is neither transparent
// nor black: Position becomes it and the answer is false. True when there is none; an
// unsupported pixel format answers false with Position (-1, -1).
bool FindNonBlackPixel(TPoint &Position, const TBitmap &Bitmap);
bool FindNonBlackPixel32(TPoint &Position, const TBitmap32 &Bitmap32);
// Raw frames of 32 bits per pixel only.
bool FindNonBlackPixelRaw(TPoint &Position, const TBitmapDesc &Frame);
