/*
 * Turns dropped data into usable paths and sorts paths by kind. Local file URLs become paths,
 * which are filtered by existence and extension and appended to the caller's list, never clearing
 * it. Sorting is a separate step that uses the same extension tests, so both agree on what a kind
 * is.
 */
#include "src/sharedforms/DroppedFiles.h"

#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProgramConsts.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <exception>

namespace
{

bool IsProjectFile(const QString &Path)
{
    const QString upper = Path.toUpper();
    return upper.endsWith(QStringLiteral(".ZUVOR")) || upper.endsWith(QStringLiteral(".ZERAZO"));
}

bool IsMediaFile(const QString &Path)
{
    return HasExtensionIn(Path, VideoFileExtensions) || HasExtensionIn(Path, PictureFileExtensions);
}

bool IsSoundFile(const QString &Path)
{
    return HasExtensionIn(Path, AudioFileExtensions);
}

} // namespace

void FilterDroppedPaths(const QStringList &Paths, QStringList &List)
{
    for (const QString &path : Paths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        // A relative path is tested as given but stored absolute, so the list does not depend on a
        // later change of the current directory.
        if (info.isDir() || IsProjectFile(path) || IsMediaFile(path) || IsSoundFile(path))
            List << info.absoluteFilePath();
    }
}

void GetDroppedFileNames(const QMimeData *Data, QStringList &List)
{
    try {
        if (!Data || !Data->hasUrls())
            return;
        QStringList paths;
        for (const QUrl &url : Data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        FilterDroppedPaths(paths, List);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("GetDroppedFileNames: ") + QString::fromLocal8Bit(E.what()));
    }
}

TDroppedFiles SortDroppedFilesByKind(const QStringList &Paths)
{
    TDroppedFiles sorted;
    for (const QString &path : Paths) {
        // Folders are tested first, so a folder named "a.zuvor" is not taken for a project.
        // Existence is not tested here: a missing file is still sorted by its extension.
        if (QFileInfo(path).isDir())
            sorted.Folders << path;
        else if (IsProjectFile(path))
            sorted.Projects << path;
        else if (IsMediaFile(path))
            sorted.Media << path;
        else if (IsSoundFile(path))
            sorted.Audio << path;
    }
    return sorted;
}
