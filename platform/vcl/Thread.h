#pragma once
// TThread and the main-thread call queue (Synchronize, Queue, CheckSynchronize).
//
// The main thread runs queued calls from its event loop, from CheckSynchronize and while it waits in
// WaitFor, so a worker blocked in Synchronize never deadlocks a main thread waiting for it. Once the
// main loop has ended nobody will serve the queue: Synchronize and Queue then raise EThread in the
// calling thread, and calls still waiting at that moment are released with the same exception.
#include "platform/vcl/Object.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

using TThreadMethod = std::function<void()>;
using TThreadProcedure = TThreadMethod;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject
{
public:
    // A thread created running starts once the creating code has returned to the main loop (or at the
    // first Start/WaitFor), because Execute of a derived class cannot run before its constructor ended.
    explicit TThread(bool CreateSuspended);
    // Terminates the thread, waits for it to end and drops its queued calls.
    ~TThread() override;

    void Start();
    void Terminate();
    bool Terminated() const { return FTerminated.load(); }
    // Waits until Execute (and OnTerminate) ended and returns ReturnValue. On the main thread it keeps
    // serving queued calls meanwhile. Raises EThread for a FreeOnTerminate thread or from the thread itself.
    uint32_t WaitFor();

    bool FreeOnTerminate() const { return FFreeOnTerminate.load(); }
    // The object deletes itself on the main thread after Execute ended.
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
    TThreadPriority Priority() const { return FPriority.load(); }
    // Takes effect on a running thread at once and on a new one as it starts: a per-thread nice
    // value, the idle class for tpIdle. Raising above normal needs a right the user may not have;
    // the thread then stays where it is.
    void SetPriority(TThreadPriority Value);
    int32_t ReturnValue() const { return FReturnValue.load(); }
    bool Started() const { return FStarted.load(); }
    bool Suspended() const { return !FStarted.load(); }
    bool Finished() const { return FFinished.load(); }
    // The exception that escaped Execute, or null.
    std::exception_ptr FatalException() const;
    uint32_t ThreadID() const { return FThreadID.load(); }

    // Runs on the main thread when Execute ended (through Synchronize).
    TNotifyEvent OnTerminate;

    // Runs Method on the main thread and waits for it; its exception is raised again in the caller.
    // On the main thread the call runs at once. AThread may be null (any thread may call).
    static void Synchronize(TThread *AThread, TThreadMethod Method);
    // Runs Method later on the main thread without waiting; calls run in the order queued.
    // On the main thread the call runs at once.
    static void Queue(TThread *AThread, TThreadMethod Method);
    // Drops the calls AThread queued that have not run yet.
    static void RemoveQueuedEvents(TThread *AThread);
    // The TThread running the caller, or null on the main thread and on threads not made by TThread.
    static TThread *CurrentThread();

protected:
    virtual void Execute() = 0;
    // Calls OnTerminate through Synchronize.
    virtual void DoTerminate();
    void SetReturnValue(int32_t Value) { FReturnValue = Value; }
    void Synchronize(TThreadMethod Method) { Synchronize(this, std::move(Method)); }
    void Queue(TThreadMethod Method) { Queue(this, std::move(Method)); }

private:
    friend class TSyncManager;
    void ThreadProc();
    // Starts the thread unless it runs already; returns whether this call started it.
    bool StartNow();
    void WaitUntilFinished();

    std::thread FThread;
    std::mutex FStateMutex;
    std::condition_variable FStateCond;
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FAutoStart{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FFreeOnTerminate{false};
    std::atomic<int32_t> FReturnValue{0};
    std::atomic<uint32_t> FThreadID{0};
    std::atomic<TThreadPriority> FPriority{tpNormal};
    std::exception_ptr FFatalException;
};

// Runs the calls queued for the main thread, waiting up to Timeout ms for one to arrive when none is
// pending. Returns whether it ran any. Raises EThread when called from another thread.
bool CheckSynchronize(int Timeout = 0);

namespace vcl_detail
{
// The main loop has ended: from now on calls to the main thread are refused (TApplication::Run).
void CloseMainThreadQueue();
} // namespace vcl_detail
