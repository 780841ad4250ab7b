#pragma once
// The trim dialog's answer written back, without a window: a track's cut, a video clip's cut, a
// still clip's length; the rows linked to the storyboard follow a clip's changed edges. Times are
// ms unless a name says otherwise.
#include <cstdint>

class TProjectVideoEditor;
class TTrackList;

// Track Index of Tracks takes the cut [BeginUs, EndUs) (µs of its file, clamped to it). A track that
// grows raises the track it now covers one level (music) or pushes the voice tracks behind it
// (Voice). True when the cut changed; the track is rewritten either way.
bool TrimTrack(TTrackList &Tracks, int32_t Index, bool Voice, int64_t BeginUs, int64_t EndUs);
// Video clip Index takes the cut [BeginUs, EndUs) (µs of its source, clamped to the file). Cursor is
// the timeline cursor, moved with the clip's begin and kept inside it. False, and nothing changed,
// when the cut stays or is empty.
bool TrimVideoClip(TProjectVideoEditor &Editor, int32_t Index, int64_t BeginUs, int64_t EndUs,
                   int64_t &Cursor);
// Still clip Index (photo or title card) lasts Duration; with ApplyAll every clip of its kind does.
// False when no clip changed.
bool TrimStillClip(TProjectVideoEditor &Editor, int32_t Index, int64_t Duration, bool ApplyAll);
