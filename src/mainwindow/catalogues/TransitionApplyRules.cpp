/*
 * Computes transition lengths, row shifts and random picks from plain values, without reading or
 * changing the project. The caller applies the results, including a length for a next clip that
 * had none.
 */
#include "src/mainwindow/catalogues/TransitionApplyRules.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int64_t kMaxFirstTransition = 2000;
constexpr int64_t kPhotoFirstDuration = 4000;

int64_t HalfOf(const TTransitionNeighbour &N)
{
    return N.IsVideoFile ? (N.CutEnd - N.CutBegin) / 2 : N.Duration / 2;
}

} // namespace

TFirstTransition FirstTransitionDuration(const TFirstTransitionInput &In)
{
    TFirstTransition out;
    const double speed = In.TimelineSpeed > 0 ? In.TimelineSpeed : 1.0;
    // Timeline speed shortens the playing length before it is halved: 5000 ms at speed 2 gives
    // 1250 ms.
    int64_t d = static_cast<int64_t>(std::floor(double(In.CutDuration) / speed / 2.0));
    d = std::min(d, kMaxFirstTransition);
    if (In.Next) {
        TTransitionNeighbour next = *In.Next;
        // Works on a copy: its 4000 ms allows an overlap of 2000, and the caller must store
        // NextClipDuration in the real clip.
        if (!next.IsVideoFile && next.Duration == 0) {
            next.Duration = kPhotoFirstDuration;
            out.NextClipDuration = kPhotoFirstDuration;
        }
        d = std::min(d, HalfOf(next));
    }
    if (In.Previous)
        d = std::min(d, HalfOf(*In.Previous));
    // A negative cut length ends as 0, not as a negative overlap.
    out.Duration = static_cast<int32_t>(std::max<int64_t>(0, d));
    return out;
}

int64_t LinkedRowsShift(std::optional<int64_t> NextStartBefore, std::optional<int64_t> NextStartAfter)
{
    if (!NextStartBefore || !NextStartAfter)
        return 0;
    return *NextStartAfter - *NextStartBefore;
}

std::vector<int32_t> RandomTransitionTags(const std::vector<int32_t> &Tags, int32_t ClipCount,
                                          std::mt19937 &Rng)
{
    std::vector<int32_t> out;
    if (Tags.empty() || ClipCount <= 0)
        return out;
    // Both bounds are inclusive, hence size - 1; the empty list has returned above, where this
    // would wrap around.
    std::uniform_int_distribution<size_t> pick(0, Tags.size() - 1);
    out.reserve(size_t(ClipCount));
    for (int32_t i = 0; i < ClipCount; ++i)
        out.push_back(Tags[pick(Rng)]);
    return out;
}
