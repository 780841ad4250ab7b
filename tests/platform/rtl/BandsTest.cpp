// Bands run side by side: each exactly once, a failure handed to the caller after all have run,
// bands that run bands of their own, and no thread kept once the work is over.
#include "platform/rtl/Bands.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

// Linux lists one folder per live thread of the process here, so the main thread is part of the
// number.
int Threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

TEST(Bands, EachBandRunsOnceWhateverTheirCount)
{
    for (const int count : {0, 1, 2, 7, 64}) {
        // The vector gets its full size here because atomics cannot be moved. With 0 bands it is
        // empty, and the pass only needs RunBands to return.
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        rtl::RunBands(count, [&](int32_t i) { ++runs[size_t(i)]; });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(runs[size_t(i)].load(), 1) << count << " bands, band " << i;
    }
}

TEST(Bands, AFailingBandIsThrownToTheCallerAfterTheOthersRan)
{
    std::atomic<int> ran{0};
    EXPECT_THROW(rtl::RunBands(16,
                               [&](int32_t i) {
                                   // Counted before the throw, so band 5 is among the 16.
                                   ++ran;
                                   if (i == 5)
                                       throw std::runtime_error("band 5");
                               }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 16);
}

TEST(Bands, BandsThatRunBandsAllFinish)
{
    std::atomic<int> inner{0};
    // 32 outer bands each wait for 32 inner ones, 1024 in all. If waiting bands held every thread,
    // this would hang.
    rtl::RunBands(32, [&](int32_t) { rtl::RunBands(32, [&](int32_t) { ++inner; }); });
    EXPECT_EQ(inner.load(), 32 * 32);
}

TEST(Bands, TheThreadsGoOnceTheWorkIsOver)
{
    // Threads kept by earlier bands go first: the count stays still for a while.
    const auto fewest = [] {
        int least = Threads();
        auto still = std::chrono::steady_clock::now();
        const auto until = still + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until &&
               std::chrono::steady_clock::now() - still < std::chrono::milliseconds(1500)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (const int now = Threads(); now < least) {
                least = now;
                still = std::chrono::steady_clock::now();
            }
        }
        return least;
    };
    const int before = fewest();
    std::atomic<int> during{0};
    for (int i = 0; i < 20; ++i)
        rtl::RunBands(8, [&](int32_t) {
            // The pause keeps bands overlapping, so helper threads are alive when counted.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            int seen = during.load();
            const int now = Threads();
            // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends
            // once another band has stored as much.
            while (now > seen && !during.compare_exchange_weak(seen, now)) {
            }
        });
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(during.load(), before);
    }
    EXPECT_LE(fewest(), before);
}
