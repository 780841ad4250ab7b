#include "platform/vcl/Application.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTranslator>
#include <QWindow>
#include <QtDebug>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

TApplication *Application = nullptr;

namespace
{

void LogException(const Exception &E)
{
    qWarning("%s: %s", E.ClassName(), qUtf8Printable(E.Message()));
}

// The write ends of the end-session pipe and of the backstop's pipe while a watch exists; the
// signal handler only writes a byte into each, which is safe in a handler.
std::atomic<int> EndSignalFd{-1};
std::atomic<int> BackstopFd{-1};
// The TEndSessionHold objects alive.
std::atomic<int> EndHolds{0};

void WriteByte(int Fd, char Byte)
{
    if (Fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(Fd, &Byte, 1);
    }
}

extern "C" void EndSignalHandler(int Signal)
{
    const int saved = errno;
    WriteByte(EndSignalFd.load(), char(Signal));
    WriteByte(BackstopFd.load(), char(Signal));
    errno = saved;
}

const int EndSignals[] = {SIGTERM, SIGHUP};

} // namespace

namespace vcl_detail
{

// Ends the process when the main thread has not finished GraceMs after an end signal: whatever
// holds it (a window system's focus fight under a box, a wait that ignores Terminate) must not
// keep the session from ending. It never touches the document: the backup on disk is the newest
// the main thread completed, and one being written (a TEndSessionHold) is let finish first.
class TEndBackstop
{
public:
    explicit TEndBackstop(int32_t GraceMs) : FGraceMs(std::max(GraceMs, 0))
    {
        if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("end-session backstop pipe: %s", std::strerror(errno));
            FPipe[0] = FPipe[1] = -1;
            return;
        }
        try {
            FThread = std::thread([this] { Run(); });
        } catch (const std::system_error &E) {
            qWarning("end-session backstop thread: %s", E.what());
        }
    }
    ~TEndBackstop()
    {
        if (FPipe[1] < 0)
            return;
        WriteByte(FPipe[1], StopByte);
        if (FThread.joinable())
            FThread.join();
        ::close(FPipe[0]);
        ::close(FPipe[1]);
    }
    TEndBackstop(const TEndBackstop &) = delete;
    TEndBackstop &operator=(const TEndBackstop &) = delete;

    int WriteFd() const { return FPipe[1]; }

private:
    static constexpr char StopByte = 0;
    // How long a hold may keep the end waiting once the grace is over.
    static constexpr int64_t HoldLimitMs = 4000;

    // Waits up to Ms (forever when negative) for bytes; the first end signal among them is kept
    // in Signal. True when the stop byte came.
    bool Wait(int Ms, int &Signal)
    {
        pollfd p{FPipe[0], POLLIN, 0};
        if (::poll(&p, 1, Ms) <= 0)
            return false;
        char bytes[16];
        ssize_t n = 0;
        while ((n = ::read(FPipe[0], bytes, sizeof(bytes))) > 0)
            for (ssize_t i = 0; i < n; ++i) {
                if (bytes[i] == StopByte)
                    return true;
                if (Signal == 0)
                    Signal = bytes[i];
            }
        return false;
    }

    // Waits until Ms have passed; true when the stop byte came first.
    bool WaitFor(int64_t Ms, int &Signal, const std::function<bool()> &Done = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
        for (;;) {
            if (Done && Done())
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return false;
            // A hold is looked at again every few milliseconds; the stop byte ends the wait at once.
            if (Wait(int(Done ? std::min<int64_t>(left, 20) : left), Signal))
                return true;
        }
    }

    void Run()
    {
        int signal = 0;
        while (signal == 0)
            if (Wait(-1, signal))
                return;
        if (WaitFor(FGraceMs, signal))
            return;
        if (WaitFor(HoldLimitMs, signal, [] { return EndHolds.load() == 0; }))
            return;
        static const char note[] =
            "The main thread did not end after the end signal: the process ends now.\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note, sizeof(note) - 1);
        ::_exit(128 + signal);
    }

    int32_t FGraceMs;
    int FPipe[2] = {-1, -1};
    std::thread FThread;
};

} // namespace vcl_detail

TEndSessionHold::TEndSessionHold()
{
    EndHolds.fetch_add(1);
}

TEndSessionHold::~TEndSessionHold()
{
    EndHolds.fetch_sub(1);
}

// Turns the end signals into a call on the main thread through a pipe the event loop watches.
class TEndSessionWatch
{
public:
    TEndSessionWatch(std::function<void()> OnEnd, int32_t GraceMs)
        : FOnEnd(std::move(OnEnd)), FBackstop(GraceMs)
    {
        if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("end-session pipe: %s", std::strerror(errno));
            FPipe[0] = FPipe[1] = -1;
            return;
        }
        FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
        EndSignalFd.store(FPipe[1]);
        BackstopFd.store(FBackstop.WriteFd());
        struct sigaction action {
        };
        action.sa_handler = EndSignalHandler;
        sigemptyset(&action.sa_mask);
        // The second signal finds the default action again and ends the process.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        for (size_t i = 0; i < std::size(EndSignals); ++i)
            ::sigaction(EndSignals[i], &action, &FPrevious[i]);
        if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            FCommit = QObject::connect(gui, &QGuiApplication::commitDataRequest, [this](QSessionManager &) {
                // The session goes on ending while the window closes, and ends this process
                // if the window cannot.
                WriteByte(FBackstop.WriteFd(), char(SIGTERM));
                QMetaObject::invokeMethod(
                    FNotifier.get(), [this] { FOnEnd(); }, Qt::QueuedConnection);
            });
    }
    ~TEndSessionWatch()
    {
        QObject::disconnect(FCommit);
        if (FPipe[1] < 0)
            return;
        for (size_t i = 0; i < std::size(EndSignals); ++i)
            ::sigaction(EndSignals[i], &FPrevious[i], nullptr);
        EndSignalFd.store(-1);
        BackstopFd.store(-1);
        FNotifier.reset();
        ::close(FPipe[0]);
        ::close(FPipe[1]);
    }
    TEndSessionWatch(const TEndSessionWatch &) = delete;
    TEndSessionWatch &operator=(const TEndSessionWatch &) = delete;

private:
    void Drain()
    {
        char bytes[16];
        bool any = false;
        while (::read(FPipe[0], bytes, sizeof(bytes)) > 0)
            any = true;
        if (any)
            FOnEnd();
    }

    std::function<void()> FOnEnd;
    int FPipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> FNotifier;
    struct sigaction FPrevious[std::size(EndSignals)]{};
    QMetaObject::Connection FCommit;
    // Its thread is stopped once the handlers are given back.
    vcl_detail::TEndBackstop FBackstop;
};

TApplication::TApplication(TComponent *AOwner) : TComponent(AOwner)
{
    if (Application)
        throw EInvalidOperation(QStringLiteral("An application object exists already"));
    if (GetCurrentThreadId() != MainThreadID)
        throw EInvalidOperation(QStringLiteral("The application object must be made on the main thread"));
    Application = this;
    FTitle = QFileInfo(ExeName()).completeBaseName();
    InstallFontSubstitutes();
}

TApplication::~TApplication()
{
    FEndSessionWatch.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
    CheckSynchronize(0);
}

void TApplication::Run()
{
    if (!FTerminated && QCoreApplication::instance()) {
        FRunning = true;
        QCoreApplication::exec();
        FRunning = false;
    }
    FTerminated = true;
    vcl_detail::CloseMainThreadQueue();
}

void TApplication::Terminate()
{
    FTerminated = true;
    // quit() would first ask every window to close, and a main form that is closing right now
    // refuses; exit() ends the loops without asking. Outside Run there is no loop to end.
    if (FRunning)
        QCoreApplication::exit(0);
}

void TApplication::CatchEndSession(int32_t GraceMs)
{
    if (!FEndSessionWatch)
        FEndSessionWatch = std::make_unique<TEndSessionWatch>([this] { EndSession(); }, GraceMs);
}

void TApplication::EndSession()
{
    if (FTerminated)
        return;
    if (OnEndSession)
        OnEndSession(this);
    else
        Terminate();
}

void TApplication::HandleException(TObject *Sender)
{
    std::exception_ptr error = std::current_exception();
    if (!error)
        return;
    auto deliver = [&](const Exception &E) {
        if (OnException)
            OnException(Sender, E);
        else
            ShowException(E);
    };
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        // The silent exception: nothing to report.
    } catch (const Exception &e) {
        deliver(e);
    } catch (const std::exception &e) {
        deliver(Exception(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        deliver(Exception(QStringLiteral("Unknown exception")));
    }
}

void TApplication::ShowException(const Exception &E)
{
    LogException(E);
}

QString TApplication::ExeName() const
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void TApplication::SetTitle(const QString &Value)
{
    FTitle = Value;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setApplicationDisplayName(Value);
    // The system shows the title after each window's own; windows already up take the new one too.
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->handle())
            w->setTitle(w->title());
}

void TApplication::SetToolkitLanguage(const QString &Code)
{
    if (FToolkitTranslator) {
        QCoreApplication::removeTranslator(FToolkitTranslator.get());
        FToolkitTranslator.reset();
    }
    if (Code.isEmpty() || Code == QLatin1String("en") || !QCoreApplication::instance())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + Code,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    FToolkitTranslator = std::move(translator);
}

void ReportUnhandledException(TObject *Sender) noexcept
{
    try {
        if (Application) {
            Application->HandleException(Sender);
            return;
        }
        throw;
    } catch (const EAbort &) {
        // The silent exception: nothing to report.
    } catch (const Exception &e) {
        LogException(e);
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("Unknown exception");
    }
}

void TApplication::CancelHint()
{
    CancelAllHints();
}
