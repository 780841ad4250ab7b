#pragma once
// Sharpness and noise-reduction settings of a layer or clip.
#include <cstdint>

enum TSharpnessFilterType : uint8_t { sftNone, sftSharpen, sftConvolution, sftMasking };
enum TNoiseReductionFilterType : uint8_t { nftNone, nftMedian, nftBilateral, nftGaussian };

struct TSharpnessFilter {
    TSharpnessFilterType FilterType = sftNone;
    float alpha = 2.0f;
    int32_t TypeCoreConvolution = 0;
    int32_t Radius = 2;
    float Threshold = 0.02f;
    float Strength = 0.5f;
};

struct TNoiseReductionFilter {
    TNoiseReductionFilterType FilterType = nftNone;
    int32_t Radius = 3;
    int32_t SpatialSigma = 3;
    int32_t ColorSigma = 30;
    int32_t MaxWindowSize = 3;
};

class TLayerFilters
{
public:
    TLayerFilters() = default;
    // Both filters back to off with their default settings.
    void Clear()
    {
        FSharpnessFilter = {};
        FNoiseReductionFilter = {};
    }

    TSharpnessFilter FSharpnessFilter;
    TNoiseReductionFilter FNoiseReductionFilter;
};
