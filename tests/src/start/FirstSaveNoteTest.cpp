// The first-save note: shown once in a user's life, its mark written before it shows; cancelling it
// answers false.
#include "src/start/FormFirstSave.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <gtest/gtest.h>

#include <memory>

TEST(FirstSaveNote, ShownOnceAndItsAnswerDecides)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    const QString mark = QStringLiteral("ShowFirstSave");
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.DeleteValue(mark);
    }
    {
        bool markedWhileShown = false;
        testsupport::TFormAnswer<TFormFirstSave> cancel([&](TFormFirstSave &F) {
            TRegistry reg;
            markedWhileShown = OpenSettingsKey(&reg) && reg.ValueExists(mark);
            EXPECT_EQ(FormFirstSave, &F);
            F.ButtonCancel->Click();
        });
        EXPECT_FALSE(ShowFirstSaveNote(nullptr));
        EXPECT_EQ(cancel.Shown, 1);
        EXPECT_TRUE(markedWhileShown);
        EXPECT_EQ(FormFirstSave, nullptr);
        // Every later save goes straight on.
        EXPECT_TRUE(ShowFirstSaveNote(nullptr));
        EXPECT_TRUE(ShowFirstSaveNote(nullptr));
        EXPECT_EQ(cancel.Shown, 1);
    }

    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    reg.DeleteValue(mark);
    testsupport::TFormAnswer<TFormFirstSave> save([](TFormFirstSave &F) { F.ButtonSave->Click(); });
    EXPECT_TRUE(ShowFirstSaveNote(nullptr));
    reg.DeleteValue(mark);
}
