#include "platform/gr32/Levels.h"

#include "platform/gr32/Bitmap32.h"

#include <algorithm>
#include <cmath>

void TGimpHistogram32::Clear()
{
    for (auto &c : FValues)
        c.fill(0);
    FPixelCount = 0;
}

void TGimpHistogram32::gimp_histogram_calculate(const TBitmap32 &Bitmap)
{
    Clear();
    const TRect r = Bitmap.ClipRect();
    if (r.IsEmpty())
        return;
    // Integer counts first: adding doubles per pixel is several times slower.
    std::array<std::array<uint32_t, 256>, GimpChannelCount> n{};
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const TColor32 *p = Bitmap.PixelPtr(r.Left, y);
        for (int32_t x = r.Left; x < r.Right; ++x, ++p) {
            const uint8_t red = RedComponent(*p), green = GreenComponent(*p), blue = BlueComponent(*p);
            ++n[GIMP_HISTOGRAM_VALUE][std::max({red, green, blue})];
            ++n[GIMP_HISTOGRAM_RED][red];
            ++n[GIMP_HISTOGRAM_GREEN][green];
            ++n[GIMP_HISTOGRAM_BLUE][blue];
            ++n[GIMP_HISTOGRAM_ALPHA][AlphaComponent(*p)];
        }
    }
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        for (int32_t i = 0; i < 256; ++i)
            FValues[c][i] = n[c][i];
    FPixelCount = r.Width() * r.Height();
}

double TGimpHistogram32::Value(int32_t Channel, int32_t Bin) const
{
    if (Channel < 0 || Channel >= GimpChannelCount || Bin < 0 || Bin > 255)
        return 0;
    return FValues[Channel][Bin];
}

double TGimpHistogram32::Count(int32_t Channel, int32_t Start, int32_t End) const
{
    if (Channel < 0 || Channel >= GimpChannelCount)
        return 0;
    double s = 0;
    for (int32_t i = std::max(Start, 0); i <= std::min(End, 255); ++i)
        s += FValues[Channel][i];
    return s;
}

double TGimpHistogram32::Mean(int32_t Channel, int32_t Start, int32_t End) const
{
    const double count = Count(Channel, Start, End);
    if (count <= 0)
        return 0;
    double s = 0;
    for (int32_t i = std::max(Start, 0); i <= std::min(End, 255); ++i)
        s += i * FValues[Channel][i];
    return s / count;
}

double TGimpHistogram32::Maximum(int32_t Channel) const
{
    if (Channel < 0 || Channel >= GimpChannelCount)
        return 0;
    return *std::max_element(FValues[Channel].begin(), FValues[Channel].end());
}

// --- levels ---

TGimpLevelsTool32::TGimpLevelsTool32(TBitmap32 *Source, TBitmap32 *Dest)
    : FSource(Source), FDest(Dest ? Dest : Source)
{
    gimp_levels_tool_reset();
}

void TGimpLevelsTool32::set_prty_Channel(int32_t Value)
{
    f_channel = std::clamp(Value, 0, GimpChannelCount - 1);
}

void TGimpLevelsTool32::gimp_levels_channel_reset(int32_t Channel)
{
    if (Channel < 0 || Channel >= GimpChannelCount)
        return;
    f_Levels.low_input[Channel] = 0;
    f_Levels.high_input[Channel] = 255;
    f_Levels.gamma[Channel] = 1.0;
    f_Levels.low_output[Channel] = 0;
    f_Levels.high_output[Channel] = 255;
}

void TGimpLevelsTool32::gimp_levels_tool_reset()
{
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        gimp_levels_channel_reset(c);
    f_channel = GIMP_HISTOGRAM_VALUE;
    gimp_levels_calculate_transfers();
}

void TGimpLevelsTool32::gimp_levels_stretch()
{
    if (!FSource)
        return;
    f_Histogram.gimp_histogram_calculate(*FSource);
    const double total = f_Histogram.PixelCount();
    if (total <= 0)
        return;
    const double cut = total * 0.005;
    for (int32_t c = GIMP_HISTOGRAM_RED; c <= GIMP_HISTOGRAM_BLUE; ++c) {
        int32_t lo = 0, hi = 255;
        double s = 0;
        for (; lo < 255; ++lo) {
            s += f_Histogram.Value(c, lo);
            if (s > cut)
                break;
        }
        s = 0;
        for (; hi > 0; --hi) {
            s += f_Histogram.Value(c, hi);
            if (s > cut)
                break;
        }
        if (hi <= lo) // one level only: nothing to stretch
            lo = 0, hi = 255;
        f_Levels.low_input[c] = lo;
        f_Levels.high_input[c] = hi;
        f_Levels.gamma[c] = 1.0;
    }
    gimp_levels_calculate_transfers();
}

uint8_t TGimpLevelsTool32::levels_lut_func(int32_t Channel, int32_t Value) const
{
    const int32_t lo = f_Levels.low_input[Channel], hi = f_Levels.high_input[Channel];
    double t;
    if (hi != lo)
        t = double(Value - lo) / double(hi - lo);
    else
        t = Value < lo ? 0.0 : 1.0; // a closed range is a threshold
    t = std::clamp(t, 0.0, 1.0);
    // A gamma of 0 or below (as an incomplete stored setting reads) leaves the curve straight.
    if (f_Levels.gamma[Channel] > 0 && f_Levels.gamma[Channel] != 1.0)
        t = std::pow(t, 1.0 / f_Levels.gamma[Channel]);
    const double out =
        f_Levels.low_output[Channel] + t * (f_Levels.high_output[Channel] - f_Levels.low_output[Channel]);
    return uint8_t(std::clamp(std::lround(out), 0L, 255L));
}

void TGimpLevelsTool32::gimp_levels_calculate_transfers()
{
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        for (int32_t i = 0; i < 256; ++i)
            f_Levels.input[c][i] = levels_lut_func(c, i);
}

void TGimpLevelsTool32::Map()
{
    if (!FSource || !FDest)
        return;
    gimp_levels_calculate_transfers();
    std::array<std::array<uint8_t, 256>, 3> rgb{};
    const auto &t = f_Levels.input;
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i)
            rgb[c][i] = t[GIMP_HISTOGRAM_VALUE][t[GIMP_HISTOGRAM_RED + c][i]];
    if (FDest != FSource && (FDest->Width() != FSource->Width() || FDest->Height() != FSource->Height()))
        FDest->SetSize(FSource->Width(), FSource->Height());
    const size_t n = size_t(FSource->Width()) * size_t(std::max(FSource->Height(), 0));
    const TColor32 *s = FSource->Bits();
    TColor32 *d = FDest->Bits();
    for (size_t i = 0; i < n; ++i) {
        const TColor32 p = s[i];
        d[i] = Color32(rgb[0][RedComponent(p)], rgb[1][GreenComponent(p)], rgb[2][BlueComponent(p)],
                       t[GIMP_HISTOGRAM_ALPHA][AlphaComponent(p)]);
    }
}
