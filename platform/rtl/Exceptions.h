#pragma once
// Exception classes of the run-time layer. Every error the system raises derives from Exception.
#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(const QString &msg = QString()) : FMessage(msg) {}
    ~Exception() override = default;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &msg)
    {
        FMessage = msg;
        FWhat.clear();
    }
    // Class name as reports and logs show it ("EConvertError").
    virtual const char *ClassName() const { return "Exception"; }
    const char *what() const noexcept override;

private:
    QString FMessage;
    mutable QByteArray FWhat;
};

#define QV_EXCEPTION_CLASS(Name, Base)                                                                       \
    class Name : public Base                                                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        const char *ClassName() const override { return #Name; }                                             \
    }

QV_EXCEPTION_CLASS(EConvertError, Exception);
QV_EXCEPTION_CLASS(EAbort, Exception);
QV_EXCEPTION_CLASS(EStreamError, Exception);
QV_EXCEPTION_CLASS(EFOpenError, EStreamError);
QV_EXCEPTION_CLASS(EFCreateError, EStreamError);
QV_EXCEPTION_CLASS(EFilerError, EStreamError);
QV_EXCEPTION_CLASS(EReadError, EFilerError);
QV_EXCEPTION_CLASS(EWriteError, EFilerError);
QV_EXCEPTION_CLASS(EListError, Exception);
QV_EXCEPTION_CLASS(EOutOfMemory, Exception);
QV_EXCEPTION_CLASS(ERegistryException, Exception);
QV_EXCEPTION_CLASS(EInvalidOperation, Exception);
QV_EXCEPTION_CLASS(EArgumentException, Exception);
QV_EXCEPTION_CLASS(EInOutError, Exception);
QV_EXCEPTION_CLASS(EOSError, Exception);
QV_EXCEPTION_CLASS(EThread, Exception);
QV_EXCEPTION_CLASS(EAssertionFailed, Exception);

// Raises the silent exception that unwinds without an error message.
[[noreturn]] void Abort();

// Where the lines about swallowed exceptions go. The run-time's own sink writes a warning through
// qWarning(); a higher layer installs one that writes to its log.
using TSwallowedExceptionSink = void (*)(const QString &Line);

// Installs Sink (nullptr: the run-time's own) and answers the one it replaces. The sink runs under the
// same lock, so once this returns no call to the replaced sink is still running.
TSwallowedExceptionSink SetSwallowedExceptionSink(TSwallowedExceptionSink Sink);

// Called inside a handler that lets its exception go: hands "Routine: message" to the sink. Safe from
// any thread and outside a handler (the line then says so).
//   catch (...) { LogSwallowedException("TClass.Method"); }
void LogSwallowedException(const char *Routine) noexcept;
