#pragma once
// The usage-tracking client: stamps every message with the identification lines of the run and
// hands it to the sender thread. Off until the user switches it on (settings value "TrackingDisabled").
#include "src/tracking/SystemInformationTracking.h"

#include <QString>
#include <memory>
#include <mutex>

class Exception;
class TTrackingThread;

class TTrackingAPI
{
public:
    TTrackingAPI();
    ~TTrackingAPI();
    TTrackingAPI(const TTrackingAPI &) = delete;
    TTrackingAPI &operator=(const TTrackingAPI &) = delete;

    // Starts tracking for this run: machine facts, the sender thread, "Hello_Tracking" and
    // "SystemInfo". Does nothing when already started or switched off. Returns whether it runs.
    bool InitSDK(const QString &ProjectID, const QString &ProjectVersion, const QString &ProjectABVersion,
                 const QString &PathForLogs, const QString &UserAddID);
    // Queues "GoodBye_Tracking" and waits until the sender has posted or logged everything.
    bool FinalSDK();
    bool IsInit() const;

    // The queueing operations may be called from any thread; they do nothing unless started.
    void SendEvent(const QString &EventName, const QString &Value1 = QString(),
                   const QString &Value2 = QString(), const QString &Value3 = QString(),
                   const QString &Value4 = QString(), const QString &Value5 = QString(),
                   const QString &Value6 = QString(), const QString &Value7 = QString(),
                   const QString &Value8 = QString());
    // Main thread only (the first report of a run is posted, later ones only logged).
    void SendException(const Exception *E, const QString &FormName, const QString &ControlName);
    void SendException(const QString &ExceptClass, const QString &ExceptMessage, const QString &FormName,
                       const QString &ControlName);
    // Main thread only.
    void SendOpenWindow(const QString &Window);
    void SendCloseWindow(const QString &Window);
    void SendLogMessage(const QString &Str);
    // Posts "Unistall_Event" at once on the calling thread, unless switched off. Never raises.
    void SendUnistallEvent(const QString &ProjectID, const QString &ProjectVersion,
                           const QString &ProjectABVersion, const QString &UserAddID);

    // True only once the user switched tracking on: the settings value "TrackingDisabled" holds 0.
    // Without the value (a first start) tracking is off.
    static bool IsEnabledAPIInRegistry();
    // "TrackingDisabled" := 1, respectively 0.
    static void DisableAPIInRegistry();
    static void EnableAPIInRegistry();

    // The identification lines joined by CR LF.
    QString BuildHeader() const;
    const QString &HardID() const { return FHardID; }
    const QString &MacID() const { return FMacID; }
    const QString &SessionID() const { return FSessionID; }
    const TSystemInformationTracking &SystemInformation() const { return FSystemInformation; }

private:
    void ResetState();
    void MakeIdentifiers(bool WithSession, const QString &UserAddID);
    void StopThread();
    // Hands a message to the sender when started; the lock keeps the sender alive meanwhile.
    void Queue(const QString &Name, bool Web, bool LineBreak, const QString &Values);

    QString FProjectID;
    QString FProjectVersion;
    QString FProjectABVersion;
    QString FHardID;
    QString FMacID;
    QString FSessionID;
    TSystemInformationTracking FSystemInformation;
    std::unique_ptr<TWindowTimesHelper> WindowTimesHelper;
    bool FInitComplete = false;
    std::unique_ptr<TTrackingThread> FTrackingThread;
    bool FirstException = true;
    mutable std::mutex FThreadLock;
};

extern TTrackingAPI *TrackingAPI;

// Create TrackingAPI when it does not exist yet; free it (a running sender stops without a good-bye).
void TrackingAPIInitialization();
void TrackingAPIFinalization();
