// The start screen in the main window: put up at the first show without a command line, and closed by
// every command that makes or opens a project; the custom ratio item.
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/mainwindow/shell/PhotoProjects.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ReviewForm.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemPhoto.h"
#include "src/start/FormCustomRatio.h"
#include "src/start/FormFirstSave.h"
#include "src/start/FormStart.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TFormAnswer;
using testsupport::TModalAnswers;

namespace
{

class StartScreenWindowTest : public MainWindowTest
{
protected:
    TMainForm &ShowWithStart()
    {
        TMainForm &f = Make();
        SetStartScreenAtFirstShow(f, true);
        f.Show();
        FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
        return f;
    }
    static bool StartUp(TMainForm &F)
    {
        return F.StartPanel()->Visible() && StartWindow(F) && StartWindow(F)->Visible() &&
               !F.MainPanel()->Visible();
    }
};

} // namespace

TEST_F(StartScreenWindowTest, TheFirstShowPutsItUpOnlyWithoutACommandLine)
{
    TMainForm &f = ShowWithStart();
    EXPECT_TRUE(StartUp(f));
    EXPECT_EQ(FormStart, StartWindow(f));
    EXPECT_EQ(StartWindow(f)->Parent(), f.StartPanel());
    EXPECT_EQ(f.StartPanel()->Width(), StartWindow(f)->Width());

    Form.reset();
    EXPECT_EQ(FormStart, nullptr);
    QTemporaryDir dir;
    TMainForm &g = Make({dir.filePath(QStringLiteral("missing.zerazo"))});
    SetStartScreenAtFirstShow(g, true);
    FindNamed<TTimer>(g, "TimerStart")->SetEnabled(false);
    g.Show();
    FindNamed<TTimer>(g, "TimerStart")->SetEnabled(false);
    EXPECT_EQ(StartWindow(g), nullptr);
    EXPECT_FALSE(g.StartPanel()->Visible());
    EXPECT_TRUE(g.MainPanel()->Visible());
}

TEST_F(StartScreenWindowTest, EveryWayToAProjectGivesTheEditorBack)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("film.zerazo"));
    struct TCase {
        const char *Name;
        std::function<void(TMainForm &)> Act;
    };
    const TCase cases[] = {
        {"new", [](TMainForm &F) { F.MI_NewProjectClick(nullptr); }},
        {"open",
         [&](TMainForm &F) {
             F.ProjectEditor()->SaveProject(saved, false, false);
             ASSERT_TRUE(F.OpenProjectWithSavePrompt(saved));
         }},
        {"add text", [](TMainForm &F) { F.MenuBar().Item("MenuItemProjectAddTitle")->OnClick(nullptr); }},
        {"drop", [](TMainForm &F) { CloseStartScreen(F); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = ShowWithStart();
        ASSERT_TRUE(StartUp(f));
        c.Act(f);
        EXPECT_FALSE(f.StartPanel()->Visible());
        EXPECT_FALSE(StartWindow(f)->Visible());
        EXPECT_TRUE(f.MainPanel()->Visible());
        EXPECT_TRUE(f.Enabled());
        Form.reset();
    }
}

TEST_F(StartScreenWindowTest, ACancelledOpenDialogBringsTheStartScreenBack)
{
    TMainForm &f = ShowWithStart();
    TModalAnswers answers;
    answers.File(QString());
    f.MenuItemFileOpenProjectClick(nullptr);
    EXPECT_EQ(answers.FileDialogs, 1);
    EXPECT_TRUE(StartUp(f));
    EXPECT_EQ(f.StartPanel()->Tag(), 0);
}

// A project that does not open, asked for from the start screen in any way, leaves the user where
// they were, on the start screen, with one message: a file that is no project and one of a later
// version are refused before anything is replaced.
TEST_F(StartScreenWindowTest, AProjectThatDoesNotOpenLeavesTheStartScreenOrTheWholeEditor)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("bad.zerazo"));
    testsupport::WriteFileBytes(junk, "This is a shopping list, not a project.\n");
    // A project of a later version.
    const QString newer = dir.filePath(QStringLiteral("newer.zerazo"));
    testsupport::WriteNewerProject(newer);
    struct TWay {
        const char *Name;
        std::function<void(TMainForm &, const QString &, TModalAnswers &)> Open;
    };
    const TWay ways[] = {
        // Ctrl+O and File > Open project.
        {"open dialog",
         [](TMainForm &F, const QString &File, TModalAnswers &Answers) {
             Answers.File(File);
             F.MenuItemFileOpenProjectClick(nullptr);
             EXPECT_EQ(Answers.FileDialogs, 1);
         }},
        {"start screen's open button",
         [](TMainForm &F, const QString &File, TModalAnswers &Answers) {
             Answers.File(File);
             StartWindow(F)->ButtonOpenProjectClick(nullptr);
         }},
        {"start screen's recent list",
         [](TMainForm &F, const QString &File, TModalAnswers &) { StartWindow(F)->OpenRecentProject(File); }},
        // A drop, the command line and another copy's request open through the save prompt.
        {"dropped or handed over",
         [](TMainForm &F, const QString &File, TModalAnswers &) { F.OpenProjectWithSavePrompt(File); }},
    };
    const auto wholeEditor = [](TMainForm &F) {
        return !F.StartPanel()->Visible() && F.MainPanel()->Visible() &&
               FindNamed<TPanel>(F, "PanelTimeLine")->Visible() &&
               FindNamed<TPanel>(F, "PanelStatusBar")->Visible();
    };
    for (const TWay &way : ways) {
        for (const QString &file : {junk, newer}) {
            SCOPED_TRACE(std::string(way.Name) + " " + QFileInfo(file).fileName().toStdString());
            TMainForm &f = ShowWithStart();
            ASSERT_TRUE(StartUp(f));
            {
                TModalAnswers answers;
                way.Open(f, file, answers);
                EXPECT_EQ(answers.BoxTexts.size(), 1) << answers.BoxTexts.join(u'|').toStdString();
            }
            EXPECT_TRUE(StartUp(f));
            EXPECT_EQ(f.StartPanel()->Tag(), 0);
            EXPECT_TRUE(f.Enabled());
            // New project from there gives the whole editor.
            f.MI_NewProjectClick(nullptr);
            EXPECT_TRUE(wholeEditor(f));
            Form.reset();
        }
    }
}

// A project on the command line that does not open gives its one message, and then the start screen
// rather than an empty project.
TEST_F(StartScreenWindowTest, AProjectOnTheCommandLineThatDoesNotOpenLeavesTheStartScreen)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("bad.zerazo"));
    testsupport::WriteFileBytes(junk, "This is a shopping list, not a project.\n");
    const QString newer = dir.filePath(QStringLiteral("newer.zerazo"));
    testsupport::WriteNewerProject(newer);
    for (const QString &file : {junk, newer}) {
        SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
        TMainForm &f = Make({file});
        SetStartScreenAtFirstShow(f, true);
        f.Show();
        FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
        // The opening is the start timer's: run here once, not again on its own.
        TTimer &start = *FindNamed<TTimer>(f, "TimerStart");
        start.SetEnabled(false);
        ASSERT_EQ(start.Tag(), 2);
        {
            TModalAnswers answers;
            f.TimerStartTimer(nullptr);
            EXPECT_EQ(answers.BoxTexts.size(), 1) << answers.BoxTexts.join(u'|').toStdString();
        }
        EXPECT_TRUE(StartUp(f));
        EXPECT_TRUE(f.Enabled());
        Form.reset();
    }
}

TEST_F(StartScreenWindowTest, TheCustomRatioItemAppliesTheDialogsValuesAsOneStep)
{
    TMainForm &f = Make();
    f.ProjectEditor()->AddItem(new TVideoItemPhoto, true);
    EXPECT_TRUE(f.MenuBar().Item("MenuItemProjectRatioXxY")->OnClick != nullptr);
    const TPoint before = f.ProjectEditor()->Ratio();
    // A fixed ratio opens the dialog with its own values; Cancel changes nothing.
    TPoint shown;
    {
        TFormAnswer<TFormCustomRatio> cancel([&](TFormCustomRatio &D) {
            shown = D.Values();
            D.SetModalResult(mrCancel);
        });
        MI_RatioXxYClick(f, nullptr);
        ASSERT_EQ(cancel.Shown, 1);
    }
    EXPECT_EQ(shown, (TPoint{800, 640}));
    EXPECT_EQ(f.ProjectEditor()->Ratio(), before);
    {
        TFormAnswer<TFormCustomRatio> ok([](TFormCustomRatio &D) {
            D.SetValues({160, 90});
            D.ButtonSaveClick(D.ButtonSave);
        });
        MI_RatioXxYClick(f, nullptr);
        ASSERT_EQ(ok.Shown, 1);
    }
    EXPECT_EQ(f.ProjectEditor()->Ratio(), (TPoint{160, 90}));
    EXPECT_FALSE(f.ProjectEditor()->AutoRatio());
    // A custom project opens the dialog with its own numbers.
    {
        TFormAnswer<TFormCustomRatio> cancel([&](TFormCustomRatio &D) {
            shown = D.Values();
            D.SetModalResult(mrCancel);
        });
        MI_RatioXxYClick(f, nullptr);
    }
    EXPECT_EQ(shown, (TPoint{160, 90}));
    f.SpeedButtonUndoClick();
    EXPECT_EQ(f.ProjectEditor()->Ratio(), before);
}

TEST_F(StartScreenWindowTest, TheNewsTimerWaitsForTheStartScreenToGoThenRestsForTheRun)
{
    TMainForm &f = ShowWithStart();
    ArmNewsTimer(f);
    auto *news = FindNamed<TTimer>(f, "TimerStartNews");
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->Enabled());
    EXPECT_EQ(news->Interval(), 5000u);
    // While the start screen shows it tries again.
    news->OnTimer()(news);
    EXPECT_TRUE(news->Enabled());
    EXPECT_EQ(news->Tag(), 0);
    // Held by an overlay: it only re-arms itself.
    news->SetTag(1);
    news->OnTimer()(news);
    EXPECT_EQ(news->Interval(), 2000u);
    news->SetTag(0);

    CloseStartScreen(f);
    news->OnTimer()(news);
    EXPECT_FALSE(news->Enabled());
    EXPECT_EQ(news->Tag(), 1);
    ArmNewsTimer(f); // a later activation
    EXPECT_FALSE(news->Enabled());
}

TEST_F(StartScreenWindowTest, TheReviewPromptPostponesTheNews)
{
    TMainForm &f = ShowWithStart();
    CloseStartScreen(f);
    ArmNewsTimer(f);
    auto *news = FindNamed<TTimer>(f, "TimerStartNews");
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(news->Enabled());
    {
        // First seen six days ago: the prompt is due.
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        const QString suffix = ReviewVersionSuffix(ProgramVersion);
        for (const char *name : {"ReviewNoShow_", "RemindLaterCount_", "ReviewShow5Days_"})
            reg.DeleteValue(QString::fromLatin1(name) + suffix);
        reg.WriteDateTime(QStringLiteral("LastReviewDate_") + suffix, Now() - 6);
    }
    // No news follows the prompt, neither while it shows nor when the window is active again.
    bool newsWhilePrompt = true;
    TFormAnswer<TFormNewReview> later([&](TFormNewReview &R) {
        newsWhilePrompt = news->Enabled();
        R.SetModalResult(mrCancel);
    });
    f.ShowNewReview();
    EXPECT_EQ(later.Shown, 1);
    EXPECT_FALSE(newsWhilePrompt);
    ArmNewsTimer(f);
    EXPECT_FALSE(news->Enabled());
}

TEST_F(StartScreenWindowTest, TheFirstSaveFromTheMenuShowsTheNoteAndItsCancelCancelsTheSave)
{
    TMainForm &f = ShowWithStart();
    CloseStartScreen(f);
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.DeleteValue(QStringLiteral("ShowFirstSave"));
    }
    TMenuItem *save = f.MenuBar().Item("MenuItemFileSaveProject");
    save->SetEnabled(true);
    TFormAnswer<TFormFirstSave> cancel([](TFormFirstSave &N) { N.SetModalResult(mrCancel); });
    TModalAnswers answers;
    answers.File(QString()); // the save dialog, cancelled
    f.MenuItemFileSaveProjectClick(save);
    EXPECT_EQ(cancel.Shown, 1);
    EXPECT_EQ(answers.FileDialogs, 0);
    // Once offered it never shows again: the save goes on to its dialog.
    f.MenuItemFileSaveProjectClick(save);
    EXPECT_EQ(cancel.Shown, 1);
    EXPECT_EQ(answers.FileDialogs, 1);
}
