#pragma once
// Rows of the clip menu and of the sound strip's and video layer's menus that lead to edits made
// elsewhere: a clip's proportions and sound language, the sound strip's mute switch and a video
// layer's volume.
#include <cstdint>

class TMainForm;
enum class TClipProportion : uint8_t;

// The current video clip shown at the proportion, as one undo step; the project ratio, the
// thumbnail and the preview follow. Nothing for other clips.
void ClipProportionClick(TMainForm &F, TClipProportion Proportion);
// The current video clip's sound taken from its next audio stream, as one undo step; nothing for a
// clip with fewer than two.
void ClipAudioLanguageClick(TMainForm &F);
// The sound strip's mute: the current clip's sound when clips are selected, else the active video
// layer's.
void SlideTrackSoundClick(TMainForm &F);
// The selected video layer's options at its sound, the layer's sound switched on first when it is
// off.
void VideoLayerVolumeClick(TMainForm &F);
