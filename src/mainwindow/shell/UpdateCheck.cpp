/*
 * Fetches a version list on a worker thread, judges it on the main thread and keeps the moment of
 * the last successful check in the registry. TUpdateCheck::Start creates a THttpThread, whose
 * Execute downloads and decodes the bytes and hands text and error over through Synchronize.
 * ShowResult then reads the list, stores the date and passes the outcome on. FCancelled and FTag
 * have no lock, so Start and Cancel belong on the main thread too.
 */
#include "src/mainwindow/shell/UpdateCheck.h"

#include "platform/net/IdHTTP.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"

#include <QRegularExpression>

const QString UpdateCheckValueName = QStringLiteral("CheckUpdates");

namespace
{

// Lines as a string list reads them: CR, LF or CR LF end a line; a final line break adds none.
QStringList SplitLines(const QString &Text)
{
    // CR LF must stand first among the alternatives, or one such break would count as two and
    // shift the later lines.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(breaks);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Digits with a point as decimal separator.
bool IsVersionText(const QString &Text)
{
    // Accepts "26" and "26.0"; "v26" or "1.2.3" makes the whole list a failed check.
    static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return version.match(Text).hasMatch();
}

float VersionNumber(const QString &Text, float Unreadable)
{
    bool ok = false;
    const float v = Text.trimmed().toFloat(&ok);
    return ok ? v : Unreadable;
}

} // namespace

QString UpdateListText(const QByteArray &Bytes)
{
    // Taken as they come: a mark is the first character like any other.
    QString text(Bytes.size() / 2, Qt::Uninitialized);
    // Low byte first: 0x32 0x00 becomes "2". The casts keep bytes above 0x7F from sign-extending,
    // and an odd last byte is left out.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uint8_t(Bytes[2 * i]) | (uint8_t(Bytes[2 * i + 1]) << 8)));
    return text.mid(1);
}

TUpdateListInfo ReadUpdateList(const QString &Text, const QString &Err, const QString &ProgramVersion)
{
    TUpdateListInfo info;
    if (!Err.isEmpty() || Text.isEmpty())
        return info;
    const QStringList lines = SplitLines(Text);
    const QString first = lines.value(0).trimmed();
    // A page in place of the list (a portal's login page, an error page) is no answer.
    if (!IsVersionText(first))
        return info;
    // From here the reply counts as a valid answer, so even a list too short to name features gets
    // the check's date stored.
    info.Outcome = uoNoNewerVersion;
    if (lines.size() < 3 || first == ProgramVersion)
        return info;
    const float program = VersionNumber(ProgramVersion, 1.0f);
    // Compared as numbers, since as text "10.0" would sort below "9.5". An unreadable program
    // version counts as 1.
    if (!(VersionNumber(first, program) > program))
        return info;
    info.Outcome = uoNewerVersion;
    info.Version = lines[0];
    info.Features = lines.mid(2, 5);
    return info;
}

int32_t DaysSinceUpdateCheck(TRegistry &Reg, double Now)
{
    try {
        if (!Reg.ValueExists(UpdateCheckValueName))
            return 5;
        return int32_t(DaysBetween(Now, Reg.ReadDateTime(UpdateCheckValueName)));
    } catch (const Exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("DaysSinceUpdateCheck: ") + E.Message());
        return 5;
    }
}

bool UpdateCheckDue(TRegistry &Reg, double Now)
{
    // With no stored date the 5 from above makes the check due; 4 days and 23 hours count as 4 and
    // do not.
    return DaysSinceUpdateCheck(Reg, Now) > 4;
}

void StoreUpdateCheck(TRegistry &Reg, double Now)
{
    try {
        Reg.WriteDateTime(UpdateCheckValueName, Now);
    } catch (const Exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("StoreUpdateCheck: ") + E.Message());
    }
}

THttpThread::THttpThread(const QString &URL, TDoneEvent OnDone)
    : TThread(false), FURL(URL), FOnDone(std::move(OnDone))
{
}

THttpThread::~THttpThread()
{
    // The flag goes up before the wait, so a call still queued for the main thread skips FOnDone.
    // Waiting keeps Execute from using members already destroyed.
    Terminate();
    if (Started())
        WaitFor();
}

void THttpThread::Execute()
{
    try {
        Err.clear();
        Text.clear();
        // A download failure ends here as Err, so FOnDone still runs and the owner learns of it.
        try {
            TIdHTTP http;
            http.SetReadTimeout(UpdateListReadTimeoutMs);
            http.SetHandleRedirects(true);
            http.SetMaxContentLength(UpdateListMaxBytes);
            TBytesStream reply;
            http.Get(FURL, &reply);
            Text = UpdateListText(reply.Bytes());
        } catch (const Exception &E) {
            Err = E.Message();
            Text.clear();
        }
        // Tested again inside the call, because the stop may come while it waits for the main
        // thread.
        if (!Terminated() && FOnDone)
            Synchronize([this] {
                if (!Terminated())
                    FOnDone(Text, Err);
            });
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("THttpThread.Execute: ") + QString::fromLocal8Bit(E.what()));
    }
}

TUpdateCheck::TUpdateCheck(QString URL, QString ProgramVersion, std::function<bool(TRegistry &)> OpenSettings)
    : FURL(std::move(URL)), FProgramVersion(std::move(ProgramVersion)), FOpenSettings(std::move(OpenSettings))
{
}

TUpdateCheck::~TUpdateCheck()
{
    FCancelled = true;
    FThread.reset();
}

void TUpdateCheck::Start()
{
    // The earlier thread must be gone before the flag is lowered, or its late result would pass
    // for the new one.
    FThread.reset();
    FCancelled = false;
    FThread = std::make_unique<THttpThread>(
        FURL, [this](const QString &Text, const QString &Err) { ShowResult(Text, Err); });
}

bool TUpdateCheck::Running() const
{
    return FThread && !FThread->Finished();
}

void TUpdateCheck::ShowResult(const QString &Text, const QString &Err)
{
    if (FCancelled)
        return;
    const TUpdateListInfo info = ReadUpdateList(Text, Err, FProgramVersion);
    // A failed check stores nothing and so stays due. The date is written before OnOutcome, whose
    // handler may hold a dialog open.
    if (info.Outcome != uoFailed && FOpenSettings) {
        TRegistry reg;
        if (FOpenSettings(reg))
            StoreUpdateCheck(reg, Now());
    }
    FTag = info.Outcome;
    if (OnOutcome)
        OnOutcome(info);
}

bool StartUpdateCheckIfDue(TUpdateCheck &Check, const std::function<bool(TRegistry &)> &OpenSettings,
                           double Now)
{
    TRegistry reg;
    if (!OpenSettings || !OpenSettings(reg) || !UpdateCheckDue(reg, Now))
        return false;
    Check.Start();
    return true;
}
