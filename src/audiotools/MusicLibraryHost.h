#pragma once
// What the music library needs of the main window: where the libraries are, and a place for the
// chosen tracks.
#include "src/audio/PrepareMusicLibrary.h"

#include <QStringList>

class TMusicLibraryHost
{
public:
    virtual ~TMusicLibraryHost() = default;
    virtual TFormMusicLibraryParams MusicLibraryParams() = 0;
    // The chosen files, each on disk, with their display titles; added as one edit.
    virtual void AddChosenMusic(const QStringList &Files, const QStringList &Titles) = 0;
};

class TComponent;
// Shows the library and hands the chosen tracks to the host; nothing on Cancel.
void OpenMusicLibrary(TComponent *Owner, TMusicLibraryHost &Host);
