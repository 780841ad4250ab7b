#include "platform/win/Windows.h"

#include "platform/win/PrivateTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

uint64_t GetTickCount64()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t GetTickCount()
{
    return static_cast<uint32_t>(GetTickCount64());
}

void Sleep(uint32_t Milliseconds)
{
    if (Milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

uint32_t GetCurrentThreadId()
{
    thread_local const uint32_t id = static_cast<uint32_t>(::syscall(SYS_gettid));
    return id;
}

// The main thread's kernel id is the process id.
const uint32_t MainThreadID = static_cast<uint32_t>(::getpid());

namespace
{

QString WithSlash(QString Path)
{
    if (!Path.endsWith(QLatin1Char('/')))
        Path += QLatin1Char('/');
    return Path;
}

QString HomeSubfolder(QStandardPaths::StandardLocation Location, const char *Fallback)
{
    QString path = QStandardPaths::writableLocation(Location);
    if (path.isEmpty())
        path = QDir::homePath() + QLatin1Char('/') + QLatin1String(Fallback);
    return path;
}

QString FolderOf(int32_t Csidl)
{
    switch (Csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return HomeSubfolder(QStandardPaths::DesktopLocation, "Desktop");
    case CSIDL_PERSONAL:
        return HomeSubfolder(QStandardPaths::DocumentsLocation, "Documents");
    case CSIDL_MYMUSIC:
        return HomeSubfolder(QStandardPaths::MusicLocation, "Music");
    case CSIDL_MYVIDEO:
        return HomeSubfolder(QStandardPaths::MoviesLocation, "Videos");
    case CSIDL_MYPICTURES:
        return HomeSubfolder(QStandardPaths::PicturesLocation, "Pictures");
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        return HomeSubfolder(QStandardPaths::GenericDataLocation, ".local/share");
    default:
        return QString();
    }
}

} // namespace

QString GetSpecialFolderPath(int32_t Csidl, bool Create)
{
    const QString path = FolderOf(Csidl);
    if (path.isEmpty())
        return QString();
    if (!QFileInfo(path).isDir() && (!Create || !QDir().mkpath(path)))
        return QString();
    return WithSlash(QDir::cleanPath(path));
}

QString GetTempPath()
{
    // Made on the first call, under the temporary folder the environment names then; removed with
    // its contents when the program ends normally. A failure raises here and is tried again by the
    // next call.
    static const TPrivateTempFolder Folder(QDir::tempPath());
    return Folder.Path();
}

QString GetEnvironmentVariable(const QString &Name)
{
    const QString upper = Name.toUpper();
    auto noSlash = [](const QString &p) { return p.endsWith(QLatin1Char('/')) ? p.chopped(1) : p; };
    if (upper == QLatin1String("APPDATA") || upper == QLatin1String("LOCALAPPDATA"))
        return QDir::cleanPath(FolderOf(CSIDL_APPDATA));
    if (upper == QLatin1String("TEMP") || upper == QLatin1String("TMP"))
        return noSlash(GetTempPath());
    if (upper == QLatin1String("USERPROFILE"))
        return QDir::homePath();
    if (Name.isEmpty() || Name.contains(QLatin1Char('=')))
        return QString();
    if (qEnvironmentVariableIsSet(Name.toLocal8Bit().constData()))
        return qEnvironmentVariable(Name.toLocal8Bit().constData());
    return qEnvironmentVariable(upper.toLocal8Bit().constData());
}

QString ExpandEnvironmentStrings(const QString &Text)
{
    QString out;
    qsizetype i = 0;
    while (i < Text.size()) {
        const qsizetype open = Text.indexOf(QLatin1Char('%'), i);
        if (open < 0)
            break;
        const qsizetype close = Text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0)
            break;
        const QString name = Text.mid(open + 1, close - open - 1);
        const QString value = GetEnvironmentVariable(name);
        out += Text.mid(i, open - i);
        if (value.isEmpty()) {
            // Unknown: keep the text; the closing '%' may open the next name.
            out += Text.mid(open, close - open);
            i = close;
            continue;
        }
        out += value;
        i = close + 1;
    }
    out += Text.mid(i);
    return out;
}

namespace
{

bool StartOpener(const QString &Target, const QString &Directory)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    return QProcess::startDetached(opener, {Target}, Directory);
}

bool LooksLikeAddress(const QString &File)
{
    const QUrl url(File, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

// Paths as the callers write them may use "\"; the file system here uses "/".
QString LocalPath(QString Path)
{
    Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Path;
}

intptr_t OpenTarget(const QString &Target, const QString &Directory)
{
    if (Target.isEmpty())
        return SE_ERR_FNF;
    const QUrl url(Target, QUrl::StrictMode);
    QString path = url.isLocalFile() ? url.toLocalFile() : LocalPath(Target);
    if (QFileInfo(path).isRelative() && !Directory.isEmpty())
        path = QDir(LocalPath(Directory)).filePath(path);
    if (QFileInfo::exists(path)) // absolute, so a name starting with '-' is never taken for an option
        return StartOpener(QFileInfo(path).absoluteFilePath(), Directory) ? 42 : SE_ERR_NOASSOC;
    if (LooksLikeAddress(Target))
        return StartOpener(Target, Directory) ? 42 : SE_ERR_NOASSOC;
    return SE_ERR_FNF;
}

QString Unquoted(QString Text)
{
    Text = Text.trimmed();
    if (Text.size() >= 2 && Text.startsWith(QLatin1Char('"')) && Text.endsWith(QLatin1Char('"')))
        Text = Text.mid(1, Text.size() - 2);
    return Text;
}

} // namespace

intptr_t ShellExecute(HWND, const QString &Operation, const QString &File, const QString &Parameters,
                      const QString &Directory, int32_t)
{
    if (!Operation.isEmpty() && Operation.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0 &&
        Operation.compare(QLatin1String("explore"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    const QString dir = LocalPath(Directory);
    const QString file = Unquoted(File);
    if (QFileInfo(file).fileName().compare(QLatin1String("explorer.exe"), Qt::CaseInsensitive) == 0 ||
        file.compare(QLatin1String("explorer"), Qt::CaseInsensitive) == 0) {
        // "/select,<path>" shows the folder holding the file; "/open,<path>" or a bare path opens it.
        QString arg = Parameters.trimmed();
        bool select = false;
        for (const char *verb : {"/select,", "/open,"}) {
            if (arg.startsWith(QLatin1String(verb), Qt::CaseInsensitive)) {
                select = verb[1] == 's';
                arg = arg.mid(qsizetype(qstrlen(verb)));
                break;
            }
        }
        QString target = LocalPath(Unquoted(arg));
        if (select)
            target = QFileInfo(target).absolutePath();
        return OpenTarget(target, dir);
    }
    // A program with parameters is started directly with them split into arguments, never through
    // a shell; anything else (Windows ignores parameters for documents) goes to the opener.
    QString program = LocalPath(file);
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    else if (QFileInfo(program).isRelative() && !dir.isEmpty())
        program = QDir(dir).filePath(program);
    const QFileInfo info(program);
    const bool named = !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\'));
    if (program.isEmpty() || !info.isFile() || !info.isExecutable() ||
        (Parameters.trimmed().isEmpty() && !named))
        return OpenTarget(file, dir);
    return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(Parameters), dir)
               ? 42
               : SE_ERR_NOASSOC;
}

namespace
{

QString ReadSmallFile(const QString &Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.read(64 * 1024));
}

bool ProcessEnded(int64_t Pid)
{
    if (::kill(static_cast<pid_t>(Pid), 0) != 0)
        return errno == ESRCH;
    // An unreaped child stays as a zombie: it has ended all the same.
    const QString stat = ReadSmallFile(QStringLiteral("/proc/%1/stat").arg(Pid));
    const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
    return close > 0 && stat.mid(close + 2, 1) == QLatin1String("Z");
}

bool EndProcess(int64_t Pid, uint32_t TimeoutMs)
{
    if (::kill(static_cast<pid_t>(Pid), SIGTERM) != 0)
        return errno == ESRCH;
    const uint64_t deadline = GetTickCount64() + TimeoutMs;
    while (GetTickCount64() < deadline) {
        if (ProcessEnded(Pid))
            return true;
        Sleep(10);
    }
    if (::kill(static_cast<pid_t>(Pid), SIGKILL) != 0)
        return errno == ESRCH;
    for (int i = 0; i < 100; ++i) {
        if (ProcessEnded(Pid))
            return true;
        Sleep(10);
    }
    return false;
}

} // namespace

std::vector<TProcessEntry> ListProcesses()
{
    std::vector<TProcessEntry> list;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const int64_t pid = entry.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const QString base = QStringLiteral("/proc/") + entry;
        TProcessEntry e;
        e.ProcessID = pid;
        // The exe link is readable for our own processes; otherwise argv[0], then the short name.
        QString path = QFileInfo(base + QStringLiteral("/exe")).symLinkTarget();
        if (path.endsWith(QLatin1String(" (deleted)")))
            path.chop(10);
        if (path.isEmpty())
            path = ReadSmallFile(base + QStringLiteral("/cmdline")).section(QChar(0), 0, 0);
        if (path.isEmpty())
            path = ReadSmallFile(base + QStringLiteral("/comm")).trimmed();
        if (path.isEmpty())
            continue;
        e.ExePath = path;
        e.ExeFile = QFileInfo(path).fileName();
        list.push_back(e);
    }
    return list;
}

bool TerminateProcessesByName(const QString &Name, uint32_t TimeoutMs)
{
    QString name = LocalPath(Name.trimmed());
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty())
        return false;
    const int64_t self = ::getpid();
    bool result = false;
    for (const TProcessEntry &e : ListProcesses()) {
        if (e.ProcessID == self)
            continue;
        if (e.ExeFile.compare(name, Qt::CaseInsensitive) != 0 &&
            e.ExePath.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        result = EndProcess(e.ProcessID, TimeoutMs);
    }
    return result;
}
