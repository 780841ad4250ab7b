#pragma once
// The main window's way into the music library: the library opens over the window and the chosen
// tracks go onto the music row as one edit.
class TMainForm;

void MusicCollectionClick(TMainForm &F);
