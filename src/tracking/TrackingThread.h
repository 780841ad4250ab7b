#pragma once
// The usage-tracking sender: one background thread that keeps the queued messages, writes each of
// them to this run's log file, posts the web messages to the tracking gate, and at start re-sends
// what earlier runs could not deliver. Nothing leaves the machine while no gate address is set.
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Thread.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TCriticalSection;
class TStream;
class TStringList;

enum TTrackingMessageType { tmtLog, tmtWeb, tmtAll };

struct TTrackingMessage {
    TDateTime DateTime = 0;
    QString MessageName;
    TTrackingMessageType MessageType = tmtLog;
    bool MessageLineBreak = false;
    QString MessageValues;
};
using TArrTrackingMessages = std::vector<TTrackingMessage>;

// Settings value (under the settings key) holding the gate's full address, for example
// "https://host/gate.php". Only https is used, or http to this machine.
extern const QString TrackingGateValueName;
// The gate's address from the settings; empty when none is set.
QString GetTrackingGateAddress();

class TTrackingThread : public TThread
{
public:
    // Created suspended; the client starts it.
    TTrackingThread(const QString &PathForLogs, int32_t TimeZone, const QString &HeaderStr);
    ~TTrackingThread() override;

    // Queues a message stamped with the current time in UTC+3. Any thread.
    void AddMessage(const QString &Name, TTrackingMessageType MessageType, bool LineBreak,
                    const QString &Values);
    void DelMessage(int32_t Index);
    // Asks the thread to end once its queue is empty. Unlike Terminate, this also holds when the
    // thread has not reached its body yet: the queue is still posted or logged.
    void Stop();
    // Copies the oldest entry without removing it; false when the queue is empty.
    bool GetNextMessage(TTrackingMessage &Message);

    // Posts one message to the gate on the calling thread: JSON as UTF-8, or, for "Exception_Show"
    // with the run's log, a multipart form. True when the gate answered without an error.
    static bool SendMessageToWebEx(const QString &Name, const QString &Values, const QString &Header,
                                   const QString &LogFile, TStream *LogStream, QString &Response);
    // The JSON text of a message: {"<Name>":{"<name>":"<value>",…}} from the "name=value" lines of
    // Text, in their order; lines without a name are left out.
    static QString BuildJSONText(const QString &Name, const QString &Text);
    // "dd.MM.yyyy H:mm:ss", as the log shows message times.
    static QString FormatLogTime(TDateTime Value);

protected:
    void Execute() override;

private:
    void WriteLogLine(TDateTime DateTime, const QString &Name, TTrackingMessageType MessageType,
                      bool LineBreak, const QString &Values, bool Sent);
    void LogNow(const QString &Name, TTrackingMessageType MessageType, bool LineBreak, const QString &Values,
                bool Sent);
    bool SendToWeb(const QString &Name, const QString &Values, const QString &Header);
    QString SendOldLogs();
    bool SendOldLogToWeb(const QString &Name, const TStringList &Lines, const QString &Header);
    TDateTime GateTime() const;
    // Sleeps until a message is queued or the thread is asked to end.
    void WaitForMessage();
    void Wake();

    int32_t TimeZone;
    QString HeaderStr;
    TArrTrackingMessages Messages;
    std::unique_ptr<TCriticalSection> CriticalSection;
    QString LogFile;
    QString LogPath;
    std::unique_ptr<TStream> LogFileStream;
    bool FoundConnection = true;
    // When the log file was first tried; retries stop 5 s later.
    uint64_t FCreateFirstTry = 0;
    std::atomic<bool> FStopRequested{false};
    std::mutex FWakeMutex;
    std::condition_variable FWake;
};
