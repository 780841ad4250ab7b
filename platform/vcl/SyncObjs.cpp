#include "platform/vcl/SyncObjs.h"

#include <chrono>

TWaitResult TSynchroObject::WaitFor(uint32_t)
{
    return wrError;
}

TEvent::TEvent(bool ManualReset, bool InitialState, const QString &)
    : FManualReset(ManualReset), FSignaled(InitialState)
{
}

void TEvent::SetEvent()
{
    {
        std::lock_guard lock(FMutex);
        FSignaled = true;
    }
    if (FManualReset)
        FCond.notify_all();
    else
        FCond.notify_one();
}

void TEvent::ResetEvent()
{
    std::lock_guard lock(FMutex);
    FSignaled = false;
}

TWaitResult TEvent::WaitFor(uint32_t Timeout)
{
    std::unique_lock lock(FMutex);
    auto signalled = [this] { return FSignaled; };
    if (Timeout == INFINITE)
        FCond.wait(lock, signalled);
    else if (!FCond.wait_for(lock, std::chrono::milliseconds(Timeout), signalled))
        return wrTimeout;
    if (!FManualReset)
        FSignaled = false;
    return wrSignaled;
}
