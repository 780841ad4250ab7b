#include "src/graphics/VyqDataManager.h"

#include "platform/rtl/FileUtils.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqUtils.h"

#include <QCoreApplication>

namespace
{
// Deeper folders than this are links looping back or hostile trees; the search stops there.
constexpr int32_t kMaxDepth = 64;

int32_t AttrValue(TFileAttr Attr)
{
    int32_t v = 0;
    if (Attr.Contains(ffaReadOnly))
        v += faReadOnly;
    if (Attr.Contains(ffaHidden))
        v += faHidden;
    if (Attr.Contains(ffaSysFile))
        v += faSysFile;
    if (Attr.Contains(ffaDirectory))
        v += faDirectory;
    if (Attr.Contains(ffaArchive))
        v += faArchive;
    if (Attr.Contains(ffaAnyFile))
        v += faAnyFile;
    return v;
}

bool IsDots(const QString &Name)
{
    return Name == QStringLiteral(".") || Name == QStringLiteral("..");
}
} // namespace

// TVyqFindFile -------------------------------------------------------------------------------

TVyqFindFile::TVyqFindFile(TComponent *Owner)
    : TComponent(Owner), fPath(IncludeTrailingPathDelimiter(ExpandFileName(QStringLiteral(".")))),
      fFiles(std::make_unique<TStringList>())
{
}

TVyqFindFile::~TVyqFindFile() = default;

void TVyqFindFile::SetPath(const QString &Value)
{
    if (Value != fPath)
        fPath = IncludeTrailingPathDelimiter(Value);
}

TStringList *TVyqFindFile::SearchForFiles()
{
    fFiles->Clear();
    Search(fPath, 0);
    return fFiles.get();
}

void TVyqFindFile::Search(const QString &Folder, int32_t Depth)
{
    TSearchRec rec;
    if (FindFirst(Folder + fFileMask, AttrValue(fAttr), rec) == 0) {
        do {
            if (!IsDots(rec.Name))
                fFiles->Add(Folder + rec.Name);
        } while (FindNext(rec) == 0);
        FindClose(rec);
    }
    if (!fSubFolder || Depth >= kMaxDepth)
        return;
    TSearchRec sub;
    if (FindFirst(Folder + QStringLiteral("*.*"), faDirectory | faHidden, sub) == 0) {
        do {
            if ((sub.Attr & faDirectory) != 0 && !IsDots(sub.Name))
                Search(Folder + sub.Name + PathDelim, Depth + 1);
        } while (FindNext(sub) == 0);
        FindClose(sub);
    }
}

// TVyqManagerFolder --------------------------------------------------------------------------

TVyqManagerFolder::TVyqManagerFolder()
    : mFolderBase(new TStringList), mFolderAdvance(new TStringList), mFolderTemp(new TStringList)
{
    QString program = ProgramFolder;
    if (program.isEmpty() && QCoreApplication::instance())
        program = QCoreApplication::applicationDirPath();
    if (!program.isEmpty())
        mFolderBase->Add(IncludeTrailingPathDelimiter(program) + QStringLiteral("Data/"));
}

TVyqManagerFolder::~TVyqManagerFolder()
{
    delete mFolderBase;
    delete mFolderAdvance;
    delete mFolderTemp;
}

template <class F> void TVyqManagerFolder::ForEachFolder(TVyqManagerFolderFlag Flags, F Visit) const
{
    const struct {
        TVyqManagerFolderFlagItem flag;
        TStringList *list;
    } order[] = {{fmffTemp, mFolderTemp}, {fmffAdvance, mFolderAdvance}, {fmffBase, mFolderBase}};
    for (const auto &o : order) {
        if (!Flags.Contains(o.flag))
            continue;
        for (int32_t i = 0; i < o.list->Count(); ++i)
            if (!Visit(o.list->Strings(i)))
                return;
    }
}

TVyqManagerFolderFlag TVyqManagerFolder::Cleaner(TVyqManagerFolderFlag Flags)
{
    TVyqManagerFolderFlag result;
    const struct {
        TVyqManagerFolderFlagItem flag;
        TStringList *list;
    } order[] = {{fmffTemp, mFolderTemp}, {fmffAdvance, mFolderAdvance}, {fmffBase, mFolderBase}};
    for (const auto &o : order) {
        if (!Flags.Contains(o.flag))
            continue;
        bool all = true;
        for (int32_t i = 0; i < o.list->Count() && all; ++i) {
            const QString folder = o.list->Strings(i);
            // An empty entry would name the current folder.
            all = !folder.isEmpty() && ClearFolderTree(folder, true, true, true);
        }
        if (all)
            result.Include(o.flag);
    }
    return result;
}

bool TVyqManagerFolder::CheckPath(const QString &Path, TVyqManagerFolderFlag Flags) const
{
    const QString path = ToBackslashes(Path);
    bool found = false;
    ForEachFolder(Flags, [&](const QString &folder) {
        found = !folder.isEmpty() && path.startsWith(folder, Qt::CaseSensitive);
        return !found;
    });
    return found;
}

QString TVyqManagerFolder::PathExpand(const QString &Path, TVyqManagerFolderFlag Flags) const
{
    QString result = ToBackslashes(Path);
    ForEachFolder(Flags, [&](const QString &folder) {
        if (folder.isEmpty() || !result.startsWith(folder, Qt::CaseSensitive))
            return true;
        result.replace(folder, QString(), Qt::CaseSensitive);
        return false;
    });
    return result;
}

void TVyqManagerFolder::EnumPath(TStrings *List, const QString &Path, TVyqManagerFolderFlag Flags) const
{
    if (!List)
        return;
    TVyqFindFile find(nullptr);
    find.SetInSubFolders(Flags.Contains(fmffRecursive));
    find.SetFileAttr(TFileAttr{ffaDirectory});
    find.SetFileMask(QStringLiteral("*"));
    const QString path = AddTrailingBackslash(Path);
    List->Clear();
    ForEachFolder(Flags, [&](const QString &folder) {
        const QString candidate = AddTrailingBackslash(folder) + path;
        if (Flags.Contains(fmffRootFolder)) {
            if (Flags.Contains(fmffOverride) || DirectoryExists(candidate))
                List->Add(candidate);
        } else if (Flags.Contains(fmffOverride)) {
            List->Add(candidate);
        }
        if (Flags.Contains(fmffSubFolder) && DirectoryExists(candidate)) {
            find.SetPath(candidate);
            const TStringList *found = find.SearchForFiles();
            for (int32_t i = 0; i < found->Count(); ++i) {
                const QString entry = AddTrailingBackslash(found->Strings(i));
                if (DirectoryExists(entry))
                    List->Add(entry);
            }
        }
        return true;
    });
}

QString TVyqManagerFolder::PathCollapse(const QString &Path, TVyqManagerFolderFlag Flags) const
{
    if (Path.isEmpty())
        return Path;
    Flags.Include(fmffRootFolder);
    const QString path = ToBackslashes(Path);
    QString folder = ExtractFolderWithoutDrive(path);
    // A leading delimiter would otherwise be joined as "//" under every folder.
    while (folder.startsWith(PathDelim))
        folder.remove(0, 1);
    const QString name = ExtractFileName(path);
    TStringList candidates;
    EnumPath(&candidates, folder, Flags);
    for (int32_t i = 0; i < candidates.Count(); ++i) {
        const QString d = candidates.Strings(i);
        if (name.isEmpty())
            return d;
        if (Flags.Contains(fmffOverride))
            return d + name;
        if (FileExists(d + name))
            return d + name;
    }
    return Path;
}

void TVyqManagerFolder::EnumExpand(TStrings *List, TVyqManagerFolderFlag Flags) const
{
    if (!List)
        return;
    TStringList expanded;
    for (int32_t i = 0; i < List->Count(); ++i) {
        const QString e = PathExpand(List->Strings(i), Flags);
        if (expanded.IndexOf(e) < 0) // the list compares without regard to letter case
            expanded.Add(e);
    }
    expanded.Sort();
    List->Assign(expanded);
}

QString TVyqManagerFolder::FindFile(const QString &FileName, TVyqManagerFolderFlag Flags) const
{
    const QString name = ExtractFileName(ToBackslashes(FileName));
    if (name.isEmpty())
        return {};
    TVyqFindFile find(nullptr);
    find.SetInSubFolders(true);
    find.SetFileAttr(TFileAttr{ffaAnyFile});
    find.SetFileMask(QStringLiteral("*") + ExtractFileExt(name));
    QString result;
    ForEachFolder(Flags, [&](const QString &folder) {
        if (folder.isEmpty())
            return true;
        find.SetPath(folder);
        const TStringList *found = find.SearchForFiles();
        for (int32_t i = 0; i < found->Count(); ++i)
            if (ExtractFileName(found->Strings(i)) == name) {
                result = found->Strings(i);
                return false;
            }
        return true;
    });
    return result;
}

void TVyqManagerFolder::Synchronization(const QString &FileName, TVyqManagerFolderFlag FlagSrc,
                                        TVyqManagerFolderFlag FlagDst)
{
    const QString source = PathCollapse(FileName, FlagSrc);
    if (!FileExists(source))
        return;
    // Names come from documents: one that climbs out of its folder is never written.
    const QString relative = ToBackslashes(FileName);
    if (relative.split(PathDelim).contains(QStringLiteral("..")))
        return;
    ForEachFolder(FlagDst, [&](const QString &folder) {
        const QString target = ToBackslashes(AddTrailingBackslash(folder) + FileName);
        if (!FileExists(target) && CreateEmptyFile(target))
            CopyFile(source, target, false);
        return true;
    });
}

TVyqManagerFolder *FolderManager()
{
    static const std::unique_ptr<TVyqManagerFolder> manager = std::make_unique<TVyqManagerFolder>();
    return manager.get();
}
