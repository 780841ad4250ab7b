// Switching the interface language re-captions the window: menu bar labels, ratio button, texts set
// by code; choosing the loaded language does nothing.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Registry.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/project/ProjectVideoEditor.h"
#include "tests/common/TestSupport.h"

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

bool StoredLanguage(int32_t &Value)
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg) || !reg.ValueExists(QStringLiteral("Language")))
        return false;
    Value = reg.ReadInteger(QStringLiteral("Language"));
    return true;
}

void DeleteStoredLanguage()
{
    TRegistry reg;
    if (OpenSettingsKey(&reg) && reg.ValueExists(QStringLiteral("Language")))
        reg.DeleteValue(QStringLiteral("Language"));
}

// A program folder of its own whose Lang folder holds a French file made here; the English file
// and the program folder come back at the end.
class LanguageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FOldProgramFolder = ProgramFolder;
        FOldLanguageIndex = LanguageIndex;
        FFolder = std::make_unique<testsupport::TempDir>();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // Back to the texts the other tests see: English, read from the program's own folder.
        ProgramFolder = FOldProgramFolder;
        SetLanguage(LANG_ENGLISH, true);
        LanguageIndex = FOldLanguageIndex;
        DeleteStoredLanguage();
    }

    void WriteFrenchFile(const QByteArray &Text)
    {
        testsupport::WriteFileBytes(FFolder->file(QStringLiteral("Lang/French.ini")), Text);
        ProgramFolder = FFolder->path() + QLatin1Char('/');
    }

    QString FOldProgramFolder;
    int32_t FOldLanguageIndex = 0;
    std::unique_ptr<testsupport::TempDir> FFolder;
};

} // namespace

TEST_F(LanguageTest, TheLoadedLanguageAgainWritesNothing)
{
    TMainForm &f = Make();
    DeleteStoredLanguage();
    LanguageIndex = LANG_ENGLISH;
    const QString caption = f.MenuBar().Label(0)->Caption();
    f.SwitchLanguage(LANG_ENGLISH);
    int32_t stored = -1;
    EXPECT_FALSE(StoredLanguage(stored));
    EXPECT_EQ(f.MenuBar().Label(0)->Caption(), caption);
}

TEST_F(LanguageTest, ASecondLanguageReCaptionsAndWidensTheBar)
{
    TMainForm &f = Make();
    f.ProjectEditor()->SetAutoRatio(true);
    const int32_t fileWidth = f.MenuBar().Label(0)->Width();
    const int32_t editLeft = f.MenuBar().Label(1)->Left();
    WriteFrenchFile("[MainForm]\n"
                    "MainForm.MainMenuFile.Caption=&Fichier et projets du montage\n"
                    "MainForm.MainMenuEdit.Caption=&Edition\n"
                    "[VERSION935]\n"
                    "CAPTION_RATIO_AUTO=Automatique\n");
    f.SwitchLanguage(LANG_FRENCH);
    EXPECT_EQ(LanguageIndex, LANG_FRENCH);
    int32_t stored = -1;
    ASSERT_TRUE(StoredLanguage(stored));
    EXPECT_EQ(stored, LANG_FRENCH);
    // Hot-key marks never show on the bar; the longer caption widens its label, the next one follows.
    EXPECT_EQ(f.MenuBar().Label(0)->Caption(), QStringLiteral("Fichier et projets du montage"));
    EXPECT_EQ(f.MenuBar().Label(1)->Caption(), QStringLiteral("Edition"));
    EXPECT_GT(f.MenuBar().Label(0)->Width(), fileWidth);
    EXPECT_GT(f.MenuBar().Label(1)->Left(), editLeft);
    EXPECT_EQ(FindNamed<TSpeedButton>(f, "ButtonPrjRatio")->Caption(), QStringLiteral("Automatique"));
    // The settings menu ticks the loaded language as it opens.
    f.MI_SettingsDrawItem(nullptr);
    EXPECT_TRUE(f.MenuBar().Item("MI_French")->Checked());
    EXPECT_FALSE(f.MenuBar().Item("MI_English")->Checked());
}
