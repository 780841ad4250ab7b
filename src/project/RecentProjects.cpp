/*
 * Keeps two short lists of file paths, reads them from text files, writes them back and mirrors
 * them into menus. SetProgramTemp names the two files; while the names are empty, loading and
 * saving do nothing and the lists live in memory only. A path just used goes through Promote to
 * the front of its list, and a lookup goes through GetRecent, which drops an entry whose file is
 * gone. One mutex guards both lists and is held for list work alone, never during file access or
 * menu calls.
 */
#include "src/project/RecentProjects.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace
{
// The leading bytes choose the decoder: FF FE, which SaveList writes, means UTF-16 little-endian,
// FE FF big-endian and EF BB BF UTF-8. Text without a mark is decoded in the system's encoding.
QString ReadListText(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    const QByteArray bytes = f.read(TRecentFile::MaxFileBytes);
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QStringDecoder(QStringDecoder::System).decode(bytes);
}

void LoadList(QStringList &List, const QString &FileName)
{
    // A missing file counts as an empty list, so only one that exists and will not open raises.
    if (FileName.isEmpty() || !FileExists(FileName))
        return;
    const QString text = ReadListText(FileName);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Splitting at the line feed leaves the carriage return in place: "a\r\nb\r\n" gives
        // "a\r", "b\r" and an empty last piece, which the blank check below drops.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.contains(QChar(0)))
            continue;
        // Only kept lines are counted, so blank ones use up no place.
        if (List.size() >= TRecentFile::MaxCount)
            break;
        List.append(line.toString());
    }
}

void SaveList(const QStringList &List, const QString &FileName)
{
    if (List.isEmpty() || FileName.isEmpty())
        return;
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &s : List) {
        const QString line = s + QStringLiteral("\r\n");
        // Low byte first, to match the mark: U+0416 is stored as 16 04.
        for (QChar c : line) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
    }
    // QSaveFile writes to a temporary file that replaces the target only in commit, so a failure
    // in any of the three steps leaves the previous list file whole.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
}

QString NamePart(const QString &Path)
{
    // Without a slash the index is -1, and mid(0) returns the whole path.
    const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
    return Path.mid(slash + 1);
}

void UpdateMenu(TRecentMenu *Menu, const QStringList &List, const QString &Prefix, bool WithExt)
{
    if (!Menu)
        return;
    // Hiding first keeps items of a formerly longer list from staying visible.
    Menu->HideItems();
    for (int32_t i = 0; i < int32_t(List.size()); ++i) {
        QString caption = NamePart(List[i]);
        if (caption.trimmed().isEmpty())
            continue;
        if (!WithExt) {
            const qsizetype dot = caption.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                caption.truncate(dot);
        }
        // The item gets the list index, not a running count. An entry skipped for a blank name
        // leaves a gap, so the numbers still fit GetRecentProject and GetRecentRecord.
        Menu->ShowItem(i, Prefix + QString::number(i), caption);
    }
}
} // namespace

TRecentFile::~TRecentFile()
{
    try {
        // An exception leaving a destructor would end the program, so a failed save is only
        // logged.
        SaveLists();
    } catch (const Exception &) {
        // Nothing can be reported while the document goes away; the old files stay.
        LogSwallowedException("TRecentFile.Destroy", FileNameProjects);
    }
}

void TRecentFile::SetProgramTemp(const QString &Folder)
{
    FProgramTemp = Folder;
    FileNameProjects = Folder.isEmpty() ? QString() : Folder + QStringLiteral("ListProjects.txt");
    FileNameRecords = Folder.isEmpty() ? QString() : Folder + QStringLiteral("ListRecords.txt");
    LoadLists();
    UpdateMenus();
}

void TRecentFile::LoadLists()
{
    // Both files are read into locals before the lock is taken: if either read raises, the current
    // lists stay untouched, and other threads do not wait on the disk.
    QStringList projects;
    QStringList records;
    LoadList(projects, FileNameProjects);
    LoadList(records, FileNameRecords);
    std::lock_guard lock(FLock);
    FRecentListProjects = std::move(projects);
    FRecentListRecords = std::move(records);
}

void TRecentFile::SaveLists()
{
    const QStringList projects = RecentListProjects();
    const QStringList records = RecentListRecords();
    SaveList(projects, FileNameProjects);
    SaveList(records, FileNameRecords);
}

// Must be called without FLock held: the list getters lock it themselves, and std::mutex is not
// recursive.
void TRecentFile::UpdateMenus()
{
    UpdateMenu(MenuItemRecentProjects, RecentListProjects(), QStringLiteral("RecentItem"), false);
    UpdateMenu(MenuItemRecentRecords, RecentListRecords(), QStringLiteral("ItemRecentRecord"), true);
    if (OnAfterUpdateMenu)
        OnAfterUpdateMenu(this);
}

void TRecentFile::Promote(QStringList &List, const QString &FileName)
{
    {
        // The inner block ends the lock before UpdateMenus, which would otherwise deadlock.
        std::lock_guard lock(FLock);
        qsizetype at = -1;
        // Case is ignored, so "D:/A.prj" finds a stored "d:/a.prj", and the stored spelling is the
        // one that stays.
        for (qsizetype i = 0; i < List.size() && at < 0; ++i)
            if (List[i].compare(FileName, Qt::CaseInsensitive) == 0)
                at = i;
        if (at > 0) {
            List.swapItemsAt(0, at);
        } else if (at < 0) {
            List.prepend(FileName);
        }
        // Prepending to a full list of 10 makes 11, and the last entry goes.
        while (List.size() > MaxCount)
            List.removeLast();
    }
    UpdateMenus();
}

void TRecentFile::AddRecentProject(const QString &FileName)
{
    if (!FileName.isEmpty())
        Promote(FRecentListProjects, FileName);
}

void TRecentFile::UpdateRecentRecord(const QString &FileName)
{
    if (!FileName.trimmed().isEmpty())
        Promote(FRecentListRecords, FileName);
}

QString TRecentFile::GetRecent(QStringList &List, int32_t Index)
{
    QString path;
    {
        std::lock_guard lock(FLock);
        if (Index < 0 || Index >= List.size())
            return QString();
        // The path is copied so that the file check can run unlocked.
        path = List[Index];
    }
    // A folder of that name is no project or recording either.
    if (FileExists(path))
        return path;
    {
        std::lock_guard lock(FLock);
        // The list may have changed while unlocked, so the entry is removed only if the same path
        // still stands at Index.
        if (Index < List.size() && List[Index] == path)
            List.removeAt(Index);
    }
    UpdateMenus();
    return QString();
}

QString TRecentFile::GetRecentProject(int32_t Index)
{
    return GetRecent(FRecentListProjects, Index);
}

QString TRecentFile::GetRecentRecord(int32_t Index)
{
    return GetRecent(FRecentListRecords, Index);
}

bool TRecentFile::FoundRecentProjects() const
{
    return RecentProjectsCount() > 0;
}

int32_t TRecentFile::RecentProjectsCount() const
{
    std::lock_guard lock(FLock);
    return int32_t(FRecentListProjects.size());
}

QStringList TRecentFile::RecentListProjects() const
{
    std::lock_guard lock(FLock);
    return FRecentListProjects;
}

QStringList TRecentFile::RecentListRecords() const
{
    std::lock_guard lock(FLock);
    return FRecentListRecords;
}

QString TRecentFile::RecentProjectAt(int32_t Index) const
{
    std::lock_guard lock(FLock);
    return Index >= 0 && Index < FRecentListProjects.size() ? FRecentListProjects[Index] : QString();
}

void SetRecentPrjFileName(QString &PrjFileName, TRecentFile *Recent, const QString &Value)
{
    // The test ignores case, and a backup leaves PrjFileName as it was. An empty Value does clear
    // it but is not recorded.
    if (QFileInfo(Value).suffix().toLower() == u"bkpve")
        return;
    PrjFileName = Value;
    if (Recent && !Value.isEmpty())
        Recent->AddRecentProject(Value);
}
