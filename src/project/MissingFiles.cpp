/*
 * Keeps a list of stored paths whose files were not found and maps each to the place where it was
 * later found. The stored path is the key and does not change on relinking, so lookups with the
 * project's own names keep working. Check fills the list, Relink or a folder search updates it,
 * and Resolve then gives the path to use.
 */
#include "src/project/MissingFiles.h"

#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFileInfo>

#include <deque>

bool TMissingFileList::Check(const QString &FileName)
{
    if (FileName.isEmpty() || FileExists(FileName))
        return false;
    Add(FileName);
    // False for an entry that was relinked earlier, although nothing exists at its stored path.
    return IsMissing(FileName);
}

void TMissingFileList::Add(const QString &FileName)
{
    if (IndexOf(FileName) < 0)
        FFiles.push_back({FileName, FileName, true});
}

int32_t TMissingFileList::MissingCount() const
{
    int32_t n = 0;
    for (const TMissingFile &f : FFiles)
        n += f.Missing ? 1 : 0;
    return n;
}

int32_t TMissingFileList::IndexOf(const QString &StoredName) const
{
    for (size_t i = 0; i < FFiles.size(); ++i)
        if (FFiles[i].StoredName == StoredName)
            return int32_t(i);
    return -1;
}

void TMissingFileList::Relink(int32_t Index, const QString &NewName)
{
    // at() throws on an index outside the list, before any state changes.
    TMissingFile &f = FFiles.at(size_t(Index));
    f.FileName = NewName;
    f.Missing = false;
    FModified = true;
}

int32_t TMissingFileList::RelinkFromFolder(const QString &Folder)
{
    if (Folder.isEmpty())
        return 0;
    const QHash<QString, QString> under = FilesUnderFolder(Folder);
    int32_t found = 0;
    for (size_t i = 0; i < FFiles.size(); ++i) {
        if (!FFiles[i].Missing)
            continue;
        // Stored paths of old projects may use either separator.
        const QString name =
            ExtractFileName(QString(FFiles[i].StoredName).replace(QLatin1Char('\\'), QLatin1Char('/')));
        // Only the bare name is compared, case-sensitively, so entries with equal file names from
        // different folders all get the same file.
        const auto it = under.constFind(name);
        if (it != under.constEnd()) {
            Relink(int32_t(i), it.value());
            ++found;
        }
    }
    return found;
}

QString TMissingFileList::Resolve(const QString &StoredName) const
{
    const int32_t i = IndexOf(StoredName);
    return i < 0 ? StoredName : FFiles[size_t(i)].FileName;
}

bool TMissingFileList::IsMissing(const QString &StoredName) const
{
    const int32_t i = IndexOf(StoredName);
    return i >= 0 && FFiles[size_t(i)].Missing;
}

QHash<QString, QString> FilesUnderFolder(const QString &Folder)
{
    QHash<QString, QString> found;
    if (Folder.isEmpty() || !DirectoryExists(Folder))
        return found;
    // Level by level, so that a file nearer to the folder wins; a bound keeps a search of a whole
    // disc from running for ever.
    constexpr int32_t MaxEntries = 200000;
    int32_t seen = 0;
    std::deque<QString> folders{QDir(Folder).absolutePath()};
    while (!folders.empty() && seen < MaxEntries) {
        const QDir dir(folders.front());
        folders.pop_front();
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo &e : entries) {
            // Files and folders both count. The 200001st entry ends this loop and, with seen now
            // above the bound, the outer one too; what was found so far is still returned.
            if (++seen > MaxEntries)
                break;
            if (e.isDir()) {
                // A link may lead back to a parent folder, which would then be walked repeatedly.
                if (!e.isSymLink())
                    folders.push_back(e.absoluteFilePath());
            } else if (!found.contains(e.fileName())) {
                found.insert(e.fileName(), e.absoluteFilePath());
            }
        }
    }
    return found;
}
