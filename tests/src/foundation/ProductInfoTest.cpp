/*
 * Checks the global texts and web addresses that SetIdentityAndAddresses and SetNewsDefaults fill
 * from the current language and from the stored settings. These globals are computed when the
 * functions run, so a test first writes its settings, then refills, then reads. The fixture
 * empties the settings key around each of its tests and refills the globals afterwards. Other
 * tests cover the splitting of version texts and the survey mark, which is stored under a name
 * that contains the version.
 */
#include "src/foundation/ProductInfo.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Registry.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

void ClearSettingsKey()
{
    // The key is deleted with its contents and nothing here puts them back, so a test starts from
    // built-in defaults.
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.KeyExists(SettingsKeyPath()))
        reg.DeleteKey(SettingsKeyPath());
}

void WriteSetting(const QString &Name, const QString &Value)
{
    TRegistry reg;
    // ASSERT_TRUE needs a void function and leaves only this helper on failure; the calling test
    // goes on.
    ASSERT_TRUE(OpenSettingsKey(&reg));
    reg.WriteString(Name, Value);
}

class ProductInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearSettingsKey();
        FSavedIndex = LanguageIndex;
    }
    void TearDown() override
    {
        // The order matters: the refills read the settings and the language, so the key must be
        // gone and LanguageIndex restored first. Otherwise the globals would keep the hosts or
        // language of the finished test.
        ClearSettingsKey();
        LanguageIndex = FSavedIndex;
        SetNewsDefaults();
        SetIdentityAndAddresses();
    }

    void FillFor(int32_t Index)
    {
        // The index has to be set before the refill, since changing it alone leaves the addresses
        // as they were.
        LanguageIndex = Index;
        SetIdentityAndAddresses();
    }

    int32_t FSavedIndex = 0;
};

} // namespace

TEST_F(ProductInfoTest, SiteAddressesFollowTheLanguage)
{
    const struct {
        const char *name;
        // A pointer and not a copy, because one row is read again after every change of language.
        const QString *url;
        const char *english, *french, *german, *italian;
    } rows[] = {
        {"SiteRootUrl", &SiteRootUrl, "https://www.quorvel.com/", "https://www.quorvel.com/fr/",
         "https://www.quorvel.com/de/", "https://www.quorvel.com/it/"},
        {"SupportUrl", &SupportUrl, "https://www.quorvel.com/support.php",
         "https://www.quorvel.com/fr/support.php", "https://www.quorvel.com/de/support.php",
         "https://www.quorvel.com/it/support.php"},
        {"SurveyUrl", &SurveyUrl, "https://www.quorvel.com/survey2600.php",
         "https://www.quorvel.com/fr/survey2600.php", "https://www.quorvel.com/survey2600.php",
         "https://www.quorvel.com/survey2600.php"},
        {"CodecsUrl", &CodecsUrl, "http://www.quorvel.com/codecs.php", "http://www.quorvel.com/fr/codecs.php",
         "http://www.quorvel.com/de/codecs.php", "http://www.quorvel.com/it/codecs.php"},
        {"TutorialUrl", &TutorialUrl, "https://www.quorvel.com/tutorial.php",
         "https://www.quorvel.com/fr/tutorial.php", "https://www.quorvel.com/de/tutorial.php",
         "https://www.quorvel.com/it/tutorial.php"},
        {"UpdatesListUrl", &UpdatesListUrl, "https://www.quorvel.com/updates.txt",
         "https://www.quorvel.com/fr/updates.txt", "https://www.quorvel.com/updates.txt",
         "https://www.quorvel.com/updates.txt"},
        {"FeedbackFormUrl", &FeedbackFormUrl, "https://www.quorvel.com/add-testimonial.php",
         "https://www.quorvel.com/fr/add-testimonial.php", "https://www.quorvel.com/add-testimonial.php",
         "https://www.quorvel.com/add-testimonial.php"},
    };
    // The column picks the expected address within a row. Polish, the custom language and -1 share
    // the English column. Polish directly follows Italian, so an address that was merely left
    // alone would still show the Italian form and fail.
    const struct {
        int32_t index;
        int column;
    } languages[] = {{LANG_ENGLISH, 0}, {LANG_FRENCH, 1}, {LANG_GERMAN, 2}, {LANG_ITALIAN, 3},
                     {LANG_POLISH, 0},  {LANG_CUSTOM, 0}, {-1, 0}};
    for (const auto &lang : languages) {
        FillFor(lang.index);
        for (const auto &row : rows) {
            const char *expected[] = {row.english, row.french, row.german, row.italian};
            EXPECT_EQ(*row.url, QString::fromLatin1(expected[lang.column]))
                << row.name << " for language " << lang.index;
        }
    }
}

TEST_F(ProductInfoTest, SwitchBackToEnglishKeepsReviewPageAndUnsupportedText)
{
    // Wrong values go in first, so the checks below prove that the refill overwrites them even
    // when the language is French.
    ProgramName = QStringLiteral("changed");
    NEW_PROJECT_NAME_DEF = QStringLiteral("Nouveau projet");
    FillFor(LANG_FRENCH);
    EXPECT_EQ(ProgramName, QStringLiteral("Quorvel"));
    EXPECT_EQ(NEW_PROJECT_NAME_DEF, QStringLiteral("New Project"));
    EXPECT_EQ(ProjectsFolderName, QStringLiteral("Projects Quorvel"));
    EXPECT_EQ(ProjectDefaultTitle, QStringLiteral("Project Quorvel"));
    // These are copies, needed because the globals are refilled further down.
    const QString frenchReview = ReviewPageUrl;
    const QString frenchText = UnsupportedWindowsText;
    EXPECT_TRUE(frenchReview.contains(QStringLiteral("/fr/"))) << frenchReview.toStdString();
    EXPECT_TRUE(frenchText.startsWith(QStringLiteral("Ce programme"))) << frenchText.toStdString();

    FillFor(LANG_ENGLISH);
    EXPECT_EQ(SupportUrl, QStringLiteral("https://www.quorvel.com/support.php"));
    // Unlike SupportUrl, these two are not reset by English. What they hold therefore depends on
    // the languages set earlier in the same run.
    EXPECT_EQ(ReviewPageUrl, frenchReview);
    EXPECT_EQ(UnsupportedWindowsText, frenchText);

    // German moves the review page but not the unsupported-system text; Italian moves both.
    FillFor(LANG_GERMAN);
    EXPECT_TRUE(ReviewPageUrl.contains(QStringLiteral("/de/")));
    EXPECT_EQ(UnsupportedWindowsText, frenchText);
    FillFor(LANG_ITALIAN);
    EXPECT_TRUE(ReviewPageUrl.contains(QStringLiteral("/it/")));
    EXPECT_EQ(
        UnsupportedWindowsText,
        QStringLiteral("Questo programma non supporta la versione di Windows installata sul computer."));
}

TEST_F(ProductInfoTest, ServerHostsComeFromTheSettingsWhenPlain)
{
    // Outer blanks are trimmed and a port is allowed. A value with a slash, a query or an inner
    // blank is dropped as a whole in favour of the built-in host, as is an empty one.
    const struct {
        const char *value;
        const char *expectedSupport;
    } cases[] = {
        {"mirror.example.org", "https://mirror.example.org/support.php"},
        {" localhost:8080 ", "https://localhost:8080/support.php"},
        {"evil.example/x?y=", "https://www.quorvel.com/support.php"},
        {"two words", "https://www.quorvel.com/support.php"},
        {"", "https://www.quorvel.com/support.php"},
    };
    for (const auto &c : cases) {
        WriteSetting(QStringLiteral("SiteHost"), QString::fromLatin1(c.value));
        FillFor(LANG_ENGLISH);
        EXPECT_EQ(SupportUrl, QString::fromLatin1(c.expectedSupport)) << c.value;
    }

    WriteSetting(QStringLiteral("NewsHost"), QStringLiteral("news.example.org"));
    WriteSetting(QStringLiteral("FilesHost"), QStringLiteral("files.example.org"));
    // The two calls read different settings: SetNewsDefaults fills the news addresses from
    // NewsHost, and SetIdentityAndAddresses, called by FillFor, fills the file addresses from
    // FilesHost.
    SetNewsDefaults();
    FillFor(LANG_ENGLISH);
    EXPECT_EQ(NewsListUrl, QStringLiteral("https://news.example.org/news2/news2.dat"));
    EXPECT_EQ(NewsPictureAUrl, QStringLiteral("https://news.example.org/news2/news2_a.png"));
    EXPECT_EQ(NewsPictureBUrl, QStringLiteral("https://news.example.org/news2/news2_b.png"));
    EXPECT_EQ(PostcardFilesUrl, QStringLiteral("https://files.example.org/Quorvel/vdpostcard/"));
    EXPECT_TRUE(FootageFilesUrl.startsWith(QStringLiteral("https://files.example.org/")));
    EXPECT_EQ(CAPTION_NEWS2_CLOSE, QStringLiteral("Close"));
    EXPECT_EQ(CAPTION_NEWS2_CAPTION, QStringLiteral("QORV Software News"));
    EXPECT_EQ(CAPTION_NEWS2_CHECKBOX, QStringLiteral("Learn about new releases and special offers"));

    // Without a news server set there is no address to fetch from.
    WriteSetting(QStringLiteral("NewsHost"), QString());
    SetNewsDefaults();
    // An empty NewsHost gives empty addresses, not a default host as SiteHost does, so code that
    // fetches news has to expect an empty text.
    EXPECT_TRUE(NewsListUrl.isEmpty());
    EXPECT_TRUE(NewsPictureAUrl.isEmpty());
    EXPECT_TRUE(NewsPictureBUrl.isEmpty());

    // Nor is there a built-in template server.
    WriteSetting(QStringLiteral("FilesHost"), QString());
    FillFor(LANG_ENGLISH);
    EXPECT_TRUE(PostcardFilesUrl.isEmpty());
    EXPECT_TRUE(FootageFilesUrl.isEmpty());
}

TEST(ProductInfo, VersionTextSplitsIntoNumbers)
{
    // Starting from -1 shows that both numbers are really written, as 0 is a valid result.
    int32_t major = -1, minor = -1;
    GetVersionNumbers(major, minor);
    EXPECT_EQ(major, 26);
    EXPECT_EQ(minor, 0);

    // A text without a point gives 0 and 0, as "26" does, but "2020" has a result of its own.
    // Blanks around either part are ignored.
    const struct {
        const char *text;
        int32_t major, minor;
    } cases[] = {{"26.0", 26, 0}, {"2020", 8, 60},     {"26", 0, 0},
                 {"", 0, 0},      {" 3 . 14 ", 3, 14}, {"1.2.3", 1, -1}};
    for (const auto &c : cases) {
        // A minor of -1 marks a row that must throw: "1.2.3" splits into "1" and "2.3", and the
        // second is not an integer.
        if (c.minor < 0) {
            // Everything after the first point is the minor part.
            EXPECT_THROW(SplitVersionText(QString::fromLatin1(c.text), major, minor), EConvertError)
                << c.text;
            continue;
        }
        SplitVersionText(QString::fromLatin1(c.text), major, minor);
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
    }
    // An empty part in front of the point counts as an error too, while a wholly empty text gives
    // zeros.
    for (const char *bad : {"a.1", "1.b", ".5"})
        EXPECT_THROW(SplitVersionText(QString::fromLatin1(bad), major, minor), EConvertError) << bad;
}

TEST_F(ProductInfoTest, FirstRunSurveyIsMarkedPerVersion)
{
    EXPECT_FALSE(IsFirstRunSurveyShown());
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        // This name lacks the version suffix, so a mark stored under it must not count for the
        // present version.
        reg.WriteBool(QStringLiteral("SurveyFirstRunShowing"), true);
    }
    EXPECT_FALSE(IsFirstRunSurveyShown());

    // A local address that does not exist: nothing is started, and the survey still counts as shown.
    testsupport::TempDir dir;
    const QString savedUrl = SurveyUrl;
    // SurveyUrl is a global, so it is swapped only for this one call and put back right after.
    SurveyUrl = dir.file(QStringLiteral("missing-survey.html"));
    ShowFirstRunSurvey();
    SurveyUrl = savedUrl;
    EXPECT_TRUE(IsFirstRunSurveyShown());

    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("SurveyFirstRunShowing_26.0")));
    // Storing false under the existing name shows that the value is read, not just the presence of
    // the entry. The literal 26.0 has to follow the program version when that changes.
    reg.WriteBool(QStringLiteral("SurveyFirstRunShowing_26.0"), false);
    EXPECT_FALSE(IsFirstRunSurveyShown());
}
