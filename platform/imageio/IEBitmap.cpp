/*
 * Holds a picture as one block of three-byte pixels with a separate, optional alpha plane, and
 * converts it to and from TBitmap32 and QImage. New blocks come from Allocate, which also drops
 * the alpha plane, so the plane is added after that call and row pointers taken before it are
 * void. An empty FAlpha means fully opaque, and the conversions to other picture types fill in 255
 * for it. IEAdjustOrientation turns or mirrors a finished picture through the public methods.
 */
#include "platform/imageio/IEBitmap.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"

#include <QImage>

#include <algorithm>
#include <cstring>

void TIEBitmap::Allocate(int32_t w, int32_t h, TIEPixelFormat pf)
{
    FAlpha.clear();
    FAlpha.shrink_to_fit();
    if (w <= 0 || h <= 0 || pf == ieNull) {
        FBits.reset();
        FWidth = FHeight = 0;
        FPixelFormat = ieNull;
        return;
    }
    // Multiplied in 64 bits, since the product of two int32_t sizes can overflow their own type.
    // Size and format are set only once the new block exists.
    if (int64_t(w) * int64_t(h) > IEMaxPixels)
        throw EOutOfMemory(QStringLiteral("Picture too large: %1 x %2").arg(w).arg(h));
    // calloc: large blocks come as untouched zero pages, so sizing before decoding is cheap.
    auto *p = static_cast<uint8_t *>(std::calloc(size_t(w) * size_t(h), 3));
    if (!p)
        throw EOutOfMemory(QStringLiteral("Out of memory for a %1 x %2 picture").arg(w).arg(h));
    FBits.reset(p);
    FWidth = w;
    FHeight = h;
    FPixelFormat = pf;
}

void TIEBitmap::Assign(const TIEBitmap &src)
{
    // Without this test Allocate would release the very pixels and alpha that are to be copied.
    if (&src == this)
        return;
    Allocate(src.FWidth, src.FHeight, src.FPixelFormat);
    if (!IsEmpty())
        std::memcpy(FBits.get(), src.FBits.get(), size_t(FWidth) * size_t(FHeight) * 3);
    FAlpha = src.FAlpha;
}

void TIEBitmap::Fill(TRGB c)
{
    for (int32_t y = 0; y < FHeight; ++y) {
        TRGB *row = Scanline(y);
        for (int32_t x = 0; x < FWidth; ++x)
            row[x] = c;
    }
}

void TIEBitmap::EnsureAlphaChannel()
{
    // An existing plane keeps its values; a new one starts opaque, so adding it does not change
    // how the picture looks.
    if (FAlpha.empty() && !IsEmpty())
        FAlpha.assign(size_t(FWidth) * size_t(FHeight), 255);
}

uint8_t *TIEBitmap::AlphaScanline(int32_t y)
{
    // Asking for a row creates the plane. Code that must not add one to an opaque picture tests
    // first, as AssignImage does with its alpha flag.
    EnsureAlphaChannel();
    return FAlpha.data() + size_t(y) * size_t(FWidth);
}

void TIEBitmap::Resize(int32_t NewWidth, int32_t NewHeight, TRGB Background, uint8_t FillAlpha)
{
    if (NewWidth == FWidth && NewHeight == FHeight)
        return;
    // The pixels move to old without being copied, and old frees them on return.
    TIEBitmap old;
    old.FWidth = FWidth;
    old.FHeight = FHeight;
    old.FPixelFormat = FPixelFormat;
    old.FBits = std::move(FBits);
    old.FAlpha = std::move(FAlpha);
    const bool hadAlpha = old.HasAlphaChannel();
    Allocate(NewWidth, NewHeight, ie24RGB);
    if (IsEmpty())
        return;
    Fill(Background);
    if (hadAlpha)
        FAlpha.assign(size_t(FWidth) * size_t(FHeight), FillAlpha);
    // The picture is cropped or extended at the right and bottom, not scaled. From 100 x 50 to 120
    // x 40, the first 100 pixels of 40 rows are copied, 20 columns keep Background and 10 rows are
    // lost.
    const int32_t w = std::min(FWidth, old.FWidth);
    const int32_t h = std::min(FHeight, old.FHeight);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(Scanline(y), old.Scanline(y), size_t(w) * 3);
        if (hadAlpha)
            std::memcpy(AlphaScanline(y), old.FAlpha.data() + size_t(y) * size_t(old.FWidth), size_t(w));
    }
}

void TIEBitmap::AssignBitmap32(const TBitmap32 &src)
{
    Allocate(src.Width(), src.Height(), ie24RGB);
    if (IsEmpty())
        return;
    // The plane is made even when src is fully opaque, as the loop stores an alpha value with each
    // pixel.
    EnsureAlphaChannel();
    for (int32_t y = 0; y < FHeight; ++y) {
        const TColor32 *s = src.ScanLine(y);
        TRGB *d = Scanline(y);
        uint8_t *a = AlphaScanline(y);
        for (int32_t x = 0; x < FWidth; ++x) {
            const TColor32 c = s[x];
            d[x] = TRGB{BlueComponent(c), GreenComponent(c), RedComponent(c)};
            a[x] = AlphaComponent(c);
        }
    }
}

void TIEBitmap::CopyToBitmap32(TBitmap32 &dst) const
{
    dst.SetSize(FWidth, FHeight);
    if (IsEmpty())
        return;
    for (int32_t y = 0; y < FHeight; ++y) {
        const TRGB *s = Scanline(y);
        const uint8_t *a = FAlpha.empty() ? nullptr : FAlpha.data() + size_t(y) * size_t(FWidth);
        TColor32 *d = dst.ScanLine(y);
        for (int32_t x = 0; x < FWidth; ++x)
            d[x] = Color32(s[x].r, s[x].g, s[x].b, a ? a[x] : 255);
    }
}

void TIEBitmap::AssignImage(const QImage &img)
{
    if (img.isNull()) {
        Allocate(0, 0, ieNull);
        return;
    }
    const bool alpha = img.hasAlphaChannel();
    // Both formats hold a pixel as a 32-bit value with alpha or filler in the top byte and colours
    // not multiplied by alpha, so the rows can be read as TColor32 below.
    const QImage src = img.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A block already of the picture's size (the reader sizes it before decoding) takes the pixels:
    // a second block beside it would hold the picture twice with the decoded image a third time.
    if (FBits && FWidth == src.width() && FHeight == src.height() && FPixelFormat == ie24RGB) {
        // Only the alpha plane has to go: the loop below overwrites the whole colour block, so its
        // old content does not matter.
        FAlpha.clear();
        FAlpha.shrink_to_fit();
    } else {
        Allocate(src.width(), src.height(), ie24RGB);
    }
    if (alpha)
        EnsureAlphaChannel();
    for (int32_t y = 0; y < FHeight; ++y) {
        const auto *s = reinterpret_cast<const TColor32 *>(src.constScanLine(y));
        TRGB *d = Scanline(y);
        uint8_t *a = alpha ? AlphaScanline(y) : nullptr;
        for (int32_t x = 0; x < FWidth; ++x) {
            const TColor32 c = s[x];
            d[x] = TRGB{BlueComponent(c), GreenComponent(c), RedComponent(c)};
            if (a)
                a[x] = AlphaComponent(c);
        }
    }
}

QImage TIEBitmap::ToImage() const
{
    if (IsEmpty())
        return QImage();
    QImage img(FWidth, FHeight, QImage::Format_ARGB32);
    // QImage reports a failed allocation as a null image instead of throwing.
    if (img.isNull())
        throw EOutOfMemory(QStringLiteral("Out of memory for a %1 x %2 picture").arg(FWidth).arg(FHeight));
    for (int32_t y = 0; y < FHeight; ++y) {
        const TRGB *s = Scanline(y);
        const uint8_t *a = FAlpha.empty() ? nullptr : FAlpha.data() + size_t(y) * size_t(FWidth);
        auto *d = reinterpret_cast<TColor32 *>(img.scanLine(y));
        for (int32_t x = 0; x < FWidth; ++x)
            d[x] = Color32(s[x].r, s[x].g, s[x].b, a ? a[x] : 255);
    }
    return img;
}

// The numbers follow the Exif orientation values: 2 to 4 mirror the picture or turn it by 180
// degrees, 5 to 8 also swap width and height, and others leave it alone. Pixels are moved, not
// resampled.
void IEAdjustOrientation(TIEBitmap &bmp, int32_t orientation)
{
    if (orientation < 2 || orientation > 8 || bmp.IsEmpty())
        return;
    const int32_t w = bmp.Width();
    const int32_t h = bmp.Height();
    const bool swap = orientation >= 5;
    const int32_t dw = swap ? h : w;
    const int32_t dh = swap ? w : h;
    // A second picture is needed because a target place may hold a pixel not yet read.
    TIEBitmap out(dw, dh);
    const bool alpha = bmp.HasAlphaChannel();
    if (alpha)
        out.EnsureAlphaChannel();
    for (int32_t y = 0; y < h; ++y) {
        const TRGB *row = bmp.Scanline(y);
        for (int32_t x = 0; x < w; ++x) {
            // (dx, dy) is where source pixel (x, y) goes. With w = 3, h = 2 and orientation 6, a
            // quarter turn clockwise, (0, 0) goes to (1, 0) and (2, 1) to (0, 2) in a 2 x 3
            // picture.
            int32_t dx = x, dy = y;
            switch (orientation) {
            case 2:
                dx = w - 1 - x;
                break;
            case 3:
                dx = w - 1 - x;
                dy = h - 1 - y;
                break;
            case 4:
                dy = h - 1 - y;
                break;
            case 5:
                dx = y;
                dy = x;
                break;
            case 6:
                dx = h - 1 - y;
                dy = x;
                break;
            case 7:
                dx = h - 1 - y;
                dy = w - 1 - x;
                break;
            case 8:
                dx = y;
                dy = w - 1 - x;
                break;
            }
            out.Pixels(dx, dy) = row[x];
            if (alpha)
                out.SetAlpha(dx, dy, bmp.Alpha(x, y));
        }
    }
    bmp.Assign(out);
}
