// The progress dialog: the job starts once, a little after the first activation; Cancel stops it;
// a job that fails ends the run without leaving the dialog behind.
#include "src/start/FormProgressEvent.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{

// Creates an Application when there is none and keeps it for one test.
struct TProgressEventTest : ::testing::Test {
    void SetUp() override
    {
        if (!Application)
            App = std::make_unique<TApplication>();
    }
    std::unique_ptr<TApplication> App;
};

} // namespace

TEST_F(TProgressEventTest, CreatedWithEmptySlotsAndTheTimerOff)
{
    TFormProgressEvent dialog(nullptr);
    EXPECT_EQ(dialog.Data, nullptr);
    EXPECT_EQ(dialog.DataInt, -1);
    EXPECT_TRUE(dialog.DataStr.isEmpty());
    EXPECT_FALSE(dialog.Stop);
    EXPECT_FALSE(dialog.TimerEvent->Enabled());
    EXPECT_EQ(dialog.TimerEvent->Interval(), 100u);
    EXPECT_EQ(dialog.ProgressBar->Max(), 100);
}

TEST_F(TProgressEventTest, TheJobStartsOnceAfterTheFirstActivation)
{
    TFormProgressEvent dialog(nullptr);
    int32_t runs = 0;
    dialog.OnProgressEvent = [&runs](TFormProgressEvent *) { ++runs; };
    // The handlers are called directly, so their order is fixed and the test need not wait for the
    // 100 ms timer.
    dialog.FormShow(&dialog);
    EXPECT_EQ(dialog.ProgressBar->Position(), 0);
    dialog.FormActivate(&dialog);
    EXPECT_TRUE(dialog.TimerEvent->Enabled());
    EXPECT_EQ(runs, 0); // not at showing, not at activation
    // A second activation before the timer fires must not lead to a second run.
    dialog.FormActivate(&dialog);
    dialog.TimerEventTimer(dialog.TimerEvent);
    EXPECT_FALSE(dialog.TimerEvent->Enabled());
    dialog.FormActivate(&dialog); // focus lost and regained while the job ran
    EXPECT_FALSE(dialog.TimerEvent->Enabled());
    EXPECT_EQ(runs, 1);

    // Without a job the timer only switches itself off.
    TFormProgressEvent idle(nullptr);
    idle.FormShow(&idle);
    idle.FormActivate(&idle);
    idle.TimerEventTimer(idle.TimerEvent);
    EXPECT_FALSE(idle.TimerEvent->Enabled());
    // The result stays mrNone, so a dialog without a job is not ended by its timer.
    EXPECT_EQ(idle.ModalResult(), mrNone);
}

TEST_F(TProgressEventTest, CancelSetsStopOnceAndAShowingResetsIt)
{
    TFormProgressEvent dialog(nullptr);
    dialog.FormShow(&dialog);
    dialog.ButtonCancel->Click();
    EXPECT_TRUE(dialog.Stop);
    EXPECT_FALSE(dialog.ButtonCancel->Enabled());
    // Starts as false so that the handler itself must allow closing.
    bool canClose = false;
    dialog.FormCloseQuery(&dialog, canClose);
    EXPECT_TRUE(canClose);
    // Showing the dialog again clears Stop and enables the button; otherwise a second run would
    // begin already cancelled.
    dialog.FormShow(&dialog);
    EXPECT_FALSE(dialog.Stop);
    EXPECT_TRUE(dialog.ButtonCancel->Enabled());
}

TEST_F(TProgressEventTest, AModalRunDrivesTheBarAndEndsWithOk)
{
    std::vector<int32_t> positions;
    const TModalResult result = RunProgressEvent(nullptr, [&positions](TFormProgressEvent *Sender) {
        // The global pointer names the running dialog during the job and is null again once the
        // run returns.
        EXPECT_EQ(FormProgressEvent, Sender);
        for (int32_t i = 1; i <= 3; ++i) {
            // Progress is a rounded percentage: 1 of 3 gives 33, 2 of 3 gives 66.7 and so 67, and
            // 3 of 3 gives 100.
            Sender->SetProgress(i, 3);
            positions.push_back(Sender->ProgressBar->Position());
            Application->ProcessMessages();
        }
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(positions, (std::vector<int32_t>{33, 67, 100}));
    EXPECT_EQ(FormProgressEvent, nullptr);
}

TEST_F(TProgressEventTest, CancelMidWayStopsTheJob)
{
    int32_t steps = 0;
    const TModalResult result = RunProgressEvent(nullptr, [&steps](TFormProgressEvent *Sender) {
        // Cancel only sets Stop; the job has to look at it. The limit of 1000 ends the loop if the
        // click has no effect.
        for (; steps < 1000 && !Sender->Stop; ++steps) {
            // The click is queued and arrives inside ProcessMessages, as a user's click would
            // while the job is running.
            if (steps == 5)
                QTimer::singleShot(0, [Sender] { Sender->ButtonCancel->Click(); });
            Application->ProcessMessages();
        }
    });
    // The job returns normally here, so it is Stop that turns the result into mrCancel.
    EXPECT_EQ(result, mrCancel);
    EXPECT_LT(steps, 1000);
    EXPECT_EQ(FormProgressEvent, nullptr);
}

TEST_F(TProgressEventTest, AFailingJobEndsTheRunWithCancel)
{
    // The exception does not leave RunProgressEvent: the caller sees mrCancel, the same result as
    // for a cancelled job.
    const TModalResult result =
        RunProgressEvent(nullptr, [](TFormProgressEvent *) { throw std::runtime_error("broken file"); });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(FormProgressEvent, nullptr);
}
