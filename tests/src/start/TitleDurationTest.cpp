// The title duration dialog: seconds in, milliseconds out, capped at the box's maximum; Cancel keeps
// the caller's values.
#include "src/start/FormCutTitles.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/SpinEdits.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TitleDuration, SecondsBecomeMillisecondsCappedAtTheMaximum)
{
    struct TCase {
        double Seconds, Max;
        int64_t Ms;
    };
    // 20000 seconds are cut to 10800 before they become milliseconds. 0.0005 seconds are half a
    // millisecond and give 0, not 1.
    const TCase cases[] = {
        {7.5, 10800, 7500}, {12, 10800, 12000}, {20000, 10800, 10800000}, {0.0005, 10800, 0}};
    for (const TCase &c : cases)
        EXPECT_EQ(TitleDurationResult(c.Seconds, c.Max), c.Ms) << c.Seconds;
}

TEST(TitleDuration, TheDialogShowsTheClipsSecondsAndReturnsTheNewOnApply)
{
    // Declared ahead of the dialogs so that it outlives them; it stays empty if an application
    // already exists.
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    struct TCase {
        TModalResult Answer;
        int64_t Duration;
        bool ApplyAll;
    };
    // Both rows make the same edits and differ just in the answer, so the Cancel row shows that
    // the edits are dropped: 7500 and false remain.
    const TCase cases[] = {{mrOk, 12000, true}, {mrCancel, 7500, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Answer);
        TFormCutTitles dialog(nullptr);
        double shown = 0;
        // Runs while the dialog is up: it reads the shown value first, then overwrites it.
        testsupport::TFormAnswer<TFormCutTitles> answer([&](TFormCutTitles &D) {
            shown = D.EditDuration->Value();
            D.EditDuration->SetValue(12);
            D.CheckBoxApplyAll->SetChecked(true);
            D.SetModalResult(c.Answer);
        });
        // Passed by reference as milliseconds; the box is expected to show it as 7.5 seconds.
        int64_t duration = 7500;
        bool applyAll = false;
        // Empty template data shows an empty page.
        EXPECT_EQ(dialog.ShowModalEx(QStringLiteral("Title"), QString(), duration, applyAll), c.Answer);
        EXPECT_DOUBLE_EQ(shown, 7.5);
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Title"));
        EXPECT_EQ(duration, c.Duration);
        EXPECT_EQ(applyAll, c.ApplyAll);
    }
}
