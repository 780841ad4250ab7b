#pragma once
// Collects the application log's lines while it is the application log; threads may log too.
#include "src/foundation/AppLog.h"

#include <QStringList>

#include <mutex>

namespace testsupport
{

class TCaptureLog : public TAppLog
{
public:
    TCaptureLog() : FOld(AppLog) { AppLog = this; }
    ~TCaptureLog() override { AppLog = FOld; }
    TCaptureLog(const TCaptureLog &) = delete;
    TCaptureLog &operator=(const TCaptureLog &) = delete;

    QStringList Taken() const
    {
        std::lock_guard<std::mutex> Lock(FLock);
        return FLines;
    }
    // The lines that hold Part.
    QStringList Containing(const QString &Part) const { return Taken().filter(Part); }

protected:
    void WriteLine(const QString &Line) override
    {
        std::lock_guard<std::mutex> Lock(FLock);
        FLines << Line;
    }

private:
    TAppLog *FOld;
    mutable std::mutex FLock;
    QStringList FLines;
};

} // namespace testsupport
