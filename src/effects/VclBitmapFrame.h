#pragma once
// A VCL bitmap's picture as a 32-bit frame and back, for the effect passes that work on frames.
// Each way is one pass over the rows, with no picture in between.
class TBitmap;
class TBitmap32;

// The frame takes the bitmap's size; 24-bit rows come in opaque, 32-bit rows as they are.
void VclBitmapToFrame(const TBitmap &Bitmap, TBitmap32 &Frame);
// Writes the frame's top-left part that the bitmap holds (a turned frame may be of another
// shape); 24-bit rows drop the alpha.
void FrameToVclBitmap(const TBitmap32 &Frame, TBitmap &Bitmap);
