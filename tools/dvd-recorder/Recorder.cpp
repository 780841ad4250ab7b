/*
 * Answers the editor's commands over a local socket and runs xorriso as a child job to build, burn
 * or erase. Frames are taken one at a time: a command or record changes the kept settings and
 * folders or starts a job, and then gets one reply. Folders must be handed over before an image or
 * burn is asked for. A burn is two jobs in a row, a temporary image and then the disc, and the
 * status stays at burning across both. Jobs end later through callbacks, and the write-done frame
 * reports how an image or burn went.
 */
#include "tools/dvd-recorder/Recorder.h"

#include "platform/dvd/UdfBridge.h"
#include "platform/win/Windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QUuid>

using namespace recorder;

namespace
{

// Blocks of 2048 bytes a file takes on the disc.
uint64_t Blocks(int64_t Bytes)
{
    // Rounds up: 2048 bytes take one block, 2049 take two, and an empty file takes none.
    return uint64_t((Bytes + 2047) / 2048);
}

// Room for the volume descriptors and directory records of a small tree.
constexpr uint32_t FileSystemBlocks = 64;

// Share of a burn's progress that building its image takes.
constexpr double ImageShare = 0.3;

} // namespace

TRecorder::TRecorder() = default;

TRecorder::~TRecorder()
{
    // The job goes before the files it was given, and before the members its callbacks reach
    // through this object.
    FJob.reset();
    RemovePad();
    if (!FTempImage.isEmpty())
        QFile::remove(FTempImage);
}

bool TRecorder::Connect(const QString &ServerName)
{
    FSocket = std::make_unique<QLocalSocket>();
    FSocket->connectToServer(ServerName);
    if (!FSocket->waitForConnected(10000))
        return false;
    QObject::connect(FSocket.get(), &QLocalSocket::readyRead, FSocket.get(), [this] { ReadFrames(); });
    QObject::connect(FSocket.get(), &QLocalSocket::disconnected, FSocket.get(), [this] { Quit(); });
    Send(RecordFrame(rkHello, QUuid::createUuid().toString()));
    return true;
}

void TRecorder::Send(const QByteArray &Frame)
{
    // Without a connection the frame is dropped and the caller is not told.
    if (FSocket && FSocket->state() == QLocalSocket::ConnectedState) {
        FSocket->write(Frame);
        FSocket->flush();
    }
}

void TRecorder::Quit()
{
    // The drive queries and the UDF step hold a pointer to this flag, so setting it reaches work
    // that is not a child job. It is never cleared, and ReadFrames handles no further frame once
    // it is set.
    FStop = true;
    if (FJob)
        FJob->Stop();
    // Queued, so that a close before the event loop runs still ends it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void TRecorder::ReadFrames()
{
    // A drive query runs the event loop; frames that come meanwhile wait for the current one.
    if (FHandling || !FSocket)
        return;
    FHandling = true;
    // A nested call returns at once and leaves its bytes in the socket, so the outer call has to
    // look again after handling; otherwise they would wait for the next readyRead.
    do {
        FReader.Append(FSocket->readAll());
        TFrame Frame;
        while (!FStop && FReader.Next(Frame))
            Handle(Frame);
    } while (!FStop && FSocket->bytesAvailable() > 0);
    FHandling = false;
}

void TRecorder::Handle(const TFrame &Frame)
{
    // The reply goes out after Command or Record has returned, so a text record sent from within
    // Command reaches the editor ahead of its reply. A close gets no reply.
    switch (Frame.Kind) {
    case fkCommand:
        Send(ReplyFrame(Command(Frame.Message, Frame.WParam, Frame.LParam)));
        break;
    case fkRecord:
        Send(ReplyFrame(Record(Frame.DwData, RecordText(Frame.Data))));
        break;
    case fkClose:
        Quit();
        break;
    default:
        break;
    }
}

QString TRecorder::Device() const
{
    return FSelected >= 0 && FSelected < FDevices.size() ? DevicePathOfLine(FDevices[FSelected]) : QString();
}

const std::vector<uint16_t> &TRecorder::Profiles()
{
    // The answer is kept until the drives are listed again or another one is selected. An empty
    // optional means not asked yet, which differs from a drive with no profiles.
    if (!FProfiles)
        FProfiles = Busy() ? std::vector<uint16_t>() : ReadDriveProfiles(Device(), &FStop);
    return *FProfiles;
}

TDriveMedium TRecorder::Medium()
{
    // The drive is not free while a job writes to it.
    if (!Busy())
        FLastMedium = ReadDriveMedium(Device(), &FStop);
    // During a job this is the medium seen by the last query before it.
    return FLastMedium;
}

bool TRecorder::Busy() const
{
    // Erasing also counts, since it sets stBurning. This test is what keeps a second job from
    // replacing FJob while the first is running.
    return FStatus == stBurning || FStatus == stBuildingImage;
}

void TRecorder::Fail(const QString &Text)
{
    // Only the latest text is kept, until the editor fetches it with cmErrorString or StartImage
    // clears it for a new job.
    FError = Text;
}

// Runs one command and returns the number for its reply. Answers that are text go out as a record
// of their own, with the number only saying that they were sent. For commands that start a job,
// the reply comes before the work is done.
int64_t TRecorder::Command(uint16_t Message, int64_t WParam, int64_t LParam)
{
    switch (Message) {
    case cmInitializeASPI:
        if (XorrisoProgram().isEmpty()) {
            Fail(QStringLiteral("The xorriso program is not installed."));
            return 0;
        }
        FDevices = OpticalDriveLines();
        // The selection is an index into the list just replaced, so it cannot be carried over.
        FSelected = -1;
        FProfiles.reset();
        return 1;
    case cmDeviceCount:
        return FDevices.size();
    case cmDeviceList:
        // Every line ends in a line break, the last one too; with no drives the text is empty.
        Send(RecordFrame(rkDevices, FDevices.isEmpty()
                                        ? QString()
                                        : FDevices.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return 1;
    case cmSelectDevice:
        // Refused during a job because StartBurn looks up the device only after the image is
        // built, and a new selection would send the burn to another drive.
        if (Busy() || LParam < 0 || LParam >= FDevices.size())
            return 0;
        FSelected = int32_t(LParam);
        FProfiles.reset();
        return 1;
    case cmUnlockDrive:
        return Device().isEmpty() ? 0 : 1;
    case cmDeviceIsBurner:
        return ProfilesWrite(Profiles()) ? 1 : 0;
    case cmDeviceCan:
        return ProfilesCan(Profiles(), uint8_t(LParam)) ? 1 : 0;
    case cmDiscIs:
        return Medium().Medium;
    case cmWritable: {
        const TDriveMedium M = Medium();
        return M.Present && M.Blank && M.Medium != mtDVDROM && M.Medium != mtCDROM && M.Medium != mtBDROM ? 1
                                                                                                          : 0;
    }
    case cmErasable: {
        const TDriveMedium M = Medium();
        return M.Present && !M.Blank && IsRewritable(M.Medium) ? 1 : 0;
    }
    case cmMaxWriteSpeed:
        return 0;
    case cmWriteSpeed:
        return FWriteSpeed;
    case cmSetDeviceSpeed:
        FWriteSpeed = uint16_t(LParam);
        return 0;
    case cmGetUDFBridge:
        return FUDFBridge;
    case cmSetUDFBridge:
        // As with the other switches here, 1 turns it on and any other value turns it off.
        FUDFBridge = LParam == 1;
        return 0;
    case cmGetReplaceFile:
        return FReplaceFile;
    case cmSetReplaceFile:
        FReplaceFile = LParam == 1;
        return 0;
    case cmGetFinalizeDisc:
        return FFinalizeDisc;
    case cmSetFinalizeDisc:
        FFinalizeDisc = LParam == 1;
        return 0;
    case cmGetISO9660v1999FS:
        return FIso1999;
    case cmSetISO9660v1999FS:
        FIso1999 = LParam == 1;
        return 0;
    case cmGetJolietFileSystem:
        return FJoliet;
    case cmSetJolietFileSystem:
        FJoliet = LParam == 1;
        return 0;
    case cmGetVolumeID:
        Send(RecordFrame(rkVolumeID, FVolumeID));
        return 1;
    case cmErrorString:
        Send(RecordFrame(rkErrorText, FError));
        return 1;
    case cmClearAll:
        // A running job keeps its folders and counters. The settings and the volume name survive a
        // clear.
        if (!Busy()) {
            FFolders.clear();
            FDirs = FFiles = 0;
            FImageSize = FBlocksWritten = 0;
        }
        return 0;
    case cmDirsCount:
        return FDirs;
    case cmFilesCount:
        return FFiles;
    case cmPrepare: {
        // An estimate: files of 5000 and 2048 bytes give 64 + 3 + 1 = 68 blocks. Progress is
        // scaled by it while the image is built, and the size of the finished image then replaces
        // it. After cmClearAll, progress stays at 0 during the build unless this runs first.
        uint64_t Size = FileSystemBlocks;
        for (const TDiscFolder &F : FFolders) {
            QDirIterator It(F.DirPath, QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (It.hasNext()) {
                It.next();
                Size += Blocks(It.fileInfo().size());
            }
        }
        FImageSize = uint32_t(std::min<uint64_t>(Size, UINT32_MAX));
        FBlocksWritten = 0;
        return FImageSize;
    }
    case cmBlocksWritten:
        return FBlocksWritten;
    case cmImageSize:
        return FImageSize;
    case cmComponentStatus:
        return FStatus;
    case cmBurn: {
        if (Busy() || FFolders.empty() || Device().isEmpty()) {
            Fail(QStringLiteral("Nothing to write, or no drive selected."));
            return 0;
        }
        QDir().mkpath(GetTempPath());
        FTempImage = GetTempPath() + QStringLiteral("disc-") + QUuid::createUuid().toString(QUuid::Id128) +
                     QStringLiteral(".iso");
        // A reply of 1 means that the image job has started; the burn follows from its OnDone.
        return StartImage(FTempImage, true) ? 1 : 0;
    }
    case cmEraseDisc: {
        if (Busy() || Device().isEmpty())
            return 0;
        // The reply is 0 whether or not the erase starts. Its end shows in the status and error
        // text, and no write-done frame is sent, as OnDone does not go through JobDone.
        FJob = std::make_unique<TChildJob>();
        FStatus = stBurning;
        FJob->OnDone = [this](const TChildResult &R) {
            FStatus = R.Ok() ? stDone : stFailed;
            if (!R.Ok())
                Fail(R.ErrorText());
        };
        FJob->Start(XorrisoProgram(),
                    {QStringLiteral("-outdev"), Device(), QStringLiteral("-blank"),
                     LParam == 1 ? QStringLiteral("fast") : QStringLiteral("all")},
                    0);
        return 0;
    }
    case cmAbortOperation:
        if (FJob)
            FJob->Stop();
        return 0;
    default:
        Q_UNUSED(WParam);
        return 0;
    }
}

int64_t TRecorder::Record(uint32_t DwData, const QString &Text)
{
    switch (DwData) {
    case rkVolumeID:
        FVolumeID = Text;
        return 0;
    case rkBuildISOImage:
    case rkBuildISOImageW:
        if (Busy() || FFolders.empty() || Text.isEmpty()) {
            Fail(QStringLiteral("Nothing to write, or no image file named."));
            return 0;
        }
        return StartImage(Text, false) ? 1 : 0;
    case rkInsertDir: {
        const QStringList Lines = Text.split(QStringLiteral("\r\n"));
        // The fields used are the disc path, the folder and, fourth, the flag for subfolders; a
        // record with fewer than five is refused.
        if (Lines.size() < 5 || Busy())
            return 0;
        // The folder is a path of this system as it is; the disc path is written with "\".
        const QString Dir = Lines[1];
        if (!QFileInfo(Dir).isDir()) {
            Fail(QStringLiteral("The folder does not exist: ") + Dir);
            return 0;
        }
        // For example, \VIDEO_TS becomes /VIDEO_TS, and an empty path means the root of the disc.
        QString Dest = Lines[0];
        Dest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (Dest.isEmpty())
            Dest = QStringLiteral("/");
        FFolders.push_back({Dest, Dir});
        const bool Recursive = Lines[3] == QLatin1String("1");
        // The folder itself counts as one. With two files and a subfolder of three more, a
        // recursive walk gives 2 folders and 5 files, a flat one 2 folders and 2 files.
        ++FDirs;
        QDirIterator It(Dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        Recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (It.hasNext()) {
            It.next();
            if (It.fileInfo().isDir())
                ++FDirs;
            else
                ++FFiles;
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Starts the job that builds Image, and burns it afterwards when ThenBurn is set. On false no job
// was started, the status is as before and FError holds the reason.
bool TRecorder::StartImage(const QString &Image, bool ThenBurn)
{
    const QString Xorriso = XorrisoProgram();
    if (Xorriso.isEmpty()) {
        Fail(QStringLiteral("The xorriso program is not installed."));
        return false;
    }
    if (QFileInfo::exists(Image) && !FReplaceFile) {
        Fail(QStringLiteral("The file exists already: ") + Image);
        return false;
    }
    // A file left there would be taken as a disc to add a session to.
    if (QFileInfo::exists(Image) && !QFile::remove(Image)) {
        Fail(QStringLiteral("The file cannot be replaced: ") + Image);
        return false;
    }
    // Players read a DVD through UDF, which the image gets over its ISO 9660 tree in the room a
    // pad file keeps for it.
    const QByteArray PadKey = QUuid::createUuid().toRfc4122();
    // Clears what an earlier build left, since FPad and FGaps can name the files of one build
    // only.
    RemovePad();
    FPad = GetTempPath() + QStringLiteral("udfpad-") + QUuid::createUuid().toString(QUuid::Id128) +
           QStringLiteral(".bin");
    std::vector<TImageOptions::TPlaced> First;
    if (!WriteUdfPad(FPad, PadKey, UdfPadSectors) || !PlaceDvdVideo(FFolders, GetTempPath(), First, FGaps)) {
        RemovePad();
        Fail(QStringLiteral("The working folder cannot be written."));
        return false;
    }
    // Cleared only after every check has passed, so the text of a refusal stays readable.
    FError.clear();
    FBlocksWritten = 0;
    FStatus = ThenBurn ? stBurning : stBuildingImage;
    FJob = std::make_unique<TChildJob>();
    FJob->OnLine = [this, ThenBurn](const QString &Line) {
        OnProgress(Line, 0, ThenBurn ? ImageShare : 1.0);
    };
    // Image, ThenBurn and PadKey are captured by value because the job ends after this method has
    // returned. The key must be the one the pad was written with. The pad and gap files stay until
    // the UDF step is over, and are removed whether it worked or not.
    FJob->OnDone = [this, Image, ThenBurn, PadKey](const TChildResult &R) {
        const QString Error = R.Ok() ? AddUdfBridge(Image, PadKey, FVolumeID, &FStop) : R.ErrorText();
        RemovePad();
        if (!Error.isEmpty()) {
            Fail(Error);
            JobDone(false);
            return;
        }
        // The real size takes the place of the estimate before the burn, so its progress counts
        // blocks of the actual image.
        FImageSize = uint32_t(std::min<uint64_t>(Blocks(QFileInfo(Image).size()), UINT32_MAX));
        // The image job is still in its handler: it is replaced once that has returned.
        if (ThenBurn)
            QMetaObject::invokeMethod(
                FSocket.get(), [this, Image] { StartBurn(Image); }, Qt::QueuedConnection);
        else
            JobDone(true);
    };
    FJob->Start(Xorriso, ImageArguments(FFolders, Image, {FVolumeID, FJoliet, FIso1999, FPad, First}), 0);
    return true;
}

void TRecorder::RemovePad()
{
    if (!FPad.isEmpty())
        QFile::remove(FPad);
    FPad.clear();
    for (const QString &Gap : FGaps)
        QFile::remove(Gap);
    FGaps.clear();
}

void TRecorder::StartBurn(const QString &Image)
{
    // This destroys the finished image job, which is why the call is queued and not made from that
    // job's OnDone.
    FJob = std::make_unique<TChildJob>();
    FJob->OnLine = [this](const QString &Line) { OnProgress(Line, ImageShare, 1.0 - ImageShare); };
    FJob->OnDone = [this](const TChildResult &R) {
        if (!R.Ok())
            Fail(R.ErrorText());
        JobDone(R.Ok());
    };
    FJob->Start(XorrisoProgram(), BurnArguments(Device(), Image, FWriteSpeed, FFinalizeDisc), 0);
}

void TRecorder::OnProgress(const QString &Line, double From, double Share)
{
    double Done = 0;
    // With 10000 blocks, an image half built before a burn shows 10000 * 0.5 * 0.3 = 1500, and a
    // disc half written shows 10000 * (0.3 + 0.5 * 0.7) = 6500. Lines that carry no progress leave
    // the count alone.
    if (ParseProgressLine(Line, Done))
        FBlocksWritten = uint32_t(FImageSize * (From + Done * Share));
}

void TRecorder::JobDone(bool Ok)
{
    // The status and counters are final before the frame goes out, so an editor that asks back on
    // receiving it sees the finished state.
    FStatus = Ok ? stDone : stFailed;
    if (Ok)
        FBlocksWritten = FImageSize;
    if (!FTempImage.isEmpty()) {
        QFile::remove(FTempImage);
        FTempImage.clear();
    }
    // An image can be built with no drive selected; index 0 is then sent in place of -1. The
    // second value is 0 for success and 1 for failure.
    Send(WriteDoneFrame(std::max(FSelected, 0), Ok ? 0 : 1));
}
