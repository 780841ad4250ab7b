/*
 * Converts between the values that controls show and those that a layer stores: a volume bar to
 * and from volume and gain, and filter levels to and from filter settings. It also picks the
 * buttons for a kind of page. Nothing is kept between calls. Volume up to unity and gain above it
 * share one bar and meet at VolumeBarUnity.
 */
#include "src/titles/ClipartPageRules.h"

#include "src/project/layers/LayerFilters.h"

#include <algorithm>
#include <cmath>

namespace
{

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double Value)
{
    return int32_t(std::nearbyint(Value));
}

} // namespace

TClipartButtons ClipartButtonsFor(TClipartPageKind Kind)
{
    switch (Kind) {
    case TClipartPageKind::VideoLayer:
        return {true, true, true, true, true, 5};
    case TClipartPageKind::StillPicture:
        return {true, false, true, true, true, 4};
    case TClipartPageKind::AnimatedGif:
    case TClipartPageKind::Nothing:
        break;
    }
    return {true, false, true, false, false, 2};
}

TVolumeBar VolumeToBar(int32_t AudioVolume, double GainVolume)
{
    TVolumeBar bar;
    if (GainVolume <= 1.0) {
        bar.Position =
            std::clamp(RoundHalfEven(double(AudioVolume) / 128.0 * VolumeBarUnity), 0, VolumeBarUnity);
        bar.Percent = RoundHalfEven(bar.Position / 5.0);
    } else {
        // A gain of 1.5 lies 50 steps above unity and reads 150 percent. The position stops at
        // VolumeBarMax, but the percentage follows the gain itself.
        bar.Position = std::clamp(VolumeBarUnity + RoundHalfEven((GainVolume - 1.0) * 100.0), VolumeBarUnity,
                                  VolumeBarMax);
        bar.Percent = RoundHalfEven(GainVolume * 100.0);
    }
    return bar;
}

TTrackVolume BarToVolume(int32_t Position)
{
    const int32_t p = std::clamp(Position, 0, VolumeBarMax);
    if (p <= VolumeBarUnity)
        return {RoundHalfEven(p * 0.256), double(p) / VolumeBarUnity};
    return {128, 1.0 + double(p - VolumeBarUnity) / 100.0};
}

TFilterLevels FilterLevelsOf(const TLayerFilters *Filters)
{
    if (Filters == nullptr)
        return {};
    return {int32_t(Filters->FSharpnessFilter.FilterType), ClampFilterLevel(Filters->FSharpnessFilter.Radius),
            int32_t(Filters->FNoiseReductionFilter.FilterType),
            ClampFilterLevel(Filters->FNoiseReductionFilter.Radius)};
}

void ApplyFilterLevels(const TFilterLevels &Levels, TLayerFilters &Filters)
{
    TSharpnessFilter &s = Filters.FSharpnessFilter;
    s.FilterType = TSharpnessFilterType(std::clamp(Levels.SharpnessType, 0, int32_t(sftMasking)));
    s.alpha = float(Levels.Sharpness + 1);
    s.TypeCoreConvolution = Levels.Sharpness - 1;
    s.Radius = Levels.Sharpness;
    TNoiseReductionFilter &n = Filters.FNoiseReductionFilter;
    n.FilterType = TNoiseReductionFilterType(std::clamp(Levels.NoiseType, 0, int32_t(nftGaussian)));
    n.Radius = Levels.Noise;
    // The window size is always odd: level 2 gives 5.
    n.MaxWindowSize = 2 * Levels.Noise + 1;
}

int32_t ClampFilterLevel(double Typed)
{
    // NaN would pass through std::clamp, and converting it to an integer is undefined.
    if (!std::isfinite(Typed))
        return 0;
    return RoundHalfEven(std::clamp(Typed, 0.0, 5.0));
}
