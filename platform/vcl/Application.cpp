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
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TApplication *Application = nullptr;

namespace
{

void LogException(const Exception &E)
{
    qWarning("%s: %s", E.ClassName(), qUtf8Printable(E.Message()));
}

// The write end of the end-session pipe while a watch exists; the signal handler only writes a
// byte into it, which is safe in a handler.
std::atomic<int> EndSignalFd{-1};

extern "C" void EndSignalHandler(int Signal)
{
    const int saved = errno;
    const int fd = EndSignalFd.load();
    if (fd >= 0) {
        const char byte = char(Signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

const int EndSignals[] = {SIGTERM, SIGHUP};

} // namespace

// Turns the end signals into a call on the main thread through a pipe the event loop watches.
class TEndSessionWatch
{
public:
    explicit TEndSessionWatch(std::function<void()> OnEnd) : FOnEnd(std::move(OnEnd))
    {
        if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("end-session pipe: %s", std::strerror(errno));
            FPipe[0] = FPipe[1] = -1;
            return;
        }
        FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
        EndSignalFd.store(FPipe[1]);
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
                // The session goes on ending while the window closes.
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

void TApplication::CatchEndSession()
{
    if (!FEndSessionWatch)
        FEndSessionWatch = std::make_unique<TEndSessionWatch>([this] { EndSession(); });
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
