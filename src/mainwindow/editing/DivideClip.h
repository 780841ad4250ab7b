#pragma once
// Splitting a storyboard clip or a music or voice track in two, without a window. Times are ms.
#include <cstdint>

class TProjectVideoEditor;
class TTrackList;
class TVideoItem;

// Whether a clip may be split at P, ms of its own time line (the source for a video file).
bool DivideAccepted(const TVideoItem &Item, int64_t P);
// Splits clip Target at P: the clip keeps the part before P and a copy after it takes the rest,
// with its transition, pan-zoom end and volume points. False, and nothing changed, when refused.
bool DivideClip(TProjectVideoEditor &Editor, int32_t Target, int64_t P);
// Splits track Index of Tracks at Cursor (timeline ms): a new track from Cursor takes the rest
// with the fade-out. False, and nothing changed, when Cursor is not inside the track.
bool DivideTrack(TTrackList &Tracks, int32_t Index, int64_t Cursor);

class TLayerTrack;

// The track-side half of a video layer's split at Position (timeline ms): Rest, the new track of the
// second part, takes the time from Position, the exit animation, the picture and the sound settings
// of Track, which now ends at Position. The layers' own cuts are the caller's.
void SplitLayerTrack(TLayerTrack &Track, TLayerTrack &Rest, int64_t Position);
