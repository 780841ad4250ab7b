/*
 * Reads, searches, edits and writes a music catalogue kept as a folder of text files. Loading
 * fills the category lists first and then the tracks, whose genre captions are looked up in those
 * lists. A track carries its categories as one "tag=value;tag=value" string, and searches look for
 * such pairs inside it. The library owns its tracks; searches hand out bare pointers that end with
 * the track's removal, a Clear or a reload. Saving writes the track list but not the category
 * files.
 */
#include "src/audio/QorvMusicLibrary.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace
{

// The number of fields SaveToString writes; a line with fewer is rejected, and extra ones are
// ignored.
constexpr int FieldCount = 11;
const QString Separator = QStringLiteral("\",\"");

// A catalogue names files inside its own folders: nothing with a folder part or a way up.
bool IsPlainName(const QString &Name)
{
    // An empty name passes, so a track without a cover is not affected; callers that need a name
    // test for that themselves.
    return !Name.contains(u'/') && !Name.contains(u'\\') && Name != QStringLiteral(".") &&
           Name != QStringLiteral("..");
}

// Accepts true and false in either case, or a whole number where nonzero is true; other text gives
// the caller's Invalid value.
bool ReadBool(const QString &Text, bool Invalid)
{
    const QString T = Text.trimmed();
    if (T.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (T.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool Ok = false;
    const qlonglong N = T.toLongLong(&Ok);
    return Ok ? N != 0 : Invalid;
}

QString BoolText(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

int32_t LeadingInt(const QString &Text)
{
    // The whole trimmed text must be a number: " 12 " gives 12, while "12a" or an empty text gives
    // -1.
    bool Ok = false;
    const int32_t N = Text.trimmed().toInt(&Ok);
    return Ok ? N : -1;
}

} // namespace

// ---- TLibraryCategory

void TLibraryCategory::Clear()
{
    FValues.clear();
    FGUIValues.clear();
}

// FValues and FGUIValues are filled in step, so one index serves both: the lower-cased key that
// tracks refer to, and the caption shown for it. A missing file leaves both empty.
void TLibraryCategory::LoadFromFile(const QString &FileName, const QString &Language)
{
    Clear();
    if (!QFileInfo(FileName).isFile())
        return;
    try {
        TMemIniFile Ini(FileName);
        // A language without a section of its own falls back to the English captions; the keys
        // then come from that section too.
        const QString Section = Ini.SectionExists(Language) ? Language : QStringLiteral("english");
        TStringList Keys;
        Ini.ReadSection(Section, &Keys);
        for (int32_t k = 0; k < Keys.Count(); ++k) {
            FValues << Keys[k].toLower();
            FGUIValues << Ini.ReadString(Section, Keys[k], QString());
        }
    } catch (...) {
        LogSwallowedException("TLibraryCategory.LoadFromFile");
    }
}

void TLibraryCategory::FillToItems(TStrings *Strings) const
{
    if (!Strings)
        return;
    Strings->Clear();
    for (const QString &Text : FGUIValues)
        Strings->Add(Text);
}

int32_t TLibraryCategory::IndexOf(const QString &Value) const
{
    // Keys were lower-cased on loading, so the lookup ignores case. The -1 for an unknown value
    // can go straight to GetGUIValue, which answers it with an empty string.
    return Value.isEmpty() ? -1 : int32_t(FValues.indexOf(Value.toLower()));
}

QString TLibraryCategory::GetValue(int32_t Index) const
{
    return Index >= 0 && Index < FValues.size() ? FValues[Index] : QString();
}

QString TLibraryCategory::GetGUIValue(int32_t Index) const
{
    return Index >= 0 && Index < FGUIValues.size() ? FGUIValues[Index] : QString();
}

QString TLibraryCategory::GetGUIValue(const QString &Value) const
{
    return GetGUIValue(IndexOf(Value));
}

// Matches the captions the user sees but returns the internal keys, since those are what a track's
// Categories hold.
QStringList TLibraryCategory::SearchValues(const QString &Str) const
{
    QStringList R;
    if (Str.isEmpty())
        return R;
    for (int32_t k = 0; k < FValues.size(); ++k)
        if (FGUIValues[k].contains(Str, Qt::CaseInsensitive))
            R << FValues[k];
    return R;
}

// ---- TLibraryTrack

void TLibraryTrack::Clear()
{
    *this = TLibraryTrack();
}

void TLibraryTrack::Assign(const TLibraryTrack *LibraryTrack)
{
    // Clearing comes before the source is read, so the source must be another object. The copy
    // passes through the text form, so Genre is derived again from Categories and is the raw
    // value, not the caption LoadFromFolder puts there.
    Clear();
    if (LibraryTrack)
        LoadFromString(LibraryTrack->SaveToString());
}

void TLibraryTrack::LoadFromString(const QString &Str)
{
    // A malformed line leaves the track cleared, which lets LoadFromFolder drop it through
    // IsEmpty.
    Clear();
    if (Str.size() < 2 || !Str.startsWith(u'"') || !Str.endsWith(u'"'))
        return;
    // Only the outermost quotes are cut off, then the text is split at quote-comma-quote:
    // "a.mp3","","Sun" becomes a.mp3, an empty author and Sun. Empty fields keep their place, so
    // the positions below hold.
    const QStringList F = Str.mid(1, Str.size() - 2).split(Separator);
    if (F.size() < FieldCount)
        return;
    FileName = F[0];
    Author = F[1];
    Title = F[2];
    bool Ok = false;
    Duration = F[3].trimmed().toLongLong(&Ok);
    if (!Ok)
        Duration = 0;
    Keywords = F[4];
    Categories = F[5];
    Cover = F[6];
    const int32_t R = F[7].trimmed().toInt(&Ok);
    Rating = Ok ? uint8_t(R) : 0;
    // An unreadable flag counts as from the site, but not as a favourite or a user track.
    IsFromSite = ReadBool(F[8], true);
    IsFavorites = ReadBool(F[9], false);
    IsUserTrack = ReadBool(F[10], false);
    // Genre is not a stored field: it is the first genre value in Categories, so Categories has to
    // be set by now.
    const QStringList Genres = GetCategoryValues(QStringLiteral("genre"));
    Genre = Genres.isEmpty() ? QString() : Genres.first();
}

QString TLibraryTrack::SaveToString() const
{
    // The order must match the indexes in LoadFromString; a field added here also needs FieldCount
    // raised, and older lines would then be rejected as too short.
    const QStringList F{FileName,
                        Author,
                        Title,
                        QString::number(Duration),
                        Keywords,
                        Categories,
                        Cover,
                        QString::number(Rating),
                        BoolText(IsFromSite),
                        BoolText(IsFavorites),
                        BoolText(IsUserTrack)};
    return u'"' + F.join(Separator) + u'"';
}

void TLibraryTrack::SetCategoryValue(const QString &Category, const QString &Value)
{
    SetCategoryValues(Category, {Value});
}

// Drops the category's old entries and appends the new ones at the end: "genre=rock;mood=calm"
// given genre values pop and jazz becomes "mood=calm;genre=pop;genre=jazz". An empty list just
// removes the category.
void TLibraryTrack::SetCategoryValues(const QString &Category, const QStringList &Values)
{
    QStringList Parts;
    for (const QString &P : Categories.split(u';', Qt::SkipEmptyParts))
        if (!P.startsWith(Category))
            Parts << P;
    for (const QString &V : Values)
        Parts << Category + u'=' + V;
    Categories = Parts.join(u';');
}

QStringList TLibraryTrack::GetCategoryValues(const QString &Category) const
{
    QStringList R;
    for (const QString &P : Categories.split(u';', Qt::SkipEmptyParts))
        if (P.startsWith(Category))
            R << P.mid(Category.size() + 1);
    return R;
}

QString TLibraryTrack::GetHashFileName() const
{
    // The digest is taken over file name, author and title, so changing this text or its
    // separators changes the names of files already stored under it. UTF-16 units outside ASCII
    // enter as "?". For "song.mp3" the result is 32 hex digits followed by ".mp3".
    const QString Text = FileName + QStringLiteral("||") + Author + QStringLiteral("||") + Title;
    QByteArray Ascii;
    Ascii.reserve(Text.size());
    for (const QChar C : Text)
        Ascii += C.unicode() < 128 ? char(C.unicode()) : '?';
    const QString Suffix = QFileInfo(FileName).suffix();
    return QString::fromLatin1(QCryptographicHash::hash(Ascii, QCryptographicHash::Md5).toHex()) +
           (Suffix.isEmpty() ? QString() : u'.' + Suffix);
}

QString TLibraryTrack::GetTitleStr() const
{
    // An author without a title is not shown; the file name without its last extension stands in.
    if (!Author.isEmpty() && !Title.isEmpty())
        return Author + QStringLiteral(" - ") + Title;
    if (!Title.isEmpty())
        return Title;
    return QFileInfo(FileName).completeBaseName();
}

// ---- TQorvMusicLibrary

TQorvMusicLibrary::TQorvMusicLibrary() = default;

TQorvMusicLibrary::~TQorvMusicLibrary() = default;

void TQorvMusicLibrary::Clear()
{
    FTracks.clear();
    for (TLibraryCategory *C : {&FCategoryMoods, &FCategoryGenres, &FCategoryCategories, &FCategoryTempo,
                                &FCategoryVocal, &FCategoryTimes, &FCategoryRating})
        C->Clear();
}

TLibraryTrack *TQorvMusicLibrary::GetTrack(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FTracks[size_t(Index)].get() : nullptr;
}

int32_t TQorvMusicLibrary::AddTrack(TLibraryTrack *Track)
{
    if (!Track)
        return -1;
    // The library takes ownership, so the track must come from new and must not be deleted or
    // added again by the caller.
    FTracks.emplace_back(Track);
    return Count() - 1;
}

bool TQorvMusicLibrary::DelTrack(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        return false;
    // Destroys the track and moves the later ones down by one, so indexes and pointers held
    // elsewhere need refreshing.
    FTracks.erase(FTracks.begin() + Index);
    return true;
}

bool TQorvMusicLibrary::DelTrack(const TLibraryTrack *Track)
{
    // Compares addresses, not contents: a copy of a track is not found.
    for (int32_t k = 0; k < Count(); ++k)
        if (FTracks[size_t(k)].get() == Track)
            return DelTrack(k);
    return false;
}

bool TQorvMusicLibrary::MoveTrack(int32_t OldIndex, int32_t NewIndex)
{
    if (OldIndex == NewIndex || OldIndex < 0 || NewIndex < 0 || OldIndex >= Count() || NewIndex >= Count())
        return false;
    // NewIndex is the position after the move: taking A from 0 to 2 in A, B, C gives B, C, A.
    // After the erase, the largest allowed NewIndex equals the size, which insert accepts as the
    // end.
    auto Moved = std::move(FTracks[size_t(OldIndex)]);
    FTracks.erase(FTracks.begin() + OldIndex);
    FTracks.insert(FTracks.begin() + NewIndex, std::move(Moved));
    return true;
}

bool TQorvMusicLibrary::CreateFolders(const QString &Folder)
{
    try {
        // The folder itself must exist already; just its two subfolders are made. Folder must end
        // with a separator, since names are appended to it directly.
        QDir D(Folder);
        if (Folder.isEmpty() || !D.exists())
            return false;
        D.mkpath(QStringLiteral("Audio"));
        D.mkpath(QStringLiteral("Cover"));
        // The outcome is judged by what is on disk, so folders that were there before count as
        // success.
        return QFileInfo(Folder + QStringLiteral("Audio")).isDir() &&
               QFileInfo(Folder + QStringLiteral("Cover")).isDir();
    } catch (...) {
        LogSwallowedException("TQorvMusicLibrary.CreateFolders");
        return false;
    }
}

void TQorvMusicLibrary::LoadFromFolder(const QString &Folder, const QString &Language, bool EditorMode)
{
    Clear();
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return;
    const std::pair<TLibraryCategory *, const char *> Files[] = {
        {&FCategoryMoods, "Moods.dat"},           {&FCategoryGenres, "Genres.dat"},
        {&FCategoryCategories, "Categories.dat"}, {&FCategoryTempo, "Tempo.dat"},
        {&FCategoryVocal, "Vocal.dat"},           {&FCategoryTimes, "Times.dat"},
        {&FCategoryRating, "Ratings.dat"}};
    // The categories come before the tracks because the genre captions below are looked up in
    // them.
    for (const auto &[Category, Name] : Files)
        Category->LoadFromFile(Folder + QLatin1String(Name), Language);
    try {
        TStringList Lines;
        Lines.LoadFromFile(Folder + QStringLiteral("Tracks.dat"));
        for (int32_t k = 0; k < Lines.Count(); ++k) {
            auto T = std::make_unique<TLibraryTrack>();
            T->LoadFromString(Lines[k]);
            if (!T->Genre.isEmpty())
                T->Genre = FCategoryGenres.GetGUIValue(T->Genre).replace(u'&', QStringLiteral("&&"));
            if (T->IsEmpty() || !IsPlainName(T->FileName))
                continue;
            // A cover name with a folder part costs the track its cover, not its place in the
            // list.
            if (!IsPlainName(T->Cover))
                T->Cover.clear();
            // The editor lists just the tracks whose audio file is present; otherwise a track may
            // still lack its file.
            if (EditorMode && !QFileInfo(Folder + QStringLiteral("Audio/") + T->FileName).isFile())
                continue;
            FTracks.push_back(std::move(T));
        }
    } catch (...) {
        // Tracks read before the exception stay in the list.
        LogSwallowedException("TQorvMusicLibrary.LoadFromFolder", Folder);
    }
}

bool TQorvMusicLibrary::SaveToFolder(const QString &Folder)
{
    if (!CreateFolders(Folder))
        return false;
    try {
        QStringList Lines;
        for (const auto &T : FTracks)
            Lines << T->SaveToString() + QStringLiteral("\r\n");
        // QSaveFile writes to a temporary file and replaces the catalogue on commit, so a failed
        // open or write leaves the old one whole.
        QSaveFile F(Folder + QStringLiteral("Tracks.dat"));
        return F.open(QIODevice::WriteOnly) &&
               F.write(EncodingPreamble(TEncoding::Unicode) +
                       EncodeText(Lines.join(QString()), TEncoding::Unicode)) >= 0 &&
               F.commit();
    } catch (...) {
        LogSwallowedException("TQorvMusicLibrary.SaveToFolder", Folder);
        return false;
    }
}

int32_t TQorvMusicLibrary::CheckCoverFileName(const QString &FileName) const
{
    // Backslashes are turned first so that a Windows path also yields its last part:
    // "C:\Art\Sun.JPG" is looked up as "sun.jpg".
    const QString Name = QFileInfo(QString(FileName).replace(u'\\', u'/')).fileName().toLower();
    for (int32_t k = 0; k < Count(); ++k)
        if (FTracks[size_t(k)]->Cover == Name)
            return k;
    return -1;
}

TDynArrayOfLibraryTracks TQorvMusicLibrary::SearchTracks(const TLibraryCategory *Category,
                                                         const QString &Value) const
{
    TDynArrayOfLibraryTracks R;
    // A null category or an empty value means no filter, and the whole list is returned.
    const QString Key = Category ? Category->Tag() + u'=' + Value : QString();
    for (const auto &T : FTracks)
        if (!Category || Value.isEmpty() || T->Categories.contains(Key))
            R.push_back(T.get());
    return R;
}

TDynArrayOfLibraryTracks TQorvMusicLibrary::SearchTracks(const QString &Str) const
{
    TDynArrayOfLibraryTracks R;
    if (Str.isEmpty())
        return R;
    // The text is first turned into category pairs through the captions: if "rock" is found in the
    // caption of key "hard", tracks holding that category's tag with "=hard" match too. Ratings
    // are left out of this search.
    QStringList Keys;
    for (const TLibraryCategory *C : {&FCategoryMoods, &FCategoryGenres, &FCategoryCategories,
                                      &FCategoryTempo, &FCategoryVocal, &FCategoryTimes})
        for (const QString &V : C->SearchValues(Str))
            Keys << C->Tag() + u'=' + V;
    const QString Low = Str.toLower();
    for (const auto &T : FTracks) {
        bool Match = T->Title.toLower().contains(Low) || T->Author.toLower().contains(Low) ||
                     T->Keywords.toLower().contains(Low);
        for (int32_t k = 0; !Match && k < Keys.size(); ++k)
            Match = T->Categories.contains(Keys[k]);
        if (Match)
            R.push_back(T.get());
    }
    return R;
}

TDynArrayOfLibraryTracks TQorvMusicLibrary::SearchFavoritesTracks() const
{
    TDynArrayOfLibraryTracks R;
    for (const auto &T : FTracks)
        if (T->IsFavorites)
            R.push_back(T.get());
    return R;
}

TDynArrayOfLibraryTracks TQorvMusicLibrary::SearchUserTracks() const
{
    TDynArrayOfLibraryTracks R;
    for (const auto &T : FTracks)
        if (T->IsUserTrack)
            R.push_back(T.get());
    return R;
}

TDynArrayOfLibraryTracks TQorvMusicLibrary::SearchUserRating(const QString &Value) const
{
    bool Ok = false;
    int32_t Wanted = Value.trimmed().toInt(&Ok);
    // Text that is not a number asks for rating 0, which is also what a track with an unreadable
    // rating gets.
    if (!Ok)
        Wanted = 0;
    TDynArrayOfLibraryTracks R;
    for (const auto &T : FTracks)
        if (T->Rating == Wanted)
            R.push_back(T.get());
    return R;
}

void TQorvMusicLibrary::SetFavoritesTracks(const TDynArrayOfLibraryTracks &ATracks)
{
    for (const TLibraryTrack *A : ATracks) {
        if (!A)
            continue;
        // Tracks are matched by exact file name and the first match alone is marked. Marks already
        // set are not cleared, and names not in the list are skipped.
        for (const auto &T : FTracks)
            if (T->FileName == A->FileName) {
                T->IsFavorites = true;
                break;
            }
    }
}

void TQorvMusicLibrary::SetUserTracks(const TDynArrayOfLibraryTracks &ATracks)
{
    for (const TLibraryTrack *A : ATracks) {
        if (!A)
            continue;
        // Makes a new track, so the caller keeps its own. Keywords, categories, cover, rating and
        // the favourite mark are not carried over, and a track already in the list is added again.
        auto T = std::make_unique<TLibraryTrack>();
        T->FileName = A->FileName;
        T->Author = A->Author;
        T->Title = A->Title;
        T->Duration = A->Duration;
        T->IsFromSite = false;
        T->IsUserTrack = true;
        FTracks.push_back(std::move(T));
    }
}

// ---- entries

int32_t GetEntryIndex(const QString &Entry)
{
    // An entry reads index, slash, caption, backslash, count: "3/Rock\12" gives 3, "Rock" and 12
    // from the three functions here.
    const qsizetype Slash = Entry.indexOf(u'/');
    return Slash < 0 ? -1 : LeadingInt(Entry.left(Slash));
}

QString GetEntryCaption(const QString &Entry)
{
    const qsizetype Slash = Entry.indexOf(u'/');
    const qsizetype Back = Entry.indexOf(u'\\');
    // Without a slash From is 0, so the caption starts at the beginning. A backslash ahead of the
    // slash would give a negative length, which mid takes as "to the end"; the clamp makes it an
    // empty caption.
    const qsizetype From = Slash + 1;
    return Back < 0 ? Entry.mid(From) : Entry.mid(From, std::max<qsizetype>(0, Back - From));
}

int32_t GetEntryCount(const QString &Entry)
{
    const qsizetype Back = Entry.indexOf(u'\\');
    return Back < 0 ? -1 : LeadingInt(Entry.mid(Back + 1));
}
