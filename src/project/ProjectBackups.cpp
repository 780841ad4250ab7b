#include "src/project/ProjectBackups.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Application.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/project/storage/ProjectFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
const QString BackupExt = QStringLiteral(".bkpve");
const QString ProjectExt = QStringLiteral(".zerazo");
const QString LastBackupValue = QStringLiteral("LastBackupFile");
const QString NumberValue = QStringLiteral("PrjCurrentNumber");

void DeleteBackupFile(QString &Field)
{
    try {
        if (!Field.isEmpty() && FileExists(Field)) {
            QFile::setPermissions(Field, QFile::ReadOwner | QFile::WriteOwner);
            if (!DeleteFile(Field))
                return; // the field keeps its value so a later call tries again
        }
        Field.clear();
    } catch (...) {
        LogSwallowedException("DeleteBackupFile");
    }
}

QString Pad2(int64_t Value)
{
    return QString::number(Value).rightJustified(2, QLatin1Char('0'));
}

int32_t StoredNumber()
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg) || !reg.ValueExists(NumberValue))
        return 0;
    try {
        return reg.ReadInteger(NumberValue);
    } catch (const Exception &) {
        LogSwallowedException("StoredNumber");
        return 0;
    }
}

QString Registered()
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg) || !reg.ValueExists(LastBackupValue))
        return {};
    try {
        return reg.ReadString(LastBackupValue);
    } catch (const Exception &) {
        LogSwallowedException("Registered");
        return {};
    }
}

QString NumberedProjectFile(int32_t Number)
{
    return ProgramOptions.FPathPrj + TProjectBackups::DefaultProjectName(Number) + ProjectExt;
}
} // namespace

QString TBackupHold::LockName(const QString &Backup)
{
    // In the per-user data folder, so that no project folder gets one and a folder the copy may not
    // write to still has its backups held. Without that folder, hidden beside the backup.
    if (AppDataFolder.isEmpty())
        return ExtractFilePath(Backup) + QLatin1Char('.') + ExtractFileName(Backup) + QStringLiteral(".lock");
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(Backup).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    return IncludeTrailingPathDelimiter(AppDataFolder) + QStringLiteral("BackupLocks/") +
           QString::fromLatin1(key.toHex()) + QStringLiteral(".lock");
}

TBackupHold::TBackupHold(const QString &Backup) : FBackup(Backup)
{
    const QString lock = LockName(Backup);
    ForceFolderPath(ExtractFilePath(lock));
    const QByteArray name = QFile::encodeName(lock);
    // A holder removes the lock file while it holds it: a lock got on a file no longer under the
    // name is let go and the name tried again.
    for (int32_t attempt = 0; attempt < 8; ++attempt) {
        FFile = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (FFile < 0)
            return;
        if (::flock(FFile, LOCK_EX | LOCK_NB) != 0) {
            FBusy = errno == EWOULDBLOCK;
            ::close(FFile);
            FFile = -1;
            return;
        }
        struct stat held {
        }, named{};
        if (::fstat(FFile, &held) == 0 && ::stat(name.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return;
        ::close(FFile);
        FFile = -1;
    }
}

TBackupHold::~TBackupHold()
{
    if (FFile >= 0)
        ::close(FFile);
}

void TBackupHold::RemoveLockFile()
{
    if (FFile >= 0)
        ::unlink(QFile::encodeName(LockName(FBackup)).constData());
}

bool TProjectBackups::Hold(const QString &Backup)
{
    if (Backup.isEmpty())
        return false;
    if (std::any_of(FHolds.begin(), FHolds.end(), [&](const auto &H) { return H->Backup() == Backup; }))
        return true;
    auto hold = std::make_unique<TBackupHold>(Backup);
    if (!hold->Held())
        return !hold->Busy();
    FHolds.push_back(std::move(hold));
    return true;
}

void TProjectBackups::TakeOver(const QString &Backup)
{
    if (!Backup.isEmpty() && !Own(Backup))
        FOwn.push_back(Backup);
}

bool TProjectBackups::Own(const QString &Backup) const
{
    return std::find(FOwn.begin(), FOwn.end(), Backup) != FOwn.end();
}

bool TProjectBackups::HeldElsewhere(const QString &Backup) const
{
    if (Backup.isEmpty() ||
        std::any_of(FHolds.begin(), FHolds.end(), [&](const auto &H) { return H->Backup() == Backup; }))
        return false;
    const TBackupHold probe(Backup);
    return !probe.Held() && probe.Busy();
}

void TProjectBackups::HoldProject(const QString &PrjFileName)
{
    const QString backup = PrjFileName.isEmpty() ? QString() : BackupNameBeside(PrjFileName);
    if (backup == FProjectBackup)
        return;
    if (!FProjectBackup.isEmpty())
        Release(std::exchange(FProjectBackup, QString()));
    if (backup.isEmpty())
        return;
    if (Hold(backup))
        FProjectBackup = backup;
    else if (AppLog)
        AppLog->LogW(QStringLiteral("TProjectBackups.HoldProject: the project is open in another copy: ") +
                     PrjFileName);
}

void TProjectBackups::Release(const QString &Backup)
{
    const auto it =
        std::find_if(FHolds.begin(), FHolds.end(), [&](const auto &H) { return H->Backup() == Backup; });
    if (it == FHolds.end())
        return;
    if (Backup == FProjectBackup)
        FProjectBackup.clear();
    if (!FileExists(Backup))
        (*it)->RemoveLockFile();
    FHolds.erase(it);
}

QString TProjectBackups::BackupTimeStamp(const QDateTime &Moment)
{
    const QDate d = Moment.date();
    const QTime t = Moment.time();
    return QString::number(d.year()) + Pad2(d.month()) + Pad2(d.day()) + QLatin1Char('_') + Pad2(t.hour()) +
           Pad2(t.minute()) + Pad2(t.second()) + Pad2(t.msec());
}

QString TProjectBackups::BackupNameBeside(const QString &PrjFileName)
{
    return ExtractFilePath(PrjFileName) + ExtractFileNameWithoutExt(PrjFileName) + BackupExt;
}

QString TProjectBackups::DefaultProjectName(int32_t Number)
{
    if (Number <= 0)
        return NEW_PROJECT_NAME_DEF;
    return NEW_PROJECT_NAME_DEF + QStringLiteral(" (") + QString::number(Number) + QLatin1Char(')');
}

void TProjectBackups::GenFileNameBkp()
{
    const QString folder = IncludeTrailingPathDelimiter(AppDataFolder) + QStringLiteral("LastBackup/");
    ForceFolderPath(folder);
    DelFileNameBkp();
    const QString stamp = BackupTimeStamp(QDateTime::currentDateTime());
    FFileNameBkp = folder + stamp + BackupExt;
    // A name another copy holds is taken too, though its backup is not written yet.
    for (int32_t n = 1; FileExists(FFileNameBkp) || FileExists(TBackupHold::LockName(FFileNameBkp)); ++n)
        FFileNameBkp = folder + stamp + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + BackupExt;
}

void TProjectBackups::LeaveForNextStart(const QString &Backup)
{
    Release(Backup);
    FLeftForNextStart = Backup;
}

void TProjectBackups::Unname(const QString &Own, bool Delete)
{
    if (Own.isEmpty() || Registered() != Own)
        return;
    if (!FLeftForNextStart.isEmpty() && FileExists(FLeftForNextStart) && !HeldElsewhere(FLeftForNextStart)) {
        try {
            TRegistry reg;
            if (OpenSettingsKey(&reg))
                reg.WriteString(LastBackupValue, FLeftForNextStart);
        } catch (...) {
            LogSwallowedException("TProjectBackups.Unname", FLeftForNextStart);
        }
    } else if (Delete) {
        DelBkpFromRegisrty();
    }
}

void TProjectBackups::DelFileNameBkp()
{
    // Another copy's work in progress is not this copy's to delete, nor the backup of a copy that
    // ended without its closing steps while this one had the project open: that is offered at the
    // next opening.
    if (HeldElsewhere(FFileNameBkp)) {
        FFileNameBkp.clear();
        return;
    }
    const QString was = std::exchange(FFileNameBkp, QString());
    if (Own(was)) {
        FFileNameBkp = was;
        DeleteBackupFile(FFileNameBkp);
        if (!FFileNameBkp.isEmpty())
            return;
        FOwn.erase(std::remove(FOwn.begin(), FOwn.end(), was), FOwn.end());
        // A name left missing is dropped at the next start; one left for it is put back now.
        Unname(was, false);
    }
    Release(was);
}

void TProjectBackups::DelFileNameBkpOld()
{
    if (HeldElsewhere(FFileNameBkpOld)) {
        FFileNameBkpOld.clear();
        return;
    }
    const QString was = FFileNameBkpOld;
    DeleteBackupFile(FFileNameBkpOld);
    if (FFileNameBkpOld.isEmpty())
        Release(was);
}

void TProjectBackups::DelBkpFromRegisrty()
{
    TRegistry reg;
    if (OpenSettingsKey(&reg) && reg.ValueExists(LastBackupValue))
        reg.DeleteValue(LastBackupValue);
}

void TProjectBackups::SaveProjectBkp()
{
    if (!FHost.Modified())
        return;
    // A process ended from outside waits for the backup and its name in the settings.
    const TEndSessionHold hold;
    const QString prj = FHost.PrjFileName();
    try {
        if (FFileNameBkp.isEmpty()) {
            if (!prj.isEmpty() && ForceFolderPath(ExtractFilePath(prj)))
                FFileNameBkp = BackupNameBeside(prj);
            else
                GenFileNameBkp();
        }
        // Another copy's backup beside the project, in work or left by a copy that is gone, is not
        // written over: this copy's goes to the backup folder, named for the next start like that
        // of a project never saved.
        if (!Own(FFileNameBkp) && (FileExists(FFileNameBkp) || HeldElsewhere(FFileNameBkp))) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("TProjectBackups.SaveProjectBkp: another copy's backup: ") +
                             FFileNameBkp);
            FFileNameBkp.clear();
            GenFileNameBkp();
        }
        const bool named = prj.isEmpty() || FFileNameBkp != BackupNameBeside(prj);
        // The backup a start-up may offer is held before it is written and named in the settings,
        // so no other copy takes it for a left-over while this copy runs.
        if (named && !Hold(FFileNameBkp) && AppLog)
            AppLog->LogW(QStringLiteral("TProjectBackups.SaveProjectBkp: backup held by another copy: ") +
                         FFileNameBkp);
        // The container writes a temporary file and renames it over the backup only once it is
        // complete, so a failed write never leaves a damaged backup behind.
        TProjectFile file;
        file.SetFileName(FFileNameBkp);
        file.OpenFile(false);
        FHost.WriteProjectBackup(file);
        file.FlushXML();
        file.CloseFile();
        TakeOver(FFileNameBkp);
    } catch (...) {
        // Nothing new was written: the remembered path and the replaced backup stay, so the
        // last good copy is never lost.
        LogSwallowedException("TProjectBackups.SaveProjectBkp", FFileNameBkp);
        return;
    }
    if (prj.isEmpty() || FFileNameBkp != BackupNameBeside(prj)) {
        try {
            TRegistry reg;
            if (OpenSettingsKey(&reg))
                reg.WriteString(LastBackupValue, FFileNameBkp);
        } catch (...) {
            LogSwallowedException("TProjectBackups.SaveProjectBkp");
        }
    }
    if (!FFileNameBkpOld.isEmpty())
        DelFileNameBkpOld();
}

void TProjectBackups::ProjectSaved(const QString &PrjFileName)
{
    // The stored backup reference goes only with a backup of this project that is really there and
    // that it names: a saved project's backup is never named, another copy's may be.
    if (!FFileNameBkp.isEmpty() && FileExists(FFileNameBkp)) {
        if (Own(FFileNameBkp))
            Unname(FFileNameBkp, true);
        DelFileNameBkp();
    }
    FFileNameBkp = PrjFileName.isEmpty() ? QString() : BackupNameBeside(PrjFileName);
}

int32_t TProjectBackups::GetPrjCurrentNumber()
{
    ProgramOptions.FPathPrj = IncludeTrailingPathDelimiter(ProgramOptions.FPathPrj);
    if (!FileExists(NumberedProjectFile(0)))
        return 0;
    const int32_t stored = StoredNumber();
    if (!DirectoryExists(ProgramOptions.FPathPrj))
        return stored;
    int32_t n = stored;
    while (FileExists(NumberedProjectFile(n)))
        ++n;
    if (n > stored)
        SaveRegPrjCurrentNumber(n);
    return n;
}

QString TProjectBackups::GenPrjCurrentName()
{
    return DefaultProjectName(GetPrjCurrentNumber());
}

void TProjectBackups::SaveIncPrjCurrentNumber()
{
    SaveRegPrjCurrentNumber(GetPrjCurrentNumber() + 1);
}

void TProjectBackups::SaveRegPrjCurrentNumber(int32_t CurNumber)
{
    TRegistry reg;
    if (OpenSettingsKey(&reg))
        reg.WriteInteger(NumberValue, CurNumber);
}
