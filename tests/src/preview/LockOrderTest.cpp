// The preview's locks in their one order: the engine's view lock, the layer lock, a frame slot's
// lock. Builds that check (without NDEBUG) stop the program at a lock taken out of order.
#include "src/preview/LockOrder.h"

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
    TFrameRec Slot;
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
        const TSlotLock slot(locks.Slot, QStringLiteral("test"));
        // Taken again by the thread that holds it, the recursive view lock cannot wait.
        std::lock_guard again(locks.View);
        EXPECT_EQ(lockorder::Held(), 4);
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
