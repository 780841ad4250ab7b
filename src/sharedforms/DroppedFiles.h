#pragma once
// What a window makes of the files dragged onto it: the paths it can take and their kinds. The main
// window and the tools that take drops share these.
#include <QStringList>

class QMimeData;

// The dropped paths that can be taken, in drop order: existing project files, media files of the
// video, picture and sound kinds, and folders.
void GetDroppedFileNames(const QMimeData *Data, QStringList &List);
// The same for paths already in hand.
void FilterDroppedPaths(const QStringList &Paths, QStringList &List);

struct TDroppedFiles {
    QStringList Projects;
    QStringList Media; // video or picture
    QStringList Audio;
    QStringList Folders;
};
// Sorts each path into one of the four lists; other paths are left out.
TDroppedFiles SortDroppedFilesByKind(const QStringList &Paths);
