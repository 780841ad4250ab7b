// The worker that follows the playing preview: passes on the main thread, one pending at a time,
// none while paused or after it stopped.
#include "src/templateeditor/VisibleLayerWorker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Serves the main thread's queue until Done or two seconds passed.
template <typename F> bool ServeUntil(F &&Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 2000) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Done();
}
} // namespace

TEST(VisibleLayerWorker, PassesRunOnTheMainThreadOneAtATime)
{
    std::vector<int64_t> shown;
    const std::thread::id main = std::this_thread::get_id();
    bool offMain = false;
    TVisibleLayerWorker worker([&](int64_t T) {
        offMain = offMain || std::this_thread::get_id() != main;
        shown.push_back(T);
    });
    worker.SetTime(500);
    worker.SetPlaying(true);
    // Without the main thread serving, the worker asks once and waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    worker.SetTime(700);
    EXPECT_TRUE(ServeUntil([&] { return worker.LastShown() == 700; }));
    EXPECT_LE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), 700);
    EXPECT_FALSE(offMain);
}

TEST(VisibleLayerWorker, PausedOrStoppedItAsksNothing)
{
    int passes = 0;
    auto worker = std::make_unique<TVisibleLayerWorker>([&](int64_t) { ++passes; });
    worker->SetPlaying(true);
    worker->Pause_();
    worker->SetTime(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 0);
    worker->Resume_();
    EXPECT_TRUE(ServeUntil([&] { return passes == 1; }));

    // A call still queued when the worker goes does nothing.
    worker->SetTime(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    worker.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 1);
}
