#pragma once
// A preset of the newer catalogue turned into the render engine's output options: the preset's short
// codec ids become encoder names, with the few switches some of them need.
#include "src/media/FFmpegOptions.h"

namespace Qorv
{
class TPreset;
}

void PresetToOldOutputOptions(TOldOutputOptions &Options, const Qorv::TPreset &Preset);
void MapPresetAudioCodec(TOldOutputOptions &Options, const Qorv::TPreset &Preset);
void MapPresetVideoCodec(TOldOutputOptions &Options, const Qorv::TPreset &Preset);
void MapPresetVideoPreset(TOldOutputOptions &Options, const Qorv::TPreset &Preset);
