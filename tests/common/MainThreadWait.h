#pragma once
// Waiting in a test on the main thread: its queued calls, timers and events keep moving meanwhile.
#include "platform/vcl/Thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testsupport
{

// Runs the main thread's queue until Done or the time-out; false on the time-out.
template <typename F> bool WaitUntil(F Done, int TimeoutMs = 20000)
{
    QElapsedTimer T;
    T.start();
    while (!Done()) {
        if (T.elapsed() > TimeoutMs)
            return false;
        CheckSynchronize(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace testsupport
