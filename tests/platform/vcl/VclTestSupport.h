#pragma once
// Helpers for the window-layer tests: a thread whose Execute is a lambda, and a main-thread pump.
#include "platform/vcl/Thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

class TLambdaThread : public TThread
{
public:
    using TBody = std::function<void(TLambdaThread &)>;
    TLambdaThread(bool CreateSuspended, TBody Body) : TThread(CreateSuspended), FBody(std::move(Body)) {}
    // Execute uses FBody, so the thread must end before this part of the object goes.
    ~TLambdaThread() override
    {
        Terminate();
        if (Started() && !FreeOnTerminate())
            WaitFor();
    }
    using TThread::Queue;
    using TThread::SetReturnValue;
    using TThread::Synchronize;

protected:
    void Execute() override { FBody(*this); }

private:
    TBody FBody;
};

// Runs the main loop's events and queued calls until Done() or the time-out; returns Done().
template <typename Pred> bool PumpUntil(Pred Done, int TimeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < TimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        CheckSynchronize(10);
    }
    return Done();
}
