// The save-preset dialog on its own: a blank name keeps it open, a name writes the preset and its
// line in "UserNames.dat", Cancel writes nothing.
#include "src/sharedforms/FormSavePreset.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>

using testsupport::TFormAnswer;

namespace
{

// Runs the save-preset dialog through ShowModal and then looks at what reached the disk. The
// dialog tests build the form over FStack, which holds one enabled effect, and declare a
// TFormAnswer whose callback works the controls while ShowModal blocks, so the answers have to
// exist before that call. AppDataFolder points into a temporary folder, which is where the preset
// files and "UserNames.dat" are looked for. The last test needs no form and calls the file-naming
// function directly.
class SavePresetFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An application that already exists is used as it is; FApplication then stays null and
        // the reset in TearDown leaves the shared one alone.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        // AppDataFolder is a global: without the copy put back in TearDown, later tests in the
        // process would go on using this test's folder.
        FSaved = AppDataFolder;
        AppDataFolder = FDir.path() + QStringLiteral("/");
        auto *e = FStack.CreateEffByType(eftGrayScaleEffect);
        e->Enabled = true;
        FStack.AddImageEffect(e);
    }
    void TearDown() override
    {
        AppDataFolder = FSaved;
        FApplication.reset();
    }
    QStringList Presets() const
    {
        return QDir(FDir.path() + "/UserPresets").entryList({"*.eff"}, QDir::Files, QDir::Name);
    }

    testsupport::TempDir FDir;
    TVideoEffectsManager FStack;
    QString FSaved;
    std::unique_ptr<TApplication> FApplication;
};

// Keys as the keyboard sends them: to the control that has the window's focus.
void Type(TForm &Window, const QString &Text)
{
    for (const QChar c : Text) {
        // The focus is looked up again for each character, because a key can move it.
        QWidget *target = Window.Widget()->focusWidget();
        if (!target)
            target = Window.Widget();
        // The key code ignores case while the event's text keeps it: "D" and "d" both send key 68,
        // but the box receives the letter as typed.
        const int key = c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

} // namespace

TEST_F(SavePresetFormTest, TheNameIsTypedStraightIntoTheNameBox)
{
    TFormSavePreset form(nullptr, &FStack);
    int32_t messages = 0;
    TFormAnswer<TMessageForm> answer([&](TMessageForm &M) {
        ++messages;
        M.SetModalResult(mrOk);
    });
    TFormAnswer<TFormSavePreset> act([&](TFormSavePreset &F) {
        Type(F, "Dark kiwi");
        // If the text went elsewhere, the form is cancelled so that the modal loop ends and the
        // checks below fail instead of the test hanging.
        if (F.EditPresetName->Text() == "Dark kiwi")
            F.BtnSave->Click();
        else
            F.SetModalResult(mrCancel);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(form.EditPresetName->Text(), "Dark kiwi");
    EXPECT_EQ(Presets().size(), 1);
}

TEST_F(SavePresetFormTest, BlankNameAsksThenANameIsSavedAsTyped)
{
    TFormSavePreset form(nullptr, &FStack);
    int32_t messages = 0;
    TFormAnswer<TMessageForm> answer([&](TMessageForm &M) {
        ++messages;
        M.SetModalResult(mrOk);
    });
    TFormAnswer<TFormSavePreset> act([&](TFormSavePreset &F) {
        F.EditPresetName->SetText("   ");
        // The message box opens inside this click and the callback above answers it, so the
        // dialog's own result can be read on the next line.
        F.BtnSave->Click();
        EXPECT_EQ(F.ModalResult(), mrNone); // still open
        F.EditPresetName->SetText("  My look");
        F.BtnSave->Click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(messages, 1);
    ASSERT_EQ(Presets().size(), 1);
    TStringList names;
    names.LoadFromFile(FDir.file("UserNames.dat"), TEncoding::UTF8);
    ASSERT_EQ(names.Count(), 1);
    // The line is the preset's file name without extension, an equals sign and the name with its
    // two leading spaces: spaces alone count as blank, but a real name is not trimmed.
    EXPECT_EQ(names.Strings(0), QFileInfo(Presets()[0]).completeBaseName() + "=  My look");
    // A fresh manager has no effects, so a count of 1 can only come from the saved file.
    TVideoEffectsManager back;
    back.LoadPresetFromFile(form.SavedFile());
    EXPECT_EQ(back.ImageEffectsCount(), 1);
}

TEST_F(SavePresetFormTest, CancelOrNoClipWritesNothing)
{
    {
        TFormSavePreset form(nullptr, &FStack);
        TFormAnswer<TFormSavePreset> act([&](TFormSavePreset &F) {
            F.EditPresetName->SetText("Kept?");
            F.BtnCancel->Click();
        });
        EXPECT_EQ(form.ShowModal(), mrCancel);
    }
    {
        // Without an effects manager Save still closes with mrOk, but leaves neither a preset nor
        // a line in the names file.
        TFormSavePreset form(nullptr, nullptr);
        TFormAnswer<TFormSavePreset> act([&](TFormSavePreset &F) {
            F.EditPresetName->SetText("No clip");
            F.BtnSave->Click();
        });
        EXPECT_EQ(form.ShowModal(), mrOk);
    }
    EXPECT_TRUE(Presets().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(FDir.file("UserNames.dat")));
}

TEST(SavePresetFile, NumbersCountUpPastTakenNames)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("ab100.eff"), "x");
    testsupport::WriteFileBytes(dir.file("ab101.eff"), "x");
    // 100 and 101 are taken, so the search from 100 ends at 102. From 7 the first try is free and
    // is returned, whatever higher numbers exist.
    EXPECT_EQ(FreeUserPresetFile(dir.path() + "/", "ab", 100), dir.file("ab102.eff"));
    EXPECT_EQ(FreeUserPresetFile(dir.path() + "/", "ab", 7), dir.file("ab7.eff"));
}
