/*
 * Starts each phase as a new process of this same executable and plays the phase inside it. On the
 * parent side TGuiRun makes the folders, and RunPhase builds the arguments and environment, spawns
 * the child, polls it and turns its exit status into a test result. On the child side
 * RunPhaseChildIfAsked looks the phase up, plays it on a driver thread and runs the program on the
 * main thread, while a start hook tells the driver that the application exists. The sides meet in
 * the argument prefixes, the run's folders and the exit status, so a change to one side needs the
 * other.
 */
#include "GuiPhase.h"

#include "MainWindowSteps.h"

#include "app/ProgramMain.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"
#include "src/sharedforms/HintOverlays.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace gui
{
namespace
{

// The parent puts the value straight after the prefix and the child cuts the prefix off by length;
// sizeof counts the closing null, hence the "- 1" there.
constexpr char KPhaseArg[] = "--qv-gui-phase=";
constexpr char KWorkArg[] = "--qv-gui-work=";
constexpr char KShotsArg[] = "--qv-gui-shots=";

QMap<QString, TPhaseFn> &Phases()
{
    // Registrars are static objects in several source files, whose order of construction is not
    // fixed; a map made on first use exists for whichever comes first.
    static QMap<QString, TPhaseFn> phases;
    return phases;
}

// The child's link between the application's start hook and its driver; set only while a phase runs.
std::atomic<TMainThread *> GPhaseMain{nullptr};

// Qt calls this while a QCoreApplication is being constructed. The parent's own application
// triggers it too, but finds the pointer null and does nothing.
void ApplicationStarted()
{
    if (TMainThread *main = GPhaseMain.load())
        main->Started();
}
Q_COREAPP_STARTUP_FUNCTION(ApplicationStarted)

} // namespace

TPhaseRegistrar::TPhaseRegistrar(const char *Name, TPhaseFn Fn)
{
    // A second phase of the same name replaces the first, so names must be unique across the whole
    // executable.
    Phases().insert(QString::fromLatin1(Name), Fn);
}

TPhaseFn FindPhase(const QString &Name)
{
    return Phases().value(Name, nullptr);
}

bool HaveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

// ---- the parent side ----

TGuiRun::TGuiRun(const QString &Story)
{
    // The stamp has a resolution of one second; the process id keeps two runs of one story in the
    // same second apart. applicationDirPath needs the application object, so a run can be made
    // only after main has built it.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    FShots = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../gui-shots/") +
                             Story + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(getpid()));
    QDir().mkpath(FShots);
    QTemporaryDir home;
    // The QTemporaryDir object dies with this constructor while the phases still need the folder;
    // the destructor removes it instead.
    home.setAutoRemove(false);
    FHome = home.path();
    FWork = FHome + QStringLiteral("/work");
    // These names must match the ones RunPhase puts into the child's environment, and "work" is
    // FWork.
    for (const char *sub : {"work", "home", "config", "data", "cache", "runtime", "tmp"})
        QDir().mkpath(FHome + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(FHome + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TGuiRun::~TGuiRun()
{
    QDir(FHome).removeRecursively();
    // HasFailure catches a check that failed in the test's body after its phases had passed, which
    // FFailed does not know of. The variable is read as a number, so 0 or plain text does not keep
    // the shots.
    const bool keep =
        FFailed || ::testing::Test::HasFailure() || qEnvironmentVariableIntValue("QV_GUI_KEEP_SHOTS");
    if (keep)
        std::fprintf(stderr, "[gui] screenshots kept in %s\n", qPrintable(FShots));
    else
        QDir(FShots).removeRecursively();
}

::testing::AssertionResult TGuiRun::RunPhase(const QString &Phase, const QStringList &ProgramArgs,
                                             int TimeoutMs, TPhaseEnd End)
{
    if (!FindPhase(Phase))
        return ::testing::AssertionFailure() << "no phase named " << Phase.toStdString();

    std::vector<QByteArray> words{QFile::encodeName(QCoreApplication::applicationFilePath()),
                                  QByteArray(KPhaseArg) + Phase.toUtf8(),
                                  QByteArray(KWorkArg) + QFile::encodeName(FWork),
                                  QByteArray(KShotsArg) + QFile::encodeName(FShots), QByteArray("--")};
    for (const QString &a : ProgramArgs)
        words.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    // argv points into the buffers of words, so words must stay alive and unchanged until the
    // spawn; the same holds for envWords and envp.
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // The program sees a first start: its own home, settings, data and runtime folders, the X server's
    // own platform, and no sound device.
    QMap<QByteArray, QByteArray> env;
    // Going through a map lets each insert below replace an inherited value instead of adding a
    // second entry for the name. The split is at the first '=', so A=b=c gives A and b=c.
    for (char **e = environ; *e; ++e) {
        const QByteArray kv(*e);
        const qsizetype eq = kv.indexOf('=');
        if (eq > 0)
            env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    const auto folder = [this](const char *Sub) {
        return QFile::encodeName(FHome + QLatin1Char('/') + QLatin1String(Sub));
    };
    env.insert("HOME", folder("home"));
    env.insert("XDG_CONFIG_HOME", folder("config"));
    env.insert("XDG_DATA_HOME", folder("data"));
    env.insert("XDG_CACHE_HOME", folder("cache"));
    env.insert("XDG_RUNTIME_DIR", folder("runtime"));
    env.insert("TMPDIR", folder("tmp"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("QV_KEEP_XDG", "1");
    env.remove("SESSION_MANAGER");
    std::vector<QByteArray> envWords;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        envWords.push_back(it.key() + '=' + it.value());
    std::vector<char *> envp;
    for (QByteArray &w : envWords)
        envp.push_back(w.data());
    envp.push_back(nullptr);

    // A group of its own, so that a phase that has to be stopped takes the program's helpers with it.
    struct TAttr {
        posix_spawnattr_t A;
        TAttr() { posix_spawnattr_init(&A); }
        ~TAttr() { posix_spawnattr_destroy(&A); }
    } attr;
    posix_spawnattr_setflags(&attr.A, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child's own pid the number of its group, which is why kill(-pid) below
    // reaches the group and not the test process.
    posix_spawnattr_setpgroup(&attr.A, 0);
    struct TActions {
        posix_spawn_file_actions_t A;
        TActions() { posix_spawn_file_actions_init(&A); }
        ~TActions() { posix_spawn_file_actions_destroy(&A); }
    } actions;
    // A read from standard input meets the end of file at once instead of waiting. Output and
    // error stay inherited, so the child's lines appear in the test's output.
    posix_spawn_file_actions_addopen(&actions.A, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::fprintf(stderr, "[gui] phase %s starts\n", qPrintable(Phase));
    std::fflush(stderr);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions.A, &attr.A, argv.data(), envp.data()) != 0) {
        FFailed = true;
        return ::testing::AssertionFailure() << "could not start the phase " << Phase.toStdString();
    }
    const auto deadline = started + std::chrono::milliseconds(TimeoutMs);
    int status = 0;
    for (;;) {
        // WNOHANG answers 0 while the child runs, which lets the loop look at the deadline about
        // every 20 ms; an interrupted call is simply repeated.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            FFailed = true;
            return ::testing::AssertionFailure() << "lost the phase's process";
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // SIGKILL cannot be caught, so the blocking wait that follows is short; it collects
            // the child so that no zombie stays.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            FFailed = true;
            return ::testing::AssertionFailure()
                   << "phase " << Phase.toStdString() << " did not end within " << TimeoutMs
                   << " ms; killed. Shots in " << FShots.toStdString();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Helpers the program left behind go with it.
    kill(-pid, SIGKILL);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "[gui] phase %s ended after %.1f s\n", qPrintable(Phase), seconds);
    // The timeout has returned by now, so its kill cannot pass for the expected one. A phase meant
    // to be killed that exits with 0 fails too.
    if (End == TPhaseEnd::ByItself && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return ::testing::AssertionSuccess();
    if (End == TPhaseEnd::Killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return ::testing::AssertionSuccess();
    FFailed = true;
    auto failure = ::testing::AssertionFailure() << "phase " << Phase.toStdString();
    if (WIFSIGNALED(status))
        failure << " died of signal " << WTERMSIG(status);
    else
        failure << " failed (status " << WEXITSTATUS(status) << ")";
    return failure << "; shots in " << FShots.toStdString();
}

// ---- the child side ----

int RunPhaseChildIfAsked(int argc, char **argv)
{
    QString phase, work, shots;
    int programStart = -1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith(KPhaseArg))
            phase = QString::fromUtf8(a.mid(int(sizeof(KPhaseArg)) - 1));
        else if (a.startsWith(KWorkArg))
            work = QFile::decodeName(a.mid(int(sizeof(KWorkArg)) - 1));
        else if (a.startsWith(KShotsArg))
            shots = QFile::decodeName(a.mid(int(sizeof(KShotsArg)) - 1));
        else if (a == "--") {
            programStart = i + 1;
            break;
        }
    }
    // Statuses from here on are 0 for passed, 1 for a failed phase and 2 for one that could not be
    // set up; -1 sends main on to the tests.
    if (phase.isEmpty())
        return -1;
    const TPhaseFn fn = FindPhase(phase);
    if (!fn) {
        std::fprintf(stderr, "[gui] no phase named %s\n", qPrintable(phase));
        return 2;
    }

    TPhaseContext context;
    context.Work = work;
    // The program gets its own name and the words after "--". RunPhase puts "--" at index 4, so
    // programStart is 5; without "--" it stays -1 and nothing is copied.
    std::vector<char *> programArgv{argv[0]};
    for (int i = programStart; programStart > 0 && i < argc; ++i) {
        programArgv.push_back(argv[i]);
        context.ProgramArgs << QFile::decodeName(argv[i]);
    }
    programArgv.push_back(nullptr);

    std::unique_ptr<TXDisplay> display;
    try {
        display = std::make_unique<TXDisplay>();
    } catch (const std::exception &E) {
        std::fprintf(stderr, "[gui] %s\n", E.what());
        return 2;
    }
    TMainThread main;
    // Must be set before ProgramMain makes the application, or the hook finds null and the driver
    // waits its 60 seconds in vain.
    GPhaseMain = &main;
    std::atomic<bool> passed{false};
    // The driver holds these locals by reference, so it has to be joined before the function
    // returns.
    std::thread driver([&] {
        TGuiDriver d(*display, main, shots, phase);
        const auto fail = [&](const char *Message) {
            std::fprintf(stderr, "[gui %s] FAILED: %s\n", qPrintable(phase), Message);
            // The shot may throw as well, and an exception leaving the thread would abort the
            // process before the lines below are printed.
            try {
                d.Shot(QStringLiteral("failed"));
            } catch (const std::exception &E) {
                std::fprintf(stderr, "[gui %s] no shot: %s\n", qPrintable(phase), E.what());
            }
            std::fprintf(stderr, "[gui %s] shots in %s\n", qPrintable(phase), qPrintable(shots));
            std::fflush(stderr);
            // The program may be in any state here (hung, in a modal loop, refusing to close): that is
            // what failed. Its process ends now; the parent owns and removes every file of the run.
            std::_Exit(1);
        };
        if (!main.WaitStarted(60000))
            fail("the program did not make its application");
        try {
            // The start screen's own stories meet it themselves.
            if (!phase.startsWith(QLatin1String("StartScreen")))
                PassStartScreen(d);
            fn(d, context);
            if (!main.Ended() && d.LastStepPending()) {
                // The step that ends the program waits for a fix: the run counts, the program goes.
                std::fprintf(stderr, "[gui %s] passed with %d pending step(s); the program is ended\n",
                             qPrintable(phase), d.PendingCount());
                std::fflush(stderr);
                std::_Exit(0);
            }
            if (!main.Ended())
                d.WaitProgramEnd(30000);
            if (d.PendingCount() > 0)
                std::fprintf(stderr, "[gui %s] %d pending step(s)\n", qPrintable(phase), d.PendingCount());
            passed = true;
        } catch (const std::exception &E) {
            fail(E.what());
        }
    });
    {
        // The first-use overlays would take a story's first clicks: marked as seen, unless a
        // story about one removes its mark.
        TRegistry reg;
        // The driver is still waiting for the start, so the marks are in place before the program
        // can read them. Each phase writes them again, so a mark removed in one phase is back in
        // the next.
        if (OpenSettingsKey(&reg))
            for (THintOverlayKind kind :
                 {THintOverlayKind::Transition, THintOverlayKind::Cutting, THintOverlayKind::Effects,
                  THintOverlayKind::Titles, THintOverlayKind::TextTitles})
                reg.WriteBool(HintOverlayValueName(kind), true);
        // The first-save note and the tool balloons, as the overlays.
        if (OpenSettingsKey(&reg))
            for (const char *seen : {"ShowFirstSave", "FormHintStretchInFrame", "FormHintPanZoomVideoShow",
                                     "FormHintPanZoomPhotoShow", "FormHintVideoLayersShow"})
                reg.WriteBool(QString::fromLatin1(seen), true);
    }
    // Qt wants its widgets on the main thread, so the program runs here and the driver gets the
    // other thread.
    const int status = ProgramMain(int(programArgv.size()) - 1, programArgv.data());
    // Must come before the join: the driver may be waiting for the program's end, and the join
    // would then wait for the driver.
    main.SetEnded(status);
    driver.join();
    GPhaseMain = nullptr;
    if (!passed)
        return 1;
    // The steps decide the result; the program's own return value is only printed.
    std::fprintf(stderr, "[gui %s] passed; the program returned %d\n", qPrintable(phase), status);
    return 0;
}

} // namespace gui
