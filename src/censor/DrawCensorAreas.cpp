/*
 * Draws censor areas into a picture: a visible area's rectangle at the given time is pixelated,
 * blurred or filled with a colour in a scratch bitmap and then put back. Rectangular areas are
 * copied back row by row; elliptical ones take their alpha from a drawn mask and are blended. The
 * areas of one call share the scratch bitmap, so DrawArea sets its size and draw mode anew.
 */
#include "src/censor/DrawCensorAreas.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"
#include "src/effects/Censors.h"
#include "src/effects/GaussianBlur.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqFilters.h"

#include <algorithm>
#include <cstring>

int32_t CensorMosaicBlockWidth(int32_t Pixelization, int32_t Width)
{
    // A block of zero pixels would divide by zero; one as wide as the area never divides its
    // width - 1, which also ends the growth for a one-pixel area.
    int32_t b = std::max(1, Pixelization);
    // An area 101 wide at Pixelization 10 gets 11, since 10 divides 100 and 11 does not.
    const int32_t w1 = Width - 1;
    while (w1 > 0 && b <= w1 && w1 % b == 0)
        ++b;
    return b;
}

TSize CensorBlurShrinkSize(int32_t W, int32_t H, int32_t BlurRadius)
{
    // A 400 x 30 area at radius 10 is divided by 5 to 80 x 20, the height held at the minimum.
    const int32_t r = BlurRadius <= 3 ? 2 : BlurRadius / 2;
    return TSize{std::max(20, W / r), std::max(20, H / r)};
}

void ApplyEllipseMask(TBitmap32 &Bitmap, const TBitmap32 &Mask)
{
    const int32_t w = std::min(Bitmap.Width(), Mask.Width()), h = std::min(Bitmap.Height(), Mask.Height());
    for (int32_t y = 0; y < h; ++y) {
        TColor32 *p = Bitmap.ScanLine(y);
        const TColor32 *m = Mask.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const TColor32 a = m[x] & 0xFFu;
            if (a < (p[x] >> 24))
                p[x] = (p[x] & 0x00FFFFFFu) | (a << 24);
        }
    }
    Bitmap.Changed();
}

namespace
{

void DrawArea(TBitmap32 &Target, TBitmap32 &B, const TCensorArea &Area, const TFloatRect &R)
{
    const int32_t W = Target.Width(), H = Target.Height();
    // Edges are fractions of the picture; clamping cuts off what sticks out, which keeps the row
    // copies inside Target.
    auto px = [](double v, int32_t limit) { return std::clamp(int32_t(Round(v)), 0, limit); };
    const TRect p{px(double(W) * R.Left, W), px(double(H) * R.Top, H), px(double(W) * R.Right, W),
                  px(double(H) * R.Bottom, H)};
    const int32_t w = p.Width(), h = p.Height();
    if (w <= 0 || h <= 0)
        return;
    B.SetSize(w, h);
    B.ResetClipRect();
    B.SetDrawMode(dmOpaque);
    // A colour area overwrites its pixels, so it needs none from Target.
    if (Area.FCensorMode != tcmColor)
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(B.ScanLine(y), Target.PixelPtr(p.Left, p.Top + y), size_t(w) * sizeof(TColor32));
    switch (Area.FCensorMode) {
    case tcmMosaic:
        FilterPixelize(&B, CensorMosaicBlockWidth(Area.Pixelization, w),
                       std::max<int32_t>(1, Area.Pixelization));
        break;
    case tcmBlur: {
        const TSize s = CensorBlurShrinkSize(w, h, Area.BlurRadius);
        ResizeBitmap32(&B, s.cx, s.cy, false);
        GaussianBlurBitmap32(B, Area.BlurRadius);
        ResizeBitmap32(&B, w, h, false);
        // Alpha is made full again after the resizing, so in the blend the ellipse mask alone
        // decides what shows.
        B.ResetAlpha(0xFF);
        break;
    }
    case tcmColor:
        B.Clear(ColorToColor32Opaque(Area.Color));
        break;
    }
    if (Area.FCensorShape == tcsEllipse) {
        TBitmap32 mask(w, h);
        // Black outside and white inside give blue bytes 0 and 255: alpha 0 outside, alpha
        // unchanged inside.
        mask.Clear(0xFF000000u);
        TCanvas &c = mask.Canvas();
        c.Brush().Color = clWhite;
        c.Brush().Style = bsSolid;
        c.Pen().Color = clWhite;
        c.Ellipse(0, 0, w, h);
        ApplyEllipseMask(B, mask);
        B.SetDrawMode(dmBlend);
        Target.Draw(p.Left, p.Top, B);
        return;
    }
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(Target.PixelPtr(p.Left, p.Top + y), B.ScanLine(y), size_t(w) * sizeof(TColor32));
    // The rows were written through raw pointers, so the bitmap is told of the change here.
    Target.Changed();
}

} // namespace

void DrawCensorAreas(TBitmap32 &Target, int64_t TimeMs, const TCensors &Censors, int32_t FrameDurationUs)
{
    try {
        if (!Censors.Active() || Target.Empty())
            return;
        TBitmap32 B;
        B.SetResampler(std::make_unique<TDraftResampler>());
        const int64_t t = std::max<int64_t>(TimeMs, 0);
        for (const auto &area : Censors.FCensorAreas) {
            if (!area->Visible || area->FCensorMode > tcmColor)
                continue;
            const TFloatRect r = area->GetRect(t, FrameDurationUs / 1000, false);
            if (r.Left == r.Right || r.Top == r.Bottom)
                continue;
            // Target already holds the earlier areas, so where they overlap, a blur here blurs
            // their mosaic too.
            DrawArea(Target, B, *area, r);
        }
    } catch (...) {
        LogSwallowedException("DrawCensorAreas");
    }
}

void ApplyCensorAreasToBitmap(TBitmap32 &Picture, int64_t TimeMs, const TCensors &Censors,
                              int32_t FrameDurationUs)
{
    // Drawing in place leaves the same picture as drawing on a copy and assigning it back, without
    // two full-frame copies a tick.
    DrawCensorAreas(Picture, TimeMs, Censors, FrameDurationUs);
}
