#pragma once
// The small play-bar pictures of the clip windows, drawn at run time.
#include <cstdint>

class TImageButton;
class TPicture;

enum class TClipGlyph { Play, Pause, Stop, StepBack, StepNext, SoundOn, SoundOff };

// Picture of Size x Size pixels, light on transparent (Dark: dark on transparent).
void DrawClipGlyph(TPicture &Picture, TClipGlyph Glyph, int32_t Size, bool Dark = false);
// A play button's pictures: the play sign, and the pause sign while it is pressed or held down
// (playing).
void DrawPlayPauseGlyphs(TImageButton &Button, int32_t Size, bool Dark = false);
