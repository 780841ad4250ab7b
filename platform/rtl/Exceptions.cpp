#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"

#include <QDebug>
#include <mutex>

const char *Exception::what() const noexcept
{
    if (FWhat.isEmpty())
        FWhat = FMessage.toUtf8();
    return FWhat.constData();
}

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

namespace
{

void WriteWarning(const QString &Line)
{
    qWarning().noquote() << Line;
}

std::mutex SinkLock;
TSwallowedExceptionSink Sink = WriteWarning;

// The text of the exception being handled.
QString CurrentExceptionText()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return QStringLiteral("no exception is being handled");
    try {
        std::rethrow_exception(current);
    } catch (const Exception &e) {
        // A message-less error (EAbort(QString())) still says what it was.
        return e.Message().isEmpty() ? QString::fromLatin1(e.ClassName()) : e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace

TSwallowedExceptionSink SetSwallowedExceptionSink(TSwallowedExceptionSink NewSink)
{
    std::lock_guard<std::mutex> lock(SinkLock);
    const TSwallowedExceptionSink old = Sink;
    Sink = NewSink != nullptr ? NewSink : WriteWarning;
    return old;
}

namespace
{

void WriteSwallowedLine(const QString &Line) noexcept
{
    try {
        std::lock_guard<std::mutex> lock(SinkLock);
        Sink(Line);
    } catch (...) {
        // A line that cannot be written must not raise from inside the caller's handler.
    }
}

} // namespace

void LogSwallowedException(const char *Routine) noexcept
{
    try {
        WriteSwallowedLine(QString::fromUtf8(Routine) + QStringLiteral(": ") + CurrentExceptionText());
    } catch (...) {
        // Not even the line could be made (no memory): the caller's handler goes on without it.
    }
}

void LogSwallowedException(const char *Routine, const QString &Item) noexcept
{
    try {
        WriteSwallowedLine(QString::fromUtf8(Routine) + QStringLiteral(" (") + Item + QStringLiteral("): ") +
                           CurrentExceptionText());
    } catch (...) {
        // Not even the line could be made (no memory): the caller's handler goes on without it.
    }
}
