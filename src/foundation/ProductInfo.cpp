#include "src/foundation/ProductInfo.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"

const QString ProductName = QStringLiteral("Quorvel");
const QString CompanyName = QStringLiteral("QORV Software");
QString ProgramName = QStringLiteral("Quorvel");
const QString ProgramVersion = QStringLiteral("26.0");
QString ProjectDefaultTitle = QStringLiteral("Project Quorvel");
QString ProjectsFolderName = QStringLiteral("Projects Quorvel");
QString UnsupportedWindowsText =
    QStringLiteral("The program does not support the version Windows your computer is running.");

QString SiteHost = QStringLiteral("www.quorvel.com");

QString SiteRootUrl;
QString SupportUrl;
QString SurveyUrl;
QString CodecsUrl;
QString TutorialUrl;
QString UpdatesListUrl;
QString FeedbackFormUrl;

QString ReviewPageUrl;
QString PostcardFilesUrl;
QString FootageFilesUrl;
QString VideoChannelUrl;
QString NewsListUrl;
QString NewsPictureAUrl;
QString NewsPictureBUrl;

namespace
{

const QString DefaultSiteHost = QStringLiteral("www.quorvel.com");
const QString DefaultReviewHost = QStringLiteral("reviews.quorvel.com");
const QString DefaultVideoChannelHost = QStringLiteral("video.quorvel.com");

// A host name, optionally with a port: nothing that could add a path, a query or a second argument
// to an address handed to the browser.
bool IsPlainHost(const QString &Host)
{
    if (Host.isEmpty() || Host.size() > 253 || Host.startsWith(QLatin1Char('.')) ||
        Host.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : Host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'.' || u == u'-' || u == u':';
        if (!ok)
            return false;
    }
    return true;
}

// A server name from the settings key, or Default when it is missing or not a plain host name.
QString HostSetting(const QString &Name, const QString &Default)
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(SettingsKeyPath()) && reg.ValueExists(Name) &&
            reg.GetDataType(Name) == rdString) {
            const QString host = reg.ReadString(Name).trimmed();
            if (IsPlainHost(host))
                return host;
        }
    } catch (const Exception &) {
        LogSwallowedException("HostSetting");
    }
    return Default;
}

// The language folder of the product site for LanguageIndex ("" for languages without one).
QString SiteLanguageFolder()
{
    switch (LanguageIndex) {
    case LANG_FRENCH:
        return QStringLiteral("/fr/");
    case LANG_GERMAN:
        return QStringLiteral("/de/");
    case LANG_ITALIAN:
        return QStringLiteral("/it/");
    default:
        return {};
    }
}

// Address of Path on the product site, inside Folder when one is given.
QString SiteAddress(const QString &Path, const QString &Folder = QString(),
                    const QString &Scheme = QStringLiteral("https://"))
{
    if (Folder.isEmpty())
        return Scheme + SiteHost + Path;
    return Scheme + SiteHost + Folder + Path.mid(1);
}

} // namespace

void SetIdentityAndAddresses()
{
    ProgramName = QStringLiteral("Quorvel");
    NEW_PROJECT_NAME_DEF = QStringLiteral("New Project");
    ProjectsFolderName = QStringLiteral("Projects Quorvel");
    ProjectDefaultTitle = QStringLiteral("Project Quorvel");

    SiteHost = HostSetting(QStringLiteral("SiteHost"), DefaultSiteHost);
    const QString http = QStringLiteral("http://");
    const QString folder = SiteLanguageFolder();
    // Only French has its own survey, update list and feedback form.
    const QString frenchOnly = LanguageIndex == LANG_FRENCH ? folder : QString();
    SiteRootUrl = SiteAddress(QStringLiteral("/"), folder);
    SupportUrl = SiteAddress(QStringLiteral("/support.php"), folder);
    SurveyUrl = SiteAddress(QStringLiteral("/survey2600.php"), frenchOnly);
    CodecsUrl = SiteAddress(QStringLiteral("/codecs.php"), folder, http);
    TutorialUrl = SiteAddress(QStringLiteral("/tutorial.php"), folder);
    UpdatesListUrl = SiteAddress(QStringLiteral("/updates.txt"), frenchOnly);
    FeedbackFormUrl = SiteAddress(QStringLiteral("/add-testimonial.php"), frenchOnly);

    // Templates and footage come only from a server the settings name: without one nothing is fetched.
    const QString files = HostSetting(QStringLiteral("FilesHost"), QString());
    const QString filesUrl = files.isEmpty() ? QString() : QStringLiteral("https://") + files;
    PostcardFilesUrl = files.isEmpty() ? QString() : filesUrl + QStringLiteral("/Quorvel/vdpostcard/");
    FootageFilesUrl = files.isEmpty() ? QString() : filesUrl + QStringLiteral("/footage/");
    VideoChannelUrl = QStringLiteral("https://") +
                      HostSetting(QStringLiteral("VideoChannelHost"), DefaultVideoChannelHost) +
                      QStringLiteral("/channel/quorvel");

    // The review page follows a switch to French, German or Italian but is never reset to English.
    const QString review =
        QStringLiteral("https://") + HostSetting(QStringLiteral("ReviewHost"), DefaultReviewHost);
    if (!folder.isEmpty())
        ReviewPageUrl = review + folder + QStringLiteral("quorvel");
    else if (ReviewPageUrl.isEmpty())
        ReviewPageUrl = review + QStringLiteral("/quorvel");

    if (LanguageIndex == LANG_FRENCH)
        UnsupportedWindowsText =
            QStringLiteral("Ce programme n'est pas prévu pour fonctionner avec la version de "
                           "Windows utilisée sur votre ordinateur.");
    else if (LanguageIndex == LANG_ITALIAN)
        UnsupportedWindowsText =
            QStringLiteral("Questo programma non supporta la versione di Windows installata sul computer.");
}

void SplitVersionText(const QString &Version, int32_t &Major, int32_t &Minor)
{
    Major = 0;
    Minor = 0;
    if (Version == QLatin1String("2020")) {
        Major = 8;
        Minor = 60;
        return;
    }
    const qsizetype point = Version.indexOf(QLatin1Char('.'));
    if (point < 0)
        return;
    Major = StrToInt(Trim(Version.left(point)));
    Minor = StrToInt(Trim(Version.mid(point + 1)));
}

void GetVersionNumbers(int32_t &Major, int32_t &Minor)
{
    SplitVersionText(ProgramVersion, Major, Minor);
}

bool IsFirstRunSurveyShown()
{
    const QString name = QStringLiteral("SurveyFirstRunShowing_") + ProgramVersion;
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg) && reg.ValueExists(name))
            return reg.ReadBool(name);
    } catch (const Exception &) {
        // A value of another type counts as not shown.
        LogSwallowedException("IsFirstRunSurveyShown");
    }
    return false;
}

void ShowFirstRunSurvey()
{
    ShellExecute(nullptr, QStringLiteral("open"), QLatin1Char('"') + SurveyUrl + QLatin1Char('"'), QString(),
                 QString(), SW_SHOWNORMAL);
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg)) {
            reg.WriteBool(QStringLiteral("SurveyFirstRunShowing"), true);
            reg.WriteBool(QStringLiteral("SurveyFirstRunShowing_") + ProgramVersion, true);
        }
    } catch (const Exception &) {
        // Not stored: the survey is offered again next time.
        LogSwallowedException("ShowFirstRunSurvey");
    }
}

void SetNewsDefaults()
{
    // No built-in news server: without one set, the news addresses stay empty and nothing is fetched.
    const QString host = HostSetting(QStringLiteral("NewsHost"), QString());
    const QString news = host.isEmpty() ? QString() : QStringLiteral("https://") + host;
    NewsListUrl = host.isEmpty() ? QString() : news + QStringLiteral("/news2/news2.dat");
    NewsPictureAUrl = host.isEmpty() ? QString() : news + QStringLiteral("/news2/news2_a.png");
    NewsPictureBUrl = host.isEmpty() ? QString() : news + QStringLiteral("/news2/news2_b.png");
    CAPTION_NEWS2_CLOSE = QStringLiteral("Close");
    CAPTION_NEWS2_CAPTION = QStringLiteral("QORV Software News");
    CAPTION_NEWS2_CHECKBOX = QStringLiteral("Learn about new releases and special offers");
}
