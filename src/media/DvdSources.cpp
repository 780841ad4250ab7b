/*
 * Builds, parses and edits the text names that stand for a DVD title and chapter range, and feeds
 * such titles to the media layer as bytes. DvdSourcesInitialization registers the opener for these
 * names and makes the shared ripper. OpenDVDFolder then fills two parallel lists, items and
 * previews, and GetFileNames or GetDVDParams turns the items into names. When such a name is
 * opened, OpenDvdInput parses it back and reads through a TDvdTitleReader. The plug-in entries
 * must be bound by LoadDVDPlugIn before titles are listed, which the ripper sees to itself.
 */
#include "src/media/DvdSources.h"

#include "platform/dvd/DvdReader.h"
#include "platform/ffmedia/FFTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

// Serves as a printf format, so order and types must match the arguments in MakeDvdSource, and the
// key names are searched for again by the parsing helpers. A full name reads
// opendvd:/media/dvd|Title=1,FromChapter=1,ToChapter=12,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=-1.
const char DvdSourceString[] = "opendvd:%s|Title=%d,FromChapter=%d,ToChapter=%d,AudioID=%d,SubtitleID=%d,"
                               "AudioChannels=%d,Deinterlace=%d";

QStringList OpticalDriveList;
TDVDRipper *DVDRipper = nullptr;

namespace
{

const QString Prefix = QStringLiteral("opendvd:");

// The plug-in's entries, bound by LoadDVDPlugIn.
bool PlugInLoaded = false;
// Null until LoadDVDPlugIn has run; DVDEnumTitles and DVDGetTitleInfo test their pointer and raise
// an exception on null.
int32_t (*EnumTitleEntry)(const char *) = nullptr;
int32_t (*GetTitleEntry)(uint32_t, TDVDTitle *) = nullptr;
int32_t (*SetParamEntry)(const TDVDParam *) = nullptr;
int32_t (*GetLibVersionEntry)() = nullptr;

// The number after Key up to the next ",": 0 when Key is absent, -1 when it is not a number or no
// comma follows.
int32_t NumberAfter(const QString &Source, const QString &Key)
{
    const int P = Source.indexOf(Key);
    if (P < 0)
        return 0;
    // For the key "FromChapter=" in "FromChapter=3,ToChapter=5," the text between here and the
    // comma is "3". The last pair of a name has no comma after it and so gives -1.
    const int Start = P + Key.size();
    const int Comma = Source.indexOf(QLatin1Char(','), Start);
    if (Comma < 0)
        return -1;
    bool Ok = false;
    const int32_t V = Source.mid(Start, Comma - Start).toInt(&Ok);
    return Ok ? V : -1;
}

// Positions of "AudioID=" and ",SubtitleID=" after it; false when either is missing.
bool AudioIdSpan(const QString &Source, int &IdStart, int &IdEnd)
{
    const QString Key = QStringLiteral("AudioID=");
    const int A = Source.indexOf(Key);
    if (A < 0)
        return false;
    const int S = Source.indexOf(QStringLiteral(",SubtitleID="), A + Key.size());
    if (S < 0)
        return false;
    // The span is half-open and covers only the digits: in "AudioID=128,SubtitleID=0" it runs from
    // 8 to 11. Both outputs stay untouched when false is returned.
    IdStart = A + Key.size();
    IdEnd = S;
    return true;
}

// A DVD title read as bytes for the demuxer.
class TDvdInputSource : public TFFInputSource
{
public:
    TDvdTitleReader Reader;
    int32_t Read(uint8_t *Buffer, int32_t Size) override { return Reader.Read(Buffer, Size); }
    bool SeekTo(int64_t Position) override { return Reader.SeekTo(Position); }
    int64_t Position() const override { return Reader.Position(); }
    int64_t Size() const override { return Reader.Size(); }
};

// Only the folder, title and chapter range of the name are used here. On failure the result is
// null, Error holds the text and FormatName is left alone.
std::unique_ptr<TFFInputSource> OpenDvdInput(const QString &Name, QString &FormatName, QString &Error)
{
    TDvdSourceParams P;
    if (!ParseDvdSource(Name, P)) {
        Error = QStringLiteral("Not a valid DVD source name: %1").arg(Name);
        return nullptr;
    }
    auto S = std::make_unique<TDvdInputSource>();
    Error = S->Reader.Open(P.Folder, P.Title, P.FromChapter, P.ToChapter);
    if (!Error.isEmpty())
        return nullptr;
    // Names the FFmpeg demuxer for MPEG program streams, the container of DVD video.
    FormatName = QStringLiteral("mpeg");
    return S;
}

} // namespace

QString MakeDvdSource(const QString &Folder, int32_t Title, int32_t FromChapter, int32_t ToChapter,
                      const TDVDParam &Param)
{
    // The %s of asprintf expects UTF-8, and the temporary byte array lives until the call ends.
    // The casts make the values fit %d.
    return QString::asprintf(DvdSourceString, Folder.toUtf8().constData(), Title, FromChapter, ToChapter,
                             int32_t(Param.AudioID), int32_t(Param.SubtitleID), int32_t(Param.AudioChannels),
                             Param.deinterlace ? -1 : 0);
}

bool ParseDvdSource(const QString &Source, TDvdSourceParams &Params)
{
    // Values of an earlier call must not survive, so the record is reset first. After a false
    // result it may be partly filled.
    Params = TDvdSourceParams();
    if (!Source.startsWith(Prefix, Qt::CaseInsensitive))
        return false;
    // The last bar is taken, so a folder may contain one itself: "opendvd:/a|b|Title=2" gives the
    // folder "/a|b". A missing bar gives -1 and is refused below.
    const int Bar = Source.lastIndexOf(QLatin1Char('|'));
    if (Bar < Prefix.size())
        return false;
    Params.Folder = Source.mid(Prefix.size(), Bar - Prefix.size());
    bool HaveTitle = false, HaveTo = false;
    for (const QString &Pair : Source.mid(Bar + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int Eq = Pair.indexOf(QLatin1Char('='));
        // Refuses a pair without "=" and one with an empty key.
        if (Eq <= 0)
            return false;
        const QString Key = Pair.left(Eq).trimmed();
        bool Ok = false;
        const int64_t V = Pair.mid(Eq + 1).trimmed().toLongLong(&Ok);
        // The range covers signed and unsigned 32-bit values together, since one check serves both
        // kinds of field: -1 for Deinterlace and 4294967295 for an id both pass.
        if (!Ok || V < INT32_MIN || V > UINT32_MAX)
            return false;
        // A key that matches none of these is ignored, though its value has already had to be a
        // number.
        if (Key == QLatin1String("Title")) {
            Params.Title = int32_t(V);
            HaveTitle = true;
        } else if (Key == QLatin1String("FromChapter")) {
            Params.FromChapter = int32_t(V);
        } else if (Key == QLatin1String("ToChapter")) {
            Params.ToChapter = int32_t(V);
            HaveTo = true;
        } else if (Key == QLatin1String("AudioID")) {
            Params.AudioID = uint32_t(V);
        } else if (Key == QLatin1String("SubtitleID")) {
            Params.SubtitleID = uint32_t(V);
        } else if (Key == QLatin1String("AudioChannels")) {
            Params.AudioChannels = int32_t(V);
        } else if (Key == QLatin1String("Deinterlace")) {
            Params.Deinterlace = V != 0;
        }
    }
    // A name without ToChapter gets an open end instead of the record's default of 1.
    if (!HaveTo)
        Params.ToChapter = INT32_MAX;
    return HaveTitle && !Params.Folder.isEmpty();
}

QString DvdSourceCaption(const QString &Source, const TDVDItem &Item)
{
    const int32_t F = NumberAfter(Source, QStringLiteral("FromChapter="));
    const int32_t T = NumberAfter(Source, QStringLiteral("ToChapter="));
    // The indexes count from 0 and the caption from 1, so FilmIndex 0 is shown as 1. A FilmIndex
    // of -1 marks a bonus title.
    QString R = Item.FilmIndex != -1
                    ? CAPTION_DVD_VIDEO + QLatin1Char(' ') + QString::number(Item.FilmIndex + 1)
                    : CAPTION_DVD_BONUS_VIDEO + QLatin1Char(' ') + QString::number(Item.BonusIndex + 1);
    // Equal ends mean a single chapter, which is added in brackets. In a title with one chapter
    // the range 1 to 1 is the whole title, so nothing is added.
    if (F == T && Item.Title.ChapterCount > 1)
        R += QStringLiteral(" (") + CAPTION_DVD_EPIZOD + QLatin1Char(' ') + QString::number(F) +
             QLatin1Char(')');
    return R;
}

int32_t DvdSourceAudioIndex(const QString &Source, const TDVDItem &Item)
{
    int S = 0, E = 0;
    if (!AudioIdSpan(Source, S, E))
        return 0;
    bool Ok = false;
    int32_t Id = Source.mid(S, E - S).toInt(&Ok);
    if (!Ok)
        Id = 0;
    // The count comes from the title record, whose audio array is read for at most eight entries.
    const int32_t Count = std::clamp<int32_t>(Item.Title.AudioCount, 0, 8);
    // With audio ids 128 and 129 in the title, a name holding AudioID=129 gives index 1.
    for (int32_t I = 0; I < Count; ++I)
        if (Item.Title.Audios[I].ID == uint32_t(Id))
            return I;
    return Id;
}

QString SetDvdSourceAudioID(const QString &Source, const TDVDItem &Item, int32_t Index)
{
    int S = 0, E = 0;
    // An index outside the audio entries would read past the record: the source stays as it is.
    if (!AudioIdSpan(Source, S, E) || Index < 0 || Index >= std::min<int32_t>(Item.Title.AudioCount, 8))
        return Source;
    // Only the digits of the id are exchanged: with the entry 129 chosen,
    // "AudioID=128,SubtitleID=0" becomes "AudioID=129,SubtitleID=0" and the rest of the name is
    // kept.
    return Source.left(S) + QString::number(Item.Title.Audios[Index].ID) + Source.mid(E);
}

void CopyDVDItem(const TDVDItem &Source, TDVDItem &Dest)
{
    Dest = Source;
}

QString DvdStreamTypeName(int32_t Type)
{
    static const char *const Names[] = {"dtMPEG1", "dtMPEG2", "dtMPA", "dtAC3",
                                        "dtDTS",   "dtLPCM",  "dtSUB", "dtUnknown"};
    // Types count from 1 and the table from 0, so type 4 reads entry 3, "dtAC3".
    return Type >= 1 && Type <= 8 ? QString::fromLatin1(Names[Type - 1]) : QString();
}

bool LoadDVDPlugIn(const QString &)
{
    // Binding happens once. The folder argument is unused because the entries are functions linked
    // into the program.
    if (PlugInLoaded)
        return true;
    EnumTitleEntry = DVDEnumTitle;
    GetTitleEntry = DVDGetTitle;
    SetParamEntry = DVDSetParam;
    GetLibVersionEntry = DVDGetLibVersion;
    PlugInLoaded = true;
    return true;
}

bool DVDPlugInLoaded()
{
    return PlugInLoaded;
}

int32_t DVDEnumTitles(const QString &Path)
{
    if (!EnumTitleEntry)
        throw Exception(QStringLiteral("DVD plug-in library is not loaded."));
    // The plug-in takes an 8-bit path, so the name is put into the encoding of the file system;
    // the temporary lasts through the call.
    return EnumTitleEntry(QFile::encodeName(Path).constData());
}

bool DVDGetTitleInfo(uint32_t Index, TDVDTitle &Title)
{
    if (!GetTitleEntry)
        throw Exception(QStringLiteral("DVD plug-in library is not loaded."));
    // Clears what the caller's record held before, so data of another title cannot show through.
    Title = TDVDTitle();
    return GetTitleEntry(Index, &Title) != 0;
}

int32_t ListOpticalDrives(QStringList *List)
{
    const QStringList Drives = OpticalDriveDevices();
    // Appends to the list without clearing it; a caller who wants just the current drives empties
    // it first.
    if (List)
        *List += Drives;
    return int32_t(Drives.size());
}

int32_t FindDriveByVolumeLabel(int32_t Kind, const QString &Name)
{
    // For a folder the 0 only means "found" and is no index into OpticalDriveList.
    if (Kind != 0)
        return !Name.isEmpty() && QFileInfo(Name).isDir() ? 0 : -1;
    // The shared list is rebuilt on each search for a disc, so the returned index fits the list as
    // this call leaves it and may not fit an older copy.
    OpticalDriveList.clear();
    ListOpticalDrives(&OpticalDriveList);
    for (int32_t I = 0; I < OpticalDriveList.size(); ++I) {
        QString Label;
        // A drive whose label can be read is compared by label alone; the device name counts only
        // when reading fails. The label is trimmed but Name is not, so Name must come without
        // outer spaces.
        if (ReadDvdVolumeLabel(OpticalDriveList[I], Label) ? Label.trimmed() == Name
                                                           : OpticalDriveList[I] == Name)
            return I;
    }
    return -1;
}

void RegisterDvdSourceOpener()
{
    static std::once_flag Once;
    // Repeated or concurrent calls register the opener once.
    std::call_once(Once, [] { RegisterFFSourceOpener(Prefix, OpenDvdInput); });
}

// ---- TDVDRipper

namespace
{

// Does not return null: a missing or unreadable file gives an empty bitmap, which GetPreview can
// hand out like any other.
std::unique_ptr<TBitmap32> LoadPicture(const QString &FileName)
{
    auto B = std::make_unique<TBitmap32>();
    try {
        if (QFileInfo::exists(FileName))
            B->LoadFromFile(FileName);
    } catch (...) {
        LogSwallowedException("TDVDRipper.LoadPicture", FileName);
        // Replaces a bitmap that the failed load may have left half filled.
        B = std::make_unique<TBitmap32>();
    }
    return B;
}

} // namespace

// File names are appended directly to ProgramFolder, so it must be set, with its trailing
// separator, before the ripper is made.
TDVDRipper::TDVDRipper()
    : FBlankTitle(LoadPicture(ProgramFolder + QStringLiteral("Data/Title.png"))),
      FBlankChapter(LoadPicture(ProgramFolder + QStringLiteral("Data/Chapter.png")))
{
}

TDVDRipper::~TDVDRipper()
{
    ClearPreviews();
}

void TDVDRipper::ClearPreviews()
{
    // The records hold raw owning pointers, which clearing the vector would not free. Deleting the
    // null of a preview that was not set does nothing.
    for (TDVDItemPreview &P : FDVDPreviews) {
        delete P.MainPreview;
        for (TBitmap32 *C : P.ChaptersPreview)
            delete C;
    }
    FDVDPreviews.clear();
}

void TDVDRipper::LoadDLLs()
{
    if (!DVDPlugInLoaded())
        LoadDVDPlugIn(ProgramFolder + QStringLiteral("LibAV"));
}

QString TDVDRipper::OpenDVDFolder(const QString &Folder)
{
    // Has to come before the previews are assigned anew below, or the old bitmaps would be lost
    // without being freed.
    ClearPreviews();
    QString Result;
    try {
        LoadDLLs();
        const int32_t N = std::max(DVDEnumTitles(Folder), 0);
        FDVDItems.assign(size_t(N), TDVDItem());
        FDVDPreviews.assign(size_t(N), TDVDItemPreview());
        if (N > 0) {
            FDVDFolder = Folder;
            int32_t Films = 0, Bonuses = 0;
            for (int32_t I = 0; I < N; ++I) {
                TDVDItem &It = FDVDItems[size_t(I)];
                // A title that cannot be read keeps its slot with default values, so list
                // positions still match title numbers. It is not enabled and has no chapters, so
                // GetFileNames skips it.
                if (!DVDGetTitleInfo(uint32_t(I), It.Title))
                    continue;
                const int32_t Chapters = std::clamp<int32_t>(It.Title.ChapterCount, 0, 100);
                // Counts from 0 here, while source names count titles from 1; GetFileNames adds
                // the one from the list position.
                It.Param.Title = uint32_t(I);
                It.Param.FromChapter = 1;
                It.Param.ToChapter = uint32_t(It.Title.ChapterCount);
                It.Param.AudioID = It.Title.AudioCount > 0 ? It.Title.Audios[0].ID : 0;
                It.Param.SubtitleID = 0;
                It.Param.AudioChannels = 2;
                It.Param.deinterlace = -1;
                It.EncodingChapters.assign(size_t(Chapters), false);
                // Exactly 600 seconds is still a bonus. The two counters run apart: titles of
                // 5400, 300 and 6000 seconds become film 0, bonus 0 and film 1.
                It.Enabled = It.Title.Length > 600.0;
                if (It.Enabled)
                    It.FilmIndex = Films++;
                else
                    It.BonusIndex = Bonuses++;
                FDVDPreviews[size_t(I)].ChaptersPreview.assign(size_t(Chapters), nullptr);
            }
        } else {
            FDVDItems.clear();
            Result = MSG_ERR_DVD_NOT_FIND;
        }
    } catch (...) {
        LogSwallowedException("TDVDRipper.OpenDVDFolder", Folder);
        Result.clear();
    }
    if (FDVDItems.empty() && Result.isEmpty())
        Result = MSG_NONE_NEW_VERSION;
    return Result;
}

void TDVDRipper::GetFileNames(TStrings &Strings, TDVDItems &Items)
{
    // Both lists are filled in step, so string n always belongs to item n; any change here has to
    // add to both.
    Strings.Clear();
    Items.clear();
    if (FDVDFolder.isEmpty() || !QFileInfo::exists(FDVDFolder))
        return;
    for (size_t I = 0; I < FDVDItems.size(); ++I) {
        const TDVDItem &It = FDVDItems[I];
        if (!It.Enabled)
            continue;
        Strings.Add(MakeDvdSource(FDVDFolder, int32_t(I) + 1, int32_t(It.Param.FromChapter),
                                  int32_t(It.Param.ToChapter), It.Param));
        Items.push_back(It);
    }
    // Single chapters follow after the whole titles. An enabled title with chosen chapters
    // therefore appears in both parts.
    for (size_t I = 0; I < FDVDItems.size(); ++I) {
        const TDVDItem &It = FDVDItems[I];
        for (size_t J = 0; J < It.EncodingChapters.size(); ++J) {
            if (!It.EncodingChapters[J])
                continue;
            // The flag at index 2 stands for chapter 3 and gives FromChapter=3,ToChapter=3, the
            // equal pair by which DvdSourceCaption knows a single chapter.
            Strings.Add(MakeDvdSource(FDVDFolder, int32_t(I) + 1, int32_t(J) + 1, int32_t(J) + 1, It.Param));
            Items.push_back(It);
        }
    }
}

// Takes indexes from 0 and writes numbers from 1: title 0 with chapter 2 gives
// Title=1,FromChapter=3,ToChapter=3. Chapter -1 names the whole title.
QString TDVDRipper::GetDVDParams(int32_t TitleIndex, int32_t ChapterIndex)
{
    if (TitleIndex < 0 || size_t(TitleIndex) >= FDVDItems.size())
        return QString();
    const TDVDItem &It = FDVDItems[size_t(TitleIndex)];
    if (ChapterIndex == -1)
        return MakeDvdSource(FDVDFolder, TitleIndex + 1, 1, It.Title.ChapterCount, It.Param);
    return MakeDvdSource(FDVDFolder, TitleIndex + 1, ChapterIndex + 1, ChapterIndex + 1, It.Param);
}

void TDVDRipper::SetPreview(TBitmap32 *Bitmap, int32_t Title, int32_t Chapter)
{
    if (!Bitmap || Title < 0 || size_t(Title) >= FDVDPreviews.size())
        return;
    TDVDItemPreview &P = FDVDPreviews[size_t(Title)];
    // Points at the pointer inside the record, so the main picture and a chapter picture share the
    // code that creates and fills them.
    TBitmap32 **Slot = nullptr;
    if (Chapter == -1)
        Slot = &P.MainPreview;
    else if (Chapter >= 0 && size_t(Chapter) < P.ChaptersPreview.size())
        Slot = &P.ChaptersPreview[size_t(Chapter)];
    else
        return; // a chapter the title does not have
    // Resizes the caller's own bitmap, which stays changed after the call. The ripper keeps a
    // copy, and Bitmap remains the caller's to free.
    ResizeBitmap32(Bitmap, 80, 80, true);
    if (!*Slot)
        *Slot = new TBitmap32();
    (*Slot)->Assign(*Bitmap);
}

// The returned picture belongs to the ripper: it must not be deleted, and a preview pointer is no
// longer valid once OpenDVDFolder runs again.
TBitmap32 *TDVDRipper::GetPreview(int32_t Title, int32_t Chapter)
{
    if (Title < 0 || size_t(Title) >= FDVDPreviews.size())
        return nullptr;
    TDVDItemPreview &P = FDVDPreviews[size_t(Title)];
    // Any chapter outside the title, not just -1, gives the main picture, or the blank title
    // picture when none was set.
    if (Chapter < 0 || size_t(Chapter) >= P.ChaptersPreview.size())
        return P.MainPreview ? P.MainPreview : FBlankTitle.get();
    TBitmap32 *C = P.ChaptersPreview[size_t(Chapter)];
    return C ? C : FBlankChapter.get();
}

void DvdSourcesInitialization()
{
    RegisterDvdSourceOpener();
    // A second call keeps the existing ripper along with its opened folder and previews.
    if (!DVDRipper)
        DVDRipper = new TDVDRipper();
}

void DvdSourcesFinalization()
{
    delete DVDRipper;
    // Cleared so that a later initialization makes a new ripper. The opener stays registered, as
    // nothing here takes it back.
    DVDRipper = nullptr;
    OpticalDriveList.clear();
}
