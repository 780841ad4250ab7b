#pragma once
// Giving transitions to clips, without a window: the first duration a clip gets when a dropped
// transition finds it without one, and the random choice for every clip.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// A neighbour of the clip, in milliseconds.
struct TTransitionNeighbour {
    bool IsVideoFile = false;
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    int64_t Duration = 0;
};

struct TFirstTransitionInput {
    int64_t CutDuration = 0;    // the clip's playing length, ms
    double TimelineSpeed = 1.0; // the clip's speed on the timeline
    std::optional<TTransitionNeighbour> Next;
    std::optional<TTransitionNeighbour> Previous;
};

struct TFirstTransition {
    int32_t Duration = 0;
    // A next clip that had no duration first gets this one (0 when untouched).
    int64_t NextClipDuration = 0;
};

// Half the clip's length at most 2000 ms, and at most half of each existing neighbour (a
// video by its cut, anything else by its duration; a next clip without one gets 4000 ms first).
TFirstTransition FirstTransitionDuration(const TFirstTransitionInput &In);

// The distance to move linked layers and tracks after a clip got its first transition: as far
// as the clip after it moved (its start before and after, ms); 0 without a following clip.
int64_t LinkedRowsShift(std::optional<int64_t> NextStartBefore, std::optional<int64_t> NextStartAfter);

// One transition per clip, each drawn uniformly from the browser's tags; nothing when the browser
// is empty.
std::vector<int32_t> RandomTransitionTags(const std::vector<int32_t> &Tags, int32_t ClipCount,
                                          std::mt19937 &Rng);
