#pragma once
// Brings every layer of a template document to its state at one moment of an item: shown or not,
// faded, animation phase and progress, GIF frame; and answers the quiet interval around it.
#include <cstdint>

class TVyqProjectView;
class TVyqView;

// Time and Duration in ms from the item's start. PrevTime..NextTime: nothing changes in between.
// Busy guards against re-entry; it is the caller's and is clear again on return.
void VyqUpdateVisibleLayer(TVyqView *View, int64_t Time, int64_t &PrevTime, int64_t &NextTime,
                           int64_t Duration, bool &Busy);
void VyqUpdateVisibleLayer(TVyqProjectView *View, int64_t Time, int64_t &PrevTime, int64_t &NextTime,
                           int64_t Duration, bool &Busy);
