#pragma once
// What the picture page shows for a layer and how its controls map onto the layer track: the
// category buttons per layer kind, the sound volume bar and the image filters' levels.
#include <cstdint>

class TLayerFilters;

// The layer the picture page shows.
enum class TClipartPageKind : uint8_t {
    VideoLayer, // a layer on a video-layer track
    StillPicture,
    AnimatedGif,
    Nothing, // no active layer and no selected video-layer track
};

// The page's category buttons shown for a kind; Count is the button column's height in buttons.
// Speed sits under general and animation under speed when shown.
struct TClipartButtons {
    bool General = true;
    bool Speed = false;
    bool Animation = true;
    bool Improvement = false;
    bool Quality = false;
    int32_t Count = 2;
};
TClipartButtons ClipartButtonsFor(TClipartPageKind Kind);

// The volume bar (0..1000, 500 = unchanged) and its percent edit.
constexpr int32_t VolumeBarMax = 1000;
constexpr int32_t VolumeBarUnity = 500;
struct TVolumeBar {
    int32_t Position = VolumeBarUnity;
    int32_t Percent = 100;
};
// A video layer track's AudioVolume (0..128) and GainVolume (1.0 unchanged) on the bar: gains
// above 1 lie beyond the middle.
TVolumeBar VolumeToBar(int32_t AudioVolume, double GainVolume);
// The bar back to the track's values: a position up to the middle lowers the volume, beyond it
// raises the gain.
struct TTrackVolume {
    int32_t AudioVolume = 128;
    double GainVolume = 1.0;
};
TTrackVolume BarToVolume(int32_t Position);

// The filter levels (bars 0..5) a layer's filters show: their radii, or sharpness 2 and noise 3
// without filters.
struct TFilterLevels {
    int32_t SharpnessType = 0;
    int32_t Sharpness = 2;
    int32_t NoiseType = 0;
    int32_t Noise = 3;
};
TFilterLevels FilterLevelsOf(const TLayerFilters *Filters);
// The page's filter choices into Filters: the combos' indexes (below 0 is none) and the levels;
// sharpening's threshold and strength and noise removal's sigmas stay.
void ApplyFilterLevels(const TFilterLevels &Levels, TLayerFilters &Filters);
// A typed level clamped to the edit's range 0..5.
int32_t ClampFilterLevel(double Typed);
