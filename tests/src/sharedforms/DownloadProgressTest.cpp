// The download waiting window: the open operation's (translated) captions when there is one, its own
// otherwise, always a fresh, cancellable bar counting to 100; and its watch over the work, which
// ends it either way.
#include "src/sharedforms/DownloadProgress.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/ProgressForm.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// Both tests need an application object, and the first one also points the global ProgressForm at
// a local form. The old pointer is therefore put back after each test, so no later test sees a
// form that has gone.
class DownloadProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An application that already exists is used as it is; FApplication then stays empty and
        // TearDown destroys nothing.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        FSaved = ProgressForm;
    }
    void TearDown() override
    {
        ProgressForm = FSaved;
        FApplication.reset();
    }

    std::unique_ptr<TApplication> FApplication;
    TProgressForm *FSaved = nullptr;
};

TEST_F(DownloadProgressTest, TakesOpenOperationCaptionsOrKeepsItsOwn)
{
    for (const bool Open : {true, false}) {
        SCOPED_TRACE(Open ? "operation open" : "none open");
        TProgressForm Running(nullptr);
        Running.SetCaption(QStringLiteral("Downloading"));
        Running.CancelBtn->SetCaption(QStringLiteral("Cancel"));
        Running.GroupBox1->SetCaption(QStringLiteral("Please wait"));
        ProgressForm = Open ? &Running : nullptr;

        TProgressForm Dialog(nullptr);
        const QString OwnCaption = Dialog.Caption();
        const QString OwnCancel = Dialog.CancelBtn->Caption();
        const QString OwnGroup = Dialog.GroupBox1->Caption();
        // The dialog is left as after an earlier, cancelled run (stopped, button off, bar at 5 of
        // 7), so the checks below can pass only if the call resets each of these.
        Dialog.Stop = true;
        Dialog.CancelBtn->SetEnabled(false);
        Dialog.ProgressBar->SetMax(7);
        Dialog.ProgressBar->SetPosition(5);

        PrepareDownloadProgress(Dialog);

        EXPECT_EQ(Dialog.Caption(), Open ? QStringLiteral("Downloading") : OwnCaption);
        EXPECT_EQ(Dialog.CancelBtn->Caption(), Open ? QStringLiteral("Cancel") : OwnCancel);
        EXPECT_EQ(Dialog.GroupBox1->Caption(), Open ? QStringLiteral("Please wait") : OwnGroup);
        EXPECT_FALSE(Dialog.Stop);
        EXPECT_TRUE(Dialog.CancelBtn->Enabled());
        EXPECT_TRUE(Dialog.CancelBtn->Visible());
        EXPECT_EQ(Dialog.ProgressBar->Max(), 100);
        EXPECT_EQ(Dialog.ProgressBar->Position(), 0);
        EXPECT_EQ(Dialog.ParentForm, nullptr);
    }
}

TEST_F(DownloadProgressTest, TheWatchFollowsTheWorkToItsEndOrTheCancel)
{
    for (const bool Cancel : {false, true}) {
        SCOPED_TRACE(Cancel ? "cancelled" : "finished");
        TProgressForm Dialog(nullptr);
        PrepareDownloadProgress(Dialog);
        // Differs from the 100 set by the preparation, so the 200 expected in Positions shows that
        // the bar's current maximum is handed over.
        Dialog.ProgressBar->SetMax(200);
        int32_t Ticks = 0, Stops = 0;
        std::vector<int32_t> Positions;
        // Cancel's handler runs once the bar has moved (a click on the button ends the modal loop by
        // itself, before the watch sees it).
        QTimer Press;
        Press.setInterval(1);
        QObject::connect(&Press, &QTimer::timeout, [&] {
            // Waits for a first step, then cancels once: Stop blocks further calls. In this run
            // the done test is never true, so only the cancel can end the wait.
            if (Cancel && Dialog.ProgressBar->Position() > 0 && !Dialog.Stop)
                Dialog.CancelBtnClick(nullptr);
        });
        Press.start();
        // In the finished run the position callback returns 50, 100 and 150, then Ticks is 3 and
        // the work counts as done. The final 200 is thus not a reported position: the watch itself
        // fills the bar at the end.
        WaitForDownload(
            Dialog, [&] { return !Cancel && Ticks == 3; },
            [&](int32_t Max) {
                Positions.push_back(Max);
                return 50 * ++Ticks;
            },
            [&] { ++Stops; });
        Press.stop();

        EXPECT_FALSE(Dialog.Visible());
        EXPECT_EQ(Dialog.Stop, Cancel);
        EXPECT_EQ(Stops, Cancel ? 1 : 0);
        EXPECT_FALSE(Dialog.CancelBtn->Enabled());
        // Must stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(Positions.empty());
        EXPECT_EQ(Positions.front(), 200);
        if (Cancel) {
            // How many steps pass before the cancel depends on timing, so no exact position is
            // expected.
            EXPECT_GT(Dialog.ProgressBar->Position(), 0);
        } else {
            EXPECT_EQ(Positions.size(), 3U);
            EXPECT_EQ(Dialog.ProgressBar->Position(), 200);
        }
    }
}

} // namespace
