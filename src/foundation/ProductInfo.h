#pragma once
// The product's identity texts, the addresses of its web pages and news feed, the first-run survey
// flag and the split of the version text into numbers. Set on the user-interface thread at start-up
// and at a language change; read from any thread.
#include <QString>
#include <cstdint>

extern const QString ProductName;
extern const QString CompanyName;
extern QString ProgramName;
extern const QString ProgramVersion;
extern QString ProjectDefaultTitle;
extern QString ProjectsFolderName;
// Set to French or Italian by a fill for those languages and never reset afterwards.
extern QString UnsupportedWindowsText;

// Host name of the product web site: the settings value "SiteHost", else the built-in host.
extern QString SiteHost;

// Addresses on the product site; French, German and Italian pages lie in language folders.
extern QString SiteRootUrl;
extern QString SupportUrl;
extern QString SurveyUrl;
extern QString CodecsUrl;
extern QString TutorialUrl;
extern QString UpdatesListUrl;
extern QString FeedbackFormUrl;

// Addresses elsewhere. ReviewPageUrl follows French, German and Italian and is not reset by a later
// fill; the servers come from the settings values "ReviewHost", "FilesHost", "VideoChannelHost" and
// "NewsHost", else from built-in hosts; the news, the postcard templates and the footage have none,
// their addresses are empty without the setting.
extern QString ReviewPageUrl;
extern QString PostcardFilesUrl;
extern QString FootageFilesUrl;
extern QString VideoChannelUrl;
extern QString NewsListUrl;
extern QString NewsPictureAUrl;
extern QString NewsPictureBUrl;

// Sets the identity texts that follow the language and every address of the product site for
// LanguageIndex. InitLanguage runs it right before each fill of the string table.
void SetIdentityAndAddresses();

// Splits ProgramVersion at its first "." (both 0 without one; "2020" gives 8 and 60). Raises
// EConvertError when a part is not a decimal integer.
void GetVersionNumbers(int32_t &Major, int32_t &Minor);
// The same for any version text.
void SplitVersionText(const QString &Version, int32_t &Major, int32_t &Minor);

// Whether the settings value "SurveyFirstRunShowing_" + ProgramVersion is true.
bool IsFirstRunSurveyShown();
// Opens SurveyUrl in the browser and marks the survey shown for this version.
void ShowFirstRunSurvey();

// Sets the news addresses and the English defaults of the news window's captions (once, at start).
void SetNewsDefaults();
