// System services: clocks, thread ids, folders, environment names, shell open, processes.
#include "platform/win/Windows.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Waits for a file that a detached process writes.
QString WaitForFile(const QString &Path)
{
    // Gives up after ten seconds with a null string, which fails the caller's comparison instead
    // of hanging the run.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QFile f(Path);
        if (f.open(QIODevice::ReadOnly)) {
            // The text counts only once its closing <end> line is there; a partly written file is
            // read again on the next round.
            const QByteArray text = f.readAll();
            if (text.endsWith("<end>\n"))
                return QString::fromUtf8(text);
        }
        QThread::msleep(10);
    }
    return QString();
}

// Puts a script named Name on the front of PATH for the lifetime of the object; it writes its
// arguments, one a line, to Log.
class FakeProgram
{
public:
    // The old PATH is saved before it is changed, so two objects alive at once nest: the later one
    // is destroyed first and restores the PATH that still holds the earlier one's folder.
    FakeProgram(const testsupport::TempDir &Dir, const QString &Name, const QString &Log)
        : FOldPath(qgetenv("PATH"))
    {
        const QString script = Dir.file(Name);
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        // The script writes to a .part file and renames it at the end, so Log appears under its
        // own name already complete. Log stands inside single quotes in the script and so must not
        // contain one itself.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\n"
                               "echo '<end>' >> '%1.part'\nmv '%1.part' '%1'\n")
                    .arg(Log)
                    .toUtf8());
        f.close();
        // Without the execute bit a search of PATH would pass the script over.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", Dir.path().toLocal8Bit() + ":" + FOldPath);
    }
    ~FakeProgram() { qputenv("PATH", FOldPath); }

private:
    QByteArray FOldPath;
};

} // namespace

TEST(Windows, ClocksAndThreadIds)
{
    const uint64_t start = GetTickCount64();
    Sleep(30);
    EXPECT_GE(GetTickCount64() - start, 30u);
    // The start is cut to 32 bits and the subtraction wraps modulo 2^32, so a counter that
    // overflowed in between still gives the right span: from 0xFFFFFFF0 to 0x0000000E is 30.
    EXPECT_EQ(uint32_t(GetTickCount() - uint32_t(start)) >= 30u, true); // wrapping difference works

    EXPECT_EQ(GetCurrentThreadId(), MainThreadID);
    uint32_t worker = 0, again = 0;
    std::thread t([&] {
        worker = GetCurrentThreadId();
        again = GetCurrentThreadId();
    });
    // The join makes the worker's writes to the captured variables visible here, so they may be
    // read only after it.
    t.join();
    EXPECT_NE(worker, MainThreadID);
    EXPECT_EQ(worker, again);
}

TEST(Windows, FoldersFollowXdg)
{
    // The test main points XDG_DATA_HOME at a scratch folder.
    const QString data = QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME"));
    // The folder has to be missing for the next two lines: without the create flag the answer is
    // empty, with it the folder is made and its path returned.
    QDir(data).removeRecursively();
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA, false), QString());
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA, true), data + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(GetSpecialFolderPath(12345, true), QString());
    const QString videos = GetSpecialFolderPath(CSIDL_MYVIDEO, false);
    // The videos folder depends on the machine, so an empty answer is accepted; a path must end in
    // a slash.
    EXPECT_TRUE(videos.isEmpty() || videos.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(GetTempPath().endsWith(QLatin1Char('/')));

    // The variable expands without the closing slash that GetTempPath adds, so "%TEMP%/x" gets a
    // single slash.
    const QString temp = GetTempPath().chopped(1);
    // Names match in any letter case, and unknown ones stay as written. The closing percent of an
    // unknown name must not open another: otherwise "%-%" would be taken for a name and "Temp%"
    // left over. In "50%%Temp%" the first percent stays and the second opens the name.
    const struct {
        const char *Text;
        QString Expected;
    } cases[] = {
        {"%AppData%\\QORV Software", data + QStringLiteral("\\QORV Software")},
        {"%TEMP%/x", temp + QStringLiteral("/x")},
        {"100% sure", QStringLiteral("100% sure")},
        {"%NO_SUCH_NAME_QV%-%Temp%", QStringLiteral("%NO_SUCH_NAME_QV%-") + temp},
        {"50%%Temp%", QStringLiteral("50%") + temp},
        {"%%", QStringLiteral("%%")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExpandEnvironmentStrings(QLatin1String(c.Text)), c.Expected) << c.Text;
}

TEST(Windows, ShellExecuteOpensThroughXdgOpenWithoutAShell)
{
    testsupport::TempDir dir;
    const QString log = dir.file(QStringLiteral("args.txt"));
    FakeProgram opener(dir, QStringLiteral("xdg-open"), log);
    // Spaces, a semicolon, a command substitution and quotes would each be changed or split by a
    // shell. The log must show the whole name as one unaltered line.
    const QString doc = dir.file(QStringLiteral("my film; $(touch pwned) 'x'.mp4"));
    // The file must exist, since a missing document is answered with SE_ERR_FNF, as checked
    // further down.
    QFile(doc).open(QIODevice::WriteOnly);

    // As on Windows, a result above 32 means success and lower values are error codes.
    EXPECT_GT(ShellExecute(nullptr, QStringLiteral("open"), doc, QString(), QString(), SW_SHOWNORMAL), 32);
    EXPECT_EQ(WaitForFile(log), doc + QStringLiteral("\n<end>\n"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("pwned"))));

    // A log left from the first call would satisfy WaitForFile at once, before the second program
    // had written anything.
    QFile::remove(log);
    EXPECT_GT(ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("explorer.exe"),
                           QStringLiteral("/select,\"") + doc + QLatin1Char('"'), QString(), SW_SHOWNORMAL),
              32);
    // Selecting a file in Explorer turns into opening the folder that holds it, so the file name
    // itself is not passed on.
    EXPECT_EQ(WaitForFile(log), dir.path() + QStringLiteral("\n<end>\n"));

    EXPECT_EQ(ShellExecute(nullptr, QStringLiteral("open"), dir.file(QStringLiteral("missing.mp4")),
                           QString(), QString(), SW_SHOW),
              SE_ERR_FNF);

    // A program with parameters gets them as separate arguments.
    const QString log2 = dir.file(QStringLiteral("tool.txt"));
    FakeProgram tool(dir, QStringLiteral("qvtool"), log2);
    // The quoted stretch becomes one argument without its quotes, and ";id" stays part of the
    // second instead of starting a command.
    EXPECT_GT(ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("qvtool"),
                           QStringLiteral("\"two words\" -x;id"), QString(), SW_HIDE),
              32);
    EXPECT_EQ(WaitForFile(log2), QStringLiteral("two words\n-x;id\n<end>\n"));
}

TEST(Windows, ProcessesAreListedAndEndedByName)
{
    testsupport::TempDir dir;
    // Copies with names of our own, so no other process on the machine matches.
    const QString name = QStringLiteral("qvsleep%1").arg(QCoreApplication::applicationPid());
    const QString stubborn = QStringLiteral("qvsh%1").arg(QCoreApplication::applicationPid());
    // QFile::copy carries the permissions over, so the copy can be run. If the program is not
    // found, the copy fails and the test stops here.
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), dir.file(name)));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sh")), dir.file(stubborn)));

    const struct {
        QString Program;
        QStringList Args;
        // The name handed to TerminateProcessesByName. One case gives it in upper case with ".exe"
        // added, the other as a full path; both must find the plain file name.
        QString Name;
    } cases[] = {
        {dir.file(name), {QStringLiteral("30")}, name.toUpper() + QStringLiteral(".exe")},
        // Ignores SIGTERM, so it takes the SIGKILL after the time-out.
        {dir.file(stubborn),
         {QStringLiteral("-c"), QStringLiteral("trap '' TERM; while :; do sleep 0.05; done")},
         dir.file(stubborn)},
    };
    for (const auto &c : cases) {
        QProcess p;
        p.start(c.Program, c.Args);
        ASSERT_TRUE(p.waitForStarted(10000));
        const QString exe = QFileInfo(c.Program).fileName();
        bool listed = false;
        // The entry is looked up by process id, so the name and path are compared for our own
        // child only.
        for (const TProcessEntry &e : ListProcesses())
            if (e.ProcessID == p.processId()) {
                EXPECT_EQ(e.ExeFile, exe);
                EXPECT_EQ(e.ExePath, c.Program);
                listed = true;
            }
        EXPECT_TRUE(listed) << exe.toStdString();
        Sleep(100); // let the shell install its trap
        // The 300 ms are the grace period after SIGTERM. The sleep copy ends within it; the shell
        // ignores the signal and has to be killed.
        EXPECT_TRUE(TerminateProcessesByName(c.Name, 300)) << exe.toStdString();
        // Waiting also reaps the child. Until then it would remain in the process table as a
        // zombie, and the second call must find nothing under this name.
        EXPECT_TRUE(p.waitForFinished(5000));
        EXPECT_FALSE(TerminateProcessesByName(c.Name, 300));
    }
}
