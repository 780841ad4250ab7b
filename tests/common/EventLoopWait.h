#pragma once
// Waiting in a test while the main thread's event loop runs.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace testsupport
{

// Handles the events until Done or the time-out; Done's last answer.
template <class F> bool WaitFor(F &&Done, int TimeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

// Runs a nested event loop in short turns until Done or the time-out; Done's last answer.
inline bool WaitInEventLoop(const std::function<bool()> &Done, int TimeoutMs = 10000)
{
    QDeadlineTimer Deadline(TimeoutMs);
    while (!Done() && !Deadline.hasExpired()) {
        QEventLoop Loop;
        QTimer::singleShot(10, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    return Done();
}

} // namespace testsupport
