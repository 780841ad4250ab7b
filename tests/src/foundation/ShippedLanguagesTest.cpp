// The shipped French, German and Italian files against the shipped English one: the same sections and
// keys in the same order, the same placeholders, line breaks and accelerators per key, and each file
// chosen on its own desktop at first start, with the site addresses of its language.
#include "platform/rtl/IniFiles.h"
#include "platform/win/Registry.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace
{

// Built from the source root at compile time, so the tests read the files in the source tree
// whatever the working directory is.
const QString ShippedLangFolder = QStringLiteral(QV_SOURCE_ROOT "/data/Lang/");

// Line counts from 1 and serves only the failure messages.
struct TLangKey {
    QString Key;
    QString Value;
    int Line = 0;
};

// A vector and not a map, because the order of the keys is compared and a repeated key must stay
// visible.
struct TLangSection {
    QString Name;
    std::vector<TLangKey> Keys;
};

// BrokenLines collects what could not be parsed, so one run reports all such lines instead of
// stopping at the first.
struct TLangFile {
    bool HasByteOrderMark = false;
    std::vector<TLangSection> Sections;
    QStringList BrokenLines;
};

// The file as written: sections and keys in order, values verbatim after '='.
std::optional<TLangFile> ReadLangFile(const QString &Path)
{
    // Only a file that cannot be opened gives null; bad content is still returned, with notes in
    // BrokenLines.
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    TLangFile result;
    result.HasByteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (result.HasByteOrderMark)
        bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        result.BrokenLines << QStringLiteral("not UTF-8");
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Files with CRLF and LF endings must read alike; a leftover carriage return would become
        // part of the value. Other trailing blanks stay, since they are compared later.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            result.Sections.push_back({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Catches a line without '=' (-1), one with an empty key (0), and a key that comes before
        // any section, which would have nowhere to go.
        if (eq <= 0 || result.Sections.empty()) {
            result.BrokenLines << QStringLiteral("%1: %2").arg(i + 1).arg(line);
            continue;
        }
        // Only the first '=' splits the line: "A=b=c" gives key "A" and value "b=c".
        result.Sections.back().Keys.push_back({line.left(eq), line.mid(eq + 1), i + 1});
    }
    return result;
}

// Sorting lets a translation reorder its placeholders: "%2 of %1" and "%1 of %2" give the same
// list. Repeats are kept, so using one placeholder twice where English has it once is a
// difference.
QStringList SortedPlaceholders(const QString &Value)
{
    // Takes numbered marks such as "%1" and printf forms such as "%.2f". "%%" is taken as a unit,
    // so its second sign cannot start another placeholder.
    static const QRegularExpression placeholder(
        QStringLiteral(R"(%(?:\d+|[-+ #0]*\d*(?:\.\d+)?[sSdiuxXfcp%]))"));
    QStringList found;
    for (auto it = placeholder.globalMatch(Value); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// The accelerator letter of a caption ("&&" is a literal ampersand); null when it has none.
QChar Accelerator(const QString &Value)
{
    // The bound leaves out the last character: a final '&' has no letter after it and is no
    // accelerator.
    for (qsizetype i = 0; i + 1 < Value.size(); ++i) {
        if (Value[i] != QLatin1Char('&'))
            continue;
        if (Value[i + 1] == QLatin1Char('&')) {
            // Together with the loop's own step this passes both signs, so in "Save && &Quit" the
            // search goes on to the 'Q'.
            ++i;
            continue;
        }
        // Lower case makes "&Save" and "&send" count as the same letter.
        return Value[i + 1].toLower();
    }
    return {};
}

// The menu a menu item's key belongs to: the window and the first two words of the item's name
// ("MainForm.MenuItemFileSaveProject.Caption" is in "MainForm.MenuItemFile"); other keys are in none.
QString MenuOf(const QString &Key)
{
    const QStringList parts = Key.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[2] != QLatin1String("Caption"))
        return {};
    // The name must begin with one of these prefixes; the second word is a capital with the small
    // letters and digits after it, so it ends before the next capital. The second word is
    // optional: without one, the prefix alone names the menu.
    static const QRegularExpression menuItem(
        QStringLiteral("^(MI_|MenuItem|PopupMenu|PMItem|PMS_|PI_|Item)([A-Z][a-z0-9]*)?"));
    const QRegularExpressionMatch m = menuItem.match(parts[1]);
    return m.hasMatch() ? parts[0] + QLatin1Char('.') + m.captured() : QString();
}

bool QuotedWhole(const QString &Value)
{
    // The size check keeps a lone quote character from pairing with itself.
    return Value.size() >= 2 && (Value.front() == u'"' || Value.front() == u'\'') &&
           Value.back() == Value.front();
}

// One row of the suite. Locale is put into LANG, Index is the LanguageIndex expected after that
// start, and SiteFolder needs a slash at both ends because page names are appended directly to it.
struct TShippedLanguage {
    const char *FileName;
    int32_t Index;
    const char *Locale;
    const char *SiteFolder;
    // The words this language writes as English does (besides the names and units every language
    // shares): a text the same as the English one is translated only when all its words are such,
    // and a translated text keeps no two other English words of the English text in a row.
    const char *SameWords;
};

// Names, units and words that read the same in every shipped language.
const char *const SharedWords =
    "album auto avatar clip codec copyright dvd dzen gamma hz kbit mono ok "
    "odnoklassniki qorv quorvel rutube software tempo vk min ms px youtube export preset out";

// Lower-case runs of two or more ASCII letters. The '&' goes first, otherwise "E&xit" would be cut
// into "E" and "xit".
QStringList Words(const QString &Text)
{
    static const QRegularExpression word(QStringLiteral(R"([^\W\d_]{2,})"));
    QStringList found;
    for (auto it = word.globalMatch(QString(Text).remove(QLatin1Char('&'))); it.hasNext();)
        found << it.next().captured().toLower();
    return found;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TShippedLanguage; failures then show the file name instead of raw bytes.
void PrintTo(const TShippedLanguage &Language, std::ostream *Out)
{
    *Out << Language.FileName;
}

class ShippedLanguageTest : public ::testing::TestWithParam<TShippedLanguage>
{
protected:
    // A translation that does not exist skips the test, while one that exists but cannot be read
    // fails it. Either way the test body does not run, so the bodies may use FEnglish and FFile
    // without checking them.
    void SetUp() override
    {
        FEnglish = ReadLangFile(ShippedLangFolder + QStringLiteral("English.ini"));
        ASSERT_TRUE(FEnglish) << "no shipped English file";
        FPath = ShippedLangFolder + QString::fromLatin1(GetParam().FileName);
        if (!QFile::exists(FPath))
            GTEST_SKIP() << GetParam().FileName << " is not written yet";
        FFile = ReadLangFile(FPath);
        ASSERT_TRUE(FFile) << "cannot read " << FPath.toStdString();
    }

    // Each English key with its value in the file under test (keys the file lacks are left out).
    template <typename F> void ForEachPair(F &&Check) const
    {
        // The maps hold pointers into FFile, which is not changed during the walk. If a name
        // occurs twice, emplace keeps the first.
        std::map<QString, const TLangSection *> sections;
        for (const TLangSection &s : FFile->Sections)
            sections.emplace(s.Name, &s);
        for (const TLangSection &english : FEnglish->Sections) {
            const auto it = sections.find(english.Name);
            if (it == sections.end())
                continue;
            // Built anew for each section, because the same key may stand in more than one.
            std::map<QString, const TLangKey *> keys;
            for (const TLangKey &k : it->second->Keys)
                keys.emplace(k.Key, &k);
            // The walk follows the English file, so a key found only in the translation is not
            // visited here; the test of sections and keys reports those.
            for (const TLangKey &e : english.Keys)
                if (const auto k = keys.find(e.Key); k != keys.end())
                    Check(english.Name, e, *k->second);
        }
    }

    QString FPath;
    std::optional<TLangFile> FEnglish;
    std::optional<TLangFile> FFile;
};

} // namespace

TEST_P(ShippedLanguageTest, HasEverySectionAndKeyOfEnglishInItsOrder)
{
    EXPECT_TRUE(FFile->HasByteOrderMark);
    EXPECT_TRUE(FFile->BrokenLines.isEmpty()) << FFile->BrokenLines.join(QLatin1Char('\n')).toStdString();
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(FFile->Sections.size(), FEnglish->Sections.size());
    for (size_t i = 0; i < FEnglish->Sections.size(); ++i) {
        const TLangSection &english = FEnglish->Sections[i];
        const TLangSection &other = FFile->Sections[i];
        // Also fatal: after one missing or moved section, the later pairs would no longer belong
        // together.
        ASSERT_EQ(other.Name, english.Name) << "section " << i;
        QStringList englishKeys, otherKeys;
        for (const TLangKey &k : english.Keys)
            englishKeys << k.Key;
        for (const TLangKey &k : other.Keys)
            otherKeys << k.Key;
        // Comparing whole lists in order catches missing, extra, repeated and moved keys at once.
        EXPECT_EQ(otherKeys, englishKeys) << "in [" << english.Name.toStdString() << "]";
    }
}

TEST_P(ShippedLanguageTest, KeepsPlaceholdersBreaksAndAcceleratorsOfEachText)
{
    ForEachPair([](const QString &Section, const TLangKey &English, const TLangKey &Other) {
        // Adds the place in the file to each failure inside this lambda. Section and key go into
        // one arg call, so a '%' with a digit in the section name is not taken for the next mark.
        SCOPED_TRACE(QStringLiteral("line %1 [%2] %3").arg(Other.Line).arg(Section, Other.Key).toStdString());
        EXPECT_FALSE(Other.Value.trimmed().isEmpty());
        EXPECT_EQ(SortedPlaceholders(Other.Value), SortedPlaceholders(English.Value));
        // "\\n" is a backslash and an 'n', as written in the file. Counting both "||" and "|"
        // tells a double bar from two single ones: "a||b" and "a|b|" have two bars each, but only
        // the first has a double one.
        for (const char *mark : {"||", "\\n", "|"})
            EXPECT_EQ(Other.Value.count(QLatin1String(mark)), English.Value.count(QLatin1String(mark)))
                << mark;
        // Only the presence must agree; a translation may choose another letter.
        EXPECT_EQ(Accelerator(Other.Value).isNull(), Accelerator(English.Value).isNull());
        // The reader trims values and strips a pair of quotes around a whole value.
        EXPECT_EQ(Other.Value.startsWith(QLatin1Char(' ')), English.Value.startsWith(QLatin1Char(' ')));
        EXPECT_EQ(Other.Value.endsWith(QLatin1Char(' ')), English.Value.endsWith(QLatin1Char(' ')));
        EXPECT_EQ(QuotedWhole(Other.Value), QuotedWhole(English.Value));
    });
}

TEST_P(ShippedLanguageTest, LeavesNoTextInEnglish)
{
    // The lists are split at single spaces, so each piece of a literal continued on the next line
    // must end in one, or two words would merge into one.
    const QStringList same = QString::fromLatin1(SharedWords).split(QLatin1Char(' ')) +
                             QString::fromLatin1(GetParam().SameWords).split(QLatin1Char(' '));
    // Two English words in a row, one of them long, kept from the English text ("picture in").
    const auto keepsEnglishPhrase = [&](const QString &English, const QString &Other) {
        // With English "Picture in picture", the text "Picture in Bild" is caught by the pair
        // "picture in". "Bild in Bild" passes: its longest word has four letters, below the limit
        // of five.
        const QStringList from = Words(English), kept = Words(Other);
        for (qsizetype i = 0; i + 1 < kept.size(); ++i) {
            const QString &a = kept[i], &b = kept[i + 1];
            if (same.contains(a) || same.contains(b) || std::max(a.size(), b.size()) < 5)
                continue;
            for (qsizetype j = 0; j + 1 < from.size(); ++j)
                if (from[j] == a && from[j + 1] == b)
                    return true;
        }
        return false;
    };
    QStringList english;
    ForEachPair([&](const QString &Section, const TLangKey &English, const TLangKey &Other) {
        const QStringList words = Words(Other.Value);
        // Identical texts need every word on the list; a text without words, such as "100", passes
        // because any_of is false on an empty list. Differing texts are searched only for kept
        // pairs.
        const bool left =
            Other.Value == English.Value
                ? std::any_of(words.begin(), words.end(), [&](const QString &W) { return !same.contains(W); })
                : keepsEnglishPhrase(English.Value, Other.Value);
        if (left)
            english
                << QStringLiteral("line %1 [%2] %3=%4").arg(Other.Line).arg(Section, Other.Key, Other.Value);
    });
    // One check after the walk lists all untranslated texts in a single failure.
    EXPECT_TRUE(english.isEmpty()) << english.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ShippedLanguageTest, AcceleratorsAreUniqueWithinEachMenu)
{
    // Menu, then letter, then the key that took the letter first.
    std::map<QString, std::map<QChar, QString>> menus;
    ForEachPair([&menus](const QString &, const TLangKey &, const TLangKey &Other) {
        const QString menu = MenuOf(Other.Key);
        const QChar letter = Accelerator(Other.Value);
        if (menu.isEmpty() || letter.isNull())
            return;
        // On a clash emplace changes nothing and returns the entry already there, so the message
        // can name both keys.
        const auto [it, added] = menus[menu].emplace(letter, Other.Key);
        EXPECT_TRUE(added) << "&" << QString(letter).toStdString() << " of " << Other.Key.toStdString()
                           << " is taken by " << it->second.toStdString();
    });
}

// Tests MenuOf and Accelerator on fixed names, so it needs no language file and runs once, not per
// language.
TEST(ShippedLanguageMenus, MenuItemsAreGroupedByWindowAndMenu)
{
    const struct {
        const char *key, *menu;
    } cases[] = {
        {"MainForm.MenuItemFileSaveProject.Caption", "MainForm.MenuItemFile"},
        {"MainForm.MenuItemFileExit.Caption", "MainForm.MenuItemFile"},
        {"MainForm.PopupMenuTimeLineCut.Caption", "MainForm.PopupMenuTime"},
        {"MainForm.MI_English.Caption", "MainForm.MI_English"},
        {"FrameTitleTemplate.PMS_AddArrow.Caption", "FrameTitleTemplate.PMS_Add"},
        {"MainForm.MenuItemFileExit.Hint", ""},
        {"MainForm.ButtonConvert.Caption", ""},
        {"CAPTION_CLOSE", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MenuOf(QString::fromLatin1(c.key)), QString::fromLatin1(c.menu)) << c.key;
    EXPECT_EQ(Accelerator(QStringLiteral("Save && &Quit")), QLatin1Char('q'));
    EXPECT_TRUE(Accelerator(QStringLiteral("Fish && chips")).isNull());
}

// Puts back what a first start changes: the program folder, the locale variables, the settings, the
// loaded language, the string table and the site addresses.
class TLanguageStateGuard
{
public:
    // Saves the state, then clears the locale variables and the settings, so a test starts from
    // nothing and sets just what it needs.
    TLanguageStateGuard() : FFolder(ProgramFolder), FMassRender(MassRenderOperations)
    {
        for (const char *name : Variables) {
            // Null records a variable that was not set, which differs from one set to empty; the
            // destructor unsets the first and restores the second.
            FEnv[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            qunsetenv(name);
        }
        // Texts are saved by position, so the destructor relies on StringTableEntries giving the
        // same entries in the same order.
        for (const TStringTableEntry &e : StringTableEntries())
            FTexts.push_back(*e.Text);
        DeleteSettings();
    }
    ~TLanguageStateGuard()
    {
        DeleteSettings();
        ProgramFolder = FFolder;
        for (const char *name : Variables) {
            if (FEnv[name])
                qputenv(name, *FEnv[name]);
            else
                qunsetenv(name);
        }
        LangIni.reset();
        LangFileName.clear();
        LanguageIndex = 0;
        size_t i = 0;
        for (const TStringTableEntry &e : StringTableEntries())
            *e.Text = FTexts[i++];
        MassRenderOperations = FMassRender;
        // Comes last because the addresses depend on the language, which must be back at index 0
        // by now.
        SetIdentityAndAddresses();
    }
    // A copy would run the destructor a second time and delete the settings again.
    TLanguageStateGuard(const TLanguageStateGuard &) = delete;
    TLanguageStateGuard &operator=(const TLanguageStateGuard &) = delete;

private:
    static void DeleteSettings()
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.KeyExists(SettingsKeyPath()))
            reg.DeleteKey(SettingsKeyPath());
    }

    // All are cleared because LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, the one
    // the test sets.
    static constexpr const char *Variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QString FFolder;
    // Keyed by pointer, not by text: lookups work because both loops take the names from
    // Variables. A separate literal with the same text might not be found.
    std::map<const char *, std::optional<QByteArray>> FEnv;
    std::vector<QString> FTexts;
    std::array<TMassRenderOperation, MassRenderCount> FMassRender;
};

// A fresh home on the language's desktop: the shipped files beside a scratch program folder, no
// settings, only LANG set.
TEST_P(ShippedLanguageTest, FirstStartOnItsDesktopChoosesItAndItsSiteAddresses)
{
    const TShippedLanguage &language = GetParam();
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Lang")));
    // Copies all the shipped files, so the right one has to be picked from among the others.
    for (const QString &name : QDir(ShippedLangFolder).entryList({QStringLiteral("*.ini")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(ShippedLangFolder + name, dir.path() + QStringLiteral("/Lang/") + name));
    // Must come before LANG is set, since its constructor unsets that variable. Declared after
    // dir, it is destroyed first and puts ProgramFolder back while dir still exists.
    TLanguageStateGuard guard;
    ProgramFolder = dir.path() + QLatin1Char('/');
    qputenv("LANG", language.Locale);

    InitLanguage();

    EXPECT_EQ(LanguageIndex, language.Index);
    EXPECT_EQ(LangFileName, dir.path() + QStringLiteral("/Lang/") + QString::fromLatin1(language.FileName));
    // Read with TMemIniFile and not ReadLangFile, which keeps blanks and quotes that the program's
    // reader removes.
    TMemIniFile file(FPath);
    TMemIniFile english(ShippedLangFolder + QStringLiteral("English.ini"));
    const QString section = QStringLiteral("VERSION935"), key = QStringLiteral("CAPTION_CLOSE");
    EXPECT_EQ(CAPTION_CLOSE, file.ReadString(section, key, {}));
    // Shows that the translation was loaded and not the English text; this needs a caption that
    // differs from English in every listed language.
    EXPECT_NE(CAPTION_CLOSE, english.ReadString(section, key, {}));
    const QString site = QStringLiteral("https://www.quorvel.com") + QString::fromLatin1(language.SiteFolder);
    EXPECT_EQ(SiteRootUrl, site);
    EXPECT_EQ(SupportUrl, site + QStringLiteral("support.php"));
    EXPECT_EQ(TutorialUrl, site + QStringLiteral("tutorial.php"));
}

// The device category holds phones, tablets, players and televisions: its search box and its empty
// search row ask for a device, not a phone, in every shipped language.
TEST(ShippedLanguageTexts, TheDeviceSearchAsksForAnyDevice)
{
    // The word is searched as a part of the text, ignoring case, so "phone" also finds
    // "Smartphone" and "telefon" finds "Telefono".
    const struct {
        const char *File;
        const char *Phone;
    } languages[] = {{"English.ini", "phone"},
                     {"French.ini", "phone"},
                     {"German.ini", "telefon"},
                     {"Italian.ini", "telefon"}};
    for (const auto &language : languages) {
        SCOPED_TRACE(language.File);
        TMemIniFile file(ShippedLangFolder + QString::fromLatin1(language.File));
        for (const char *key : {"CAPTION_FIND_2", "CAPTION_NOT_FIND_2"}) {
            const QString text = file.ReadString(QStringLiteral("VERSION935"), QString::fromLatin1(key), {});
            // A missing key reads as empty, and an empty text would pass the next check without
            // proving anything.
            ASSERT_FALSE(text.isEmpty()) << key;
            EXPECT_FALSE(text.contains(QLatin1String(language.Phone), Qt::CaseInsensitive))
                << key << ": " << text.toStdString();
        }
    }
}

// Each row runs every TEST_P of the suite, so a further language needs only a row here, with its
// own list of words that match English.
INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedLanguageTest,
    ::testing::Values(
        TShippedLanguage{
            "French.ini", LANG_FRENCH, "fr_FR.UTF-8", "/fr/",
            "angle animation audio centre direction excellent exclusion fibres format formats "
            "fragment gain genre genres horizontal image information interpolation mobile normal "
            "options original pause photo photos proportions radial saturation style styles "
            "texture timeline transitions type variation version vertical vignette volume"},
        TShippedLanguage{
            "German.ini", LANG_GERMAN, "de_DE.UTF-8", "/de/",
            "animation audio bitrate diagonal episode export format fps fragment gb genre genres "
            "horizontal information interpolation kb khz linear mb negation news normal optimal "
            "original pause position qorv radius software stereo support text update version "
            "video vignette websites chroma key private details"},
        TShippedLanguage{"Italian.ini", LANG_ITALIAN, "it_IT.UTF-8", "/it/",
                         "area audio bitrate chroma file fps gb kb key khz mb no pan password preset sec "
                         "stereo stop texture timeline video volume zoom canada usa"}),
    [](const ::testing::TestParamInfo<TShippedLanguage> &Info) {
        // Test names may hold only letters, digits and underscores, so the name is cut at the dot:
        // "French.ini" gives "French".
        return std::string(Info.param.FileName).substr(0, std::string(Info.param.FileName).find('.'));
    });
