#pragma once
// The process's private temporary folder. Every temporary name of the program lies inside it
// (GetTempPath hands it out), so two running copies, or files other users leave in the shared
// temporary folder, never meet the names one process writes.
#include <QString>
#include <cstdint>

class TPrivateTempFolder
{
public:
    // Makes "<Base>/quorvel-<uid>/<pid>-XXXXXX" with mkdtemp, mode 0700; the per-user folder is
    // made 0700 when missing and used only when it is a real folder (not a link) owned by this
    // user. Otherwise the process folder is made directly in Base as
    // "quorvel-<uid>-<pid>-XXXXXX". Raises EInOutError with the system's reason when neither can
    // be made.
    explicit TPrivateTempFolder(const QString &Base);
    // Removes the folder and everything in it; links inside are removed, never followed. Only the
    // process that made the folder removes it (a forked child that exits leaves it alone).
    ~TPrivateTempFolder();
    TPrivateTempFolder(const TPrivateTempFolder &) = delete;
    TPrivateTempFolder &operator=(const TPrivateTempFolder &) = delete;

    // The folder with a trailing "/".
    const QString &Path() const { return FPath; }

private:
    QString FPath;
    int64_t FOwner = 0;
};

// The per-user folder under Base that holds the process folders: "<Base>/quorvel-<uid>".
QString PrivateTempParent(const QString &Base);

// Removes the process folders in Base's per-user folder (the system temporary folder's when Base
// is empty) whose process no longer runs: left by a copy that crashed or was killed. The program
// calls it once at start-up. Folders of running processes and entries that are no process folder
// stay; a per-user folder that is a link or another user's is not looked into.
void RemoveStaleTempFolders(const QString &Base = QString());
