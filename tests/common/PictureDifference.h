#pragma once
// How far a film's frame is from the preview's picture of the same moment: the mean absolute
// difference per channel of blocks of pixels, which the encoder's loss and the resamplers' rounding
// keep small and a picture off its size, place or crop does not.
#include "platform/gr32/Bitmap32.h"

#include <cmath>

namespace picturediff
{

// Mean absolute difference per channel (0..255) allowed between a decoded film frame and the
// preview's picture, both averaged over blocks of Block x Block pixels: the encoder's loss on a sharp
// test pattern and the resamplers' rounding (about 2). A picture a few pixels off its size or place
// differs by 10 and more, a wrong crop or a missing dissolve by far more.
constexpr double Tolerance = 4.0;
constexpr int Block = 4;

// The mean of each channel over the Block x Block pixels at (X, Y).
inline void BlockMean(const TBitmap32 &P, int X, int Y, double Mean[3])
{
    Mean[0] = Mean[1] = Mean[2] = 0;
    for (int y = Y; y < Y + Block; ++y)
        for (int x = X; x < X + Block; ++x) {
            const TColor32 c = P.Pixel(x, y);
            Mean[0] += RedComponent(c);
            Mean[1] += GreenComponent(c);
            Mean[2] += BlueComponent(c);
        }
    for (int i = 0; i < 3; ++i)
        Mean[i] /= Block * Block;
}

// Mean absolute difference per channel of two pictures of one size averaged over blocks, over the
// blocks of Area or of the whole.
inline double MeanDifference(const TBitmap32 &A, const TBitmap32 &B, TRect Area = TRect{})
{
    if (A.Width() != B.Width() || A.Height() != B.Height() || A.Empty())
        return 255;
    if (Area.Width() <= 0 || Area.Height() <= 0)
        Area = A.BoundsRect();
    double sum = 0;
    int blocks = 0;
    for (int y = Area.Top; y + Block <= Area.Bottom; y += Block)
        for (int x = Area.Left; x + Block <= Area.Right; x += Block) {
            double a[3], b[3];
            BlockMean(A, x, y, a);
            BlockMean(B, x, y, b);
            sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            ++blocks;
        }
    return blocks > 0 ? sum / (3.0 * blocks) : 255;
}

} // namespace picturediff
