#pragma once
// The music library's catalogue: the tracks of "Tracks.dat" (one quoted line each) and the seven
// category dictionaries that give every category value a text in the user's language. Files only;
// every read and write swallows its failure and leaves what it could read.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TStrings;

class TLibraryCategory
{
public:
    explicit TLibraryCategory(const QString &Tag) : FTag(Tag) {}
    QString Tag() const { return FTag; }
    void Clear();
    // The section named Language, else "english"; keys in file order, lower-cased.
    void LoadFromFile(const QString &FileName, const QString &Language);
    void FillToItems(TStrings *Strings) const;
    int32_t IndexOf(const QString &Value) const;
    int32_t Count() const { return int32_t(FValues.size()); }
    QString GetValue(int32_t Index) const;
    QString GetGUIValue(int32_t Index) const;
    QString GetGUIValue(const QString &Value) const;
    // The keys whose text holds Str, ignoring case.
    QStringList SearchValues(const QString &Str) const;

private:
    QString FTag;
    QStringList FValues;
    QStringList FGUIValues;
};

class TLibraryTrack
{
public:
    QString FileName;
    QString Author;
    QString Title;
    int64_t Duration = 0; // milliseconds
    // Not stored: the first genre key, its text once the library has loaded it.
    QString Genre;
    QString Keywords;
    QString Categories; // tag=value;tag=value
    QString Cover;
    uint8_t Rating = 0;
    bool IsFromSite = true;
    bool IsFavorites = false;
    bool IsUserTrack = false;

    void Clear();
    void Assign(const TLibraryTrack *LibraryTrack);
    // A line that is not 11 quoted fields leaves the track empty.
    void LoadFromString(const QString &Str);
    QString SaveToString() const;
    bool IsEmpty() const { return FileName.isEmpty() && Duration < 1; }
    void SetCategoryValue(const QString &Category, const QString &Value);
    void SetCategoryValues(const QString &Category, const QStringList &Values);
    QStringList GetCategoryValues(const QString &Category) const;
    // The name of the track's local file: MD5 of file name, author and title, and the extension.
    QString GetHashFileName() const;
    QString GetTitleStr() const;
};

using TDynArrayOfLibraryTracks = std::vector<TLibraryTrack *>;

class TQorvMusicLibrary
{
public:
    TQorvMusicLibrary();
    ~TQorvMusicLibrary();
    TQorvMusicLibrary(const TQorvMusicLibrary &) = delete;
    TQorvMusicLibrary &operator=(const TQorvMusicLibrary &) = delete;

    void Clear();
    int32_t Count() const { return int32_t(FTracks.size()); }
    TLibraryTrack *GetTrack(int32_t Index) const;
    // The library owns the track; -1 for null.
    int32_t AddTrack(TLibraryTrack *Track);
    bool DelTrack(int32_t Index);
    bool DelTrack(const TLibraryTrack *Track);
    bool MoveTrack(int32_t OldIndex, int32_t NewIndex);

    // Folders end with "/".
    bool CreateFolders(const QString &Folder);
    void LoadFromFolder(const QString &Folder, const QString &Language, bool EditorMode);
    // Replaces "Tracks.dat" in one step; false (the old file untouched) when it cannot be written.
    bool SaveToFolder(const QString &Folder);

    int32_t CheckCoverFileName(const QString &FileName) const;
    // A null Category or an empty Value: every track.
    TDynArrayOfLibraryTracks SearchTracks(const TLibraryCategory *Category, const QString &Value) const;
    TDynArrayOfLibraryTracks SearchTracks(const QString &Str) const;
    TDynArrayOfLibraryTracks SearchFavoritesTracks() const;
    TDynArrayOfLibraryTracks SearchUserTracks() const;
    TDynArrayOfLibraryTracks SearchUserRating(const QString &Value) const;
    void SetFavoritesTracks(const TDynArrayOfLibraryTracks &ATracks);
    void SetUserTracks(const TDynArrayOfLibraryTracks &ATracks);

    const TLibraryCategory *CategoryMoods() const { return &FCategoryMoods; }
    const TLibraryCategory *CategoryGenres() const { return &FCategoryGenres; }
    const TLibraryCategory *CategoryCategories() const { return &FCategoryCategories; }
    const TLibraryCategory *CategoryTempo() const { return &FCategoryTempo; }
    const TLibraryCategory *CategoryVocal() const { return &FCategoryVocal; }
    const TLibraryCategory *CategoryTimes() const { return &FCategoryTimes; }
    const TLibraryCategory *CategoryRating() const { return &FCategoryRating; }

private:
    std::vector<std::unique_ptr<TLibraryTrack>> FTracks;
    TLibraryCategory FCategoryMoods{QStringLiteral("mood")};
    TLibraryCategory FCategoryGenres{QStringLiteral("genre")};
    TLibraryCategory FCategoryCategories{QStringLiteral("category")};
    TLibraryCategory FCategoryTempo{QStringLiteral("tempo")};
    TLibraryCategory FCategoryVocal{QStringLiteral("vocal")};
    TLibraryCategory FCategoryTimes{QStringLiteral("time")};
    TLibraryCategory FCategoryRating{QStringLiteral("rating")};
};

// Entries of the window's category list, "index/caption\count".
int32_t GetEntryIndex(const QString &Entry);
QString GetEntryCaption(const QString &Entry);
int32_t GetEntryCount(const QString &Entry);
