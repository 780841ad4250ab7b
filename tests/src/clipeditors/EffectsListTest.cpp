// The effect list picker and the question before a fourth effect: the list's lines, its OK, and the
// question's switch in the registry.
#include "src/clipeditors/pickers/FormEffectsList.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using testsupport::TFormAnswer;

namespace
{

// Runs the effect list and the add-effect question as modal windows, with the program's data
// folder pointed at a temporary one and the question's registry value removed before each test.
// The list's overlay line depends on files under VEff in that folder, and the question's switch on
// the registry value. A TFormAnswer set up beforehand presses the buttons while the modal call is
// running.
class EffectsListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A TApplication is made only when none exists, so TearDown destroys none but its own.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        // Saved before the assertion below can fail: TearDown runs even after a failed SetUp and
        // puts this value back.
        FSaved = AppDataFolder;
        AppDataFolder = FDir.path() + QStringLiteral("/");
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.DeleteValue(QStringLiteral("ShowAddEffectQuery"));
    }
    void TearDown() override
    {
        AppDataFolder = FSaved;
        FApplication.reset();
    }
    QStringList Lines(const TFormEffectsList &Form) const
    {
        QStringList lines;
        for (int32_t i = 0; i < Form.ListBoxEffects->Count(); ++i)
            lines << Form.ListBoxEffects->Items().Get(i);
        return lines;
    }

    testsupport::TempDir FDir;
    QString FSaved;
    std::unique_ptr<TApplication> FApplication;
};

} // namespace

TEST_F(EffectsListTest, OverlayLineOnlyWithAnOverlayClip)
{
    // The third file has the overlay extension in the middle of its name, so only a match at the
    // end of the name counts.
    const struct {
        const char *File; // put into "VEff/"; null for no folder
        bool Overlay;
    } cases[] = {{nullptr, false}, {"clip.mp4", false}, {"notes.plvcvdt.txt", false}, {"a.plvcvdt", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File ? c.File : "no folder");
        // All cases share one temporary folder, so the file of the case before has to go first.
        QDir(FDir.path() + "/VEff").removeRecursively();
        if (c.File)
            testsupport::WriteFileBytes(FDir.file(QStringLiteral("VEff/") + c.File), "x");
        // Built anew for each case, after the file is in place, because the constructor fills the
        // list.
        TFormEffectsList form(nullptr);
        const QStringList lines = Lines(form);
        ASSERT_EQ(lines.size(), c.Overlay ? 25 : 24);
        EXPECT_EQ(lines.first(), "eftGrayScaleEffect");
        EXPECT_EQ(lines[23], "eftVertLineEffect");
        if (c.Overlay) {
            EXPECT_EQ(lines.last(), "eftVideoOverlayEffect");
        }
        EXPECT_EQ(form.ListBoxEffects->ItemIndex(), 0);
    }
}

TEST_F(EffectsListTest, OkGivesTheChosenLineAndCancelNothing)
{
    // Without this file the list ends at index 23 and the choice of 24 below would have no line.
    testsupport::WriteFileBytes(FDir.file("VEff/a.plvcvdt"), "x");
    {
        TFormEffectsList form(nullptr);
        // Set up before ShowModal, which does not return until the window is closed.
        TFormAnswer<TFormEffectsList> answer([](TFormEffectsList &F) {
            F.ListBoxEffects->SetItemIndex(24);
            F.BtnApplyEffect->Click();
        });
        EXPECT_EQ(form.ShowModal(), mrOk);
        // The name is read after the window has closed, so the form must keep its choice until it
        // is destroyed.
        EXPECT_EQ(form.SelectedEffectName(), "eftVideoOverlayEffect");
    }

    TFormEffectsList other(nullptr);
    TFormAnswer<TFormEffectsList> cancel([](TFormEffectsList &F) { F.BtnCancelEditEffect->Click(); });
    EXPECT_EQ(other.ShowModal(), mrCancel);
}

TEST_F(EffectsListTest, ButtonsShowTheirIconsFromTheImageList)
{
    TFormEffectsList list(nullptr);
    TFormAddEffectQuery query(nullptr);
    const struct {
        TButton *Button;
        TImageList *Icons;
        int32_t Index;
    } cases[] = {{list.BtnApplyEffect, list.ImageList24x24, 0},
                 {list.BtnCancelEditEffect, list.ImageList24x24, 1},
                 {query.ButtonBuy, query.ImageList24x24, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Button->Name().toStdString());
        // The members are declared as TButton; the static_cast relies on their being TsBitBtn and
        // checks nothing at run time.
        EXPECT_EQ(static_cast<TsBitBtn *>(c.Button)->ImageIndex(), c.Index);
        ASSERT_FALSE(c.Icons->GetImage(c.Index).isNull());
        EXPECT_EQ(c.Icons->GetImage(c.Index).size(), QSize(24, 24));
        // A right index alone does not show a picture, so the icon is also looked for on the Qt
        // button underneath.
        const auto *push = qobject_cast<QPushButton *>(c.Button->Widget());
        ASSERT_NE(push, nullptr);
        EXPECT_FALSE(push->icon().isNull());
    }
    EXPECT_EQ(list.ImageList24x24->Count(), 2);
}

TEST_F(EffectsListTest, QuestionSwitchedOffOnlyByTheBox)
{
    // The two answers act separately: Added follows the button, AskedAgain is the opposite of the
    // box. Ticking the box and cancelling, as in the third row, still switches the question off.
    const struct {
        bool Check, Ok;
        bool Added, AskedAgain;
    } cases[] = {{false, true, true, true},
                 {false, false, false, true},
                 {true, false, false, false},
                 {true, true, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Check << c.Ok);
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        // A ticked case leaves the question off, and the next case would then see no window.
        reg.DeleteValue(QStringLiteral("ShowAddEffectQuery"));
        TFormAnswer<TFormAddEffectQuery> answer([&](TFormAddEffectQuery &F) {
            F.CheckBoxNoShow->SetChecked(c.Check);
            (c.Ok ? F.ButtonBuy : F.ButtonCancel)->Click();
        });
        EXPECT_EQ(ShowAddEffectQuery(), c.Added);
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(AddEffectQueryEnabled(), c.AskedAgain);
        // Switched off: added without a window.
        if (!c.AskedAgain) {
            // True even in the case that was just cancelled: once the question is off, the effect
            // is added unasked and the count of windows stays at 1.
            EXPECT_TRUE(ShowAddEffectQuery());
            EXPECT_EQ(answer.Shown, 1);
        }
    }
}

TEST_F(EffectsListTest, StoredSwitchOfAnotherTypeStillAsks)
{
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    EXPECT_TRUE(AddEffectQueryEnabled()); // absent
    reg.WriteString(QStringLiteral("ShowAddEffectQuery"), QStringLiteral("no"));
    EXPECT_TRUE(AddEffectQueryEnabled());
    // Two zero bytes look like false but have the wrong type, so they don't switch the question
    // off; only the false written by WriteBool does.
    const uint8_t bytes[] = {0, 0};
    reg.WriteBinaryData(QStringLiteral("ShowAddEffectQuery"), bytes, 2);
    EXPECT_TRUE(AddEffectQueryEnabled());
    reg.WriteBool(QStringLiteral("ShowAddEffectQuery"), false);
    EXPECT_FALSE(AddEffectQueryEnabled());
}
