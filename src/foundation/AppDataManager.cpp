/*
 * Keeps a per-user data folder filled from shipped folders without undoing what the user deleted
 * or changed there. The copying AddPath and GetCountElements walk the same source tree and ask
 * AddFile for each target, which gives an empty name for files listed in DeletingFiles.
 * DeleteAppFile adds to that list in memory, and the destructor writes it to disk, so
 * AppDataManagerFinalization has to run for deletions to be remembered. All paths build on
 * AppDirectory, which the constructor sets through UpdateAppDirectory.
 */
#include "src/foundation/AppDataManager.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProductInfo.h"

#include <QFileInfo>
#include <exception>

TAppDataManager *AppDataManager = nullptr;

namespace
{

const QString kDelListName = QStringLiteral("DelList.txt");

// Bare names of the folder's subfolders and files, in the order the file system gives them.
void ListFolder(const QString &Path, QStringList &Folders, QStringList &Files)
{
    // An empty path gives empty lists, so the callers' walks end there.
    if (Path.isEmpty())
        return;
    const QString folder = IncludeTrailingPathDelimiter(Path);
    TSearchRec rec;
    if (FindFirst(folder + QStringLiteral("*"), faAnyFile, rec) == 0) {
        do {
            // Following either of these two entries would make the recursive callers loop.
            if (rec.Name == QLatin1String(".") || rec.Name == QLatin1String(".."))
                continue;
            if ((rec.Attr & faDirectory) != 0) {
                // A linked folder could lead back into the tree and never end the walk.
                if (!QFileInfo(folder + rec.Name).isSymLink())
                    Folders << rec.Name;
            } else {
                Files << rec.Name;
            }
        } while (FindNext(rec) == 0);
    }
    FindClose(rec);
}

} // namespace

TAppDataManager::TAppDataManager() : DeletingFiles(std::make_unique<TStringList>())
{
    UpdateAppDirectory();
}

TAppDataManager::~TAppDataManager()
{
    // Another instance may have saved its own deletions since this one loaded the file: merge with
    // what is there so that none is lost.
    try {
        TStringList merged;
        const QString fileName = AppDirectory + kDelListName;
        // If this load throws, the save below is skipped as well and the list on disk is not
        // replaced by a shorter one.
        if (FileExists(fileName))
            merged.LoadFromFile(fileName);
        // The merge only adds: a name taken out of DeletingFiles in memory stays in the file.
        for (int32_t i = 0; i < DeletingFiles->Count(); ++i)
            if (merged.IndexOf(DeletingFiles->Get(i)) < 0)
                merged.Add(DeletingFiles->Get(i));
        merged.SaveToFile(fileName, TEncoding::Default);
    } catch (const std::exception &) {
        // The list is only a convenience; losing it must not stop the program's end.
        LogSwallowedException("TAppDataManager.Destroy");
    }
}

void TAppDataManager::UpdateAppDirectory()
{
    // Ends with a delimiter, so the other methods append relative paths directly.
    AppDirectory = IncludeTrailingPathDelimiter(GetSpecialFolderPath(CSIDL_APPDATA, true)) + CompanyName +
                   PathDelim + ProductName + PathDelim;
    // Names not yet saved are dropped here, because the list is written only by the destructor.
    DeletingFiles->Clear();
    if (ForceFolderPath(AppDirectory) && FileExists(AppDirectory + kDelListName)) {
        try {
            DeletingFiles->LoadFromFile(AppDirectory + kDelListName);
        } catch (const std::exception &) {
            LogSwallowedException("TAppDataManager.UpdateAppDirectory", kDelListName);
            // A load that failed halfway may have left some lines behind.
            DeletingFiles->Clear();
        }
    }
}

QString TAppDataManager::AddPath(const QString &SubPath)
{
    if (ForceFolderPath(AppDirectory + SubPath))
        return AppDirectory + SubPath;
    return AppDirectory;
}

// Path has to be empty or end with a delimiter, as Name is appended directly: "Presets/" and
// "a.ini" give "Presets/a.ini". The deletion check compares full names, so DeleteAppFile needs
// names built the same way.
QString TAppDataManager::AddFile(const QString &Path, const QString &Name, bool CheckInDeletingFiles)
{
    if (!ForceFolderPath(AppDirectory + Path))
        return QString();
    const QString result = AppDirectory + Path + Name;
    if (CheckInDeletingFiles && DeletingFiles->IndexOf(result) >= 0)
        return QString();
    return result;
}

void TAppDataManager::AddPath(const QString &AppPath, const QString &Path, bool CheckInDeletingFiles)
{
    // The folder is made before the source is listed, so empty source folders appear in the data
    // folder too.
    if (!ForceFolderPath(AppDirectory + AppPath))
        return;
    QStringList folders, files;
    ListFolder(Path, folders, files);
    const QString source = IncludeTrailingPathDelimiter(Path);
    for (const QString &name : files) {
        const QString target = AddFile(AppPath, name, CheckInDeletingFiles);
        // A file already in the data folder may hold the user's changes: never overwrite it.
        if (!target.isEmpty() && !FileExists(target))
            CopyFile(source + name, target, true);
    }
    // ListFolder has closed its search by now, so deep trees do not hold one open per level.
    for (const QString &sub : folders)
        AddPath(AppPath + sub + PathDelim, source + sub + PathDelim, CheckInDeletingFiles);
}

// Each folder counts as one step besides its files: three files and a subfolder with two files
// give 1 + 3 + (1 + 2) = 7. Files that already exist in the data folder count too. Counting also
// creates the target folders.
int32_t TAppDataManager::GetCountElements(const QString &AppPath, const QString &Path,
                                          bool CheckInDeletingFiles)
{
    int32_t result = 1;
    if (!ForceFolderPath(AppDirectory + AppPath))
        return result;
    QStringList folders, files;
    ListFolder(Path, folders, files);
    const QString source = IncludeTrailingPathDelimiter(Path);
    for (const QString &name : files)
        if (!AddFile(AppPath, name, CheckInDeletingFiles).isEmpty())
            ++result;
    for (const QString &sub : folders)
        result += GetCountElements(AppPath + sub + PathDelim, source + sub + PathDelim, CheckInDeletingFiles);
    return result;
}

bool TAppDataManager::DeleteAppFile(const QString &FileName)
{
    // A file that is not there is not added to the list, so a shipped copy of it can still arrive
    // later.
    if (!FileExists(FileName))
        return false;
    bool deleted = false;
    try {
        deleted = DeleteFile(FileName);
    } catch (const std::exception &) {
        LogSwallowedException("TAppDataManager.DeleteAppFile", FileName);
        deleted = false;
    }
    // Remembered even when the deletion failed, so the shipped copy is not brought back later.
    if (DeletingFiles->IndexOf(FileName) < 0)
        DeletingFiles->Add(FileName);
    return deleted;
}

void AppDataManagerInitialization()
{
    if (AppLog != nullptr)
        AppLog->LogI(QStringLiteral("wz_AppDataManager: initialization bgn"));
    // A repeated call keeps the existing manager and its unsaved deletions.
    if (AppDataManager == nullptr)
        AppDataManager = new TAppDataManager();
    if (AppLog != nullptr)
        AppLog->LogI(QStringLiteral("wz_AppDataManager: initialization end"));
}

void AppDataManagerFinalization()
{
    // The destructor saves the deletion list. Clearing the pointer makes a second call harmless
    // and allows a new initialization.
    delete AppDataManager;
    AppDataManager = nullptr;
}
