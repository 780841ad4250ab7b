#pragma once
// File helpers of the music library: free names for downloads, and a title, author and length
// guessed for an audio file the user adds.
#include <QString>
#include <cstdint>

class TBassPlayer;

// Folder + Name + Ext, or, while that exists, Folder + Name + Separator + 0, 1, ... + Ext.
QString GetUniqueFilePath(const QString &Folder, const QString &Name, const QString &Ext,
                          const QString &Separator);
// Player may be null (no length). A leading track number is dropped and "Author - Title" split.
void GetAudioFileInfo(const QString &FileName, TBassPlayer *Player, int64_t &Duration, QString &Author,
                      QString &Title);
