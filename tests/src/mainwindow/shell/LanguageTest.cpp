// Switching the interface language re-captions the window: menu bar labels, ratio button, texts set
// by code; choosing the loaded language does nothing.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Registry.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/project/ProjectVideoEditor.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/LanguageSnapshot.h"

#include <QFile>

#include <array>
#include <memory>
#include <optional>
#include <vector>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

// Returns false when the settings key does not open or holds no such value, and Value then keeps
// what the caller put in it.
bool StoredLanguage(int32_t &Value)
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg) || !reg.ValueExists(QStringLiteral("Language")))
        return false;
    Value = reg.ReadInteger(QStringLiteral("Language"));
    return true;
}

// Clears the stored choice, so that a later StoredLanguage returning true proves that something
// wrote it in the meantime.
void DeleteStoredLanguage()
{
    TRegistry reg;
    if (OpenSettingsKey(&reg) && reg.ValueExists(QStringLiteral("Language")))
        reg.DeleteValue(QStringLiteral("Language"));
}

// A program folder of its own whose Lang folder holds a French file made here. Each test starts with
// no file loaded; the program folder and every text the switch rewrote come back at the end.
class LanguageTest : public MainWindowTest
{
protected:
    // The snapshot is taken before the test changes anything, and taking it also empties LangIni.
    // The temporary folder is only created here; ProgramFolder points to it once WriteFrenchFile
    // runs.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FOldProgramFolder = ProgramFolder;
        FSnapshot = std::make_unique<testsupport::TLanguageSnapshot>();
        FFolder = std::make_unique<testsupport::TempDir>();
    }
    // Restore comes last, so whatever the base tear-down does to the language globals or the
    // stored choice is overwritten by the saved state.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        ProgramFolder = FOldProgramFolder;
        FSnapshot->Restore();
    }

    // Call it before SwitchLanguage, which looks for the file under ProgramFolder. The slash is
    // added because paths are made by appending "Lang/" directly to that string.
    void WriteFrenchFile(const QByteArray &Text)
    {
        testsupport::WriteFileBytes(FFolder->file(QStringLiteral("Lang/French.ini")), Text);
        ProgramFolder = FFolder->path() + QLatin1Char('/');
    }

    QString FOldProgramFolder;
    std::unique_ptr<testsupport::TLanguageSnapshot> FSnapshot;
    std::unique_ptr<testsupport::TempDir> FFolder;
};

} // namespace

TEST_F(LanguageTest, TheLoadedLanguageAgainWritesNothing)
{
    TMainForm &f = Make();
    DeleteStoredLanguage();
    // Set by hand, without loading a file, so that the switch below asks for the language already
    // current. With the stored value deleted first, any write by SwitchLanguage would show up.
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
    // Automatic ratio makes the ratio button show the text of CAPTION_RATIO_AUTO, which the French
    // file below replaces.
    f.ProjectEditor()->SetAutoRatio(true);
    // Taken before the switch as the baseline. Pixel sizes depend on the font, so the checks below
    // ask only for growth, not for exact numbers.
    const int32_t fileWidth = f.MenuBar().Label(0)->Width();
    const int32_t editLeft = f.MenuBar().Label(1)->Left();
    // Covers both ways a text arrives: component captions by their dotted names, and a string
    // table entry that code puts on a control. The File caption is made long, 29 characters
    // without its mark, so that its label must widen.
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
    // This caption comes from the string table, so it shows that the switch also refreshes texts
    // set by code, not just those named in the file's form section.
    EXPECT_EQ(FindNamed<TSpeedButton>(f, "ButtonPrjRatio")->Caption(), QStringLiteral("Automatique"));
    // The settings menu ticks the loaded language as it opens.
    f.MI_SettingsDrawItem(nullptr);
    EXPECT_TRUE(f.MenuBar().Item("MI_French")->Checked());
    EXPECT_FALSE(f.MenuBar().Item("MI_English")->Checked());
}

// The shipped French file, chosen from the Settings › Language menu, and English again.
TEST_F(LanguageTest, TheShippedFrenchFileThroughTheMenuAndBackToEnglish)
{
    // Points at the shipped files instead of the temporary folder; TearDown puts the old value
    // back.
    ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
    const QString folder = ProgramFolder + QStringLiteral("Lang/");
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("French.ini"))) << folder.toStdString();
    TMainForm &f = Make();
    TMenuItem *french = f.MenuBar().Item("MI_French");
    TMenuItem *english = f.MenuBar().Item("MI_English");
    ASSERT_TRUE(french && english);
    // The item must be usable in all three respects: enabled, without the "not available" hint,
    // and not listed as unavailable in the command table.
    EXPECT_TRUE(french->Enabled());
    EXPECT_NE(french->Hint(), MenuItemNotAvailableHint());
    EXPECT_FALSE(IsNotAvailableYet("MI_French"));

    // The test reads the shipped files itself, so the French expectations follow their wording
    // when a translation is edited.
    TMemIniFile frenchFile(folder + QStringLiteral("French.ini"));
    TMemIniFile englishFile(folder + QStringLiteral("English.ini"));
    auto text = [](TMemIniFile &File, const char *Section, const char *Key) {
        return File.ReadString(QString::fromLatin1(Section), QString::fromLatin1(Key), QString());
    };

    french->Click();
    EXPECT_EQ(LanguageIndex, LANG_FRENCH);
    // The bar drops hot-key marks while this text is read raw, so the two match only as long as
    // the shipped File caption has no "&".
    EXPECT_EQ(f.MenuBar().Label(0)->Caption(), text(frenchFile, "MainForm", "MainForm.MainMenuFile.Caption"));
    EXPECT_EQ(f.MenuBar().Item("MI_NewProject")->Caption(),
              text(frenchFile, "MainForm", "MainForm.MI_NewProject.Caption"));
    EXPECT_EQ(CAPTION_CLOSE, text(frenchFile, "VERSION935", "CAPTION_CLOSE"));
    // Guards the check above: if both files held the same text, it would pass even when the switch
    // had left the English one in place.
    EXPECT_NE(CAPTION_CLOSE, text(englishFile, "VERSION935", "CAPTION_CLOSE"));
    // Addresses follow the language as well: the French one has an extra "fr" folder in its path,
    // which is gone again after the switch back.
    EXPECT_EQ(SupportUrl, QStringLiteral("https://www.quorvel.com/fr/support.php"));

    // French is current now, so this is a real switch and not the case where the loaded language
    // is chosen again.
    english->Click();
    EXPECT_EQ(LanguageIndex, LANG_ENGLISH);
    // Literals are used for English, so these checks do not depend on what the English file says.
    EXPECT_EQ(f.MenuBar().Label(0)->Caption(), QStringLiteral("File"));
    EXPECT_EQ(f.MenuBar().Item("MI_NewProject")->Caption(), QStringLiteral("New project"));
    EXPECT_EQ(CAPTION_CLOSE, QStringLiteral("Close"));
    EXPECT_EQ(SupportUrl, QStringLiteral("https://www.quorvel.com/support.php"));
}
