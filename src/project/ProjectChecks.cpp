#include "src/project/ProjectChecks.h"

#include "src/foundation/AppDataManager.h"
#include "src/foundation/ProgramConsts.h"

#include <QFileInfo>

namespace
{
// The folder part with its trailing separator, as the folder tests compare it.
QString FolderOf(const QString &FileName)
{
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : FileName.left(slash + 1);
}
} // namespace

bool TestAddProjectFiles(const QStringList &ProjectFiles, const QString &FileName,
                         const QString &ProgramFolder, const QString &AppDirectory)
{
    if (ProjectFiles.contains(FileName, Qt::CaseInsensitive))
        return false;
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext == u"plvcvdt" || ext == u"zuvor" || ext == u"zerazo")
        return false;
    const QString folder = FolderOf(FileName).toLower();
    // An empty folder is a substring of every path; without it the test cannot tell anything.
    if (!ProgramFolder.isEmpty() && folder.contains(ProgramFolder.toLower()))
        return false;
    if (!AppDirectory.isEmpty()) {
        if (folder.contains((AppDirectory + QStringLiteral("Audio/MusicLibrary/")).toLower()))
            return false;
        if (folder.contains((AppDirectory + QStringLiteral("Templates/POSTCARD/")).toLower()))
            return false;
    }
    return true;
}

bool TestAddProjectFiles(const QStringList &ProjectFiles, const QString &FileName)
{
    const QString appDir = AppDataManager ? AppDataManager->AppDirectory : QString();
    return TestAddProjectFiles(ProjectFiles, FileName, ProgramFolder, appDir);
}
