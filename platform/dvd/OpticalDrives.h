#pragma once
// The optical drives as the recorder program sees them, through the xorriso program: the device
// lines, what a drive writes, what disc is in it, and the two long jobs, building a disc image from
// folders and writing an image to a disc. Reports are read by functions over xorriso's lines, so
// they can be checked without a drive. Child programs get argument lists, are awaited with the event
// loop running and end on a stop flag (killed after a grace period) or a time-out.
#include "platform/dvd/RecorderProtocol.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QProcess;
class QTimer;

// "index,/dev/srN model" for each drive of SysBlock, in device order.
QStringList OpticalDriveLines(const QString &SysBlock = QStringLiteral("/sys/block"));
// The device path of a device line ("/dev/sr0"), empty when the line has none.
QString DevicePathOfLine(const QString &Line);

struct TDriveMedium {
    bool Present = false;
    QString Profile; // xorriso's name of the medium ("DVD+RW")
    TMedium Medium = mtUNKNOWN;
    bool Blank = false;
    bool Appendable = false;
};

// The disc kind of a profile name; mtUNKNOWN for none or an unknown one.
TMedium MediumOfProfile(const QString &Profile);
// The medium from the "Media current:" and "Media status :" lines of a report.
TDriveMedium ParseMediumReport(const QStringList &Lines);
// True for discs that can be written again after erasing.
bool IsRewritable(TMedium Medium);
// True for discs a DVD video may be written to when blank.
bool IsWritableDvd(TMedium Medium);

// The profile numbers of "Profile ... : 0x001A (DVD+RW)" lines.
std::vector<uint16_t> ParseProfiles(const QStringList &Lines);
// Whether a drive with these profiles can do the numbered capability (recorder::TCapability).
bool ProfilesCan(const std::vector<uint16_t> &Profiles, uint8_t Capability);
// Whether any profile is one a drive writes.
bool ProfilesWrite(const std::vector<uint16_t> &Profiles);

// How far a write is, from one progress line of xorriso in its own, cdrecord's or mkisofs's form:
// the share done (0..1); false for other lines.
bool ParseProgressLine(const QString &Line, double &Done);

struct TImageOptions {
    QString VolumeID;
    bool Joliet = false;
    bool Iso1999 = false;
    // A pad file placed first and hidden, keeping room for the UDF structures; none when empty.
    QString PadFile;
    // Files whose data comes first, in this order, after the pad: handed-over files by their disc
    // path, and hidden gap files (with the file on disk that holds the gap).
    struct TPlaced {
        QString DiscPath;
        QString HiddenSource;
    };
    std::vector<TPlaced> FirstFiles;
};

// Sectors of the pad file.
constexpr uint32_t UdfPadSectors = 512;

// One handed-over folder: its content goes to DestPath on the disc.
struct TDiscFolder {
    QString DestPath; // "/" for the root
    QString DirPath;
};

// The files of the VIDEO_TS folders handed over for the disc root, as disc paths in the order a DVD
// player expects them one after another: the manager's information, menu and backup, then each
// title set's information, menu and title parts and backup. The players find the title sets by
// those distances.
QStringList DvdVideoOrder(const std::vector<TDiscFolder> &Folders);

// One step of a DVD folder's layout on the disc: a file, or a gap of empty sectors.
struct TDvdLayoutItem {
    QString DiscPath; // empty for a gap
    uint32_t GapSectors = 0;
};
// The files in that order with the gaps their information files ask for: each set (the manager,
// each title set) starts with its information file, its menu and title parts lie where that file
// says, its backup ends the set where it says, and the next set follows. A set whose information
// cannot be read is laid one file after another.
std::vector<TDvdLayoutItem> DvdVideoLayout(const std::vector<TDiscFolder> &Folders);

// The first files of an image of Folders: the DVD layout, its gaps as files made in GapFolder (with
// a trailing "/") and listed in Made for the caller to remove. False when a gap cannot be made.
bool PlaceDvdVideo(const std::vector<TDiscFolder> &Folders, const QString &GapFolder,
                   std::vector<TImageOptions::TPlaced> &First, QStringList &Made);

// xorriso's arguments that write Image from Folders.
QStringList ImageArguments(const std::vector<TDiscFolder> &Folders, const QString &Image,
                           const TImageOptions &Options);
// xorriso's arguments that write Image to the disc in Device, closing it unless Close is false (a
// disc left open takes further sessions); Speed in kB/s, 0 for the drive's best.
QStringList BurnArguments(const QString &Device, const QString &Image, uint16_t Speed, bool Close = true);

// Lays the UDF file system over an image built with the pad whose sectors begin with PadKey. Empty on
// success, else why.
QString AddUdfBridge(const QString &Image, const QByteArray &PadKey, const QString &VolumeID,
                     const std::atomic<bool> *Stop = nullptr);

// The xorriso program on the search path; empty when it is not installed.
QString XorrisoProgram();

struct TChildResult {
    bool Started = false;
    bool Crashed = false;
    bool TimedOut = false;
    bool Stopped = false;
    int32_t ExitCode = -1;
    // The last lines of its output, both channels.
    QStringList Tail;
    bool Ok() const { return Started && !Crashed && !TimedOut && !Stopped && ExitCode == 0; }
    // Why it failed, for the user: the last lines, or what happened.
    QString ErrorText() const;
};

// One child program running while the event loop runs.
class TChildJob
{
public:
    TChildJob();
    // Ends a running child (killed after the grace period) and waits for it.
    ~TChildJob();
    TChildJob(const TChildJob &) = delete;
    TChildJob &operator=(const TChildJob &) = delete;

    static constexpr int32_t GraceMs = 3000;
    static constexpr int32_t TailLines = 20;

    // Each output line as it comes, and the end (also when it could not start, then from the event
    // loop). OnDone may free the job.
    std::function<void(const QString &Line)> OnLine;
    std::function<void(const TChildResult &Result)> OnDone;

    // TimeoutMs 0 waits without end, for writes that take as long as the drive needs.
    void Start(const QString &Program, const QStringList &Args, int32_t TimeoutMs);
    // Asks the child to end, and kills it after the grace period.
    void Stop();
    bool Running() const;

private:
    void ReadOutput();
    void Finish();
    void EndChild();

    std::unique_ptr<QProcess> FProcess;
    std::unique_ptr<QTimer> FTimeout;
    std::unique_ptr<QTimer> FGrace;
    QByteArray FPartial;
    TChildResult FResult;
    bool FDone = true;
};

// Runs a child to its end with the event loop running; the stop flag, checked every 100 ms, ends it.
TChildResult RunChild(const QString &Program, const QStringList &Args, int32_t TimeoutMs,
                      const std::atomic<bool> *Stop = nullptr, QStringList *Lines = nullptr);

// The medium in Device, from xorriso's report; Present false when none could be read.
TDriveMedium ReadDriveMedium(const QString &Device, const std::atomic<bool> *Stop = nullptr);
// The profiles the drive Device supports.
std::vector<uint16_t> ReadDriveProfiles(const QString &Device, const std::atomic<bool> *Stop = nullptr);
