/*
 * Gives the tests scratch folders, child processes with a time limit, whole-file reads and writes,
 * comparisons with stored references, and thread counts. RunFfmpeg goes through RunProgram, and
 * both reference checks ask UpdatingReferences first, so one environment variable turns a
 * comparing run into a writing one. TempDir and CurrentDirScope undo in their destructors what
 * their constructors did. Failures come back as return values or gtest results rather than
 * exceptions.
 */
#include "TestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

namespace testsupport
{

TempDir::TempDir()
{
    // The random identifier in the name keeps test processes that share one temporary folder out
    // of each other's files.
    FPath =
        QDir::tempPath() + QStringLiteral("/qvtest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(FPath);
}

TempDir::~TempDir()
{
    QDir(FPath).removeRecursively();
}

QString TempDir::file(const QString &name) const
{
    return FPath + QLatin1Char('/') + name;
}

int RunProgram(const QString &program, const QStringList &args, int timeoutMs)
{
    // Not QProcess: its child runs in this process's memory until exec, through the thread checker's
    // hooks as if it were this process, and the checker's later reports here are false.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &a : args)
        words.push_back(QFile::encodeName(a));
    // The pointers lead into the byte arrays of words, so words must be complete before the first
    // is taken: a later push_back could move the arrays. The closing null marks the end of the
    // list for the spawned program.
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // Destroys the actions on each of the returns below, early ones included.
    struct TActions {
        posix_spawn_file_actions_t A;
        TActions() { posix_spawn_file_actions_init(&A); }
        ~TActions() { posix_spawn_file_actions_destroy(&A); }
    } actions;
    posix_spawn_file_actions_addopen(&actions.A, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions.A, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they were added: standard output already leads to /dev/null
    // when standard error is made its copy.
    posix_spawn_file_actions_adddup2(&actions.A, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, hence the test against 0, and looks the
    // program up in PATH.
    if (posix_spawnp(&pid, argv[0], &actions.A, nullptr, argv.data(), environ) != 0)
        return -1;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        // With WNOHANG the call returns 0 while the child still runs; the loop then checks the
        // deadline and sleeps 5 ms. An interrupted call (EINTR) is simply tried again.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // The second wait blocks until the killed child is collected, so it doesn't stay
            // behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RunFfmpeg(const QStringList &args, const QString &output)
{
    // With -y an existing output is overwritten without a question, which nobody could answer as
    // standard input is /dev/null.
    QStringList all{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    all += args;
    all << output;
    // size() is 0 for a missing file, so one test turns down both a missing and an empty output.
    return RunProgram(QStringLiteral("ffmpeg"), all) == 0 && QFileInfo(output).size() > 0;
}

QByteArray ReadFileBytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFileBytes(const QString &Path, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
        ADD_FAILURE() << "cannot write " << Path.toStdString();
}

bool UpdatingReferences()
{
    return qEnvironmentVariable("QV_UPDATE_REFERENCES") == QStringLiteral("1");
}

::testing::AssertionResult MatchesReferenceFile(const QByteArray &Bytes, const QString &Path)
{
    if (UpdatingReferences()) {
        WriteFileBytes(Path, Bytes);
        return ::testing::AssertionSuccess();
    }
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing " << Path.toStdString();
    const QByteArray stored = f.readAll();
    if (stored == Bytes)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Path.toStdString() << " differs:\n"
                                         << Bytes.toStdString() << "\nstored:\n"
                                         << stored.toStdString();
}

::testing::AssertionResult MatchesReferencePicture(const QImage &Shot, const QString &Path, int Tolerance,
                                                   double MaxOffShare)
{
    // Both pictures are brought to one 32-bit format, so the loops below can read a QRgb per pixel
    // whatever the PNG was stored as.
    const QImage shot = Shot.convertToFormat(QImage::Format_RGB32);
    if (UpdatingReferences()) {
        if (!shot.save(Path, "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << Path.toStdString();
        return ::testing::AssertionSuccess();
    }
    const QImage stored(Path);
    if (stored.isNull())
        return ::testing::AssertionFailure() << "missing " << Path.toStdString();
    const QImage ref = stored.convertToFormat(QImage::Format_RGB32);
    if (ref.size() != shot.size())
        return ::testing::AssertionFailure() << "size " << shot.width() << "x" << shot.height() << ", stored "
                                             << ref.width() << "x" << ref.height();
    // A pixel counts once, however many of its channels are off. With Tolerance 10, a red of 200
    // against 210 passes and 211 counts.
    int64_t off = 0;
    for (int y = 0; y < ref.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(ref.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < ref.width(); ++x)
            off += std::abs(qRed(a[x]) - qRed(b[x])) > Tolerance ||
                   std::abs(qGreen(a[x]) - qGreen(b[x])) > Tolerance ||
                   std::abs(qBlue(a[x]) - qBlue(b[x])) > Tolerance;
    }
    // For a 400 x 300 picture and a MaxOffShare of 0.01, 1200 differing pixels still pass and 1201
    // fail.
    if (double(off) <= double(ref.width()) * ref.height() * MaxOffShare)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << off << " pixels differ from " << Path.toStdString();
}

QString BinDir()
{
    return QCoreApplication::applicationDirPath();
}

// The old folder is read in the initialiser, before the body changes it.
CurrentDirScope::CurrentDirScope(const QString &Folder) : FSaved(QDir::currentPath())
{
    EXPECT_TRUE(QDir::setCurrent(Folder)) << Folder.toStdString();
}

CurrentDirScope::~CurrentDirScope()
{
    QDir::setCurrent(FSaved);
}

int ThreadCount()
{
    // Linux lists a folder here for each thread of the process, the calling one included, so a
    // process with one thread gives 1.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

int ThreadCountBeforeStarting()
{
    std::thread([] {}).join();
    return ThreadCount();
}

} // namespace testsupport
