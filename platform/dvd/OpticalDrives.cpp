#include "platform/dvd/OpticalDrives.h"

#include "platform/dvd/DvdReader.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace
{

QString ReadSysText(const QString &Path)
{
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(F.read(256)).simplified();
}

// The text after "Key:" on the first line that starts with Key, trimmed; null when there is none.
QString ReportValue(const QStringList &Lines, const QString &Key)
{
    for (const QString &L : Lines) {
        if (!L.startsWith(Key))
            continue;
        const qsizetype Colon = L.indexOf(QLatin1Char(':'), Key.size());
        if (Colon >= 0)
            return L.mid(Colon + 1).trimmed();
    }
    return QString();
}

bool HasProfile(const std::vector<uint16_t> &Profiles, std::initializer_list<uint16_t> Wanted)
{
    for (uint16_t P : Profiles)
        for (uint16_t W : Wanted)
            if (P == W)
                return true;
    return false;
}

} // namespace

QStringList OpticalDriveLines(const QString &SysBlock)
{
    QStringList Lines;
    const QStringList Devices = OpticalDriveDevices(SysBlock);
    for (qsizetype I = 0; I < Devices.size(); ++I) {
        const QString Dir =
            SysBlock + QLatin1Char('/') + QFileInfo(Devices[I]).fileName() + QStringLiteral("/device/");
        const QString Model = (ReadSysText(Dir + QStringLiteral("vendor")) + QLatin1Char(' ') +
                               ReadSysText(Dir + QStringLiteral("model")))
                                  .trimmed();
        QString Line = QString::number(I) + QLatin1Char(',') + Devices[I];
        if (!Model.isEmpty())
            Line += QLatin1Char(' ') + Model;
        Lines << Line;
    }
    return Lines;
}

QString DevicePathOfLine(const QString &Line)
{
    const qsizetype Comma = Line.indexOf(QLatin1Char(','));
    if (Comma < 0)
        return QString();
    const QString Rest = Line.mid(Comma + 1);
    const QString Path = Rest.section(QLatin1Char(' '), 0, 0);
    return Path.startsWith(QLatin1String("/dev/")) ? Path : QString();
}

TMedium MediumOfProfile(const QString &Profile)
{
    const QString P = Profile.trimmed();
    struct TName {
        const char *Prefix;
        TMedium Medium;
    };
    // Longer names first: "DVD+R/DL" before "DVD+RW" before "DVD+R".
    static const TName Names[] = {
        {"HD DVD-ROM", mtHDDVDROM},
        {"HD DVD-RAM", mtHDDVDRAM},
        {"HD DVD-R", mtHDDVDR},
        {"CD-ROM", mtCDROM},
        {"CD-RW", mtCDRW},
        {"CD-R", mtCDR},
        {"DVD-ROM", mtDVDROM},
        {"DVD-RAM", mtDVDRAM},
        {"DVD-RW restricted overwrite", mtDVDRWRO},
        {"DVD-RW sequential recording", mtDVDRWSR},
        {"DVD-RW", mtDVDRW},
        {"DVD-R", mtDVDR},
        {"DVD+R/DL", mtDVDPLUSRDL},
        {"DVD+RW", mtDVDPLUSRW},
        {"DVD+R", mtDVDPLUSR},
        {"BD-ROM", mtBDROM},
        {"BD-R sequential recording", mtBDRSR},
        {"BD-R random recording", mtBDRRR},
        {"BD-RE", mtBDRE},
    };
    for (const TName &N : Names)
        if (P.startsWith(QLatin1String(N.Prefix)))
            return N.Medium;
    return mtUNKNOWN;
}

TDriveMedium ParseMediumReport(const QStringList &Lines)
{
    TDriveMedium M;
    const QString Current = ReportValue(Lines, QStringLiteral("Media current"));
    const QString Status = ReportValue(Lines, QStringLiteral("Media status"));
    if (Current.isEmpty() || Current.startsWith(QLatin1String("is not present")) ||
        Status.startsWith(QLatin1String("is not present")))
        return M;
    M.Present = true;
    M.Profile = Current;
    M.Medium = MediumOfProfile(Current);
    M.Blank = Status.startsWith(QLatin1String("is blank"));
    M.Appendable = Status.contains(QLatin1String("is appendable"));
    return M;
}

bool IsRewritable(TMedium Medium)
{
    switch (Medium) {
    case mtCDRW:
    case mtDVDRAM:
    case mtDVDRW:
    case mtDVDRWRO:
    case mtDVDRWSR:
    case mtDVDPLUSRW:
    case mtBDRE:
    case mtHDDVDRAM:
    case mtDDCDRW:
        return true;
    default:
        return false;
    }
}

bool IsWritableDvd(TMedium Medium)
{
    return Medium >= mtDVDR && Medium <= mtDVDPLUSRDL;
}

std::vector<uint16_t> ParseProfiles(const QStringList &Lines)
{
    static const QRegularExpression Re(QStringLiteral("^Profile\\s*:?\\s*0x([0-9A-Fa-f]{1,4})\\b"));
    std::vector<uint16_t> Profiles;
    for (const QString &L : Lines) {
        const QRegularExpressionMatch Match = Re.match(L.trimmed());
        if (Match.hasMatch())
            Profiles.push_back(uint16_t(Match.captured(1).toUInt(nullptr, 16)));
    }
    return Profiles;
}

bool ProfilesCan(const std::vector<uint16_t> &Profiles, uint8_t Capability)
{
    using namespace recorder;
    switch (Capability) {
    case dcWriteDVDR:
        return HasProfile(Profiles, {0x11, 0x15, 0x16});
    case dcWriteDVDRW:
        return HasProfile(Profiles, {0x13, 0x14});
    case dcWriteDVDPlusR:
        return HasProfile(Profiles, {0x1B});
    case dcWriteDVDPlusRW:
        return HasProfile(Profiles, {0x1A});
    case dcWriteDVDRAM:
        return HasProfile(Profiles, {0x12});
    case dcWriteDVDPlusRDL:
        return HasProfile(Profiles, {0x2B});
    default:
        return false;
    }
}

bool ProfilesWrite(const std::vector<uint16_t> &Profiles)
{
    return HasProfile(
        Profiles, {0x09, 0x0A, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x1A, 0x1B, 0x2A, 0x2B, 0x41, 0x42, 0x43});
}

bool ParseProgressLine(const QString &Line, double &Done)
{
    // xorriso's own: "Writing: sector 1234 of 5678"; also "Writing:   1234s   21.7%".
    static const QRegularExpression Sectors(QStringLiteral("sector\\s+(\\d+)\\s+of\\s+(\\d+)"));
    // cdrecord's: "12 of 600 MB written".
    static const QRegularExpression Megabytes(QStringLiteral("(\\d+)\\s+of\\s+(\\d+)\\s+MB written"));
    // mkisofs's: "21.51% done", and xorriso's percentages.
    static const QRegularExpression Percent(QStringLiteral("(\\d+(?:\\.\\d+)?)%\\s*(?:done|fifo)"));
    QRegularExpressionMatch M = Sectors.match(Line);
    if (!M.hasMatch())
        M = Megabytes.match(Line);
    if (M.hasMatch()) {
        const double Total = M.captured(2).toDouble();
        if (Total <= 0)
            return false;
        Done = std::clamp(M.captured(1).toDouble() / Total, 0.0, 1.0);
        return true;
    }
    M = Percent.match(Line);
    if (M.hasMatch()) {
        Done = std::clamp(M.captured(1).toDouble() / 100.0, 0.0, 1.0);
        return true;
    }
    return false;
}

QStringList ImageArguments(const std::vector<TDiscFolder> &Folders, const QString &Image,
                           const TImageOptions &Options)
{
    QStringList Args{
        QStringLiteral("-as"),        QStringLiteral("mkisofs"),
        QStringLiteral("-V"),         Options.VolumeID,
        QStringLiteral("-iso-level"), Options.Iso1999 ? QStringLiteral("4") : QStringLiteral("2")};
    if (Options.Joliet)
        Args << QStringLiteral("-J");
    Args << QStringLiteral("-o") << QFileInfo(Image).absoluteFilePath();
    bool Graft = false;
    for (const TDiscFolder &F : Folders)
        Graft = Graft || (F.DestPath != QLatin1String("/") && !F.DestPath.isEmpty());
    if (Graft)
        Args << QStringLiteral("-graft-points");
    for (const TDiscFolder &F : Folders) {
        const QString Dir = QFileInfo(F.DirPath).absoluteFilePath();
        if (!Graft) {
            Args << Dir;
            continue;
        }
        // In a graft point "=" and "\" are escaped by "\".
        auto Escaped = [](QString S) {
            S.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            S.replace(QLatin1Char('='), QStringLiteral("\\="));
            return S;
        };
        QString Dest = F.DestPath.isEmpty() ? QStringLiteral("/") : F.DestPath;
        if (!Dest.startsWith(QLatin1Char('/')))
            Dest.prepend(QLatin1Char('/'));
        Args << Escaped(Dest) + QLatin1Char('=') + Escaped(Dir);
    }
    return Args;
}

QStringList BurnArguments(const QString &Device, const QString &Image, uint16_t Speed, bool Close)
{
    QStringList Args{QStringLiteral("-as"), QStringLiteral("cdrecord"), QStringLiteral("-v"),
                     QStringLiteral("dev=") + Device, QStringLiteral("-dao")};
    if (!Close)
        Args << QStringLiteral("-multi");
    if (Speed > 0)
        Args << QStringLiteral("speed=") + QString::number(Speed) + QStringLiteral("k");
    Args << QFileInfo(Image).absoluteFilePath();
    return Args;
}

QString XorrisoProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("xorriso"));
}

QString TChildResult::ErrorText() const
{
    if (!Started)
        return QStringLiteral("The program could not be started.");
    if (TimedOut)
        return QStringLiteral("The program did not end in time.");
    if (Stopped)
        return QStringLiteral("Stopped.");
    QStringList Last = Tail.mid(std::max<qsizetype>(0, Tail.size() - 5));
    if (Last.isEmpty())
        Last << QStringLiteral("The program ended with code %1.").arg(ExitCode);
    return Last.join(QLatin1Char('\n'));
}

TChildJob::TChildJob() = default;

TChildJob::~TChildJob()
{
    OnLine = nullptr;
    OnDone = nullptr;
    EndChild();
}

void TChildJob::EndChild()
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return;
    FProcess->terminate();
    if (!FProcess->waitForFinished(GraceMs)) {
        FProcess->kill();
        FProcess->waitForFinished(GraceMs);
    }
}

void TChildJob::Start(const QString &Program, const QStringList &Args, int32_t TimeoutMs)
{
    EndChild();
    FResult = TChildResult();
    FPartial.clear();
    FDone = false;
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->setStandardInputFile(QProcess::nullDevice());
    QProcess *P = FProcess.get();
    QObject::connect(P, &QProcess::readyReadStandardOutput, P, [this] { ReadOutput(); });
    QObject::connect(P, &QProcess::finished, P, [this](int Code, QProcess::ExitStatus Status) {
        FResult.ExitCode = Code;
        FResult.Crashed = Status == QProcess::CrashExit;
        Finish();
    });
    QObject::connect(P, &QProcess::errorOccurred, P, [this](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart)
            Finish();
    });
    FTimeout = std::make_unique<QTimer>();
    FTimeout->setSingleShot(true);
    QObject::connect(FTimeout.get(), &QTimer::timeout, FTimeout.get(), [this] {
        FResult.TimedOut = true;
        Stop();
    });
    FGrace = std::make_unique<QTimer>();
    FGrace->setSingleShot(true);
    QObject::connect(FGrace.get(), &QTimer::timeout, FGrace.get(), [this] {
        if (FProcess)
            FProcess->kill();
    });
    FResult.Started = true;
    FProcess->start(Program, Args);
    if (TimeoutMs > 0)
        FTimeout->start(TimeoutMs);
}

void TChildJob::Stop()
{
    if (FDone || !FProcess)
        return;
    if (!FResult.TimedOut)
        FResult.Stopped = true;
    FProcess->terminate();
    FGrace->start(GraceMs);
}

bool TChildJob::Running() const
{
    return !FDone;
}

void TChildJob::ReadOutput()
{
    FPartial += FProcess->readAllStandardOutput();
    for (;;) {
        qsizetype End = -1;
        for (qsizetype I = 0; I < FPartial.size(); ++I)
            if (FPartial[I] == '\n' || FPartial[I] == '\r') {
                End = I;
                break;
            }
        if (End < 0)
            break;
        const QString Line = QString::fromLocal8Bit(FPartial.left(End));
        FPartial.remove(0, End + 1);
        if (Line.trimmed().isEmpty())
            continue;
        FResult.Tail << Line;
        if (FResult.Tail.size() > TailLines)
            FResult.Tail.removeFirst();
        if (OnLine)
            OnLine(Line);
    }
}

void TChildJob::Finish()
{
    if (FDone)
        return;
    FDone = true;
    FTimeout->stop();
    FGrace->stop();
    if (FProcess->state() == QProcess::NotRunning && FResult.ExitCode < 0 && !FResult.Crashed)
        FResult.Started = FProcess->error() != QProcess::FailedToStart;
    ReadOutput();
    if (!FPartial.trimmed().isEmpty()) {
        FResult.Tail << QString::fromLocal8Bit(FPartial);
        FPartial.clear();
    }
    const TChildResult Result = FResult;
    // Told from the event loop, so the caller may free the job in the handler.
    QTimer::singleShot(0, FProcess.get(), [this, Result] {
        if (OnDone)
            OnDone(Result);
    });
}

TChildResult RunChild(const QString &Program, const QStringList &Args, int32_t TimeoutMs,
                      const std::atomic<bool> *Stop, QStringList *Lines)
{
    TChildJob Job;
    TChildResult Result;
    bool Ended = false;
    QEventLoop Loop;
    Job.OnLine = [Lines](const QString &Line) {
        if (Lines)
            *Lines << Line;
    };
    Job.OnDone = [&](const TChildResult &R) {
        Result = R;
        Ended = true;
        Loop.quit();
    };
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, &Poll, [&] {
        if (Stop && Stop->load())
            Job.Stop();
    });
    Poll.start(100);
    Job.Start(Program, Args, TimeoutMs);
    if (!Ended)
        Loop.exec();
    return Result;
}

// A drive query ends well inside the time the editor waits for a reply.
constexpr int32_t DriveQueryTimeoutMs = 30000;

TDriveMedium ReadDriveMedium(const QString &Device, const std::atomic<bool> *Stop)
{
    const QString Xorriso = XorrisoProgram();
    if (Xorriso.isEmpty() || Device.isEmpty())
        return {};
    QStringList Lines;
    RunChild(Xorriso, {QStringLiteral("-outdev"), Device, QStringLiteral("-toc")}, DriveQueryTimeoutMs, Stop,
             &Lines);
    return ParseMediumReport(Lines);
}

std::vector<uint16_t> ReadDriveProfiles(const QString &Device, const std::atomic<bool> *Stop)
{
    const QString Xorriso = XorrisoProgram();
    if (Xorriso.isEmpty() || Device.isEmpty())
        return {};
    QStringList Lines;
    RunChild(Xorriso,
             {QStringLiteral("-outdev"), Device, QStringLiteral("-list_profiles"), QStringLiteral("out")},
             DriveQueryTimeoutMs, Stop, &Lines);
    return ParseProfiles(Lines);
}
