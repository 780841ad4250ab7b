#pragma once
// This run's usage events, as a user who switched tracking on has them: a log of the test's own
// and the program's tracker for the object's lifetime.
#include "src/tracking/TrackingAPI.h"

#include <QString>

namespace testsupport
{

class RunTracking
{
public:
    explicit RunTracking(const QString &Logs) : FSaved(TrackingAPI)
    {
        TTrackingAPI::EnableAPIInRegistry();
        FStarted =
            FTracking.InitSDK(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("A"), Logs, QString());
        TrackingAPI = &FTracking;
    }
    ~RunTracking() { TrackingAPI = FSaved; }
    RunTracking(const RunTracking &) = delete;
    RunTracking &operator=(const RunTracking &) = delete;

    bool Started() const { return FStarted; }
    bool FinalSDK() { return FTracking.FinalSDK(); }

private:
    TTrackingAPI FTracking;
    TTrackingAPI *FSaved;
    bool FStarted = false;
};

} // namespace testsupport
