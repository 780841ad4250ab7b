/*
 * Searches folders by mask, copies folder trees and makes small path and GUID strings. The
 * searches share one pattern: FindFirst must return 0 before the record is read, FindNext moves
 * on, and FindClose ends a search that was opened. Since faAnyFile lets folders through as well,
 * the file searches filter them out by attribute. CopyFolderTree is the guarded entry to the
 * recursive CopyTree and turns a standard exception into a result code.
 */
#include "src/foundation/FolderHelpers.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "src/foundation/SystemRoutines.h"
#include <exception>

#include <QFileInfo>
#include <QUuid>

namespace
{

bool IsDotOrEmptyEntry(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

QString CanonicalFolder(const QString &path)
{
    // Resolves links and dot parts, so two spellings of one folder compare equal. Qt returns an
    // empty string for a path that does not exist.
    return QFileInfo(path).canonicalFilePath();
}

// `skip` is the canonical path of the top destination, so that a destination inside the source is
// not copied into itself.
int32_t CopyTree(const QString &source, const QString &destination, bool overwrite, const QString &skip)
{
    const QString src = IncludeTrailingPathDelimiter(source);
    const QString dst = IncludeTrailingPathDelimiter(destination);
    // Checked before anything is created, so a missing source leaves no empty destination behind.
    if (!DirectoryExists(src))
        return cftSourceMissing;
    bool failed = false;
    if (!ForceDirectories(dst) && !ForceDirectories(dst))
        return cftCopyFailed;
    // Must follow the creation of dst, because a missing folder has no canonical path. Only the
    // top call gets an empty skip; deeper calls pass the same path on. When "a" is copied to
    // "a/backup", the entry "backup" matches it and is left out.
    const QString skipPath = skip.isEmpty() ? CanonicalFolder(dst) : skip;

    TSearchRec rec;
    if (FindFirst(src + QLatin1Char('*'), faAnyFile, rec) == 0) {
        do {
            // In a do-while loop, continue still runs the FindNext test, so skipped entries do not
            // stall the search.
            if (IsDotOrEmptyEntry(rec.Name))
                continue;
            const QString from = src + rec.Name;
            const QString to = dst + rec.Name;
            if (rec.Attr & faDirectory) {
                if (CanonicalFolder(from) == skipPath)
                    continue;
                // A failure is only noted and the remaining entries are still copied. The result
                // is then cftCopyFailed with a partly filled destination.
                if (CopyTree(from, to, false, skipPath) != cftDone)
                    failed = true;
            } else if (overwrite || !FileExists(to)) {
                if (!CopyFile(from, to, false))
                    failed = true;
            }
        } while (FindNext(rec) == 0);
        FindClose(rec);
    }
    return failed ? cftCopyFailed : cftDone;
}

} // namespace

bool FolderHasFiles(const QString &folder, const QString &mask)
{
    try {
        const QString base = IncludeTrailingPathDelimiter(folder);
        if (!DirectoryExists(base))
            return false;
        TSearchRec rec;
        if (FindFirst(base + mask, faAnyFile, rec) != 0)
            return false;
        bool found = false;
        do {
            if (!IsDotOrEmptyEntry(rec.Name) && !(rec.Attr & faDirectory))
                found = true;
        } while (!found && FindNext(rec) == 0);
        // The loop stops at the first match, so the search is closed here with entries possibly
        // unread.
        FindClose(rec);
        return found;
    } catch (const std::exception &) {
        LogSwallowedException("FolderHasFiles", folder);
        return false;
    }
}

int32_t ListFilesByMask(const QString &path, TStrings &list, const QString &mask)
{
    int32_t count = 0;
    TSearchRec rec;
    if (FindFirst(path + mask, faAnyFile, rec) != 0)
        return 0;
    do {
        if (!IsDotOrEmptyEntry(rec.Name) && !(rec.Attr & faDirectory)) {
            list.Add(rec.Name);
            ++count;
        }
    } while (FindNext(rec) == 0);
    FindClose(rec);
    return count;
}

int32_t ListFilesByMask(const QString &path, std::unique_ptr<TStringList> &list, const QString &mask)
{
    // After the call the list exists even when nothing matched; names already in it stay.
    if (!list)
        list = std::make_unique<TStringList>();
    return ListFilesByMask(path, *list, mask);
}

int32_t CopyFolderTree(const QString &source, const QString &destination, bool overwrite)
{
    try {
        return CopyTree(source, destination, overwrite, QString());
    } catch (const std::exception &) {
        LogSwallowedException("CopyFolderTree", source);
        // Whatever was copied before the exception stays in the destination.
        return cftException;
    }
}

QString NewGuidString()
{
    // Qt writes the hexadecimal digits in lower case, hence the conversion.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool FileMaskExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    TSearchRec rec;
    // A search rather than an existence test, so wildcards work and folders count too.
    if (FindFirst(path, faAnyFile, rec) != 0)
        return false;
    FindClose(rec);
    return true;
}

QByteArray GetShortPathAnsi(const QString &fileName)
{
    if (!FileExists(fileName))
        return {};
    return UnicodeToCodePage(fileName, 0);
}
