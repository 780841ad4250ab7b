/*
 * Wraps POSIX calls and Qt path helpers as file routines that report failure through a bool, -1 or
 * an error code. The path-splitting routines work on the text alone and share LastDelimiterIndex,
 * while the file queries go through StatPath and so see the target of a link. A search keeps its
 * state in the TSearchState that the caller's TSearchRec holds: FindFirst opens the folder,
 * NextMatch walks it for both FindFirst and FindNext, and FindClose lets it go. Names reach the
 * system as given, backslashes included, unless the caller runs NormalizePath first.
 */
#include "platform/rtl/FileUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Error codes of the search routines (the values callers know from the original platform).
constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorNoMoreFiles = 18;

// The returned bytes are a temporary: Enc(x).constData() is valid only within the call it is
// passed to. Keep the array in a local when the pointer is needed longer.
QByteArray Enc(const QString &s)
{
    return QFile::encodeName(s);
}

bool IsDelim(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Only ASCII letters count as drives, so "C:x" passes and "é:x" does not.
bool HasDriveColon(const QString &s)
{
    return s.size() >= 2 && s[1] == u':' && s[0].isLetter() && s[0].unicode() < 0x80;
}

// Index of the last path delimiter (or of a drive colon), -1 when there is none.
qsizetype LastDelimiterIndex(const QString &s)
{
    // The drive colon counts only when no delimiter is found: "C:a.txt" gives 1, "C:\a.txt" gives
    // 2.
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (IsDelim(s[i]))
            return i;
    return HasDriveColon(s) ? 1 : -1;
}

// Index of the extension's point in the last component, -1 when there is none.
qsizetype ExtIndex(const QString &s)
{
    const qsizetype d = LastDelimiterIndex(s);
    const qsizetype p = s.lastIndexOf(u'.');
    // A point before the last delimiter belongs to a folder: "a.b/c" has p = 1 and d = 3, hence
    // -1. For ".profile" p is 0 and d is -1, so the whole name is the extension.
    return p > d ? p : -1;
}

TDateTime UnixMSecsToLocal(int64_t msecs)
{
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(msecs);
    // The offset is the one in force at that moment, not today's, so summer and winter stamps each
    // get their own. With msecs = 43200000 and an offset of 3600 s the sum is 46800000, giving
    // about 25569.5417, which is 13:00 on 1970-01-01.
    return UnixDateDelta + static_cast<double>(msecs + int64_t(dt.offsetFromUtc()) * 1000) / MSecsPerDay;
}

int64_t StatMSecs(const struct stat &st)
{
    return int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

bool StatPath(const QString &path, struct stat &st)
{
    return !path.isEmpty() && ::stat(Enc(path).constData(), &st) == 0;
}

// "*" any run, "?" one character; both sides already lower-cased.
bool WildMatch(const QString &pat, const QString &name)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == u'?' || pat[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pat.size() && pat[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            // On a mismatch the latest star takes one more character and matching resumes just
            // after it. For "a*c" and "abcc" the star first holds nothing, then "b", then "bc",
            // after which the last "c" matches. Earlier stars need no retry.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end match an empty run.
    while (p < pat.size() && pat[p] == u'*')
        ++p;
    return p == pat.size();
}

} // namespace

// Owns the open directory stream. Copying is disabled because two owners would each close it;
// copies of a TSearchRec share one state, and so one position in the folder.
struct TSearchState {
    DIR *Dir = nullptr;
    QString Folder; // with trailing delimiter, or empty for the current folder
    QString Pattern;
    bool Wild = false;
    int32_t ExcludeAttr = 0;

    TSearchState() = default;
    TSearchState(const TSearchState &) = delete;
    TSearchState &operator=(const TSearchState &) = delete;
    ~TSearchState()
    {
        if (Dir != nullptr)
            ::closedir(Dir);
    }
};

namespace
{

bool NameMatches(const TSearchState &s, const QString &name)
{
    // Without wildcards the name must match exactly, letter case included; FindFirst lower-cases
    // the pattern only when Wild is set.
    if (!s.Wild)
        return name == s.Pattern;
    // WildMatch would demand a point for "*.*", so names such as "README" are let through here.
    if (s.Pattern == QLatin1String("*.*") || s.Pattern == QLatin1String("*"))
        return true;
    return WildMatch(s.Pattern, name.toLower());
}

int NextMatch(TSearchRec &f)
{
    // The handle is empty after FindClose or a failed FindFirst; a further FindNext then just
    // reports the end.
    TSearchState *s = f.FindHandle.get();
    if (s == nullptr || s->Dir == nullptr)
        return ErrorNoMoreFiles;
    while (dirent *e = ::readdir(s->Dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (!NameMatches(*s, name))
            continue;
        const QString full = (s->Folder.isEmpty() ? QString() : s->Folder) + name;
        struct stat st {
        };
        const QByteArray fullEnc = Enc(full);
        // A link whose target is missing fails stat but passes lstat. It is neither folder nor
        // regular file, so it is listed as faSysFile.
        if (::stat(fullEnc.constData(), &st) != 0 && ::lstat(fullEnc.constData(), &st) != 0)
            continue; // vanished meanwhile
        int32_t attr = 0;
        if (S_ISDIR(st.st_mode))
            attr |= faDirectory;
        else if (S_ISREG(st.st_mode))
            attr |= faArchive;
        else
            attr |= faSysFile;
        if (name.startsWith(u'.') && name != QLatin1String(".") && name != QLatin1String(".."))
            attr |= faHidden;
        if ((st.st_mode & S_IWUSR) == 0)
            attr |= faReadOnly;
        // ExcludeAttr never holds faReadOnly or faArchive, so those bits are reported but do not
        // filter.
        if ((attr & s->ExcludeAttr) != 0)
            continue;
        // The record is written only once an entry has passed every filter; at the end of the
        // search it still holds the previous match.
        f.Name = name;
        f.Attr = attr;
        f.Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
        f.Time = UnixMSecsToLocal(StatMSecs(st));
        return 0;
    }
    return ErrorNoMoreFiles;
}

} // namespace

QString NormalizePath(const QString &path)
{
    QString s = path;
    s.replace(u'\\', u'/');
    return s;
}

bool FileExists(const QString &fileName)
{
    struct stat st {
    };
    return StatPath(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const QString &dirName)
{
    struct stat st {
    };
    return StatPath(dirName, st) && S_ISDIR(st.st_mode);
}

bool CreateDir(const QString &dirName)
{
    return !dirName.isEmpty() && ::mkdir(Enc(dirName).constData(), 0777) == 0;
}

bool ForceDirectories(const QString &dirName)
{
    if (dirName.isEmpty())
        return false;
    if (DirectoryExists(dirName))
        return true;
    // The result of mkpath is not used: the check below decides, so a folder that another process
    // made meanwhile also counts as success.
    QDir().mkpath(dirName);
    return DirectoryExists(dirName);
}

bool RemoveDir(const QString &dirName)
{
    return !dirName.isEmpty() && ::rmdir(Enc(dirName).constData()) == 0;
}

bool DeleteFile(const QString &fileName)
{
    struct stat st {
    };
    // lstat looks at the link itself, so a link to a folder can be deleted, and so can one whose
    // target is gone.
    if (fileName.isEmpty() || ::lstat(Enc(fileName).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(Enc(fileName).constData()) == 0;
}

bool RenameFile(const QString &oldName, const QString &newName)
{
    if (oldName.isEmpty() || newName.isEmpty())
        return false;
    const QByteArray from = Enc(oldName), to = Enc(newName);
    // An existing target is never replaced.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the file system or the kernel does not support the flag, and only
    // then is the plain rename below tried. Any other error, such as an existing target, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st {
    };
    if (::lstat(to.constData(), &st) == 0)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

bool CopyFile(const QString &source, const QString &dest, bool failIfExists)
{
    struct stat srcSt {
    };
    if (!StatPath(source, srcSt) || S_ISDIR(srcSt.st_mode) || dest.isEmpty())
        return false;
    struct stat dstSt {
    };
    const bool destExists = StatPath(dest, dstSt);
    if (destExists && (failIfExists || S_ISDIR(dstSt.st_mode)))
        return false;

    const int in = ::open(Enc(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // The temporary file sits beside the destination because rename and link work only within one
    // file system. mkostemp replaces the six X in this buffer, which afterwards holds the real
    // name.
    QByteArray tmpName = Enc(dest) + ".XXXXXX";
    const int out = ::mkostemp(tmpName.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        ssize_t done = 0;
        // write may take fewer bytes than asked: if it takes 40000 of 65536, the next round sends
        // the remaining 25536 from buf + 40000.
        while (done < n) {
            const ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    // mkostemp creates the file for its owner only, so the source's mode has to be applied. The
    // times are set after the last write, which would otherwise change them again.
    if (ok) {
        ::fchmod(out, srcSt.st_mode & 07777);
        const struct timespec times[2] = {srcSt.st_atim, srcSt.st_mtim};
        ::futimens(out, times);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(out) != 0)
        ok = false;
    if (ok && failIfExists) {
        // Another writer may have made the destination meanwhile: link does not replace it.
        ok = ::link(tmpName.constData(), Enc(dest).constData()) == 0;
        ::unlink(tmpName.constData());
        return ok;
    }
    // rename swaps the finished file in as one step: a reader of dest sees the old contents or the
    // new, not a mixture.
    if (ok)
        ok = ::rename(tmpName.constData(), Enc(dest).constData()) == 0;
    if (!ok)
        ::unlink(tmpName.constData());
    return ok;
}

QString ExtractFileName(const QString &fileName)
{
    return fileName.mid(LastDelimiterIndex(fileName) + 1);
}

QString ExtractFilePath(const QString &fileName)
{
    return fileName.left(LastDelimiterIndex(fileName) + 1);
}

// "/a/b" gives "/a", "/a" gives "/", "C:\a" gives "C:\" and "C:a" gives "C:".
QString ExtractFileDir(const QString &fileName)
{
    const qsizetype i = LastDelimiterIndex(fileName);
    // The delimiter of a root ("/", "C:\") or of a doubled delimiter stays.
    if (i > 0 && IsDelim(fileName[i]) && !IsDelim(fileName[i - 1]) && !(i == 2 && HasDriveColon(fileName)))
        return fileName.left(i);
    return fileName.left(i + 1);
}

QString ExtractFileExt(const QString &fileName)
{
    const qsizetype p = ExtIndex(fileName);
    return p >= 0 ? fileName.mid(p) : QString();
}

QString ExtractFileDrive(const QString &fileName)
{
    if (HasDriveColon(fileName))
        return fileName.left(2);
    // "\\server\share\…": up to the end of the share name.
    if (fileName.size() >= 2 && IsDelim(fileName[0]) && IsDelim(fileName[1])) {
        // For "\\srv\share\x" the scan starts at 2 and meets delimiters at 5 and 11, so the first
        // 11 characters are returned. With fewer than two delimiters the whole string is.
        int delims = 0;
        qsizetype i = 2;
        for (; i < fileName.size(); ++i)
            if (IsDelim(fileName[i]) && ++delims == 2)
                break;
        return fileName.left(i);
    }
    return QString();
}

QString ChangeFileExt(const QString &fileName, const QString &extension)
{
    const qsizetype p = ExtIndex(fileName);
    // The extension is appended as given, so it must bring its own point; an empty one strips the
    // old extension.
    return (p >= 0 ? fileName.left(p) : fileName) + extension;
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    if (!path.isEmpty() && IsDelim(path.back()))
        return path;
    // An empty path comes back as "/".
    return path + PathDelim;
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    // Only one delimiter is removed, so "/" becomes empty.
    if (!path.isEmpty() && IsDelim(path.back()))
        return path.left(path.size() - 1);
    return path;
}

QString ExpandFileName(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    QString s = QDir::cleanPath(QDir::current().absoluteFilePath(fileName));
    // cleanPath drops a trailing delimiter, so one that the caller gave is put back.
    if (IsDelim(fileName.back()) && !s.endsWith(u'/'))
        s += PathDelim;
    return s;
}

bool FileAge(const QString &fileName, TDateTime &fileDateTime)
{
    struct stat st {
    };
    if (!StatPath(fileName, st) || S_ISDIR(st.st_mode))
        return false;
    fileDateTime = UnixMSecsToLocal(StatMSecs(st));
    return true;
}

bool FileIsReadOnly(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st {
    };
    if (::stat(path.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // access also fails on a file system mounted read-only, whatever the mode bits say.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.constData(), W_OK) != 0;
}

int64_t FileSizeByName(const QString &fileName)
{
    struct stat st {
    };
    if (!StatPath(fileName, st) || S_ISDIR(st.st_mode))
        return -1;
    return int64_t(st.st_size);
}

int FindFirst(const QString &path, int32_t attr, TSearchRec &f)
{
    // Ends any search f still holds, so a record can be reused without leaving its stream open.
    FindClose(f);
    auto state = std::make_shared<TSearchState>();
    state->Folder = ExtractFilePath(path);
    const QString pattern = ExtractFileName(path);
    state->Wild = pattern.contains(u'*') || pattern.contains(u'?');
    state->Pattern = state->Wild ? pattern.toLower() : pattern;
    // Keeps those of the three filter bits that the caller did not ask for. With attr =
    // faDirectory (0x10) the result is 0x06, so hidden and system entries are skipped.
    state->ExcludeAttr = ~attr & (faHidden | faSysFile | faDirectory);
    if (pattern.isEmpty())
        return ErrorFileNotFound;
    const QString folder = state->Folder.isEmpty() ? QStringLiteral(".") : state->Folder;
    state->Dir = ::opendir(Enc(folder).constData());
    if (state->Dir == nullptr)
        return ErrorPathNotFound;
    // NextMatch reads its state from f, so the handle must be in place before the call.
    f.FindHandle = state;
    const int r = NextMatch(f);
    if (r != 0) {
        FindClose(f);
        return ErrorFileNotFound;
    }
    return 0;
}

int FindNext(TSearchRec &f)
{
    return NextMatch(f);
}

void FindClose(TSearchRec &f)
{
    // Gives up this record's share; the stream closes when the last copy lets go. A repeated call
    // does nothing.
    f.FindHandle.reset();
}
