#pragma once
// The per-user data folder ("QORV Software/Quorvel/" in the user's data folder): subfolders made on
// demand, shipped file trees copied in, and the list of files the user deleted from it
// ("DelList.txt") so that copying shipped files never brings a deleted one back.
#include <QString>
#include <cstdint>
#include <memory>

class TStringList;

class TAppDataManager
{
public:
    TAppDataManager();
    // Merges DeletingFiles into "DelList.txt" (a failure is ignored).
    ~TAppDataManager();
    TAppDataManager(const TAppDataManager &) = delete;
    TAppDataManager &operator=(const TAppDataManager &) = delete;

    // Finds and makes the data folder and loads "DelList.txt" from it.
    void UpdateAppDirectory();
    // Makes AppDirectory + SubPath; returns it, or AppDirectory alone on failure.
    QString AddPath(const QString &SubPath);
    // AppDirectory + Path + Name once AppDirectory + Path exists; empty when the folder cannot be made
    // or, with CheckInDeletingFiles, when the user deleted that file.
    QString AddFile(const QString &Path, const QString &Name, bool CheckInDeletingFiles);
    // Copies the shipped tree Path into AppDirectory + AppPath; existing files are never overwritten.
    void AddPath(const QString &AppPath, const QString &Path, bool CheckInDeletingFiles);
    // Steps the copying AddPath with the same arguments performs (for a progress bar).
    int32_t GetCountElements(const QString &AppPath, const QString &Path, bool CheckInDeletingFiles);
    // Deletes a file of the data folder and remembers it; false when missing or not deleted.
    bool DeleteAppFile(const QString &FileName);

    // The data folder with a trailing "/".
    QString AppDirectory;
    // Full names of the files the user deleted.
    std::unique_ptr<TStringList> DeletingFiles;
};

extern TAppDataManager *AppDataManager;

void AppDataManagerInitialization();
void AppDataManagerFinalization();
