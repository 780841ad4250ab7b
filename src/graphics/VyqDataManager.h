#pragma once
// The folders that documents' outside files live in (shipped data, the user's folders, work
// folders), translation between absolute paths and paths relative to them, and a recursive file
// search.
#include "platform/rtl/StringList.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"

#include <QString>
#include <cstdint>
#include <memory>

enum TFileAttrKind { ffaReadOnly, ffaHidden, ffaSysFile, ffaDirectory, ffaArchive, ffaAnyFile };
using TFileAttr = TEnumSet<TFileAttrKind>;

// Searches a folder, and on request its subfolders depth first, for entries matching a mask.
class TVyqFindFile : public TComponent
{
public:
    explicit TVyqFindFile(TComponent *Owner);
    ~TVyqFindFile() override;

    const QString &Path() const { return fPath; }
    // Stored with a trailing delimiter.
    void SetPath(const QString &Value);
    const QString &FileMask() const { return fFileMask; }
    void SetFileMask(const QString &Value) { fFileMask = Value; }
    TFileAttr FileAttr() const { return fAttr; }
    void SetFileAttr(TFileAttr Value) { fAttr = Value; }
    bool InSubFolders() const { return fSubFolder; }
    void SetInSubFolders(bool Value) { fSubFolder = Value; }

    // Full paths of the entries found; the list stays the search's.
    TStringList *SearchForFiles();

private:
    void Search(const QString &Folder, int32_t Depth);

    QString fPath;
    QString fFileMask = QStringLiteral("*.*");
    TFileAttr fAttr{ffaAnyFile};
    bool fSubFolder = false;
    std::unique_ptr<TStringList> fFiles;
};

enum TVyqManagerFolderFlagItem {
    fmffBase,
    fmffAdvance,
    fmffTemp,
    fmffRootFolder,
    fmffSubFolder,
    fmffRecursive,
    fmffOverride
};
using TVyqManagerFolderFlag = TEnumSet<TVyqManagerFolderFlagItem>;

class TVyqManagerFolder : public TObject
{
public:
    TVyqManagerFolder();
    ~TVyqManagerFolder() override;

    // Folder paths with a trailing delimiter, filled and read by their users. Selected lists are
    // visited temp, advance, base.
    TStringList *mFolderBase;
    TStringList *mFolderAdvance;
    TStringList *mFolderTemp;

    // Deletes every folder of the selected lists; the result names the lists cleared completely.
    TVyqManagerFolderFlag Cleaner(TVyqManagerFolderFlag Flags);
    bool CheckPath(const QString &Path, TVyqManagerFolderFlag Flags) const;
    // The path relative to the first selected folder it lies in.
    QString PathExpand(const QString &Path, TVyqManagerFolderFlag Flags) const;
    // A relative (or foreign) path resolved to an existing file in the selected folders; the path
    // as given when none qualifies.
    QString PathCollapse(const QString &Path, TVyqManagerFolderFlag Flags) const;
    void EnumPath(TStrings *List, const QString &Path, TVyqManagerFolderFlag Flags) const;
    void EnumExpand(TStrings *List, TVyqManagerFolderFlag Flags) const;
    // The first file of that name below the selected folders; empty when there is none.
    QString FindFile(const QString &FileName, TVyqManagerFolderFlag Flags) const;
    // Copies the file found in the source folders into every destination folder that lacks it.
    void Synchronization(const QString &FileName, TVyqManagerFolderFlag FlagSrc,
                         TVyqManagerFolderFlag FlagDst);

private:
    template <class F> void ForEachFolder(TVyqManagerFolderFlag Flags, F Visit) const;
};

// The process's folder manager, made on first use; its base list starts with the program's data
// folder.
TVyqManagerFolder *FolderManager();
