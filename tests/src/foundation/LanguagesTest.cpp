/*
 * Checks how the program picks, loads and stores its display language, and how the loaded texts
 * reach windows and their controls. A typical test writes small language files into a scratch Lang
 * folder, sets a locale variable or a stored choice, calls InitLanguage or LoadLanguageFile, and
 * then looks at the globals, at ReadLangString or at a form passed through TranslateForm. The
 * state under test is global: ProgramFolder, LangIni, LangFileName, LanguageIndex, PseudoLangMode,
 * the environment and the settings key. The fixture therefore resets it around each test, and
 * table-driven tests clear what one row leaves behind before the next row runs. TTestControl
 * stands in for real controls and records what the translation hands it.
 */
#include "src/foundation/Languages.h"
#include "common/TestSupport.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/LanguageFileProblem.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace
{

// The order is that of precedence, highest first. The display language test pairs its four values
// with these names by position, so a change of order here must be made there too.
const std::array<const char *, 4> LocaleVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// A component that publishes the string properties named in Published and holds the lists of a
// memo, list box, header, status bar or tab control.
class TTestControl : public TComponent, public ITranslatable
{
public:
    // The default list names seven properties. A test that passes a shorter list gets a control
    // that refuses the rest, which is how an entry for an unpublished property is tried out.
    TTestControl(TComponent *AOwner, const QString &AName,
                 QStringList APublished = {"Caption", "Caption2", "Text", "CommandLinkHint", "Hint",
                                           "TextHint", "AddChar"})
        : TComponent(AOwner), Published(std::move(APublished))
    {
        // Entries in the language files are addressed by component name, as in
        // "FormMain.ButtonOK.Caption", so a control without the right name would match nothing.
        SetName(AName);
    }

    bool SetTranslatedProperty(const QString &Name, const QString &Value) override
    {
        // Refusing leaves Props untouched, so Prop later answers "<unset>" for that name and the
        // test can tell a refused text from one that was stored.
        if (!Published.contains(Name))
            return false;
        Props[Name] = Value;
        return true;
    }
    // This count is the limit for the indexes passed to SetTranslatedText. A list a test has not
    // filled answers 0, and no entry can apply to it.
    int32_t TranslatedTextCount(TTextList List) const override { return int32_t(Lists[List].size()); }
    void SetTranslatedText(TTextList List, int32_t Index, const QString &Value) override
    {
        // Replaces an existing element and never grows the list, so Index must be at least 0 and
        // below TranslatedTextCount of the same list.
        Lists[List][Index] = Value;
    }

    QString Prop(const QString &Name) const
    {
        const auto it = Props.find(Name);
        // The marker keeps a property that was never set apart from one that was set to an empty
        // text.
        return it == Props.end() ? QStringLiteral("<unset>") : it->second;
    }

    // The names SetTranslatedProperty accepts. Tests write to Props directly to give a control a
    // starting text, and that way bypasses this list.
    QStringList Published;
    std::map<QString, QString> Props;
    // One list of texts for each kind of ITranslatable list, indexed by the enumerator: lines,
    // items, sections, panels and tabs.
    std::array<QStringList, 5> Lists;
};

using testsupport::WriteFileBytes;

// Adds no byte order mark, so a test that needs one puts the bytes in front itself.
QByteArray Utf8(const QString &Text)
{
    return Text.toUtf8();
}

QByteArray Utf16WithMark(const QString &Text)
{
    // The flag is what makes the encoder put the byte order mark before the text. Without it the
    // result would be bare UTF-16 with nothing to recognise it by.
    QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return enc.encode(Text);
}

// Tests call this between table rows as well as around each test, because InitLanguage writes to
// the key and a value left there would count as a stored choice in the next row.
void DeleteSettingsKey()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.KeyExists(SettingsKeyPath()))
        reg.DeleteKey(SettingsKeyPath());
}

// An absent key or value gives nullopt, which differs from a stored 0, the index of English. A
// comparison with an expected index therefore also fails when nothing was stored at all.
std::optional<int32_t> StoredLanguage()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // The order matters: ValueExists looks in the key that was just opened, so it is asked only
    // once the opening has succeeded.
    if (!reg.OpenKeyReadOnly(SettingsKeyPath()) || !reg.ValueExists(QStringLiteral("Language")))
        return std::nullopt;
    return reg.ReadInteger(QStringLiteral("Language"));
}

// Points the program folder at a scratch folder, clears the locale variables and the settings key,
// and puts everything back afterwards.
class LanguagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be saved before the folder is replaced below, since TearDown puts this value back.
        FSavedFolder = ProgramFolder;
        for (size_t i = 0; i < LocaleVariables.size(); ++i) {
            FSavedEnv[i] = qgetenv(LocaleVariables[i]);
            // qgetenv returns an empty array both for an unset variable and for an empty one. This
            // flag keeps the two apart, so TearDown can unset the first and set the second to
            // empty again.
            FHadEnv[i] = qEnvironmentVariableIsSet(LocaleVariables[i]);
            qunsetenv(LocaleVariables[i]);
        }
        // The trailing slash belongs to the value. Together with "Lang/" and a file name it gives
        // the same path that LangPath builds.
        ProgramFolder = FDir.path() + QLatin1Char('/');
        DeleteSettingsKey();
        PseudoLangMode = false;
    }

    void TearDown() override
    {
        // The loaded file and the three values after it are globals that outlive the fixture, so
        // without this reset the next test would start with the language of this one.
        LangIni.reset();
        LangFileName.clear();
        LanguageIndex = 0;
        PseudoLangMode = false;
        // Drops whatever the test or InitLanguage stored, so that no choice is carried into a
        // later test.
        DeleteSettingsKey();
        ProgramFolder = FSavedFolder;
        for (size_t i = 0; i < LocaleVariables.size(); ++i) {
            if (FHadEnv[i])
                qputenv(LocaleVariables[i], FSavedEnv[i]);
            else
                qunsetenv(LocaleVariables[i]);
        }
    }

    // Builds the path only and creates nothing. The tests also compare it with LangFileName and
    // with the paths in the message about unreadable files, so its spelling has to match the
    // program's.
    QString LangPath(const QString &FileName) const
    {
        return FDir.path() + QStringLiteral("/Lang/") + FileName;
    }

    // A language file whose only entry names the language, so a test can tell which one is loaded.
    void WriteLang(const QString &FileName, const QString &Body = QString())
    {
        // Body follows the Who entry, so its lines belong to [Test] until it opens a section of
        // its own.
        WriteFileBytes(LangPath(FileName),
                       Utf8(QStringLiteral("[Test]\r\nWho=") + FileName + QStringLiteral("\r\n") + Body));
    }

    // LANG is the last of the four variables, so it decides only because SetUp has unset the three
    // ahead of it.
    void SetLang(const QString &Value) { qputenv("LANG", Value.toUtf8()); }

    testsupport::TempDir FDir;
    QString FSavedFolder;
    std::array<QByteArray, 4> FSavedEnv;
    std::array<bool, 4> FHadEnv{};
};

} // namespace

// Each row sets all four variables, using an empty text for those that should not count. This also
// shows that a variable that is set but empty is passed over: with LANGUAGE empty and LC_ALL
// "cs_CZ.UTF-8", Czech wins although LANG says Italian.
TEST_F(LanguagesTest, DisplayLanguageFollowsTheFirstLocaleVariableSet)
{
    const struct {
        const char *language, *lcAll, *lcMessages, *lang;
        int32_t expected;
    } cases[] = {
        {"de:en", "", "", "fr_FR.UTF-8", LANG_GERMAN}, // LANGUAGE first, its first entry
        {"", "cs_CZ.UTF-8", "", "it_IT.UTF-8", LANG_CZECH},
        {"", "", "pl_PL", "fr_FR", LANG_POLISH},
        {"", "", "", "ru_RU.UTF-8", LANG_RUSSIAN},
        {"", "", "", "es_ES@euro", LANG_SPANISH},
        {"", "", "", "fr", LANG_FRENCH},
        {"", "", "", "it_CH", LANG_ITALIAN},
        {"", "", "", "nl_NL.UTF-8", LANG_ENGLISH}, // Dutch is never detected
        {"", "", "", "pt_BR.UTF-8", LANG_ENGLISH},
        {"", "", "", "C.UTF-8", LANG_ENGLISH},
        {"", "", "", "", LANG_ENGLISH},
    };
    for (const auto &c : cases) {
        // Must list the fields in the order of LocaleVariables, because the loop below pairs them
        // by index.
        const std::array<const char *, 4> values = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (size_t i = 0; i < values.size(); ++i)
            qputenv(LocaleVariables[i], values[i]);
        EXPECT_EQ(DetectDisplayLanguageIndex(), c.expected) << c.language << " " << c.lcAll << " " << c.lang;
    }
}

// Each row gives a display language, the files present and perhaps a stored choice, then the
// language that becomes active and the one left in the settings key. The last two can differ. With
// "ru_RU.UTF-8" and no stored choice, index 0 is active while 5 is stored. A stored 2 without
// German.ini also leaves 0 active but stays 2, whereas a detected German without its file is
// stored as 0.
TEST_F(LanguagesTest, InitLanguageChoosesLoadsAndStores)
{
    const struct {
        const char *locale;
        QStringList files;
        // With nullopt no Language value is written, so the locale decides. With a number the
        // locale should have no say.
        std::optional<int32_t> stored;
        int32_t expectedIndex;
        const char *expectedFile; // "" when none is loaded
        int32_t expectedStored;
        const char *expectedName;
    } cases[] = {
        {"en_US.UTF-8", {"English.ini"}, std::nullopt, 0, "English.ini", 0, "English"},
        {"nl_NL.UTF-8", {"English.ini", "Dutch.ini"}, std::nullopt, 0, "English.ini", 0, "English"},
        {"de_DE.UTF-8", {"English.ini", "German.ini"}, std::nullopt, 2, "German.ini", 2, "German"},
        // A detected language without its file falls back to English and stores English.
        {"de_DE.UTF-8", {"English.ini"}, std::nullopt, 0, "English.ini", 0, "English"},
        // Russian is stored but never active.
        {"ru_RU.UTF-8", {"English.ini", "Russian.ini"}, std::nullopt, 0, "English.ini", 5, "English"},
        {"en_US.UTF-8", {"English.ini", "Custom.ini"}, 999, 999, "Custom.ini", 999, "English"},
        {"en_US.UTF-8", {"English.ini", "Dutch.ini"}, 8, 8, "Dutch.ini", 8, "Dutch"},
        // A stored language without its file: English is active, the stored value stays.
        {"fr_FR.UTF-8", {"English.ini"}, 2, 0, "English.ini", 2, "English"},
        // The stored choice wins over the display language.
        {"fr_FR.UTF-8", {"English.ini", "French.ini", "Italian.ini"}, 3, 3, "Italian.ini", 3, "Italian"},
        // No Lang folder at all: the English the program is built with.
        {"fr_FR.UTF-8", {}, std::nullopt, 0, "", 0, "English"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.locale, c.files.join(',')).toStdString());
        // Files of the previous row would otherwise still be found, and rows that depend on a
        // missing file would pass or fail for the wrong reason.
        QDir(FDir.path() + QStringLiteral("/Lang")).removeRecursively();
        for (const QString &f : c.files)
            WriteLang(f);
        // The previous row's InitLanguage has stored a language. Left in place, it would turn a
        // row about detection into one about a stored choice.
        DeleteSettingsKey();
        if (c.stored) {
            // The registry object ends with this block, so it no longer holds the key when
            // InitLanguage runs.
            TRegistry reg;
            ASSERT_TRUE(OpenSettingsKey(&reg));
            reg.WriteInteger(QStringLiteral("Language"), *c.stored);
        }
        SetLang(QString::fromLatin1(c.locale));

        InitLanguage();

        EXPECT_EQ(LanguageIndex, c.expectedIndex);
        EXPECT_EQ(GetLanguageName(), QString::fromLatin1(c.expectedName));
        EXPECT_EQ(StoredLanguage(), c.expectedStored);
        // An empty expected file means that nothing on disk could be used. LangIni is still set
        // then, but it comes from the English file in the program's resources.
        if (*c.expectedFile == 0) {
            ASSERT_TRUE(LangIni);
            EXPECT_EQ(LangFileName, QStringLiteral(":/quorvel/Lang/English.ini"));
        } else {
            ASSERT_TRUE(LangIni);
            EXPECT_EQ(LangFileName, LangPath(QString::fromLatin1(c.expectedFile)));
            // Every file written by WriteLang names itself under Who, so this proves that the
            // contents were loaded and not just the path recorded. The empty default would show up
            // as a mismatch.
            EXPECT_EQ(ReadLangString(QStringLiteral("Test"), QStringLiteral("Who"), QString()),
                      QString::fromLatin1(c.expectedFile));
        }
    }
}

TEST_F(LanguagesTest, SetLanguageStoresTheChoiceAndReloads)
{
    WriteLang(QStringLiteral("English.ini"));
    WriteLang(QStringLiteral("German.ini"));
    SetLang(QStringLiteral("en_GB.UTF-8"));
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        // Stored before InitLanguage runs, because the check after that call expects the mode to
        // be taken from the settings key.
        reg.WriteBool(QStringLiteral("PseudoLangMode"), true);
    }
    InitLanguage();
    EXPECT_EQ(LanguageIndex, 0);
    EXPECT_TRUE(PseudoLangMode);

    // With false as the second argument the language changes but the pseudo mode stays on.
    SetLanguage(LANG_GERMAN, false);
    EXPECT_EQ(LanguageIndex, LANG_GERMAN);
    EXPECT_TRUE(PseudoLangMode);

    // With true the mode is switched off as well, both in memory and, as the reads below show, in
    // the settings key.
    SetLanguage(LANG_ENGLISH, true);
    EXPECT_EQ(LanguageIndex, LANG_ENGLISH);
    EXPECT_FALSE(PseudoLangMode);
    TRegistry reg;
    // Opened only after both changes, so the values read are the ones left by the last SetLanguage
    // call. The same object then plants the wrongly typed value and reads it back.
    ASSERT_TRUE(OpenSettingsKey(&reg));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Language")), 0);
    EXPECT_FALSE(reg.ReadBool(QStringLiteral("PseudoLangMode")));

    // A stored value of another type is neither used nor overwritten.
    reg.WriteString(QStringLiteral("Language"), QStringLiteral("German"));
    // With the stored text unusable the display language is what remains, and "en_GB.UTF-8" gives
    // English.
    InitLanguage();
    EXPECT_EQ(LanguageIndex, LANG_ENGLISH);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Language")), QStringLiteral("German"));
}

TEST_F(LanguagesTest, WithoutAFileLoadedEverythingKeepsItsBuiltInText)
{
    // No Lang folder has been written in this test. Unlike InitLanguage, a direct load does not
    // turn to another language when the file is missing: LangIni stays null and the index becomes
    // -1.
    LoadLanguageFile(LANG_GERMAN);
    EXPECT_FALSE(LangIni);
    EXPECT_EQ(LanguageIndex, -1);
    // Returned as it stands: neither trimmed nor with its line-break marks replaced.
    EXPECT_EQ(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_SEC_"),
                             QStringLiteral(" a||b ")),
              QStringLiteral(" a||b "));

    TTestControl form(nullptr, QStringLiteral("FormMain"));
    form.Props[QStringLiteral("Caption")] = QStringLiteral("Layout caption");
    // TranslateForm has to accept having no loaded file and leave the form as it was laid out.
    TranslateForm(&form, QString());
    EXPECT_EQ(form.Prop(QStringLiteral("Caption")), QStringLiteral("Layout caption"));
}

TEST_F(LanguagesTest, AChosenFileThatCannotBeReadComesUpInEnglishAndIsNamed)
{
    // Serves as the caller's default for CAPTION_CLOSE, and so shows which English was used. The
    // English.ini written here lacks that key, so the default comes back when that file is in use.
    // The English built into the program has the key and answers "Close".
    const QString russian = QString::fromUtf16(u"Закрыть");
    // The length is given because the data contains zero bytes. Without it the array would end at
    // the first of them.
    const QByteArray noise("\x8f\x01\xfe\x7f\x00\x13garbage\x00\xff\xfe\x10\x11", 17);
    const struct {
        // Two examples: with French.ini missing and a readable English.ini, the text is the
        // Russian default and French.ini is named. With neither file, the text is "Close" and both
        // are named, the chosen one first.
        const char *Case;
        std::map<QString, QByteArray> Files;
        int32_t Chosen;
        // What the window shows for a text the test files do not hold, and the files named.
        QString Close;
        QStringList Named;
    } rows[] = {
        {"French missing", {{"English.ini", {}}}, LANG_FRENCH, russian, {"French.ini"}},
        {"French noise", {{"English.ini", {}}, {"French.ini", noise}}, LANG_FRENCH, russian, {"French.ini"}},
        {"no files", {}, LANG_FRENCH, QStringLiteral("Close"), {"French.ini", "English.ini"}},
        {"English noise", {{"English.ini", noise}}, LANG_ENGLISH, QStringLiteral("Close"), {"English.ini"}},
        {"English empty",
         {{"English.ini", QByteArray("")}},
         LANG_ENGLISH,
         QStringLiteral("Close"),
         {"English.ini"}},
        // What a readable choice lacks comes from the English beneath it, built in when need be.
        {"French without English", {{"French.ini", {}}}, LANG_FRENCH, QStringLiteral("Close"), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        QDir(FDir.path() + QStringLiteral("/Lang")).removeRecursively();
        // A null entry is a test file naming itself.
        for (const auto &[name, bytes] : row.Files) {
            // A null array and an empty one mean different things here: {} asks for a file that
            // names itself, while QByteArray("") writes a file of zero bytes, which counts as
            // unreadable.
            if (bytes.isNull())
                WriteLang(name);
            else
                WriteFileBytes(LangPath(name), bytes);
        }
        DeleteSettingsKey();
        {
            TRegistry reg;
            ASSERT_TRUE(OpenSettingsKey(&reg));
            // Storing the choice keeps the locale out of it, so each row tests the failure of a
            // file the user chose.
            reg.WriteInteger(QStringLiteral("Language"), row.Chosen);
        }
        InitLanguage();
        ASSERT_TRUE(LangIni);
        EXPECT_EQ(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_CLOSE"), russian),
                  row.Close);
        // Kept in a variable because asking takes the message away: the second call at the end of
        // the row must return nothing.
        const QString told = UnreadableLanguageFileMessage();
        if (row.Named.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            continue;
        }
        QStringList lines{
            QStringLiteral("The language file cannot be read, so the texts are shown in English:")};
        // The message lists full paths, one to a line, in the order the row names them.
        for (const QString &name : row.Named)
            lines << LangPath(name);
        EXPECT_EQ(told, lines.join(QStringLiteral("\r\n")));
        EXPECT_TRUE(UnreadableLanguageFileMessage().isEmpty()) << "told once";
    }
}

// The order of the two steps shows in the results. "text||" first becomes "text" with a line
// break, and the trim then removes that break. "||" becomes nothing but a break, is trimmed to an
// empty text and so gives way to the default.
TEST_F(LanguagesTest, ReadLangStringReplacesLineBreaksThenTrims)
{
    // Holds the awkward forms a file may contain: a comment, an entry before any section, spaces
    // around names and values, an empty value, a line without an equals sign and a section name
    // padded with spaces.
    WriteFileBytes(LangPath(QStringLiteral("English.ini")), Utf8(QStringLiteral("; comment\r\n"
                                                                                "Stray=before any section\r\n"
                                                                                "[VERSION935]\r\n"
                                                                                "Two =  one||two  \r\n"
                                                                                "TrailingBreak=text||\r\n"
                                                                                "OnlyBreak=||\r\n"
                                                                                "Empty=\r\n"
                                                                                "NoEquals\r\n"
                                                                                "  [ Spaced ]  \r\n"
                                                                                "Key = spaced section\r\n")));
    LoadLanguageFile(LANG_ENGLISH);
    ASSERT_TRUE(LangIni);

    const struct {
        const char *section, *key;
        QString def, expected;
    } cases[] = {
        {"VERSION935", "Two", "x", "one\r\ntwo"},
        {"version935", "TWO", "x", "one\r\ntwo"}, // names ignore letter case
        {"VERSION935", "TrailingBreak", "x", "text"},
        {"VERSION935", "OnlyBreak", " fallback ", "fallback"},
        {"VERSION935", "Empty", "  keep  ", "keep"},
        {"VERSION935", "Empty", " a||b ", "a||b"}, // the fallback default is trimmed only
        {"VERSION935", "NoEquals", " d ", "d"},
        {"VERSION935", "Missing", "  Def  ", "Def"},
        {"VERSION935", "Missing", " a||b ", "a\r\nb"}, // a missing key reads the default like a value
        {"Nowhere", "Two", " x ", "x"},
        {"", "Stray", "d", "d"}, // lines before the first section are ignored
        {"Spaced", "Key", "d", "spaced section"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadLangString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.def),
                  c.expected)
            << c.section << "." << c.key;

    // CleanTranslatedText works the other way round, trimming first and replacing afterwards. "
    // a||b|| " is cut to "a||b||", and its last mark survives as a line break at the end, which
    // ReadLangString would have removed.
    EXPECT_EQ(CleanTranslatedText(QStringLiteral("  a||b|| ")), QStringLiteral("a\r\nb\r\n"));
}

// The text has letters outside ASCII, so a wrong choice of encoding changes the result instead of
// passing unnoticed.
TEST_F(LanguagesTest, FilesAreReadByTheirByteOrderMark)
{
    const QString body = QStringLiteral("[VERSION935]\r\nCAPTION_SEC_=Sekunde ä||Übung\r\n");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16 with mark", Utf16WithMark(body)},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + Utf8(body)},
        {"UTF-8 without mark", Utf8(body)},
    };
    for (const auto &c : cases) {
        // Each row overwrites the same German.ini, so the load below has to read the file afresh
        // and not reuse what it read for the row before.
        WriteFileBytes(LangPath(QStringLiteral("German.ini")), c.bytes);
        LoadLanguageFile(LANG_GERMAN);
        ASSERT_TRUE(LangIni) << c.name;
        EXPECT_EQ(LanguageIndex, LANG_GERMAN);
        EXPECT_EQ(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_SEC_"), QString()),
                  QStringLiteral("Sekunde ä\r\nÜbung"))
            << c.name;
    }

    // Loading a missing file drops the loaded one.
    LoadLanguageFile(LANG_POLISH);
    EXPECT_FALSE(LangIni);
    EXPECT_EQ(LanguageIndex, -1);
    EXPECT_TRUE(LangFileName.isEmpty());
}

// One file covers each kind of target in a single pass. Besides the entries that should apply, it
// holds some that must have no effect: an unpublished property, an index past the end of a list,
// an empty value, a component without the translation interface and a child of a child.
TEST_F(LanguagesTest, TranslateFormSetsTextsOfTheWindowAndItsDirectChildren)
{
    WriteFileBytes(LangPath(QStringLiteral("English.ini")),
                   Utf8(QStringLiteral("[FormMain]\r\n"
                                       "FormMain.Caption= Main||Window \r\n"
                                       "FormMain.ButtonOK.Caption=  OK||Go||  \r\n"
                                       "FormMain.ButtonOK.Hint=Press it\r\n"
                                       "FormMain.ButtonOK.Caption2=Not published\r\n"
                                       "FormMain.ButtonOK.Text=\r\n"
                                       "FormMain.EditName.Text=Name\r\n"
                                       "FormMain.EditName.TextHint=Your name\r\n"
                                       "FormMain.SpinSize.AddChar=px\r\n"
                                       "FormMain.LinkButton.CommandLinkHint=Opens the page\r\n"
                                       "FormMain.Memo.lines[0]=First\r\n"
                                       "FormMain.Memo.lines[1]=\r\n"
                                       "FormMain.Memo.lines[5]=Beyond the lines\r\n"
                                       "FormMain.ListBox.items[0]=One\r\n"
                                       "FormMain.ListBox.items[1]=\r\n"
                                       "FormMain.ListBox.items[2]=Three\r\n"
                                       "FormMain.Header.sections[1].text=Size\r\n"
                                       "FormMain.Status.panels[0].text=Ready\r\n"
                                       "FormMain.Tabs.tabs[1]=Audio\r\n"
                                       "FormMain.Plain.Caption=No hook\r\n"
                                       "FormMain.Frame.Caption=Frame caption\r\n"
                                       "FormMain.Inner.Caption=Not a direct child\r\n"
                                       "[Frame]\r\n"
                                       "Frame.Caption=Own caption\r\n"
                                       "Frame.Inner.Caption=Inner caption\r\n")));
    LoadLanguageFile(LANG_ENGLISH);
    ASSERT_TRUE(LangIni);

    TTestControl form(nullptr, QStringLiteral("FormMain"));
    // Caption2 is left out of the list although the file has an entry for it, so the offer must be
    // refused without disturbing the other texts.
    auto *button = new TTestControl(&form, QStringLiteral("ButtonOK"), {"Caption", "Hint", "Text"});
    button->Props[QStringLiteral("Text")] = QStringLiteral("kept");
    auto *edit = new TTestControl(&form, QStringLiteral("EditName"));
    auto *spin = new TTestControl(&form, QStringLiteral("SpinSize"));
    auto *link = new TTestControl(&form, QStringLiteral("LinkButton"));
    auto *memo = new TTestControl(&form, QStringLiteral("Memo"));
    // Three lines, while the file also has an entry for lines[5]. That entry must be dropped,
    // since SetTranslatedText cannot add lines.
    memo->Lists[ITranslatable::tlLines] = {"l0", "l1", "l2"};
    auto *list = new TTestControl(&form, QStringLiteral("ListBox"));
    list->Lists[ITranslatable::tlItems] = {"i0", "i1"};
    auto *header = new TTestControl(&form, QStringLiteral("Header"));
    header->Lists[ITranslatable::tlSections] = {"s0", "s1"};
    auto *status = new TTestControl(&form, QStringLiteral("Status"));
    status->Lists[ITranslatable::tlPanels] = {"p0"};
    auto *tabs = new TTestControl(&form, QStringLiteral("Tabs"));
    tabs->Lists[ITranslatable::tlTabs] = {"t0", "t1"};
    // A bare component does not implement ITranslatable. The file has a caption for it, and the
    // pass must step over it and go on to the components after it.
    auto *plain = new TComponent(&form);
    plain->SetName(QStringLiteral("Plain"));
    auto *frame = new TTestControl(&form, QStringLiteral("Frame"));
    // Owned by the frame and not by the form, so the form's pass must not reach it, even though
    // [FormMain] has an entry under its name.
    auto *inner = new TTestControl(frame, QStringLiteral("Inner"));

    // An empty section name selects the section named after the component itself, here [FormMain].
    TranslateForm(&form, QString());

    // The window's own caption as the file holds it; children's texts cleaned.
    EXPECT_EQ(form.Prop(QStringLiteral("Caption")), QStringLiteral("Main||Window"));
    // The value "  OK||Go||  " is trimmed before its marks are replaced, so the last mark stays as
    // a closing line break.
    EXPECT_EQ(button->Prop(QStringLiteral("Caption")), QStringLiteral("OK\r\nGo\r\n"));
    EXPECT_EQ(button->Prop(QStringLiteral("Hint")), QStringLiteral("Press it"));
    EXPECT_EQ(button->Prop(QStringLiteral("Caption2")), QStringLiteral("<unset>"));
    EXPECT_EQ(button->Prop(QStringLiteral("Text")), QStringLiteral("kept")); // empty entries are skipped
    EXPECT_EQ(edit->Prop(QStringLiteral("Text")), QStringLiteral("Name"));
    EXPECT_EQ(edit->Prop(QStringLiteral("TextHint")), QStringLiteral("Your name"));
    EXPECT_EQ(spin->Prop(QStringLiteral("AddChar")), QStringLiteral("px"));
    EXPECT_EQ(link->Prop(QStringLiteral("CommandLinkHint")), QStringLiteral("Opens the page"));
    // A memo line present with an empty value is emptied; a list item is not.
    EXPECT_EQ(memo->Lists[ITranslatable::tlLines], QStringList({"First", "", "l2"}));
    // The file also offers items[2], but the list has two items and keeps two.
    EXPECT_EQ(list->Lists[ITranslatable::tlItems], QStringList({"One", "i1"}));
    EXPECT_EQ(header->Lists[ITranslatable::tlSections], QStringList({"s0", "Size"}));
    EXPECT_EQ(status->Lists[ITranslatable::tlPanels], QStringList({"Ready"}));
    EXPECT_EQ(tabs->Lists[ITranslatable::tlTabs], QStringList({"t0", "Audio"}));
    EXPECT_EQ(frame->Prop(QStringLiteral("Caption")), QStringLiteral("Frame caption"));
    EXPECT_EQ(inner->Prop(QStringLiteral("Caption")), QStringLiteral("<unset>"));

    // The frame translates itself from its own section.
    TranslateForm(frame, QString());
    // The frame took "Frame caption" from the form's section a moment ago. Its own pass runs later
    // and so has the last word.
    EXPECT_EQ(frame->Prop(QStringLiteral("Caption")), QStringLiteral("Own caption"));
    EXPECT_EQ(inner->Prop(QStringLiteral("Caption")), QStringLiteral("Inner caption"));
}

// Uses the real combo box and list box, because only they have a selection that replacing the
// items could disturb.
TEST_F(LanguagesTest, StandardListsTakeTheirItemsFromTheFile)
{
    WriteFileBytes(LangPath(QStringLiteral("English.ini")),
                   Utf8(QStringLiteral("[FormMain]\r\n"
                                       "FormMain.Combo.items[0]=Left to right\r\n"
                                       "FormMain.Combo.items[1]=\r\n"
                                       "FormMain.Combo.items[2]=Beyond the items\r\n"
                                       "FormMain.List.items[1]=Linear\r\n")));
    LoadLanguageFile(LANG_ENGLISH);
    ASSERT_TRUE(LangIni);

    TForm form(nullptr);
    form.SetName(QStringLiteral("FormMain"));
    auto *combo = new TComboBox(&form);
    combo->SetName(QStringLiteral("Combo"));
    combo->SetParent(&form);
    auto *list = new TListBox(&form);
    list->SetName(QStringLiteral("List"));
    list->SetParent(&form);
    // Both lists start with the same two items, so each result below shows whether an item was
    // translated or kept.
    for (TStrings *items : {&combo->Items(), &list->Items()})
        for (const char16_t *text : {u"Слева направо", u"Линейно"})
            items->Add(QString::fromUtf16(text));
    // Selected before the translation, with a different index in each list. For the combo box the
    // selected item keeps its text, and for the list box too, while the other item changes.
    combo->SetItemIndex(1);
    list->SetItemIndex(0);

    TranslateForm(&form, QString());

    // An empty or missing entry keeps the item; the selection stays where it was.
    ASSERT_EQ(combo->Items().Count(), 2);
    EXPECT_EQ(combo->Items().Strings(0), QStringLiteral("Left to right"));
    EXPECT_EQ(combo->Items().Strings(1), QString::fromUtf16(u"Линейно"));
    EXPECT_EQ(combo->ItemIndex(), 1);
    ASSERT_EQ(list->Items().Count(), 2);
    EXPECT_EQ(list->Items().Strings(0), QString::fromUtf16(u"Слева направо"));
    EXPECT_EQ(list->Items().Strings(1), QStringLiteral("Linear"));
    EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(LanguagesTest, LaterVersionSectionsOverrideEarlierOnes)
{
    WriteFileBytes(LangPath(QStringLiteral("English.ini")),
                   Utf8(QStringLiteral("[FormOptions]\r\n"
                                       "FormOptions.Caption=Options\r\n"
                                       "FormOptions.ButtonOK.Caption=OK\r\n"
                                       "FormOptions.ComboLang.items[0]=English\r\n"
                                       "FormOptions.ComboLang.items[1]=French\r\n"
                                       "[VERSION935]\r\n"
                                       "FormOptions.ComboLang.items[1]=Français\r\n"
                                       "FormOptions.ComboLang.items[2]=Deutsch\r\n"
                                       "[VERSION100]\r\n"
                                       "FormOptions.Caption=Settings\r\n"
                                       "FormOptions.ComboLang.items[2]=German\r\n")));
    LoadLanguageFile(LANG_ENGLISH);
    TTestControl form(nullptr, QStringLiteral("FormOptions"));
    auto *ok = new TTestControl(&form, QStringLiteral("ButtonOK"));
    auto *combo = new TTestControl(&form, QStringLiteral("ComboLang"));
    combo->Lists[ITranslatable::tlItems] = {"a", "b", "c"};

    // The order of the calls decides, not the number in the name: VERSION100 runs after VERSION935
    // and wins. Item 2 goes from "c" to "Deutsch" to "German", while item 1 goes from "French" to
    // "Français" and stays, as VERSION100 has no entry for it. VERSION125 is not in the file and
    // must change nothing.
    for (const char *section : {"", "VERSION935", "VERSION100", "VERSION125"})
        TranslateForm(&form, QString::fromLatin1(section));

    EXPECT_EQ(form.Prop(QStringLiteral("Caption")), QStringLiteral("Settings"));
    EXPECT_EQ(ok->Prop(QStringLiteral("Caption")), QStringLiteral("OK"));
    EXPECT_EQ(combo->Lists[ITranslatable::tlItems], QStringList({"English", "Français", "German"}));
}

// The rows show when a key counts as stale. One or two values without ExeName or PseudoLangMode
// are removed, while a third value, or either of those two names, keeps the key.
TEST_F(LanguagesTest, StartUpRemovesOnlyAStaleSettingsKey)
{
    WriteLang(QStringLiteral("English.ini"));
    SetLang(QStringLiteral("en_US.UTF-8"));
    const struct {
        QStringList values;
        bool removed;
    } cases[] = {
        {{"Language", "Other"}, true},
        {{"Other"}, true},
        {{"Language", "Other", "Third"}, false},
        {{"Language", "ExeName"}, false},
        {{"PseudoLangMode"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values.join(',').toStdString());
        DeleteSettingsKey();
        {
            TRegistry reg;
            ASSERT_TRUE(OpenSettingsKey(&reg));
            for (const QString &name : c.values)
                reg.WriteInteger(name, 7);
            // This moves the open key down to the subkey, so it has to follow the loop above, or
            // the row's values would land in Settings.
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("Settings"), true));
            reg.WriteInteger(QStringLiteral("Nested"), 1);
        }
        LanguagesInitialization();

        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // InitLanguage creates the key again, holding only its own value.
        ASSERT_TRUE(reg.OpenKey(SettingsKeyPath(), false));
        // Looks at the last name of the row, which is never Language. That value is written again
        // at start-up and would be found even after a removal.
        EXPECT_EQ(reg.ValueExists(c.values.last()), !c.removed);
        EXPECT_EQ(reg.KeyExists(QStringLiteral("Settings")), !c.removed);
        EXPECT_TRUE(reg.ValueExists(QStringLiteral("Language")));
        // Where Language was kept it holds 7, but only English.ini exists, so English is active.
        // In the other rows the locale leads to the same index.
        EXPECT_EQ(LanguageIndex, 0);
    }
}

TEST_F(LanguagesTest, WhatTheChosenFileLacksIsReadFromEnglishBeneathIt)
{
    // Only is missing from French.ini and Empty has no value there, so both ways of lacking a text
    // are covered. The Hint entry does the same for a control.
    WriteFileBytes(
        LangPath(QStringLiteral("English.ini")),
        Utf8(QStringLiteral("[Test]\r\nWho=English.ini\r\nOnly=English||only\r\nEmpty=English text\r\n"
                            "[FormMain]\r\nFormMain.Button.Caption=Close\r\n"
                            "FormMain.Button.Hint=Closes the window\r\n")));
    WriteFileBytes(LangPath(QStringLiteral("French.ini")),
                   Utf8(QStringLiteral("[Test]\r\nWho=French.ini\r\nEmpty=\r\n"
                                       "[FormMain]\r\nFormMain.Button.Caption=Fermer\r\n")));
    LoadLanguageFile(LANG_FRENCH);
    ASSERT_TRUE(LangIni);

    // Neither file holds this text, so when it comes back, both the chosen file and the English
    // beneath it were passed over.
    const QString russian = QStringLiteral("Русский");
    EXPECT_EQ(ReadLangString(QStringLiteral("Test"), QStringLiteral("Who"), russian),
              QStringLiteral("French.ini"));
    // A text taken from the English beneath is treated like any other, with its mark turned into a
    // line break.
    EXPECT_EQ(ReadLangString(QStringLiteral("Test"), QStringLiteral("Only"), russian),
              QStringLiteral("English\r\nonly"));
    EXPECT_EQ(ReadLangString(QStringLiteral("Test"), QStringLiteral("Empty"), russian),
              QStringLiteral("English text"));
    EXPECT_EQ(ReadLangString(QStringLiteral("Test"), QStringLiteral("Nowhere"), russian), russian);

    TTestControl form(nullptr, QStringLiteral("FormMain"));
    auto *button = new TTestControl(&form, QStringLiteral("Button"), {"Caption", "Hint"});
    // A starting text that the file's English must replace, so the fallback is seen to work for
    // controls as well as for ReadLangString.
    button->Props[QStringLiteral("Hint")] = QStringLiteral("Закрыть окно");
    TranslateForm(&form, QString());
    EXPECT_EQ(button->Prop(QStringLiteral("Caption")), QStringLiteral("Fermer"));
    EXPECT_EQ(button->Prop(QStringLiteral("Hint")), QStringLiteral("Closes the window"));

    // A file set by hand in place of the loaded one gets no English beneath it.
    LangIni = std::make_unique<TMemIniFile>(LangPath(QStringLiteral("French.ini")));
    // The same key gave the English text above. The file is still the French one, but it was not
    // loaded through LoadLanguageFile, so the caller's default returns.
    EXPECT_EQ(ReadLangString(QStringLiteral("Test"), QStringLiteral("Only"), russian), russian);

    // English itself, and a language without English beside it, read only their own file.
    LoadLanguageFile(LANG_ENGLISH);
    EXPECT_EQ(ReadLangString(QStringLiteral("Test"), QStringLiteral("Nowhere"), russian), russian);
    // Removed before the next load, so that French is loaded with no English.ini to put beneath
    // it.
    QFile::remove(LangPath(QStringLiteral("English.ini")));
    LoadLanguageFile(LANG_FRENCH);
    ASSERT_TRUE(LangIni);
    EXPECT_EQ(ReadLangString(QStringLiteral("Test"), QStringLiteral("Only"), russian), russian);
}
