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

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using testsupport::TFormAnswer;

namespace
{

class SavePresetFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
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

} // namespace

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
    EXPECT_EQ(names.Strings(0), QFileInfo(Presets()[0]).completeBaseName() + "=  My look");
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
    EXPECT_EQ(FreeUserPresetFile(dir.path() + "/", "ab", 100), dir.file("ab102.eff"));
    EXPECT_EQ(FreeUserPresetFile(dir.path() + "/", "ab", 7), dir.file("ab7.eff"));
}
