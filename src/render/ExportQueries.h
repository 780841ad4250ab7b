#pragma once
// What the render form asks about the sound of an export: whether the project's music is mixed with
// the clips' own sound, whether a clip keeps its own sound under attached sound, and the music
// volume. They hold no state; the export driver and the render form both ask them.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TExportSource;
class TFFDecoder;
class TExportJob;
class TTimeLineModel;
class TVideoItemFile;

// False while the cutting tool is the source, or when the project has no music piece; otherwise the
// project's mixing switch.
bool IsProjectMusicMixing(TExportSource &Host);
// True when a clip mixes attached sound into its own (tmReplaceMixing) and none of its attached
// pieces has a prepared file.
bool GetAudioReplaceMixing(const TExportJob &Form);
// Full volume on the mixer's 0..128 scale.
int32_t GetCreateVideoMusicVolume();

// The rate a film takes when its preset leaves the rate open, as the rate text of a preset ("25",
// "29.97"): the rate of the clip's source, empty when it is not known.
QString ClipFrameRateText(const TVideoItemFile &Clip);
// The project's rate: that of the first video clip on the timeline whose rate is known, 25 when
// there is none.
QString ProjectFrameRateText(const TTimeLineModel *TimeLine);

// The picture size of a tool's source file as it decodes, made even for the encoders (what a video
// that keeps its source's picture is written at); the item's own size when the file cannot be read.
// Probe is left closed.
TPoint ToolSourceFrameSize(TFFDecoder &Probe, const TVideoItemFile &Source);
