#pragma once
// Tone tools on 32-bit bitmaps: per-channel histograms and input/output levels with gamma.
// Channels are numbered value (all colour channels), red, green, blue, alpha.
#include "platform/gr32/GR32.h"

#include <array>
#include <cstdint>

class TBitmap32;

enum TGimpHistogramChannel : int32_t {
    GIMP_HISTOGRAM_VALUE = 0,
    GIMP_HISTOGRAM_RED = 1,
    GIMP_HISTOGRAM_GREEN = 2,
    GIMP_HISTOGRAM_BLUE = 3,
    GIMP_HISTOGRAM_ALPHA = 4,
};
constexpr int32_t GimpChannelCount = 5;

// Pixel counts per channel and level; the value channel counts max(R, G, B).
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

    TLevels f_Levels;
    int32_t f_channel = GIMP_HISTOGRAM_VALUE;
    TGimpHistogram32 f_Histogram;

private:
    TBitmap32 *FSource;
    TBitmap32 *FDest;
};
