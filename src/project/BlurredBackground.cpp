#include "src/project/BlurredBackground.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/BitmapOps.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/LayerTrack.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace
{

enum TMargin { mLeft, mRight, mTop, mBottom };

int32_t R(double Value)
{
    return int32_t(Round(Value));
}

int32_t T(double Value)
{
    return int32_t(Trunc(Value));
}

// Kernel weights for a standard deviation of Radius pixels, cut at three deviations.
std::vector<double> GaussWeights(double Radius)
{
    const int32_t n = std::clamp(int32_t(std::ceil(Radius * 3)), 1, 300);
    std::vector<double> w(size_t(2 * n + 1));
    double sum = 0;
    for (int32_t j = -n; j <= n; ++j) {
        const double x = j / Radius;
        w[size_t(j + n)] = std::exp(-x * x / 2);
        sum += w[size_t(j + n)];
    }
    for (double &v : w)
        v /= sum;
    return w;
}

// Colour of Count pixels at Step apart blurred in place; pixels past the ends repeat the edge.
void BlurLine(TColor32 *Line, int32_t Count, ptrdiff_t Step, const std::vector<double> &W,
              std::vector<TColor32> &Scratch)
{
    const int32_t n = int32_t(W.size() / 2), last = Count - 1;
    for (int32_t i = 0; i < Count; ++i)
        Scratch[size_t(i)] = Line[i * Step];
    for (int32_t i = 0; i < Count; ++i) {
        double r = 0, g = 0, b = 0;
        for (int32_t j = -n; j <= n; ++j) {
            const TColor32 c = Scratch[size_t(std::clamp(i + j, 0, last))];
            const double wj = W[size_t(j + n)];
            r += wj * RedComponent(c);
            g += wj * GreenComponent(c);
            b += wj * BlueComponent(c);
        }
        auto byte = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
        TColor32 &p = Line[i * Step];
        p = (p & 0xFF000000u) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
}

// Gaussian blur of the colour, rows then columns; alpha stays as it is.
void BlurBitmap(TBitmap32 &B, double Radius)
{
    const int32_t w = B.Width(), h = B.Height();
    if (B.Empty() || !(Radius > 0))
        return;
    const std::vector<double> weights = GaussWeights(Radius);
    std::vector<TColor32> scratch(size_t(std::max(w, h)));
    for (int32_t y = 0; y < h; ++y)
        BlurLine(B.ScanLine(y), w, 1, weights, scratch);
    for (int32_t x = 0; x < w; ++x)
        BlurLine(B.Bits() + x, h, w, weights, scratch);
}

void SetAlpha(TBitmap32 &B, uint8_t Alpha)
{
    TColor32 *p = B.Bits();
    const size_t count = size_t(B.Width()) * size_t(B.Height());
    for (size_t i = 0; i < count; ++i)
        p[i] = (p[i] & 0x00FFFFFFu) | (TColor32(Alpha) << 24);
}

// Raw copy of Picture from (X, Y) into the whole tile; what lies outside the picture stays
// transparent.
void CopyInto(TBitmap32 &Tile, const TBitmap32 &Picture, int32_t X, int32_t Y)
{
    Tile.Clear(0);
    for (int32_t ty = 0; ty < Tile.Height(); ++ty) {
        const int32_t py = Y + ty;
        if (py < 0 || py >= Picture.Height())
            continue;
        const int32_t x0 = std::max(0, -X), x1 = std::min(Tile.Width(), Picture.Width() - X);
        if (x1 > x0)
            std::copy(Picture.PixelPtr(X + x0, py), Picture.PixelPtr(X + x1, py), Tile.PixelPtr(x0, ty));
    }
}

// The strip of Picture stretched into the whole tile with the draft resampler.
void StretchInto(TBitmap32 &Tile, const TBitmap32 &Picture, const TRect &Strip)
{
    TBitmap32 part(Strip.Width(), Strip.Height());
    CopyInto(part, Picture, Strip.Left, Strip.Top);
    part.SetResampler(std::make_unique<TDraftResampler>());
    Tile.Clear(0);
    Tile.Draw(Tile.BoundsRect(), part.BoundsRect(), part);
}

// Copies the window Src of the tile into Dst of the target, stretched when the two differ in size;
// a window reaching past the tile is clipped and copied unscaled.
void CopyWindow(TBitmap32 &Target, const TRect &Dst, const TBitmap32 &Tile, const TRect &Src)
{
    TRect inside;
    IntersectRect(inside, Src, Tile.BoundsRect());
    if (inside == Src)
        Target.Draw(Dst, Src, Tile);
    else
        Target.Draw(Dst.Left, Dst.Top, Src, Tile);
}

void FillMargin(TMargin M, const TBlurInfo &BI, const TBitmap32 &Picture, TBitmap32 &Target)
{
    const int32_t W = Picture.Width(), H = Picture.Height(), TW = Target.Width(), TH = Target.Height();
    const int32_t a = (TW - W) / 2, b = (TH - H) / 2;
    const double s = BI.BlurScale;
    const bool side = M == mLeft || M == mRight;
    // Cases of the margin's source: a plain strip, a scaled window, or a window of half the picture.
    const int32_t gap = side ? a : b, extent = side ? W : H;
    const int32_t kind = gap <= extent / 2 ? 0 : (gap <= T(extent * s / 2) ? 1 : 2);

    TBitmap32 tile;
    tile.SetResampler(std::make_unique<TDraftResampler>());
    int32_t tw = 0, th = 0;
    switch (M) {
    case mLeft:
        if (kind == 0) {
            tw = a, th = TH;
        } else if (kind == 1) {
            tw = R(a / s), th = R(TH / s);
        } else {
            tw = R(W / 2.0 / s), th = R(TH / s * W / 2.0 / a);
        }
        break;
    case mRight:
        if (kind == 0) {
            tw = a, th = H;
        } else if (kind == 1) {
            tw = R(W / s / 2), th = R(TH / s);
        } else {
            tw = R(W / 2.0 / s), th = R(TH / s * W / 2.0 / a);
        }
        break;
    case mTop:
        if (kind == 0) {
            tw = TW, th = b;
        } else if (kind == 1) {
            tw = R(TW / s), th = R(b / s);
        } else {
            tw = R(W / s * H / 2.0 / b), th = R(H / 2.0 / s);
        }
        break;
    case mBottom:
        if (kind == 0) {
            tw = W, th = b;
        } else if (kind == 1) {
            tw = R(TW / s), th = R(H / s / 2);
        } else {
            tw = R(W / s * H / 2.0 / b), th = R(H / 2.0 / s);
        }
        break;
    }
    if (tw <= 0 || th <= 0)
        return;
    tile.SetSize(tw, th);

    // 1. Source.
    switch (M) {
    case mLeft:
        if (kind == 0)
            StretchInto(tile, Picture, Rect(0, 0, a, H));
        else
            CopyInto(tile, Picture, 0, (H - th) / 2);
        break;
    case mRight:
        if (kind == 0)
            CopyInto(tile, Picture, W - a, 0);
        else
            CopyInto(tile, Picture, W - tw, (H - th) / 2);
        break;
    case mTop:
        if (kind == 0)
            StretchInto(tile, Picture, Rect(0, 0, W, b));
        else
            CopyInto(tile, Picture, (W - tw) / 2, 0);
        break;
    case mBottom:
        if (kind == 0)
            CopyInto(tile, Picture, 0, H - b);
        else
            CopyInto(tile, Picture, (W - tw) / 2, H - th);
        break;
    }

    // 2. Softening, on a small copy: the blur costs little there.
    if (side)
        ResizeBitmap32Aligned(&tile, T(300.0 / th * tw), 300, true);
    else
        ResizeBitmap32Aligned(&tile, 300, T(300.0 / tw * th), true);
    if (tile.Empty())
        return;
    BlurBitmap(tile, BI.BlurRadius);
    SetAlpha(tile, BI.BlurTransparent);
    if (BI.BlurFlip) {
        if (side)
            tile.FlipHorz();
        else
            tile.FlipVert();
    }

    // 3 and 4. Fitting and placing.
    if (s == 1) {
        const bool keep = gap <= T(extent * s / 2);
        if (side)
            ResizeBitmap32Aligned(&tile, a, TH, keep);
        else
            ResizeBitmap32Aligned(&tile, TW, b, keep);
        switch (M) {
        case mLeft:
            Target.Draw(0, 0, tile);
            break;
        case mRight:
            Target.Draw(a + W, 0, tile);
            break;
        case mTop:
            Target.Draw(0, 0, tile);
            break;
        case mBottom:
            Target.Draw(0, b + H, tile);
            break;
        }
        return;
    }
    if (side)
        ResizeBitmap32Aligned(&tile, R(a * s), R(TH * s), true);
    else
        ResizeBitmap32Aligned(&tile, R(TW * s), R(b * s), true);
    tw = tile.Width();
    th = tile.Height();
    switch (M) {
    case mLeft:
        CopyWindow(Target, Rect(0, 0, a, TH), tile, Bounds(0, (th - TH) / 2, a, TH));
        break;
    case mRight:
        CopyWindow(Target, Rect(a + W, 0, TW, TH), tile, Bounds(tw - a, (th - TH) / 2, a, TH));
        break;
    case mTop:
        Target.Draw(0, 0, Bounds((tw - TW) / 2, 0, TW, b), tile);
        break;
    case mBottom:
        Target.Draw(0, b + H, Bounds((tw - TW) / 2, th - b, TW, b), tile);
        break;
    }
}

void Mirror(float &Low, float &High)
{
    const float size = High - Low;
    Low = 1 - (size + Low);
    High = Low + size;
}

// The angle reduced to 0, 90, 180 or 270; -1 for an angle that is no multiple of 90.
int32_t QuarterTurn(int32_t Angle)
{
    const int32_t a = ((Angle % 360) + 360) % 360;
    return a % 90 == 0 ? a : -1;
}

} // namespace

void DrawOnBlurredBackground(const TBlurInfo &BlurInfo, const TBitmap32 &Picture, TBitmap32 &Target)
{
    const int32_t W = Picture.Width(), H = Picture.Height(), TW = Target.Width(), TH = Target.Height();
    const int32_t a = (TW - W) / 2, b = (TH - H) / 2;
    const double s = BlurInfo.BlurScale;
    // A failed margin must not keep the picture itself from being drawn.
    try {
        if (!Picture.Empty() && !Target.Empty() && std::isfinite(s) && s > 0) {
            if (a > 0) {
                FillMargin(mLeft, BlurInfo, Picture, Target);
                FillMargin(mRight, BlurInfo, Picture, Target);
            } else if (b > 0) {
                FillMargin(mTop, BlurInfo, Picture, Target);
                FillMargin(mBottom, BlurInfo, Picture, Target);
            }
        }
    } catch (const std::exception &) {
        LogSwallowedException("DrawOnBlurredBackground");
    }
    Target.Draw(a, b, Picture);
}

void TurnNormalizedRect(TFloatRect &Rect, int32_t Angle)
{
    const TFloatRect r = Rect;
    switch (QuarterTurn(Angle)) {
    case 90:
        Rect = {r.Top, 1 - r.Right, r.Bottom, 1 - r.Left};
        break;
    case 180:
        Rect = {1 - r.Right, 1 - r.Bottom, 1 - r.Left, 1 - r.Top};
        break;
    case 270:
        Rect = {1 - r.Bottom, r.Left, 1 - r.Top, r.Right};
        break;
    default:
        break;
    }
}

void RotateNormalizedRect(TFloatRect &Rect, int32_t Angle, bool FlipHorz, bool FlipVert)
{
    const int32_t turn = QuarterTurn(Angle);
    if (turn == 0)
        return;
    if (turn == 90 || turn == 270) {
        if (FlipVert)
            Mirror(Rect.Left, Rect.Right);
        if (FlipHorz)
            Mirror(Rect.Top, Rect.Bottom);
    }
    TurnNormalizedRect(Rect, Angle);
}

bool IsLayerImproveActive(const TLayerImproveData &Data, bool IgnoreFilters)
{
    if (Data.Brightness != 0 || Data.Contrast != 0 || Data.Saturation != 0 || Data.Hue != 0 ||
        Data.AutoLevels || Data.AutoContrastAndSatur)
        return true;
    if (IgnoreFilters || !Data.Filters)
        return false;
    const TLayerFilters &f = *Data.Filters;
    return (f.FSharpnessFilter.FilterType != sftNone && f.FSharpnessFilter.Radius > 0) ||
           (f.FNoiseReductionFilter.FilterType != nftNone && f.FNoiseReductionFilter.Radius > 0);
}

int32_t GreatestCommonDivisor(int32_t A, int32_t B)
{
    int64_t a = std::llabs(int64_t(A)), b = std::llabs(int64_t(B));
    if (a == 0 && b == 0)
        return 0;
    int64_t k = 1;
    while (((a | b) & 1) == 0) {
        a /= 2;
        b /= 2;
        k *= 2;
    }
    while (a > 0 && b > 0) {
        if ((a & 1) == 0)
            a /= 2;
        else if ((b & 1) == 0)
            b /= 2;
        else if (a > b)
            a = (a - b) / 2;
        else
            b = (b - a) / 2;
    }
    return int32_t(k * (a != 0 ? a : b));
}
