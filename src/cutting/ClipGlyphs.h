#pragma once
// The small play-bar pictures of the clip windows, drawn at run time.
#include <cstdint>

class TPicture;

enum class TClipGlyph { Play, Pause, Stop, StepBack, StepNext, SoundOn, SoundOff };

// Picture of Size x Size pixels, light on transparent (Dark: dark on transparent).
void DrawClipGlyph(TPicture &Picture, TClipGlyph Glyph, int32_t Size, bool Dark = false);
