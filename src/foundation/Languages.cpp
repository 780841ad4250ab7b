#include "src/foundation/Languages.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/PropertyTable.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/LanguageFileProblem.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <utility>

std::unique_ptr<TMemIniFile> LangIni;
QString LangFileName;
int32_t LanguageIndex = 0;
bool PseudoLangMode = false;

namespace
{

const QString LanguageValueName = QStringLiteral("Language");
const QString PseudoLangModeValueName = QStringLiteral("PseudoLangMode");
const QString LineBreakMark = QStringLiteral("||");
const QString CRLF = QStringLiteral("\r\n");
// Default of memo lines: tells a missing entry from one present with an empty value.
const QString MissingLineMark = QStringLiteral("fsdef");

// English.ini loaded beneath another language: what the chosen file lacks shows in English rather
// than as the built-in Russian default or the previous language's text. It serves only the file it
// was loaded with.
struct TEnglishBeneath {
    std::unique_ptr<TMemIniFile> Ini;
    const TMemIniFile *Above = nullptr;
    QString AboveFileName;
};

TEnglishBeneath &EnglishBeneath()
{
    static TEnglishBeneath beneath;
    return beneath;
}

// What the last InitLanguage could not read, for the window to tell once it is up.
QStringList &UnreadableLanguageFiles()
{
    static QStringList files;
    return files;
}

// The English texts the program is built with, for when Lang/English.ini cannot be read.
const QString BuiltInEnglishFile = QStringLiteral(":/quorvel/Lang/English.ini");

// The language file at Path, or null when it is missing or holds no entry (noise, or empty).
std::unique_ptr<TMemIniFile> ReadLanguageFile(const QString &Path)
{
    if (!QFile::exists(Path) || QFileInfo(Path).isDir())
        return nullptr;
    try {
        auto ini = std::make_unique<TMemIniFile>(Path);
        TStringList sections;
        ini->ReadSections(&sections);
        for (int32_t i = 0; i < sections.Count(); ++i) {
            TStringList keys;
            ini->ReadSection(sections.Strings(i), &keys);
            if (keys.Count() > 0)
                return ini;
        }
    } catch (const Exception &) {
        LogSwallowedException("ReadLanguageFile", Path);
    }
    return nullptr;
}

TMemIniFile *EnglishFallback()
{
    TEnglishBeneath &beneath = EnglishBeneath();
    if (beneath.Ini && LangIni && LangIni.get() == beneath.Above && LangFileName == beneath.AboveFileName)
        return beneath.Ini.get();
    return nullptr;
}

QString ReplaceLineBreaks(QString Text)
{
    return Text.replace(LineBreakMark, CRLF);
}

QString LanguageFolder()
{
    QString folder = ProgramFolder;
    if (folder.isEmpty())
        folder = ExtractFilePath(GetProgramFileName());
    return IncludeTrailingPathDelimiter(folder) + QStringLiteral("Lang/");
}

// The first language code the environment names, lower case ("" when none is set).
QString DisplayLanguageCode()
{
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // LANGUAGE holds a priority list ("de:en"); the others a locale ("de_DE.UTF-8@euro").
        const QString value = qEnvironmentVariable(name).trimmed().section(QLatin1Char(':'), 0, 0);
        qsizetype end = 0;
        while (end < value.size() && value[end].isLetter())
            ++end;
        if (end > 0)
            return value.left(end).toLower();
    }
    return {};
}

// Whether the settings key holds Name as an integer value (other types are ignored).
bool IntegerValueExists(TRegistry &Reg, const QString &Name)
{
    return Reg.ValueExists(Name) && Reg.GetDataType(Name) == rdInteger;
}

// Deletes a settings key left behind without ever being used by the main window: one that holds
// neither "ExeName" nor "PseudoLangMode" and at most two values.
void RemoveStaleSettingsKey()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (!reg.KeyExists(SettingsKeyPath()) || !reg.OpenKey(SettingsKeyPath(), false))
            return;
        const bool stale = !reg.ValueExists(QStringLiteral("ExeName")) &&
                           !reg.ValueExists(PseudoLangModeValueName) && reg.GetValueNames().size() <= 2;
        reg.CloseKey();
        if (stale)
            reg.DeleteKey(SettingsKeyPath());
    } catch (const Exception &) {
        // Leaving the key is harmless.
        LogSwallowedException("RemoveStaleSettingsKey");
    }
}

void TranslateList(ITranslatable *Target, ITranslatable::TTextList List, TCustomIniFile *Ini,
                   const QString &Section, const QString &KeyPrefix, const QString &KeySuffix)
{
    const int32_t count = Target->TranslatedTextCount(List);
    for (int32_t i = 0; i < count; ++i) {
        const QString key = KeyPrefix + QString::number(i) + KeySuffix;
        const QString text = CleanTranslatedText(Ini->ReadString(Section, key, QString()));
        if (!text.isEmpty())
            Target->SetTranslatedText(List, i, text);
    }
}

// The items of a standard list or combo box, by "items[i]" keys as a list control's; the selected
// item stays selected.
void TranslateStandardItems(TComponent *Child, TCustomIniFile *Ini, const QString &Section,
                            const QString &KeyBase)
{
    TStrings *items = nullptr;
    int32_t selected = -1;
    auto *combo = dynamic_cast<TComboBox *>(Child);
    auto *list = dynamic_cast<TListBox *>(Child);
    if (combo) {
        items = &combo->Items();
        selected = combo->ItemIndex();
    } else if (list) {
        items = &list->Items();
        selected = list->ItemIndex();
    } else {
        return;
    }
    for (int32_t i = 0; i < items->Count(); ++i) {
        const QString key = KeyBase + QStringLiteral("items[") + QString::number(i) + QLatin1Char(']');
        const QString text = CleanTranslatedText(Ini->ReadString(Section, key, QString()));
        if (!text.isEmpty())
            items->SetStrings(i, text);
    }
    if (combo)
        combo->SetItemIndex(selected);
    else
        list->SetItemIndex(selected);
}

void TranslateChild(TComponent *Child, TCustomIniFile *Ini, const QString &Section, const QString &KeyBase)
{
    static const std::array<QString, 7> properties = {
        QStringLiteral("Caption"),         QStringLiteral("Caption2"), QStringLiteral("Text"),
        QStringLiteral("CommandLinkHint"), QStringLiteral("Hint"),     QStringLiteral("TextHint"),
        QStringLiteral("AddChar")};
    for (const QString &prop : properties) {
        const QString text = CleanTranslatedText(Ini->ReadString(Section, KeyBase + prop, QString()));
        if (!text.isEmpty())
            SetStringPropertyByName(Child, prop, text);
    }

    auto *target = dynamic_cast<ITranslatable *>(Child);
    if (target == nullptr) {
        TranslateStandardItems(Child, Ini, Section, KeyBase);
        return;
    }
    // A memo line present with an empty value empties the line; only a missing entry leaves it.
    const int32_t lineCount = target->TranslatedTextCount(ITranslatable::tlLines);
    for (int32_t i = 0; i < lineCount; ++i) {
        const QString key = KeyBase + QStringLiteral("lines[") + QString::number(i) + QLatin1Char(']');
        const QString text = CleanTranslatedText(Ini->ReadString(Section, key, MissingLineMark));
        if (text != MissingLineMark)
            target->SetTranslatedText(ITranslatable::tlLines, i, text);
    }
    TranslateList(target, ITranslatable::tlItems, Ini, Section, KeyBase + QStringLiteral("items["),
                  QStringLiteral("]"));
    TranslateList(target, ITranslatable::tlSections, Ini, Section, KeyBase + QStringLiteral("sections["),
                  QStringLiteral("].text"));
    TranslateList(target, ITranslatable::tlPanels, Ini, Section, KeyBase + QStringLiteral("panels["),
                  QStringLiteral("].text"));
    TranslateList(target, ITranslatable::tlTabs, Ini, Section, KeyBase + QStringLiteral("tabs["),
                  QStringLiteral("]"));
}

} // namespace

QString GetProgramFileName()
{
    const QString name =
        Application != nullptr ? Application->ExeName() : QCoreApplication::applicationFilePath();
    return name.trimmed();
}

int32_t DetectDisplayLanguageIndex()
{
    const QString code = DisplayLanguageCode();
    if (code == QLatin1String("cs"))
        return LANG_CZECH;
    if (code == QLatin1String("de"))
        return LANG_GERMAN;
    if (code == QLatin1String("es"))
        return LANG_SPANISH;
    if (code == QLatin1String("fr"))
        return LANG_FRENCH;
    if (code == QLatin1String("it"))
        return LANG_ITALIAN;
    if (code == QLatin1String("pl"))
        return LANG_POLISH;
    if (code == QLatin1String("ru"))
        return LANG_RUSSIAN;
    // Dutch and Portuguese are reached only through a stored choice.
    return LANG_ENGLISH;
}

QString LanguageFileNameOf(int32_t Index)
{
    switch (Index) {
    case LANG_FRENCH:
        return QStringLiteral("French.ini");
    case LANG_GERMAN:
        return QStringLiteral("German.ini");
    case LANG_ITALIAN:
        return QStringLiteral("Italian.ini");
    case LANG_POLISH:
        return QStringLiteral("Polish.ini");
    case LANG_RUSSIAN:
        return QStringLiteral("Russian.ini");
    case LANG_SPANISH:
        return QStringLiteral("Spanish.ini");
    case LANG_CZECH:
        return QStringLiteral("Czech.ini");
    case LANG_DUTCH:
        return QStringLiteral("Dutch.ini");
    case LANG_PORTUGUESE:
        return QStringLiteral("Portuguese.ini");
    case LANG_CUSTOM:
        return QStringLiteral("Custom.ini");
    default:
        return QStringLiteral("English.ini");
    }
}

void LoadLanguageFile(int32_t Index)
{
    LangIni.reset();
    LangFileName.clear();
    LanguageIndex = -1;
    EnglishBeneath() = TEnglishBeneath{};

    const QString path = LanguageFolder() + LanguageFileNameOf(Index);
    LangIni = ReadLanguageFile(path);
    if (!LangIni)
        return;
    LangFileName = path;
    LanguageIndex = Index;
    const QString english = LanguageFolder() + LanguageFileNameOf(LANG_ENGLISH);
    if (path == english)
        return;
    // Without a readable English file beneath, the built-in one serves.
    TEnglishBeneath &beneath = EnglishBeneath();
    beneath.Ini = ReadLanguageFile(english);
    if (!beneath.Ini)
        beneath.Ini = ReadLanguageFile(BuiltInEnglishFile);
    beneath.Above = LangIni.get();
    beneath.AboveFileName = LangFileName;
}

QString ReadLangString(const QString &Section, const QString &Key, const QString &Default)
{
    QString result = Default;
    if (!LangIni)
        return result;
    try {
        QString text = Trim(ReplaceLineBreaks(LangIni->ReadString(Section, Key, QString())));
        if (TMemIniFile *english = EnglishFallback(); text.isEmpty() && english)
            text = Trim(ReplaceLineBreaks(english->ReadString(Section, Key, QString())));
        if (text.isEmpty() && !LangIni->ValueExists(Section, Key))
            text = Trim(ReplaceLineBreaks(Default));
        if (text.isEmpty())
            text = Trim(Default);
        result = text;
    } catch (const Exception &) {
        // The entry keeps its current text.
        LogSwallowedException("ReadLangString");
    }
    return result;
}

QString CleanTranslatedText(const QString &Text)
{
    return ReplaceLineBreaks(Trim(Text));
}

void SetStringPropertyByName(TComponent *Component, const QString &PropName, const QString &Text)
{
    if (Text.isEmpty())
        return;
    if (auto *target = dynamic_cast<ITranslatable *>(Component))
        target->SetTranslatedProperty(PropName, Text);
    else
        SetComponentText(Component, PropName, Text);
}

void TranslateComponents(const std::vector<TComponent *> &Components, TCustomIniFile *Ini,
                         const QString &SectionName)
{
    if (Ini == nullptr)
        return;
    for (TComponent *component : Components) {
        if (component == nullptr)
            continue;
        const QString section = SectionName.isEmpty() ? component->Name() : SectionName;
        const QString prefix = component->Name() + QLatin1Char('.');

        // The window's own caption is set as the file holds it.
        SetStringPropertyByName(component, QStringLiteral("Caption"),
                                Ini->ReadString(section, prefix + QStringLiteral("Caption"), QString()));

        // Only direct children: an embedded frame translates its own components.
        for (int32_t i = 0; i < component->ComponentCount(); ++i) {
            TComponent *child = component->Components(i);
            if (child->Name().isEmpty())
                continue;
            TranslateChild(child, Ini, section, prefix + child->Name() + QLatin1Char('.'));
        }
    }
}

void TranslateForm(TComponent *Control, const QString &SectionName)
{
    if (!LangIni || Control == nullptr)
        return;
    if (TMemIniFile *english = EnglishFallback())
        TranslateComponents({Control}, english, SectionName);
    TranslateComponents({Control}, LangIni.get(), SectionName);
}

void AfterTranslateForm(TComponent *Form)
{
    (void)Form;
}

QString GetLanguageName()
{
    switch (LanguageIndex) {
    case LANG_FRENCH:
        return QStringLiteral("French");
    case LANG_GERMAN:
        return QStringLiteral("German");
    case LANG_ITALIAN:
        return QStringLiteral("Italian");
    case LANG_POLISH:
        return QStringLiteral("Polish");
    case LANG_RUSSIAN:
        return QStringLiteral("Russian");
    case LANG_SPANISH:
        return QStringLiteral("Spanish");
    case LANG_CZECH:
        return QStringLiteral("Czech");
    case LANG_DUTCH:
        return QStringLiteral("Dutch");
    case LANG_PORTUGUESE:
        return QStringLiteral("Portuguese");
    default:
        return QStringLiteral("English");
    }
}

void InitLanguage()
{
    const int32_t detected = DetectDisplayLanguageIndex();
    LoadLanguageFile(detected);
    int32_t chosen = LangIni ? detected : LANG_ENGLISH;

    TRegistry reg;
    if (OpenSettingsKey(&reg)) {
        // A stored value of another type is ignored and left as it is.
        try {
            if (IntegerValueExists(reg, LanguageValueName))
                chosen = reg.ReadInteger(LanguageValueName);
            else if (!reg.ValueExists(LanguageValueName))
                reg.WriteInteger(LanguageValueName, chosen);
        } catch (const Exception &) {
            LogSwallowedException("InitLanguage");
        }
        try {
            if (IntegerValueExists(reg, PseudoLangModeValueName))
                PseudoLangMode = reg.ReadBool(PseudoLangModeValueName);
        } catch (const Exception &) {
            LogSwallowedException("InitLanguage");
        }
        reg.CloseKey();
    }

    // The Russian file is never the active one: Russian is what the built-in texts already are.
    if (chosen == LANG_RUSSIAN)
        chosen = LANG_ENGLISH;
    LoadLanguageFile(chosen);
    QStringList &unreadable = UnreadableLanguageFiles();
    unreadable.clear();
    const auto noteUnreadable = [&unreadable](int32_t Index) {
        const QString path = LanguageFolder() + LanguageFileNameOf(Index);
        unreadable << path;
        if (AppLog != nullptr)
            AppLog->LogW(QStringLiteral("The language file %1 is missing or cannot be read; the English "
                                        "texts are used")
                             .arg(path));
    };
    if (!LangIni && chosen != LANG_ENGLISH) {
        noteUnreadable(chosen);
        LoadLanguageFile(LANG_ENGLISH);
    }
    // The window is never left in the built-in texts: the English file the program is built with
    // stands in for a missing one.
    if (!LangIni) {
        noteUnreadable(LANG_ENGLISH);
        LangIni = ReadLanguageFile(BuiltInEnglishFile);
        if (LangIni) {
            LangFileName = BuiltInEnglishFile;
            LanguageIndex = LANG_ENGLISH;
        }
    }

    SetIdentityAndAddresses();
    FillStringTable();
}

QString UnreadableLanguageFileMessage()
{
    // Told once: the files are forgotten as the message is made.
    const QStringList files = std::exchange(UnreadableLanguageFiles(), QStringList());
    if (files.isEmpty())
        return {};
    return ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_LANGUAGE_FILE_UNREADABLE"),
                          QStringLiteral("The language file cannot be read, so the texts are shown in "
                                         "English:")) +
           QStringLiteral("\r\n") + files.join(QStringLiteral("\r\n"));
}

void SetLanguage(int32_t Index, bool ClearPseudoMode)
{
    if (ClearPseudoMode)
        PseudoLangMode = false;
    TRegistry reg;
    if (OpenSettingsKey(&reg)) {
        try {
            reg.WriteInteger(LanguageValueName, Index);
            reg.WriteBool(PseudoLangModeValueName, PseudoLangMode);
        } catch (const Exception &) {
            // Without a stored value InitLanguage simply chooses again.
            LogSwallowedException("SetLanguage");
        }
        reg.CloseKey();
    }
    InitLanguage();
}

void LanguagesInitialization()
{
    LangFileName.clear();
    SetNewsDefaults();
    RemoveStaleSettingsKey();
    InitLanguage();
}

void LanguagesFinalization()
{
    ClearStringTable();
    EnglishBeneath() = TEnglishBeneath{};
    UnreadableLanguageFiles().clear();
    LangIni.reset();
    LangFileName.clear();
}
