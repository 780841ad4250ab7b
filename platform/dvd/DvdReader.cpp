/*
 * Reads the structure of a DVD-Video disc through libdvdread and serves a chapter range of one
 * title as a continuous byte stream. Listing and opening both use ChaptersOf, which turns a
 * title's chapter table into cells of program chains: listing adds up playing times and decodes
 * stream attributes, opening turns the cells into sector ranges. The ranges get consecutive block
 * numbers, so Read can map a stream position to a disc sector and fill a cache of whole blocks.
 * Open has to succeed before Read or SeekTo can work, and Close or another Open replaces the whole
 * state.
 */
#include "platform/dvd/DvdReader.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdarg>
#include <cstring>

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
}

// Named, not anonymous: the reader's state, which has external linkage, holds them.
namespace dvd_handles
{
// The closers let unique_ptr release libdvdread handles on every return path. A unique_ptr calls
// its deleter only for a non-null pointer, so a failed open needs no extra check.
struct TDiscCloser {
    void operator()(dvd_reader_t *D) const { DVDClose(D); }
};
struct TIfoCloser {
    void operator()(ifo_handle_t *I) const { ifoClose(I); }
};
struct TFileCloser {
    void operator()(dvd_file_t *F) const { DVDCloseFile(F); }
};
using TDiscPtr = std::unique_ptr<dvd_reader_t, TDiscCloser>;
using TIfoPtr = std::unique_ptr<ifo_handle_t, TIfoCloser>;
using TFilePtr = std::unique_ptr<dvd_file_t, TFileCloser>;
} // namespace dvd_handles

namespace
{

constexpr int64_t BlockBytes = DVD_VIDEO_LB_LEN;
// Blocks read from the disc at once while streaming a title.
constexpr int32_t CacheBlocks = 64;

// Handed to DVDOpen2 so that the library's messages are dropped.
void QuietLog(void *, dvd_logger_level_t, const char *, va_list) {}
const dvd_logger_cb QuietLogger = {QuietLog};

using dvd_handles::TDiscPtr;
using dvd_handles::TFilePtr;
using dvd_handles::TIfoPtr;

TDiscPtr OpenDisc(const QString &Path)
{
    // libdvdread wants the folder above VIDEO_TS.
    QString P = Path;
    QFileInfo Info(P);
    if (Info.isDir() && Info.fileName().compare(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        P = Info.absolutePath();
    // A path that does not exist gives a null handle here, which each caller turns into its own
    // failure result.
    if (P.isEmpty() || !QFileInfo::exists(P))
        return nullptr;
    return TDiscPtr(DVDOpen2(nullptr, &QuietLogger, QFile::encodeName(P).constData()));
}

// Decodes two decimal digits packed in one byte: 0x59 gives 59.
int Bcd(uint8_t V)
{
    return (V >> 4) * 10 + (V & 0x0f);
}

double Seconds(const dvd_time_t &T)
{
    // The top two bits of frame_u hold the frame rate and the lower six the frame count in BCD.
    // 0x52 means 25 frames per second and 12 frames, which adds 0.48 seconds.
    const int Fps = ((T.frame_u & 0xc0) >> 6) == 1 ? 25 : 30;
    const int Frames = Bcd(T.frame_u & 0x3f);
    return Bcd(T.hour) * 3600.0 + Bcd(T.minute) * 60.0 + Bcd(T.second) + double(Frames) / Fps;
}

QString LangText(uint16_t Code)
{
    // The first letter sits in the high byte: 0x656E gives "en". A code with a byte outside a to
    // z, such as 0, gives an empty text.
    const char A = char(Code >> 8), B = char(Code & 0xff);
    if (A < 'a' || A > 'z' || B < 'a' || B > 'z')
        return QString();
    return QString(QLatin1Char(A)) + QLatin1Char(B);
}

// A chapter: the program chain it plays from and its cells, 1-based and inclusive.
struct TChapterCells {
    pgc_t *Pgc = nullptr;
    int FirstCell = 0;
    int LastCell = 0;
};

// Pgcn is 1-based. The chain belongs to Vts, so the pointer and each TChapterCells that holds it
// are valid only while Vts stays open.
pgc_t *PgcOf(ifo_handle_t *Vts, int Pgcn)
{
    if (!Vts->vts_pgcit || Pgcn < 1 || Pgcn > Vts->vts_pgcit->nr_of_pgci_srp)
        return nullptr;
    return Vts->vts_pgcit->pgci_srp[Pgcn - 1].pgc;
}

// The chapters of title VtsTtn of the title set; an entry the disc describes badly stops the list.
std::vector<TChapterCells> ChaptersOf(ifo_handle_t *Vts, int VtsTtn, std::vector<int> *Pgcns)
{
    std::vector<TChapterCells> R;
    if (!Vts->vts_ptt_srpt || VtsTtn < 1 || VtsTtn > Vts->vts_ptt_srpt->nr_of_srpts)
        return R;
    const ttu_t &T = Vts->vts_ptt_srpt->title[VtsTtn - 1];
    for (int C = 0; C < T.nr_of_ptts && T.ptt; ++C) {
        pgc_t *Pgc = PgcOf(Vts, T.ptt[C].pgcn);
        const int Pgn = T.ptt[C].pgn;
        // The list ends here instead of skipping the entry, because a chapter's number is its
        // position in the result and a skip would shift the later ones.
        if (!Pgc || !Pgc->program_map || !Pgc->cell_playback || Pgn < 1 || Pgn > Pgc->nr_of_programs)
            break;
        TChapterCells Ch;
        Ch.Pgc = Pgc;
        // The program map holds the first cell of each program, so a chapter ends just before the
        // next program's first cell, and the last program runs to the end of the chain. With a map
        // of 1, 4, 6 and 8 cells, program 2 has cells 4 to 5 and program 3 cells 6 to 8.
        Ch.FirstCell = Pgc->program_map[Pgn - 1];
        Ch.LastCell = Pgn < Pgc->nr_of_programs ? Pgc->program_map[Pgn] - 1 : Pgc->nr_of_cells;
        if (Ch.FirstCell < 1 || Ch.LastCell > Pgc->nr_of_cells || Ch.FirstCell > Ch.LastCell)
            break;
        R.push_back(Ch);
        // A chain is listed once however many chapters play from it, so ReadDvdTitles adds its
        // playing time once.
        if (Pgcns && std::find(Pgcns->begin(), Pgcns->end(), int(T.ptt[C].pgcn)) == Pgcns->end())
            Pgcns->push_back(T.ptt[C].pgcn);
    }
    return R;
}

// Vts->vtsi_mat must not be null. The attributes come from the whole title set, while the control
// words of Pgc decide which of its streams this title has and under which numbers.
void ReadStreams(ifo_handle_t *Vts, const pgc_t *Pgc, TDvdTitleInfo &Info)
{
    const vtsi_mat_t *M = Vts->vtsi_mat;
    const video_attr_t &V = M->vts_video_attr;
    Info.Mpeg = V.mpeg_version == 0 ? 1 : 2;
    Info.Pal = V.video_format == 1;
    Info.Wide = V.display_aspect_ratio == 3;
    static const int Widths[4] = {720, 704, 352, 352};
    Info.Width = Widths[V.picture_size & 3];
    Info.Height = Info.Pal ? 576 : 480;
    // Picture size 3 has half the lines: 288 for PAL, 240 for NTSC.
    if (V.picture_size == 3)
        Info.Height /= 2;

    const int AudioCount = std::min<int>(M->nr_of_vts_audio_streams, 8);
    for (int I = 0; I < AudioCount; ++I) {
        // The top bit marks the stream as present in this chain, and bits 8 to 10 give its number,
        // which may differ from I. A control word of 0x8200 on an AC-3 stream gives N = 2 and ID
        // 0x82.
        if (!(Pgc->audio_control[I] & 0x8000))
            continue;
        const uint32_t N = (Pgc->audio_control[I] >> 8) & 7;
        const audio_attr_t &A = M->vts_audio_attr[I];
        TDvdAudioInfo Au;
        switch (A.audio_format) {
        case 0:
            Au.Format = TDvdAudioInfo::afAC3;
            Au.ID = 0x80 + N;
            break;
        case 2:
            Au.Format = TDvdAudioInfo::afMPEG1;
            Au.ID = 0xC0 + N;
            break;
        case 3:
            Au.Format = TDvdAudioInfo::afMPEG2;
            Au.ID = 0xC0 + N;
            break;
        case 4:
            Au.Format = TDvdAudioInfo::afLPCM;
            Au.ID = 0xA0 + N;
            break;
        case 6:
            Au.Format = TDvdAudioInfo::afDTS;
            Au.ID = 0x88 + N;
            break;
        default:
            Au.Format = TDvdAudioInfo::afUnknown;
            Au.ID = 0x80 + N;
            break;
        }
        // The disc stores the channel count less one.
        Au.Channels = int32_t(A.channels) + 1;
        if (A.lang_type == 1)
            Au.Language = LangText(A.lang_code);
        Info.Audios.push_back(Au);
    }
    const int SubCount = std::min<int>(M->nr_of_vts_subp_streams, 32);
    for (int I = 0; I < SubCount; ++I) {
        const uint32_t C = Pgc->subp_control[I];
        if (!(C & 0x80000000u))
            continue;
        TDvdSubtitleInfo S;
        // A subpicture has separate stream numbers for wide and 4:3 display, in bits 16 to 20 and
        // 24 to 28. For 0x80010000 a wide title gets ID 0x21 and a 4:3 title 0x20.
        S.ID = 0x20 + ((Info.Wide ? (C >> 16) : (C >> 24)) & 0x1f);
        if (M->vts_subp_attr[I].type == 1)
            S.Language = LangText(M->vts_subp_attr[I].lang_code);
        Info.Subtitles.push_back(S);
    }
}

} // namespace

QString ReadDvdTitles(const QString &Path, std::vector<TDvdTitleInfo> &Titles)
{
    Titles.clear();
    TDiscPtr Disc = OpenDisc(Path);
    if (!Disc)
        return QStringLiteral("No DVD can be read at %1").arg(Path);
    TIfoPtr Vmg(ifoOpen(Disc.get(), 0));
    if (!Vmg || !Vmg->tt_srpt)
        return QStringLiteral("The DVD at %1 has no title table").arg(Path);
    // Titles of the same set share one opened information file. The vector is declared after Disc,
    // so the files are closed before the disc is.
    std::vector<TIfoPtr> Sets;
    for (int T = 0; T < Vmg->tt_srpt->nr_of_srpts; ++T) {
        const title_info_t &TI = Vmg->tt_srpt->title[T];
        TDvdTitleInfo Info;
        const int SetNr = TI.title_set_nr;
        // A set number beyond the count the disc declares is not opened, and the title keeps its
        // default values.
        if (SetNr >= 1 && Vmg->vmgi_mat && SetNr <= Vmg->vmgi_mat->vmg_nr_of_title_sets) {
            if (Sets.size() < size_t(SetNr))
                Sets.resize(size_t(SetNr));
            if (!Sets[size_t(SetNr - 1)])
                Sets[size_t(SetNr - 1)].reset(ifoOpen(Disc.get(), SetNr));
        }
        ifo_handle_t *Vts =
            SetNr >= 1 && size_t(SetNr) <= Sets.size() ? Sets[size_t(SetNr - 1)].get() : nullptr;
        if (Vts && Vts->vtsi_mat) {
            std::vector<int> Pgcns;
            const std::vector<TChapterCells> Ch = ChaptersOf(Vts, TI.vts_ttn, &Pgcns);
            Info.ChapterCount = int32_t(Ch.size());
            for (int Pgcn : Pgcns)
                Info.Length += Seconds(PgcOf(Vts, Pgcn)->playback_time);
            // The streams are taken from the first chapter's chain alone.
            if (!Ch.empty())
                ReadStreams(Vts, Ch.front().Pgc, Info);
        }
        // A title that could not be read is added too, so index + 1 stays the title number that
        // TDvdTitleReader::Open expects.
        Titles.push_back(std::move(Info));
    }
    return QString();
}

struct TDvdTitleReader::TState {
    // Declared before File, so that File is destroyed first and closed while its disc is still
    // open.
    TDiscPtr Disc;
    TFilePtr File;
    // Sector ranges of the cells to play, in play order, inclusive.
    struct TRange {
        uint32_t First, Last;
        int64_t Start; // block number of the range in the stream
    };
    std::vector<TRange> Ranges;
    std::vector<uint8_t> Cache;
    // With -1 and a count of 0 no block number counts as cached, so the first Read goes to the
    // disc.
    int64_t CacheFirst = -1; // block number of the stream held in Cache
    int64_t CacheCount = 0;
};

TDvdTitleReader::TDvdTitleReader() : FState(std::make_unique<TState>()) {}

TDvdTitleReader::~TDvdTitleReader() = default;

void TDvdTitleReader::Close()
{
    // The old state closes its file and disc as it goes. FState is never left null, so Read and
    // SeekTo can use it after Close.
    FState = std::make_unique<TState>();
    FPos = FSize = 0;
}

QString TDvdTitleReader::Open(const QString &Path, int32_t Title, int32_t FromChapter, int32_t ToChapter)
{
    Close();
    TState &S = *FState;
    // File is opened only near the end, so an early return leaves it null, which Read and SeekTo
    // take as not open.
    S.Disc = OpenDisc(Path);
    if (!S.Disc)
        return QStringLiteral("No DVD can be read at %1").arg(Path);
    TIfoPtr Vmg(ifoOpen(S.Disc.get(), 0));
    if (!Vmg || !Vmg->tt_srpt)
        return QStringLiteral("The DVD at %1 has no title table").arg(Path);
    if (Title < 1 || Title > Vmg->tt_srpt->nr_of_srpts)
        return QStringLiteral("The DVD has no title %1").arg(Title);
    const title_info_t &TI = Vmg->tt_srpt->title[Title - 1];
    TIfoPtr Vts(ifoOpen(S.Disc.get(), TI.title_set_nr));
    if (!Vts)
        return QStringLiteral("Title %1 of the DVD cannot be read").arg(Title);
    const std::vector<TChapterCells> Ch = ChaptersOf(Vts.get(), TI.vts_ttn, nullptr);
    if (Ch.empty())
        return QStringLiteral("Title %1 of the DVD has no chapters").arg(Title);
    // From is settled first, as it is the lower bound for To. In a title of 12 chapters, 0 to 99
    // becomes 1 to 12, and 5 to 3 becomes 5 to 5.
    const int32_t From = std::clamp<int32_t>(FromChapter, 1, int32_t(Ch.size()));
    const int32_t To = std::clamp<int32_t>(ToChapter, From, int32_t(Ch.size()));
    int64_t Blocks = 0;
    for (int32_t C = From; C <= To; ++C) {
        const TChapterCells &Cc = Ch[size_t(C - 1)];
        for (int Cell = Cc.FirstCell; Cell <= Cc.LastCell; ++Cell) {
            const cell_playback_t &P = Cc.Pgc->cell_playback[Cell - 1];
            // Of an angle block only the first angle plays.
            if (P.block_type == BLOCK_TYPE_ANGLE_BLOCK && P.block_mode != BLOCK_MODE_FIRST_CELL)
                continue;
            // A cell that ends before it starts would add no blocks or a negative count, and the
            // Start values must rise for the search in Read.
            if (P.last_sector < P.first_sector)
                continue;
            // Start is the number of blocks queued so far: sectors 100 to 149 and 300 to 309 start
            // at blocks 0 and 50 and make 60 blocks in all.
            S.Ranges.push_back({P.first_sector, P.last_sector, Blocks});
            Blocks += int64_t(P.last_sector) - P.first_sector + 1;
        }
    }
    S.File.reset(DVDOpenFile(S.Disc.get(), TI.title_set_nr, DVD_READ_TITLE_VOBS));
    if (!S.File || S.Ranges.empty()) {
        Close();
        return QStringLiteral("Title %1 of the DVD cannot be read").arg(Title);
    }
    // Cells that point past the title's files are cut off.
    const ssize_t FileBlocks = DVDFileSize(S.File.get());
    // When the file size is unknown the ranges stay as they are. Otherwise the starts are counted
    // anew, because a dropped or shortened range moves all that follow it.
    if (FileBlocks > 0) {
        std::vector<TState::TRange> Kept;
        Blocks = 0;
        for (TState::TRange R : S.Ranges) {
            if (R.First >= uint64_t(FileBlocks))
                continue;
            R.Last = std::min<uint32_t>(R.Last, uint32_t(FileBlocks - 1));
            R.Start = Blocks;
            Blocks += int64_t(R.Last) - R.First + 1;
            Kept.push_back(R);
        }
        S.Ranges = std::move(Kept);
    }
    FSize = Blocks * BlockBytes;
    return QString();
}

int32_t TDvdTitleReader::Read(uint8_t *Buffer, int32_t Size)
{
    TState &S = *FState;
    if (!S.File || Size <= 0)
        return 0;
    int32_t Done = 0;
    while (Done < Size && FPos < FSize) {
        const int64_t Block = FPos / BlockBytes;
        if (Block < S.CacheFirst || Block >= S.CacheFirst + S.CacheCount) {
            // Finds the first range that starts after Block; the one before it holds Block. It - 1
            // exists because the first range starts at 0. With starts 0 and 50, block 53 lies 3
            // blocks into the second range, so a range that begins at sector 300 is read from 303.
            auto It = std::upper_bound(S.Ranges.begin(), S.Ranges.end(), Block,
                                       [](int64_t B, const TState::TRange &R) { return B < R.Start; });
            const TState::TRange &R = *(It - 1);
            const int64_t InRange = Block - R.Start;
            const int64_t Left = int64_t(R.Last) - R.First + 1 - InRange;
            // A read stops at the end of its range, since the next range may lie elsewhere on the
            // disc.
            const int64_t Count = std::min<int64_t>(Left, CacheBlocks);
            S.Cache.resize(size_t(CacheBlocks * BlockBytes));
            const ssize_t Got =
                DVDReadBlocks(S.File.get(), int(R.First + InRange), size_t(Count), S.Cache.data());
            if (Got <= 0) {
                S.CacheFirst = -1;
                S.CacheCount = 0;
                // Bytes already copied are reported first. FPos still points at the failing block,
                // so the next call tries it again and returns -1 if it fails once more.
                return Done > 0 ? Done : -1;
            }
            S.CacheFirst = Block;
            // A short read is kept as it is; the loop fetches the rest when it gets there.
            S.CacheCount = Got;
        }
        const int64_t Off = FPos - S.CacheFirst * BlockBytes;
        const int64_t Avail = S.CacheCount * BlockBytes - Off;
        const int32_t N = int32_t(std::min<int64_t>(Avail, Size - Done));
        std::memcpy(Buffer + Done, S.Cache.data() + Off, size_t(N));
        Done += N;
        FPos += N;
    }
    return Done;
}

// Only the position moves. The cache stays, so a seek inside the cached blocks costs no disc
// access. The end itself is a valid position, where Read returns 0.
bool TDvdTitleReader::SeekTo(int64_t Position)
{
    if (!FState->File || Position < 0 || Position > FSize)
        return false;
    FPos = Position;
    return true;
}

QStringList OpticalDriveDevices(const QString &SysBlock)
{
    QStringList R;
    // Names are sorted as text, so sr10 comes before sr2.
    const QStringList Names = QDir(SysBlock).entryList(
        {QStringLiteral("sr*")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &N : Names)
        R << QStringLiteral("/dev/") + N;
    return R;
}

bool ReadDvdVolumeLabel(const QString &Path, QString &Label)
{
    Label.clear();
    TDiscPtr Disc = OpenDisc(Path);
    if (!Disc)
        return false;
    char Id[33] = {};
    unsigned char SetId[128] = {};
    // The UDF label is tried first and the ISO 9660 one only if that fails; both calls return 0 on
    // success. Id has one byte more than the 32 characters of an ISO label.
    if (DVDUDFVolumeInfo(Disc.get(), Id, sizeof(Id), SetId, sizeof(SetId)) == 0 ||
        DVDISOVolumeInfo(Disc.get(), Id, sizeof(Id), SetId, sizeof(SetId)) == 0) {
        Id[sizeof(Id) - 1] = 0;
        Label = QString::fromLatin1(Id);
        return true;
    }
    return false;
}
