#include "platform/vcl/Thread.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LockOrder.h"
#include "platform/vcl/Application.h"
#include "platform/win/Windows.h"

#include <sched.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <deque>
#include <memory>

// Named, not anonymous: the queue class below has external linkage (a friend of TThread) and holds them.
namespace vcl_sync
{
enum class TRequestKind { Call, Start, Free };

struct TSyncRequest {
    TThread *Thread = nullptr;
    TThreadMethod Method;
    TRequestKind Kind = TRequestKind::Call;
    bool Synchronous = false;
    bool Done = false;
    uint64_t Serial = 0;
    std::exception_ptr Error;
};
} // namespace vcl_sync
using vcl_sync::TRequestKind;
using vcl_sync::TSyncRequest;

namespace
{

thread_local TThread *CurrentTThread = nullptr;

void ApplyPriority(uint32_t Tid, TThreadPriority Priority)
{
    static constexpr int NiceOf[] = {19, 10, 5, 0, -5, -10, -15};
    sched_param param{};
    // Both act on the one thread Tid names on Linux; a refusal leaves the thread as it was.
    sched_setscheduler(pid_t(Tid), Priority == tpIdle ? SCHED_IDLE : SCHED_OTHER, &param);
    setpriority(PRIO_PROCESS, id_t(Tid), NiceOf[Priority]);
}

bool IsMainThread()
{
    return GetCurrentThreadId() == MainThreadID;
}

std::exception_ptr RefusedError()
{
    return std::make_exception_ptr(
        EThread(QStringLiteral("The main loop has ended; the call to the main thread was refused")));
}

// Lives on the main thread; a posted event makes it run the queue from the event loop.
class TSyncDispatcher : public QObject
{
public:
    static constexpr QEvent::Type WakeEvent = QEvent::User;
    bool event(QEvent *e) override;
};

void OnApplicationGone();

} // namespace

// The queue of calls for the main thread, shared by every thread of the process.
class TSyncManager
{
public:
    static TSyncManager &Instance()
    {
        static TSyncManager manager;
        return manager;
    }

    void Post(TThread *Thread, TThreadMethod Method, TRequestKind Kind, bool Synchronous);
    // Drops Thread's queued calls; IncludeFree also drops its pending self-deletion.
    void Remove(TThread *Thread, bool IncludeFree);
    bool Check(int Timeout);
    // Main thread: runs queued calls until Thread finished.
    void ServeUntilFinished(TThread *Thread);
    void ThreadFinished(TThread *Thread);
    void Close();
    void ApplicationGone();
    // Hooks the main loop's end early, so a loop that ends before any call arrives is still seen.
    void Prepare()
    {
        std::lock_guard lock(FMutex);
        EnsureDispatcherLocked();
    }
    void WakeDelivered()
    {
        std::lock_guard lock(FMutex);
        FWakePosted = false;
    }

private:
    void EnsureDispatcherLocked();
    void PostWakeLocked();
    void RunRequest(const std::shared_ptr<TSyncRequest> &Request);
    // Runs the calls queued up to Bound, one at a time so a nested CheckSynchronize keeps the order.
    bool RunPending(std::unique_lock<std::mutex> &Lock, uint64_t Bound);

    std::mutex FMutex;
    std::condition_variable FMainCond; // main thread: something queued or a thread finished
    std::condition_variable FDoneCond; // callers of Synchronize: their call ran or was refused
    std::deque<std::shared_ptr<TSyncRequest>> FPending;
    uint64_t FSerial = 0;
    bool FClosed = false;
    bool FWakePosted = false;
    bool FHooked = false;
    QObject *FDispatcher = nullptr;
};

namespace
{

bool TSyncDispatcher::event(QEvent *e)
{
    if (e->type() != WakeEvent)
        return QObject::event(e);
    TSyncManager::Instance().WakeDelivered();
    CheckSynchronize(0);
    return true;
}

void OnApplicationGone()
{
    TSyncManager::Instance().ApplicationGone();
}

} // namespace

void TSyncManager::EnsureDispatcherLocked()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (FDispatcher || FClosed || !app)
        return;
    FDispatcher = new TSyncDispatcher;
    if (FDispatcher->thread() != app->thread())
        FDispatcher->moveToThread(app->thread());
    QObject::connect(app, &QCoreApplication::aboutToQuit, FDispatcher, [] { Instance().Close(); });
    if (!FHooked) {
        FHooked = true;
        qAddPostRoutine(OnApplicationGone);
    }
}

void TSyncManager::PostWakeLocked()
{
    if (FWakePosted)
        return;
    EnsureDispatcherLocked();
    if (FDispatcher) {
        FWakePosted = true;
        QCoreApplication::postEvent(FDispatcher, new QEvent(TSyncDispatcher::WakeEvent));
    }
}

void TSyncManager::Post(TThread *Thread, TThreadMethod Method, TRequestKind Kind, bool Synchronous)
{
    auto request = std::make_shared<TSyncRequest>();
    request->Thread = Thread;
    request->Method = std::move(Method);
    request->Kind = Kind;
    request->Synchronous = Synchronous;
    std::unique_lock lock(FMutex);
    if (FClosed && Kind == TRequestKind::Call)
        std::rethrow_exception(RefusedError());
    if (FClosed && Kind == TRequestKind::Start)
        return; // no loop will start it; Start or WaitFor still can
    request->Serial = ++FSerial;
    FPending.push_back(request);
    FMainCond.notify_all();
    PostWakeLocked();
    if (!Synchronous)
        return;
    // Close() and Remove() release this wait when the call can no longer run.
    FDoneCond.wait(lock, [&] { return request->Done; });
    lock.unlock();
    if (request->Error)
        std::rethrow_exception(request->Error);
}

void TSyncManager::Remove(TThread *Thread, bool IncludeFree)
{
    if (!Thread)
        return;
    std::lock_guard lock(FMutex);
    for (auto it = FPending.begin(); it != FPending.end();) {
        const auto &request = *it;
        if (request->Thread != Thread || (request->Kind == TRequestKind::Free && !IncludeFree)) {
            ++it;
            continue;
        }
        if (request->Synchronous) {
            request->Error = std::make_exception_ptr(EThread(QStringLiteral("The queued call was removed")));
            request->Done = true;
        }
        it = FPending.erase(it);
    }
    FDoneCond.notify_all();
}

void TSyncManager::RunRequest(const std::shared_ptr<TSyncRequest> &Request)
{
    switch (Request->Kind) {
    case TRequestKind::Start:
        Request->Thread->StartNow();
        return;
    case TRequestKind::Free:
        delete Request->Thread;
        return;
    case TRequestKind::Call:
        break;
    }
    std::exception_ptr error;
    try {
        Request->Method();
    } catch (...) {
        error = std::current_exception();
    }
    if (Request->Synchronous) {
        std::lock_guard lock(FMutex);
        Request->Error = error;
        Request->Done = true;
        FDoneCond.notify_all();
    } else if (error) {
        // Nobody waits for a queued call: its error goes where the main loop's errors go.
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ReportUnhandledException(Request->Thread);
        }
    }
}

bool TSyncManager::RunPending(std::unique_lock<std::mutex> &Lock, uint64_t Bound)
{
    bool ran = false;
    while (!FPending.empty() && FPending.front()->Serial <= Bound) {
        auto request = FPending.front();
        FPending.pop_front();
        Lock.unlock();
        RunRequest(request);
        ran = true;
        Lock.lock();
    }
    return ran;
}

bool TSyncManager::Check(int Timeout)
{
    std::unique_lock lock(FMutex);
    EnsureDispatcherLocked();
    if (FPending.empty() && Timeout > 0)
        FMainCond.wait_for(lock, std::chrono::milliseconds(Timeout), [&] { return !FPending.empty(); });
    return RunPending(lock, FSerial);
}

void TSyncManager::ServeUntilFinished(TThread *Thread)
{
    std::unique_lock lock(FMutex);
    while (!Thread->Finished()) {
        if (FPending.empty()) {
            // ThreadFinished() notifies; the time-out only bounds a missed wake-up.
            FMainCond.wait_for(lock, std::chrono::seconds(1),
                               [&] { return !FPending.empty() || Thread->Finished(); });
            continue;
        }
        RunPending(lock, FSerial);
    }
}

void TSyncManager::ThreadFinished(TThread *)
{
    // The flag was set before; taking the lock orders it with a waiter's check.
    {
        std::lock_guard lock(FMutex);
    }
    FMainCond.notify_all();
}

void TSyncManager::Close()
{
    std::lock_guard lock(FMutex);
    FClosed = true;
    // Calls still waiting will never run: release their callers with the refusal. Threads not yet
    // started stay so until Start or WaitFor; threads that free themselves are still freed.
    for (auto it = FPending.begin(); it != FPending.end();) {
        const auto &request = *it;
        if (request->Kind == TRequestKind::Free) {
            ++it;
            continue;
        }
        if (request->Synchronous) {
            request->Error = RefusedError();
            request->Done = true;
        }
        it = FPending.erase(it);
    }
    FDoneCond.notify_all();
}

void TSyncManager::ApplicationGone()
{
    Close();
    std::unique_lock lock(FMutex);
    delete FDispatcher;
    FDispatcher = nullptr;
    FWakePosted = false;
    // Join the threads that finished and asked to be freed.
    RunPending(lock, FSerial);
}

// ---------------------------------------------------------------------------------------------------

TThread::TThread(bool CreateSuspended)
{
    TSyncManager::Instance().Prepare();
    if (!CreateSuspended) {
        FAutoStart = true;
        TSyncManager::Instance().Post(this, {}, TRequestKind::Start, false);
    }
}

TThread::~TThread()
{
    Terminate();
    if (FThread.joinable()) {
        if (CurrentTThread == this) {
            // Freed by its own Execute: it cannot join itself.
            FThread.detach();
        } else {
            WaitUntilFinished();
            FThread.join();
        }
    }
    TSyncManager::Instance().Remove(this, true);
}

void TThread::Start()
{
    if (!StartNow())
        throw EThread(QStringLiteral("Cannot call Start on a running or finished thread"));
}

bool TThread::StartNow()
{
    std::unique_lock lock(FStateMutex);
    if (FStarted)
        return false;
    FStarted = true;
    FThread = std::thread(&TThread::ThreadProc, this);
    // ThreadID is known once the new thread has run its first line.
    FStateCond.wait(lock, [&] { return FThreadID.load() != 0; });
    return true;
}

void TThread::Terminate()
{
    FTerminated = true;
}

std::exception_ptr TThread::FatalException() const
{
    return FFinished ? FFatalException : std::exception_ptr();
}

uint32_t TThread::WaitFor()
{
    if (FFreeOnTerminate)
        throw EThread(QStringLiteral("Cannot wait for a thread that frees itself"));
    if (CurrentTThread == this)
        throw EThread(QStringLiteral("A thread cannot wait for itself"));
    if (!FStarted) {
        if (!FAutoStart)
            throw EThread(QStringLiteral("Cannot wait for a thread that was not started"));
        StartNow();
    }
    WaitUntilFinished();
    return static_cast<uint32_t>(FReturnValue.load());
}

void TThread::WaitUntilFinished()
{
    if (IsMainThread()) {
        TSyncManager::Instance().ServeUntilFinished(this);
        return;
    }
    std::unique_lock lock(FStateMutex);
    FStateCond.wait(lock, [&] { return FFinished.load(); });
}

void TThread::DoTerminate()
{
    if (OnTerminate)
        Synchronize([this] { OnTerminate(this); });
}

void TThread::SetPriority(TThreadPriority Value)
{
    if (Value < tpIdle || Value > tpTimeCritical)
        return;
    std::lock_guard lock(FStateMutex);
    FPriority = Value;
    if (FThreadID != 0 && !FFinished)
        ApplyPriority(FThreadID, Value);
}

void TThread::ThreadProc()
{
    CurrentTThread = this;
    {
        std::lock_guard lock(FStateMutex);
        FThreadID = GetCurrentThreadId();
        if (FPriority != tpNormal)
            ApplyPriority(FThreadID, FPriority);
    }
    FStateCond.notify_all();
    if (!FTerminated) {
        try {
            Execute();
        } catch (...) {
            FFatalException = std::current_exception();
        }
    }
    try {
        DoTerminate();
    } catch (...) {
        // OnTerminate is refused once the main loop has ended; the thread still ends cleanly.
        LogSwallowedException("TThread.ThreadProc");
    }
    const bool freeSelf = FFreeOnTerminate;
    {
        std::lock_guard lock(FStateMutex);
        FFinished = true;
    }
    FStateCond.notify_all();
    TSyncManager &manager = TSyncManager::Instance();
    manager.ThreadFinished(this);
    // Deleting joins this thread, so it happens on the main thread; nothing may touch `this` after.
    if (freeSelf)
        manager.Post(this, {}, TRequestKind::Free, false);
}

void TThread::Synchronize(TThread *AThread, TThreadMethod Method)
{
    if (!Method)
        return;
    if (IsMainThread()) {
        Method();
        return;
    }
    // The main thread takes the ranked locks: a caller holding one would wait for ever.
    lockorder::BeforeMainThreadWait("a call waits for the main thread");
    TSyncManager::Instance().Post(AThread, std::move(Method), TRequestKind::Call, true);
}

void TThread::Queue(TThread *AThread, TThreadMethod Method)
{
    if (!Method)
        return;
    if (IsMainThread()) {
        Method();
        return;
    }
    TSyncManager::Instance().Post(AThread, std::move(Method), TRequestKind::Call, false);
}

void TThread::RemoveQueuedEvents(TThread *AThread)
{
    TSyncManager::Instance().Remove(AThread, false);
}

TThread *TThread::CurrentThread()
{
    return CurrentTThread;
}

bool CheckSynchronize(int Timeout)
{
    if (!IsMainThread())
        throw EThread(QStringLiteral("CheckSynchronize called from a thread other than the main thread"));
    return TSyncManager::Instance().Check(Timeout);
}

void vcl_detail::CloseMainThreadQueue()
{
    TSyncManager::Instance().Close();
}
