#pragma once
// The music lists of the wizards: the library window opened for them, a batch of chosen files
// measured and taken in as tracks, and the list's volume and fades edited in the faders dialog.
#include "src/audio/PrepareMusicLibrary.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TBassPlayer;
class TComponent;
class TTrackList;

// The library window's settings for a wizard: the installed library and the user's copy under
// UserFolder, in the program's language ("english" when none is set), previewed through Player.
TFormMusicLibraryParams WizardMusicLibraryParams(const QString &ProgramFolder, const QString &UserFolder,
                                                 TBassPlayer *Player);

// Takes in each file that Player opens with a length above 0 as a new track of List: title k from
// Titles when there is one, the whole file as its cut, placed after the list's end when EndToEnd.
// The player is closed after each file. Failed gets a line per file that was not taken.
int32_t AddMusicTracks(TBassPlayer &Player, TTrackList &List, const QStringList &Files,
                       const QStringList &Titles, bool EndToEnd, QString &Failed);

// Shows the faders dialog over List's music volume and fades; on OK they go into List and into
// AlsoInto when given. False when the user cancelled.
bool EditMusicListFaders(TComponent *Owner, TTrackList &List, TTrackList *AlsoInto);
