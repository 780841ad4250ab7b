#pragma once
// Backup copies of a modified project and the numbered default names of new projects. A backup
// of a saved project lies beside it ("<name>.bkpve"); one of a never-saved project lies in the
// per-user "LastBackup" folder under a time-stamped name that the settings remember.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TProjectFile;

// Marks a backup as belonging to this running copy: an exclusive lock on a lock file named after the
// backup's path in the per-user data folder, taken without waiting. The kernel lets go of it when
// the copy ends, however it ends, so another copy finds free only the backup of a copy that is gone.
class TBackupHold
{
public:
    explicit TBackupHold(const QString &Backup);
    ~TBackupHold();
    TBackupHold(const TBackupHold &) = delete;
    TBackupHold &operator=(const TBackupHold &) = delete;

    bool Held() const { return FFile >= 0; }
    // Another open of the lock file holds it (not only: the lock file could not be had).
    bool Busy() const { return FBusy; }
    const QString &Backup() const { return FBackup; }
    // The lock file goes with the backup it marked; only while held, so no copy locks a file
    // that is no longer under the name.
    void RemoveLockFile();
    static QString LockName(const QString &Backup);

private:
    QString FBackup;
    int FFile = -1;
    bool FBusy = false;
};

// What the backups need of the project document.
class TProjectBackupHost
{
public:
    virtual ~TProjectBackupHost() = default;
    virtual bool Modified() const = 0;
    // Path of the saved project; empty for a project never saved.
    virtual QString PrjFileName() const = 0;
    // Writes the whole project into a container open for writing (backup flag set, project files
    // included). The caller completes the file; an exception leaves the previous file as it was.
    virtual void WriteProjectBackup(TProjectFile &File) = 0;
};

class TProjectBackups
{
public:
    explicit TProjectBackups(TProjectBackupHost &Host) : FHost(Host) {}

    // Writes a backup when the project is modified; every failure is swallowed (the next call
    // tries again with the same name).
    void SaveProjectBkp();
    // A fresh time-stamped name in the backup folder (the current backup is deleted first).
    void GenFileNameBkp();
    void DelFileNameBkp();
    void DelFileNameBkpOld();
    // After a real save: the backup and the remembered path go; the next backup lies beside
    // the saved file.
    void ProjectSaved(const QString &PrjFileName);

    // Backup is this copy's to replace and delete: it was offered to the user here, or opened. A
    // backup this copy neither wrote nor took over is some other copy's work and is only let go of.
    void TakeOver(const QString &Backup);
    bool Own(const QString &Backup) const;

    // Holds Backup for this copy (true when held already); false only when another running copy
    // holds it. Without a lock file to be had the backup goes unheld, as it was before locks.
    bool Hold(const QString &Backup);
    // Lets go of Backup (its lock file goes when the backup is gone).
    void Release(const QString &Backup);
    // Backup, named in the settings, is left for the next start: let go of, and named there again
    // when this copy's own backup, named over it, goes.
    void LeaveForNextStart(const QString &Backup);
    // Another running copy holds Backup (this copy's own holds are not another's).
    bool HeldElsewhere(const QString &Backup) const;
    // The saved project this copy has open: the backup beside it is held while it is open, so no
    // other copy offers it or deletes it; the one before is let go of. Empty: no saved project.
    void HoldProject(const QString &PrjFileName);

    static void DelBkpFromRegisrty();
    // The number for the next default project name (may store a higher one).
    static int32_t GetPrjCurrentNumber();
    static QString GenPrjCurrentName();
    static void SaveIncPrjCurrentNumber();
    static void SaveRegPrjCurrentNumber(int32_t CurNumber);
    // NEW_PROJECT_NAME_DEF, with " (n)" for n above 0.
    static QString DefaultProjectName(int32_t Number);
    // Year, then month, day, "_", hour, minute, second, millisecond, each at least two digits.
    static QString BackupTimeStamp(const QDateTime &Moment);
    // Backup name of a saved project: its folder + its name without extension + ".bkpve".
    static QString BackupNameBeside(const QString &PrjFileName);

    QString FFileNameBkp;
    QString FFileNameBkpOld;

private:
    TProjectBackupHost &FHost;
    std::vector<std::unique_ptr<TBackupHold>> FHolds;
    // The backups this copy wrote or took over.
    std::vector<QString> FOwn;
    // The backup HoldProject holds.
    QString FProjectBackup;
    QString FLeftForNextStart;
    // The settings no longer name this copy's backup Own: they name the backup left for the next
    // start, when it is still there and no running copy holds it, or nothing.
    void Unname(const QString &Own, bool Delete);
};
