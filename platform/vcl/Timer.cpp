/*
 * Wraps a QTimer whose timeout ends in the assigned handler. The setters store their value and
 * leave it to UpdateTimer to decide whether the QTimer runs.
 */
#include "platform/vcl/Timer.h"

#include "platform/vcl/Application.h"

#include <QTimer>
#include <algorithm>
#include <climits>

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>())
{
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] {
        // An exception must not unwind through Qt's event loop.
        try {
            Timer();
        } catch (...) {
            ReportUnhandledException(this);
        }
    });
    UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

// Has no test for an equal value, unlike the other setters, so assigning the same handler again
// restarts the countdown too.
void TTimer::SetOnTimer(TNotifyEvent Value)
{
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::Timer()
{
    if (FOnTimer)
        FOnTimer(this);
}

void TTimer::UpdateTimer()
{
    // Every change restarts the countdown from zero.
    FTimer->stop();
    if (FEnabled && FInterval > 0 && FOnTimer) {
        // QTimer takes an int: 3000000000 is cut to 2147483647 instead of turning negative.
        FTimer->setInterval(static_cast<int>(std::min<uint32_t>(FInterval, INT32_MAX)));
        FTimer->start();
    }
}
