#pragma once
// The DVD steps of the save-video wizard: the burner list, the checks of drive and disc and the
// output and working folders before the export, the name of the rendered program stream, and after
// the render the DVD structure (TDvdCreator), then burning or the disc image through the recorder,
// with progress and failure messages. Main thread only; the waits keep the event loop running.
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QTimer;
class TDvdCreator;
class TMCDBurnerExe;

// What the DVD steps need of the wizard.
class TDvdWizardHost
{
public:
    virtual ~TDvdWizardHost() = default;

    // The recorder client; null when the recorder could not be started.
    virtual TMCDBurnerExe *Burner() = 0;

    // The burner list.
    virtual void ClearBurners() = 0;
    virtual void AddBurner(const QString &Name) = 0;
    virtual int32_t BurnerCount() const = 0;
    // -1 when none is selected.
    virtual int32_t BurnerIndex() const = 0;
    virtual void SetBurnerIndex(int32_t Index) = 0;
    virtual void SetBurnersEnabled(bool Enabled) = 0;

    // The user asked to stop the running job.
    virtual bool IsStopProcess() const = 0;

    // The disc-image save dialog: its file name, and running it (false when cancelled; the chosen
    // file is then its file name).
    virtual QString ISOFileName() const = 0;
    virtual void SetISOFileName(const QString &FileName) = 0;
    virtual bool ExecuteISODialog() = 0;

    virtual QString ProjectFileName() const = 0;
    // The folder picker; false when nothing was chosen.
    virtual bool BrowseForFolder(const QString &Title, QString &Folder) = 0;
    // Progress row 4, 0 to 100.
    virtual void SetBurnProgress(int32_t Percent) = 0;
    // A styled message box with message-box flags; returns the pressed button's id.
    virtual int32_t MessageBox(const QString &Text, uint32_t Flags) = 0;
};

class TActionsVideoWizardDVD
{
public:
    // TempFolder is the default folder for DVD work (burning).
    TActionsVideoWizardDVD(TDvdWizardHost &Host, const QString &TempFolder);
    // Deletes the working and DVD folders of this object that are still there, but never a folder
    // it did not make.
    ~TActionsVideoWizardDVD();
    TActionsVideoWizardDVD(const TActionsVideoWizardDVD &) = delete;
    TActionsVideoWizardDVD &operator=(const TActionsVideoWizardDVD &) = delete;

    void InitializationBurner();
    // The folder of the disc in the burner Index: its mount point, else its device file; empty for
    // -1 or a device line without a comma.
    QString GetDeviceFolder(int32_t Index);
    // The same for a device line of the recorder ("<index>,/dev/srN <model>").
    static QString DeviceFolderOf(const QString &DeviceName);
    bool IsDvdFree(int32_t Index);
    // The first free "TEMP_DVD_VIDEO_<n>.vob" in the working folder.
    QString GetDstVobFileName() const;
    bool CanStartDVDAuthor();
    bool CanStartBurnDVD(const QString &TempPath);
    bool CanStartSaveFolders();
    bool CanStartSaveToISO();
    // Turns the rendered file into the chosen result; false after a message, or silently when the
    // user stopped.
    bool OnFinishVobConvert(const QString &DstFileName);
    void OnBurnFinish(bool WriteFailed);
    void DeleteTempFiles();

    // Empty folder path: false. A path that cannot be listed (a device file) counts as empty.
    static bool IsDriveFolderEmpty(const QString &Folder);

    // Trailing "/".
    QString DstFolderPath;
    QString TempFolderPath;
    // 1 burn to disc, 2 DVD folder, 3 disc image.
    int32_t ModeDVD = 2;
    QString DstISOFile;
    bool BurnerIsWorking = false;
    bool BurnerIsFailed = false;
    std::unique_ptr<TDvdCreator> DvdCreator;
    // Longest wait for the end of a burn or image build, and for its end after a stop.
    int32_t BurnTimeoutMs = 3 * 60 * 60 * 1000;
    int32_t AbortGraceMs = 60 * 1000;
    // Longest time the recorder may go without saying it is writing before its report is given up.
    int32_t IdleGraceMs = 15 * 1000;

private:
    void OnProgressBurnTimer();
    bool MakeFolders(const QString &Base, int32_t Mode);
    void WaitForBurner();
    // The user stopped, or the application is ending.
    bool StopWanted() const;

    TDvdWizardHost &FHost;
    std::unique_ptr<QTimer> FProgressBurnTimer;
    // Time since the recorder last said it was writing.
    QElapsedTimer FBusySeen;
    // Folders this object made that are not a kept result; only these are ever deleted.
    std::vector<QString> FMadeFolders;
};
