#pragma once
// The locks that the main thread and the preview's threads share are taken in one order on every
// thread: the engine's view lock (CS_TimerView), then a layer lock (CS_UpdateLayer), then an image
// player's source lock, then its frame lock, then a frame slot's own lock. Builds without NDEBUG
// check each taking against the locks the thread holds and stop the program at the first one out
// of order, and at a thread that waits for the main thread while it holds one of them; release
// builds only lock.
#include <cstdint>
#include <utility>

enum class TLockRank : int32_t {
    TimerView = 1,
    UpdateLayer = 2,
    PlayerSource = 3,
    PlayerFrame = 4,
    FrameSlot = 5
};

namespace lockorder
{

// Whether this build checks.
bool Checking();
// Before this thread blocks on Lock of Rank: stops the program, naming both locks, when the thread
// holds a lock of a later rank other than Lock itself. Then notes Lock as held.
void Enter(const void *Lock, TLockRank Rank);
// Notes Lock as held without the check (a try that succeeded cannot have waited).
void Taken(const void *Lock, TLockRank Rank);
// This thread let go of its latest taking of Lock.
void Leave(const void *Lock);
// How many takings of ranked locks this thread holds.
int32_t Held();
// Before this thread waits for the main thread (What names the wait): stops the program, naming
// the latest lock it holds, when it holds any. The main thread takes these locks, so the wait
// could never end.
void BeforeMainThreadWait(const char *What);

} // namespace lockorder

// A mutex of one rank; every taking is checked.
template <class TMutex, TLockRank Rank> class TRankedMutex
{
public:
    void lock()
    {
        lockorder::Enter(this, Rank);
        FMutex.lock();
    }
    bool try_lock()
    {
        if (!FMutex.try_lock())
            return false;
        lockorder::Taken(this, Rank);
        return true;
    }
    void unlock()
    {
        FMutex.unlock();
        lockorder::Leave(this);
    }

private:
    TMutex FMutex;
};

// Holds a mutex that has no rank of its own for the scope, checked as one of Rank; a null mutex
// is not taken.
template <class TMutex> class TRankedLock
{
public:
    TRankedLock(TMutex *Mutex, TLockRank Rank) : FMutex(Mutex)
    {
        if (!FMutex)
            return;
        lockorder::Enter(FMutex, Rank);
        FMutex->lock();
    }
    TRankedLock(TMutex &Mutex, TLockRank Rank) : TRankedLock(&Mutex, Rank) {}
    ~TRankedLock()
    {
        if (!FMutex)
            return;
        FMutex->unlock();
        lockorder::Leave(FMutex);
    }
    TRankedLock(const TRankedLock &) = delete;
    TRankedLock &operator=(const TRankedLock &) = delete;

private:
    TMutex *FMutex;
};
