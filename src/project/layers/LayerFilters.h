#pragma once
// Sharpness and noise-reduction settings of a layer or clip.
#include <cstdint>

enum TSharpnessFilterType : uint8_t { sftNone, sftSharpen, sftConvolution, sftMasking };
enum TNoiseReductionFilterType : uint8_t { nftNone, nftMedian, nftBilateral, nftGaussian };

// The member defaults are those of a clip's own settings; a layer's filter set resets to its own
// defaults through TLayerFilters::Clear.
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
    TLayerFilters() { Clear(); }
    // Both filters off with the layer defaults; a filter of type none keeps its parameters
    // only until the next Clear.
    void Clear()
    {
        FSharpnessFilter = TSharpnessFilter{sftNone, 2.0f, 0, 2, 0.02f, 0.5f};
        FNoiseReductionFilter = TNoiseReductionFilter{nftNone, 3, 3, 30, 5};
    }

    TSharpnessFilter FSharpnessFilter;
    TNoiseReductionFilter FNoiseReductionFilter;
};
