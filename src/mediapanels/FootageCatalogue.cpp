/*
 * Builds the category rows from text and INI files, then answers which thumbnails a row shows, in
 * what order, and where their files lie. Load fills Categories and Lists, which share row numbers:
 * built-in rows lie below InternalCount, pack rows from there on. Dropping an entry's extension
 * gives its key, and the key's folder part leads to the picture, whose name in turn gives the
 * clip. The lookups and the sorting only read what Load stored, so Load has to run first.
 */
#include "src/mediapanels/FootageCatalogue.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/layers/EditorUtils.h"
#include "src/sharedforms/FolderFiles.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TextCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>

namespace
{

const QString kAdditions = QStringLiteral("ADDITIONS/");

QString FootagesFolder(const QString &ProgramFolder)
{
    QString folder = ProgramFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("Templates/FOOTAGES/");
}

// Non-empty trimmed lines of a plain text file.
QStringList ReadPlainLines(const QString &FileName)
{
    QStringList lines;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

// The entries of one INI section: trimmed values of keys with a name and a value.
QStringList SectionEntries(TMemIniFile &Ini, const QString &Section)
{
    QStringList entries;
    TStringList keys;
    Ini.ReadSection(Section, &keys);
    for (int32_t i = 0; i < keys.Count(); ++i) {
        if (keys.Get(i).trimmed().isEmpty())
            continue;
        const QString value = Ini.ReadString(Section, keys.Get(i), QString()).trimmed();
        if (!value.isEmpty())
            entries << value;
    }
    return entries;
}

// Refuses a colon anywhere, a leading slash of either kind and a part that is exactly "..":
// "a/../b" fails, "a..b/c" passes. Both slashes separate parts because Load checks pack entries
// before it converts their backslashes. An empty path passes.
bool IsSafeRelativePath(const QString &Path)
{
    if (Path.contains(u':') || Path.startsWith(u'/') || Path.startsWith(u'\\'))
        return false;
    for (const QString &part : Path.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

TLanguageSection TLanguageNamesPass::Read(const QString &FileName)
{
    TLanguageSection result;
    if (!QFileInfo::exists(FileName))
        return result;
    TMemIniFile ini(FileName);
    // Assigning the member, not a local, is what carries the fallback on to the later files of the
    // pass.
    if (!ini.SectionExists(FLanguage))
        FLanguage = QStringLiteral("english");
    TStringList keys;
    ini.ReadSection(FLanguage, &keys);
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const QString key = keys.Get(i);
        if (key.trimmed().isEmpty())
            continue;
        // Keys and Values grow together, so the same index in both belongs to one entry; Load
        // relies on this.
        result.Keys << key;
        result.Values << ini.ReadString(FLanguage, key, QString());
    }
    return result;
}

QStringList ListPackFolders(const QString &Folder)
{
    QStringList packs;
    for (const QString &name : QDir(Folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!name.isEmpty())
            packs << name;
    return packs;
}

void TFootageCatalogue::Load(const QString &ProgramFolder, const QString &Language,
                             const QStringList &DefaultRows)
{
    const QString root = FootagesFolder(ProgramFolder);
    // One pass serves the built-in names and then the packs, so a fallback in an earlier file also
    // decides the language of the later ones.
    TLanguageNamesPass pass(Language);
    Categories = DefaultRows;
    AssociateNames.clear();
    PackIcons.clear();
    const QString names = root + QStringLiteral("CtgFtgNames.dat");
    if (QFileInfo::exists(names)) {
        Categories.clear();
        const TLanguageSection section = pass.Read(names);
        // A names file that yields no keys is taken as a plain list instead, one category per
        // line.
        if (!section.Keys.isEmpty())
            Categories = section.Values;
        else
            Categories = ReadPlainLines(names);
    }
    // Must be taken before the packs append their rows: with 12 built-in categories, the first
    // pack category becomes row 12.
    InternalCount = static_cast<int32_t>(Categories.size());

    const QString additions = root + kAdditions;
    const QStringList packFolders = ListPackFolders(additions);
    for (const QString &pack : packFolders) {
        const QString info = additions + pack + QStringLiteral("/Info/");
        const TLanguageSection section = pass.Read(info + QStringLiteral("CtgFtgNames.dat"));
        for (const QString &key : section.Keys)
            Categories << kAdditions + key;
        for (qsizetype k = 0; k < section.Keys.size(); ++k) {
            // A key with a blank caption keeps its row but gets no pair here, so CategoryCaption
            // falls back to the item itself.
            const QString caption = section.Values[k].trimmed();
            if (!caption.isEmpty())
                AssociateNames << kAdditions + section.Keys[k] + u'=' + caption;
        }
        if (QFileInfo::exists(info + QStringLiteral("Icon_ctg.png")))
            PackIcons << info + QStringLiteral("Icon_ctg.png");
    }

    EndList = ReadPlainLines(root + QStringLiteral("FootagesToEnd.dat"));
    // ReadPlainLines drops blank lines but keeps the others as read. IsToEnd compares whole names,
    // so surrounding spaces have to go.
    for (QString &name : EndList)
        name = name.trimmed();
    // Counted after the packs were added, so that Lists has a place for their rows too; the loop
    // below fills those by index.
    const int32_t rows = static_cast<int32_t>(Categories.size());
    // A line whose category is no number is skipped, like any other unusable line.
    Lists = LoadTextPresetsCatalogue(root + QStringLiteral("FootagesCtg.dat"), rows,
                                     root + QStringLiteral("BASE/"));
    int32_t row = InternalCount;
    for (const QString &pack : packFolders) {
        const QString catalogue = additions + pack + QStringLiteral("/Info/FootagesCtg.dat");
        if (!QFileInfo::exists(catalogue))
            continue;
        TMemIniFile ini(catalogue);
        TStringList sections;
        ini.ReadSections(&sections);
        // Sections take rows by position, not by name, and row runs on from pack to pack. With
        // InternalCount 12, a first pack of two sections fills rows 12 and 13 and the next pack
        // starts at 14. A pack's sections must therefore match its names keys in number and order.
        // Sections past the last category are ignored.
        for (int32_t s = 0; s < sections.Count() && row < rows; ++s, ++row) {
            QStringList &entries = Lists[static_cast<size_t>(row)];
            entries.clear();
            // Entries are stored with forward slashes, since key folders are split at "/" only: in
            // pack "Sea", "waves\a.jpg" becomes "ADDITIONS/Sea/waves/a.jpg". The replacement works
            // on a copy because it edits in place.
            for (const QString &picture : SectionEntries(ini, sections.Get(s)))
                if (IsSafeRelativePath(picture))
                    entries << kAdditions + pack + u'/' + QString(picture).replace(u'\\', u'/');
        }
    }
}

QString TFootageCatalogue::CategoryCaption(const QString &Item) const
{
    // The "=" belongs to the prefix so that "ADDITIONS/a" does not match the pair of
    // "ADDITIONS/ab".
    const QString prefix = Item + u'=';
    for (const QString &line : AssociateNames)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return Item;
}

bool TFootageCatalogue::IsInCategory(int32_t Row, const QString &Name) const
{
    if (Row < 0 || static_cast<size_t>(Row) >= Lists.size())
        return false;
    // Only the entry is lower-cased, so the caller has to pass Name in lower case already.
    for (const QString &entry : Lists[static_cast<size_t>(Row)])
        if (FootageKeyOfEntry(entry).toLower() == Name)
            return true;
    return false;
}

std::pair<int32_t, int32_t> TFootageCatalogue::Find(const QString &Entry) const
{
    for (size_t r = 0; r < Lists.size(); ++r) {
        const qsizetype p = Lists[r].indexOf(Entry);
        if (p >= 0)
            return {static_cast<int32_t>(r), static_cast<int32_t>(p)};
    }
    // The row past the last one makes CompareFootageKeys put uncatalogued keys after the
    // catalogued ones.
    return {static_cast<int32_t>(Lists.size()), 0};
}

bool TFootageCatalogue::IsToEnd(const QString &Key) const
{
    return EndList.contains(Key, Qt::CaseInsensitive);
}

QString FindThumbnailFile(const QString &Folder, const QString &Key)
{
    // The key's folder part is dropped here, as Folder is expected to include it already.
    const QString name = QFileInfo(Key).fileName();
    if (Folder.isEmpty() || name.isEmpty())
        return QString();
    const QDir dir(Folder);
    for (const QString &file : dir.entryList(QDir::Files, QDir::Name)) {
        const QFileInfo info(file);
        // The complete base name keeps inner dots, so "a.b.jpg" answers to "a.b". The name must
        // match in case; the extension need not.
        if (info.completeBaseName() == name && PictureFileExtensions.contains(u'.' + info.suffix().toLower()))
            return dir.filePath(file);
    }
    return QString();
}

QString FootageKeyFolder(const QString &Key, const QString &ProgramFolder, const QString &UserFolder)
{
    if (!IsSafeRelativePath(Key))
        return QString();
    // "ADDITIONS/Sea/a" leads to the folder "ADDITIONS/Sea/" below the footages folder, while a
    // bare "a" is a picture of the user's.
    const qsizetype slash = Key.lastIndexOf(u'/');
    if (slash < 0)
        return UserFolder;
    return FootagesFolder(ProgramFolder) + Key.left(slash + 1);
}

TFootageFiles ResolveFootage(const QString &Key, const QString &ProgramFolder, const QString &UserFolder)
{
    TFootageFiles files;
    // A refused key gives an empty folder, for which FindThumbnailFile returns nothing, so both
    // paths stay empty.
    files.Picture = FindThumbnailFile(FootageKeyFolder(Key, ProgramFolder, UserFolder), Key);
    if (!files.Picture.isEmpty()) {
        const QFileInfo info(files.Picture);
        // The clip's path is derived from the picture and not checked on disk: "a.b.jpg" gives the
        // base name "a.b" plus the clip extension, whether or not the clip has been downloaded.
        files.Clip = info.path() + u'/' + info.completeBaseName() + QLatin1String(kFootageClipExtension);
    }
    return files;
}

QString FootageKeyOfEntry(const QString &Entry)
{
    // The folder part is kept and only the last extension goes: "ADDITIONS/Sea/a.b.jpg" becomes
    // "ADDITIONS/Sea/a.b".
    const qsizetype slash = Entry.lastIndexOf(u'/');
    const QString name = QFileInfo(Entry).completeBaseName();
    return slash < 0 ? name : Entry.left(slash + 1) + name;
}

int32_t CompareFootageKeys(const TFootageCatalogue &Catalogue, const TActionsNewFootages *NewMarks,
                           const QString &A, const QString &B)
{
    if (!Catalogue.EndList.isEmpty()) {
        const bool endA = Catalogue.IsToEnd(A);
        const bool endB = Catalogue.IsToEnd(B);
        if (endA != endB)
            return endA ? 1 : -1;
    }
    // NewMarks may be null; the order then goes straight on to the catalogue position.
    if (NewMarks) {
        const bool newA = NewMarks->IsNewFootage(A.toLower());
        const bool newB = NewMarks->IsNewFootage(B.toLower());
        if (newA != newB)
            return newA ? -1 : 1;
    }
    // Find compares whole entries, extension included, while keys carry none, so ".jpg" is added
    // for the lookup.
    const QString entryA = A + QStringLiteral(".jpg");
    const QString entryB = B + QStringLiteral(".jpg");
    const auto [rowA, posA] = Catalogue.Find(entryA);
    const auto [rowB, posB] = Catalogue.Find(entryB);
    if (rowA != rowB)
        return rowA < rowB ? -1 : 1;
    if (posA != posB)
        return posA < posB ? -1 : 1;
    // Reached when both keys share a place, as two uncatalogued keys do.
    return CompareNaturalText(entryA, entryB, false);
}

QStringList FootageRowKeys(const TFootageCatalogue &Catalogue, int32_t Row, const QString &UserFolder,
                           const TActionsNewFootages *NewMarks)
{
    QStringList keys;
    if (Row < 0 || static_cast<size_t>(Row) >= Catalogue.Lists.size())
        return keys;
    if (Row > 0) {
        for (const QString &entry : Catalogue.Lists[static_cast<size_t>(Row)])
            keys << FootageKeyOfEntry(entry);
        return keys;
    }
    QStringList pictures;
    TFilesProperty properties;
    GetFolderFilesByKind(UserFolder, pictures, 1, properties);
    for (const QString &picture : pictures)
        keys << QFileInfo(picture).completeBaseName();
    // Built-in rows are left out, and starting at 1 or later keeps row 0 out even when there are
    // no built-in categories. Nothing removes duplicates: an entry listed in two pack rows appears
    // twice.
    for (size_t r = static_cast<size_t>(std::max(Catalogue.InternalCount, 1)); r < Catalogue.Lists.size();
         ++r)
        for (const QString &entry : Catalogue.Lists[r])
            keys << FootageKeyOfEntry(entry);
    // The stable sort leaves keys that compare equal in the order gathered, user pictures before
    // pack entries.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &A, const QString &B) {
        return CompareFootageKeys(Catalogue, NewMarks, A, B) < 0;
    });
    return keys;
}
