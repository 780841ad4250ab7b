#pragma once
// A clip's or video layer's sound given to a music track of its own, and taken back. The detached
// clip plays muted; the track plays its sound at the clip's place with the clip's cut, volume, gain,
// speed and envelope. Taking it back leaves the track where it is.
#include <QString>
#include <cstdint>
#include <memory>

class THistoryVEManager;
class TMusicTrack;
class TProjectVideoEditor;
class TTrackList;
class TFrame;
class TVideoItemFile;
class TVideoLayerTrack;

namespace AudioDetach
{

// A clip's 0..128 volume as a track's percent, rounded (halves to even) and at most 100.
int32_t TrackVolume(int32_t Volume128);

// The music track of a clip's sound, playing FileName. DurationMs is the length the audio player
// gave for the file; 0 or less takes the clip's cut length.
std::unique_ptr<TMusicTrack> TrackForClip(TTrackList &Row, const TVideoItemFile &Item, const TFrame &Slide,
                                          const QString &FileName, int64_t DurationMs);
std::unique_ptr<TMusicTrack> TrackForLayer(TTrackList &Row, const TVideoLayerTrack &Layer,
                                           const QString &FileName, int64_t DurationMs);

// Each one undo step. The detaches answer the new track (null when the slide or layer has no
// video file); the restores whether anything changed.
TMusicTrack *DetachClip(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Slide,
                        const QString &FileName, int64_t DurationMs);
TMusicTrack *DetachLayer(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer,
                         const QString &FileName, int64_t DurationMs);
bool RestoreClip(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Slide);
bool RestoreLayer(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer);

} // namespace AudioDetach
