#pragma once
// Refreshes the per-user copy of the music library from the installed one when the installed
// catalogue is newer, keeping the user's favourites and own tracks.
#include <QString>

class TBassPlayer;

struct TFormMusicLibraryParams {
    QString AppID;
    // Folders end with "/".
    QString SrcPath;
    QString DstAppDataPath;
    QString Language;
    bool IsBlackSkin = false;
    TBassPlayer *BassPlayer = nullptr;
    // Where missing tracks are downloaded from: an https address ending in "/"; empty for none.
    QString MusicServer;
};

// The installed files are copied over the user's first, all but the catalogue; the new catalogue,
// with the user's marks merged in, then replaces the old one in one step. A copy or write that fails
// leaves the user's catalogue as it was and stores no date, so the next call tries again. False on
// such a failure; true when the copy was done or not needed.
bool PrepareMusicLibrary(const TFormMusicLibraryParams &Params);
