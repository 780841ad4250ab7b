#include "src/foundation/AppLog.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProductInfo.h"

#include <QCoreApplication>
#include <QStringList>

TAppLog *AppLog = nullptr;
TExceptionTrail ExceptionTrail;

TAppLog::TAppLog()
{
    FPath = IncludeTrailingPathDelimiter(GetTempPath());
    // Each level is made on its own; a failure leaves the log working without its folder.
    if (!DirectoryExists(FPath + CompanyName))
        CreateDir(FPath + CompanyName);
    if (!DirectoryExists(FPath + CompanyName + PathDelim + ProductName))
        CreateDir(FPath + CompanyName + PathDelim + ProductName);
    FPath += CompanyName + PathDelim + ProductName + PathDelim;

    const QString logFile = FPath + QStringLiteral("log.txt");
    if (FileExists(logFile) && GetFileSizeByName(logFile) > MaxLogFileSize)
        DeleteFile(logFile);

    WriteLine(QString());
    WriteLine(StartLine());
}

TAppLog::~TAppLog()
{
    WriteLine(QStringLiteral("FINISH"));
}

QString TAppLog::StartLine()
{
    const TDateTime now = Now();
    return QStringLiteral("START (Version ") + ProgramVersion + QLatin1Char('[') + GetFileVersionText() +
           QStringLiteral("]) ") + DateToStr(now) + QLatin1Char(' ') + TimeToStr(now);
}

void TAppLog::LogI(const QString &Info)
{
    WriteLine(QStringLiteral("I: ") + Info);
}

void TAppLog::LogW(const QString &Warning)
{
    WriteLine(QStringLiteral("W: ") + Warning);
}

void TAppLog::LogE(const QString &Error)
{
    WriteLine(QStringLiteral("E: ") + Error);
}

void TAppLog::LogE(const Exception &E)
{
    WriteLine(QStringLiteral("E: ") + QString::fromLatin1(E.ClassName()) + QStringLiteral(" - ") +
              E.Message());
}

void TAppLog::WriteLine(const QString &Line)
{
    // No log file is kept: the line goes nowhere.
    Q_UNUSED(Line);
}

namespace
{

void WriteSwallowedException(const QString &Line)
{
    if (AppLog != nullptr)
        AppLog->LogW(Line);
}

} // namespace

void AppLogInitialization()
{
    if (AppLog == nullptr)
        AppLog = new TAppLog();
    SetSwallowedExceptionSink(WriteSwallowedException);
}

void AppLogFinalization()
{
    // The run-time's own sink first, so no swallowed exception reaches the log while it goes.
    SetSwallowedExceptionSink(nullptr);
    delete AppLog;
    AppLog = nullptr;
}

QString GetFileVersionText()
{
    // There is no version resource here: the build version is the application's version text
    // (set by the program at start from the build's project version).
    const QString version = QCoreApplication::applicationVersion();
    const QStringList parts = version.split(QLatin1Char('.'));
    if (version.isEmpty() || parts.size() > 4)
        return QString();
    QStringList numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const uint32_t n = part.toUInt(&ok);
        if (!ok || n > 0xFFFF || part.startsWith(QLatin1Char('+')))
            return QString();
        numbers << QString::number(n);
    }
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.join(QLatin1Char('.'));
}

QString TExceptionTrail::Text() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FText;
}

void TExceptionTrail::Clear()
{
    std::lock_guard<std::mutex> lock(FLock);
    FText.clear();
}

void TExceptionTrail::Append(const QString &Name)
{
    std::lock_guard<std::mutex> lock(FLock);
    if (!FText.isEmpty())
        FText += QStringLiteral("->");
    FText += Name;
}

void TraceException(const QString &Name, std::exception_ptr E)
{
    ExceptionTrail.Append(Name);
    if (E)
        std::rethrow_exception(E);
    // Called outside a handler: there is nothing to raise again, so report the misuse.
    throw EInvalidOperation(QStringLiteral("TraceException called without an exception: ") + Name);
}
