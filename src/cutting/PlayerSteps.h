#pragma once
// One-picture steps of a paused clip player. A step goes from the picture on show, so it shows
// another picture wherever the file has one, also where pictures come at changing intervals; the
// window then shows the time of the picture it landed on (the player's CurrentPTS).
#include "src/cutting/CutFragments.h"

#include <cstdint>

class TFFPlayer;

// To the picture before the one on show; answers the seek's target, -1 at the first picture.
int64_t StepToPictureBefore(TFFPlayer &Player);
// To the picture after the one on show, not past the last frame of a file of DurationUs; answers
// the last seek's target.
int64_t StepToPictureAfter(TFFPlayer &Player, int64_t FrameUs, int64_t DurationUs, TCutRate Rate);
