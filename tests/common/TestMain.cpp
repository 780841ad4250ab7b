// Shared main of the test executables: one QApplication on the main thread, headless.
#include <QApplication>
#include <QTemporaryDir>
#include <csignal>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace
{

// A crash on a machine nobody can log into leaves at least its call stack in the test's output.
void PrintStackAndDie(int Signal)
{
    const char head[] = "\n*** fatal signal; call stack:\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, head, sizeof(head) - 1);
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    // The handler was reset: the signal now ends the process as it would have.
    raise(Signal);
}

void PrintStackOnCrash()
{
    // Loaded before a crash, as a first call to backtrace() may allocate.
    void *frame[1];
    backtrace(frame, 1);
    struct sigaction action = {};
    action.sa_handler = PrintStackAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    PrintStackOnCrash();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    // Each test process gets its own settings and data folders, so tests running side by side
    // never see each other's files and never touch a user's. A copy started by a test with the
    // folders it is to use (QV_KEEP_XDG) makes nothing in the temporary folder.
    std::optional<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("QV_KEEP_XDG")) {
        home.emplace();
        qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home->path() + QStringLiteral("/cache")).toLocal8Bit());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
