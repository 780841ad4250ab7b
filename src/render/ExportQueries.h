#pragma once
// What the render form asks about the sound of an export: whether the project's music is mixed with
// the clips' own sound, whether a clip keeps its own sound under attached sound, and the music
// volume. They hold no state; the export driver and the render form both ask them.
#include <cstdint>

class TRenderHost;
class TfrmMain;

// False while the cutting tool is the source, or when the project has no music piece; otherwise the
// project's mixing switch.
bool IsProjectMusicMixing(TRenderHost &Host);
// True when a clip mixes attached sound into its own (tmReplaceMixing) and none of its attached
// pieces has a prepared file.
bool GetAudioReplaceMixing(const TfrmMain &Form);
// Full volume on the mixer's 0..128 scale.
int32_t GetCreateVideoMusicVolume();
