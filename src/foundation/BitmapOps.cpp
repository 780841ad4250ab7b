#include "src/foundation/BitmapOps.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Resamplers.h"
#include "platform/imageio/IEBitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/GeometryColour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{

constexpr uint8_t CentreAlign = 2;

int32_t ClampByte(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, 0, 255));
}

// A fitted side of a box that has both sides keeps one pixel: a panorama fitted into a small box
// would otherwise vanish.
TSize KeptSides(int32_t w, int32_t h, int32_t W, int32_t H)
{
    return W > 0 && H > 0 ? TSize{std::max(w, 1), std::max(h, 1)} : TSize{w, h};
}

// The size of a w x h picture fitted into W x H, centred, edges rounded one by one.
TSize FittedSize(int32_t w, int32_t h, int32_t W, int32_t H)
{
    const TRect r = RoundFloatRect(
        FitAspectInFloatRectRounded(FloatRect(0, 0, TFloat(W), TFloat(H)), w, h, CentreAlign, CentreAlign));
    return KeptSides(r.Right - r.Left, r.Bottom - r.Top, W, H);
}

// Stretches all of src over dstRect of dst, whose pixels are transparent. A picture in blend mode is
// merged: blending keeps the target's alpha, which would leave the whole picture transparent.
void DrawOntoTransparent(TBitmap32 &dst, const TRect &dstRect, const TBitmap32 &src, TPixelCombineInfo info)
{
    if (dst.Empty() || src.Empty() || dstRect.IsEmpty())
        return;
    if (info.DrawMode == dmBlend)
        info.CombineMode = cmMerge;
    if (dstRect.Width() == src.Width() && dstRect.Height() == src.Height()) {
        for (int32_t y = 0; y < src.Height(); ++y)
            info.CombineLine(src.ScanLine(y), dst.PixelPtr(dstRect.Left, dstRect.Top + y), src.Width());
    } else {
        src.Resampler().Resample(dst, dstRect, dst.BoundsRect(), src, src.BoundsRect(), info);
    }
    dst.Changed();
}

void DrawOntoTransparent(TBitmap32 &dst, const TRect &dstRect, const TBitmap32 &src)
{
    DrawOntoTransparent(dst, dstRect, src, TPixelCombineInfo::From(src));
}

// Stretches Bitmap's own pixels to W x H. They are moved aside rather than copied, and drawn with
// Bitmap's settings; the new pixels start transparent.
void RedrawResized(TBitmap32 &Bitmap, int32_t W, int32_t H)
{
    TBitmap32 old;
    old.SetResampler(std::make_unique<TLinearResampler>());
    // One change notice, once the new pixels are in.
    struct TUpdate {
        TBitmap32 &B;
        explicit TUpdate(TBitmap32 &A) : B(A) { B.BeginUpdate(); }
        ~TUpdate() { B.EndUpdate(); }
    } update(Bitmap);
    old.ExchangeStorage(Bitmap);
    Bitmap.SetSize(W, H);
    DrawOntoTransparent(Bitmap, Rect(0, 0, W, H), old, TPixelCombineInfo::From(Bitmap));
}

} // namespace

bool ResizeBitmap32(TBitmap32 *Bitmap, int32_t W, int32_t H, bool KeepAspect)
{
    if (!Bitmap)
        return false;
    if (W == Bitmap->Width() && H == Bitmap->Height())
        return true;
    if (KeepAspect) {
        const TSize s = FittedSize(Bitmap->Width(), Bitmap->Height(), W, H);
        W = s.cx;
        H = s.cy;
        // Already of the fitted size: redrawing would only copy the picture onto itself.
        if (W == Bitmap->Width() && H == Bitmap->Height())
            return true;
    }
    RedrawResized(*Bitmap, W, H);
    return true;
}

void ResizeBitmap32Into(TBitmap32 &Source, TBitmap32 &Target, int32_t W, int32_t H)
{
    if (W <= 0 || H <= 0)
        W = H = 0;
    Target.BeginUpdate();
    Target.SetSize(W, H);
    if (W == Source.Width() && H == Source.Height()) {
        if (!Source.Empty())
            std::memcpy(Target.Bits(), Source.Bits(), size_t(W) * size_t(H) * sizeof(TColor32));
    } else if (!Target.Empty()) {
        if (dynamic_cast<const TLinearResampler *>(&Source.Resampler()) == nullptr)
            Source.SetResampler(std::make_unique<TLinearResampler>());
        Target.Clear(0);
        DrawOntoTransparent(Target, Rect(0, 0, W, H), Source, TPixelCombineInfo::From(Target));
    }
    Target.EndUpdate();
}

bool ResizeBitmap32Aligned(TBitmap32 *Bitmap, int32_t W, int32_t H, bool KeepAspect)
{
    if (!Bitmap)
        return false;
    if (W == Bitmap->Width() && H == Bitmap->Height())
        return true;
    if (KeepAspect) {
        const TRect r = FitAspectInRectAligned(Rect(0, 0, W, H), Bitmap->Width(), Bitmap->Height(),
                                               CentreAlign, CentreAlign);
        const TSize s = KeptSides(r.Width(), r.Height(), W, H);
        W = s.cx;
        H = s.cy;
        // Already of the fitted size: drawing the picture onto itself would change nothing.
        if (W == Bitmap->Width() && H == Bitmap->Height())
            return true;
    }
    RedrawResized(*Bitmap, W, H);
    return true;
}

bool ResizeBitmap32To(const TBitmap32 *Source, TBitmap32 *Target, int32_t W, int32_t H, bool KeepAspect)
{
    if (!Source || !Target)
        return false;
    if (W == Source->Width() && H == Source->Height()) {
        Target->Assign(*Source);
        return true;
    }
    if (KeepAspect) {
        const TSize s = FittedSize(Source->Width(), Source->Height(), W, H);
        W = s.cx;
        H = s.cy;
    }
    Target->SetResampler(Source->Resampler().Clone());
    Target->SetSize(W, H);
    Target->Clear(0);
    DrawOntoTransparent(*Target, Rect(0, 0, W, H), *Source);
    return true;
}

std::unique_ptr<TIEBitmap> Bitmap32ToIEBitmap(const TBitmap32 &B)
{
    auto ie = std::make_unique<TIEBitmap>(B.Width(), B.Height(), ie24RGB);
    if (!B.Empty())
        ie->AssignBitmap32(B);
    return ie;
}

std::unique_ptr<TBitmap32> IEBitmapToBitmap32(const TIEBitmap &IE)
{
    auto b = std::make_unique<TBitmap32>();
    if (IE.Width() >= 1 && IE.Height() >= 1)
        IE.CopyToBitmap32(*b);
    return b;
}

void AdjustBitmap32BCS(TBitmap32 &B, int32_t Brightness, int32_t Contrast, int32_t Saturation)
{
    const int64_t d = Trunc((Brightness / 100.0 + 1) * 256);
    const int64_t s = Trunc((Saturation / 100.0 + 1) * 256);
    // cos(pi / 2) would divide by zero.
    if (Contrast == 100)
        Contrast = 99;

    double f = 1;
    if (Contrast >= 1)
        f = 1 / std::cos(Contrast * std::numbers::pi / 200);
    else
        f = std::cos(Contrast * 0.015708);

    // The contrast pivot is 170, not mid-grey, so that dark tones move less than light ones.
    std::array<int32_t, 256> ct{};
    for (int32_t i = 0; i < 256; ++i)
        ct[size_t(i)] = ClampByte(Round(f * (i - 170) + 170));
    std::array<int32_t, 256> bt{};
    for (int32_t j = 0; j < 256; ++j)
        bt[size_t(j)] = ct[size_t(ClampByte((d * (j - 1) + 256) / 256))];
    std::array<int32_t, 256> st{};
    for (int32_t i = 0; i < 256; ++i)
        st[size_t(i)] = int32_t(((i + 1) * s) >> 8);
    std::array<int32_t, 768> gt{};
    for (int32_t n = 0; n < 768; ++n)
        gt[size_t(n)] = n / 3 - st[size_t(n / 3)];

    const size_t count = size_t(B.Width()) * size_t(std::max(0, B.Height()));
    TColor32 *p = B.Bits();
    for (size_t i = 0; i < count; ++i) {
        const TColor32 c = p[i];
        const int32_t r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
        const int32_t grey = gt[size_t(r + g + b)];
        auto ch = [&](int32_t x) { return TColor32(bt[size_t(ClampByte(grey + st[size_t(x)]))]); };
        p[i] = (c & 0xFF000000) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
    }
    B.Changed();
}

TRect MeasureTextInkBounds(const TFont &Font, TColor32 Colour, const QString &Text, int32_t AALevel)
{
    TBitmap32 bmp;
    bmp.SetFont(Font);
    const int32_t textHeight = bmp.TextHeight(Text);
    const int32_t w = int32_t(Round(bmp.TextWidth(Text) * 1.5));
    const int32_t h = int32_t(Round(textHeight * 1.5));
    bmp.SetSize(w, h);
    bmp.Clear(0);
    // Merged, the ink shows in the alpha whatever its colour; blended, black ink would leave the
    // transparent black pixels as they were and measure as nothing.
    bmp.SetCombineMode(cmMerge);
    int32_t left = w;
    int32_t right = 0;
    if (!bmp.Empty()) {
        bmp.RenderText(0, 0, Text, AALevel, Colour);
        // Ink is likeliest near the middle rows: scan outward from there so each edge settles early.
        for (int32_t r = h / 2; r >= 0; --r) {
            for (const int32_t row : {r, h - 1 - r}) {
                const TColor32 *line = bmp.ScanLine(row);
                for (int32_t x = 0; x < left; ++x)
                    if (line[x] != 0) {
                        left = x;
                        break;
                    }
                for (int32_t x = w - 1; x > right; --x)
                    if (line[x] != 0) {
                        right = x;
                        break;
                    }
            }
        }
    }
    return {left, 0, right - left, textHeight};
}

void CropBitmap32Normalized(TBitmap32 &B, const TFloatRect &R)
{
    const int32_t w = B.Width(), h = B.Height();
    const auto L = int32_t(Round(double(w) * R.Left));
    const auto T = int32_t(Round(double(h) * R.Top));
    const auto Rt = int32_t(Round(double(w) * R.Right));
    const auto Bt = int32_t(Round(double(h) * R.Bottom));
    if (L <= 0 && T <= 0 && Rt >= w && Bt >= h)
        return;

    const TCombineMode saved = B.CombineMode();
    B.SetCombineMode(cmMerge);
    TBitmap32 tmp;
    tmp.SetCombineMode(cmMerge);
    tmp.SetSize(Rt - L, Bt - T);
    tmp.SetDrawMode(dmBlend);
    tmp.Clear(0);
    tmp.Draw(0, 0, Rect(L, T, Rt, Bt), B);
    B.SetSize(tmp.Width(), tmp.Height());
    // A crop of the same size keeps the old pixels after SetSize; they must not show through.
    B.Clear(0);
    B.Draw(0, 0, tmp);
    B.SetCombineMode(saved);
}

void PngImageToBitmap32(const TPngImage &Png, TBitmap32 &B)
{
    B.SetSize(Png.Width(), Png.Height());
    const uint8_t colorType = Png.Header().ColorType;
    if (colorType != COLOR_RGB && colorType != COLOR_RGBALPHA) {
        B.Canvas().StretchDraw(B.ClipRect(), Png.ToImage());
        return;
    }
    for (int32_t y = 0; y < Png.Height(); ++y) {
        const uint8_t *rgb = Png.Scanline(y);
        const uint8_t *alpha = Png.AlphaScanline(y);
        TColor32 *dst = B.ScanLine(y);
        if (!rgb)
            continue;
        for (int32_t x = 0; x < Png.Width(); ++x)
            dst[x] = Color32(rgb[x * 3 + 2], rgb[x * 3 + 1], rgb[x * 3], alpha ? alpha[x] : 0xFF);
    }
}

void Bitmap32ToPngImage(const TBitmap32 &B, TPngImage &Png)
{
    TBitmap bmp;
    bmp.AssignImage(B.Image());
    Png.Assign(bmp);
    if (Png.Header().ColorType != COLOR_RGBALPHA)
        Png.CreateAlpha();
    for (int32_t y = 0; y < B.Height(); ++y) {
        uint8_t *alpha = Png.AlphaScanline(y);
        const TColor32 *src = B.ScanLine(y);
        for (int32_t x = 0; alpha && x < B.Width(); ++x)
            alpha[x] = AlphaComponent(src[x]);
    }
}

void BitmapToBitmap32(const TBitmap &Bmp, TBitmap32 &B)
{
    B.SetSize(Bmp.Width(), Bmp.Height());
    const QImage image = Bmp.ToImage();
    for (int32_t y = 0; y < B.Height(); ++y) {
        const auto *src = reinterpret_cast<const TColor32 *>(image.constScanLine(y));
        TColor32 *dst = B.ScanLine(y);
        for (int32_t x = 0; x < B.Width(); ++x)
            dst[x] = src[x] & 0x00FFFFFF;
    }
}

void CopyBitmap32bpp(const TBitmap &Bmp, TBitmap32 &B)
{
    if (Bmp.PixelFormat() != pf32bit)
        throw EInvalidOperation(QStringLiteral("A 32-bit bitmap is expected"));
    if (B.Width() != Bmp.Width() || B.Height() != Bmp.Height()) {
        B.SetSize(Bmp.Width(), Bmp.Height());
        B.ResetAlpha(0xFF);
    }
    B.BeginUpdate();
    for (int32_t y = 0; y < Bmp.Height(); ++y)
        std::memcpy(B.ScanLine(y), Bmp.ScanLine(y), size_t(Bmp.Width()) * 4);
    B.Changed();
    B.EndUpdate();
}

void FixBitmap24RowPadding(TBitmap &Bmp)
{
    const int32_t w = Bmp.Width();
    const int32_t h = Bmp.Height();
    const int32_t p = w % 4;
    if (Bmp.PixelFormat() != pf24bit || p == 0 || h <= 0)
        return;
    // The frame's memory as the decoder saw it: bottom row first, rows padded to 3w + p bytes.
    const int64_t stride = int64_t(w) * 3 + p;
    std::vector<uint8_t> memory(size_t(stride * h));
    for (int32_t k = 0; k < h; ++k)
        std::memcpy(memory.data() + k * stride, Bmp.ScanLine(h - 1 - k), size_t(stride));
    // The packed rows end p bytes before the end of that memory; re-read them row by row.
    int64_t pos = int64_t(p) * (h - 1);
    for (int32_t k = 0; k < h; ++k, pos += int64_t(w) * 3)
        std::memcpy(Bmp.ScanLine(h - 1 - k), memory.data() + pos, size_t(w) * 3);
}

void RotateByMetaAngle(TBitmap32 &Bitmap, int32_t Angle)
{
    switch (Angle) {
    case 90:
        Bitmap.Rotate90();
        break;
    case 180:
        Bitmap.Rotate180();
        break;
    case 270:
    case -90:
        Bitmap.Rotate270();
        break;
    default:
        break;
    }
}
