#include "src/project/MissingFiles.h"

#include "platform/rtl/FileUtils.h"

bool TMissingFileList::Check(const QString &FileName)
{
    if (FileName.isEmpty() || FileExists(FileName))
        return false;
    Add(FileName);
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
    TMissingFile &f = FFiles.at(size_t(Index));
    f.FileName = NewName;
    f.Missing = false;
    FModified = true;
}

int32_t TMissingFileList::RelinkFromFolder(const QString &Folder)
{
    if (Folder.isEmpty())
        return 0;
    const QString folder = IncludeTrailingPathDelimiter(Folder);
    int32_t found = 0;
    for (size_t i = 0; i < FFiles.size(); ++i) {
        if (!FFiles[i].Missing)
            continue;
        const QString candidate = folder + ExtractFileName(FFiles[i].StoredName);
        if (FileExists(candidate)) {
            Relink(int32_t(i), candidate);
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
