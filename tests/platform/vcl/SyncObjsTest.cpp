/*
 * Checks events, critical sections and interlocked helpers, first through their return values on
 * one thread and then between real threads. Waits that are expected to fail use short limits, and
 * those expected to succeed have long ones, so a slow machine does not break them. Threads are
 * joined before the final results are read.
 */
#include "platform/vcl/SyncObjs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

TEST(TEventTest, ManualResetStaysSignalledAutoResetLetsOneWaitThrough)
{
    // Second is the outcome of a second wait after a single set: a manual event is still
    // signalled, while an automatic one was used up by the first wait.
    struct Case {
        bool ManualReset;
        TWaitResult Second;
    };
    for (const Case &c : {Case{true, wrSignaled}, Case{false, wrTimeout}}) {
        SCOPED_TRACE(c.ManualReset ? "manual" : "auto");
        TEvent event(c.ManualReset, false);
        EXPECT_EQ(event.WaitFor(20), wrTimeout);
        event.SetEvent();
        EXPECT_EQ(event.WaitFor(0), wrSignaled);
        EXPECT_EQ(event.WaitFor(20), c.Second);
        event.SetEvent();
        // Resetting takes back a set that nobody has waited for, in both modes.
        event.ResetEvent();
        EXPECT_EQ(event.WaitFor(0), wrTimeout);
    }
    TEvent initiallySet(true, true);
    EXPECT_EQ(initiallySet.WaitFor(0), wrSignaled);
    TSimpleEvent simple;
    EXPECT_EQ(simple.WaitFor(0), wrTimeout);
}

TEST(TEventTest, OneSetOfAnAutoResetEventWakesExactlyOneOfTwoWaiters)
{
    TEvent event(false, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            // A waiter that runs into its limit is not counted, so woken holds only real wake-ups.
            if (event.WaitFor(5000) == wrSignaled)
                ++woken;
        });
    event.SetEvent();
    // The second waiter needs a second set; until then exactly one got through. The first one may
    // be slow to start on a loaded machine: only a hang ends this wait.
    for (int i = 0; i < 2000 && woken.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // This pause gives a second waiter that was wrongly let through time to be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(woken.load(), 1);
    event.SetEvent();
    for (auto &t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 2);
}

TEST(TEventTest, WaitForWakesWhenAnotherThreadSetsTheEvent)
{
    TSimpleEvent event;
    std::thread setter([&] {
        // The delay makes it likely that the main thread is already waiting; if it is not, the
        // event stays set and the wait still succeeds.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        event.SetEvent();
    });
    EXPECT_EQ(event.WaitFor(INFINITE), wrSignaled);
    setter.join();
}

TEST(TCriticalSectionTest, IsRecursiveForItsOwnerAndExclusiveForOthers)
{
    TCriticalSection cs;
    cs.Enter();
    ASSERT_TRUE(cs.TryEnter());
    // The attempt needs a thread of its own, because the owner could always enter again. Joining
    // before the return makes entered readable without a race.
    auto otherCanEnter = [&] {
        bool entered = false;
        std::thread other([&] {
            entered = cs.TryEnter();
            if (entered)
                cs.Leave();
        });
        other.join();
        return entered;
    };
    EXPECT_FALSE(otherCanEnter());
    // Enter and TryEnter each count, so one Leave still keeps others out; the Release after it
    // gives up the second hold.
    cs.Leave();
    EXPECT_FALSE(otherCanEnter());
    cs.Release();
    EXPECT_TRUE(otherCanEnter());
}

TEST(TInterlockedTest, HelpersReturnDelphiValuesAndStayExactUnderContention)
{
    int32_t i32 = 5;
    // Increment, Decrement and Add return the new value, Exchange and CompareExchange the old one.
    // CompareExchange takes the new value before the one to compare with.
    EXPECT_EQ(TInterlocked::Increment(i32), 6);
    EXPECT_EQ(TInterlocked::Decrement(i32), 5);
    EXPECT_EQ(TInterlocked::Add(i32, 10), 15);
    EXPECT_EQ(TInterlocked::Exchange(i32, 3), 15);
    EXPECT_EQ(TInterlocked::CompareExchange(i32, 9, 4), 3); // no match: unchanged
    EXPECT_EQ(i32, 3);
    EXPECT_EQ(TInterlocked::CompareExchange(i32, 9, 3), 3);
    EXPECT_EQ(i32, 9);

    // 1 << 40 does not fit in 32 bits, so a helper that cut the value short would be noticed.
    int64_t i64 = int64_t(1) << 40;
    EXPECT_EQ(TInterlocked::Add(i64, int64_t(1)), (int64_t(1) << 40) + 1);
    EXPECT_EQ(TInterlocked::CompareExchange(i64, int64_t(7), (int64_t(1) << 40) + 1), (int64_t(1) << 40) + 1);
    EXPECT_EQ(i64, 7);

    int32_t counter = 0;
    int64_t total = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                TInterlocked::Increment(counter);
                TInterlocked::Add(total, int64_t(3));
            }
        });
    for (auto &w : workers)
        w.join();
    // 4 threads of 20000 rounds give 80000 increments, and 3 added each time gives 240000; a
    // single lost update would lower a total.
    EXPECT_EQ(counter, 80000);
    EXPECT_EQ(total, 240000);
}

} // namespace
