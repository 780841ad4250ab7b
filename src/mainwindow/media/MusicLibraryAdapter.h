#pragma once
// The main window's way into the music library: the library opens over the window and the chosen
// tracks go onto the music row as one edit.
#include "src/audio/PrepareMusicLibrary.h"

class TMainForm;

void MusicCollectionClick(TMainForm &F);
// What every way into the library from the window shares: the window's player and the music server
// the tracks download from.
TFormMusicLibraryParams WithMainFormMusicLibrary(TMainForm &F, TFormMusicLibraryParams Params);
