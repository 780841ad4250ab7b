// The drag picture window: half transparent once shown, and gone after a tick in which it did not move.
#include "src/sharedforms/FormDrag.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

class FormDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
    }
    void TearDown() override { FApplication.reset(); }

private:
    std::unique_ptr<TApplication> FApplication;
};

} // namespace

TEST_F(FormDragTest, HidesAfterATickWithoutMovingAndStaysWhileItFollowsThePointer)
{
    TFormDrag drag(nullptr);
    EXPECT_FALSE(drag.Image2->Visible());
    drag.SetBounds(100, 120, drag.Width(), drag.Height());
    drag.Show();
    EXPECT_TRUE(drag.AlphaBlend());
    EXPECT_EQ(drag.AlphaBlendValue(), 128);
    EXPECT_TRUE(drag.TimerExit->Enabled());

    // Each tick after a move keeps it; the first tick at the same place closes it.
    const TPoint path[] = {{130, 120}, {130, 150}, {-40, 10}};
    for (const TPoint &p : path) {
        drag.SetBounds(p.X, p.Y, drag.Width(), drag.Height());
        drag.TimerExitTimer(drag.TimerExit);
        EXPECT_TRUE(drag.Visible()) << p.X << "," << p.Y;
    }
    drag.TimerExitTimer(drag.TimerExit);
    EXPECT_FALSE(drag.Visible());
}
