#include "platform/vcl/Timer.h"
#include "VclTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace
{

TEST(TTimerTest, ATimerReArmedByDisableAndEnableFiresOncePerArming)
{
    TComponent owner(nullptr);
    auto *timer = new TTimer(&owner);
    int fired = 0;
    timer->SetInterval(20);
    // The usual one-shot use: the handler switches its own timer off.
    timer->SetOnTimer([&](TObject *Sender) {
        EXPECT_EQ(Sender, timer);
        ++fired;
        timer->SetEnabled(false);
    });
    for (int arming = 1; arming <= 3; ++arming) {
        timer->SetEnabled(true);
        ASSERT_TRUE(PumpUntil([&] { return fired == arming; }));
        PumpUntil([] { return false; }, 60); // a second tick would come within this time
        EXPECT_EQ(fired, arming);
    }
}

TEST(TTimerTest, DisablingAndEnablingRestartsTheCountdown)
{
    TTimer timer(nullptr);
    int fired = 0;
    QElapsedTimer sinceRearm;
    qint64 firedAfter = -1;
    timer.SetInterval(600);
    // Only ticks after the re-arming count: a stall of this thread may let the first countdown end.
    timer.SetOnTimer([&](TObject *) {
        if (sinceRearm.isValid() && fired++ == 0)
            firedAfter = sinceRearm.elapsed();
    });
    PumpUntil([] { return false; }, 400);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    sinceRearm.start();
    ASSERT_TRUE(PumpUntil([&] { return fired > 0; }));
    // Without the restart it would have fired about 200 ms after re-arming.
    EXPECT_GE(firedAfter, 500);
}

TEST(TTimerTest, DoesNotRunWithoutHandlerOrInterval)
{
    TTimer timer(nullptr);
    int fired = 0;
    timer.SetInterval(0);
    timer.SetOnTimer([&](TObject *) { ++fired; });
    PumpUntil([] { return false; }, 50);
    timer.SetOnTimer(nullptr);
    timer.SetInterval(10);
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 10u);
}

} // namespace
