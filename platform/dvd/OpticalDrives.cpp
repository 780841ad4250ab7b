/*
 * Lists optical drives, asks them about their medium and profiles, and prepares the making and
 * burning of disc images with xorriso. Parsers turn the program's report lines into values, and
 * argument builders turn folders and options into command lines. RunChild wraps a TChildJob in an
 * event loop of its own, which the job's signals and timers depend on. For DVD-Video,
 * DvdVideoOrder sorts the files, DvdVideoLayout adds the gaps between them, and PlaceDvdVideo
 * makes gap files that ImageArguments can place. AddUdfBridge then works on a finished image that
 * contains the pad file.
 */
#include "platform/dvd/OpticalDrives.h"

#include "platform/dvd/DvdReader.h"
#include "platform/dvd/UdfBridge.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <tuple>

namespace
{

// An attribute that cannot be opened gives an empty text, so a drive without vendor or model still
// gets its line.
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
        // A line that starts with Key but has no colon after it is passed over, and the search
        // goes on.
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

// A line reads "0,/dev/sr0 VENDOR MODEL". DevicePathOfLine takes the path out again, so the comma
// and the space after the path are part of the format.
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
    // Text after the comma that is not a path under /dev/ gives an empty result.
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
    // The first match wins, so the table's order matters: "CD-ROM" and "DVD-ROM" themselves begin
    // with "CD-R" and "DVD-R" and would be taken for those if the short names came first.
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
    // A report without a "Media current" value counts as no medium, just like one that says so,
    // and the default record is returned.
    if (Current.isEmpty() || Current.startsWith(QLatin1String("is not present")) ||
        Status.startsWith(QLatin1String("is not present")))
        return M;
    M.Present = true;
    M.Profile = Current;
    M.Medium = MediumOfProfile(Current);
    M.Blank = Status.startsWith(QLatin1String("is blank"));
    // Looked for anywhere in the status, because other words may stand before it, while "is blank"
    // has to open the text.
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
    // Tests a range of enumerators, so the answer depends on their order in TMedium: a value moved
    // into or out of this range changes it.
    return Medium >= mtDVDR && Medium <= mtDVDPLUSRDL;
}

std::vector<uint16_t> ParseProfiles(const QStringList &Lines)
{
    // "Profile : 0x0012 (DVD-RAM)" gives 0x12. At most four hex digits are accepted, so the value
    // fits into 16 bits, and a longer number does not match at all.
    static const QRegularExpression Re(QStringLiteral("^Profile\\s*:?\\s*0x([0-9A-Fa-f]{1,4})\\b"));
    std::vector<uint16_t> Profiles;
    for (const QString &L : Lines) {
        const QRegularExpressionMatch Match = Re.match(L.trimmed());
        if (Match.hasMatch())
            Profiles.push_back(uint16_t(Match.captured(1).toUInt(nullptr, 16)));
    }
    return Profiles;
}

// One listed profile is enough: 0x15 alone grants dcWriteDVDR. Capability is compared as a whole
// value, and one without a case here gives false.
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

// A drive whose profiles all lie outside this set, such as one with 0x10 alone, does not count as
// a writer.
bool ProfilesWrite(const std::vector<uint16_t> &Profiles)
{
    return HasProfile(
        Profiles, {0x09, 0x0A, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x1A, 0x1B, 0x2A, 0x2B, 0x41, 0x42, 0x43});
}

// Done becomes a fraction from 0 to 1 and keeps its old value when false is returned, so a caller
// can pass every output line through here.
bool ParseProgressLine(const QString &Line, double &Done)
{
    // xorriso's own: "Writing: sector 1234 of 5678"; also "Writing:   1234s   21.7%".
    static const QRegularExpression Sectors(QStringLiteral("sector\\s+(\\d+)\\s+of\\s+(\\d+)"));
    // cdrecord's: "12 of 600 MB written".
    static const QRegularExpression Megabytes(QStringLiteral("(\\d+)\\s+of\\s+(\\d+)\\s+MB written"));
    // mkisofs's: "21.51% done", and xorriso's percentages.
    static const QRegularExpression Percent(QStringLiteral("(\\d+(?:\\.\\d+)?)%\\s*(?:done|fifo)"));
    // Counts are tried before percentages. "sector 1234 of 5678" gives about 0.217.
    QRegularExpressionMatch M = Sectors.match(Line);
    if (!M.hasMatch())
        M = Megabytes.match(Line);
    if (M.hasMatch()) {
        const double Total = M.captured(2).toDouble();
        // A total of 0 is turned away before the division.
        if (Total <= 0)
            return false;
        Done = std::clamp(M.captured(1).toDouble() / Total, 0.0, 1.0);
        return true;
    }
    M = Percent.match(Line);
    if (M.hasMatch()) {
        // "21.51% done" gives 0.2151.
        Done = std::clamp(M.captured(1).toDouble() / 100.0, 0.0, 1.0);
        return true;
    }
    return false;
}

QStringList ImageArguments(const std::vector<TDiscFolder> &Folders, const QString &Image,
                           const TImageOptions &Options)
{
    // "-as mkisofs" has to come first, since xorriso reads the arguments after it as mkisofs
    // options.
    QStringList Args{
        QStringLiteral("-as"),        QStringLiteral("mkisofs"),
        QStringLiteral("-V"),         Options.VolumeID,
        QStringLiteral("-iso-level"), Options.Iso1999 ? QStringLiteral("4") : QStringLiteral("2")};
    if (Options.Joliet)
        Args << QStringLiteral("-J");
    Args << QStringLiteral("-o") << QFileInfo(Image).absoluteFilePath();
    // Graft points are switched on for the whole list, and then a plain root folder needs the
    // "disc path=source" form too. That is why the need is settled before a single path is added.
    bool Graft = !Options.PadFile.isEmpty() ||
                 std::any_of(Options.FirstFiles.begin(), Options.FirstFiles.end(),
                             [](const TImageOptions::TPlaced &F) { return !F.HiddenSource.isEmpty(); });
    for (const TDiscFolder &F : Folders)
        Graft = Graft || (F.DestPath != QLatin1String("/") && !F.DestPath.isEmpty());
    if (Graft)
        Args << QStringLiteral("-graft-points");
    // In a graft point "=" and "\" are escaped by "\".
    auto Escaped = [](QString S) {
        // Backslashes are doubled first; in the other order the ones added before "=" would be
        // doubled as well. The name a=b\c becomes a\=b\\c.
        S.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        S.replace(QLatin1Char('='), QStringLiteral("\\="));
        return S;
    };
    if (!Options.PadFile.isEmpty())
        Args << QStringLiteral("/UDFPAD.BIN=") + Escaped(QFileInfo(Options.PadFile).absoluteFilePath());
    // Files without a HiddenSource already come in with their folder and only get a sort weight
    // further down.
    for (const TImageOptions::TPlaced &F : Options.FirstFiles)
        if (!F.HiddenSource.isEmpty())
            Args << Escaped(F.DiscPath) + QLatin1Char('=') +
                        Escaped(QFileInfo(F.HiddenSource).absoluteFilePath());
    for (const TDiscFolder &F : Folders) {
        const QString Dir = QFileInfo(F.DirPath).absoluteFilePath();
        if (!Graft) {
            Args << Dir;
            continue;
        }
        QString Dest = F.DestPath.isEmpty() ? QStringLiteral("/") : F.DestPath;
        // A DestPath of "Extras" for the folder /data/x gives "/Extras=/data/x".
        if (!Dest.startsWith(QLatin1Char('/')))
            Dest.prepend(QLatin1Char('/'));
        Args << Escaped(Dest) + QLatin1Char('=') + Escaped(Dir);
    }
    // The pad comes first on the disc and is in no directory; then the files named first.
    int32_t Weight = 1000000;
    if (!Options.PadFile.isEmpty()) {
        const QString Pad = QFileInfo(Options.PadFile).absoluteFilePath();
        // Hiding goes by the source path on the local disk, sorting by the path on the disc. The
        // data is still written; only the directory entries are left out.
        Args << QStringLiteral("-hide") << Pad << QStringLiteral("-hide-joliet") << Pad
             << QStringLiteral("--sort-weight") << QString::number(Weight) << QStringLiteral("/UDFPAD.BIN");
    }
    for (const TImageOptions::TPlaced &F : Options.FirstFiles) {
        if (!F.HiddenSource.isEmpty()) {
            const QString Source = QFileInfo(F.HiddenSource).absoluteFilePath();
            Args << QStringLiteral("-hide") << Source << QStringLiteral("-hide-joliet") << Source;
        }
        // A higher weight is written earlier. The weight is lowered before use, so the files get
        // 999999, 999998 and so on, behind the pad and in the order given.
        Args << QStringLiteral("--sort-weight") << QString::number(--Weight) << F.DiscPath;
    }
    return Args;
}

// Returns the disc paths of the DVD-Video files in the order they must have on the disc. Other
// files in VIDEO_TS are left out.
QStringList DvdVideoOrder(const std::vector<TDiscFolder> &Folders)
{
    static const QRegularExpression Vts(QStringLiteral("^VTS_(\\d\\d)_(\\d)\\.(IFO|VOB|BUP)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    struct TItem {
        int Set, Kind, Part;
        QString Path;
    };
    std::vector<TItem> Items;
    for (const TDiscFolder &F : Folders) {
        // Only a folder that goes to the disc's root can supply /VIDEO_TS.
        if (F.DestPath != QLatin1String("/") && !F.DestPath.isEmpty())
            continue;
        const QDir Dir(F.DirPath + QStringLiteral("/VIDEO_TS"));
        for (const QString &Name : Dir.entryList(QDir::Files)) {
            const QString Upper = Name.toUpper();
            const QString Ext = Upper.right(3);
            // The position in this list is the order inside a set: information file 0, video 1,
            // backup 2. Another extension gives -1 and the file is skipped below.
            const int Kind =
                QStringList{QStringLiteral("IFO"), QStringLiteral("VOB"), QStringLiteral("BUP")}.indexOf(Ext);
            int Set = -1, Part = 0;
            if (Upper.startsWith(QLatin1String("VIDEO_TS."))) {
                // Set 0 sorts the disc's own files before the title sets.
                Set = 0;
            } else if (const QRegularExpressionMatch M = Vts.match(Name); M.hasMatch()) {
                Set = M.captured(1).toInt();
                Part = M.captured(2).toInt();
            }
            if (Set >= 0 && Kind >= 0)
                Items.push_back({Set, Kind, Part, QStringLiteral("/VIDEO_TS/") + Name});
        }
    }
    // Kind is compared before Part, so a backup comes after the last video part: VTS_01_0.IFO,
    // VTS_01_0.VOB, VTS_01_1.VOB, VTS_01_0.BUP.
    std::sort(Items.begin(), Items.end(), [](const TItem &A, const TItem &B) {
        return std::tie(A.Set, A.Kind, A.Part, A.Path) < std::tie(B.Set, B.Kind, B.Part, B.Path);
    });
    QStringList Paths;
    for (const TItem &I : Items)
        Paths << I.Path;
    return Paths;
}

// Walks the ordered files set by set and compares where each file would land with the place its
// information file names. Where the two differ, an item with an empty DiscPath and a sector count
// is put in between.
std::vector<TDvdLayoutItem> DvdVideoLayout(const std::vector<TDiscFolder> &Folders)
{
    const QStringList Order = DvdVideoOrder(Folders);
    QString VideoTs;
    for (const TDiscFolder &F : Folders)
        if ((F.DestPath == QLatin1String("/") || F.DestPath.isEmpty()) &&
            QDir(F.DirPath + QStringLiteral("/VIDEO_TS")).exists())
            VideoTs = F.DirPath + QStringLiteral("/VIDEO_TS/");
    auto Sectors = [&](const QString &DiscPath) {
        // The first ten characters are "/VIDEO_TS/". Sizes are rounded up to whole sectors: 2049
        // bytes take 2.
        return uint32_t((QFileInfo(VideoTs + DiscPath.mid(10)).size() + 2047) / 2048);
    };
    // The set a file belongs to: "VIDEO_TS" or "VTS_01".
    auto SetOf = [](const QString &DiscPath) {
        // Six characters are enough to tell the sets apart: VTS_01_1.VOB gives "VTS_01", and the
        // disc's own files give "VIDEO_".
        return DiscPath.mid(10).section(QLatin1Char('.'), 0, 0).left(6).toUpper();
    };
    std::vector<TDvdLayoutItem> Items;
    for (qsizetype I = 0; I < Order.size();) {
        const QString Set = SetOf(Order[I]);
        QStringList Files;
        // Works because DvdVideoOrder keeps the files of a set together.
        while (I < Order.size() && SetOf(Order[I]) == Set)
            Files << Order[I++];
        // The information file's sizes and places: last sector of the set, menu and title parts.
        QFile Ifo(VideoTs + Files.first().mid(10));
        QByteArray Head;
        if (Files.first().endsWith(QLatin1String(".IFO"), Qt::CaseInsensitive) &&
            Ifo.open(QIODevice::ReadOnly))
            Head = Ifo.read(0xC8);
        // The 0xC8 bytes just cover the last field read, the four bytes at 0xC4. Without a
        // complete header of the right kind the files follow each other with no gaps.
        const bool Known = Head.size() == 0xC8 && Head.startsWith("DVDVIDEO-V");
        auto Be32 = [&Head](int Off) { return qFromBigEndian<uint32_t>(Head.constData() + Off); };
        const bool TitleSet = Set.startsWith(QLatin1String("VTS_"));
        uint32_t Pos = 0;
        bool FirstTitle = true;
        for (const QString &F : Files) {
            // Pos and Want count sectors from the start of the set. A file stays at Pos unless the
            // header names a later place.
            uint32_t Want = Pos;
            const QString Name = F.mid(10).toUpper();
            if (Known && Name.endsWith(QLatin1String(".BUP"))) {
                // The backup has to end on the set's last sector: with last sector 999 and a
                // backup of 10 sectors it starts at 990.
                Want = Be32(0x0C) + 1 - Sectors(F);
            } else if (Known && Name.endsWith(QLatin1String(".VOB"))) {
                // Outside a title set every video file is a menu; inside one only part 0 is.
                const bool Menu = !TitleSet || Name.endsWith(QLatin1String("_0.VOB"));
                if (Menu && Be32(0xC0) > 0)
                    Want = Be32(0xC0);
                else if (!Menu && FirstTitle && Be32(0xC4) > 0)
                    Want = Be32(0xC4);
                // Only the first title part has a place in the header. The later parts must follow
                // it directly, so the flag drops after the first one.
                FirstTitle = FirstTitle && Menu;
            }
            // A place behind Pos adds no gap. One that is 2^20 sectors (2 GiB) or more ahead is
            // taken as nonsense, and the file simply follows the last.
            if (Want > Pos && Want - Pos < (1u << 20)) {
                Items.push_back({QString(), Want - Pos});
                Pos = Want;
            }
            Items.push_back({F, 0});
            Pos += Sectors(F);
        }
        // Fills the set up to its declared end, so that the next set starts where it should: with
        // last sector 999 and Pos at 995, 5 sectors are added.
        if (Known && Be32(0x0C) + 1 > Pos && Be32(0x0C) + 1 - Pos < (1u << 20))
            Items.push_back({QString(), Be32(0x0C) + 1 - Pos});
    }
    return Items;
}

// Appends to First in disc order, which ImageArguments turns into falling sort weights. On false,
// First may hold only part of the layout.
bool PlaceDvdVideo(const std::vector<TDiscFolder> &Folders, const QString &GapFolder,
                   std::vector<TImageOptions::TPlaced> &First, QStringList &Made)
{
    // The time in base 36 keeps the gap files of separate runs apart.
    const QString Tag = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    int32_t Number = 0;
    for (const TDvdLayoutItem &Item : DvdVideoLayout(Folders)) {
        if (!Item.DiscPath.isEmpty()) {
            First.push_back({Item.DiscPath, QString()});
            continue;
        }
        ++Number;
        // GapFolder is joined as it stands, so it must end with a separator.
        const QString Gap = GapFolder + QStringLiteral("gap-%1-%2.bin").arg(Tag).arg(Number);
        QFile F(Gap);
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // Noted as soon as the file exists and before the resize can fail, so Made also names the
        // files left behind when false is returned.
        Made << Gap;
        // Sets the length without writing data; a gap of 5 sectors becomes a file of 10240 bytes.
        if (!F.resize(int64_t(Item.GapSectors) * 2048))
            return false;
        First.push_back({QStringLiteral("/UDFGAP%1.BIN").arg(Number), Gap});
    }
    return true;
}

QStringList BurnArguments(const QString &Device, const QString &Image, uint16_t Speed, bool Close)
{
    // The write mode is left to xorriso, which picks it by the medium; a forced one refuses some.
    QStringList Args{QStringLiteral("-as"), QStringLiteral("cdrecord"), QStringLiteral("-v"),
                     QStringLiteral("dev=") + Device};
    if (!Close)
        Args << QStringLiteral("--multi_if_possible");
    // A Speed of 0 leaves the choice to the program; 5540 is passed as "speed=5540k".
    if (Speed > 0)
        Args << QStringLiteral("speed=") + QString::number(Speed) + QStringLiteral("k");
    Args << QFileInfo(Image).absoluteFilePath();
    return Args;
}

// Searched for in PATH at each call; the result is empty when the program is not installed.
QString XorrisoProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("xorriso"));
}

QString TChildResult::ErrorText() const
{
    if (!Started)
        return QStringLiteral("The program could not be started.");
    // Tested before the other endings, because a timeout also ends the program through Stop and
    // should be reported as what it was.
    if (TimedOut)
        return QStringLiteral("The program did not end in time.");
    if (Stopped)
        return QStringLiteral("Stopped.");
    // Shows the last five lines of output at most; the exit code is named only when there was no
    // output.
    QStringList Last = Tail.mid(std::max<qsizetype>(0, Tail.size() - 5));
    if (Last.isEmpty())
        Last << QStringLiteral("The program ended with code %1.").arg(ExitCode);
    return Last.join(QLatin1Char('\n'));
}

TChildJob::TChildJob() = default;

TChildJob::~TChildJob()
{
    // The handlers are cleared first, because EndChild waits for the process and signals that
    // arrive meanwhile would otherwise call into an owner that may be going away.
    OnLine = nullptr;
    OnDone = nullptr;
    EndChild();
}

// Blocks the caller for up to twice GraceMs: once after the polite request to end, once more after
// the kill.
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
    // The old child is ended before the result is reset, since its closing signals still write
    // into FResult while EndChild waits.
    EndChild();
    FResult = TChildResult();
    FPartial.clear();
    FDone = false;
    FProcess = std::make_unique<QProcess>();
    // Error messages arrive in the same stream as normal output, so OnLine and Tail get both.
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    // With an empty input, a program that asks a question meets the end of input instead of
    // waiting for an answer.
    FProcess->setStandardInputFile(QProcess::nullDevice());
    QProcess *P = FProcess.get();
    // The process itself is the context of these connections, so they end with it and a replaced
    // process cannot report into a new run.
    QObject::connect(P, &QProcess::readyReadStandardOutput, P, [this] { ReadOutput(); });
    QObject::connect(P, &QProcess::finished, P, [this](int Code, QProcess::ExitStatus Status) {
        FResult.ExitCode = Code;
        FResult.Crashed = Status == QProcess::CrashExit;
        Finish();
    });
    QObject::connect(P, &QProcess::errorOccurred, P, [this](QProcess::ProcessError Error) {
        // Other errors, such as a crash, are followed by the finished signal; a failed start is
        // not, so it has to end the job here.
        if (Error == QProcess::FailedToStart)
            Finish();
    });
    FTimeout = std::make_unique<QTimer>();
    FTimeout->setSingleShot(true);
    QObject::connect(FTimeout.get(), &QTimer::timeout, FTimeout.get(), [this] {
        // Set before Stop, which otherwise would record the ending as one the user asked for.
        FResult.TimedOut = true;
        Stop();
    });
    FGrace = std::make_unique<QTimer>();
    FGrace->setSingleShot(true);
    QObject::connect(FGrace.get(), &QTimer::timeout, FGrace.get(), [this] {
        if (FProcess)
            FProcess->kill();
    });
    // Assumed for now and put right in Finish. It is set before start, because a failure may be
    // reported during that call.
    FResult.Started = true;
    FProcess->start(Program, Args);
    if (TimeoutMs > 0)
        FTimeout->start(TimeoutMs);
}

// Only asks the program to end and returns at once; the result still comes through Finish and
// OnDone. Does nothing once the job is done.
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
        // A carriage return ends a line too, so progress output that rewrites one line arrives
        // step by step. A "\r\n" pair leaves an empty line, which is dropped below.
        for (qsizetype I = 0; I < FPartial.size(); ++I)
            if (FPartial[I] == '\n' || FPartial[I] == '\r') {
                End = I;
                break;
            }
        // An incomplete line stays in FPartial until more output comes.
        if (End < 0)
            break;
        const QString Line = QString::fromLocal8Bit(FPartial.left(End));
        FPartial.remove(0, End + 1);
        if (Line.trimmed().isEmpty())
            continue;
        FResult.Tail << Line;
        // Only the last TailLines lines are kept, as ErrorText needs no more; a caller that wants
        // everything collects it in OnLine.
        if (FResult.Tail.size() > TailLines)
            FResult.Tail.removeFirst();
        if (OnLine)
            OnLine(Line);
    }
}

void TChildJob::Finish()
{
    // Both the finished signal and a failed start lead here, and only the first one counts.
    if (FDone)
        return;
    FDone = true;
    FTimeout->stop();
    FGrace->stop();
    if (FProcess->state() == QProcess::NotRunning && FResult.ExitCode < 0 && !FResult.Crashed)
        FResult.Started = FProcess->error() != QProcess::FailedToStart;
    // Fetches the output that arrived together with the exit, before the result is copied.
    ReadOutput();
    // A last line with no line end is never cut off by ReadOutput, so it is added to Tail here.
    if (!FPartial.trimmed().isEmpty()) {
        FResult.Tail << QString::fromLocal8Bit(FPartial);
        FPartial.clear();
    }
    // The posted call carries its own copy of the result. It is bound to FProcess, so destroying
    // the job or starting it again before then drops the call.
    const TChildResult Result = FResult;
    // Told from the event loop, so the caller may free the job in the handler.
    QTimer::singleShot(0, FProcess.get(), [this, Result] {
        if (OnDone)
            OnDone(Result);
    });
}

// Runs a program to its end and returns its result, handling events of the calling thread
// meanwhile. Other handlers of that thread may therefore run before it returns.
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
    // The handler refers to locals that are destroyed before Job, which is one more reason why the
    // job's destructor clears its handlers first.
    Job.OnDone = [&](const TChildResult &R) {
        Result = R;
        Ended = true;
        Loop.quit();
    };
    QTimer Poll;
    // Stop may be set by another thread, while the process has to be handled in its own, so the
    // flag is read from a timer of this thread every 100 ms.
    QObject::connect(&Poll, &QTimer::timeout, &Poll, [&] {
        if (Stop && Stop->load())
            Job.Stop();
    });
    Poll.start(100);
    Job.Start(Program, Args, TimeoutMs);
    // Entering the loop after OnDone had already run would leave nobody to quit it.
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
    // The exit code is not looked at: the report lines decide, and a run that yields none is read
    // as no medium.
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
    // Asks for the profiles of the drive opened as output drive. A failed query gives an empty
    // list, which ProfilesCan and ProfilesWrite answer with false.
    RunChild(Xorriso,
             {QStringLiteral("-outdev"), Device, QStringLiteral("-list_profiles"), QStringLiteral("out")},
             DriveQueryTimeoutMs, Stop, &Lines);
    return ParseProfiles(Lines);
}

QString AddUdfBridge(const QString &Image, const QByteArray &PadKey, const QString &VolumeID,
                     const std::atomic<bool> *Stop)
{
    // The pad is looked for first, because without it there is no room to write to and the two
    // listings would be wasted.
    const int64_t PadStart = FindUdfPad(Image, PadKey);
    if (PadStart < 0)
        return QStringLiteral("The room for the UDF file system was not found in the image.");
    QStringList Files, Dirs;
    const QString Xorriso = XorrisoProgram();
    // The first run lists the files with their block addresses, the second only the names of the
    // directories. ParseImageReport needs both to build the tree.
    const TChildResult R1 = RunChild(Xorriso,
                                     {QStringLiteral("-indev"), Image, QStringLiteral("-find"),
                                      QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f"),
                                      QStringLiteral("-exec"), QStringLiteral("report_lba")},
                                     DriveQueryTimeoutMs, Stop, &Files);
    const TChildResult R2 = RunChild(Xorriso,
                                     {QStringLiteral("-indev"), Image, QStringLiteral("-find"),
                                      QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("d")},
                                     DriveQueryTimeoutMs, Stop, &Dirs);
    if (!R1.Ok())
        return R1.ErrorText();
    if (!R2.Ok())
        return R2.ErrorText();
    const std::vector<TUdfEntry> Entries = ParseImageReport(Files, Dirs);
    // The UDF structures begin at sector 256 and must end inside the pad, or they would overwrite
    // the file data behind it. This is checked before WriteUdfBridge is called, so a refused image
    // stays unchanged.
    if (256 + int64_t(UdfBridgeSectors(Entries)) > PadStart + UdfPadSectors)
        return QStringLiteral("Too many files for the room of the UDF file system.");
    return WriteUdfBridge(Image, Entries, VolumeID);
}
