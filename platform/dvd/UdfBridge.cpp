/*
 * Lays UDF structures over an existing ISO 9660 image so that both file systems share the same
 * file data. Plan turns a list of entries into a directory tree and gives each structure its
 * sector; the size estimate and the writer both use it, so they agree for the same paths.
 * WriteUdfBridge checks that the planned sectors are clear of file data, builds the descriptors in
 * memory and writes them at the end. The pad is written before the image is made, and has to be
 * looked up before the bridge is written, because the first anchor replaces the pad sector that
 * the lookup reads.
 */
#include "platform/dvd/UdfBridge.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace
{

constexpr uint32_t SectorSize = 2048;
constexpr uint32_t AnchorSector = 256;
// The partition starts right after the anchor; the file set descriptor is its first block.
constexpr uint32_t PartitionStart = AnchorSector + 1;
// Sectors reserved for each copy of the volume descriptor sequence; six of them are written, the
// last being a terminator.
constexpr uint32_t VdsSectors = 16;
// The largest extent a short allocation descriptor holds, in whole sectors.
constexpr uint64_t MaxExtent = 0x3FFFFFFFu & ~uint64_t(SectorSize - 1);
// File entry: fixed part, and the room for allocation descriptors in one sector.
constexpr int FileEntryFixed = 176;

using TSector = QByteArray;

// The Put functions write at a byte offset into a sector that must already be large enough;
// multi-byte values go lowest byte first, as UDF requires on disc.
void Put8(TSector &D, int Off, uint8_t V)
{
    D[Off] = char(V);
}
void Put16(TSector &D, int Off, uint16_t V)
{
    qToLittleEndian(V, D.data() + Off);
}
void Put32(TSector &D, int Off, uint32_t V)
{
    qToLittleEndian(V, D.data() + Off);
}
void Put64(TSector &D, int Off, uint64_t V)
{
    qToLittleEndian(V, D.data() + Off);
}

// The checksum of descriptor tags: polynomial 0x1021, highest bit first, starting from 0. Another
// start value would make readers reject the descriptors.
uint16_t Crc16(const char *Data, int Size)
{
    uint16_t Crc = 0;
    for (int I = 0; I < Size; ++I) {
        Crc ^= uint16_t(uint8_t(Data[I])) << 8;
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc & 0x8000) ? uint16_t((Crc << 1) ^ 0x1021) : uint16_t(Crc << 1);
    }
    return Crc;
}

// The descriptor tag over the first Size bytes of D at Off; written last, over the finished body.
void Tag(TSector &D, int Off, uint16_t Id, uint32_t Location, int Size)
{
    Put16(D, Off, Id);
    Put16(D, Off + 2, 2);
    Put16(D, Off + 6, 0);
    // The CRC covers only what follows the 16-byte tag, so a change to the body after this call
    // makes the tag wrong. For a Size of 512 it runs over 496 bytes.
    Put16(D, Off + 8, Crc16(D.constData() + Off + 16, Size - 16));
    Put16(D, Off + 10, uint16_t(Size - 16));
    Put32(D, Off + 12, Location);
    uint8_t Sum = 0;
    // Byte 4 is the checksum's own place and is left out of the sum.
    for (int I = 0; I < 16; ++I)
        if (I != 4)
            Sum = uint8_t(Sum + uint8_t(D[Off + I]));
    Put8(D, Off + 4, Sum);
}

// OSTA compressed unicode: 8 bits a character when they all fit, else 16 bits, big-endian.
QByteArray Cs0(const QString &Text)
{
    const bool Narrow = std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 256; });
    QByteArray B(1, char(Narrow ? 8 : 16));
    for (QChar C : Text) {
        if (!Narrow)
            B.append(char(C.unicode() >> 8));
        B.append(char(C.unicode() & 0xFF));
    }
    return B;
}

// Writes Text into a fixed field of Len bytes whose last byte holds the used length, counting the
// leading compression byte. "DVD" in a field of 32 stores 4 bytes and puts 4 into byte 31. An
// empty text leaves the field as it is, which is all zero in a new sector.
void Dstring(TSector &D, int Off, int Len, const QString &Text)
{
    if (Text.isEmpty())
        return;
    QByteArray B = Cs0(Text);
    const int Room = Len - 1;
    // Wide text is cut to whole characters: a field of 32 has room for 31 bytes, the compression
    // byte and 15 characters of two bytes.
    if (B.size() > Room)
        B.truncate(B[0] == 16 ? 1 + ((Room - 1) / 2) * 2 : Room);
    std::copy(B.begin(), B.end(), D.begin() + Off);
    Put8(D, Off + Len - 1, uint8_t(B.size()));
}

void Charspec(TSector &D, int Off)
{
    static const char Info[] = "OSTA Compressed Unicode";
    Put8(D, Off, 0);
    std::copy(Info, Info + sizeof(Info) - 1, D.begin() + Off + 1);
}

// An entity identifier; with Udf, the suffix holds the format's revision 1.02.
void Regid(TSector &D, int Off, const char *Id, bool Udf)
{
    // The identifier field is 23 bytes, between a flags byte and the suffix at 24. Shorter names
    // rely on the sector being zero-filled.
    const int N = int(std::min<size_t>(std::strlen(Id), 23));
    std::copy(Id, Id + N, D.begin() + Off + 1);
    if (Udf)
        Put16(D, Off + 24, 0x0102);
}

void Timestamp(TSector &D, int Off, const QDateTime &T)
{
    const QDateTime U = T.toUTC();
    // The top four bits hold the time type, 1, and the lower twelve the offset in minutes; the
    // fields below are in UTC to match that offset.
    Put16(D, Off, 0x1000); // local time, offset 0
    Put16(D, Off + 2, uint16_t(U.date().year()));
    Put8(D, Off + 4, uint8_t(U.date().month()));
    Put8(D, Off + 5, uint8_t(U.date().day()));
    Put8(D, Off + 6, uint8_t(U.time().hour()));
    Put8(D, Off + 7, uint8_t(U.time().minute()));
    Put8(D, Off + 8, uint8_t(U.time().second()));
    Put8(D, Off + 9, uint8_t(U.time().msec() / 10));
}

// A long allocation descriptor: length, block number within the partition, and partition reference
// 0. Callers pass Lbn values, not absolute sectors.
void LongAd(TSector &D, int Off, uint32_t Length, uint32_t Lbn)
{
    Put32(D, Off, Length);
    Put32(D, Off + 4, Lbn);
    Put16(D, Off + 8, 0);
}

// The root is its own parent, which the recursion in Plan and the root's parent identifier depend
// on. "/VIDEO_TS" gives "/", and "/VIDEO_TS/A.IFO" gives "/VIDEO_TS".
QString ParentOf(const QString &Path)
{
    const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
    return Slash <= 0 ? QStringLiteral("/") : Path.left(Slash);
}

QString NameOf(const QString &Path)
{
    return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A file identifier holds at most 255 bytes: longer names are cut on a character boundary.
QByteArray FileIdentifier(const QString &Name)
{
    if (Name.isEmpty())
        return QByteArray();
    QByteArray B = Cs0(Name);
    if (B.size() > 255)
        B.truncate(255);
    if (B[0] == 16 && B.size() % 2 == 0)
        B.chop(1);
    return B;
}

// The size of a file identifier descriptor: 38 fixed bytes and the name, rounded up to a multiple
// of 4. "VIDEO_TS" encodes to 9 bytes, so 47 becomes 48; the nameless parent entry takes 40.
int FidSize(const QString &Name)
{
    const int Fi = int(FileIdentifier(Name).size());
    return 4 * ((38 + Fi + 3) / 4);
}

// A directory with its place in the image. Bytes is the exact length of its identifiers, while the
// sectors from Data on are whole ones.
struct TDir {
    QString Path;
    std::vector<QString> Children; // paths
    uint32_t FileEntry = 0;        // absolute sector
    uint32_t Data = 0;             // absolute sector of its identifiers
    uint32_t Bytes = 0;
};

// The tree of Entries: directories by path (the root first) and the files.
struct TLayout {
    // Both maps are sorted by path, so the same entries give the same layout on each call. Files
    // points into the caller's vector, which must outlive the layout.
    std::map<QString, TDir> Dirs;
    std::map<QString, const TUdfEntry *> Files;
    std::map<QString, uint32_t> FileEntries; // file path -> absolute sector
    uint32_t Fsd = PartitionStart;
    uint32_t Mvds = 0, Rvds = 0, Lvid = 0, End = 0;
};

// Assigns sectors from paths alone; Lba and Size are not looked at, so the space needed can be
// computed before the file addresses are known.
TLayout Plan(const std::vector<TUdfEntry> &Entries)
{
    TLayout L;
    // The root is entered first, and it ends the recursion of AddDir. Missing parents are created
    // on the way, so a file may be listed without its directories.
    L.Dirs[QStringLiteral("/")].Path = QStringLiteral("/");
    std::function<void(const QString &)> AddDir = [&](const QString &Path) {
        if (L.Dirs.count(Path))
            return;
        const QString Parent = ParentOf(Path);
        AddDir(Parent);
        L.Dirs[Path].Path = Path;
        L.Dirs[Parent].Children.push_back(Path);
    };
    for (const TUdfEntry &E : Entries) {
        if (E.Directory) {
            AddDir(E.Path);
        } else {
            AddDir(ParentOf(E.Path));
            // A repeated file path keeps its first entry and is listed once in its directory.
            if (!L.Files.count(E.Path)) {
                L.Files[E.Path] = &E;
                L.Dirs[ParentOf(E.Path)].Children.push_back(E.Path);
            }
        }
    }
    uint32_t Next = PartitionStart + 2; // the file set descriptor and its terminator
    for (auto &[Path, D] : L.Dirs) {
        // Each directory starts with the nameless identifier of its parent, so even an empty one
        // has 40 bytes and takes a data sector.
        D.Bytes = uint32_t(FidSize(QString()));
        for (const QString &C : D.Children)
            D.Bytes += uint32_t(FidSize(NameOf(C)));
        D.FileEntry = Next++;
        D.Data = Next;
        Next += (D.Bytes + SectorSize - 1) / SectorSize;
    }
    for (auto &[Path, F] : L.Files)
        L.FileEntries[Path] = Next++;
    // For "/VIDEO_TS" with one file in it, the two directories take 259 to 262 and the file entry
    // 263. The sequences then start at 264 and 280, the integrity descriptor is at 296, and End is
    // 298, one past the last sector used.
    L.Mvds = Next;
    L.Rvds = L.Mvds + VdsSectors;
    L.Lvid = L.Rvds + VdsSectors;
    L.End = L.Lvid + 2;
    return L;
}

} // namespace

std::vector<TUdfEntry> ParseImageReport(const QStringList &FileLines, const QStringList &DirLines)
{
    // The captures are first sector, sector count, size in bytes and path; the count is not used.
    // A line ending in "298 , 6 , 12288 , '/VIDEO_TS/VIDEO_TS.IFO'" gives Lba 298 and Size 12288.
    // Lines that do not match are passed over.
    static const QRegularExpression FileRe(QStringLiteral(
        "^File data lba:\\s*\\d+\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*'(.*)'\\s*$"));
    static const QRegularExpression DirRe(QStringLiteral("^'(/.*)'\\s*$"));
    std::vector<TUdfEntry> Entries;
    // xorriso quotes a "'" in a name as '"'"'.
    auto Unquote = [](QString S) { return S.replace(QStringLiteral("'\"'\"'"), QStringLiteral("'")); };
    for (const QString &L : DirLines) {
        const QRegularExpressionMatch M = DirRe.match(L);
        // The root is left out because Plan adds it itself.
        if (M.hasMatch() && M.captured(1) != QLatin1String("/"))
            Entries.push_back({Unquote(M.captured(1)), true, 0, 0});
    }
    std::map<QString, size_t> Seen;
    for (const QString &L : FileLines) {
        const QRegularExpressionMatch M = FileRe.match(L);
        if (!M.hasMatch())
            continue;
        const QString Path = Unquote(M.captured(4));
        // A file of several extents is reported once per extent; the first one starts it.
        if (auto It = Seen.find(Path); It != Seen.end()) {
            // Only the address is lowered for a repeated path; the size stays as the first line
            // gave it.
            Entries[It->second].Lba = std::min(Entries[It->second].Lba, M.captured(1).toUInt());
            continue;
        }
        Seen[Path] = Entries.size();
        Entries.push_back({Path, false, M.captured(1).toUInt(), M.captured(3).toULongLong()});
    }
    return Entries;
}

uint32_t UdfBridgeSectors(const std::vector<TUdfEntry> &Entries)
{
    return Plan(Entries).End - AnchorSector;
}

bool WriteUdfPad(const QString &Path, const QByteArray &Key, uint32_t Sectors)
{
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    TSector S(SectorSize, '\0');
    std::copy(Key.begin(), Key.end(), S.begin());
    for (uint32_t I = 0; I < Sectors; ++I) {
        // The index follows the key directly, so Key and these 4 bytes together must fit in one
        // sector.
        Put32(S, int(Key.size()), I);
        if (F.write(S) != S.size())
            return false;
    }
    return true;
}

int64_t FindUdfPad(const QString &Image, const QByteArray &Key)
{
    QFile F(Image);
    if (!F.open(QIODevice::ReadOnly) || !F.seek(int64_t(AnchorSector) * SectorSize))
        return -1;
    const QByteArray S = F.read(Key.size() + 4);
    if (S.size() != Key.size() + 4 || !S.startsWith(Key))
        return -1;
    // Sector 256 tells how far into the pad it lies: with index 6 the pad starts at 256 - 6 = 250.
    // An index above 256 would put the start before the image and gives -1.
    const uint32_t Index = qFromLittleEndian<uint32_t>(S.constData() + Key.size());
    return Index <= AnchorSector ? int64_t(AnchorSector) - Index : -1;
}

QString WriteUdfBridge(const QString &Image, const std::vector<TUdfEntry> &Entries, const QString &VolumeID)
{
    QFile F(Image);
    if (!F.open(QIODevice::ReadWrite))
        return QStringLiteral("The image cannot be opened: ") + F.errorString();
    if (F.size() % SectorSize != 0)
        return QStringLiteral("The image is not made of whole sectors.");
    const uint32_t Sectors = uint32_t(F.size() / SectorSize);
    const TLayout L = Plan(Entries);
    // File data must begin at or after End and finish within the image. The lower bound also keeps
    // Lbn from wrapping, as the partition starts at 257. Empty files are exempt because they get
    // no allocation descriptors.
    for (const auto &[Path, E] : L.Files)
        if (E->Size > 0 &&
            (E->Lba < L.End || uint64_t(E->Lba) + (E->Size + SectorSize - 1) / SectorSize > Sectors))
            return QStringLiteral("A file lies where the UDF structures go: ") + Path;
    // This keeps the partition length from wrapping and the appended anchor apart from the planned
    // sectors.
    if (Sectors <= L.End)
        return QStringLiteral("The image is too small for the UDF structures.");
    const uint32_t PartitionLength = Sectors - PartitionStart;
    const QDateTime Now = QDateTime::currentDateTimeUtc();
    // Sectors are collected here by absolute number, so the checks above can fail without the
    // image being written to. References into a std::map stay valid while further sectors are
    // added.
    std::map<uint32_t, TSector> Out;
    auto NewSector = [&Out](uint32_t At) -> TSector & { return Out[At] = TSector(SectorSize, '\0'); };
    // Descriptors inside the partition name blocks counted from its start, and their tags do so
    // too. The volume descriptors and the anchors use absolute sectors.
    auto Lbn = [](uint32_t Sector) { return Sector - PartitionStart; };

    // The file set descriptor and its terminator.
    {
        TSector &D = NewSector(L.Fsd);
        Timestamp(D, 16, Now);
        Put16(D, 28, 3);
        Put16(D, 30, 3);
        Put32(D, 32, 1);
        Put32(D, 36, 1);
        Charspec(D, 48);
        Dstring(D, 112, 128, VolumeID);
        Charspec(D, 240);
        Dstring(D, 304, 32, VolumeID);
        LongAd(D, 400, SectorSize, Lbn(L.Dirs.at(QStringLiteral("/")).FileEntry));
        Regid(D, 416, "*OSTA UDF Compliant", true);
        Tag(D, 0, 256, Lbn(L.Fsd), 512);
        TSector &T = NewSector(L.Fsd + 1);
        Tag(T, 0, 8, Lbn(L.Fsd + 1), 512);
    }

    // The root has id 0 and the other entries count up from 16. The value left after all file
    // entries goes into the integrity descriptor as the next free id, so that descriptor has to be
    // built later.
    uint64_t UniqueId = 16;
    // Builds the file entry of a file or directory whose data lies in one run from the absolute
    // sector Start.
    auto FileEntry = [&](uint32_t At, bool Directory, uint64_t Size, uint32_t Start, uint16_t Links,
                         bool Root) {
        TSector &D = NewSector(At);
        Put16(D, 16 + 4, 4);                 // strategy type
        Put16(D, 16 + 8, 1);                 // maximum entries
        Put8(D, 16 + 11, Directory ? 4 : 5); // file type
        Put16(D, 16 + 18, 0);                // short allocation descriptors
        // All bits set in the user and group ids means that no owner is specified.
        Put32(D, 36, 0xFFFFFFFF);
        Put32(D, 40, 0xFFFFFFFF);
        // Read for everybody, and search in directories.
        Put32(D, 44, Directory ? 0x14A5 : 0x1084);
        Put16(D, 48, Links);
        Put64(D, 56, Size);
        Put64(D, 64, (Size + SectorSize - 1) / SectorSize);
        Timestamp(D, 72, Now);
        Timestamp(D, 84, Now);
        Timestamp(D, 96, Now);
        Put32(D, 108, 1);
        Regid(D, 128, "*Quorvel", false);
        Put64(D, 160, Root ? 0 : UniqueId++);
        int P = FileEntryFixed;
        // One descriptor of 8 bytes per extent, with room for 234 in the sector. A file of
        // 3000000000 bytes gets two of 1073739776 and one of 852520448, and each full one moves
        // the start on by 524287 blocks. A size of 0 writes none.
        for (uint64_t Done = 0; Done < Size && P + 8 <= int(SectorSize); P += 8) {
            const uint64_t Part = std::min(Size - Done, MaxExtent);
            Put32(D, P, uint32_t(Part));
            Put32(D, P + 4, Lbn(Start) + uint32_t(Done / SectorSize));
            Done += Part;
        }
        Put32(D, 172, uint32_t(P - FileEntryFixed));
        // P is now the end of the last descriptor, so the CRC takes in the extents: with one of
        // them the tagged size is 184.
        Tag(D, 0, 261, Lbn(At), P);
    };

    uint32_t FileCount = 0;
    for (const auto &Entry : L.Dirs) {
        // Named references, not a structured binding: the lambda below uses Dir.
        const QString &Path = Entry.first;
        const auto &Dir = Entry.second;
        // A link is counted for each identifier that points here: one from the parent, or the
        // root's own parent entry, and one from the parent entry of each subdirectory.
        uint16_t Links = 1;
        for (const QString &C : Dir.Children)
            Links += L.Dirs.count(C) ? 1 : 0;
        FileEntry(Dir.FileEntry, true, Dir.Bytes, Dir.Data, Links, Path == QLatin1String("/"));
        // The identifiers: the parent first, then the children, packed across sectors.
        QByteArray Bytes(int((Dir.Bytes + SectorSize - 1) / SectorSize * SectorSize), '\0');
        uint32_t Off = 0;
        auto Fid = [&](const QString &Name, uint32_t Target, uint8_t Characteristics) {
            const int Size = FidSize(Name);
            TSector D(Size, '\0');
            Put16(D, 16, 1);
            Put8(D, 18, Characteristics);
            const QByteArray Id = FileIdentifier(Name);
            Put8(D, 19, uint8_t(Id.size()));
            LongAd(D, 20, SectorSize, Lbn(Target));
            Put16(D, 36, 0);
            std::copy(Id.begin(), Id.end(), D.begin() + 38);
            // The tag names the block in which the identifier begins, even if it runs on into the
            // next one, so Off must not be advanced before this.
            Tag(D, 0, 257, Lbn(Dir.Data + Off / SectorSize), Size);
            std::copy(D.begin(), D.end(), Bytes.begin() + Off);
            // The sizes add up to Dir.Bytes because Plan summed FidSize over the same names; a
            // change to one side needs the same change in the other, or the copy above leaves the
            // buffer.
            Off += uint32_t(Size);
        };
        // The characteristics are bits: 0x02 marks a directory and 0x08 the parent, so 0x0A is
        // both.
        Fid(QString(), L.Dirs.at(ParentOf(Path) == Path ? Path : ParentOf(Path)).FileEntry, 0x0A);
        for (const QString &C : Dir.Children) {
            if (L.Dirs.count(C))
                Fid(NameOf(C), L.Dirs.at(C).FileEntry, 0x02);
            else
                Fid(NameOf(C), L.FileEntries.at(C), 0x00);
        }
        for (uint32_t I = 0; I * SectorSize < uint32_t(Bytes.size()); ++I)
            Out[Dir.Data + I] = Bytes.mid(int(I * SectorSize), SectorSize);
    }
    for (const auto &[Path, E] : L.Files) {
        FileEntry(L.FileEntries.at(Path), false, E->Size, E->Lba, 1, false);
        ++FileCount;
    }

    // The volume descriptor sequence, twice.
    const QString SetId =
        QStringLiteral("%1%2").arg(Now.toSecsSinceEpoch(), 8, 16, QLatin1Char('0')).arg(VolumeID);
    // Both copies have the same content, but each tag carries its own sector, so the second cannot
    // be a plain copy of the first. The numbers 0 to 4 at offset 16 order the descriptors within
    // the sequence.
    for (uint32_t Base : {L.Mvds, L.Rvds}) {
        TSector &Pvd = NewSector(Base);
        Put32(Pvd, 16, 0);
        Dstring(Pvd, 24, 32, VolumeID);
        Put16(Pvd, 56, 1);
        Put16(Pvd, 58, 1);
        Put16(Pvd, 60, 2);
        Put16(Pvd, 62, 2);
        Put32(Pvd, 64, 1);
        Put32(Pvd, 68, 1);
        Dstring(Pvd, 72, 128, SetId);
        Charspec(Pvd, 200);
        Charspec(Pvd, 264);
        Timestamp(Pvd, 376, Now);
        Regid(Pvd, 388, "*Quorvel", false);
        Tag(Pvd, 0, 1, Base, 512);

        TSector &Iuvd = NewSector(Base + 1);
        Put32(Iuvd, 16, 1);
        Regid(Iuvd, 20, "*UDF LV Info", true);
        Charspec(Iuvd, 52);
        Dstring(Iuvd, 116, 128, VolumeID);
        Regid(Iuvd, 352, "*Quorvel", false);
        Tag(Iuvd, 0, 4, Base + 1, 512);

        TSector &Pd = NewSector(Base + 2);
        Put32(Pd, 16, 2);
        Put16(Pd, 20, 1);
        Put16(Pd, 22, 0);
        Regid(Pd, 24, "+NSR02", false);
        Put32(Pd, 184, 1); // read only
        Put32(Pd, 188, PartitionStart);
        Put32(Pd, 192, PartitionLength);
        Regid(Pd, 196, "*Quorvel", false);
        Tag(Pd, 0, 5, Base + 2, 512);

        TSector &Lvd = NewSector(Base + 3);
        Put32(Lvd, 16, 3);
        Charspec(Lvd, 20);
        Dstring(Lvd, 84, 128, VolumeID);
        Put32(Lvd, 212, SectorSize);
        Regid(Lvd, 216, "*OSTA UDF Compliant", true);
        // Points to the file set descriptor, from which a reader gets to the root directory.
        LongAd(Lvd, 248, SectorSize, Lbn(L.Fsd));
        // The partition map table is 6 bytes long and holds one map, written at 440, so the
        // descriptor ends at 446.
        Put32(Lvd, 264, 6);
        Put32(Lvd, 268, 1);
        Regid(Lvd, 272, "*Quorvel", false);
        Put32(Lvd, 432, 2 * SectorSize);
        Put32(Lvd, 436, L.Lvid);
        Put8(Lvd, 440, 1);
        Put8(Lvd, 441, 6);
        Put16(Lvd, 442, 1);
        Put16(Lvd, 444, 0);
        Tag(Lvd, 0, 6, Base + 3, 446);

        TSector &Usd = NewSector(Base + 4);
        Put32(Usd, 16, 4);
        // No unallocated extents are listed, so the descriptor ends after its count at 24 bytes.
        Tag(Usd, 0, 7, Base + 4, 24);

        TSector &Td = NewSector(Base + 5);
        Tag(Td, 0, 8, Base + 5, 512);
    }

    // The integrity descriptor: a closed volume.
    {
        TSector &D = NewSector(L.Lvid);
        Timestamp(D, 16, Now);
        Put32(D, 28, 1);
        Put64(D, 40, UniqueId);
        Put32(D, 72, 1);
        // The implementation part is 46 bytes: the identifier, the file and directory counts and
        // three revision numbers. It starts at 88, which gives the tagged size of 134.
        Put32(D, 76, 46);
        Put32(D, 80, 0);
        Put32(D, 84, PartitionLength);
        Regid(D, 88, "*Quorvel", false);
        Put32(D, 120, FileCount);
        Put32(D, 124, uint32_t(L.Dirs.size()));
        Put16(D, 128, 0x0102);
        Put16(D, 130, 0x0102);
        Put16(D, 132, 0x0102);
        Tag(D, 0, 9, L.Lvid, 134);
        TSector &T = NewSector(L.Lvid + 1);
        Tag(T, 0, 8, L.Lvid + 1, 512);
    }

    // The anchors: at sector 256 and in a sector added after the last one.
    for (uint32_t At : {AnchorSector, Sectors}) {
        TSector &D = NewSector(At);
        Put32(D, 16, VdsSectors * SectorSize);
        Put32(D, 20, L.Mvds);
        Put32(D, 24, VdsSectors * SectorSize);
        Put32(D, 28, L.Rvds);
        Tag(D, 0, 2, At, 512);
    }

    // The map yields ascending sectors, so the appended anchor is written last. A failure midway
    // leaves the sectors already written in the image.
    for (const auto &[At, S] : Out) {
        if (!F.seek(int64_t(At) * SectorSize) || F.write(S) != S.size())
            return QStringLiteral("The image cannot be written: ") + F.errorString();
    }
    return QString();
}
