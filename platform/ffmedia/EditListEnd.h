#pragma once
// The end of a QuickTime or MP4 file's picture track moved up to a length: a copied stream keeps the
// pictures that the last ones shown refer to, and the track's edit list hides those after the length.
#include <QString>

#include <cstdint>

// Whether the muxer of that name writes edit lists the players honour.
bool MuxerHasEditLists(const char *MuxerName);

// Shortens the edit of File's first picture track so that it ends LengthUs after the start of the
// presentation, and the track's and the movie's durations with it. An edit already that short, or a
// file without one, stays as it is. Empty on success, else the reason.
QString EndPictureEditAt(const QString &File, int64_t LengthUs);
