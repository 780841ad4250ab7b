#pragma once
// The media files a project names but that were not found while it loaded. An entry is never
// dropped: a file the user ignores keeps its stored path and stays marked missing, so the clip,
// track or attached sound that names it stays in the project and the next save still carries it.
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

struct TMissingFile {
    // The path stored in the project.
    QString StoredName;
    // Where the file is now: the stored path while missing, the found path once relinked.
    QString FileName;
    bool Missing = true;
};

class TMissingFileList
{
public:
    // Registers FileName when no file exists there (each path once). True when it is missing.
    bool Check(const QString &FileName);
    void Add(const QString &FileName);

    int32_t Count() const { return int32_t(FFiles.size()); }
    const TMissingFile &Get(int32_t Index) const { return FFiles.at(size_t(Index)); }
    int32_t MissingCount() const;
    // Index of the entry stored as StoredName; -1 when none.
    int32_t IndexOf(const QString &StoredName) const;

    // The user found entry Index at NewName.
    void Relink(int32_t Index, const QString &NewName);
    // Every missing entry whose file name exists in Folder or under it is relinked there; returns
    // how many.
    int32_t RelinkFromFolder(const QString &Folder);

    // The path to keep for StoredName: where it was found, else the stored path itself.
    QString Resolve(const QString &StoredName) const;
    bool IsMissing(const QString &StoredName) const;
    // Some entry was relinked: the project has changed.
    bool Modified() const { return FModified; }

private:
    std::vector<TMissingFile> FFiles;
    bool FModified = false;
};

// The files in Folder and its subfolders by name (links to folders are not followed). A name found
// more than once keeps the place nearest to Folder, then the first in listing order.
QHash<QString, QString> FilesUnderFolder(const QString &Folder);
