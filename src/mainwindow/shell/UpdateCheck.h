#pragma once
// The update check: the version list is downloaded on a worker thread and read on the main
// thread; the automatic check runs when the last successful one is five or more whole days old.
#include "platform/vcl/Thread.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TRegistry;

// The list is never larger than this; a longer reply is a failed check.
constexpr int64_t UpdateListMaxBytes = 64 * 1024;
constexpr int32_t UpdateListReadTimeoutMs = 10000;
// The registry value holding the moment of the last successful check.
extern const QString UpdateCheckValueName;

enum TUpdateOutcome { uoFailed = 1, uoNoNewerVersion = 2, uoNewerVersion = 3 };

struct TUpdateListInfo {
    TUpdateOutcome Outcome = uoFailed;
    // The first line as the list has it.
    QString Version;
    // Lines 3 to 7 as far as present.
    QStringList Features;
};

// The list's bytes as UTF-16 little-endian text without its first character (the byte-order mark).
QString UpdateListText(const QByteArray &Bytes);
// What a downloaded list says against the program's version text. Err: the download's failure.
TUpdateListInfo ReadUpdateList(const QString &Text, const QString &Err, const QString &ProgramVersion);

// Whole days between the stored check and Now; 5 when none is stored (or it cannot be read).
int32_t DaysSinceUpdateCheck(TRegistry &Reg, double Now);
bool UpdateCheckDue(TRegistry &Reg, double Now);
void StoreUpdateCheck(TRegistry &Reg, double Now);

// Downloads the list; OnDone runs on the main thread with Text and Err unless the thread was
// told to stop. The owner frees it, which waits for the download to end.
class THttpThread : public TThread
{
public:
    using TDoneEvent = std::function<void(const QString &Text, const QString &Err)>;
    THttpThread(const QString &URL, TDoneEvent OnDone);
    ~THttpThread() override;

    QString Text;
    QString Err;

protected:
    void Execute() override;

private:
    QString FURL;
    TDoneEvent FOnDone;
};

// One check: starts the download and, on the main thread, reads the list, stores the date of a
// successful check and reports the outcome. Cancel makes a running check's result go unseen.
class TUpdateCheck
{
public:
    using TOutcomeEvent = std::function<void(const TUpdateListInfo &Info)>;
    // ProgramVersion: the program's version text; Settings: opens the program key (false when it
    // cannot), for storing the date.
    TUpdateCheck(QString URL, QString ProgramVersion, std::function<bool(TRegistry &)> OpenSettings);
    ~TUpdateCheck();
    TUpdateCheck(const TUpdateCheck &) = delete;
    TUpdateCheck &operator=(const TUpdateCheck &) = delete;

    void Start();
    void Cancel() { FCancelled = true; }
    bool Cancelled() const { return FCancelled; }
    bool Running() const;
    // The outcome of the last check that was not cancelled (0 before one).
    int32_t Tag() const { return FTag; }
    TOutcomeEvent OnOutcome;

private:
    void ShowResult(const QString &Text, const QString &Err);

    QString FURL;
    QString FProgramVersion;
    std::function<bool(TRegistry &)> FOpenSettings;
    std::unique_ptr<THttpThread> FThread;
    bool FCancelled = false;
    int32_t FTag = 0;
};

// The automatic check: starts Check when it is due by the program key (nothing when the key cannot
// be opened). True when it started.
bool StartUpdateCheckIfDue(TUpdateCheck &Check, const std::function<bool(TRegistry &)> &OpenSettings,
                           double Now);
