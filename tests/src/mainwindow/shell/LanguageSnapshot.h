/*
 * Holds the process-wide language state from construction until Restore writes it back, so that a
 * test can switch languages in between. The loaded file is moved out rather than copied, which
 * leaves no file loaded until the test loads one. Texts are kept as plain values in the order
 * their lists yield them, and that order alone pairs each with its variable again. The registry
 * values are optionals, so that a value that was absent can be told from one that was stored.
 */
#pragma once

#include "platform/rtl/IniFiles.h"
#include "platform/win/Registry.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport
{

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

    // Has to be called explicitly, as no destructor does it, and only once: the first call moves
    // the file out of FIni, so a second would leave LangIni null.
    void Restore()
    {
        LangIni = std::move(FIni);
        LangFileName = FFileName;
        LanguageIndex = FIndex;
        PseudoLangMode = FPseudo;
        MassRenderOperations = FMassRender;
        DeviceGroupCaptions = FDeviceGroups;
        // Texts are matched by position, so StringTableEntries() must give the same entries in the
        // same order as in the constructor.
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

    // Pointers to the globals let one list serve both saving and restoring. An identity text that
    // follows the language but is not listed here would keep its switched value in later tests.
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
        // An empty optional means that no integer was stored before. If the test then wrote
        // LANG_FRENCH, the value is deleted rather than left behind for the next test.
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

} // namespace testsupport
