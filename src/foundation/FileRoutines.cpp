#include "src/foundation/FileRoutines.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <algorithm>
#include <limits>

namespace
{

bool IsDotEntry(const QString &name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

// Calls visit(searchRecord) for every entry of the folder but "." and "..", in the file system's order.
template <typename Visit> void ForEachEntry(const QString &folder, const QString &pattern, Visit visit)
{
    TSearchRec rec;
    if (FindFirst(IncludeTrailingPathDelimiter(folder) + pattern, faAnyFile, rec) != 0)
        return;
    do {
        if (!IsDotEntry(rec.Name))
            visit(rec);
    } while (FindNext(rec) == 0);
    FindClose(rec);
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The run of digits starting at i as a number (the largest 64-bit value when too long) and its length.
int64_t ReadDigitRun(const QString &s, qsizetype i, qsizetype &length)
{
    length = 0;
    int64_t value = 0;
    bool overflow = false;
    while (i + length < s.size() && IsAsciiDigit(s[i + length])) {
        const int digit = s[i + length].unicode() - '0';
        if (!overflow && value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            overflow = true;
        if (!overflow)
            value = value * 10 + digit;
        ++length;
    }
    return overflow ? std::numeric_limits<int64_t>::max() : value;
}

void FillSorted(TStrings *list, QStringList names)
{
    if (names.size() > 1)
        std::stable_sort(names.begin(), names.end(),
                         [](const QString &a, const QString &b) { return NaturalCompareText(a, b) < 0; });
    for (const QString &n : names)
        list->Add(n);
}

// Font ids of the files this process added, so that they can be taken out again.
QHash<QString, int> &PrivateFontIds()
{
    static QHash<QString, int> ids;
    return ids;
}

} // namespace

const QStringList &ImageExtensions()
{
    static const QStringList list = {".jpg", ".jpeg", ".tif", ".gif", ".pcx", ".bmp", ".ico",  ".cur",
                                     ".png", ".dcm",  ".wmf", ".emf", ".tga", ".pxm", ".wbmp", ".jp2",
                                     ".j2k", ".dcx",  ".psd", ".iev", ".lyr", ".all", ".tiff", ".ani"};
    return list;
}

const QStringList &VideoExtensions()
{
    static const QStringList list = {
        ".3gp",  ".asf",   ".avi",  ".avm", ".avs",   ".flv",  ".mkv", ".mov",   ".mp4", ".mpeg",
        ".mpg",  ".nsv",   ".ogm",  ".rm",  ".rmvb",  ".tp",   ".ts",  ".vob",   ".wmv", ".mts",
        ".m2ts", ".vro",   ".dv",   ".f4v", ".3g2",   ".m2t",  ".m4v", ".rmvbi", ".mod", ".mtv",
        ".h261", ".h263",  ".hevc", ".iv8", ".mjpeg", ".mlv",  ".mv",  ".mvi",   ".vc1", ".vfwcap",
        ".wtv",  ".avshd", ".divx", ".qt",  ".mxf",   ".webm", ".vid"};
    return list;
}

const QStringList &AudioExtensions()
{
    static const QStringList list = {".mp3", ".wma", ".wav", ".wave", ".flac"};
    return list;
}

QString ExtractFileNameWithoutExt(const QString &path)
{
    const QString name = ExtractFileName(path);
    return name.left(name.size() - ExtractFileExt(name).size());
}

QString ExpandEnvironmentStr(const QString &text)
{
    return ExpandEnvironmentStrings(text);
}

bool HasExtensionIn(const QString &path, const QStringList &extensions)
{
    const QString ext = LowerCase(ExtractFileExt(path));
    if (ext.isEmpty())
        return false;
    return extensions.contains(ext);
}

bool HasImageExtension(const QString &path)
{
    return HasExtensionIn(path, ImageExtensions());
}
bool HasVideoExtension(const QString &path)
{
    return HasExtensionIn(path, VideoExtensions());
}
bool HasAudioExtension(const QString &path)
{
    return HasExtensionIn(path, AudioExtensions());
}

void FindFilesByExtensions(const QString &folder, TStrings *list, const QStringList &extensions,
                           bool recursive)
{
    if (!list || !DirectoryExists(folder))
        return;
    const QString base = IncludeTrailingPathDelimiter(folder);
    ForEachEntry(base, QStringLiteral("*"), [&](const TSearchRec &rec) {
        const QString full = base + rec.Name;
        if (rec.Attr & faDirectory) {
            // Links to folders are not followed: a link to a parent would never end.
            if (recursive && !QFileInfo(full).isSymLink())
                FindFilesByExtensions(full, list, extensions, recursive);
        } else if (HasExtensionIn(full, extensions)) {
            list->Add(full);
        }
    });
}

bool ListFolderContents(const QString &folder, TStrings *folders, TStrings *files, int32_t maxFiles,
                        bool images, bool videos)
{
    if (!DirectoryExists(folder))
        return false;
    if (folders)
        folders->Clear();
    if (files)
        files->Clear();
    QStringList folderNames;
    QStringList fileNames;
    ForEachEntry(folder, QStringLiteral("*.*"), [&](const TSearchRec &rec) {
        const bool passes = (!images && !videos) || (images && HasImageExtension(rec.Name)) ||
                            (videos && HasVideoExtension(rec.Name));
        if (!passes)
            return;
        if ((rec.Attr & faDirectory) && folders)
            folderNames << rec.Name;
        else if (files && (maxFiles == -1 || fileNames.size() < maxFiles))
            fileNames << rec.Name;
    });
    if (folders)
        FillSorted(folders, folderNames);
    if (files)
        FillSorted(files, fileNames);
    return true;
}

void ListSubfolders(const QString &folder, TStrings *list)
{
    if (!list)
        return;
    list->Clear();
    if (DirectoryExists(folder))
        ListFolderContents(folder, list, nullptr, -1, false, false);
}

int32_t NaturalCompareText(const QString &first, const QString &second)
{
    QString a = first.toLower();
    QString b = second.toLower();
    if (Trim(a) == Trim(b))
        return 0;
    if (a.isEmpty())
        return -1;
    if (b.isEmpty())
        return 1;
    a.replace(QLatin1Char('_'), QLatin1Char(' '));
    b.replace(QLatin1Char('_'), QLatin1Char(' '));
    const qsizetype longer = std::max(a.size(), b.size());
    qsizetype i = 0;
    while (i < longer) {
        const QChar ca = i < a.size() ? a[i] : QChar(0);
        const QChar cb = i < b.size() ? b[i] : QChar(0);
        if (IsAsciiDigit(ca) && IsAsciiDigit(cb)) {
            qsizetype lenA = 0;
            qsizetype lenB = 0;
            const int64_t na = ReadDigitRun(a, i, lenA);
            const int64_t nb = ReadDigitRun(b, i, lenB);
            if (na != nb)
                return na < nb ? -1 : 1;
            i += std::min(lenA, lenB);
        } else {
            if (ca.unicode() != cb.unicode())
                return ca.unicode() < cb.unicode() ? -1 : 1;
            ++i;
        }
    }
    return 0;
}

bool IsFolderEmpty(const QString &folder)
{
    bool empty = true;
    ForEachEntry(folder, QStringLiteral("*.*"), [&](const TSearchRec &) { empty = false; });
    return empty;
}

bool DeleteFolderTree(const QString &folder)
{
    if (Trim(folder).isEmpty())
        return false;
    QString path = folder;
    if (!FileExists(path))
        path = IncludeTrailingPathDelimiter(path);
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    const QString dir = ExcludeTrailingPathDelimiter(path);
    const QFileInfo top(dir);
    if (top.isSymLink() && top.isDir()) {
        // Only the link is named; the folder it points to is not ours to delete.
        QFile::remove(dir);
        return !QFileInfo(dir).isSymLink();
    }
    if (!DirectoryExists(dir))
        return false;
    // A folder without write permission keeps its entries on this platform; the tree is ours to delete.
    QFile::setPermissions(dir, QFile::permissions(dir) | QFile::WriteOwner | QFile::ExeOwner);
    ForEachEntry(dir, QStringLiteral("*.*"), [&](const TSearchRec &rec) {
        const QString full = IncludeTrailingPathDelimiter(dir) + rec.Name;
        const QFileInfo info(full);
        if (info.isDir() && !info.isSymLink()) {
            DeleteFolderTree(full);
        } else {
            QFile::setPermissions(full, QFile::permissions(full) | QFile::WriteOwner);
            QFile::remove(full);
        }
    });
    RemoveDir(dir);
    return !QFileInfo(dir).exists() && !QFileInfo(dir).isSymLink();
}

bool ForceFolderPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QStringList pieces = path.split(PathDelim);
    QString base = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString candidate = base + PathDelim + pieces[i];
        if (!pieces[i].isEmpty() && !DirectoryExists(candidate) && !CreateDir(candidate))
            return false;
        base = candidate;
    }
    return true;
}

QString GetUniqueFolderPath(const QString &base, const QString &name)
{
    const QString root = IncludeTrailingPathDelimiter(base);
    QString candidate = root + name + PathDelim;
    for (int64_t i = 0; DirectoryExists(candidate); ++i)
        candidate = root + name + QLatin1Char('_') + QString::number(i) + PathDelim;
    return candidate;
}

int64_t GetFileSizeByName(const QString &path)
{
    TSearchRec rec;
    if (FindFirst(path, faAnyFile, rec) != 0)
        return -1;
    const int64_t size = (rec.Attr & faDirectory) ? 0 : rec.Size;
    FindClose(rec);
    return size;
}

QString FormatFileSize(int64_t bytes, const QString &kbCaption, const QString &mbCaption,
                       const QString &gbCaption)
{
    double x = double(bytes) / 1024.0;
    const QString *caption = &kbCaption;
    if (x > 950) {
        x /= 1024.0;
        caption = &mbCaption;
        if (x > 950) {
            x /= 1024.0;
            caption = &gbCaption;
        }
    }
    return FloatToStrF(x, ffFixed, 15, 2) + QLatin1Char(' ') + *caption;
}

void RegisterPrivateFonts(const QString &folder, bool remove)
{
    TStringList subfolders;
    TStringList files;
    ListFolderContents(folder, &subfolders, &files, -1, false, false);
    QHash<QString, int> &ids = PrivateFontIds();
    for (int32_t i = 0; i < files.Count(); ++i) {
        const QString ext = LowerCase(ExtractFileExt(files[i]));
        if (ext != QLatin1String(".ttf") && ext != QLatin1String(".otf"))
            continue;
        const QString file = IncludeTrailingPathDelimiter(folder) + files[i];
        if (remove) {
            const auto it = ids.find(file);
            if (it != ids.end()) {
                QFontDatabase::removeApplicationFont(it.value());
                ids.erase(it);
            }
        } else if (!ids.contains(file)) {
            const int id = QFontDatabase::addApplicationFont(file);
            if (id >= 0)
                ids.insert(file, id);
        }
    }
}
