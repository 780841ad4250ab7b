#pragma once
// The censorship editor's time and rectangle arithmetic, apart from the window: frame snapping of
// player positions, the frame step targets, the spacing of a key point added after another and the
// rubber band held inside the picture. Player positions are microseconds, strip times milliseconds.
#include "platform/gr32/GR32.h"

#include <cstdint>
#include <optional>

// The player position of strip time Ms: the start of the frame holding it, or of the next frame when
// Ms already reaches that frame's start in whole milliseconds. FrameUs 0 or less: Ms x 1000.
int64_t SnapToFrameUs(int64_t Ms, int32_t FrameUs);
// T rounded down to a frame of FrameUs (unchanged without a frame duration).
int64_t FrameFloorUs(int64_t T, int32_t FrameUs);

// One frame on from player time T; without a frame duration the player steps by itself (nullopt).
std::optional<int64_t> StepForwardTarget(int64_t T, int32_t FrameUs);
// One frame back from player time T; without a frame duration 20 ms back from the strip position.
int64_t StepBackwardTarget(int64_t T, int32_t FrameUs, int64_t StripPositionMs);

// Times carry hours when the media is longer than an hour.
bool TimesWithHours(int64_t DurationUs);

// A key point added after the one at CurrentMs: NextMs is the next key point's time (nullopt: the
// current one is the last and the strip ends at EndMs). Distance is the remembered spacing and is
// updated as the editor remembers it. The new key point's time in microseconds, or nullopt when the
// room is below one frame.
std::optional<int64_t> NextKeyPointTimeUs(int64_t CurrentMs, std::optional<int64_t> NextMs, int64_t EndMs,
                                          int32_t FrameUs, int32_t &Distance);

// The rubber band's proposed place New held inside a W x H picture: a move keeps the frame's size,
// a resize stops at the edges; corners rounded to whole pixels (ties to even). OldWidth is the
// frame's width before the drag step.
TFloatRect HoldRubberBand(TFloatRect New, float OldWidth, bool Moving, bool Proportional, int32_t W,
                          int32_t H);
