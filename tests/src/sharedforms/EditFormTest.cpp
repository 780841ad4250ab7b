// The text input box: the caption, prompt and proposed text go in, the typed text and the button
// come out.
#include "src/sharedforms/EditForm.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>

using testsupport::TFormAnswer;

TEST(EditForm, OkGivesTheTypedTextAndCancelTwo)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    struct TCase {
        TModalResult Button;
        int32_t Result;
    };
    for (const TCase c : {TCase{mrOk, 1}, TCase{mrCancel, 2}}) {
        TEditForm box(nullptr);
        // Must exist before ShowModalEx, which returns only after this callback has set a modal
        // result.
        TFormAnswer<TEditForm> answer([&](TEditForm &F) {
            EXPECT_EQ(F.Caption(), "Save");
            EXPECT_EQ(F.MessageLabel->Caption(), "Name:");
            EXPECT_EQ(F.TextEdit->Text(), "Proposed");
            F.TextEdit->SetText("Typed");
            F.SetModalResult(c.Button);
        });
        EXPECT_EQ(box.ShowModalEx("Save", "Name:", "Proposed"), c.Result);
        // The typed text stays in the box after Cancel too, so only the returned 1 or 2 tells a
        // caller whether to use it.
        EXPECT_EQ(box.TextEdit->Text(), "Typed");
    }
}

TEST(EditForm, TheKeysGoToTheTextBoxWithOrWithoutAProposedText)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    for (const QString &proposed : {QString(), QStringLiteral("Title 1")}) {
        TEditForm box(nullptr);
        TFormAnswer<TEditForm> answer([&](TEditForm &F) {
            // Asks the form for its own focus child, which does not depend on the window being
            // active. With none, the key goes to the form itself and the text check below decides.
            QWidget *target = F.Widget()->focusWidget();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(target ? target : F.Widget(), &press);
            F.SetModalResult(mrOk);
        });
        box.ShowModalEx("Save", "Name:", proposed);
        // The key must add to the proposal, "Title 1" becoming "Title 1x". Were the text selected,
        // the key would replace it and leave "x".
        EXPECT_EQ(box.TextEdit->Text(), proposed + "x") << proposed.toStdString();
    }
}
