// The preview's locks in their one order: the engine's view lock, the layer lock, an image
// player's source and frame locks, a frame slot's lock. Builds that check (without NDEBUG) stop
// the program at a lock taken out of order, and at a thread that waits for the main thread while
// it holds one.
#include "platform/rtl/LockOrder.h"

#include "platform/vcl/SyncObjs.h"
#include "platform/vcl/Thread.h"
#include "src/preview/PlayerContext.h"

#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace
{

struct TLocks {
    TRankedMutex<std::recursive_mutex, TLockRank::TimerView> View;
    std::mutex Layers;
    TCriticalSection Source{TLockRank::PlayerSource};
    TCriticalSection Frame{TLockRank::PlayerFrame};
    TFrameRec Slot;
};

// Holds a critical section for the scope.
struct TLockOrderEntered {
    TCriticalSection &Section;
    explicit TLockOrderEntered(TCriticalSection &S) : Section(S) { Section.Enter(); }
    ~TLockOrderEntered() { Section.Leave(); }
};

} // namespace

TEST(LockOrder, ThePresentersOrderPassesAndEachReversalStops)
{
    if (!lockorder::Checking())
        GTEST_SKIP() << "release builds do not check the order";
    TLocks locks;
    {
        std::lock_guard view(locks.View);
        const TRankedLock layers(locks.Layers, TLockRank::UpdateLayer);
        const TLockOrderEntered source(locks.Source);
        const TLockOrderEntered frame(locks.Frame);
        const TSlotLock slot(locks.Slot, QStringLiteral("test"));
        // Taken again by the thread that holds it, a recursive lock cannot wait.
        std::lock_guard again(locks.View);
        const TLockOrderEntered sourceAgain(locks.Source);
        EXPECT_EQ(lockorder::Held(), 7);
        // Another thread holds nothing of this one's.
        std::thread([] { EXPECT_EQ(lockorder::Held(), 0); }).join();
    }
    EXPECT_EQ(lockorder::Held(), 0);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *Name;
        std::function<void(TLocks &)> Take;
        const char *Message;
    };
    const Case cases[] = {
        {"view after layers",
         [](TLocks &L) {
             const TRankedLock layers(L.Layers, TLockRank::UpdateLayer);
             std::lock_guard view(L.View);
         },
         "the engine's view lock taken while holding the layer lock"},
        {"layers after a slot",
         [](TLocks &L) {
             const TSlotLock slot(L.Slot, QStringLiteral("test"));
             const TRankedLock layers(L.Layers, TLockRank::UpdateLayer);
         },
         "the layer lock taken while holding a frame slot's lock"},
        {"view after a slot",
         [](TLocks &L) {
             const TSlotLock slot(L.Slot, QStringLiteral("test"));
             std::lock_guard view(L.View);
         },
         "the engine's view lock taken while holding a frame slot's lock"},
        {"a player's source lock after its frame lock",
         [](TLocks &L) {
             const TLockOrderEntered frame(L.Frame);
             const TLockOrderEntered source(L.Source);
         },
         "an image player's source lock taken while holding a player's frame lock"},
        {"a call for the main thread under a player's lock",
         [](TLocks &L) {
             std::thread([&L] {
                 const TLockOrderEntered source(L.Source);
                 TThread::Synchronize(nullptr, [] {});
             }).join();
         },
         "a call waits for the main thread while holding an image player's source lock"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_DEATH(
            {
                TLocks fresh;
                c.Take(fresh);
            },
            c.Message);
    }
}
