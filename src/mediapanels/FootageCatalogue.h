#pragma once
// The stock footage catalogue without a window: the category names (one INI section per UI
// language), which thumbnails each category lists, the add-on packs, and how a thumbnail key
// resolves to its picture and its downloaded clip.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class TActionsNewFootages;

// The extension of a downloaded footage clip, kept beside its thumbnail.
inline constexpr const char *kFootageClipExtension = ".plvcvdt";

// One section of a language-names file: keys whose trimmed text is not empty, in file order, and
// their values as written.
struct TLanguageSection {
    QStringList Keys;
    QStringList Values;
};

// Reads the language-names files of one load. A file without a section for the language is read
// in "english", and so is every file after it in the same load.
class TLanguageNamesPass
{
public:
    explicit TLanguageNamesPass(const QString &Language) : FLanguage(Language.toLower()) {}

    // Nothing for a missing file.
    TLanguageSection Read(const QString &FileName);
    const QString &Language() const { return FLanguage; }

private:
    QString FLanguage;
};

// The subfolders of Folder in name order; none for a missing folder.
QStringList ListPackFolders(const QString &Folder);

struct TFootageCatalogue {
    // Category list rows: built-in ones first, then "ADDITIONS/<key>" per pack category.
    QStringList Categories;
    int32_t InternalCount = 0;
    // "ADDITIONS/<key>=<caption>" per pack category with a caption.
    QStringList AssociateNames;
    // Per row, its entries in catalogue order: lower-cased file names for built-in rows, paths
    // relative to "Templates/FOOTAGES/" for pack rows.
    std::vector<QStringList> Lists;
    // Footage names (no extension) sorted after every other.
    QStringList EndList;
    // The packs' category icons, one per pack that has one, in pack order.
    QStringList PackIcons;

    // Loads everything from ProgramFolder's "Templates/FOOTAGES/". DefaultRows stand when the
    // category names file is missing.
    void Load(const QString &ProgramFolder, const QString &Language, const QStringList &DefaultRows = {});

    // The caption a row item shows.
    QString CategoryCaption(const QString &Item) const;
    // Whether one of Row's entries, without extension and lower-cased, is Name.
    bool IsInCategory(int32_t Row, const QString &Name) const;
    // The first row and position holding Entry exactly; (row count, 0) when none does.
    std::pair<int32_t, int32_t> Find(const QString &Entry) const;
    // Whether the key is listed to sort last (compared without case).
    bool IsToEnd(const QString &Key) const;
};

// The picture in Folder whose name without extension is Key's name exactly; empty when none.
QString FindThumbnailFile(const QString &Folder, const QString &Key);

// The folder a thumbnail key's files are in: its folder part under ProgramFolder's
// "Templates/FOOTAGES/", or UserFolder when it has none. Keys that climb out (".." parts) or are
// absolute resolve to nothing.
QString FootageKeyFolder(const QString &Key, const QString &ProgramFolder, const QString &UserFolder);

// The picture and the clip of a key; both empty when the picture cannot be found.
struct TFootageFiles {
    QString Picture;
    QString Clip;
};
TFootageFiles ResolveFootage(const QString &Key, const QString &ProgramFolder, const QString &UserFolder);

// The key a catalogue entry's thumbnail carries: the entry's folder part and its name without
// extension.
QString FootageKeyOfEntry(const QString &Entry);

// Sort order of two thumbnail keys: listed-last ones after the others, then new ones first, then
// by catalogue row and position, then in natural order. Negative when A goes first.
int32_t CompareFootageKeys(const TFootageCatalogue &Catalogue, const TActionsNewFootages *NewMarks,
                           const QString &A, const QString &B);

// The thumbnail keys a category row shows: row 0 every picture of UserFolder and every pack entry,
// sorted by CompareFootageKeys; another row its entries in catalogue order.
QStringList FootageRowKeys(const TFootageCatalogue &Catalogue, int32_t Row, const QString &UserFolder,
                           const TActionsNewFootages *NewMarks);
