#pragma once
// A music or voice row saved as one XML text (the track section) and merged back from it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TElementDocXML;
class TProjectFile;
class TTrackList;

// Shows a message with message-box flags (16: error icon, OK button).
using TShowMessageFunc = std::function<void(const QString &Text, uint32_t Flags)>;

// The section with the UTF-16 header; an empty list still gives "TrackCount" 0.
QString SaveTracksToXml(const QString &RootName, const TTrackList *Tracks);
// Merges (AClear false: tracks matched by ID, the rest deleted) or rebuilds the list from Text.
// Files that do not exist are looked for in Paths (folders ending in a separator). A track whose
// file is still missing keeps its stored path, so a later save does not lose it; the missing
// names are reported once through ShowMessage.
void LoadTracksFromXml(const QString &Text, TTrackList *Tracks, const QStringList &Paths, bool AClear,
                       const TShowMessageFunc &ShowMessage);
// Whether Text is a whole track section as a save writes it: well formed, with a root, and a track
// count that is a number. A damaged one would load as an empty row and be saved over as such.
bool TracksSectionReadable(const QString &Text);
// Element's text becomes the list's section under the root "TracksDataInfo".
void WriteTracksDataInfo(TProjectFile *File, TElementDocXML *Element, const TTrackList *Tracks);

// The message for audio files not found: one name, or a heading and one name per line.
QString MissingAudioFilesMessage(const QStringList &Names);
