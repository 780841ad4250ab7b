#pragma once
// Which media files count as the user's own project files: not projects or overlay clips, and
// nothing shipped with the program, from the music library or from the postcard templates.
#include <QString>
#include <QStringList>

// ProjectFiles is the current list (compared ignoring case); ProgramFolder and AppDirectory end in
// a separator. An empty ProgramFolder or AppDirectory disables the tests built on it.
bool TestAddProjectFiles(const QStringList &ProjectFiles, const QString &FileName,
                         const QString &ProgramFolder, const QString &AppDirectory);
// The same against the program's folder and the per-user data folder of this process.
bool TestAddProjectFiles(const QStringList &ProjectFiles, const QString &FileName);
