// The files page's add command on a template of photos only, in English and Italian: every file
// the template has no place for, of a kind it does not take or beyond its count, is named in the
// one message the user sees.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/postcard/FilesStep.h"
#include "src/start/FormProgressEvent.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace wizardtest;

// The texts of the language's file while it lives; the built-in texts again afterwards.
class TLanguage
{
public:
    explicit TLanguage(int32_t Index)
    {
        LoadLanguageFile(Index);
        BuiltInTexts();
        FillStringTable();
    }
    ~TLanguage()
    {
        LoadLanguageFile(LANG_CUSTOM);
        BuiltInTexts();
    }
    TLanguage(const TLanguage &) = delete;
    TLanguage &operator=(const TLanguage &) = delete;

private:
    static void BuiltInTexts()
    {
        for (const TStringTableEntry &e : StringTableEntries())
            *e.Text = e.BuiltIn.toString();
    }
    testsupport::ProgramFolderScope Folder;
};

struct TLeftOutCase {
    std::string Name;
    int32_t Language;
    std::vector<std::string> Given; // names under the shipped templates folder
    int32_t Added;
    std::vector<std::string> LeftOut;
    bool Stop = false; // the load's Stop is pressed as its progress shows
};

void PrintTo(const TLeftOutCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class LeftOutFiles : public ::testing::TestWithParam<TLeftOutCase>
{
};

TEST_P(LeftOutFiles, EveryFileLeftOutIsNamed)
{
    const TLeftOutCase &c = GetParam();
    const TLanguage language(c.Language);
    ASSERT_EQ(LanguageIndex, c.Language);
    InstallVideoItemServices();
    testsupport::TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    // "friendship" takes two photos and nothing else.
    ASSERT_GE(SelectTemplate(form, "friendship"), 0);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));

    QStringList texts;
    testsupport::TFormAnswer<TMessageForm> told([&](TMessageForm &M) {
        texts << M.Message->Caption();
        M.SetModalResult(mrOk);
    });
    testsupport::TFormAnswer<TFormProgressEvent> progress([&](TFormProgressEvent &P) { P.Stop = c.Stop; });
    for (const std::string &name : c.Given)
        host.Chosen << Shipped() + QString::fromStdString(name);
    form.ButtonAddFilesClick();
    EXPECT_EQ(host.Dialogs, 1);
    EXPECT_EQ(int32_t(form.FileItems.size()), c.Added);
    ASSERT_EQ(texts.size(), 1);
    const std::string text = texts[0].toStdString();
    EXPECT_TRUE(texts[0].startsWith(MSG_INF_FILES_LEFT_OUT)) << text;
    EXPECT_TRUE(texts[0].endsWith(postcard::TemplateNeedsHint(true, {0, 2, 0}))) << text;
    for (const std::string &name : c.LeftOut)
        EXPECT_TRUE(texts[0].contains(QFileInfo(QString::fromStdString(name)).fileName()))
            << name << ": " << text;
    for (const TWizardFileItem &item : form.FileItems)
        EXPECT_FALSE(texts[0].contains(QFileInfo(item.FileName).fileName())) << text;
}

std::vector<TLeftOutCase> Cases()
{
    const std::vector<std::string> videos{"birthday.mp4", "wedding.mp4"};
    // The shipped backgrounds, the template's own first: beyond its two, a folder's worth of surplus.
    std::vector<std::string> photos;
    for (const char *theme : {"friendship", "birthday", "holiday", "wedding"})
        for (int i = 1; i <= 4; ++i)
            if (const QString name =
                    QStringLiteral("Backgrounds/%1_bg%2.jpg").arg(QLatin1String(theme)).arg(i);
                QFileInfo::exists(Shipped() + name))
                photos.push_back(name.toStdString());
    EXPECT_GT(photos.size(), 12u);
    std::vector<std::string> folder = photos;
    folder.insert(folder.end(), videos.begin(), videos.end());
    const std::vector<std::string> folderLeft(folder.begin() + 2, folder.end());

    std::vector<TLeftOutCase> cases;
    for (const auto &[language, index] :
         {std::pair<std::string, int32_t>{"English", LANG_ENGLISH}, {"Italian", LANG_ITALIAN}}) {
        const auto named = [&](const char *Case) { return language + Case; };
        // No place of their kind at all.
        cases.push_back({named("VideosOnly"), index, videos, 0, videos});
        // A photo beyond the two it takes.
        cases.push_back({named("PhotoTooMany"), index, {photos[0], photos[1], photos[2]}, 2, {photos[2]}});
        // Both, the clips among the photos and after the surplus.
        cases.push_back({named("Both"),
                         index,
                         {videos[0], photos[0], videos[1], photos[1], photos[2]},
                         2,
                         {videos[0], videos[1], photos[2]}});
        cases.push_back({named("BothClipsLast"),
                         index,
                         {photos[0], photos[1], photos[2], videos[0], videos[1]},
                         2,
                         {photos[2], videos[0], videos[1]}});
        // More than ten left out: the clips after a folder's worth of surplus photos.
        cases.push_back({named("FolderOfBoth"), index, folder, 2, folderLeft});
        // A load stopped after its first file still names the files the template never took.
        cases.push_back({named("BothLoadStopped"),
                         index,
                         {photos[0], videos[0], photos[1], photos[2], videos[1]},
                         1,
                         {videos[0], photos[2], videos[1]},
                         true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PhotoOnlyTemplate, LeftOutFiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TLeftOutCase> &Info) { return Info.param.Name; });

} // namespace
