#include "src/foundation/TempManager.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Windows.h"

#include <QFileInfo>

TTempManager *TempManager = nullptr;

TTempManager::TTempManager() : FTempPath(GetTempPath()), FFilesList(std::make_unique<TStringList>()) {}

TTempManager::~TTempManager()
{
    ClearFiles();
}

QString TTempManager::AddFile(const QString &Ext)
{
    std::lock_guard<std::mutex> lock(FLock);
    // Names are handed out even when the folder cannot be made.
    if (!DirectoryExists(FTempPath))
        CreateDir(FTempPath);
    QString name;
    do {
        ++FCounter;
        name = FTempPath + QString::number(FCounter) + Ext;
    } while (QFileInfo(name).exists() || QFileInfo(name).isSymLink());
    FFilesList->Add(name);
    return name;
}

void TTempManager::AddFileToList(const QString &FileName)
{
    std::lock_guard<std::mutex> lock(FLock);
    // The list compares without regard to letter case.
    if (FFilesList->IndexOf(FileName) < 0)
        FFilesList->Add(FileName);
}

void TTempManager::ClearFiles()
{
    std::lock_guard<std::mutex> lock(FLock);
    for (int32_t i = 0; i < FFilesList->Count(); ++i) {
        const QString name = FFilesList->Get(i);
        if (FileExists(name))
            DeleteFile(name); // a file that stays is left for the next entry's sake
    }
    FFilesList->Clear();
    FCounter = 0;
}

int32_t TTempManager::Counter() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FCounter;
}

int32_t TTempManager::FileCount() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FFilesList->Count();
}

QString TTempManager::FileName(int32_t Index) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FFilesList->Get(Index);
}

void TempManagerInitialization()
{
    if (TempManager == nullptr)
        TempManager = new TTempManager();
}

void TempManagerFinalization()
{
    delete TempManager;
    TempManager = nullptr;
}
