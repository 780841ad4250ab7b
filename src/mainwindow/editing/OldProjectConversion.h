#pragma once
// Projects of major version 0 keep their music as a list of audio files and the text and picture
// layers of each clip inside the clip. Opening one moves both onto the timeline: music tracks, and
// layer tracks over the one preview document. Later projects are left alone.
#include <QString>
#include <cstdint>
#include <functional>

class TBassPlayer;
class TProjectVideoEditor;
class TTimeLineModel;
class TTrackList;
class TVyqLayer;
class TVyqProjectView;

// The project was written by a version that kept music and layers the older way.
bool IsOlderProject(const TProjectVideoEditor &Project);

// Registers a layer already placed on the main document's first page as a layer track from Begin to
// End (ms, project time).
using TAddLayerTrackAt = std::function<void(TVyqLayer *Layer, int64_t Begin, int64_t End)>;

// Moves the text and picture layers of every clip (titles clips excepted) onto the first page of
// Main, scaled from the clip's document format to Main's, each registered through AddTrack over the
// clip's span. A video clip's layer text is then emptied, another clip keeps its emptied document.
// A clip whose layer text does not load keeps it. Returns the number of layers moved.
int32_t MoveClipLayersToMainDocument(TProjectVideoEditor &Project, TVyqProjectView &Main,
                                     const TAddLayerTrackAt &AddTrack);

// What the music conversion needs of the window.
struct TMusicConversion {
    TBassPlayer *Player = nullptr;
    // Shows an error (stop icon); the conversion then ends.
    std::function<void(const QString &Text)> ShowError;
    // After each new track, before the player is closed.
    std::function<void()> TrackAdded;
};

// Turns the project's audio list into tracks of Row, in order, each opened once to learn its
// length. An entry that does not open stops the conversion with its message, the list and the
// tracks made so far staying as they are; otherwise the list is emptied. Returns the tracks added
// and, in Completed, whether every entry was converted.
int32_t MoveMusicListToTracks(TProjectVideoEditor &Project, TTrackList &Row, const TMusicConversion &Host,
                              bool &Completed);
