/*
 * Merges two layers pixel by pixel. MergeBitmap32Layers fits the bitmap sizes, has
 * BlendRenderOperation work out each blended colour, then lays that colour over the base with the
 * top's alpha capped by the opacity. The blend formulas work on channels of 0 to 255 and leave the
 * base's alpha byte alone; the hue family goes through RGBToHSL and back through HSLToRGB. Bitmaps
 * change size on the main thread alone, so a worker thread handles just the area that fits Result.
 */
#include "src/foundation/LayerMerging.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Blend.h"
#include "platform/win/Windows.h"
#include "src/foundation/BitmapOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace
{

// Round half to even, the rounding of every formula here.
int32_t RoundEven(double v)
{
    // nearbyint follows the current floating-point rounding mode; under the default one 2.5 gives
    // 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(v));
}

int32_t Clamp255(int32_t v)
{
    return std::clamp(v, 0, 255);
}

struct TRGBInt {
    int32_t R, G, B;
};

TRGBInt Channels(TColor32 c)
{
    return {RedComponent(c), GreenComponent(c), BlueComponent(c)};
}

void SetColour(TColor32 &Base, uint32_t r, uint32_t g, uint32_t b)
{
    // Keeps the alpha of Base. The masks wrap instead of clamping, 256 becoming 0, so a formula
    // must bring its result into 0 to 255 itself.
    Base = (Base & 0xFF000000) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// The same formula on each colour channel: op(base channel, top channel).
template <class Op> void PerChannel(TColor32 Top, TColor32 &Base, Op op)
{
    // The base channel goes to op first and the top second; swapping them would change the
    // lopsided modes such as division or burn.
    const TRGBInt t = Channels(Top), b = Channels(Base);
    SetColour(Base, uint32_t(op(b.R, t.R)), uint32_t(op(b.G, t.G)), uint32_t(op(b.B, t.B)));
}

int32_t Grey(TColor32 c)
{
    // The weights add up to 100, so white stays 255; the division truncates, and pure red gives
    // 5355 / 100 = 53.
    return (21 * RedComponent(c) + 71 * GreenComponent(c) + 8 * BlueComponent(c)) / 100;
}

void SetHSL(TColor32 &Base, double h, double s, double l)
{
    Base = (Base & 0xFF000000) | (HSLToRGB(h, s, l) & 0x00FFFFFF);
}

// Red-cyan anaglyph by the least-squares matrix: base is the left view, top the right one.
void Dubois(TColor32 Top, TColor32 &Base)
{
    const TRGBInt l = Channels(Base), r = Channels(Top);
    // The six factors of each row add up to about 1, so a grey that is equal in both views keeps
    // its value. Unequal views can leave the range: left white with right black gives a red of
    // about 289, hence the clamping below.
    const double red =
        0.4561 * l.R + 0.500484 * l.G + 0.176381 * l.B - 0.0434706 * r.R - 0.0879388 * r.G - 0.00155529 * r.B;
    const double green = -0.0400822 * l.R - 0.0378246 * l.G - 0.0157589 * l.B + 0.378476 * r.R +
                         0.73364 * r.G - 0.0184503 * r.B;
    const double blue = -0.0152161 * l.R - 0.0205971 * l.G - 0.00546856 * l.B - 0.0721527 * r.R -
                        0.112961 * r.G + 1.2264 * r.B;
    SetColour(Base, uint32_t(Clamp255(RoundEven(red))), uint32_t(Clamp255(RoundEven(green))),
              uint32_t(Clamp255(RoundEven(blue))));
}

TColor32 PixelOrClear(const TBitmap32 &B, int32_t x, int32_t y)
{
    // Outside the bitmap a pixel counts as transparent black. Just the upper bounds are tested, so
    // x and y must not be negative.
    return x < B.Width() && y < B.Height() ? B.Pixel(x, y) : 0;
}

} // namespace

const std::array<int32_t, 256> &InterpolationTable()
{
    static const std::array<int32_t, 256> table = [] {
        std::array<int32_t, 256> t{};
        // Half a cosine wave rising from 0 at index 0 to 128 at index 255. Two entries can add up
        // to 256, which is why the blend caps their sum.
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = RoundEven(64 - 64 * std::cos(std::numbers::pi * double(i) / 255));
        return t;
    }();
    return table;
}

// Replaces the colour of Base and keeps its alpha; the alpha of Top plays no part. Row matters to
// the two interlaced stereo modes alone, and an unknown mode leaves Base as it was.
void BlendRenderOperation(TColor32 Top, TColor32 &Base, uint8_t Mode, int32_t Row)
{
    switch (Mode) {
    case ielNormal:
        Base = (Base & 0xFF000000) | (Top & 0x00FFFFFF);
        break;
    case ielAdd:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return std::min(255, b + t); });
        break;
    case ielSub:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return std::abs(b - t); });
        break;
    case ielDiv:
        // A zero top channel divides by 1, which returns the base unchanged.
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return std::min(255, b / std::max(1, t)); });
        break;
    case ielMul:
        // The shift divides by 256, not 255, so white on white gives 254.
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return (b * t) >> 8; });
        break;
    case ielOR:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return b | t; });
        break;
    case ielAND:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return b & t; });
        break;
    case ielXOR:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return b ^ t; });
        break;
    case ielMAX:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return std::max(b, t); });
        break;
    case ielMIN:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return std::min(b, t); });
        break;
    case ielAverage:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return (b + t) >> 1; });
        break;
    case ielScreen:
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            return int32_t(std::trunc(255 - double(255 - b) * double(255 - t) / 255));
        });
        break;
    case ielNegation:
        // Sums above 255 fold back: 200 and 100 make 300, which becomes 255 - 45 = 210.
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return 255 - std::abs(255 - b - t); });
        break;
    case ielExclusion:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return (b + t - ((b * t) >> 7)) & 0xFF; });
        break;
    case ielOverlay:
        // The base picks the branch here, while hard light lets the top pick it. Base 100 with top
        // 200 gives 20000 >> 7 = 156; base 200 with top 100 gives 255 - 66 = 189.
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            return b < 128 ? (t * b) >> 7 : 255 - (((255 - t) * (255 - b)) >> 7);
        });
        break;
    case ielHardLight:
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            return t < 128 ? (t * b) >> 7 : 255 - (((255 - t) * (255 - b)) >> 7);
        });
        break;
    case ielSoftLight:
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            const double T = t / 255.0, B = b / 255.0;
            // Both branches yield B at T = 0.5, so there is no jump where they meet.
            const double v =
                T < 0.5 ? 2 * B * T + B * B * (1 - 2 * T) : std::sqrt(B) * (2 * T - 1) + 2 * B * (1 - T);
            return int32_t(std::trunc(v * 255));
        });
        break;
    case ielXFader:
        // Slides from the product m towards the screen value 255 - s as the base gets brighter.
        // Base 100 and top 200 give m = 78 and s = 33, so 78 + (100 * 144 >> 8) = 134.
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            const int32_t m = (b * t) >> 8;
            const int32_t s = ((255 - b) * (255 - t)) >> 8;
            return m + ((b * (255 - s - m)) >> 8);
        });
        break;
    case ielColorEdge:
        // The test for 255 comes first because it would make the divisor zero. Base 50 with top
        // 155 gives 12800 / 100 = 128.
        PerChannel(Top, Base,
                   [](int32_t b, int32_t t) { return t == 255 ? 255 : std::min(255, (b << 8) / (255 - t)); });
        break;
    case ielColorBurn:
        PerChannel(Top, Base,
                   [](int32_t b, int32_t t) { return t == 0 ? 0 : std::max(0, 255 - ((255 - b) << 8) / t); });
        break;
    case ielInverseColorDodge:
        PerChannel(Top, Base,
                   [](int32_t b, int32_t t) { return b == 255 ? 255 : std::min(255, (t << 8) / (255 - b)); });
        break;
    case ielInverseColorBurn:
        PerChannel(Top, Base,
                   [](int32_t b, int32_t t) { return b == 0 ? 0 : std::max(0, 255 - ((255 - t) << 8) / b); });
        break;
    case ielSoftDodge:
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            // When the sum reaches 256, b is at least 1, so the division by b below cannot meet
            // zero. Base 200 with top 100 gives 255 - 19840 / 200 = 156.
            if (t + b < 256)
                return t == 255 ? 255 : std::min(255, (b << 7) / (255 - t));
            return std::max(0, 255 - ((255 - t) << 7) / b);
        });
        break;
    case ielSoftBurn:
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            if (t + b < 256)
                return b == 255 ? 255 : std::min(255, (t << 7) / (255 - b));
            return std::max(0, 255 - ((255 - b) << 7) / t);
        });
        break;
    case ielReflect:
        PerChannel(Top, Base,
                   [](int32_t b, int32_t t) { return t == 255 ? 255 : std::min(255, b * b / (255 - t)); });
        break;
    case ielGlow:
        PerChannel(Top, Base,
                   [](int32_t b, int32_t t) { return b == 255 ? 255 : std::min(255, t * t / (255 - b)); });
        break;
    case ielFreeze:
        // Base 200 with top 100 gives 255 - 3025 / 100 = 225; the eat mode swaps the two roles.
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            return t == 0 ? 0 : std::max(0, 255 - (255 - b) * (255 - b) / t);
        });
        break;
    case ielEat:
        PerChannel(Top, Base, [](int32_t b, int32_t t) {
            return b == 0 ? 0 : std::max(0, 255 - (255 - t) * (255 - t) / b);
        });
        break;
    case ielSubtractive:
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return Clamp255(b + t - 256); });
        break;
    case ielInterpolation: {
        const auto &T = InterpolationTable();
        PerChannel(Top, Base,
                   [&T](int32_t b, int32_t t) { return std::min(255, T[size_t(t)] + T[size_t(b)]); });
        break;
    }
    case ielStamp:
        // A top of 128 leaves the base unchanged; darker values lower it and brighter ones raise
        // it.
        PerChannel(Top, Base, [](int32_t b, int32_t t) { return Clamp255(b + 2 * t - 256); });
        break;
    case ielRed:
        Base = (Base & 0xFF00FFFF) | (Top & 0x00FF0000);
        break;
    case ielGreen:
        Base = (Base & 0xFFFF00FF) | (Top & 0x0000FF00);
        break;
    case ielBlue:
        Base = (Base & 0xFFFFFF00) | (Top & 0x000000FF);
        break;
    case ielHue:
    case ielSaturation:
    case ielColor:
    case ielLuminosity: {
        double th, ts, tl, bh, bs, bl;
        // A grey pixel reports hue 0, which is red, so a grey top in hue mode turns a coloured
        // base reddish.
        RGBToHSL(Top, th, ts, tl);
        RGBToHSL(Base, bh, bs, bl);
        if (Mode == ielHue)
            SetHSL(Base, th, bs, bl);
        else if (Mode == ielSaturation)
            SetHSL(Base, bh, ts, bl);
        else if (Mode == ielColor)
            SetHSL(Base, th, ts, bl);
        else
            SetHSL(Base, bh, bs, tl);
        break;
    }
    case ielStereoBW: {
        const auto g = uint32_t(Grey(Top));
        SetColour(Base, uint32_t(Grey(Base)), g, g);
        break;
    }
    case ielStereoColor:
        Base = (Base & 0xFFFF0000) | (Top & 0x0000FFFF);
        break;
    case ielStereoColorDubois:
        Dubois(Top, Base);
        break;
    case ielStereoEven:
    case ielStereoOdd:
        // Even mode takes the top on rows 0, 2, 4 and so on, odd mode on the rows between; the
        // other rows keep the base.
        if ((Row % 2 == 0) == (Mode == ielStereoEven))
            Base = (Base & 0xFF000000) | (Top & 0x00FFFFFF);
        break;
    default:
        break;
    }
}

void MergeBitmap32Layers(const TBitmap32 &Base, TBitmap32 &Top, TBitmap32 &Result, uint8_t Mode,
                         int32_t Opacity, TColor32 /*BackgroundColor*/, bool /*AreaFlag*/)
{
    // Resizing may notify visible controls, so only the main thread does it.
    const bool mainThread = GetCurrentThreadId() == MainThreadID;
    if (mainThread && (Top.Width() != Base.Width() || Top.Height() != Base.Height()))
        ResizeBitmap32(&Top, Base.Width(), Base.Height(), false);
    const auto opacity = uint32_t(std::clamp(Opacity, 0, 255));
    const int32_t w = std::max(Base.Width(), Top.Width());
    const int32_t h = std::max(Base.Height(), Top.Height());
    if (mainThread && (Result.Width() != w || Result.Height() != h))
        Result.SetSize(w, h);

    // Layers of unequal size on a worker thread: never read or write past a bitmap.
    const int32_t rows = std::min(h, Result.Height());
    const int32_t cols = std::min(w, Result.Width());
    for (int32_t y = 0; y < rows; ++y) {
        TColor32 *out = Result.ScanLine(y);
        for (int32_t x = 0; x < cols; ++x) {
            const TColor32 base = PixelOrClear(Base, x, y);
            const TColor32 top = PixelOrClear(Top, x, y);
            // The opacity is a ceiling, not a factor: at opacity 128 a top alpha of 200 drops to
            // 128, but one of 100 stays 100.
            const uint32_t topAlpha = std::min<uint32_t>(AlphaComponent(top), opacity);
            TColor32 c = base;
            if (Mode == ielNormal)
                c = top;
            else
                BlendRenderOperation(top, c, Mode, y);
            // Nothing covers the pixel: it keeps the blend's colour and stays transparent.
            if (topAlpha == 0 && AlphaComponent(base) == 0)
                out[x] = c & 0x00FFFFFF;
            else
                out[x] = MergeReg(SetAlpha(c, uint8_t(topAlpha)), base);
        }
    }
    Result.Changed();
}

void RGBToHSL(TColor32 Pixel, double &Hue, double &Saturation, double &Lightness)
{
    const double r = RedComponent(Pixel) / 255.0;
    const double g = GreenComponent(Pixel) / 255.0;
    const double b = BlueComponent(Pixel) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    Lightness = (mx + mn) / 2;
    // Greys leave early, since the spread d would be zero and is divided by below.
    if (mx == mn) {
        Hue = 0;
        Saturation = 0;
        return;
    }
    const double d = mx - mn;
    Saturation = Lightness < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // The largest channel picks the third of the colour circle, and the difference of the other
    // two gives the offset, counted in sixths of a turn.
    if (r == mx)
        Hue = (g - b) / d;
    else if (g == mx)
        Hue = 2 + (b - r) / d;
    else
        Hue = 4 + (r - g) / d;
    Hue /= 6;
    // Red with more blue than green comes out negative: (255, 0, 128) gives about -0.084, which
    // wraps to 0.916.
    if (Hue < 0)
        Hue += 1;
}

double HueToChannel(double p, double q, double t)
{
    // One wrap is enough, as HSLToRGB passes a hue of 0 to 1 shifted by at most a third.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    // Over one turn the channel climbs from p to q in the first sixth, holds q up to a half, falls
    // back to p by two thirds and stays there.
    if (6 * t < 1)
        return p + (q - p) * 6 * t;
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

TColor32 HSLToRGB(double Hue, double Saturation, double Lightness)
{
    // Corrects a hue by one turn at most, so it should lie between -1 and 2.
    if (Hue < 0)
        Hue += 1;
    else if (Hue > 1)
        Hue -= 1;
    const double s = std::clamp(Saturation, 0.0, 1.0);
    const double l = std::clamp(Lightness, 0.0, 1.0);
    auto byte = [](double v) { return uint8_t(Clamp255(RoundEven(v * 255))); };
    if (s == 0)
        return Color32(byte(l), byte(l), byte(l), 0);
    // p and q are the lowest and highest channel and average to l: l = 0.5 with s = 1 gives q = 1
    // and p = 0.
    const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    // Red and blue read the same curve a third of a turn to either side of green. The alpha is 0,
    // so SetHSL puts the base's own back.
    return Color32(byte(HueToChannel(p, q, Hue + 1.0 / 3)), byte(HueToChannel(p, q, Hue)),
                   byte(HueToChannel(p, q, Hue - 1.0 / 3)), 0);
}
