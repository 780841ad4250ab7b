// The custom ratio dialog: the reduced proportion it shows and the corrections of steep or flat
// proportions.
#include "src/start/FormCustomRatio.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/SpinEdits.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <gtest/gtest.h>

#include <memory>

// Checks the ratio label and the proportion correction as plain functions, then the dialog that
// uses both. The dialog is never shown: its handlers are called directly, and the modal result
// tells whether Apply accepted the values. A TFormAnswer closes the message that a refusal raises
// and counts how often it appeared.
TEST(CustomRatio, LabelShowsTheReducedProportion)
{
    struct TCase {
        int32_t W, H;
        const char *Text;
    };
    // Both sides are divided by their greatest common divisor: 800 and 640 share 160, which gives
    // 5:4. A zero side becomes "?" and the other side is then shown unreduced.
    const TCase cases[] = {
        {800, 640, "5:4"}, {1920, 1080, "16:9"}, {0, 640, "?:640"}, {800, 0, "800:?"}, {7, 13, "7:13"}};
    for (const TCase &c : cases)
        EXPECT_EQ(CustomRatioLabel(c.W, c.H), QString::fromLatin1(c.Text)) << c.W << "x" << c.H;
}

TEST(CustomRatio, ProportionsBeyondTenToOneAreCorrected)
{
    struct TCase {
        int32_t W, H;
        std::optional<TPoint> Corrected;
    };
    // Exactly ten to one is still allowed, so 100x1000 gives no correction. Beyond that the longer
    // side is cut to ten times the shorter, which stays: 3000x200 becomes 2000x200.
    const TCase cases[] = {
        {800, 640, std::nullopt},       {100, 1000, std::nullopt},      {100, 1200, TPoint{100, 1000}},
        {3000, 200, TPoint{2000, 200}}, {200, 3840, TPoint{200, 2000}}, {3840, 3, TPoint{30, 3}},
        {3840, 384, std::nullopt},      {1, 3840, TPoint{1, 10}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CorrectedProportion(c.W, c.H), c.Corrected) << c.W << "x" << c.H;
}

TEST(CustomRatio, ApplyRefusesASteepProportionWithAMessageAndCorrectsTheEdits)
{
    // Declared before the dialog so that it is destroyed after it.
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    TFormCustomRatio dialog(nullptr);
    EXPECT_EQ(dialog.Values(), (TPoint{800, 640}));
    dialog.SetValues({100, 1200});
    testsupport::TFormAnswer<TMessageForm> ok([](TMessageForm &M) { M.SetModalResult(mrOk); });
    dialog.ButtonSaveClick(dialog.ButtonSave);
    EXPECT_EQ(ok.Shown, 1);
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_EQ(dialog.Values(), (TPoint{100, 1000}));
    EXPECT_EQ(dialog.LabelRatio->Caption(), QStringLiteral("1:10"));

    // Typing restarts the half-second timer; the label follows only when it fires.
    dialog.sDecimalSpinEditWidth->SetText(QStringLiteral("800"));
    dialog.sDecimalSpinEditHeight->SetText(QStringLiteral("640"));
    EXPECT_TRUE(dialog.TimerCalc->Enabled());
    EXPECT_EQ(dialog.LabelRatio->Caption(), QStringLiteral("1:10"));
    // Calling the handler directly spares the test the wait; it also stops the timer.
    dialog.TimerCalcTimer(dialog.TimerCalc);
    EXPECT_FALSE(dialog.TimerCalc->Enabled());
    EXPECT_EQ(dialog.LabelRatio->Caption(), QStringLiteral("5:4"));
    dialog.ButtonSaveClick(dialog.ButtonSave);
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    // The count is still 1, so the accepted 800x640 raised no second message.
    EXPECT_EQ(ok.Shown, 1);
}
