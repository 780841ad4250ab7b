#pragma once
// The application log and the exception trail. The log composes its lines and hands them to a sink
// that keeps nothing; on disk it only makes its folder and drops an oversized old "log.txt".
#include <QString>
#include <exception>
#include <mutex>

class Exception;

class TAppLog
{
public:
    TAppLog();
    virtual ~TAppLog();
    TAppLog(const TAppLog &) = delete;
    TAppLog &operator=(const TAppLog &) = delete;

    void LogI(const QString &Info);
    void LogW(const QString &Warning);
    void LogE(const QString &Error);
    void LogE(const Exception &E);

    // The log folder with a trailing "/": the temporary folder + "QORV Software/Quorvel/".
    const QString &Path() const { return FPath; }

    // Size above which an old "log.txt" is deleted at construction.
    static constexpr int64_t MaxLogFileSize = 100000;

    // "START (Version <ProgramVersion>[<file version>]) <date> <time>".
    static QString StartLine();

protected:
    // The line sink: takes the line and keeps nothing. Virtual so that a test can watch the lines
    // handed to it after construction.
    virtual void WriteLine(const QString &Line);

private:
    QString FPath;
};

extern TAppLog *AppLog;

// The same lines where the log may not exist (tests, shutdown): nothing is written then.
namespace applog
{
inline void LogI(const QString &Text)
{
    if (AppLog)
        AppLog->LogI(Text);
}
inline void LogW(const QString &Text)
{
    if (AppLog)
        AppLog->LogW(Text);
}
inline void LogE(const QString &Text)
{
    if (AppLog)
        AppLog->LogE(Text);
}
} // namespace applog

// Create AppLog when it does not exist yet and send swallowed exceptions to it; give them back to the
// run-time's sink, free AppLog and clear the global.
void AppLogInitialization();
void AppLogFinalization();

// The program's build version as four decimal numbers joined by points, or empty.
QString GetFileVersionText();

// The names of the routines an exception passed through, oldest first, joined by "->". Appended from
// several threads, so every access takes its lock.
class TExceptionTrail
{
public:
    QString Text() const;
    void Clear();
    void Append(const QString &Name);

private:
    mutable std::mutex FLock;
    QString FText;
};
extern TExceptionTrail ExceptionTrail;

// Appends Name to ExceptionTrail and raises E again (by default the exception being handled). Used as
// the last statement of a handler: catch (const Exception &) { TraceException("TClass.Method"); }
[[noreturn]] void TraceException(const QString &Name, std::exception_ptr E = std::current_exception());
