#pragma once
// A file written under a unique name in its target's folder and put in the target's place only once
// it is complete. A writer that fails or is stopped then never leaves a part at the target, and a
// file that was there before stays untouched. Each part is noted in the process's private temporary
// folder, so that the part of a run that was killed goes at the next start.
#include <QString>

class TStagedFile
{
public:
    // Makes the part beside Target, created exclusively, hidden, with the target's extension last so
    // that a muxer still chooses its format by the name. Raises EInOutError naming the folder and the
    // system's reason.
    explicit TStagedFile(const QString &Target);
    // Removes the part unless it was committed.
    ~TStagedFile();
    TStagedFile(const TStagedFile &) = delete;
    TStagedFile &operator=(const TStagedFile &) = delete;

    // The name to write.
    const QString &FileName() const { return FFileName; }
    const QString &Target() const { return FTarget; }
    // Flushes the part to disk and renames it over the target, with the mode of the file it replaces
    // (a new one gets the usual mode). Empty on success; else the reason naming the target, and the
    // part is gone.
    QString Commit();
    bool Committed() const { return FCommitted; }

private:
    void Discard();

    QString FTarget;
    QString FFileName;
    QString FNote;
    bool FCommitted = false;
};

// Whether Path names a part that TStagedFile makes (by its name alone).
bool IsStagedFileName(const QString &Path);

// Removes the parts noted in Folder, a private temporary folder of a process that no longer runs.
void RemoveStagedFilesNotedIn(const QString &Folder);
