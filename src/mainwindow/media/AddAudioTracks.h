#pragma once
// Audio files made into tracks on the timeline's music and voice rows: the queue's audio entries,
// files dropped on an audio row or handed over by the libraries, and the add-audio commands. Every
// file is opened once with the window's audio player to learn its length.
#include <QString>
#include <QStringList>
#include <cstdint>

class TAddFilesQueue;
class TAddMediaHost;
class TMusicTrack;
class TTrackList;
struct TNewFileRec;

// The queue's audio step (entry kinds 5 and 6). A voice recording clears Update: the batch then
// selects no clip. True when a track was added.
bool AddAudioFromQueue(TAddFilesQueue &Queue, const TNewFileRec &Entry, int32_t Index, bool &Update);

// Adds every file as a track, one after another from TimeStart (ms; -1: the player's position), on
// the music row or the voice row. Titles (may be null) name the tracks. Runs inside its caller's
// undo bracket; a file that does not open is reported and skipped.
void AddMusic(TAddFilesQueue &Queue, const QStringList &Files, const QStringList *Titles, bool IsMusic,
              int64_t TimeStart);

// The add-audio commands after their dialog: the chosen files in one undo record; the first file
// that does not open stops the rest.
void AddMusicFiles(TAddFilesQueue &Queue, const QStringList &Chosen, bool IsMusic);

// A finished recording into the media bin only.
void AddMediaFile(TAddMediaHost &Host, const QString &FileName);

// The fill every new track gets: the file, its length, the whole file as the cut, two volume points
// and the row's fades and volume.
TMusicTrack *NewTrackFor(TTrackList &Row, const QString &FileName, int64_t Duration);
// Places N so that it ends where track I of Row begins, pushing the row later when the gap before
// track I is too short.
void FitNewTrackBefore(TTrackList &Row, TMusicTrack &N, int32_t I);
// N starts where the row's last track ends.
void PlaceNewTrackAfterLast(const TTrackList &Row, TMusicTrack &N);
