#pragma once
// Tone tools on 32-bit bitmaps: per-channel histograms and input/output levels with gamma.
// Channels are numbered value (all colour channels), red, green, blue, alpha.
#include "platform/gr32/GR32.h"

#include <array>
#include <cstdint>
#include <vector>

class TBitmap32;

enum TGimpHistogramChannel : int32_t {
    GIMP_HISTOGRAM_VALUE = 0,
    GIMP_HISTOGRAM_RED = 1,
    GIMP_HISTOGRAM_GREEN = 2,
    GIMP_HISTOGRAM_BLUE = 3,
    GIMP_HISTOGRAM_ALPHA = 4,
};
constexpr int32_t GimpChannelCount = 5;

// One table per channel, indexed blue, green, red, alpha as the bytes of a pixel lie.
using TChannelTables32 = std::array<std::array<uint8_t, 256>, 4>;
// Every pixel of Source through its channels' tables into Dest (sized to Source unless it is
// Source). A large picture is mapped in bands of rows on several cores.
void MapChannelTables32(const TBitmap32 &Source, TBitmap32 &Dest, const TChannelTables32 &Tables);

enum TGimpHistogramScale : int32_t { GIMP_HISTOGRAM_SCALE_LINEAR = 0, GIMP_HISTOGRAM_SCALE_LOGARITHMIC = 1 };

// Pixel counts per channel and level; the value channel counts the luminance
// (306 R + 601 G + 117 B + 512) div 1024.
class TGimpHistogram32
{
public:
    // Counts the pixels of the bitmap's clip rectangle.
    void gimp_histogram_calculate(const TBitmap32 &Bitmap);
    void Clear();
    double Value(int32_t Channel, int32_t Bin) const;
    // Sum of the bins Start..End (inclusive, clamped to 0..255).
    double Count(int32_t Channel, int32_t Start, int32_t End) const;
    double Mean(int32_t Channel, int32_t Start, int32_t End) const;
    double Maximum(int32_t Channel) const;
    int32_t PixelCount() const { return FPixelCount; }

    // Column heights (0 .. Height - 1) of a view Width columns wide: each column shows the largest
    // count among its levels. Linear: the scale's top is the largest count below 5 % of the pixels,
    // so that a few dominant levels do not flatten the rest; logarithmic: ln c over Round(ln M).
    std::vector<int32_t> ViewHeights(int32_t Channel, int32_t Scale, int32_t Width, int32_t Height) const;
    // Draws the view of one channel over the whole of Dest: Back behind, a column of Line each.
    void gimp_histogram_view_expose(int32_t Channel, int32_t Scale, TColor32 Line, TColor32 Back,
                                    TBitmap32 &Dest) const;

private:
    std::array<std::array<double, 256>, GimpChannelCount> FValues{};
    int32_t FPixelCount = 0;
};

struct TLevels {
    std::array<int32_t, GimpChannelCount> low_input{};
    std::array<int32_t, GimpChannelCount> high_input{};
    std::array<double, GimpChannelCount> gamma{};
    std::array<int32_t, GimpChannelCount> low_output{};
    std::array<int32_t, GimpChannelCount> high_output{};
    // Transfer table of each channel, filled by gimp_levels_calculate_transfers.
    std::array<std::array<uint8_t, 256>, GimpChannelCount> input{};
};

// Levels over a source bitmap; Map writes the destination (the source itself when none is given).
class TGimpLevelsTool32
{
public:
    explicit TGimpLevelsTool32(TBitmap32 *Source, TBitmap32 *Dest = nullptr);

    // The neutral state of one channel: input 0..255, gamma 1, output 0..255.
    void gimp_levels_channel_reset(int32_t Channel);
    // All channels neutral; the active channel becomes the value channel.
    void gimp_levels_tool_reset();
    // Sets the input range of every colour channel from the source's histogram, cutting the
    // darkest and the brightest 0.5 percent of the pixels.
    void gimp_levels_stretch();
    // Rebuilds the transfer tables from the settings.
    void gimp_levels_calculate_transfers();
    // One level through the settings of one channel, without the value channel.
    uint8_t levels_lut_func(int32_t Channel, int32_t Value) const;
    // Colour channels go through their own table then the value table; alpha through its own.
    void Map();

    int32_t prty_Channel() const { return f_channel; }
    void set_prty_Channel(int32_t Value);

    // Settings of the shown channel; setting one recalculates the transfer tables.
    int32_t prty_Levels_Low_Input() const { return f_Levels.low_input[f_channel]; }
    void set_prty_Levels_Low_Input(int32_t Value);
    double prty_Levels_Gamma() const { return f_Levels.gamma[f_channel]; }
    void set_prty_Levels_Gamma(double Value);
    int32_t prty_Levels_High_Input() const { return f_Levels.high_input[f_channel]; }
    void set_prty_Levels_High_Input(int32_t Value);
    int32_t prty_Levels_Low_Output() const { return f_Levels.low_output[f_channel]; }
    void set_prty_Levels_Low_Output(int32_t Value);
    int32_t prty_Levels_High_Output() const { return f_Levels.high_output[f_channel]; }
    void set_prty_Levels_High_Output(int32_t Value);

    // Slider marks. The input bar holds marks 0 (black), 1 (gamma) and 2 (white), the output bar
    // marks 3 and 4; Border pixels on each side of a bar are outside the level range. The expose
    // routines place the marks of the shown channel in f_slider_pos and draw them from y = 12 down
    // to the bar's bottom.
    void levels_input_area_expose(TBitmap32 &Bar, int32_t Border);
    void levels_output_area_expose(TBitmap32 &Bar, int32_t Border);
    // The mark of the bar nearest to X by f_slider_pos (the lower one on a tie).
    int32_t levels_nearest_input_slider(int32_t X) const;
    int32_t levels_nearest_output_slider(int32_t X) const;
    // Moves the active slider to X on a bar BarWidth wide: black stops at white and white at
    // black, the gamma mark stays between them (1 at the middle, 0.1 at the white mark).
    void levels_move_slider(int32_t X, int32_t BarWidth, int32_t Border);

    TLevels f_Levels;
    int32_t f_channel = GIMP_HISTOGRAM_VALUE;
    int32_t f_active_slider = 0;
    std::array<int32_t, 5> f_slider_pos{};
    TGimpHistogram32 f_Histogram;

private:
    TBitmap32 *FSource;
    TBitmap32 *FDest;
};
