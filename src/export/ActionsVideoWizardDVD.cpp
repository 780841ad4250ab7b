/*
 * Turns a converted video file into a DVD folder, a burned disc or an ISO image. One of the three
 * CanStart methods for burning, folders or ISO must succeed first: it makes a result folder and a
 * working folder and sets ModeDVD to 1 (burn), 2 (folders) or 3 (ISO). OnFinishVobConvert then
 * builds the DVD structure and, except in mode 2, starts the recorder and waits in an event loop
 * until OnBurnFinish reports or a limit passes. FMadeFolders records which folders this object
 * owns, and cleanup deletes nothing outside that list.
 */
#include "src/export/ActionsVideoWizardDVD.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/win/Windows.h"
#include "src/export/DvdCreator.h"
#include "src/export/ExportUtils.h"
#include "src/export/MCDBurnerExe.h"
#include "src/foundation/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace
{

const QString DiscLabel = QStringLiteral("DVD Video");

QString WithSlash(const QString &Path)
{
    // An empty path stays empty; adding a slash would turn it into the root folder.
    return Path.isEmpty() || Path.endsWith(QLatin1Char('/')) ? Path : Path + QLatin1Char('/');
}

QString WithoutSlash(QString Path)
{
    // The size test keeps "/" itself intact.
    while (Path.size() > 1 && Path.endsWith(QLatin1Char('/')))
        Path.chop(1);
    return Path;
}

// The message text, then the exception's class and message.
QString WithException(const QString &Text, const char *ClassName, const QString &Message)
{
    return Text + QStringLiteral("\r\n\r\n") + QString::fromUtf8(ClassName) + QStringLiteral(": ") + Message;
}

} // namespace

TActionsVideoWizardDVD::TActionsVideoWizardDVD(TDvdWizardHost &Host, const QString &TempFolder)
    : TempFolderPath(WithSlash(TempFolder)), FHost(Host)
{
    // Both paths start at the caller's folder. It is not in FMadeFolders, so cleanup leaves it
    // alone.
    DstFolderPath = TempFolderPath;
}

TActionsVideoWizardDVD::~TActionsVideoWizardDVD()
{
    DeleteTempFiles();
    // The two path members name just the latest pair, so folders left from earlier attempts are
    // deleted here. Each has its own try: one failure does not spare the rest, and no exception
    // leaves the destructor.
    for (const QString &Folder : FMadeFolders)
        try {
            vyq_delete_folder(Folder, true);
        } catch (...) {
            LogSwallowedException("TActionsVideoWizardDVD.Destroy");
        }
}

void TActionsVideoWizardDVD::DeleteTempFiles()
{
    // Only folders this object made and did not hand over as the result.
    const auto DeleteOwn = [this](const QString &Folder) {
        const auto It = std::find(FMadeFolders.begin(), FMadeFolders.end(), Folder);
        if (It == FMadeFolders.end())
            return;
        try {
            // Forgotten only once deleted, so the destructor tries again after a failure.
            if (vyq_delete_folder(Folder, true))
                FMadeFolders.erase(It);
        } catch (...) {
            LogSwallowedException("TActionsVideoWizardDVD.DeleteTempFiles");
        }
    };
    DeleteOwn(TempFolderPath);
    DeleteOwn(DstFolderPath);
}

void TActionsVideoWizardDVD::InitializationBurner()
{
    FHost.ClearBurners();
    TMCDBurnerExe *Burner = FHost.Burner();
    bool Ready = false;
    if (Burner != nullptr) {
        try {
            // The second mode is tried when the first reports failure, and again in the handler
            // when an attempt throws.
            Ready = Burner->InitializeASPI(true) || Burner->InitializeASPI(false);
        } catch (...) {
            LogSwallowedException("TActionsVideoWizardDVD.InitializationBurner");
            try {
                Ready = Burner->InitializeASPI(false);
            } catch (...) {
                LogSwallowedException("TActionsVideoWizardDVD.InitializationBurner");
            }
        }
    }
    if (Ready) {
        const int32_t Count = Burner->DeviceCount();
        // Devices are added in order with none skipped, because the list index is later passed
        // back as the device number. That number is a uint8_t, hence the limit of 256.
        for (int32_t i = 0; i < Count && i < 256; ++i) {
            const QString Name = Burner->GetDeviceName(uint8_t(i));
            const qsizetype Comma = Name.indexOf(QLatin1Char(','));
            FHost.AddBurner(Comma >= 0 ? Name.mid(Comma + 1) : Name);
        }
    }
    if (FHost.BurnerCount() == 0)
        FHost.SetBurnersEnabled(false);
    else
        FHost.SetBurnerIndex(0);
}

QString TActionsVideoWizardDVD::GetDeviceFolder(int32_t Index)
{
    TMCDBurnerExe *Burner = FHost.Burner();
    if (Index < 0 || Index > 255 || Burner == nullptr)
        return QString();
    return DeviceFolderOf(Burner->GetDeviceName(uint8_t(Index)));
}

QString TActionsVideoWizardDVD::DeviceFolderOf(const QString &DeviceName)
{
    const qsizetype Comma = DeviceName.indexOf(QLatin1Char(','));
    if (Comma < 0)
        return QString();
    // "<index>,/dev/srN <model>": the device file, then the disc's mount point when it is mounted.
    const QString Device = DeviceName.mid(Comma + 1).trimmed().section(QLatin1Char(' '), 0, 0);
    if (Device.isEmpty())
        return QString();
    // Resolves links, so /dev/cdrom matches a volume mounted from /dev/sr0. The result is empty
    // for a path that does not exist, and the test below keeps two such paths from counting as
    // equal.
    const QString Canonical = QFileInfo(Device).canonicalFilePath();
    for (const QStorageInfo &Volume : QStorageInfo::mountedVolumes()) {
        const QString Mounted = QString::fromLocal8Bit(Volume.device());
        if (Mounted == Device ||
            (!Canonical.isEmpty() && QFileInfo(Mounted).canonicalFilePath() == Canonical))
            return WithSlash(Volume.rootPath());
    }
    // Not mounted: the device file itself is returned, which IsDriveFolderEmpty counts as empty
    // because it is not a folder.
    return Device;
}

bool TActionsVideoWizardDVD::IsDvdFree(int32_t Index)
{
    return IsDriveFolderEmpty(GetDeviceFolder(Index));
}

bool TActionsVideoWizardDVD::IsDriveFolderEmpty(const QString &Folder)
{
    const QString Path = Folder.trimmed();
    // No path means no known drive, which is not the same as an empty disc.
    if (Path.isEmpty())
        return false;
    const QDir Dir(Path);
    if (!QFileInfo(Path).isDir() || !Dir.isReadable())
        return true;
    // Hidden and system entries count too, so a disc holding nothing else is still not empty.
    return Dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

QString TActionsVideoWizardDVD::GetDstVobFileName() const
{
    // Takes the first unused number but creates no file, so two calls give the same name until
    // something is written there.
    for (int32_t n = 1;; ++n) {
        const QString Name = TempFolderPath + QStringLiteral("TEMP_DVD_VIDEO_%1.vob").arg(n);
        if (!QFileInfo::exists(Name))
            return Name;
    }
}

bool TActionsVideoWizardDVD::CanStartDVDAuthor()
{
    // Built on first use and kept. After a failure the pointer stays null, so the next call tries
    // again.
    if (!DvdCreator) {
        try {
            DvdCreator = std::make_unique<TDvdCreator>();
        } catch (...) {
            LogSwallowedException("TActionsVideoWizardDVD.CanStartDVDAuthor");
            FHost.MessageBox(MSG_VW_ERR_DVD_MODULE_NONE, MB_ICONWARNING);
        }
    }
    return DvdCreator != nullptr;
}

bool TActionsVideoWizardDVD::MakeFolders(const QString &Base, int32_t Mode)
{
    // Holds what this call has made until both folders exist. If the second cannot be created, the
    // first is deleted and the members keep their earlier values.
    std::vector<QString> Made;
    try {
        const QString Dst = WithSlash(MakeUniqueFolderPath(Base, QStringLiteral("DVD_VIDEO"), QString()));
        const QString Temp = WithSlash(MakeUniqueFolderPath(Base, QStringLiteral("DVD_TEMP"), QString()));
        for (const QString &Folder : {Dst, Temp}) {
            // mkdir, not mkpath: a folder that appeared since the uniqueness test is not ours.
            if (!QDir().mkdir(Folder))
                throw EInOutError(QStringLiteral("The folder could not be created: ") + Folder);
            Made.push_back(Folder);
        }
        FMadeFolders.insert(FMadeFolders.end(), Made.begin(), Made.end());
        DstFolderPath = Dst;
        TempFolderPath = Temp;
        ModeDVD = Mode;
        return true;
    } catch (const Exception &E) {
        for (const QString &Folder : Made)
            vyq_delete_folder(Folder, true);
        FHost.MessageBox(WithException(MSG_VW_INF_PATH_NOT_CREATE, E.ClassName(), E.Message()),
                         MB_ICONINFORMATION);
    }
    return false;
}

bool TActionsVideoWizardDVD::CanStartBurnDVD(const QString &TempPath)
{
    if (!CanStartDVDAuthor())
        return false;
    const auto Refuse = [this](const QString &Text) {
        FHost.MessageBox(Text, MB_ICONINFORMATION);
        return false;
    };
    TMCDBurnerExe *Burner = FHost.Burner();
    if (FHost.BurnerCount() == 0 || Burner == nullptr)
        return Refuse(MSG_VW_ERR_DVD_BURN_1);
    const int32_t Index = FHost.BurnerIndex();
    if (Index < 0)
        return Refuse(MSG_VW_ERR_DVD_BURN_2);
    // The device must be selected before the questions below, which take no device number and so
    // concern the current one.
    if (Index > 255 || !Burner->SelectDevice(uint8_t(Index)) || !Burner->UnlockDrive())
        return Refuse(MSG_VW_ERR_DVD_BURN_3);
    if (!Burner->DeviceIsBurner())
        return Refuse(MSG_VW_ERR_DVD_BURN_4);
    // Any kind of recordable DVD will do.
    bool CanWriteDvd = false;
    for (const uint8_t Capability : {23, 24, 25, 26, 28, 27})
        if (Burner->DeviceCan(Capability)) {
            CanWriteDvd = true;
            break;
        }
    if (!CanWriteDvd)
        return Refuse(MSG_VW_ERR_DVD_BURN_4);
    // Accepts 0 and 4 to 12. OnFinishVobConvert checks again just before writing and there
    // requires 5 to 12.
    const int32_t Medium = int32_t(Burner->DiscIs());
    if ((Medium != 0 && (Medium < 4 || Medium > 12)) || !Burner->Writable())
        return Refuse(MSG_VW_ERR_DVD_BURN_5);
    // A disc with content is refused either way; the message depends on whether it can be erased.
    if (!IsDvdFree(Index))
        return Refuse(Burner->Erasable() ? MSG_VW_NEED_EMPTY_DISC : MSG_INF_BURN_3);
    // Folders are made last, so a refusal above leaves nothing on disk.
    return MakeFolders(TempPath, 1);
}

bool TActionsVideoWizardDVD::CanStartSaveFolders()
{
    if (!CanStartDVDAuthor())
        return false;
    QString Folder;
    if (!FHost.BrowseForFolder(CAPTION_VW_DVD_SELECT_PATH, Folder) || Folder.isEmpty())
        return false;
    Folder = WithSlash(Folder);
    if (!QFileInfo(Folder).isDir())
        return false;
    return MakeFolders(Folder, 2);
}

bool TActionsVideoWizardDVD::CanStartSaveToISO()
{
    if (!CanStartDVDAuthor())
        return false;
    // Offers the project's name the first time and keeps a name chosen earlier.
    if (FHost.ISOFileName().isEmpty())
        FHost.SetISOFileName(FHost.ProjectFileName());
    if (!FHost.ExecuteISODialog())
        return false;
    DstISOFile = FHost.ISOFileName();
    // Both folders are made next to the ISO file, so that volume must have room for them as well
    // as for the image.
    return MakeFolders(QFileInfo(DstISOFile).absolutePath(), 3);
}

void TActionsVideoWizardDVD::OnBurnFinish(bool WriteFailed)
{
    // WaitForBurner's poll sees this change at its next tick and leaves the loop.
    BurnerIsWorking = false;
    BurnerIsFailed = WriteFailed;
}

void TActionsVideoWizardDVD::OnProgressBurnTimer()
{
    if (!FProgressBurnTimer)
        return;
    // Stopped while the handler runs, so a slow recorder call cannot be overlapped by another
    // tick; it starts again below while the burn lasts.
    FProgressBurnTimer->stop();
    try {
        TMCDBurnerExe *Burner = FHost.Burner();
        const uint16_t Status = Burner != nullptr ? Burner->ComponentStatus() : 0;
        // These two states count as busy and restart the idle clock that WaitForBurner checks.
        if (Status == 1 || Status == 4)
            FBusySeen.start();
        if ((Status == 1 || Status == 4) && BurnerIsWorking) {
            // Writing fills the range from 80 to 100: 500000 of 2000000 blocks gives 0.25 * 20 +
            // 80 = 85. The division is done in double, since whole numbers would give 0 until the
            // end.
            const uint32_t Size = Burner->ImageSize();
            // Until the recorder knows the size, the row stays where the structure left it.
            FHost.SetBurnProgress(
                Size == 0 ? 80 : int32_t(std::trunc(double(Burner->BlocksWritten()) / Size * 20)) + 80);
        }
    } catch (...) {
        LogSwallowedException("TActionsVideoWizardDVD.OnProgressBurnTimer");
    }
    if (BurnerIsWorking)
        FProgressBurnTimer->start();
}

bool TActionsVideoWizardDVD::StopWanted() const
{
    return FHost.IsStopProcess() || (Application != nullptr && Application->Terminated());
}

void TActionsVideoWizardDVD::WaitForBurner()
{
    // The write-done report arrives through the event loop. A stop asks the recorder to abort; a
    // recorder that never reports is given up on. The application's end waits for no report.
    QElapsedTimer Clock;
    Clock.start();
    qint64 Limit = BurnTimeoutMs;
    bool AbortSent = false;
    const auto abort = [&] {
        AbortSent = true;
        if (TMCDBurnerExe *Burner = FHost.Burner())
            Burner->AbortOperation();
    };
    const auto ending = [] { return Application != nullptr && Application->Terminated(); };
    QEventLoop Loop;
    QTimer Poll;
    Poll.setInterval(50);
    QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
        // AbortSent makes this happen once. Otherwise each tick would abort again and push the
        // limit further away.
        if (!AbortSent && BurnerIsWorking && StopWanted()) {
            abort();
            // A stop can shorten the wait but not extend it past the original timeout.
            Limit = std::min<qint64>(Limit, Clock.elapsed() + AbortGraceMs);
        }
        // A recorder that has ended, or no longer says it is writing, sends no report any more.
        if (!BurnerIsWorking || ending() || Clock.elapsed() >= Limit || FBusySeen.elapsed() >= IdleGraceMs)
            Loop.quit();
    });
    // Restarted here, or time left from an earlier burn could pass the idle limit at the first
    // tick.
    FBusySeen.start();
    Poll.start();
    // Skipped when the recorder refused to start, since there is no report to wait for.
    if (BurnerIsWorking && !ending())
        Loop.exec();
    // If the application was already ending, the loop did not run and the abort has not been sent
    // yet.
    if (BurnerIsWorking && !AbortSent && StopWanted())
        abort();
    // Still marked as working means no report came, so the burn counts as failed.
    if (BurnerIsWorking) {
        BurnerIsWorking = false;
        BurnerIsFailed = true;
    }
}

// EAbort serves as the quiet way out: it skips the remaining steps without a further message and
// still reaches the cleanup at the end.
bool TActionsVideoWizardDVD::OnFinishVobConvert(const QString &DstFileName)
{
    bool Result = false;
    try {
        // The builder deletes its working folder when done: it must be one this object made.
        if (!QFileInfo::exists(DstFileName) || !DvdCreator ||
            std::find(FMadeFolders.begin(), FMadeFolders.end(), TempFolderPath) == FMadeFolders.end())
            throw EAbort();
        DvdCreator->ClearTitles();
        DvdCreator->AddTitle(std::make_unique<TDvdTitle>(TDvdTitle{DstFileName}));
        FHost.SetBurnProgress(30);
        DvdCreator->DvdPath = WithoutSlash(DstFolderPath);
        DvdCreator->TempPath = WithoutSlash(TempFolderPath);
        DvdCreator->IsStopped = [this] { return StopWanted(); };
        DvdCreator->Generate();
        // In the other modes the last 20 belong to the recorder's progress.
        FHost.SetBurnProgress(ModeDVD == 2 ? 100 : 80);

        // The result folder must leave the list before the cleanup below, which would delete it
        // along with the working folder.
        if (ModeDVD == 2) {
            // The result is kept.
            std::erase(FMadeFolders, DstFolderPath);
            Result = true;
        } else {
            TMCDBurnerExe *Burner = FHost.Burner();
            if (StopWanted())
                throw EAbort();
            if (Burner == nullptr) {
                FHost.MessageBox(MSG_VW_ERR_DVD_BURN, MB_ICONINFORMATION);
                throw EAbort();
            }
            Burner->ClearAll();
            Burner->InsertDir(QStringLiteral("/"), DvdCreator->DvdPath, QStringLiteral("*.*"), true, false);
            // Stops here rather than writing an empty disc or image.
            if (Burner->DirsCount() == 0 || Burner->FilesCount() == 0) {
                FHost.MessageBox(MSG_VW_ERR_DVD_NOT_ADD, MB_ICONINFORMATION);
                throw EAbort();
            }
            // Lets a waiting click on stop arrive before the test below. The flags are reset after
            // it, so a late report from an earlier burn cannot affect this one.
            QCoreApplication::processEvents();
            BurnerIsWorking = false;
            BurnerIsFailed = false;
            if (StopWanted())
                throw EAbort();
            if (ModeDVD == 3) {
                Burner->SetVolumeID(DiscLabel);
                Burner->SetFinalizeDisc(true);
                Burner->Prepare();
                BurnerIsWorking = Burner->BuildISOImageW(DstISOFile);
            } else {
                // The disc may have been changed while the video was converted, so the medium is
                // checked until it fits or the user cancels.
                for (;;) {
                    const int32_t Medium = int32_t(Burner->DiscIs());
                    if (Medium >= 5 && Medium <= 12 && Burner->Writable())
                        break;
                    if (FHost.MessageBox(MSG_VW_ERR_DVD_NOT_REC, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY)
                        throw EAbort();
                }
                Burner->SetVolumeID(DiscLabel);
                Burner->Prepare();
                BurnerIsWorking = Burner->Burn();
            }
            // A recorder that refuses to start has written nothing.
            BurnerIsFailed = !BurnerIsWorking;
            if (BurnerIsWorking && !FProgressBurnTimer) {
                FProgressBurnTimer = std::make_unique<QTimer>();
                FProgressBurnTimer->setInterval(200);
                QObject::connect(FProgressBurnTimer.get(), &QTimer::timeout,
                                 [this] { OnProgressBurnTimer(); });
                FProgressBurnTimer->start();
            }
            WaitForBurner();
            // Removed before the final value is set, so no late tick can move the progress back.
            FProgressBurnTimer.reset();
            FHost.SetBurnProgress(100);
            // A stop counts as failure even if the recorder reported success. No message box is
            // opened while the application is ending.
            if (!StopWanted() && !BurnerIsFailed)
                Result = true;
            else if (!(Application != nullptr && Application->Terminated()))
                FHost.MessageBox(MSG_VW_ERR_DVD_BURN, MB_ICONINFORMATION);
        }
    } catch (const EAbort &) {
        // Stopped, or already reported.
    } catch (const Exception &E) {
        FHost.MessageBox(WithException(MSG_VW_ERR_DVD_ERROR, E.ClassName(), E.Message()), MB_ICONWARNING);
    } catch (const std::exception &E) {
        FHost.MessageBox(WithException(MSG_VW_ERR_DVD_ERROR, "Exception", QString::fromUtf8(E.what())),
                         MB_ICONWARNING);
    }
    // Runs after success, failure and stop alike. For a disc or an ISO the DVD structure goes too,
    // as it was just an intermediate step. A failed deletion is logged and does not change the
    // result.
    try {
        DeleteTempFiles();
    } catch (...) {
        LogSwallowedException("TActionsVideoWizardDVD.OnFinishVobConvert");
    }
    return Result;
}
