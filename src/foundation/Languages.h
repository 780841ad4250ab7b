#pragma once
// The language file chosen at start-up ("Lang/<Language>.ini" beside the program), the rule by which
// one entry is read, and the form translator that overwrites the texts of a window's components.
// Everything here belongs to the user-interface thread.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TComponent;
class TCustomIniFile;
class TMemIniFile;

// The loaded language file; null before the first load and after a failed one.
extern std::unique_ptr<TMemIniFile> LangIni;
// Full path of the loaded file; empty when none is loaded.
extern QString LangFileName;
// Index of the loaded language; -1 after a failed load, 0 before the first load.
extern int32_t LanguageIndex;
// Kept under the settings value "PseudoLangMode"; nothing else depends on it.
extern bool PseudoLangMode;

// Indexes of the language files (the same numbers are stored as the settings value "Language").
constexpr int32_t LANG_ENGLISH = 0;
constexpr int32_t LANG_FRENCH = 1;
constexpr int32_t LANG_GERMAN = 2;
constexpr int32_t LANG_ITALIAN = 3;
constexpr int32_t LANG_POLISH = 4;
constexpr int32_t LANG_RUSSIAN = 5;
constexpr int32_t LANG_SPANISH = 6;
constexpr int32_t LANG_CZECH = 7;
constexpr int32_t LANG_DUTCH = 8;
constexpr int32_t LANG_PORTUGUESE = 9;
constexpr int32_t LANG_CUSTOM = 999;

// Full path of the running program's executable.
QString GetProgramFileName();
// The language index of the desktop's display language, taken from the first of LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG that is set: Czech, German, Spanish, French, Italian, Polish and Russian are
// recognised, anything else is English.
int32_t DetectDisplayLanguageIndex();
// File name in "Lang/" for an index ("English.ini" for unknown indexes).
QString LanguageFileNameOf(int32_t Index);

// Replaces the loaded file by the file for Index, or by none when that file does not exist. The
// folder is ProgramFolder + "Lang/" (the executable's folder while ProgramFolder is unset).
void LoadLanguageFile(int32_t Index);

// One string-table entry: Default when no file is loaded; else the value (Default for a missing
// key) with "||" turned into CR LF and trimmed, or Default trimmed when that comes out empty.
QString ReadLangString(const QString &Section, const QString &Key, const QString &Default);

// Trims Text, then turns every "||" into CR LF.
QString CleanTranslatedText(const QString &Text);

// Implemented by components whose texts the translator may set. Controls publish their string
// properties (Caption, Caption2, Text, CommandLinkHint, Hint, TextHint, AddChar) by name, and list
// controls give access to their current lines, items, sections, panels or tab captions.
class ITranslatable
{
public:
    enum TTextList { tlLines, tlItems, tlSections, tlPanels, tlTabs };

    virtual ~ITranslatable() = default;
    // Sets the string property Name; false when the class publishes no such property.
    virtual bool SetTranslatedProperty(const QString &Name, const QString &Value) = 0;
    // Number of entries the component holds in List; 0 when it has no such list.
    virtual int32_t TranslatedTextCount(TTextList List) const
    {
        (void)List;
        return 0;
    }
    // Replaces entry Index of List (Index is below TranslatedTextCount(List)).
    virtual void SetTranslatedText(TTextList List, int32_t Index, const QString &Value)
    {
        (void)List;
        (void)Index;
        (void)Value;
    }
};

// Sets a string property by name when Text is not empty and the component publishes it.
void SetStringPropertyByName(TComponent *Component, const QString &PropName, const QString &Text);

// Translates each component of the list and the components it owns directly, with keys looked up
// in SectionName, or in the section named after the component when SectionName is empty.
void TranslateComponents(const std::vector<TComponent *> &Components, TCustomIniFile *Ini,
                         const QString &SectionName);
// Translates one window or frame with the loaded file; does nothing when no file is loaded.
void TranslateForm(TComponent *Control, const QString &SectionName);
// Called by some windows right after they translate themselves; has no effect.
void AfterTranslateForm(TComponent *Form);

// English name of LanguageIndex ("English" for unknown indexes and the custom file).
QString GetLanguageName();

// Chooses the language (display language, then the stored "Language" value), loads its file
// (English when it is missing) and refills the product identity and the UI string table.
void InitLanguage();
// Stores a new choice under the settings key and re-runs InitLanguage.
void SetLanguage(int32_t Index, bool ClearPseudoMode);

// Module start: news defaults, removal of a stale settings key, InitLanguage. Module end: releases
// the string table and the loaded file.
void LanguagesInitialization();
void LanguagesFinalization();
