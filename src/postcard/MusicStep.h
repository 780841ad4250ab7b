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

// Lays the tracks of List from row From on end to end after the track before each: row i starts
// where row i - 1's cut ends; row 0 starts at 0 when From is 0.
void RelayMusicTracks(TTrackList &List, int32_t From);

// The part of a music row under X in a list ClientWidth wide: the play picture, the trim area at
// the right, or the rest of the row.
enum class TMusicRowZone : uint8_t { Select, Play, Cut };
TMusicRowZone MusicRowZone(int32_t X, int32_t ClientWidth);
// True where the row shows the hand cursor: its play picture and its trim area.
bool MusicRowHandZone(int32_t X, int32_t ClientWidth);

// The row to select after the list was filled again: Index when it is a row, else the first row for
// a negative Index and the last one for a larger; -1 without rows.
int32_t MusicListSelection(int32_t Index, int32_t Count);

} // namespace postcard
