#pragma once
// Synchronisation objects: recursive critical section, events, interlocked helpers.
#include "platform/rtl/LockOrder.h"
#include "platform/vcl/Object.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Time-out meaning "no limit".
constexpr uint32_t INFINITE = 0xFFFFFFFFu;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError, wrIOCompletion };

class TSynchroObject : public TObject
{
public:
    virtual void Acquire() {}
    virtual void Release() {}
    virtual TWaitResult WaitFor(uint32_t Timeout = INFINITE);
};

// Recursive: the owning thread may enter again, and must leave as often as it entered.
class TCriticalSection : public TSynchroObject
{
public:
    TCriticalSection() = default;
    // Every taking is checked as one of a lock of Rank (LockOrder.h).
    explicit TCriticalSection(TLockRank Rank) : FRank(Rank), FRanked(true) {}
    void Acquire() override
    {
        if (FRanked)
            lockorder::Enter(this, FRank);
        FMutex.lock();
    }
    void Release() override
    {
        FMutex.unlock();
        if (FRanked)
            lockorder::Leave(this);
    }
    void Enter() { Acquire(); }
    void Leave() { Release(); }
    bool TryEnter()
    {
        if (!FMutex.try_lock())
            return false;
        if (FRanked)
            lockorder::Taken(this, FRank);
        return true;
    }

private:
    std::recursive_mutex FMutex;
    TLockRank FRank = TLockRank::TimerView;
    bool FRanked = false;
};

// A manual-reset event stays signalled until ResetEvent; an auto-reset one lets one waiter through.
class TEvent : public TSynchroObject
{
public:
    // Manual reset, initially not signalled.
    TEvent() : TEvent(true, false) {}
    TEvent(bool ManualReset, bool InitialState, const QString &Name = QString());

    void SetEvent();
    void ResetEvent();
    // Timeout in milliseconds; INFINITE waits without limit.
    TWaitResult WaitFor(uint32_t Timeout = INFINITE) override;
    void Acquire() override { WaitFor(INFINITE); }
    void Release() override { SetEvent(); }

    bool ManualReset() const { return FManualReset; }

private:
    std::mutex FMutex;
    std::condition_variable FCond;
    bool FManualReset;
    bool FSignaled;
};

class TSimpleEvent : public TEvent
{
public:
    TSimpleEvent() : TEvent(true, false) {}
};

// Atomic operations on plain variables. Increment/Decrement/Add return the new value;
// Exchange and CompareExchange return the previous one.
class TInterlocked
{
public:
    static int32_t Increment(int32_t &Target) { return Add(Target, 1); }
    static int64_t Increment(int64_t &Target) { return Add(Target, 1); }
    static int32_t Decrement(int32_t &Target) { return Add(Target, -1); }
    static int64_t Decrement(int64_t &Target) { return Add(Target, -1); }
    static int32_t Add(int32_t &Target, int32_t Increment) { return AddT(Target, Increment); }
    static int64_t Add(int64_t &Target, int64_t Increment) { return AddT(Target, Increment); }
    static int32_t Exchange(int32_t &Target, int32_t Value)
    {
        return std::atomic_ref(Target).exchange(Value);
    }
    static int64_t Exchange(int64_t &Target, int64_t Value)
    {
        return std::atomic_ref(Target).exchange(Value);
    }
    static int32_t CompareExchange(int32_t &Target, int32_t Value, int32_t Comparand)
    {
        return CompareExchangeT(Target, Value, Comparand);
    }
    static int64_t CompareExchange(int64_t &Target, int64_t Value, int64_t Comparand)
    {
        return CompareExchangeT(Target, Value, Comparand);
    }

private:
    template <typename T> static T AddT(T &Target, T Increment)
    {
        return std::atomic_ref(Target).fetch_add(Increment) + Increment;
    }
    template <typename T> static T CompareExchangeT(T &Target, T Value, T Comparand)
    {
        std::atomic_ref(Target).compare_exchange_strong(Comparand, Value);
        return Comparand;
    }
};
