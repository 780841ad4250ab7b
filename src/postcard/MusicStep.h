#pragma once
// The music step's list of a template's music, without the window: the template's tracks are given
// their files and titles, taken into the step's list when their files open, and the list's tracks
// replace the project's music row when the postcard is built.
#include <QString>
#include <cstdint>
#include <functional>

class TTrackList;

namespace postcard
{

// The length in ms of an audio file as the preview player opens it; 0 when it cannot be opened.
using TAudioLength = std::function<int64_t(const QString &FileName)>;

// The length in ms of an audio file as the decoder reads it; 0 when it cannot be opened.
int64_t AudioFileLength(const QString &FileName);

// For every fixed track (placeholder number 0) of Tracks, index i from 0: a file that does not exist
// is taken from the template's "Audio/" folder when it is there; a title found in the catalogue
// for the template and i replaces the track's title.
void PrepareTemplateTracks(TTrackList &Tracks, const QString &TemplateFile, const QString &CatalogueFile,
                           const QString &Language);

// Empties List and fills it with a copy of each track of Tracks whose file opens with a length above
// 0: its file, title, cut and start, with that length as its duration and new-track defaults for
// the rest. Gives the number of tracks taken.
int32_t ListTemplateTracks(const TTrackList &Tracks, TTrackList &List, const TAudioLength &Length);

// Replaces the project's music row by copies of List: the list's volume and fades go to the row,
// each copy gets envelope points at its cut's ends, the list's fades (or none) and its volume
// scaled by the list's volume.
void ReplaceTemplateTracks(const TTrackList &List, TTrackList &Row);

} // namespace postcard
