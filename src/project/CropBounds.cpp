/*
 * Clamps a crop rectangle to a picture, settling W and H first because the limits for X and Y
 * depend on them.
 */
#include "src/project/CropBounds.h"

#include "src/project/VideoItem.h"

#include <algorithm>

void BoundCropRect(TCropInfo &Crop, const TPoint &Bound)
{
    if (Crop.W < 1 || Crop.W >= Bound.X)
        Crop.W = Bound.X;
    if (Crop.X >= Bound.X - Crop.W)
        Crop.X = Bound.X - Crop.W;
    if (Crop.H < 1 || Crop.H >= Bound.Y)
        Crop.H = Bound.Y;
    if (Crop.Y >= Bound.Y - Crop.H)
        Crop.Y = Bound.Y - Crop.H;
    // For a width of 100, W 40 with X 80 gives 60, and X -5 gives 0.
    Crop.X = std::max(Crop.X, 0);
    Crop.Y = std::max(Crop.Y, 0);
}

void BoundStoredCrop(TCropInfo &Crop, const TPoint &S)
{
    BoundCropRect(Crop, Crop.SrcSize.X >= 1 && Crop.SrcSize.Y >= 1 ? Crop.SrcSize : S);
}
