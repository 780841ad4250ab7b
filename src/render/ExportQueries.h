#pragma once
// What the render form asks about the sound of an export: whether the project's music is mixed with
// the clips' own sound, whether a clip keeps its own sound under attached sound, and the music
// volume. They hold no state; the export driver and the render form both ask them.
#include <QString>
#include <cstdint>

class TExportSource;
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
