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
#include "src/project/ProjectVideoEditor.h"
#include "tests/common/TestSupport.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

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

// Everything a language switch rewrites: the loaded file with its index and name, the pseudo mode,
// the texts filled from the file, the identity and addresses that follow the language, and the stored
// choice. Taken whole and put back whole, so that the tests after these see what they would have.
class TLanguageSnapshot
{
public:
    TLanguageSnapshot()
        : FIni(std::move(LangIni)), FFileName(LangFileName), FIndex(LanguageIndex), FPseudo(PseudoLangMode),
          FMassRender(MassRenderOperations), FDeviceGroups(DeviceGroupCaptions)
    {
        for (const TStringTableEntry &entry : StringTableEntries())
            FTexts.push_back(*entry.Text);
        for (const QString *text : IdentityTexts())
            FIdentity.push_back(*text);
        TRegistry reg;
        if (OpenSettingsKey(&reg)) {
            FStoredLanguage = StoredValue(reg, KLanguageValue);
            FStoredPseudo = StoredValue(reg, KPseudoValue);
        }
    }
    TLanguageSnapshot(const TLanguageSnapshot &) = delete;
    TLanguageSnapshot &operator=(const TLanguageSnapshot &) = delete;

    void Restore()
    {
        LangIni = std::move(FIni);
        LangFileName = FFileName;
        LanguageIndex = FIndex;
        PseudoLangMode = FPseudo;
        MassRenderOperations = FMassRender;
        DeviceGroupCaptions = FDeviceGroups;
        size_t i = 0;
        for (const TStringTableEntry &entry : StringTableEntries())
            *entry.Text = FTexts[i++];
        i = 0;
        for (QString *text : IdentityTexts())
            *text = FIdentity[i++];
        TRegistry reg;
        if (OpenSettingsKey(&reg)) {
            RestoreValue(reg, KLanguageValue, FStoredLanguage);
            RestoreValue(reg, KPseudoValue, FStoredPseudo);
        }
    }

private:
    static inline const QString KLanguageValue = QStringLiteral("Language");
    static inline const QString KPseudoValue = QStringLiteral("PseudoLangMode");

    static std::vector<QString *> IdentityTexts()
    {
        return {&ProgramName,   &ProjectDefaultTitle, &ProjectsFolderName, &UnsupportedWindowsText,
                &SiteHost,      &SiteRootUrl,         &SupportUrl,         &SurveyUrl,
                &CodecsUrl,     &TutorialUrl,         &UpdatesListUrl,     &FeedbackFormUrl,
                &ReviewPageUrl, &PostcardFilesUrl,    &FootageFilesUrl,    &VideoChannelUrl};
    }
    // Both values are integers as the program writes them.
    static std::optional<int32_t> StoredValue(TRegistry &Reg, const QString &Name)
    {
        if (Reg.ValueExists(Name) && Reg.GetDataType(Name) == rdInteger)
            return Reg.ReadInteger(Name);
        return std::nullopt;
    }
    static void RestoreValue(TRegistry &Reg, const QString &Name, std::optional<int32_t> Value)
    {
        if (Value)
            Reg.WriteInteger(Name, *Value);
        else if (Reg.ValueExists(Name))
            Reg.DeleteValue(Name);
    }

    std::unique_ptr<TMemIniFile> FIni;
    QString FFileName;
    int32_t FIndex;
    bool FPseudo;
    std::array<TMassRenderOperation, MassRenderCount> FMassRender;
    std::array<QString, DeviceGroupCount> FDeviceGroups;
    std::vector<QString> FTexts;
    std::vector<QString> FIdentity;
    std::optional<int32_t> FStoredLanguage;
    std::optional<int32_t> FStoredPseudo;
};

// A program folder of its own whose Lang folder holds a French file made here. Each test starts with
// no file loaded; the program folder and every text the switch rewrote come back at the end.
class LanguageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FOldProgramFolder = ProgramFolder;
        FSnapshot = std::make_unique<TLanguageSnapshot>();
        FFolder = std::make_unique<testsupport::TempDir>();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        ProgramFolder = FOldProgramFolder;
        FSnapshot->Restore();
    }

    void WriteFrenchFile(const QByteArray &Text)
    {
        testsupport::WriteFileBytes(FFolder->file(QStringLiteral("Lang/French.ini")), Text);
        ProgramFolder = FFolder->path() + QLatin1Char('/');
    }

    QString FOldProgramFolder;
    std::unique_ptr<TLanguageSnapshot> FSnapshot;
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
