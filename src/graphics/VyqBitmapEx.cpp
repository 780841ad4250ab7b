/*
 * Implements pixel effects that change a 32-bit bitmap in place. Shadows go through the imaging
 * library: the pixels are converted to its bitmap, the shadow is added there and the result is
 * converted back. Contours spread the picture's alpha with a sliding maximum and then composite a
 * coloured band, while reflections and edge bleeding copy pixels directly. Routines that read and
 * write the same bitmap depend on their order of steps, or on a copy, to avoid reading pixels they
 * have already changed. Exceptions caught here are logged and not passed on.
 */
#include "src/graphics/VyqBitmapEx.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Blend.h"
#include "platform/imageio/IEShadow.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
uint8_t Clamp255(int64_t v)
{
    return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

TColor32 ContourColor(TColor32 Color, int32_t Transparent)
{
    // Transparent runs from 0 (solid) to 255 (invisible) and replaces the colour's own alpha: 55
    // gives an alpha of 200, and 300 is clamped to give 0.
    return (Color & 0x00FFFFFF) | (uint32_t(Clamp255(255 - int64_t(Transparent))) << 24);
}

// Dst[i] becomes the largest of Src[j] for j in [i - Before, i + After] within the N values; Queue
// is scratch room for N indices.
void WindowMax(const uint8_t *Src, uint8_t *Dst, int32_t N, int32_t Before, int32_t After,
               std::vector<int32_t> &Queue)
{
    // Queue holds indices whose values fall from head to tail, so the head is the window's
    // maximum. Each index enters once, which keeps the cost linear and N slots enough. Before and
    // After must not be negative, or the queue could be empty when it is read. With values 3, 1,
    // 5, Before 1 and After 0 the result is 3, 3, 5.
    Queue.resize(size_t(N));
    int32_t head = 0, tail = 0, next = 0;
    for (int32_t i = 0; i < N; ++i) {
        for (const int32_t last = std::min(N - 1, i + After); next <= last; ++next) {
            // A value no larger than a newer one can never be the maximum again, since the newer
            // one stays in the window longer.
            while (tail > head && Src[Queue[size_t(tail - 1)]] <= Src[next])
                --tail;
            Queue[size_t(tail++)] = next;
        }
        while (Queue[size_t(head)] < i - Before)
            ++head;
        Dst[i] = Src[Queue[size_t(head)]];
    }
}

// The outline of the picture inside Rect: C behind every pixel that lies within the band widths of a
// pixel of the picture (left of it by up to Widths.Left, and so on), as strong as the strongest of
// those pixels, so the band follows the picture's shape, not its rectangle. Outside Rect it is
// blended over what is there, with Bmp's combine mode.
void DrawContourAround(TBitmap32 &Bmp, const TRect &Rect, const TRect &Widths, TColor32 C)
{
    const TRect clip = Bmp.ClipRect();
    // The bands are cut off at the clip rectangle; the bitmap is not enlarged for them.
    const TRect area{std::max(clip.Left, Rect.Left - Widths.Left), std::max(clip.Top, Rect.Top - Widths.Top),
                     std::min(clip.Right, Rect.Right + Widths.Right),
                     std::min(clip.Bottom, Rect.Bottom + Widths.Bottom)};
    const int32_t w = area.Right - area.Left, h = area.Bottom - area.Top;
    if (w <= 0 || h <= 0 || (C >> 24) == 0)
        return;
    // Negative widths count as 0, which WindowMax needs.
    const int32_t l = std::max(0, Widths.Left), t = std::max(0, Widths.Top), r = std::max(0, Widths.Right),
                  b = std::max(0, Widths.Bottom);
    // The picture's alpha over the area, then spread along the rows and down the columns.
    std::vector<uint8_t> alpha(size_t(w) * size_t(h), 0), spread(alpha.size());
    // Only pixels inside Rect are read, so whatever surrounds the picture does not get an outline
    // of its own.
    for (int32_t y = std::max(area.Top, Rect.Top); y < std::min(area.Bottom, Rect.Bottom); ++y) {
        const TColor32 *row = Bmp.PixelPtr(0, y);
        for (int32_t x = std::max(area.Left, Rect.Left); x < std::min(area.Right, Rect.Right); ++x)
            alpha[size_t(y - area.Top) * size_t(w) + size_t(x - area.Left)] = uint8_t(row[x] >> 24);
    }
    std::vector<int32_t> queue;
    // The sides are swapped on purpose: a pixel belongs to the left band when the picture lies to
    // its right, so Left is how far to look ahead. With a left width of 3, x = 7 looks as far as x
    // = 10.
    for (int32_t y = 0; y < h; ++y)
        WindowMax(&alpha[size_t(y) * size_t(w)], &spread[size_t(y) * size_t(w)], w, r, l, queue);
    std::vector<uint8_t> column(static_cast<size_t>(h)), columnOut(static_cast<size_t>(h));
    // A maximum down the columns of the row maxima equals the maximum over the whole rectangle.
    // The row results sit in spread, so alpha can be overwritten with the final cover.
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y)
            column[size_t(y)] = spread[size_t(y) * size_t(w) + size_t(x)];
        WindowMax(column.data(), columnOut.data(), h, b, t, queue);
        for (int32_t y = 0; y < h; ++y)
            alpha[size_t(y) * size_t(w) + size_t(x)] = columnOut[size_t(y)];
    }
    const bool merge = Bmp.CombineMode() == cmMerge;
    const uint32_t strength = C >> 24;
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        TColor32 *row = Bmp.PixelPtr(0, y);
        const bool rowInside = y >= Rect.Top && y < Rect.Bottom;
        for (int32_t x = area.Left; x < area.Right; ++x) {
            const uint32_t cover = alpha[size_t(y - area.Top) * size_t(w) + size_t(x - area.Left)];
            if (cover == 0)
                continue;
            // The band takes both alphas into account: a cover of 128 with a strength of 200 gives
            // about 100.
            const TColor32 band = (C & 0x00FFFFFF) | (Div255(cover * strength) << 24);
            TColor32 &p = row[x];
            // Inside Rect the picture's pixel is the foreground and the band shows only where it
            // is translucent. Outside, the band is the foreground over what was already there.
            if (rowInside && x >= Rect.Left && x < Rect.Right)
                p = MergeReg(p, band);
            else
                p = merge ? MergeReg(band, p) : BlendReg(band, p);
        }
    }
    // The pixels were written through raw pointers, so the bitmap has to be told that it changed.
    Bmp.Changed();
}

TRGB VclOf(TColor32 c)
{
    return ColorToTRGB(RGB(uint8_t(RedComponent(c)), uint8_t(GreenComponent(c)), uint8_t(BlueComponent(c))));
}

void Shadow(TBitmap32 *Bmp, TColor32 Color, float Radius, const TFloatPoint &Offset, float Transparent,
            bool AdaptSize, bool Inner)
{
    try {
        if (!Bmp || Bmp->Empty())
            return;
        TIEBitmap ie(Bmp->Width(), Bmp->Height(), ie24RGB);
        ie.EnsureAlphaChannel();
        IEBitmapFromBitmap32(ie, Bmp);
        float radius = Radius;
        TFloatPoint offset = Offset;
        // Radius and offset are then fractions of the smaller side: on a 200 x 100 bitmap a radius
        // of 0.05 becomes 5.
        if (AdaptSize) {
            const float m = float(std::min(Bmp->Width(), Bmp->Height()));
            radius *= m;
            offset.X *= m;
            offset.Y *= m;
        }
        const int32_t ox = RoundEven(offset.X), oy = RoundEven(offset.Y);
        if (Inner) {
            IEAddInnerShadow(ie, radius, ox, oy, VclOf(Color));
        } else {
            // Turns a transparency from 0 to 1 into a percentage of strength: 0.25 gives 75. The
            // inner shadow takes no strength.
            const int32_t intensity = 100 - int32_t(std::trunc(double(Transparent) * 100));
            IEAddSoftShadow(ie, radius, ox, oy, VclOf(Color), intensity);
        }
        // The bitmap takes the size of the result, which is how it grows when the shadow needs
        // more room.
        Bitmap32FromIEBitmap(Bmp, ie);
    } catch (...) {
        // A shadow that cannot be made leaves the layer without one.
        LogSwallowedException("Shadow");
    }
}
} // namespace

TColor32 RGBToColor32(TRGB RGB)
{
    return (uint32_t(RGB.r) << 16) | (uint32_t(RGB.g) << 8) | uint32_t(RGB.b);
}

TRGB ColorToTRGB(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    return CreateRGB(GetRValue(c), GetGValue(c), GetBValue(c));
}

void Bitmap32FromIEBitmap(TBitmap32 *Bmp, const TIEBitmap &Src)
{
    try {
        if (!Bmp)
            return;
        // The old contents are replaced, size included. Because of the added 1 below, a trip to
        // the library's bitmap and back is not exact: alpha 0 returns as 1 and 254 as 255.
        Bmp->SetSize(Src.Width(), Src.Height());
        for (int32_t y = 0; y < Src.Height(); ++y) {
            const TRGB *row = Src.Scanline(y);
            TColor32 *out = Bmp->ScanLine(y);
            for (int32_t x = 0; x < Src.Width(); ++x)
                out[x] = RGBToColor32(row[x]) | (uint32_t(std::min(Src.Alpha(x, y) + 1, 255)) << 24);
        }
    } catch (...) {
        LogSwallowedException("Bitmap32FromIEBitmap");
    }
}

void IEBitmapFromBitmap32(TIEBitmap &Dst, const TBitmap32 *Src)
{
    try {
        if (!Src)
            return;
        // A target of another size would be written past its end: it takes the source's size.
        if (Dst.Width() != Src->Width() || Dst.Height() != Src->Height() || Dst.PixelFormat() != ie24RGB)
            Dst.Allocate(Src->Width(), Src->Height(), ie24RGB);
        if (Dst.IsEmpty())
            return;
        // The alpha rows exist only once the channel does, so this must come before AlphaScanline.
        Dst.EnsureAlphaChannel();
        for (int32_t y = 0; y < Src->Height(); ++y) {
            const TColor32 *row = Src->ScanLine(y);
            TRGB *out = Dst.Scanline(y);
            uint8_t *alpha = Dst.AlphaScanline(y);
            for (int32_t x = 0; x < Src->Width(); ++x) {
                out[x] = CreateRGB(uint8_t(RedComponent(row[x])), uint8_t(GreenComponent(row[x])),
                                   uint8_t(BlueComponent(row[x])));
                alpha[x] = uint8_t(AlphaComponent(row[x]));
            }
        }
    } catch (...) {
        LogSwallowedException("IEBitmapFromBitmap32");
    }
}

void BleedEdges(TBitmap32 *Bmp, const TRect &Outer, const TRect &Inner)
{
    if (!Bmp || Bmp->Empty())
        return;
    TRect outer;
    if (!IntersectRect(outer, Outer, Bmp->BoundsRect()))
        return;
    TRect inner;
    // An empty overlap leaves no pixel to repeat, and the clamps below need a non-empty range.
    if (!IntersectRect(inner, Inner, outer))
        return;
    for (int32_t y = outer.Top; y < outer.Bottom; ++y) {
        // The source row and column both lie in the inner rectangle, which is never written, so
        // working in place cannot pick up pixels that were already filled. With inner columns 2 to
        // 5, column 0 takes column 2 and column 8 takes column 5.
        const int32_t sy = std::clamp(y, inner.Top, inner.Bottom - 1);
        const TColor32 *src = Bmp->ScanLine(sy);
        TColor32 *dst = Bmp->ScanLine(y);
        const bool beside = y >= inner.Top && y < inner.Bottom;
        for (int32_t x = outer.Left; x < outer.Right; ++x) {
            if (beside && x >= inner.Left && x < inner.Right) {
                // Jumps over the inner part of the row; the loop's increment then lands on the
                // first column to its right.
                x = inner.Right - 1;
                continue;
            }
            dst[x] = src[std::clamp(x, inner.Left, inner.Right - 1)];
        }
    }
}

void DrawReflection(TBitmap32 *Bmp, const TRect &Rect, float Offset, float Depth, float Fade,
                    float Transparent)
{
    if (!Bmp || Bmp->Empty())
        return;
    // No more rows can be mirrored than Rect has.
    const int32_t n = std::min(Rect.Bottom - Rect.Top, RoundEven(Depth));
    if (n < 1 || Rect.Right <= Rect.Left)
        return;
    const int32_t x0 = std::max(Rect.Left, 0), x1 = std::min(Rect.Right, Bmp->Width());
    if (Rect.Left < 0 || Rect.Left >= Bmp->Width() || x0 >= x1)
        return;
    int32_t s = Rect.Bottom - 1;
    int32_t d = s + RoundEven(Offset);
    const int32_t start = RoundEven(double(Transparent) * 255);
    // The source row climbs while the target row descends. With Rect.Bottom 100 and Offset 1, row
    // 99 goes to 100 and row 98 to 101. Rows outside the bitmap are skipped, yet they still
    // advance the fade.
    for (int32_t k = 0; k < n; ++k, --s, ++d) {
        if (d < 0 || d >= Bmp->Height() || s < 0 || s >= Bmp->Height())
            continue;
        // The amount taken off the alpha. With n = 10, Fade 1 and Transparent 0.2, row k = 4 loses
        // 102 + 51 = 153, so an opaque pixel keeps 102.
        const int32_t a = Clamp255(int64_t(RoundEven(double(k) / n * Fade * 255)) + start);
        const TColor32 *src = Bmp->ScanLine(s);
        TColor32 *dst = Bmp->ScanLine(d);
        for (int32_t x = x0; x < x1; ++x) {
            const TColor32 c = src[x];
            const int32_t alpha = std::max(int32_t(AlphaComponent(c)) - a, 0);
            // The target pixel is replaced, not blended, so anything already below the picture is
            // lost in these columns.
            dst[x] = (c & 0x00FFFFFF) | (uint32_t(alpha) << 24);
        }
    }
}

void DrawReflectionRelative(TBitmap32 *Bmp, float Offset, float Depth, float Fade, float Transparent)
{
    if (!Bmp || Bmp->Empty())
        return;
    const int32_t h = Bmp->Height();
    const TRect b = Bmp->BoundsRect();
    const float o = h * Offset, p = h * Depth;
    // Room for the gap and the reflection: a height of 100 with Offset 0.02 and Depth 0.3 adds 32
    // rows, and the 132 are later squeezed into 100.
    const int32_t extra = std::max(RoundEven(double(o) + p), 0);
    TBitmap32 tall(Bmp->Width(), h + extra);
    tall.Clear(0);
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(Bmp->ScanLine(y), Bmp->Width(), tall.ScanLine(y));
    try {
        DrawReflection(&tall, b, o, p, Fade, Transparent);
    } catch (...) {
        // The picture is squeezed back even without its reflection.
        LogSwallowedException("DrawReflectionRelative");
    }
    CopyResampler(&tall, Bmp);
    CopyDrawMode(&tall, Bmp);
    // The picture is already in tall, so Bmp can be emptied; otherwise the old picture would show
    // through the transparent parts of the squeezed one.
    Bmp->Clear(0);
    Bmp->Draw(b, tall.BoundsRect(), tall);
}

void DrawContourOutside(TBitmap32 *Bmp, const TRect &Rect, const TRect &Widths, TColor32 Color,
                        int32_t Transparent)
{
    if (!Bmp || Bmp->Empty())
        return;
    DrawContourAround(*Bmp, Rect, Widths, ContourColor(Color, Transparent));
}

void DrawContourInset(TBitmap32 *Bmp, const TFloatRect &Sizes, TColor32 Color, int32_t Transparent)
{
    if (!Bmp || Bmp->Empty())
        return;
    const TColor32 c = ContourColor(Color, Transparent);
    const int32_t w = Bmp->Width(), h = Bmp->Height();
    const double m = std::min(w, h);
    // Fractions of the smaller side keep equal fractions equally wide on all sides: 0.05 on a 200
    // x 100 bitmap gives 5 everywhere and an inset of 190 x 90.
    const TRect widths{RoundEven(m * Sizes.Left), RoundEven(m * Sizes.Top), RoundEven(m * Sizes.Right),
                       RoundEven(m * Sizes.Bottom)};
    const TRect inset{widths.Left, widths.Top, w - widths.Right, h - widths.Bottom};
    try {
        // Bands wider than the picture leave no room for it.
        if (inset.Right <= inset.Left || inset.Bottom <= inset.Top) {
            // The bitmap is then nothing but band, so it is filled with the contour colour.
            Bmp->Clear(c);
            return;
        }
        TBitmap32 copy;
        copy.Assign(*Bmp);
        // Opaque drawing carries the pixels over with their alpha instead of blending them into
        // the cleared bitmap. That alpha shapes the contour afterwards.
        copy.SetDrawMode(dmOpaque);
        Bmp->Clear(0);
        Bmp->Draw(inset, copy.BoundsRect(), copy);
        // The whole bitmap is the picture's now: the band goes behind it everywhere.
        DrawContourAround(*Bmp, Bmp->BoundsRect(), widths, c);
    } catch (...) {
        LogSwallowedException("DrawContourInset");
    }
}

void DrawSoftShadow(TBitmap32 *Bmp, TColor32 Color, float Radius, const TFloatPoint &Offset,
                    float Transparent, bool AdaptSize)
{
    Shadow(Bmp, Color, Radius, Offset, Transparent, AdaptSize, false);
}

void DrawInnerShadow(TBitmap32 *Bmp, TColor32 Color, float Radius, const TFloatPoint &Offset, bool AdaptSize)
{
    // The 0 for transparency only fills the parameter; the inner branch does not read it.
    Shadow(Bmp, Color, Radius, Offset, 0, AdaptSize, true);
}
