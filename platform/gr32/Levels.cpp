/*
 * Builds 256-bin histograms of a bitmap and turns levels settings into look-up tables that are
 * applied to its pixels. Settings pass through levels_lut_func into one transfer table per
 * channel, and Map composes those tables into per-byte ones for MapChannelTables32, which splits
 * large pictures into parallel bands. gimp_levels_stretch works the other way, reading the
 * source's histogram to choose the input ranges. The slider routines share f_slider_pos: the
 * expose methods store the mark positions there, and the nearest-mark and gamma-drag code read
 * them, so a bar has to be exposed before it is hit-tested.
 */
#include "platform/gr32/Levels.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Bands.h"
#include "platform/rtl/Cores.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// A picture of this many pixels or more is mapped in bands, each at least this large.
constexpr size_t LevelsBandPixels = 256 * 1024;
constexpr int32_t LevelsMaxBands = 8;
} // namespace

// Source and Dest may be the same bitmap, because each pixel is read before the same index is
// written and no pixel depends on a neighbour.
void MapChannelTables32(const TBitmap32 &Source, TBitmap32 &Dest, const TChannelTables32 &Tables)
{
    if (&Dest != &Source && (Dest.Width() != Source.Width() || Dest.Height() != Source.Height()))
        Dest.SetSize(Source.Width(), Source.Height());
    const size_t n = size_t(std::max(Source.Width(), 0)) * size_t(std::max(Source.Height(), 0));
    if (n == 0)
        return;
    // Each channel's table already shifted into place: a pixel is four look-ups or-ed together.
    std::array<std::array<TColor32, 256>, 4> placed;
    for (size_t c = 0; c < 4; ++c)
        for (size_t i = 0; i < 256; ++i)
            placed[c][i] = TColor32(Tables[c][i]) << (8 * c);
    // The pointers are taken after SetSize, since resizing can replace the pixel storage.
    const TColor32 *s = Source.Bits();
    TColor32 *d = Dest.Bits();
    // Alpha's table is mostly the identity (curves and levels of colour only): then alpha is kept as
    // it is, a look-up less.
    bool sameAlpha = true;
    for (size_t i = 0; i < 256 && sameAlpha; ++i)
        sameAlpha = Tables[3][i] == i;
    const auto band = [&](size_t First, size_t Last) {
        const TColor32 *b = placed[0].data(), *g = placed[1].data(), *r = placed[2].data(),
                       *a = placed[3].data();
        if (sameAlpha) {
            for (size_t i = First; i < Last; ++i) {
                const TColor32 p = s[i];
                d[i] = b[p & 0xFF] | g[(p >> 8) & 0xFF] | r[(p >> 16) & 0xFF] | (p & 0xFF000000u);
            }
            return;
        }
        for (size_t i = First; i < Last; ++i) {
            const TColor32 p = s[i];
            d[i] = b[p & 0xFF] | g[(p >> 8) & 0xFF] | r[(p >> 16) & 0xFF] | a[p >> 24];
        }
    };
    // Every pixel is its own: bands side by side give the same picture as one pass.
    const int32_t bands = int32_t(
        std::clamp<size_t>(std::min(size_t(rtl::UsableCores()), n / LevelsBandPixels), 1, LevelsMaxBands));
    // Neighbouring bands compute their common limit with the same expression, so no pixel is
    // skipped or done twice: 10 pixels in 3 bands split at 0, 3, 6 and 10.
    rtl::RunBands(bands,
                  [&](int32_t i) { band(n * size_t(i) / size_t(bands), n * size_t(i + 1) / size_t(bands)); });
}

void TGimpHistogram32::Clear()
{
    for (auto &c : FValues)
        c.fill(0);
    FPixelCount = 0;
}

void TGimpHistogram32::gimp_histogram_calculate(const TBitmap32 &Bitmap)
{
    // Clearing before the empty check makes an empty clip rectangle leave a zeroed histogram
    // instead of the previous picture's counts.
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
            // The weights add up to 1024, so the index stays within 0..255: white gives (255 *
            // 1024 + 512) >> 10 = 255, and pure red gives (78030 + 512) >> 10 = 76.
            ++n[GIMP_HISTOGRAM_VALUE][(306 * red + 601 * green + 117 * blue + 512) >> 10];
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
    // A channel or bin out of range reads as an empty bin.
    if (Channel < 0 || Channel >= GimpChannelCount || Bin < 0 || Bin > 255)
        return 0;
    return FValues[Channel][Bin];
}

// A range with Start above End, or wholly outside 0..255, runs no iteration and sums to 0.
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
    // Covers two cases: a range without pixels, which would divide by zero, and an invalid
    // channel, for which Count returns 0, so that FValues is not indexed with it below.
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

std::vector<int32_t> TGimpHistogram32::ViewHeights(int32_t Channel, int32_t Scale, int32_t Width,
                                                   int32_t Height) const
{
    std::vector<int32_t> heights(size_t(std::max(Width, 0)), 0);
    // Callers index the result by column, so the early returns still hand back Width zeros.
    if (Channel < 0 || Channel >= GimpChannelCount || Width <= 0 || Height <= 1)
        return heights;
    const auto &v = FValues[Channel];
    const double largest = Maximum(Channel);
    if (largest <= 0)
        return heights;
    const double top = Height - 1;
    double m = 0;
    if (Scale == GIMP_HISTOGRAM_SCALE_LOGARITHMIC) {
        m = double(Round(std::log(largest)));
    } else {
        // With 1000 pixels the limit is 50: counts of 600, 40 and 30 give m = 40, so the 600
        // column is cut off at the top and the 30 column reaches three quarters of it. If no count
        // lies below the limit, the largest one sets the scale.
        const double limit = 0.05 * FPixelCount;
        for (double c : v)
            if (c < limit && c > m)
                m = c;
        if (m <= 0)
            m = largest;
    }
    for (int32_t x = 0; x < Width; ++x) {
        // Column x covers levels i up to but not including j: at Width 128, column 5 covers levels
        // 10 and 11. In a view wider than 256 columns i can equal j, and the do-while still reads
        // one level.
        int32_t i = int32_t(int64_t(x) * 256 / Width);
        const int32_t j = int32_t((int64_t(x) * 256 + 256) / Width);
        double c = 0;
        do
            c = std::max(c, v[size_t(std::min(i, 255))]);
        while (++i < j);
        double h;
        if (Scale == GIMP_HISTOGRAM_SCALE_LOGARITHMIC)
            // A channel whose largest count rounds to ln 0 has a single level per count: full height.
            h = c <= 0 ? 0 : m <= 0 ? top : top * std::log(c) / m;
        else
            h = top * c / m;
        // Columns above the scale are cut to top. This also happens on the logarithmic scale, as
        // its divisor is rounded: a largest count of 10 has ln 2.30, the divisor becomes 2, and
        // the column would be 1.15 times top.
        heights[size_t(x)] = int32_t(std::clamp<int64_t>(Round(std::min(h, top)), 0, int64_t(top)));
    }
    return heights;
}

// Columns stand on the bottom row. As heights end at Height - 1, the tallest column starts at row
// 1 and row 0 keeps the Back colour.
void TGimpHistogram32::gimp_histogram_view_expose(int32_t Channel, int32_t Scale, TColor32 Line,
                                                  TColor32 Back, TBitmap32 &Dest) const
{
    Dest.Clear(Back);
    const int32_t h = Dest.Height();
    const std::vector<int32_t> heights = ViewHeights(Channel, Scale, Dest.Width(), h);
    for (int32_t x = 0; x < Dest.Width(); ++x)
        if (heights[size_t(x)] > 0)
            Dest.VertLine(x, h - heights[size_t(x)], h - 1, Line);
}

// --- levels ---

TGimpLevelsTool32::TGimpLevelsTool32(TBitmap32 *Source, TBitmap32 *Dest)
    : FSource(Source), FDest(Dest ? Dest : Source)
{
    // TLevels starts out all zero, which is not neutral, so the settings and tables are filled
    // here before first use.
    gimp_levels_tool_reset();
}

// Only selects which channel the setters and sliders act on. The transfer tables cover every
// channel, so none has to be rebuilt.
void TGimpLevelsTool32::set_prty_Channel(int32_t Value)
{
    f_channel = std::clamp(Value, 0, GimpChannelCount - 1);
}

void TGimpLevelsTool32::set_prty_Levels_Low_Input(int32_t Value)
{
    // Not limited by high_input: with low 200 and high 100, levels_lut_func gets a falling ramp
    // that maps 100 to full output and 200 to none.
    f_Levels.low_input[f_channel] = std::clamp(Value, 0, 255);
    gimp_levels_calculate_transfers();
}

void TGimpLevelsTool32::set_prty_Levels_Gamma(double Value)
{
    // A gamma that is zero, negative, infinite or NaN is ignored and the previous one stays, since
    // levels_lut_func divides by it.
    if (std::isfinite(Value) && Value > 0)
        f_Levels.gamma[f_channel] = Value;
    gimp_levels_calculate_transfers();
}

void TGimpLevelsTool32::set_prty_Levels_High_Input(int32_t Value)
{
    f_Levels.high_input[f_channel] = std::clamp(Value, 0, 255);
    gimp_levels_calculate_transfers();
}

void TGimpLevelsTool32::set_prty_Levels_Low_Output(int32_t Value)
{
    f_Levels.low_output[f_channel] = std::clamp(Value, 0, 255);
    gimp_levels_calculate_transfers();
}

void TGimpLevelsTool32::set_prty_Levels_High_Output(int32_t Value)
{
    f_Levels.high_output[f_channel] = std::clamp(Value, 0, 255);
    gimp_levels_calculate_transfers();
}

namespace
{

// Level 0 lands on Border and level 255 on BarWidth - Border. On a bar 275 wide with a border of
// 10, level 128 lies at 138. levels_move_slider applies the inverse, so the two formulas have to
// change together.
int32_t MarkPos(int32_t Level, int32_t BarWidth, int32_t Border)
{
    return int32_t(Round(double(BarWidth - 2 * Border) * Level / 255.0)) + Border;
}

// An upward triangle with its tip at (X, Top): filled, then outlined in black.
void DrawSlider(TBitmap32 &Bar, int32_t X, int32_t Top, TColor32 Fill)
{
    const int32_t h = Bar.Height() - Top;
    if (h <= 0)
        return;
    // The triangle widens by one pixel on each side every second row. With h = 8 the last row
    // reaches 3 pixels to each side, the same as half below, so the outline meets the fill's edge.
    for (int32_t y = 0; y < h; ++y)
        Bar.HorzLineS(X - y / 2, Top + y, X + y / 2, Fill);
    const int32_t half = (h - 1) / 2;
    Bar.LineS(X, Top, X - half, Top + h - 1, clBlack32, true);
    Bar.LineS(X, Top, X + half, Top + h - 1, clBlack32, true);
    Bar.HorzLineS(X - half, Top + h - 1, X + half, clBlack32);
}

constexpr int32_t SliderTop = 12;

} // namespace

void TGimpLevelsTool32::levels_input_area_expose(TBitmap32 &Bar, int32_t Border)
{
    const int32_t c = f_channel;
    f_slider_pos[0] = MarkPos(f_Levels.low_input[c], Bar.Width(), Border);
    f_slider_pos[2] = MarkPos(f_Levels.high_input[c], Bar.Width(), Border);
    const double half = (f_slider_pos[2] - f_slider_pos[0]) / 2.0;
    const double mid = f_slider_pos[0] + half;
    const double gamma = f_Levels.gamma[c] > 0 && std::isfinite(f_Levels.gamma[c]) ? f_Levels.gamma[c] : 1.0;
    // The gamma mark is placed by the logarithm of gamma: 1 sits midway, 0.1 on the white mark and
    // 10 on the black one. With marks at 10 and 210, gamma 2 gives 110 + 100 * -0.301 = 79.9,
    // stored as 80.
    f_slider_pos[1] = int32_t(std::floor(mid + half * std::log10(1.0 / gamma) + 0.5));
    DrawSlider(Bar, f_slider_pos[0], SliderTop, clBlack32);
    DrawSlider(Bar, f_slider_pos[1], SliderTop, clGray32);
    DrawSlider(Bar, f_slider_pos[2], SliderTop, clWhite32);
}

void TGimpLevelsTool32::levels_output_area_expose(TBitmap32 &Bar, int32_t Border)
{
    const int32_t c = f_channel;
    f_slider_pos[3] = MarkPos(f_Levels.low_output[c], Bar.Width(), Border);
    f_slider_pos[4] = MarkPos(f_Levels.high_output[c], Bar.Width(), Border);
    DrawSlider(Bar, f_slider_pos[3], SliderTop, clBlack32);
    DrawSlider(Bar, f_slider_pos[4], SliderTop, clWhite32);
}

// The strict comparison keeps the earlier mark on equal distance, so when all three marks coincide
// the result is 0, the black one.
int32_t TGimpLevelsTool32::levels_nearest_input_slider(int32_t X) const
{
    int32_t best = 0;
    for (int32_t i = 1; i <= 2; ++i)
        if (std::abs(X - f_slider_pos[size_t(i)]) < std::abs(X - f_slider_pos[size_t(best)]))
            best = i;
    return best;
}

// Returns 3 or 4, the numbering that f_slider_pos uses and levels_move_slider expects in
// f_active_slider.
int32_t TGimpLevelsTool32::levels_nearest_output_slider(int32_t X) const
{
    return std::abs(X - f_slider_pos[4]) < std::abs(X - f_slider_pos[3]) ? 4 : 3;
}

void TGimpLevelsTool32::levels_move_slider(int32_t X, int32_t BarWidth, int32_t Border)
{
    // Without any width between the borders the division below would have a zero or negative
    // divisor, so the settings are left alone.
    if (BarWidth <= 2 * Border)
        return;
    const int32_t c = f_channel;
    // Inverse of MarkPos. An X inside a border gives a level below 0 or above 255, which the
    // clamps in the cases bring back into range.
    const int32_t d = int32_t(Round(double(X - Border) / double(BarWidth - 2 * Border) * 255.0));
    switch (f_active_slider) {
    case 0:
        // std::clamp needs its lower bound not to exceed the upper one, so high_input must not be
        // negative here.
        f_Levels.low_input[c] = std::clamp(d, 0, f_Levels.high_input[c]);
        break;
    case 1: {
        // Uses the mark positions stored by the last levels_input_area_expose, not the current
        // settings, so the bar has to be exposed again after black or white moves.
        const int32_t p0 = f_slider_pos[0], p2 = f_slider_pos[2];
        const double half = (p2 - p0) / 2.0;
        // Black and white marks at the same place leave no room for a gamma mark; the gamma is
        // kept and the division by half avoided.
        if (half <= 0)
            break;
        const double mid = p0 + half;
        const double x = std::clamp(double(X), double(p0), double(p2));
        // Inverse of the placement in levels_input_area_expose, rounded to two decimals. With
        // marks at 10 and 210, X = 80 gives 10 to the power 0.3 = 1.995, stored as 2.0. X is held
        // between the marks, so the result stays within 0.1..10.
        f_Levels.gamma[c] = double(Round(100.0 / std::pow(10.0, (x - mid) / half))) / 100.0;
        break;
    }
    case 2:
        f_Levels.high_input[c] = std::clamp(d, f_Levels.low_input[c], 255);
        break;
    case 3:
        // The output marks may pass each other: low 255 with high 0 turns the channel into its
        // negative.
        f_Levels.low_output[c] = std::clamp(d, 0, 255);
        break;
    case 4:
        f_Levels.high_output[c] = std::clamp(d, 0, 255);
        break;
    default:
        break;
    }
    gimp_levels_calculate_transfers();
}

// Does not rebuild the transfer tables. gimp_levels_tool_reset does so once after its loop, and
// Map does so before using them; other readers of the tables have to call
// gimp_levels_calculate_transfers first.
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

// Replaces the input range and gamma of red, green and blue. Their output ranges and the value and
// alpha settings stay as they are.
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
        // Stops at the first level where the running count exceeds the cut. With 10,000 pixels the
        // cut is 50, and bins of 30, 15 and 40 sum to 30, 45 and 85, so lo becomes 2. The second
        // loop does the same downwards from 255.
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

// With input 50..200, gamma 2 and full output, level 125 gives t = 0.5, its square root 0.707, and
// the result 180. Channel is used as an index unchecked and must be within 0..GimpChannelCount -
// 1.
uint8_t TGimpLevelsTool32::levels_lut_func(int32_t Channel, int32_t Value) const
{
    const int32_t lo = f_Levels.low_input[Channel], hi = f_Levels.high_input[Channel];
    double t;
    if (hi != lo)
        t = double(Value - lo) / double(hi - lo);
    else
        t = Value < lo ? 0.0 : 1.0; // a closed range is a threshold
    // Has to come before the power: levels below the low input give a negative t, and a negative
    // base with a fractional exponent yields NaN.
    t = std::clamp(t, 0.0, 1.0);
    // A gamma of 0 or below (as an incomplete stored setting reads) leaves the curve straight.
    if (f_Levels.gamma[Channel] > 0 && f_Levels.gamma[Channel] != 1.0)
        t = std::pow(t, 1.0 / f_Levels.gamma[Channel]);
    const double out =
        f_Levels.low_output[Channel] + t * (f_Levels.high_output[Channel] - f_Levels.low_output[Channel]);
    return uint8_t(std::clamp(std::lround(out), 0L, 255L));
}

// Evaluates the curve for 5 * 256 levels up front, so that mapping a pixel needs no floating-point
// work.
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
    // f_Levels is public and gimp_levels_channel_reset leaves the tables alone, so they are
    // rebuilt here to match the current settings.
    gimp_levels_calculate_transfers();
    TChannelTables32 tables;
    const auto &t = f_Levels.input;
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i)
            tables[size_t(2 - c)][size_t(i)] = t[GIMP_HISTOGRAM_VALUE][t[GIMP_HISTOGRAM_RED + c][size_t(i)]];
    tables[3] = t[GIMP_HISTOGRAM_ALPHA];
    MapChannelTables32(*FSource, *FDest, tables);
}
