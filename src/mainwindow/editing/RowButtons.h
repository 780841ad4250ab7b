#pragma once
// Whether the split tool applies at the time cursor, from the timeline's selection alone.
#include <cstdint>

class TTimeLineModel;

// Cursor in ms. The first selected kind decides: slides, music, voice, then video layers. A cut
// closer than one frame to a video clip's ends, or 100 ms to a video layer's, would leave a sliver.
bool SplitAllowedAt(const TTimeLineModel &Model, int64_t Cursor);

class TMainForm;

// A new project's row switches: every row plays, layers follow the clips, tracks do not.
void ResetTimeLineButtons(TMainForm &F);
