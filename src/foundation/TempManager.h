#pragma once
// Numbered temporary files in the process's private temporary folder (GetTempPath), deleted together
// when the program ends.
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

class TStringList;

class TTempManager
{
public:
    TTempManager();
    ~TTempManager(); // ClearFiles
    TTempManager(const TTempManager &) = delete;
    TTempManager &operator=(const TTempManager &) = delete;

    // A new name: the temporary folder + the next number + Ext (".../1.wav"); numbers whose name
    // is taken (also by a link) are stepped over. The name is listed for deletion; the file is not
    // created: callers create it exclusively (fmCreate | fmExclusive). The folder is made when
    // missing (failure ignored).
    QString AddFile(const QString &Ext);
    // Lists a file for deletion unless it is listed already (letter case ignored).
    void AddFileToList(const QString &FileName);
    // Deletes every listed file that exists (failures ignored), empties the list, numbers from 1 again.
    void ClearFiles();

    const QString &TempPath() const { return FTempPath; }
    int32_t Counter() const;
    int32_t FileCount() const;
    QString FileName(int32_t Index) const;

private:
    QString FTempPath;
    int32_t FCounter = 0;
    std::unique_ptr<TStringList> FFilesList;
    // Players register files from their own threads.
    mutable std::mutex FLock;
};

extern TTempManager *TempManager;

void TempManagerInitialization();
void TempManagerFinalization();
