#pragma once
// Small records of the render engine: a clip's outgoing transition, its mask picture and the
// crossfade windows between clips. Times are microseconds. The project model has a TTransition of
// its own (milliseconds); these live in the render namespace.
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;

namespace render
{

struct TTransition {
    int32_t Index = 0;     // transition style of the cut to the next clip; 0 none
    int32_t Duration = -1; // microseconds
};

struct TTransitionData {
    TTransitionData();
    ~TTransitionData();
    TTransitionData(const TTransitionData &) = delete;
    TTransitionData &operator=(const TTransitionData &) = delete;

    int32_t TransitionIndex = -1;            // the index the mask was loaded for; -1 none
    std::unique_ptr<TBitmap> TransitionMask; // grey, 24 bits a pixel
};

// A clip's transition window to the next clip, in output time.
struct TFade {
    int64_t StartTime = 0;
    int64_t EndTime = 0;
};
using TFadePositions = std::vector<TFade>;

} // namespace render
