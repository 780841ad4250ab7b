#include "platform/vcl/Application.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtDebug>

TApplication *Application = nullptr;

namespace
{

void LogException(const Exception &E)
{
    qWarning("%s: %s", E.ClassName(), qUtf8Printable(E.Message()));
}

} // namespace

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
    if (!FTerminated && QCoreApplication::instance())
        QCoreApplication::exec();
    FTerminated = true;
    vcl_detail::CloseMainThreadQueue();
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::quit();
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
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setApplicationDisplayName(Value);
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
