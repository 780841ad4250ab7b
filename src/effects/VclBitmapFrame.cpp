/*
 * Copies pictures between a VCL bitmap and a 32-bit frame, row by row in both directions. Rows of
 * a 32-bit bitmap are moved whole; other rows are read and written as three bytes a pixel, blue
 * first.
 */
#include "src/effects/VclBitmapFrame.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cstring>

void VclBitmapToFrame(const TBitmap &Bitmap, TBitmap32 &Frame)
{
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    Frame.SetSize(w, h);
    // An empty bitmap leaves an empty frame, and no row is asked for.
    if (Frame.Empty())
        return;
    const bool wide = Bitmap.PixelFormat() == pf32bit;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t *src = Bitmap.ScanLine(y);
        TColor32 *dst = Frame.ScanLine(y);
        if (wide) {
            std::memcpy(dst, src, size_t(w) * 4);
            continue;
        }
        // The bytes 10 20 30 (hex) become 0xFF302010.
        for (int32_t x = 0; x < w; ++x, src += 3)
            dst[x] = 0xFF000000u | TColor32(src[2]) << 16 | TColor32(src[1]) << 8 | src[0];
    }
}

void FrameToVclBitmap(const TBitmap32 &Frame, TBitmap &Bitmap)
{
    const int32_t w = std::min(Frame.Width(), Bitmap.Width()), h = std::min(Frame.Height(), Bitmap.Height());
    if (w <= 0 || h <= 0)
        return;
    const bool wide = Bitmap.PixelFormat() == pf32bit;
    for (int32_t y = 0; y < h; ++y) {
        const TColor32 *src = Frame.ScanLine(y);
        uint8_t *dst = Bitmap.ScanLine(y);
        if (wide) {
            std::memcpy(dst, src, size_t(w) * 4);
            continue;
        }
        for (int32_t x = 0; x < w; ++x, dst += 3) {
            // Each cast keeps the lowest byte, so 0xFF302010 is written as 10 20 30.
            dst[0] = uint8_t(src[x]);
            dst[1] = uint8_t(src[x] >> 8);
            dst[2] = uint8_t(src[x] >> 16);
        }
    }
}
